#pragma once
// The main window: it lives from start-up to the end of the program, owns
// every long-lived object (settings, catalogue, prompter sound player, the
// notification-area icon) and decides what minimising, closing and the end
// of the desktop session do.
//
// Movendo rests in the notification area for hours, so the window's
// controls are made only when the window is first shown (or asked for with
// EnsureControls). Until then the preferences live in Preferences() alone;
// once the controls exist they show those values and every change goes
// straight back into Preferences(), which the countdown and SaveSettings use.

#include "DateTime.h"
#include "ExerciseObj.h"
#include "Preferences.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSessionManager;
class QSpinBox;
class QTabWidget;
class QTimer;
class TCatalogue;
class TExerciseList;
class TLXSoundPlayer;
class TMvdTrayIcon;
class TPlayerProcess;
class TExercise;
class TScheduler;
class TSchedulerWidgetHost;
class TSettings;

class TMainDlg : public QWidget {
    Q_OBJECT
public:
    // Creates the window in the order of start-up: sound player, settings
    // with the administrator's rights, catalogue lists, then the per-user
    // settings file with settings, catalogue and preferences.
    explicit TMainDlg(QWidget* Parent = nullptr);
    // Stops the countdown, writes the preferences, frees the lists and
    // closes the audio output.
    ~TMainDlg() override;

    // The controls are made before the window first appears.
    void setVisible(bool Visible) override;

    TSettings& Settings() { return *FSettings; }
    TExerciseList& ActivePause();
    TExerciseList& EyeRelaxing();
    TExerciseList& Vitalizer();
    TExerciseList& FitnessTip();
    TExerciseList& VitalizerSound();
    TExerciseList& ExerciseSound();

    // True: closing the window ends the program (after a question); false:
    // closing minimises it to the notification area.
    bool AllowClose = false;
    TStartType StartType = stTimer;
    // True while the window is being created: no timer starts, no sound plays.
    bool StartUp = false;
    // The preferences differ from the file and must be written.
    bool SettingsChanged = false;
    bool ShowHealthDisclaimer = false;
    // Plays the prompter sounds; made with the first sound (EnsureSoundPlayer).
    TLXSoundPlayer* SoundPlayer = nullptr;
    // The countdown, the choice of the next exercise and the manual starts:
    // SecondsToGo, TimeToGoStr, IsRunning, ActivePauseCount and the holds
    // live there.
    TScheduler& Scheduler() { return *FScheduler; }
    // The player program that shows the exercises (started for each one,
    // while the prompter asks).
    TPlayerProcess& Player() { return *FPlayer; }

    void StartTimer(bool Start);
    void StartTimerIfPossible();
    void StartTimerFixedAndPossible();
    // Hold the timers while another window is open (holds nest).
    void PauseTimersInternBegin();
    void PauseTimersInternEnd();
    // Caption and the first page.
    void SetTitle();
    // The balloon at the notification icon; without ShowAlways only at the
    // first two automatic occasions ever.
    void ShowBaloon(bool ShowAlways);
    // Writes the preferences, the settings and the selections when
    // something changed.
    void SaveSettings();
    void ResetSecondsToGo();
    void StartTypeChanged();
    void LoadExercises();
    void PlayPrompterSound(int SoundID);
    // The sound player, made and the audio library initialised on first use.
    TLXSoundPlayer& EnsureSoundPlayer();
    void DisplayStartFixedTimes();
    // Makes the window's controls (once) and fills them from the preferences.
    void EnsureControls();
    bool HasControls() const { return pcMain != nullptr; }
    // The preferences in effect.
    const TMainPreferences& Preferences() const { return FPrefs; }
    // The notification icon appears (start-up, after the window exists).
    void ShowTaskIcon();
    bool ShowWindowAtStart() const;
    // Whether the window was shown once (the health note has been handled).
    bool WasShown() const { return FShown; }

