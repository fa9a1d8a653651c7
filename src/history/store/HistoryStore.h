#pragma once
// The history's store: events are collected on the user-interface thread
// and written in batches by a worker thread of its own, so a slow or stuck
// disk never freezes a window. The file is opened only when there is
// something to write (or the sheet reads); at rest the program holds no
// connection and no thread.
//
// When the file cannot be written (locked by another program, read-only,
// a full disk) the events stay in memory and are written by a later try;
// a damaged file is moved aside and a new one begins. Each of these is told
// to the user once per run through the message boxes.

#include "HistoryDb.h"
#include "HistoryEvents.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <mutex>
#include <optional>
#include <set>

class THistoryStore : public QObject {
    Q_OBJECT
public:
    explicit THistoryStore(const QString& FileName, QObject* Parent = nullptr);
    // Writes what is still pending (without notices) and waits for it.
    ~THistoryStore() override;

    // Rows older than this many days are removed at the first write of a
    // run (0: kept for ever).
    int RetentionDays = 365;
    // Events are gathered this long before a batch is written.
    int FlushDelayMs = 5000;
    // After a failed write the next try comes this much later.
    int RetryDelayMs = 60000;
    // At most this many events wait in memory; beyond, the oldest go.
    int MaxPending = 20000;

    const QString& FileName() const { return FFileName; }

    // Takes an event (user-interface thread); it is written with the next
    // batch.
    void Append(const THistoryEvent& Event);
    // Writes what is pending now and waits for it; true when nothing is
    // pending any more.
    bool Flush();
    // Starts writing what is pending now, without waiting; Written follows.
    // Does nothing while a write is under way (Written follows it) or after
    // a failed one (the next try keeps its delay). True when a Written is to
    // come.
    bool WriteSoon();
    // Checks the file and removes the rows past RetentionDays after
    // DelayMs, on the worker thread, when no batch has done it yet this
    // run (the program calls it at start; a missing file stays missing).
    void StartUpkeep(int DelayMs);
    // Removes the whole history: what waits in memory and the file.
    bool DeleteAll();

    int PendingCount() const { return int(FPending.size()); }
    // The last write's failure (hfNone after a good one).
    HistoryDb::TFailure LastFailure() const { return FLastFailure; }
    // Where the last damaged file went (empty: none this run).
    const QString& MovedAside() const { return FMovedAside; }
    // Whether the worker thread is busy writing.
    bool Writing() const { return FRunning; }

    // The German notices.
    static QString NoticeText(HistoryDb::TFailure Failure, const QString& FileName, const QString& Aside);

signals:
    // After every batch, good or not.
    void Written();

private:
    void Schedule(int DelayMs);
    void StartJob();
    void Collect();
    void Notice(HistoryDb::TFailure Failure, const QString& Aside);

    QString FFileName;
    QThreadPool FPool;
    QTimer FTimer;
    std::deque<THistoryEvent> FPending;
    size_t FInFlight = 0; // the first events of FPending are being written
    bool FRunning = false;
    bool FChecked = false; // checked and migrated in this run
    bool FQuiet = false; // no notices (the program ends)
    HistoryDb::TFailure FLastFailure = HistoryDb::hfNone;
    QString FMovedAside;
    std::set<int> FNoticesShown;
    std::mutex FMutex;
    std::optional<HistoryDb::TWriteResult> FResult; // under FMutex
};
