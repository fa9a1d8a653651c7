// Measurements of the player program on a virtual display. Run by hand:
//   build/bench/bench_player
// It runs itself again under xvfb-run when no virtual display is set up.
//   JetztToPaint/cold        "Jetzt" starts the player; time until the page
//                            has been drawn
//   JetztToPaint/prestarted  the player was started while the prompter
//                            showed (3 s before "Jetzt")
//   TrayStartToPaint         the resident program's main window, an
//                            exercise started from its notification menu:
//                            time until the page has been drawn
//   MemoryWhilePrompterWaits PSS of all processes while a player started in
//                            advance waits for "Jetzt"
//   MemoryWhilePageShows     proportional memory (PSS) of the resident side
//                            (this program), the player and the engine's
//                            processes while a bundled page shows
//   MemoryOfAPictureExercise the same while a picture (a vitalizer) shows
//   ResidentOver20Exercises  this program's private memory after 20
//                            exercises, against before the first (run it
//                            alone for a fresh process:
//                            --benchmark_filter=Resident)
//   MainWindowOver20Exercises the same with the resident program's main
//                            window, started from its notification menu
//                            (--benchmark_filter=MainWindow)
//   Stress                   only with MOVENDO_STRESS_STARTS=<n> (see
//                            bench/player-stress.sh): n starts of the
//                            bundled pages, stalls and the player's largest
//                            memory while a page shows
// MOVENDO_BENCH_PLAYER=<program> measures another build of the player (an
// older one, for a comparison in one run).
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "PlayerProcess.h"
#include "SettingsObj.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Idle(int Ms)
{
    WaitUntil([] { return false; }, Ms);
}

// Kilobytes of a field of /proc/<pid>/smaps_rollup (summed for several).
qint64 Rollup(qint64 Pid, std::initializer_list<const char*> Fields)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(Pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 kb = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        for (const char* field : Fields)
            if (line.startsWith(field))
                kb += line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return kb;
}

qint64 PssKb(qint64 Pid) { return Rollup(Pid, { "Pss:" }); }
qint64 PrivateKb(qint64 Pid) { return Rollup(Pid, { "Private_Clean:", "Private_Dirty:" }); }

// All processes below Pid.
QList<qint64> Descendants(qint64 Pid)
{
    std::multimap<qint64, qint64> children;
    for (const QString& d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = d.toLongLong(&ok);
        if (!ok)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        children.emplace(rest.value(1).toLongLong(), pid);
    }
    QList<qint64> all;
    QList<qint64> todo { Pid };
    while (!todo.isEmpty()) {
        const qint64 p = todo.takeFirst();
        auto [a, b] = children.equal_range(p);
        for (auto it = a; it != b; ++it) {
            all << it->second;
            todo << it->second;
        }
    }
    return all;
}

std::unique_ptr<TExercise> BundledPage()
{
    const QString data = QStringLiteral(MOVENDO_DATA_DIR "/Data/Activepause/");
    auto e = std::make_unique<TExercise>();
    e->LoadFromFile(data + QStringLiteral("Bauchatmung.ini"), QStringLiteral("Movendo"));
    e->SetFileName(data + QStringLiteral("Bauchatmung.htm"));
    e->SetExerciseType(etActivePause);
    return e;
}

QString PlayerProgram()
{
    const QString other = qEnvironmentVariable("MOVENDO_BENCH_PLAYER");
    return other.isEmpty() ? QStringLiteral(MOVENDO_PLAYER) : other;
}

void Configure(TPlayerProcess& P)
{
    P.Program = PlayerProgram();
    P.ShowErrors = false;
}

// PSS of this program, the player and everything below it.
struct TMemory {
    qint64 Resident = 0, Player = 0, Engine = 0;
    int Processes = 0;
    qint64 Total() const { return Resident + Player + Engine; }
};

TMemory MeasureMemory(qint64 PlayerPid)
{
    TMemory m;
    m.Resident = PssKb(QCoreApplication::applicationPid());
    m.Player = PssKb(PlayerPid);
    const QList<qint64> children = Descendants(PlayerPid);
    m.Processes = int(children.size()) + 2;
    for (qint64 c : children)
        m.Engine += PssKb(c);
    return m;
}

