// A locked screen or a sleep long enough counts as the break: the countdown
// starts again from the full interval. Shorter ones change nothing, and a
// wake-up never brings a burst of missed fixed times.
#include "SchedulerTestHost.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SchedulerAwayTest : public ::testing::Test, public TSchedulerFixture {
protected:
    TScheduler& S() { return *Scheduler; }
    // Seconds pass with the countdown's tick; the user's last input was at
    // the start of Idle seconds of them.
    void Pass(int Seconds, bool Input)
    {
        for (int i = 0; i < Seconds; ++i) {
            Clock.AdvanceSeconds(1);
            Idle.Idle = Input ? 0 : Idle.Idle + 1000;
            if (S().Timer()->isActive())
                S().TimerTimer();
        }
    }
};

TEST_F(SchedulerAwayTest, LockLongEnoughRestartsTheCountdownShorterOneGoesOn)
{
    const struct {
        const char* Name;
        int LockedSeconds;
        int NaturalBreak; // minutes
        bool TwoBackEnds; // the lock is reported twice (screen saver and logind)
        int Expected; // SecondsToGo after the unlock; -1: the countdown went on
    } cases[] = {
        { "4 minutes", 240, 5, false, -1 },
        { "just under 5 minutes", 299, 5, false, -1 },
        { "5 minutes", 300, 5, false, 60 * 60 },
        { "6 minutes", 360, 5, false, 60 * 60 },
        { "6 minutes, reported twice", 360, 5, true, 60 * 60 },
        { "6 minutes, switched off", 360, 0, false, -1 },
        { "25 minutes, past the idle limit", 1500, 0, false, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSchedulerFixture f;
        f.Host.Interval = 60;
        f.Host.IdleLimit = 20;
        f.Host.NaturalBreak = c.NaturalBreak;
        f.Scheduler->ResetSecondsToGo();
        f.Scheduler->StartTimerIfPossible();
        auto pass = [&](int Seconds, bool Input) {
            for (int i = 0; i < Seconds; ++i) {
                f.Clock.AdvanceSeconds(1);
                f.Idle.Idle = Input ? 0 : f.Idle.Idle + 1000;
                f.Scheduler->TimerTimer();
            }
        };
        pass(600, true);
        const int before = f.Scheduler->SecondsToGo;
        f.Session.Lock(true);
        if (c.TwoBackEnds)
            f.Session.Lock(true);
        EXPECT_TRUE(f.Scheduler->Away());
        pass(c.LockedSeconds, false);
        // Today's rule while locked: seconds count up to the idle limit.
        const int counted = std::min(c.LockedSeconds, 20 * 60);
        EXPECT_EQ(f.Scheduler->SecondsToGo, before - counted);
        f.Session.Lock(false);
        EXPECT_FALSE(f.Scheduler->Away());
        if (c.Expected < 0) {
            EXPECT_EQ(f.Scheduler->SecondsToGo, before - counted);
        } else {
            EXPECT_EQ(f.Scheduler->SecondsToGo, c.Expected);
            EXPECT_EQ(f.Host.Label, "01:00:00");
        }
        pass(1, true);
        EXPECT_EQ(f.Host.Label, FormatCountdown(c.Expected < 0 ? before - counted - 1 : c.Expected - 1));
        EXPECT_TRUE(f.Host.Offers.empty());
    }
}

TEST_F(SchedulerAwayTest, SleepLongEnoughRestartsTheCountdown)
{
    Host.Interval = 60;
    S().ResetSecondsToGo();
    S().StartTimerIfPossible();
    Pass(600, true);
    const int before = S().SecondsToGo;
    // Three minutes asleep: no tick meanwhile, the countdown stands.
    Session.Sleep(true);
    Clock.AdvanceSeconds(180);
    Session.Sleep(false);
    EXPECT_EQ(S().SecondsToGo, before);
    // Forty minutes asleep, the screen locked before and unlocked after.
    Session.Lock(true);
    Session.Sleep(true);
    Clock.AdvanceSeconds(2400);
    Session.Sleep(false);
    EXPECT_EQ(S().SecondsToGo, before) << "still locked";
    Clock.AdvanceSeconds(20);
    Session.Lock(false);
    EXPECT_EQ(S().SecondsToGo, 3600);
    EXPECT_TRUE(Host.Offers.empty());
}

TEST_F(SchedulerAwayTest, APrompterOnScreenStaysAndAWaitingOfferIsServed)
{
    Host.Interval = 15;
    S().StartTimerIfPossible();
    S().SecondsToGo = 1;
    // The prompter asks while the user is away for ten minutes; its answer
    // counts when the user comes back.
    Host.DuringPrompter = [&] {
        Session.Lock(true);
        Clock.AdvanceSeconds(600);
        Session.Lock(false);
    };
    S().TimerTimer();
    Host.DuringPrompter = nullptr;
    EXPECT_EQ(Host.Offers.size(), 1u);
    EXPECT_EQ(Host.Shown.size(), 1u);
    EXPECT_EQ(S().SecondsToGo, 899);

    // An offer that waited for a full-screen window: the break served it.
    S().SecondsToGo = 1;
    Busy.IsBusy = true;
    S().TimerTimer();
    ASSERT_TRUE(S().OfferWaiting());
    Session.Lock(true);
    Clock.AdvanceSeconds(600);
    Session.Lock(false);
    EXPECT_FALSE(S().OfferWaiting());
    EXPECT_FALSE(S().TimerBusy()->isActive());
    EXPECT_EQ(S().SecondsToGo, 900);
    Busy.IsBusy = false;
    Pass(10, true);
    EXPECT_EQ(Host.Offers.size(), 1u);
    EXPECT_EQ(Host.Label, "00:14:50");
}

// Fixed times 11:00, 12:00, 12:30 and 13:00; the computer sleeps from 11:50.
TEST_F(SchedulerAwayTest, WakingUpOffersAtMostTheLatestMissedFixedTimeWithinItsTolerance)
{
    const struct {
        const char* Name;
        int WakeHour, WakeMinute;
        int Offers; // at the wake-up
    } cases[] = {
        { "over two fixed times, the second just passed", 12, 32, 1 },
        { "over two fixed times, both long passed", 12, 45, 0 },
        { "over one fixed time, inside its tolerance", 12, 3, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSchedulerFixture f;
        f.Host.Type = stFixedTimes;
        for (auto [h, m] : { std::pair { 11, 0 }, { 12, 0 }, { 12, 30 }, { 13, 0 } })
            f.Settings.StartFixedTimes().Add(DT::EncodeTime(h, m));
        f.SetTime(11, 0);
        f.Scheduler->StartTypeChanged();
        f.Scheduler->TimerFixedAndPossibleTimer();
        ASSERT_EQ(f.Host.Offers.size(), 1u) << "11:00 as usual";

        f.SetTime(11, 50);
        f.Session.Sleep(true);
        f.SetTime(c.WakeHour, c.WakeMinute);
        f.Session.Sleep(false);
        EXPECT_EQ(int(f.Host.Offers.size()) - 1, c.Offers);
        // The checks in the ten minutes after the wake-up (the tolerance of
        // the times it passed) bring nothing more.
        for (int m = c.WakeHour * 60 + c.WakeMinute + 1; m <= c.WakeHour * 60 + c.WakeMinute + 10; ++m) {
            f.SetTime(m / 60, m % 60);
            f.Scheduler->TimerFixedAndPossibleTimer();
        }
        EXPECT_EQ(int(f.Host.Offers.size()) - 1, c.Offers);
        // The next fixed time as usual.
        const int next = c.WakeHour * 60 + c.WakeMinute < 12 * 60 + 30 ? 12 * 60 + 30 : 13 * 60;
        f.SetTime(next / 60, next % 60);
        f.Scheduler->TimerFixedAndPossibleTimer();
        EXPECT_EQ(int(f.Host.Offers.size()) - 1, c.Offers + 1);
    }
}

TEST_F(SchedulerAwayTest, APostponedOfferPassedInSleepComesOnceAtTheWakeUp)
{
    Host.Type = stFixedTimes;
    Settings.StartFixedTimes().Add(DT::EncodeTime(12, 15));
    SetTime(12, 15);
    S().StartTypeChanged();
    Host.Answers = { { false, 10 } };
    S().TimerFixedAndPossibleTimer();
    ASSERT_GT(S().PostponedUntil(), 0);
    Session.Sleep(true);
    SetTime(12, 40);
    Session.Sleep(false);
    EXPECT_EQ(Host.Offers.size(), 2u);
    EXPECT_EQ(S().PostponedUntil(), 0);
    // The wake-up timer, late by the sleep, brings nothing more.
    S().TimerPostponedTimer();
    EXPECT_EQ(Host.Offers.size(), 2u);
}

} // namespace
