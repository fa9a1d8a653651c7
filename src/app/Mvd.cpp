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

#include <QGuiApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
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
            boxes.SetOwner(mainDlg.get());
            mainDlg->SetTitle();
            mainDlg->ShowTaskIcon();
            mainDlg->StartTimerIfPossible();
            mainDlg->StartTimerFixedAndPossible();
            {
                // "Autostart" in Settings.ini switches the start with the session.
                TLxIni ini(GetIniName());
                TAutostart autostart;
                if (!autostart.ApplyFromIni(ini))
                    qWarning("%s", qPrintable(autostart.ErrorText()));
            }
            if (mainDlg->ShowWindowAtStart()) {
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

            TSessionEndWatcher sessionEnd;
            QObject::connect(&sessionEnd, &TSessionEndWatcher::SessionEnding, mainDlg.get(),
                [&](int Signal) { mainDlg->SessionEndSignal(Signal); });
            QObject::connect(
                &app, &QGuiApplication::commitDataRequest, mainDlg.get(),
                [&](QSessionManager& Manager) { mainDlg->CommitDataRequest(Manager); }, Qt::DirectConnection);

            QApplication::exec();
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
