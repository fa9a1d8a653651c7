#pragma once
// The history of breaks and exercises: what happened, when, with which
// exercise. The places where it happens (the scheduler, the prompter, the
// player line) each make one short call on History(); the program installs
// a recorder that turns the calls into events and hands them to the store.
// Without one (tests, the player program, the administrator switched the
// history off) the calls do nothing.

#include "DateTime.h"
#include "ExerciseObj.h"

#include <QString>
#include <QStringList>

#include <functional>

// What happened. The numbers are stored: never change or reuse one.
enum THistoryKind : int {
    hkPrompterShown = 1, // Value: -; List: the kind offered
    hkPrompterAnswer = 2, // Detail: THistoryAnswer; Value: minutes postponed
    hkExerciseStarted = 3, // Detail: THistoryTrigger
    hkExerciseEnded = 4, // Detail: THistoryEnd; Value: seconds on screen
    hkNaturalBreak = 5, // the screen was locked or the computer slept long enough
    hkOfferHeld = 6, // a due offer waits while the user is busy
    hkCountdownPaused = 7, // the user paused the countdown
    hkCountdownResumed = 8, // ... and let it run again
};

enum THistoryAnswer : int {
    haStartNow = 1, // "Jetzt"
    haPostponed = 2, // a waiting time was chosen
    haNoAnswer = 3, // closed without a choice (or left until it went away)
};

enum THistoryTrigger : int {
    htCountdown = 1,
    htFixedTime = 2,
    htMenu = 3, // a random start (button or the notification icon's menu)
    htSelection = 4, // the exercise chosen in a list
    htChained = 5, // the player went on to the next one
};

enum THistoryEnd : int {
    heCompleted = 1,
    heClosedEarly = 2, // closed by the user before MinCompletedSeconds
    heFailed = 3, // the player did not start or ended unexpectedly
};

// An exercise closed sooner than this counts as closed early.
inline constexpr int MinCompletedSeconds = 20;

// The longest texts stored (titles and categories come from sidecar files).
inline constexpr int MaxHistoryIdLength = 1000;
inline constexpr int MaxHistoryTextLength = 200;

struct THistoryEvent {
    TDateTime At = 0; // local date and time
    THistoryKind Kind = hkPrompterShown;
    int Detail = 0;
    int Value = 0;
    TExerciseType List = etSound; // etSound: no list
    QString ExerciseID; // empty: no exercise
    QString Title;
    QString Category;

    bool operator==(const THistoryEvent&) const = default;
};

// German names as the export writes them.
QString HistoryKindText(THistoryKind Kind, int Detail);
QString HistoryListText(TExerciseType List);

// The calls made where things happen.
class IHistory {
public:
    virtual ~IHistory() = default;
    // Prompter: shown for an active pause or an eye relaxing, and how it
    // was answered (WaitMinutes: the postponement).
    virtual void PrompterShown(bool ActivePause) { }
    virtual void PrompterAnswered(THistoryAnswer Answer, int WaitMinutes) { }
    // An exercise goes on screen / comes off it. The start's trigger is the
    // innermost THistoryTrigger scope (a menu start without one).
    virtual void ExerciseStarted(const TExercise& Exercise) { }
    virtual void ExerciseEnded() { }
    // The player went on to the next exercise.
    virtual void ExerciseChained(const TExercise& Next) { }
    // The exercise on screen failed (player did not start or died).
    virtual void ExerciseFailed() { }
    virtual void NaturalBreak() { }
    virtual void OfferHeld() { }
    virtual void CountdownToggled(bool Running) { }
    // The trigger of the starts in the current scope.
    virtual void PushTrigger(THistoryTrigger Trigger) { }
    virtual void PopTrigger() { }
};

IHistory& History();
void SetHistory(IHistory* History); // nullptr: nothing is recorded

// How the exercises started in this scope came (one line where a start
// path begins).
class THistoryTriggerScope {
public:
    explicit THistoryTriggerScope(THistoryTrigger Trigger) { History().PushTrigger(Trigger); }
    ~THistoryTriggerScope() { History().PopTrigger(); }
    THistoryTriggerScope(const THistoryTriggerScope&) = delete;
    THistoryTriggerScope& operator=(const THistoryTriggerScope&) = delete;
};

// An exercise on screen for the life of the scope.
class THistoryShowing {
public:
    explicit THistoryShowing(const TExercise& Exercise) { History().ExerciseStarted(Exercise); }
    ~THistoryShowing() { History().ExerciseEnded(); }
    THistoryShowing(const THistoryShowing&) = delete;
    THistoryShowing& operator=(const THistoryShowing&) = delete;
};

// Turns the calls into events with the clock's local time and the
// exercise's ID, list and category, and hands them on.
class THistoryRecorder final : public IHistory {
public:
    explicit THistoryRecorder(std::function<void(const THistoryEvent&)> OnEvent);

    void PrompterShown(bool ActivePause) override;
    void PrompterAnswered(THistoryAnswer Answer, int WaitMinutes) override;
    void ExerciseStarted(const TExercise& Exercise) override;
    void ExerciseEnded() override;
    void ExerciseChained(const TExercise& Next) override;
    void ExerciseFailed() override;
    void NaturalBreak() override;
    void OfferHeld() override;
    void CountdownToggled(bool Running) override;
    void PushTrigger(THistoryTrigger Trigger) override;
    void PopTrigger() override;

    bool Showing() const { return FShowing; }

private:
    void Emit(THistoryKind Kind, int Detail = 0, int Value = 0, TExerciseType List = etSound);
    void Start(const TExercise& Exercise, THistoryTrigger Trigger);
    void End();

    std::function<void(const THistoryEvent&)> FOnEvent;
    std::vector<THistoryTrigger> FTriggers;
    // The exercise on screen.
    bool FShowing = false;
    bool FFailed = false;
    qint64 FStartMs = 0; // Clock().MonotonicMs()
    THistoryEvent FCurrent;
};

// The body areas of the catalogue: the categories of the active pauses and
// eye relaxings, without the loaders' default categories.
QStringList CatalogueAreas(const TExerciseList& ActivePause, const TExerciseList& EyeRelaxing);
