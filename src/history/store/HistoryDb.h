#pragma once
// The history's SQLite file: connections, the schema with its numbered
// migrations, the kinds of failure, and the one batch of writes the store
// runs on its worker thread.
//
// Schema (PRAGMA user_version is the number of the last migration applied):
//   Exercise(Ref, ExerciseID, List, Category, Title): one row per exercise
//     as it was when recorded (a changed category gives a new row)
//   Event(Local, Utc, Kind, Detail, Value, List, Ref): one row per event;
//     Local is the local date and time in seconds counted like Utc from
//     1970 (so Local / 86400 is the local day), Utc the real moment.

#include "HistoryEvents.h"
#include "Sqlite.h"

#include <QString>

#include <vector>

namespace HistoryDb {

inline constexpr int SchemaVersion = 1;

enum TFailure {
    hfNone,
    hfLocked, // another program holds the file
    hfUnavailable, // read-only, or it cannot be opened or made
    hfCorrupt, // not a database, or a damaged one
    hfFull, // the disk is full or a write failed
};

TFailure Classify(const TSqlError& Error);

// Local date and time <-> seconds.
qint64 LocalSeconds(TDateTime Local);
TDateTime FromLocalSeconds(qint64 Seconds);
QDate DayOf(qint64 LocalSeconds);
qint64 SecondsOfDay(const QDate& Day); // its first second
qint64 UtcSeconds(TDateTime Local);

// Brings the schema up to SchemaVersion (inside a transaction).
bool Migrate(TConnection& Db, TSqlError& Error);

struct TWriteResult {
    TFailure Failure = hfNone;
    QString ErrorText;
    int Written = 0; // events of the batch now in the file
    bool Checked = false; // the file was opened, checked and migrated
    QString MovedAside; // a damaged file was moved here (a new one began)
};

struct TWriteJob {
    QString FileName;
    std::vector<THistoryEvent> Events;
    // The first write of this run: check the file, migrate, remove rows
    // older than RetentionDays (0: keep all) before Now.
    bool Check = true;
    int RetentionDays = 365;
    TDateTime Now = 0;
};

// Writes the batch, all or nothing. A damaged file is moved aside (its
// name gets the date) and the batch goes into a new one.
TWriteResult Write(const TWriteJob& Job);

// Where a damaged file goes: beside it, with the date in its name and a
// number when that name is taken.
QString AsideName(const QString& FileName, const QDate& Day);

// Creates the folder and the file (mode 0600) when missing, and narrows the
// mode of an existing file.
bool PrepareFile(const QString& FileName, QString& Error);

} // namespace HistoryDb
