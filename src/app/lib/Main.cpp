#include "Main.h"

#include "AppInfo.h"
#include "Autostart.h"
#include "OnlineServices.h"
#include "CatalogueLoader.h"
#include "LXSoundPlayer.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "MessageBoxes.h"
#include "PlayerProcess.h"
#include "ProgramHistory.h"
#include "mainwindow/StatisticsSheet.h" // statistics sheet
#include "Prompter.h"
#include "Scheduler.h"
#include "SchedulerWidgets.h"
#include "SettingsObj.h"
#include "SingleInstance.h"
#include "TrayIcon.h"
#include "dialogs/EditTimes.h"
#include "dialogs/Settings.h"
#include "controls/LXLabel.h"
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"
#include "controls/LXUtilForms.h"
#include "controls/LxListView.h"
#include "controls/LxPicture.h"
#include "shell/Shell.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTimeEdit>
#include <QUrl>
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
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <tuple>

namespace {

template <class T> T* Named(T* Object, const char* Name)
{
    Object->setObjectName(QLatin1String(Name));
    return Object;
}

// A spin box stands for the field and its up-down control. A number typed
// outside the range takes the nearest allowed value when the field is left
// (or Enter is pressed), and a tip at the field says so with the range.
class TUpDown : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    QString RangeText() const
    {
        return QStringLiteral("Erlaubt sind Werte von %1 bis %2.").arg(minimum()).arg(maximum());
    }

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() == QEvent::ToolTip) {
            QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), RangeText(), this);
            return true;
        }
        return QSpinBox::event(Event);
    }
    void focusOutEvent(QFocusEvent* Event) override
    {
        TakeNearest();
        QSpinBox::focusOutEvent(Event);
    }
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
            TakeNearest();
        QSpinBox::keyPressEvent(Event);
    }

private:
    void TakeNearest()
    {
        bool ok = false;
        const int typed = lineEdit()->text().trimmed().toInt(&ok);
        if (!ok || (typed >= minimum() && typed <= maximum()))
            return;
        const int nearest = qBound(minimum(), typed, maximum());
        setValue(nearest);
        lineEdit()->setText(QString::number(nearest));
        // After the focus has moved on: a change of focus closes a tip.
        const QString tip = QStringLiteral("%1 liegt außerhalb des erlaubten Bereichs, der Wert ist jetzt %2. %3")
                                .arg(typed)
                                .arg(nearest)
                                .arg(RangeText());
        QTimer::singleShot(0, this, [this, tip] {
            if (isVisible())
                QToolTip::showText(mapToGlobal(QPoint(0, height())), tip, this, QRect(), 10000);
        });
    }
};

// The edit line carries the field's name.
QSpinBox* UpDown(QWidget* Parent, const char* UdName, const char* EditName, int Min, int Max, int Digits)
{
    auto* ud = Named(new TUpDown(Parent), UdName);
    ud->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    ud->setRange(Min, Max);
    ud->setAccelerated(true);
    if (QLineEdit* edit = ud->findChild<QLineEdit*>()) {
        edit->setObjectName(QLatin1String(EditName));
        edit->setMaxLength(Digits);
    }
    return ud;
}

