// The main window as the user steers it: the exercise lists with their
// check marks, counts and starts, the timer page and its enabling rules, the
// administrator's locks, the mascots, the fixed-times editor, the
// own-exercises dialog, help and the keyboard. Every path is driven at
// least once with real mouse and key events on the widgets.
#include "Autostart.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "MainRules.h"
#include "PlayerProcess.h"
#include "Prompter.h"
#include "Scheduler.h"
#include "SettingsObj.h"
#include "TestUtil.h"
#include "TrayIcon.h"
#include "controls/LXLabel.h"
#include "controls/LXUtilForms.h"
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"
#include "controls/LxListView.h"
#include "mainwindow/StatisticsSheet.h"
#include "dialogs/Settings.h"
#include "FakeOpener.h"
#include "shell/Shell.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

namespace {

// Takes the place of the program's shell for as long as the object lives and records the opened
// addresses, so that the help tests start no browser. The constructor registers it and the
// destructor leaves none registered, hence one object at a time, declared before the window acts.
class TFakeShell final : public IShell {
public:
    TFakeShell() { SetShell(this); }
    ~TFakeShell() override { SetShell(nullptr); }
    bool OpenUrl(const QUrl& Url) override
    {
        Opened << Url;
        return true;
    }
    // Reports failure without starting anything; the tests that use this class go through OpenUrl.
    bool StartDetached(const QString&, const QStringList&, const QString&) override { return false; }
    QList<QUrl> Opened;
};

// A picture file with its sidecar: one exercise.
void AddExercise(const QString& Dir, const QString& Name, const QString& Title)
{
    // The content is no picture on purpose: for the lists it is enough that the file and its
    // sidecar exist.
    TestUtil::WriteAll(Dir + QLatin1Char('/') + Name + QStringLiteral(".png"), QByteArray("kein Bild"));
    // The sidecar has the same base name with the ending .ini and is written as UTF-16 with a byte
    // order mark, which carries the umlauts of the titles.
    TestUtil::WriteAll(Dir + QLatin1Char('/') + Name + QStringLiteral(".ini"),
        TestUtil::Utf16LeWithBom(QStringLiteral("[MvdExercise]\r\nTitle=%1\r\n").arg(Title)));
}

// Gives the middle of an item's check box in viewport coordinates, computed from the style because
// the box is drawn and is no widget of its own. With a row starting at 0, a focus margin of 2 and
// a box 16 wide, x is 0 + 3 + 8 = 11. The item must be scrolled into view, or its rectangle is
// empty.
QPoint CheckBoxPos(QTreeWidget* Lv, QTreeWidgetItem* Item)
{
    const QRect r = Lv->visualItemRect(Item);
    const int margin = Lv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Lv) + 1;
    const int w = Lv->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Lv);
    return { r.left() + margin + w / 2, r.center().y() };
}

// A click on the box of a check box or radio button (its caption may end
// before the widget's middle).
void ClickBox(QAbstractButton* Box)
{
    // The box sits at the left edge: with an indicator 16 wide the click lands at x = 9, halfway
    // down the widget.
    QTest::mouseClick(Box, Qt::LeftButton, {},
        QPoint(Box->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 1, Box->height() / 2));
}

// Compares the whole caption in the first column. Returns nullptr when no item has it and the
// first item when several do.
QTreeWidgetItem* ItemCaptioned(QTreeWidget* Lv, const QString& Caption)
{
    const auto found = Lv->findItems(Caption, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
}

// Runs Act once the next modal dialog is open.
void WhenModal(const std::function<void(QWidget*)>& Act)
{
    // Must be called before the click that opens the dialog: that click does not return until the
    // dialog is closed, so the zero timer runs while it is still waiting. The function is copied
    // into the timer, and it has to close the dialog itself, or the click would hang.
    QTimer::singleShot(0, [Act] {
        QWidget* modal = nullptr;
        // The timer may fire before the dialog is up, so it waits up to ten seconds. Without a
        // dialog the failure is recorded and the action is skipped.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 10000));
        if (!modal)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        Act(modal);
    });
}

// Each test gets a temporary home and a program folder with a small catalogue: twelve active
// pauses, three eye relaxings and two vitalizers. Rights and stored preferences are written before
// Create builds the window; then the tests send real mouse and key events to its widgets and
// compare what the user sees with the settings, the queues and the scheduler. Message boxes are
// answered by FBoxes, so no test waits for a person.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FAppDir.isValid() && FHome.isValid());
        FOldHome = qgetenv("HOME");
        qputenv("HOME", FHome.path().toLocal8Bit());
        SetAppDir(FAppDir.path());
        // Marks the health note as already shown, so that FBoxes starts out empty when the window
        // appears.
        Store(QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
        const QString ap = FAppDir.filePath(QStringLiteral("Data/Activepause"));
        // Written from 12 down to 1, so that the order of creation is not the order expected in
        // the list. The number is padded to two digits: 3 becomes "ap03" and "Übung 03", which
        // makes sorting by text agree with sorting by number.
        for (int i = 12; i >= 1; --i)
            AddExercise(ap, QStringLiteral("ap%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("Übung %1").arg(i, 2, 10, QLatin1Char('0')));
        const QString er = FAppDir.filePath(QStringLiteral("Data/Eyerelaxing"));
        AddExercise(er, QStringLiteral("palmieren"), QStringLiteral("Palmieren"));
        // Lower case on purpose: with a sort that minds the letter case it would come after
        // "Palmieren" instead of first.
        AddExercise(er, QStringLiteral("blinzeln"), QStringLiteral("blinzeln"));
        AddExercise(er, QStringLiteral("fernblick"), QStringLiteral("Fernblick"));
        const QString vi = FAppDir.filePath(QStringLiteral("Data/Vitalizer"));
        AddExercise(vi, QStringLiteral("wald"), QStringLiteral("Wald"));
        AddExercise(vi, QStringLiteral("meer"), QStringLiteral("Meer"));
    }
    void TearDown() override
    {
        // The window is destroyed while HOME and the program folder still lead to the temporary
        // folders, so a late write cannot reach the real settings.
        FDlg.reset();
        SetAppDir(QString());
        qputenv("HOME", FOldHome);
    }

    static void Store(const QString& Key, const QString& Value)
    {
        TLxIni(GetIniName()).WriteString(QStringLiteral("Settings"), Key, Value);
    }
    // Writes the administrator's file, which is separate from the user's. Tests that need a
    // different set of rights remove that file first, because keys of earlier calls stay in it.
    static void Right(const QString& Key, const QString& Value)
    {
        TLxIni(GetPrivateAppDataDir(QStringLiteral("SettingsA.ini"))).WriteString(QStringLiteral("Rights"), Key, Value);
    }

    // Beyond building the window this tries to start the countdown and the check of the fixed
    // times, so the tests meet the scheduler as after a program start. What then runs depends on
    // the stored start type. With Show false the function returns before the window is shown or
    // activated.
    TMainDlg& Create(bool Show = true)
    {
        FDlg = std::make_unique<TMainDlg>();
        FDlg->SetTitle();
        FDlg->ShowTaskIcon();
        FDlg->StartTimerIfPossible();
        FDlg->StartTimerFixedAndPossible();
        if (!Show)
            return *FDlg;
        FDlg->show();
        FDlg->activateWindow();
        // Mouse events need widgets that are laid out and on the screen, hence the wait for
        // exposure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FDlg.get()));
        return *FDlg;
    }
    void ShowSheet(QWidget* Sheet)
    {
        // Switches the sheet in code and lets the layout settle. Without this step, positions
        // taken from a sheet not shown before could be stale.
        FDlg->pcMain->setCurrentWidget(Sheet);
        QApplication::processEvents();
    }
    // Opens the list's popup menu as a right click does and clicks the item.
    void PopupChoose(QTreeWidget* Lv, const QString& Caption)
    {
        const QPoint pos(20, 20);
        // The event carries the position twice, relative to the viewport and on the screen, as a
        // real right click does.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Lv->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Lv->viewport(), &event);
        // The menu is open as soon as sendEvent returns, so the list opens it without waiting for
        // a choice.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no popup menu";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == Caption)
                chosen = a;
        // The caption is put into the failure message, because several menus and captions pass
        // through here.
        ASSERT_NE(chosen, nullptr) << Caption.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        // The menu closes after the choice; waiting for that keeps it from catching the clicks
        // that follow.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 10000));
    }
    void ClickCheckBox(QTreeWidget* Lv, QTreeWidgetItem* Item)
    {
        QTest::mouseClick(Lv->viewport(), Qt::LeftButton, {}, CheckBoxPos(Lv, Item));
    }

    // Declared before FDlg, as are the other helpers, so the folders and the fakes outlive the
    // window.
    QTemporaryDir FAppDir;
    QTemporaryDir FHome;
    QByteArray FOldHome;
    TFakeMessageBoxes FBoxes;
    TFakeIdleTime FIdle;
    std::unique_ptr<TMainDlg> FDlg;
};

TEST_F(MainWindowTest, WindowSheetsAndListsAsTheCatalogueFillsThem)
{
    TMainDlg& dlg = Create();
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The size is checked as a lower limit because fonts and styles may need more room.
    EXPECT_GE(dlg.width(), 808);
    EXPECT_GE(dlg.height(), 583);
    // Equal limits leave nothing to drag, whatever the size turns out to be.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "a fixed border";
    QStringList tabs;
    for (int i = 0; i < dlg.pcMain->count(); ++i)
        tabs << dlg.pcMain->tabText(i);
    EXPECT_EQ(tabs, (QStringList { "Aktivpause", "Augenrelaxing", "Vitalizer", "Zeitsteuerung", "Statistik" }));
    EXPECT_EQ(dlg.pcMain->currentWidget(), dlg.tsActivePause);
    EXPECT_EQ(dlg.Panel1->palette().color(QPalette::Window), QColor(65, 65, 65));
    EXPECT_EQ(dlg.LXLabel1->text(), QStringLiteral("Info über"));
    EXPECT_EQ(dlg.LXLabel2->text(), QStringLiteral("Hilfe"));
    EXPECT_EQ(dlg.LXLabel3->text(), QStringLiteral("Beenden"));

    // Fatal, because the lines below take items 0 and 11 without a further check.
    ASSERT_EQ(dlg.lvActivePause->topLevelItemCount(), 12);
    EXPECT_EQ(dlg.lvActivePause->topLevelItem(0)->text(0), QStringLiteral("Übung 01")) << "sorted by caption";
    EXPECT_EQ(dlg.lvActivePause->topLevelItem(11)->text(0), QStringLiteral("Übung 12"));
    EXPECT_EQ(dlg.lvActivePause->topLevelItem(0)->text(1), QStringLiteral("Movendo"));
    EXPECT_EQ(dlg.lvActivePause->headerItem()->text(0), QStringLiteral("Übung"));
    EXPECT_EQ(dlg.lvActivePause->headerItem()->text(1), QStringLiteral("Kategorie"));
    EXPECT_EQ(dlg.lvEyeRelaxing->topLevelItem(0)->text(0), QStringLiteral("blinzeln")) << "letter case ignored";
    EXPECT_EQ(dlg.lvVitalizer->headerItem()->text(0), QStringLiteral("Vitalizer"));
    // A catalogue without stored choices starts with all exercises ticked.
    EXPECT_EQ(dlg.lActivePauseSelCount->text(), QStringLiteral("12 von 12 Übungen für die Zeitsteuerung ausgewählt"));
    EXPECT_EQ(dlg.lEyeRelaxingSelCount->text(), QStringLiteral("3 von 3 Übungen für die Zeitsteuerung ausgewählt"));
    EXPECT_EQ(dlg.lVitalizerSelCount->text(), QStringLiteral("2 von 2 Vitalizern ausgewählt"));
    EXPECT_EQ(dlg.lvVitalizer->iconSize(), QSize(58, 58));
    EXPECT_FALSE(dlg.lvVitalizer->topLevelItem(0)->icon(0).isNull()) << "the default icon";
    // Starting a chosen exercise needs a selected row, while the random buttons beside them work
    // from the start.
    for (QPushButton* b : { dlg.btnStartActivePause, dlg.btnStartEyeRelaxing, dlg.btnStartVitalizer })
        EXPECT_FALSE(b->isEnabled()) << "nothing selected yet";
    for (QPushButton* b : { dlg.btnStartActivePauseRandom, dlg.btnStartEyeRelaxingRandom, dlg.btnStartVitalizerRandom })
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(dlg.Mascot() >= 0, true);
    // Filling a list sets check marks, which must not be taken for clicks of the user.
    EXPECT_FALSE(dlg.SettingsChanged) << "filling the lists is no change";

    // No caption is cut on any sheet.
    for (QWidget* sheet : { dlg.tsActivePause, dlg.tsEyeRelaxing, dlg.tsVitalizer, dlg.tsTimer, static_cast<QWidget*>(dlg.tsStatistics) }) {
        ShowSheet(sheet);
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            // Limits the check to buttons and labels on the sheet now shown; hidden widgets have
            // no final size.
            if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
                continue;
            // A label that wraps may be narrower than its text, so its width says nothing about a
            // cut caption.
            if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap())
                continue;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString() << " "
                                                                << w->metaObject()->className();
        }
    }
}

