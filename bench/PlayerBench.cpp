// Measurements of the player program on a virtual display. Run by hand:
//   build/bench/bench_player
// It runs itself again under xvfb-run when no virtual display is set up.
//   JetztToPaint/cold        "Jetzt" starts the player; time until the page
//                            has been drawn
//   JetztToPaint/prestarted  the player was started while the prompter
//                            showed (3 s before "Jetzt"), the pointer
//                            entered the prompter 1 s before "Jetzt"
//   TrayStartToPaint         the resident program's main window, an
//                            exercise started from its notification menu:
//                            time until the page has been drawn
//   MemoryWhilePrompterWaits PSS of all processes while a player started in
//                            advance waits for "Jetzt" (the user has not
//                            turned to the prompter yet)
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
// Every figure but those of the resident program over 20 exercises is taken
// five times and given as the median with its range (_min, _max).
// MOVENDO_BENCH_PLAYER=<program> compares another build of the player (an
// older one) in the same run: the two take turns, round by round, so a
// busy machine weighs on both alike; the counters then come as old_... and
// new_.... MOVENDO_BENCH_PLAYER_ENV="NAME=value;..." gives the player under
// test (not the other one) extra environment, for example engine switches
// in QTWEBENGINE_CHROMIUM_FLAGS to try. MOVENDO_BENCH_SHOTS=<folder> keeps
// a picture of the screen at each memory measurement.
// Started as root, the whole run is done twice: as root (the engine without
// its sandbox) and as an ordinary user (MOVENDO_BENCH_USER, by default
// "nobody", with a home folder of its own), whose engine runs sandboxed.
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
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <pwd.h>
#include <unistd.h>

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

// The fields of /proc/<pid>/smaps_rollup (kilobytes by name, "Pss" and so
// on), read at once.
QHash<QByteArray, qint64> RollupFields(qint64 Pid)
{
    QHash<QByteArray, qint64> fields;
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(Pid));
    if (!f.open(QIODevice::ReadOnly))
        return fields;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong());
    }
    return fields;
}

