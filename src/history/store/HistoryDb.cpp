/*
 * Writes batches of history events into a SQLite file and holds the time arithmetic that the
 * reading side shares. Write runs WriteOnce, which makes the file if needed, opens a connection
 * and, when the job asks for a check, tests the file, migrates the schema and drops old rows
 * before it inserts the batch in one transaction. SQL errors pass through Classify into the
 * result, and hfCorrupt makes Write move the file aside and run the job once more. The tables come
 * from that check, so a new file needs a job with Check set first.
 */
#include "HistoryDb.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>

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
// Ties the list to SchemaVersion: a new migration compiles only together with the raised constant.
static_assert(std::size(kMigrations) == SchemaVersion);

bool Exec(QSqlDatabase& Db, const QString& Sql, QSqlError& Error)
{
    QSqlQuery q(Db);
    if (q.exec(Sql))
        return true;
    Error = q.lastError();
    return false;
}

// The SQLite result code of an error (the primary code of an extended one).
int SqliteCode(const QSqlError& Error)
{
    bool ok = false;
    const int code = Error.nativeErrorCode().toInt(&ok);
    // An extended code keeps the primary one in its low byte: 778 (a failed write) gives 10, the
    // general I/O error. Text that is no number gives -1, which matches no case in Classify.
    return ok ? code & 0xff : -1;
}

} // namespace

TFailure Classify(const QSqlError& Error)
{
    if (!Error.isValid() || Error.type() == QSqlError::NoError)
        return hfNone;
    switch (SqliteCode(Error)) {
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
    default:
        break;
    }
    // The driver's own failures (no SQLite code): opening failed.
    return Error.type() == QSqlError::ConnectionError ? hfUnavailable : hfFull;
}

// Counts each day as 86400 seconds, whatever the clock changes did: 1970-01-02 00:01:00 is 86400 +
// 60 = 86460. Milliseconds are cut off.
qint64 LocalSeconds(TDateTime Local)
{
    const QDate d = DT::ToQDate(Local);
    const QTime t = DT::ToQTime(Local);
    return kUnixDay.daysTo(d) * 86400 + t.msecsSinceStartOfDay() / 1000;
}

TDateTime FromLocalSeconds(qint64 Seconds)
{
    // Rounds down, also before 1970, where plain division would round towards zero: -1 gives day
    // -1 and a rest of 86399, so 23:59:59 on 1969-12-31.
    const qint64 day = Seconds >= 0 ? Seconds / 86400 : -((-Seconds + 86399) / 86400);
    const qint64 rest = Seconds - day * 86400;
    return DT::FromQDateTime(QDateTime(kUnixDay.addDays(day), QTime::fromMSecsSinceStartOfDay(int(rest * 1000))));
}

QDate DayOf(qint64 LocalSeconds)
{
    const qint64 day = LocalSeconds >= 0 ? LocalSeconds / 86400 : -((-LocalSeconds + 86399) / 86400);
    return kUnixDay.addDays(day);
}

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

