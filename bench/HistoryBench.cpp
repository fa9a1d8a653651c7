// The history after five years of daily use (about 100,000 events): the
// time of everything the sheet reads when it is shown (today, the week,
// the last 14 days, the body areas of the week), of the export, and of the
// first write of a run (check of the file and retention on the worker
// thread), and the file's size (counter "file_MB"); and the sheet
// "Statistik" itself, from being shown to its figures painted.
//
//   build/bench/bench_history [--benchmark_filter=...]
#include "HistoryQueries.h"
#include "HistoryStore.h"

#include "Clock.h"
#include "mainwindow/StatisticsSheet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kYears = 5;

QTemporaryDir* gDir = nullptr;
QStringList gAreas;
qint64 gEvents = 0;
double gWriteSeconds = 0;

QString FileName() { return gDir->filePath(QStringLiteral("Verlauf.sqlite")); }

// Per working day eighteen offers (four postponed, two left without an
// answer), at the weekend six; each day a natural break, a held offer and
// a pause of the countdown: about 100,000 events in five years.
void MakeHistory()
{
    gDir = new QTemporaryDir;
    const QStringList areas
        = { QStringLiteral("Nacken"), QStringLiteral("Rücken"), QStringLiteral("Schultern"), QStringLiteral("Beine"),
              QStringLiteral("Hände"), QStringLiteral("Atmung"), QStringLiteral("Sehen"), QStringLiteral("Lidschlag") };
    gAreas = areas;
    std::vector<std::unique_ptr<TExercise>> exercises;
    for (int i = 0; i < 40; ++i) {
        auto e = std::make_unique<TExercise>();
        e->SetID(QStringLiteral("/usr/share/movendo/Data/Activepause/Übung_Nummer_%1").arg(i));
        e->SetCaption(QStringLiteral("Übung Nummer %1").arg(i));
        e->SetCategory(areas[i % areas.size()]);
        e->SetExerciseType(i % 5 == 4 ? etEyeRelaxing : etActivePause);
        exercises.push_back(std::move(e));
    }
    std::mt19937 random(27);
    THistoryStore store(FileName());
    store.MaxPending = 1 << 30;
    store.RetentionDays = 0;
    const QDate today = QDate::currentDate();
    std::vector<THistoryEvent> events;
    auto add = [&](const QDate& Day, int Seconds, THistoryKind Kind, int Detail = 0, int Value = 0,
                   const TExercise* E = nullptr) {
        THistoryEvent e;
        e.At = DT::FromQDateTime(QDateTime(Day, QTime(0, 0).addSecs(Seconds)));
        e.Kind = Kind;
        e.Detail = Detail;
        e.Value = Value;
        if (E) {
            e.List = E->ExerciseType();
            e.ExerciseID = E->ID();
            e.Title = E->Caption();
            e.Category = E->Category();
        }
        store.Append(e);
        ++gEvents;
    };
    QElapsedTimer t;
    t.start();
    for (QDate day = today.addYears(-kYears); day <= today; day = day.addDays(1)) {
        const int offers = day.dayOfWeek() > 5 ? 6 : 18;
        int s = 7 * 3600;
        for (int offer = 0; offer < offers; ++offer) {
            s += 1200 + int(random() % 600);
            add(day, s, hkPrompterShown, 0, 0);
            if (offer % 4 == 3) {
                add(day, s + 5, hkPrompterAnswer, haPostponed, 10);
                continue;
            }
            if (offer % 8 == 5) {
                add(day, s + 60, hkPrompterAnswer, haNoAnswer, 5);
                continue;
            }
            add(day, s + 5, hkPrompterAnswer, haStartNow);
            const TExercise* e = exercises[random() % exercises.size()].get();
            const int secs = 15 + int(random() % 90);
            add(day, s + 6, hkExerciseStarted, htCountdown, 0, e);
            add(day, s + 6 + secs, hkExerciseEnded, secs < MinCompletedSeconds ? heClosedEarly : heCompleted, secs, e);
        }
        add(day, 12 * 3600, hkNaturalBreak);
        add(day, 15 * 3600, hkOfferHeld);
        add(day, 16 * 3600, hkCountdownPaused);
        add(day, 16 * 3600 + 900, hkCountdownResumed);
        if (store.PendingCount() > 5000)
            store.Flush();
    }
    store.Flush();
    gWriteSeconds = t.elapsed() / 1000.0;
}

