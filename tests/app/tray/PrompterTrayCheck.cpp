// Under a virtual X server with the XEmbed notification area "trayer": while
// the prompter asks, the notification icon takes a right click made by
// xdotool, its menu opens and an item chosen with the mouse does its work;
// then the prompter takes its answer. Each wait names the step that gave up.
//
//   prompter_tray_check   (run under xvfb-run; starts trayer itself)
#include "../helpers/CheckSteps.h"
#include "../helpers/TrayIconWindow.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "Prompter.h"
#include "Scheduler.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

using CheckSteps::Expect;
using CheckSteps::WaitFor;

// xdotool as another program would use it; the program's events go on
// meanwhile.
bool XdoTool(const QStringList& Args, const char* Step)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), Args);
    return WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000, Step) && p.exitCode() == 0;
}

// Presses and releases a mouse button at a point of a window.
bool ClickIn(QWidget* Window, const QPoint& At, int Button, const char* Step)
{
    const QString id = QString::number(Window->winId());
    return XdoTool({ "mousemove", "--sync", "--window", id, QString::number(At.x()), QString::number(At.y()) }, Step)
        && XdoTool({ "click", QString::number(Button) }, Step);
}

int Check()
{
    QTemporaryDir appDir, home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    SetAppDir(appDir.path());
    TLxIni(GetIniName()).WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), "0");
    QDir().mkpath(appDir.filePath("Data/Activepause"));
    QFile page(appDir.filePath("Data/Activepause/Nacken.htm"));
    page.open(QIODevice::WriteOnly);
    page.write("<html><body>Nacken</body></html>");
    page.close();

    QProcess panel;
    panel.start(QStringLiteral("trayer"), { "--expand", "true", "--widthtype", "request", "--height", "24" });
    if (!WaitFor([&] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 90000, "the notification area of trayer"))
        return 1;

    TFakeIdleTime idle;
    int result = 0;
    {
        TMainDlg dlg;
        dlg.SetTitle();
        dlg.ShowTaskIcon();
        dlg.StartTimerIfPossible();
        if (!WaitFor([&] { return TrayIconWindow() != nullptr; }, 90000, "the icon in the notification area"))
            return 1;
        // The icon is shown once the area has taken it in.
        if (!XdoTool({ "search", "--sync", "--onlyvisible", "--classname", "prompter_tray_check" }, "the icon mapped"))
            return 1;
        TScheduler& s = dlg.Scheduler();
        Expect(s.IsRunning, "the countdown runs");
        s.SecondsToGo = 1;

        QTimer::singleShot(0, &dlg, [&] {
            TPrompterDlg* prompter = TPrompterDlg::Current();
            if (!Expect(prompter != nullptr, "the prompter asks"))
                return;
            WaitFor([&] { return prompter->isVisible(); }, 60000, "the prompter on screen");
            ClickIn(TrayIconWindow(), TrayIconWindow()->rect().center(), 3, "a right click on the icon");
            if (WaitFor([&] { return dlg.popTray->isVisible(); }, 60000, "the menu after a right click on the icon")) {
                Expect(true, "a right click on the icon opens its menu");
                ClickIn(dlg.popTray, dlg.popTray->actionGeometry(dlg.acTogglePause).center(), 1, "\"Pause\" in the menu");
                WaitFor([&] { return !s.IsRunning; }, 60000, "the countdown paused from the menu");
                Expect(!s.IsRunning, "\"Pause\" from the menu pauses the countdown");
            } else {
                dlg.popTray->close();
            }
            ClickIn(prompter, prompter->btnWait->geometry().center(), 1, "a click on \"5 min\"");
            // (The prompter's loop ends once this step returns.)
            if (!WaitFor([&] { return !prompter->isVisible(); }, 60000, "the prompter's answer \"5 min\""))
                prompter->reject();
        });
        s.TimerTimer();
        Expect(TPrompterDlg::Current() == nullptr && s.SecondsToGo == 5 * 60, "\"5 min\" answers the prompter");
        Expect(dlg.isEnabled(), "the main window takes input again");
        result = CheckSteps::Failed() ? 1 : 0;
    }
    panel.terminate();
    panel.waitForFinished(10000);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    return Check();
}