TConnection::TConnection(const QString& FileName, bool ReadOnly)
{
    // Qt keeps connections by name, and a second one of the same name would replace the first; the
    // counter keeps the names apart.
    static QAtomicInteger<quint64> counter;
    FName = QStringLiteral("movendo-history-%1").arg(++counter);
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    FDb.setDatabaseName(FileName);
    // A writer that holds the file gets a moment to finish.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
    if (ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    FDb.setConnectOptions(options);
}

TConnection::~TConnection()
{
    // The order counts: removeDatabase wants no handle left, so FDb is closed and emptied first.
    // Queries on this connection must be gone by then, and callers take Db() by reference.
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
}

bool TConnection::Open() { return FDb.open(); }

bool Migrate(QSqlDatabase& Db, QSqlError& Error)
{
    QSqlQuery q(Db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        Error = q.lastError();
        return false;
    }
    const int version = q.value(0).toInt();
    q.finish();
    // A newer program's file: it only ever adds to the schema.
    if (version >= SchemaVersion)
        return true;
    if (!Exec(Db, QStringLiteral("BEGIN IMMEDIATE"), Error))
        return false;
    // v is the version reached so far, and kMigrations[v] is migration v + 1. The statements run
    // one at a time, split at every semicolon, so a migration must hold none inside a literal or a
    // trigger.
    for (int v = version; v < SchemaVersion; ++v)
        for (const QString& sql : QString::fromUtf8(kMigrations[v]).split(u';', Qt::SkipEmptyParts))
            if (!Exec(Db, sql, Error)) {
                QSqlError ignored;
                Exec(Db, QStringLiteral("ROLLBACK"), ignored);
                return false;
            }
    // The number is set within the transaction, so tables and number change together, and after a
    // failure the next run starts from the old version.
    if (!Exec(Db, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion), Error)
        || !Exec(Db, QStringLiteral("COMMIT"), Error)) {
        QSqlError ignored;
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
    // ReadUser and WriteUser tell what the current user may do and come along with the owner's
    // bits, so they are let through. A bit for group or others, or an execute bit, brings the mode
    // back to 0600.
    if ((f.permissions() & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        f.setPermissions(ownerOnly);
    return true;
}

// history.db on 2026-12-14 becomes history-defekt-2026-12-14.db, then
// history-defekt-2026-12-14-2.db. A leftover -wal counts as taken too, since QFile::rename does
// not overwrite and the log could not follow its database.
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

TWriteResult Fail(TWriteResult r, const QSqlError& Error)
{
    r.Failure = Classify(Error);
    r.ErrorText = Error.text();
    return r;
}

// One attempt at the whole job. The queries are declared after c and so go before it, and the
// connection is closed on every return; Write relies on that when it renames the file.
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
    TConnection c(Job.FileName, false);
    if (!c.Open())
        return Fail(r, c.Error());
    QSqlDatabase& db = c.Db();
    QSqlError e;
    if (Job.Check) {
        // A damaged file shows here, before anything is added to it.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
            return Fail(r, q.lastError());
        // The query itself succeeds on a damaged file and returns the problems as rows, so the
        // failure is set here and not by Classify.
        if (q.value(0).toString() != QLatin1String("ok")) {
            r.Failure = hfCorrupt;
            r.ErrorText = q.value(0).toString();
            return r;
        }
        q.finish();
        // WAL is stored in the file, so later batches without the check find it there.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
            return Fail(r, q.lastError());
        q.finish();
        if (!Migrate(db, e))
            return Fail(r, e);
        if (Job.RetentionDays > 0) {
            // Today counts as one of the days: 365 days on 2026-12-14 keep everything from
            // 2025-12-15 on.
            const QDate oldest = DT::ToQDate(Job.Now).addDays(-Job.RetentionDays + 1);
            QSqlQuery del(db);
            del.prepare(QStringLiteral("DELETE FROM Event WHERE Local < ?"));
            del.addBindValue(SecondsOfDay(oldest));
            if (!del.exec())
                return Fail(r, del.lastError());
            if (del.numRowsAffected() > 0
                && !Exec(db,
                    QStringLiteral(
                        "DELETE FROM Exercise WHERE NOT EXISTS (SELECT 1 FROM Event WHERE Event.Ref = Exercise.Ref)"),
                    e))
                return Fail(r, e);
        }
        // Set before the batch is written, so it stays true when an insert fails later.
        r.Checked = true;
    }
    // Unlike the journal mode this belongs to the connection, so each call sets it. With WAL, a
    // power cut can then cost the last commits but does not damage the file.
    if (!Exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"), e))
        return Fail(r, e);
    if (Job.Events.empty())
        return r;

    // Takes the write lock at once, so another writer's lock shows here, after the two seconds of
    // waiting, and not in the middle of the batch.
    if (!Exec(db, QStringLiteral("BEGIN IMMEDIATE"), e))
        return Fail(r, e);
    auto rollback = [&db] {
        QSqlError ignored;
        Exec(db, QStringLiteral("ROLLBACK"), ignored);
    };
    QSqlQuery findRef(db), addRef(db), addEvent(db);
    findRef.prepare(QStringLiteral(
        "SELECT Ref FROM Exercise WHERE ExerciseID = ? AND List = ? AND Category = ? AND Title = ?"));
    addRef.prepare(QStringLiteral("INSERT INTO Exercise(ExerciseID, List, Category, Title) VALUES (?, ?, ?, ?)"));
    addEvent.prepare(
        QStringLiteral("INSERT INTO Event(Local, Utc, Kind, Detail, Value, List, Ref) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QHash<QString, qint64> refs;
    for (const THistoryEvent& ev : Job.Events) {
        QVariant ref; // null: no exercise
        if (!ev.ExerciseID.isEmpty()) {
            const QString key = ev.ExerciseID + u'\n' + QString::number(ev.List) + u'\n' + ev.Category + u'\n' + ev.Title;
            auto it = refs.constFind(key);
            if (it == refs.constEnd()) {
                for (QSqlQuery* q : { &findRef, &addRef }) {
                    q->bindValue(0, ev.ExerciseID);
                    q->bindValue(1, int(ev.List));
                    q->bindValue(2, ev.Category);
                    q->bindValue(3, ev.Title);
                }
                if (!findRef.exec()) {
                    rollback();
                    return Fail(r, findRef.lastError());
                }
                qint64 id = -1;
                if (findRef.next()) {
                    id = findRef.value(0).toLongLong();
                } else {
                    if (!addRef.exec()) {
                        rollback();
                        return Fail(r, addRef.lastError());
                    }
                    id = addRef.lastInsertId().toLongLong();
                }
                // Resets the SELECT, so it holds no open read when the COMMIT comes.
                findRef.finish();
                it = refs.insert(key, id);
            }
            ref = *it;
        }
        addEvent.bindValue(0, LocalSeconds(ev.At));
        addEvent.bindValue(1, UtcSeconds(ev.At));
        addEvent.bindValue(2, int(ev.Kind));
        addEvent.bindValue(3, ev.Detail);
        addEvent.bindValue(4, ev.Value);
        addEvent.bindValue(5, int(ev.List));
        addEvent.bindValue(6, ref);
        if (!addEvent.exec()) {
            rollback();
            return Fail(r, addEvent.lastError());
        }
    }
    if (!Exec(db, QStringLiteral("COMMIT"), e)) {
        rollback();
        return Fail(r, e);
    }
    // Set after the COMMIT alone; every earlier return leaves Written at 0.
    r.Written = int(Job.Events.size());
    return r;
}

} // namespace

// Tries at most twice, and only damage leads to the second attempt. Its result is returned as it
// is, with MovedAside set even when it failed.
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
    // The new file has no tables yet: without the check no migration would run and the inserts
    // would fail.
    fresh.Check = true;
    TWriteResult second = WriteOnce(fresh);
    second.MovedAside = aside;
    return second;
}

} // namespace HistoryDb
