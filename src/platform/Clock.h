#pragma once
// The current date and time, injected so tests can set it without waiting.

#include "DateTime.h"

class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime Now() const = 0;
    // Milliseconds of a clock that never goes back, whatever is done to the
    // time of day, and goes on while the computer sleeps; only differences
    // between two readings mean anything. By default the time of day's.
    virtual qint64 MonotonicMs() const;
    TDateTime Time() const { return DT::TimePart(Now()); }
    TDateTime Date() const { return DT::DatePart(Now()); }
};

class TSystemClock final : public IClock {
public:
    TDateTime Now() const override;
    qint64 MonotonicMs() const override;
};

// The clock the program uses; tests install their own with SetClock.
IClock& Clock();
void SetClock(IClock* clock); // nullptr restores the system clock
