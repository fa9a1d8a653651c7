/*
 * Runs one player at a time, either as a child process or over an attached line, and talks to it
 * in typed JSON messages. Start and AttachLine both go through ConnectLine, and the player counts
 * as ready once its first message is Hello. Execute sends the exercise, then sits in a local event
 * loop that OnMessage, Fail or Close ends by setting FResult and FDone. While FExecuting is set,
 * failures are only recorded and Execute tidies up afterwards; otherwise Cleanup runs directly.
 * The start timer limits the time until Hello, the watchdog the silence after it.
 */
#include "PlayerProcess.h"

#include "HelperProgram.h"
#include "HistoryEvents.h"
#include "LXUtil.h"
#include "MessageBoxes.h"
#include "PlayerChannel.h"
#include "SettingsObj.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPixmapCache>
#include <QTimer>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace PlayerProtocol;

namespace {

// What the exercise left behind back to the system. The resident program
// rests for hours after an exercise: the pictures the style drew for the
// prompter's buttons (drawn again when next needed) and the heap's free
// pages (of every thread's arena) should not stay in its memory.
void ReleaseFreedMemory()
{
    // The pixmap cache belongs to a GUI application; under a plain QCoreApplication it is left
    // alone.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QPixmapCache::clear();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

TPlayerProcess::TPlayerProcess(QObject* Parent)
    : QObject(Parent)
{
    Program = FindHelperProgram(QStringLiteral("movendo-player"));
    FReleaseMemory = new QTimer(this);
    FReleaseMemory->setSingleShot(true);
    connect(FReleaseMemory, &QTimer::timeout, this, [this] {
        // Cleanup starts this timer, and a new player may have arrived by the time it fires.
        // Nothing is released then; that player's own Cleanup starts the period again.
        if (!FExecuting && !FProcess && !FChannel)
            ReleaseFreedMemory();
    });
    FWatchdog = new QTimer(this);
    FWatchdog->setInterval(1000);
    connect(FWatchdog, &QTimer::timeout, this, [this] {
        // Until Hello the start timer is in charge, hence FReady. Every message restarts
        // FLastHeard, and the player reports every 5000 ms, so with the default 30000 ms about six
        // reports in a row must be missing. The check runs once a second, so a hang is noticed up
        // to a second late.
        if (FReady && FLastHeard.isValid() && FLastHeard.elapsed() > HangTimeoutMs) {
            qWarning("movendo-player does not answer any more; it is ended");
            if (FProcess)
                FProcess->kill();
            if (FExecuting)
                Fail(prCrashed);
            else
                Cleanup();
        }
    });
}

TPlayerProcess::~TPlayerProcess()
{
    if (FLoop)
        FLoop->quit();
    if (FChannel)
        FChannel->Send({ { QStringLiteral("type"), Quit } });
    if (FProcess) {
        // waitForFinished can emit finished itself. Still connected, that would reach
        // OnProcessEnded, whose Cleanup empties FProcess while the lines below still use it.
        FProcess->disconnect(this);
        if (!FProcess->waitForFinished(2000))
            FProcess->kill();
        FProcess->waitForFinished(2000);
    }
    // Players on their way out get their moment to end by themselves.
    for (QProcess* p : findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(3000))
            p->kill();
}

QString TPlayerProcess::StartErrorText()
{
    return QStringLiteral("Das Übungsfenster konnte nicht geöffnet werden, die Übung fällt diesmal aus.\r\n\r\n"
                          "Wenn das wieder geschieht, installieren Sie Movendo bitte neu.");
}

QString TPlayerProcess::CrashErrorText() { return QStringLiteral("Das Übungsfenster wurde unerwartet beendet."); }

// Tells only of a process started here: with an attached line FProcess is empty, so this is false
// and PlayerPid is 0 even when IsReady is true.
bool TPlayerProcess::IsRunning() const { return FProcess && FProcess->state() != QProcess::NotRunning; }

bool TPlayerProcess::IsReady() const { return FReady && FChannel; }

qint64 TPlayerProcess::PlayerPid() const { return FProcess ? FProcess->processId() : 0; }

bool TPlayerProcess::Prestart()
{
    // An attached line has a channel but no process, so both are checked.
    if (FProcess || FChannel)
        return true;
    return Start({});
}

bool TPlayerProcess::PrestartWithSignal(const QString& SoundFile)
{
    // Start returns true even for a missing program, because that failure arrives later as a
    // signal. The caller must know now whether to play the sound itself, so the program is checked
    // first.
    if (FProcess || FChannel || SoundFile.isEmpty() || !QFileInfo(Program).isExecutable())
        return false;
    if (!Start({ QString::fromLatin1(SignalArgument), SoundFile }))
        return false;
    FSignalFile = SoundFile;
    FSignalSince.start();
    return true;
}

bool TPlayerProcess::Start(const QStringList& ExtraArguments)
{
    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(Program);
    FProcess->setArguments(QStringList { QString::fromLatin1(ResidentArgument) } + Arguments + ExtraArguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : std::as_const(Environment)) {
        const qsizetype eq = kv.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so "A=b=c" sets A to "b=c". Entries without one, or
        // with nothing before it, are skipped.
        if (eq > 0)
            env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    FProcess->setProcessEnvironment(env);
    // Standard input and output are the line; what the player has to say
    // otherwise goes to our standard error.
    FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(FProcess.get(), &QProcess::finished, this, &TPlayerProcess::OnProcessEnded);
    // QProcess does not emit finished when the program could not be started, so that case needs
    // its own way to OnProcessEnded. Other errors are ignored here; a crash is followed by
    // finished.
    connect(FProcess.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart)
            OnProcessEnded();
    });
    // Connected before the start, so the flags are reset and the handlers in place before the
    // player can say anything.
    ConnectLine(FProcess.get());
    FProcess->start();
    return true;
}

void TPlayerProcess::PageSoon()
{
    if (!FChannel || FExecuting || FPageSoon)
        return;
    FPageSoon = true;
    // When the player has not reported in yet, FPageSoon stays set and OnMessage sends the request
    // right after Hello. The flag also keeps it to one request per player.
    if (FReady)
        FChannel->Send({ { QStringLiteral("type"), WarmPage } });
}

bool TPlayerProcess::AttachLine(QIODevice* Line)
{
    if (FProcess || FChannel || !Line)
        return false;
    ConnectLine(Line);
    return true;
}

void TPlayerProcess::ConnectLine(QIODevice* Line)
{
    FReady = false;
    FPageSoon = false;
    FWindowClosed = false;
    FChannel = new TPlayerChannel(Line, this);
    connect(FChannel, &TPlayerChannel::MessageReceived, this, &TPlayerProcess::OnMessage);
    connect(FChannel, &TPlayerChannel::Closed, this, [this] {
        // Without the line the player is of no use; a process's end
        // follows, a line of its own is let go now.
        if (FExecuting && !FWindowClosed)
            Fail(FReady ? prCrashed : prFailedToStart);
        else if (!FProcess && !FExecuting)
            Cleanup();
    });

    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] {
        if (!FReady)
            Fail(prFailedToStart);
    });
    timer->start(StartTimeoutMs);
    // A QPointer, so it turns null once the timer is deleted, and Cleanup can run after OnMessage
    // has already disposed of it.
    FStartTimer = timer;
}

