#pragma once
// SQLite for the history file, loaded from the system's library when the
// first connection opens and let go again when the last one closes: the
// resting program maps no database code, and what a write or the statistics
// sheet loaded does not stay behind. Only what the history needs: one
// connection, statements with bound numbers and texts, their rows.

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace HistoryDb {

// A failure as SQLite tells it: its primary result code (0 for none; -1 when
// SQLite itself could not be loaded) and its message.
struct TSqlError {
    int Code = 0;
    QString Text;
    bool IsValid() const { return Code != 0; }
};

class TConnection {
public:
    TConnection(const QString& FileName, bool ReadOnly);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // A writer that holds the file gets two seconds to finish.
    bool Open();
    // Runs one statement that gives no rows.
    bool Exec(const QString& Sql);
    const TSqlError& Error() const { return FError; }
    qint64 LastInsertId() const;
    // Rows changed by the last statement.
    int Changes() const;

private:
    friend class TQuery;
    void SetError(int Code);

    QString FFileName;
    bool FReadOnly;
    ::sqlite3* FDb = nullptr;
    bool FLoaded = false;
    TSqlError FError;
};

// A prepared statement of a connection; bound values are numbered from 0.
class TQuery {
public:
    explicit TQuery(TConnection& Connection);
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    bool Prepare(const QString& Sql);
    void Bind(int Index, qint64 Value);
    void Bind(int Index, const QString& Value);
    void BindNull(int Index);
    // Runs the statement (from its start, with the bound values); a query's
    // rows then come with Next.
    bool Exec();
    // Prepares and runs a statement without values.
    bool Exec(const QString& Sql) { return Prepare(Sql) && Exec(); }
    bool Next();
    // The current row's columns, from 0.
    qint64 Int(int Column) const;
    QString Text(int Column) const;
    // Ends the statement's run, so that it holds no lock.
    void Finish();
    const TSqlError& Error() const { return FError; }

private:
    void SetError(int Code);
    void Rewind();

    TConnection& FConnection;
    ::sqlite3_stmt* FStmt = nullptr;
    bool FStepped = false; // run since it was prepared, reset or finished
    bool FPendingRow = false; // Exec stepped to the first row, Next gives it
    bool FOnRow = false;
    TSqlError FError;
};

// Whether SQLite is loaded in this process now (tests).
bool SqliteLoaded();

} // namespace HistoryDb