// Runs its function when it goes out of scope, also when an exception passes.
template <class F> class TFinally {
public:
    explicit TFinally(F Fn)
        : FFn(std::move(Fn))
    {
    }
    ~TFinally() { FFn(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FFn;
};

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
// The window's controls: the colour of the bottom bar and the sizes of the
// panels are fixed; everything else follows the desktop's font through
// layouts, so that no text is cut at any scale.

namespace {

const QColor BottomBarColor(65, 65, 65);

// Tab reaches a group of radio buttons at its checked button (Qt's own
// choice is the one that last had the focus, at first the first one).
void TabStopOnCheckedRadio(const QList<QAbstractButton*>& Group)
{
    const bool anyChecked = std::any_of(Group.begin(), Group.end(), [](QAbstractButton* b) { return b->isChecked(); });
    if (!anyChecked)
        return;
    for (QAbstractButton* b : Group)
        b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

QLabel* WrapLabel(const QString& Text, QWidget* Parent, const char* Name = nullptr)
{
    auto* l = new QLabel(Text, Parent);
    l->setWordWrap(true);
    if (Name)
        l->setObjectName(QLatin1String(Name));
    return l;
}

// An indented row of a group box.
QHBoxLayout* Row(QBoxLayout* Into, int Indent = 0)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(Indent, 0, 0, 0);
    Into->addLayout(row);
    return row;
}

// A picture of the resources with its twin for 200 % screens.
QIcon ResourceIcon(const QString& Name) { return LoadPicture(QStringLiteral(":/mvd/") + Name); }

} // namespace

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
    connect(acActivePauseSelAll, &QAction::triggered, this, [this] { LV_CheckAll(lvActivePause); });
    connect(acEyeRelaxingSelNone, &QAction::triggered, this, [this] { LV_CheckNone(lvEyeRelaxing); });
    connect(acEyeRelaxingSelAll, &QAction::triggered, this, [this] { LV_CheckAll(lvEyeRelaxing); });
    connect(acVitalizerSelNone, &QAction::triggered, this, [this] { LV_CheckNone(lvVitalizer); });
    connect(acVitalizerSelAll, &QAction::triggered, this, [this] { LV_CheckAll(lvVitalizer); });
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
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    root->addLayout(top, 1);

    pcMain = Named(new QTabWidget(this), "pcMain");
    pcMain->setMinimumWidth(609);
    pcMain->setIconSize(QSize(24, 24));
    pcMain->setDocumentMode(true);
    top->addWidget(pcMain, 1);
    tsActivePause = CreateExerciseSheet("ActivePause", "Aktivpause", QStringLiteral("Übung"),
        QStringLiteral("Aktivpausen sind Pausen, in denen durch kurze Übungen eine erholsame und "
                       "gesundheitsfördernde Wirkung erzielt werden soll."),
        false,
        { QStringLiteral("&Gewählte Aktivpause starten"), QStringLiteral("&Zufällige Aktivpause starten") });
    tsEyeRelaxing = CreateExerciseSheet("EyeRelaxing", "Augenrelaxing", QStringLiteral("Übung"),
        QStringLiteral("Mit dem Augenrelaxing soll den durch Bildschirmarbeit belasteten Augen etwas Entspannung "
                       "gegönnt werden."),
        false,
        { QStringLiteral("&Gewähltes Augenrelaxing starten"), QStringLiteral("&Zufälliges Augenrelaxing starten") });
    tsVitalizer = CreateExerciseSheet("Vitalizer", "Vitalizer", QStringLiteral("Vitalizer"),
        QStringLiteral("Suchen Sie sich eine Entspannungs- Atmosphäre aus, klicken Sie auf einen der Start-Schalter "
                       "und lassen Sie sich drei Minuten lang einfach \"fallen\".<BR><BR>Sie werden sehen: Danach "
                       "fühlen Sie sich wieder frisch und hellwach!"),
        true, { QStringLiteral("&Gewählten Vitalizer starten"), QStringLiteral("&Zufälligen Vitalizer starten") });
    lvVitalizer->setIconSize(QSize(VITALIZER_ICON_SIZE, VITALIZER_ICON_SIZE));
    tsTimer = Named(new QWidget, "tsTimer");
    CreateTimerSheet();
    // statistics sheet: after "Zeitsteuerung"; it reads the history only while it shows.
    tsStatistics = new TStatisticsSheet;
    tsStatistics->Source = [this] {
        return TStatisticsSource { FHistory ? &FHistory->Store() : nullptr, FHistory && FHistory->Enabled(),
            FCatalogue ? CatalogueAreas({ &ActivePause(), &EyeRelaxing() }) : QStringList() };
    };
    // The tab pictures (ilTabs) are light, drawn on the colour tabs.
    ilTabs = Named(new TLxImageList(24, 24, this), "ilTabs");
    const auto addPage = [this](QWidget* Sheet, const QString& Picture, const QString& Caption) {
        Sheet->setProperty("ImageIndex", ilTabs->Add(ResourceIcon(Picture)));
        pcMain->addTab(Sheet, Caption);
    };
    addPage(tsActivePause, QStringLiteral("tab_activepause.png"), QStringLiteral("Aktivpause"));
    addPage(tsEyeRelaxing, QStringLiteral("tab_eyerelaxing.png"), QStringLiteral("Augenrelaxing"));
    addPage(tsVitalizer, QStringLiteral("tab_vitalizer.png"), QStringLiteral("Vitalizer"));
    addPage(tsTimer, QStringLiteral("tab_timer.png"), QStringLiteral("Zeitsteuerung"));
    addPage(tsStatistics, QStringLiteral("tab_statistics.png"), QStringLiteral("Statistik")); // statistics sheet
    ColorTabs = Named(new TLxColorTabs(this), "ColorTabs");
    // The active tab in a strong blue with a white caption, the others light.
    ColorTabs->SetTabColors(ctc2Colors);
    ColorTabs->SetFontColor(Qt::white);
    ColorTabs->SetFontColorInactive(QColor(0, 0, 0));
    ColorTabs->SetImages(ilTabs);
    root->insertWidget(0, ColorTabs);
    connect(ColorTabs, &TLxColorTabs::OnChange, this, &TMainDlg::EvLxColorTabsChange);
    // A page chosen in code shows in the bar too.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int Index) {
        if (ColorTabs->Pages().Count() > 0)
            ColorTabs->SetActivePageIndexFromPageControl(Index);
    });

    Panel2 = Named(new QWidget(this), "Panel2");
    Panel2->setFixedWidth(198);
    top->addWidget(Panel2);
    CreateRightPanel();

    Panel1 = Named(new QWidget(this), "Panel1");
    Panel1->setFixedHeight(37);
    root->addWidget(Panel1);
    CreateBottomBar();

    // Handlers of the lists.
    const auto list = [this](TLxListView* Lv, void (TMainDlg::*Changing)(QTreeWidgetItem*),
                          void (TMainDlg::*Change)(QTreeWidgetItem*), void (TMainDlg::*Select)(),
                          void (TMainDlg::*Dbl)(), QMenu* Pop) {
        connect(Lv, &TLxListView::ItemChanging, this, Changing);
        connect(Lv, &QTreeWidget::itemChanged, this, [this, Change](QTreeWidgetItem* Item, int Column) {
            if (Column == 0)
                (this->*Change)(Item);
        });
        connect(Lv, &QTreeWidget::itemSelectionChanged, this, Select);
        connect(Lv, &QTreeWidget::itemDoubleClicked, this, [this, Dbl] { (this->*Dbl)(); });
        Lv->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Lv, &QWidget::customContextMenuRequested, this,
            [Lv, Pop](const QPoint& Pos) { Pop->popup(Lv->viewport()->mapToGlobal(Pos)); });
        Lv->installEventFilter(this);
    };
    list(lvActivePause, &TMainDlg::lvActivePauseChanging, &TMainDlg::lvActivePauseChange,
        &TMainDlg::lvActivePauseSelectItem, &TMainDlg::lvActivePauseDblClick, popActivePause);
    list(lvEyeRelaxing, &TMainDlg::lvEyeRelaxingChanging, &TMainDlg::lvEyeRelaxingChange,
        &TMainDlg::lvEyeRelaxingSelectItem, &TMainDlg::lvEyeRelaxingDblClick, popEyeRelaxing);
    list(lvVitalizer, &TMainDlg::lvVitalizerChanging, &TMainDlg::lvVitalizerChange,
        &TMainDlg::lvVitalizerSelectItem, &TMainDlg::lvVitalizerDblClick, popVitalizer);
    popActivePause->addActions({ acActivePauseSelAll, acActivePauseSelNone });
    popEyeRelaxing->addActions({ acEyeRelaxingSelAll, acEyeRelaxingSelNone });
    popVitalizer->addActions({ acVitalizerSelAll, acVitalizerSelNone });
    connect(btnStartActivePause, &QPushButton::clicked, this,
        [this] { FScheduler->StartSelected(etActivePause, SelectedExercise(lvActivePause)); });
    connect(btnStartEyeRelaxing, &QPushButton::clicked, this,
        [this] { FScheduler->StartSelected(etEyeRelaxing, SelectedExercise(lvEyeRelaxing)); });
    connect(btnStartVitalizer, &QPushButton::clicked, this,
        [this] { FScheduler->StartSelected(etVitalizer, SelectedExercise(lvVitalizer)); });
    connect(btnStartActivePauseRandom, &QPushButton::clicked, this, [this] { FScheduler->StartRandom(etActivePause); });
    connect(btnStartEyeRelaxingRandom, &QPushButton::clicked, this, [this] { FScheduler->StartRandom(etEyeRelaxing); });
    connect(btnStartVitalizerRandom, &QPushButton::clicked, this, [this] { FScheduler->StartRandom(etVitalizer); });

    // Handlers of the timer page: every change goes into the preferences
    // and the settings at once.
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
        eIdleTimeChange();
    });
    connect(udNaturalBreakMinutes, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling || FSettings->FixedNaturalBreakMinutes() >= 0)
            return;
        FPrefs.NaturalBreakMinutes = Value;
        SettingsChanged = true;
    });
    connect(cbHoldWhileBusy, &QCheckBox::toggled, this, [this](bool On) {
        if (FFilling || FSettings->FixedHoldWhileBusy() >= 0)
            return;
        FPrefs.HoldWhileBusy = On;
        SettingsChanged = true;
    });
    connect(udEyeRelaxingAfter, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling)
            return;
        FPrefs.EyeRelaxingAfter = Value;
        eEyeRelaxingAfterChange();
    });
    // Leaving a field shows the position in effect.
    for (QSpinBox* ud : { udExerciseIntervall, udIdleTime, udNaturalBreakMinutes, udEyeRelaxingAfter,
             udCloseExerciseTimed, udCloseExerciseTimedMaxExercises })
        connect(ud, &QSpinBox::editingFinished, this, [ud] { UD_EditExit(ud); });
    connect(cbShowWindowAtStart, &QCheckBox::toggled, this, [this](bool On) {
        if (FFilling)
            return;
        FPrefs.ShowWindowAtStart = On;
        cbShowWindowAtStartClick();
    });
    const auto guarded = [this](auto* Sender, auto Signal, void (TMainDlg::*Handler)()) {
        connect(Sender, Signal, this, [this, Handler] {
            if (!FFilling)
                (this->*Handler)();
        });
    };
    guarded(cbCloseExerciseTimed, &QCheckBox::toggled, &TMainDlg::cbCloseExerciseTimedClick);
    guarded(cbCloseExerciseTimedStartNext, &QCheckBox::toggled, &TMainDlg::cbCloseExerciseTimedStartNextClick);
    guarded(udCloseExerciseTimed, &QSpinBox::valueChanged, &TMainDlg::eCloseExerciseTimedChange);
    guarded(udCloseExerciseTimedMaxExercises, &QSpinBox::valueChanged,
        &TMainDlg::eCloseExerciseTimedMaxExercisesChange);
    guarded(cbExercisesPossibleFromTo, &QCheckBox::toggled, &TMainDlg::cbExercisesPossibleFromToClick);
    guarded(dtpExercisesPossibleFrom, &QTimeEdit::timeChanged, &TMainDlg::dtpExercisesPossibleFromChange);
    guarded(dtpExercisesPossibleTo, &QTimeEdit::timeChanged, &TMainDlg::dtpExercisesPossibleToChange);
    guarded(cbInstructionsSound, &QCheckBox::toggled, &TMainDlg::cbInstructionsSoundClick);
    guarded(cbHoldDuringCalls, &QCheckBox::toggled, &TMainDlg::cbHoldDuringCallsClick);
    guarded(cbRandomOrder, &QCheckBox::toggled, &TMainDlg::cbRandomOrderClick);
    connect(FPrompterSoundGroup, &QButtonGroup::idClicked, this, [this](int Id) {
        FPrefs.PrompterSound = Id;
        rgPrompterSoundClick();
    });
    connect(btnActivePausePrompter, &QPushButton::clicked, this, &TMainDlg::rgPrompterSoundClick);
    connect(Button1, &QPushButton::clicked, this, &TMainDlg::Button1Click);
    connect(cbAutostart, &QCheckBox::clicked, this, &TMainDlg::cbAutostartClick);
    connect(btnEditStartFixedTimes, &QPushButton::clicked, this, &TMainDlg::btnEditStartFixedTimesClick);
    connect(btnSettings, &QPushButton::clicked, acOwnExercisesSettings, &QAction::trigger);

    CreateKeyboard();

    // The fixed client size, larger only where the desktop's font needs it.
    const QSize hint = sizeHint().expandedTo(QSize(808, 583));
    setFixedSize(hint);
}

