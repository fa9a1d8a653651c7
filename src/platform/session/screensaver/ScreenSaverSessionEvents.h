#pragma once
// The desktops' screen savers on the session bus: GNOME's
// (org.gnome.ScreenSaver) and the freedesktop one of KDE Plasma and others
// (org.freedesktop.ScreenSaver) announce with ActiveChanged when their
// lock screen comes (true) and goes (false).

#include "session/SessionEvents.h"

#include <QDBusConnection>

// The back end on Bus (the session bus), or nullptr without that bus. A
// screen saver that starts later is heard as well.
std::unique_ptr<ISessionEvents> CreateScreenSaverSessionEvents(const QDBusConnection& Bus);
