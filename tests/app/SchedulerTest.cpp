// The scheduler driven by a fake clock, idle source and main window: every
// timer event is a direct call, so nothing waits.
#include "SchedulerTestHost.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Runs the scheduler without waiting: a test sets the fake clock, the idle time and the host's
// prepared answers, calls the timer handlers directly, and reads what the host recorded as labels,
// offers, shown exercises and sounds. Start has to come before tests that need a running countdown
// or the five-minute check. The host's DuringPrompter and DuringExercise hooks run code while an
// offer or an exercise is open, which is how nested events are tried. Tests with several cases
// either build a fresh fixture for each case or carry counts on from one step to the next.
class SchedulerTest : public ::testing::Test, public TSchedulerFixture {
protected:
    TScheduler& S() { return *Scheduler; }
    // Starts the countdown as the start of the program does.
    void Start()
    {
        // The first call is for the countdown, the second for the periodic check of fixed times
        // and the allowed window. Each decides for itself whether it has anything to run.
        S().StartTimerIfPossible();
        S().StartTimerFixedAndPossible();
    }
    // Ticks until the next offer; returns the number of ticks.
    int TickUntilOffer(int Limit = 100000)
    {
        const size_t offers = Host.Offers.size();
        for (int i = 1; i <= Limit; ++i) {
            S().TimerTimer();
            if (Host.Offers.size() > offers)
                return i;
        }
        return -1;
    }
};

TEST_F(SchedulerTest, FifteenMinutesCountDownToThePrompterAtZero)
{
    Start();
    EXPECT_TRUE(S().IsRunning);
    EXPECT_TRUE(S().Timer()->isActive());
    EXPECT_EQ(Host.Label, "00:14:59"); // the first second counts at once

    S().TimerTimer();
    EXPECT_EQ(Host.Label, "00:14:58");
    EXPECT_TRUE(Host.Offers.empty());

    // 898 more ticks: the one that shows 00:00:00 brings the prompter.
    EXPECT_EQ(TickUntilOffer(), 898);
    ASSERT_EQ(Host.LabelAtOffer.size(), 1);
    EXPECT_EQ(Host.LabelAtOffer[0], "00:00:00");
    EXPECT_EQ(Host.Sounds, std::vector<int>({ 1 }));
    EXPECT_EQ(Host.Offers[0], etActivePause);

    // Accepted: the exercise, then the countdown from the full interval,
    // shown by the extra tick, and the timer runs again.
    ASSERT_EQ(Host.Shown.size(), 1);
    EXPECT_EQ(Host.Shown[0]->ExerciseType(), etActivePause);
    EXPECT_EQ(Host.SoundSources[0], &ExerciseSound);
    EXPECT_GE(Host.MessagesProcessed, 1);
    // The full 900 seconds less the one counted by the extra tick.
    EXPECT_EQ(S().SecondsToGo, 899);
    EXPECT_EQ(Host.Label, "00:14:59");
    EXPECT_TRUE(S().Timer()->isActive());
    EXPECT_GE(Host.SettingsChanged, 1); // the queue moved
}

TEST_F(SchedulerTest, TimerIsStoppedWhileTheOfferIsOpen)
{
    Host.Interval = 15;
    Start();
    S().SecondsToGo = 1;
    bool activeDuringPrompter = true;
    // Samples the timer while the prompter is open. The variable starts as true, so the test also
    // fails if the prompter never comes.
    Host.DuringPrompter = [&] { activeDuringPrompter = S().Timer()->isActive(); };
    S().TimerTimer();
    EXPECT_FALSE(activeDuringPrompter);
    EXPECT_TRUE(S().Timer()->isActive());
}

TEST_F(SchedulerTest, IdleBeyondTheLimitFreezesTheCountdown)
{
    Host.IdleLimit = 20;
    Start();
    for (int i = 0; i < 60; ++i)
        S().TimerTimer();
    // The start left 899 seconds and 60 ticks leave 839, which is 13 minutes and 59 seconds.
    EXPECT_EQ(Host.Label, "00:13:59");

    // The clock moves on together with the idle time, as it would in reality. The scheduler does
    // not ask for the idle time on every tick, so changing the idle value alone would not describe
    // a user who left.
    Clock.AdvanceSeconds(20 * 60); // the user left
    Idle.Idle = 20 * 60 * 1000; // exactly the limit still counts as working
    S().TimerTimer();
    EXPECT_EQ(Host.Label, "00:13:58");

    // 1201 whole seconds against a limit of 1200: the first value that no longer counts as
    // working.
    Idle.Idle = 20 * 60 * 1000 + 1000;
    for (int i = 0; i < 5; ++i) {
        S().TimerTimer();
        EXPECT_EQ(Host.Label, "inaktiv");
        // The value is kept while the label shows the text, so the countdown can go on from 838 to
        // 837 with the first input.
        EXPECT_EQ(S().SecondsToGo, 838);
    }
    EXPECT_EQ(S().TimeToGoStr, "inaktiv");

    Idle.Idle = 0; // the first input goes on from the frozen value
    S().TimerTimer();
    EXPECT_EQ(Host.Label, "00:13:57");
}

