/*
 * Checks the daily exercise times and the text parsing around them: a time list is read from and
 * written to its stored text, then asked under a fake clock whether an exercise is due. Due checks
 * pass no time of their own, so each test sets the clock first and then calls MustPlayExerciseNow.
 * The result depends on the list's times and on the Executed flag that earlier calls left behind,
 * so the order of calls matters. Further tests cover copying and sorting of lists, the
 * fixed-position date parser, the key filter and the locale-aware time parser.
 */
#include "MvdUtil.h"

#include "CustomIniFile.h"
#include "Fakes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A time of day without a date, as a fraction of a day: T(6, 0) is 0.25.
TDateTime T(int h, int m, int s = 0) { return DT::EncodeTime(h, m, s); }

// A working day with the given time of day.
TDateTime At(int h, int m, int s = 0, int dayOffset = 0)
{
    // The date is fixed so that results never depend on today; dayOffset 1 moves the same time to
    // the next day, for checks past midnight.
    return DT::FromQDateTime(QDateTime(QDate(2024, 3, 4).addDays(dayOffset), QTime(h, m, s)));
}

QString Stored(const TMvdTimeList& l) { return l.ToString(MvdTimeFormat, MvdTimeSep); }

} // namespace

TEST(MvdTimeList, FromStringReadsTheStoredText)
{
    // The parser goes by position, not by separator. In " 14:00" the hour comes from " 1", the "4"
    // is skipped and the minute comes from ":0", hence 01:00. In "1015" the hour is 10, the third
    // character is skipped and the minute is the "5" left over.
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        { "10:00,14:00", "10:00,14:00" },
        { "", "" },
        { "10:00, 14:00", "10:00,01:00" }, // the blank shifts the piece by one position
        { "9:30", "00:00" }, // not zero-padded: the hour reads "9:"
        { "25:00", "00:00" },
        { "10:60", "00:00" },
        { "ab:cd", "00:00" },
        { "10:00,", "10:00" }, // a separator at the end opens no piece
        { ",10:00", "00:00,10:00" },
        { "10:00,,14:00", "10:00,00:00,14:00" },
        { "10:15:59", "10:15" }, // positions beyond the format are ignored
        { "1015", "10:05" }, // the third position is skipped whatever it holds
        { "23:59,00:00,07:05", "23:59,00:00,07:05" },
    };
    for (const auto& c : cases) {
        TMvdTimeList l;
        l.Add(T(8, 0)); // replaced, not kept
        l.FromString(QString::fromUtf8(c.In), MvdTimeFormat, QLatin1Char(','));
        EXPECT_EQ(Stored(l), QString::fromUtf8(c.Out)) << c.In;
        // Times just read must be free to fire, so none may start as executed.
        for (const auto& item : l)
            EXPECT_FALSE(item->Executed());
    }
}

TEST(MvdTimeList, ToStringUsesTheGivenFormatAndSeparator)
{
    TMvdTimeList l;
    EXPECT_EQ(l.Add(T(9, 5)), 0);
    // The 30 seconds stay in the entry; whether they show depends on the format alone, as the two
    // calls below demonstrate.
    EXPECT_EQ(l.Add(T(14, 0, 30)), 1);
    EXPECT_EQ(l.ToString(QStringLiteral("HH:NN:SS"), QStringLiteral(";")), QStringLiteral("09:05:00;14:00:30"));
    EXPECT_EQ(l.ToString(QLocale(QLocale::German, QLocale::Germany), QLocale::ShortFormat, QStringLiteral(", ")),
        QStringLiteral("09:05, 14:00"));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The US text is built with Qt itself, because the space before AM or PM is not the same
    // character in all locale data.
    EXPECT_EQ(l.ToString(us, QLocale::ShortFormat, QStringLiteral(", ")),
        us.toString(QTime(9, 5), QLocale::ShortFormat) + QStringLiteral(", ")
            + us.toString(QTime(14, 0), QLocale::ShortFormat));
}

TEST(StrToDateFormatFast, ReadsDatesAndGivesTheDefaultForImpossibleValues)
{
    TDateTime d = 0;
    ASSERT_TRUE(DT::TryEncodeDate(2024, 1, 5, d));
    EXPECT_DOUBLE_EQ(StrToDateFormatFast(QStringLiteral("05.01.2024"), QStringLiteral("DD.MM.YYYY")), d);
    EXPECT_DOUBLE_EQ(StrToDateFormatFast(QStringLiteral("05.01.24"), QStringLiteral("DD.MM.YY")), d);
    // 06:00 is a quarter of a day, hence d + 0.25.
    EXPECT_DOUBLE_EQ(
        StrToDateFormatFast(QStringLiteral("2024-01-05 06:00"), QStringLiteral("YYYY-MM-DD HH:NN")), d + 0.25);
    // The last argument is what comes back for a date that does not exist; 30 February is not
    // rolled over into March.
    EXPECT_DOUBLE_EQ(StrToDateFormatFast(QStringLiteral("30.02.2024"), QStringLiteral("DD.MM.YYYY"), 2000, -1), -1);
    EXPECT_DOUBLE_EQ(StrToDateFormatFast(QStringLiteral("24:00"), QStringLiteral("HH:NN"), 2000, -1), -1);
    // Lower-case letters are no fields.
    EXPECT_DOUBLE_EQ(StrToDateFormatFast(QStringLiteral("10:30"), QStringLiteral("hh:nn")), 0);
}

