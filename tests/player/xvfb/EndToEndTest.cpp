// The whole path on a virtual display with the bundled data: the countdown
// at its shortest interval, driven tick by tick with a fake clock, the
// prompter, "Jetzt", the player program showing a page from data/,
// "Weiter >", Escape, and the countdown starting again from the full
// interval. Screenshots of the prompter and the player.
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "PlayerTestSupport.h"
#include "Prompter.h"
#include "Scheduler.h"

#include <QPushButton>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Env.Prepare());
        FOldHome = qgetenv("HOME");
        qputenv("HOME", Env.Home.toLocal8Bit());
        SetAppDir(QStringLiteral(MOVENDO_DATA_DIR));
        TLxIni ini(GetIniName());
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("ExerciseIntervall"), QStringLiteral("15"));
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("PrompterSound"), QStringLiteral("3"));
    }
    void TearDown() override
    {
        SetAppDir(QString());
        qputenv("HOME", FOldHome);
    }

    TPlayerTestEnv Env;
    QByteArray FOldHome;
};

} // namespace

TEST_F(EndToEnd, CountdownPrompterPlayerWeiterEscapeAndTheCountdownAgain)
{
    TFakeClock clock(DT::FromQDateTime(QDateTime(QDate(2024, 3, 12), QTime(10, 0))));
    TFakeIdleTime idle;
    TFakeMessageBoxes boxes;
    auto dlg = std::make_unique<TMainDlg>();
    dlg->SetTitle();
    dlg->StartTimerIfPossible();
    dlg->StartTimerFixedAndPossible();
    dlg->EnsureControls();
    ASSERT_GT(dlg->ActivePause().Count(), 10) << "the bundled data";
    dlg->Player().Program = QStringLiteral(MOVENDO_PLAYER);
    dlg->Player().Environment = Env.Environment();
    TScheduler& s = dlg->Scheduler();
    ASSERT_TRUE(s.IsRunning);
    // The first second is shown at once (as "00:14:59").
    ASSERT_EQ(s.SecondsToGo, 15 * 60 - 1);
    dlg->Timer->stop(); // the test's clock drives the countdown

    bool prompterSeen = false;
    bool playerReadyBeforeJetzt = false;
    QTimer watchPrompter;
    QObject::connect(&watchPrompter, &QTimer::timeout, [&] {
        TPrompterDlg* p = TPrompterDlg::Current();
        if (!p || prompterSeen)
            return;
        prompterSeen = true;
        // The player starts while the prompter asks.
        playerReadyBeforeJetzt
            = WaitFor("the player started in advance to report in", [&] { return dlg->Player().IsReady(); }, 30000);
        Linger(3000); // the user reads the prompter
        TPlayerTestEnv::Screenshot(QStringLiteral("e2e-prompter"));
        p->Button1->click(); // "Jetzt"
    });
    watchPrompter.start(50);

    qsizetype queueAtFirst = -1;
    qsizetype queueAfterWeiter = -1;
    std::optional<bool> enabledWhileShown; // unknown until the page has been drawn
    qint64 playerMemoryKb = -1;
    QObject::connect(&dlg->Player(), &TPlayerProcess::Painted, &dlg->Player(), [&] {
        QTimer::singleShot(800, &dlg->Player(), [&] {
            enabledWhileShown = dlg->isEnabled();
            queueAtFirst = dlg->ActivePause().Order().size();
            playerMemoryKb = ProcessTreePssKb(dlg->Player().PlayerPid());
            TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("1000") });
            TPlayerTestEnv::Screenshot(QStringLiteral("e2e-player"));
            TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Return") }); // "Weiter >"
            WaitFor("\"Weiter >\" to take the next active pause",
                [&] { return dlg->ActivePause().Order().size() < queueAtFirst; }, 20000);
            queueAfterWeiter = dlg->ActivePause().Order().size();
            Linger(2500);
            TPlayerTestEnv::Screenshot(QStringLiteral("e2e-player-weiter"));
            TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        });
    });
    bool guardFired = false;
    QTimer guard; // never hangs: the player closes at the latest after a minute and a half
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        dlg->Player().Close();
    });
    guard.start(90000);

    for (int i = 0; i < 15 * 60 - 1; ++i) {
        clock.AdvanceSeconds(1);
        s.TimerTimer();
    }
    watchPrompter.stop();
    guard.stop();

    EXPECT_TRUE(prompterSeen) << "the prompter did not appear at the end of the countdown";
    EXPECT_TRUE(playerReadyBeforeJetzt);
    EXPECT_FALSE(guardFired) << "the player was still open after 90 s; Escape did not close it";
    ASSERT_TRUE(enabledWhileShown.has_value()) << "the player never reported its page as drawn";
    EXPECT_FALSE(*enabledWhileShown) << "the main window stays disabled while the exercise is on screen";
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_GE(queueAtFirst, 0) << "the page was drawn";
    EXPECT_EQ(queueAfterWeiter, queueAtFirst - 1) << "\"Weiter >\" took the next active pause";
    EXPECT_EQ(s.SecondsToGo, 15 * 60 - 1) << "the countdown starts again from the full interval";
    EXPECT_EQ(s.ActivePauseCount, 1);
    EXPECT_TRUE(boxes.Shown.empty()) << boxes.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(dlg->Player().PaintLatencyMs(), 0);
    // The player with all the engine's processes while the page shows: a
    // generous bound (a page that keeps the player busy grows by gigabytes).
    EXPECT_GT(playerMemoryKb, 0);
    EXPECT_LT(playerMemoryKb, 1024 * 1024) << "player memory while the page shows: " << playerMemoryKb / 1024 << " MB";
    std::fprintf(stderr, "\"Jetzt\" to the drawn page: %lld ms; player memory while it shows: %lld MB\n",
        static_cast<long long>(dlg->Player().PaintLatencyMs()), static_cast<long long>(playerMemoryKb / 1024));
    dlg.reset();
}
