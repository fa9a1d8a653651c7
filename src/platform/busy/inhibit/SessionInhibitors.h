#pragma once
// A call or a presentation, as the session sees it: another program keeps
// the session from going idle (GNOME's session manager, "IsInhibited" for
// idle) or holds an inhibition at the power manager that KDE Plasma and
// Xfce run (org.freedesktop.PowerManagement, which also collects what
// programs ask of org.freedesktop.ScreenSaver there). Call and
// presentation programs set these while they run. Asked only while an
// offer waits, like the other busy sources.

#include "busy/BusyState.h"

#include <QDBusConnection>
#include <QStringList>

// The back end on Bus, or nullptr when neither service runs there.
// OwnAppIds: the names this program gives when it inhibits itself (GNOME
// names each inhibitor's program; the power manager does not, and this
// program sets no inhibition there). A reading waits at most TimeoutMs; a
// service that stops answering counts as not inhibited.
std::unique_ptr<IBusyState> CreateSessionInhibitors(
    const QDBusConnection& Bus, const QStringList& OwnAppIds, int TimeoutMs = 500);
