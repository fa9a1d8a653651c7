// The player's timers on a fake clock: the stopwatch, the close timer with
// its session of exercises, and the vitalizer's resting cursor.
#include "Exercises.h"
#include "ExercisesLogic.h"
#include "SettingsObj.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// Checks the player's time-driven behaviour without real waiting. The logic functions and counters
// are called directly; after them a real TExercisesDlg runs on TFakeTimers, where time passes only
// through Advance. The PlayerTimers fixture hands out follow-up exercises from its own list and
// records which kinds were asked for and which captions came up. Tests with a close timer fill
// Settings before they build and show the dialog, then step the clock to the moments of interest.
TEST(ExercisesLogic, StopWatchText)
{
    const struct {
        int Seconds;
        const char* Text;
    } cases[] = { { 0, "0:00" }, { 7, "0:07" }, { 59, "0:59" }, { 60, "1:00" }, { 630, "10:30" }, { 3599, "59:59" },
        { 3600, "0:00" }, { 3667, "1:07" } }; // minutes count within the hour
    for (const auto& c : cases)
        EXPECT_EQ(StopWatchText(c.Seconds), QLatin1String(c.Text)) << c.Seconds;
}

TEST(ExercisesLogic, CursorHidesAtTheEleventhQuietCheck)
{
    TCursorWatch w;
    EXPECT_EQ(w.Check({ 0, 0 }), ccNone); // where the watch starts: no movement
    EXPECT_EQ(w.Check({ 5, 5 }), ccShow);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(w.Check({ 5, 5 }), ccNone) << i;
    EXPECT_EQ(w.CursorPosCount(), 10);
    EXPECT_EQ(w.Check({ 5, 5 }), ccHide); // the eleventh quiet check
    EXPECT_EQ(w.Check({ 5, 5 }), ccHide);
    // One pixel is movement enough. It clears the count, so hiding again takes eleven new quiet
    // checks.
    EXPECT_EQ(w.Check({ 6, 5 }), ccShow);
    EXPECT_EQ(w.CursorPosCount(), 0);
    EXPECT_EQ(w.OldCursorPos(), QPoint(6, 5));
}

TEST(ExercisesLogic, CloseCounterGoesOnUntilTheMaximum)
{
    TCloseExerciseCounter c;
    // The exercise already on show counts as the first: with a maximum of 3, two elapses go on and
    // the third closes. The closing call counts too, which is why the count ends at 4.
    EXPECT_EQ(c.Elapsed(true, 3), caNext);
    EXPECT_EQ(c.Elapsed(true, 3), caNext);
    EXPECT_EQ(c.Elapsed(true, 3), caClose);
    EXPECT_EQ(c.ExerciseAutoCnt(), 4);
    TCloseExerciseCounter one;
    EXPECT_EQ(one.Elapsed(true, 1), caClose);
    TCloseExerciseCounter off;
    // Without start-next the first elapse closes, whatever the maximum.
    EXPECT_EQ(off.Elapsed(false, 10), caClose);
}

namespace {

class PlayerTimers : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
            Exercises.push_back(MakeExercise(etActivePause, QString(), QStringLiteral("Übung %1").arg(i + 1)));
    }

    std::unique_ptr<TExercisesDlg> MakeDlg(TExercise* First)
    {
        auto dlg = std::make_unique<TExercisesDlg>(nullptr, TBrowserFactory(), Timers);
        dlg->SetMonitorRect(QRect(0, 0, 1280, 1024));
        dlg->SetSettings(&Settings);
        dlg->SetExercise(First);
        // Hands out Exercises from Next on. Past the end E is left as the dialog passed it, which
        // is how a test plays a list that has run out.
        dlg->OnGetNextExercise = [this](QObject*, TExerciseType Kind, TExercise*& E) {
            Asked << Kind;
            if (Next < int(Exercises.size()))
                E = Exercises[size_t(Next++)].get();
        };
        // Connected after SetExercise, and Shown ends up with follow-ups only. The lambda keeps a
        // plain pointer, since the connection ends with the dialog.
        QObject::connect(
            dlg.get(), &TExercisesDlg::ExerciseDisplayed, [this, d = dlg.get()] { Shown << d->Exercise()->Caption(); });
        return dlg;
    }

    void CloseAfter(int Minutes, bool StartNext, int Max)
    {
        Settings.SetUseCloseExerciseTimed(true);
        Settings.SetCloseExerciseTimed(Minutes);
        Settings.SetCloseExerciseTimedStartNext(StartNext);
        Settings.SetCloseExerciseTimedMaxExercises(Max);
    }

    TFakeTimers Timers;
    TSettings Settings;
    std::vector<std::unique_ptr<TExercise>> Exercises;
    // Index 0 goes to MakeDlg as the first exercise, so follow-ups start at 1.
    int Next = 1;
    QList<TExerciseType> Asked;
    QStringList Shown;
};

} // namespace

TEST_F(PlayerTimers, CloseTimerWithAMaximumOfOneClosesWithoutAFollowUp)
{
    CloseAfter(2, true, 1);
    auto dlg = MakeDlg(Exercises[0].get());
    dlg->show();
    EXPECT_EQ(dlg->TimerCloseExercise()->Interval(), 120000);
    Timers.Advance(119999);
    EXPECT_TRUE(dlg->isVisible());
    // The last of the 120000 ms fires the timer. The exercise on show has already used up the
    // maximum of 1, so the handler is not asked.
    Timers.Advance(1);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(dlg->result(), int(QDialog::Rejected));
}

