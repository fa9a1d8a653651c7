// Movendo's resident program: crash reporter, application object, local
// formats, single instance, main window, notification icon, event loop.
#include "AppInfo.h"
#include "Autostart.h"
#include "CrashDialog.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "LxMadExcept.h"
#include "Main.h"
#include "OnlineServices.h"
#include "MvdApplication.h"
#include "QtPlatform.h"
#include "SessionEnd.h"
#include "SingleInstance.h"
#include "gui/QtMessageBoxes.h"
#include "gui/QtShell.h"
#include "gui/QtX11Display.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QDialog>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// Open dialogs (a message at start-up, a question) end as if cancelled.
void RejectOpenDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->reject();
    }
}
} // namespace

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // A program that rests all day with a few mostly idle threads: one heap
    // for all of them, so that what a thread frees does not stay behind in
    // an arena of its own.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The end of the session may come at any moment, also before anything
    // else is set up and while a message at start-up waits for the user.
    TSessionEndWatcher::InstallForProcess();
    MadExceptInit2(MvdAppAndVer, MvdVendorID, true);
    // The sound library must leave SIGTERM to us (the end of the session).
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");

    ChooseQtPlatform(argc, argv);
    TMvdApplication app(argc, argv);
    QApplication::setApplicationName(MvdProductName);
    QApplication::setApplicationVersion(MvdVersion);
    QApplication::setOrganizationName(MvdVendorID);
    QApplication::setApplicationDisplayName(MvdAppAndVer);
    // The installed desktop entry: the session finds the icon and name of our
    // windows by it (the Wayland application id, the notification item).
    QGuiApplication::setDesktopFileName(QStringLiteral("de.arkwell.Movendo"));
    QApplication::setQuitOnLastWindowClosed(false);
    TMvdApplication::InstallGermanQtTranslation();
    // Idle time, full screen and the pointer are read on Qt's X connection.
    TQtX11Display x11Display;
    // From here on a SIGTERM or SIGHUP is read in every event loop, the
    // nested ones of start-up messages included.
    TSessionEndWatcher sessionEnd;
    TMainDlg* endTarget = nullptr;
    bool endBeforeWindow = false;
    QObject::connect(&sessionEnd, &TSessionEndWatcher::SessionEnding, &app, [&](int Signal) {
        if (endTarget) {
            endTarget->SessionEndSignal(Signal);
            return;
        }
        endBeforeWindow = true;
        RejectOpenDialogs();
    });
    TQtMessageBoxes boxes;
    SetMsgBoxes(&boxes);
    // Documents and addresses (the help, links) open with the desktop's programs.
    TQtShell shell;
    SetShell(&shell);
    TQtCrashDialog crashDialog;
    SetCrashDialog(&crashDialog);
    SetBeforeRestartHandler([] { SingleInstanceClose(); });

    SetLocalFormat();
    InitOnlineServices();

    if (SingleInstanceCreate(MvdUniqueAppName, MvdProductName, true)) {
        CrashMarkerBegin();
        std::unique_ptr<TMainDlg> mainDlg;
        try {
            mainDlg = std::make_unique<TMainDlg>();
            endTarget = mainDlg.get();
            if (endBeforeWindow || TSessionEndWatcher::SignalReceived())
                mainDlg->SessionEndSignal(SIGTERM);
            boxes.SetOwner(mainDlg.get());
            mainDlg->SetTitle();
            if (!mainDlg->Terminating())
                mainDlg->ShowTaskIcon();
            if (!mainDlg->Terminating())
                mainDlg->StartTimerIfPossible();
            if (!mainDlg->Terminating())
                mainDlg->StartTimerFixedAndPossible();
            if (!mainDlg->Terminating()) {
                // "Autostart" in Settings.ini switches the start with the session.
                TLxIni ini(GetIniName());
                TAutostart autostart;
                if (!autostart.ApplyFromIni(ini))
                    qWarning("%s", qPrintable(autostart.ErrorText()));
            }
            if (mainDlg->Terminating()) {
                // Ended during start-up: no event loop, straight to the end.
            } else if (mainDlg->ShowWindowAtStart()) {
                mainDlg->show();
            } else {
                // Without a notification area the icon cannot be reached;
                // the notification area of a desktop that is still starting
                // gets a few seconds, then the window waits in the taskbar.
                QTimer::singleShot(5000, mainDlg.get(), [&] {
                    if (!QSystemTrayIcon::isSystemTrayAvailable() && !mainDlg->isVisible())
                        mainDlg->showMinimized();
                });
            }

            QObject::connect(
                &app, &QGuiApplication::commitDataRequest, mainDlg.get(),
                [&](QSessionManager& Manager) { mainDlg->CommitDataRequest(Manager); }, Qt::DirectConnection);

            if (!mainDlg->Terminating())
                QApplication::exec();
            endTarget = nullptr;
            mainDlg.reset();
        } catch (...) {
            // Start-up or shutdown failed outside the event loop: report it,
            // then restart or close as the user chooses.
            QString message = QStringLiteral("Unbekannte Ausnahme");
            try {
                throw;
            } catch (const std::exception& e) {
                message = QString::fromLocal8Bit(e.what());
            } catch (...) {
            }
            HandleCrash(QStringLiteral("Programmstart/-ende"), message, false);
        }
        CrashMarkerEnd();
    }
    SingleInstanceClose();
    if (RestartRequested())
        RestartProgram();
    SetCrashDialog(nullptr);
    SetMsgBoxes(nullptr);
    return 0;
}
