/*
 * Supplies the current time through one replaceable clock pointer, which starts at a static system
 * clock and goes back to it on nullptr.
 */
#include "Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

qint64 IClock::MonotonicMs() const { return std::llround(Now() / DT::OneMillisecond); }

TDateTime TSystemClock::Now() const { return DT::FromQDateTime(QDateTime::currentDateTime()); }

qint64 TSystemClock::MonotonicMs() const
{
#ifdef CLOCK_BOOTTIME
    // The monotonic clock stops while the computer sleeps; this one does not.
    timespec ts {};
    // Seconds become milliseconds and the nanoseconds are cut, not rounded: 2 s and 345678901 ns
    // give 2345.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {
TSystemClock gSystemClock;
IClock* gClock = &gSystemClock;
} // namespace

IClock& Clock() { return *gClock; }

// The pointer is borrowed, so the caller keeps the clock alive while it is installed.
void SetClock(IClock* clock) { gClock = clock ? clock : &gSystemClock; }
