/*
 * Implements the timer interfaces with QTimer, which repeats until stopped and needs a running
 * event loop; one shared factory, built on first use, hands out the timers.
 */
#include "Timers.h"

#include <QTimer>

namespace {

class TQtTimer final : public ITimer {
public:
    TQtTimer()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // OnTimer may be unset, and calling an empty std::function throws.
            if (OnTimer)
                OnTimer();
        });
    }
    void SetInterval(int MSecs) override { FTimer.setInterval(MSecs); }
    int Interval() const override { return FTimer.interval(); }
    void Start() override { FTimer.start(); }
    void Stop() override { FTimer.stop(); }
    bool IsActive() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
};

class TQtTimerFactory final : public ITimerFactory {
public:
    std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<TQtTimer>(); }
};

} // namespace

ITimerFactory& QtTimers()
{
    static TQtTimerFactory factory;
    return factory;
}
