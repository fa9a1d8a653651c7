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
#include "MainHost.h"
#include "MainRules.h"
#include "Preferences.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QButtonGroup;
class QTimeEdit;
class QTreeWidgetItem;
class TListViewEdit;
class TLXLabel;
class TLxColorTabs;
class TLxImageList;
class TLxListView;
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
class TCustomIniFile;
class TExerciseList;
class TLXSoundPlayer;
class TMvdTrayIcon;
class TPlayerProcess;
class TProgramHistory;
class TExercise;
class TScheduler;
class TSchedulerWidgetHost;
class TSettings;
class TStatisticsSheet;
class TExerciseSheet;
class TRightPanel;
class TTimerSheet;

// The window host: it owns the settings, the catalogue and the scheduler,
// builds the window from its form and its parts (mainwindow/: the exercise
// sheets, the timer sheet, the right panel, the tray menu) and keeps the
// handlers by their names, delegating to the part that does the work.
class TMainDlg : public QWidget, public TMainWindowHost {
    Q_OBJECT
public:
    // Creates the window in the order of start-up: sound player, settings
    // with the administrator's rights, catalogue lists, then the per-user
    // settings file with settings, catalogue and preferences.
    explicit TMainDlg(QWidget* Parent = nullptr);
    // Stops the countdown, writes the preferences, frees the lists and
    // closes the audio output.
    ~TMainDlg() override;

    // What the services around the window see of it.
    QWidget* HostWindow() override;
    const TSettings& HostSettings() const override;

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
    // The history of breaks and exercises (recording, reading, export).
    TProgramHistory& ProgramHistory() { return *FHistory; }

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
    // The same with the selections from an open settings file.
    void LoadExercises(TCustomIniFile* Ini);
    void PlayPrompterSound(int SoundID);
    // Plays a sound file here (the prompter's sounds).
    void PlaySoundFile(const QString& FileName);
    // The signal of an offer (the prompter): played by the player started
    // for it, else here.
    void PlayOfferSignal(int SoundID);
    QString PrompterSoundFile(int SoundID) const;
    // The sound player, made and the audio library initialised on first use.
    TLXSoundPlayer& EnsureSoundPlayer();
    void DisplayStartFixedTimes();
    // Refills the three list views from the catalogue (sorted by caption,
    // check marks from Active, no item selected) and shows the counts.
    void FillListViews();
    void LoadVitalizers();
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
    void cbAutostartClick(bool Checked);
    void rgPrompterSoundClick();
    void eExerciseIntervallChange();
    void acTogglePauseExecute();

    // The colour tab bar chose a page.
    void EvLxColorTabsChange();

    // The exercise lists. Changing: before an item changes; Change: after.
    void lvActivePauseChanging(QTreeWidgetItem* Item);
    void lvEyeRelaxingChanging(QTreeWidgetItem* Item);
    void lvVitalizerChanging(QTreeWidgetItem* Item);
    void lvActivePauseChange(QTreeWidgetItem* Item);
    void lvEyeRelaxingChange(QTreeWidgetItem* Item);
    void lvVitalizerChange(QTreeWidgetItem* Item);
    void lvActivePauseSelectItem();
    void lvEyeRelaxingSelectItem();
    void lvVitalizerSelectItem();
    void lvActivePauseDblClick();
    void lvEyeRelaxingDblClick();
    void lvVitalizerDblClick();
    // Character 13 starts the selected item.
    void lvActivePauseKeyPress(QChar Key);
    void lvEyeRelaxingKeyPress(QChar Key);
    void lvVitalizerKeyPress(QChar Key);
    QString GetSelCount(TLxListView* ListView) const;
    void DisplaySelCountActivePause();
    void DisplaySelCountEyeRelaxing();
    void DisplaySelCountVitalizer();
    // The exercise of a list's selected item (nullptr: none).
    TExercise* SelectedExercise(TLxListView* ListView) const;

    // The mascots.
    void iIdaClick();
    void iBodoClick();
    void iMrSunnyClick();
    // The mascot shown now: 0 Mr Sunny, 1 Ida, 2 Bodo.
    int Mascot() const;