void TPlayerProcess::OnMessage(const QJsonObject& Message)
{
    const QString type = Message.value(QLatin1String("type")).toString();
    // Counts for every type, including Alive, which has no branch below: its arrival is all that
    // matters.
    FLastHeard.start();
    if (!FReady) {
        // The player's first word is that it is ready; anything else means
        // the program at the other end is not a player that works.
        if (type != Hello) {
            Fail(prFailedToStart);
            return;
        }
        FReady = true;
        // It plays the signal it was started with before it reports in.
        FSignalFile.clear();
        if (FStartTimer)
            FStartTimer->deleteLater();
        FWatchdog->start();
        // Started in advance: the browser engine starts meanwhile.
        if (!FExecuting) {
            // With an Execute already waiting this is skipped, since the Ready signal below makes
            // it send the exercise at once.
            FChannel->Send({ { QStringLiteral("type"), WarmUp } });
            if (FPageSoon)
                FChannel->Send({ { QStringLiteral("type"), WarmPage } });
        }
        emit Ready();
        return;
    }

    const int id = Message.value(QLatin1String("id")).toInt(-1);
    // Inside this class the plain names Shown and Painted mean its signals, so those message types
    // are written with PlayerProtocol:: below.
    if (type == Next) {
        const int kind = Message.value(QLatin1String("kind")).toInt(-1);
        QJsonObject reply { { QStringLiteral("type"), Reply }, { QStringLiteral("id"), id } };
        TExercise* next = nullptr;
        if (FExecuting && ValidExerciseType(kind) && OnGetNextExercise)
            OnGetNextExercise(this, TExerciseType(kind), next);
        // A reply goes out in every case, with a null exercise when there is none, because the
        // player may be waiting for this id. The exercise is copied into the message and not
        // deleted here.
        reply.insert(QStringLiteral("exercise"), next ? QJsonValue(ExerciseToJson(*next)) : QJsonValue());
        FChannel->Send(reply);
    } else if (type == Music) {
        const QString file = FExecuting && OnDrawMusicFile ? OnDrawMusicFile() : QString();
        FChannel->Send(
            { { QStringLiteral("type"), Reply }, { QStringLiteral("id"), id }, { QStringLiteral("file"), file } });
    } else if (type == PlayerProtocol::Shown) {
        // Execute sets the value to -1, so only the first report of an execution is timed.
        if (FShowLatencyMs < 0 && FExecuting)
            FShowLatencyMs = FExecuteTimer.elapsed();
        emit Shown();
    } else if (type == PlayerProtocol::Painted) {
        if (FPaintLatencyMs < 0 && FExecuting)
            FPaintLatencyMs = FExecuteTimer.elapsed();
        emit Painted();
    } else if (type == PlayerProtocol::Closed) {
        // From here on the end of the line or of the process is expected and no longer counts as a
        // crash.
        FWindowClosed = true;
        FResult = prClosed;
        FDone = true;
        if (FLoop)
            FLoop->quit();
    } else if (type == Diag) {
        if (OnDiagnostic)
            OnDiagnostic(
                Message.value(QLatin1String("what")).toString(), Message.value(QLatin1String("detail")).toString());
    }
}

