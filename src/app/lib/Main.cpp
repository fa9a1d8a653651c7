#include "Main.h"

#include "AppInfo.h"
#include "OnlineServices.h"
#include "CatalogueLoader.h"
#include "LXSoundPlayer.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "MessageBoxes.h"
#include "PlayerProcess.h"
#include "Prompter.h"
#include "Scheduler.h"
#include "SchedulerWidgets.h"
#include "SettingsObj.h"
#include "SingleInstance.h"
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSessionManager>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

template <class T> T* Named(T* Object, const char* Name)
{
    Object->setObjectName(QLatin1String(Name));
    return Object;
}

// A spin box stands for the field and its up-down control; its edit line
// carries the field's name.
QSpinBox* UpDown(QWidget* Parent, const char* UdName, const char* EditName, int Min, int Max, int Digits)
{
    auto* ud = Named(new QSpinBox(Parent), UdName);
    ud->setRange(Min, Max);
    ud->setAccelerated(true);
    if (QLineEdit* edit = ud->findChild<QLineEdit*>()) {
        edit->setObjectName(QLatin1String(EditName));
        edit->setMaxLength(Digits);
    }
    return ud;
}

const QString HealthNote = QStringLiteral(
    "Sie sollten Informationen aus %1 niemals als alleinige Quelle für gesundheitsbezogene Entscheidungen "
    "verwenden. Bei gesundheitlichen Beschwerden fragen Sie Ihren Arzt oder Apotheker.");
const QString BaloonText = QStringLiteral(
    "Mit dem Hantel-Symbol in der Taskleistenecke können Sie %1 wieder öffnen, wenn Sie es geschlossen haben.");
const QString ExitQuestion = QStringLiteral(
    "Wenn Sie %1 beenden, werden keine Übungen mehr zeitgesteuert ausgeführt. Mit \"%2\" können Sie das Fenster "
    "schließen, ohne das Programm zu beenden.\r\n\r\n%3 wirklich beenden?");

} // namespace

