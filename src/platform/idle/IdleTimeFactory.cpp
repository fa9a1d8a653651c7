#include "IdleTime.h"

#include <vector>

std::unique_ptr<IIdleTime> CreateIdleTime()
{
    const std::vector<TIdleTimeProbe> probes = {
        &CreateX11IdleTime,
    };
    for (TIdleTimeProbe probe : probes)
        if (auto source = probe())
            return source;
    return CreateNullIdleTime();
}

namespace {
std::unique_ptr<IIdleTime> gNullSource = CreateNullIdleTime();
IIdleTime* gSource = nullptr;
} // namespace

IIdleTime& IdleTime() { return gSource ? *gSource : *gNullSource; }

void SetIdleTime(IIdleTime* source) { gSource = source; }

#ifndef MOVENDO_HAVE_X11_IDLE
std::unique_ptr<IIdleTime> CreateX11IdleTime() { return nullptr; }
#endif