TPlayerProcess::TResult TPlayerProcess::Execute(const TExercise& Exercise, const TSettings& Settings)
{
    // The event loop below keeps timers and menus running, so a second call can arrive while the
    // first is still waiting.
    if (FExecuting)
        return prBusy;
    const bool started = Prestart();
    FExecuting = true;
    // The offer has been answered: its signal is of no more use.
    FSignalFile.clear();
    FDone = false;
    FWindowClosed = false;
    FResult = prClosed;
    FShowLatencyMs = -1;
    FPaintLatencyMs = -1;
    FExecuteTimer.start();

    const QJsonObject show {
        { QStringLiteral("type"), Show },
        { QStringLiteral("exercise"), ExerciseToJson(Exercise) },
        { QStringLiteral("settings"), SettingsToJson(Settings) },
        { QStringLiteral("appDir"), AppDir() },
    };
    // Holds its own copy of the message, as it may run only when Ready arrives.
    auto sendShow = [this, show] {
        if (FChannel && !FChannel->Send(show))
            Fail(prCrashed);
    };
    QMetaObject::Connection pending;
    if (IsReady())
        sendShow();
    else
        pending = connect(this, &TPlayerProcess::Ready, this, sendShow);

    QEventLoop loop;
    FLoop = &loop;
    // sendShow may already have failed, before FLoop was set and could be told to quit. FDone
    // records that, and the loop is then not entered; otherwise nothing would end it.
    if (!started)
        FResult = prFailedToStart;
    else if (!FDone)
        loop.exec();
    FLoop = nullptr;
    // Left connected, the next player's Ready would send this old exercise again.
    disconnect(pending);
    FExecuting = false;

    // Kept in a local, because a handler of Finished may call Execute again and overwrite FResult.
    const TResult result = FResult;
    if (result == prClosed) {
        EndProcess();
    } else {
        History().ExerciseFailed();
        Cleanup();
        if (ShowErrors)
            ShowMessageError(result == prFailedToStart ? StartErrorText() : CrashErrorText());
    }
    emit Finished();
    return result;
}

