/*
 * Turns logind's D-Bus signals into SleepChanged and LockChanged. The factory checks that the bus
 * is connected and logind registered, makes the object and calls Listen(), which subscribes to
 * sleeps first and then, if SessionPath() finds a session, to its lock and unlock signals. The
 * signals arrive later through the private slots.
 */
#include "session/logind/LogindSessionEvents.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");

class TLogindSessionEvents final : public ISessionEvents {
    Q_OBJECT
public:
    explicit TLogindSessionEvents(const QDBusConnection& Bus)
        : FBus(Bus)
    {
    }

    // Called once, after construction. False only when the sleep subscription fails; the results
    // of the lock subscriptions are not looked at. With TimeoutMs at 1000 the two session
    // questions and the ping can block for up to 3 seconds together.
    bool Listen(int TimeoutMs)
    {
        if (!FBus.connect(Login1, ManagerPath, ManagerInterface, QStringLiteral("PrepareForSleep"), this,
                SLOT(OnPrepareForSleep(bool))))
            return false;
        const QString session = SessionPath(TimeoutMs);
        if (!session.isEmpty()) {
            FBus.connect(Login1, session, SessionInterface, QStringLiteral("Lock"), this, SLOT(OnLock()));
            FBus.connect(Login1, session, SessionInterface, QStringLiteral("Unlock"), this, SLOT(OnUnlock()));
            // The bus learns of these subscriptions without answering; a
            // lock right after the start would pass unseen. One question
            // answered after them means they are in place.
            FBus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                          QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"),
                          QStringLiteral("Ping")),
                QDBus::Block, TimeoutMs);
        }
        return true;
    }
    QString Name() const override { return QStringLiteral("logind"); }

private slots:
    void OnPrepareForSleep(bool Start) { emit SleepChanged(Start); }
    void OnLock() { emit LockChanged(true); }
    void OnUnlock() { emit LockChanged(false); }

private:
    // The object path of the session this program runs in; empty when
    // logind does not know it.
    QString SessionPath(int TimeoutMs)
    {
        // An error reply, a timeout or a reply without arguments gives an empty string, and so
        // does a first argument that is no object path, since value() then yields an empty
        // QDBusObjectPath.
        const auto ask = [&](const QString& Method, const QVariant& Argument) {
            QDBusMessage call = QDBusMessage::createMethodCall(Login1, ManagerPath, ManagerInterface, Method);
            call << Argument;
            const QDBusMessage reply = FBus.call(call, QDBus::Block, TimeoutMs);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return QString();
            return reply.arguments().constFirst().value<QDBusObjectPath>().path();
        };
        QString path = ask(QStringLiteral("GetSession"), QStringLiteral("auto"));
        // The second question is asked only when the first gave no path. D-Bus matches calls by
        // argument type, and the cast to uint makes the process number go out as the unsigned
        // 32-bit value logind takes.
        if (path.isEmpty())
            path = ask(QStringLiteral("GetSessionByPID"), QVariant::fromValue(uint(QCoreApplication::applicationPid())));
        return path;
    }

    QDBusConnection FBus;
};

} // namespace

std::unique_ptr<ISessionEvents> CreateLogindSessionEvents(const QDBusConnection& Bus, int TimeoutMs)
{
    if (!Bus.isConnected())
        return nullptr;
    QDBusConnectionInterface* bus = Bus.interface();
    // value() is false when the question itself fails, so that too ends in nullptr.
    if (!bus || !bus->isServiceRegistered(Login1).value())
        return nullptr;
    auto source = std::make_unique<TLogindSessionEvents>(Bus);
    if (!source->Listen(TimeoutMs))
        return nullptr;
    return source;
}

std::unique_ptr<ISessionEvents> CreateLogindSessionEvents()
{
    return CreateLogindSessionEvents(QDBusConnection::systemBus());
}

#include "LogindSessionEvents.moc"
