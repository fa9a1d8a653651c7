// What the scheduler tells the history at each of its paths, and that the
// administrator's right switches the recording off.
#include "CustomIniFile.h"
#include "HistoryEvents.h"
#include "HistoryStore.h"
#include "LxMemIni.h"
#include "ProgramHistory.h"
#include "Prompter.h"
#include "SchedulerTestHost.h"
#include "SchedulerWidgets.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The events as a compact text: kind, detail and value, list.
QString Text(const std::vector<THistoryEvent>& Events)
{
    QStringList parts;
    for (const THistoryEvent& e : Events) {
        QString s = HistoryKindText(e.Kind, e.Detail);
        // The number is a duration in seconds for an ended exercise and minutes for a prompter
        // answer, where zero is left out. An ended exercise prints its value even when it is zero.
        if (e.Kind == hkExerciseEnded || (e.Kind == hkPrompterAnswer && e.Value))
            s += QStringLiteral(" %1").arg(e.Value);
        // Events without an exercise, such as a pause or a held offer, get no list in brackets, so
        // their text is the bare kind.
        if (!e.ExerciseID.isEmpty())
            s += QStringLiteral(" [%1]").arg(HistoryListText(e.List));
        parts << s;
    }
    return parts.join(QStringLiteral(" | "));
}

// Collects the events for as long as it lives. The recorder's callback holds this object's
// address, so a copy would still write into the first one. Declare it after the fixture: it then
// goes first and takes the recorder out before the fixture is torn down.
struct TRecording {
    TRecording() { SetHistory(&Recorder); }
    ~TRecording() { SetHistory(nullptr); }
    std::vector<THistoryEvent> Events;
    // Declared after Events, so the vector exists before the callback can run and outlives it.
    THistoryRecorder Recorder { [this](const THistoryEvent& E) { Events.push_back(E); } };
};

} // namespace

