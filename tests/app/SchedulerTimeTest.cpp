// Days and nights through the scheduler on a clock with a real time zone:
// the changes to and from summer time, midnight, a wall clock set forward or
// back while the program runs, and a time zone changed between two starts.
// Every second is one tick of the countdown; the five-minute check runs
// every 300 s of the monotonic clock, as its timer does.
//
// Decided: a fixed time inside the hour that does not exist (02:30 on the
// night the clocks go forward) is skipped, like a time the computer slept
// through or a wall clock set forward over it; in autumn the 02:30 that
// comes twice is offered once.
#include "SchedulerTestHost.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// UTC runs on with the monotonic clock; the wall clock is UTC plus the
// zone's offset plus what the user set it forward or back by.
class TZoneClock final : public IClock {
public:
    TZoneClock(const QByteArray& Zone, const QDateTime& StartLocal)
        : FZone(Zone)
    {
        FUtcMs = QDateTime(StartLocal.date(), StartLocal.time(), FZone).toMSecsSinceEpoch();
        SetClock(this);
    }
    ~TZoneClock() override { SetClock(nullptr); }
    QDateTime Wall() const { return QDateTime::fromMSecsSinceEpoch(FUtcMs + FShiftMs, FZone); }
    TDateTime Now() const override
    {
        const QDateTime w = Wall();
        return DT::FromQDateTime(QDateTime(w.date(), w.time()));
    }
    qint64 MonotonicMs() const override { return FMonoMs; }
    void Run(qint64 Ms)
    {
        FUtcMs += Ms;
        FMonoMs += Ms;
    }
    void SetWallBy(qint64 Ms) { FShiftMs += Ms; }
    void SetZone(const QByteArray& Zone) { FZone = QTimeZone(Zone); }

private:
    QTimeZone FZone;
    qint64 FUtcMs = 0;
    qint64 FShiftMs = 0;
    qint64 FMonoMs = 1000000;
};

constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;
constexpr qint64 Hour = 60 * Minute;
constexpr qint64 Day = 24 * Hour;

struct TEvent {
    qint64 AtMs; // after the start, on the monotonic clock
    qint64 WallByMs = 0; // the user sets the wall clock by this much
    const char* NewZone = nullptr; // the program ends and starts again in this zone
};

struct TTimeCase {
    const char* Name;
    TStartType Type;
    const char* Start; // local wall clock, Europe/Berlin
    qint64 RunMs;
    std::vector<TEvent> Events;
    // Fixed times: the wall clock of each offer, "dd.MM. HH:mm".
    QStringList Offers;
};

class SchedulerTimeTest : public ::testing::TestWithParam<TTimeCase>, public TSchedulerFixture {
protected:
    std::vector<QString> WallAtOffer;
    std::vector<qint64> MonoAtOffer;

    std::unique_ptr<TScheduler> NewScheduler()
    {
        auto s = std::make_unique<TScheduler>(Host, Settings,
            TSchedulerLists { ActivePause, EyeRelaxing, Vitalizer, FitnessTip, VitalizerSound, ExerciseSound });
        s->ResetSecondsToGo();
        s->StartTimerIfPossible();
        s->StartTimerFixedAndPossible();
        return s;
    }
};

