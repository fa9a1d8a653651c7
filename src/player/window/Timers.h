#pragma once
// The window's timers behind an interface, so tests drive them with a fake
// clock instead of waiting.

#include <functional>
#include <memory>

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void SetInterval(int MSecs) = 0;
    virtual int Interval() const = 0;
    virtual void Start() = 0; // (re)starts the period
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    void SetEnabled(bool Value) { Value ? Start() : Stop(); }

    std::function<void()> OnTimer;
};

class ITimerFactory {
public:
    virtual ~ITimerFactory() = default;
    virtual std::unique_ptr<ITimer> CreateTimer() = 0;
};

// Timers of the event loop.
ITimerFactory& QtTimers();