// A day of the user's input against the countdown: every tick must count
// exactly when the whole seconds since the last input are within the limit,
// as if the idle time were asked for every second, while it is asked for
// far less often when the user is at work.
TEST_F(SchedulerTest, IdleTimeIsAskedForOnlyWhenASecondMightNotCount)
{
    struct TAway {
        int From, To; // seconds without input
    };
    // Rows may leave out the trailing fields. Inactive is then -1, and the number of uncounted
    // ticks is not compared with a fixed figure, though each label is still checked.
    const struct {
        const char* Name;
        int Seconds; // length of the day
        int InputEvery; // seconds between inputs while at work
        std::vector<TAway> Away;
        int Limit; // minutes
        int LimitLater = 0; // the limit from the middle of the day on (0: unchanged)
        int LateEvery = 0; // every n-th tick comes late (a busy machine)
        int LateMs = 0;
        int Inactive = -1; // ticks that must not count (-1: as they come)
    } days[] = {
        { "at work all day", 3 * 3600, 7, {}, 20, 0, 0, 0, 0 },
        { "away for 25 minutes", 3600, 5, { { 600, 2100 } }, 20 },
        // The last input before the break comes at 299.4 s: the tick at
        // 1500 s is 1200 whole seconds after it, the one at 1501 s 1201.
        { "away a second under the limit", 3600, 1, { { 300, 1499 } }, 20, 0, 0, 0, 0 },
        { "away the limit", 3600, 1, { { 300, 1500 } }, 20, 0, 0, 0, 0 },
        { "away a second over the limit", 3600, 1, { { 300, 1501 } }, 20, 0, 0, 0, 1 },
        { "away twice, late ticks", 7200, 4, { { 900, 2400 }, { 3000, 3100 } }, 20, 0, 50, 3500 },
        { "a one-minute limit", 1800, 50, { { 600, 700 } }, 1 },
        { "the limit lowered while away", 3600, 6, { { 1700, 2000 } }, 20, 2 },
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.Name);
        TSchedulerFixture f;
        f.Host.IdleLimit = d.Limit;
        f.Scheduler->StartTimerIfPossible();
        // Longer than the longest day in the table, 10800 seconds, so the countdown cannot reach
        // zero and no offer disturbs the sequence.
        f.Scheduler->SecondsToGo = 24 * 3600;
        int expected = f.Scheduler->SecondsToGo;
        // Reads made by the start itself are left out of the count that is checked at the end.
        const int readsBefore = f.Idle.Reads;
        // The start of a break belongs to it and its end does not: an input at exactly To seconds
        // is real input again.
        auto away = [&](qint64 Ms) {
            return std::any_of(
                d.Away.begin(), d.Away.end(), [Ms](const TAway& a) { return Ms >= a.From * 1000 && Ms < a.To * 1000; });
        };
        // Inputs come 0.4 seconds after a whole second, while ticks normally fall on whole
        // seconds. The idle time therefore has a fraction, which shows whether the scheduler
        // rounds down. With an input at 299.4 s, the tick at 1500 s sees 1200.6 s, which still
        // counts as 1200.
        qint64 now = 0, lastInput = -600, nextInput = 400;
        int inactive = 0;
        for (int tick = 1; now < d.Seconds * 1000LL; ++tick) {
            // A late tick moves the clock further, for example by 4500 ms on every 50th tick, but
            // still takes only one second off the countdown, as the single decrement of expected
            // below shows.
            const int gap = d.LateEvery && tick % d.LateEvery == 0 ? 1000 + d.LateMs : 1000;
            now += gap;
            f.Clock.AdvanceSeconds(gap / 1000.0);
            // Catches up with all inputs since the last tick. Those inside a break are passed over
            // without changing lastInput, yet nextInput moves on, so the rhythm of inputs is the
            // same after the break.
            for (; nextInput <= now; nextInput += d.InputEvery * 1000LL)
                if (!away(nextInput))
                    lastInput = nextInput;
            // Half of the day in milliseconds. In the last row the limit falls to 2 minutes at
            // 1800 s, when the user has been away for 101.6 s. Ticks stop counting from 1820 s on,
            // at 121 whole seconds.
            if (d.LimitLater && now >= d.Seconds * 500LL)
                f.Host.IdleLimit = d.LimitLater;
            f.Idle.Idle = now - lastInput;
            // The reference rule, worked out from the exact idle time on every tick. Integer
            // division drops the fraction, and a time equal to the limit counts. In the 25-minute
            // break the last input is at 595.4 s and the next at 2100.4 s, so the ticks from 1797
            // s to 2100 s do not count.
            const bool counts = f.Idle.Idle / 1000 <= f.Host.IdleLimit * 60;
            if (counts)
                --expected;
            else
                ++inactive;
            f.Scheduler->TimerTimer();
            // Checked on every tick and fatal, so the first wrong second is reported and not
            // thousands that follow from it.
            ASSERT_EQ(f.Host.Label, counts ? FormatCountdown(expected) : QStringLiteral("inaktiv"))
                << "tick " << tick << ", idle " << f.Idle.Idle << " ms";
        }
        if (d.Inactive >= 0)
            EXPECT_EQ(inactive, d.Inactive);
        // Asked for on every tick that does not count, a few times around
        // each break, and otherwise about once per limit of work.
        const int limit = std::min(d.Limit, d.LimitLater ? d.LimitLater : d.Limit) * 60;
        // For the day at work this is 0 + 0 + 10800 / (1200 - 7 - 1) + 1 = 10 reads in 10800
        // ticks. The interval between inputs is taken off because a read may find the user already
        // idle for that long, which brings the next possible breach nearer.
        const int maxReads = inactive + 3 * int(d.Away.size()) + d.Seconds / (limit - d.InputEvery - 1) + 1;
        EXPECT_LE(f.Idle.Reads - readsBefore, maxReads) << inactive << " ticks away";
    }
}

TEST_F(SchedulerTest, PostponementRestartsTheCountdownFromTheWaitingTime)
{
    const struct {
        int WaitMinutes;
        const char* Label;
    } cases[] = { { 5, "00:04:59" }, { 10, "00:09:59" }, { 30, "00:29:59" }, { 720, "11:59:59" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.WaitMinutes);
        // The cases share one scheduler, so the countdown of the previous case is stopped before
        // Start begins it again.
        S().StartTimer(false);
        Start();
        S().SecondsToGo = 1;
        // An answer is a pair of acceptance and waiting time in minutes. Once the list is used up
        // the host accepts, as the tests that set no answers show.
        Host.Answers = { { false, c.WaitMinutes } };
        S().TimerTimer();
        // The waiting time less the second counted at once: 5 minutes give 299 and 720 minutes
        // give 43199.
        EXPECT_EQ(S().SecondsToGo, c.WaitMinutes * 60 - 1);
        EXPECT_EQ(Host.Label, c.Label);
        EXPECT_TRUE(Host.Shown.empty());
        EXPECT_FALSE(S().TimerPostponed()->isActive()); // the countdown brings it back
    }
}

TEST_F(SchedulerTest, ClosingThePrompterOtherwisePostponesByFiveMinutes)
{
    Start();
    S().SecondsToGo = 1;
    Host.Answers = { { false, 0 } }; // closed: the prompter's WaitMinutes stays 5
    S().TimerTimer();
    // 300 seconds less the first one, although the answer itself named 0 minutes.
    EXPECT_EQ(Host.Label, "00:04:59");
}

