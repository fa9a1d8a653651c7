// Whether the user is busy: the factory, the notification server's
// do-not-disturb against a fake server on a private bus, and GNOME's
// banner setting through the settings library with a schema of the test's
// own.
#include "busy/BusyState.h"
#include "busy/freedesktop/FreedesktopDoNotDisturb.h"
#include "busy/gnome/GnomeDoNotDisturb.h"

#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// A back end whose name and answer are given by the test, so the expected result of combining
// several of them can be worked out from the table of cases alone.
class TFixedBusy final : public IBusyState {
public:
    TFixedBusy(QString Name, bool Value)
        : FName(std::move(Name))
        , FValue(Value)
    {
    }
    bool Busy() override { return FValue; }
    QString Name() const override { return FName; }

private:
    QString FName;
    bool FValue;
};
// Stands for a probe that finds nothing to work with on this machine: null means the back end is
// left out, which is different from one that is there and answers false.
std::unique_ptr<IBusyState> NoBackEnd() { return nullptr; }
std::unique_ptr<IBusyState> Free() { return std::make_unique<TFixedBusy>("free", false); }
std::unique_ptr<IBusyState> Busy() { return std::make_unique<TFixedBusy>("busy", true); }

TEST(BusyStateFactory, AsksEveryBackEndThatWorksElseTheNullOne)
{
    const struct {
        // Name and Busy are what the combined state has to report for these probes, in this order.
        std::vector<TBusyProbe> Probes;
        QString Name;
        bool Busy;
    } cases[] = {
        { { &NoBackEnd, &NoBackEnd }, "null", false },
        { { &NoBackEnd, &Free }, "free", false },
        { { &Free, &NoBackEnd, &Busy }, "free+busy", true },
        { { &Busy, &Free }, "busy+free", true },
    };
    for (const auto& c : cases) {
        // Null results are skipped, names are joined with "+" in probe order, and one busy back
        // end is enough. For { Free, NoBackEnd, Busy } that gives "free+busy" and true; with
        // nothing but nulls the result is still an object, named "null" and never busy.
        auto state = CreateBusyState(c.Probes);
        EXPECT_EQ(state->Name(), c.Name);
        EXPECT_EQ(state->Busy(), c.Busy) << c.Name.toStdString();
    }
    // Compares the functions themselves without calling them, so the list and its order are
    // checked without needing a desktop.
    EXPECT_EQ(BusyProbes(),
        std::vector<TBusyProbe>({ &CreateX11FullScreen, &CreateGnomeDoNotDisturb, &CreateFreedesktopDoNotDisturb }));
}

// A notification server with the do-not-disturb property (KDE Plasma).
class TNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited READ Inhibited)
public:
    // Atomic, so the test may flip it even if the property is being read on another thread.
    std::atomic<bool> Value { false };
    // No signal announces a change, so a back end has to read the property again to follow it.
    bool Inhibited() const { return Value; }
public slots:
    QStringList GetCapabilities() { return { "body" }; }
};

// One without it (GNOME Shell's, older servers), and one that answers the
// property with the wrong type.
class TPlainNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    QStringList GetCapabilities() { return { "body" }; }
};
// The string "yes" would become true in a lenient QVariant conversion, so this server shows
// whether the property's type is checked.
class TOddNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(QString Inhibited READ Inhibited)
public:
    QString Inhibited() const { return "yes"; }
};

const QString NotificationsName = "org.freedesktop.Notifications";
const QString NotificationsPath = "/org/freedesktop/Notifications";

using FreedesktopDoNotDisturb = PrivateBusTest;

TEST_F(FreedesktopDoNotDisturb, FollowsTheInhibitedProperty)
{
    TNotificationServer server;
    // The server has to be on the bus before the back end is created, since creation gives null
    // when none answers.
    Serve(NotificationsName, NotificationsPath, &server);
    auto state = CreateFreedesktopDoNotDisturb(Client());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Name(), "freedesktop");
    EXPECT_FALSE(state->Busy());
    server.Value = true;
    EXPECT_TRUE(state->Busy());
    server.Value = false;
    EXPECT_FALSE(state->Busy());
    // A server that goes away counts as not inhibited.
    server.Value = true;
    // Value is still true at this point, so the false expected next can only come from the server
    // being gone.
    QDBusConnection::disconnectFromBus("service");
    EXPECT_FALSE(state->Busy());
}