void SetMemoryCounters(benchmark::State& State, const TMemory& M)
{
    State.counters["resident_MB"] = double(M.Resident) / 1024;
    State.counters["player_MB"] = double(M.Player) / 1024;
    State.counters["engine_MB"] = double(M.Engine) / 1024;
    State.counters["total_MB"] = double(M.Total()) / 1024;
    State.counters["processes"] = M.Processes;
}

// One exercise: shown until its page has been drawn (and Hold ms more),
// then closed. The paint latency in ms, or -1.
qint64 ShowOnce(TPlayerProcess& P, int Hold = 0, const std::function<void()>& WhileShown = {},
    const TExercise* Exercise = nullptr)
{
    auto page = BundledPage();
    const TExercise* e = Exercise ? Exercise : page.get();
    TSettings s;
    auto c = QObject::connect(&P, &TPlayerProcess::Painted, &P, [&] {
        QTimer::singleShot(Hold, &P, [&] {
            if (WhileShown)
                WhileShown();
            P.Close();
        });
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &P, [&P] { P.Close(); });
    guard.start(60000);
    const auto r = P.Execute(*e, s);
    QObject::disconnect(c);
    // Let the player end before the next round.
    WaitUntil([&] { return !P.IsRunning(); }, 10000);
    Idle(300);
    return r == TPlayerProcess::prClosed ? P.PaintLatencyMs() : -1;
}

void JetztToPaintCold(benchmark::State& State)
{
    TPlayerProcess p;
    Configure(p);
    for (auto _ : State) {
        const qint64 ms = ShowOnce(p);
        if (ms < 0) {
            State.SkipWithError("the player failed");
            return;
        }
        State.SetIterationTime(double(ms) / 1000.0);
    }
}
BENCHMARK(JetztToPaintCold)->Name("JetztToPaint/cold")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void JetztToPaintPrestarted(benchmark::State& State)
{
    TPlayerProcess p;
    Configure(p);
    for (auto _ : State) {
        State.PauseTiming();
        p.Prestart();
        WaitUntil([&] { return p.IsReady(); }, 30000);
        Idle(3000); // the prompter is on screen
        State.ResumeTiming();
        const qint64 ms = ShowOnce(p);
        if (ms < 0) {
            State.SkipWithError("the player failed");
            return;
        }
        State.SetIterationTime(double(ms) / 1000.0);
    }
}
BENCHMARK(JetztToPaintPrestarted)
    ->Name("JetztToPaint/prestarted")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void MemoryWhilePageShows(benchmark::State& State)
{
    TPlayerProcess p;
    Configure(p);
    qint64 resident = 0, player = 0, engine = 0, enginePrivate = 0, playerPrivate = 0;
    int processes = 0;
    for (auto _ : State) {
        ShowOnce(p, 2000, [&] {
            const qint64 pid = p.PlayerPid();
            resident = PssKb(QCoreApplication::applicationPid());
            player = PssKb(pid);
            playerPrivate = PrivateKb(pid);
            const QList<qint64> children = Descendants(pid);
            processes = int(children.size()) + 2;
            engine = enginePrivate = 0;
            for (qint64 c : children) {
                engine += PssKb(c);
                enginePrivate += PrivateKb(c);
            }
        });
    }
    State.counters["resident_MB"] = double(resident) / 1024;
    State.counters["player_MB"] = double(player) / 1024;
    State.counters["player_private_MB"] = double(playerPrivate) / 1024;
    State.counters["engine_MB"] = double(engine) / 1024;
    State.counters["engine_private_MB"] = double(enginePrivate) / 1024;
    State.counters["total_MB"] = double(resident + player + engine) / 1024;
    State.counters["processes"] = processes;
}
BENCHMARK(MemoryWhilePageShows)->Iterations(1)->Unit(benchmark::kMillisecond);

void MemoryWhilePrompterWaits(benchmark::State& State)
{
    TPlayerProcess p;
    Configure(p);
    TMemory m;
    for (auto _ : State) {
        p.Prestart();
        WaitUntil([&] { return p.IsReady(); }, 30000);
        Idle(4000); // the prompter is on screen, the player has warmed up
        m = MeasureMemory(p.PlayerPid());
        p.Discard();
        WaitUntil([&] { return !p.IsRunning(); }, 10000);
    }
    SetMemoryCounters(State, m);
}
BENCHMARK(MemoryWhilePrompterWaits)->Iterations(1)->Unit(benchmark::kMillisecond);

void MemoryOfAPictureExercise(benchmark::State& State)
{
    const QString data = QStringLiteral(MOVENDO_DATA_DIR "/Data/Vitalizer/");
    TExercise e;
    e.LoadFromFile(data + QStringLiteral("Am_Meer.ini"), QStringLiteral("Movendo"));
    e.SetFileName(data + QStringLiteral("Am_Meer.png"));
    e.SetExerciseType(etVitalizer);
    TPlayerProcess p;
    Configure(p);
    TMemory m;
    for (auto _ : State)
        ShowOnce(p, 2000, [&] { m = MeasureMemory(p.PlayerPid()); }, &e);
    SetMemoryCounters(State, m);
}
BENCHMARK(MemoryOfAPictureExercise)->Iterations(1)->Unit(benchmark::kMillisecond);

// The resident program's main window with the bundled data in a home folder
// of its own; Run gets the window.
void WithMainWindow(const std::function<void(TMainDlg&)>& Run)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    SetAppDir(QStringLiteral(MOVENDO_DATA_DIR));
    TLxIni(GetIniName())
        .WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
    {
        TMainDlg dlg;
        dlg.SetTitle();
        dlg.EnsureControls();
        dlg.Player().Program = PlayerProgram();
        dlg.Player().ShowErrors = false;
        Run(dlg);
    }
    SetAppDir(QString());
    qputenv("HOME", oldHome);
}