TEST_F(SchedulerTest, RhythmAlternatesActivePausesAndEyeRelaxings)
{
    // Rhythm is the number of active pauses before an eye relaxing, so 2 gives AAE again and
    // again. When only one kind is selected it fills every offer, whatever the rhythm is.
    const struct {
        int Rhythm;
        bool ActivePauses, EyeRelaxings;
        const char* Offers;
    } cases[] = {
        { 2, true, true, "AAEAAEAAE" },
        { 1, true, true, "AEAEAEAEA" },
        { 3, true, true, "AAAEAAAEA" },
        { 2, false, true, "EEEEEEEEE" },
        { 2, true, false, "AAAAAAAAA" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rhythm);
        // A new fixture for each case starts the rhythm's count from the beginning. Counts left
        // over from the previous case would shift the pattern.
        TSchedulerFixture f;
        f.Host.Rhythm = c.Rhythm;
        f.SetActive(f.ActivePause, c.ActivePauses);
        f.SetActive(f.EyeRelaxing, c.EyeRelaxings);
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(f.Scheduler->PlayNextExercise());
        EXPECT_EQ(f.Host.OfferString(), c.Offers);
        // Every offer is accepted here, so shown exercises and offers match one to one.
        for (size_t i = 0; i < f.Host.Shown.size(); ++i)
            EXPECT_EQ(f.Host.Shown[i]->ExerciseType(), f.Host.Offers[i]);
    }
}

TEST_F(SchedulerTest, DeclinedEyeRelaxingComesFirstNextTime)
{
    Host.Rhythm = 1;
    EXPECT_TRUE(S().PlayNextExercise()); // A
    // This answer serves just the next call. Declining makes PlayNextExercise return false and
    // does not use up the eye relaxing's turn, so it is offered again before the next active
    // pause.
    Host.Answers = { { false, 10 } };
    EXPECT_FALSE(S().PlayNextExercise()); // E declined
    EXPECT_TRUE(S().PlayNextExercise()); // E again
    EXPECT_TRUE(S().PlayNextExercise()); // A
    EXPECT_EQ(Host.OfferString(), "AEEA");
    // Four offers less the declined one.
    EXPECT_EQ(Host.Shown.size(), 3);
}

TEST_F(SchedulerTest, SelectedExercisesComeInARandomOrderEachOnceACycle)
{
    QStringList firstCycle;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(S().PlayNextExercise(ActivePause));
        firstCycle << Host.Shown.back()->ID();
    }
    // Sorting removes the random order. What remains shows that three calls gave three different
    // exercises with no repeat.
    firstCycle.sort();
    EXPECT_EQ(firstCycle, QStringList({ "/data/Activepause/ap1", "/data/Activepause/ap2", "/data/Activepause/ap3" }));
}

TEST_F(SchedulerTest, AStaleQueueEntryLeadsToTheNextChoiceAtOnce)
{
    // High enough that no eye relaxing falls due between the two offers.
    Host.Rhythm = 9;
    Start();
    // Entries are taken from the end of the list, so the deleted one is met first and ap1 second.
    ActivePause.SetOrder({ "/data/Activepause/ap1", "/data/Activepause/gone" });
    S().SecondsToGo = 1;
    S().TimerTimer();
    // The first offer finds the deleted entry; the second one right after
    // shows ap1.
    EXPECT_EQ(Host.OfferString(), "AA");
    ASSERT_EQ(Host.Shown.size(), 1);
    EXPECT_EQ(Host.Shown[0]->ID(), "/data/Activepause/ap1");
    // The countdown begins again after the exercise was shown. The failed first offer does not
    // cost the user an interval.
    EXPECT_EQ(Host.Label, "00:14:59");
}

TEST_F(SchedulerTest, RemovingTheLastCheckMarkPausesAndCheckingAgainDoesNot)
{
    Start();
    ASSERT_TRUE(S().IsRunning);
    SetActive(ActivePause, false);
    S().SelectionChanged();
    EXPECT_TRUE(S().IsRunning) << "eye relaxings are still selected";
    SetActive(EyeRelaxing, false);
    S().SelectionChanged();
    EXPECT_FALSE(S().IsRunning);
    EXPECT_FALSE(S().Timer()->isActive());
    EXPECT_EQ(Host.Label, "Timer pausiert!");

    SetActive(EyeRelaxing, true);
    S().SelectionChanged();
    // A tick that still arrives while paused must neither resume the countdown nor overwrite its
    // text.
    S().TimerTimer();
    EXPECT_FALSE(S().IsRunning);
    EXPECT_EQ(Host.Label, "Timer pausiert!");

    // Resuming takes the user's own action. A check mark set again does not do it.
    S().acTogglePauseExecute(); // "Weiter"
    EXPECT_TRUE(S().IsRunning);
    EXPECT_EQ(Host.Displays.back().ActionCaption, "Pause");
}

