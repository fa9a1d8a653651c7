// The history over simulated weeks: the counts per day, the week, the body
// areas, retention, and the export read back by a CSV reader.
#include "Fakes.h"
#include "HistoryQueries.h"
#include "HistoryTestUtil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// One thing the user did (or the program saw) at a local time of a day of
// the simulation.
struct TStep {
    int Day; // days after the first
    // Only a step with a time sets the clock; the others go on from where the step before left it,
    // which is how the second 02:30 of an autumn night is reached.
    const char* Time; // "HH:mm:ss"; nullptr: Value seconds after the step before
    char Action; // X exercise (Value s on screen), P postponed (Value min), N no answer,
                 // B natural break, H offer held, F failed exercise, T pause toggled twice
    int Value = 0;
};

// The fields are filled by position in the tables below, so their order is part of the tables.
struct TDayRow {
    int Day;
    int Done, Minutes, Postponed, ClosedEarly, NaturalBreaks;
};

// Covers 14 days from First. It has to be a Monday, so that day 13 is a Sunday and the week seen
// from there is days 7 to 13.
struct TPeriod {
    const char* Name;
    QDate First; // a Monday
    std::vector<TStep> Steps;
    std::vector<TDayRow> Expected; // days not named: nothing
    int WeekDone, WeekMinutes; // the second week, seen on its Sunday
};

// Plays the steps in the given order through History(), which means F's recorder has to be
// installed. The events reach F.Store but are not flushed here.
void Simulate(THistoryFixture& F, TZoneClock& Clock, const QDate& First, const std::vector<TStep>& Steps)
{
    // One exercise serves every step; the counts per day do not depend on which one was shown.
    const auto ap = MakeExercise(QStringLiteral("/data/Activepause/Nacken_dehnen"), etActivePause, QStringLiteral("Nacken"));
    for (const TStep& s : Steps) {
        if (s.Time)
            Clock.SetLocal(QDateTime(First.addDays(s.Day), QTime::fromString(QString::fromLatin1(s.Time), u"HH:mm:ss")));
        switch (s.Action) {
        case 'X':
            // Moves the clock by Value seconds as well. With the default trigger it records four
            // events: offered, accepted, started and ended.
            F.Exercise(Clock, *ap, s.Value);
            break;
        case 'P':
        case 'N':
            // Both cases begin with the offer on screen and differ only in the answer. Postponed
            // passes the step's minutes on, so { 0, "11:00:00", 'P', 10 } puts the offer off by
            // 10.
            History().PrompterShown(true);
            History().PrompterAnswered(s.Action == 'P' ? haPostponed : haNoAnswer, s.Action == 'P' ? s.Value : 5);
            break;
        case 'B':
            History().NaturalBreak();
            break;
        case 'H':
            History().OfferHeld();
            break;
        case 'F': {
            // The showing has to be alive while the failure is reported, and ends with this block.
            // The braces are needed too: a case label may not jump past the initialization of a
            // local object.
            const THistoryShowing shown(*ap);
            History().ExerciseFailed();
            break;
        }
        case 'T':
            // Off and on again together make one pause.
            History().CountdownToggled(false);
            History().CountdownToggled(true);
            break;
        case '+':
            // Only lets time pass and records nothing. It moves real seconds, so it is not
            // affected by a change to or from summer time.
            Clock.Advance(s.Value);
            break;
        }
    }
}

} // namespace