    // The timer page.
    void EnableCloseExerciseTimedCtrls();
    void EnableUseExercisesPossibleFromToCtrls();
    void cbCloseExerciseTimedClick();
    void cbCloseExerciseTimedStartNextClick();
    void eCloseExerciseTimedChange();
    void eCloseExerciseTimedMaxExercisesChange();
    void cbExercisesPossibleFromToClick();
    void dtpExercisesPossibleFromChange();
    void dtpExercisesPossibleToChange();
    void cbInstructionsSoundClick();
    void cbHoldDuringCallsClick();
    void cbShowWindowAtStartClick();
    void cbRandomOrderClick();
    void eIdleTimeChange();
    void eEyeRelaxingAfterChange();
    void btnEditStartFixedTimesClick();
    void acOwnExercisesSettingsExecute();
    void acHelpExecute();
    void acAboutExecute();
    // The about box; the side dialog TInfoForm (with the health note as its
    // second comment) opens here.
    void ShowInfoForm();
    void LXLabel1Click();
    void LXLabel2Click();
    void LXLabel3Click();
    // The help file: Hilfe/index.html in the program's folder.
    static QString HelpFileName();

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
    // The program's end is decided (the exit, the end of the session): the
    // event loop is not to be entered any more.
    bool Terminating() const { return FTerminating; }

    // The window from and to the notification area.
    void WndToTaskIco();
    void WndFromTaskIco();
    // A notification area shows the icon: the window can hide there.
    bool CanHideInTray() const;
    void RestoreApp();

    // The item index of rgPrompterSound (-1: none).
    int PrompterSoundIndex() const { return FPrefs.PrompterSound; }
    void SetPrompterSoundIndex(int Index);
    // The values of the interval, idle and rhythm fields.
    int ExerciseIntervall() const { return FPrefs.ExerciseIntervall; }
    int IdleTime() const { return FPrefs.IdleTime; }
    int EyeRelaxingAfter() const { return FPrefs.EyeRelaxingAfter; }

    // Controls (objectName as the field name); nullptr until EnsureControls.
    // The colour tab bar mirrors the pages of pcMain and replaces its tabs.
    TLxColorTabs* ColorTabs = nullptr;
    TLxImageList* ilTabs = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsActivePause = nullptr;
    QWidget* tsEyeRelaxing = nullptr;
    QWidget* tsVitalizer = nullptr;
    QWidget* tsTimer = nullptr;
    TStatisticsSheet* tsStatistics = nullptr;
    QWidget* Panel1 = nullptr; // the bottom bar
    QWidget* Panel2 = nullptr; // the right panel

    // The exercise sheets.
    QLabel* lActivePauseSelCount = nullptr;
    QLabel* lEyeRelaxingSelCount = nullptr;
    QLabel* lVitalizerSelCount = nullptr;
    TLxListView* lvActivePause = nullptr;
    TLxListView* lvEyeRelaxing = nullptr;
    TLxListView* lvVitalizer = nullptr;
    TListViewEdit* lveActivePause = nullptr;
    TListViewEdit* lveEyeRelaxing = nullptr;
    TListViewEdit* lveVitalizer = nullptr;
    QMenu* popActivePause = nullptr;
    QMenu* popEyeRelaxing = nullptr;
    QMenu* popVitalizer = nullptr;
    QPushButton* btnStartActivePause = nullptr;
    QPushButton* btnStartActivePauseRandom = nullptr;
    QPushButton* btnStartEyeRelaxing = nullptr;
    QPushButton* btnStartEyeRelaxingRandom = nullptr;
    QPushButton* btnStartVitalizer = nullptr;
    QPushButton* btnStartVitalizerRandom = nullptr;

    // "Zeitsteuerung".
    QRadioButton* rbStartManually = nullptr;
    QRadioButton* rbStartTimer = nullptr;
    QRadioButton* rbStartFixedTimes = nullptr;
    QSpinBox* udExerciseIntervall = nullptr;
    QLabel* lExerciseIntervall = nullptr;
    QLabel* lIdleTime1 = nullptr;
    QSpinBox* udIdleTime = nullptr;
    QLabel* lIdleTime2 = nullptr;
    QLabel* lNaturalBreakMinutes1 = nullptr; // "Bildschirmsperre oder Ruhezustand ab"
    QSpinBox* udNaturalBreakMinutes = nullptr;
    QLabel* lNaturalBreakMinutes2 = nullptr; // "Minuten zählt als Pause"
    QPushButton* btnEditStartFixedTimes = nullptr;
    QLabel* lStartFixedTimes = nullptr;
    QCheckBox* cbExercisesPossibleFromTo = nullptr;
    QTimeEdit* dtpExercisesPossibleFrom = nullptr;
    QLabel* lExercisesPossibleAnd = nullptr; // "und"
    QTimeEdit* dtpExercisesPossibleTo = nullptr;
    QLabel* lExercisesPossibleUhr = nullptr; // "Uhr"
    QCheckBox* cbHoldWhileBusy = nullptr;
    QLabel* lSettingsBlockedByAdmin = nullptr;
    QCheckBox* cbCloseExerciseTimed = nullptr;
    QSpinBox* udCloseExerciseTimed = nullptr;
    QLabel* lCloseExerciseTimed = nullptr;
    QCheckBox* cbCloseExerciseTimedStartNext = nullptr;
    QLabel* lCloseExerciseTimedMaxExercises1 = nullptr;
    QSpinBox* udCloseExerciseTimedMaxExercises = nullptr;
    QLabel* lCloseExerciseTimedMaxExercises2 = nullptr;
    QSpinBox* udEyeRelaxingAfter = nullptr;
    QCheckBox* cbRandomOrder = nullptr; // never shown
    QGroupBox* rgPrompterSound = nullptr;
    QPushButton* btnActivePausePrompter = nullptr;
    QGroupBox* gbProgramStart = nullptr; // "Programmstart"
    QCheckBox* cbShowWindowAtStart = nullptr;
    QCheckBox* cbAutostart = nullptr; // "Mit der Anmeldung starten"
    QPushButton* Button1 = nullptr;
    QPushButton* btnSettings = nullptr;
    QCheckBox* cbInstructionsSound = nullptr;
    QCheckBox* cbHoldDuringCalls = nullptr; // offers wait during calls

