/*
 * Reads and writes times of day and decides when one of them is due. A TDateTime counts days, with
 * the time as the fraction, so due times are compared in whole milliseconds or with a small
 * tolerance. TMvdTimeList is filled from text through StrToDateFormatFast; MustPlayExerciseNow
 * then tests its entries with TimeOfDayInWindow and marks those it has offered. The remaining
 * functions read and check times typed in the user's locale.
 */
#include "MvdUtil.h"

#include "Clock.h"
#include "CustomIniFile.h"
#include "LXUtilIni.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Times of day are compared to the millisecond, so a value that went through
// a few additions still counts as the exact time it stands for.
qint64 ToMSecs(TDateTime Time) { return std::llround(Time * 86400000.0); }

constexpr qint64 MSecsPerDay = 86400000;

// A time of day in milliseconds, 0 to one day (exclusive).
qint64 DayMSecs(TDateTime Time)
{
    // The remainder keeps the sign of the dividend: -0.25 gives -21600000, and adding a day makes
    // it 64800000, which is 18:00.
    const qint64 ms = ToMSecs(Time) % MSecsPerDay;
    return ms < 0 ? ms + MSecsPerDay : ms;
}

// A whole number as the runtime reads one: blanks before it, an optional
// sign, then nothing but digits.
bool ParseInt(const QString& s, int& Value)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const QString rest = s.mid(i);
    if (rest.isEmpty())
        return false;
    for (int k = 0; k < rest.size(); ++k) {
        const QChar c = rest.at(k);
        // A lone sign passes this loop but is refused by toInt, as is a number too large for an
        // int. The limit of 128 keeps out digits of other scripts, which isDigit accepts.
        if (!(c.isDigit() && c.unicode() < 128) && !(k == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'))))
            return false;
    }
    Value = rest.toInt(&ok);
    return ok;
}

bool IsFieldLetter(QChar c)
{
    switch (c.unicode()) {
    case 'Y':
    case 'M':
    case 'D':
    case 'H':
    case 'N':
    case 'S':
    case 'Z':
        return true;
    default:
        return false;
    }
}

} // namespace

// --- TPersistent ----------------------------------------------------------

void TPersistent::Assign(const TPersistent* Source) { AssignError(Source); }

void TPersistent::AssignError(const TPersistent* Source) const
{
    const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("%1 kann nicht zu %2 zugewiesen werden").arg(sourceName, ClassName()));
}

// --- TMvdTime -------------------------------------------------------------

void TMvdTime::Assign(const TPersistent* Source)
{
    // The cast gives null for a null Source as well as for another type, and AssignError then
    // throws. The offer marks are copied too, so a copy does not repeat an offer already made.
    const auto* other = dynamic_cast<const TMvdTime*>(Source);
    if (!other)
        AssignError(Source);
    FTime = other->FTime;
    FExecuted = other->FExecuted;
    FLastOffered = other->FLastOffered;
}

// --- TMvdTimeList ---------------------------------------------------------

TMvdTimeList::TMvdTimeList()
    : FDelta(DT::OneMinute)
{
}

// Assign copies only the entries, so FDelta is taken over here.
TMvdTimeList::TMvdTimeList(const TMvdTimeList& Other)
    : TPersistent()
    , FDelta(Other.FDelta)
{
    Assign(Other);
}

TMvdTimeList& TMvdTimeList::operator=(const TMvdTimeList& Other)
{
    if (this != &Other)
        Assign(Other);
    return *this;
}

void TMvdTimeList::Assign(const TPersistent* Source)
{
    const auto* other = dynamic_cast<const TMvdTimeList*>(Source);
    if (!other)
        AssignError(Source);
    // Clear would empty the source as well. The type check also comes before it, so a refused
    // assignment leaves the list as it was.
    if (other == this)
        return;
    Clear();
    for (const auto& item : other->FItems) {
        auto copy = std::make_unique<TMvdTime>();
        copy->Assign(item.get());
        FItems.push_back(std::move(copy));
    }
}

int TMvdTimeList::Add(TDateTime Time)
{
    FItems.push_back(std::make_unique<TMvdTime>(Time));
    return Count() - 1;
}

QString TMvdTimeList::ToString(const QString& TimeFormat, const QString& Sep) const
{
    QStringList parts;
    for (const auto& item : FItems)
        parts << FormatDateTimeIni(TimeFormat, item->Time());
    return parts.join(Sep);
}

