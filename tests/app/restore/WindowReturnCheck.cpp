// Under a virtual X server with the window manager openbox and the XEmbed
// notification area "trayer": the main window is closed to the notification
// area with Alt+F4 and brought back, RETURN_ROUNDS times by each way (a click
// on the icon, "Öffnen..." in the icon's menu, a second start of the
// program). Every return must show the window mapped, not minimised, on top
// and active; each one is counted, and every failure names its round.
//
//   window_return_check MOVENDO [ROUNDS]   (run under xvfb-run; starts
//                                           openbox and trayer itself)
#include "../helpers/CheckSteps.h"
#include "../helpers/TrayIconWindow.h"
#include "AppInfo.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "SingleInstance.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

#include <xcb/xcb.h>

namespace {

using CheckSteps::Expect;
using CheckSteps::WaitFor;

// The focus changes the X server reported, and the activations Qt made of
// them, from the start of a round: printed when the round fails.
class TFocusLog : public QObject, public QAbstractNativeEventFilter {
public:
    void Clear()
    {
        FLines.clear();
        FClock.restart();
    }
    void Print() const
    {
        for (const QString& l : FLines)
            std::printf("    %s\n", qPrintable(l));
    }
    void Add(const QString& Line)
    {
        FLines << QStringLiteral("%1 ms %2").arg(FClock.elapsed(), 6).arg(Line);
        if (FLines.size() > 200)
            FLines.removeFirst();
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(Message);
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
            const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
            static const char* const details[] = { "ancestor", "virtual", "inferior", "nonlinear", "nonlinear-virtual",
                "pointer", "pointer-root", "none" };
            static const char* const modes[] = { "normal", "grab", "ungrab", "while-grabbed" };
            Add(QStringLiteral("X %1 window %2 detail %3 mode %4")
                    .arg(type == XCB_FOCUS_IN ? QStringLiteral("FocusIn") : QStringLiteral("FocusOut"))
                    .arg(f->event)
                    .arg(QString::fromLatin1(f->detail < 8 ? details[f->detail] : "?"))
                    .arg(QString::fromLatin1(f->mode < 4 ? modes[f->mode] : "?")));
        } else if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            // (both start with the same fields)
            const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            Add(QStringLiteral("X %1 window %2").arg(type == XCB_MAP_NOTIFY ? "MapNotify" : "UnmapNotify").arg(m->window));
        }
        return false;
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::WindowActivate || Event->type() == QEvent::WindowDeactivate) {
            if (auto* w = qobject_cast<QWidget*>(Watched); w && w->isWindow())
                Add(QStringLiteral("Qt %1 %2").arg(Event->type() == QEvent::WindowActivate ? "activate" : "deactivate",
                    QString::fromLatin1(w->metaObject()->className())));
        }
        return false;
    }

private:
    QStringList FLines;
    QElapsedTimer FClock;
};

// A tool run as another program would run it; our events go on meanwhile.
QString Run(const QString& Program, const QStringList& Args, int* ExitCode = nullptr)
{
    QProcess p;
    p.start(Program, Args);
    if (!WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000, qPrintable(Program + u' ' + Args.value(0))))
        p.kill();
    p.waitForFinished(1000);
    if (ExitCode)
        *ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Quiet waiting: the rounds print one line each, not one per wait.
bool Until(const std::function<bool()>& Done, int LimitMs)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > LimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// The pointer first goes elsewhere: a move with --sync to where it already
// is would wait for a motion that never comes. A slow click holds the button
// down a while, as a hand does; the window comes back on the release.
bool ClickAt(QWidget* Window, const QPoint& At, int Button, bool Slow = false)
{
    int rc = -1;
    Run(QStringLiteral("xdotool"), { "mousemove", "600", "500" }, &rc);
    Run(QStringLiteral("xdotool"),
        { "mousemove", "--sync", "--window", QString::number(Window->winId()), QString::number(At.x()),
            QString::number(At.y()) },
        &rc);
    if (rc != 0)
        return false;
    if (!Slow) {
        Run(QStringLiteral("xdotool"), { "click", QString::number(Button) }, &rc);
        return rc == 0;
    }
    Run(QStringLiteral("xdotool"), { "mousedown", QString::number(Button) }, &rc);
    Until([] { return false; }, 150);
    int up = -1;
    Run(QStringLiteral("xdotool"), { "mouseup", QString::number(Button) }, &up);
    return rc == 0 && up == 0;
}

// What the X server and the window manager say about the window.
bool MappedOnScreen(const TMainDlg& Dlg)
{
    return Run(QStringLiteral("xwininfo"), { "-id", QString::number(Dlg.winId()) })
        .contains(QLatin1String("Map State: IsViewable"));
}
bool ActiveForTheWindowManager(const TMainDlg& Dlg)
{
    return Run(QStringLiteral("xdotool"), { "getactivewindow" }) == QString::number(Dlg.winId());
}
bool Back(const TMainDlg& Dlg)
{
    return Dlg.isVisible() && !Dlg.isMinimized() && Dlg.isActiveWindow();
}

enum TWay { wyIcon, wyMenu, wySecondStart };
int MenusGoneBeforeTheClick = 0;
const char* const WayNames[] = { "a click on the icon", "\"Öffnen...\" in the icon's menu", "a second start" };