TEST(HistoryTest, CountsPerDayOverAFortnightAcrossMidnightAndSummerTime)
{
    // An exercise belongs to the day on which it began: 90 s from 23:59:30 end at 00:01 the next
    // day but count for the evening. Minutes are rounded: 130 s give 2, 90 s give 2, 5 s give 0.
    // In the spring period's second week, 90 s and 300 s are 6.5 minutes and are expected as 7. In
    // autumn, 60 s of exercise and 3540 s of waiting make exactly one hour, which leads from the
    // first 02:30 to the second.
    const std::vector<TPeriod> periods = {
        { "spring: summer time begins on Sunday 29 March",
            QDate(2026, 3, 23),
            {
                { 0, "09:00:00", 'X', 120 }, { 0, "11:00:00", 'P', 10 }, { 0, "14:00:00", 'X', 10 },
                { 0, "16:00:00", 'B' }, { 0, "16:30:00", 'T' },
                // Over midnight: the evening's exercise.
                { 1, "23:59:30", 'X', 90 },
                { 3, "10:00:00", 'N' }, { 3, "10:05:00", 'H' }, { 3, "12:00:00", 'F' },
                // 01:59:30 + 60 s is 03:00:30 in summer time: one minute moved.
                { 6, "01:59:30", 'X', 60 }, { 6, "03:30:00", 'B' },
                { 7, "08:00:00", 'X', 45 }, { 7, "08:10:00", 'X', 45 },
                { 13, "23:00:00", 'X', 300 },
            },
            {
                { 0, 1, 2, 1, 1, 1 }, // 120 s + 10 s closed early
                { 1, 1, 2, 0, 0, 0 },
                { 3, 0, 0, 1, 0, 0 }, // left without an answer; the failed one does not count
                { 6, 1, 1, 0, 0, 1 },
                { 7, 2, 2, 0, 0, 0 },
                { 13, 1, 5, 0, 0, 0 },
            },
            3, 7 },
        { "autumn: summer time ends on Sunday 25 October",
            QDate(2026, 10, 19),
            {
                // Saturday evening into the night of the change.
                { 5, "23:58:00", 'X', 600 },
                // 02:30 comes twice: an exercise at each.
                { 6, "02:30:00", 'X', 60 }, { 6, nullptr, '+', 3600 - 60 }, { 6, nullptr, 'X', 60 },
                { 6, "23:00:00", 'B' },
                { 7, "00:00:00", 'H' },
                { 13, "12:00:00", 'P', 60 }, { 13, "12:00:05", 'X', 5 },
            },
            {
                { 5, 1, 10, 0, 0, 0 },
                { 6, 2, 2, 0, 0, 1 },
                { 13, 0, 0, 1, 1, 0 },
            },
            0, 0 },
    };
    for (const TPeriod& p : periods) {
        SCOPED_TRACE(p.Name);
        TFakeMessageBoxes boxes;
        THistoryFixture f;
        TZoneClock clock(QDateTime(p.First, QTime(8, 0)));
        Simulate(f, clock, p.First, p.Steps);
        // The figures are read from the file through a connection of their own, so the events have
        // to be written first.
        ASSERT_TRUE(f.Store.Flush());

        // The last second of the fortnight. Today, ThisWeek and LastDays take their dates from the
        // clock, so it has to stand on the last day before they are asked.
        clock.SetLocal(QDateTime(p.First.addDays(13), QTime(23, 59, 59)));
        THistoryQueries q(f.Store.FileName());
        ASSERT_TRUE(q.IsOpen()) << q.ErrorText().toStdString();
        const auto days = q.Days(p.First, p.First.addDays(13));
        // Days without events have an entry too, in date order. The ASSERT also guards the index
        // in the loop below.
        ASSERT_EQ(days.size(), 14u);
        for (int i = 0; i < 14; ++i) {
            // A day missing from the table is expected with zeros in every column, so an event
            // counted on the wrong day shows up twice: where it is missing and where it landed.
            TDayRow want { i, 0, 0, 0, 0, 0 };
            for (const TDayRow& r : p.Expected)
                if (r.Day == i)
                    want = r;
            const THistoryDay& d = days[size_t(i)];
            SCOPED_TRACE(d.Date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(d.Date, p.First.addDays(i));
            EXPECT_EQ(d.Done, want.Done);
            EXPECT_EQ(d.Minutes(), want.Minutes);
            EXPECT_EQ(d.Postponed, want.Postponed);
            EXPECT_EQ(d.ClosedEarly, want.ClosedEarly);
            EXPECT_EQ(d.NaturalBreaks, want.NaturalBreaks);
        }
        // Seen from day 13, the last 14 days are the same span as the one asked for by date, and
        // today is the same as a total over that single day.
        EXPECT_EQ(q.LastDays(14), days);
        EXPECT_EQ(q.Today(), q.Total(p.First.addDays(13), p.First.addDays(13)));
        EXPECT_EQ(q.ThisWeek().Done, p.WeekDone);
        EXPECT_EQ(q.ThisWeek().Minutes(), p.WeekMinutes);
        // An ordinary run tells the user nothing.
        EXPECT_TRUE(boxes.Shown.empty());
    }
}

TEST(HistoryTest, SpringFortnightKeepsTheOtherCounts)
{
    // The counts the sheet does not show at a glance, on the spring days.
    TFakeMessageBoxes boxes;
    THistoryFixture f;
    const QDate first(2026, 3, 23);
    TZoneClock clock(QDateTime(first, QTime(8, 0)));
    Simulate(f, clock, first, { { 0, "09:00:00", 'X', 120 }, { 0, "11:00:00", 'P', 10 }, { 0, "16:30:00", 'T' },
                              { 3, "10:05:00", 'H' }, { 3, "12:00:00", 'F' } });
    ASSERT_TRUE(f.Store.Flush());
    THistoryQueries q(f.Store.FileName());
    // Monday to Sunday, with both end days included.
    const THistoryDay week = q.Total(first, first.addDays(6));
    // The exercise and the postponed offer. The held offer has a count of its own, and the failed
    // exercise was shown without an offer.
    EXPECT_EQ(week.Offered, 2);
    EXPECT_EQ(week.Held, 1);
    EXPECT_EQ(week.Failed, 1);
    EXPECT_EQ(week.Pauses, 1);
    // Four events for the exercise, two for the postponed offer, two for the toggles, one for the
    // held offer and two for the failed exercise (started, failed): 4 + 2 + 2 + 1 + 2 = 11.
    EXPECT_EQ(q.EventCount(), 11);
}

// Checks which exercises count for an area, the order of the list and the choice of the least
// trained one. In the last range, which includes Sunday, the areas stand at Augen 3, Nacken 2,
// Hände 1 and Rücken 1, so the tie at 1 goes to Hände by name.
TEST(HistoryTest, BodyAreasOfTheWeekAndTheLeastTrained)
{
    TFakeMessageBoxes boxes;
    THistoryFixture f;
    // Wednesday; the week began on Monday 23 March.
    TZoneClock clock(QDateTime(QDate(2026, 3, 22), QTime(18, 0)));
    const auto eyes = MakeExercise(QStringLiteral("/e/blinzeln"), etEyeRelaxing, QStringLiteral("Augen"));
    const auto neck = MakeExercise(QStringLiteral("/a/nacken"), etActivePause, QStringLiteral("Nacken"));
    // The blanks around the category are intended: the result is expected under "Rücken", joined
    // with the catalogue's name rather than as a second area.
    const auto back = MakeExercise(QStringLiteral("/a/ruecken"), etActivePause, QStringLiteral(" Rücken "));
    const auto shoulders = MakeExercise(QStringLiteral("/a/schultern"), etActivePause, QStringLiteral("Schultern"));
    const auto hands = MakeExercise(QStringLiteral("/old/haende"), etActivePause, QStringLiteral("Hände"));
    const auto vitalizer = MakeExercise(QStringLiteral("/v/see"), etVitalizer, QStringLiteral("Entspannung"));
    // Last Sunday's eyes do not count this week.
    for (int i = 0; i < 3; ++i)
        f.Exercise(clock, *eyes, 60);
    // Monday morning, the first day that counts as this week when the figures are read on
    // Wednesday.
    clock.SetLocal(QDateTime(QDate(2026, 3, 23), QTime(9, 0)));
    f.Exercise(clock, *neck, 60);
    // Started from the menu, so no offer comes before it. It still counts, which gives Nacken 2.
    f.Exercise(clock, *neck, 60, htMenu);
    f.Exercise(clock, *back, 60, htSelection);
    f.Exercise(clock, *shoulders, 10); // closed early
    f.Exercise(clock, *hands, 60); // an area the catalogue no longer has
    f.Exercise(clock, *vitalizer, 600); // relaxation, no body area
    clock.SetLocal(QDateTime(QDate(2026, 3, 25), QTime(12, 0)));
    ASSERT_TRUE(f.Store.Flush());

    THistoryQueries q(f.Store.FileName());
    // Areas named here appear even with a count of 0; without them an area never trained could not
    // be suggested.
    const QStringList known = { QStringLiteral("Augen"), QStringLiteral("Nacken"), QStringLiteral("Rücken"),
        QStringLiteral("Schultern") };
    // Highest count first, equal counts by name. Hände is listed because it was trained, although
    // the known areas lack it; Schultern stays at 0, since closing early does not count.
    const std::vector<THistoryArea> want = { { QStringLiteral("Nacken"), 2 }, { QStringLiteral("Hände"), 1 },
        { QStringLiteral("Rücken"), 1 }, { QStringLiteral("Augen"), 0 }, { QStringLiteral("Schultern"), 0 } };
    const auto areas = q.AreasThisWeek(known);
    EXPECT_EQ(areas, want);
    // Among the untrained ones the first by name.
    EXPECT_EQ(THistoryQueries::LeastTrained(areas), QStringLiteral("Augen"));
    // With everything trained, the one trained least.
    EXPECT_EQ(THistoryQueries::LeastTrained(q.Areas(QDate(2026, 3, 22), QDate(2026, 3, 25), { QStringLiteral("Augen") })),
        QStringLiteral("Hände"));
    // Without any areas there is nothing to suggest, and the answer is an empty string.
    EXPECT_EQ(THistoryQueries::LeastTrained({}), QString());
}

// The areas of both lists are merged and sorted. Nacken is in both but comes out once, and the
// categories Movendo and Eigene are left out.
TEST(HistoryTest, CatalogueAreasLeaveOutTheDefaultCategories)
{
    TExerciseList ap, er;
    ap.Add(MakeExercise(QStringLiteral("/a/1"), etActivePause, QStringLiteral("Rücken")));
    ap.Add(MakeExercise(QStringLiteral("/a/2"), etActivePause, QStringLiteral("Movendo")));
    ap.Add(MakeExercise(QStringLiteral("/a/3"), etActivePause, QStringLiteral("Eigene")));
    ap.Add(MakeExercise(QStringLiteral("/a/4"), etActivePause, QStringLiteral("Nacken")));
    er.Add(MakeExercise(QStringLiteral("/e/1"), etEyeRelaxing, QStringLiteral("Sehen")));
    er.Add(MakeExercise(QStringLiteral("/e/2"), etEyeRelaxing, QStringLiteral("Nacken")));
    EXPECT_EQ(CatalogueAreas(ap, er), (QStringList { QStringLiteral("Nacken"), QStringLiteral("Rücken"), QStringLiteral("Sehen") }));
}

TEST(HistoryTest, RetentionRemovesOlderRowsAtTheFirstWriteOfARun)
{
    TFakeMessageBoxes boxes;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Verlauf.sqlite"));
    const QDate today(2026, 12, 14);
    TZoneClock clock(QDateTime(today, QTime(10, 0)));
    {
        // Upkeep never makes the file.
        THistoryStore store(file);
        store.StartUpkeep(0);
        // With nothing waiting and no file there is nothing to do, which counts as success.
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(QFile::exists(file));
    }
    {
        THistoryStore store(file);
        store.RetentionDays = 0; // keep everything
        // The ages lie on both sides of the limit: with 365 days kept, 364 days ago is the last
        // day that stays and 365 the first that goes.
        for (int daysAgo : { 400, 365, 364, 1, 0 }) {
            THistoryEvent e;
            e.At = DT::FromQDateTime(QDateTime(today.addDays(-daysAgo), QTime(0, 0, 1)));
            e.Kind = hkNaturalBreak;
            store.Append(e);
        }
        ASSERT_TRUE(store.Flush());
        // Written with retention off, so even the row from 400 days ago is there for the next
        // block to remove.
        EXPECT_EQ(THistoryQueries(file).EventCount(), 5);
    }
    {
        // The next run: its upkeep keeps today and the 364 days before.
        THistoryStore store(file);
        store.RetentionDays = 365;
        store.StartUpkeep(0);
        // Nothing was appended in this run, so the removal comes from the upkeep alone.
        ASSERT_TRUE(store.Flush());
        THistoryQueries q(file);
        EXPECT_EQ(q.EventCount(), 3);
        // The right three are left: all of them lie within the days to keep. The rows from 400 and
        // 365 days ago are gone, 5 - 2 = 3.
        EXPECT_EQ(q.Total(today.addDays(-364), today).NaturalBreaks, 3);
    }
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST(HistoryTest, FileIsPrivateInWriteAheadModeWithItsSchemaVersion)
{
    THistoryFixture f;
    TZoneClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    History().NaturalBreak();
    ASSERT_TRUE(f.Store.Flush());
    // Qt reports the rights of the owner and those of the current user separately. The test's user
    // owns the file, so both pairs are expected, and none for group or others.
    EXPECT_EQ(QFile::permissions(f.Store.FileName()),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    HistoryDb::TConnection c(f.Store.FileName(), true);
    ASSERT_TRUE(c.Open());
    HistoryDb::TQuery q(c);
    ASSERT_TRUE(q.Exec(QStringLiteral("PRAGMA journal_mode")) && q.Next());
    EXPECT_EQ(q.Text(0), QStringLiteral("wal"));
    // user_version is a number SQLite keeps in the file for the program's own use; here it carries
    // the schema's version.
    ASSERT_TRUE(q.Exec(QStringLiteral("PRAGMA user_version")) && q.Next());
    EXPECT_EQ(q.Int(0), HistoryDb::SchemaVersion);
}

// SQLite is in the process only while a connection is open: a write or
// the figures load it, and it goes again with the last connection.
TEST(HistoryTest, SqliteIsMappedOnlyWhileTheFileIsOpen)
{
    // Reads the list of mapped files anew at each call, so it tells the state at that moment.
    const auto mapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libsqlite3");
    };
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc here";
    THistoryFixture f;
    TZoneClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    // Holds only as long as nothing else in this process links the library directly, and as long
    // as earlier tests have closed their connections.
    EXPECT_FALSE(mapped()) << "before the first write";
    History().NaturalBreak();
    ASSERT_TRUE(f.Store.Flush());
    // Asked twice, of the history's own bookkeeping and of the system: the library has to be
    // really unmapped, not just given up by the code.
    EXPECT_FALSE(HistoryDb::SqliteLoaded());
    EXPECT_FALSE(mapped()) << "after a write";
    {
        // q keeps its connection for as long as it lives, and with it the library. The block ends
        // that before the last check.
        const THistoryQueries q(f.Store.FileName());
        ASSERT_TRUE(q.IsOpen());
        EXPECT_TRUE(mapped());
        EXPECT_EQ(q.Today().NaturalBreaks, 1);
        // A second connection beside the first, and the first goes on.
        History().NaturalBreak();
        ASSERT_TRUE(f.Store.Flush());
        // The same object now finds 2: the figures are read from the file at each call, and the
        // store's closing of its connection did not pull the library away from q.
        EXPECT_EQ(q.Today().NaturalBreaks, 2);
    }
    EXPECT_FALSE(mapped()) << "after the figures";
}

TEST(HistoryTest, DeleteAllRemovesTheFileAndWhatWaits)
{
    THistoryFixture f;
    TZoneClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    // One event is written and the next is left in memory, so that deleting has to deal with both.
    History().NaturalBreak();
    ASSERT_TRUE(f.Store.Flush());
    History().OfferHeld(); // still waiting
    EXPECT_TRUE(f.Store.DeleteAll());
    EXPECT_EQ(f.Store.PendingCount(), 0);
    EXPECT_FALSE(QFile::exists(f.Store.FileName()));
    THistoryQueries q(f.Store.FileName());
    // Reading does not create a file: q stays closed, and its figures are those of an empty day.
    EXPECT_FALSE(q.IsOpen());
    EXPECT_EQ(q.Today(), THistoryDay { QDate(2026, 12, 14) });
    // Recording goes on into a new file.
    History().NaturalBreak();
    ASSERT_TRUE(f.Store.Flush());
    // Only the new event. Neither the deleted row nor the one that was waiting comes back.
    EXPECT_EQ(THistoryQueries(f.Store.FileName()).EventCount(), 1);
}

TEST(HistoryTest, ExportReadsBackRowByRowInACsvReader)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is missing (scripts/install-deps.sh)";
    THistoryFixture f;
    TZoneClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
    // The title holds a quote and the field separator, the two characters that need quoting in the
    // export.
    const auto classic = MakeExercise(QStringLiteral("/data/Activepause/Klassiker"), etActivePause, QStringLiteral("Nacken"),
        QStringLiteral("Der \"Klassiker\"; Nacken"));
    // A line break inside a field and a title that a spreadsheet would take for a formula.
    const auto formula = MakeExercise(
        QStringLiteral("/home/anna/Übungen/formel"), etEyeRelaxing, QStringLiteral("Rücken\nunten"), QStringLiteral("=SUMME(A1)"));
    f.Exercise(clock, *classic, 42);
    clock.SetLocal(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    // false stands for the eye exercises here; the fixture passes true for an active pause.
    History().PrompterShown(false);
    History().PrompterAnswered(haPostponed, 15);
    // Two seconds before the year ends: 5 s on screen close the exercise at 00:00:03 on 1 January,
    // so its two rows carry different years.
    clock.SetLocal(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    f.Exercise(clock, *formula, 5, htMenu);
    ASSERT_TRUE(f.Store.Flush());

    const QString csv = f.Dir.filePath(QStringLiteral("Verlauf.csv"));
    QString error;
    ASSERT_TRUE(THistoryQueries(f.Store.FileName()).ExportCsv(csv, &error)) << error.toStdString();
    QFile raw(csv);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The UTF-8 byte order mark has to come first in the file. The Python reader below removes it
    // through its utf-8-sig encoding, so it does not stick to the first column's name.
    EXPECT_TRUE(raw.read(3) == QByteArray("\xEF\xBB\xBF"));

    QProcess p;
    // A reader from outside the program checks the quoting. newline='' leaves line breaks within
    // fields to the csv module, and JSON brings the rows back with their strings unchanged.
    p.start(python, { QStringLiteral("-c"),
                        QStringLiteral("import csv, json, sys\n"
                                       "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                       "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                        csv });
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();

    const QString k = QStringLiteral("/data/Activepause/Klassiker");
    const QString kt = QStringLiteral("Der \"Klassiker\"; Nacken");
    const QString fm = QStringLiteral("/home/anna/Übungen/formel");
    // Rows come in the order of the events. The formula title gets an apostrophe in front, so that
    // a spreadsheet shows it as text; quotes, semicolon and line break come back as they were.
    const std::vector<QStringList> want = {
        THistoryQueries::CsvHeader(),
        { "14.12.2026", "09:05:00", "Übung angeboten", "Aktivpause", "", "", "", "", "" },
        { "14.12.2026", "09:05:00", "Angebot angenommen", "", "", "", "", "", "" },
        { "14.12.2026", "09:05:00", "Übung gestartet (Timer)", "Aktivpause", kt, "Nacken", "", "", k },
        { "14.12.2026", "09:05:42", "Übung beendet", "Aktivpause", kt, "Nacken", "42", "", k },
        { "14.12.2026", "10:00:00", "Übung angeboten", "Augenrelaxing", "", "", "", "", "" },
        { "14.12.2026", "10:00:00", "Angebot verschoben", "", "", "", "", "15", "" },
        { "31.12.2026", "23:59:58", "Übung gestartet (Menü)", "Augenrelaxing", "'=SUMME(A1)", "Rücken\nunten", "", "", fm },
        { "01.01.2027", "00:00:03", "Übung vorzeitig geschlossen", "Augenrelaxing", "'=SUMME(A1)", "Rücken\nunten", "5", "", fm },
    };
    // Has to be an ASSERT: with fewer rows than expected the loop below would compare against rows
    // that do not exist.
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        QStringList got;
        for (const QJsonValue& v : rows.at(qsizetype(i)).toArray())
            got << v.toString();
        EXPECT_EQ(got, want[i]) << "row " << i;
    }
}