// Berlin 2026: summer time from 29 March 02:00 (to 03:00), back on
// 25 October 03:00 (to 02:00).
const TTimeCase TimeCases[] = {
    { "SpringForwardSkipsTheHourThatDoesNotExist", stFixedTimes, "2026-03-28T20:00", 2 * Day, {},
        { "28.03. 23:00", "29.03. 01:00", "29.03. 03:00", "29.03. 23:00", "30.03. 01:00", "30.03. 02:30",
            "30.03. 03:00" } },
    { "FallBackOffersTheTwiceComingTimeOnce", stFixedTimes, "2026-10-24T20:00", 2 * Day, {},
        { "24.10. 23:00", "25.10. 01:00", "25.10. 02:30", "25.10. 03:00", "25.10. 23:00", "26.10. 01:00",
            "26.10. 02:30", "26.10. 03:00" } },
    { "MidnightAndAWeek", stFixedTimes, "2026-06-01T12:00", 7 * Day, {},
        { "01.06. 23:00", "02.06. 01:00", "02.06. 02:30", "02.06. 03:00", "02.06. 23:00", "03.06. 01:00",
            "03.06. 02:30", "03.06. 03:00", "03.06. 23:00", "04.06. 01:00", "04.06. 02:30", "04.06. 03:00",
            "04.06. 23:00", "05.06. 01:00", "05.06. 02:30", "05.06. 03:00", "05.06. 23:00", "06.06. 01:00",
            "06.06. 02:30", "06.06. 03:00", "06.06. 23:00", "07.06. 01:00", "07.06. 02:30", "07.06. 03:00",
            "07.06. 23:00", "08.06. 01:00", "08.06. 02:30", "08.06. 03:00" } },
    // At 02:40 the clock goes back to 01:40: 02:30 comes round again.
    { "WallClockBackAnHour", stFixedTimes, "2026-06-01T22:00", 8 * Hour, { { 4 * Hour + 40 * Minute, -Hour } },
        { "01.06. 23:00", "02.06. 01:00", "02.06. 02:30", "02.06. 03:00" } },
    // At 00:10 the clock goes forward to 01:10: 01:00 is jumped over.
    { "WallClockForwardAnHour", stFixedTimes, "2026-06-01T22:00", 6 * Hour, { { 2 * Hour + 10 * Minute, Hour } },
        { "01.06. 23:00", "02.06. 02:30", "02.06. 03:00" } },
    // At 03:10 on the 2nd the clock goes back to the 1st, 03:10: the day
    // that comes again brings nothing twice, the day after it all.
    { "WallClockBackADay", stFixedTimes, "2026-06-01T22:00", 2 * Day + 6 * Hour,
        { { 5 * Hour + 10 * Minute, -Day } },
        { "01.06. 23:00", "02.06. 01:00", "02.06. 02:30", "02.06. 03:00", "02.06. 23:00", "03.06. 01:00",
            "03.06. 02:30", "03.06. 03:00" } },
    // At 00:10 on the 2nd the clock goes forward to the 3rd, 00:10.
    { "WallClockForwardADay", stFixedTimes, "2026-06-01T22:00", 6 * Hour, { { 2 * Hour + 10 * Minute, Day } },
        { "01.06. 23:00", "03.06. 01:00", "03.06. 02:30", "03.06. 03:00" } },
    // Ended at 02:40 in Berlin, started again in London, where it is 01:40.
    { "TimeZoneChangedBetweenTwoStarts", stFixedTimes, "2026-06-01T22:00", 8 * Hour,
        { { 4 * Hour + 40 * Minute, 0, "Europe/London" } },
        { "01.06. 23:00", "02.06. 01:00", "02.06. 02:30", "02.06. 02:30", "02.06. 03:00" } },
    // The countdown counts seconds of work, whatever the wall clock does.
    { "CountdownAcrossSpringForward", stTimer, "2026-03-29T01:00", 3 * Hour, {}, {} },
    { "CountdownAcrossFallBack", stTimer, "2026-10-25T01:00", 3 * Hour, {}, {} },
    { "CountdownWallClockForwardAndBack", stTimer, "2026-06-01T10:00", 5 * Hour,
        { { Hour + 7 * Minute, Hour }, { 2 * Hour + 3 * Minute, -Hour }, { 3 * Hour + 1 * Minute, Day },
            { 4 * Hour + 11 * Minute, -Day } },
        {} },
    { "CountdownTimeZoneChangedBetweenTwoStarts", stTimer, "2026-06-01T10:00", 2 * Hour,
        { { Hour + 7 * Minute, 0, "America/New_York" } }, {} },
};

