#pragma once
// What the history says: counts per day, the body areas trained, the
// export for spreadsheet programs. Reads the file over a read-only
// connection of its own, opened with the object and closed with it (open it
// while the figures are shown). A missing or unreadable file reads as an
// empty history.
//
// An exercise counts on the day it started (one that runs over midnight
// belongs to the evening before). Days are local days: a day with a change
// of summer time has 23 or 25 hours.

#include "HistoryDb.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct THistoryDay {
    QDate Date;
    int Done = 0; // exercises completed (active pauses, eye relaxings, vitalizers)
    int Seconds = 0; // their time on screen, with the ones closed early
    int Offered = 0; // prompters shown
    int Postponed = 0; // offers postponed or left without an answer
    int ClosedEarly = 0;
    int Failed = 0;
    int NaturalBreaks = 0;
    int Held = 0; // offers held while the user was busy
    int Pauses = 0; // the user paused the countdown

    int Minutes() const { return (Seconds + 30) / 60; }
    THistoryDay& operator+=(const THistoryDay& O);
    bool operator==(const THistoryDay&) const = default;
};

struct THistoryArea {
    QString Name; // a category of the catalogue
    int Count = 0; // exercises completed for it
    bool operator==(const THistoryArea&) const = default;
};

class THistoryQueries {
public:
    explicit THistoryQueries(const QString& FileName);
    ~THistoryQueries();

    // The file could be read (false also when it does not exist yet).
    bool IsOpen() const { return FOpen; }
    const QString& ErrorText() const { return FError; }

    // One entry per day from From to To (both included), empty days too.
    std::vector<THistoryDay> Days(const QDate& From, const QDate& To) const;
    THistoryDay Total(const QDate& From, const QDate& To) const;
    // By the clock: today, the week so far (from Monday), the last Count
    // days up to today.
    THistoryDay Today() const;
    THistoryDay ThisWeek() const;
    std::vector<THistoryDay> LastDays(int Count = 14) const;
    static QDate WeekStart(const QDate& Day);

    // The body areas trained from From to To by completed active pauses
    // and eye relaxings, most trained first; the areas of Known that were
    // not trained are in the list with 0.
    std::vector<THistoryArea> Areas(const QDate& From, const QDate& To, const QStringList& Known) const;
    std::vector<THistoryArea> AreasThisWeek(const QStringList& Known) const;
    // The least trained of the list (the first by name among equals).
    static QString LeastTrained(const std::vector<THistoryArea>& Areas);

    // All events as CSV for German spreadsheet programs: UTF-8 with a
    // byte-order mark, ";" between fields, dates as "14.12.2026", one event
    // a row under a header row. Written whole or not at all.
    bool ExportCsv(const QString& FileName, QString* Error = nullptr) const;
    // The header of the export.
    static QStringList CsvHeader();

    int EventCount() const;

private:
    QString FFileName;
    std::unique_ptr<HistoryDb::TConnection> FConnection;
    bool FOpen = false;
    mutable QString FError;
};

// A field of a CSV row as spreadsheet programs read it: quoted when it
// holds the separator, a quote or a line break; text that a spreadsheet
// would take for a formula starts with an apostrophe.
QString CsvField(const QString& Text);