void Counters(benchmark::State& State)
{
    State.counters["events"] = double(gEvents);
    State.counters["file_MB"] = double(QFileInfo(FileName()).size()) / (1024.0 * 1024.0);
}

// Everything the sheet reads when it is shown, from opening the file to
// closing it.
void BM_SheetShows(benchmark::State& State)
{
    for (auto _ : State) {
        THistoryQueries q(FileName());
        benchmark::DoNotOptimize(q.Today());
        benchmark::DoNotOptimize(q.ThisWeek());
        benchmark::DoNotOptimize(q.LastDays(14));
        const auto areas = q.AreasThisWeek(gAreas);
        benchmark::DoNotOptimize(THistoryQueries::LeastTrained(areas));
    }
    Counters(State);
}

void BM_ExportCsv(benchmark::State& State)
{
    const QString csv = gDir->filePath(QStringLiteral("Verlauf.csv"));
    for (auto _ : State) {
        THistoryQueries q(FileName());
        if (!q.ExportCsv(csv))
            State.SkipWithError("export failed");
    }
    State.counters["csv_MB"] = double(QFileInfo(csv).size()) / (1024.0 * 1024.0);
    Counters(State);
}

// The first write of a run: the file is checked, old rows go (none here:
// retention 10 years), one event is written. On the worker thread.
void BM_FirstWriteOfARun(benchmark::State& State)
{
    for (auto _ : State) {
        THistoryStore store(FileName());
        store.RetentionDays = 3650;
        THistoryEvent e;
        e.At = Clock().Now();
        e.Kind = hkNaturalBreak;
        store.Append(e);
        if (!store.Flush())
            State.SkipWithError("write failed");
    }
    Counters(State);
}

// One batch of a busy minute (ten events) into the big file.
void BM_Batch(benchmark::State& State)
{
    THistoryStore store(FileName());
    store.Flush(); // the run's check is done
    for (auto _ : State) {
        for (int i = 0; i < 10; ++i) {
            THistoryEvent e;
            e.At = Clock().Now();
            e.Kind = hkOfferHeld;
            store.Append(e);
        }
        if (!store.Flush())
            State.SkipWithError("write failed");
    }
    Counters(State);
}

// The sheet as the user meets it: shown, the file read on the sheet's
// thread, the figures and the chart filled and painted.
void BM_SheetShownAndPainted(benchmark::State& State)
{
    THistoryStore store(FileName());
    TStatisticsSheet sheet;
    sheet.Source = [&] { return TStatisticsSource { &store, true, gAreas }; };
    sheet.resize(609, 480);
    QEventLoop loop;
    QObject::connect(&sheet, &TStatisticsSheet::Shown, &loop, &QEventLoop::quit);
    for (auto _ : State) {
        sheet.show();
        loop.exec();
        sheet.repaint();
        State.PauseTiming();
        sheet.hide();
        QApplication::processEvents();
        State.ResumeTiming();
    }
    State.counters["done_today"] = sheet.Figures().TodayTotal.Done;
    Counters(State);
}

} // namespace

BENCHMARK(BM_SheetShownAndPainted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SheetShows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstWriteOfARun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Batch)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MakeHistory();
    std::printf("history: %lld events over %d years written in %.1f s, file %.1f MB\n", static_cast<long long>(gEvents),
        kYears, gWriteSeconds, double(QFileInfo(FileName()).size()) / (1024.0 * 1024.0));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete gDir;
    return 0;
}