// The keyboard: one Tab ring per sheet (the tab bar, the sheet's controls
// in reading order, the pause button, the links; the hidden sheets' controls
// are skipped), and Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp
// over the sheets the user may see.
void TMainDlg::CreateKeyboard()
{
    for (TLXLabel* link : { LXLabel1, LXLabel2, LXLabel3 })
        link->setFocusPolicy(Qt::StrongFocus);
    // The colour tab bar stands for the page control's own tabs.
    pcMain->setFocusPolicy(Qt::NoFocus);
    pcMain->tabBar()->setFocusPolicy(Qt::NoFocus);

    // The sheets' controls keep the order in which they were made.
    QList<QWidget*> chain { ColorTabs };
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !pcMain->isAncestorOf(w))
            continue;
        chain << w;
    }
    chain << btnTogglePause << LXLabel1 << LXLabel2 << LXLabel3;
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);

    const auto sheetKeys = [this](std::initializer_list<QKeySequence> Keys, int Step) {
        for (const QKeySequence& key : Keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, Step] { StepSheet(Step); });
        }
    };
    sheetKeys({ QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) }, 1);
    sheetKeys({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                  QKeySequence(Qt::CTRL | Qt::Key_PageUp) },
        -1);
}

void TMainDlg::StepSheet(int Step)
{
    const int count = pcMain->count();
    int index = pcMain->currentIndex();
    for (int i = 0; i < count; ++i) {
        index = (index + Step + count) % count;
        if (pcMain->isTabVisible(index))
            break;
    }
    if (index == pcMain->currentIndex())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool inBar = focus == ColorTabs;
    const bool inOldSheet = focus && pcMain->isAncestorOf(focus);
    pcMain->setCurrentIndex(index);
    // The focus stays in the bar, or goes to the new sheet's first control.
    if (inBar || !inOldSheet)
        return;
    QWidget* sheet = pcMain->widget(index);
    for (QWidget* w = ColorTabs->nextInFocusChain(); w != ColorTabs; w = w->nextInFocusChain()) {
        if (sheet->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    ColorTabs->setFocus(Qt::TabFocusReason);
}

QWidget* TMainDlg::CreateExerciseSheet(const char* Name, const char* Kind, const QString& ItemColumn,
    const QString& Text, bool HtmlText, const QStringList& ButtonCaptions)
{
    Q_UNUSED(Kind);
    const QString name = QLatin1String(Name);
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("ts") + name);
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(8);

    auto* count = new QLabel(sheet);
    count->setObjectName(QStringLiteral("l%1SelCount").arg(name));
    auto* lv = new TLxListView(sheet);
    lv->setObjectName(QStringLiteral("lv") + name);
    lv->setFixedWidth(300);
    lv->setHeaderLabels({ ItemColumn, QStringLiteral("Kategorie") });
    lv->header()->setStretchLastSection(false);
    lv->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lv->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    lv->header()->resizeSection(1, 90);
    count->setBuddy(lv);
    auto* lve = new TListViewEdit(this);
    lve->setObjectName(QStringLiteral("lve") + name);
    lve->SetListView(lv);
    auto* pop = new QMenu(lv);
    pop->setObjectName(QStringLiteral("pop") + name);

    auto* text = new QLabel(Text, sheet);
    text->setTextFormat(HtmlText ? Qt::RichText : Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* start = new QPushButton(ButtonCaptions.at(0), sheet);
    start->setObjectName(QStringLiteral("btnStart") + name);
    auto* random = new QPushButton(ButtonCaptions.at(1), sheet);
    random->setObjectName(QStringLiteral("btnStart%1Random").arg(name));
    for (QPushButton* b : { start, random })
        b->setMinimumSize(205, 25);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addSpacing(40);
    right->addWidget(text);
    right->addStretch(1);
    right->addWidget(start);
    right->addWidget(random);
    right->addStretch(2);
    grid->addWidget(count, 0, 0, 1, 2);
    grid->addWidget(lv, 1, 0);
    grid->addLayout(right, 1, 1);
    grid->setRowStretch(1, 1);

    if (name == QLatin1String("ActivePause")) {
        lActivePauseSelCount = count;
        lvActivePause = lv;
        lveActivePause = lve;
        popActivePause = pop;
        btnStartActivePause = start;
        btnStartActivePauseRandom = random;
    } else if (name == QLatin1String("EyeRelaxing")) {
        lEyeRelaxingSelCount = count;
        lvEyeRelaxing = lv;
        lveEyeRelaxing = lve;
        popEyeRelaxing = pop;
        btnStartEyeRelaxing = start;
        btnStartEyeRelaxingRandom = random;
    } else {
        lVitalizerSelCount = count;
        lvVitalizer = lv;
        lveVitalizer = lve;
        popVitalizer = pop;
        btnStartVitalizer = start;
        btnStartVitalizerRandom = random;
    }
    return sheet;
}

void TMainDlg::CreateTimerSheet()
{
    auto* page = new QGridLayout(tsTimer);
    page->setContentsMargins(12, 12, 12, 12);
    page->setHorizontalSpacing(10);
    page->setVerticalSpacing(8);

    // "Übungen starten"
    auto* gbStart = Named(new QGroupBox(QStringLiteral("Übungen starten"), tsTimer), "GroupBox1");
    auto* gs = new QVBoxLayout(gbStart);
    gs->setSpacing(6);
    rbStartManually = Named(new QRadioButton(QStringLiteral("Übungen &manuell starten"), gbStart), "rbStartManually");
    rbStartTimer = Named(new QRadioButton(QStringLiteral("Übungen &zeitgesteuert starten"), gbStart), "rbStartTimer");
    lSettingsBlockedByAdmin = WrapLabel(
        QStringLiteral("Einige Einstellungen wurden von Ihrem Admin gesperrt."), gbStart, "lSettingsBlockedByAdmin");
    lSettingsBlockedByAdmin->setAlignment(Qt::AlignCenter);
    lSettingsBlockedByAdmin->setFixedWidth(169);
    lSettingsBlockedByAdmin->setMinimumHeight(44);
    lSettingsBlockedByAdmin->setStyleSheet(QStringLiteral("background: red; color: white; padding: 2px;"));
    lSettingsBlockedByAdmin->hide();
    {
        auto* row = Row(gs);
        auto* radios = new QVBoxLayout;
        radios->addWidget(rbStartManually);
        radios->addWidget(rbStartTimer);
        row->addLayout(radios);
        row->addStretch(1);
        row->addWidget(lSettingsBlockedByAdmin, 0, Qt::AlignTop);
    }
    udExerciseIntervall
        = UpDown(gbStart, "udExerciseIntervall", "eExerciseIntervall", MinExerciseIntervall, MaxExerciseIntervall, 3);
    lExerciseIntervall
        = Named(new QLabel(QStringLiteral("Minuten Abstand zwischen den Übungen"), gbStart), "lExerciseIntervall");
    lExerciseIntervall->setBuddy(udExerciseIntervall);
    {
        auto* row = Row(gs, 17);
        row->addWidget(udExerciseIntervall);
        row->addWidget(lExerciseIntervall);
        row->addStretch(1);
    }
    lIdleTime1 = Named(new QLabel(QStringLiteral("&Timer pausieren, wenn am PC"), gbStart), "lIdleTime1");
    udIdleTime = UpDown(gbStart, "udIdleTime", "eIdleTime", MinIdleTime, MaxIdleTime, 2);
    lIdleTime1->setBuddy(udIdleTime);
    lIdleTime2 = Named(new QLabel(QStringLiteral("Minuten nicht gearbeitet wird"), gbStart), "lIdleTime2");
    {
        auto* row = Row(gs, 17);
        row->addWidget(lIdleTime1);
        row->addWidget(udIdleTime);
        row->addWidget(lIdleTime2);
        row->addStretch(1);
    }
    lNaturalBreakMinutes1
        = Named(new QLabel(QStringLiteral("Bildschirmsperre oder R&uhezustand ab"), gbStart), "lNaturalBreakMinutes1");
    udNaturalBreakMinutes = UpDown(gbStart, "udNaturalBreakMinutes", "eNaturalBreakMinutes", 0, MaxNaturalBreakMinutes, 4);
    lNaturalBreakMinutes1->setBuddy(udNaturalBreakMinutes);
    lNaturalBreakMinutes2
        = Named(new QLabel(QStringLiteral("Minuten zählt als Pause"), gbStart), "lNaturalBreakMinutes2");
    {
        auto* row = Row(gs, 17);
        row->addWidget(lNaturalBreakMinutes1);
        row->addWidget(udNaturalBreakMinutes);
        row->addWidget(lNaturalBreakMinutes2);
        row->addStretch(1);
    }
    gs->addSpacing(6);
    rbStartFixedTimes
        = Named(new QRadioButton(QStringLiteral("Übungen zu &diesen Zeiten starten"), gbStart), "rbStartFixedTimes");
    btnEditStartFixedTimes = Named(new QPushButton(QStringLiteral("Ä&ndern"), gbStart), "btnEditStartFixedTimes");
    {
        auto* row = Row(gs);
        row->addWidget(rbStartFixedTimes);
        row->addWidget(btnEditStartFixedTimes);
        row->addStretch(1);
    }
    lStartFixedTimes = WrapLabel(QString(), gbStart, "lStartFixedTimes");
    Row(gs, 17)->addWidget(lStartFixedTimes, 1);
    gs->addSpacing(6);
    cbExercisesPossibleFromTo = Named(
        new QCheckBox(QStringLiteral("Übungen nur starten z&wischen"), gbStart), "cbExercisesPossibleFromTo");
    const auto timeEdit = [gbStart](const char* Name) {
        auto* t = Named(new QTimeEdit(gbStart), Name);
        t->setDisplayFormat(ShortTimePattern());
        t->setTimeRange(QTime(0, 0), QTime(23, 59, 59));
        return t;
    };
    dtpExercisesPossibleFrom = timeEdit("dtpExercisesPossibleFrom");
    lExercisesPossibleAnd = Named(new QLabel(QStringLiteral("und"), gbStart), "lExercisesPossibleAnd");
    dtpExercisesPossibleTo = timeEdit("dtpExercisesPossibleTo");
    lExercisesPossibleUhr = Named(new QLabel(QStringLiteral("Uhr"), gbStart), "lExercisesPossibleUhr");
    {
        auto* row = Row(gs);
        row->addWidget(cbExercisesPossibleFromTo);
        row->addWidget(dtpExercisesPossibleFrom);
        row->addWidget(lExercisesPossibleAnd);
        row->addWidget(dtpExercisesPossibleTo);
        row->addWidget(lExercisesPossibleUhr);
        row->addStretch(1);
    }
    cbHoldWhileBusy = Named(
        new QCheckBox(QStringLiteral("Übung zu&rückhalten bei Vollbild oder „Nicht stören“"), gbStart),
        "cbHoldWhileBusy");
    Row(gs)->addWidget(cbHoldWhileBusy);
    cbHoldDuringCalls
        = Named(new QCheckBox(QStringLiteral("Keine Übung während eines Anrufs oder einer &Präsentation"), gbStart),
            "cbHoldDuringCalls");
    gs->addWidget(cbHoldDuringCalls);
    gs->addStretch(1);
    page->addWidget(gbStart, 0, 0);

    // "Dauer/Anzahl/Reihenfolge"
    auto* gbOrder = Named(new QGroupBox(QStringLiteral("Dauer/Anzahl/Reihenfolge"), tsTimer), "GroupBox2");
    auto* go = new QVBoxLayout(gbOrder);
    go->setSpacing(6);
    cbCloseExerciseTimed
        = Named(new QCheckBox(QStringLiteral("Übung &beenden nach"), gbOrder), "cbCloseExerciseTimed");
    udCloseExerciseTimed = UpDown(gbOrder, "udCloseExerciseTimed", "eCloseExerciseTimed", 1, 99, 3);
    lCloseExerciseTimed = Named(new QLabel(QStringLiteral("Minuten"), gbOrder), "lCloseExerciseTimed");
    {
        auto* row = Row(go);
        row->addWidget(cbCloseExerciseTimed);
        row->addWidget(udCloseExerciseTimed);
        row->addWidget(lCloseExerciseTimed);
        row->addStretch(1);
    }
    cbCloseExerciseTimedStartNext = Named(new QCheckBox(QStringLiteral("Danach s&ofort die nächste Übung starten"), gbOrder),
        "cbCloseExerciseTimedStartNext");
    Row(go, 17)->addWidget(cbCloseExerciseTimedStartNext);
    lCloseExerciseTimedMaxExercises1
        = Named(new QLabel(QStringLiteral("Sitzung beenden nach"), gbOrder), "lCloseExerciseTimedMaxExercises1");
    udCloseExerciseTimedMaxExercises
        = UpDown(gbOrder, "udCloseExerciseTimedMaxExercises", "eCloseExerciseTimedMaxExercises", 2, 10, 3);
    lCloseExerciseTimedMaxExercises1->setBuddy(udCloseExerciseTimedMaxExercises);
    lCloseExerciseTimedMaxExercises2
        = Named(new QLabel(QStringLiteral("Übungen"), gbOrder), "lCloseExerciseTimedMaxExercises2");
    {
        auto* row = Row(go, 34);
        row->addWidget(lCloseExerciseTimedMaxExercises1);
        row->addWidget(udCloseExerciseTimedMaxExercises);
        row->addWidget(lCloseExerciseTimedMaxExercises2);
        row->addStretch(1);
    }
    go->addSpacing(6);
    udEyeRelaxingAfter
        = UpDown(gbOrder, "udEyeRelaxingAfter", "eEyeRelaxingAfter", MinEyeRelaxingAfter, MaxEyeRelaxingAfter, 1);
    auto* eyeLabel = Named(new QLabel(QStringLiteral("Aktivpausen starten und danach ein Augenrelaxing"), gbOrder),
        "lEyeRelaxingAfter");
    eyeLabel->setBuddy(udEyeRelaxingAfter);
    {
        auto* row = Row(go);
        row->addWidget(udEyeRelaxingAfter);
        row->addWidget(eyeLabel);
        row->addStretch(1);
    }
    cbRandomOrder = Named(new QCheckBox(QStringLiteral("Zufällige Reihenfolge"), gbOrder), "cbRandomOrder");
    cbRandomOrder->hide();
    go->addStretch(1);
    page->addWidget(gbOrder, 1, 0);

    // Prompter sound
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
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
    right->addWidget(rgPrompterSound);
    btnActivePausePrompter = Named(new QPushButton(QStringLiteral("&Abspielen..."), tsTimer), "btnActivePausePrompter");
    right->addWidget(btnActivePausePrompter);
    auto* note = WrapLabel(
        QStringLiteral("Der Prompter ist ein Signal, das dazu auffordert, eine Übung durchzuführen."), tsTimer);
    note->setObjectName(QStringLiteral("lPrompterNote"));
    right->addWidget(note);
    right->addStretch(1);

    // "Programmstart": more switches of the start join here.
    gbProgramStart = Named(new QGroupBox(QStringLiteral("Programmstart"), tsTimer), "GroupBox3");
    auto* gpr = new QVBoxLayout(gbProgramStart);
    cbAutostart = Named(new QCheckBox(QStringLiteral("Mit der Anmeldung &starten"), gbProgramStart), "cbAutostart");
    cbAutostart->setChecked(TAutostart().IsEnabled());
    cbShowWindowAtStart = Named(
        new QCheckBox(QStringLiteral("Dieses &Fenster beim Programmstart anzeigen"), gbProgramStart),
        "cbShowWindowAtStart");
    cbShowWindowAtStart->setChecked(true);
    auto* hint = WrapLabel(
        QStringLiteral("Sie erreichen dieses Fenster auch über das Hantelicon der Taskleistenecke."), gbProgramStart);
    hint->setObjectName(QStringLiteral("lProgramStartNote"));
    Button1 = Named(new QPushButton(QStringLiteral("Zei&gen"), gbProgramStart), "Button1");
    gpr->addWidget(cbAutostart);
    gpr->addWidget(cbShowWindowAtStart);
    gpr->addWidget(hint);
    gpr->addWidget(Button1, 0, Qt::AlignLeft);
    gpr->addStretch(1);
    right->addWidget(gbProgramStart);
    auto* rightBox = new QWidget(tsTimer);
    rightBox->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    // As wide as its longest caption, on one line; the notes break into
    // lines within that width.
    for (QLabel* l : { note, hint })
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rightBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    page->addWidget(rightBox, 0, 1, 2, 1);

    // The bottom row.
    btnSettings = Named(new QPushButton(tsTimer), "btnSettings");
    btnSettings->setMinimumSize(255, 25);
    cbInstructionsSound = Named(new QCheckBox(QStringLiteral("Übung &vorlesen"), tsTimer), "cbInstructionsSound");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnSettings);
    bottom->addSpacing(20);
    bottom->addWidget(cbInstructionsSound);
    bottom->addStretch(1);
    page->addLayout(bottom, 2, 0, 1, 2);
    page->setColumnStretch(0, 1);
}

void TMainDlg::CreateRightPanel()
{
    auto* panel = new QVBoxLayout(Panel2);
    panel->setContentsMargins(22, 40, 22, 12);
    panel->setSpacing(8);
    const auto mascot = [this](const char* Name, const QString& Picture) {
        auto* i = Named(new TLxPicture(Panel2), Name);
        i->SetPicture(ResourceIcon(Picture), QSize(153, 305));
        i->setFixedSize(153, 305);
        i->setAlignment(Qt::AlignCenter);
        i->setCursor(Qt::PointingHandCursor);
        i->setAttribute(Qt::WA_TranslucentBackground);
        i->hide();
        i->installEventFilter(this);
        return i;
    };
    iIda = mascot("iIda", QStringLiteral("mascot_ida.png"));
    iBodo = mascot("iBodo", QStringLiteral("mascot_bodo.png"));
    iMrSunny = mascot("iMrSunny", QStringLiteral("mascot_mrsunny.png"));
    for (QLabel* i : { iIda, iBodo, iMrSunny })
        panel->addWidget(i, 0, Qt::AlignHCenter);
    panel->addSpacing(16);

    lCountDownTitle = WrapLabel(QStringLiteral("Verbleibende Zeit bis zur nächsten Übung:"), Panel2, "lCountDownTitle");
    lCountDownTitle->setAlignment(Qt::AlignCenter);
    panel->addWidget(lCountDownTitle);

    // The marker shape lies behind the countdown and the pause button; it
    // shows when the countdown does not run.
    auto* box = new QWidget(Panel2);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    shpNotRunning = Named(new QFrame(box), "shpNotRunning");
    shpNotRunning->hide();
    lCountDown = Named(new QLabel(QStringLiteral("0"), box), "lCountDown");
    lCountDown->setAlignment(Qt::AlignCenter);
    // The desktop's font at 15 pixels.
    QFont countFont = lCountDown->font();
    countFont.setPixelSize(15);
    lCountDown->setFont(countFont);
    btnTogglePause = Named(new QPushButton(box), "btnTogglePause");
    btnTogglePause->setMinimumSize(83, 29);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(8, 6, 8, 6);
    inner->setSpacing(2);
    inner->addWidget(lCountDown);
    inner->addWidget(btnTogglePause, 0, Qt::AlignHCenter);
    grid->addWidget(shpNotRunning, 0, 0);
    grid->addLayout(inner, 0, 0);
    box->setFixedWidth(153);
    panel->addWidget(box, 0, Qt::AlignHCenter);
    panel->addStretch(1);
}

void TMainDlg::CreateBottomBar()
{
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, BottomBarColor);
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(pal);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(16, 0, 16, 0);
    bar->setSpacing(24);
    const auto link = [this](const char* Name, const QString& Caption) {
        auto* l = Named(new TLXLabel(Caption, Panel1), Name);
        TLXFont normal { l->font(), Qt::white };
        normal.Font.setUnderline(true);
        TLXFont hover = normal;
        hover.Font.setBold(true);
        l->SetFontNormal(normal);
        l->SetFontHover(hover);
        l->setCursor(Qt::PointingHandCursor);
        // Room for the bold caption, so the bar does not move under the mouse.
        QFontMetrics bold(hover.Font);
        l->setMinimumWidth(bold.horizontalAdvance(Caption) + 2);
        return l;
    };
    LXLabel1 = link("LXLabel1", QStringLiteral("Info über"));
    LXLabel2 = link("LXLabel2", QStringLiteral("Hilfe"));
    LXLabel3 = link("LXLabel3", QStringLiteral("Beenden"));
    bar->addWidget(LXLabel1);
    bar->addWidget(LXLabel2);
    bar->addStretch(1);
    bar->addWidget(LXLabel3);
    connect(LXLabel1, &TLXLabel::clicked, this, &TMainDlg::LXLabel1Click);
    connect(LXLabel2, &TLXLabel::clicked, this, &TMainDlg::LXLabel2Click);
    connect(LXLabel3, &TLXLabel::clicked, this, &TMainDlg::LXLabel3Click);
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
    FSchedulerHost->SetControls(countdown);
    const TSettings& s = *FSettings;
    btnSettings->setText(QStringLiteral("Eigene Übungen einst&ellen..."));
    pcMain->setTabVisible(pcMain->indexOf(tsVitalizer), s.AllowVitalizer());
    // The bar takes over the page control's tabs.
    ColorTabs->Pages().LoadFromPageControl(pcMain);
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
    TabStopOnCheckedRadio({ rbStartManually, rbStartTimer, rbStartFixedTimes });
    TabStopOnCheckedRadio(FPrompterSoundGroup->buttons());
    cbShowWindowAtStart->setChecked(FPrefs.ShowWindowAtStart);
    udExerciseIntervall->setMinimum(TMainPreferences::IntervalMinimum(s));
    UD_SetPosition(udExerciseIntervall, FPrefs.ExerciseIntervall);
    UD_SetPosition(udIdleTime, FPrefs.IdleTime);
    UD_SetPosition(udEyeRelaxingAfter, FPrefs.EyeRelaxingAfter);
    UD_SetPosition(udNaturalBreakMinutes, FPrefs.NaturalBreakMinutes);
    cbHoldWhileBusy->setChecked(FPrefs.HoldWhileBusy);
    DisplayStartFixedTimes();

    // The administrator's locks.
    rbStartManually->setEnabled(s.AllowExercisesStartManually());
    rbStartTimer->setEnabled(s.AllowExercisesStartTimer());
    rbStartFixedTimes->setEnabled(s.AllowExercisesStartFixedTimes());
    cbExercisesPossibleFromTo->setEnabled(s.AllowOwnExercisesPossibleFromTo());
    cbExercisesPossibleFromTo->setChecked(s.UseExercisesPossibleFromTo());
    dtpExercisesPossibleFrom->setTime(DT::ToQTime(s.ExercisesPossibleFrom()));
    dtpExercisesPossibleTo->setTime(DT::ToQTime(s.ExercisesPossibleTo()));
    cbInstructionsSound->setEnabled(s.AllowInstructionsSound());
    cbInstructionsSound->setChecked(s.InstructionsSound());
    cbHoldDuringCalls->setEnabled(!FPrefs.HoldDuringCallsLocked);
    cbHoldDuringCalls->setChecked(FPrefs.HoldDuringCalls);
    for (QPushButton* b : { btnStartActivePause, btnStartActivePauseRandom, btnStartEyeRelaxing,
             btnStartEyeRelaxingRandom })
        b->setVisible(s.AllowExercisesStartManually());
    cbCloseExerciseTimed->setChecked(s.UseCloseExerciseTimed());
    UD_SetPosition(udCloseExerciseTimed, s.CloseExerciseTimed());
    cbCloseExerciseTimedStartNext->setChecked(s.CloseExerciseTimedStartNext());
    UD_SetPosition(udCloseExerciseTimedMaxExercises, s.CloseExerciseTimedMaxExercises());
    cbRandomOrder->setChecked(s.RandomOrder());
    lSettingsBlockedByAdmin->setVisible(SettingsBlockedByAdmin(s));

    // The enabling rules from the start on.
    EnableStartTypeControls();
    EnableUseExercisesPossibleFromToCtrls();
    EnableCloseExerciseTimedCtrls();
    btnActivePausePrompter->setEnabled(FPrefs.PrompterSound >= 0 && FPrefs.PrompterSound <= 2);

    // One mascot, chosen at random.
    ShowMascot(int(QRandomGenerator::global()->bounded(3)));

    FillListViews();
    pcMain->setCurrentWidget(tsActivePause);
    ColorTabs->SetActivePageIndexFromPageControl(pcMain->currentIndex());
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
    popPauseTimed = Named(popTray->addMenu(QStringLiteral("Pau&sieren")), "popPauseTimed");
    for (const auto& [pause, caption, name] : { std::tuple { tp30Minutes, "30 Minuten", "menPause30" },
             std::tuple { tp1Hour, "1 Stunde", "menPause60" }, std::tuple { tp2Hours, "2 Stunden", "menPause120" },
             std::tuple { tpTomorrow, "bis morgen", "menPauseTomorrow" } }) {
        QAction* item = Named(popPauseTimed->addAction(QString::fromUtf8(caption)), name);
        connect(item, &QAction::triggered, this, [this, p = pause] { FScheduler->PauseTimed(p); });
    }
    // Only where the plain pause works (the countdown's start type).
    connect(acTogglePause, &QAction::changed, popPauseTimed,
        [this] { popPauseTimed->menuAction()->setEnabled(acTogglePause->isEnabled()); });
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
        FSchedulerHost->WatchCalls(FPrefs.HoldDuringCalls);
        FHistory = std::make_unique<TProgramHistory>(*FSettings, ini);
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
    callbacks.HoldWhileBusy = [this] { return FPrefs.HoldWhileBusy; };
    callbacks.NaturalBreakMinutes = [this] { return FPrefs.NaturalBreakMinutes; };
    callbacks.HoldDuringCalls = [this] { return FPrefs.HoldDuringCalls; };
    callbacks.ShortIntervalSeconds = [this] { return FPrefs.BenchIntervalSeconds; };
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
    FHistory.reset();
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

void TMainDlg::LoadExercises() { LoadExercises(nullptr); }

void TMainDlg::LoadExercises(TCustomIniFile* Ini)
{
    // The list views let go of the old entries before they are freed.
    if (HasControls()) {
        const bool filling = FFilling;
        FFilling = true;
        lvActivePause->clear();
        lvEyeRelaxing->clear();
        lvVitalizer->clear();
        FFilling = filling;
    }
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
    WriteSettings(ini);
}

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
    if (lStartFixedTimes)
        lStartFixedTimes->setText(FixedTimesText(FSettings->StartFixedTimes()));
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
// The exercise lists

void TMainDlg::EvLxColorTabsChange()
{
    const int page = ColorTabs->ActivePageIndexFromPageControl();
    if (page >= 0)
        pcMain->setCurrentIndex(page);
}

void TMainDlg::FillListView(TLxListView* ListView, const TExerciseList& List)
{
    ListView->clear();
    QList<QTreeWidgetItem*> items;
    for (const auto& exercise : List) {
        auto* item = new TLxListViewItem;
        item->Data = exercise.get();
        item->SetChecked(exercise->Active());
        item->setText(0, exercise->Caption());
        item->setText(1, exercise->Category());
        items << item;
    }
    ListView->addTopLevelItems(items);
    ListView->sortItems(0, Qt::AscendingOrder);
}

void TMainDlg::LoadVitalizers()
{
    lvVitalizer->clear();
    QImage defIcon(QStringLiteral(":/mvd/vitalizer_default.png"));
    if (defIcon.isNull())
        defIcon = DefaultVitalizerIcon();
    QList<QTreeWidgetItem*> items;
    for (const auto& exercise : Vitalizer()) {
        auto* item = new TLxListViewItem;
        item->Data = exercise.get();
        item->SetChecked(exercise->Active());
        item->setText(0, exercise->Caption());
        item->setText(1, exercise->Category());
        item->setIcon(0, QIcon(QPixmap::fromImage(MaskVitalizerIcon(ComposeVitalizerIcon(*exercise, defIcon)))));
        items << item;
    }
    lvVitalizer->addTopLevelItems(items);
    lvVitalizer->sortItems(0, Qt::AscendingOrder);
}

void TMainDlg::FillListViews()
{
    if (!HasControls())
        return;
    const bool filling = FFilling;
    FFilling = true;
    FillListView(lvActivePause, ActivePause());
    FillListView(lvEyeRelaxing, EyeRelaxing());
    LoadVitalizers();
    FFilling = filling;
    lvActivePauseSelectItem();
    lvEyeRelaxingSelectItem();
    lvVitalizerSelectItem();
    DisplaySelCountActivePause();
    DisplaySelCountEyeRelaxing();
    DisplaySelCountVitalizer();
}

TExercise* TMainDlg::SelectedExercise(TLxListView* ListView) const
{
    const TLxListViewItem* item = ListView ? ListView->Selected() : nullptr;
    return item ? static_cast<TExercise*>(item->Data) : nullptr;
}

void TMainDlg::lvActivePauseChanging(QTreeWidgetItem* Item) { lveActivePause->ItemWasChecked(Item); }
void TMainDlg::lvEyeRelaxingChanging(QTreeWidgetItem* Item) { lveEyeRelaxing->ItemWasChecked(Item); }
void TMainDlg::lvVitalizerChanging(QTreeWidgetItem* Item) { lveVitalizer->ItemWasChecked(Item); }

void TMainDlg::ListChange(TLxListView* ListView, TListViewEdit* Controller, TExerciseList& List, QTreeWidgetItem* Item)
{
    if (FFilling || !Controller->CheckedChanged(Item))
        return;
    auto* exercise = static_cast<TExercise*>(static_cast<TLxListViewItem*>(Item)->Data);
    if (!exercise)
        return;
    if (!ApplyCheckMark(List, *exercise, Item->checkState(0) == Qt::Checked))
        return;
    SettingsChanged = true;
    if (ListView == lvVitalizer) {
        DisplaySelCountVitalizer();
        return;
    }
    if (ListView == lvActivePause)
        DisplaySelCountActivePause();
    else
        DisplaySelCountEyeRelaxing();
    if (LV_CheckCount(lvActivePause) == 0 && LV_CheckCount(lvEyeRelaxing) == 0)
        StartTimer(false);
}

void TMainDlg::lvActivePauseChange(QTreeWidgetItem* Item)
{
    ListChange(lvActivePause, lveActivePause, ActivePause(), Item);
}
void TMainDlg::lvEyeRelaxingChange(QTreeWidgetItem* Item)
{
    ListChange(lvEyeRelaxing, lveEyeRelaxing, EyeRelaxing(), Item);
}
void TMainDlg::lvVitalizerChange(QTreeWidgetItem* Item) { ListChange(lvVitalizer, lveVitalizer, Vitalizer(), Item); }

void TMainDlg::lvActivePauseSelectItem() { btnStartActivePause->setEnabled(lvActivePause->Selected() != nullptr); }
void TMainDlg::lvEyeRelaxingSelectItem() { btnStartEyeRelaxing->setEnabled(lvEyeRelaxing->Selected() != nullptr); }
void TMainDlg::lvVitalizerSelectItem() { btnStartVitalizer->setEnabled(lvVitalizer->Selected() != nullptr); }

void TMainDlg::lvActivePauseDblClick() { FScheduler->StartSelected(etActivePause, SelectedExercise(lvActivePause)); }
void TMainDlg::lvEyeRelaxingDblClick() { FScheduler->StartSelected(etEyeRelaxing, SelectedExercise(lvEyeRelaxing)); }
void TMainDlg::lvVitalizerDblClick() { FScheduler->StartSelected(etVitalizer, SelectedExercise(lvVitalizer)); }

void TMainDlg::lvActivePauseKeyPress(QChar Key)
{
    if (Key == QChar(13))
        lvActivePauseDblClick();
}
void TMainDlg::lvEyeRelaxingKeyPress(QChar Key)
{
    if (Key == QChar(13))
        lvEyeRelaxingDblClick();
}
void TMainDlg::lvVitalizerKeyPress(QChar Key)
{
    if (Key == QChar(13))
        lvVitalizerDblClick();
}

QString TMainDlg::GetSelCount(TLxListView* ListView) const
{
    return SelCountText(LV_CheckCount(ListView), ListView->topLevelItemCount());
}

void TMainDlg::DisplaySelCountActivePause() { lActivePauseSelCount->setText(GetSelCount(lvActivePause)); }
void TMainDlg::DisplaySelCountEyeRelaxing() { lEyeRelaxingSelCount->setText(GetSelCount(lvEyeRelaxing)); }
void TMainDlg::DisplaySelCountVitalizer()
{
    lVitalizerSelCount->setText(VitalizerSelCountText(LV_CheckCount(lvVitalizer), lvVitalizer->topLevelItemCount()));
}

bool TMainDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    // Enter in a list starts its selected item.
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (Watched == lvActivePause)
                lvActivePauseKeyPress(QChar(13));
            else if (Watched == lvEyeRelaxing)
                lvEyeRelaxingKeyPress(QChar(13));
            else if (Watched == lvVitalizer)
                lvVitalizerKeyPress(QChar(13));
            else
                return QWidget::eventFilter(Watched, Event);
            return true;
        }
    }
    if (Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == iIda)
            iIdaClick();
        else if (Watched == iBodo)
            iBodoClick();
        else if (Watched == iMrSunny)
            iMrSunnyClick();
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// The mascots