TPlayerProcess::TResult TPlayerProcess::Execute(
    const TExercise& Exercise, const TSettings& Settings, TExerciseList* SoundSource, TGetExerciseEvent OnNext)
{
    // Checked here as well, so a refused call does not replace the handlers of the exercise on
    // screen.
    if (FExecuting)
        return prBusy;
    OnGetNextExercise = std::move(OnNext);
    // The handler stays set after Execute returns, and SoundSource is not owned. The list must
    // therefore live as long as an execution can still use this handler.
    OnDrawMusicFile = [SoundSource] {
        if (!SoundSource)
            return QString();
        const int i = SoundSource->GetNextExerciseIndex();
        return i >= 0 ? SoundSource->Items(i)->FileName() : QString();
    };
    return Execute(Exercise, Settings);
}

void TPlayerProcess::SignalLost()
{
    // Emptied before the handler is called, so the signal is handed over at most once although
    // both Fail and OnProcessEnded come here. With the default limit, a failure 3 seconds after
    // the start passes the file on, one after 7 seconds drops it.
    const QString file = std::exchange(FSignalFile, QString());
    if (!file.isEmpty() && OnSignalLost && !FSignalSince.hasExpired(SignalLateMs))
        OnSignalLost(file);
}

void TPlayerProcess::Fail(TResult Result)
{
    SignalLost();
    if (FExecuting) {
        // A window that has closed properly keeps its prClosed, whatever fails afterwards.
        if (!FWindowClosed)
            FResult = Result;
        FDone = true;
        if (FLoop)
            FLoop->quit();
        return;
    }
    // A player started in advance failed: the next Execute starts anew.
    Cleanup();
}

void TPlayerProcess::OnProcessEnded()
{
    // Must come before Cleanup, which clears FSignalFile.
    SignalLost();
    if (FProcess && !FWindowClosed)
        qWarning("movendo-player ended unexpectedly (%s, exit code %d)",
            FProcess->exitStatus() == QProcess::CrashExit ? "crashed" : "exited", FProcess->exitCode());
    if (FExecuting && !FWindowClosed) {
        Fail(FReady ? prCrashed : prFailedToStart);
        return;
    }
    if (!FExecuting)
        Cleanup();
}

void TPlayerProcess::Close()
{
    if (!FExecuting) {
        Discard();
        return;
    }
    if (IsReady()) {
        // The player closes its window and reports it.
        FChannel->Send({ { QStringLiteral("type"), Quit } });
        return;
    }
    // Not shown yet: nothing to wait for, and the player is of no more use.
    if (FProcess)
        FProcess->kill();
    // Set so that the end of the killed process is not taken for a crash; Execute then returns
    // prClosed without an error message.
    FWindowClosed = true;
    FResult = prClosed;
    FDone = true;
    if (FLoop)
        FLoop->quit();
}

void TPlayerProcess::Discard()
{
    if (FExecuting)
        return;
    if (FChannel)
        FChannel->Send({ { QStringLiteral("type"), Quit } });
    EndProcess();
}

void TPlayerProcess::EndProcess()
{
    // The player ends by itself after its window closed or when told to;
    // one that does not is ended after a grace period. Either way it no
    // longer belongs to this object.
    if (FProcess) {
        // Released at once, so a new player can be started while this one is still ending. As a
        // child of this object it is still found by the destructor.
        QProcess* p = FProcess.release();
        p->disconnect(this);
        p->setParent(this);
        if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
        } else {
            connect(p, &QProcess::finished, p, &QObject::deleteLater);
            // With p as context, the timer's call is dropped if the process object is deleted
            // first.
            QTimer::singleShot(5000, p, [p] {
                if (p->state() != QProcess::NotRunning)
                    p->kill();
            });
        }
    }
    Cleanup();
}

void TPlayerProcess::Cleanup()
{
    if (FStartTimer)
        FStartTimer->deleteLater();
    if (FChannel) {
        // Disconnected first, so closing the line does not come back through the Closed handler.
        // The channel is deleted later because this may run inside one of its own signals.
        FChannel->disconnect(this);
        FChannel->Close();
        FChannel->deleteLater();
        FChannel = nullptr;
    }
    if (FProcess) {
        // Possibly inside one of its own signals: freed later.
        QProcess* p = FProcess.release();
        p->disconnect(this);
        if (p->state() != QProcess::NotRunning)
            p->kill();
        p->setParent(this);
        p->deleteLater();
    }
    FReady = false;
    FSignalFile.clear();
    FWatchdog->stop();
    FLastHeard.invalidate();
    // Starting a running timer begins its period anew, so the memory is released only after the
    // last Cleanup.
    FReleaseMemory->start(ReleaseMemoryMs);
}
