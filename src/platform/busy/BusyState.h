#pragma once
// Whether the user is in the middle of something a break must not
// interrupt: the focused window of another program fills its screen (a
// presentation, a video, a call or a game in full screen), or the desktop's
// do-not-disturb is on. CreateBusyState() asks every back end that works on
// this desktop together and ends with the null back end, which never says
// busy, so the program always runs.

#include <QString>

#include <memory>
#include <vector>

class IBusyState {
public:
    virtual ~IBusyState() = default;
    // True while the user should not be interrupted. Asked about once a
    // second while an offer waits, never in the countdown's tick.
    virtual bool Busy() = 0;
    // A short name for diagnostics ("x11", "gnome", "null", ...).
    virtual QString Name() const = 0;
};

// A back end the factory may try: returns nullptr when it cannot work here.
using TBusyProbe = std::unique_ptr<IBusyState> (*)();

std::unique_ptr<IBusyState> CreateNullBusyState();
// The active window's full-screen state (_NET_ACTIVE_WINDOW and
// _NET_WM_STATE_FULLSCREEN); nullptr without an X server.
std::unique_ptr<IBusyState> CreateX11FullScreen();
// GNOME's do-not-disturb: notification banners switched off in its
// settings; nullptr outside GNOME or without its settings library.
std::unique_ptr<IBusyState> CreateGnomeDoNotDisturb();
// KDE Plasma and others: the notification server's "Inhibited" property on
// the session bus; nullptr when no server offers it.
std::unique_ptr<IBusyState> CreateFreedesktopDoNotDisturb();

// The back ends to try on this desktop.
std::vector<TBusyProbe> BusyProbes();
// Every back end of Probes that works, asked together (busy when one of
// them says so); the null back end when none works.
std::unique_ptr<IBusyState> CreateBusyState(const std::vector<TBusyProbe>& Probes);
std::unique_ptr<IBusyState> CreateBusyState();

// The source the scheduler asks; the program sets it at start, tests set a
// fake.
IBusyState& BusyState();
void SetBusyState(IBusyState* source); // nullptr: the null back end

// A call or a presentation, asked apart from the above so the user can
// switch it off alone and the icon can say why an offer waits.
// Another program records from a microphone (PulseAudio or PipeWire);
// nullptr where no sound server can be seen or its library is missing.
std::unique_ptr<IBusyState> CreatePulseMicrophone();
// Another program keeps the session from going idle (GNOME's session
// manager, the freedesktop power manager); nullptr when neither runs.
std::unique_ptr<IBusyState> CreateSessionInhibitors();
std::vector<TBusyProbe> CallProbes();
std::unique_ptr<IBusyState> CreateCallState();
IBusyState& CallState();
void SetCallState(IBusyState* source); // nullptr: the null back end