QString TMvdTimeList::ToString(const QLocale& Locale, QLocale::FormatType Format, const QString& Sep) const
{
    QStringList parts;
    for (const auto& item : FItems)
        parts << Locale.toString(DT::ToQTime(item->Time()), Format);
    return parts.join(Sep);
}

// Entries keep the order of the text. With ';' as Sep, "08:00;12:00;" splits into three pieces,
// and the empty last one is dropped.
void TMvdTimeList::FromString(const QString& s, const QString& TimeFormat, QChar Sep)
{
    Clear();
    if (s.isEmpty())
        return;
    QStringList pieces = s.split(Sep);
    // A separator at the very end closes the last piece; it opens no new one.
    if (pieces.last().isEmpty())
        pieces.removeLast();
    for (const QString& piece : pieces)
        Add(StrToDateFormatFast(piece, TimeFormat));
}

void TMvdTimeList::SortByTime()
{
    std::stable_sort(FItems.begin(), FItems.end(),
        [](const std::unique_ptr<TMvdTime>& a, const std::unique_ptr<TMvdTime>& b) { return a->Time() < b->Time(); });
}

// Both ends count as inside. From 23:50 to 00:20 the next day, from is 85800000 and to is 1200000,
// so the window wraps, and 00:10 (600000) lies in it through the last comparison.
bool TimeOfDayInWindow(TDateTime Now, TDateTime From, TDateTime To)
{
    const qint64 now = DayMSecs(Now);
    const qint64 from = DayMSecs(From);
    // Measured before the dates are cut off: a window from 08:00 to 08:00 the next day would
    // otherwise shrink to an instant.
    const qint64 length = ToMSecs(To) - ToMSecs(From);
    if (length >= MSecsPerDay)
        return true;
    const qint64 to = DayMSecs(To);
    if (from <= to && length >= 0)
        return from <= now && now <= to;
    // Over midnight: from the start to midnight and from midnight to the end.
    return from <= now || now <= to;
}

// Goes on after a hit, so each due entry is marked; several due together give a single true.
// Executed stops a repeat within one window and is cleared outside it, while LastOffered keeps the
// dated offer beyond that.
bool TMvdTimeList::MustPlayExerciseNow(TDateTime TimerIntervall)
{
    const TDateTime nowFull = Clock().Now();
    const TDateTime now = DT::TimePart(nowFull);
    bool result = false;
    for (auto& item : FItems) {
        const bool due = TimeOfDayInWindow(now, item->Time(), item->Time() + TimerIntervall + FDelta);
        if (due) {
            if (!item->Executed()) {
                item->SetExecuted(true);
                // This window's time with its date: a window that began
                // before midnight belongs to the day before.
                TDateTime occurrence = DT::DatePart(nowFull) + item->Time();
                // At 00:00:30 an entry for 23:59 first lands almost a day ahead, so one day is
                // taken off. The extra second absorbs rounding.
                if (occurrence > nowFull + DT::OneSecond)
                    occurrence -= 1.0;
                // Zero stands for never offered. After an offer on the 10th at 08:00, the 9th
                // (clock set back) still counts as offered; the 11th is new, and so is the 8th, so
                // a clock once far ahead does not block later offers.
                const TDateTime last = item->LastOffered();
                // The same time again, or up to a day back: already offered.
                const bool offered = last > 0 && occurrence <= last + DT::OneSecond
                    && occurrence > last - 1.0 - DT::OneMinute;
                if (!offered) {
                    item->SetLastOffered(occurrence);
                    result = true;
                }
            }
        } else if (item->Executed()) {
            item->SetExecuted(false);
        }
    }
    return result;
}

// --- Functions ------------------------------------------------------------

