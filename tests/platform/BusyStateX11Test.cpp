// The full-screen back end on a real X server with a real window manager:
// a full-screen xterm makes the user busy while it has the focus. Runs on a
// virtual display of its own when asked to (ctest "BusyStateX11Xvfb");
// elsewhere it is skipped.
#include "busy/BusyState.h"

#include "OwnXServer.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Waits until Condition holds, with a limit a loaded machine does not reach.
bool WaitFor(const std::function<bool()>& Condition, int LimitMs = 60000)
{
    QDeadlineTimer deadline(LimitMs);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class TProgram {
public:
    explicit TProgram(const QString& Program, const QStringList& Arguments)
    {
        FProcess.start(QStandardPaths::findExecutable(Program), Arguments);
    }
    ~TProgram() { Stop(); }
    bool Started() { return FProcess.waitForStarted(30000); }
    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000))
            FProcess.kill();
        FProcess.waitForFinished(10000);
    }

private:
    QProcess FProcess;
};

TEST(BusyStateX11, FullScreenWindowWithTheFocusMakesTheUserBusy)
{
    if (qEnvironmentVariableIsEmpty("MOVENDO_X11_CHECKS"))
        GTEST_SKIP() << "runs on a virtual display of its own";
    for (const char* tool : { "Xvfb", "openbox", "xterm", "xprop" })
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    TOwnXServer server;
    ASSERT_TRUE(server.Start({ "-screen", "0", "1280x1024x24" }));

    auto state = CreateX11FullScreen();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Name(), "x11");
    EXPECT_FALSE(state->Busy()) << "no window manager, no active window";

    TProgram wm("openbox", { "--sm-disable" });
    ASSERT_TRUE(wm.Started());
    // The window manager is up when it has named its check window: a
    // program started before would find no one to make it full screen.
    ASSERT_TRUE(WaitFor([] {
        QProcess xprop;
        xprop.start(QStandardPaths::findExecutable("xprop"), { "-root", "_NET_SUPPORTING_WM_CHECK" });
        return xprop.waitForFinished(30000) && xprop.readAllStandardOutput().contains("window id");
    })) << "the window manager started";
    TProgram video("xterm", { "-fullscreen", "-title", "video" });
    ASSERT_TRUE(video.Started());
    EXPECT_TRUE(WaitFor([&] { return state->Busy(); })) << "the full-screen window took the focus";

    // Another window takes the focus: free; it closes: busy again.
    {
        TProgram other("xterm", { "-geometry", "80x24+40+40", "-title", "other" });
        ASSERT_TRUE(other.Started());
        EXPECT_TRUE(WaitFor([&] { return !state->Busy(); })) << "a normal window has the focus";
        other.Stop();
        EXPECT_TRUE(WaitFor([&] { return state->Busy(); })) << "the focus went back to the full screen";
    }
    video.Stop();
    EXPECT_TRUE(WaitFor([&] { return !state->Busy(); })) << "the full-screen window closed";
    state.reset();
    qputenv("DISPLAY", oldDisplay);
}

} // namespace
