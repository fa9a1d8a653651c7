/*
 * Turns the event rows into figures for display and into a CSV file, over one read-only connection
 * that the constructor opens once. Days carries most of the load: one grouped SELECT fills a list
 * that already has an entry for each date, and Total, Today, ThisWeek and LastDays are ranges or
 * sums over it. Areas works the same way per category. Without an open connection the methods
 * still return well-formed results: zeros, the known areas or a header row. Enum values are put
 * into the SQL text, while the date bounds are bound as parameters.
 */
#include "HistoryQueries.h"

#include "Clock.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>

using namespace HistoryDb;

// Date is left alone, so a sum keeps the date its first operand had; Total relies on this.
THistoryDay& THistoryDay::operator+=(const THistoryDay& O)
{
    Done += O.Done;
    Seconds += O.Seconds;
    Offered += O.Offered;
    Postponed += O.Postponed;
    ClosedEarly += O.ClosedEarly;
    Failed += O.Failed;
    NaturalBreaks += O.NaturalBreaks;
    Held += O.Held;
    Pauses += O.Pauses;
    return *this;
}

THistoryQueries::THistoryQueries(const QString& FileName)
    : FFileName(FileName)
{
    // Reading never makes the file.
    if (!QFileInfo(FileName).isFile() || QFileInfo(FileName).size() == 0)
        return;
    // The flag true asks for read-only. A missing or empty file never gets here and leaves
    // ErrorText empty, which tells it apart from a file that failed to open.
    FConnection = std::make_unique<TConnection>(FileName, true);
    FOpen = FConnection->Open();
    if (!FOpen)
        FError = FConnection->Error().Text;
}

THistoryQueries::~THistoryQueries() = default;

// Qt counts Monday as 1 and Sunday as 7: a Wednesday (3) moves by 1 - 3 = -2 days, a Monday by 0.
QDate THistoryQueries::WeekStart(const QDate& Day) { return Day.addDays(1 - Day.dayOfWeek()); }

std::vector<THistoryDay> THistoryQueries::Days(const QDate& From, const QDate& To) const
{
    std::vector<THistoryDay> days;
    if (!From.isValid() || !To.isValid() || To < From)
        return days;
    // The list is filled before the query, so a day without events keeps its zeros and the
    // position in the list equals the distance from From.
    for (QDate d = From; d <= To; d = d.addDays(1)) {
        days.emplace_back();
        days.back().Date = d;
    }
    if (!FOpen)
        return days;
    // An exercise counts on the day it started: its end comes Value
    // seconds later, perhaps on the next day, so the range reaches one day
    // further and the rows are placed by their start.
    const QString sql = QStringLiteral(
        "SELECT (Local - (CASE WHEN Kind = %1 THEN Value ELSE 0 END)) / 86400 AS D,"
        " SUM(Kind = %1 AND Detail = %2 AND List IN (%3, %4, %5)),"
        " SUM(CASE WHEN Kind = %1 AND Detail IN (%2, %6) AND List IN (%3, %4, %5) THEN Value ELSE 0 END),"
        " SUM(Kind = %7), SUM(Kind = %8 AND Detail <> %9), SUM(Kind = %1 AND Detail = %6),"
        " SUM(Kind = %1 AND Detail = %10), SUM(Kind = %11), SUM(Kind = %12), SUM(Kind = %13)"
        " FROM Event WHERE Local >= ? AND Local < ? GROUP BY D")
                            .arg(hkExerciseEnded)
                            .arg(heCompleted)
                            .arg(etActivePause)
                            .arg(etEyeRelaxing)
                            .arg(etVitalizer)
                            .arg(heClosedEarly)
                            .arg(hkPrompterShown)
                            .arg(hkPrompterAnswer)
                            .arg(haStartNow)
                            .arg(heFailed)
                            .arg(hkNaturalBreak)
                            .arg(hkOfferHeld)
                            .arg(hkCountdownPaused);
    // A comparison yields 1 or 0 in SQLite, so SUM over one counts the matching rows. Each arg()
    // replaces the lowest marker left, so the order of the calls must follow the numbers %1 to
    // %13.
    TQuery q(*FConnection);
    const bool prepared = q.Prepare(sql);
    q.Bind(0, SecondsOfDay(From));
    // The bound is exclusive, so To + 2 takes in the whole day after To. An exercise of 120
    // seconds that ended there at 00:01:00 started at 23:59:00 and is counted on To.
    q.Bind(1, SecondsOfDay(To.addDays(2)));
    if (!prepared || !q.Exec()) {
        FError = q.Error().Text;
        return days;
    }
    const QDate unixDay(1970, 1, 1);
    while (q.Next()) {
        const qint64 index = From.daysTo(unixDay.addDays(q.Int(0)));
        // The wider range also brings rows that belong outside: an exercise begun the evening
        // before From gives -1, events of the day after To give days.size(). Both are dropped
        // here.
        if (index < 0 || index >= qint64(days.size()))
            continue;
        THistoryDay& d = days[size_t(index)];
        d.Done = int(q.Int(1));
        d.Seconds = int(q.Int(2));
        d.Offered = int(q.Int(3));
        d.Postponed = int(q.Int(4));
        d.ClosedEarly = int(q.Int(5));
        d.Failed = int(q.Int(6));
        d.NaturalBreaks = int(q.Int(7));
        d.Held = int(q.Int(8));
        d.Pauses = int(q.Int(9));
    }
    return days;
}

