/*
 * Reports busy while another program keeps the session from going idle, as told by GNOME's session
 * manager or the freedesktop power manager over D-Bus. The factory tries both and notes in FGnome
 * and FPower which of them answered; Busy() then asks only those, GNOME first. Requests go through
 * Call(), where an error, a timeout or an empty reply gives an empty optional. That is not the
 * same as false: it rules a service out at creation, and later counts as not busy.
 */
#include "busy/inhibit/SessionInhibitors.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QVariant>

#include <optional>

namespace {

const QString GnomeService = QStringLiteral("org.gnome.SessionManager");
const QString GnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString GnomeInterface = QStringLiteral("org.gnome.SessionManager");
const QString GnomeInhibitorInterface = QStringLiteral("org.gnome.SessionManager.Inhibitor");
// One bit of the inhibitor flags, used as the argument of IsInhibited and as the mask on GetFlags.
// It is a uint so that it travels as D-Bus type u.
constexpr uint GnomeInhibitIdle = 8;

const QString PowerService = QStringLiteral("org.freedesktop.PowerManagement");
const QString PowerPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString PowerInterface = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");

class TSessionInhibitors final : public IBusyState {
public:
    TSessionInhibitors(const QDBusConnection& Bus, const QStringList& OwnAppIds, int TimeoutMs)
        : FBus(Bus)
        , FOwn(OwnAppIds)
        , FTimeoutMs(TimeoutMs)
    {
    }

    // The first reply's value, when the call was answered.
    std::optional<QVariant> Call(const QString& Service, const QString& Path, const QString& Interface,
        const QString& Method, const QVariantList& Args = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, Method);
        call.setArguments(Args);
        // The timeout limits this one call; a single Busy() can make several.
        const QDBusMessage reply = FBus.call(call, QDBus::Block, FTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return reply.arguments().constFirst();
    }

    // Whether GNOME's session is kept from going idle by another program.
    std::optional<bool> GnomeIdleInhibited() const
    {
        const auto inhibited = Call(GnomeService, GnomePath, GnomeInterface, QStringLiteral("IsInhibited"),
            { QVariant::fromValue(GnomeInhibitIdle) });
        if (!inhibited || inhibited->metaType().id() != QMetaType::Bool)
            return std::nullopt;
        // The answer covers all programs, this one included, so true only leads to the closer look
        // below.
        if (!inhibited->toBool())
            return false;
        // Whose: our own inhibitions do not count.
        const auto list = Call(GnomeService, GnomePath, GnomeInterface, QStringLiteral("GetInhibitors"));
        // Something holds the session but the list cannot be had, so it is taken for another
        // program.
        if (!list)
            return true;
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(*list);
        for (const QDBusObjectPath& path : paths) {
            const auto flags = Call(GnomeService, path.path(), GnomeInhibitorInterface, QStringLiteral("GetFlags"));
            // With flags 12, 12 & 8 is 8 and the inhibitor is looked at; with 4 the result is 0
            // and it is skipped. One whose flags cannot be read is not skipped.
            if (flags && !(flags->toUInt() & GnomeInhibitIdle))
                continue;
            const auto app = Call(GnomeService, path.path(), GnomeInhibitorInterface, QStringLiteral("GetAppId"));
            // An inhibitor that does not tell its program counts as another's.
            if (!app || !FOwn.contains(app->toString(), Qt::CaseInsensitive))
                return true;
        }
        // Reached when the inhibitors left are our own or do not concern idling, or when the list
        // is empty because the last one ended between the calls.
        return false;
    }

    // HasInhibit gives one yes or no for the whole service, so FOwn plays no part here.
    std::optional<bool> PowerInhibited() const
    {
        const auto has = Call(PowerService, PowerPath, PowerInterface, QStringLiteral("HasInhibit"));
        if (!has || has->metaType().id() != QMetaType::Bool)
            return std::nullopt;
        return has->toBool();
    }

    bool Busy() override
    {
        if (FGnome && GnomeIdleInhibited().value_or(false))
            return true;
        return FPower && PowerInhibited().value_or(false);
    }
    QString Name() const override { return QStringLiteral("inhibit"); }

    // Public so that the factory can set them after its trial calls. The two query methods do not
    // look at them and can therefore run before.
    bool FGnome = false;
    bool FPower = false;

private:
    QDBusConnection FBus;
    QStringList FOwn;
    int FTimeoutMs;
};

} // namespace

std::unique_ptr<IBusyState> CreateSessionInhibitors(
    const QDBusConnection& Bus, const QStringList& OwnAppIds, int TimeoutMs)
{
    if (!Bus.isConnected())
        return nullptr;
    // Only services that run already: the bus must not start one.
    QDBusConnectionInterface* bus = Bus.interface();
    if (!bus)
        return nullptr;
    auto source = std::make_unique<TSessionInhibitors>(Bus, OwnAppIds, TimeoutMs);
    // The registration test stands first, so that && keeps the trial call from a service that is
    // not running. has_value() takes true and false alike: only a readable answer is needed.
    source->FGnome = bus->isServiceRegistered(GnomeService).value() && source->GnomeIdleInhibited().has_value();
    source->FPower = bus->isServiceRegistered(PowerService).value() && source->PowerInhibited().has_value();
    if (!source->FGnome && !source->FPower)
        return nullptr;
    return source;
}

std::unique_ptr<IBusyState> CreateSessionInhibitors()
{
    QStringList own { QStringLiteral("de.arkwell.Movendo") };
    // Read once at creation, so the application name must be set before this call to count as our
    // own.
    if (!QCoreApplication::applicationName().isEmpty())
        own << QCoreApplication::applicationName();
    return CreateSessionInhibitors(QDBusConnection::sessionBus(), own);
}
