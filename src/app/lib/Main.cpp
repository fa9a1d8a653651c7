/*
 * Builds the main window's long-lived parts, wires them together and takes them down again. The
 * constructor makes the actions and the tray menu, then loads the administrator's settings,
 * creates the scheduler and reads the user's ini file; the controls follow later through
 * EnsureControls. FPrefs is the shared state: the scheduler reads it through callbacks, the timer
 * sheet shows it, and SaveSettings writes it once SettingsChanged is set. Exercises travel from
 * the scheduler through its host to FPlayer, and signals the player cannot play sound in this
 * process. FormDestroy saves first, then frees users before the objects they refer to.
 */
#include "Main.h"

#include "AppInfo.h"
#include "CatalogueLoader.h"
#include "ExerciseSheet.h"
#include "Finally.h"
#include "LXSoundPlayer.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "OnlineServices.h"
#include "PlayerProcess.h"
#include "ProgramHistory.h"
#include "RightPanel.h"
#include "Scheduler.h"
#include "SchedulerWidgets.h"
#include "SettingsObj.h"
#include "SingleInstance.h"
#include "TimerSheet.h"
#include "TrayIcon.h"
#include "TrayMenu.h"
#include "controls/LXLabel.h"
#include "controls/LXUtilForms.h"
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"
#include "controls/LxListView.h"
#include "controls/LxPicture.h"
#include "shell/Shell.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

namespace {

// Hands the same pointer back, so a "new" expression can be named and assigned in one statement.
template <class T> T* Named(T* Object, const char* Name)
{
    Object->setObjectName(QLatin1String(Name));
    return Object;
}

} // namespace

QString TMainDlg::HealthNote()
{
    return QStringLiteral(
        "Sie sollten Informationen aus %1 niemals als alleinige Quelle für gesundheitsbezogene Entscheidungen "
        "verwenden. Bei gesundheitlichen Beschwerden fragen Sie Ihren Arzt oder Apotheker.")
        .arg(MvdProductName);
}

TMainDlg::TMainDlg(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("MainDlg"));
    // There is no maximise hint in the set: the window can be minimised and closed but not
    // maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    // The actions come before FormCreate because CreateScheduler copies acTogglePause and TaskIcon
    // into the scheduler host's controls; run earlier, it would copy null pointers.
    CreateActions();
    CreateTrayMenu();
    FormCreate();
}

TMainDlg::~TMainDlg() { FormDestroy(); }

// These accessors return references into FCatalogue without a check, so they may be used only
// between its creation in FormCreate and its release in FormDestroy.
TExerciseList& TMainDlg::ActivePause() { return FCatalogue->ActivePause; }
TExerciseList& TMainDlg::EyeRelaxing() { return FCatalogue->EyeRelaxing; }
TExerciseList& TMainDlg::Vitalizer() { return FCatalogue->Vitalizer; }
TExerciseList& TMainDlg::FitnessTip() { return FCatalogue->FitnessTip; }
TExerciseList& TMainDlg::VitalizerSound() { return FCatalogue->VitalizerSound; }
TExerciseList& TMainDlg::ExerciseSound() { return FCatalogue->ExerciseSound; }

