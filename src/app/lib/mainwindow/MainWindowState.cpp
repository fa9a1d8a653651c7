// The main window's life beside its sheets: the notification icon and its
// menu, showing, minimising and coming back, the exit and the end of the
// desktop session.
#include "Main.h"

#include "AppInfo.h"
#include "Autostart.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Prompter.h"
#include "SingleInstance.h"
#include "MessageBoxes.h"
#include "OnlineServices.h"
#include "PlayerProcess.h"
#include "Scheduler.h"
#include "SchedulerWidgets.h"
#include "SettingsObj.h"
#include "TrayIcon.h"
#include "TrayMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

const QString BaloonText = QStringLiteral(
    "Mit dem Hantel-Symbol in der Taskleistenecke können Sie %1 wieder öffnen, wenn Sie es geschlossen haben.");
const QString ExitQuestion = QStringLiteral(
    "Wenn Sie %1 beenden, werden keine Übungen mehr zeitgesteuert ausgeführt. Mit \"%2\" können Sie das Fenster "
    "schließen, ohne das Programm zu beenden.\r\n\r\n%3 wirklich beenden?");

} // namespace

void TMainDlg::CreateTrayMenu()
{
    auto* menu = new TTrayMenu(acTogglePause, acExit, this);
    popTray = menu;
    ffnen1 = menu->ffnen1;
    menActivePause = menu->menActivePause;
    menEyeRelaxing = menu->menEyeRelaxing;
    menVitalizer = menu->menVitalizer;
    popPauseTimed = menu->popPauseTimed;
    menClose = menu->menClose;
    connect(ffnen1, &QAction::triggered, this, &TMainDlg::ffnen1Click);
    connect(menu, &TTrayMenu::StartRandom, this, [this](TExerciseType Kind) { FScheduler->StartRandom(Kind); });
    connect(menu, &TTrayMenu::PauseTimed, this, [this](TTimedPause Pause) { FScheduler->PauseTimed(Pause); });

    TaskIcon = new TMvdTrayIcon(this);
    TaskIcon->setObjectName(QStringLiteral("TaskIcon"));
    TaskIcon->setIcon(DumbbellIcon());
    TaskIcon->setContextMenu(popTray);
    connect(TaskIcon, &TMvdTrayIcon::MouseEnter, this, &TMainDlg::TaskIconMouseEnter);
    connect(TaskIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        if (Reason == QSystemTrayIcon::Trigger || Reason == QSystemTrayIcon::DoubleClick)
            TaskIconMouseDown();
    });
}

// ---------------------------------------------------------------------------
// Showing, minimising, coming back

void TMainDlg::setVisible(bool Visible)
{
    if (Visible)
        EnsureControls();
    // Centred on the screen the first time.
    if (Visible && !FShown && !testAttribute(Qt::WA_Moved)) {
        if (QScreen* s = screen()) {
            QRect r(QPoint(), size());
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    QWidget::setVisible(Visible);
}

void TMainDlg::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!FShown) {
        FShown = true;
        // After the window has appeared, so the note stands in front of it.
        QTimer::singleShot(0, this, &TMainDlg::FormShow);
    }
}

void TMainDlg::FormShow()
{
    if (FTerminating || FSessionEnding)
        return;
    if (ShowHealthDisclaimer)
        MsgBoxes().MessageDlg(HealthNote(), TMsgDlgType::mtInformation, mbOK);
    if (FTerminating || FSessionEnding)
        return; // the session ended while the note was open
    OnlineUpdateAtFirstShow(*this);
}

void TMainDlg::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // While a prompter or an exercise disables the window, the notification
    // icon's menu (a window of its own) stays usable.
    if (Event->type() == QEvent::EnabledChange && !isEnabled() && popTray)
        popTray->setEnabled(true);
    if (Event->type() != QEvent::WindowStateChange)
        return;
    const auto* e = static_cast<QWindowStateChangeEvent*>(Event);
    if ((windowState() & Qt::WindowMinimized) && !(e->oldState() & Qt::WindowMinimized))
        ApplicationEvents1Minimize();
}

void TMainDlg::ApplicationEvents1Minimize()
{
    SaveSettings();
    WndToTaskIco();
    ShowBaloon(false);
}

void TMainDlg::WndToTaskIco()
{
    // Without a notification area the minimised window stays in the taskbar,
    // the only way back to it.
    if (!CanHideInTray())
        return;
    if (!isMinimized()) {
        hide();
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (isMinimized())
            hide();
    });
}

bool TMainDlg::CanHideInTray() const { return QSystemTrayIcon::isSystemTrayAvailable() && TaskIcon->isVisible(); }

void TMainDlg::WndFromTaskIco() { RestoreApp(); }