// Kilobytes of fields of /proc/<pid>/smaps_rollup, summed.
qint64 Rollup(qint64 Pid, std::initializer_list<const char*> Fields)
{
    const QHash<QByteArray, qint64> fields = RollupFields(Pid);
    qint64 kb = 0;
    for (const char* field : Fields)
        kb += fields.value(QByteArray(field).chopped(1));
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

// The players measured: the one built with this benchmark ("new"), and
// the one of MOVENDO_BENCH_PLAYER ("old") when given.
struct TPlayerUnderTest {
    QString Label;
    QString Program;
    QStringList Environment;
};

QList<TPlayerUnderTest> Players()
{
    const QString other = qEnvironmentVariable("MOVENDO_BENCH_PLAYER");
    TPlayerUnderTest current { other.isEmpty() ? QString() : QStringLiteral("new_"), QStringLiteral(MOVENDO_PLAYER),
        qEnvironmentVariable("MOVENDO_BENCH_PLAYER_ENV").split(QLatin1Char(';'), Qt::SkipEmptyParts) };
    if (other.isEmpty())
        return { current };
    return { { QStringLiteral("old_"), other, {} }, current };
}

// The player for the single-player benchmarks (the resident program's).
QString PlayerProgram() { return Players().constLast().Program; }

void Configure(TPlayerProcess& P, const TPlayerUnderTest& Under = Players().constLast())
{
    P.Program = Under.Program;
    P.Environment = Under.Environment;
    P.ShowErrors = false;
}

constexpr int Rounds = 5;

// Round R's order of the players: they take turns going first.
QList<int> TurnOrder(int R, int Count)
{
    QList<int> order;
    for (int i = 0; i < Count; ++i)
        order << (R % 2 ? Count - 1 - i : i);
    return order;
}

// Median and range of a series, as counters Prefix_median, _min and _max.
void SetSeries(benchmark::State& State, const QString& Prefix, QList<double> Values)
{
    if (Values.isEmpty())
        return;
    std::sort(Values.begin(), Values.end());
    const qsizetype n = Values.size();
    const double median = n % 2 ? Values.at(n / 2) : (Values.at(n / 2 - 1) + Values.at(n / 2)) / 2;
    State.counters[(Prefix).toStdString()] = median;
    State.counters[(Prefix + QStringLiteral("_min")).toStdString()] = Values.first();
    State.counters[(Prefix + QStringLiteral("_max")).toStdString()] = Values.last();
}

// PSS of this program, the player and everything below it; and the
// written private memory of the player and the engine (which, unlike PSS,
// does not move with other programs that map the same libraries). The
// player's and the engine's PSS is also split by kind: pages of files
// (libraries, fonts: clean, given back by the system at need), anonymous
// pages (heaps, frames, relocated library data) and shared memory (the
// page's tiles and frames passed between the processes).
struct TMemory {
    qint64 Resident = 0, Player = 0, Engine = 0, PlayerPrivate = 0, EnginePrivate = 0;
    qint64 File = 0, Anon = 0, Shmem = 0;
    int Processes = 0;
    qint64 Total() const { return Resident + Player + Engine; }
};

TMemory MeasureMemory(qint64 PlayerPid)
{
    TMemory m;
    m.Resident = PssKb(QCoreApplication::applicationPid());
    const QList<qint64> children = Descendants(PlayerPid);
    m.Processes = int(children.size()) + 2;
    for (qint64 p : QList<qint64> { PlayerPid } + children) {
        const QHash<QByteArray, qint64> f = RollupFields(p);
        (p == PlayerPid ? m.Player : m.Engine) += f.value("Pss");
        (p == PlayerPid ? m.PlayerPrivate : m.EnginePrivate) += f.value("Private_Dirty");
        m.File += f.value("Pss_File");
        m.Anon += f.value("Pss_Anon");
        m.Shmem += f.value("Pss_Shmem");
    }
    return m;
}

// The memory counters of one player: medians and ranges over the rounds.
void SetMemoryCounters(benchmark::State& State, const QString& Label, const QList<TMemory>& M)
{
    QList<double> total, resident, player, engine, priv, file, anon, shmem;
    for (const TMemory& m : M) {
        total << double(m.Total()) / 1024;
        resident << double(m.Resident) / 1024;
        player << double(m.Player) / 1024;
        engine << double(m.Engine) / 1024;
        priv << double(m.PlayerPrivate + m.EnginePrivate) / 1024;
        file << double(m.File) / 1024;
        anon << double(m.Anon) / 1024;
        shmem << double(m.Shmem) / 1024;
    }
    SetSeries(State, Label + QStringLiteral("total_MB"), total);
    SetSeries(State, Label + QStringLiteral("resident_MB"), resident);
    SetSeries(State, Label + QStringLiteral("player_MB"), player);
    SetSeries(State, Label + QStringLiteral("engine_MB"), engine);
    SetSeries(State, Label + QStringLiteral("player_engine_dirty_MB"), priv);
    SetSeries(State, Label + QStringLiteral("player_engine_file_MB"), file);
    SetSeries(State, Label + QStringLiteral("player_engine_anon_MB"), anon);
    SetSeries(State, Label + QStringLiteral("player_engine_shmem_MB"), shmem);
    if (!M.isEmpty())
        State.counters[(Label + QStringLiteral("processes")).toStdString()] = M.constLast().Processes;
}

// Runs Measure(index of the player, result) for every player in turns,
// Rounds times; the results per player (none when one failed).
template <typename T>
QList<QList<T>> InTurns(const std::function<bool(int, T&)>& Measure)
{
    const QList<TPlayerUnderTest> players = Players();
    QList<QList<T>> results(players.size());
    for (int r = 0; r < Rounds; ++r)
        for (int i : TurnOrder(r, int(players.size()))) {
            T value {};
            if (!Measure(i, value))
                return {};
            results[i] << value;
        }
    return results;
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

// The wait from "Jetzt" to the drawn page, per player; Prestarted: the
// player was started while the prompter showed.
void JetztToPaint(benchmark::State& State, bool Prestarted)
{
    const QList<TPlayerUnderTest> players = Players();
    for (auto _ : State) {
        std::vector<std::unique_ptr<TPlayerProcess>> processes;
        for (const TPlayerUnderTest& u : players) {
            processes.push_back(std::make_unique<TPlayerProcess>());
            Configure(*processes.back(), u);
        }
        const auto ms = InTurns<double>([&](int I, double& Ms) {
            TPlayerProcess& p = *processes.at(size_t(I));
            if (Prestarted) {
                p.Prestart();
                WaitUntil([&] { return p.IsReady(); }, 30000);
                Idle(2000); // the prompter is on screen
                // The pointer enters the prompter a second before "Jetzt".
                p.PageSoon();
                Idle(1000);
            }
            Ms = double(ShowOnce(p));
            return Ms >= 0;
        });
        if (ms.isEmpty()) {
            State.SkipWithError("the player failed");
            return;
        }
        for (int i = 0; i < players.size(); ++i)
            SetSeries(State, players.at(i).Label + QStringLiteral("ms"), ms.at(i));
        QList<double> current = ms.constLast();
        std::sort(current.begin(), current.end());
        State.SetIterationTime(current.at(current.size() / 2) / 1000.0);
    }
}
BENCHMARK_CAPTURE(JetztToPaint, cold, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JetztToPaint, prestarted, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The memory while Exercise (the bundled page when none) has been shown
// for two seconds, per player.
// Measure(I, M) measures player I into M, true when it worked; the players
// take turns and each gets its counters.
void MemoryInTurns(benchmark::State& State, const std::function<bool(const TPlayerUnderTest&, TMemory&)>& Measure)
{
    const QList<TPlayerUnderTest> players = Players();
    for (auto _ : State) {
        const auto m = InTurns<TMemory>([&](int I, TMemory& M) { return Measure(players.at(I), M); });
        if (m.isEmpty()) {
            State.SkipWithError("the player failed");
            return;
        }
        for (int i = 0; i < players.size(); ++i)
            SetMemoryCounters(State, players.at(i).Label, m.at(i));
    }
}

// With MOVENDO_BENCH_SHOTS=<folder>, the screen as it is measured is kept
// there (<benchmark>-<player>-<n>.png), to compare old and new pictures.
void KeepScreenshot(const QString& Benchmark, const TPlayerUnderTest& Player)
{
    const QString folder = qEnvironmentVariable("MOVENDO_BENCH_SHOTS");
    if (folder.isEmpty())
        return;
    static QMap<QString, int> taken;
    const QString name = Benchmark + QLatin1Char('-') + (Player.Label.isEmpty() ? QStringLiteral("new_") : Player.Label);
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(QStringLiteral("%1%2.png").arg(name).arg(++taken[name])));
}

void MemoryWhileShown(benchmark::State& State, const QString& Name, const TExercise* Exercise)
{
    MemoryInTurns(State, [&](const TPlayerUnderTest& Player, TMemory& M) {
        TPlayerProcess p;
        Configure(p, Player);
        ShowOnce(p, 2000, [&] {
            M = MeasureMemory(p.PlayerPid());
            KeepScreenshot(Name, Player);
        }, Exercise);
        return M.Player > 0;
    });
}

void MemoryWhilePageShows(benchmark::State& State) { MemoryWhileShown(State, QStringLiteral("page"), nullptr); }
BENCHMARK(MemoryWhilePageShows)->Iterations(1)->Unit(benchmark::kMillisecond);

void MemoryWhilePrompterWaits(benchmark::State& State)
{
    MemoryInTurns(State, [](const TPlayerUnderTest& Player, TMemory& M) {
        TPlayerProcess p;
        Configure(p, Player);
        p.Prestart();
        WaitUntil([&] { return p.IsReady(); }, 30000);
        Idle(4000); // the prompter is on screen, the player has warmed up
        M = MeasureMemory(p.PlayerPid());
        p.Discard();
        WaitUntil([&] { return !p.IsRunning(); }, 10000);
        return M.Player > 0;
    });
}
BENCHMARK(MemoryWhilePrompterWaits)->Iterations(1)->Unit(benchmark::kMillisecond);

void MemoryOfAPictureExercise(benchmark::State& State)
{
    const QString data = QStringLiteral(MOVENDO_DATA_DIR "/Data/Vitalizer/");
    TExercise e;
    e.LoadFromFile(data + QStringLiteral("Am_Meer.ini"), QStringLiteral("Movendo"));
    e.SetFileName(data + QStringLiteral("Am_Meer.png"));
    e.SetExerciseType(etVitalizer);
    MemoryWhileShown(State, QStringLiteral("picture"), &e);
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

// What the resident program (its main window) keeps of its first exercise:
// its memory 30 s after that exercise closed, above the rest before it
// (run it alone for a fresh process: --benchmark_filter=AfterFirst).
void ResidentAfterFirstExercise(benchmark::State& State)
{
    const qint64 self = QCoreApplication::applicationPid();
    qint64 privateBefore = 0, privateAfter = 0, rssBefore = 0, rssAfter = 0, pssBefore = 0, pssAfter = 0;
    for (auto _ : State) {
        WithMainWindow([&](TMainDlg& Dlg) {
            bool shown = false;
            QObject::connect(&Dlg.Player(), &TPlayerProcess::Painted, &Dlg.Player(), [&] {
                shown = true;
                QTimer::singleShot(0, &Dlg.Player(), [&] { Dlg.Player().Close(); });
            });
            Idle(2000);
            privateBefore = PrivateKb(self);
            rssBefore = Rollup(self, { "Rss:" });
            pssBefore = PssKb(self);
            Dlg.menActivePause->trigger(); // returns when the exercise has closed
            WaitUntil([&] { return !Dlg.Player().IsRunning(); }, 10000);
            Idle(30000);
            privateAfter = PrivateKb(self);
            rssAfter = Rollup(self, { "Rss:" });
            pssAfter = PssKb(self);
            if (!shown)
                State.SkipWithError("the exercise was not shown");
        });
    }
    State.counters["private_before_MB"] = double(privateBefore) / 1024;
    State.counters["private_growth_MB"] = double(privateAfter - privateBefore) / 1024;
    State.counters["rss_growth_MB"] = double(rssAfter - rssBefore) / 1024;
    State.counters["pss_growth_MB"] = double(pssAfter - pssBefore) / 1024;
}
BENCHMARK(ResidentAfterFirstExercise)->Iterations(1)->Unit(benchmark::kMillisecond);


// Runs this benchmark again on a virtual display of its own, as the current
// account or (with User) as that account with a fresh home folder; its
// exit code.
int RunOnVirtualDisplay(int argc, char** argv, const char* User)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) {
        fputs("xvfb-run not found\n", stderr);
        return 1;
    }
    QStringList args { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp"),
        QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath() };
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOVENDO_IN_XVFB"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QTemporaryDir home;
    QString program = xvfb;
    if (User) {
        const passwd* pw = ::getpwnam(User);
        if (!pw || !home.isValid()
            || ::chown(QFile::encodeName(home.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            std::fprintf(stderr, "no run as the user %s: the account or its home folder is missing\n", User);
            return 1;
        }
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        args = QStringList { QStringLiteral("-u"), QString::fromLocal8Bit(User), QStringLiteral("--"), xvfb } + args;
        program = QStringLiteral("runuser");
        p.setWorkingDirectory(home.path());
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("MOVENDO_IN_XVFB")) {
        // As root the engine runs without its sandbox: the run is repeated
        // as an ordinary user, whose engine is sandboxed (more processes).
        if (::geteuid() != 0)
            return RunOnVirtualDisplay(argc, argv, nullptr);
        std::printf("== as root (the engine without its sandbox)\n");
        std::fflush(stdout);
        const int asRoot = RunOnVirtualDisplay(argc, argv, nullptr);
        const QByteArray user = qEnvironmentVariableIsSet("MOVENDO_BENCH_USER") ? qgetenv("MOVENDO_BENCH_USER")
                                                                                 : QByteArray("nobody");
        if (user.isEmpty())
            return asRoot;
        if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty() || !::getpwnam(user.constData())) {
            std::printf("== no run as an ordinary user: runuser or the account %s is missing\n", user.constData());
            return asRoot;
        }
        std::printf("== as the ordinary user %s (the engine in its sandbox)\n", user.constData());
        std::fflush(stdout);
        const int asUser = RunOnVirtualDisplay(argc, argv, user.constData());
        return asRoot != 0 ? asRoot : asUser;
    }
    QApplication app(argc, argv);
    if (qEnvironmentVariableIntValue("MOVENDO_STRESS_STARTS") > 0)
        benchmark::RegisterBenchmark("Stress", Stress)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
