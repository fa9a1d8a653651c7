/*
 * Writes jobs of history events into an SQLite file and keeps that file usable. Write runs
 * WriteOnce, which prepares and opens the file, does the upkeep if the job asks for it (integrity
 * check, migration, deleting old events) and then stores the events in one transaction. SQLite
 * errors are sorted by Classify, and only hfCorrupt makes Write move the file aside and try once
 * more. The tables are created by a job with Check set, so such a job must come before any without
 * it.
 */
#include "HistoryDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <iterator>

namespace HistoryDb {

namespace {

const QDate kUnixDay(1970, 1, 1);

// The migrations: number N brings the schema from N - 1 to N. Append only.
const char* const kMigrations[] = {
    // 1
    "CREATE TABLE Exercise(Ref INTEGER PRIMARY KEY, ExerciseID TEXT NOT NULL, List INTEGER NOT NULL,"
    " Category TEXT NOT NULL, Title TEXT NOT NULL, UNIQUE(ExerciseID, List, Category, Title));"
    "CREATE TABLE Event(Local INTEGER NOT NULL, Utc INTEGER NOT NULL, Kind INTEGER NOT NULL,"
    " Detail INTEGER NOT NULL, Value INTEGER NOT NULL, List INTEGER NOT NULL, Ref INTEGER);"
    "CREATE INDEX EventLocal ON Event(Local)",
};
// Entry v of the array lifts version v to v + 1, so SchemaVersion has to grow with each migration
// appended.
static_assert(std::size(kMigrations) == SchemaVersion);

// Error is written only on failure. The rollbacks rely on this parameter too: they pass a
// throwaway error so that the first cause survives.
bool Exec(TConnection& Db, const QString& Sql, TSqlError& Error)
{
    if (Db.Exec(Sql))
        return true;
    Error = Db.Error();
    return false;
}

} // namespace

// The result decides what happens to the user's file: hfCorrupt gets it moved aside, so codes not
// listed here fall to hfFull, which leaves it in place.
TFailure Classify(const TSqlError& Error)
{
    if (!Error.IsValid())
        return hfNone;
    switch (Error.Code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return hfLocked;
    case 8: // SQLITE_READONLY
    case 14: // SQLITE_CANTOPEN
    case 23: // SQLITE_AUTH
    case 3: // SQLITE_PERM
        return hfUnavailable;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return hfCorrupt;
    case 13: // SQLITE_FULL
    case 10: // SQLITE_IOERR
        return hfFull;
    case -1: // SQLite itself is missing
        return hfUnavailable;
    default:
        break;
    }
    return hfFull;
}

// Counts on the local calendar without any time zone, so every day has 86400 seconds: 00:01:30 on
// the second of January 1970 gives 86400 + 90 = 86490. Fractions of a second are dropped.
qint64 LocalSeconds(TDateTime Local)
{
    const QDate d = DT::ToQDate(Local);
    const QTime t = DT::ToQTime(Local);
    return kUnixDay.daysTo(d) * 86400 + t.msecsSinceStartOfDay() / 1000;
}

TDateTime FromLocalSeconds(qint64 Seconds)
{
    // Rounds down, also before 1970, where plain division would round towards zero. For -1 the day
    // is -((1 + 86399) / 86400) = -1 and the rest 86399, that is 23:59:59 of the day before.
    const qint64 day = Seconds >= 0 ? Seconds / 86400 : -((-Seconds + 86399) / 86400);
    const qint64 rest = Seconds - day * 86400;
    return DT::FromQDateTime(QDateTime(kUnixDay.addDays(day), QTime::fromMSecsSinceStartOfDay(int(rest * 1000))));
}

QDate DayOf(qint64 LocalSeconds)
{
    const qint64 day = LocalSeconds >= 0 ? LocalSeconds / 86400 : -((-LocalSeconds + 86399) / 86400);
    return kUnixDay.addDays(day);
}

// Midnight at the start of Day, on the same scale as LocalSeconds; DayOf turns it back into the
// day.
qint64 SecondsOfDay(const QDate& Day) { return kUnixDay.daysTo(Day) * 86400; }

qint64 UtcSeconds(TDateTime Local)
{
    // A local time that does not exist (the hour skipped in spring) is
    // taken as the moment just after the change.
    const QDateTime dt = DT::ToQDateTime(Local);
    if (dt.isValid())
        return dt.toSecsSinceEpoch();
    return LocalSeconds(Local) - 3600;
}

// A new file has user_version 0 and so runs through every migration. The texts are split at each
// semicolon, so no statement may contain one, not even inside a literal or a trigger body.
bool Migrate(TConnection& Db, TSqlError& Error)
{
    TQuery q(Db);
    if (!q.Exec(QStringLiteral("PRAGMA user_version")) || !q.Next()) {
        Error = q.Error();
        return false;
    }
    const int version = int(q.Int(0));
    q.Finish();
    // A newer program's file: it only ever adds to the schema.
    if (version >= SchemaVersion)
        return true;
    if (!Exec(Db, QStringLiteral("BEGIN IMMEDIATE"), Error))
        return false;
    for (int v = version; v < SchemaVersion; ++v)
        for (const QString& sql : QString::fromUtf8(kMigrations[v]).split(u';', Qt::SkipEmptyParts))
            if (!Exec(Db, sql, Error)) {
                TSqlError ignored;
                Exec(Db, QStringLiteral("ROLLBACK"), ignored);
                return false;
            }
    // The version is set inside the transaction, so the schema and its number change together or
    // not at all.
    if (!Exec(Db, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion), Error)
        || !Exec(Db, QStringLiteral("COMMIT"), Error)) {
        TSqlError ignored;
        Exec(Db, QStringLiteral("ROLLBACK"), ignored);
        return false;
    }
    return true;
}

