// The countdown tick runs every second for the whole day: it reads the idle
// time, formats one string and updates one label. This measures that path,
// once with the label's text kept as a string and once with a real label
// (offscreen), with an idle source that answers at once.
#include "Scheduler.h"
#include "SettingsObj.h"
#include "idle/IdleTime.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

namespace {

class TQuickIdle final : public IIdleTime {
public:
    qint64 IdleMSecs() override { return 1000; }
    QString Name() const override { return QStringLiteral("bench"); }
};

// Countdown text goes to the label when one is set and to Shown otherwise. The prompter, exercise
// and message calls do nothing, so they add no work of their own to a tick.
class TBenchHost : public ISchedulerHost {
public:
    bool StartUp() const override { return false; }
    TStartType StartType() const override { return stTimer; }
    int ExerciseIntervall() const override { return 500; }
    int IdleTimeLimit() const override { return 20; }
    int EyeRelaxingAfter() const override { return 2; }
    int PrompterSoundIndex() const override { return 3; }
    void SetSettingsChanged() override { }
    void ShowCountdownText(const QString& Text) override
    {
        if (Label)
            Label->setText(Text);
        else
            Shown = Text;
    }
    void ShowCountdownDisplay(const TCountdownDisplay& Display) override { Shown = Display.Text; }
    void PlayPrompterSound(int) override { }
    bool ExecutePrompter(bool, int&) override { return true; }
    void ProcessMessages() override { }
    void ExecuteExercise(TExercise&, TExerciseList&, const TGetExerciseEvent&) override { }

    QLabel* Label = nullptr;
    QString Shown;
};

void RunTicks(benchmark::State& State, QLabel* Label)
{
    TQuickIdle idle;
    // The idle source now points at a local object, so it has to be cleared again before this
    // function returns and the object goes away.
    SetIdleTime(&idle);
    TSettings settings;
    TExerciseList ap, er, vi, ft, vs, es;
    auto e = std::make_unique<TExercise>();
    e->SetActive(true);
    e->SetExerciseType(etActivePause);
    ap.Add(std::move(e));
    TBenchHost host;
    host.Label = Label;
    // Host, settings and lists are declared before the scheduler and so outlive it.
    TScheduler scheduler(host, settings, { ap, er, vi, ft, vs, es });
    scheduler.ResetSecondsToGo();
    scheduler.StartTimer(true);
    for (auto _ : State) {
        // A count of 2 still ticks, while 1 or 0 is replaced by a fresh count first. This keeps a
        // long run on the ordinary tick instead of the end of the countdown.
        if (scheduler.SecondsToGo < 2)
            scheduler.ResetSecondsToGo();
        scheduler.TimerTimer();
    }
    scheduler.StartTimer(false);
    SetIdleTime(nullptr);
}

void BM_TickString(benchmark::State& State) { RunTicks(State, nullptr); }
BENCHMARK(BM_TickString);

void BM_TickLabel(benchmark::State& State)
{
    QLabel label(QStringLiteral("0"));
    label.resize(137, 25);
    label.show();
    RunTicks(State, &label);
}
BENCHMARK(BM_TickLabel);

void BM_FormatCountdown(benchmark::State& State)
{
    int s = 30000;
    for (auto _ : State) {
        benchmark::DoNotOptimize(FormatCountdown(s));
        // The input runs from 30000 down to 0 and starts again, so 30001 values are formatted and
        // none is negative.
        if (--s < 0)
            s = 30000;
    }
}
BENCHMARK(BM_FormatCountdown);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen in the environment wins. The default has to be in place before
    // QApplication is built, because the platform plugin is loaded there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