bool BringBack(TMainDlg& Dlg, TWay Way, const QString& Movendo, int Round)
{
    QWidget* icon = TrayIconWindow();
    switch (Way) {
    case wyIcon:
        return icon && ClickAt(icon, icon->rect().center(), 1, Round % 2 == 0);
    case wyMenu: {
        // The menu opens on the press; the button is held a while, as a
        // hand holds it. A menu gone before its item could be clicked (on a
        // busy machine it was seen to close within a millisecond when the
        // press came just after Alt+F4) is opened again and counted apart:
        // the check is about the way back, not about the menu.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!icon || !ClickAt(icon, icon->rect().center(), 3, true))
                return false;
            if (Until([&] { return Dlg.popTray->isVisible(); }, 5000)
                && ClickAt(Dlg.popTray, Dlg.popTray->actionGeometry(Dlg.ffnen1).center(), 1))
                return true;
            ++MenusGoneBeforeTheClick;
        }
        return false;
    }
    case wySecondStart: {
        int rc = -1;
        Run(Movendo, {}, &rc);
        return rc == 0;
    }
    }
    return false;
}

int Check(const QString& Movendo, int Rounds)
{
    QTemporaryDir appDir, home;
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The second start must find this program: the same home, the same runtime folder.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    SetAppDir(appDir.path());
    {
        TLxIni ini(GetIniName());
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), "0");
        // No balloon over the icon.
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("ShowBaloonCount"), "3");
    }

    QProcess wm;
    wm.start(QStringLiteral("openbox"), { "--sm-disable" });
    if (!WaitFor(
            [] {
                return Run(QStringLiteral("xprop"), { "-root", "_NET_SUPPORTING_WM_CHECK" })
                    .contains(QLatin1String("window id"));
            },
            90000, "the window manager openbox"))
        return 1;
    QProcess panel;
    panel.start(QStringLiteral("trayer"), { "--expand", "true", "--widthtype", "request", "--height", "24" });
    if (!WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 90000, "the notification area of trayer"))
        return 1;
    if (!Expect(SingleInstanceCreate(MvdUniqueAppName, MvdProductName, true), "this program is the first instance"))
        return 1;

    TFakeIdleTime idle;
    TFocusLog focusLog;
    qApp->installNativeEventFilter(&focusLog);
    qApp->installEventFilter(&focusLog);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &focusLog, [&](QWindow* W) {
        focusLog.Add(QStringLiteral("Qt focus window %1").arg(W ? QString::number(W->winId()) : QStringLiteral("none")));
    });
    int result = 1;
    {
        TMainDlg dlg;
        dlg.SetTitle();
        dlg.ShowTaskIcon();
        dlg.show();
        if (!WaitFor([&] { return TrayIconWindow() != nullptr; }, 90000, "the icon in the notification area")
            || !WaitFor([&] { return Back(dlg) && MappedOnScreen(dlg); }, 90000, "the window on screen and active"))
            return 1;
        Run(QStringLiteral("xdotool"), { "search", "--sync", "--onlyvisible", "--classname", "window_return_check" });

        int total = 0;
        for (TWay way : { wyIcon, wyMenu, wySecondStart }) {
            int returned = 0;
            for (int round = 1; round <= Rounds; ++round) {
                // Alt+F4 to the window in front: the window manager asks it
                // to close, and it goes to the notification area.
                focusLog.Clear();
                Run(QStringLiteral("xdotool"), { "key", "--clearmodifiers", "alt+F4" });
                if (!Until([&] { return !dlg.isVisible(); }, 20000)) {
                    Expect(false, QStringLiteral("%1, round %2: Alt+F4 put the window away").arg(WayNames[way]).arg(round));
                    continue;
                }
                const bool asked = BringBack(dlg, way, Movendo, round);
                const bool back = asked
                    && Until([&] { return Back(dlg) && MappedOnScreen(dlg) && ActiveForTheWindowManager(dlg); }, 20000);
                if (back) {
                    ++returned;
                    continue;
                }
                Expect(false,
                    QStringLiteral("%1, round %2: the window came back (asked: %3, visible: %4, minimised: %5, "
                                   "active: %6, mapped: %7, active for the window manager: %8, Qt's active window: %9, "
                                   "Qt's focus window: %12, input focus: %10, the window: %11)")
                        .arg(WayNames[way])
                        .arg(round)
                        .arg(asked)
                        .arg(dlg.isVisible())
                        .arg(dlg.isMinimized())
                        .arg(dlg.isActiveWindow())
                        .arg(MappedOnScreen(dlg))
                        .arg(ActiveForTheWindowManager(dlg))
                        .arg(QApplication::activeWindow()
                                ? QString::fromLatin1(QApplication::activeWindow()->metaObject()->className())
                                : QStringLiteral("none"))
                        .arg(Run(QStringLiteral("xdotool"), { "getwindowfocus", "-f" }))
                        .arg(dlg.winId())
                        .arg(QGuiApplication::focusWindow() ? QString::number(QGuiApplication::focusWindow()->winId())
                                                            : QStringLiteral("none")));
                focusLog.Print();
                // On with the next round from a window in front.
                dlg.RestoreApp();
                Until([&] { return Back(dlg); }, 20000);
            }
            Expect(returned == Rounds, QStringLiteral("%1: %2 of %3 returns").arg(WayNames[way]).arg(returned).arg(Rounds));
            total += returned;
        }
        std::printf("returns counted: %d of %d (menus gone before their item was clicked, opened again: %d)\n",
            total, 3 * Rounds, MenusGoneBeforeTheClick);
        result = CheckSteps::Failed() ? 1 : 0;
    }
    SingleInstanceClose();
    panel.terminate();
    panel.waitForFinished(10000);
    wm.terminate();
    wm.waitForFinished(10000);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_return_check MOVENDO [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50;
    return Check(QString::fromLocal8Bit(argv[1]), rounds > 0 ? rounds : 50);
}