TMainDlg::TMainDlg(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("MainDlg"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    CreateActions();
    CreateTrayMenu();
    FormCreate();
}

TMainDlg::~TMainDlg() { FormDestroy(); }

TExerciseList& TMainDlg::ActivePause() { return FCatalogue->ActivePause; }
TExerciseList& TMainDlg::EyeRelaxing() { return FCatalogue->EyeRelaxing; }
TExerciseList& TMainDlg::Vitalizer() { return FCatalogue->Vitalizer; }
TExerciseList& TMainDlg::FitnessTip() { return FCatalogue->FitnessTip; }
TExerciseList& TMainDlg::VitalizerSound() { return FCatalogue->VitalizerSound; }
TExerciseList& TMainDlg::ExerciseSound() { return FCatalogue->ExerciseSound; }

// ---------------------------------------------------------------------------
// The window's controls: a plain layout of the pages and of what the
// preferences and the countdown need.

void TMainDlg::CreateActions()
{
    acExit = Named(new QAction(QStringLiteral("Beenden..."), this), "acExit");
    acExit->setIcon(ExitIcon());
    connect(acExit, &QAction::triggered, this, &TMainDlg::acExitExecute);
    acMinimize = Named(new QAction(QStringLiteral("Minimieren"), this), "acMinimize");
    acTogglePause = Named(new QAction(QStringLiteral("Weiter"), this), "acTogglePause");
    acTogglePause->setIcon(PauseIcon());
    connect(acTogglePause, &QAction::triggered, this, &TMainDlg::acTogglePauseExecute);
}

void TMainDlg::EnsureControls()
{
    if (HasControls())
        return;
    CreateControls();
    FillControls();
}

void TMainDlg::CreateControls()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    pcMain = Named(new QTabWidget(this), "pcMain");
    top->addWidget(pcMain, 1);
    tsActivePause = Named(new QWidget, "tsActivePause");
    tsEyeRelaxing = Named(new QWidget, "tsEyeRelaxing");
    tsVitalizer = Named(new QWidget, "tsVitalizer");
    tsTimer = Named(new QWidget, "tsTimer");
    pcMain->addTab(tsActivePause, QStringLiteral("Aktivpause"));
    pcMain->addTab(tsEyeRelaxing, QStringLiteral("Augenrelaxing"));
    pcMain->addTab(tsVitalizer, QStringLiteral("Vitalizer"));
    pcMain->addTab(tsTimer, QStringLiteral("Zeitsteuerung"));

    // "Zeitsteuerung"
    auto* timerPage = new QGridLayout(tsTimer);
    auto* gbStart = Named(new QGroupBox(QStringLiteral("Übungen starten"), tsTimer), "GroupBox1");
    auto* gs = new QGridLayout(gbStart);
    rbStartManually = Named(new QRadioButton(QStringLiteral("Übungen &manuell starten"), gbStart), "rbStartManually");
    rbStartTimer = Named(new QRadioButton(QStringLiteral("Übungen &zeitgesteuert starten"), gbStart), "rbStartTimer");
    rbStartFixedTimes
        = Named(new QRadioButton(QStringLiteral("Übungen zu &diesen Zeiten starten"), gbStart), "rbStartFixedTimes");
    udExerciseIntervall
        = UpDown(gbStart, "udExerciseIntervall", "eExerciseIntervall", MinExerciseIntervall, MaxExerciseIntervall, 3);
    lExerciseIntervall
        = Named(new QLabel(QStringLiteral("Minuten Abstand zwischen den Übungen"), gbStart), "lExerciseIntervall");
    lIdleTime1 = Named(new QLabel(QStringLiteral("Timer pausieren, wenn am PC"), gbStart), "lIdleTime1");
    udIdleTime = UpDown(gbStart, "udIdleTime", "eIdleTime", MinIdleTime, MaxIdleTime, 2);
    lIdleTime2 = Named(new QLabel(QStringLiteral("Minuten nicht gearbeitet wird"), gbStart), "lIdleTime2");
    btnEditStartFixedTimes = Named(new QPushButton(QStringLiteral("Ä&ndern"), gbStart), "btnEditStartFixedTimes");
    lStartFixedTimes = Named(new QLabel(gbStart), "lStartFixedTimes");
    lSettingsBlockedByAdmin
        = Named(new QLabel(QStringLiteral("Einige Einstellungen wurden von Ihrem Admin gesperrt."), gbStart),
            "lSettingsBlockedByAdmin");
    lSettingsBlockedByAdmin->setWordWrap(true);
    lSettingsBlockedByAdmin->setAlignment(Qt::AlignCenter);
    lSettingsBlockedByAdmin->setStyleSheet(QStringLiteral("background: red; color: white;"));
    lSettingsBlockedByAdmin->hide();
    gs->addWidget(rbStartManually, 0, 0, 1, 3);
    gs->addWidget(lSettingsBlockedByAdmin, 0, 3, 2, 1);
    gs->addWidget(rbStartTimer, 1, 0, 1, 3);
    gs->addWidget(udExerciseIntervall, 2, 0);
    gs->addWidget(lExerciseIntervall, 2, 1, 1, 3);
    gs->addWidget(lIdleTime1, 3, 0, 1, 2);
    gs->addWidget(udIdleTime, 3, 2);
    gs->addWidget(lIdleTime2, 3, 3);
    gs->addWidget(rbStartFixedTimes, 4, 0, 1, 2);
    gs->addWidget(btnEditStartFixedTimes, 4, 2);
    gs->addWidget(lStartFixedTimes, 5, 0, 1, 4);
    timerPage->addWidget(gbStart, 0, 0);

    auto* gbOrder = Named(new QGroupBox(QStringLiteral("Dauer/Anzahl/Reihenfolge"), tsTimer), "GroupBox2");
    auto* go = new QHBoxLayout(gbOrder);
    udEyeRelaxingAfter
        = UpDown(gbOrder, "udEyeRelaxingAfter", "eEyeRelaxingAfter", MinEyeRelaxingAfter, MaxEyeRelaxingAfter, 1);
    go->addWidget(udEyeRelaxingAfter);
    go->addWidget(new QLabel(QStringLiteral("Aktivpausen starten und danach ein Augenrelaxing"), gbOrder), 1);
    timerPage->addWidget(gbOrder, 1, 0);

    rgPrompterSound = Named(new QGroupBox(QStringLiteral("Prompter-Sound"), tsTimer), "rgPrompterSound");
    auto* gp = new QVBoxLayout(rgPrompterSound);
    FPrompterSoundGroup = new QButtonGroup(this);
    const QStringList sounds { QStringLiteral("Sound &1"), QStringLiteral("Sound &2"), QStringLiteral("Sound &3"),
        QStringLiteral("&Kein Sound") };
    for (int i = 0; i < sounds.size(); ++i) {
        auto* rb = new QRadioButton(sounds[i], rgPrompterSound);
        rb->setObjectName(QStringLiteral("rgPrompterSound%1").arg(i));
        FPrompterSoundGroup->addButton(rb, i);
        gp->addWidget(rb);
    }
    btnActivePausePrompter
        = Named(new QPushButton(QStringLiteral("&Abspielen..."), rgPrompterSound), "btnActivePausePrompter");
    gp->addWidget(btnActivePausePrompter);
    timerPage->addWidget(rgPrompterSound, 0, 1);

    auto* gbProgram = Named(new QGroupBox(QStringLiteral("Programmstart"), tsTimer), "GroupBox3");
    auto* gpr = new QVBoxLayout(gbProgram);
    cbShowWindowAtStart = Named(
        new QCheckBox(QStringLiteral("Dieses Fenster beim Programmstart anzeigen"), gbProgram), "cbShowWindowAtStart");
    cbShowWindowAtStart->setChecked(true);
    auto* hint = new QLabel(
        QStringLiteral("Sie erreichen dieses Fenster auch über das Hantelicon der Taskleistenecke."), gbProgram);
    hint->setWordWrap(true);
    Button1 = Named(new QPushButton(QStringLiteral("&Zeigen"), gbProgram), "Button1");
    gpr->addWidget(cbShowWindowAtStart);
    gpr->addWidget(hint);
    gpr->addWidget(Button1);
    timerPage->addWidget(gbProgram, 1, 1);

    btnSettings = Named(new QPushButton(tsTimer), "btnSettings");
    timerPage->addWidget(btnSettings, 2, 0);

    // Right: the countdown.
    auto* right = new QVBoxLayout;
    top->addLayout(right);
    right->addStretch(1);
    auto* countDownTitle
        = Named(new QLabel(QStringLiteral("Verbleibende Zeit bis zur nächsten Übung:"), this), "lCountDownTitle");
    countDownTitle->setWordWrap(true);
    countDownTitle->setAlignment(Qt::AlignCenter);
    // The marker shape lies behind the countdown label; it shows when the
    // countdown does not run.
    auto* countDownBox = new QGridLayout;
    shpNotRunning = Named(new QFrame(this), "shpNotRunning");
    shpNotRunning->setMinimumHeight(34);
    shpNotRunning->hide();
    lCountDown = Named(new QLabel(QStringLiteral("0"), this), "lCountDown");
    lCountDown->setAlignment(Qt::AlignCenter);
    countDownBox->addWidget(shpNotRunning, 0, 0);
    countDownBox->addWidget(lCountDown, 0, 0);
    btnTogglePause = Named(new QPushButton(this), "btnTogglePause");
    btnTogglePause->setText(acTogglePause->text());
    btnTogglePause->setIcon(acTogglePause->icon());
    connect(acTogglePause, &QAction::changed, btnTogglePause, [this] {
        btnTogglePause->setText(acTogglePause->text());
        btnTogglePause->setIcon(acTogglePause->icon());
        btnTogglePause->setEnabled(acTogglePause->isEnabled());
    });
    connect(btnTogglePause, &QPushButton::clicked, acTogglePause, &QAction::trigger);
    right->addWidget(countDownTitle);
    right->addLayout(countDownBox);
    right->addWidget(btnTogglePause);

    // Bottom bar.
    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom);
    // The about box and the update assistant (until the window has its own
    // "Info über..." and settings pages).
    acInfo = Named(new QAction(QStringLiteral("Info über..."), this), "acInfo");
    connect(acInfo, &QAction::triggered, this, [this] { ShowMvdInfoForm(this, HealthNote.arg(MvdProductName)); });
    auto* infoButton = Named(new QPushButton(acInfo->text(), this), "btnInfo");
    infoButton->setFlat(true);
    connect(infoButton, &QPushButton::clicked, acInfo, &QAction::trigger);
    bottom->addWidget(infoButton);
    auto* updateButton = Named(new QPushButton(QStringLiteral("Update-Assistent..."), this), "btnOnlineUpdate");
    updateButton->setFlat(true);
    connect(updateButton, &QPushButton::clicked, this, [this] { ShowUpdateAssistant(this); });
    bottom->addWidget(updateButton);
    bottom->addStretch(1);
    LXLabel3 = Named(new QPushButton(QStringLiteral("Beenden"), this), "LXLabel3");
    LXLabel3->setFlat(true);
    connect(LXLabel3, &QPushButton::clicked, acExit, &QAction::trigger);
    bottom->addWidget(LXLabel3);

    // Handlers: every change goes into the preferences at once.
    const auto startTypeRadio = [this](QRadioButton* Radio, TStartType Type) {
        connect(Radio, &QRadioButton::toggled, this, [this, Type](bool On) {
            if (On && !FFilling)
                StartTypeClick(Type);
        });
    };
    startTypeRadio(rbStartManually, stManually);
    startTypeRadio(rbStartTimer, stTimer);
    startTypeRadio(rbStartFixedTimes, stFixedTimes);
    connect(udExerciseIntervall, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling)
            return;
        FPrefs.ExerciseIntervall = Value;
        eExerciseIntervallChange();
    });
    connect(udIdleTime, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling)
            return;
        FPrefs.IdleTime = Value;
        SettingsChanged = true;
    });
    connect(udEyeRelaxingAfter, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling)
            return;
        FPrefs.EyeRelaxingAfter = Value;
        SettingsChanged = true;
    });
    connect(cbShowWindowAtStart, &QCheckBox::toggled, this, [this](bool On) {
        if (FFilling)
            return;
        FPrefs.ShowWindowAtStart = On;
        SettingsChanged = true;
    });
    connect(FPrompterSoundGroup, &QButtonGroup::idClicked, this, [this](int Id) {
        FPrefs.PrompterSound = Id;
        rgPrompterSoundClick();
    });
    connect(btnActivePausePrompter, &QPushButton::clicked, this, &TMainDlg::rgPrompterSoundClick);
    connect(Button1, &QPushButton::clicked, this, &TMainDlg::Button1Click);
}