void TrayStartToPaint(benchmark::State& State)
{
    WithMainWindow([&](TMainDlg& Dlg) {
        QObject::connect(&Dlg.Player(), &TPlayerProcess::Painted, &Dlg.Player(),
            [&] { QTimer::singleShot(0, &Dlg.Player(), [&] { Dlg.Player().Close(); }); });
        Idle(500);
        for (auto _ : State) {
            Dlg.menActivePause->trigger(); // returns when the exercise has closed
            const qint64 ms = Dlg.Player().PaintLatencyMs();
            WaitUntil([&] { return !Dlg.Player().IsRunning(); }, 10000);
            Idle(300);
            if (ms < 0) {
                State.SkipWithError("the page was not drawn");
                return;
            }
            State.SetIterationTime(double(ms) / 1000.0);
        }
    });
}
BENCHMARK(TrayStartToPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Starts of the bundled pages, one after the other, half of them started in
// advance as under the prompter. A stall: a page not reported as drawn
// within StallLimitMs. The player's memory (with the engine's processes) is
// sampled while each page shows.
void Stress(benchmark::State& State)
{
    constexpr int StallLimitMs = 10000;
    const int starts = qEnvironmentVariableIntValue("MOVENDO_STRESS_STARTS");
    QStringList pages;
    for (const char* folder : { "Activepause", "Eyerelaxing" }) {
        const QDir dir(QStringLiteral(MOVENDO_DATA_DIR "/Data/") + QLatin1String(folder));
        for (const QString& f : dir.entryList({ QStringLiteral("*.htm") }, QDir::Files, QDir::Name))
            pages << dir.filePath(f);
    }
    int stalls = 0, failures = 0;
    qint64 maxKb = 0, slowest = 0;
    QList<qint64> latencies;
    for (auto _ : State) {
        TPlayerProcess p;
        Configure(p);
        p.StartTimeoutMs = 60000;
        for (int i = 0; i < starts; ++i) {
            TExercise e;
            const QString page = pages.at(i % pages.size());
            e.LoadFromFile(page.left(page.size() - 4) + QStringLiteral(".ini"), QStringLiteral("Movendo"));
            e.SetFileName(page);
            e.SetExerciseType(page.contains(QLatin1String("/Eyerelaxing/")) ? etEyeRelaxing : etActivePause);
            if (i % 2) {
                p.Prestart();
                WaitUntil([&] { return p.IsReady(); }, 60000);
                Idle(1500);
            }
            bool painted = false;
            QTimer sampler;
            QObject::connect(&sampler, &QTimer::timeout, &p, [&] {
                if (p.PlayerPid() > 0)
                    maxKb = qMax(maxKb, MeasureMemory(p.PlayerPid()).Total() - PssKb(QCoreApplication::applicationPid()));
            });
            auto c = QObject::connect(&p, &TPlayerProcess::Painted, &p, [&] {
                painted = true;
                sampler.start(250);
                QTimer::singleShot(1500, &p, [&] { p.Close(); });
            });
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &p, [&] {
                if (!painted) {
                    ++stalls;
                    std::fprintf(stderr, "stall: %s not reported as drawn within %d ms\n", qPrintable(page),
                        StallLimitMs);
                    p.Close();
                }
            });
            limit.start(StallLimitMs);
            if (p.Execute(e, TSettings()) != TPlayerProcess::prClosed)
                ++failures;
            QObject::disconnect(c);
            sampler.stop();
            if (painted) {
                latencies << p.PaintLatencyMs();
                slowest = qMax(slowest, p.PaintLatencyMs());
            }
            WaitUntil([&] { return !p.IsRunning(); }, 10000);
            Idle(200);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    State.counters["starts"] = starts;
    State.counters["stalls"] = stalls;
    State.counters["failures"] = failures;
    State.counters["median_paint_ms"] = latencies.isEmpty() ? -1 : double(latencies.at(latencies.size() / 2));
    State.counters["slowest_paint_ms"] = double(slowest);
    State.counters["player_max_MB"] = double(maxKb) / 1024;
}

void ResidentOver20Exercises(benchmark::State& State)
{
    const qint64 self = QCoreApplication::applicationPid();
    qint64 before = 0, afterFirst = 0, after = 0, rssBefore = 0, rssAfter = 0;
    for (auto _ : State) {
        TPlayerProcess p;
        Configure(p);
        before = PrivateKb(self);
        rssBefore = Rollup(self, { "Rss:" });
        for (int i = 0; i < 20; ++i) {
            if (i % 2)
                p.Prestart(); // half of them started in advance
            if (ShowOnce(p) < 0) {
                State.SkipWithError("the player failed");
                return;
            }
            if (i == 0)
                afterFirst = PrivateKb(self);
        }
        Idle(500);
        after = PrivateKb(self);
        rssAfter = Rollup(self, { "Rss:" });
    }
    State.counters["private_before_MB"] = double(before) / 1024;
    State.counters["private_after_MB"] = double(after) / 1024;
    State.counters["private_growth_MB"] = double(after - before) / 1024;
    // Without what the first exercise sets up once.
    State.counters["private_growth_after_first_MB"] = double(after - afterFirst) / 1024;
    State.counters["rss_growth_MB"] = double(rssAfter - rssBefore) / 1024;
}
BENCHMARK(ResidentOver20Exercises)->Iterations(1)->Unit(benchmark::kMillisecond);

void MainWindowOver20Exercises(benchmark::State& State)
{
    const qint64 self = QCoreApplication::applicationPid();
    qint64 before = 0, afterFirst = 0, after = 0;
    for (auto _ : State) {
        WithMainWindow([&](TMainDlg& Dlg) {
            int shown = 0;
            QObject::connect(&Dlg.Player(), &TPlayerProcess::Painted, &Dlg.Player(), [&] {
                ++shown;
                QTimer::singleShot(0, &Dlg.Player(), [&] { Dlg.Player().Close(); });
            });
            Idle(500);
            before = PrivateKb(self);
            for (int i = 0; i < 20; ++i) {
                Dlg.menActivePause->trigger(); // returns when the exercise has closed
                WaitUntil([&] { return !Dlg.Player().IsRunning(); }, 10000);
                Idle(300);
                if (i == 0)
                    afterFirst = PrivateKb(self);
            }
            Idle(500);
            after = PrivateKb(self);
            if (shown != 20)
                State.SkipWithError("not every exercise was shown");
        });
    }
    State.counters["private_before_MB"] = double(before) / 1024;
    State.counters["private_after_MB"] = double(after) / 1024;
    State.counters["private_growth_MB"] = double(after - before) / 1024;
    State.counters["private_growth_after_first_MB"] = double(after - afterFirst) / 1024;
}
BENCHMARK(MainWindowOver20Exercises)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("MOVENDO_IN_XVFB")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) {
            fputs("xvfb-run not found\n", stderr);
            return 1;
        }
        QStringList args { QStringLiteral("-a"), QStringLiteral("-s"),
            QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp"), QString::fromLocal8Bit(argv[0]) };
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MOVENDO_IN_XVFB"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(xvfb, args);
        p.waitForFinished(-1);
        return p.exitCode();
    }
    QApplication app(argc, argv);
    if (qEnvironmentVariableIntValue("MOVENDO_STRESS_STARTS") > 0)
        benchmark::RegisterBenchmark("Stress", Stress)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
