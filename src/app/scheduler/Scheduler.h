#pragma once
// The exercise scheduler: when an exercise is due, which one comes, the
// countdown and its display, the pause action, the manual starts and the
// holds around other windows.
//
// It owns its timers and decides everything itself; the main window is its
// host and lends it the controls' values, the prompter, the player and the
// display (ISchedulerHost). Tests drive it with a fake host, the fake clock
// and the fake idle source, calling the timer handlers directly.

#include "DateTime.h"
#include "ExerciseObj.h"
#include "StartType.h"

#include <QObject>
#include <QString>

class QTimer;
class TSettings;

// The three states of the countdown as the user sees it (csInitial: the
// window's text "0" before the countdown was first started or stopped).
enum TCountdownState { csInitial, csRunning, csPaused, csOff };

// Images of the pause action in the main window's image list.
enum TPauseImage { piPause = 0, piPlay = 1 };

// What the countdown box and the pause action show in a state.
struct TCountdownDisplay {
    TCountdownState State = csInitial;
    QString Text; // the label and the notification icon's hint
    bool MarkerVisible = false; // the shape behind the label
    Qt::GlobalColor MarkerColor = Qt::yellow;
    QString ActionCaption;
    TPauseImage ActionImage = piPause;
    bool ActionEnabled = false;

    // The display of a state; Text is the countdown text while running.
    static TCountdownDisplay Of(TCountdownState State, const QString& RunningText = QString());
    bool operator==(const TCountdownDisplay&) const = default;
};

// Texts of the countdown.
inline const QString CountdownInactive = QStringLiteral("inaktiv");
inline const QString CountdownPaused = QStringLiteral("Timer pausiert!");
inline const QString CountdownOff = QStringLiteral("Timer ist aus!");

// Seconds as "HH:NN:SS" (a time of day: whole days drop out).
QString FormatCountdown(int Seconds);

// Why a due offer waits.
enum TWaitReason { wrNone, wrBusy, wrCall };
// The notification icon's hint while an offer waits for the end of a call.
inline const QString HintWaitingForCall = QStringLiteral("Übung wartet: Anruf");
// The timed pauses of the notification icon's menu.
enum TTimedPause { tp30Minutes, tp1Hour, tp2Hours, tpTomorrow };
// "Timer pausiert bis 14:30 Uhr", "Timer pausiert bis morgen, 08:00 Uhr"
// (Until seen from Now; a later day than tomorrow gets its date).
QString PausedUntilText(TDateTime Until, TDateTime Now);

// What the scheduler needs from the main window.
class ISchedulerHost {
public:
    virtual ~ISchedulerHost() = default;

    // True while the main window is being created: nothing starts.
    virtual bool StartUp() const = 0;
    virtual TStartType StartType() const = 0;
    // The controls' values at the moment of use.
    virtual int ExerciseIntervall() const = 0; // minutes
    // The full countdown in seconds: the interval, unless a bench or an
    // end-to-end test asked for a short one.
    virtual int ExerciseIntervallSeconds() const { return ExerciseIntervall() * 60; }
    virtual int IdleTimeLimit() const = 0; // minutes
    virtual int EyeRelaxingAfter() const = 0; // active pauses before an eye relaxing
    virtual int PrompterSoundIndex() const = 0; // item index of the sound choice

    // The preferences (the order queues among them) have changed.
    virtual void SetSettingsChanged() = 0;

    // One second of the countdown: only the label's text changes.
    virtual void ShowCountdownText(const QString& Text) = 0;
    // The countdown changed state: label, marker and pause action.
    virtual void ShowCountdownDisplay(const TCountdownDisplay& Display) = 0;

    virtual void PlayPrompterSound(int SoundID) = 0;
    // Shows the prompter modally for an active pause (true) or an eye
    // relaxing (false). True: "Jetzt"; false: WaitMinutes holds the
    // postponement the user chose (it comes in as 5).
    virtual bool ExecutePrompter(bool ActivePause, int& WaitMinutes) = 0;
    // Lets the window system catch up (the prompter leaves the screen).
    virtual void ProcessMessages() = 0;
    // Shows the exercise in the player until the user closes it.
    virtual void ExecuteExercise(
        TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise)
        = 0;

    // A notice the user should see once (no idle time on this desktop).
    virtual void ShowNotice(const QString& Text) { }

