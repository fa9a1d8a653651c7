// The scheduler as the main window wires it: the countdown box, the pause
// action in the window and the notification menu, and the menu's starts.
#include "AppHome.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "PlayerProcess.h"
#include "Scheduler.h"
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SchedulerMainDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no window is built on an
        // unusable home directory.
        ASSERT_TRUE(FEnv.IsValid());
    }
    // The window goes first, while the home directory and the fakes it was built with still exist.
    void TearDown() override { FDlg.reset(); }
    // An active pause in the program's data.
    void AddActivePause(const QString& Name = QStringLiteral("Nacken"))
    {
        const QString dir = FAppDir.filePath("Data/Activepause");
        ASSERT_TRUE(QDir().mkpath(dir));
        // The file is closed and flushed when page leaves scope, so the text is on disk before a
        // later Create builds the window.
        QFile page(dir + "/" + Name + ".htm");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>" + Name.toUtf8() + "</body></html>");
    }
    // Exercise files have to be written before this call: the tests read the counts of the lists
    // straight afterwards, with no reload in between. The returned reference stays valid until
    // TearDown or another Create replaces the window.
    TMainDlg& Create()
    {
        FDlg = std::make_unique<TMainDlg>();
        FDlg->SetTitle();
        FDlg->StartTimerIfPossible();
        FDlg->StartTimerFixedAndPossible();
        FDlg->EnsureControls();
        return *FDlg;
    }

    TAppHome FEnv;
    // A reference into FEnv, so FEnv has to be declared before it.
    QTemporaryDir& FAppDir = FEnv.AppDir;
    TFakeMessageBoxes FBoxes;
    TFakeIdleTime FIdle;
    std::unique_ptr<TMainDlg> FDlg;
};

