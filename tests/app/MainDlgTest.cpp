// The main window at start-up and shutdown: balloon, exit question, close
// button, session end, the notification-icon menu and the preferences as
// the window reads and writes them.
#include "AppInfo.h"
#include "ExerciseObj.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "Clock.h"
#include "LxIndy.h"
#include "LxIni.h"
#include "LxMadExcept.h"
#include "Main.h"
#include "MvdApplication.h"
#include "Scheduler.h"
#include "SessionEnd.h"
#include "SingleInstance.h"
#include "TestUtil.h"
#include "TrayIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

namespace {

// The full text of the exit question, compared character for character, the line breaks before the
// last sentence included. The tests of the exit command, the notification menu and the close
// button share it, so a new wording is entered here once.
const QString ExitQuestionText = QStringLiteral(
    "Wenn Sie Movendo beenden, werden keine Übungen mehr zeitgesteuert ausgeführt. Mit \"Minimieren\" können Sie "
    "das Fenster schließen, ohne das Programm zu beenden.\r\n\r\nMovendo wirklich beenden?");

// Runs three rounds because handling the events of one round can bring new ones, such as those
// that follow a show or a change of window state. It does not wait: what arrives after the third
// round stays in the queue for the next call.
void ProcessEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Gives each test its own program folder and home, so the settings file and the administrator's
// file start out empty of other tests' values. A test writes what the window shall find with Store
// and Right, builds the window with Create, drives it, and then checks three records: the message
// boxes in FBoxes, the balloon texts in FBalloons and the written keys through Stored.
class MainDlgTest : public ::testing::Test {
protected:
    // The order matters: HOME is redirected first, then the resulting settings path is checked,
    // and the first write comes last.
    void SetUp() override
    {
        // A temporary folder that could not be created must stop the test here. After a fatal
        // failure in SetUp, GoogleTest skips the test body.
        ASSERT_TRUE(FAppDir.isValid() && FHome.isValid());
        // A home of its own: test cases may run side by side.
        FOldHome = qgetenv("HOME");
        qputenv("HOME", FHome.path().toLocal8Bit());
        SetAppDir(FAppDir.path()); // no rights file and no catalogue beside the test program
        // Guards the settings of the person running the tests: if the path did not lie in the
        // temporary home, the function would end before Store writes.
        ASSERT_TRUE(GetIniName().startsWith(FHome.path()));
        // Without this key the window would show the health note at its first showing, and the
        // tests that count message boxes would be one off.
        Store(QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0")); // not the first run
    }
    void TearDown() override
    {
        // The window goes first, while HOME and the program folder still point to the temporary
        // folders. It also has to go before the fixture's members do, because the balloon handler
        // connected in Create refers to FBalloons, which is destroyed before FDlg.
        FDlg.reset();
        SetAppDir(QString());
        qputenv("HOME", FOldHome);
    }

    // Writes one key of the user's preferences as text; numbers and switches are given as "42" or
    // "0". Opening the file anew for each call keeps no state between the test and the window.
    static void Store(const QString& Key, const QString& Value)
    {
        TLxIni(GetIniName()).WriteString(QStringLiteral("Settings"), Key, Value);
    }
    // The default "<fehlt>" makes an absent key distinguishable from an empty or a written value,
    // so a test can also prove that a key was removed.
    static QString Stored(const QString& Key)
    {
        return TLxIni(GetIniName()).ReadString(QStringLiteral("Settings"), Key, QStringLiteral("<fehlt>"));
    }
    // Writes to the "Rights" section of a second file, SettingsA.ini, which holds the
    // administrator's decisions. The tests write it before Create, so that the window finds it
    // when it is built.
    static void Right(const QString& Key, const QString& Value)
    {
        TLxIni(GetPrivateAppDataDir(QStringLiteral("SettingsA.ini"))).WriteString(QStringLiteral("Rights"), Key, Value);
    }

    // Builds the window and keeps it in FDlg; the returned reference is valid until FDlg is reset
    // or Create runs again. With Show false the window stays hidden, as when the program rests in
    // the notification area. The new window is constructed before the assignment destroys an old
    // one, so a test that needs two in turn calls FDlg.reset() in between.
    TMainDlg& Create(bool Show = true)
    {
        FDlg = std::make_unique<TMainDlg>();
        FDlg->SetTitle();
        FDlg->ShowTaskIcon();
        // Connected before the window is shown, so a balloon at the first minimising is recorded.
        // The list belongs to the fixture and goes on growing when a test builds a second window.
        QObject::connect(
            FDlg.get(), &TMainDlg::BaloonShown, [this](const QString&, const QString& Text) { FBalloons << Text; });
        if (Show) {
            FDlg->show();
            ProcessEvents();
        }
        return *FDlg;
    }
    void Minimise()
    {
        // Adds the minimised flag to the present state instead of replacing it. The events are
        // then processed, so that the window has reacted before the caller checks balloons or
        // stored keys.
        FDlg->setWindowState(FDlg->windowState() | Qt::WindowMinimized);
        ProcessEvents();
    }

    QTemporaryDir FAppDir;
    QTemporaryDir FHome;
    QByteArray FOldHome;
    TFakeMessageBoxes FBoxes;
    std::unique_ptr<TMainDlg> FDlg;
    // Texts of the balloons in the order shown; their titles are dropped.
    QStringList FBalloons;
};

TEST_F(MainDlgTest, BalloonAtFirstTwoMinimisationsOnlyAndZeigenLeavesTheCount)
{
    TMainDlg& dlg = Create();
    for (int i = 0; i < 4; ++i) {
        Minimise();
        dlg.WndFromTaskIco();
        ProcessEvents();
    }
    // Four rounds of minimising and restoring give two balloons. This check is fatal because
    // front() below needs a list that is not empty.
    ASSERT_EQ(FBalloons.size(), 2);
    EXPECT_EQ(FBalloons.front(),
        QStringLiteral("Mit dem Hantel-Symbol in der Taskleistenecke können Sie Movendo wieder öffnen, wenn Sie es "
                       "geschlossen haben."));
    // The stored number is neither the count of balloons, 2, nor that of minimisations, 4: it
    // comes to rest at 3.
    EXPECT_EQ(Stored(QStringLiteral("ShowBaloonCount")), QStringLiteral("3"));

    // Asking for the balloon with the button works beyond the limit of two and leaves the stored
    // count at 3.
    dlg.Button1->click();
    EXPECT_EQ(FBalloons.size(), 3);
    EXPECT_EQ(Stored(QStringLiteral("ShowBaloonCount")), QStringLiteral("3"));
}

TEST_F(MainDlgTest, ExitQuestionAndAfterNoTheCloseButtonAsksAgain)
{
    TMainDlg& dlg = Create();
    // Taken in this order: No for the exit command, Yes for the close button further down.
    FBoxes.Answers = { mrNo, mrYes };
    dlg.acExit->trigger();
    ASSERT_EQ(FBoxes.Shown.size(), 1u);
    EXPECT_EQ(FBoxes.Shown[0].Text, ExitQuestionText);
    EXPECT_EQ(FBoxes.Shown[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(FBoxes.Shown[0].Buttons, mbYesNo);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isMinimized());
    // The exit command sets AllowClose, and No does not take it back. That is why close() below
    // leads to the question instead of minimising.
    EXPECT_TRUE(dlg.AllowClose) << "stays true after No";

    dlg.close();
    ASSERT_EQ(FBoxes.Shown.size(), 2u) << "the close button asks instead of minimising";
    EXPECT_EQ(FBoxes.Shown[1].Text, ExitQuestionText);
    EXPECT_FALSE(dlg.isVisible()) << "closed after Yes";
}

TEST_F(MainDlgTest, ExitFromTheNotificationMenuWhileTheWindowIsHidden)
{
    // The window is never shown here, so the question has to appear without a visible main window
    // behind it.
    TMainDlg& dlg = Create(false);
    FBoxes.Answers = { mrYes };
    dlg.menClose->trigger();
    ASSERT_EQ(FBoxes.Shown.size(), 1u);
    EXPECT_EQ(FBoxes.Shown[0].Text, ExitQuestionText);
    EXPECT_TRUE(dlg.AllowClose);
}

TEST_F(MainDlgTest, CloseButtonFollowsTheAdministratorsExitWithXButton)
{
    {
        TMainDlg& dlg = Create();
        EXPECT_FALSE(dlg.AllowClose);
        // close() returns false when the window refuses its close event; without the right it
        // minimises itself instead.
        EXPECT_FALSE(dlg.close());
        EXPECT_TRUE(FBoxes.Shown.empty()) << "no question";
        EXPECT_TRUE(dlg.isMinimized());
        EXPECT_EQ(FBalloons.size(), 1);
    }
    // Ends the first window before the right is written, so that the second one is built alone and
    // reads the new value.
    FDlg.reset();
    Right(QStringLiteral("ExitWithXButton"), QStringLiteral("1"));
    TMainDlg& dlg = Create();
    EXPECT_TRUE(dlg.AllowClose);
    FBoxes.Answers = { mrNo };
    EXPECT_FALSE(dlg.close());
    ASSERT_EQ(FBoxes.Shown.size(), 1u);
    EXPECT_EQ(FBoxes.Shown[0].Text, ExitQuestionText);
    // close() returned false in both halves of the test. This line tells them apart: here No
    // refused the closing, and the window was not minimised instead.
    EXPECT_FALSE(dlg.isMinimized());
}

TEST_F(MainDlgTest, SessionEndSignalWritesThePreferencesWithoutAQuestion)
{
    TMainDlg& dlg = Create();
    dlg.AllowClose = true; // would ask on a normal close
    TSessionEndWatcher watcher;
    // Has to be fatal: without an active watcher the default action of SIGTERM would end the whole
    // test program at raise() below.
    ASSERT_TRUE(watcher.IsActive());
    QObject::connect(&watcher, &TSessionEndWatcher::SessionEnding, &dlg, &TMainDlg::SessionEndSignal);
    // An unsaved change, made so that the stored "42" can stem from nothing but the end of the
    // session.
    dlg.udIdleTime->setValue(42);
    QDialog question(&dlg); // an open dialog is cancelled
    question.setModal(true);
    question.show();
    ProcessEvents();

    // The signal reaches the window by way of the watcher's SessionEnding, and the events are
    // processed before the results are checked.
    std::raise(SIGTERM);
    ProcessEvents();

    EXPECT_EQ(Stored(QStringLiteral("IdleTime")), QStringLiteral("42"));
    EXPECT_FALSE(question.isVisible());
    EXPECT_EQ(question.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.TaskIcon->isVisible());
    // AllowClose was set to true above, which otherwise leads to the question; the ended session
    // takes precedence.
    EXPECT_TRUE(dlg.close()) << "the window closes without the exit question";
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(MainDlgTest, SessionManagerEndDoesNotBlockOnTheNotificationArea)
{
    TMainDlg& dlg = Create();
    dlg.udEyeRelaxingAfter->setValue(5);
    // The two steps of a session end are called directly: the window first agrees, then
    // WMEndSession saves and hides the icon. No watcher and no signal take part.
    EXPECT_TRUE(dlg.WMQueryEndSession());
    dlg.WMEndSession();
    EXPECT_EQ(Stored(QStringLiteral("EyeRelaxingAfter")), QStringLiteral("5"));
    EXPECT_FALSE(dlg.TaskIcon->isVisible());
    EXPECT_TRUE(dlg.close()) << "closing no longer minimises to the notification area";
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(MainDlgTest, SessionCheckpointSavesButOnlyTheSessionsEndEndsIt)
{
    // Qt's own handling of a request to quit, which ends the test's event
    // loops, is held back; the watcher's filter comes first.
    struct TSwallowQuit : QObject {
        // Returning true stops the event, so a request to quit does not reach the application
        // object; other events pass.
        bool eventFilter(QObject*, QEvent* Event) override { return Event->type() == QEvent::Quit; }
    } swallow;
    // Must come before the watcher is made. Qt asks the filter installed last first, so the
    // watcher still sees the quit event before this one swallows it.
    qApp->installEventFilter(&swallow);
    TMainDlg& dlg = Create();
    TSessionEndWatcher watcher;
    QObject::connect(&watcher, &TSessionEndWatcher::SessionEnding, &dlg, &TMainDlg::SessionEndSignal);
    dlg.udIdleTime->setValue(33);

    // A checkpoint: the session manager asks to save, and nothing ends.
    dlg.CommitDataRequest();
    EXPECT_EQ(Stored(QStringLiteral("IdleTime")), QStringLiteral("33"));
    EXPECT_TRUE(dlg.TaskIcon->isVisible()) << "the icon stays";
    EXPECT_FALSE(dlg.close()) << "the close button minimises as before";
    EXPECT_TRUE(dlg.isMinimized());
    // Undoes the minimising just checked, so that the exit command meets an open window again.
    dlg.showNormal();
    FBoxes.Answers = { mrNo };
    dlg.acExit->trigger();
    EXPECT_EQ(FBoxes.Shown.size(), 1u) << "the exit command still asks";
    EXPECT_TRUE(dlg.isVisible());

    // The end of the session: the session manager asks the program to quit.
    dlg.udIdleTime->setValue(34);
    QEvent quit(QEvent::Quit);
    // sendEvent delivers at once, so the results can be checked without processing events first.
    // The new value 34 tells this save from the 33 of the checkpoint.
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(Stored(QStringLiteral("IdleTime")), QStringLiteral("34"));
    EXPECT_FALSE(dlg.TaskIcon->isVisible());
    EXPECT_TRUE(dlg.close()) << "the window closes without the exit question";
    // Still the one question of the exit command; the end of the session added none.
    EXPECT_EQ(FBoxes.Shown.size(), 1u);
}

TEST_F(MainDlgTest, NotificationMenuInOrder)
{
    TMainDlg& dlg = Create(false);
    // Separators are recorded as "-", so the comparison covers the grouping of the menu as well as
    // the order of its items.
    QStringList items;
    for (QAction* a : dlg.popTray->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items,
        (QStringList { QStringLiteral("Öffnen..."), QStringLiteral("-"), QStringLiteral("&Aktivpause starten"),
            QStringLiteral("Augen&relaxing starten"), QStringLiteral("&Vitalizer starten"), QStringLiteral("-"),
            QStringLiteral("Weiter"), QStringLiteral("Pau&sieren"), QStringLiteral("-"),
            QStringLiteral("Beenden...") }));
    QStringList timed;
    for (QAction* a : dlg.popPauseTimed->actions())
        timed << a->text();
    EXPECT_EQ(timed,
        (QStringList { QStringLiteral("30 Minuten"), QStringLiteral("1 Stunde"), QStringLiteral("2 Stunden"),
            QStringLiteral("bis morgen") }));
    EXPECT_TRUE(dlg.ffnen1->font().bold()) << "the default item";
    EXPECT_FALSE(dlg.TaskIcon->icon().isNull());
    EXPECT_EQ(dlg.TaskIcon->contextMenu(), dlg.popTray);

    // A made-up remaining time; entering the icon with the mouse puts it behind the title, which
    // gives "Movendo 4.0 - 01:02:03".
    dlg.Scheduler().TimeToGoStr = QStringLiteral("01:02:03");
    dlg.TaskIconMouseEnter();
    EXPECT_EQ(dlg.TaskIcon->toolTip(), QStringLiteral("Movendo 4.0 - 01:02:03"));
}

TEST_F(MainDlgTest, IconClickAndSecondStartBringTheWindowBackUnlessAModalWindowIsOpen)
{
    TMainDlg& dlg = Create(false);
    ASSERT_FALSE(dlg.isVisible());
    {
        // Stands for a prompter waiting for an answer. While it is open, a click on the icon must
        // not bring up the window; the block ends its life before the second click.
        QDialog prompter;
        prompter.setModal(true);
        prompter.show();
        ProcessEvents();
        dlg.TaskIconMouseDown();
        EXPECT_FALSE(dlg.isVisible());
    }
    ProcessEvents();
    dlg.TaskIconMouseDown();
    EXPECT_TRUE(dlg.isVisible());

    dlg.hide();
    // A message that is not MYMSG_MUTEX is declined and leaves the window hidden.
    EXPECT_FALSE(dlg.NewWindowProc("Hallo"));
    EXPECT_FALSE(dlg.isVisible());
    MYMSG_MUTEX = MvdUniqueAppName.toUtf8();
    EXPECT_TRUE(dlg.NewWindowProc(MYMSG_MUTEX));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isMinimized());
}

TEST_F(MainDlgTest, QuittingRightAfterStartWritesNothingButEveryMinimisingAfterAChangeDoes)
{
    // Removes the key written in SetUp as well, so this counts as the very first start.
    QFile::remove(GetIniName());
    Create();
    FBoxes.Shown.clear();
    // The whole file is kept as bytes, so the later comparison notices a rewritten value, an added
    // key or a changed order alike.
    const QByteArray afterStart = TestUtil::ReadAll(GetIniName());
    EXPECT_FALSE(afterStart.isEmpty()) << "the first start writes the one-time key";
    FBoxes.Answers = { mrYes };
    FDlg->acExit->trigger();
    FDlg.reset();
    EXPECT_EQ(TestUtil::ReadAll(GetIniName()), afterStart);

    TMainDlg& dlg = Create();
    dlg.cbShowWindowAtStart->setChecked(false);
    Minimise();
    EXPECT_EQ(Stored(QStringLiteral("ShowWindowAtStart")), QStringLiteral("0"));
    dlg.WndFromTaskIco();
    // The file now says 1 while the window still holds 0. The second minimising has no new change
    // to save, so finding 0 again proves that it wrote all the same.
    Store(QStringLiteral("ShowWindowAtStart"), QStringLiteral("1")); // changed behind the window's back
    Minimise();
    EXPECT_EQ(Stored(QStringLiteral("ShowWindowAtStart")), QStringLiteral("0")) << "written again";
}

TEST_F(MainDlgTest, StoredPreferencesReachTheControls)
{
    QFile::remove(GetIniName());
    Store(QStringLiteral("TimerActive"), QStringLiteral("0"));
    // Out of range on purpose, like the interval of 900 below: the sound index is read as 3 and
    // the interval as 500.
    Store(QStringLiteral("PrompterSound"), QStringLiteral("9"));
    Store(QStringLiteral("ExerciseIntervall"), QStringLiteral("900"));
    Store(QStringLiteral("IdleTime"), QStringLiteral("7"));
    Store(QStringLiteral("EyeRelaxingAfter"), QStringLiteral("3"));
    Store(QStringLiteral("ShowWindowAtStart"), QStringLiteral("0"));
    TMainDlg& dlg = Create(false);
    EXPECT_FALSE(dlg.HasControls()) << "resting in the notification area needs no controls";
    EXPECT_EQ(dlg.ExerciseIntervall(), 500);
    // Builds the controls without showing the window; the checks below may touch them from here
    // on.
    dlg.EnsureControls();
    EXPECT_TRUE(dlg.rbStartManually->isChecked());
    EXPECT_EQ(dlg.StartType, stManually);
    EXPECT_EQ(dlg.PrompterSoundIndex(), 3);
    EXPECT_FALSE(dlg.btnActivePausePrompter->isEnabled()) << "Kein Sound";
    EXPECT_EQ(dlg.udExerciseIntervall->value(), 500);
    // The countdown uses the limited interval: 500 minutes make 30000 seconds.
    EXPECT_EQ(dlg.Scheduler().SecondsToGo, 500 * 60);
    EXPECT_EQ(dlg.udIdleTime->value(), 7);
    EXPECT_EQ(dlg.udEyeRelaxingAfter->value(), 3);
    EXPECT_FALSE(dlg.ShowWindowAtStart());
    EXPECT_FALSE(dlg.SettingsChanged) << "loading the controls is no change";
    EXPECT_FALSE(dlg.StartUp);
    // The older key TimerActive with the value 0 was turned into StartType "stManually" and then
    // removed.
    EXPECT_EQ(Stored(QStringLiteral("TimerActive")), QStringLiteral("<fehlt>"));
    EXPECT_EQ(Stored(QStringLiteral("StartType")), QStringLiteral("stManually"));
    EXPECT_EQ(Stored(QStringLiteral("ShowHealthDisclaimer")), QStringLiteral("0"))
        << "also when the window was not shown";
    EXPECT_TRUE(FBoxes.Shown.empty()) << "the health note waits for the window";
}

TEST_F(MainDlgTest, FixedIntervalOverridesTheStoredOneAndIsWrittenBack)
{
    Right(QStringLiteral("FixedInterval"), QStringLiteral("45"));
    Store(QStringLiteral("ExerciseIntervall"), QStringLiteral("30"));
    TMainDlg& dlg = Create();
    EXPECT_EQ(dlg.udExerciseIntervall->value(), 45);
    EXPECT_FALSE(dlg.udExerciseIntervall->isEnabled());
    EXPECT_TRUE(dlg.udIdleTime->isEnabled());
    // Changes another field so that there is something to save. The minimising then writes the
    // imposed 45 over the user's 30.
    dlg.udIdleTime->setValue(21);
    Minimise();
    EXPECT_EQ(Stored(QStringLiteral("ExerciseIntervall")), QStringLiteral("45"));
}

TEST_F(MainDlgTest, ForbiddenStartTypeFallsBackAndShowsTheNotice)
{
    Right(QStringLiteral("AllowExercisesStartTimer"), QStringLiteral("0"));
    TMainDlg& dlg = Create(false);
    EXPECT_EQ(dlg.StartType, stManually);
    dlg.EnsureControls();
    EXPECT_TRUE(dlg.rbStartManually->isChecked());
    EXPECT_FALSE(dlg.rbStartTimer->isEnabled());
    // isHidden() is used because isVisible() would be false for any label of a window that was not
    // shown.
    EXPECT_FALSE(dlg.lSettingsBlockedByAdmin->isHidden());
}

TEST_F(MainDlgTest, CatalogueIsLoadedIntoTheSixListsAndSelectionsAreStored)
{
    // Switches from the empty program folder to the catalogue supplied at build time.
    SetAppDir(QStringLiteral(MOVENDO_DATA_DIR));
    TMainDlg& dlg = Create(false);
    EXPECT_GT(dlg.ActivePause().Count(), 0);
    EXPECT_GT(dlg.EyeRelaxing().Count(), 0);
    EXPECT_GT(dlg.Vitalizer().Count(), 0);
    EXPECT_GT(dlg.FitnessTip().Count(), 0);
    EXPECT_GT(dlg.VitalizerSound().Count(), 0);
    EXPECT_EQ(dlg.ExerciseSound().Count(), 0) << "only from the own music folder";
    // Handing out an exercise changes the queue: the next write point stores it.
    ASSERT_GE(dlg.ActivePause().GetNextExerciseIndex(), 0);
    // Set by hand so that the exit writes; without a change it would leave the file as it was.
    dlg.SettingsChanged = true;
    FBoxes.Answers = { mrYes };
    dlg.acExit->trigger();
    FDlg.reset();
    TLxIni ini(GetIniName());
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("ActivePause")));
    EXPECT_GT(ini.ReadInteger(QStringLiteral("ActivePause.Order"), QStringLiteral("count"), 0), 0);
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("EyeRelaxing")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Vitalizer")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("FitnessTip")));
}

TEST_F(MainDlgTest, HealthNoteAtTheFirstShowingOfTheFirstRunOnly)
{
    QFile::remove(GetIniName());
    TMainDlg& dlg = Create();
    ASSERT_EQ(FBoxes.Shown.size(), 1u);
    EXPECT_EQ(FBoxes.Shown[0].Text,
        QStringLiteral("Sie sollten Informationen aus Movendo niemals als alleinige Quelle für gesundheitsbezogene "
                       "Entscheidungen verwenden. Bei gesundheitlichen Beschwerden fragen Sie Ihren Arzt oder "
                       "Apotheker."));
    EXPECT_EQ(FBoxes.Shown[0].Type, TMsgDlgType::mtInformation);
    dlg.hide();
    dlg.show();
    ProcessEvents();
    EXPECT_EQ(FBoxes.Shown.size(), 1u);
    // A second window on the same settings file plays the second run.
    FDlg.reset();
    Create();
    EXPECT_EQ(FBoxes.Shown.size(), 1u) << "not in the second run";
}

} // namespace

namespace {

TEST(QtTranslation, StandardButtonsSpeakGerman)
{
    ASSERT_TRUE(TMvdApplication::InstallGermanQtTranslation()) << "qt6-translations-l10n installed?";
    // The lookup needs the exact context and source text, the ampersand included.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

} // namespace

namespace {
// Answers every transfer with a version file that announces nothing new.
class TCountingHttp final : public TLxHttpClient {
public:
    // Takes the counter by reference because the factory makes a new client for each request; the
    // sum has to live in the test.
    explicit TCountingHttp(int& Count)
        : FCount(Count)
    {
    }
    QByteArray Get(const QString& Url, qint64) override
    {
        FLastUrl = Url;
        ++FCount;
        // The same version as the running program, so the check finds nothing to announce and no
        // message box appears.
        return "MVD:4.0\r\n";
    }
    void GetToFile(const QString&, const QString&, qint64) override { }
    qint64 Head(const QString&) override { return -1; }

private:
    int& FCount;
};
} // namespace

TEST_F(MainDlgTest, SilentUpdateCheckWhenTheWindowIsFirstShownUnlessTheAdminSwitchedItOff)
{
    int fetches = 0;
    // The factory is shared by the whole program and its function refers to a local variable, so
    // it has to be taken back before the test returns.
    SetLxHttpFactory([&fetches] { return std::make_unique<TCountingHttp>(fetches); });
    for (bool allowed : { false, true }) {
        SCOPED_TRACE(allowed);
        Right(QStringLiteral("OnlineUpdate"), allowed ? QStringLiteral("1") : QStringLiteral("0"));
        fetches = 0;
        TMainDlg& dlg = Create();
        // Hiding and showing again must not fetch a second time: the expected count stays at one,
        // or at zero without the right.
        dlg.hide();
        dlg.show();
        ProcessEvents();
        EXPECT_EQ(fetches, allowed ? 1 : 0) << "once, at the first showing";
        FDlg.reset();
    }
    SetLxHttpFactory(nullptr);
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(MainDlgTest, CrashFlagOfTheCrashReporterForcesTheNextCheckOnce)
{
    int fetches = 0;
    SetLxHttpFactory([&fetches] { return std::make_unique<TCountingHttp>(fetches); });
    const QString savedExceptIni = ExceptIniFile;
    ExceptIniFile = GetExceptIniFile(MvdVendorID);
    // Checked a moment ago: not due by the interval.
    TLxIni(QStringLiteral("Software\\Arkwell\\Common\\MVD"), sifRegistry)
        .WriteDateTime(QStringLiteral("UpdateCheck"), QStringLiteral("LastCheck"), Clock().Now());
    // The check just noted as done would keep the next one from being due, so a fetch at the
    // following Create can come from this flag alone.
    MarkNeedsUpdateCheck();
    Create();
    EXPECT_EQ(fetches, 1);
    // The default is true, so a missing key would fail here: the flag must have been written back
    // as false.
    EXPECT_FALSE(TLxIni(ExceptIniFile).ReadBool(ProgramFileName(), QStringLiteral("NeedsUpdateCheck"), true));
    FDlg.reset();
    Create();
    EXPECT_EQ(fetches, 1) << "the flag was cleared";
    ExceptIniFile = savedExceptIni;
    SetLxHttpFactory(nullptr);
}
