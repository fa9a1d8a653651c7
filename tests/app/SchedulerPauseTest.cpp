// The timed pauses of the notification icon's menu: the countdown stops and
// goes on by itself at the time of day the pause ends, also when the
// computer slept through it; the hint says until when.
#include "SchedulerTestHost.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Lets the wake-up timer fire whenever its interval has passed, on the
// fake clock, in steps of a second, as the event loop would.
class TWakeUps {
public:
    explicit TWakeUps(TSchedulerFixture& F)
        : FF(F)
    {
    }
    void Run(int Seconds)
    {
        QTimer* t = FF.Scheduler->TimerPausedUntil();
        for (int i = 0; i < Seconds; ++i) {
            FF.Clock.AdvanceSeconds(1);
            FWaitedMs = t->isActive() ? FWaitedMs + 1000 : 0;
            if (t->isActive() && FWaitedMs >= t->interval()) {
                FWaitedMs = 0;
                t->stop();
                FF.Scheduler->TimerPausedUntilTimer();
            }
        }
    }

private:
    TSchedulerFixture& FF;
    qint64 FWaitedMs = 0;
};

class SchedulerPauseTest : public ::testing::Test, public TSchedulerFixture {
protected:
    TScheduler& S() { return *Scheduler; }
    void SetUp() override
    {
        S().StartTimerIfPossible();
        ASSERT_TRUE(S().IsRunning);
    }
};

TEST_F(SchedulerPauseTest, EachTimedPauseEndsByItselfAtItsTime)
{
    const struct {
        TTimedPause Pause;
        bool Window; // the daily window 08:00 to 17:00 is in use
        int Minutes; // from 10:00
        const char* Hint;
    } cases[] = {
        { tp30Minutes, false, 30, "Timer pausiert bis 10:30 Uhr" },
        { tp1Hour, false, 60, "Timer pausiert bis 11:00 Uhr" },
        { tp2Hours, false, 120, "Timer pausiert bis 12:00 Uhr" },
        { tpTomorrow, false, 14 * 60, "Timer pausiert bis morgen, 00:00 Uhr" },
        { tpTomorrow, true, 22 * 60, "Timer pausiert bis morgen, 08:00 Uhr" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hint);
        TSchedulerFixture f;
        f.Settings.SetUseExercisesPossibleFromTo(c.Window);
        f.Settings.SetExercisesPossibleFrom(DT::EncodeTime(8, 0));
        f.Settings.SetExercisesPossibleTo(DT::EncodeTime(17, 0));
        f.Scheduler->StartTimerIfPossible();
        ASSERT_TRUE(f.Scheduler->IsRunning);
        f.Scheduler->PauseTimed(c.Pause);
        EXPECT_FALSE(f.Scheduler->IsRunning);
        EXPECT_EQ(f.Host.Label, CountdownPaused);
        EXPECT_EQ(f.Scheduler->HintText(), QString::fromUtf8(c.Hint));
        ASSERT_FALSE(f.Host.Hints.isEmpty());
        EXPECT_EQ(f.Host.Hints.last(), QString::fromUtf8(c.Hint));
        // The wake-up comes at the latest every five minutes.
        EXPECT_LE(f.Scheduler->TimerPausedUntil()->interval(), 5 * 60 * 1000);
        // One second before the end it still rests; at the end it goes on.
        TWakeUps wake(f);
        wake.Run(c.Minutes * 60 - 1);
        EXPECT_FALSE(f.Scheduler->IsRunning);
        wake.Run(2);
        EXPECT_TRUE(f.Scheduler->IsRunning);
        EXPECT_EQ(f.Scheduler->PausedUntil(), 0);
        EXPECT_EQ(f.Host.Hints.last(), QString());
        EXPECT_FALSE(f.Scheduler->TimerPausedUntil()->isActive());
    }
}

TEST_F(SchedulerPauseTest, ASleepThroughTheEndGoesOnAtTheWakeUp)
{
    S().PauseTimed(tp30Minutes);
    Session.Sleep(true);
    // The timer's clock stood still: only the time of day moved on.
    Clock.AdvanceSeconds(3 * 3600);
    EXPECT_TRUE(S().TimerPausedUntil()->isActive());
    EXPECT_FALSE(S().IsRunning);
    Session.Sleep(false);
    EXPECT_TRUE(S().IsRunning);
    EXPECT_EQ(S().PausedUntil(), 0);
}