    // The right panel.
    QLabel* iIda = nullptr;
    QLabel* iBodo = nullptr;
    QLabel* iMrSunny = nullptr;
    QLabel* lCountDownTitle = nullptr;
    QLabel* lCountDown = nullptr;
    QPushButton* btnTogglePause = nullptr;

    // The bottom bar: "Info über", "Hilfe", "Beenden".
    TLXLabel* LXLabel1 = nullptr;
    TLXLabel* LXLabel2 = nullptr;
    TLXLabel* LXLabel3 = nullptr;

    QAction* acExit = nullptr;
    QAction* acHelp = nullptr;
    QAction* acMinimize = nullptr;
    QAction* acAbout = nullptr;
    QAction* acTogglePause = nullptr;
    QAction* acOwnExercisesSettings = nullptr;
    QAction* acActivePauseSelNone = nullptr;
    QAction* acActivePauseSelAll = nullptr;
    QAction* acEyeRelaxingSelNone = nullptr;
    QAction* acEyeRelaxingSelAll = nullptr;
    QAction* acVitalizerSelNone = nullptr;
    QAction* acVitalizerSelAll = nullptr;
    QMenu* popTray = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* menActivePause = nullptr;
    QAction* menEyeRelaxing = nullptr;
    QAction* menVitalizer = nullptr;
    // "Pausieren": 30 minutes, 1 hour, 2 hours, until tomorrow.
    QMenu* popPauseTimed = nullptr;
    QAction* menClose = nullptr;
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
    // The parts' controls under the window's names.
    void TakeControls();
    void ConnectExerciseSheets();
    void ConnectTimerSheet();
    void CreateKeyboard();
    // Shows the next (Step 1) or previous (-1) sheet the user may see.
    void StepSheet(int Step);
    void FillControls();
    void ShowMascot(int Which);
    // The check-mark steps for a list's item after it changed.
    void ListChange(TExerciseSheet* Sheet, TExerciseList& List, QTreeWidgetItem* Item);
    void EnableStartTypeControls();
    void CreateTrayMenu();
    void CreateScheduler();
    // Shows the exercise in the player and waits for it like for a modal
    // window: this window is disabled, timers and the notification menu
    // stay alive.
    void ExecuteExercise(TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise);
    // The preferences, the settings and the selections into Ini.
    void WriteSettings(TCustomIniFile& Ini);
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();
    void StartTypeClick(TStartType Type);
    // The note on health information (about box, first start).
    static QString HealthNote();

    std::unique_ptr<TSettings> FSettings;
    std::unique_ptr<TCatalogue> FCatalogue;
    std::unique_ptr<TSchedulerWidgetHost> FSchedulerHost;
    std::unique_ptr<TScheduler> FScheduler;
    std::unique_ptr<TPlayerProcess> FPlayer;
    std::unique_ptr<TProgramHistory> FHistory;
    TMainPreferences FPrefs;
    TExerciseSheet* FActivePauseSheet = nullptr;
    TExerciseSheet* FEyeRelaxingSheet = nullptr;
    TExerciseSheet* FVitalizerSheet = nullptr;
    TTimerSheet* FTimerSheet = nullptr;
    TRightPanel* FRightPanel = nullptr;
    bool FFilling = false; // the controls are being filled: no change handlers
    bool FShown = false;
    bool FTerminating = false;
    bool FSessionEnding = false;
    // Asks for the activation again until the window manager grants it.
    QTimer* FActivation = nullptr;
    int FActivationTries = 0;
};