TEST_F(SchedulerMainDlgTest, CountdownRunsWithASelectionAndThePauseActionStopsIt)
{
    AddActivePause();
    TMainDlg& dlg = Create();
    EXPECT_EQ(dlg.ActivePause().Count(), 1);
    TScheduler& s = dlg.Scheduler();
    EXPECT_TRUE(s.IsRunning);
    EXPECT_EQ(dlg.Timer, s.Timer());
    EXPECT_TRUE(dlg.Timer->isActive());
    // 150 minutes are 9000 seconds. The first second is counted at the start, which leaves 8999,
    // shown as 02:29:59.
    EXPECT_EQ(dlg.lCountDown->text(), "02:29:59"); // the default interval of 150 minutes
    EXPECT_FALSE(dlg.shpNotRunning->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.btnTogglePause->text(), "Pause");

    // The timer ticks on its own: the label moves on within a few seconds.
    QEventLoop loop;
    // An upper limit for the wait: without a tick the loop still ends after five seconds, and the
    // label checks below then fail instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The queued connection delays the quit until the directly connected handlers of the same
    // timeout have run, so the label has its new value when the loop ends.
    QObject::connect(dlg.Timer, &QTimer::timeout, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
    // Together the two checks accept 02:29:50 to 02:29:58, which leaves room for a slow machine
    // but demands at least one counted second.
    EXPECT_TRUE(dlg.lCountDown->text().startsWith("02:29:5")) << dlg.lCountDown->text().toStdString();
    EXPECT_NE(dlg.lCountDown->text(), "02:29:59");

    dlg.acTogglePause->trigger(); // also the notification menu's item
    EXPECT_FALSE(s.IsRunning);
    EXPECT_EQ(dlg.lCountDown->text(), "Timer pausiert!");
    EXPECT_TRUE(dlg.shpNotRunning->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.btnTogglePause->text(), "Weiter");
    dlg.TaskIconMouseEnter();
    EXPECT_EQ(dlg.TaskIcon->toolTip(), "Movendo 4.0 - Timer pausiert!");

    dlg.btnTogglePause->click();
    EXPECT_TRUE(s.IsRunning);

    dlg.rbStartManually->click();
    EXPECT_FALSE(s.IsRunning);
    EXPECT_EQ(dlg.lCountDown->text(), "Timer ist aus!");
    EXPECT_FALSE(dlg.acTogglePause->isEnabled());
    EXPECT_FALSE(dlg.btnTogglePause->isEnabled());
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(SchedulerMainDlgTest, WithoutExercisesThePauseActionAndTheMenuStartsExplain)
{
    TMainDlg& dlg = Create();
    EXPECT_EQ(dlg.lCountDown->text(), "Timer pausiert!");
    dlg.acTogglePause->trigger();
    dlg.menActivePause->trigger();
    dlg.menEyeRelaxing->trigger();
    dlg.menVitalizer->trigger();
    // One box for each of the four triggers, in the order they were made. The count is asserted
    // because the lines below index into the list.
    ASSERT_EQ(FBoxes.Shown.size(), 4);
    EXPECT_TRUE(FBoxes.Shown[0].Text.startsWith("Es sind keine Übungen für den zeitgesteuerten Start ausgewählt."));
    EXPECT_EQ(FBoxes.Shown[1].Text, "Es sind keine Aktivpausen vorhanden.");
    EXPECT_EQ(FBoxes.Shown[2].Text, "Es sind keine Augenrelaxings vorhanden.");
    EXPECT_EQ(FBoxes.Shown[3].Text, "Es sind keine Vitalizer vorhanden.");
}

TEST_F(SchedulerMainDlgTest, TheMenuStartsAnActivePauseAndTheCountdownBeginsAgain)
{
    AddActivePause();
    TMainDlg& dlg = Create();
    // A value far from the full 9000 seconds, so that a reset of the countdown can be told from
    // one that was left alone.
    dlg.Scheduler().SecondsToGo = 100;
    // A stand-in for the player program: it reports the exercise it got
    // and closes its window at once.
    dlg.Player().Program = QStringLiteral(FAKE_PLAYER);
    dlg.Player().Arguments = { QStringLiteral("close") };
    QStringList reports;
    dlg.Player().OnDiagnostic = [&](const QString& What, const QString& Detail) {
        reports << What + QLatin1Char('=') + Detail;
        EXPECT_FALSE(dlg.isEnabled()) << "the window waits for the player";
    };
    // The checks that follow depend on this call returning only after the player has closed.
    // Nothing here runs an event loop of its own.
    dlg.menActivePause->trigger();
    EXPECT_TRUE(reports.contains(QStringLiteral("shown=Übung 1"))) << reports.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(dlg.isEnabled());
    // Exactly 9000 and not 8999: after a start from the menu the countdown is set to the full
    // interval without a second being counted at once.
    EXPECT_EQ(dlg.Scheduler().SecondsToGo, 150 * 60);
    EXPECT_TRUE(dlg.Timer->isActive()) << "the hold ended";
    EXPECT_TRUE(dlg.SettingsChanged) << "the queue moved";
}

TEST_F(SchedulerMainDlgTest, AStartWhileAnExerciseIsOnScreenChangesNothing)
{
    AddActivePause(QStringLiteral("Nacken"));
    AddActivePause(QStringLiteral("Schultern")); // two: the queue shows what is taken
    TMainDlg& dlg = Create();
    ASSERT_EQ(dlg.ActivePause().Count(), 2);
    dlg.Scheduler().SecondsToGo = 100;
    // The stand-in player shows the exercise and waits until it is closed.
    dlg.Player().Program = QStringLiteral(FAKE_PLAYER);
    dlg.Player().Arguments = { QStringLiteral("wait") };
    int shown = 0;
    bool checked = false;
    dlg.Player().OnDiagnostic = [&](const QString& What, const QString&) {
        // Because of the short circuit, shown counts only the "shown" reports. A second one would
        // raise it to 2 and return here, so the nested starts are tried just once.
        if (What != QLatin1String("shown") || ++shown > 1)
            return;
        // The user picks "Aktivpause starten" again while the first is on screen.
        QTimer::singleShot(0, &dlg, [&] {
            const std::string queue = dlg.ActivePause().Order().join(',').toStdString();
            // One of the two exercises has been taken for the running start, so one is left. Any
            // further start that took an entry would change this list.
            ASSERT_EQ(dlg.ActivePause().Order().size(), 1);
            dlg.menActivePause->trigger();
            dlg.menEyeRelaxing->trigger();
            dlg.menVitalizer->trigger();
            EXPECT_EQ(dlg.ActivePause().Order().join(',').toStdString(), queue) << "nothing taken from the queue";
            EXPECT_EQ(dlg.Scheduler().SecondsToGo, 100) << "the countdown is not reset";
            EXPECT_FALSE(dlg.isEnabled()) << "the window still waits for the first exercise";
            EXPECT_TRUE(dlg.Player().IsExecuting());
            EXPECT_TRUE(FBoxes.Shown.empty());
            // Shows the outer test that the delayed block ran to this point. Otherwise its
            // expectations could be skipped unnoticed.
            checked = true;
            dlg.Player().Close(); // the user closes the exercise
        });
    };
    // Blocks until the delayed block closes the player. Only then is the countdown reset, from 100
    // to 9000.
    dlg.menActivePause->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dlg.isEnabled());
    EXPECT_EQ(dlg.Scheduler().SecondsToGo, 150 * 60);
    EXPECT_TRUE(dlg.Timer->isActive()) << "the hold ended";
}

} // namespace