void TMainDlg::RestoreApp()
{
    // The window left minimised and then hidden: it must lose the mark
    // before it is shown, or the window system maps it iconified again.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A window manager ignores the activation of a window that it has not
    // mapped yet: ask again once the window is on screen, until it is active.
    if (!FActivation) {
        FActivation = new QTimer(this);
        FActivation->setInterval(50);
        connect(FActivation, &QTimer::timeout, this, [this] {
            const bool exposed = windowHandle() && windowHandle()->isExposed();
            if (!isVisible() || isActiveWindow() || ++FActivationTries > 100) {
                FActivation->stop();
                return;
            }
            if (exposed && QGuiApplication::focusWindow() == windowHandle()) {
                // The window has the keyboard, but the widgets still take it
                // for inactive: when it was hidden they let go of it, and on
                // a busy machine its focus came back before Qt had settled
                // the loss, so Qt saw no change to tell them of.
                QApplication::setActiveWindow(this);
                return;
            }
            if (exposed && FActivationTries % 4 == 1) {
                raise();
                activateWindow();
            }
        });
    }
    FActivationTries = 0;
    if (!isActiveWindow())
        FActivation->start();
}

void TMainDlg::ShowBaloon(bool ShowAlways)
{
    if (!ShowAlways) {
        TLxIni ini(GetIniName());
        if (!TMainPreferences::TakeAutomaticBaloon(ini))
            return;
    }
    const QString text = BaloonText.arg(MvdProductName);
    TaskIcon->showMessage(MvdProductName, text, QSystemTrayIcon::Information, 60000);
    emit BaloonShown(MvdProductName, text);
}

void TMainDlg::Button1Click() { ShowBaloon(true); }

void TMainDlg::TaskIconMouseDown()
{
    // While a modal window (prompter, player, a message) is open, the click
    // does nothing.
    if (!isEnabled() || QApplication::activeModalWidget() || TPrompterDlg::Current())
        return;
    WndFromTaskIco();
}

void TMainDlg::TaskIconMouseEnter() { TaskIcon->setToolTip(FSchedulerHost->Hint(FScheduler->HintText())); }

void TMainDlg::ffnen1Click() { WndFromTaskIco(); }

bool TMainDlg::NewWindowProc(const QByteArray& Message)
{
    if (Message != MYMSG_MUTEX)
        return false;
    WndFromTaskIco();
    return true;
}

// ---------------------------------------------------------------------------
// Ending

void TMainDlg::acExitExecute()
{
    AllowClose = true;
    close();
}

bool TMainDlg::FormCloseQuery()
{
    if (!AllowClose || FSessionEnding)
        return true;
    return MsgBoxes().MessageDlg(
               ExitQuestion.arg(MvdProductName, QString(acMinimize->text()).remove(QLatin1Char('&')), MvdProductName),
               TMsgDlgType::mtConfirmation, mbYesNo)
        == mrYes;
}

void TMainDlg::closeEvent(QCloseEvent* Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    if (!AllowClose && !FSessionEnding) {
        // Closing hides Movendo in the notification area: straight away, not
        // iconified first, as the window manager's late answer to that would
        // minimise the window again after it has come back. Without a
        // notification area it waits minimised in the taskbar.
        Event->ignore();
        if (isVisible() && !CanHideInTray())
            setWindowState(windowState() | Qt::WindowMinimized);
        else
            ApplicationEvents1Minimize();
        return;
    }
    Event->accept();
    FTerminating = true;
    QCoreApplication::quit();
}

bool TMainDlg::WMQueryEndSession()
{
    FSessionEnding = true;
    if (TaskIcon)
        TaskIcon->hide();
    return true;
}

void TMainDlg::WMEndSession() { SaveSettings(); }

void TMainDlg::CommitDataRequest(QSessionManager& Manager)
{
    Q_UNUSED(Manager); // never cancels: Movendo does not hold up a logout
    CommitDataRequest();
}

void TMainDlg::CommitDataRequest()
{
    // Asked at every checkpoint as at the end of the session: the
    // preferences are written and everything else stays as it is. The end
    // itself comes as SIGTERM or as the request to quit (SessionEndSignal).
    WMEndSession();
}

void TMainDlg::SessionEndSignal(int Signal)
{
    Q_UNUSED(Signal);
    if (FTerminating)
        return; // the program's own end, already decided
    WMQueryEndSession();
    WMEndSession();
    // Open dialogs (a question, the prompter) end as if cancelled.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->reject();
    }
    FTerminating = true;
    QCoreApplication::quit();
}

// The start with the session: the autostart entry at once, and the key in
// Settings.ini that the next start applies, so both say the same.
void TMainDlg::cbAutostartClick(bool Checked)
{
    TAutostart autostart;
    if (!autostart.SetEnabled(Checked)) {
        ShowMessageError(autostart.ErrorText());
        const QSignalBlocker block(cbAutostart);
        cbAutostart->setChecked(autostart.IsEnabled());
        return;
    }
    TLxIni ini(GetIniName());
    ini.WriteBool(QStringLiteral("Settings"), TAutostart::IniKey, Checked);
}