// The controls show the preferences, the settings and the rights.
void TMainDlg::FillControls()
{
    FFilling = true;
    TSchedulerControls countdown;
    countdown.lCountDown = lCountDown;
    countdown.shpNotRunning = shpNotRunning;
    countdown.acTogglePause = acTogglePause;
    countdown.TaskIcon = TaskIcon;
    countdown.PauseImage = PauseIcon();
    countdown.PlayImage = PlayIcon();
    FSchedulerHost->SetControls(countdown); // the button follows the action already
    btnSettings->setText(QStringLiteral("Eigene Übungen einstellen..."));
    pcMain->setTabVisible(pcMain->indexOf(tsVitalizer), FSettings->AllowVitalizer());
    switch (FPrefs.StartType) {
    case stManually:
        rbStartManually->setChecked(true);
        break;
    case stTimer:
        rbStartTimer->setChecked(true);
        break;
    case stFixedTimes:
        rbStartFixedTimes->setChecked(true);
        break;
    }
    SetPrompterSoundIndex(FPrefs.PrompterSound);
    cbShowWindowAtStart->setChecked(FPrefs.ShowWindowAtStart);
    udExerciseIntervall->setMinimum(TMainPreferences::IntervalMinimum(*FSettings));
    udExerciseIntervall->setValue(FPrefs.ExerciseIntervall);
    udIdleTime->setValue(FPrefs.IdleTime);
    udEyeRelaxingAfter->setValue(FPrefs.EyeRelaxingAfter);
    DisplayStartFixedTimes();
    rbStartManually->setEnabled(FSettings->AllowExercisesStartManually());
    rbStartTimer->setEnabled(FSettings->AllowExercisesStartTimer());
    rbStartFixedTimes->setEnabled(FSettings->AllowExercisesStartFixedTimes());
    lSettingsBlockedByAdmin->setVisible(!FSettings->AllowOwnExercisesPossibleFromTo()
        || !FSettings->AllowExercisesStartManually() || !FSettings->AllowExercisesStartTimer()
        || !FSettings->AllowExercisesStartFixedTimes());
    EnableStartTypeControls();
    btnActivePausePrompter->setEnabled(FPrefs.PrompterSound >= 0 && FPrefs.PrompterSound <= 2);
    pcMain->setCurrentWidget(tsActivePause);
    FFilling = false;
}

