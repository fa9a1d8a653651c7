/*
 * Loads the SQLite library at run time and wraps it in connections and prepared queries. All
 * connections share one table of function pointers, filled when the first one opens and cleared
 * when the last one goes; a user count under a mutex decides this. A TQuery works through its
 * connection's handle and must be destroyed before it. Its calls run in the order Prepare, Bind,
 * Exec, then Next for each row. Errors of a failed statement are recorded both in the query and in
 * its connection.
 */
#include "Sqlite.h"

#include <QLibrary>

#include <sqlite3.h>

#include <mutex>

namespace HistoryDb {

namespace {

// The calls the history makes, taken from the library as it loads.
struct TApi {
    // decltype takes the exact signature from sqlite3.h without using the function, so the program
    // needs no link to the library.
    decltype(&sqlite3_open_v2) Open;
    decltype(&sqlite3_close_v2) Close;
    decltype(&sqlite3_busy_timeout) BusyTimeout;
    decltype(&sqlite3_errmsg) ErrMsg;
    decltype(&sqlite3_errstr) ErrStr;
    decltype(&sqlite3_prepare_v2) Prepare;
    decltype(&sqlite3_finalize) Finalize;
    decltype(&sqlite3_reset) Reset;
    decltype(&sqlite3_bind_int64) BindInt64;
    decltype(&sqlite3_bind_text) BindText;
    decltype(&sqlite3_bind_null) BindNull;
    decltype(&sqlite3_step) Step;
    decltype(&sqlite3_column_int64) ColumnInt64;
    decltype(&sqlite3_column_text) ColumnText;
    decltype(&sqlite3_column_bytes) ColumnBytes;
    decltype(&sqlite3_last_insert_rowid) LastInsertRowId;
    decltype(&sqlite3_changes) Changes;
};

// Guards the count, the library pointer and the filling and clearing of gApi. Calls through gApi
// take no lock: a connection that has acquired the library keeps the count above zero, and the
// table does not change meanwhile.
std::mutex gMutex;
int gUsers = 0; // connections that have the library, under gMutex
QLibrary* gLibrary = nullptr;
TApi gApi;

// F is deduced from the field passed in, so the cast always fits the pointer that receives it.
template <class F> bool Resolve(QLibrary& Lib, const char* Name, F& Func)
{
    Func = reinterpret_cast<F>(Lib.resolve(Name));
    return Func != nullptr;
}

bool Acquire(QString& Error)
{
    std::lock_guard lock(gMutex);
    if (gUsers > 0) {
        ++gUsers;
        return true;
    }
    auto* lib = new QLibrary;
#if defined(Q_OS_LINUX)
    // Version 0 asks for libsqlite3.so.0, the name runtime packages install; the plain .so name
    // often comes only with the development package.
    lib->setFileNameAndVersion(QStringLiteral("sqlite3"), 0);
#else
    lib->setFileName(QStringLiteral("sqlite3"));
#endif
    TApi& a = gApi;
    // load() must come first, and the chain stops at the first missing function. The count stays 0
    // on failure, so a later call starts over and fills the table anew.
    const bool ok = lib->load() && Resolve(*lib, "sqlite3_open_v2", a.Open) && Resolve(*lib, "sqlite3_close_v2", a.Close)
        && Resolve(*lib, "sqlite3_busy_timeout", a.BusyTimeout) && Resolve(*lib, "sqlite3_errmsg", a.ErrMsg)
        && Resolve(*lib, "sqlite3_errstr", a.ErrStr)
        && Resolve(*lib, "sqlite3_prepare_v2", a.Prepare) && Resolve(*lib, "sqlite3_finalize", a.Finalize)
        && Resolve(*lib, "sqlite3_reset", a.Reset) && Resolve(*lib, "sqlite3_bind_int64", a.BindInt64)
        && Resolve(*lib, "sqlite3_bind_text", a.BindText) && Resolve(*lib, "sqlite3_bind_null", a.BindNull)
        && Resolve(*lib, "sqlite3_step", a.Step) && Resolve(*lib, "sqlite3_column_int64", a.ColumnInt64)
        && Resolve(*lib, "sqlite3_column_text", a.ColumnText) && Resolve(*lib, "sqlite3_column_bytes", a.ColumnBytes)
        && Resolve(*lib, "sqlite3_last_insert_rowid", a.LastInsertRowId) && Resolve(*lib, "sqlite3_changes", a.Changes);
    if (!ok) {
        Error = QStringLiteral("Die SQLite-Bibliothek kann nicht geladen werden: %1").arg(lib->errorString());
        lib->unload();
        delete lib;
        return false;
    }
    gLibrary = lib;
    gUsers = 1;
    return true;
}

void Release()
{
    std::lock_guard lock(gMutex);
    // Needs exactly one call per successful Acquire. With two connections the first call takes the
    // count from 2 to 1 and returns, the second unloads.
    if (--gUsers > 0)
        return;
    gApi = TApi {};
    // Deleting a QLibrary does not unload it, hence the explicit call.
    gLibrary->unload();
    delete gLibrary;
    gLibrary = nullptr;
}

// The primary result code of an extended one.
int Primary(int Code) { return Code & 0xff; }

} // namespace

bool SqliteLoaded()
{
    std::lock_guard lock(gMutex);
    return gUsers > 0;
}

TConnection::TConnection(const QString& FileName, bool ReadOnly)
    : FFileName(FileName)
    , FReadOnly(ReadOnly)
{
}

TConnection::~TConnection()
{
    // Closing goes through gApi, so it has to happen before Release may clear the table.
    if (FDb)
        gApi.Close(FDb); // statements are finalised before (TQuery lives shorter)
    if (FLoaded)
        Release();
}

bool TConnection::Open()
{
    if (FDb)
        return true;
    if (!FLoaded) {
        if (!Acquire(FError.Text)) {
            // SQLite's own result codes are not negative, so -1 marks a library that did not load.
            FError.Code = -1;
            return false;
        }
        // Stays set when opening the file fails below, so another Open does not count this
        // connection twice; the destructor gives the library back.
        FLoaded = true;
    }
    const int flags = FReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = gApi.Open(FFileName.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even on failure. Its message must be read before it is
        // closed; without a handle only the general text for the code is available. Primary
        // reduces an extended code to its low byte: 266 becomes 10.
        FError = TSqlError { Primary(rc), db ? QString::fromUtf8(gApi.ErrMsg(db)) : QString::fromUtf8(gApi.ErrStr(rc)) };
        if (db)
            gApi.Close(db);
        return false;
    }
    FDb = db;
    // A call that meets a lock may wait up to two seconds on the calling thread before it reports
    // busy.
    gApi.BusyTimeout(FDb, 2000);
    FError = {};
    return true;
}

void TConnection::SetError(int Code)
{
    FError = TSqlError { Primary(Code), FDb ? QString::fromUtf8(gApi.ErrMsg(FDb)) : QString::fromUtf8(gApi.ErrStr(Code)) };
}

bool TConnection::Exec(const QString& Sql)
{
    TQuery q(*this);
    const bool ok = q.Exec(Sql);
    // The query ends with this method, so its error is copied out; success clears an older one.
    FError = q.Error();
    return ok;
}

qint64 TConnection::LastInsertId() const { return FDb ? gApi.LastInsertRowId(FDb) : -1; }

int TConnection::Changes() const { return FDb ? gApi.Changes(FDb) : 0; }

TQuery::TQuery(TConnection& Connection)
    : FConnection(Connection)
{
}

TQuery::~TQuery()
{
    if (FStmt)
        gApi.Finalize(FStmt);
}

void TQuery::SetError(int Code)
{
    FConnection.SetError(Code);
    FError = FConnection.Error();
}

bool TQuery::Prepare(const QString& Sql)
{
    // The old statement is finalised first, or it would leak and keep the connection from closing
    // fully.
    if (FStmt) {
        gApi.Finalize(FStmt);
        FStmt = nullptr;
    }
    FStepped = FPendingRow = FOnRow = false;
    if (!FConnection.FDb) {
        FError = TSqlError { SQLITE_MISUSE, QStringLiteral("Die Verlaufsdatei ist nicht geöffnet.") };
        return false;
    }
    const QByteArray sql = Sql.toUtf8();
    // Only the first statement of the text is compiled. Text without a statement succeeds but
    // leaves FStmt null, and Exec then refuses it.
    const int rc = gApi.Prepare(FConnection.FDb, sql.constData(), int(sql.size()), &FStmt, nullptr);
    if (rc != SQLITE_OK) {
        SetError(rc);
        return false;
    }
    FError = {};
    return true;
}

// A statement takes new values only from its start.
void TQuery::Rewind()
{
    // A reset keeps the values already bound, so a caller can change one parameter and run the
    // statement again.
    if (FStepped) {
        gApi.Reset(FStmt);
        FStepped = FPendingRow = FOnRow = false;
    }
}

// Index counts from 0, SQLite from 1. Without a statement this does nothing, so callers may bind
// first and check the result of Prepare afterwards.
void TQuery::Bind(int Index, qint64 Value)
{
    if (!FStmt)
        return;
    Rewind();
    gApi.BindInt64(FStmt, Index + 1, Value);
}

void TQuery::Bind(int Index, const QString& Value)
{
    if (!FStmt)
        return;
    Rewind();
    const QByteArray text = Value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes; the local array is gone when this method
    // returns.
    gApi.BindText(FStmt, Index + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void TQuery::BindNull(int Index)
{
    if (!FStmt)
        return;
    Rewind();
    gApi.BindNull(FStmt, Index + 1);
}

// Takes the first step at once: a write is carried out here, and a SELECT already stands on its
// first row, which FPendingRow keeps for Next.
bool TQuery::Exec()
{
    FPendingRow = FOnRow = false;
    if (!FStmt) {
        // An error left by Prepare says more and is kept.
        if (!FError.IsValid())
            FError = TSqlError { SQLITE_MISUSE, QStringLiteral("Die Abfrage ist nicht vorbereitet.") };
        return false;
    }
    gApi.Reset(FStmt);
    FStepped = true;
    const int rc = gApi.Step(FStmt);
    if (rc == SQLITE_ROW) {
        FPendingRow = true;
    } else if (rc != SQLITE_DONE) {
        SetError(rc);
        gApi.Reset(FStmt);
        return false;
    }
    FError = {};
    return true;
}

// For two rows, Exec steps to the first, Next hands it over without a step, the second Next steps
// on, and the third meets the end. Further calls return false without stepping, since another step
// could start the statement again.
bool TQuery::Next()
{
    if (FPendingRow) {
        FPendingRow = false;
        FOnRow = true;
        return true;
    }
    if (!FStmt || !FOnRow)
        return false;
    const int rc = gApi.Step(FStmt);
    FOnRow = rc == SQLITE_ROW;
    // The end and a failure both return false; only the error tells them apart.
    if (!FOnRow && rc != SQLITE_DONE)
        SetError(rc);
    return FOnRow;
}

qint64 TQuery::Int(int Column) const { return FOnRow ? gApi.ColumnInt64(FStmt, Column) : 0; }

QString TQuery::Text(int Column) const
{
    if (!FOnRow)
        return QString();
    const auto* text = reinterpret_cast<const char*>(gApi.ColumnText(FStmt, Column));
    // The length is asked for after the text, because the conversion to UTF-8 can change it. SQL
    // NULL gives a null pointer and so an empty string.
    return text ? QString::fromUtf8(text, gApi.ColumnBytes(FStmt, Column)) : QString();
}

// Ends the running statement and its hold on the file, while it stays prepared for another Exec.
void TQuery::Finish()
{
    FStepped = FPendingRow = FOnRow = false;
    if (FStmt)
        gApi.Reset(FStmt);
}

} // namespace HistoryDb
