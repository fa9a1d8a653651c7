// KDE Plasma and others: the freedesktop screen-saver interface. Plasma's
// screen locker answers the session's idle time in milliseconds.
#include "idle/dbus/DBusIdleTime.h"

const TDBusIdleMonitor FreedesktopIdleMonitor = {
    QStringLiteral("freedesktop"),
    QStringLiteral("org.freedesktop.ScreenSaver"),
    QStringLiteral("/org/freedesktop/ScreenSaver"),
    QStringLiteral("org.freedesktop.ScreenSaver"),
    QStringLiteral("GetSessionIdleTime"),
};

std::unique_ptr<IIdleTime> CreateFreedesktopIdleTime()
{
    return CreateDBusIdleTime(FreedesktopIdleMonitor, QDBusConnection::sessionBus());
}
