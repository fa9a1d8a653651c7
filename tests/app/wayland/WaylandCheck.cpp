// Inside a Wayland session of a real compositor (weston with XWayland, set
// up by wayland-weston.sh): the program's windows go through XWayland, the
// main window and the prompter come on screen there, and the idle time comes
// from the source the README promises. Each wait names the step that gave up.
//
//   wayland_check <expected idle source: mutter, freedesktop, x11 or none>
#include "../helpers/CheckSteps.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "Prompter.h"
#include "QtPlatform.h"
#include "Scheduler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

using CheckSteps::Expect;
using CheckSteps::WaitFor;

// What the X server (here XWayland) says of a window: "Map State" and the
// absolute upper-left corner.
struct TXWindow {
    bool Viewable = false;
    QPoint TopLeft;
};
TXWindow XWindowInfo(QWidget* W)
{
    QProcess p;
    p.start(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(W->winId()) });
    p.waitForFinished(30000);
    TXWindow r;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith("Map State:"))
            r.Viewable = l.contains("IsViewable");
        else if (l.startsWith("Absolute upper-left X:"))
            r.TopLeft.setX(l.mid(l.indexOf(':') + 1).trimmed().toInt());
        else if (l.startsWith("Absolute upper-left Y:"))
            r.TopLeft.setY(l.mid(l.indexOf(':') + 1).trimmed().toInt());
    }
    return r;
}

int Check(const QString& ExpectedIdle)
{
    Expect(IsWaylandSession(), QStringLiteral("the session is a Wayland session"));
    Expect(QGuiApplication::platformName() == QLatin1String("xcb"),
        QStringLiteral("the windows go through XWayland (Qt platform \"%1\")").arg(QGuiApplication::platformName()));

    QTemporaryDir appDir;
    SetAppDir(appDir.path());
    TLxIni(GetIniName()).WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), "0");
    QDir().mkpath(appDir.filePath("Data/Activepause"));
    QFile page(appDir.filePath("Data/Activepause/Nacken.htm"));
    page.open(QIODevice::WriteOnly);
    page.write("<html><body>Nacken</body></html>");
    page.close();

    TFakeMessageBoxes boxes;
    TMainDlg dlg;
    dlg.SetTitle();
    dlg.ShowTaskIcon();
    dlg.show();
    dlg.StartTimerIfPossible();
    TScheduler& s = dlg.Scheduler();
    Expect(s.IsRunning, QStringLiteral("the countdown runs"));
    WaitFor([&] { return XWindowInfo(&dlg).Viewable; }, 90000, "the main window on the XWayland screen");

    // The idle source the program chose, and its notice when there is none.
    const QString idle = IdleTime().Measures() ? IdleTime().Name() : QStringLiteral("none");
    Expect(idle == ExpectedIdle, QStringLiteral("the idle time comes from \"%1\" (expected \"%2\")").arg(idle, ExpectedIdle));
    s.StartTimer(false);
    s.StartTimer(true);
    const qsizetype notices = boxes.Texts().count(TScheduler::NoIdleTimeText());
    Expect(notices == (idle == QLatin1String("none") ? 1 : 0),
        QStringLiteral("the program says %1 that the countdown cannot stand still").arg(notices == 1 ? "once" : "never"));

    s.SecondsToGo = 1;
    QTimer::singleShot(0, &dlg, [&] {
        TPrompterDlg* prompter = TPrompterDlg::Current();
        if (!Expect(prompter != nullptr, QStringLiteral("the prompter asks")))
            return;
        if (WaitFor([&] { return XWindowInfo(prompter).Viewable; }, 90000, "the prompter on the XWayland screen")) {
            const QRect screen = prompter->screen()->geometry();
            const QPoint asked = TPrompterDlg::PlaceOn(screen, prompter->frameGeometry().size());
            const TXWindow x = XWindowInfo(prompter);
            std::printf("note: the prompter asked for its frame at %d,%d; the window is at %d,%d on a %dx%d screen\n",
                asked.x(), asked.y(), x.TopLeft.x(), x.TopLeft.y(), screen.width(), screen.height());
            // Weston places the windows of X11 programs itself (KWin and
            // Mutter take the place asked for): noted, not required.
            if (x.TopLeft.x() + prompter->width() <= screen.width() / 2 || x.TopLeft.y() >= screen.height() / 2)
                std::printf("note: this compositor does not keep the place an X11 window asks for\n");
        }
        prompter->reject();
    });
    s.TimerTimer();
    Expect(TPrompterDlg::Current() == nullptr, QStringLiteral("the prompter is gone after its answer"));
    return CheckSteps::Failed() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    ChooseQtPlatform(argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    const int rc = Check(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("none"));
    std::puts(rc == 0 ? "PASS" : "FAILED");
    return rc;
}
