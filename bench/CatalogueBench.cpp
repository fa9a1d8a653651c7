// LoadFromDir over a generated tree of 20,000 media files with 10,000
// sidecars in 1,000 folders (warm cache), next to `find DIR -type f` over
// the same tree in the same run. Every benchmark here counts wall time: the
// find comparison's work happens in a child process, which the benchmark's
// own CPU clock does not see (it would run for many minutes to fill its
// minimum time).
#include "ExerciseObj.h"
#include "FindFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kFolders = 1000;
constexpr int kMediaPerFolder = 20;
constexpr int kSidecarsPerFolder = 10;

QTemporaryDir* gTree = nullptr;

QString TreeRoot()
{
    if (gTree)
        return gTree->path() + QStringLiteral("/Activepause");
    gTree = new QTemporaryDir;
    const QString root = gTree->path() + QStringLiteral("/Activepause");
    const char* kinds[] = { "htm", "jpg", "png", "bmp" };
    for (int f = 0; f < kFolders; ++f) {
        // 10 groups of 100 folders, so the tree has some depth.
        const QString dir = QStringLiteral("%1/Gruppe %2/Ordner %3").arg(root).arg(f / 100).arg(f);
        QDir().mkpath(dir);
        for (int m = 0; m < kMediaPerFolder; ++m) {
            const QString base = QStringLiteral("%1/Übung %2").arg(dir).arg(m);
            QFile(base + QLatin1Char('.') + QLatin1String(kinds[m % 4])).open(QIODevice::WriteOnly);
            if (m < kSidecarsPerFolder) {
                QFile ini(base + QStringLiteral(".ini"));
                ini.open(QIODevice::WriteOnly);
                const QString text = QStringLiteral("[MvdExercise]\r\nTitle=Übung %1 in Ordner %2\r\n"
                                                    "Category=Büro\r\nText=Schultern kreisen<br>und atmen\r\n"
                                                    "Timer=1\r\n")
                                         .arg(m)
                                         .arg(f);
                ini.write("\xFF\xFE", 2);
                ini.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            }
        }
    }
    return root;
}

void BM_LoadFromDir(benchmark::State& state)
{
    const QString root = TreeRoot();
    const QString masks = QStringLiteral("*.bmp;*.jpg;*.png;*.ini;*.swf;*.htm;*.html");
    int count = 0;
    for (auto _ : state) {
        TExerciseList list;
        list.LoadFromDir(
            root, masks, QStringLiteral("Movendo"), QString(), QStringLiteral("ActivePause"), etActivePause, false);
        count = list.Count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["entries"] = count;
}

void BM_FindTypeF(benchmark::State& state)
{
    const QString root = TreeRoot();
    const QByteArray cmd = "find '" + QFile::encodeName(root) + "' -type f > /dev/null";
    // The CPU time of the find process itself, beside the wall time that
    // the benchmark measures, for a busy machine.
    rusage before {}, after {};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(cmd.constData()));
    getrusage(RUSAGE_CHILDREN, &after);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    const double cpu = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    state.counters["find_cpu_ms"] = cpu / double(state.iterations());
}

// The search alone, without reading sidecars or building entries.
void BM_FindFile(benchmark::State& state)
{
    const QString root = TreeRoot();
    qsizetype count = 0;
    for (auto _ : state) {
        TFindFile ff;
        ff.Location = root;
        ff.FileMask = QStringLiteral("*.bmp;*.jpg;*.png;*.ini;*.swf;*.htm;*.html");
        ff.Search();
        count = ff.Files.size();
    }
    state.counters["files"] = double(count);
}

// Warm the cache once before either is timed.
void BM_Warm(benchmark::State& state)
{
    const QString root = TreeRoot();
    for (auto _ : state) {
        TExerciseList list;
        list.LoadFromDir(root, QStringLiteral("*.*"), QString(), QString(), QString(), etActivePause, false);
    }
}

} // namespace

BENCHMARK(BM_Warm)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTypeF)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FindFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LoadFromDir)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FindTypeF)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete gTree;
    return 0;
}