void TMainDlg::CreateTrayMenu()
{
    popTray = Named(new QMenu(this), "popTray");
    ffnen1 = Named(popTray->addAction(QStringLiteral("Öffnen...")), "ffnen1");
    QFont bold = ffnen1->font();
    bold.setBold(true);
    ffnen1->setFont(bold); // the default item
    connect(ffnen1, &QAction::triggered, this, &TMainDlg::ffnen1Click);
    popTray->addSeparator();
    menActivePause = Named(popTray->addAction(QStringLiteral("&Aktivpause starten")), "menActivePause");
    menEyeRelaxing = Named(popTray->addAction(QStringLiteral("Augen&relaxing starten")), "menEyeRelaxing");
    menVitalizer = Named(popTray->addAction(QStringLiteral("&Vitalizer starten")), "menVitalizer");
    connect(menActivePause, &QAction::triggered, this, [this] { FScheduler->StartRandom(etActivePause); });
    connect(menEyeRelaxing, &QAction::triggered, this, [this] { FScheduler->StartRandom(etEyeRelaxing); });
    connect(menVitalizer, &QAction::triggered, this, [this] { FScheduler->StartRandom(etVitalizer); });
    popTray->addSeparator();
    popTray->addAction(acTogglePause);
    popTray->addSeparator();
    menClose = Named(popTray->addAction(acExit->icon(), acExit->text()), "menClose");
    connect(menClose, &QAction::triggered, acExit, &QAction::trigger);

    TaskIcon = Named(new TMvdTrayIcon(this), "TaskIcon");
    TaskIcon->setIcon(DumbbellIcon());
    TaskIcon->setContextMenu(popTray);
    connect(TaskIcon, &TMvdTrayIcon::MouseEnter, this, &TMainDlg::TaskIconMouseEnter);
    connect(TaskIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        if (Reason == QSystemTrayIcon::Trigger || Reason == QSystemTrayIcon::DoubleClick)
            TaskIconMouseDown();
    });
}