THistoryDay THistoryQueries::Total(const QDate& From, const QDate& To) const
{
    THistoryDay total;
    total.Date = From;
    // An invalid or reversed range makes Days return nothing, and the total stays zero.
    for (const THistoryDay& d : Days(From, To))
        total += d;
    return total;
}

THistoryDay THistoryQueries::Today() const
{
    // The clock is read once for both ends, so midnight passing between two reads cannot stretch
    // the range.
    const QDate today = DT::ToQDate(Clock().Now());
    return Total(today, today);
}

THistoryDay THistoryQueries::ThisWeek() const
{
    const QDate today = DT::ToQDate(Clock().Now());
    return Total(WeekStart(today), today);
}

std::vector<THistoryDay> THistoryQueries::LastDays(int Count) const
{
    const QDate today = DT::ToQDate(Clock().Now());
    // Both ends are included: Count 14 starts 13 days back. Zero or a negative Count is treated as
    // 1 and gives today alone.
    return Days(today.addDays(-std::max(Count, 1) + 1), today);
}

std::vector<THistoryArea> THistoryQueries::Areas(const QDate& From, const QDate& To, const QStringList& Known) const
{
    QHash<QString, int> counts;
    // Known areas start at 0 and so survive a closed file or a query without rows. Categories
    // found only in the file are added below.
    for (const QString& k : Known)
        counts.insert(k, 0);
    if (FOpen && From.isValid() && To.isValid() && From <= To) {
        TQuery q(*FConnection);
        // Grouping by start day as well as category lets the loop drop days outside the range; one
        // category can therefore arrive in several rows, which are added up. Vitalizers are not
        // among the lists counted here.
        const bool prepared = q.Prepare(QStringLiteral("SELECT X.Category, (E.Local - E.Value) / 86400 AS D, COUNT(*) FROM Event E"
                                 " JOIN Exercise X ON X.Ref = E.Ref WHERE E.Kind = %1 AND E.Detail = %2"
                                 " AND E.List IN (%3, %4) AND E.Local >= ? AND E.Local < ? GROUP BY X.Category, D")
                      .arg(hkExerciseEnded)
                      .arg(heCompleted)
                      .arg(etActivePause)
                      .arg(etEyeRelaxing));
        q.Bind(0, SecondsOfDay(From));
        q.Bind(1, SecondsOfDay(To.addDays(2)));
        if (prepared && q.Exec()) {
            const qint64 first = SecondsOfDay(From) / 86400, last = SecondsOfDay(To) / 86400;
            while (q.Next()) {
                const qint64 day = q.Int(1);
                const QString name = q.Text(0);
                if (day >= first && day <= last && !name.isEmpty())
                    counts[name] += int(q.Int(2));
            }
        } else {
            FError = q.Error().Text;
        }
    }
    std::vector<THistoryArea> areas;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        areas.push_back({ it.key(), it.value() });
    // QHash has no fixed order; the comparison by name makes the order among equal counts
    // repeatable.
    std::sort(areas.begin(), areas.end(), [](const THistoryArea& a, const THistoryArea& b) {
        if (a.Count != b.Count)
            return a.Count > b.Count;
        return a.Name.localeAwareCompare(b.Name) < 0;
    });
    return areas;
}