    // A due offer waits while another program fills the screen or the
    // desktop's do-not-disturb is on (the preference "HoldWhileBusy").
    virtual bool HoldWhileBusy() const { return true; }
    // A due offer waits while another program records from a microphone or
    // keeps the session from going idle (a call or a presentation; the
    // preference "HoldDuringCalls").
    virtual bool HoldDuringCalls() const { return true; }
    // The notification icon's hint says why nothing comes or until when the
    // timer rests; empty: the hint of the countdown's state.
    virtual void ShowHint(const QString& Text) { }
    // A locked screen or a sleep at least this long counts as the break:
    // the countdown starts again from the full interval (0: never).
    virtual int NaturalBreakMinutes() const { return 5; }
};

// The catalogue lists the scheduler takes exercises from.
struct TSchedulerLists {
    TExerciseList& ActivePause;
    TExerciseList& EyeRelaxing;
    TExerciseList& Vitalizer;
    TExerciseList& FitnessTip;
    TExerciseList& VitalizerSound;
    TExerciseList& ExerciseSound;
};

class TScheduler : public QObject {
    Q_OBJECT
public:
    TScheduler(ISchedulerHost& Host, TSettings& Settings, const TSchedulerLists& Lists, QObject* Parent = nullptr);
    ~TScheduler() override;

    // State.
    bool IsRunning = false; // the countdown runs (only in stTimer)
    int SecondsToGo = 0;
    QString TimeToGoStr = QStringLiteral("0");
    int ActivePauseCount = 0; // scheduled active pauses since the last eye relaxing
    bool TimerWasRunning = false;
    bool TimerFixedAndPossibleWasRunning = false;
    // The tolerance given to the fixed times: the check's period.
    TDateTime TimerFixedAndPossibleIntervalTime = DT::EncodeTime(0, 5);

    // The one-second countdown tick, the five-minute check and the wake-up
    // of a postponed offer in fixed-times mode. All disabled at creation.
    QTimer* Timer() const { return FTimer; }
    QTimer* TimerFixedAndPossible() const { return FTimerFixedAndPossible; }
    QTimer* TimerPostponed() const { return FTimerPostponed; }
    // Asks, once a second, whether the user is still busy while an offer
    // waits for it.
    QTimer* TimerBusy() const { return FTimerBusy; }
    // A due offer waits until the user is no longer busy.
    bool OfferWaiting() const { return FOfferWaiting; }
    // Why it waits (wrNone while nothing waits).
    TWaitReason WaitReason() const { return FOfferWaiting ? FWaitReason : wrNone; }
    // The end of a timed pause (0: none); of the time of day, so a sleep
    // or a changed clock does not move it.
    TDateTime PausedUntil() const { return FPausedUntil; }
    // Wakes the countdown at the end of a timed pause.
    QTimer* TimerPausedUntil() const { return FTimerPausedUntil; }
    // The text of the notification icon's hint for the current state (the
    // caption comes before it).
    QString HintText() const;
    // The screen is locked or the computer sleeps.
    bool Away() const { return FLocked || FSleeping; }
    TCountdownState CountdownState() const { return FState; }
    // The time a postponed offer comes back in fixed-times mode (0: none).
    TDateTime PostponedUntil() const { return FPostponedUntil; }
    // Holds in force.
    int HoldCount() const { return FHoldCount; }
    // An exercise is on screen (the player has not closed yet).
    bool ExerciseShowing() const { return FExerciseShowing; }

    // Starts or stops the countdown and shows the state.
    void StartTimer(bool Start);
    // Starts the countdown when the start type is the timer and exercises
    // may start now; otherwise shows the stopped state.
    void StartTimerIfPossible();
    // Enables the five-minute check for the start type.
    void StartTimerFixedAndPossible();
    // The start type changed: countdown, check and postponed offer follow it.
    void StartTypeChanged();

    void TimerTimer();
    void TimerFixedAndPossibleTimer();
    void TimerPostponedTimer();
    void TimerBusyTimer();
    void TimerPausedUntilTimer();

    // The session's events (connected to the session source at creation).
    void SessionLockChanged(bool Locked);
    void SessionSleepChanged(bool Sleeping);

    // SecondsToGo := interval × 60.
    void ResetSecondsToGo();
    // Whether exercises are selected for timed starts.
    bool HasTimedActivePauses() const;
    bool HasTimedEyeRelaxings() const;
    bool HasExercises() const { return HasTimedActivePauses() || HasTimedEyeRelaxings(); }