    // Handlers.
    void acExitExecute();
    void ApplicationEvents1Minimize();
    void TaskIconMouseDown();
    void TaskIconMouseEnter();
    void ffnen1Click();
    void Button1Click();
    void rgPrompterSoundClick();
    void eExerciseIntervallChange();
    void acTogglePauseExecute();
    // A message on the single-instance socket; true when it was handled.
    bool NewWindowProc(const QByteArray& Message);
    // The end of the desktop session: the session may end at once (the
    // notification icon goes), then the preferences are written.
    bool WMQueryEndSession();
    void WMEndSession();
    // The session manager asks to save (at a checkpoint as at the end of
    // the session): the preferences are written, nothing else changes.
    void CommitDataRequest(QSessionManager& Manager);
    void CommitDataRequest();
    // SIGTERM, SIGHUP or the session manager's request to quit: the session
    // ends (both of the above, no question); also closes open dialogs and
    // ends the event loop.
    void SessionEndSignal(int Signal);

    // The window from and to the notification area.
    void WndToTaskIco();
    void WndFromTaskIco();
    void RestoreApp();

    // The item index of rgPrompterSound (-1: none).
    int PrompterSoundIndex() const { return FPrefs.PrompterSound; }
    void SetPrompterSoundIndex(int Index);
    // The values of the interval, idle and rhythm fields.
    int ExerciseIntervall() const { return FPrefs.ExerciseIntervall; }
    int IdleTime() const { return FPrefs.IdleTime; }
    int EyeRelaxingAfter() const { return FPrefs.EyeRelaxingAfter; }

    // Controls (objectName as the field name); nullptr until EnsureControls.
    QTabWidget* pcMain = nullptr;
    QWidget* tsActivePause = nullptr;
    QWidget* tsEyeRelaxing = nullptr;
    QWidget* tsVitalizer = nullptr;
    QWidget* tsTimer = nullptr;
    QRadioButton* rbStartManually = nullptr;
    QRadioButton* rbStartTimer = nullptr;
    QRadioButton* rbStartFixedTimes = nullptr;
    QSpinBox* udExerciseIntervall = nullptr;
    QLabel* lExerciseIntervall = nullptr;
    QLabel* lIdleTime1 = nullptr;
    QSpinBox* udIdleTime = nullptr;
    QLabel* lIdleTime2 = nullptr;
    QPushButton* btnEditStartFixedTimes = nullptr;
    QLabel* lStartFixedTimes = nullptr;
    QLabel* lSettingsBlockedByAdmin = nullptr;
    QSpinBox* udEyeRelaxingAfter = nullptr;
    QGroupBox* rgPrompterSound = nullptr;
    QPushButton* btnActivePausePrompter = nullptr;
    QCheckBox* cbShowWindowAtStart = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnSettings = nullptr;
    QLabel* lCountDown = nullptr;
    QPushButton* btnTogglePause = nullptr;
    QPushButton* LXLabel3 = nullptr;

    QAction* acExit = nullptr;
    QAction* acMinimize = nullptr;
    QAction* acTogglePause = nullptr;
    QMenu* popTray = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* menActivePause = nullptr;
    QAction* menEyeRelaxing = nullptr;
    QAction* menVitalizer = nullptr;
    QAction* menClose = nullptr;
    QAction* acInfo = nullptr;
    TMvdTrayIcon* TaskIcon = nullptr;
    QFrame* shpNotRunning = nullptr;
    // The scheduler's timers.
    QTimer* Timer = nullptr;
    QTimer* TimerFixedAndPossible = nullptr;

signals:
    // The balloon was shown (title, text).
    void BaloonShown(const QString& Title, const QString& Text);

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void CreateActions();
    void CreateControls();
    void FillControls();
    void EnableStartTypeControls();
    void CreateTrayMenu();
    void CreateScheduler();
    // Shows the exercise in the player and waits for it like for a modal
    // window: this window is disabled, timers and the notification menu
    // stay alive.
    void ExecuteExercise(TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise);
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();
    void StartTypeClick(TStartType Type);

    std::unique_ptr<TSettings> FSettings;
    std::unique_ptr<TCatalogue> FCatalogue;
    std::unique_ptr<TSchedulerWidgetHost> FSchedulerHost;
    std::unique_ptr<TScheduler> FScheduler;
    std::unique_ptr<TPlayerProcess> FPlayer;
    TMainPreferences FPrefs;
    QButtonGroup* FPrompterSoundGroup = nullptr;
    bool FFilling = false; // the controls are being filled: no change handlers
    bool FShown = false;
    bool FTerminating = false;
    bool FSessionEnding = false;
};