TEST(SchedulerHistoryTest, EachPathRecordsWhatHappened)
{
    using TStep = std::function<void(TSchedulerFixture&)>;
    // The player shows each exercise this long.
    const auto showFor = [](TSchedulerFixture& f, int Seconds) {
        // Moving the fake clock inside the hook is what gives the exercise its length. Seconds is
        // captured by value because the hook runs after showFor has returned; f is the loop's
        // fixture and still lives then.
        f.Host.DuringExercise = [&f, Seconds](const TGetExerciseEvent&) { f.Clock.AdvanceSeconds(Seconds); };
    };
    const struct {
        const char* Name;
        TStep Steps;
        const char* Want;
    } cases[] = {
        { "countdown",
            [&](TSchedulerFixture& f) {
                showFor(f, 45);
                f.Scheduler->StartTimer(true);
                // One second left, so the single tick below makes the countdown due.
                f.Scheduler->SecondsToGo = 1;
                f.Scheduler->TimerTimer();
            },
            "Übung gestartet (Timer) [Aktivpause] | Übung beendet 45 [Aktivpause]" },
        { "fixed time",
            [&](TSchedulerFixture& f) {
                showFor(f, 30);
                f.Host.Type = stFixedTimes;
                f.Settings.StartFixedTimes().Add(DT::EncodeTime(10, 0));
                // The clock is not set here, so the case relies on the fixture starting at 10:00
                // or within the tolerance after it.
                f.Scheduler->TimerFixedAndPossibleTimer();
            },
            "Übung gestartet (feste Zeit) [Aktivpause] | Übung beendet 30 [Aktivpause]" },
        { "menu, closed early",
            [&](TSchedulerFixture& f) {
                // Eight seconds count as closed early, while 25 in the chained case count as
                // ended, so the limit must stay between the two.
                showFor(f, 8);
                f.Scheduler->StartRandom(etVitalizer);
            },
            "Übung gestartet (Menü) [Vitalizer] | Übung vorzeitig geschlossen 8 [Vitalizer]" },
        { "selection",
            [&](TSchedulerFixture& f) {
                showFor(f, 60);
                f.Scheduler->StartSelected(etEyeRelaxing, f.EyeRelaxing.Items(0));
            },
            "Übung gestartet (Auswahl) [Augenrelaxing] | Übung beendet 60 [Augenrelaxing]" },
        { "chained to the next and to a tip",
            [&](TSchedulerFixture& f) {
                // Each OnNext ends the running exercise and starts the next, and returning from
                // the hook ends the last one. Durations count from the latest start: the clock
                // moves 25, 5 and 40 seconds, and the text shows those numbers, not 25, 30 and 70.
                f.Host.DuringExercise = [&f](const TGetExerciseEvent& OnNext) {
                    f.Clock.AdvanceSeconds(25);
                    TExercise* next = nullptr;
                    OnNext(nullptr, etActivePause, next);
                    f.Clock.AdvanceSeconds(5);
                    OnNext(nullptr, etFitnessTip, next);
                    f.Clock.AdvanceSeconds(40);
                };
                f.Scheduler->StartRandom(etActivePause);
            },
            "Übung gestartet (Menü) [Aktivpause] | Übung beendet 25 [Aktivpause] | Übung gestartet (weiter) "
            "[Aktivpause] | Übung vorzeitig geschlossen 5 [Aktivpause] | Übung gestartet (weiter) [Fitnesstipp] | "
            "Übung beendet 40 [Fitnesstipp]" },
        { "held while busy",
            [&](TSchedulerFixture& f) {
                // Busy before the tick, so the due offer is held and no exercise starts.
                f.Busy.IsBusy = true;
                f.Scheduler->StartTimer(true);
                f.Scheduler->SecondsToGo = 1;
                f.Scheduler->TimerTimer();
            },
            "Angebot zurückgehalten" },
        { "pause and go on",
            [&](TSchedulerFixture& f) {
                f.Scheduler->StartTimer(true);
                f.Scheduler->acTogglePauseExecute();
                f.Scheduler->acTogglePauseExecute();
            },
            "Timer pausiert | Timer fortgesetzt" },
        { "a locked screen long enough, and one too short",
            [&](TSchedulerFixture& f) {
                f.Session.Lock(true);
                f.Clock.AdvanceSeconds(6 * 60);
                f.Session.Lock(false);
                // The second lock lasts one minute and must add nothing, so two locks leave one
                // entry.
                f.Session.Lock(true);
                f.Clock.AdvanceSeconds(60);
                f.Session.Lock(false);
            },
            "Natürliche Pause" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSchedulerFixture f;
        TRecording r;
        c.Steps(f);
        EXPECT_EQ(Text(r.Events), QString::fromUtf8(c.Want));
    }
}

TEST(SchedulerHistoryTest, ExerciseCarriesItsIdListAndCategory)
{
    TSchedulerFixture f;
    TRecording r;
    TExercise* e = f.EyeRelaxing.Items(1);
    // Set before the start, since both events are expected to carry it.
    e->SetCategory(QStringLiteral("Augen"));
    f.Scheduler->StartSelected(etEyeRelaxing, e);
    ASSERT_EQ(r.Events.size(), 2u);
    for (const THistoryEvent& ev : r.Events) {
        EXPECT_EQ(ev.ExerciseID, e->ID());
        EXPECT_EQ(ev.Title, e->Caption());
        EXPECT_EQ(ev.Category, QStringLiteral("Augen"));
        EXPECT_EQ(ev.List, etEyeRelaxing);
        // No hook moves the clock here, so start and end share one moment and can be compared with
        // the present time.
        EXPECT_EQ(ev.At, f.Clock.Now());
    }
}

TEST(SchedulerHistoryTest, TheAdministratorsRightSwitchesRecordingOff)
{
    for (const bool allowed : { true, false }) {
        SCOPED_TRACE(allowed);
        TSettings settings;
        TLxMemIniFile rights(QString(), TLxIniEncoding::ieUtf16LE);
        // Written only to forbid. The allowed pass leaves the key out and so checks the default as
        // well.
        if (!allowed)
            rights.WriteBool(QStringLiteral("Rights"), QStringLiteral("AllowStatistics"), false);
        settings.LoadRightsFromIni(rights);
        EXPECT_EQ(settings.AllowStatistics(), allowed);
        TLxMemIniFile ini(QString(), TLxIniEncoding::ieUtf16LE);
        {
            TProgramHistory history(settings, ini);
            EXPECT_EQ(history.Enabled(), allowed);
            // History() gives a reference even when no recorder is installed, so the cast tells a
            // real recorder from whatever else stands there. The inner block ends the history's
            // life, and the check after it shows that its recorder went with it.
            EXPECT_EQ(dynamic_cast<THistoryRecorder*>(&History()) != nullptr, allowed);
            EXPECT_EQ(history.Store().RetentionDays, 365);
        }
        EXPECT_EQ(dynamic_cast<THistoryRecorder*>(&History()), nullptr);
    }
}

TEST(SchedulerHistoryTest, PrompterAnswersByMouseAndKeyboard)
{
    const struct {
        const char* Name;
        std::function<void(TPrompterDlg&)> Answer;
        THistoryAnswer Want;
        int Minutes;
    } cases[] = {
        { "Jetzt", [](TPrompterDlg& D) { QTest::mouseClick(D.Button1, Qt::LeftButton); }, haStartNow, 0 },
        { "10 min",
            [](TPrompterDlg& D) { QTest::mouseClick(D.findChild<QPushButton*>("Button3"), Qt::LeftButton); },
            haPostponed, 10 },
        { "Escape", [](TPrompterDlg& D) { QTest::keyClick(&D, Qt::Key_Escape); }, haNoAnswer, 5 },
    };
    // The three fakes come before the host, so they are in place when it is built and outlive it.
    TFakeSessionEvents session; // the host leaves installed sources alone
    TFakeIdleTime idle;
    TFakeBusyState busy;
    TSchedulerWidgetHost host(TSchedulerControls {}, TSchedulerCallbacks {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecording r;
        bool answered = false;
        // ExecutePrompter blocks until the dialog is answered, so the answer is queued first and
        // runs in the dialog's own event loop. A failing ASSERT leaves just this lambda, which is
        // why answered is checked again afterwards.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(TPrompterDlg::Current(), nullptr);
            c.Answer(*TPrompterDlg::Current());
            answered = true;
        });
        int wait = 5;
        host.ExecutePrompter(false, wait);
        ASSERT_TRUE(answered);
        // The host is called without a scheduler, so no exercise follows: the events are the
        // prompter shown and its answer, in that order.
        ASSERT_EQ(r.Events.size(), 2u);
        EXPECT_EQ(r.Events[0].Kind, hkPrompterShown);
        EXPECT_EQ(r.Events[0].List, etEyeRelaxing);
        EXPECT_EQ(r.Events[1].Kind, hkPrompterAnswer);
        EXPECT_EQ(r.Events[1].Detail, c.Want);
        EXPECT_EQ(r.Events[1].Value, c.Minutes);
    }
}