TDateTime StrToDateFormatFast(const QString& s, const QString& Format, int Century, TDateTime Default)
{
    // The text is read by position: each character belongs to the field whose letter stands at the
    // same place in the format. "HH:NN" therefore needs "08:30" or " 8:30"; with "8:30" the hour
    // collects "8:" and falls back to 0. Fields the format lacks keep these values, and 1899-12-30
    // is day zero of a TDateTime, so a time-only format gives a bare time of day.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, msec = 0;

    QChar field;
    QString collected;
    auto store = [&]() {
        if (field.isNull())
            return;
        int value = 0;
        const bool isNumber = ParseInt(collected, value);
        // Text that is no number becomes 1 for month and day and 0 elsewhere; Default is returned
        // only when the encoders refuse the result.
        switch (field.unicode()) {
        case 'Y':
            year = isNumber ? value : 0;
            // Only a year of two characters is completed: "24" with a Century of 2000 gives 2024.
            if (isNumber && collected.size() == 2)
                year += Century;
            break;
        case 'M':
            month = isNumber ? value : 1;
            break;
        case 'D':
            day = isNumber ? value : 1;
            break;
        case 'H':
            hour = isNumber ? value : 0;
            break;
        case 'N':
            minute = isNumber ? value : 0;
            break;
        case 'S':
            second = isNumber ? value : 0;
            break;
        case 'Z':
            msec = isNumber ? value : 0;
            break;
        default:
            break;
        }
        collected.clear();
    };

    const int n = std::min(s.size(), Format.size());
    for (int i = 0; i < n; ++i) {
        const QChar f = Format.at(i);
        // Separators are skipped without ending a field; only a different field letter does that.
        if (!IsFieldLetter(f))
            continue;
        if (f != field) {
            store();
            field = f;
        }
        collected += s.at(i);
    }
    store();

    TDateTime date = 0, time = 0;
    if (!DT::TryEncodeDate(year, month, day, date) || !DT::TryEncodeTime(hour, minute, second, msec, time))
        return Default;
    return date + time;
}

// Takes the first character from the hour on that is no letter, blank or quote: '.' from "H.mm". A
// format such as "HH 'h' mm" has none and gives ':'.
QChar TimeSeparator(const QLocale& Locale)
{
    const QString format = Locale.timeFormat(QLocale::ShortFormat);
    const int hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hour >= 0) {
        for (int i = hour; i < format.size(); ++i) {
            const QChar c = format.at(i);
            if (c.isLetter() || c.isSpace() || c == QLatin1Char('\''))
                continue;
            return c;
        }
    }
    return QLatin1Char(':');
}

bool IsTimeKey(QChar Key, QChar TimeSep)
{
    const ushort k = Key.unicode();
    if (k > 255)
        return false;
    if (k >= '0' && k <= '9')
        return true;
    if (Key == TimeSep)
        return true;
    // Ctrl with a letter arrives as the letter's place in the alphabet: C, V, X and Z are 3, 22,
    // 24 and 26.
    switch (k) {
    case 13: // Enter
    case 8: // Backspace
    case 27: // Escape
    case 3: // copy
    case 22: // paste
    case 24: // cut
    case 26: // undo
        return true;
    default:
        return false;
    }
}

bool TryStrToTimeLocale(const QString& s, TDateTime& Time, const QLocale& Locale)
{
    QString text = s.trimmed();
    // A 12-hour locale writes "AM"/"PM" (or its own words) before or after the time.
    int ampm = 0; // 0: none, 1: before noon, 2: after noon
    const struct {
        QString Word;
        int Kind;
    } marks[]
        = { { Locale.amText(), 1 }, { Locale.pmText(), 2 }, { QStringLiteral("AM"), 1 }, { QStringLiteral("PM"), 2 } };
    for (const auto& m : marks) {
        // Any text ends with the empty string, so an empty word would match every input.
        if (m.Word.isEmpty())
            continue;
        if (text.endsWith(m.Word, Qt::CaseInsensitive))
            text.chop(m.Word.size());
        else if (text.startsWith(m.Word, Qt::CaseInsensitive))
            text.remove(0, m.Word.size());
        else
            continue;
        text = text.trimmed();
        ampm = m.Kind;
        break;
    }
    if (text.isEmpty())
        return false;

    const QStringList parts = text.split(TimeSeparator(Locale));
    if (parts.size() > 3)
        return false;
    int values[3] = { 0, 0, 0 };
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts.at(i);
        // Refuses "8:" for its empty second part. With at most two ASCII digits let through, toInt
        // cannot fail or overflow.
        if (p.isEmpty() || p.size() > 2)
            return false;
        for (QChar c : p) {
            if (!(c.isDigit() && c.unicode() < 128))
                return false;
        }
        values[i] = p.toInt();
    }
    int hour = values[0];
    if (ampm != 0) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 opens each half of the day: 12:30 AM becomes 0:30, 12:30 PM stays 12:30 (0 + 12), and
        // 1 PM becomes 13:00.
        hour %= 12;
        if (ampm == 2)
            hour += 12;
    }
    return DT::TryEncodeTime(hour, values[1], values[2], 0, Time);
}
