// Which window system Qt is told to use on which session.
#include "QtPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Sets environment variables for one case and restores them afterwards.
class TEnvironment {
public:
    // An empty optional unsets the variable, which is not the same as setting it to an empty
    // value.
    void Set(const char* Name, std::optional<QByteArray> Value)
    {
        // Only the first Set of a name saves, so a second one cannot replace the original value
        // with the test's own.
        if (!FSaved.count(Name))
            FSaved[Name] = qEnvironmentVariableIsSet(Name) ? std::optional(qgetenv(Name)) : std::nullopt;
        if (Value)
            qputenv(Name, *Value);
        else
            qunsetenv(Name);
    }
    // Runs at the end of each pass of the loop. It also undoes what ChooseQtPlatform wrote,
    // because QT_QPA_PLATFORM went through Set before.
    ~TEnvironment()
    {
        for (const auto& [name, value] : FSaved)
            value ? qputenv(name.c_str(), *value) : qunsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<QByteArray>> FSaved;
};

TEST(QtPlatformChoice, XWaylandFirstOnAWaylandSessionUnlessTheUserChose)
{
    using V = std::optional<QByteArray>;
    // An empty Expected means that no preference is given. The second row has no session type, so
    // WAYLAND_DISPLAY alone has to mark the session as Wayland.
    const struct {
        V SessionType, WaylandDisplay, Display, QtPlatform;
        bool PlatformArgument;
        const char* Expected;
        bool Wayland;
    } cases[] = {
        { "wayland", "wayland-0", ":0", {}, false, "xcb;wayland", true },
        { {}, "wayland-0", ":1", {}, false, "xcb;wayland", true },
        { "wayland", "wayland-0", {}, {}, false, "", true }, // no XWayland: native
        { "wayland", "wayland-0", ":0", "wayland", false, "", true }, // the user's choice
        { "wayland", "wayland-0", ":0", {}, true, "", true },
        { "x11", {}, ":0", {}, false, "", false },
        { "tty", {}, {}, {}, false, "", false },
    };
    for (const auto& c : cases) {
        TEnvironment env;
        env.Set("XDG_SESSION_TYPE", c.SessionType);
        env.Set("WAYLAND_DISPLAY", c.WaylandDisplay);
        env.Set("DISPLAY", c.Display);
        env.Set("QT_QPA_PLATFORM", c.QtPlatform);
        char prog[] = "movendo", opt[] = "-platform", value[] = "wayland";
        char* argvWith[] = { prog, opt, value, nullptr };
        char* argvWithout[] = { prog, nullptr };
        // Counts the arguments without the closing null, as main's argc does.
        const int argc = c.PlatformArgument ? 3 : 1;
        char** argv = c.PlatformArgument ? argvWith : argvWithout;
        EXPECT_EQ(PreferredQtPlatform(argc, argv), QByteArray(c.Expected)) << c.Expected;
        EXPECT_EQ(IsWaylandSession(), c.Wayland);

        // PreferredQtPlatform gave the answer; this call puts it into the environment. With no
        // preference the variable must stay as it was: "wayland" in the row where the user set it,
        // unset in the others.
        ChooseQtPlatform(argc, argv);
        if (*c.Expected)
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.Expected));
        else if (c.QtPlatform)
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), *c.QtPlatform);
        else
            EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
}

} // namespace