    // The scheduler's choice: prompter, then the exercise. True when one
    // was shown. While the prompter asks, a further due offer joins it.
    bool PlayNextExercise();
    // The next exercise of the list without the prompter.
    bool PlayNextExercise(TExerciseList& ExerciseList);
    TExercise* GetNextExercise(TExerciseList& ExerciseList);
    // Asks the user; false: postponed (SecondsToGo holds the waiting time).
    bool ShowPrompter(bool ActivePause);
    void ShowExercise(TExercise& Exercise);
    // The player asks for the next exercise of a kind.
    void EvGetNextExercise(QObject* Sender, TExerciseType ExerciseType, TExercise*& AExercise);

    // A check mark of the timed lists changed.
    void SelectionChanged();

    // Manual starts. Selected: the exercise of the list's selected item
    // (nullptr when none).
    void PlaySelected(TExercise* Selected, bool IsVitalizer);
    // "Gewählte ... starten" of a kind (a button, a double click, Enter).
    void StartSelected(TExerciseType Kind, TExercise* Selected);
    // "Zufällige ... starten" and the notification icon's menu items.
    void StartRandom(TExerciseType Kind);

    // Holds the timers while another window is open; holds nest, the timers
    // come back when the outermost ends.
    void PauseTimersInternBegin();
    void PauseTimersInternEnd();
    // Stops the tick; returns whether the countdown was ticking.
    bool PauseIntern();

    // The pause action.
    void acTogglePauseExecute();
    // The timed pauses of the notification icon's menu: the countdown stops
    // and starts again by itself at that time; "Weiter" ends it earlier.
    void PauseTimed(TTimedPause Pause);
    void PauseUntil(TDateTime Until);
    // When a timed pause of that kind begun now would end: "bis morgen" is
    // the start of tomorrow's allowed window, or tomorrow 00:00 without one.
    TDateTime TimedPauseEnd(TTimedPause Pause) const;

    // The error texts.
    static QString NoTimedExercisesText();
    static QString NoExercisesText(TExerciseType Kind);
    static QString NoIdleTimeText();

private:
    void Tick();
    // The countdown has reached zero: the choice, and again while a list
    // yields nothing.
    void OfferDue();
    // The user must not be interrupted now (full screen, do-not-disturb).
    TWaitReason UserBusy() const;
    void SetWaitReason(TWaitReason Reason);
    // The hint's text when the state's own does not say it (empty: it does).
    QString OwnHint() const;
    void ArmPausedUntil();
    void CancelTimedPause();
    // The timed pause has ended: the countdown goes on when it may.
    void CheckPausedUntil();
    void WaitWhileBusy();
    // The user is free again: the waiting offer comes.
    void ReleaseWaitingOffer();
    // Lock or sleep began or ended.
    void AwayChanged(bool WasAway);
    // The user was away long enough: the countdown starts again.
    void NaturalBreak();
    // Woken up: at most one offer for what fell due while asleep.
    void Resumed();
    // Whether the user counts as working this second (idle time within the
    // limit). The idle time is read only when the answer could be no.
    bool UserWorking();
    void ShowStoppedState();
    void ArmPostponed(int WaitMinutes);
    void CancelPostponed();
    TExerciseList* ListOfKind(TExerciseType Kind) const;
    bool ManualStartAllowed() const;

    ISchedulerHost& FHost;
    TSettings& FSettings;
    TSchedulerLists FLists;
    QTimer* FTimer;
    QTimer* FTimerFixedAndPossible;
    QTimer* FTimerPostponed;
    QTimer* FTimerBusy;
    QTimer* FTimerPausedUntil;
    TWaitReason FWaitReason = wrNone;
    TDateTime FPausedUntil = 0;
    TCountdownState FState = csInitial;
    int FHoldCount = 0;
    bool FPostponedWasRunning = false;
    TDateTime FPostponedUntil = 0; // wall clock, as shown
    qint64 FPostponedAtMs = 0; // Clock().MonotonicMs() it comes back at
    bool FOfferOpen = false; // a scheduled prompter or exercise is on screen
    bool FExerciseShowing = false; // the player shows an exercise
    // The last reading of the idle time: its value and when it was taken.
    qint64 FIdleReadMs = -1; // -1: read at the next tick
    qint64 FIdleReadAt = 0; // Clock().MonotonicMs() just before
    bool FPrompterOpen = false; // the prompter asks
    bool FOfferWaiting = false; // a due offer waits while the user is busy
    qint64 FFreeSinceMs = -1; // while it waits: first seen free (monotonic)
    bool FLocked = false;
    bool FSleeping = false;
    qint64 FAwaySinceMs = 0; // monotonic, while Away()
    bool FIdleNoticeShown = false;
};