TEST_F(SchedulerTest, DisplayOfTheThreeStates)
{
    const TCountdownDisplay running = TCountdownDisplay::Of(csRunning, "00:14:59");
    EXPECT_EQ(running.Text, "00:14:59");
    EXPECT_FALSE(running.MarkerVisible);
    EXPECT_EQ(running.ActionCaption, "Pause");
    EXPECT_EQ(running.ActionImage, piPause);
    EXPECT_TRUE(running.ActionEnabled);

    const TCountdownDisplay paused = TCountdownDisplay::Of(csPaused);
    EXPECT_EQ(paused.Text, "Timer pausiert!");
    EXPECT_TRUE(paused.MarkerVisible);
    EXPECT_EQ(paused.MarkerColor, Qt::yellow);
    EXPECT_EQ(paused.ActionCaption, "Weiter");
    EXPECT_EQ(paused.ActionImage, piPlay);
    EXPECT_TRUE(paused.ActionEnabled);

    const TCountdownDisplay off = TCountdownDisplay::Of(csOff);
    EXPECT_EQ(off.Text, "Timer ist aus!");
    EXPECT_TRUE(off.MarkerVisible);
    EXPECT_EQ(off.MarkerColor, Qt::red);
    EXPECT_EQ(off.ActionCaption, "Aus");
    EXPECT_EQ(off.ActionImage, piPause);
    EXPECT_FALSE(off.ActionEnabled);

    // The transitions by start type.
    EXPECT_EQ(S().CountdownState(), csInitial);
    Start();
    EXPECT_EQ(S().CountdownState(), csRunning);
    // Both start types without a countdown lead to the same display, compared as a whole with the
    // one built above.
    for (TStartType t : { stManually, stFixedTimes }) {
        Host.Type = t;
        S().StartTypeChanged();
        EXPECT_FALSE(S().IsRunning);
        EXPECT_EQ(Host.Displays.back(), off);
        EXPECT_EQ(S().TimeToGoStr, "Timer ist aus!");
    }
    Host.Type = stTimer;
    SetActive(ActivePause, false);
    SetActive(EyeRelaxing, false);
    // Choosing the timer with nothing selected gives the paused display and not the switched-off
    // one, so the pause action stays enabled and can explain what is missing.
    S().StartTypeChanged();
    EXPECT_EQ(Host.Displays.back(), paused) << "no selection";
    SetActive(ActivePause, true);
    S().StartTypeChanged();
    EXPECT_EQ(S().CountdownState(), csRunning);
    S().acTogglePauseExecute();
    EXPECT_EQ(Host.Displays.back(), paused);
}

TEST_F(SchedulerTest, NothingStartsWhileStartingUp)
{
    Host.FStartUp = true;
    Start();
    // Even the direct request to run is refused while FStartUp is set, not just the two calls that
    // first check whether a start is possible.
    S().StartTimer(true);
    EXPECT_FALSE(S().IsRunning);
    EXPECT_FALSE(S().Timer()->isActive());
    EXPECT_TRUE(Host.Displays.empty());
    EXPECT_EQ(Host.Label, "0");
}

TEST_F(SchedulerTest, AllowedWindowStartsAndPausesTheCountdown)
{
    Settings.SetUseExercisesPossibleFromTo(true);
    Settings.SetExercisesPossibleFrom(DT::EncodeTime(8, 0));
    Settings.SetExercisesPossibleTo(DT::EncodeTime(18, 0));
    // One hour before the window opens: the countdown stays stopped, but the check has to run,
    // since it is what starts the countdown later.
    SetTime(7, 0);
    Start();
    EXPECT_FALSE(S().IsRunning);
    EXPECT_TRUE(S().TimerFixedAndPossible()->isActive());
    // Five minutes in milliseconds. The window can therefore open up to that long before the
    // countdown notices.
    EXPECT_EQ(S().TimerFixedAndPossible()->interval(), 300000);

    SetTime(8, 2);
    S().TimerFixedAndPossibleTimer();
    EXPECT_TRUE(S().IsRunning) << "the window opened";

    S().acTogglePauseExecute(); // a manual pause inside the window ...
    EXPECT_FALSE(S().IsRunning);
    SetTime(8, 7);
    S().TimerFixedAndPossibleTimer(); // ... ends at the next check
    EXPECT_TRUE(S().IsRunning);

    // Two minutes after the end. The countdown stops at the first check outside the window, not at
    // 18:00 itself.
    SetTime(18, 2);
    S().TimerFixedAndPossibleTimer();
    EXPECT_FALSE(S().IsRunning);
    EXPECT_EQ(Host.Label, "Timer pausiert!");
    EXPECT_TRUE(Boxes.Shown.empty()) << "the checks are silent";

    // Outside the window the pause action explains and changes nothing.
    S().acTogglePauseExecute();
    EXPECT_FALSE(S().IsRunning);
    // The single box comes from the pause action. The checks above left the list empty.
    ASSERT_EQ(Boxes.Shown.size(), 1);
    EXPECT_TRUE(Boxes.Shown[0].Text.startsWith("Die Übung kann nicht gestartet werden"));
}

TEST_F(SchedulerTest, TheCheckRunsOnlyWhereItHasWork)
{
    Start();
    // The countdown has its own timer, so without a window there is nothing to check periodically.
    EXPECT_FALSE(S().TimerFixedAndPossible()->isActive()) << "timer without a window";
    Host.Type = stFixedTimes;
    S().StartTypeChanged();
    EXPECT_FALSE(S().TimerFixedAndPossible()->isActive()) << "no fixed times";
    Settings.StartFixedTimes().Add(DT::EncodeTime(12, 15));
    // The time was added after the check had found nothing to do, so the check has to be started
    // again to take it into account.
    S().StartTimerFixedAndPossible();
    EXPECT_TRUE(S().TimerFixedAndPossible()->isActive());
    Host.Type = stManually;
    S().StartTypeChanged();
    EXPECT_FALSE(S().TimerFixedAndPossible()->isActive());
}

TEST_F(SchedulerTest, FixedTimeFiresOnceWithinItsToleranceAndAgainNextDay)
{
    Host.Type = stFixedTimes;
    Settings.StartFixedTimes().Add(DT::EncodeTime(12, 15));
    Start();
    // Fixed times need no countdown: its timer stays off and only the check runs.
    EXPECT_FALSE(S().Timer()->isActive());
    EXPECT_EQ(Host.Label, "Timer ist aus!");

    // Offers is the total so far, not the number for the row. On day 5 the check at 12:18 comes
    // three minutes late and still offers, since a check every five minutes will seldom hit 12:15
    // exactly. The one at 12:23 must not offer again.
    const struct {
        int Day, Hour, Minute;
        int Offers;
    } checks[] = {
        { 4, 12, 10, 0 },
        { 4, 12, 15, 1 }, // due
        { 4, 12, 20, 1 }, // still inside the tolerance: once only
        { 4, 12, 25, 1 },
        { 4, 18, 0, 1 },
        { 5, 12, 13, 1 },
        { 5, 12, 18, 2 }, // the next day
        { 5, 12, 23, 2 },
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(QStringLiteral("%1. %2:%3").arg(c.Day).arg(c.Hour).arg(c.Minute).toStdString());
        SetTime(c.Hour, c.Minute, c.Day);
        S().TimerFixedAndPossibleTimer();
        EXPECT_EQ(int(Host.Offers.size()), c.Offers);
    }
    EXPECT_EQ(Host.Shown.size(), 2);
}