void TMainDlg::ShowMascot(int Which)
{
    iMrSunny->setVisible(Which == maMrSunny);
    iIda->setVisible(Which == maIda);
    iBodo->setVisible(Which == maBodo);
}

int TMainDlg::Mascot() const
{
    if (!iIda)
        return -1;
    if (!iIda->isHidden())
        return maIda;
    if (!iBodo->isHidden())
        return maBodo;
    return maMrSunny;
}

void TMainDlg::iIdaClick() { ShowMascot(NextMascot(maIda)); }
void TMainDlg::iBodoClick() { ShowMascot(NextMascot(maBodo)); }
void TMainDlg::iMrSunnyClick() { ShowMascot(NextMascot(maMrSunny)); }

// ---------------------------------------------------------------------------
// The timer page

TTimerPageInput TMainDlg::TimerPageInput() const
{
    // The administrator's locks, not the controls' effective state: that is
    // off too while a prompter or an exercise disables the whole window.
    TTimerPageInput in;
    in.TimerEnabled = FSettings->AllowExercisesStartTimer();
    in.TimerChecked = rbStartTimer->isChecked();
    in.FixedTimesEnabled = FSettings->AllowExercisesStartFixedTimes();
    in.FixedTimesChecked = rbStartFixedTimes->isChecked();
    in.FixedInterval = FSettings->FixedInterval();
    in.WindowEnabled = FSettings->AllowOwnExercisesPossibleFromTo();
    in.WindowChecked = cbExercisesPossibleFromTo->isChecked();
    in.CloseTimedChecked = cbCloseExerciseTimed->isChecked();
    in.StartNextChecked = cbCloseExerciseTimedStartNext->isChecked();
    in.HoldWhileBusyFixed = FSettings->FixedHoldWhileBusy() >= 0;
    in.NaturalBreakFixed = FSettings->FixedNaturalBreakMinutes() >= 0;
    return in;
}

