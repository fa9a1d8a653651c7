/*
 * Tries idle-time probes in the session's order and returns the first source made, so later probes
 * do not run. The factory leaves the global source alone: its result counts only once passed to
 * SetIdleTime().
 */
#include "IdleTime.h"

#include "QtPlatform.h"
#include "X11Display.h"

std::vector<TIdleTimeProbe> IdleTimeProbes(bool WaylandSession)
{
    if (WaylandSession)
        return { &CreateMutterIdleTime, &CreateFreedesktopIdleTime, &CreateX11IdleTime };
    return { &CreateX11IdleTime, &CreateMutterIdleTime, &CreateFreedesktopIdleTime };
}

std::unique_ptr<IIdleTime> CreateIdleTime(const std::vector<TIdleTimeProbe>& Probes)
{
    for (TIdleTimeProbe probe : Probes)
        if (auto source = probe())
            return source;
    return CreateNullIdleTime();
}

std::unique_ptr<IIdleTime> CreateIdleTime() { return CreateIdleTime(IdleTimeProbes(IsWaylandSession())); }

namespace {
std::unique_ptr<IIdleTime> gNullSource = CreateNullIdleTime();
IIdleTime* gSource = nullptr;
} // namespace

IIdleTime& IdleTime() { return gSource ? *gSource : *gNullSource; }

// Not owned: source must outlive its use here, or be replaced first.
void SetIdleTime(IIdleTime* source) { gSource = source; }

#ifndef MOVENDO_HAVE_X11_IDLE
// Without the X11 back end this probe yields nothing and the loop moves on.
std::unique_ptr<IIdleTime> CreateX11IdleTime() { return nullptr; }
void UseApplicationX11Display(TX11Display*) { }
#endif