TEST(MvdTimeList, FiresOncePerWindowAndAgainTheNextDay)
{
    TFakeClock clock;
    TMvdTimeList l;
    l.Add(T(10, 0));
    const TDateTime fiveMinutes = 5 * DT::OneMinute;

    // The steps share one list and build on each other. The window for 10:00 runs to 10:06, so
    // 10:05 is still inside and held back by the flag, while the call at 10:08 is outside and
    // clears it.
    const struct {
        TDateTime Now;
        bool Fires;
        bool Executed;
    } steps[] = {
        { At(9, 58), false, false }, { At(10, 3), true, true },
        { At(10, 5), false, true }, // already fired in this window
        { At(10, 8), false, false }, // window passed: free again
        { At(10, 3, 0, 1), true, true }, // the next day
    };
    for (const auto& s : steps) {
        clock.Set(s.Now);
        EXPECT_EQ(l.MustPlayExerciseNow(fiveMinutes), s.Fires) << DT::ToQDateTime(s.Now).toString().toStdString();
        // Read after the call, since the call itself sets or clears the flag.
        EXPECT_EQ(l[0].Executed(), s.Executed);
    }
}

TEST(MvdTimeList, WindowIncludesBothEnds)
{
    const struct {
        int H, M, S;
        bool Fires;
    } cases[] = {
        { 9, 59, 59, false },
        { 10, 0, 0, true },
        { 10, 5, 59, true },
        { 10, 6, 0, true }, // time + interval + one minute
        { 10, 6, 1, false },
    };
    TFakeClock clock;
    for (const auto& c : cases) {
        // A new list for each row, or the flag set at 10:00:00 would hold back the rows after it.
        TMvdTimeList l;
        l.Add(T(10, 0));
        clock.Set(At(c.H, c.M, c.S));
        EXPECT_EQ(l.MustPlayExerciseNow(5 * DT::OneMinute), c.Fires) << c.H << ":" << c.M << ":" << c.S;
    }
}

// At 10:04 both windows are open, 10:00 to 10:06 and 10:02 to 10:08. One call must mark both
// entries; were only the first marked, the check at 10:06 would start a second exercise.
TEST(MvdTimeList, TimesInOneWindowFireTogetherOnce)
{
    TFakeClock clock(At(10, 4));
    TMvdTimeList l;
    l.Add(T(10, 0));
    l.Add(T(10, 2));
    EXPECT_TRUE(l.MustPlayExerciseNow(5 * DT::OneMinute));
    EXPECT_TRUE(l[0].Executed());
    EXPECT_TRUE(l[1].Executed());
    clock.Set(At(10, 6));
    EXPECT_FALSE(l.MustPlayExerciseNow(5 * DT::OneMinute));
}

TEST(MvdTimeList, WindowGoesOnAfterMidnight)
{
    // Checks every five minutes; a time late in the evening still fires at
    // the first check after it, also when that check falls after midnight.
    const struct {
        // With five minutes plus one, 23:57 stays open until 00:03:00 the next day. 23:55 stays
        // open until 00:01, so its check at 00:00 is refused by the flag, not by the window.
        int H, M;
        std::vector<std::pair<TDateTime, bool>> Checks; // the check's time, fires
    } cases[] = {
        { 23, 57, { { At(23, 55), false }, { At(0, 0, 0, 1), true }, { At(0, 5, 0, 1), false } } },
        { 23, 57, { { At(23, 55), false }, { At(0, 3, 0, 1), true } } }, // the window's last moment
        { 23, 57, { { At(23, 55), false }, { At(0, 3, 1, 1), false } } }, // just after it
        { 23, 55, { { At(23, 58), true }, { At(0, 0, 0, 1), false }, { At(0, 3, 0, 1), false } } }, // once only
        { 23, 50, { { At(23, 50), true }, { At(23, 55), false }, { At(0, 0, 0, 1), false } } },
        { 0, 0, { { At(23, 58), false }, { At(0, 0, 0, 1), true } } }, // midnight's window starts at midnight
    };
    for (const auto& c : cases) {
        TFakeClock clock;
        // One list serves all checks of a row, so the flag has to survive the change of date.
        TMvdTimeList l;
        l.Add(T(c.H, c.M));
        for (const auto& [now, fires] : c.Checks) {
            clock.Set(now);
            EXPECT_EQ(l.MustPlayExerciseNow(5 * DT::OneMinute), fires)
                << c.H << ":" << c.M << " at " << DT::ToQDateTime(now).toString().toStdString();
        }
    }
}