void TMainDlg::EnableStartTypeControls()
{
    if (!HasControls())
        return;
    const TTimerPageEnabling e = TimerPageEnabling(TimerPageInput());
    EnabledColor(udExerciseIntervall, e.Interval);
    lExerciseIntervall->setEnabled(e.Interval);
    EnabledColor(udIdleTime, e.Idle);
    lIdleTime1->setEnabled(e.Idle);
    lIdleTime2->setEnabled(e.Idle);
    lStartFixedTimes->setEnabled(e.FixedTimes);
    btnEditStartFixedTimes->setEnabled(e.FixedTimes);
    EnabledColor(udNaturalBreakMinutes, e.NaturalBreak);
    lNaturalBreakMinutes1->setEnabled(e.NaturalBreak);
    lNaturalBreakMinutes2->setEnabled(e.NaturalBreak);
    cbHoldWhileBusy->setEnabled(e.HoldWhileBusy);
}

void TMainDlg::EnableUseExercisesPossibleFromToCtrls()
{
    const TTimerPageEnabling e = TimerPageEnabling(TimerPageInput());
    EnabledColor(dtpExercisesPossibleFrom, e.Window);
    EnabledColor(dtpExercisesPossibleTo, e.Window);
    lExercisesPossibleAnd->setEnabled(e.Window);
    lExercisesPossibleUhr->setEnabled(e.Window);
}

