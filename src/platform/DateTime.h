#pragma once
// Dates and times as the settings files and the scheduler count them:
// days since 30 December 1899 as a double, the time of day as the fraction
// (one minute = 1/1440).

#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

namespace DT {
constexpr double OneHour = 1.0 / 24.0;
constexpr double OneMinute = 1.0 / 1440.0;
constexpr double OneSecond = 1.0 / 86400.0;
constexpr double OneMillisecond = 1.0 / 86400000.0;

// Whole days part and time-of-day part (for negative values as the
// original platform does: the fraction is taken from the absolute value).
double DatePart(TDateTime v);
double TimePart(TDateTime v);

TDateTime FromQDate(const QDate& d);
TDateTime FromQTime(const QTime& t);
TDateTime FromQDateTime(const QDateTime& dt);
QDate ToQDate(TDateTime v);
QTime ToQTime(TDateTime v); // rounded to the millisecond
QDateTime ToQDateTime(TDateTime v);

// Builds a date or a time; returns false for an impossible value.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeTime(int hour, int min, int sec = 0, int msec = 0);
void DecodeTime(TDateTime v, int& hour, int& min, int& sec, int& msec);
} // namespace DT
