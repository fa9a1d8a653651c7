#include "Clock.h"

TDateTime TSystemClock::Now() const { return DT::FromQDateTime(QDateTime::currentDateTime()); }

namespace {
TSystemClock gSystemClock;
IClock* gClock = &gSystemClock;
} // namespace

IClock& Clock() { return *gClock; }

void SetClock(IClock* clock) { gClock = clock ? clock : &gSystemClock; }