void TMainDlg::EnableCloseExerciseTimedCtrls()
{
    // The session limit needs the start-next box, which is enabled exactly
    // with the minutes field.
    const TTimerPageEnabling e = TimerPageEnabling(TimerPageInput());
    cbCloseExerciseTimedStartNext->setEnabled(e.CloseTimed);
    EnabledColor(udCloseExerciseTimed, e.CloseTimed);
    lCloseExerciseTimed->setEnabled(e.CloseTimed);
    const bool max = e.MaxExercises && e.CloseTimed;
    EnabledColor(udCloseExerciseTimedMaxExercises, max);
    lCloseExerciseTimedMaxExercises1->setEnabled(max);
    lCloseExerciseTimedMaxExercises2->setEnabled(max);
}

void TMainDlg::cbCloseExerciseTimedClick()
{
    FSettings->SetUseCloseExerciseTimed(cbCloseExerciseTimed->isChecked());
    EnableCloseExerciseTimedCtrls();
    SettingsChanged = true;
}

void TMainDlg::cbCloseExerciseTimedStartNextClick()
{
    FSettings->SetCloseExerciseTimedStartNext(cbCloseExerciseTimedStartNext->isChecked());
    EnableCloseExerciseTimedCtrls();
    SettingsChanged = true;
}