TEST_F(SchedulerTest, FixedTimeDueWhileThePrompterAsksJoinsItsAnswer)
{
    Host.Type = stFixedTimes;
    Settings.StartFixedTimes().Add(DT::EncodeTime(10, 0));
    Settings.StartFixedTimes().Add(DT::EncodeTime(14, 0));
    Start();
    // The two rounds use different days, 4 and 5, so that the fixed times are due again in the
    // second one.
    for (const bool accept : { false, true }) {
        SCOPED_TRACE(accept ? "Jetzt" : "15 min");
        const size_t offers = Host.Offers.size();
        const size_t shown = Host.Shown.size();
        SetTime(10, 2, accept ? 5 : 4);
        Host.Answers = { { accept, 15 } };
        int nested = 0;
        // Runs inside the open prompter. If the nested check opened another one, this hook would
        // run again and nested would go beyond 1.
        Host.DuringPrompter = [&] {
            ++nested;
            SetTime(14, 2, accept ? 5 : 4); // the prompter was left open until the next time
            S().TimerFixedAndPossibleTimer();
        };
        S().TimerFixedAndPossibleTimer();
        // Later offers in this round must not run the nested check again.
        Host.DuringPrompter = nullptr;
        EXPECT_EQ(nested, 1) << "one prompter at a time";
        EXPECT_EQ(Host.Offers.size(), offers + 1);
        EXPECT_EQ(Host.Shown.size(), shown + (accept ? 1 : 0));
        // The 14:00 time was served by that answer: its window brings no second offer.
        SetTime(14, 5, accept ? 5 : 4);
        S().TimerFixedAndPossibleTimer();
        EXPECT_EQ(Host.Offers.size(), offers + 1);
        if (!accept) {
            // The postponement brings the offer back for both.
            EXPECT_NEAR(S().PostponedUntil(), DT::FromQDateTime(QDateTime(QDate(2024, 3, 4), QTime(14, 17))),
                DT::OneSecond);
            SetTime(14, 17);
            S().TimerPostponedTimer();
            EXPECT_EQ(Host.Offers.size(), offers + 2);
        }
    }
}

TEST_F(SchedulerTest, FixedTimeLateInTheEveningFiresAfterMidnightInANightWindow)
{
    Host.Type = stFixedTimes;
    // The check at 23:55 is too early and the next one falls on 0:00 of the following day. The due
    // time has to be found three minutes back, across midnight, and inside a window that itself
    // runs from 22:00 to 6:00.
    Settings.StartFixedTimes().Add(DT::EncodeTime(23, 57));
    Settings.SetUseExercisesPossibleFromTo(true);
    Settings.SetExercisesPossibleFrom(DT::EncodeTime(22, 0));
    Settings.SetExercisesPossibleTo(DT::EncodeTime(6, 0));
    Start();
    const struct {
        int Day, Hour, Minute;
        int Offers;
    } checks[] = { { 4, 23, 55, 0 }, { 5, 0, 0, 1 }, { 5, 0, 5, 1 }, { 5, 23, 55, 1 }, { 6, 0, 0, 2 } };
    // The total goes to 1 at the first midnight, stays there at 0:05 and at 23:55, and reaches 2
    // at the second midnight. The offer thus belongs to the day of its fixed time, not to the day
    // of the check.
    for (const auto& c : checks) {
        SCOPED_TRACE(QStringLiteral("%1. %2:%3").arg(c.Day).arg(c.Hour).arg(c.Minute).toStdString());
        SetTime(c.Hour, c.Minute, c.Day);
        S().TimerFixedAndPossibleTimer();
        EXPECT_EQ(int(Host.Offers.size()), c.Offers);
    }
}

TEST_F(SchedulerTest, PostponedFixedTimeOfferComesBackAfterTheWaitingTime)
{
    Host.Type = stFixedTimes;
    Settings.StartFixedTimes().Add(DT::EncodeTime(12, 15));
    Start();
    SetTime(12, 16);
    // Postponed at 12:16 by 10 minutes, so the offer is due again at 12:26.
    Host.Answers = { { false, 10 } };
    S().TimerFixedAndPossibleTimer();
    EXPECT_EQ(Host.Offers.size(), 1);
    ASSERT_TRUE(S().TimerPostponed()->isActive());
    EXPECT_EQ(S().TimerPostponed()->interval(), 10 * 60 * 1000);

    SetTime(12, 21); // the five-minute check does not repeat it
    S().TimerFixedAndPossibleTimer();
    EXPECT_EQ(Host.Offers.size(), 1);

    // From 12:21 to 12:25, one minute short. The handler compares with the clock, does not trust
    // that its interval has passed, and starts the timer again for the rest.
    Clock.AdvanceSeconds(4 * 60); // woken early (clock changed): sleeps on
    S().TimerPostponedTimer();
    EXPECT_EQ(Host.Offers.size(), 1);
    EXPECT_TRUE(S().TimerPostponed()->isActive());

    Clock.AdvanceSeconds(60);
    S().TimerPostponedTimer();
    ASSERT_EQ(Host.Offers.size(), 2);
    // Only the second offer was accepted, because the answer list held a single refusal.
    EXPECT_EQ(Host.Shown.size(), 1);
    EXPECT_FALSE(S().TimerPostponed()->isActive());
    // Zero stands for no postponement.
    EXPECT_EQ(S().PostponedUntil(), 0);
}

TEST_F(SchedulerTest, PostponedOfferIsDroppedWhenTheStartTypeChanges)
{
    Host.Type = stFixedTimes;
    Settings.StartFixedTimes().Add(DT::EncodeTime(12, 15));
    Start();
    SetTime(12, 15);
    Host.Answers = { { false, 30 } };
    S().TimerFixedAndPossibleTimer();
    ASSERT_TRUE(S().TimerPostponed()->isActive());
    Host.Type = stManually;
    S().StartTypeChanged();
    EXPECT_FALSE(S().TimerPostponed()->isActive());
    Clock.AdvanceSeconds(3600);
    // Called directly although the timer is stopped: the postponement itself is gone too, so an
    // event that still arrives brings no offer.
    S().TimerPostponedTimer();
    EXPECT_EQ(Host.Offers.size(), 1);
}

