// The scheduler shown on widgets: the countdown box, the pause action with
// its button, the notification icon's hint, the prompter and the stand-in
// exercise window.
#include "SchedulerWidgets.h"
#include "ExerciseStandIn.h"
#include "Prompter.h"
#include "SchedulerTestHost.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives a plain one-colour icon, so a test can tell which image a control shows by reading the
// single pixel at (8, 8).
QIcon Colored(Qt::GlobalColor Color)
{
    QPixmap pm(16, 16);
    pm.fill(Color);
    return QIcon(pm);
}

// Puts a real TScheduler on loose widgets that sit in no window. The spin boxes give the values,
// the label, frame, action, button and tray icon show the state, and the callbacks lead back to
// the fixture's fields. Ticks are made by calling the timer methods directly, with the clock, idle
// time and call state coming from F. The widgets are declared before Host and Scheduler, so they
// outlive both.
class SchedulerWidgetsTest : public ::testing::Test {
protected:
    SchedulerWidgetsTest()
    {
        // The 15 minutes are the base of the expected texts: 15 * 60 = 900 seconds, shown as
        // 00:14:59 once the timer has started.
        Interval.setRange(15, 500);
        Interval.setValue(15);
        IdleLimit.setRange(1, 99);
        IdleLimit.setValue(20);
        Rhythm.setRange(1, 9);
        Rhythm.setValue(2);
        TSchedulerControls c;
        c.lCountDown = &Label;
        c.shpNotRunning = &Shape;
        c.acTogglePause = &Action;
        c.btnTogglePause = &Button;
        c.udExerciseIntervall = &Interval;
        c.udIdleTime = &IdleLimit;
        c.udEyeRelaxingAfter = &Rhythm;
        c.TaskIcon = &Tray;
        c.PauseImage = Colored(Qt::blue);
        c.PlayImage = Colored(Qt::green);
        TSchedulerCallbacks cb;
        cb.StartUp = [] { return false; };
        // Type is read at the moment of the call, so a test changes the field first and then tells
        // the scheduler with StartTypeChanged.
        cb.StartType = [this] { return Type; };
        // The index counts from 0 and the sound ids from 1: index 3 arrives in Sounds as 4.
        cb.PrompterSoundIndex = [] { return 3; };
        cb.PlayPrompterSound = [this](int id) { Sounds.push_back(id); };
        cb.SetSettingsChanged = [this] { ++Changed; };
        cb.Caption = [] { return QStringLiteral("Movendo 4.0"); };
        // The scheduler works on *Host, so the host has to exist first; in reverse order of
        // declaration the scheduler is also destroyed first.
        Host = std::make_unique<TSchedulerWidgetHost>(c, cb);
        Scheduler = std::make_unique<TScheduler>(*Host, F.Settings,
            TSchedulerLists {
                F.ActivePause, F.EyeRelaxing, F.Vitalizer, F.FitnessTip, F.VitalizerSound, F.ExerciseSound });
        Scheduler->ResetSecondsToGo();
        // The link from the action to the scheduler is made here; without it a click on the button
        // would not reach acTogglePauseExecute.
        QObject::connect(&Action, &QAction::triggered, [this] { Scheduler->acTogglePauseExecute(); });
    }

    TSchedulerFixture F; // lists, settings, clock, idle, message boxes
    QLabel Label { QStringLiteral("0") };
    QFrame Shape;
    QAction Action { QStringLiteral("Weiter") };
    QPushButton Button;
    QSpinBox Interval, IdleLimit, Rhythm;
    QSystemTrayIcon Tray;
    TStartType Type = stTimer;
    std::vector<int> Sounds;
    int Changed = 0;
    std::unique_ptr<TSchedulerWidgetHost> Host;
    std::unique_ptr<TScheduler> Scheduler;
};

