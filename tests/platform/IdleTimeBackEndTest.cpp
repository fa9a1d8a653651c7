// The idle-time factory's order and the D-Bus idle monitors, the latter
// against fake monitors on a private session bus of the test's own.
#include "idle/IdleTime.h"
#include "idle/dbus/DBusIdleTime.h"

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Stands for a back end that does not work here: its null makes the factory go on to the next
// probe.
std::unique_ptr<IIdleTime> NoBackEnd() { return nullptr; }

// Told apart by its name alone, so a test can see which probe won.
class TNamedIdle final : public IIdleTime {
public:
    explicit TNamedIdle(QString Name)
        : FName(std::move(Name))
    {
    }
    qint64 IdleMSecs() override { return 7; }
    QString Name() const override { return FName; }

private:
    QString FName;
};
// Two probes that both work, so that only their order can decide between them.
std::unique_ptr<IIdleTime> FirstBackEnd() { return std::make_unique<TNamedIdle>("first"); }
std::unique_ptr<IIdleTime> SecondBackEnd() { return std::make_unique<TNamedIdle>("second"); }

TEST(IdleTimeFactory, OrderFollowsTheSession)
{
    const std::vector<TIdleTimeProbe> wayland = IdleTimeProbes(true);
    const std::vector<TIdleTimeProbe> x11 = IdleTimeProbes(false);
    // The X11 probe moves from last place to first, while the other two keep their order. Whole
    // vectors are compared, so a missing, extra or swapped probe fails.
    EXPECT_EQ(wayland,
        std::vector<TIdleTimeProbe>({ &CreateMutterIdleTime, &CreateFreedesktopIdleTime, &CreateX11IdleTime }));
    EXPECT_EQ(
        x11, std::vector<TIdleTimeProbe>({ &CreateX11IdleTime, &CreateMutterIdleTime, &CreateFreedesktopIdleTime }));
}

TEST(IdleTimeFactory, TakesTheFirstBackEndThatWorksElseTheNullOne)
{
    // The null is passed over and the search ends at "first", although "second" would work too.
    EXPECT_EQ(CreateIdleTime({ &NoBackEnd, &FirstBackEnd, &SecondBackEnd })->Name(), "first");
    EXPECT_EQ(CreateIdleTime({ &NoBackEnd, &SecondBackEnd })->Name(), "second");
    auto none = CreateIdleTime({ &NoBackEnd, &NoBackEnd });
    EXPECT_EQ(none->Name(), "null");
    // Measures() tells this constant 0 from a real source's 0, which means input just now.
    EXPECT_FALSE(none->Measures());
    EXPECT_EQ(none->IdleMSecs(), 0);
}

// A fake idle monitor: answers what the test sets, or an error.
class TFakeMonitor : public QObject {
    Q_OBJECT
public:
    // Atomic because the test's thread sets these while the slots read them on the services'
    // thread, where Serve moves the object.
    std::atomic<qulonglong> IdleMs { 0 };
    std::atomic<bool> Fail { false };
    // Name of the open connection on which the call arrived; the error reply must go out on the
    // same one.
    QString Connection;

protected:
    // Answers Message with an error instead of the value.
    bool Refused(const QDBusMessage& Message)
    {
        if (!Fail)
            return false;
        // Keeps QtDBus from also sending the slot's return value, so the caller gets the error as
        // the only reply.
        Message.setDelayedReply(true);
        QDBusConnection(Connection).send(Message.createErrorReply(QDBusError::NotSupported, "not here"));
        return true;
    }
};

class TMutterMonitor : public TFakeMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public slots:
    // QtDBus fills in the message parameter itself, so callers pass no arguments. The 0 of a
    // refused call is never sent.
    quint64 GetIdletime(const QDBusMessage& Message) { return Refused(Message) ? 0 : quint64(IdleMs); }
};

class TScreenSaverMonitor : public TFakeMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    // Answers with 32 bits where Mutter's monitor answers with 64, so a back end has to read both
    // reply types.
    uint GetSessionIdleTime(const QDBusMessage& Message) { return Refused(Message) ? 0 : uint(IdleMs); }
};

// The fake monitors on a private session bus.
class IdleTimeDBus : public PrivateBusTest {
protected:
    void SetUp() override
    {
        PrivateBusTest::SetUp();
        // Must be the name that PrivateBusTest::Service() connects under, or Refused would find no
        // open connection.
        FMutter.Connection = FScreenSaver.Connection = "service";
    }
    void Serve(const TDBusIdleMonitor& Monitor, QObject* Object)
    {
        PrivateBusTest::Serve(Monitor.Service, Monitor.Path, Object, QDBusConnection::ExportAllSlots);
    }

    // Served from the fixture's thread, which TearDown stops before these members are destroyed.
    TMutterMonitor FMutter;
    TScreenSaverMonitor FScreenSaver;
};

TEST_F(IdleTimeDBus, MutterMonitorAnswersMilliseconds)
{
    FMutter.IdleMs = 61500;
    Serve(MutterIdleMonitor, &FMutter);
    auto source = CreateDBusIdleTime(MutterIdleMonitor, Client());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), "mutter");
    EXPECT_TRUE(source->Measures());
    EXPECT_EQ(source->IdleMSecs(), 61500);
    // A second value shows that the source asks the monitor on each reading and does not keep the
    // first answer.
    FMutter.IdleMs = 20;
    EXPECT_EQ(source->IdleMSecs(), 20);
    // Not the other interface.
    EXPECT_EQ(CreateDBusIdleTime(FreedesktopIdleMonitor, Client()), nullptr);
}

TEST_F(IdleTimeDBus, ScreenSaverInterfaceAnswersMilliseconds)
{
    FScreenSaver.IdleMs = 1200000;
    Serve(FreedesktopIdleMonitor, &FScreenSaver);
    auto source = CreateDBusIdleTime(FreedesktopIdleMonitor, Client());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), "freedesktop");
    EXPECT_EQ(source->IdleMSecs(), 1200000);
}

TEST_F(IdleTimeDBus, MonitorThatRefusesIsNotUsedAndLaterFailuresCountAsWorking)
{
    // The service is on the bus and replies, so only a trial call during creation can find out
    // that it refuses.
    FScreenSaver.Fail = true; // e.g. a desktop that does not support it
    Serve(FreedesktopIdleMonitor, &FScreenSaver);
    EXPECT_EQ(CreateDBusIdleTime(FreedesktopIdleMonitor, Client()), nullptr);

    FScreenSaver.Fail = false;
    FScreenSaver.IdleMs = 5000;
    auto source = CreateDBusIdleTime(FreedesktopIdleMonitor, Client());
    ASSERT_NE(source, nullptr);
    FScreenSaver.Fail = true;
    // IdleMs is still 5000, so the 0 comes from the failed call: a user whose idle time is unknown
    // counts as active.
    EXPECT_EQ(source->IdleMSecs(), 0);
}

TEST_F(IdleTimeDBus, MissingMonitorOrBusGivesNoBackEnd)
{
    EXPECT_EQ(CreateDBusIdleTime(MutterIdleMonitor, Client()), nullptr);
    // Nothing listens at this address, so the connection object exists but is not connected.
    EXPECT_EQ(CreateDBusIdleTime(MutterIdleMonitor, QDBusConnection::connectToBus("unix:path=/nonexistent", "none")),
        nullptr);
    // Qt keeps a named connection until it is dropped here; a later connectToBus with this name
    // would get the old one.
    QDBusConnection::disconnectFromBus("none");
}

} // namespace

#include "IdleTimeBackEndTest.moc"
