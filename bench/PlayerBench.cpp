// Measurements of the player program on a virtual display. Run by hand:
//   build/bench/bench_player
// It runs itself again under xvfb-run when no virtual display is set up.
//   JetztToPaint/cold        "Jetzt" starts the player; time until the page
//                            has been drawn
//   JetztToPaint/prestarted  the player was started while the prompter
//                            showed (3 s before "Jetzt")
//   MemoryWhilePageShows     proportional memory (PSS) of the resident side
//                            (this program), the player and the engine's
//                            processes while a bundled page shows
//   ResidentOver20Exercises  this program's private memory after 20
//                            exercises, against before the first (run it
//                            alone for a fresh process:
//                            --benchmark_filter=Resident)
//   MainWindowOver20Exercises the same with the resident program's main
//                            window, started from its notification menu
//                            (--benchmark_filter=MainWindow)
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

void Configure(TPlayerProcess& P)
{
    P.Program = QStringLiteral(MOVENDO_PLAYER);
    P.ShowErrors = false;
}

// One exercise: shown until its page has been drawn (and Hold ms more),
// then closed. The paint latency in ms, or -1.
qint64 ShowOnce(TPlayerProcess& P, int Hold = 0, const std::function<void()>& WhileShown = {})
{
    auto e = BundledPage();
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
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    SetAppDir(QStringLiteral(MOVENDO_DATA_DIR));
    TLxIni(GetIniName())
        .WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
    const qint64 self = QCoreApplication::applicationPid();
    qint64 before = 0, afterFirst = 0, after = 0;
    for (auto _ : State) {
        TMainDlg dlg;
        dlg.SetTitle();
        dlg.EnsureControls();
        dlg.Player().Program = QStringLiteral(MOVENDO_PLAYER);
        dlg.Player().ShowErrors = false;
        int shown = 0;
        QObject::connect(&dlg.Player(), &TPlayerProcess::Painted, &dlg.Player(), [&] {
            ++shown;
            QTimer::singleShot(0, &dlg.Player(), [&] { dlg.Player().Close(); });
        });
        Idle(500);
        before = PrivateKb(self);
        for (int i = 0; i < 20; ++i) {
            dlg.menActivePause->trigger(); // returns when the exercise has closed
            WaitUntil([&] { return !dlg.Player().IsRunning(); }, 10000);
            Idle(300);
            if (i == 0)
                afterFirst = PrivateKb(self);
        }
        Idle(500);
        after = PrivateKb(self);
        if (shown != 20)
            State.SkipWithError("not every exercise was shown");
    }
    State.counters["private_before_MB"] = double(before) / 1024;
    State.counters["private_after_MB"] = double(after) / 1024;
    State.counters["private_growth_MB"] = double(after - before) / 1024;
    State.counters["private_growth_after_first_MB"] = double(after - afterFirst) / 1024;
    SetAppDir(QString());
    qputenv("HOME", oldHome);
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
