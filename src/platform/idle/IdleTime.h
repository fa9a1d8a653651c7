#pragma once
// Seconds since the user's last input, from whichever back end works on this
// desktop. CreateIdleTime() tries the back ends in order and ends with the
// null back end, which counts no idle time, so the program always runs.

#include <QString>

#include <memory>
#include <vector>

class IIdleTime {
public:
    virtual ~IIdleTime() = default;
    // Milliseconds since the last keyboard or mouse input; 0 when unknown.
    virtual qint64 IdleMSecs() = 0;
    // A short name for diagnostics ("x11", "null", ...).
    virtual QString Name() const = 0;
    // False for the null back end: idle time is not measured at all.
    virtual bool Measures() const { return true; }
};

// A back end the factory may try: returns nullptr when it cannot work here.
using TIdleTimeProbe = std::unique_ptr<IIdleTime> (*)();

std::unique_ptr<IIdleTime> CreateNullIdleTime();
std::unique_ptr<IIdleTime> CreateX11IdleTime(); // nullptr without an X server or extension
// The desktops' idle monitors on the session bus; nullptr when not running.
std::unique_ptr<IIdleTime> CreateMutterIdleTime(); // GNOME
std::unique_ptr<IIdleTime> CreateFreedesktopIdleTime(); // KDE Plasma and others

// The order to try the back ends in. Idle time follows the session, not
// Qt's platform: under XWayland the X screen-saver extension sees only the
// input of X programs, so on a Wayland session the desktops' monitors come
// first.
std::vector<TIdleTimeProbe> IdleTimeProbes(bool WaylandSession);
// The first back end of Probes that works, else the null back end.
std::unique_ptr<IIdleTime> CreateIdleTime(const std::vector<TIdleTimeProbe>& Probes);
// Tries the back ends for this session in order; never returns nullptr.
std::unique_ptr<IIdleTime> CreateIdleTime();

// The source SecondsIdle() reads; the program sets it at start, tests set a fake.
IIdleTime& IdleTime();
void SetIdleTime(IIdleTime* source); // nullptr: the null back end
