#pragma once
// The resident program's side of the exercise player. The player window
// runs in a program of its own ("movendo-player"), so the browser engine
// and its memory never stay in the program that rests in the notification
// area all day. TPlayerProcess starts that program (early, in the
// background, when an exercise is offered), hands it the exercise and the
// settings it reads, answers its questions for the next exercise and for
// music from the resident program's own lists, and waits for it like for a
// modal window: the event loop keeps running, so timers and the
// notification menu stay alive. A player that cannot start or dies is
// reported once and counts as no exercise shown; nothing waits for it
// forever.

#include "ExerciseObj.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QEventLoop;
class QIODevice;
class QTimer;
class TPlayerChannel;
class TSettings;

class TPlayerProcess : public QObject {
    Q_OBJECT
public:
    enum TResult {
        prClosed, // the exercise was shown and the window has closed
        prFailedToStart, // the player did not start or did not report in time
        prCrashed, // the player ended without closing its window
        prBusy, // an exercise is already on screen
    };

    explicit TPlayerProcess(QObject* Parent = nullptr);
    ~TPlayerProcess() override;

    // The player program; by default "movendo-player" beside this program,
    // or in "../lib/movendo" of an installation.
    QString Program;
    // Further arguments for the player (for example "--diagnostics").
    QStringList Arguments;
    // Extra environment for the player (tests).
    QStringList Environment;
    // How long a start may take until the player reports in.
    int StartTimeoutMs = 30000;
    // A player that has not been heard of for this long has hung: it is
    // ended and counts as failed.
    int HangTimeoutMs = 30000;
    // This long after a player has gone (and none is on hand again), what
    // the exercise left in this program goes back to the system.
    int ReleaseMemoryMs = 20000;
    // Show the German message when the player fails (once per failure).
    bool ShowErrors = true;

    // Asked for the next exercise of a kind when the player wants one; the
    // handler sets AExercise (which comes in empty) or leaves it empty.
    TGetExerciseEvent OnGetNextExercise;
    // Draws the next music file for the exercise on screen (empty: none).
    std::function<QString()> OnDrawMusicFile;
    // Diagnostic reports of the player (with "--diagnostics").
    std::function<void(const QString& What, const QString& Detail)> OnDiagnostic;
    // A player started with the prompter's signal failed before it reported
    // in, so the signal may not have sounded: the handler plays SoundFile.
    // Not called once the player has reported in, nor when the player was
    // ended on purpose or its exercise had begun, nor later than
    // SignalLateMs after the start (the offer is old news by then).
    std::function<void(const QString& SoundFile)> OnSignalLost;
    int SignalLateMs = 5000;

    // Starts the player in the background (nothing happens when one is
    // already starting or waiting); false when it cannot even be tried.
    bool Prestart();
    // Starts the player in the background for an offer, with the prompter's
    // signal, which it plays as soon as it runs. False when the signal is
    // not taken (a player is already on hand, or the program is missing):
    // the caller plays it then.
    bool PrestartWithSignal(const QString& SoundFile);
    // Talks over Line (open for reading and writing, not owned) to a player
    // that is already running instead of starting one; the line's rules and
    // time limits are the same. False when a player is already on hand.
    bool AttachLine(QIODevice* Line);
    // The user turns to the prompter: a player started in advance starts
    // its page process now (at once, or as soon as it has reported in).
    // Nothing happens when no player waits in advance.
    void PageSoon();
    // Ends a player that was started but not used.
    void Discard();
    bool IsRunning() const;
    // The player has started and reported in.
    bool IsReady() const;

    // Shows Exercise in the player and returns when its window has closed
    // (or the player failed). The exercise and settings are copied.
    TResult Execute(const TExercise& Exercise, const TSettings& Settings);
    // The same, with the music drawn from SoundSource (none: no music) and
    // the follow-ups answered by OnNext: what the scheduler hands over.
    TResult Execute(
        const TExercise& Exercise, const TSettings& Settings, TExerciseList* SoundSource, TGetExerciseEvent OnNext);
    bool IsExecuting() const { return FExecuting; }
    // Asks an open player window to close (the program ends, for example);
    // a player that has not shown its window yet is ended.
    void Close();

    // Milliseconds from Execute to the player's report that its page was
    // drawn (or its window shown when the exercise has no page); -1 before.
    qint64 ShowLatencyMs() const { return FShowLatencyMs; }
    qint64 PaintLatencyMs() const { return FPaintLatencyMs; }
    qint64 PlayerPid() const;

    // The German texts of the failures.
    static QString StartErrorText();
    static QString CrashErrorText();

signals:
    void Ready();
    void Shown();
    void Painted();
    void Finished();

private:
    bool Start(const QStringList& ExtraArguments);
    void ConnectLine(QIODevice* Line);
    void OnMessage(const QJsonObject& Message);
    void OnProcessEnded();
    void Fail(TResult Result);
    // Hands a signal the player has not confirmed to OnSignalLost.
    void SignalLost();
    void EndProcess();
    void Cleanup();

    std::unique_ptr<QProcess> FProcess;
    TPlayerChannel* FChannel = nullptr;
    bool FReady = false;
    bool FPageSoon = false; // the page process was asked for (sent once the player reports in)
    // The signal the player was started with, until it reports in.
    QString FSignalFile;
    QElapsedTimer FSignalSince;
    bool FExecuting = false;
    bool FWindowClosed = false;
    bool FDone = false; // the execution has its result
    QEventLoop* FLoop = nullptr;
    TResult FResult = prClosed;
    QElapsedTimer FExecuteTimer;
    qint64 FShowLatencyMs = -1;
    qint64 FPaintLatencyMs = -1;
    QPointer<QObject> FStartTimer;
    QElapsedTimer FLastHeard; // since the player's last message
    QTimer* FWatchdog = nullptr;
    // A while after a player has gone (20 s: the prompter's and the line's
    // buffers have been let go by then), what the exercise took on this
    // side goes back to the system, not only to this program's heap.
    QTimer* FReleaseMemory = nullptr;
};