TEST_F(MainWindowTest, TheColourTabBarMirrorsTheSheetsAndSwitchesThem)
{
    // With one sheet forbidden the test sees that the bar leaves it out while the page control
    // still contains it.
    Right(QStringLiteral("AllowVitalizer"), QStringLiteral("0"));
    TMainDlg& dlg = Create();
    ASSERT_NE(dlg.ColorTabs, nullptr);
    EXPECT_FALSE(dlg.pcMain->tabBar()->isVisible()) << "the bar replaces the page control's tabs";
    const TLxColorPages& pages = dlg.ColorTabs->Pages();
    QStringList captions;
    // Hidden pages stay in the collection, so they have to be skipped to get the captions the user
    // sees.
    for (int i = 0; i < pages.Count(); ++i)
        if (pages[i]->Visible())
            captions << pages[i]->Caption();
    EXPECT_EQ(captions, (QStringList { "Aktivpause", "Augenrelaxing", "Zeitsteuerung", "Statistik" }));
    // The bar is compared through the index of the page control, which counts the hidden sheet
    // too, and not through the position among the visible tabs.
    EXPECT_EQ(dlg.ColorTabs->ActivePageIndexFromPageControl(), dlg.pcMain->indexOf(dlg.tsActivePause));

    TLxColorPage* timer = pages.IndexOfIDPage(QStringLiteral("tsTimer"));
    ASSERT_NE(timer, nullptr);
    // An empty area would have its centre outside the tab, and the click would test something
    // else.
    ASSERT_FALSE(timer->Area().isEmpty());
    QTest::mouseClick(dlg.ColorTabs, Qt::LeftButton, {}, timer->Area().center());
    EXPECT_EQ(dlg.pcMain->currentWidget(), dlg.tsTimer);
    // A sheet chosen in code shows in the bar.
    dlg.pcMain->setCurrentWidget(dlg.tsEyeRelaxing);
    EXPECT_EQ(dlg.ColorTabs->ActivePageIndexFromPageControl(), dlg.pcMain->indexOf(dlg.tsEyeRelaxing));
}

TEST_F(MainWindowTest, OnlyACheckBoxClickChangesTheSelectionAndTheQueue)
{
    TMainDlg& dlg = Create();
    TLxListView* lv = dlg.lvActivePause;
    // Starts from an empty selection so that the effect of a single check mark stands out: no
    // exercise active, none in the queue.
    PopupChoose(lv, QStringLiteral("Keine auswählen"));
    EXPECT_EQ(dlg.lActivePauseSelCount->text(), QStringLiteral("0 von 12 Übungen für die Zeitsteuerung ausgewählt"));
    EXPECT_TRUE(dlg.ActivePause().Order().isEmpty());
    EXPECT_TRUE(dlg.SettingsChanged);
    for (const auto& e : dlg.ActivePause())
        EXPECT_FALSE(e->Active());

    // Selecting a row: the start button wakes, nothing else changes.
    dlg.SettingsChanged = false;
    QTreeWidgetItem* item = ItemCaptioned(lv, QStringLiteral("Übung 05"));
    ASSERT_NE(item, nullptr);
    // The middle of the row lies well to the right of the check box, so this selects and does not
    // tick.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(item).center());
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(dlg.btnStartActivePause->isEnabled());
    EXPECT_TRUE(dlg.ActivePause().Order().isEmpty());
    EXPECT_FALSE(dlg.SettingsChanged);
    EXPECT_EQ(dlg.lActivePauseSelCount->text(), QStringLiteral("0 von 12 Übungen für die Zeitsteuerung ausgewählt"));

    // Its check box: the exercise joins the timed ones and the queue.
    ClickCheckBox(lv, item);
    // Each list item points to its exercise through Data. The cast depends on the list having been
    // filled by the window, so the pointer and the caption are checked next.
    auto* exercise = static_cast<TExercise*>(static_cast<TLxListViewItem*>(item)->Data);
    ASSERT_NE(exercise, nullptr);
    EXPECT_EQ(exercise->Caption(), QStringLiteral("Übung 05"));
    EXPECT_TRUE(exercise->Active());
    // The queue holds the IDs of the exercises, not their captions.
    EXPECT_EQ(dlg.ActivePause().Order(), QStringList { exercise->ID() });
    EXPECT_EQ(dlg.lActivePauseSelCount->text(), QStringLiteral("1 von 12 Übungen für die Zeitsteuerung ausgewählt"));
    EXPECT_TRUE(dlg.SettingsChanged);

    // All again: every item goes through the same steps; the queue holds each once.
    PopupChoose(lv, QStringLiteral("Alle auswählen"));
    EXPECT_EQ(dlg.lActivePauseSelCount->text(), QStringLiteral("12 von 12 Übungen für die Zeitsteuerung ausgewählt"));
    EXPECT_EQ(dlg.ActivePause().Order().size(), 12);
    // removeDuplicates() returns how many entries it dropped, so 0 means that twelve different
    // exercises are queued. "Übung 05" was in the queue already and was not added twice.
    EXPECT_EQ(dlg.ActivePause().Order().removeDuplicates(), 0);

    // The vitalizers count in their own words.
    ShowSheet(dlg.tsVitalizer);
    // Both vitalizers were ticked at the start, so a single click leaves 1 of 2.
    ClickCheckBox(dlg.lvVitalizer, dlg.lvVitalizer->topLevelItem(0));
    EXPECT_EQ(dlg.lVitalizerSelCount->text(), QStringLiteral("1 von 2 Vitalizern ausgewählt"));
}

