#pragma once
// A bus of the test's own (a private dbus-daemon) with fake desktop services
// served from a thread of their own, since the back ends' calls block the
// test's thread.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

class PrivateBusTest : public ::testing::Test {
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
    // The services' side and the back end's side of the bus.
    QDBusConnection Service() { return QDBusConnection::connectToBus(FAddress, "service"); }
    QDBusConnection Client() { return QDBusConnection::connectToBus(FAddress, "client"); }
    // Serves Object at Path under the name Name, on the services' thread.
    void Serve(const QString& Name, const QString& Path, QObject* Object,
        QDBusConnection::RegisterOptions Options = QDBusConnection::ExportAllContents)
    {
        Object->moveToThread(&FThread);
        QDBusConnection bus = Service();
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject(Path, Object, Options));
        ASSERT_TRUE(bus.registerService(Name));
    }

    // Ends the services' side of the bus and waits until the bus has let
    // Name go (it does so after the connection has gone, in its own time),
    // so that another service can take the name.
    void StopServing(const QString& Name)
    {
        QDBusConnection::disconnectFromBus("service");
        QDBusConnectionInterface* bus = Client().interface();
        ASSERT_NE(bus, nullptr);
        QDeadlineTimer deadline(10000);
        while (bus->isServiceRegistered(Name).value() && !deadline.hasExpired())
            QThread::msleep(10);
        ASSERT_FALSE(bus->isServiceRegistered(Name).value()) << "the bus keeps the name";
    }

    QProcess FDaemon;
    QString FAddress;
    QThread FThread;
};
