// A due offer waits while the user is busy (another program in full screen,
// do-not-disturb) and comes a few seconds after that ends, once. The fake
// clock runs second by second and the scheduler's timers fire as the event
// loop would fire them.
#include "SchedulerTestHost.h"

#include "LxIni.h"
#include "Preferences.h"

#include <QTemporaryDir>

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Runs the scheduler's timers on the fake clock, one event loop pass per
// second, as the event loop would fire them; Busy says at every moment
// whether the user is busy. Records the moments prompters opened.
class TSimulation {
public:
    explicit TSimulation(TSchedulerFixture& F, double Start = 0)
        : FF(F)
        , T(Start)
    {
        F.Clock.AdvanceSeconds(Start);
        F.Host.DuringPrompter = [this] { Offers.push_back(T); };
    }
    ~TSimulation() { FF.Host.DuringPrompter = nullptr; }

    // Passes until T reaches End; Call says when the user is in a call.
    void RunUntil(
        double End, const std::function<bool(double)>& Busy,
        const std::function<bool(double)>& Call = [](double) { return false; })
    {
        for (; T + 1 <= End + 1e-9;) {
            T += 1;
            FF.Clock.AdvanceSeconds(1);
            FF.Busy.IsBusy = Busy(T);
            FF.Call.InCall = Call(T);
            TScheduler& s = *FF.Scheduler;
            if (s.Timer()->isActive())
                s.TimerTimer();
            if (s.TimerBusy()->isActive())
                s.TimerBusyTimer();
            // The five-minute check, at whole multiples of its period.
            const long long whole = (long long)(T + 1e-9);
            if (s.TimerFixedAndPossible()->isActive() && std::abs(T - whole) < 1e-9 && whole % 300 == 0)
                s.TimerFixedAndPossibleTimer();
        }
    }

    std::vector<double> Offers;

private:
    TSchedulerFixture& FF;

public:
    double T;
};

class SchedulerHoldTest : public ::testing::Test, public TSchedulerFixture {
protected:
    TScheduler& S() { return *Scheduler; }
    void Start()
    {
        S().StartTimerIfPossible();
        S().StartTimerFixedAndPossible();
    }
};