void TMainDlg::CreateActions()
{
    acExit = Named(new QAction(QStringLiteral("Beenden..."), this), "acExit");
    acExit->setIcon(ExitIcon());
    connect(acExit, &QAction::triggered, this, &TMainDlg::acExitExecute);
    acHelp = Named(new QAction(QStringLiteral("Hilfe..."), this), "acHelp");
    acHelp->setShortcut(QKeySequence(Qt::Key_F1));
    acHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(acHelp); // F1 anywhere in the window
    connect(acHelp, &QAction::triggered, this, &TMainDlg::acHelpExecute);
    acMinimize = Named(new QAction(QStringLiteral("Minimieren"), this), "acMinimize");
    acAbout = Named(new QAction(QStringLiteral("Info über..."), this), "acAbout");
    connect(acAbout, &QAction::triggered, this, &TMainDlg::acAboutExecute);
    acTogglePause = Named(new QAction(QStringLiteral("Weiter"), this), "acTogglePause");
    acTogglePause->setIcon(PauseIcon());
    connect(acTogglePause, &QAction::triggered, this, &TMainDlg::acTogglePauseExecute);
    acOwnExercisesSettings = Named(
        new QAction(QStringLiteral("Eigene Übungen/Musik einstellen..."), this), "acOwnExercisesSettings");
    connect(acOwnExercisesSettings, &QAction::triggered, this, &TMainDlg::acOwnExercisesSettingsExecute);

    acActivePauseSelNone = Named(new QAction(QStringLiteral("Keine auswählen"), this), "acActivePauseSelNone");
    acActivePauseSelAll = Named(new QAction(QStringLiteral("Alle auswählen"), this), "acActivePauseSelAll");
    acEyeRelaxingSelNone = Named(new QAction(QStringLiteral("Keine auswählen"), this), "acEyeRelaxingSelNone");
    acEyeRelaxingSelAll = Named(new QAction(QStringLiteral("Alle auswählen"), this), "acEyeRelaxingSelAll");
    acVitalizerSelNone = Named(new QAction(QStringLiteral("Keine auswählen"), this), "acVitalizerSelNone");
    acVitalizerSelAll = Named(new QAction(QStringLiteral("Alle auswählen"), this), "acVitalizerSelAll");
    // Every item not yet in that state goes through the check-mark steps.
    connect(acActivePauseSelNone, &QAction::triggered, this, [this] { LV_CheckNone(lvActivePause); });
    // The lambdas read the list pointer when the action fires. While they are connected the lists
    // are still nullptr, since the controls are made later; capturing the pointer by value here
    // would freeze that null.
    connect(acActivePauseSelAll, &QAction::triggered, this, [this] { LV_CheckAll(lvActivePause); });
    connect(acEyeRelaxingSelNone, &QAction::triggered, this, [this] { LV_CheckNone(lvEyeRelaxing); });
    connect(acEyeRelaxingSelAll, &QAction::triggered, this, [this] { LV_CheckAll(lvEyeRelaxing); });
    connect(acVitalizerSelNone, &QAction::triggered, this, [this] { LV_CheckNone(lvVitalizer); });
    connect(acVitalizerSelAll, &QAction::triggered, this, [this] { LV_CheckAll(lvVitalizer); });
}

void TMainDlg::EnsureControls()
{
    // pcMain doubles as the "already made" mark, so repeated calls return here and neither build
    // nor fill the controls twice.
    if (HasControls())
        return;
    CreateControls();
    FillControls();
}

// The controls show the preferences, the settings and the rights.
void TMainDlg::FillControls()
{
    FFilling = true;
    TSchedulerControls countdown;
    countdown.lCountDown = lCountDown;
    countdown.shpNotRunning = shpNotRunning;
    countdown.acTogglePause = acTogglePause;
    countdown.btnTogglePause = btnTogglePause;
    countdown.TaskIcon = TaskIcon;
    countdown.PauseImage = PauseIcon();
    countdown.PlayImage = PlayIcon();
    // Replaces the reduced set that CreateScheduler passed: from now on the host also has the
    // countdown label, the "not running" mark and the pause button to update.
    FSchedulerHost->SetControls(countdown);
    const TSettings& s = *FSettings;
    // Set before the colour tab bar loads from pcMain, so the bar is built when the vitalizer
    // page's visibility is already decided.
    pcMain->setTabVisible(pcMain->indexOf(tsVitalizer), s.AllowVitalizer());
    // The bar takes over the page control's tabs.
    ColorTabs->Pages().LoadFromPageControl(pcMain);
    // Must precede Fill, which takes the sound index from FPrefs.
    FPrefs.PrompterSound = TMainPreferences::ClampPrompterSound(FPrefs.PrompterSound);
    FTimerSheet->Fill(s, FPrefs);
    for (QPushButton* b : { btnStartActivePause, btnStartActivePauseRandom, btnStartEyeRelaxing,
             btnStartEyeRelaxingRandom })
        b->setVisible(s.AllowExercisesStartManually());

    // One mascot, chosen at random.
    ShowMascot(int(QRandomGenerator::global()->bounded(3)));

    // The catalogue was loaded in FormCreate, before any list view existed, so the lists get their
    // entries here, still under FFilling.
    FillListViews();
    pcMain->setCurrentWidget(tsActivePause);
    ColorTabs->SetActivePageIndexFromPageControl(pcMain->currentIndex());
    FFilling = false;
}

