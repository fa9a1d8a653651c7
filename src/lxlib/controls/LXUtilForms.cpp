/*
 * Helpers for Qt forms, written as free functions: adapting fonts and field colours, enabling
 * groups of controls, choosing folders, keeping spin boxes and check lists in order, placing
 * controls and bringing windows back. Each call works directly on the widgets passed in; the only
 * state kept between calls is the replaceable folder picker. The public functions accept a null
 * widget and then do nothing or return false or 0. Larger operations build on smaller ones:
 * EnableChilds colours fields through EnabledColor, CTRL_AlignCM combines the two single-axis
 * functions, and WndFromTaskIco finishes in RestoreApp.
 */
#include "LXUtilForms.h"

#include "CustomIniFile.h" // EConvertError

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <cmath>

// ---------------------------------------------------------------------------
// Fonts and colours

void FixSysGuiFont(QWidget* Form)
{
    if (!Form)
        return;
    // Taken before the form's font changes, because the children are compared with the old family
    // and size further down.
    const QFont oldFont = Form->font();
    const QFont sysFont = QApplication::font("QMessageBox");
    QFont formFont = oldFont;
    formFont.setFamilies(sysFont.families());
    if (sysFont.pointSizeF() > 0)
        formFont.setPointSizeF(sysFont.pointSizeF());
    Form->setFont(formFont);

    // Children that follow their parent's font have it now; the others keep
    // their own style (bold, a larger title) in the new family and size.
    const auto children = Form->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // WA_SetFont marks widgets given a font of their own; the rest have already inherited the
        // new one.
        if (!child->testAttribute(Qt::WA_SetFont))
            continue;
        QFont f = child->font();
        // Family and size are judged separately, each replaced only where it matched the form's
        // old value. With an old size of 8 and a system size of 9, a bold 8 pt label becomes bold
        // 9 pt, while a 14 pt title stays at 14.
        if (f.family() == oldFont.family())
            f.setFamilies(sysFont.families());
        if (f.pointSizeF() == oldFont.pointSizeF() && sysFont.pointSizeF() > 0)
            f.setPointSizeF(sysFont.pointSizeF());
        child->setFont(f);
    }
}

// Both colours come from the active group of the application's palette, so the answer does not
// depend on any widget's state.
QColor EnabledColor(bool Enabled)
{
    const QPalette pal = QApplication::palette();
    return Enabled ? pal.color(QPalette::Active, QPalette::Base) : pal.color(QPalette::Active, QPalette::Button);
}

void EnabledColor(QWidget* Control)
{
    if (!Control)
        return;
    // The control's own state: a window disabled for a while (a modal
    // window on top) must not leave its fields grey.
    QPalette pal = Control->palette();
    // WA_ForceDisabled is set when the control itself was disabled, not when it is merely inside a
    // disabled parent. Setting the colour without naming a group writes it for the active,
    // inactive and disabled groups alike.
    pal.setColor(QPalette::Base, EnabledColor(!Control->testAttribute(Qt::WA_ForceDisabled)));
    Control->setPalette(pal);
}

void EnabledColor(QWidget* Control, bool Enabled)
{
    if (!Control)
        return;
    Control->setEnabled(Enabled);
    // Must follow setEnabled, as it reads the attribute that call has just changed.
    EnabledColor(Control);
}

namespace {

// A container without input of its own (a panel).
bool IsPanel(const QWidget* w)
{
    // Compares the exact class name instead of using a cast: QLabel derives from QFrame and would
    // otherwise pass for a panel. A subclass without Q_OBJECT reports its base's name and does
    // count as one.
    const QByteArray cls = w->metaObject()->className();
    return cls == "QWidget" || cls == "QFrame";
}

} // namespace

// Panels keep their own state; with Recursive the controls on them are reached through the
// recursion. Undo a recursive disable with a recursive enable, because a child disabled by itself
// stays disabled when only its parent is enabled again.
void EnableChilds(QWidget* Owner, bool Enabled, bool OnlyWinCtrl, bool Recursive, bool SetColor)
{
    if (!Owner)
        return;
    const auto children = Owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Dialogs owned by this widget are separate windows, so they and their contents are left
        // alone.
        if (child->isWindow())
            continue;
        const bool isLabel = qobject_cast<QLabel*>(child) != nullptr;
        if (!IsPanel(child) && !(OnlyWinCtrl && isLabel)) {
            child->setEnabled(Enabled);
            // Only controls with a field background are recoloured; labels, check boxes and radio
            // buttons keep their palette.
            if (SetColor && !isLabel && !qobject_cast<QCheckBox*>(child) && !qobject_cast<QRadioButton*>(child))
                EnabledColor(child);
        }
        if (Recursive)
            EnableChilds(child, Enabled, OnlyWinCtrl, Recursive, SetColor);
    }
}