// The countdown falls due at 10 s; the user is busy from the start until
// End, with the gaps given (each shorter than the settling time).
TEST_F(SchedulerHoldTest, DueDuringFullScreenComesTwoToFiveSecondsAfterItEndsOnce)
{
    const struct {
        const char* Name;
        double End;
        std::vector<std::pair<double, double>> Gaps;
    } cases[] = {
        { "a minute of full screen", 60.0, {} },
        { "ends just after a poll", 60.1, {} },
        { "ends just before a poll", 60.95, {} },
        { "left for a moment twice", 90.3, { { 40.2, 41.0 }, { 70.0, 71.4 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSchedulerFixture f;
        f.Scheduler->StartTimerIfPossible();
        f.Scheduler->SecondsToGo = 10;
        auto busy = [&](double t) {
            for (const auto& g : c.Gaps)
                if (t >= g.first && t < g.second)
                    return false;
            return t < c.End;
        };
        TSimulation sim(f, 0.5); // polls half a second into each second
        sim.RunUntil(c.End, busy);
        EXPECT_TRUE(sim.Offers.empty());
        EXPECT_TRUE(f.Scheduler->OfferWaiting());
        EXPECT_EQ(f.Host.Label, "00:00:00"); // the countdown waits at zero
        sim.RunUntil(c.End + 300, busy);
        const std::vector<double>& offers = sim.Offers;
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_GE(offers[0] - c.End, 2.0);
        EXPECT_LE(offers[0] - c.End, 5.0);
        // Accepted: the exercise, the countdown from the full interval, and
        // the busy state is no longer asked for.
        EXPECT_EQ(f.Host.Shown.size(), 1u);
        EXPECT_FALSE(f.Scheduler->OfferWaiting());
        EXPECT_FALSE(f.Scheduler->TimerBusy()->isActive());
        EXPECT_GT(f.Scheduler->SecondsToGo, 15 * 60 - 300);
    }
}

TEST_F(SchedulerHoldTest, NotBusyOrHoldSwitchedOffOffersAtOnce)
{
    for (const bool hold : { true, false }) {
        SCOPED_TRACE(hold);
        TSchedulerFixture f;
        f.Host.Hold = hold;
        f.Busy.IsBusy = !hold; // busy only where the hold is off
        f.Scheduler->StartTimerIfPossible();
        f.Scheduler->SecondsToGo = 1;
        f.Scheduler->TimerTimer();
        EXPECT_EQ(f.Host.Offers.size(), 1u);
        EXPECT_FALSE(f.Scheduler->OfferWaiting());
    }
    // The countdown's tick never asks whether the user is busy.
    Start();
    for (int i = 0; i < 100; ++i)
        S().TimerTimer();
    EXPECT_EQ(Busy.Reads, 0);
}

TEST_F(SchedulerHoldTest, FixedTimesInsideAFullScreenStretchAreOfferedOnceAfterwards)
{
    Host.Type = stFixedTimes;
    for (int m : { 15, 30 })
        Settings.StartFixedTimes().Add(DT::EncodeTime(12, m));
    Settings.StartFixedTimes().Add(DT::EncodeTime(13, 30));
    SetTime(12, 10);
    S().StartTypeChanged();
    ASSERT_TRUE(S().TimerFixedAndPossible()->isActive());
    // Busy from 12:12 to 12:48; checks at every full five minutes.
    TSimulation sim(*this);
    sim.RunUntil(90 * 60, [](double t) { return t >= 2 * 60 && t < 38 * 60; });
    const std::vector<double>& offers = sim.Offers;
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_GE(offers[0], 38 * 60 + 2);
    EXPECT_LE(offers[0], 38 * 60 + 5);
    EXPECT_EQ(offers[1], 80 * 60); // 13:30 as usual
}

TEST_F(SchedulerHoldTest, PausedOrSwitchedOffMeanwhileTheWaitingOfferIsDropped)
{
    Start();
    S().SecondsToGo = 1;
    Busy.IsBusy = true;
    S().TimerTimer();
    ASSERT_TRUE(S().OfferWaiting());
    S().acTogglePauseExecute(); // paused while waiting
    EXPECT_FALSE(S().IsRunning);
    TSimulation sim(*this);
    sim.RunUntil(20, [](double t) { return t < 5; });
    EXPECT_TRUE(sim.Offers.empty());
    EXPECT_FALSE(S().OfferWaiting());
    // Going on: the countdown is still due and offers at its next tick.
    S().acTogglePauseExecute();
    EXPECT_EQ(Host.Offers.size(), 1u);
}

// Intervals [from, to) in seconds.
using TStretches = std::vector<std::pair<double, double>>;
bool Within(const TStretches& S, double T)
{
    return std::any_of(S.begin(), S.end(), [T](const auto& s) { return T >= s.first && T < s.second; });
}

// The countdown falls due at 10 s. A call (another program records from a
// microphone or inhibits idle) holds the offer like full screen does, and
// the icon's hint says why while the call lasts.
TEST_F(SchedulerHoldTest, ACallHoldsTheDueOfferUntilAFewSecondsAfterItEnds)
{
    const struct {
        const char* Name;
        TStretches Calls, FullScreen;
        bool HoldCalls;
        double OfferFrom, OfferTo; // when the one offer comes
        bool HintSaysCall; // at 30 s
    } cases[] = {
        { "a call during the due offer", { { 0, 60 } }, {}, true, 62, 65, true },
        { "a call that starts after the due time", { { 20, 60 } }, {}, true, 10, 11, false },
        { "a call, then full screen", { { 0, 40 } }, { { 30, 70 } }, true, 72, 75, true },
        { "full screen, then a call", { { 25, 70 } }, { { 0, 40 } }, true, 72, 75, true },
        { "two calls with a short gap", { { 0, 40 }, { 41, 80 } }, {}, true, 82, 85, true },
        { "the hold during calls switched off", { { 0, 60 } }, {}, false, 10, 11, false },
        { "switched off, full screen still holds", { { 0, 60 } }, { { 0, 40 } }, false, 42, 45, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSchedulerFixture f;
        f.Host.HoldCalls = c.HoldCalls;
        f.Scheduler->StartTimerIfPossible();
        f.Scheduler->SecondsToGo = 10;
        TSimulation sim(f, 0.5);
        const auto busy = [&](double t) { return Within(c.FullScreen, t); };
        const auto call = [&](double t) { return Within(c.Calls, t); };
        sim.RunUntil(30, busy, call);
        EXPECT_EQ(f.Scheduler->HintText() == HintWaitingForCall, c.HintSaysCall);
        EXPECT_EQ(f.Scheduler->WaitReason() == wrCall, c.HintSaysCall);
        sim.RunUntil(400, busy, call);
        ASSERT_EQ(sim.Offers.size(), 1u);
        EXPECT_GE(sim.Offers[0], c.OfferFrom);
        EXPECT_LE(sim.Offers[0], c.OfferTo);
        // Once the offer is out the hint is the countdown's again.
        EXPECT_FALSE(f.Scheduler->OfferWaiting());
        EXPECT_EQ(f.Scheduler->HintText(), f.Scheduler->TimeToGoStr);
        if (c.HintSaysCall) {
            ASSERT_GE(f.Host.Hints.size(), 2);
            EXPECT_EQ(f.Host.Hints.first(), HintWaitingForCall);
            EXPECT_EQ(f.Host.Hints.last(), QString());
        } else {
            EXPECT_TRUE(f.Host.Hints.isEmpty());
        }
    }
}

TEST_F(SchedulerHoldTest, FixedTimesDueDuringACallComeOnceAfterIt)
{
    Host.Type = stFixedTimes;
    for (int m : { 15, 30 })
        Settings.StartFixedTimes().Add(DT::EncodeTime(12, m));
    SetTime(12, 10);
    S().StartTypeChanged();
    // In a call from 12:12 to 12:48, full screen from 12:40 to 12:50.
    TSimulation sim(*this);
    sim.RunUntil(
        60 * 60, [](double t) { return t >= 30 * 60 && t < 40 * 60; },
        [](double t) { return t >= 2 * 60 && t < 38 * 60; });
    ASSERT_EQ(sim.Offers.size(), 1u);
    EXPECT_GE(sim.Offers[0], 40 * 60 + 2);
    EXPECT_LE(sim.Offers[0], 40 * 60 + 5);
}

// The administrator's value wins over the user's, both ways.
TEST_F(SchedulerHoldTest, TheAdministratorsLockDecidesWhetherACallHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int right : { 0, 1 }) {
        SCOPED_TRACE(right);
        TLxIni ini(dir.filePath(QStringLiteral("Settings.ini")));
        ini.WriteBool(SettingsSection, QStringLiteral("HoldDuringCalls"), right == 0);
        TSchedulerFixture f;
        f.Settings.SetHoldDuringCallsRight(right);
        TMainPreferences prefs;
        prefs.ReadFromIni(ini, f.Settings);
        f.Host.HoldCalls = prefs.HoldDuringCalls;
        f.Call.InCall = true;
        f.Scheduler->StartTimerIfPossible();
        f.Scheduler->SecondsToGo = 1;
        f.Scheduler->TimerTimer();
        EXPECT_EQ(f.Host.Offers.size(), right == 0 ? 1u : 0u);
        EXPECT_EQ(f.Scheduler->OfferWaiting(), right == 1);
    }
}

TEST_F(SchedulerHoldTest, AWaitingOfferWaitsOutAHold)
{
    Start();
    S().SecondsToGo = 1;
    Busy.IsBusy = true;
    S().TimerTimer();
    ASSERT_TRUE(S().TimerBusy()->isActive());
    S().PauseTimersInternBegin(); // a dialog of the main window
    EXPECT_FALSE(S().TimerBusy()->isActive());
    Busy.IsBusy = false;
    S().PauseTimersInternEnd();
    EXPECT_TRUE(S().TimerBusy()->isActive());
    TSimulation sim(*this);
    sim.RunUntil(10, [](double) { return false; });
    EXPECT_EQ(sim.Offers.size(), 1u);
}

} // namespace