// ---------------------------------------------------------------------------
// Creation and destruction

void TMainDlg::FormCreate()
{
    // Stays true until the last line of this method. It keeps rgPrompterSoundClick silent, and the
    // scheduler can ask for it through a callback.
    StartUp = true;

    // The sound player and the audio library come with the first sound
    // (EnsureSoundPlayer): resting in the notification area needs neither.
    SoundPlayer = nullptr;

    AllowClose = false;
    FSettings = std::make_unique<TSettings>();
    FSettings->LoadFromFileAdmin(GetPrivateAppDataDir());
    // Read before LoadFromIni, so at this point only the defaults and the administrator's file
    // decide whether the X button ends the program.
    AllowClose = FSettings->ExitWithXButton();

    // Has to exist before CreateScheduler, which passes references to the catalogue's lists to the
    // scheduler.
    FCatalogue = std::make_unique<TCatalogue>();
    // The scheduler starts with its timers disabled, the five-minute check
    // at 300000 ms with a tolerance of 5 minutes and no active pause counted.
    CreateScheduler();

    {
        TLxIni ini(GetIniName());
        // The order matters: the catalogue is loaded with the settings just read, and ReadFromIni
        // takes them as an argument as well.
        FSettings->LoadFromIni(ini);
        LoadExercises();
        FPrefs.ReadFromIni(ini, *FSettings);
        FSchedulerHost->WatchCalls(FPrefs.HoldDuringCalls);
        FHistory = std::make_unique<TProgramHistory>(*FSettings, ini);
        ShowHealthDisclaimer = FPrefs.ShowHealthDisclaimer;
        StartType = FPrefs.StartType;
        rgPrompterSoundClick();
        // Comes after ReadFromIni because the scheduler asks for the interval through a callback
        // that returns FPrefs.ExerciseIntervall.
        ResetSecondsToGo();
    }

    if (TSingleInstance* si = SingleInstance())
        connect(si, &TSingleInstance::MessageReceived, this, &TMainDlg::NewWindowProc);

    StartTypeChanged();
    // rgPrompterSoundClick and StartTypeChanged have both set the flag although the user changed
    // nothing. Without this reset every run would rewrite the ini file at its end.
    SettingsChanged = false;
    StartUp = false;
}

