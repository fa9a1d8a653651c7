#pragma once
// Do-not-disturb of KDE Plasma and other desktops: the notification server
// on the session bus (org.freedesktop.Notifications) says in its boolean
// property "Inhibited" whether notifications are held back.

#include "busy/BusyState.h"

#include <QDBusConnection>

// The back end on Bus, or nullptr when no notification server there offers
// the property. A reading waits at most TimeoutMs; a server that stops
// answering counts as not inhibited.
std::unique_ptr<IBusyState> CreateFreedesktopDoNotDisturb(const QDBusConnection& Bus, int TimeoutMs = 500);
