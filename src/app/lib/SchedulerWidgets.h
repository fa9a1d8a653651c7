#pragma once
// The scheduler's host on the main window's widgets: the countdown label,
// the marker behind it, the pause action with its button and menu item,
// the notification icon's hint, the prompter and the player.

#include "Scheduler.h"
#include "busy/BusyState.h"
#include "idle/IdleTime.h"
#include "session/SessionEvents.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QSpinBox;
class QSystemTrayIcon;
class QWidget;

// The controls the scheduler shows itself in and reads its values from.
// Any of them may be missing (the window makes its controls when it is
// first shown); the display is applied when they come.
struct TSchedulerControls {
    QLabel* lCountDown = nullptr;
    QWidget* shpNotRunning = nullptr;
    QAction* acTogglePause = nullptr;
    QAbstractButton* btnTogglePause = nullptr; // follows the action
    QSpinBox* udExerciseIntervall = nullptr;
    QSpinBox* udIdleTime = nullptr;
    QSpinBox* udEyeRelaxingAfter = nullptr;
    QSystemTrayIcon* TaskIcon = nullptr; // hint: Caption() + " - " + countdown
    QIcon PauseImage; // image 0 of the main window's image list
    QIcon PlayImage; // image 1
};

// What the main window decides outside the controls.
struct TSchedulerCallbacks {
    std::function<bool()> StartUp;
    std::function<TStartType()> StartType;
    std::function<int()> PrompterSoundIndex;
    std::function<void(int)> PlayPrompterSound;
    std::function<void()> SetSettingsChanged;
    std::function<QString()> Caption; // the window's caption, for the hint
    // The values where no up-down control is given.
    std::function<int()> ExerciseIntervall;
    std::function<int()> IdleTimeLimit;
    std::function<int()> EyeRelaxingAfter;
    // A short countdown in seconds for benches and end-to-end tests (0 or
    // not given: the interval).
    std::function<int()> ShortIntervalSeconds;
    // Around the prompter (Accepted: "Jetzt"), so the player can start
    // while the user decides.
    std::function<void()> PrompterShowing;
    // The user turned to the prompter (the pointer entered it).
    std::function<void()> PrompterApproached;
    std::function<void(bool Accepted)> PrompterClosed;
    // The preference "HoldWhileBusy" (on when not given).
    std::function<bool()> HoldWhileBusy;
    // The preference "NaturalBreakMinutes" (5 when not given).
    std::function<int()> NaturalBreakMinutes;
    // The preference "HoldDuringCalls" (on when not given).
    std::function<bool()> HoldDuringCalls;
};

class TSchedulerWidgetHost : public ISchedulerHost {
public:
    // Installs the idle, busy and session sources of this desktop unless
    // some are installed (before the scheduler is made: it listens to the
    // session source from its creation).
    TSchedulerWidgetHost(const TSchedulerControls& Controls, TSchedulerCallbacks Callbacks);
    ~TSchedulerWidgetHost() override;

    bool StartUp() const override;
    TStartType StartType() const override;
    int ExerciseIntervall() const override;
    int ExerciseIntervallSeconds() const override;
    int IdleTimeLimit() const override;
    int EyeRelaxingAfter() const override;
    int PrompterSoundIndex() const override;
    void SetSettingsChanged() override;
    void ShowCountdownText(const QString& Text) override;
    void ShowCountdownDisplay(const TCountdownDisplay& Display) override;
    void PlayPrompterSound(int SoundID) override;
    bool ExecutePrompter(bool ActivePause, int& WaitMinutes) override;
    void ProcessMessages() override;
    void ExecuteExercise(
        TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise) override;
    void ShowNotice(const QString& Text) override;
    bool HoldWhileBusy() const override;
    int NaturalBreakMinutes() const override;
    bool HoldDuringCalls() const override;
    void ShowHint(const QString& Text) override;

    // The call sources (microphone, session inhibitors) are made when the
    // hold during calls is on and let go when it is switched off, so that
    // without it no sound server library is loaded. Unless some are
    // installed already (tests).
    void WatchCalls(bool On);

    // The controls have been made (or changed): they show the current state.
    void SetControls(const TSchedulerControls& Controls);
    const TCountdownDisplay& Display() const { return FDisplay; }

    // The hint of the notification icon for a countdown text.
    QString Hint(const QString& TimeToGoStr) const;
    // Makes the button show the action's caption, image and state again.
    void SyncButton();

    // The player (the main window runs the player program); without it a
    // plain window shows the exercise.
    using TExerciseRunner = std::function<void(TExercise&, TExerciseList&, const TGetExerciseEvent&)>;
    void SetExerciseRunner(TExerciseRunner Runner) { FRunner = std::move(Runner); }
    // The window the prompter is modal for (disabled while it asks).
    void SetPrompterOwner(QWidget* Window) { FPrompterOwner = Window; }

private:
    void ApplyDisplay();

    TSchedulerControls FControls;
    TCountdownDisplay FDisplay = TCountdownDisplay::Of(csInitial);
    TSchedulerCallbacks FCallbacks;
    TExerciseRunner FRunner;
    QPointer<QWidget> FPrompterOwner;
    std::unique_ptr<IIdleTime> FIdleTime;
    std::unique_ptr<IBusyState> FBusyState;
    std::unique_ptr<IBusyState> FCallState;
    QString FHint; // the scheduler's own hint (empty: the state's)
    std::unique_ptr<ISessionEvents> FSessionEvents;
};