// ---------------------------------------------------------------------------
// Folder picker

namespace {

// An empty function selects the system dialog, so passing one to SetDirectoryPicker restores the
// default.
TDirectoryPicker gPicker;

QString SystemPicker(QWidget* Parent, const QString& Caption, const QString& StartDir)
{
    return QFileDialog::getExistingDirectory(Parent, Caption, StartDir, QFileDialog::ShowDirsOnly);
}

// The folder typed, else the nearest existing folder above it; the user's
// home for an empty or relative text (the program's working folder means
// nothing to the user) and when nothing of the path exists.
QString ExistingStart(const QString& text)
{
    const QString dir = text.trimmed();
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        return QDir::homePath();
    QFileInfo fi(dir);
    // Climbs one level per round. If only /data exists, /data/a/b leads to /data/a and then /data.
    // A path that is its own parent is a root; when even that is missing, such as an absent drive,
    // the loop would not end without the home folder as a way out.
    while (!fi.isDir()) {
        const QString up = fi.absolutePath();
        if (up == fi.absoluteFilePath())
            return QDir::homePath();
        fi = QFileInfo(up);
    }
    return fi.absoluteFilePath();
}

} // namespace

void SetDirectoryPicker(TDirectoryPicker Picker) { gPicker = std::move(Picker); }

// Returns true only after a folder was written to the control. Anything other than a line edit or
// combo box is refused before a dialog opens.
bool SelectDirectoryLX(QWidget* EditCtrl, const QString& Caption)
{
    auto* edit = qobject_cast<QLineEdit*>(EditCtrl);
    auto* combo = qobject_cast<QComboBox*>(EditCtrl);
    if (!edit && !combo)
        return false;
    const QString text = edit ? edit->text() : combo->currentText();
    const QString start = ExistingStart(text);
    const QString chosen = gPicker ? gPicker(EditCtrl, Caption, start) : SystemPicker(EditCtrl, Caption, start);
    // Cancelling gives an empty string. The folder test also covers a replaced picker, whose
    // answer may not exist; in both cases the control's text stays as it was.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return false;
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    if (edit)
        edit->setText(shown);
    else
        combo->setCurrentText(shown);
    return true;
}

// ---------------------------------------------------------------------------
// Up-down edits

namespace {

QLineEdit* SpinEdit(QSpinBox* UpDown) { return UpDown->findChild<QLineEdit*>(); }

// Builds the text the field should show for the current value, for comparison with what it does
// show. With value 1500, suffix " ms" and an English locale this is "1,500 ms" with group
// separators and "1500 ms" without.
QString PositionText(QSpinBox* UpDown)
{
    QString number = UpDown->isGroupSeparatorShown() ? UpDown->locale().toString(UpDown->value())
                                                     : QString::number(UpDown->value());
    return UpDown->prefix() + number + UpDown->suffix();
}

} // namespace

void UD_SetPosition(QSpinBox* UpDown, int Position)
{
    if (!UpDown)
        return;
    // Out-of-range positions go to the nearest limit: with a range of 1 to 10, 0 becomes 1 and 99
    // becomes 10.
    UpDown->setValue(qBound(UpDown->minimum(), Position, UpDown->maximum()));
    if (QLineEdit* e = SpinEdit(UpDown); e && e->text() != PositionText(UpDown))
        e->setText(PositionText(UpDown));
}

// Meant for leaving the field: text that does not match the value is replaced by the value's own
// text, and true reports that this happened. A field left empty at value 5 shows "5" again.
bool UD_EditExit(QSpinBox* UpDown)
{
    if (!UpDown)
        return false;
    QLineEdit* e = SpinEdit(UpDown);
    if (!e || e->text() == PositionText(UpDown))
        return false;
    e->setText(PositionText(UpDown));
    return true;
}