// ---------------------------------------------------------------------------
// Creation and destruction

void TMainDlg::FormCreate()
{
    StartUp = true;

    // The sound player and the audio library come with the first sound
    // (EnsureSoundPlayer): resting in the notification area needs neither.
    SoundPlayer = nullptr;

    AllowClose = false;
    FSettings = std::make_unique<TSettings>();
    FSettings->LoadFromFileAdmin(GetPrivateAppDataDir());
    AllowClose = FSettings->ExitWithXButton();

    FCatalogue = std::make_unique<TCatalogue>();
    // The scheduler starts with its timers disabled, the five-minute check
    // at 300000 ms with a tolerance of 5 minutes and no active pause counted.
    CreateScheduler();

    {
        TLxIni ini(GetIniName());
        FSettings->LoadFromIni(ini);
        LoadExercises();
        FPrefs.ReadFromIni(ini, *FSettings);
        ShowHealthDisclaimer = FPrefs.ShowHealthDisclaimer;
        StartType = FPrefs.StartType;
        rgPrompterSoundClick();
        ResetSecondsToGo();
    }

    if (TSingleInstance* si = SingleInstance())
        connect(si, &TSingleInstance::MessageReceived, this, &TMainDlg::NewWindowProc);

    StartTypeChanged();
    SettingsChanged = false;
    StartUp = false;
}

