// GNOME: the idle monitor of the Mutter compositor (answers milliseconds).
#include "idle/dbus/DBusIdleTime.h"

const TDBusIdleMonitor MutterIdleMonitor = {
    QStringLiteral("mutter"),
    QStringLiteral("org.gnome.Mutter.IdleMonitor"),
    QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
    QStringLiteral("org.gnome.Mutter.IdleMonitor"),
    QStringLiteral("GetIdletime"),
};

std::unique_ptr<IIdleTime> CreateMutterIdleTime()
{
    return CreateDBusIdleTime(MutterIdleMonitor, QDBusConnection::sessionBus());
}