TEST_F(FreedesktopDoNotDisturb, ServersWithoutAUsablePropertyOrNoneGiveNoBackEnd)
{
    EXPECT_EQ(CreateFreedesktopDoNotDisturb(Client()), nullptr) << "no server";
    TPlainNotificationServer plain;
    Serve(NotificationsName, NotificationsPath, &plain);
    EXPECT_EQ(CreateFreedesktopDoNotDisturb(Client()), nullptr) << "no property";
    // Gives the name up so that the next server can take it and its answers are the ones tested.
    StopServing(NotificationsName);

    TOddNotificationServer odd;
    Serve(NotificationsName, NotificationsPath, &odd);
    EXPECT_EQ(CreateFreedesktopDoNotDisturb(Client()), nullptr) << "not a boolean";
    EXPECT_EQ(
        CreateFreedesktopDoNotDisturb(QDBusConnection::connectToBus("unix:path=/nonexistent", "none")), nullptr);
    // Qt keeps connections by name even when they failed to open, so this one is dropped
    // explicitly.
    QDBusConnection::disconnectFromBus("none");
}

// GNOME's schema as the desktop installs it, compiled into a folder of the
// test's own; the values live in memory. The settings library reads its
// folder once per process, so every GNOME case runs in this one test.
TEST(GnomeDoNotDisturb, FollowsTheBannerSetting)
{
    const QString compiler = QStandardPaths::findExecutable("glib-compile-schemas");
    if (compiler.isEmpty())
        GTEST_SKIP() << "glib-compile-schemas is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile schema(dir.filePath("org.gnome.desktop.notifications.gschema.xml"));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    schema.write(R"(<schemalist>
  <schema id="org.gnome.desktop.notifications" path="/org/gnome/desktop/notifications/">
    <key name="show-banners" type="b"><default>true</default></key>
    <key name="show-in-lock-screen" type="b"><default>true</default></key>
  </schema>
  <schema id="org.example.other" path="/org/example/other/">
    <key name="count" type="i"><default>1</default></key>
  </schema>
</schemalist>)");
    schema.close();
    // Zero means the compiler ran and succeeded; a failed start or a crash gives a negative value.
    ASSERT_EQ(QProcess::execute(compiler, { dir.path() }), 0);
    // Both variables must be set before the first Open below, because the library looks at them
    // only once.
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(dir.path()));
    qputenv("GSETTINGS_BACKEND", "memory");

    // Opening a valid key first shows that the library and schema work, so the two nulls that
    // follow are due to the unknown key and the unknown schema. GLib itself aborts the process on
    // an unknown schema.
    auto banners = TGioBoolSetting::Open("org.gnome.desktop.notifications", "show-banners");
    if (!banners)
        GTEST_SKIP() << "the settings library is not installed";
    EXPECT_EQ(TGioBoolSetting::Open("org.gnome.desktop.notifications", "no-such-key"), nullptr);
    EXPECT_EQ(TGioBoolSetting::Open("org.gnome.no.such.schema", "show-banners"), nullptr);

    // The schema is readable here too, so it is the desktop's name that rules the back end out.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(CreateGnomeDoNotDisturb(true), nullptr) << "only on GNOME";
    // The variable is a colon-separated list, so GNOME has to be found as one entry of it.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    auto state = CreateGnomeDoNotDisturb(true);
    // Removed before the assertion, which could leave the test early with the variable still set.
    qunsetenv("XDG_CURRENT_DESKTOP");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Name(), "gnome");
    // The setting is the inverse of busy: show-banners defaults to true, which means free.
    EXPECT_FALSE(state->Busy());
    ASSERT_TRUE(banners->Set(false)); // the user switched do-not-disturb on
    EXPECT_TRUE(state->Busy());
    ASSERT_TRUE(banners->Set(true));
    EXPECT_FALSE(state->Busy());
}

} // namespace

#include "BusyStateBackEndTest.moc"