std::vector<THistoryArea> THistoryQueries::AreasThisWeek(const QStringList& Known) const
{
    const QDate today = DT::ToQDate(Clock().Now());
    return Areas(WeekStart(today), today, Known);
}

// Does not depend on the order of the list: with counts A 2, C 0, B 0 the result is B. An empty
// list gives an empty string.
QString THistoryQueries::LeastTrained(const std::vector<THistoryArea>& Areas)
{
    const THistoryArea* least = nullptr;
    for (const THistoryArea& a : Areas)
        if (!least || a.Count < least->Count || (a.Count == least->Count && a.Name.localeAwareCompare(least->Name) < 0))
            least = &a;
    return least ? least->Name : QString();
}

int THistoryQueries::EventCount() const
{
    if (!FOpen)
        return 0;
    TQuery q(*FConnection);
    // A failed query also gives 0 and leaves ErrorText as it was.
    return q.Exec(QStringLiteral("SELECT COUNT(*) FROM Event")) && q.Next() ? int(q.Int(0)) : 0;
}

QString CsvField(const QString& Text)
{
    QString t = Text;
    // A spreadsheet program would run a formula; the text comes from
    // sidecar files anyone can write.
    if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.at(0)))
        t.prepend(u'\'');
    // Runs after the apostrophe is set, so that it lands inside the quotes: =1;2 becomes "'=1;2".
    // Inner quotes are doubled: a"b becomes "a""b".
    if (t.contains(u';') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
        return u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return t;
}

// The order must match the fields ExportCsv puts into each row.
QStringList THistoryQueries::CsvHeader()
{
    return { QStringLiteral("Datum"), QStringLiteral("Uhrzeit"), QStringLiteral("Ereignis"), QStringLiteral("Liste"),
        QStringLiteral("Übung"), QStringLiteral("Bereich"), QStringLiteral("Dauer (Sekunden)"),
        QStringLiteral("Verschoben um (Minuten)"),
        QStringLiteral("ID") };
}

bool THistoryQueries::ExportCsv(const QString& FileName, QString* Error) const
{
    auto fail = [Error](const QString& Text) {
        if (Error)
            *Error = Text;
        return false;
    };
    // Writes go to a temporary file; returning before commit() leaves an existing target
    // untouched.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QString eol = QStringLiteral("\r\n");
    QString text = QString(QChar(0xFEFF)) + CsvHeader().join(u';') + eol;
    file.write(text.toUtf8());
    if (FOpen) {
        TQuery q(*FConnection);
        // LEFT JOIN keeps events that have no exercise. Sorting by Utc keeps the real order when
        // the clocks go back and local times repeat; rowid settles events of the same second.
        if (!q.Exec(QStringLiteral("SELECT E.Local, E.Kind, E.Detail, E.Value, E.List, X.Title, X.Category,"
                                   " X.ExerciseID FROM Event E LEFT JOIN Exercise X ON X.Ref = E.Ref"
                                   " ORDER BY E.Utc, E.rowid")))
            return fail(q.Error().Text);
        QStringList row;
        while (q.Next()) {
            const qint64 local = q.Int(0);
            const QDate day = DayOf(local);
            // What is left after whole days is the time of day: 3661 seconds past the day's start
            // gives 01:01:01.
            const int secs = int(local - SecondsOfDay(day));
            const auto kind = THistoryKind(q.Int(1));
            const int detail = int(q.Int(2));
            const int value = int(q.Int(3));
            row.clear();
            // Value means seconds for an ended exercise and minutes for a prompter answer other
            // than haStartNow, so at most one of the two number columns is filled. Numbers bypass
            // CsvField, which would put an apostrophe before a minus sign.
            row << day.toString(QStringLiteral("dd.MM.yyyy"))
                << QTime::fromMSecsSinceStartOfDay(secs * 1000).toString(QStringLiteral("HH:mm:ss"))
                << CsvField(HistoryKindText(kind, detail)) << CsvField(HistoryListText(TExerciseType(q.Int(4))))
                << CsvField(q.Text(5)) << CsvField(q.Text(6))
                << (kind == hkExerciseEnded ? QString::number(value) : QString())
                << (kind == hkPrompterAnswer && detail != haStartNow ? QString::number(value) : QString())
                << CsvField(q.Text(7));
            text = row.join(u';') + eol;
            if (file.write(text.toUtf8()) < 0)
                return fail(file.errorString());
        }
    }
    // QSaveFile remembers an earlier write error, including one from the header, and commit() then
    // fails.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
