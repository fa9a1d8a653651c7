#pragma once
// The online update check and the side dialogs as the resident program uses
// them: transfers run in the helper program "movendo-net", which is started
// only when a check is due or a dialog needs the network.

class QString;
class QWidget;
class TLXOnlineUpdate;
class TMainWindowHost;

// Sets up the transfers through the helper program (once, at start).
void InitOnlineServices();
// The program's update component (made on first use).
TLXOnlineUpdate& MvdOnlineUpdate();
// The main window calls this when it is first shown: the silent check,
// when the setting "OnlineUpdate" is on. The window is reached through its
// host interface only.
void OnlineUpdateAtFirstShow(TMainWindowHost& MainWindow);
// The update assistant on request (the dialog opens at once).
void ShowUpdateAssistant(QWidget* Parent);
// "Info über...": the about box with the program's texts.
void ShowMvdInfoForm(QWidget* Parent, const QString& HealthNote);