void TMainDlg::CreateScheduler()
{
    TSchedulerCallbacks callbacks;
    // The callbacks fetch their value at each call, so a change in FPrefs or StartType is seen the
    // next time the scheduler asks, without being passed on.
    callbacks.StartUp = [this] { return StartUp; };
    callbacks.StartType = [this] { return StartType; };
    callbacks.PrompterSoundIndex = [this] { return PrompterSoundIndex(); };
    callbacks.PlayPrompterSound = [this](int SoundID) { PlayOfferSignal(SoundID); };
    callbacks.SetSettingsChanged = [this] { SettingsChanged = true; };
    callbacks.Caption = [this] { return windowTitle(); };
    callbacks.ExerciseIntervall = [this] { return ExerciseIntervall(); };
    callbacks.IdleTimeLimit = [this] { return IdleTime(); };
    callbacks.EyeRelaxingAfter = [this] { return EyeRelaxingAfter(); };
    callbacks.HoldWhileBusy = [this] { return FPrefs.HoldWhileBusy; };
    callbacks.NaturalBreakMinutes = [this] { return FPrefs.NaturalBreakMinutes; };
    callbacks.HoldDuringCalls = [this] { return FPrefs.HoldDuringCalls; };
    callbacks.ShortIntervalSeconds = [this] { return FPrefs.BenchIntervalSeconds; };
    // The player starts while the prompter asks, so "Jetzt" shows the
    // exercise at once; a postponed offer ends it unused.
    FPlayer = std::make_unique<TPlayerProcess>();
    // The player started for an offer failed before it could play the
    // offer's signal: it sounds here.
    FPlayer->OnSignalLost = [this](const QString& SoundFile) { PlaySoundFile(SoundFile); };
    callbacks.PrompterShowing = [this] { FPlayer->Prestart(); };
    callbacks.PrompterApproached = [this] { FPlayer->PageSoon(); };
    callbacks.PrompterClosed = [this](bool Accepted) {
        // A declined or postponed offer needs no player, so the one started in advance is dropped
        // at once.
        if (!Accepted) {
            FPlayer->Discard();
            return;
        }
        // "Jetzt" without an exercise to show (none selected any more).
        QTimer::singleShot(5000, FPlayer.get(), [this] {
            // Example: "Jetzt" is accepted and an exercise is on screen five seconds later, so
            // IsExecuting is true and the player stays. If nothing is being shown by then, it is
            // discarded. With FPlayer as the timer's context object, the call is dropped if the
            // player is destroyed first.
            if (FPlayer && !FPlayer->IsExecuting())
                FPlayer->Discard();
        });
    };
    // Only the action, the icon and the images exist yet; the remaining members are supplied by
    // FillControls.
    TSchedulerControls controls;
    controls.acTogglePause = acTogglePause;
    controls.TaskIcon = TaskIcon;
    controls.PauseImage = PauseIcon();
    controls.PlayImage = PlayIcon();
    FSchedulerHost = std::make_unique<TSchedulerWidgetHost>(controls, std::move(callbacks));
    FSchedulerHost->SetPrompterOwner(this);
    FSchedulerHost->SetExerciseRunner(
        [this](TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise) {
            ExecuteExercise(Exercise, SoundSource, OnGetNextExercise);
        });
    FScheduler = std::make_unique<TScheduler>(*FSchedulerHost, *FSettings,
        TSchedulerLists { ActivePause(), EyeRelaxing(), Vitalizer(), FitnessTip(), VitalizerSound(), ExerciseSound() });
    // Borrowed pointers: the timers belong to the scheduler, so FormDestroy clears both before it
    // releases it.
    Timer = FScheduler->Timer();
    TimerFixedAndPossible = FScheduler->TimerFixedAndPossible();
}

void TMainDlg::ExecuteExercise(
    TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise)
{
    // An exercise on screen stays there, and the window stays disabled for it.
    if (FPlayer->IsExecuting())
        return;
    // Execute waits while events go on being handled, so the window can be deleted before it
    // returns. The guarded pointer is then null, and no member may be touched any more.
    QPointer<TMainDlg> self(this);
    setEnabled(false);
    FPlayer->Execute(Exercise, *FSettings, &SoundSource, OnGetNextExercise);
    if (self)
        setEnabled(true);
}

void TMainDlg::FormDestroy()
{
    // FSettings is the first object FormCreate makes and the last one released here, so a null
    // pointer means there is nothing to take down; a second call does nothing.
    if (!FSettings)
        return;
    if (FScheduler)
        FScheduler->StartTimer(false);
    // Must run while the catalogue is alive, because WriteSettings reads the selections from its
    // lists.
    SaveSettings();
    // An exercise still on screen closes; the scheduler goes before the
    // lists it takes its exercises from.
    if (FPlayer)
        FPlayer->Close();
    Timer = TimerFixedAndPossible = nullptr;
    // The scheduler holds references to the host, the settings and the lists, so it goes before
    // all of them.
    FScheduler.reset();
    FHistory.reset();
    FSchedulerHost.reset();
    FCatalogue.reset();
    // Deleted by hand although the window is its parent: Qt would delete it only in the base class
    // destructor, after DeInit. A null pointer means Init never ran, so DeInit is skipped too.
    if (SoundPlayer) {
        delete SoundPlayer;
        SoundPlayer = nullptr;
        TLXSoundPlayer::DeInit();
    }
    if (TaskIcon)
        TaskIcon->hide();
    FSettings.reset();
}