// ---------------------------------------------------------------------------
// List views

int LV_CheckCount(QTreeWidget* ListView)
{
    int count = 0;
    if (!ListView)
        return 0;
    // The iterator visits items at every depth, including those under collapsed parents. Partially
    // checked items are not counted.
    for (QTreeWidgetItemIterator it(ListView); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            ++count;
    return count;
}

namespace {

void SetAllChecks(QTreeWidget* ListView, bool SelectedOnly, Qt::CheckState State)
{
    if (!ListView)
        return;
    for (QTreeWidgetItemIterator it(ListView); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (SelectedOnly && !item->isSelected())
            continue;
        // Items the user cannot check are skipped, so they don't gain a check box. Writing only
        // real differences spares handlers of itemChanged needless calls.
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState(0) != State)
            item->setCheckState(0, State);
    }
}

} // namespace

void LV_CheckAll(QTreeWidget* ListView, bool SelectedOnly) { SetAllChecks(ListView, SelectedOnly, Qt::Checked); }

void LV_CheckNone(QTreeWidget* ListView, bool SelectedOnly) { SetAllChecks(ListView, SelectedOnly, Qt::Unchecked); }

void LV_MaximizeColumn(QTreeWidget* ListView, int ColumnNo, bool DoIt)
{
    if (!DoIt || !ListView || ColumnNo < 0 || ColumnNo >= ListView->columnCount())
        return;
    int sum = 0;
    for (int c = 0; c < ListView->columnCount(); ++c)
        if (!ListView->isColumnHidden(c))
            sum += ListView->columnWidth(c);
    if (ListView->columnCount() != 1 && sum <= 0)
        return;
    int client = ListView->viewport()->width();
    // Room for the vertical scroll bar is set aside while it is hidden, so its later appearance
    // does not force a horizontal one. With a 400 pixel viewport, a 16 pixel bar and other columns
    // totalling 150, the column gets 400 - 16 - 150 = 234. Once the bar is visible, the viewport
    // is already narrower.
    if (!ListView->verticalScrollBar()->isVisible())
        client -= ListView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView);
    const int others = sum - ListView->columnWidth(ColumnNo);
    ListView->setColumnWidth(ColumnNo, qMax(0, client - others));
}

// ---------------------------------------------------------------------------
// Placing controls and menus

namespace {

// Delphi-style rounding of the placement: halves to the even neighbour.
int RoundPos(double v) { return int(std::nearbyint(v)); }

// For a scroll area the viewport counts, which excludes the scroll bars; for other widgets it is
// the area inside the margins.
QSize ClientSize(QWidget* Container)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Container))
        return area->viewport()->size();
    return Container->contentsRect().size();
}

// Free is container size minus control size and may be negative. At 50 percent, 100 gives 50, 5
// gives 2 (2.5 rounds to even) and -20 gives -10, an equal overhang on both sides. In a scroll box
// with border 60, 120 exceeds 100, so the control starts at 60.
int AlignedPos(int Free, int ControlSize, bool ScrollBox, int Border, double Percent)
{
    if (ScrollBox && 2 * Border > Free) // does not fit with the border on both sides
        return Border;
    return RoundPos(Free * Percent / 100.0);
}

// The result is null for a control without a parent when no container is given; callers must test
// it.
QWidget* ContainerOf(QWidget* Control, QWidget* Container) { return Container ? Container : Control->parentWidget(); }

} // namespace

// Changes x only. The size is taken from the container but move() counts from the control's
// parent, so a container other than the parent suits only if both share an origin.
void CTRL_AlignC(QWidget* Control, QWidget* CenterContainer, int ScrollBoxBorder, double LeftPercent)
{
    QWidget* c = Control ? ContainerOf(Control, CenterContainer) : nullptr;
    if (!c)
        return;
    const bool scroll = qobject_cast<QAbstractScrollArea*>(c) != nullptr;
    const int free = ClientSize(c).width() - Control->width();
    Control->move(AlignedPos(free, Control->width(), scroll, ScrollBoxBorder, LeftPercent), Control->y());
}

void CTRL_AlignM(QWidget* Control, QWidget* CenterContainer, int ScrollBoxBorder, double TopPercent)
{
    QWidget* c = Control ? ContainerOf(Control, CenterContainer) : nullptr;
    if (!c)
        return;
    const bool scroll = qobject_cast<QAbstractScrollArea*>(c) != nullptr;
    const int free = ClientSize(c).height() - Control->height();
    Control->move(Control->x(), AlignedPos(free, Control->height(), scroll, ScrollBoxBorder, TopPercent));
}