TEST_F(PlayerTimers, CloseTimerWithAMaximumOfThreeShowsThreeExercises)
{
    CloseAfter(2, true, 3);
    auto dlg = MakeDlg(Exercises[0].get());
    dlg->show();
    Timers.Advance(2 * 60000);
    EXPECT_EQ(dlg->Exercise()->Caption(), QStringLiteral("Übung 2"));
    // A button's follow-up neither counts nor restarts the period.
    Timers.Advance(30000);
    dlg->btnNextClick();
    EXPECT_EQ(dlg->Exercise()->Caption(), QStringLiteral("Übung 3"));
    // 30 s before the click and 90 s after it make up the second period of 120 s, counted from the
    // first elapse and not from the click.
    Timers.Advance(90000);
    EXPECT_EQ(dlg->Exercise()->Caption(), QStringLiteral("Übung 4"));
    EXPECT_TRUE(dlg->isVisible());
    Timers.Advance(2 * 60000);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(Shown, (QStringList { QStringLiteral("Übung 2"), QStringLiteral("Übung 3"), QStringLiteral("Übung 4") }));
    // The count starts at 1 and grows with the three elapses, at 2, 4 and 6 minutes; the click for
    // Übung 3 adds nothing.
    EXPECT_EQ(dlg->ExerciseAutoCnt(), 4);
    EXPECT_EQ(Asked, (QList<TExerciseType> { etActivePause, etActivePause, etActivePause }));
}

TEST_F(PlayerTimers, CloseTimerClosesWhenThereIsNoNextExercise)
{
    CloseAfter(1, true, 5);
    Next = 99; // the list has nothing more
    auto dlg = MakeDlg(Exercises[0].get());
    dlg->show();
    Timers.Advance(60000);
    // A maximum of 5 would allow more; asking once and getting nothing is what closes the window.
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(PlayerTimers, WithoutTheSettingThereIsNoCloseTimer)
{
    auto dlg = MakeDlg(Exercises[0].get());
    dlg->show();
    EXPECT_FALSE(dlg->TimerCloseExercise()->IsActive());
    Timers.Advance(3600000);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(PlayerTimers, StopWatchCountsOverFollowUpsWhileTheExerciseWantsIt)
{
    Exercises[0]->SetTimer(true);
    Exercises[1]->SetTimer(true);
    auto dlg = MakeDlg(Exercises[0].get());
    dlg->show();
    auto* lTimer = dlg->findChild<QLabel*>(QStringLiteral("lTimer"));
    ASSERT_TRUE(lTimer);
    EXPECT_TRUE(lTimer->isVisible());
    EXPECT_EQ(lTimer->text(), QString());
    Timers.Advance(7000);
    EXPECT_EQ(lTimer->text(), QStringLiteral("0:07"));
    dlg->btnNextClick(); // the count goes on
    // 7 s and 623 s make 630 s, shown as 10:30; a restart at the follow-up would give 10:23.
    Timers.Advance(623000);
    EXPECT_EQ(lTimer->text(), QStringLiteral("10:30"));
    EXPECT_EQ(dlg->Seconds(), 630);
    dlg->btnNextClick(); // Übung 3 wants no stopwatch
    EXPECT_FALSE(lTimer->isVisible());
    EXPECT_FALSE(dlg->TimerStopWatch()->IsActive());
    Timers.Advance(5000);
    EXPECT_EQ(dlg->Seconds(), 630);
}

TEST_F(PlayerTimers, VitalizerCursorHidesAfterFiveAndAHalfQuietSecondsAndReturnsOnMovement)
{
    auto vit = MakeExercise(etVitalizer, QString(), QStringLiteral("Meeresrauschen"));
    auto dlg = MakeDlg(vit.get());
    QPoint mouse(400, 300);
    dlg->CursorPos = [&] { return mouse; };
    dlg->show();
    auto* close = dlg->findChild<QPushButton*>(QStringLiteral("btnCloseVitalizer"));
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(dlg->TimerHideCursor()->IsActive());
    EXPECT_FALSE(dlg->findChild<QWidget*>(QStringLiteral("pExcercise"))->isVisible());

    // Checks run every 500 ms. The first sees a move away from the watch's start at (0, 0), so it
    // is not a quiet one; eleven more, 5.5 s, are needed to hide the cursor.
    Timers.Advance(500); // the mouse is seen where it rests
    Timers.Advance(5000); // ten quiet checks
    EXPECT_FALSE(dlg->CursorHidden());
    EXPECT_TRUE(close->isVisible());
    Timers.Advance(500); // the eleventh
    EXPECT_TRUE(dlg->CursorHidden());
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_FALSE(close->isVisible());

    mouse = QPoint(401, 300);
    Timers.Advance(500);
    EXPECT_FALSE(dlg->CursorHidden());
    // The override cursor is application-wide, so a hide without its restore would leave the
    // pointer blank in every window of the program.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_TRUE(close->isVisible());

    // Closing with a hidden cursor gives the cursor back.
    Timers.Advance(6000);
    EXPECT_TRUE(dlg->CursorHidden());
    close->click(); // still clickable by keyboard
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}