// The countdown depends on active pauses and eye relaxings together: it runs on while either list
// has a check mark and stops when both are empty. The vitalizers stay ticked throughout and do not
// keep it alive.
TEST_F(MainWindowTest, KeineAuswaehlenStopsTheCountdownWhenNoTimedExerciseIsLeft)
{
    TMainDlg& dlg = Create();
    ASSERT_TRUE(dlg.Scheduler().IsRunning);
    PopupChoose(dlg.lvActivePause, QStringLiteral("Keine auswählen"));
    EXPECT_TRUE(dlg.Scheduler().IsRunning) << "eye relaxings are still ticked";
    ShowSheet(dlg.tsEyeRelaxing);
    PopupChoose(dlg.lvEyeRelaxing, QStringLiteral("Keine auswählen"));
    EXPECT_FALSE(dlg.Scheduler().IsRunning);
    EXPECT_EQ(dlg.lCountDown->text(), QStringLiteral("Timer pausiert!"));

    // Ticking one again leaves the countdown paused until "Weiter".
    ClickCheckBox(dlg.lvEyeRelaxing, dlg.lvEyeRelaxing->topLevelItem(0));
    EXPECT_FALSE(dlg.Scheduler().IsRunning);
    // The toggle button resumes the countdown now that there is an exercise to start again.
    QTest::mouseClick(dlg.btnTogglePause, Qt::LeftButton);
    EXPECT_TRUE(dlg.Scheduler().IsRunning);
}

TEST_F(MainWindowTest, DoubleClickAndEnterStartTheSelectedExercise)
{
    TMainDlg& dlg = Create();
    // A small test program plays the part of the exercise player. The argument lets it close by
    // itself, so that each start comes to an end without a user.
    dlg.Player().Program = QStringLiteral(FAKE_PLAYER);
    dlg.Player().Arguments = { QStringLiteral("close") };
    QStringList shown;
    // Collects the captions reported as "shown". This is the evidence that the player was started
    // with the intended exercise.
    dlg.Player().OnDiagnostic = [&](const QString& What, const QString& Detail) {
        if (What == QLatin1String("shown"))
            shown << Detail;
    };
    TLxListView* lv = dlg.lvActivePause;
    QTreeWidgetItem* item = ItemCaptioned(lv, QStringLiteral("Übung 07"));
    ASSERT_NE(item, nullptr);
    // Kept for the comparison after the start: choosing by hand must neither take an exercise from
    // the queue nor move one within it.
    const QStringList queue = dlg.ActivePause().Order();
    // A value far from the full interval, so that the restart to 150 * 60 = 9000 seconds cannot be
    // missed.
    dlg.Scheduler().SecondsToGo = 100;
    // As the window system delivers it: a click, then the double click.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(item).center());
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(item).center());
    EXPECT_EQ(FBoxes.Texts(), QStringList());
    // Exactly one entry: of the click and the double click, the latter alone starts the exercise.
    EXPECT_EQ(shown, QStringList { QStringLiteral("Übung 07") });
    EXPECT_EQ(dlg.Scheduler().SecondsToGo, 150 * 60) << "a manual active pause starts the countdown anew";
    EXPECT_EQ(dlg.ActivePause().Order(), queue) << "the chosen exercise leaves the queue alone";

    // The arrow key moves from 07 to 08, which also shows that the list has the focus again after
    // the player has closed.
    QTest::keyClick(lv, Qt::Key_Down);
    ASSERT_EQ(lv->currentItem()->text(0), QStringLiteral("Übung 08"));
    QTest::keyClick(lv, Qt::Key_Return);
    EXPECT_EQ(shown.last(), QStringLiteral("Übung 08"));

    ShowSheet(dlg.tsVitalizer);
    QTreeWidgetItem* meer = ItemCaptioned(dlg.lvVitalizer, QStringLiteral("Meer"));
    QTest::mouseClick(dlg.lvVitalizer->viewport(), Qt::LeftButton, {}, dlg.lvVitalizer->visualItemRect(meer).center());
    // Set back to 100 because the active pauses before have restarted the countdown.
    dlg.Scheduler().SecondsToGo = 100;
    QTest::mouseClick(dlg.btnStartVitalizer, Qt::LeftButton);
    EXPECT_EQ(shown.last(), QStringLiteral("Meer"));
    EXPECT_EQ(dlg.Scheduler().SecondsToGo, 100) << "a vitalizer leaves the countdown";
    // Three starts in all: a double click, Enter and the button.
    EXPECT_EQ(shown.size(), 3);
}

TEST_F(MainWindowTest, TimerPageEnablingRulesHoldFromTheStartAndFollowTheClicks)
{
    // Together with the manual start type this gives the interval field two reasons to be
    // disabled; the click on the timer below removes one of them.
    Right(QStringLiteral("FixedInterval"), QStringLiteral("45"));
    Store(QStringLiteral("StartType"), QStringLiteral("stManually"));
    TMainDlg& dlg = Create();
    ShowSheet(dlg.tsTimer);
    // Start: manual; duration unchecked; no time window.
    EXPECT_FALSE(dlg.udExerciseIntervall->isEnabled());
    EXPECT_FALSE(dlg.udIdleTime->isEnabled());
    EXPECT_FALSE(dlg.btnEditStartFixedTimes->isEnabled());
    EXPECT_FALSE(dlg.cbCloseExerciseTimed->isChecked());
    EXPECT_FALSE(dlg.udCloseExerciseTimed->isEnabled());
    EXPECT_FALSE(dlg.cbCloseExerciseTimedStartNext->isEnabled());
    EXPECT_FALSE(dlg.udCloseExerciseTimedMaxExercises->isEnabled());
    EXPECT_FALSE(dlg.dtpExercisesPossibleFrom->isEnabled());
    // A disabled field also changes its background, and both have to agree.
    EXPECT_EQ(dlg.dtpExercisesPossibleFrom->palette().color(QPalette::Base), EnabledColor(false));
    EXPECT_FALSE(dlg.SettingsChanged);

    // The timer: the fixed interval keeps its field disabled, the idle field wakes.
    ClickBox(dlg.rbStartTimer);
    // The click changes the start type at once, without a save in between.
    EXPECT_EQ(dlg.StartType, stTimer);
    EXPECT_FALSE(dlg.udExerciseIntervall->isEnabled());
    EXPECT_TRUE(dlg.udIdleTime->isEnabled());
    EXPECT_EQ(dlg.udIdleTime->palette().color(QPalette::Base), EnabledColor(true));
    EXPECT_TRUE(dlg.SettingsChanged);

    // Duration: minutes and start-next with the first box, the session
    // limit only with both.
    ClickBox(dlg.cbCloseExerciseTimed);
    EXPECT_TRUE(dlg.Settings().UseCloseExerciseTimed());
    EXPECT_TRUE(dlg.udCloseExerciseTimed->isEnabled());
    EXPECT_TRUE(dlg.cbCloseExerciseTimedStartNext->isEnabled());
    // The session limit follows the second box, whichever state that had at the start.
    EXPECT_EQ(dlg.udCloseExerciseTimedMaxExercises->isEnabled(), dlg.cbCloseExerciseTimedStartNext->isChecked());
    // Brings the box to unticked from either state, so that the next click is certain to tick it.
    if (dlg.cbCloseExerciseTimedStartNext->isChecked())
        ClickBox(dlg.cbCloseExerciseTimedStartNext);
    EXPECT_FALSE(dlg.udCloseExerciseTimedMaxExercises->isEnabled());
    ClickBox(dlg.cbCloseExerciseTimedStartNext);
    EXPECT_TRUE(dlg.Settings().CloseExerciseTimedStartNext());
    EXPECT_TRUE(dlg.udCloseExerciseTimedMaxExercises->isEnabled());
    EXPECT_TRUE(dlg.lCloseExerciseTimedMaxExercises1->isEnabled());
    // Unticking the first box disables the second, which keeps its check mark. The limit still has
    // to go with it, so its rule must ask whether the box is enabled and not just whether it is
    // ticked.
    ClickBox(dlg.cbCloseExerciseTimed);
    EXPECT_FALSE(dlg.cbCloseExerciseTimedStartNext->isEnabled());
    EXPECT_FALSE(dlg.udCloseExerciseTimedMaxExercises->isEnabled()) << "the start-next box is disabled";

    // Fields take the up-down's position.
    QLineEdit* minutes = dlg.udCloseExerciseTimed->findChild<QLineEdit*>(QStringLiteral("eCloseExerciseTimed"));
    ASSERT_NE(minutes, nullptr);
    // Ticked once more, because the box was cleared above and a disabled field takes no keys.
    ClickBox(dlg.cbCloseExerciseTimed);
    minutes->selectAll();
    // The old text is selected first, so the 7 replaces it instead of being appended.
    QTest::keyClicks(minutes, QStringLiteral("7"));
    EXPECT_EQ(dlg.Settings().CloseExerciseTimed(), 7);
    // Compared with the field itself, since the test does not fix the value it started from.
    QTest::keyClick(dlg.udCloseExerciseTimedMaxExercises, Qt::Key_Up);
    EXPECT_EQ(dlg.Settings().CloseExerciseTimedMaxExercises(), dlg.udCloseExerciseTimedMaxExercises->value());

    // The time window.
    ClickBox(dlg.cbExercisesPossibleFromTo);
    EXPECT_TRUE(dlg.Settings().UseExercisesPossibleFromTo());
    EXPECT_TRUE(dlg.dtpExercisesPossibleFrom->isEnabled());
    EXPECT_TRUE(dlg.dtpExercisesPossibleTo->isEnabled());
    // Setting the time in code also triggers the change handler, and the setting follows at once.
    dlg.dtpExercisesPossibleFrom->setTime(QTime(8, 30));
    EXPECT_DOUBLE_EQ(dlg.Settings().ExercisesPossibleFrom(), DT::EncodeTime(8, 30));
}

