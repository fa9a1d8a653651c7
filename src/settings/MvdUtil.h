#pragma once
// Fixed start times of the day: the list the settings keep under
// "StartFixedTimes", its text form, and the test the scheduler runs every
// five minutes to find out whether one of the times has come.

#include "DateTime.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <vector>

// The text form of the start times in the settings file: "10:00,14:00".
inline const QString MvdTimeFormat = QStringLiteral("HH:NN");
inline const QString MvdTimeSep = QStringLiteral(",");

// Whether the time of day Now lies in the daily window from From to To,
// both ends included. A window whose end lies beyond midnight (a start after
// its end, or an end past 24:00) goes on after midnight. The fixed times and
// the allowed time window use this one rule.
bool TimeOfDayInWindow(TDateTime Now, TDateTime From, TDateTime To);

// Objects that copy their contents from another object of their kind.
// Copying from any other kind (or from nothing) raises EConvertError with
// "<source> kann nicht zu <target> zugewiesen werden".
class TPersistent {
public:
    virtual ~TPersistent() = default;
    virtual QString ClassName() const = 0;
    virtual void Assign(const TPersistent* Source);

protected:
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};

class TMvdTime : public TPersistent {
public:
    explicit TMvdTime(TDateTime Time = 0)
        : FTime(Time)
    {
    }
    QString ClassName() const override { return QStringLiteral("TMvdTime"); }
    void Assign(const TPersistent* Source) override;

    TDateTime Time() const { return FTime; }
    void SetTime(TDateTime Value) { FTime = Value; }
    // This time has fired and its window has not passed yet (memory only).
    bool Executed() const { return FExecuted; }
    void SetExecuted(bool Value) { FExecuted = Value; }
    // The date and time (local wall clock) of the last offer (0: none yet;
    // memory only).
    TDateTime LastOffered() const { return FLastOffered; }
    void SetLastOffered(TDateTime Value) { FLastOffered = Value; }

private:
    TDateTime FTime = 0;
    bool FExecuted = false;
    TDateTime FLastOffered = 0;
};

// An ordered list of times of day; it owns its items.
class TMvdTimeList : public TPersistent {
public:
    TMvdTimeList();
    TMvdTimeList(const TMvdTimeList& Other);
    TMvdTimeList& operator=(const TMvdTimeList& Other);

    QString ClassName() const override { return QStringLiteral("TMvdTimeList"); }
    void Assign(const TPersistent* Source) override;
    void Assign(const TMvdTimeList& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    TMvdTime& Items(int Index) { return *FItems.at(Index); }
    const TMvdTime& Items(int Index) const { return *FItems.at(Index); }
    TMvdTime& operator[](int Index) { return Items(Index); }
    const TMvdTime& operator[](int Index) const { return Items(Index); }

    void Clear() { FItems.clear(); }
    // Appends a time (not executed) and returns its index.
    int Add(TDateTime Time);

    // Every time formatted with TimeFormat (the pattern letters of the
    // settings files, e.g. "HH:NN"), joined by Sep.
    QString ToString(const QString& TimeFormat, const QString& Sep) const;
    // Every time in the locale's time format (for display), joined by Sep.
    QString ToString(const QLocale& Locale, QLocale::FormatType Format, const QString& Sep) const;
    // Replaces the list by one item per piece of s between the separators
    // (pieces are not trimmed), each read with StrToDateFormatFast. A piece
    // that does not fit the format becomes 00:00; it is not dropped.
    void FromString(const QString& s, const QString& TimeFormat, QChar Sep);

    // Earliest first.
    void SortByTime();

    // True when at least one time fires now: a time is due from itself up to
    // itself + TimerIntervall + Delta (both ends included) and fires once per
    // window; a passed window lets it fire again on a later day.
    //
    // The times follow the wall clock, and each day's time is offered at most
    // once: when the same wall-clock time comes round again (the clocks go
    // back an hour in autumn, or the clock is set back by up to a day) it
    // does not fire a second time. A time the clock jumps over (the hour
    // that does not exist in spring, a clock set forward) is skipped, as one
    // slept through is.
    bool MustPlayExerciseNow(TDateTime TimerIntervall);

    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

protected:
    // Added to every window, so one call of a timer that is a little late
    // still falls into it.
    TDateTime Delta() const { return FDelta; }
    void SetDelta(TDateTime Value) { FDelta = Value; }

private:
    std::vector<std::unique_ptr<TMvdTime>> FItems;
    TDateTime FDelta;
};

// Reads s by position: at each position where Format holds one of the capital
// letters Y, M, D, H, N, S or Z, the character of s belongs to that field
// (year, month, day, hour, minute, second, millisecond); other positions are
// skipped, and only the positions both texts have are looked at. A field that
// is no number counts 0 (1 for month and day); a two-digit year gets Century
// added. Returns Default when the date or the time cannot be built. With a
// time-only format the result is a time of day.
TDateTime StrToDateFormatFast(const QString& s, const QString& Format, int Century = 2000, TDateTime Default = 0);

// The character between hours and minutes in the locale's short time format
// (":" when none can be found).
QChar TimeSeparator(const QLocale& Locale = QLocale());

// The characters an edit for times of day accepts as typed: digits, the
// time separator, Enter, Backspace, Escape and the control characters of
// copy, paste, cut and undo. Everything else is refused with a beep.
bool IsTimeKey(QChar Key, QChar TimeSep);

// Reads a time of day in the locale's form: an hour, optionally followed by
// the time separator and minutes, and again by seconds; a 12-hour locale
// also takes its AM/PM text. Blanks at the ends are ignored.
bool TryStrToTimeLocale(const QString& s, TDateTime& Time, const QLocale& Locale = QLocale());