TEST_F(SchedulerTest, ManualStartsResetTheCountdownExceptAVitalizer)
{
    Start();
    // A mark to tell a reset from a countdown left alone. It is set again before each start whose
    // effect is of interest.
    S().SecondsToGo = 100;
    S().StartRandom(etVitalizer);
    ASSERT_EQ(Host.Shown.size(), 1);
    EXPECT_EQ(Host.Shown[0]->ExerciseType(), etVitalizer);
    EXPECT_EQ(Host.SoundSources[0], &VitalizerSound);
    EXPECT_EQ(S().SecondsToGo, 100);
    EXPECT_TRUE(S().Timer()->isActive()) << "released after the exercise";

    S().StartRandom(etActivePause);
    // The full 900 seconds with nothing counted at once, unlike the 899 after an accepted offer.
    EXPECT_EQ(S().SecondsToGo, 900);
    S().SecondsToGo = 100;
    S().StartSelected(etEyeRelaxing, EyeRelaxing.Items(1));
    EXPECT_EQ(Host.Shown.back(), EyeRelaxing.Items(1));
    EXPECT_EQ(S().SecondsToGo, 900);
    S().SecondsToGo = 100;
    S().StartSelected(etVitalizer, Vitalizer.Items(2));
    EXPECT_EQ(S().SecondsToGo, 100);
    EXPECT_TRUE(Host.Offers.empty()) << "manual starts show no prompter";
    // Manual starts do not count towards the rhythm, so the next offer is of the same kind as it
    // would have been without them.
    EXPECT_EQ(S().ActivePauseCount, 0);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SchedulerTest, ManualStartsHoldTheTimersMeanwhile)
{
    // The window is needed for the second timer: with the countdown alone the check would not run,
    // and its hold could not be seen.
    Settings.SetUseExercisesPossibleFromTo(true);
    Settings.SetExercisesPossibleFrom(DT::EncodeTime(8, 0));
    Settings.SetExercisesPossibleTo(DT::EncodeTime(18, 0));
    Start();
    // Both start as true, so the expectations fail if the exercise is never shown.
    bool tick = true, check = true;
    Host.DuringExercise = [&](const TGetExerciseEvent&) {
        tick = S().Timer()->isActive();
        check = S().TimerFixedAndPossible()->isActive();
    };
    S().StartRandom(etEyeRelaxing);
    EXPECT_FALSE(tick);
    EXPECT_FALSE(check);
    // A hold stops the timers but leaves IsRunning alone, unlike a pause, so the user sees no
    // change of state.
    EXPECT_TRUE(S().IsRunning) << "the display is not changed";
    EXPECT_TRUE(S().Timer()->isActive());
    EXPECT_TRUE(S().TimerFixedAndPossible()->isActive());
}

TEST_F(SchedulerTest, ForbiddenManualStartsLeaveOnlyTheVitalizer)
{
    Settings.SetAllowExercisesStartManually(false);
    Start();
    S().StartRandom(etActivePause);
    S().StartRandom(etEyeRelaxing);
    S().StartSelected(etActivePause, ActivePause.Items(0));
    S().StartSelected(etEyeRelaxing, EyeRelaxing.Items(0));
    EXPECT_TRUE(Host.Shown.empty());
    // The forbidden starts are passed over without a message.
    EXPECT_TRUE(Boxes.Shown.empty());
    S().StartRandom(etVitalizer);
    S().StartSelected(etVitalizer, Vitalizer.Items(0));
    EXPECT_EQ(Host.Shown.size(), 2);
}

TEST_F(SchedulerTest, ManualStartsOutsideTheWindow)
{
    Settings.SetUseExercisesPossibleFromTo(true);
    Settings.SetExercisesPossibleFrom(DT::EncodeTime(8, 0));
    Settings.SetExercisesPossibleTo(DT::EncodeTime(9, 0));
    // The user's own window does not bind manual starts.
    S().StartRandom(etActivePause);
    EXPECT_EQ(Host.Shown.size(), 1);
    // The administrator's does, with its message.
    Settings.SetAllowOwnExercisesPossibleFromTo(false);
    S().StartRandom(etActivePause);
    S().PlaySelected(ActivePause.Items(0), false);
    EXPECT_EQ(Host.Shown.size(), 1);
    EXPECT_EQ(Boxes.Shown.size(), 2);
    S().PlaySelected(nullptr, false); // no selected item: nothing, no message
    EXPECT_EQ(Boxes.Shown.size(), 2);
}

TEST_F(SchedulerTest, ErrorTexts)
{
    SetActive(ActivePause, false);
    SetActive(EyeRelaxing, false);
    SetActive(Vitalizer, false);
    // The four actions are called in the order of the texts below. The pause action speaks of the
    // timed exercises, while each menu start names just its own kind.
    S().acTogglePauseExecute();
    S().StartRandom(etActivePause);
    S().StartRandom(etEyeRelaxing);
    S().StartRandom(etVitalizer);
    EXPECT_EQ(Boxes.Texts(),
        QStringList({
            "Es sind keine Übungen für den zeitgesteuerten Start ausgewählt.\r\n\r\nMarkieren Sie bitte mindestens "
            "eine Übung auf dem Register \"Aktivpause\" oder \"Augenrelaxing\"",
            "Es sind keine Aktivpausen vorhanden.",
            "Es sind keine Augenrelaxings vorhanden.",
            "Es sind keine Vitalizer vorhanden.",
        }));
    for (const auto& shown : Boxes.Shown) {
        EXPECT_EQ(shown.Type, TMsgDlgType::mtError);
        EXPECT_EQ(shown.Buttons, mbOK);
    }
    // The pause action reported its error without starting the countdown.
    EXPECT_FALSE(S().IsRunning);
}