void TMainDlg::eCloseExerciseTimedChange()
{
    FSettings->SetCloseExerciseTimed(udCloseExerciseTimed->value());
    SettingsChanged = true;
}

void TMainDlg::eCloseExerciseTimedMaxExercisesChange()
{
    FSettings->SetCloseExerciseTimedMaxExercises(udCloseExerciseTimedMaxExercises->value());
    SettingsChanged = true;
}

void TMainDlg::cbExercisesPossibleFromToClick()
{
    if (FSettings->AllowOwnExercisesPossibleFromTo())
        FSettings->SetUseExercisesPossibleFromTo(cbExercisesPossibleFromTo->isChecked());
    EnableUseExercisesPossibleFromToCtrls();
    StartTimerFixedAndPossible();
    SettingsChanged = true;
}

void TMainDlg::dtpExercisesPossibleFromChange()
{
    if (!FSettings->AllowOwnExercisesPossibleFromTo())
        return;
    FSettings->SetExercisesPossibleFrom(DT::FromQTime(dtpExercisesPossibleFrom->time()));
    StartTimerFixedAndPossible();
    SettingsChanged = true;
}

void TMainDlg::dtpExercisesPossibleToChange()
{
    if (!FSettings->AllowOwnExercisesPossibleFromTo())
        return;
    FSettings->SetExercisesPossibleTo(DT::FromQTime(dtpExercisesPossibleTo->time()));
    StartTimerFixedAndPossible();
    SettingsChanged = true;
}