TEST_F(MainWindowTest, ImposedWindowAndForbiddenInstructionsAreLockedAndNotWritten)
{
    Right(QStringLiteral("ExercisesPossibleFrom"), QStringLiteral("08:00")); // an imposed window
    Right(QStringLiteral("ExercisesPossibleTo"), QStringLiteral("17:00"));
    Right(QStringLiteral("AllowInstructionsSound"), QStringLiteral("0"));
    TMainDlg& dlg = Create();
    // The values in effect are kept before anything is touched; the test needs no knowledge of
    // what they are.
    const bool use = dlg.Settings().UseExercisesPossibleFromTo();
    const TDateTime from = dlg.Settings().ExercisesPossibleFrom();
    const bool sound = dlg.Settings().InstructionsSound();
    EXPECT_FALSE(dlg.cbExercisesPossibleFromTo->isEnabled());
    EXPECT_FALSE(dlg.cbInstructionsSound->isEnabled());
    EXPECT_FALSE(dlg.lSettingsBlockedByAdmin->isHidden());
    // Reached anyway (the handlers check the right again).
    dlg.cbExercisesPossibleFromTo->setChecked(!use);
    dlg.dtpExercisesPossibleFrom->setTime(QTime(3, 3));
    dlg.cbInstructionsSound->setChecked(!sound);
    EXPECT_EQ(dlg.Settings().UseExercisesPossibleFromTo(), use);
    EXPECT_DOUBLE_EQ(dlg.Settings().ExercisesPossibleFrom(), from);
    EXPECT_EQ(dlg.Settings().InstructionsSound(), sound);
}

TEST_F(MainWindowTest, AdministratorNoticeShowsForEachLock)
{
    // One lock per row. The first row has none, and the last has one that does not bring up the
    // notice, although it does disable its box.
    const struct {
        const char* Right; // nullptr: no lock
        const char* Value;
        bool Shown;
    } cases[] = { { nullptr, nullptr, false }, { "AllowExercisesStartManually", "0", true },
        { "AllowExercisesStartTimer", "0", true }, { "AllowExercisesStartFixedTimes", "0", true },
        { "ExercisesPossibleFrom", "09:00", true }, { "AllowInstructionsSound", "0", false } };
    for (const auto& c : cases) {
        // The window is closed and the file removed before each row, so that the rights of one
        // case do not add up with those of the next.
        FDlg.reset();
        QFile::remove(GetPrivateAppDataDir(QStringLiteral("SettingsA.ini")));
        if (c.Right)
            Right(QLatin1String(c.Right), QLatin1String(c.Value));
        TMainDlg& dlg = Create();
        // isHidden() reports the label's own state; the timer sheet is not the current one here,
        // so isVisible() would be false in all cases.
        EXPECT_EQ(!dlg.lSettingsBlockedByAdmin->isHidden(), c.Shown) << (c.Right ? c.Right : "none");
    }
    // Without manual starts the buttons for active pauses and eye relaxings go;
    // the vitalizer keeps them.
    EXPECT_TRUE(FDlg->btnStartActivePause->isVisibleTo(FDlg.get()));
    // Until here the window of the last row was in use, which has its manual starts; the new
    // rights need a new window.
    FDlg.reset();
    Right(QStringLiteral("AllowExercisesStartManually"), QStringLiteral("0"));
    Right(QStringLiteral("AllowVitalizer"), QStringLiteral("0"));
    TMainDlg& dlg = Create();
    // isVisibleTo() asks whether the button would show if the window did, and so finds one that
    // was hidden itself.
    EXPECT_FALSE(dlg.btnStartActivePause->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.btnStartEyeRelaxingRandom->isVisibleTo(&dlg));
    // The page stays in the control, as indexOf still finds it; its tab alone is taken away.
    EXPECT_FALSE(dlg.pcMain->isTabVisible(dlg.pcMain->indexOf(dlg.tsVitalizer)));
}

// The call sources are made only while the box is ticked: a sound server
// that can be seen (but does not answer here) gets its library loaded then.
TEST_F(MainWindowTest, TheHoldDuringCallsBoxLoadsTheCallSourcesOnlyWhileTickedAndFollowsTheAdministrator)
{
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    // Points to a socket that does not exist inside the test's home, so the desktop's real sound
    // server is not asked.
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + FHome.filePath(QStringLiteral("no-server"))));
    Store(QStringLiteral("HoldDuringCalls"), QStringLiteral("0"));
    {
        TMainDlg& dlg = Create();
        ShowSheet(dlg.tsTimer);
        // Found by object name, like a user's assistive tool would, before the member is used
        // further down.
        auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("cbHoldDuringCalls"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Keine Übung während eines Anrufs oder einer &Präsentation"));
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
        // "null" is the source that stands in while nothing is watched. The sources belong to the
        // program and not to this window, which is why the test asks CallState() again after each
        // step.
        EXPECT_EQ(CallState().Name(), QStringLiteral("null"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(dlg.Preferences().HoldDuringCalls);
        EXPECT_TRUE(CallState().Name().contains(QStringLiteral("pulse"))) << CallState().Name().toStdString();
        // Unticking must release the sources at once, not at the next start.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(CallState().Name(), QStringLiteral("null"));
        // The letter comes from "&Präsentation" in the caption. The shortcut has to find the box
        // while the timer sheet is shown.
        QTest::keyClick(&dlg, Qt::Key_P, Qt::AltModifier); // its accelerator
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->isChecked(); }, 5000));
        dlg.SaveSettings();
        // The default given is false, so a missing key could not pass for a saved check mark.
        EXPECT_TRUE(
            TLxIni(GetIniName()).ReadBool(QStringLiteral("Settings"), QStringLiteral("HoldDuringCalls"), false));
    }
    // Decided by the administrator: shown, locked, the notice, and the
    // user's own choice kept in the file.
    FDlg.reset();
    EXPECT_EQ(CallState().Name(), QStringLiteral("null")) << "let go with the window";
    // The user wants the hold and the administrator forbids it; the two differ so that the winner
    // can be told.
    Store(QStringLiteral("HoldDuringCalls"), QStringLiteral("1"));
    Right(QStringLiteral("HoldDuringCalls"), QStringLiteral("0"));
    TMainDlg& dlg = Create();
    EXPECT_FALSE(dlg.cbHoldDuringCalls->isEnabled());
    EXPECT_FALSE(dlg.cbHoldDuringCalls->isChecked());
    EXPECT_FALSE(dlg.lSettingsBlockedByAdmin->isHidden());
    EXPECT_EQ(CallState().Name(), QStringLiteral("null"));
    dlg.cbHoldDuringCalls->setChecked(true); // reached anyway
    EXPECT_FALSE(dlg.Preferences().HoldDuringCalls);
    // Forces a write, since the refused click has not marked the settings as changed.
    dlg.SettingsChanged = true;
    dlg.SaveSettings();
    // The file still has the user's 1, not the imposed 0, so the choice returns when the lock is
    // lifted.
    EXPECT_TRUE(TLxIni(GetIniName()).ReadBool(QStringLiteral("Settings"), QStringLiteral("HoldDuringCalls"), false));
    // A variable that was not set has to be removed again; an empty value would not be the same.
    if (oldServer.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", oldServer);
}

TEST_F(MainWindowTest, ATimedPauseFromTheNotificationMenuAndItsHint)
{
    TMainDlg& dlg = Create();
    ASSERT_TRUE(dlg.Scheduler().IsRunning);
    // popup() returns at once, unlike exec(), so the test can go on and click in the open menu.
    dlg.popTray->popup(QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.popTray));
    // The entry belongs to the submenu; clicking it opens the second menu, and the wait below
    // allows for the delay.
    QTest::mouseClick(
        dlg.popTray, Qt::LeftButton, {}, dlg.popTray->actionGeometry(dlg.popPauseTimed->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&dlg] { return dlg.popPauseTimed->isVisible(); }, 10000));
    QAction* hour = dlg.popPauseTimed->findChild<QAction*>(QStringLiteral("menPause60"));
    ASSERT_NE(hour, nullptr);
    // Taken before the click, it gives the lower limit; the time after it gives the upper one. If
    // the click falls between 10:00:00 and 10:00:02, the pause must end between 11:00:00 and
    // 11:00:02.
    const TDateTime before = Clock().Now();
    QTest::mouseClick(dlg.popPauseTimed, Qt::LeftButton, {}, dlg.popPauseTimed->actionGeometry(hour).center());
    EXPECT_TRUE(QTest::qWaitFor([&dlg] { return !dlg.popTray->isVisible(); }, 10000));
    TScheduler& s = dlg.Scheduler();
    EXPECT_FALSE(s.IsRunning);
    EXPECT_GE(s.PausedUntil(), before + DT::OneHour);
    EXPECT_LE(s.PausedUntil(), Clock().Now() + DT::OneHour);
    EXPECT_EQ(dlg.lCountDown->text(), CountdownPaused);
    // Built from the same function the window uses, so the expectation stays right whatever the
    // time of day.
    const QString hint = dlg.windowTitle() + QStringLiteral(" - ") + PausedUntilText(s.PausedUntil(), Clock().Now());
    EXPECT_EQ(dlg.TaskIcon->toolTip(), hint);
    // Entering the icon renews the hint. During a timed pause it has to stay the same and not fall
    // back to the remaining time.
    dlg.TaskIconMouseEnter();
    EXPECT_EQ(dlg.TaskIcon->toolTip(), hint);
    // "Weiter" ends it early; the hint is the countdown's again.
    QTest::mouseClick(dlg.btnTogglePause, Qt::LeftButton);
    EXPECT_TRUE(s.IsRunning);
    // 0 stands for no timed pause.
    EXPECT_EQ(s.PausedUntil(), 0);
    EXPECT_EQ(dlg.TaskIcon->toolTip(), dlg.windowTitle());
    // Not in the other start types.
    QTest::mouseClick(dlg.rbStartManually, Qt::LeftButton, {}, QPoint(8, dlg.rbStartManually->height() / 2));
    // A pause for a set time makes sense while a countdown runs; with manual starts its entry is
    // disabled.
    EXPECT_FALSE(dlg.popPauseTimed->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, ThreeMascotClicksShowEveryFigureAndReturnToTheFirst)
{
    TMainDlg& dlg = Create();
    // Returns the figure now on view and checks on each call that there is exactly one, so the
    // loop below also notices two at once or none.
    const auto visible = [&]() -> QLabel* {
        QLabel* shown = nullptr;
        int count = 0;
        for (QLabel* m : { dlg.iIda, dlg.iBodo, dlg.iMrSunny })
            if (m->isVisible()) {
                shown = m;
                ++count;
            }
        EXPECT_EQ(count, 1);
        return shown;
    };
    QLabel* first = visible();
    ASSERT_NE(first, nullptr);
    // Four entries in the end: the figure at the start and one after each of three clicks.
    QList<QLabel*> seen { first };
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(visible(), Qt::LeftButton);
        seen << visible();
    }
    EXPECT_EQ(seen.last(), first);
    // Four entries with three different figures, the last equal to the first: each one has had its
    // turn.
    EXPECT_EQ(QSet<QLabel*>(seen.begin(), seen.end()).size(), 3);
    // The cycle: Ida, Bodo, Mr Sunny.
    const int at = seen.indexOf(dlg.iIda);
    EXPECT_EQ(seen[at + 1], dlg.iBodo);
    EXPECT_EQ(seen[(at + 2) % 3], dlg.iMrSunny);
}