void CTRL_AlignCM(QWidget* Control, QWidget* Container)
{
    // Each call leaves the other axis untouched, so their order does not matter.
    CTRL_AlignC(Control, Container);
    CTRL_AlignM(Control, Container);
}

void CTRL_AlignCM(QWidget* Control, QWidget* Container, int ScrollBoxBorder, double TopPercent)
{
    // The percentage passed in applies to the vertical axis only; horizontally the control is
    // always centred.
    CTRL_AlignC(Control, Container, ScrollBoxBorder, 50);
    CTRL_AlignM(Control, Container, ScrollBoxBorder, TopPercent);
}

void POP_PopUpLeftBottom(QMenu* PopupMenu, QWidget* Control)
{
    if (!PopupMenu || !Control)
        return;
    // Set before the menu opens, so that code reacting to its display can already read which
    // control it belongs to.
    PopupMenu->setProperty("PopupComponent", QVariant::fromValue<QObject*>(Control));
    PopupMenu->popup(Control->mapToGlobal(QPoint(0, Control->height())));
}

bool MoveWnd(QWidget* Window)
{
    if (!Window)
        return false;
    QWindow* handle = Window->window()->windowHandle();
    // The handle is null until the window has a native counterpart. False also comes back when the
    // platform cannot start the move.
    return handle && handle->startSystemMove();
}

bool SetActiveControl(QWidget* Form, QWidget* Control)
{
    if (!Control)
        return false;
    // Walks from the control up to Form and turns every stacked page on the way to the front, so a
    // control on nested pages becomes reachable. The pages stay switched even if the focus is
    // refused afterwards.
    for (QWidget* w = Control; w && w != Form; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        // A QTabWidget keeps its pages in an inner QStackedWidget. The page is switched through
        // the tab widget so that its tab bar changes too.
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
    const QWidget* top = Form ? Form : Control->window();
    // In a form not yet shown nothing is visible, so isVisibleTo asks whether the control would
    // appear along with it. This lets the focus be chosen before the form opens.
    const bool visible = top->isVisible() ? Control->isVisible() : Control->isVisibleTo(top);
    if (!visible || !Control->isEnabled() || Control->focusPolicy() == Qt::NoFocus)
        return false;
    Control->setFocus(Qt::OtherFocusReason);
    return true;
}

void WndToTaskIco(QWidget* MainForm)
{
    if (MainForm)
        MainForm->hide();
}

void WndFromTaskIco(QWidget* MainForm)
{
    if (!MainForm)
        return;
    // Undoes the hiding by WndToTaskIco; RestoreApp then handles a window that was also minimized.
    MainForm->show();
    RestoreApp(MainForm);
}

void RestoreApp(QWidget* MainForm)
{
    if (!MainForm)
        return;
    // Only the minimized flag is cleared, so a window that was maximized before comes back
    // maximized.
    if (MainForm->isMinimized())
        MainForm->setWindowState(MainForm->windowState() & ~Qt::WindowMinimized);
    if (!MainForm->isVisible())
        MainForm->show();
    MainForm->raise();
    MainForm->activateWindow();
}

QColor MixColor(const QColor& Color1, const QColor& Color2, int Color1Percent)
{
    // Limits the weight to 0 to 100, which also keeps each mixed channel between its two inputs
    // and thus within 0 to 255.
    if (Color1Percent < 0 || Color1Percent > 100)
        throw EConvertError(QStringLiteral("Color1Percent %1 muss zwischen 0 und 100 liegen!").arg(Color1Percent));
    const double p = Color1Percent / 100.0;
    // Converted first so that colours given in another model, such as HSV, are mixed by red, green
    // and blue. Alpha is not carried over; the result is opaque.
    const QColor a = Color1.toRgb();
    const QColor b = Color2.toRgb();
    // With 25 percent of the first colour, channels 200 and 100 give 0.25 * 200 + 0.75 * 100 =
    // 125. Halves round up here: 127.5 becomes 128.
    auto mix = [p](int x, int y) { return int(std::lround(p * x + (1.0 - p) * y)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}
