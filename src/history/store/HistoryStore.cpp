/*
 * Buffers history events in memory and passes them in batches to a single worker thread that
 * writes the file. Append, StartUpkeep and Collect arm one single-shot timer; when it fires,
 * StartJob hands a job to the pool, and the worker leaves its result in FResult. Collect then runs
 * on the store's own thread, drops what was written and arms the timer again for the rest. The
 * worker touches no members but FResult and FMutex, so the other state needs no lock. Flush and
 * DeleteAll wait for the pool and call Collect themselves.
 */
#include "HistoryStore.h"

#include "Clock.h"
#include "MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QPointer>

using namespace HistoryDb;

THistoryStore::THistoryStore(const QString& FileName, QObject* Parent)
    : QObject(Parent)
    , FFileName(FileName)
{
    // One writer at a time; its thread ends soon after the last batch.
    FPool.setMaxThreadCount(1);
    FPool.setExpiryTimeout(10000);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &THistoryStore::StartJob);
}

THistoryStore::~THistoryStore()
{
    FQuiet = true;
    // Stopped before Flush, the timer counts as not due there, so upkeep that was only planned is
    // dropped and just pending events cost a write.
    FTimer.stop();
    Flush();
}

void THistoryStore::Append(const THistoryEvent& Event)
{
    // With 300 events in flight and 20000 waiting, one more makes 20001 and the event at index 300
    // goes. The front must stay put, since Collect erases written events by count.
    FPending.push_back(Event);
    // A file that cannot be written for days must not eat the memory: the
    // oldest events that are not being written give way.
    while (FPending.size() > size_t(MaxPending) && FPending.size() > FInFlight)
        FPending.erase(FPending.begin() + qsizetype(FInFlight));
    // A running timer is left alone: steady events cannot push the batch back, and a retry keeps
    // its longer delay. During a job nothing is armed, because Collect does that afterwards.
    if (!FRunning && !FTimer.isActive())
        Schedule(FlushDelayMs);
}

void THistoryStore::Schedule(int DelayMs) { FTimer.start(std::max(DelayMs, 0)); }

void THistoryStore::StartUpkeep(int DelayMs)
{
    if (!FChecked && !FRunning && !FTimer.isActive())
        Schedule(DelayMs);
}

void THistoryStore::StartJob()
{
    // With nothing pending a job still runs while the file is unchecked; that is the upkeep.
    if (FRunning || (FPending.empty() && FChecked))
        return;
    TWriteJob job;
    job.FileName = FFileName;
    // A copy, so the events stay in FPending until the result says how many were written.
    job.Events.assign(FPending.begin(), FPending.end());
    job.Check = !FChecked;
    job.RetentionDays = RetentionDays;
    job.Now = Clock().Now();
    FInFlight = FPending.size();
    FRunning = true;
    QPointer<THistoryStore> self(this);
    FPool.start([this, self, job = std::move(job)] {
        TWriteResult r = Write(job);
        {
            std::lock_guard lock(FMutex);
            FResult = std::move(r);
        }
        // Back on the user-interface thread (dropped when the store is
        // gone; its destructor collects by itself).
        QMetaObject::invokeMethod(this, [self] {
            if (self)
                self->Collect();
        }, Qt::QueuedConnection);
    });
}

void THistoryStore::Collect()
{
    std::optional<TWriteResult> r;
    {
        std::lock_guard lock(FMutex);
        r.swap(FResult);
    }
    // Empty when Flush or DeleteAll has already taken the result and the queued call arrives late.
    if (!r)
        return;
    FRunning = false;
    // The worker's count is held between 0 and FInFlight. With 40 in flight and 25 written, 25
    // leave the front and 15 stay, ahead of events appended meanwhile.
    const size_t written = std::min(size_t(std::max(r->Written, 0)), FInFlight);
    FPending.erase(FPending.begin(), FPending.begin() + qsizetype(written));
    FInFlight = 0;
    if (r->Checked)
        FChecked = true;
    FLastFailure = r->Failure;
    if (!r->MovedAside.isEmpty()) {
        FMovedAside = r->MovedAside;
        Notice(hfCorrupt, r->MovedAside);
    }
    if (r->Failure != hfNone) {
        qWarning("history: %s", qPrintable(r->ErrorText));
        Notice(r->Failure, QString());
    }
    if (!FPending.empty() && !FQuiet)
        Schedule(r->Failure == hfNone ? FlushDelayMs : RetryDelayMs);
    emit Written();
}

bool THistoryStore::Flush()
{
    // Read before the stop, so that an upkeep without events is still carried out now.
    const bool due = FTimer.isActive(); // a batch or the upkeep
    FTimer.stop();
    FPool.waitForDone();
    Collect();
    if (!FPending.empty() || due) {
        StartJob();
        FPool.waitForDone();
        Collect();
    }
    return FPending.empty();
}

bool THistoryStore::WriteSoon()
{
    if (FRunning)
        return true;
    if (FPending.empty() || FLastFailure != hfNone)
        return false;
    FTimer.stop();
    StartJob();
    return FRunning;
}

bool THistoryStore::DeleteAll()
{
    FTimer.stop();
    FPool.waitForDone();
    Collect();
    FPending.clear();
    FInFlight = 0;
    FChecked = false;
    bool ok = true;
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        const QString f = FFileName + suffix;
        // A missing file counts as removed, and one failure does not keep the others from being
        // tried.
        if (QFile::exists(f) && !QFile::remove(f))
            ok = false;
    }
    return ok;
}

void THistoryStore::Notice(TFailure Failure, const QString& Aside)
{
    // Locked and read-only are one case for the user.
    const int kind = Failure == hfLocked ? hfUnavailable : Failure;
    if (FQuiet || Failure == hfNone || !FNoticesShown.insert(kind).second)
        return;
    MsgBoxes().MessageDlg(NoticeText(Failure, FFileName, Aside),
        Failure == hfCorrupt ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning, mbOK);
}

QString THistoryStore::NoticeText(TFailure Failure, const QString& FileName, const QString& Aside)
{
    const QString file = QDir::toNativeSeparators(FileName);
    switch (Failure) {
    case hfLocked:
    case hfUnavailable:
        return QStringLiteral("Der Verlauf Ihrer Übungen kann zurzeit nicht gespeichert werden, weil die Datei \"%1\" "
                              "gesperrt oder schreibgeschützt ist.\r\n\r\nMovendo merkt sich die neuen Einträge und "
                              "speichert sie, sobald die Datei wieder beschreibbar ist.")
            .arg(file);
    case hfCorrupt:
        return QStringLiteral("Die Datei \"%1\" mit dem Verlauf Ihrer Übungen war beschädigt. Sie wurde als \"%2\" "
                              "beiseitegelegt, und ein neuer Verlauf wurde begonnen.")
            .arg(file, QDir::toNativeSeparators(Aside));
    case hfFull:
        return QStringLiteral("Der Verlauf Ihrer Übungen kann nicht in die Datei \"%1\" geschrieben werden, weil der "
                              "Datenträger voll ist oder einen Schreibfehler gemeldet hat.\r\n\r\nMovendo arbeitet "
                              "weiter, merkt sich die neuen Einträge und speichert sie, sobald wieder Platz ist.")
            .arg(file);
    case hfNone:
        break;
    }
    return QString();
}