TEST_F(MainWindowTest, AddingATimeStartsTheFiveMinuteCheckAtOnce)
{
    // The fixed times must be the stored start type; otherwise the button for editing them stays
    // disabled.
    Store(QStringLiteral("StartType"), QStringLiteral("stFixedTimes"));
    TMainDlg& dlg = Create();
    ShowSheet(dlg.tsTimer);
    ASSERT_TRUE(dlg.btnEditStartFixedTimes->isEnabled());
    EXPECT_EQ(dlg.lStartFixedTimes->text(), QStringLiteral("10:00, 14:00 Uhr")) << "the times of a new user";
    // The user removes every time.
    WhenModal([](QWidget* Editor) {
        auto* memo = Editor->findChild<QPlainTextEdit*>(QStringLiteral("mTimes"));
        ASSERT_NE(memo, nullptr);
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        // Button1 accepts the editor's content, here an empty list.
        QTest::mouseClick(Editor->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    QTest::mouseClick(dlg.btnEditStartFixedTimes, Qt::LeftButton);
    EXPECT_EQ(dlg.lStartFixedTimes->text(), QStringLiteral("(Keine Zeiten angegeben)"));
    // Without any times there is nothing to check for, so the timer stands still.
    EXPECT_FALSE(dlg.TimerFixedAndPossible->isActive());

    WhenModal([](QWidget* Editor) {
        auto* memo = Editor->findChild<QPlainTextEdit*>(QStringLiteral("mTimes"));
        ASSERT_NE(memo, nullptr);
        // Entered in the wrong order to show that the times are sorted before they are displayed.
        QTest::keyClicks(memo, QStringLiteral("14:00"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("10:00"));
        QTest::mouseClick(Editor->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    QTest::mouseClick(dlg.btnEditStartFixedTimes, Qt::LeftButton);
    EXPECT_EQ(dlg.lStartFixedTimes->text(), QStringLiteral("10:00, 14:00 Uhr"));
    // The timer has to run as soon as the editor closes. If it waited for the next start of the
    // program, the times just entered would not come into effect today.
    EXPECT_TRUE(dlg.TimerFixedAndPossible->isActive());
    EXPECT_TRUE(dlg.SettingsChanged);
    // The scheduler is held while the editor is open; the count has to return to 0 when it closes.
    EXPECT_EQ(dlg.Scheduler().HoldCount(), 0) << "the hold ended";
}

TEST_F(MainWindowTest, TheAutostartBoxWritesTheEntryAndTheKeyTheNextStartReads)
{
    // The user's configuration folder lies in the test's home.
    const QString entry = TAutostart().UserEntryPath();
    // Fatal on purpose: if the entry lay outside the temporary home, the clicks below would change
    // the real autostart of the person running the tests.
    ASSERT_TRUE(entry.startsWith(FHome.path())) << entry.toStdString();

    TMainDlg& dlg = Create();
    ShowSheet(dlg.tsTimer);
    auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("cbAutostart"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Mit der Anmeldung &starten"));
    EXPECT_FALSE(box->isChecked()) << "nothing starts with the session until the user asks";

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(QFile::exists(entry));
    // The default is the opposite of what is expected, here and at the second check with true, so
    // a missing key fails in both cases.
    EXPECT_TRUE(TLxIni(GetIniName()).ReadBool(QStringLiteral("Settings"), TAutostart::IniKey, false));

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    // Asks a new object, which has to find the state on disk and not in the window.
    EXPECT_FALSE(TAutostart().IsEnabled());
    EXPECT_FALSE(TLxIni(GetIniName()).ReadBool(QStringLiteral("Settings"), TAutostart::IniKey, true));
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(MainWindowTest, FixedTimesShowWithoutSecondsInEveryLocale)
{
    TMvdTimeList times;
    times.Add(DT::EncodeTime(7, 45));
    times.Add(DT::EncodeTime(18, 0));
    // The two locales write times differently; the list has to look the same in both, with two
    // digits for the hour and without seconds.
    for (const QLocale& l : { QLocale::c(), QLocale(QLocale::German, QLocale::Germany) })
        EXPECT_EQ(FixedTimesText(times, l), QStringLiteral("07:45, 18:00 Uhr")) << l.name().toStdString();
    // An empty list gives a sentence of its own instead of a lone "Uhr".
    EXPECT_EQ(FixedTimesText(TMvdTimeList(), QLocale::c()), QStringLiteral("(Keine Zeiten angegeben)"));
}

TEST_F(MainWindowTest, OwnExercisesDialogLockedCancelledAndAccepted)
{
    // Locked: a message, no dialog.
    Right(QStringLiteral("AllowOwnExercises"), QStringLiteral("0"));
    // Own exercises and background music are both forbidden, and the button answers with the
    // message alone.
    Right(QStringLiteral("AllowBackgroundMusic"), QStringLiteral("0"));
    {
        TMainDlg& dlg = Create();
        ShowSheet(dlg.tsTimer);
        // The ampersand marks the shortcut and is taken out before comparing.
        EXPECT_EQ(dlg.btnSettings->text().remove(QLatin1Char('&')), QStringLiteral("Eigene Übungen einstellen..."));
        QTest::mouseClick(dlg.btnSettings, Qt::LeftButton);
        ASSERT_EQ(FBoxes.Shown.size(), 1u);
        EXPECT_EQ(FBoxes.Shown[0].Text, QStringLiteral("Diese Funktion wurde durch den Administrator gesperrt."));
        EXPECT_EQ(FBoxes.Shown[0].Type, TMsgDlgType::mtConfirmation);
        // The refused call must not leave the scheduler held.
        EXPECT_EQ(dlg.Scheduler().HoldCount(), 0);
    }
    FDlg.reset();
    // Removes both locks. Rewriting the one key alone would leave the background music forbidden.
    QFile::remove(GetPrivateAppDataDir(QStringLiteral("SettingsA.ini")));
    Right(QStringLiteral("AllowOwnExercises"), QStringLiteral("1"));
    TMainDlg& dlg = Create();
    ShowSheet(dlg.tsTimer);
    const QString own = FAppDir.filePath(QStringLiteral("Eigene"));
    AddExercise(own, QStringLiteral("dehnen"), QStringLiteral("Dehnen"));
    // A check mark set before the reload stays.
    ShowSheet(dlg.tsActivePause);
    // Takes the check mark from one exercise, which leaves 11 of 12; the count after the reload
    // depends on it.
    ClickCheckBox(dlg.lvActivePause, ItemCaptioned(dlg.lvActivePause, QStringLiteral("Übung 03")));
    ShowSheet(dlg.tsTimer);

    // Cancel: nothing changes.
    WhenModal([&](QWidget* Dlg) {
        auto* d = qobject_cast<TSettingsDlg*>(Dlg);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->gbOwnFiles->isEnabled());
        ClickBox(d->ActivePausePathImg.Check);
        // The folder is entered completely and then cancelled, so that the test sees the input
        // being dropped and not merely an unused dialog.
        d->ActivePausePathImg.Edit->setText(own);
        QTest::mouseClick(d->Button2, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.btnSettings, Qt::LeftButton);
    EXPECT_FALSE(dlg.Settings().ActivePausePathImgEnabled());
    EXPECT_TRUE(dlg.Settings().ActivePausePathImg().isEmpty());
    EXPECT_EQ(dlg.lvActivePause->topLevelItemCount(), 12);

    // OK: the own folder is loaded and the settings are written.
    WhenModal([&](QWidget* Dlg) {
        auto* d = qobject_cast<TSettingsDlg*>(Dlg);
        ASSERT_NE(d, nullptr);
        // Ticked again from the start, because the cancelled dialog has left no trace in the
        // settings.
        ClickBox(d->ActivePausePathImg.Check);
        d->ActivePausePathImg.Edit->setText(own);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.btnSettings, Qt::LeftButton);
    EXPECT_TRUE(dlg.Settings().ActivePausePathImgEnabled());
    EXPECT_EQ(dlg.Settings().ActivePausePathImg(), own);
    // The twelve of the catalogue and the one from the own folder.
    ASSERT_EQ(dlg.lvActivePause->topLevelItemCount(), 13);
    QTreeWidgetItem* mine = ItemCaptioned(dlg.lvActivePause, QStringLiteral("Dehnen"));
    ASSERT_NE(mine, nullptr);
    // The second column tells the user's exercises from those supplied, which have "Movendo"
    // there.
    EXPECT_EQ(mine->text(1), QStringLiteral("Eigene"));
    EXPECT_EQ(ItemCaptioned(dlg.lvActivePause, QStringLiteral("Übung 03"))->checkState(0), Qt::Unchecked)
        << "the check mark survived the reload";
    // The 11 that were still ticked and the new one, which arrives ticked: 12 of 13.
    EXPECT_EQ(dlg.lActivePauseSelCount->text(), QStringLiteral("12 von 13 Übungen für die Zeitsteuerung ausgewählt"));
    // The reload rebuilds the list and no row is selected any more, so the button has to be
    // disabled again.
    EXPECT_FALSE(dlg.btnStartActivePause->isEnabled());
    // Read from the file straight away: OK writes the settings without waiting for the window to
    // be minimised or closed.
    EXPECT_EQ(TLxIni(GetIniName()).ReadString(QStringLiteral("Settings"), QStringLiteral("ActivePausePathImg"), {}),
        own);
    EXPECT_EQ(dlg.Scheduler().HoldCount(), 0);
}

TEST_F(MainWindowTest, HelpFromF1AndTheLinkOpensTheHelpPageOrSaysItIsMissing)
{
    // Declared before the window, so it is still registered while the window is in use.
    TFakeShell shell;
    TMainDlg& dlg = Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ShowSheet(dlg.tsTimer);
    dlg.udIdleTime->setFocus();
    // The key goes to a field inside the sheet and not to the window, as it does when the user is
    // typing there.
    QTest::keyClick(dlg.udIdleTime, Qt::Key_F1);
    const QString file = QDir(FAppDir.path()).filePath(QStringLiteral("Hilfe/index.html"));
    // The program folder of the test has no help page yet, so the first attempt ends in the
    // message with the full path.
    ASSERT_EQ(FBoxes.Shown.size(), 1u);
    EXPECT_EQ(FBoxes.Shown[0].Text, QStringLiteral("Die Hilfedatei \"%1\" existiert nicht.").arg(file));
    EXPECT_EQ(FBoxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(shell.Opened.isEmpty());

    // From here on the page exists, and the same commands have to open it.
    TestUtil::WriteAll(file, "<html></html>");
    QTest::mouseClick(dlg.LXLabel2, Qt::LeftButton);
    ASSERT_EQ(shell.Opened.size(), 1);
    EXPECT_EQ(shell.Opened[0], QUrl::fromLocalFile(file));
    ShowSheet(dlg.tsActivePause);
    dlg.lvActivePause->setFocus();
    QTest::keyClick(dlg.lvActivePause, Qt::Key_F1);
    // F1 from another sheet and another kind of control counts as the second opening, and no
    // further message appears.
    EXPECT_EQ(shell.Opened.size(), 2);
    EXPECT_EQ(FBoxes.Shown.size(), 1u);
}

// Without a browser, "Hilfe" says why, names the help file and offers its
// folder (the desktop's opener is a script of the test that fails).
TEST_F(MainWindowTest, HelpWithoutABrowserNamesTheFileAndOffersItsFolder)
{
    const QString file = QDir(FAppDir.path()).filePath(QStringLiteral("Hilfe/index.html"));
    // The help page exists this time, so the message below can come from the failing opener alone.
    TestUtil::WriteAll(file, "<html></html>");
    QTemporaryDir openerDir;
    TFakeOpener opener(openerDir.path(), TFakeOpener::okExitsNonZero);
    // Declines the offer to open the folder.
    FBoxes.Answers.push_back(mrNo);
    TMainDlg& dlg = Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ShowSheet(dlg.tsTimer);
    dlg.udIdleTime->setFocus();
    QTest::keyClick(dlg.udIdleTime, Qt::Key_F1);
    ASSERT_EQ(FBoxes.Shown.size(), 1u);
    const QString text = FBoxes.Shown[0].Text;
    // Checked at the beginning and at the end; the part in between gives the reason and is left
    // open here.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(file)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Soll der Ordner geöffnet werden, in dem die Datei liegt?")));
    EXPECT_EQ(FBoxes.Shown[0].Buttons, TMsgDlgButtons(mbYesNo));
    // One call, for the file. After No the opener must not be called a second time for the folder.
    EXPECT_EQ(opener.Calls(), QStringList { file });
}

TEST_F(MainWindowTest, EveryControlIsReachedWithTabAndAcceleratorsAreUniquePerSheet)
{
    TMainDlg& dlg = Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Collects the letter behind the first ampersand of each button and of each label that has a
    // buddy. A label without one shows the ampersand as text, so it claims no shortcut.
    const auto accelerators = [](QWidget* Root) {
        QStringList keys;
        for (QWidget* w : Root->findChildren<QWidget*>()) {
            // isHidden() and not isVisible(), because the sheets are examined without being shown
            // and all their controls would otherwise be skipped.
            if (w->isHidden())
                continue;
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                text = l->text();
            const int at = text.indexOf(QLatin1Char('&'));
            // An ampersand at the very end has no letter behind it.
            if (at >= 0 && at + 1 < text.size())
                keys << text.at(at + 1).toLower();
        }
        return keys;
    };
    // These two panels are on view beside each sheet, so their letters are taken on all of them.
    const QStringList common = accelerators(dlg.Panel2) + accelerators(dlg.Panel1);
    for (QWidget* sheet : { dlg.tsActivePause, dlg.tsEyeRelaxing, dlg.tsVitalizer, dlg.tsTimer, static_cast<QWidget*>(dlg.tsStatistics) }) {
        QStringList keys = accelerators(sheet) + common;
        const int all = int(keys.size());
        keys.removeDuplicates();
        // A letter used twice shrinks the list when duplicates are removed, and the sizes differ.
        EXPECT_EQ(keys.size(), all) << sheet->objectName().toStdString();
    }

    // Tab from the first control of the timer page visits the controls in
    // reading order.
    ShowSheet(dlg.tsTimer);
    dlg.rbStartTimer->setFocus();
    QStringList order;
    // The limit ends the walk if the focus never comes back to the first control.
    for (int i = 0; i < 40; ++i) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QString name = f->objectName();
        // The focus can be on an inner widget without a name; its parent then stands for it in the
        // list.
        if (name.isEmpty() && f->parentWidget())
            name = f->parentWidget()->objectName();
        if (!order.isEmpty() && name == order.front())
            break;
        order << name;
        QTest::keyClick(f, Qt::Key_Tab);
    }
    // (Disabled controls and the other radio buttons of a group are skipped.)
    const QStringList expected { "rbStartTimer", "udExerciseIntervall", "udIdleTime", "cbExercisesPossibleFromTo",
        "cbCloseExerciseTimed", "udEyeRelaxingAfter", "rgPrompterSound0", "btnActivePausePrompter",
        "cbShowWindowAtStart", "Button1", "btnSettings", "cbInstructionsSound" };
    // Each name has to be found behind the previous one, while further controls may lie in
    // between. A name that is missing has the position -1 and fails as well.
    int last = -1;
    for (const QString& name : expected) {
        const int at = int(order.indexOf(name));
        EXPECT_GT(at, last) << name.toStdString() << " in " << order.join(QLatin1Char(',')).toStdString();
        // Keeps the furthest position reached, so that one missing or misplaced name does not
        // lower the bar for those that follow.
        last = std::max(last, at);
    }
}

// The controls are built here for the first time while the prompter has the main window disabled.
// A child of a disabled window reports itself as disabled, so a rule that takes over the present
// isEnabled() of another control would lock the fields for good. The test brings about this moment
// and checks the fields after the prompter has closed.
TEST_F(MainWindowTest, TimerFieldsStayUsableWhenTheWindowFirstShowsUnderThePrompter)
{
    Store(QStringLiteral("ShowWindowAtStart"), QStringLiteral("0"));
    Store(QStringLiteral("PrompterSound"), QStringLiteral("3"));
    // This option and the two below are switched on so that all the dependent fields ought to be
    // enabled.
    Store(QStringLiteral("UseExercisesPossibleFromTo"), QStringLiteral("1"));
    Store(QStringLiteral("UseCloseExerciseTimed"), QStringLiteral("1"));
    Store(QStringLiteral("CloseExerciseTimedStartNext"), QStringLiteral("1"));
    TMainDlg& dlg = Create(false);
    // Proves the starting point: the controls do not exist yet.
    ASSERT_FALSE(dlg.HasControls());
    TScheduler& s = dlg.Scheduler();
    ASSERT_TRUE(s.IsRunning);
    bool shownWhileDisabled = false;
    // Prepared in advance because TimerTimer() below does not return before the prompter is
    // answered; the timer runs while it is waiting.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return TPrompterDlg::Current() && TPrompterDlg::Current()->isVisible(); }, 10000));
        // "Öffnen..." from the notification icon's menu, with the mouse.
        dlg.popTray->popup(QPoint(200, 200));
        QTest::mouseClick(dlg.popTray, Qt::LeftButton, {}, dlg.popTray->actionGeometry(dlg.ffnen1).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.isVisible(); }, 10000));
        // Kept in a variable and checked later, so the test cannot pass without having met the
        // situation it is about.
        shownWhileDisabled = dlg.isVisible() && !dlg.isEnabled();
        // Answers the prompter, which lets the call of TimerTimer() return.
        QTest::mouseClick(TPrompterDlg::Current()->btnWait, Qt::LeftButton); // "5 min"
    });
    // One second is left, so the single tick that follows makes the exercise due without any
    // waiting.
    s.SecondsToGo = 1;
    s.TimerTimer();
    EXPECT_TRUE(shownWhileDisabled) << "the window appeared while the prompter asked";
    // Fatal, since no child could count as enabled under a window that still is not.
    ASSERT_TRUE(dlg.isEnabled());
    ShowSheet(dlg.tsTimer);
    for (QWidget* w : std::initializer_list<QWidget*> { dlg.udExerciseIntervall, dlg.lExerciseIntervall, dlg.udIdleTime,
             dlg.dtpExercisesPossibleFrom, dlg.dtpExercisesPossibleTo, dlg.udCloseExerciseTimed,
             dlg.cbCloseExerciseTimedStartNext, dlg.udCloseExerciseTimedMaxExercises,
             dlg.lCloseExerciseTimedMaxExercises1 }) {
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // The background colour is a matter of the input fields; the labels and the check box in
        // the list have no such rule.
        if (qobject_cast<QAbstractSpinBox*>(w)) {
            EXPECT_EQ(w->palette().color(QPalette::Base), EnabledColor(true)) << w->objectName().toStdString();
        }
    }
    // The fixed-times button follows its radio button, not the window's state then.
    ClickBox(dlg.rbStartFixedTimes);
    EXPECT_TRUE(dlg.btnEditStartFixedTimes->isEnabled());
}

TEST_F(MainWindowTest, CtrlTabAndCtrlPageKeysVisitOnlyTheSheetsTheUserMaySee)
{
    const struct {
        const char* AllowVitalizer;
        QStringList Forward; // sheets after each key, from "Aktivpause"
    } cases[] = {
        { "0", { "tsEyeRelaxing", "tsTimer", "tsStatistics", "tsActivePause" } },
        { "1", { "tsEyeRelaxing", "tsVitalizer", "tsTimer", "tsStatistics", "tsActivePause" } },
    };
    for (const auto& c : cases) {
        FDlg.reset();
        Right(QStringLiteral("AllowVitalizer"), QLatin1String(c.AllowVitalizer));
        TMainDlg& dlg = Create();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // Derived from the forward order: reversed, without the sheet now in front, and with
        // "tsActivePause" at the end. From eye, timer, statistics, active pause this gives
        // statistics, timer, eye, active pause.
        QStringList backward = c.Forward;
        std::reverse(backward.begin(), backward.end());
        backward.removeFirst();
        backward << QStringLiteral("tsActivePause");
        const struct {
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            // A reference is enough, because both lists live until the end of the outer loop's
            // pass.
            const QStringList& Expected;
        } keys[] = { { Qt::Key_Tab, Qt::ControlModifier, c.Forward },
            { Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, backward },
            { Qt::Key_PageDown, Qt::ControlModifier, c.Forward }, { Qt::Key_PageUp, Qt::ControlModifier, backward } };
        for (const auto& k : keys) {
            // Each key starts from the same sheet, with the focus in its list.
            ShowSheet(dlg.tsActivePause);
            dlg.lvActivePause->setFocus();
            QStringList seen;
            for (int i = 0; i < k.Expected.size(); ++i) {
                // The key goes to whatever has the focus by then, since the sheet has changed
                // after the previous key.
                QTest::keyClick(QApplication::focusWidget(), k.Key, k.Modifiers);
                seen << dlg.pcMain->currentWidget()->objectName();
                // The colour bar has to follow the keyboard as it follows the mouse.
                EXPECT_EQ(dlg.ColorTabs->ActivePageIndexFromPageControl(), dlg.pcMain->currentIndex());
                EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->isVisible())
                    << "the focus stays on a control the user sees";
            }
            EXPECT_EQ(seen, k.Expected) << "vitalizer " << c.AllowVitalizer << ", key " << k.Key;
        }
        // The last sheet is the active pause again, so the vitalizers are out of sight whether
        // allowed or not.
        EXPECT_EQ(dlg.tsVitalizer->isVisible(), false);
    }
}

TEST_F(MainWindowTest, ANumberOutsideTheRangeTakesTheNearestAllowedValueAndTheRangeShows)
{
    TMainDlg& dlg = Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ShowSheet(dlg.tsTimer);
    // Each row gives the typed text, the key that ends the input, the value expected in the field
    // and the place where the window uses it. The first three lie below their range and are raised
    // to the minimum: 1 to 15, and 0 to 1 twice. The last, 77, is allowed and stays.
    const struct {
        QSpinBox* Field;
        const char* Typed;
        Qt::Key Leave; // Tab leaves the field, Enter takes the value
        int Value;
        // Asks the window for the value in effect; a corrected display alone would not be enough.
        std::function<int()> InEffect;
    } cases[] = {
        { dlg.udExerciseIntervall, "1", Qt::Key_Tab, 15, [&] { return dlg.ExerciseIntervall(); } },
        { dlg.udIdleTime, "0", Qt::Key_Return, 1, [&] { return dlg.IdleTime(); } },
        { dlg.udEyeRelaxingAfter, "0", Qt::Key_Tab, 1, [&] { return dlg.EyeRelaxingAfter(); } },
        { dlg.udExerciseIntervall, "77", Qt::Key_Tab, 77, [&] { return dlg.ExerciseIntervall(); } },
    };
    for (const auto& c : cases) {
        QLineEdit* edit = c.Field->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        c.Field->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.Typed));
        // Sent to the inner line edit, which has received the typed digits.
        QTest::keyClick(edit, c.Leave);
        EXPECT_EQ(c.Field->value(), c.Value) << c.Field->objectName().toStdString() << " " << c.Typed;
        EXPECT_EQ(c.InEffect(), c.Value) << c.Field->objectName().toStdString();
        EXPECT_EQ(edit->text(), QString::number(c.Value));
        const QString range = QStringLiteral("%1 bis %2").arg(c.Field->minimum()).arg(c.Field->maximum());
        // A hint is due when the value was corrected. It starts with what was typed and names the
        // range, for the first row "1 " at the beginning and "15 bis " followed by the maximum.
        if (c.Value != QString::fromLatin1(c.Typed).toInt()) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QToolTip::isVisible() && QToolTip::text().startsWith(QLatin1String(c.Typed) + u' ')
                          && QToolTip::text().contains(range); },
                5000))
                << QToolTip::text().toStdString();
        }
        // Takes the hint away, so the next row cannot find that of the previous one.
        QToolTip::hideText();
    }
    // The last row set the interval to 77 minutes, and the countdown was set to 4620 seconds
    // accordingly.
    EXPECT_EQ(dlg.Scheduler().SecondsToGo, 77 * 60);
}