void TMainDlg::LoadExercises() { LoadExercises(nullptr); }

void TMainDlg::LoadExercises(TCustomIniFile* Ini)
{
    // The list views let go of the old entries before they are freed.
    if (HasControls()) {
        // The former value is restored rather than set to false, so a call made while the controls
        // are being filled does not switch the change handlers on too early.
        const bool filling = FFilling;
        FFilling = true;
        lvActivePause->clear();
        lvEyeRelaxing->clear();
        lvVitalizer->clear();
        FFilling = filling;
    }
    // With an open file the selections come from that object, otherwise from the file named by
    // GetIniName.
    if (Ini)
        FCatalogue->LoadExercises(*FSettings, *Ini, AppDir());
    else
        FCatalogue->LoadExercises(*FSettings, GetIniName(), AppDir());
    FillListViews();
}

void TMainDlg::SetTitle()
{
    setWindowTitle(MvdAppAndVer);
    if (pcMain)
        pcMain->setCurrentWidget(tsActivePause);
}

void TMainDlg::ShowTaskIcon()
{
    // Copies the caption as it is now, so SetTitle has to run first for the icon to show the
    // program's name.
    TaskIcon->setToolTip(windowTitle());
    TaskIcon->show();
}

bool TMainDlg::ShowWindowAtStart() const { return FPrefs.ShowWindowAtStart; }

// ---------------------------------------------------------------------------
// Preferences

void TMainDlg::SetPrompterSoundIndex(int Index)
{
    // Leaves SettingsChanged alone; rgPrompterSoundClick is what marks the change for saving.
    FPrefs.PrompterSound = TMainPreferences::ClampPrompterSound(Index);
    if (FTimerSheet)
        FTimerSheet->SetPrompterSound(FPrefs.PrompterSound);
}

void TMainDlg::SaveSettings()
{
    if (!SettingsChanged || !FSettings)
        return;
    TLxIni ini(GetIniName());
    WriteSettings(ini);
}

// Writes unconditionally to the file it is given; the check of SettingsChanged lies in
// SaveSettings. The two sound lists are not written here.
void TMainDlg::WriteSettings(TCustomIniFile& Ini)
{
    FPrefs.WriteToIni(Ini);
    FSettings->SaveToIni(Ini);
    ActivePause().SaveActiveToIni(Ini, QStringLiteral("ActivePause"));
    EyeRelaxing().SaveActiveToIni(Ini, QStringLiteral("EyeRelaxing"));
    Vitalizer().SaveActiveToIni(Ini, QStringLiteral("Vitalizer"));
    FitnessTip().SaveActiveToIni(Ini, QStringLiteral("FitnessTip"));
}

void TMainDlg::rgPrompterSoundClick()
{
    const int index = PrompterSoundIndex();
    // The index counts from 0 and the sound files from 1: index 0 plays 1.wav, index 2 plays
    // 3.wav. Index -1 means no sound, so the button is disabled and nothing plays.
    const bool sound = index >= 0 && index <= 2;
    if (btnActivePausePrompter)
        btnActivePausePrompter->setEnabled(sound);
    if (sound && !StartUp)
        PlayPrompterSound(index + 1);
    SettingsChanged = true;
}

TLXSoundPlayer& TMainDlg::EnsureSoundPlayer()
{
    if (!SoundPlayer) {
        // Init runs once, together with the creation of the player; FormDestroy relies on this
        // pairing to decide whether DeInit is due.
        TLXSoundPlayer::Init();
        SoundPlayer = new TLXSoundPlayer(this);
    }
    return *SoundPlayer;
}

QString TMainDlg::PrompterSoundFile(int SoundID) const
{
    // Does not check the range itself; PlayPrompterSound and PlayOfferSignal let only 1 to 3
    // through.
    return AppDirAnd(QStringLiteral("Data/Prompter"), QStringLiteral("%1.wav").arg(SoundID));
}

