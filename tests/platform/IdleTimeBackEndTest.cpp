// The idle-time factory's order and the D-Bus idle monitors, the latter
// against fake monitors on a private session bus of the test's own.
#include "idle/IdleTime.h"
#include "idle/dbus/DBusIdleTime.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<IIdleTime> NoBackEnd() { return nullptr; }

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
std::unique_ptr<IIdleTime> FirstBackEnd() { return std::make_unique<TNamedIdle>("first"); }
std::unique_ptr<IIdleTime> SecondBackEnd() { return std::make_unique<TNamedIdle>("second"); }

TEST(IdleTimeFactory, OrderFollowsTheSession)
{
    const std::vector<TIdleTimeProbe> wayland = IdleTimeProbes(true);
    const std::vector<TIdleTimeProbe> x11 = IdleTimeProbes(false);
    EXPECT_EQ(wayland,
        std::vector<TIdleTimeProbe>({ &CreateMutterIdleTime, &CreateFreedesktopIdleTime, &CreateX11IdleTime }));
    EXPECT_EQ(
        x11, std::vector<TIdleTimeProbe>({ &CreateX11IdleTime, &CreateMutterIdleTime, &CreateFreedesktopIdleTime }));
}

TEST(IdleTimeFactory, TakesTheFirstBackEndThatWorksElseTheNullOne)
{
    EXPECT_EQ(CreateIdleTime({ &NoBackEnd, &FirstBackEnd, &SecondBackEnd })->Name(), "first");
    EXPECT_EQ(CreateIdleTime({ &NoBackEnd, &SecondBackEnd })->Name(), "second");
    auto none = CreateIdleTime({ &NoBackEnd, &NoBackEnd });
    EXPECT_EQ(none->Name(), "null");
    EXPECT_FALSE(none->Measures());
    EXPECT_EQ(none->IdleMSecs(), 0);
}

// A fake idle monitor: answers what the test sets, or an error.
class TFakeMonitor : public QObject {
    Q_OBJECT
public:
    std::atomic<qulonglong> IdleMs { 0 };
    std::atomic<bool> Fail { false };
    QString Connection;

protected:
    // Answers Message with an error instead of the value.
    bool Refused(const QDBusMessage& Message)
    {
        if (!Fail)
            return false;
        Message.setDelayedReply(true);
        QDBusConnection(Connection).send(Message.createErrorReply(QDBusError::NotSupported, "not here"));
        return true;
    }
};

class TMutterMonitor : public TFakeMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public slots:
    quint64 GetIdletime(const QDBusMessage& Message) { return Refused(Message) ? 0 : quint64(IdleMs); }
};

class TScreenSaverMonitor : public TFakeMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint GetSessionIdleTime(const QDBusMessage& Message) { return Refused(Message) ? 0 : uint(IdleMs); }
};

// A private session bus with the fake monitors served from a thread of
// their own (the back end's calls block the test's thread).
class IdleTimeDBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        FDaemon.start(daemon, { "--session", "--nofork", "--print-address" });
        ASSERT_TRUE(FDaemon.waitForReadyRead(10000));
        FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
        ASSERT_FALSE(FAddress.isEmpty());

        FThread.start();
        FMutter.moveToThread(&FThread);
        FScreenSaver.moveToThread(&FThread);
        FMutter.Connection = FScreenSaver.Connection = "service";
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("client");
        FThread.quit();
        FThread.wait();
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.kill();
            FDaemon.waitForFinished(5000);
        }
    }
    QDBusConnection Service() { return QDBusConnection::connectToBus(FAddress, "service"); }
    QDBusConnection Client() { return QDBusConnection::connectToBus(FAddress, "client"); }
    void Serve(const TDBusIdleMonitor& Monitor, QObject* Object)
    {
        QDBusConnection bus = Service();
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject(Monitor.Path, Object, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(Monitor.Service));
    }

    QProcess FDaemon;
    QString FAddress;
    QThread FThread;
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
    FScreenSaver.Fail = true; // e.g. a desktop that does not support it
    Serve(FreedesktopIdleMonitor, &FScreenSaver);
    EXPECT_EQ(CreateDBusIdleTime(FreedesktopIdleMonitor, Client()), nullptr);

    FScreenSaver.Fail = false;
    FScreenSaver.IdleMs = 5000;
    auto source = CreateDBusIdleTime(FreedesktopIdleMonitor, Client());
    ASSERT_NE(source, nullptr);
    FScreenSaver.Fail = true;
    EXPECT_EQ(source->IdleMSecs(), 0);
}

TEST_F(IdleTimeDBus, MissingMonitorOrBusGivesNoBackEnd)
{
    EXPECT_EQ(CreateDBusIdleTime(MutterIdleMonitor, Client()), nullptr);
    EXPECT_EQ(CreateDBusIdleTime(MutterIdleMonitor, QDBusConnection::connectToBus("unix:path=/nonexistent", "none")),
        nullptr);
    QDBusConnection::disconnectFromBus("none");
}

} // namespace

#include "IdleTimeBackEndTest.moc"