// The focus chain of one sheet, walked with Tab (or Shift+Tab) from the tab bar
// until it comes back there.
QList<QWidget*> WalkFocus(TMainDlg& Dlg, bool Backward)
{
    QList<QWidget*> chain;
    // The reason is given as Tab, so the bar sees a focus that comes from the keyboard.
    Dlg.ColorTabs->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 200; ++i) {
        QWidget* f = QApplication::focusWidget();
        // The bar itself is the first entry, so meeting it ends the walk from the second step on.
        // If no widget has the focus, the chain found so far is returned.
        if (!f || (i > 0 && f == Dlg.ColorTabs))
            return chain;
        chain << f;
        QTest::keyClick(f, Backward ? Qt::Key_Backtab : Qt::Key_Tab, Backward ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // After 200 steps the ring is taken to be broken; without the limit a loop that leaves out the
    // tab bar would never end.
    ADD_FAILURE() << "the chain does not come back to the tab bar";
    return chain;
}

QString Names(const QList<QWidget*>& Widgets)
{
    QStringList names;
    for (QWidget* w : Widgets) {
        QWidget* named = w;
        // Inner widgets without a name are listed under the nearest parent that has one.
        while (named->objectName().isEmpty() && named->parentWidget())
            named = named->parentWidget();
        names << named->objectName();
    }
    return names.join(QStringLiteral(", "));
}

// For each sheet the set of controls that ought to be reached is worked out from their properties
// and compared with the controls that Tab really visits. The ring is then walked backwards, and at
// the end the tab bar and the links are tried with the keyboard.
TEST_F(MainWindowTest, EachSheetHasOneTabRingThroughEveryEnabledControlTheTabBarAndTheLinks)
{
    TFakeShell shell;
    TMainDlg& dlg = Create();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    for (QWidget* sheet : { dlg.tsActivePause, dlg.tsEyeRelaxing, dlg.tsVitalizer, dlg.tsTimer, static_cast<QWidget*>(dlg.tsStatistics) }) {
        ShowSheet(sheet);
        // What the keyboard must reach: every control the user sees that is
        // enabled and takes the focus; of a group of radio buttons the checked one.
        QSet<QWidget*> expected;
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            // A widget with a focus proxy hands the focus on, so the proxy is expected in its
            // place.
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            // Tab stops at the checked button of a group; the others are reached with the arrow
            // keys. If no enabled button of the group is checked, this one is expected as well.
            if (auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->isChecked()) {
                bool groupChecked = false;
                for (auto* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                    groupChecked = groupChecked || (other->isChecked() && other->isEnabled());
                if (groupChecked)
                    continue;
            }
            expected << w;
        }
        const QList<QWidget*> forward = WalkFocus(dlg, false);
        std::cout << sheet->objectName().toStdString() << " Tab: " << Names(forward).toStdString() << "\n";
        const QSet<QWidget*> reached(forward.begin(), forward.end());
        // A control visited twice makes the set smaller than the list.
        EXPECT_EQ(reached.size(), forward.size()) << "each control once: " << Names(forward).toStdString();
        // Both directions are compared, so the message names the controls at fault instead of two
        // differing numbers.
        QList<QWidget*> missing, extra;
        for (QWidget* w : expected)
            if (!reached.contains(w))
                missing << w;
        for (QWidget* w : reached)
            if (!expected.contains(w))
                extra << w;
        EXPECT_TRUE(missing.isEmpty()) << sheet->objectName().toStdString() << " misses " << Names(missing).toStdString();
        EXPECT_TRUE(extra.isEmpty()) << sheet->objectName().toStdString() << " reaches " << Names(extra).toStdString();
        // Allowed are the controls of this sheet and those outside the page control, such as the
        // tab bar and the links.
        for (QWidget* w : forward)
            EXPECT_TRUE(sheet->isAncestorOf(w) || !dlg.pcMain->isAncestorOf(w))
                << Names({ w }).toStdString() << " lies on another sheet";
        // Shift+Tab goes the same ring the other way.
        QList<QWidget*> backward = WalkFocus(dlg, true);
        ASSERT_FALSE(backward.isEmpty());
        // The backward walk also begins with the tab bar, so the first entry stays in place. Tab
        // bar, C, B, A becomes tab bar, A, B, C and can be compared with the forward walk.
        std::reverse(backward.begin() + 1, backward.end());
        EXPECT_EQ(Names(backward), Names(forward)) << sheet->objectName().toStdString();
        // The ring starts at the tab bar and ends with the links.
        ASSERT_GE(forward.size(), 4);
        EXPECT_EQ(forward.mid(forward.size() - 3), (QList<QWidget*> { dlg.LXLabel1, dlg.LXLabel2, dlg.LXLabel3 }));
    }

    // The tab bar shows the focus it got from the keyboard, and its arrow keys switch the sheet.
    ShowSheet(dlg.tsActivePause);
    // Moves the focus away from the bar, to get a picture of it without the focus.
    dlg.btnTogglePause->setFocus(Qt::TabFocusReason);
    const QImage unfocused = dlg.ColorTabs->grab().toImage();
    dlg.LXLabel3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dlg.LXLabel3, Qt::Key_Tab);
    // Checks the way from the last link back to the bar with a real key; the picture with the
    // focus is taken from this state.
    ASSERT_EQ(QApplication::focusWidget(), dlg.ColorTabs) << "the ring closes at the tab bar";
    EXPECT_NE(dlg.ColorTabs->grab().toImage(), unfocused) << "the focus shows on the tab bar";
    QTest::keyClick(dlg.ColorTabs, Qt::Key_Right);
    EXPECT_EQ(dlg.pcMain->currentWidget(), dlg.tsEyeRelaxing);

    // The links take Enter and Space, and show the focus.
    dlg.LXLabel2->setFocus(Qt::TabFocusReason);
    // Taken with the focus on the link. Once the focus has moved on, the same link has to look
    // different.
    const QImage linkFocused = dlg.LXLabel2->grab().toImage();
    QTest::keyClick(dlg.LXLabel2, Qt::Key_Return);
    EXPECT_EQ(FBoxes.Shown.size(), 1u) << "the help is missing: its message";
    // With the page in place the same link opens it, this time with the Space key.
    TestUtil::WriteAll(FAppDir.filePath(QStringLiteral("Hilfe/index.html")), "<html></html>");
    QTest::keyClick(dlg.LXLabel2, Qt::Key_Space);
    EXPECT_EQ(shell.Opened.size(), 1);
    dlg.LXLabel1->setFocus(Qt::TabFocusReason);
    EXPECT_NE(dlg.LXLabel2->grab().toImage(), linkFocused);
    // No keeps the window open when "Beenden" asks further down.
    FBoxes.Answers = { mrNo };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dlg.LXLabel2);
    QTest::keyClick(dlg.LXLabel2, Qt::Key_Tab);
    // The Tab before it has left the "Hilfe" link; Space on the last link stands for a click on
    // "Beenden".
    QTest::keyClick(dlg.LXLabel3, Qt::Key_Space);
    ASSERT_FALSE(FBoxes.Shown.empty());
    EXPECT_TRUE(FBoxes.Shown.back().Text.contains(QStringLiteral("wirklich beenden"))) << "\"Beenden\" asks";
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(MainWindowTest, HoldWhileBusyAndTheNaturalBreakHaveTheirControlsAndTheAdministratorsLocks)
{
    {
        TMainDlg& dlg = Create();
        ShowSheet(dlg.tsTimer);
        EXPECT_TRUE(dlg.cbHoldWhileBusy->isChecked());
        EXPECT_TRUE(dlg.cbHoldWhileBusy->isEnabled());
        EXPECT_EQ(dlg.udNaturalBreakMinutes->value(), 5);
        EXPECT_TRUE(dlg.udNaturalBreakMinutes->isEnabled());
        EXPECT_TRUE(dlg.lSettingsBlockedByAdmin->isHidden());
        // The box was ticked, so this click switches the hold off; the stored "0" further down
        // comes from it.
        ClickBox(dlg.cbHoldWhileBusy);
        QLineEdit* minutes = dlg.udNaturalBreakMinutes->findChild<QLineEdit*>(QStringLiteral("eNaturalBreakMinutes"));
        ASSERT_NE(minutes, nullptr);
        minutes->selectAll();
        QTest::keyClicks(minutes, QStringLiteral("12"));
        EXPECT_FALSE(dlg.Preferences().HoldWhileBusy);
        EXPECT_EQ(dlg.Preferences().NaturalBreakMinutes, 12);
        EXPECT_TRUE(dlg.SettingsChanged);
        // Like the idle field, the break belongs to the countdown.
        ClickBox(dlg.rbStartManually);
        EXPECT_FALSE(dlg.udNaturalBreakMinutes->isEnabled());
        EXPECT_TRUE(dlg.cbHoldWhileBusy->isEnabled());
    }
    FDlg.reset();
    // No save is called in the test: both changes are in the file once the window is gone.
    EXPECT_EQ(TLxIni(GetIniName()).ReadString(QStringLiteral("Settings"), QStringLiteral("HoldWhileBusy"), {}), "0");
    EXPECT_EQ(TLxIni(GetIniName()).ReadString(QStringLiteral("Settings"), QStringLiteral("NaturalBreakMinutes"), {}), "12");

    // The administrator's values win, lock the controls and show the notice.
    const struct {
        const char* Key;
        const char* Value;
    } locks[] = { { "HoldWhileBusy", "1" }, { "NaturalBreakMinutes", "30" } };
    for (const auto& l : locks) {
        FDlg.reset();
        QFile::remove(GetPrivateAppDataDir(QStringLiteral("SettingsA.ini")));
        Right(QLatin1String(l.Key), QLatin1String(l.Value));
        // The first window stored the manual start type, under which the break field would be
        // disabled for a reason other than the lock.
        Store(QStringLiteral("StartType"), QStringLiteral("stTimer"));
        TMainDlg& dlg = Create();
        ShowSheet(dlg.tsTimer);
        // True for the row that locks the hold; the break is then free, and the other way round.
        const bool hold = QLatin1String(l.Key) == QLatin1String("HoldWhileBusy");
        EXPECT_EQ(dlg.cbHoldWhileBusy->isEnabled(), !hold) << l.Key;
        EXPECT_EQ(dlg.udNaturalBreakMinutes->isEnabled(), hold) << l.Key;
        EXPECT_EQ(dlg.Preferences().HoldWhileBusy, hold) << "user's 0, administrator's 1";
        // Under the lock of the hold the user's own 12 from the first part is in effect, under the
        // other lock the administrator's 30.
        EXPECT_EQ(dlg.Preferences().NaturalBreakMinutes, hold ? 12 : 30);
        EXPECT_EQ(dlg.cbHoldWhileBusy->isChecked(), dlg.Preferences().HoldWhileBusy);
        EXPECT_EQ(dlg.udNaturalBreakMinutes->value(), dlg.Preferences().NaturalBreakMinutes);
        EXPECT_FALSE(dlg.lSettingsBlockedByAdmin->isHidden()) << l.Key;
        // Reached anyway, the handlers leave the values alone.
        dlg.cbHoldWhileBusy->setChecked(!dlg.cbHoldWhileBusy->isChecked());
        // 3 differs from 12 and from 30, so a value that slipped through would show.
        dlg.udNaturalBreakMinutes->setValue(3);
        if (hold) {
            EXPECT_TRUE(dlg.Preferences().HoldWhileBusy);
        } else {
            EXPECT_EQ(dlg.Preferences().NaturalBreakMinutes, 30);
        }
    }
}

