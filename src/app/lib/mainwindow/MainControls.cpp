// The main window's controls: the form of the window with its sheets, the
// names under which the window offers the parts' controls, and the keyboard.
#include "Main.h"

#include "CatalogueLoader.h"
#include "ExerciseSheet.h"
#include "ProgramHistory.h"
#include "RightPanel.h"
#include "StatisticsSheet.h"
#include "TimerSheet.h"
#include "controls/LXLabel.h"
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"
#include "controls/LxListView.h"
#include "controls/LxPicture.h"
#include "ui_MainDlg.h"
#include "ui_TimerSheet.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace {

template <class T> T* Named(T* Object, const char* Name)
{
    Object->setObjectName(QLatin1String(Name));
    return Object;
}

// A picture of the resources with its twin for 200 % screens.
QIcon ResourceIcon(const QString& Name) { return LoadPicture(QStringLiteral(":/mvd/") + Name); }

} // namespace

void TMainDlg::CreateControls()
{
    // The layout of the window and its sheets lies in the forms (MainDlg,
    // ExerciseSheet, TimerSheet, RightPanel); the code does what a form
    // cannot hold: the texts of the three exercise sheets (one form serves
    // all three), the pictures, the colour tabs' colours, the links' fonts,
    // and the fixed client size, which depends on the desktop's font.
    Ui::MainDlg ui;
    ui.setupUi(this);
    ColorTabs = ui.ColorTabs;
    pcMain = ui.pcMain;
    Panel1 = ui.Panel1;
    Panel2 = ui.Panel2;
    LXLabel1 = ui.LXLabel1;
    LXLabel2 = ui.LXLabel2;
    LXLabel3 = ui.LXLabel3;

    FActivePauseSheet = ui.tsActivePause;
    FActivePauseSheet->Setup(QStringLiteral("ActivePause"), QStringLiteral("Übung"),
        QStringLiteral("Aktivpausen sind Pausen, in denen durch kurze Übungen eine erholsame und "
                       "gesundheitsfördernde Wirkung erzielt werden soll."),
        false, QStringLiteral("&Gewählte Aktivpause starten"), QStringLiteral("&Zufällige Aktivpause starten"));
    FEyeRelaxingSheet = ui.tsEyeRelaxing;
    FEyeRelaxingSheet->Setup(QStringLiteral("EyeRelaxing"), QStringLiteral("Übung"),
        QStringLiteral("Mit dem Augenrelaxing soll den durch Bildschirmarbeit belasteten Augen etwas Entspannung "
                       "gegönnt werden."),
        false, QStringLiteral("&Gewähltes Augenrelaxing starten"), QStringLiteral("&Zufälliges Augenrelaxing starten"));
    FVitalizerSheet = ui.tsVitalizer;
    FVitalizerSheet->Setup(QStringLiteral("Vitalizer"), QStringLiteral("Vitalizer"),
        QStringLiteral("Suchen Sie sich eine Entspannungs- Atmosphäre aus, klicken Sie auf einen der Start-Schalter "
                       "und lassen Sie sich drei Minuten lang einfach \"fallen\".<BR><BR>Sie werden sehen: Danach "
                       "fühlen Sie sich wieder frisch und hellwach!"),
        true, QStringLiteral("&Gewählten Vitalizer starten"), QStringLiteral("&Zufälligen Vitalizer starten"));
    FVitalizerSheet->lv->setIconSize(QSize(VITALIZER_ICON_SIZE, VITALIZER_ICON_SIZE));
    FTimerSheet = ui.tsTimer;
    tsActivePause = FActivePauseSheet;
    tsEyeRelaxing = FEyeRelaxingSheet;
    tsVitalizer = FVitalizerSheet;
    tsTimer = FTimerSheet;
    // The statistics read the history only while their sheet shows.
    tsStatistics = ui.tsStatistics;
    tsStatistics->Source = [this] {
        return TStatisticsSource { FHistory ? &FHistory->Store() : nullptr, FHistory && FHistory->Enabled(),
            FCatalogue ? CatalogueAreas({ &ActivePause(), &EyeRelaxing() }) : QStringList() };
    };
    FRightPanel = ui.Panel2;
    TakeControls();

    // The tab pictures (ilTabs) are light, drawn on the colour tabs.
    ilTabs = Named(new TLxImageList(24, 24, this), "ilTabs");
    // The sheets in page order with their pictures. A further sheet is a
    // page of the form (MainDlg.ui, after tsTimer) with its picture here;
    // the colour tabs, the Tab ring and Ctrl+Tab follow the pages.
    const std::pair<QWidget*, const char*> pages[] { { tsActivePause, "tab_activepause.png" },
        { tsEyeRelaxing, "tab_eyerelaxing.png" }, { tsVitalizer, "tab_vitalizer.png" }, { tsTimer, "tab_timer.png" },
        { tsStatistics, "tab_statistics.png" } };
    for (const auto& [sheet, picture] : pages)
        sheet->setProperty("ImageIndex", ilTabs->Add(ResourceIcon(QLatin1String(picture))));
    // The active tab in a strong blue with a white caption, the others light.
    ColorTabs->SetTabColors(ctc2Colors);
    ColorTabs->SetFontColor(Qt::white);
    ColorTabs->SetFontColorInactive(QColor(0, 0, 0));
    ColorTabs->SetImages(ilTabs);
    connect(ColorTabs, &TLxColorTabs::OnChange, this, &TMainDlg::EvLxColorTabsChange);
    // A page chosen in code shows in the bar too.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int Index) {
        if (ColorTabs->Pages().Count() > 0)
            ColorTabs->SetActivePageIndexFromPageControl(Index);
    });

    // The links: white and underlined, bold under the mouse (fonts derived
    // from the desktop's, which a form cannot express).
    for (TLXLabel* l : { LXLabel1, LXLabel2, LXLabel3 }) {
        TLXFont normal { l->font(), Qt::white };
        normal.Font.setUnderline(true);
        TLXFont hover = normal;
        hover.Font.setBold(true);
        l->SetFontNormal(normal);
        l->SetFontHover(hover);
        l->setCursor(Qt::PointingHandCursor);
        // Room for the bold caption, so the bar does not move under the mouse.
        QFontMetrics bold(hover.Font);
        l->setMinimumWidth(bold.horizontalAdvance(l->text()) + 2);
    }
    connect(LXLabel1, &TLXLabel::clicked, this, &TMainDlg::LXLabel1Click);
    connect(LXLabel2, &TLXLabel::clicked, this, &TMainDlg::LXLabel2Click);
    connect(LXLabel3, &TLXLabel::clicked, this, &TMainDlg::LXLabel3Click);
    connect(FRightPanel, &TRightPanel::MascotClicked, this, [this](int Which) {
        if (Which == maIda)
            iIdaClick();
        else if (Which == maBodo)
            iBodoClick();
        else
            iMrSunnyClick();
    });

    ConnectExerciseSheets();
    ConnectTimerSheet();
    CreateKeyboard();

    // The fixed client size, larger only where the desktop's font needs it.
    const QSize hint = sizeHint().expandedTo(QSize(808, 583));
    setFixedSize(hint);
}