void TMainDlg::cbInstructionsSoundClick()
{
    if (FSettings->AllowInstructionsSound())
        FSettings->SetInstructionsSound(cbInstructionsSound->isChecked());
    SettingsChanged = true;
}

void TMainDlg::cbHoldDuringCallsClick()
{
    if (FPrefs.HoldDuringCallsLocked)
        return;
    FPrefs.HoldDuringCalls = cbHoldDuringCalls->isChecked();
    FSchedulerHost->WatchCalls(FPrefs.HoldDuringCalls);
    SettingsChanged = true;
}

void TMainDlg::cbRandomOrderClick()
{
    FSettings->SetRandomOrder(cbRandomOrder->isChecked());
    SettingsChanged = true;
}

void TMainDlg::cbShowWindowAtStartClick() { SettingsChanged = true; }
void TMainDlg::eIdleTimeChange() { SettingsChanged = true; }
void TMainDlg::eEyeRelaxingAfterChange() { SettingsChanged = true; }

void TMainDlg::btnEditStartFixedTimesClick()
{
    bool accepted = false;
    {
        PauseTimersInternBegin();
        TFinally release([this] { PauseTimersInternEnd(); });
        TEditTimesDlg dlg(this);
        dlg.SetTimes(FSettings->StartFixedTimes());
        if (dlg.exec() == QDialog::Accepted) {
            accepted = true;
            SettingsChanged = true;
            FSettings->StartFixedTimes().Assign(dlg.Times());
            DisplayStartFixedTimes();
        }
    }
    // After the hold, which would otherwise bring back the check's old
    // state: the check now follows whether times exist.
    if (accepted)
        StartTimerFixedAndPossible();
}

void TMainDlg::acOwnExercisesSettingsExecute()
{
    PauseTimersInternBegin();
    TFinally release([this] { PauseTimersInternEnd(); });
    if (!FSettings->AllowOwnExercises() && !FSettings->AllowBackgroundMusic()) {
        if (!StartUp)
            MsgBoxes().MessageDlg(
                QStringLiteral("Diese Funktion wurde durch den Administrator gesperrt."), TMsgDlgType::mtConfirmation, mbOK);
        return;
    }
    TSettingsDlg dlg(this);
    dlg.SetSettings(*FSettings);
    if (dlg.exec() != QDialog::Accepted)
        return;
    FSettings->Assign(dlg.Settings());
    SettingsChanged = true;
    // The selections and queues are written first, and loading reads them
    // back from what was written: when the file cannot take it (and the user
    // gives up), the check marks still come from this run, not the old file.
    TLxIni ini(GetIniName());
    WriteSettings(ini);
    ini.UpdateFile();
    ini.SetSaveAtFree(false);
    LoadExercises(&ini);
}

// ---------------------------------------------------------------------------
// Help and about

QString TMainDlg::HelpFileName() { return HelpPageFileName(QStringLiteral("index.html")); }

void TMainDlg::acHelpExecute() { OpenHelpPage(QStringLiteral("index.html")); }

void TMainDlg::acAboutExecute()
{
    PauseTimersInternBegin();
    TFinally release([this] { PauseTimersInternEnd(); });
    ShowInfoForm();
}

void TMainDlg::ShowInfoForm()
{
    // The about box: product, version, the maker's contact data and the
    // health note; modal.
    ShowMvdInfoForm(this, HealthNote.arg(MvdProductName));
}

void TMainDlg::LXLabel1Click() { acAbout->trigger(); }
void TMainDlg::LXLabel2Click() { acHelp->trigger(); }
void TMainDlg::LXLabel3Click() { acExit->trigger(); }

// ---------------------------------------------------------------------------
// Showing, minimising, coming back

void TMainDlg::setVisible(bool Visible)
{
    if (Visible)
        EnsureControls();
    // Centred on the screen the first time.
    if (Visible && !FShown && !testAttribute(Qt::WA_Moved)) {
        if (QScreen* s = screen()) {
            QRect r(QPoint(), size());
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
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
    if (FTerminating || FSessionEnding)
        return; // the session ended while the note was open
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
    if (!CanHideInTray())
        return;
    if (!isMinimized()) {
        hide();
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (isMinimized())
            hide();
    });
}

bool TMainDlg::CanHideInTray() const { return QSystemTrayIcon::isSystemTrayAvailable() && TaskIcon->isVisible(); }

void TMainDlg::WndFromTaskIco() { RestoreApp(); }

void TMainDlg::RestoreApp()
{
    // The window left minimised and then hidden: it must lose the mark
    // before it is shown, or the window system maps it iconified again.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A window manager ignores the activation of a window that it has not
    // mapped yet: ask again once the window is on screen, until it is active.
    if (!FActivation) {
        FActivation = new QTimer(this);
        FActivation->setInterval(50);
        connect(FActivation, &QTimer::timeout, this, [this] {
            const bool exposed = windowHandle() && windowHandle()->isExposed();
            if (!isVisible() || isActiveWindow() || ++FActivationTries > 100) {
                FActivation->stop();
                return;
            }
            if (exposed && FActivationTries % 4 == 1) {
                raise();
                activateWindow();
            }
        });
    }
    FActivationTries = 0;
    if (!isActiveWindow())
        FActivation->start();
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

void TMainDlg::TaskIconMouseEnter() { TaskIcon->setToolTip(FSchedulerHost->Hint(FScheduler->HintText())); }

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
        // Closing hides Movendo in the notification area: straight away, not
        // iconified first, as the window manager's late answer to that would
        // minimise the window again after it has come back. Without a
        // notification area it waits minimised in the taskbar.
        Event->ignore();
        if (isVisible() && !CanHideInTray())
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

// The start with the session: the autostart entry at once, and the key in
// Settings.ini that the next start applies, so both say the same.
void TMainDlg::cbAutostartClick(bool Checked)
{
    TAutostart autostart;
    if (!autostart.SetEnabled(Checked)) {
        ShowMessageError(autostart.ErrorText());
        const QSignalBlocker block(cbAutostart);
        cbAutostart->setChecked(autostart.IsEnabled());
        return;
    }
    TLxIni ini(GetIniName());
    ini.WriteBool(QStringLiteral("Settings"), TAutostart::IniKey, Checked);
}
