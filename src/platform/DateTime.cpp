/*
 * Converts between Qt's dates and times and a double that holds whole days and a fraction of a
 * day. The sign belongs to the days alone, so values are split by truncation, not by floor.
 * Decoding rounds to whole milliseconds before it divides.
 */
#include "DateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
}

namespace DT {

double DatePart(TDateTime v) { return std::trunc(v); }

double TimePart(TDateTime v) { return std::fabs(v - std::trunc(v)); }

TDateTime FromQDate(const QDate& d) { return static_cast<double>(kEpoch.daysTo(d)); }

TDateTime FromQTime(const QTime& t) { return t.msecsSinceStartOfDay() * OneMillisecond; }

TDateTime FromQDateTime(const QDateTime& dt)
{
    const double day = FromQDate(dt.date());
    const double time = FromQTime(dt.time());
    // Before the epoch the time moves the value away from zero: 29 December 1899, 18:00 is day -1
    // and time 0.75, stored as -1.75, which TimePart reads back as 0.75.
    return day >= 0 ? day + time : day - time;
}

QDate ToQDate(TDateTime v) { return kEpoch.addDays(static_cast<qint64>(std::trunc(v))); }

QTime ToQTime(TDateTime v)
{
    qint64 ms = std::llround(TimePart(v) * 86400000.0);
    // A fraction just below midnight can round up to a full day, which is no valid time of day, so
    // it becomes 23:59:59.999.
    if (ms >= 86400000)
        ms = 86400000 - 1;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime ToQDateTime(TDateTime v) { return QDateTime(ToQDate(v), ToQTime(v)); }

bool TryEncodeDate(int year, int month, int day, TDateTime& out)
{
    if (year < 1 || year > 9999)
        return false;
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    out = FromQDate(d);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    out = (((hour * 60 + min) * 60 + sec) * 1000 + msec) * OneMillisecond;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime t = 0;
    // TryEncodeTime writes only on success, so an impossible time leaves t at 0, midnight.
    TryEncodeTime(hour, min, sec, msec, t);
    return t;
}

void DecodeTime(TDateTime v, int& hour, int& min, int& sec, int& msec)
{
    qint64 ms = std::llround(TimePart(v) * 86400000.0);
    if (ms >= 86400000)
        ms = 86400000 - 1;
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    sec = static_cast<int>(ms % 60);
    ms /= 60;
    min = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

} // namespace DT