// The parts' controls under the names the window has always offered.
void TMainDlg::TakeControls()
{
    const auto sheet = [](TExerciseSheet* S, QLabel*& Count, TLxListView*& Lv, TListViewEdit*& Lve, QMenu*& Pop,
                           QPushButton*& Start, QPushButton*& Random) {
        Count = S->lSelCount;
        Lv = S->lv;
        Lve = S->lve;
        Pop = S->pop;
        Start = S->btnStart;
        Random = S->btnStartRandom;
    };
    sheet(FActivePauseSheet, lActivePauseSelCount, lvActivePause, lveActivePause, popActivePause,
        btnStartActivePause, btnStartActivePauseRandom);
    sheet(FEyeRelaxingSheet, lEyeRelaxingSelCount, lvEyeRelaxing, lveEyeRelaxing, popEyeRelaxing,
        btnStartEyeRelaxing, btnStartEyeRelaxingRandom);
    sheet(FVitalizerSheet, lVitalizerSelCount, lvVitalizer, lveVitalizer, popVitalizer, btnStartVitalizer,
        btnStartVitalizerRandom);

    Ui::TimerSheet& t = FTimerSheet->Controls();
    rbStartManually = t.rbStartManually;
    rbStartTimer = t.rbStartTimer;
    rbStartFixedTimes = t.rbStartFixedTimes;
    udExerciseIntervall = t.udExerciseIntervall;
    lExerciseIntervall = t.lExerciseIntervall;
    lIdleTime1 = t.lIdleTime1;
    udIdleTime = t.udIdleTime;
    lIdleTime2 = t.lIdleTime2;
    lNaturalBreakMinutes1 = t.lNaturalBreakMinutes1;
    udNaturalBreakMinutes = t.udNaturalBreakMinutes;
    lNaturalBreakMinutes2 = t.lNaturalBreakMinutes2;
    btnEditStartFixedTimes = t.btnEditStartFixedTimes;
    lStartFixedTimes = t.lStartFixedTimes;
    cbExercisesPossibleFromTo = t.cbExercisesPossibleFromTo;
    dtpExercisesPossibleFrom = t.dtpExercisesPossibleFrom;
    lExercisesPossibleAnd = t.lExercisesPossibleAnd;
    dtpExercisesPossibleTo = t.dtpExercisesPossibleTo;
    lExercisesPossibleUhr = t.lExercisesPossibleUhr;
    cbHoldWhileBusy = t.cbHoldWhileBusy;
    lSettingsBlockedByAdmin = t.lSettingsBlockedByAdmin;
    cbCloseExerciseTimed = t.cbCloseExerciseTimed;
    udCloseExerciseTimed = t.udCloseExerciseTimed;
    lCloseExerciseTimed = t.lCloseExerciseTimed;
    cbCloseExerciseTimedStartNext = t.cbCloseExerciseTimedStartNext;
    lCloseExerciseTimedMaxExercises1 = t.lCloseExerciseTimedMaxExercises1;
    udCloseExerciseTimedMaxExercises = t.udCloseExerciseTimedMaxExercises;
    lCloseExerciseTimedMaxExercises2 = t.lCloseExerciseTimedMaxExercises2;
    udEyeRelaxingAfter = t.udEyeRelaxingAfter;
    cbRandomOrder = t.cbRandomOrder;
    rgPrompterSound = t.rgPrompterSound;
    btnActivePausePrompter = t.btnActivePausePrompter;
    gbProgramStart = t.GroupBox3;
    cbShowWindowAtStart = t.cbShowWindowAtStart;
    cbAutostart = t.cbAutostart;
    Button1 = t.Button1;
    btnSettings = t.btnSettings;
    cbInstructionsSound = t.cbInstructionsSound;
    cbHoldDuringCalls = t.cbHoldDuringCalls;

    iIda = FRightPanel->iIda;
    iBodo = FRightPanel->iBodo;
    iMrSunny = FRightPanel->iMrSunny;
    lCountDownTitle = FRightPanel->lCountDownTitle;
    lCountDown = FRightPanel->lCountDown;
    btnTogglePause = FRightPanel->btnTogglePause;
    shpNotRunning = FRightPanel->shpNotRunning;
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