void TMainDlg::PlayPrompterSound(int SoundID)
{
    if (SoundID < 1 || SoundID > 3)
        return;
    PlaySoundFile(PrompterSoundFile(SoundID));
}

void TMainDlg::PlaySoundFile(const QString& FileName)
{
    EnsureSoundPlayer();
    SoundPlayer->SetFileName(FileName);
    SoundPlayer->Play();
}

void TMainDlg::PlayOfferSignal(int SoundID)
{
    // Checked here as well, so an ID without a sound file does not start the player.
    if (SoundID < 1 || SoundID > 3)
        return;
    // The player starts for the offer anyway: it plays the signal, and this
    // program, resting again afterwards, keeps no sound engine for it.
    if (!FPlayer->PrestartWithSignal(PrompterSoundFile(SoundID)))
        PlayPrompterSound(SoundID);
}

void TMainDlg::DisplayStartFixedTimes()
{
    if (FTimerSheet)
        FTimerSheet->DisplayStartFixedTimes(*FSettings);
}

void TMainDlg::StartTypeClick(TStartType Type)
{
    // The type is kept twice: the scheduler reads StartType, the ini file gets FPrefs.StartType.
    // Both must be set before StartTypeChanged, which makes the scheduler act on the new value.
    StartType = Type;
    FPrefs.StartType = Type;
    SettingsChanged = true;
    StartTypeChanged();
}

void TMainDlg::StartTypeChanged()
{
    SettingsChanged = true;
    EnableStartTypeControls();
    FScheduler->StartTypeChanged();
}

void TMainDlg::eExerciseIntervallChange()
{
    // The new interval must already be in FPrefs when this runs, since the scheduler reads it from
    // there.
    ResetSecondsToGo();
    SettingsChanged = true;
}

void TMainDlg::ResetSecondsToGo() { FScheduler->ResetSecondsToGo(); }

// ---------------------------------------------------------------------------
// The countdown (the scheduler decides)

void TMainDlg::StartTimer(bool Start) { FScheduler->StartTimer(Start); }

// Like the other forwarders here, it uses FScheduler unchecked and is valid only from
// CreateScheduler until FormDestroy.
void TMainDlg::StartTimerIfPossible() { FScheduler->StartTimerIfPossible(); }

void TMainDlg::StartTimerFixedAndPossible() { FScheduler->StartTimerFixedAndPossible(); }

void TMainDlg::acTogglePauseExecute() { FScheduler->acTogglePauseExecute(); }

// Each call needs a matching PauseTimersInternEnd; holds nest, so one missing end leaves the
// timers held.
void TMainDlg::PauseTimersInternBegin() { FScheduler->PauseTimersInternBegin(); }

void TMainDlg::PauseTimersInternEnd() { FScheduler->PauseTimersInternEnd(); }

// ---------------------------------------------------------------------------
// Help and about

QString TMainDlg::HelpFileName() { return HelpPageFileName(QStringLiteral("index.html")); }

void TMainDlg::acHelpExecute() { OpenHelpPage(QStringLiteral("index.html")); }

void TMainDlg::acAboutExecute()
{
    PauseTimersInternBegin();
    // Releases the hold on every way out of the method, an exception from the dialog included.
    TFinally release([this] { PauseTimersInternEnd(); });
    ShowInfoForm();
}

void TMainDlg::ShowInfoForm()
{
    // The about box: product, version, the maker's contact data and the
    // health note; modal.
    ShowMvdInfoForm(this, HealthNote());
}

// The labels trigger the actions instead of calling the handlers, so label, menu and shortcut
// share one path.
void TMainDlg::LXLabel1Click() { acAbout->trigger(); }
void TMainDlg::LXLabel2Click() { acHelp->trigger(); }
void TMainDlg::LXLabel3Click() { acExit->trigger(); }

QWidget* TMainDlg::HostWindow() { return this; }

// The reference is valid only until FormDestroy releases the settings; callers must not keep it
// beyond the window's life.
const TSettings& TMainDlg::HostSettings() const { return *FSettings; }
