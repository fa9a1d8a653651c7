#pragma once
// Idle time from a desktop's idle monitor on the session bus: one method
// call that answers the idle time in milliseconds. The Wayland desktops
// offer this where the X screen-saver extension cannot see the input.

#include "idle/IdleTime.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

struct TDBusIdleMonitor {
    QString Name; // for diagnostics
    QString Service;
    QString Path;
    QString Interface;
    QString Method;
};

// GNOME's Mutter and the freedesktop screen-saver interface (KDE Plasma).
extern const TDBusIdleMonitor MutterIdleMonitor;
extern const TDBusIdleMonitor FreedesktopIdleMonitor;

// The back end for Monitor on Bus, or nullptr when the monitor is not on
// the bus or does not answer. A call waits at most TimeoutMs.
std::unique_ptr<IIdleTime> CreateDBusIdleTime(
    const TDBusIdleMonitor& Monitor, const QDBusConnection& Bus, int TimeoutMs = 500);