TEST_F(SchedulerWidgetsTest, CountdownBoxAndPauseActionInTheThreeStates)
{
    Scheduler->StartTimerIfPossible();
    EXPECT_EQ(Label.text(), "00:14:59");
    EXPECT_TRUE(Shape.isHidden());
    EXPECT_EQ(Action.text(), "Pause");
    EXPECT_TRUE(Action.isEnabled());
    // Blue is the pause image: while the timer runs, the icon shows what a click would do, not the
    // present state.
    EXPECT_EQ(Action.icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(Button.text(), "Pause");
    EXPECT_TRUE(Button.isEnabled());
    EXPECT_EQ(Tray.toolTip(), "Movendo 4.0") << "no time that would soon be past";

    Button.click(); // the button runs the action
    EXPECT_FALSE(Scheduler->IsRunning);
    EXPECT_EQ(Label.text(), "Timer pausiert!");
    EXPECT_FALSE(Shape.isHidden());
    EXPECT_TRUE(Shape.styleSheet().contains("#ffff00"));
    EXPECT_EQ(Action.text(), "Weiter");
    EXPECT_EQ(Action.icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(Button.text(), "Weiter");
    EXPECT_EQ(Button.icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(Tray.toolTip(), "Movendo 4.0 - Timer pausiert!");

    Type = stManually;
    Scheduler->StartTypeChanged();
    EXPECT_EQ(Label.text(), "Timer ist aus!");
    EXPECT_TRUE(Shape.styleSheet().contains("#ff0000"));
    EXPECT_EQ(Action.text(), "Aus");
    EXPECT_FALSE(Action.isEnabled());
    // Switched off, the action goes back to the pause image although it can't be used.
    EXPECT_EQ(Action.icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_FALSE(Button.isEnabled());
    EXPECT_EQ(Tray.toolTip(), "Movendo 4.0 - Timer ist aus!");
}

TEST_F(SchedulerWidgetsTest, TheIconsHintSaysWhenAnOfferWaitsForACall)
{
    Scheduler->StartTimerIfPossible();
    // One second is left, so the next tick brings the offer; the call has to be set before that
    // tick, or the prompter would open instead.
    Scheduler->SecondsToGo = 1;
    F.Call.InCall = true;
    Scheduler->TimerTimer();
    ASSERT_TRUE(Scheduler->OfferWaiting());
    EXPECT_EQ(Label.text(), "00:00:00");
    EXPECT_EQ(Tray.toolTip(), "Movendo 4.0 - Übung wartet: Anruf");
    // Paused meanwhile: the waiting offer goes, and the hint with it.
    Button.click();
    // The call ends after the pause, so it is the pause that makes the offer go. The fake clock
    // moves between the two runs of the busy timer, as no real time passes here.
    F.Call.InCall = false;
    Scheduler->TimerBusyTimer();
    F.Clock.AdvanceSeconds(3);
    Scheduler->TimerBusyTimer();
    EXPECT_FALSE(Scheduler->OfferWaiting());
    EXPECT_EQ(Tray.toolTip(), "Movendo 4.0 - Timer pausiert!");
}

TEST_F(SchedulerWidgetsTest, ValuesComeFromTheControlsAtTheMomentOfUse)
{
    Interval.setValue(45);
    Scheduler->ResetSecondsToGo();
    EXPECT_EQ(Scheduler->SecondsToGo, 45 * 60);
    Scheduler->StartTimerIfPossible();
    // The limit is lowered to one minute while the timer runs. 61 seconds without input, given as
    // 61000 ms, are just above it, so the tick must use the new value and not the 20 of the
    // constructor.
    IdleLimit.setValue(1);
    F.Clock.AdvanceSeconds(61);
    F.Idle.Idle = 61000;
    Scheduler->TimerTimer();
    EXPECT_EQ(Label.text(), "inaktiv");
}

TEST_F(SchedulerWidgetsTest, PrompterAnswerAndStandInExercise)
{
    Scheduler->StartTimerIfPossible();
    Scheduler->SecondsToGo = 1;
    // The prompter is answered with "10 min".
    QTimer::singleShot(0, [] {
        // A failed ASSERT leaves this lambda alone, not the test around it.
        ASSERT_NE(TPrompterDlg::Current(), nullptr);
        EXPECT_EQ(TPrompterDlg::Current()->lUebungTyp->text(), "Aktivpause");
        TPrompterDlg::Current()->findChild<QPushButton*>("Button3")->click();
    });
    // The tick returns after the prompter has been answered, which is why the click was queued
    // beforehand.
    Scheduler->TimerTimer();
    // The answer sets 10 * 60 = 600 seconds, of which one is already gone.
    EXPECT_EQ(Label.text(), "00:09:59");
    EXPECT_EQ(Sounds, std::vector<int>({ 4 }));

    // "Jetzt": the stand-in window shows the exercise, goes on to the next
    // one of its kind and is closed.
    Scheduler->SecondsToGo = 1;
    QStringList captions;
    QTimer::singleShot(0, [] { TPrompterDlg::Current()->Button1->click(); });
    // The delay lets the click on Button1 close the prompter and the exercise window become the
    // active modal one. Both timers are set before the tick because the tick blocks until that
    // window is closed.
    QTimer::singleShot(50, [&] {
        auto* dlg = qobject_cast<TExerciseStandInDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        captions << dlg->lCaption->text();
        dlg->btnNext->click();
        captions << dlg->lCaption->text();
        dlg->btnClose->click();
    });
    Scheduler->TimerTimer();
    // Stops here if the lambda gave up early, since the lines below index into the list.
    ASSERT_EQ(captions.size(), 2);
    EXPECT_TRUE(captions[0].startsWith("ap"));
    EXPECT_TRUE(captions[1].startsWith("ap"));
    EXPECT_NE(captions[0], captions[1]);
    EXPECT_EQ(Label.text(), "00:14:59");
    EXPECT_GE(Changed, 2);
}

} // namespace

namespace {

// Starts the host with no controls, so the interval, idle limit and rhythm come from the
// callbacks, and hands the widgets over while the timer already runs.
TEST(SchedulerWidgetsLateTest, ControlsMadeLaterShowTheCurrentState)
{
    TSchedulerFixture f;
    TSchedulerCallbacks cb;
    cb.StartType = [] { return stTimer; };
    cb.ExerciseIntervall = [] { return 30; };
    cb.IdleTimeLimit = [] { return 5; };
    cb.EyeRelaxingAfter = [] { return 1; };
    TSchedulerWidgetHost host(TSchedulerControls {}, cb);
    EXPECT_EQ(host.ExerciseIntervall(), 30);
    EXPECT_EQ(host.IdleTimeLimit(), 5);
    EXPECT_EQ(host.EyeRelaxingAfter(), 1);
    TScheduler scheduler(host, f.Settings,
        TSchedulerLists { f.ActivePause, f.EyeRelaxing, f.Vitalizer, f.FitnessTip, f.VitalizerSound, f.ExerciseSound });
    scheduler.ResetSecondsToGo();
    scheduler.StartTimerIfPossible(); // no window yet: nothing to show it in
    scheduler.TimerTimer();
    // 30 * 60 = 1800 seconds, less one for the start and one for the tick. The host keeps the text
    // although there is no label.
    EXPECT_EQ(host.Display().Text, "00:29:58");

    QLabel label;
    QAction action(QStringLiteral("Weiter"));
    QPushButton button;
    TSchedulerControls c;
    c.lCountDown = &label;
    c.acTogglePause = &action;
    c.btnTogglePause = &button;
    // No tick follows, so SetControls itself has to bring the new widgets up to date, replacing
    // the action's "Weiter" too.
    host.SetControls(c);
    EXPECT_EQ(label.text(), "00:29:58");
    EXPECT_EQ(action.text(), "Pause");
    EXPECT_EQ(button.text(), "Pause");
}

} // namespace
