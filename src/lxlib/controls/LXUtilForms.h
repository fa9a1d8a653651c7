#pragma once
// Helpers for the program's windows and controls: the system font, enabled
// colours, list views with check boxes (QTreeWidget), up-down edits
// (QSpinBox), placing controls and menus, pages and focus, the folder
// picker, colours and the main window's taskbar presence.

#include <QColor>
#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QSpinBox;
class QTreeWidget;
class QWidget;

// Gives Form the system's message font and replaces the old form font's
// family and size in every child that has a font of its own.
void FixSysGuiFont(QWidget* Form);

// The normal window background when Enabled, else the button face.
QColor EnabledColor(bool Enabled);
// Colours Control's background by its enabled state.
void EnabledColor(QWidget* Control);
// Enables or disables Control, then colours it.
void EnabledColor(QWidget* Control, bool Enabled);

// Sets the enabled state of Owner's direct children. OnlyWinCtrl skips
// labels (controls that cannot take input); panels (plain containers) keep
// their state. SetColor colours the children other than check boxes and
// radio buttons; Recursive treats the children's children too.
void EnableChilds(QWidget* Owner, bool Enabled, bool OnlyWinCtrl = true, bool Recursive = false, bool SetColor = false);

// The folder picker for an edit or editable combo box: titled Caption,
// starting at the control's text, only existing folders. On confirmation
// the control's text becomes the chosen folder. Returns whether the user
// confirmed.
bool SelectDirectoryLX(QWidget* EditCtrl, const QString& Caption);
// What the picker shows; tests put their own answer here. It returns the
// chosen folder or an empty text when cancelled.
using TDirectoryPicker = std::function<QString(QWidget* Parent, const QString& Caption, const QString& StartDir)>;
void SetDirectoryPicker(TDirectoryPicker Picker); // empty: the system's dialog

// Clamps Position to the range, sets it and shows it in the edit.
void UD_SetPosition(QSpinBox* UpDown, int Position);
// Rewrites the edit with the position when its text differs; returns
// whether it did.
bool UD_EditExit(QSpinBox* UpDown);

int LV_CheckCount(QTreeWidget* ListView);
// Checks (unchecks) every item that is not already in that state, so only
// real changes are reported.
void LV_CheckAll(QTreeWidget* ListView, bool SelectedOnly = false);
void LV_CheckNone(QTreeWidget* ListView, bool SelectedOnly = false);
// Makes column ColumnNo as wide as needed for all columns to fill the
// client width, keeping room for a vertical scroll bar.
void LV_MaximizeColumn(QTreeWidget* ListView, int ColumnNo, bool DoIt = true);

// Places Control at LeftPercent (TopPercent) of the free width (height) of
// CenterContainer (the parent when null). In a scroll area a control that
// does not fit with ScrollBoxBorder on both sides is placed at ScrollBoxBorder.
void CTRL_AlignC(
    QWidget* Control, QWidget* CenterContainer = nullptr, int ScrollBoxBorder = 0, double LeftPercent = 50);
void CTRL_AlignM(QWidget* Control, QWidget* CenterContainer = nullptr, int ScrollBoxBorder = 0, double TopPercent = 50);
void CTRL_AlignCM(QWidget* Control, QWidget* Container = nullptr);
void CTRL_AlignCM(QWidget* Control, QWidget* Container, int ScrollBoxBorder, double TopPercent);

// Opens the menu with its upper-left corner at the control's lower-left
// corner; the control is the menu's "PopupComponent" property.
void POP_PopUpLeftBottom(QMenu* PopupMenu, QWidget* Control);

// Starts moving Window's top-level window with the mouse, as if its title
// bar were dragged; false when the window system does not allow it.
bool MoveWnd(QWidget* Window);
inline bool SamePoint(const QPoint& Point1, const QPoint& Point2) { return Point1 == Point2; }

// Shows the pages (tabs, stacked pages) that hold Control, up through all
// enclosing page controls, then focuses it when it can take the focus.
bool SetActiveControl(QWidget* Form, QWidget* Control);

// The main window leaves the taskbar (it lives in the notification area).
void WndToTaskIco(QWidget* MainForm);
// Shows the main window again, then RestoreApp.
void WndFromTaskIco(QWidget* MainForm);
// Restores the window from minimised and brings it to the front.
void RestoreApp(QWidget* MainForm);

// Per channel Color1Percent % of Color1 and the rest of Color2, rounded.
// Throws EConvertError when Color1Percent is outside 0 to 100.
QColor MixColor(const QColor& Color1, const QColor& Color2, int Color1Percent);
