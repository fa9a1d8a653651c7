#pragma once
// A call in progress, as the sound server sees it: another program records
// from an input device. PulseAudio and PipeWire (through its PulseAudio
// service) list every recording stream as a "source output"; one counts
// when it records from a real source (not the monitor of an output), runs
// (is not corked), is no level meter (a mixer's peak detection) and
// belongs to a program (not to a module of the server) other than this one.
//
// The client library is loaded when the back end is made, and it listens
// to the server's events on the program's own event loop: no thread, no
// polling. Where no server runs it is not made at all.

#include "busy/BusyState.h"

#include <QString>

#include <memory>

// The back end for the server at Server (libpulse's server string, e.g.
// "unix:/run/user/1000/pulse/native"; empty: the library's default), or
// nullptr when the library is missing. A server that is not there yet or
// goes away is looked for again, less often the longer it stays away.
std::unique_ptr<IBusyState> CreatePulseMicrophone(const QString& Server);

// Whether a sound server's socket can be seen for this session (PULSE_SERVER,
// or the socket in the runtime folder).
bool PulseServerVisible();
