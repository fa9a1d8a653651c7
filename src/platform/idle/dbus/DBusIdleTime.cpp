#include "DBusIdleTime.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

// Reads the answer as milliseconds; false when it is no unsigned number.
bool ReplyMSecs(const QDBusMessage& Reply, qint64& MSecs)
{
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
        return false;
    const QVariant v = Reply.arguments().constFirst();
    bool ok = false;
    const qulonglong ms = v.toULongLong(&ok);
    if (!ok)
        return false;
    MSecs = qint64(std::min<qulonglong>(ms, qulonglong(std::numeric_limits<qint64>::max())));
    return true;
}

class TDBusIdleTime final : public IIdleTime {
public:
    TDBusIdleTime(const TDBusIdleMonitor& Monitor, const QDBusConnection& Bus, int TimeoutMs)
        : FMonitor(Monitor)
        , FBus(Bus)
        , FTimeoutMs(TimeoutMs)
    {
    }

    bool Query(qint64& MSecs)
    {
        const QDBusMessage call
            = QDBusMessage::createMethodCall(FMonitor.Service, FMonitor.Path, FMonitor.Interface, FMonitor.Method);
        return ReplyMSecs(FBus.call(call, QDBus::Block, FTimeoutMs), MSecs);
    }

    qint64 IdleMSecs() override
    {
        // A monitor that fails now and then counts as "working": the
        // countdown goes on rather than freezing.
        qint64 ms = 0;
        return Query(ms) ? ms : 0;
    }
    QString Name() const override { return FMonitor.Name; }

private:
    TDBusIdleMonitor FMonitor;
    QDBusConnection FBus;
    int FTimeoutMs;
};

} // namespace

std::unique_ptr<IIdleTime> CreateDBusIdleTime(
    const TDBusIdleMonitor& Monitor, const QDBusConnection& Bus, int TimeoutMs)
{
    if (!Bus.isConnected())
        return nullptr;
    // Only a monitor that runs already: the bus must not start a service.
    QDBusConnectionInterface* bus = Bus.interface();
    if (!bus || !bus->isServiceRegistered(Monitor.Service).value())
        return nullptr;
    auto source = std::make_unique<TDBusIdleTime>(Monitor, Bus, TimeoutMs);
    qint64 ms = 0;
    if (!source->Query(ms))
        return nullptr;
    return source;
}