TEST_P(SchedulerTimeTest, FixedTimesFollowTheWallClockOnceAndTheCountdownTheMonotonicClock)
{
    const TTimeCase& c = GetParam();
    TZoneClock clock("Europe/Berlin", QDateTime::fromString(QString::fromLatin1(c.Start), Qt::ISODate));
    Host.Type = c.Type;
    Host.Interval = 15;
    Settings.StartFixedTimes().FromString(QStringLiteral("01:00,02:30,03:00,23:00"), QStringLiteral("HH:NN"), QLatin1Char(','));
    Host.DuringPrompter = [&] {
        WallAtOffer.push_back(clock.Wall().toString(QStringLiteral("dd.MM. HH:mm")));
        MonoAtOffer.push_back(clock.MonotonicMs());
    };
    Scheduler = NewScheduler();

    size_t next = 0;
    for (qint64 t = 0; t < c.RunMs; t += Second) {
        while (next < c.Events.size() && c.Events[next].AtMs <= t) {
            const TEvent& e = c.Events[next++];
            clock.SetWallBy(e.WallByMs);
            if (e.NewZone) {
                // The settings file keeps the times; what was offered is
                // not kept.
                const QString times = Settings.StartFixedTimes().ToString(QStringLiteral("HH:NN"), QStringLiteral(","));
                Scheduler.reset();
                clock.SetZone(e.NewZone);
                Settings.StartFixedTimes().FromString(times, QStringLiteral("HH:NN"), QLatin1Char(','));
                Scheduler = NewScheduler();
            }
        }
        clock.Run(Second);
        Scheduler->TimerTimer();
        if ((t + Second) % (5 * Minute) == 0)
            Scheduler->TimerFixedAndPossibleTimer();
    }

    if (c.Type == stFixedTimes) {
        EXPECT_EQ(QStringList(WallAtOffer.begin(), WallAtOffer.end()).join(QStringLiteral(", ")).toStdString(),
            c.Offers.join(QStringLiteral(", ")).toStdString());
        return;
    }
    // The countdown: one offer every 15 minutes of work (less the second
    // that counts at once after each offer; the exercise takes no time
    // here), counted afresh after a restart.
    const bool restarted = std::any_of(c.Events.begin(), c.Events.end(), [](const TEvent& e) { return e.NewZone; });
    ASSERT_GE(MonoAtOffer.size(), 2u);
    for (size_t i = 1; i < MonoAtOffer.size(); ++i) {
        if (MonoAtOffer[i] - MonoAtOffer[i - 1] != 15 * Minute - Second)
            EXPECT_TRUE(restarted) << "offer " << i << " after " << (MonoAtOffer[i] - MonoAtOffer[i - 1]) / Second
                                   << " s";
    }
    EXPECT_EQ(qint64(MonoAtOffer.size()), c.RunMs / (15 * Minute) - (restarted ? 1 : 0));
}

// A postponed offer of the fixed times is a waiting time: the wall clock
// set forward or back (or summer time) neither brings it early nor late.
TEST(SchedulerTimeTestPostponed, ComesBackAfterItsWaitingTimeWhateverTheWallClockDoes)
{
    for (const qint64 by : { -Day, -Hour, Hour, Day }) {
        SCOPED_TRACE(by / Minute);
        TSchedulerFixture f;
        TZoneClock clock("Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(1, 58)));
        f.Host.Type = stFixedTimes;
        f.Settings.StartFixedTimes().Add(DT::EncodeTime(2, 0));
        f.Scheduler->StartTimerFixedAndPossible();
        f.Host.Answers = { { false, 10 } };
        clock.Run(2 * Minute);
        f.Scheduler->TimerFixedAndPossibleTimer();
        ASSERT_EQ(f.Host.Offers.size(), 1u);
        clock.SetWallBy(by);
        // The timer wakes after its ten minutes (and, set back, not before).
        clock.Run(10 * Minute - Second);
        f.Scheduler->TimerPostponedTimer();
        EXPECT_EQ(f.Host.Offers.size(), 1u) << "early";
        clock.Run(Second);
        f.Scheduler->TimerPostponedTimer();
        EXPECT_EQ(f.Host.Offers.size(), 2u) << "not after its ten minutes";
    }
}

INSTANTIATE_TEST_SUITE_P(Berlin, SchedulerTimeTest, ::testing::ValuesIn(TimeCases),
    [](const ::testing::TestParamInfo<TTimeCase>& Info) { return std::string(Info.param.Name); });

} // namespace