TEST(MvdTimeList, AssignCopiesTimesAndExecutedAndRefusesOtherObjects)
{
    TMvdTimeList source;
    // Deliberately out of order: the copy has to keep the order of the source, and only SortByTime
    // may change it.
    source.Add(T(14, 0));
    source.Add(T(9, 15));
    source[1].SetExecuted(true);

    TMvdTimeList target;
    target.Add(T(1, 0));
    target.Assign(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(Stored(target), QStringLiteral("14:00,09:15"));
    EXPECT_FALSE(target[0].Executed());
    EXPECT_TRUE(target[1].Executed());
    // A deep copy: changing the copy leaves the source alone.
    target[0].SetTime(T(15, 0));
    EXPECT_EQ(Stored(source), QStringLiteral("14:00,09:15"));

    // Sorting moves whole entries: 09:15 comes to the front and brings its Executed flag along.
    target.SortByTime();
    EXPECT_EQ(Stored(target), QStringLiteral("09:15,15:00"));
    EXPECT_TRUE(target[0].Executed());

    // Assign by pointer takes any TPersistent, so a wrong class shows up only at run time, as an
    // EConvertError naming both classes, or "nil" for a null source.
    TMvdTime single(T(8, 0));
    const struct {
        const TPersistent* Source;
        const char* Text;
    } bad[] = {
        { &single, "TMvdTime kann nicht zu TMvdTimeList zugewiesen werden" },
        { nullptr, "nil kann nicht zu TMvdTimeList zugewiesen werden" },
    };
    for (const auto& b : bad) {
        try {
            target.Assign(b.Source);
            // Without this line an assignment that raised nothing would pass unnoticed.
            ADD_FAILURE() << "no error for " << b.Text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(b.Text));
        }
    }
    EXPECT_EQ(target.Count(), 2); // a refused assignment changes nothing

    TMvdTime copy;
    copy.Assign(&source[1]);
    EXPECT_DOUBLE_EQ(copy.Time(), T(9, 15));
    EXPECT_TRUE(copy.Executed());
    EXPECT_THROW(copy.Assign(&source), EConvertError);
}

TEST(TimeInput, KeyFilterAndLocaleParser)
{
    const QChar colon(QLatin1Char(':'));
    // Besides digits and the separator, the control characters for Enter, Backspace, Escape and
    // Ctrl+C, V, X and Z must get through, or editing and the clipboard would stop working in the
    // field.
    for (QChar c : QStringLiteral("0123456789:\r\b\x1b\x03\x16\x18\x1a"))
        EXPECT_TRUE(IsTimeKey(c, colon)) << int(c.unicode());
    for (QChar c : QStringLiteral("a .,-\t\x01\u00e4\u20ac"))
        EXPECT_FALSE(IsTimeKey(c, colon)) << int(c.unicode());
    // The dot, refused above, is accepted once it is the separator.
    EXPECT_TRUE(IsTimeKey(QLatin1Char('.'), QLatin1Char('.')));

    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale fi(QLocale::Finnish, QLocale::Finland);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(TimeSeparator(de), colon);
    EXPECT_EQ(TimeSeparator(fi), QLatin1Char('.'));

    // More lenient than the stored format: blanks around the text, "9:15" without a leading zero
    // and a bare hour are accepted, but a separator with nothing after it is refused. With AM or
    // PM the hour follows the 12-hour clock, so "12:05 am" is 300 seconds after midnight and
    // "13:00 PM" is refused.
    const struct {
        const char* In;
        const QLocale* Locale;
        int Seconds; // -1: refused
    } cases[] = {
        { "9:15", &de, 9 * 3600 + 15 * 60 },
        { "14", &de, 14 * 3600 },
        { " 14:00:30 ", &de, 14 * 3600 + 30 },
        { "0:0", &de, 0 },
        { "23:59:59", &de, 86399 },
        { "24:00", &de, -1 },
        { "12:60", &de, -1 },
        { "abc", &de, -1 },
        { "", &de, -1 },
        { "9.15", &de, -1 },
        { "9:", &de, -1 },
        { "1:2:3:4", &de, -1 },
        { "123", &de, -1 },
        { "9.15", &fi, 9 * 3600 + 15 * 60 },
        { "2:30 PM", &us, 14 * 3600 + 30 * 60 },
        { "12:05 am", &us, 5 * 60 },
        { "14:00", &us, 14 * 3600 },
        { "13:00 PM", &us, -1 },
    };
    for (const auto& c : cases) {
        TDateTime t = -1;
        const bool ok = TryStrToTimeLocale(QString::fromUtf8(c.In), t, *c.Locale);
        EXPECT_EQ(ok, c.Seconds >= 0) << c.In;
        if (ok && c.Seconds >= 0) {
            // A fraction of a day is rarely exact in binary, so the comparison is made in rounded
            // whole seconds.
            EXPECT_EQ(qRound64(t * 86400), c.Seconds) << c.In;
        }
    }
}