bool PrepareFile(const QString& FileName, QString& Error)
{
    const QFileInfo info(FileName);
    if (!QDir().mkpath(info.absolutePath())) {
        Error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(info.absolutePath());
        return false;
    }
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(FileName);
    if (!f.exists()) {
        // Made here, empty, with its mode: SQLite gives its journal files
        // the database file's mode.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) && !f.exists()) {
            Error = f.errorString();
            return false;
        }
        f.close();
    }
    // Qt can report the current user's rights beside the owner's, so those two bits are tolerated.
    // Any other bit, such as group read, resets the mode to owner only.
    if ((f.permissions() & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        f.setPermissions(ownerOnly);
    return true;
}

// Picks a name that is still free: for x.db a second damaged file on the same day ends in -2.db. A
// leftover log also counts as taken, since SQLite pairs a database with its log by name.
QString AsideName(const QString& FileName, const QDate& Day)
{
    const QFileInfo info(FileName);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-defekt-")
        + Day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral("-wal")); ++n)
        name = base + u'-' + QString::number(n) + suffix;
    return name;
}

namespace {

// Moves the damaged file and its journal aside; false when it stays.
bool MoveAside(const QString& FileName, const QString& Aside)
{
    if (!QFile::rename(FileName, Aside))
        return false;
    // The write-ahead log belongs to the damaged file; the shared-memory
    // index is rebuilt from it.
    QFile::rename(FileName + QStringLiteral("-wal"), Aside + QStringLiteral("-wal"));
    QFile::remove(FileName + QStringLiteral("-shm"));
    return true;
}

// Works on a copy of r, so a Checked flag already set survives a later failure.
TWriteResult Fail(TWriteResult r, const TSqlError& Error)
{
    r.Failure = Classify(Error);
    r.ErrorText = Error.Text;
    return r;
}

TWriteResult WriteOnce(const TWriteJob& Job)
{
    TWriteResult r;
    // Upkeep alone never makes the file.
    if (Job.Events.empty() && !QFileInfo(Job.FileName).isFile())
        return r;
    QString error;
    if (!PrepareFile(Job.FileName, error)) {
        r.Failure = hfUnavailable;
        r.ErrorText = error;
        return r;
    }
    TConnection db(Job.FileName, false);
    if (!db.Open())
        return Fail(r, db.Error());
    TSqlError e;
    if (Job.Check) {
        // A damaged file shows here, before anything is added to it.
        TQuery q(db);
        if (!q.Exec(QStringLiteral("PRAGMA quick_check")))
            return Fail(r, q.Error());
        const QString check = q.Next() ? q.Text(0) : QString();
        if (check != QLatin1String("ok")) {
            r.Failure = hfCorrupt;
            r.ErrorText = check;
            return r;
        }
        q.Finish();
        // WAL mode is stored in the database file, so setting it during upkeep is enough;
        // synchronous below belongs to the connection and is set for each job.
        if (!q.Exec(QStringLiteral("PRAGMA journal_mode = WAL")))
            return Fail(r, q.Error());
        q.Finish();
        if (!Migrate(db, e))
            return Fail(r, e);
        if (Job.RetentionDays > 0) {
            // Today counts as one of the days kept: with RetentionDays 1 the bound is today's
            // midnight, with 30 it is midnight 29 days ago. Zero or less deletes nothing.
            const QDate oldest = DT::ToQDate(Job.Now).addDays(-Job.RetentionDays + 1);
            TQuery del(db);
            if (!del.Prepare(QStringLiteral("DELETE FROM Event WHERE Local < ?")))
                return Fail(r, del.Error());
            del.Bind(0, SecondsOfDay(oldest));
            if (!del.Exec())
                return Fail(r, del.Error());
            if (db.Changes() > 0
                && !Exec(db,
                    QStringLiteral(
                        "DELETE FROM Exercise WHERE NOT EXISTS (SELECT 1 FROM Event WHERE Event.Ref = Exercise.Ref)"),
                    e))
                return Fail(r, e);
        }
        r.Checked = true;
    }
    if (!Exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"), e))
        return Fail(r, e);
    if (Job.Events.empty())
        return r;

    // Takes the write lock at once, so another writer shows up here and not halfway through the
    // events.
    if (!Exec(db, QStringLiteral("BEGIN IMMEDIATE"), e))
        return Fail(r, e);
    auto rollback = [&db] {
        TSqlError ignored;
        Exec(db, QStringLiteral("ROLLBACK"), ignored);
    };
    TQuery findRef(db), addRef(db), addEvent(db);
    if (!findRef.Prepare(QStringLiteral(
            "SELECT Ref FROM Exercise WHERE ExerciseID = ? AND List = ? AND Category = ? AND Title = ?"))
        || !addRef.Prepare(
            QStringLiteral("INSERT INTO Exercise(ExerciseID, List, Category, Title) VALUES (?, ?, ?, ?)"))
        || !addEvent.Prepare(QStringLiteral(
            "INSERT INTO Event(Local, Utc, Kind, Detail, Value, List, Ref) VALUES (?, ?, ?, ?, ?, ?, ?)"))) {
        // Copied before the rollback, which runs on the same connection and could replace its
        // error.
        const TSqlError failed = db.Error();
        rollback();
        return Fail(r, failed);
    }
    // Spares repeated lookups within the job. The key has the same four parts as the table's
    // UNIQUE constraint, so an exercise with a changed title gets a new row and older events keep
    // the old title.
    QHash<QString, qint64> refs;
    for (const THistoryEvent& ev : Job.Events) {
        qint64 ref = -1; // none: no exercise
        if (!ev.ExerciseID.isEmpty()) {
            const QString key = ev.ExerciseID + u'\n' + QString::number(ev.List) + u'\n' + ev.Category + u'\n' + ev.Title;
            auto it = refs.constFind(key);
            if (it == refs.constEnd()) {
                for (TQuery* q : { &findRef, &addRef }) {
                    q->Bind(0, ev.ExerciseID);
                    q->Bind(1, qint64(ev.List));
                    q->Bind(2, ev.Category);
                    q->Bind(3, ev.Title);
                }
                if (!findRef.Exec()) {
                    const TSqlError failed = findRef.Error();
                    rollback();
                    return Fail(r, failed);
                }
                qint64 id = -1;
                if (findRef.Next()) {
                    id = findRef.Int(0);
                } else {
                    if (!addRef.Exec()) {
                        const TSqlError failed = addRef.Error();
                        rollback();
                        return Fail(r, failed);
                    }
                    // Has to be read before addEvent runs, because that insert changes the last
                    // row id.
                    id = db.LastInsertId();
                }
                findRef.Finish();
                it = refs.insert(key, id);
            }
            ref = *it;
        }
        addEvent.Bind(0, LocalSeconds(ev.At));
        addEvent.Bind(1, UtcSeconds(ev.At));
        addEvent.Bind(2, qint64(ev.Kind));
        addEvent.Bind(3, qint64(ev.Detail));
        addEvent.Bind(4, qint64(ev.Value));
        addEvent.Bind(5, qint64(ev.List));
        if (ref < 0)
            addEvent.BindNull(6);
        else
            addEvent.Bind(6, ref);
        if (!addEvent.Exec()) {
            const TSqlError failed = addEvent.Error();
            rollback();
            return Fail(r, failed);
        }
    }
    // A failed commit can leave the transaction open, hence the rollback.
    if (!Exec(db, QStringLiteral("COMMIT"), e)) {
        rollback();
        return Fail(r, e);
    }
    // Set only after the commit: a job's events are stored all together or not at all.
    r.Written = int(Job.Events.size());
    return r;
}

} // namespace

TWriteResult Write(const TWriteJob& Job)
{
    TWriteResult r = WriteOnce(Job);
    if (r.Failure != hfCorrupt)
        return r;
    const QString aside = AsideName(Job.FileName, DT::ToQDate(Job.Now));
    if (!MoveAside(Job.FileName, aside)) {
        r.Failure = hfUnavailable;
        return r;
    }
    TWriteJob fresh = Job;
    // The new file has no tables yet, so upkeep must run even if the original job did not ask for
    // it. The events are complete in the copy, as the failed attempt committed none of them. A job
    // without events creates no new file here, but MovedAside is still reported.
    fresh.Check = true;
    TWriteResult second = WriteOnce(fresh);
    second.MovedAside = aside;
    return second;
}

} // namespace HistoryDb