void TMainDlg::CreateScheduler()
{
    TSchedulerCallbacks callbacks;
    callbacks.StartUp = [this] { return StartUp; };
    callbacks.StartType = [this] { return StartType; };
    callbacks.PrompterSoundIndex = [this] { return PrompterSoundIndex(); };
    callbacks.PlayPrompterSound = [this](int SoundID) { PlayPrompterSound(SoundID); };
    callbacks.SetSettingsChanged = [this] { SettingsChanged = true; };
    callbacks.Caption = [this] { return windowTitle(); };
    callbacks.ExerciseIntervall = [this] { return ExerciseIntervall(); };
    callbacks.IdleTimeLimit = [this] { return IdleTime(); };
    callbacks.EyeRelaxingAfter = [this] { return EyeRelaxingAfter(); };
    // The player starts while the prompter asks, so "Jetzt" shows the
    // exercise at once; a postponed offer ends it unused.
    FPlayer = std::make_unique<TPlayerProcess>();
    callbacks.PrompterShowing = [this] { FPlayer->Prestart(); };
    callbacks.PrompterClosed = [this](bool Accepted) {
        if (!Accepted) {
            FPlayer->Discard();
            return;
        }
        // "Jetzt" without an exercise to show (none selected any more).
        QTimer::singleShot(5000, FPlayer.get(), [this] {
            if (FPlayer && !FPlayer->IsExecuting())
                FPlayer->Discard();
        });
    };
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
    Timer = FScheduler->Timer();
    TimerFixedAndPossible = FScheduler->TimerFixedAndPossible();
}

void TMainDlg::ExecuteExercise(
    TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise)
{
    // An exercise on screen stays there, and the window stays disabled for it.
    if (FPlayer->IsExecuting())
        return;
    QPointer<TMainDlg> self(this);
    setEnabled(false);
    FPlayer->Execute(Exercise, *FSettings, &SoundSource, OnGetNextExercise);
    if (self)
        setEnabled(true);
}

void TMainDlg::FormDestroy()
{
    if (!FSettings)
        return;
    if (FScheduler)
        FScheduler->StartTimer(false);
    SaveSettings();
    // An exercise still on screen closes; the scheduler goes before the
    // lists it takes its exercises from.
    if (FPlayer)
        FPlayer->Close();
    Timer = TimerFixedAndPossible = nullptr;
    FScheduler.reset();
    FSchedulerHost.reset();
    FCatalogue.reset();
    if (SoundPlayer) {
        delete SoundPlayer;
        SoundPlayer = nullptr;
        TLXSoundPlayer::DeInit();
    }
    if (TaskIcon)
        TaskIcon->hide();
    FSettings.reset();
}

void TMainDlg::LoadExercises() { FCatalogue->LoadExercises(*FSettings, GetIniName(), AppDir()); }

void TMainDlg::SetTitle()
{
    setWindowTitle(MvdAppAndVer);
    if (pcMain)
        pcMain->setCurrentWidget(tsActivePause);
}

void TMainDlg::ShowTaskIcon()
{
    TaskIcon->setToolTip(windowTitle());
    TaskIcon->show();
}

bool TMainDlg::ShowWindowAtStart() const { return FPrefs.ShowWindowAtStart; }

// ---------------------------------------------------------------------------
// Preferences

void TMainDlg::SetPrompterSoundIndex(int Index)
{
    FPrefs.PrompterSound = TMainPreferences::ClampPrompterSound(Index);
    if (!FPrompterSoundGroup)
        return;
    if (FPrefs.PrompterSound < 0) {
        FPrompterSoundGroup->setExclusive(false);
        for (QAbstractButton* b : FPrompterSoundGroup->buttons())
            b->setChecked(false);
        FPrompterSoundGroup->setExclusive(true);
        return;
    }
    FPrompterSoundGroup->button(FPrefs.PrompterSound)->setChecked(true);
}

