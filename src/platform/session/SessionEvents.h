#pragma once
// The session's locks and sleeps: the screen was locked or unlocked, the
// computer goes to sleep or has woken up. CreateSessionEvents() listens to
// every back end that works here and ends with the null back end, which
// reports nothing, so the program always runs.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class ISessionEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A short name for diagnostics ("logind", "screensaver", "null", ...).
    virtual QString Name() const = 0;

signals:
    // The screen was locked (true) or unlocked (false). Several back ends
    // may report the same lock.
    void LockChanged(bool Locked);
    // The computer is about to sleep (true) or has woken up (false).
    void SleepChanged(bool Sleeping);
};

// A back end the factory may try: returns nullptr when it cannot work here.
using TSessionProbe = std::unique_ptr<ISessionEvents> (*)();

std::unique_ptr<ISessionEvents> CreateNullSessionEvents();
// systemd-logind on the system bus: sleeps, and the session's lock and
// unlock requests.
std::unique_ptr<ISessionEvents> CreateLogindSessionEvents();
// The desktops' screen savers on the session bus (GNOME, KDE Plasma and
// others): their lock screens.
std::unique_ptr<ISessionEvents> CreateScreenSaverSessionEvents();

std::vector<TSessionProbe> SessionProbes();
// Every back end of Probes that works, reported as one; the null back end
// when none works.
std::unique_ptr<ISessionEvents> CreateSessionEvents(const std::vector<TSessionProbe>& Probes);
std::unique_ptr<ISessionEvents> CreateSessionEvents();

// The source the scheduler listens to; the program sets it at start, tests
// set a fake. Listeners connect when they are made.
ISessionEvents& SessionEvents();
void SetSessionEvents(ISessionEvents* source); // nullptr: the null back end