TEST_F(SchedulerTest, FollowUpExercisesComeFromTheKindsList)
{
    TExercise* before = nullptr;
    std::vector<TExerciseType> got;
    TExercise* vitalizerKept = nullptr;
    // The host passes on the callback through which a running exercise asks for the next one. The
    // last argument is both input and output.
    Host.DuringExercise = [&](const TGetExerciseEvent& next) {
        for (TExerciseType t : { etActivePause, etEyeRelaxing, etFitnessTip }) {
            TExercise* e = nullptr;
            next(nullptr, t, e);
            ASSERT_NE(e, nullptr);
            got.push_back(e->ExerciseType());
        }
        before = Vitalizer.Items(0);
        vitalizerKept = before;
        // For a vitalizer the callback leaves the pointer as it was, so the caller goes on with
        // the same exercise. The other kinds replace it from their lists.
        next(nullptr, etVitalizer, vitalizerKept);
    };
    ASSERT_TRUE(S().PlayNextExercise());
    EXPECT_EQ(got, std::vector<TExerciseType>({ etActivePause, etEyeRelaxing, etFitnessTip }));
    EXPECT_EQ(vitalizerKept, before);
    EXPECT_EQ(S().ActivePauseCount, 1) << "follow-ups do not count";

    // A list with nothing to give answers none.
    SetActive(FitnessTip, false);
    TExercise* tip = FitnessTip.Items(0);
    // The pointer holds an exercise before the call and null after it. The caller therefore has to
    // check the result and cannot rely on its old value being kept.
    S().EvGetNextExercise(nullptr, etFitnessTip, tip);
    EXPECT_EQ(tip, nullptr);
}

TEST_F(SchedulerTest, HoldsNest)
{
    // With a window in use both timers run, so the holds can be checked on each of them.
    Settings.SetUseExercisesPossibleFromTo(true);
    Settings.SetExercisesPossibleFrom(DT::EncodeTime(8, 0));
    Settings.SetExercisesPossibleTo(DT::EncodeTime(18, 0));
    Start();
    S().PauseTimersInternBegin();
    S().PauseTimersInternBegin();
    EXPECT_FALSE(S().Timer()->isActive());
    S().PauseTimersInternEnd();
    EXPECT_FALSE(S().Timer()->isActive()) << "the outer hold is still on";
    EXPECT_FALSE(S().TimerFixedAndPossible()->isActive());
    S().PauseTimersInternEnd();
    EXPECT_TRUE(S().Timer()->isActive());
    EXPECT_TRUE(S().TimerFixedAndPossible()->isActive());
    // The count stops at zero. If it became negative, the next begin would only bring it back to
    // zero and hold nothing.
    S().PauseTimersInternEnd(); // an unmatched end changes nothing
    EXPECT_EQ(S().HoldCount(), 0);
}