TEST_F(SchedulerPauseTest, TheEndIsATimeOfDay)
{
    S().PauseTimed(tp1Hour); // until 11:00
    TWakeUps wake(*this);
    wake.Run(10 * 60);
    SetTime(9, 30); // the clock was set back: the pause still ends at 11:00
    wake.Run(89 * 60);
    EXPECT_FALSE(S().IsRunning);
    wake.Run(6 * 60); // found within five minutes of 11:00
    EXPECT_TRUE(S().IsRunning);
    SetTime(10, 0);
    S().PauseTimed(tp30Minutes);
    SetTime(12, 0); // set forward
    wake.Run(5 * 60);
    EXPECT_TRUE(S().IsRunning);
}

TEST_F(SchedulerPauseTest, WeiterEndsItEarlyAndThePlainPauseStaysAsItWas)
{
    S().PauseTimed(tp2Hours);
    S().acTogglePauseExecute(); // "Weiter"
    EXPECT_TRUE(S().IsRunning);
    EXPECT_EQ(S().PausedUntil(), 0);
    EXPECT_FALSE(S().TimerPausedUntil()->isActive());
    EXPECT_EQ(Host.Hints.last(), QString());

    Host.Hints.clear();
    S().acTogglePauseExecute(); // "Pause": no end, no hint of its own
    EXPECT_FALSE(S().IsRunning);
    EXPECT_EQ(S().PausedUntil(), 0);
    EXPECT_TRUE(Host.Hints.isEmpty());
    EXPECT_EQ(S().HintText(), CountdownPaused);
    // A timed pause chosen while paused gives the pause its end.
    S().PauseTimed(tp30Minutes);
    EXPECT_EQ(S().HintText(), "Timer pausiert bis 10:30 Uhr");
    TWakeUps(*this).Run(31 * 60);
    EXPECT_TRUE(S().IsRunning);
}

TEST_F(SchedulerPauseTest, TheFiveMinuteCheckDoesNotEndIt)
{
    Settings.SetUseExercisesPossibleFromTo(true);
    Settings.SetExercisesPossibleFrom(DT::EncodeTime(8, 0));
    Settings.SetExercisesPossibleTo(DT::EncodeTime(17, 0));
    S().PauseTimed(tp1Hour);
    S().TimerFixedAndPossibleTimer();
    EXPECT_FALSE(S().IsRunning);
    // Ending outside the allowed window: paused until the check lets it run.
    SetTime(16, 50);
    S().PauseTimed(tp30Minutes);
    TWakeUps(*this).Run(31 * 60);
    EXPECT_FALSE(S().IsRunning);
    EXPECT_EQ(S().PausedUntil(), 0);
    SetTime(8, 0, 5);
    S().TimerFixedAndPossibleTimer();
    EXPECT_TRUE(S().IsRunning);
}

TEST_F(SchedulerPauseTest, ATimedPauseTakesThePlaceOfAnOfferWaitingForACall)
{
    S().SecondsToGo = 1;
    Call.InCall = true;
    S().TimerTimer();
    ASSERT_TRUE(S().OfferWaiting());
    EXPECT_EQ(Host.Hints.last(), HintWaitingForCall);
    S().PauseTimed(tp30Minutes);
    EXPECT_FALSE(S().OfferWaiting());
    EXPECT_FALSE(S().TimerBusy()->isActive());
    EXPECT_EQ(Host.Hints.last(), "Timer pausiert bis 10:30 Uhr");
    Call.InCall = false;
    TWakeUps(*this).Run(31 * 60);
    // What fell due comes once, at the first second after the pause.
    EXPECT_TRUE(S().IsRunning);
    EXPECT_EQ(Host.Offers.size(), 1u);
}

TEST_F(SchedulerPauseTest, OnlyForTheCountdownAndWithExercises)
{
    Host.Type = stFixedTimes;
    S().StartTypeChanged();
    S().PauseTimed(tp30Minutes);
    EXPECT_EQ(S().PausedUntil(), 0);
    Host.Type = stTimer;
    S().StartTypeChanged();
    S().PauseTimed(tp30Minutes);
    ASSERT_GT(S().PausedUntil(), 0);
    // Another start type ends it.
    Host.Type = stManually;
    S().StartTypeChanged();
    EXPECT_EQ(S().PausedUntil(), 0);
    EXPECT_FALSE(S().TimerPausedUntil()->isActive());
    Host.Type = stTimer;
    SetActive(ActivePause, false);
    SetActive(EyeRelaxing, false);
    S().StartTypeChanged();
    S().PauseTimed(tp30Minutes);
    EXPECT_EQ(S().PausedUntil(), 0);
    EXPECT_EQ(Boxes.Texts(), QStringList { TScheduler::NoTimedExercisesText() });
}

} // namespace