TEST_F(MainWindowTest, NoCaptionOfTheTimerSheetWraps)
{
    TMainDlg& dlg = Create();
    ShowSheet(dlg.tsTimer);
    for (QAbstractButton* b : dlg.tsTimer->findChildren<QAbstractButton*>()) {
        if (!b->isVisible())
            continue;
        // The ampersand of a shortcut takes no room on the screen and would make the text seem
        // wider.
        const QString text = QString(b->text()).remove(QLatin1Char('&'));
        int need = b->fontMetrics().horizontalAdvance(text);
        // A check box or radio button also needs room for its box and the gap behind it. A text of
        // 100 with a box of 16 and a gap of 6 needs 122.
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            need += b->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                + b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        EXPECT_GE(b->width(), need) << b->objectName().toStdString() << ": \"" << text.toStdString() << "\"";
    }
    // The title of a group box is set in from its edges, so a reserve of 16 pixels is added to the
    // width of the text.
    for (QGroupBox* g : dlg.tsTimer->findChildren<QGroupBox*>())
        EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 16) << g->objectName().toStdString();
}

TEST_F(MainWindowTest, TextsAsTheUserReadsThem)
{
    TMainDlg& dlg = Create();
    EXPECT_EQ(dlg.acActivePauseSelNone->text(), QStringLiteral("Keine auswählen"));
    // All labels are gathered in one text, so the checks do not depend on which label carries the
    // sentence. The correct wording has to be there, and the misspelt word must not occur anywhere
    // in them.
    QStringList texts;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("durch Bildschirmarbeit belasteten Augen")));
    EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("Bildschrim")));
}

} // namespace
