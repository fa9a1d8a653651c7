// The X11 back ends (idle time, full screen, the pointer) read on one X
// connection: the application's own when it lent it, else one they opened
// and share. Runs on a virtual display of its own when asked to (ctest
// "X11ConnectionXvfb"); elsewhere it is skipped.
#if __has_include(<X11/extensions/scrnsaver.h>)
#include "OwnXServer.h"
#include "X11Display.h"
#include "busy/BusyState.h"
#include "idle/IdleTime.h"
#include "pointer/PointerPlace.h"

#include <QDir>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

qsizetype OpenFiles() { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size(); }

TEST(X11Connection, TheBackEndsShareOneConnectionOrTheApplicationsOwn)
{
    if (qEnvironmentVariableIsEmpty("MOVENDO_X11_CHECKS"))
        GTEST_SKIP() << "runs on a virtual display of its own";
    if (!TOwnXServer::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    TOwnXServer server;
    ASSERT_TRUE(server.Start({ "-screen", "0", "1024x768x24" }));
    const qsizetype before = OpenFiles();

    {
        // Without a lent connection the first back end opens one, the others
        // read on it, and it closes with the last.
        auto idle = CreateX11IdleTime();
        auto busy = CreateX11FullScreen();
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(busy, nullptr);
        EXPECT_EQ(OpenFiles(), before + 1) << "one connection for both";
        EXPECT_TRUE(PointerPlace(true).Known);
        EXPECT_EQ(OpenFiles(), before + 1) << "the pointer read on it too";
        EXPECT_GE(idle->IdleMSecs(), 0);
        EXPECT_FALSE(busy->Busy());
        idle.reset();
        EXPECT_EQ(OpenFiles(), before + 1) << "still in use";
    }
    EXPECT_EQ(OpenFiles(), before) << "closed with the last back end";

    // The application's connection: no other is opened, and it stays open
    // when the back ends end.
    ::Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    UseApplicationX11Display(own);
    {
        auto idle = CreateX11IdleTime();
        auto busy = CreateX11FullScreen();
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(busy, nullptr);
        EXPECT_TRUE(PointerPlace(true).Known);
        EXPECT_EQ(OpenFiles(), before + 1) << "only the application's";
        EXPECT_GE(idle->IdleMSecs(), 0);
        EXPECT_FALSE(busy->Busy());
    }
    UseApplicationX11Display(nullptr);
    EXPECT_EQ(OpenFiles(), before + 1) << "the application's connection stays open";
    XCloseDisplay(own);
    EXPECT_EQ(OpenFiles(), before);
    qputenv("DISPLAY", oldDisplay);
}

} // namespace
#endif
