#pragma once
// systemd-logind (org.freedesktop.login1): the manager announces sleeps
// (PrepareForSleep, true before and false after), and the session object
// of this program receives the requests to lock and unlock its screen
// (Lock, Unlock), which the desktop's lock screen follows.

#include "session/SessionEvents.h"

#include <QDBusConnection>

// The back end on Bus (the system bus), or nullptr when logind is not
// there. Finding the program's session waits at most TimeoutMs; without a
// session only the sleeps are reported.
std::unique_ptr<ISessionEvents> CreateLogindSessionEvents(const QDBusConnection& Bus, int TimeoutMs = 1000);
