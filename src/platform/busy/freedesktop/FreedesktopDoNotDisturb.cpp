/*
 * Asks the notification server over D-Bus whether notifications are held back, and reports busy
 * while they are. The factory makes a source only when a server is registered and a trial Read()
 * yields a boolean. After that each Busy() makes a fresh blocking call, and a failed one counts as
 * not busy.
 */
#include "busy/freedesktop/FreedesktopDoNotDisturb.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

class TFreedesktopDoNotDisturb final : public IBusyState {
public:
    TFreedesktopDoNotDisturb(const QDBusConnection& Bus, int TimeoutMs)
        : FBus(Bus)
        , FTimeoutMs(TimeoutMs)
    {
    }

    // The property's value; false when it cannot be read as a boolean.
    bool Read(bool& Inhibited)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << Interface << QStringLiteral("Inhibited");
        // Holds up the calling thread until the answer or the timeout; an error or a timeout comes
        // back as a message of another type than ReplyMessage.
        const QDBusMessage reply = FBus.call(call, QDBus::Block, FTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        // Properties.Get wraps the value in a D-Bus variant. It has to be unwrapped first, or the
        // type test below would see the wrapper and not the boolean.
        const QVariant v = reply.arguments().constFirst().value<QDBusVariant>().variant();
        if (v.metaType().id() != QMetaType::Bool)
            return false;
        Inhibited = v.toBool();
        return true;
    }

    bool Busy() override
    {
        bool inhibited = false;
        return Read(inhibited) && inhibited;
    }
    QString Name() const override { return QStringLiteral("freedesktop"); }

private:
    QDBusConnection FBus;
    int FTimeoutMs;
};

} // namespace

std::unique_ptr<IBusyState> CreateFreedesktopDoNotDisturb(const QDBusConnection& Bus, int TimeoutMs)
{
    if (!Bus.isConnected())
        return nullptr;
    // Only a server that runs already: the bus must not start one.
    QDBusConnectionInterface* bus = Bus.interface();
    if (!bus || !bus->isServiceRegistered(Service).value())
        return nullptr;
    auto source = std::make_unique<TFreedesktopDoNotDisturb>(Bus, TimeoutMs);
    bool inhibited = false;
    // Only whether the property could be read matters here; the value itself is dropped, as Busy()
    // reads it anew.
    if (!source->Read(inhibited))
        return nullptr;
    return source;
}

std::unique_ptr<IBusyState> CreateFreedesktopDoNotDisturb()
{
    return CreateFreedesktopDoNotDisturb(QDBusConnection::sessionBus());
}