void TMainDlg::SaveSettings()
{
    if (!SettingsChanged || !FSettings)
        return;
    TLxIni ini(GetIniName());
    FPrefs.WriteToIni(ini);
    FSettings->SaveToIni(ini);
    ActivePause().SaveActiveToIni(ini, QStringLiteral("ActivePause"));
    EyeRelaxing().SaveActiveToIni(ini, QStringLiteral("EyeRelaxing"));
    Vitalizer().SaveActiveToIni(ini, QStringLiteral("Vitalizer"));
    FitnessTip().SaveActiveToIni(ini, QStringLiteral("FitnessTip"));
}

void TMainDlg::rgPrompterSoundClick()
{
    const int index = PrompterSoundIndex();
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
        TLXSoundPlayer::Init();
        SoundPlayer = new TLXSoundPlayer(this);
    }
    return *SoundPlayer;
}

void TMainDlg::PlayPrompterSound(int SoundID)
{
    if (SoundID < 1 || SoundID > 3)
        return;
    EnsureSoundPlayer();
    SoundPlayer->SetFileName(AppDirAnd(QStringLiteral("Data/Prompter"), QStringLiteral("%1.wav").arg(SoundID)));
    SoundPlayer->Play();
}

void TMainDlg::DisplayStartFixedTimes()
{
    if (!lStartFixedTimes)
        return;
    const QString times = FSettings->StartFixedTimes().ToString(QLocale(), QLocale::ShortFormat, QStringLiteral(", "));
    lStartFixedTimes->setText(
        times.isEmpty() ? QStringLiteral("(Keine Zeiten angegeben)") : times + QStringLiteral(" Uhr"));
}

void TMainDlg::StartTypeClick(TStartType Type)
{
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

void TMainDlg::EnableStartTypeControls()
{
    if (!HasControls())
        return;
    const bool timer = rbStartTimer->isEnabled() && rbStartTimer->isChecked();
    const bool intervalFree = timer && FSettings->FixedInterval() <= 0;
    udExerciseIntervall->setEnabled(intervalFree);
    lExerciseIntervall->setEnabled(intervalFree);
    udIdleTime->setEnabled(timer);
    lIdleTime1->setEnabled(timer);
    lIdleTime2->setEnabled(timer);
    const bool fixed = rbStartFixedTimes->isEnabled() && rbStartFixedTimes->isChecked();
    lStartFixedTimes->setEnabled(fixed);
    btnEditStartFixedTimes->setEnabled(fixed);
}

void TMainDlg::eExerciseIntervallChange()
{
    ResetSecondsToGo();
    SettingsChanged = true;
}

void TMainDlg::ResetSecondsToGo() { FScheduler->ResetSecondsToGo(); }

// ---------------------------------------------------------------------------
// The countdown (the scheduler decides)

void TMainDlg::StartTimer(bool Start) { FScheduler->StartTimer(Start); }

void TMainDlg::StartTimerIfPossible() { FScheduler->StartTimerIfPossible(); }

void TMainDlg::StartTimerFixedAndPossible() { FScheduler->StartTimerFixedAndPossible(); }

void TMainDlg::acTogglePauseExecute() { FScheduler->acTogglePauseExecute(); }

void TMainDlg::PauseTimersInternBegin() { FScheduler->PauseTimersInternBegin(); }

void TMainDlg::PauseTimersInternEnd() { FScheduler->PauseTimersInternEnd(); }

// ---------------------------------------------------------------------------
// Showing, minimising, coming back

void TMainDlg::setVisible(bool Visible)
{
    if (Visible)
        EnsureControls();
    QWidget::setVisible(Visible);
}

void TMainDlg::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!FShown) {
        FShown = true;
        // After the window has appeared, so the note stands in front of it.
        QTimer::singleShot(0, this, &TMainDlg::FormShow);
    }
}

void TMainDlg::FormShow()
{
    if (FTerminating || FSessionEnding)
        return;
    if (ShowHealthDisclaimer)
        MsgBoxes().MessageDlg(HealthNote.arg(MvdProductName), TMsgDlgType::mtInformation, mbOK);
    OnlineUpdateAtFirstShow(this, *FSettings);
}

