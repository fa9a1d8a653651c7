/*
 * Runs a TScheduler without a window. The host answers the scheduler's questions from public
 * fields and writes down what it is told to show, play or offer; the fixture puts filled lists,
 * settings and fakes beside it and builds the scheduler from them. A test sets fields and queued
 * answers first, then drives the scheduler's timer methods, then reads the records. Two callbacks
 * let it step in while a prompter or an exercise is open.
 */
#pragma once
// A scripted main window for the scheduler's tests: control values, the
// prompter's answers and the player are plain fields and callbacks.

#include "ExerciseObj.h"
#include "Fakes.h"
#include "Scheduler.h"
#include "SettingsObj.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TSchedulerTestHost : public ISchedulerHost {
public:
    struct TAnswer {
        bool Accept;
        int WaitMinutes;
    };

    // The getters read their fields at the moment of the call, so a test can change a field
    // between two ticks and the next question gets the new value.
    bool StartUp() const override { return FStartUp; }
    TStartType StartType() const override { return Type; }
    int ExerciseIntervall() const override { return Interval; }
    int IdleTimeLimit() const override { return IdleLimit; }
    int EyeRelaxingAfter() const override { return Rhythm; }
    int PrompterSoundIndex() const override { return SoundIndex; }
    void SetSettingsChanged() override { ++SettingsChanged; }
    void ShowCountdownText(const QString& Text) override { Label = Text; }
    void ShowCountdownDisplay(const TCountdownDisplay& Display) override
    {
        Label = Display.Text;
        Displays.push_back(Display);
    }
    void PlayPrompterSound(int SoundID) override { Sounds.push_back(SoundID); }
    bool ExecutePrompter(bool ActivePause, int& WaitMinutes) override
    {
        // Recorded before the callback runs, so DuringPrompter already finds its own offer at the
        // end of Offers, with the label of the same index in LabelAtOffer.
        Offers.push_back(ActivePause ? etActivePause : etEyeRelaxing);
        LabelAtOffer.push_back(Label);
        if (DuringPrompter)
            DuringPrompter();
        if (Answers.empty())
            return true;
        // Taken after the callback, which may therefore still queue the answer to this very offer.
        // With Answers = { { false, 10 } } the first offer is refused for ten minutes and the
        // second, finding the queue empty, is accepted.
        const TAnswer a = Answers.front();
        Answers.pop_front();
        // An accepted offer, or a refusal with 0 minutes, leaves the caller's WaitMinutes as it
        // was.
        if (!a.Accept && a.WaitMinutes > 0)
            WaitMinutes = a.WaitMinutes;
        return a.Accept;
    }
    void ProcessMessages() override { ++MessagesProcessed; }
    void ExecuteExercise(TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnNext) override
    {
        // Only addresses are kept: they can be compared with what Add returned, but must not be
        // used once the exercise is gone.
        Shown.push_back(&Exercise);
        SoundSources.push_back(&SoundSource);
        // Without a callback the exercise ends at once; with one, the test can call OnNext while
        // it is still running.
        if (DuringExercise)
            DuringExercise(OnNext);
    }
    void ShowNotice(const QString& Text) override { Notices << Text; }
    bool HoldWhileBusy() const override { return Hold; }
    bool HoldDuringCalls() const override { return HoldCalls; }
    void ShowHint(const QString& Text) override { Hints << Text; }
    int NaturalBreakMinutes() const override { return NaturalBreak; }

    // Kinds offered so far, as a compact string: "A" active pause, "E" eye relaxing.
    QString OfferString() const
    {
        QString s;
        for (TExerciseType t : Offers)
            s += t == etActivePause ? QLatin1Char('A') : QLatin1Char('E');
        return s;
    }

    bool FStartUp = false;
    TStartType Type = stTimer;
    int Interval = 15;
    int IdleLimit = 20;
    int Rhythm = 2;
    int SoundIndex = 0;
    int SettingsChanged = 0;
    int MessagesProcessed = 0;
    QString Label = QStringLiteral("0");
    std::vector<TCountdownDisplay> Displays;
    std::vector<int> Sounds;
    std::deque<TAnswer> Answers; // empty: "Jetzt"
    std::vector<TExerciseType> Offers;
    QStringList LabelAtOffer;
    std::function<void()> DuringPrompter;
    std::vector<TExercise*> Shown;
    std::vector<TExerciseList*> SoundSources;
    std::function<void(const TGetExerciseEvent&)> DuringExercise;
    QStringList Notices;
    bool Hold = true;
    bool HoldCalls = true;
    QStringList Hints; // every hint the scheduler set (empty: the state's)
    int NaturalBreak = 5;
};

// Lists with a few entries of each kind, a host, settings and the fakes.
class TSchedulerFixture {
public:
    TSchedulerFixture()
    {
        Clock.Set(QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
        Settings.SetAllowExercisesStartManually(true);
        Settings.SetAllowExercisesStartTimer(true);
        Settings.SetAllowExercisesStartFixedTimes(true);
        Settings.SetAllowOwnExercisesPossibleFromTo(true);
        Settings.SetAllowVitalizer(true);
        for (int i = 1; i <= 3; ++i) {
            Add(ActivePause, QStringLiteral("/data/Activepause/ap%1").arg(i), etActivePause);
            Add(EyeRelaxing, QStringLiteral("/data/Eyerelaxing/er%1").arg(i), etEyeRelaxing);
            Add(Vitalizer, QStringLiteral("/data/Vitalizer/v%1").arg(i), etVitalizer);
            Add(FitnessTip, QStringLiteral("/data/FitnessTip/tip%1").arg(i), etFitnessTip);
        }
        Scheduler = std::make_unique<TScheduler>(Host, Settings,
            TSchedulerLists { ActivePause, EyeRelaxing, Vitalizer, FitnessTip, VitalizerSound, ExerciseSound });
        // Runs before a test can touch Host, so it meets the defaults, such as an Interval of 15.
        Scheduler->ResetSecondsToGo();
    }

    static TExercise* Add(TExerciseList& List, const QString& ID, TExerciseType Type, bool Active = true)
    {
        auto e = std::make_unique<TExercise>();
        e->SetID(ID);
        e->SetCaption(ID.section(QLatin1Char('/'), -1));
        e->SetExerciseType(Type);
        e->SetActive(Active);
        // Fetched before the move, which leaves e null.
        TExercise* p = e.get();
        List.Add(std::move(e));
        return p;
    }
    static void SetActive(TExerciseList& List, bool Active)
    {
        for (const auto& e : List)
            e->SetActive(Active);
        // Emptied along with the flags, so that no order made under the old ones remains.
        List.Order().clear();
    }
    void SetTime(int Hour, int Minute, int Day = 4) { Clock.Set(QDateTime(QDate(2024, 3, Day), QTime(Hour, Minute))); }

    TFakeClock Clock;
    TFakeIdleTime Idle;
    TFakeBusyState Busy;
    TFakeCallState Call;
    TFakeSessionEvents Session;
    TFakeMessageBoxes Boxes;
    TSettings Settings;
    TExerciseList ActivePause, EyeRelaxing, Vitalizer, FitnessTip, VitalizerSound, ExerciseSound;
    TSchedulerTestHost Host;
    // Declared last and so destroyed first, while the host, settings and lists it was built from
    // still exist.
    std::unique_ptr<TScheduler> Scheduler;
};