// One exercise at a time: a start from the notification menu, a due fixed
// time or the countdown while an exercise is on screen takes nothing from
// the queues, shows nothing and leaves the countdown and the holds alone.
TEST(SchedulerBusyTest, StartsWhileAnExerciseIsOnScreenChangeNothing)
{
    using TStep = std::function<void(TSchedulerFixture&)>;
    // The steps take the fixture as an argument because each case builds its own.
    const TStep menuStart = [](TSchedulerFixture& f) { f.Scheduler->StartRandom(etActivePause); };
    const TStep fixedTimeAt1215 = [](TSchedulerFixture& f) {
        f.SetTime(12, 15);
        f.Scheduler->TimerFixedAndPossibleTimer();
    };
    const TStep countdownAtZero = [](TSchedulerFixture& f) {
        // The next tick takes this to zero, which brings the offer. The host accepts it, as no
        // answers are set, and the exercise appears.
        f.Scheduler->SecondsToGo = 1;
        f.Scheduler->TimerTimer();
    };
    const struct {
        const char* Name;
        TStartType Type;
        TStep First; // shows the first exercise
        TStep Second; // runs while it is on screen
    } cases[] = {
        { "menu, then menu", stTimer, menuStart, menuStart },
        { "menu, then eye relaxing", stTimer, menuStart,
            [](TSchedulerFixture& f) { f.Scheduler->StartRandom(etEyeRelaxing); } },
        { "menu, then vitalizer", stTimer, menuStart,
            [](TSchedulerFixture& f) { f.Scheduler->StartRandom(etVitalizer); } },
        { "menu, then a selected one", stTimer, menuStart,
            [](TSchedulerFixture& f) { f.Scheduler->StartSelected(etEyeRelaxing, f.EyeRelaxing.Items(0)); } },
        { "fixed time, then the next fixed time", stFixedTimes, fixedTimeAt1215,
            [](TSchedulerFixture& f) {
                f.SetTime(14, 0);
                f.Scheduler->TimerFixedAndPossibleTimer();
            } },
        { "fixed time, then the menu", stFixedTimes, fixedTimeAt1215, menuStart },
        { "countdown, then the menu", stTimer, countdownAtZero, menuStart },
        { "menu, then the countdown's tick at zero", stTimer,
            [&](TSchedulerFixture& f) {
                // Set before the manual start, so that the tick during the exercise finds the
                // countdown at its end, where it would otherwise make an offer.
                f.Scheduler->SecondsToGo = 0;
                menuStart(f);
            },
            [](TSchedulerFixture& f) { f.Scheduler->TimerTimer(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSchedulerFixture f;
        f.Host.Type = c.Type;
        // These matter to the two cases with stFixedTimes. The steps of the others never call the
        // check.
        f.Settings.StartFixedTimes().Add(DT::EncodeTime(12, 15));
        f.Settings.StartFixedTimes().Add(DT::EncodeTime(14, 0));
        f.Scheduler->StartTimerIfPossible();
        f.Scheduler->StartTimerFixedAndPossible();
        bool ran = false;
        f.Host.DuringExercise = [&](const TGetExerciseEvent&) {
            // The hook runs for every exercise shown. If the second step did show one, this return
            // would prevent endless nesting, and the checks below would report it.
            if (ran)
                return;
            ran = true;
            EXPECT_TRUE(f.Scheduler->ExerciseShowing());
            // Puts the remaining entries of the three lists into one string, so that a single
            // comparison covers them all and a failure prints the contents.
            auto queues = [&f] {
                return (QStringList { f.ActivePause.Order().join(','), f.EyeRelaxing.Order().join(','),
                            f.Vitalizer.Order().join(',') })
                    .join(QLatin1Char('|'))
                    .toStdString();
            };
            const std::string before = queues();
            // Taken while the first exercise is already open. What the first start itself changed
            // is part of these values, so any difference comes from the second one.
            const int seconds = f.Scheduler->SecondsToGo, count = f.Scheduler->ActivePauseCount;
            const int holds = f.Scheduler->HoldCount(), changed = f.Host.SettingsChanged;
            const size_t offers = f.Host.Offers.size();
            const bool ticking = f.Scheduler->Timer()->isActive();
            c.Second(f);
            // The first exercise is already recorded when the hook runs, so 1 means that nothing
            // was added.
            EXPECT_EQ(f.Host.Shown.size(), 1);
            EXPECT_EQ(f.Host.Offers.size(), offers) << "no prompter";
            EXPECT_EQ(queues(), before) << "nothing taken from the queues";
            EXPECT_EQ(f.Scheduler->SecondsToGo, seconds);
            EXPECT_EQ(f.Scheduler->ActivePauseCount, count);
            EXPECT_EQ(f.Scheduler->HoldCount(), holds);
            EXPECT_EQ(f.Scheduler->Timer()->isActive(), ticking);
            EXPECT_EQ(f.Host.SettingsChanged, changed);
            EXPECT_TRUE(f.Boxes.Shown.empty());
        };
        c.First(f);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(f.Scheduler->ExerciseShowing());
        // The refused start must not leave a hold behind, or the timers would stay stopped after
        // the first exercise.
        EXPECT_EQ(f.Scheduler->HoldCount(), 0);
        // Afterwards starts work again.
        f.Host.DuringExercise = nullptr;
        // Shows that the busy state ended with the exercise. The total of 2 is the first one and
        // this one.
        f.Scheduler->StartRandom(etEyeRelaxing);
        EXPECT_EQ(f.Host.Shown.size(), 2);
    }
}

TEST_F(SchedulerTest, AManualStartDuringTheOfferDoesNotRestartTheTick)
{
    // The notification menu works while the prompter is open.
    Start();
    S().SecondsToGo = 1;
    bool tickAfterManual = true;
    Host.DuringPrompter = [&] {
        // Limits the manual start to the first offer, should another one open.
        if (Host.Offers.size() == 1) {
            // The vitalizer takes and releases its own hold while the offer is open. Its release
            // must not start the tick again, because the offer still needs it stopped.
            S().StartRandom(etVitalizer);
            tickAfterManual = S().Timer()->isActive();
        }
    };
    S().TimerTimer();
    EXPECT_FALSE(tickAfterManual);
    EXPECT_EQ(Host.Offers.size(), 1);
    EXPECT_TRUE(S().Timer()->isActive());
}

TEST_F(SchedulerTest, PausingAndResumingDuringTheOfferOpensNoSecondPrompter)
{
    Start();
    S().SecondsToGo = 1;
    Host.DuringPrompter = [&] {
        S().acTogglePauseExecute(); // "Pause" in the notification menu
        // Resuming would normally start the countdown again. The extra tick after it stands for a
        // timer event that arrives while the prompter is still open.
        S().acTogglePauseExecute(); // "Weiter"
        S().TimerTimer();
    };
    S().TimerTimer();
    EXPECT_EQ(Host.Offers.size(), 1);
    // The pause and its end cancel out, so the countdown is running once the offer is over.
    EXPECT_TRUE(S().IsRunning);
}

TEST_F(SchedulerTest, TimerComesBackWhenThePrompterFails)
{
    Start();
    S().SecondsToGo = 1;
    Host.DuringPrompter = [] { throw std::runtime_error("prompter"); };
    // The exception reaches the caller, but the timer is started again on the way out. Otherwise
    // one failed prompter would end the countdown for good.
    EXPECT_THROW(S().TimerTimer(), std::runtime_error);
    EXPECT_TRUE(S().Timer()->isActive());

    Host.DuringPrompter = nullptr;
    Host.DuringExercise = [](const TGetExerciseEvent&) { throw std::runtime_error("player"); };
    EXPECT_THROW(S().StartRandom(etActivePause), std::runtime_error);
    // The hold of the manual start is released although the player threw. A hold left over would
    // keep both timers stopped.
    EXPECT_EQ(S().HoldCount(), 0);
    EXPECT_TRUE(S().Timer()->isActive());
}

TEST_F(SchedulerTest, PrompterSoundFollowsTheChoice)
{
    for (int index : { 0, 1, 2, 3 }) {
        Host.SoundIndex = index;
        S().PlayNextExercise();
    }
    // The sound that is played is numbered one above the chosen index, so 0 to 3 give 1 to 4.
    EXPECT_EQ(Host.Sounds, std::vector<int>({ 1, 2, 3, 4 }));
}

TEST(SchedulerIdleTest, WithoutIdleTimeTheUserIsToldOnce)
{
    TSchedulerFixture f;
    // Set after the fixture is built, because the fixture brings its own fake idle time, which
    // this call replaces.
    SetIdleTime(nullptr); // the null source: no idle time on this desktop
    f.Scheduler->StartTimerIfPossible();
    f.Scheduler->StartTimer(false);
    // The countdown is started a second time, yet the notice appears just once. Missing idle time
    // does not prevent the countdown from running.
    f.Scheduler->StartTimer(true);
    EXPECT_EQ(f.Host.Notices, QStringList({ TScheduler::NoIdleTimeText() }));
    EXPECT_TRUE(f.Scheduler->IsRunning);
}

TEST(SchedulerFormatTest, CountdownFormat)
{
    EXPECT_EQ(FormatCountdown(0), "00:00:00");
    EXPECT_EQ(FormatCountdown(899), "00:14:59");
    // The last second below 12 hours, 43200 - 1, which is also what a postponement by 720 minutes
    // shows first.
    EXPECT_EQ(FormatCountdown(43199), "11:59:59");
    EXPECT_EQ(FormatCountdown(30000), "08:20:00");
    // The sign is dropped, so a negative value looks like a positive one.
    EXPECT_EQ(FormatCountdown(-5), "00:00:05");
    // Whole days are dropped: 86461 seconds leave 61, which is one minute and one second. A
    // countdown of a day or more would not show its real length.
    EXPECT_EQ(FormatCountdown(86400 + 61), "00:01:01");
}

} // namespace