void TMainDlg::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // While a prompter or an exercise disables the window, the notification
    // icon's menu (a window of its own) stays usable.
    if (Event->type() == QEvent::EnabledChange && !isEnabled() && popTray)
        popTray->setEnabled(true);
    if (Event->type() != QEvent::WindowStateChange)
        return;
    const auto* e = static_cast<QWindowStateChangeEvent*>(Event);
    if ((windowState() & Qt::WindowMinimized) && !(e->oldState() & Qt::WindowMinimized))
        ApplicationEvents1Minimize();
}

void TMainDlg::ApplicationEvents1Minimize()
{
    SaveSettings();
    WndToTaskIco();
    ShowBaloon(false);
}

void TMainDlg::WndToTaskIco()
{
    // Without a notification area the minimised window stays in the taskbar,
    // the only way back to it.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !TaskIcon->isVisible())
        return;
    QTimer::singleShot(0, this, [this] {
        if (isMinimized())
            hide();
    });
}

void TMainDlg::WndFromTaskIco()
{
    show();
    RestoreApp();
}

void TMainDlg::RestoreApp()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TMainDlg::ShowBaloon(bool ShowAlways)
{
    if (!ShowAlways) {
        TLxIni ini(GetIniName());
        if (!TMainPreferences::TakeAutomaticBaloon(ini))
            return;
    }
    const QString text = BaloonText.arg(MvdProductName);
    TaskIcon->showMessage(MvdProductName, text, QSystemTrayIcon::Information, 60000);
    emit BaloonShown(MvdProductName, text);
}

void TMainDlg::Button1Click() { ShowBaloon(true); }

void TMainDlg::TaskIconMouseDown()
{
    // While a modal window (prompter, player, a message) is open, the click
    // does nothing.
    if (!isEnabled() || QApplication::activeModalWidget() || TPrompterDlg::Current())
        return;
    WndFromTaskIco();
}

void TMainDlg::TaskIconMouseEnter() { TaskIcon->setToolTip(FSchedulerHost->Hint(FScheduler->TimeToGoStr)); }

void TMainDlg::ffnen1Click() { WndFromTaskIco(); }

bool TMainDlg::NewWindowProc(const QByteArray& Message)
{
    if (Message != MYMSG_MUTEX)
        return false;
    WndFromTaskIco();
    return true;
}

// ---------------------------------------------------------------------------
// Ending

void TMainDlg::acExitExecute()
{
    AllowClose = true;
    close();
}

bool TMainDlg::FormCloseQuery()
{
    if (!AllowClose || FSessionEnding)
        return true;
    return MsgBoxes().MessageDlg(
               ExitQuestion.arg(MvdProductName, QString(acMinimize->text()).remove(QLatin1Char('&')), MvdProductName),
               TMsgDlgType::mtConfirmation, mbYesNo)
        == mrYes;
}

void TMainDlg::closeEvent(QCloseEvent* Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    if (!AllowClose && !FSessionEnding) {
        // Closing hides Movendo in the notification area.
        Event->ignore();
        if (isVisible())
            setWindowState(windowState() | Qt::WindowMinimized);
        else
            ApplicationEvents1Minimize();
        return;
    }
    Event->accept();
    FTerminating = true;
    QCoreApplication::quit();
}

bool TMainDlg::WMQueryEndSession()
{
    FSessionEnding = true;
    if (TaskIcon)
        TaskIcon->hide();
    return true;
}

void TMainDlg::WMEndSession() { SaveSettings(); }

void TMainDlg::CommitDataRequest(QSessionManager& Manager)
{
    Q_UNUSED(Manager); // never cancels: Movendo does not hold up a logout
    CommitDataRequest();
}

void TMainDlg::CommitDataRequest()
{
    // Asked at every checkpoint as at the end of the session: the
    // preferences are written and everything else stays as it is. The end
    // itself comes as SIGTERM or as the request to quit (SessionEndSignal).
    WMEndSession();
}

void TMainDlg::SessionEndSignal(int Signal)
{
    Q_UNUSED(Signal);
    if (FTerminating)
        return; // the program's own end, already decided
    WMQueryEndSession();
    WMEndSession();
    // Open dialogs (a question, the prompter) end as if cancelled.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->reject();
    }
    FTerminating = true;
    QCoreApplication::quit();
}
