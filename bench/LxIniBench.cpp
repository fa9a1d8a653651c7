// A 2 MB settings file of 20,000 keys in 200 sections: load it, change one
// value and save it, and read every key with ReadString. A list of 10,000
// hot spots saved over a file that holds 10,000 (every old section erased).
#include "LxHotSpotObj.h"
#include "LxIni.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times TLxIni and TLxHotSpotList against files in temporary folders. The first three benchmarks
// share one file, which BigFile builds before the timed loop of whichever runs first. The two that
// only read switch saving off, while BM_LoadWriteOneSave rewrites the shared file in each round.
constexpr int kSections = 200;
constexpr int kKeysPerSection = 100;

struct TBigFile {
    TBigFile()
    {
        // Zero-padded to three digits, so s = 7 gives Section007; the benchmarks name Section000,
        // Section100, Key000 and Key050 literally and rely on this form.
        for (int s = 0; s < kSections; ++s)
            Sections << QStringLiteral("Section%1").arg(s, 3, 10, QLatin1Char('0'));
        for (int k = 0; k < kKeysPerSection; ++k)
            Keys << QStringLiteral("Key%1").arg(k, 3, 10, QLatin1Char('0'));
        Path = Dir.filePath("Settings.ini");
        // Freed at the end of the constructor, which writes the file before a benchmark opens it.
        TLxIni ini(Path);
        for (const QString& s : Sections)
            for (const QString& k : Keys)
                ini.WriteString(s, k, QStringLiteral("value of %1/%2 with some text, äöü").arg(s, k));
    }
    // Owns the folder and removes it when the static object is destroyed at program exit.
    QTemporaryDir Dir;
    QString Path;
    QStringList Sections;
    QStringList Keys;
};

TBigFile& BigFile()
{
    static TBigFile file;
    return file;
}

void BM_Load(benchmark::State& state)
{
    TBigFile& f = BigFile();
    for (auto _ : state) {
        TLxIni ini(f.Path);
        // Without this, freeing ini would put a save into the load time.
        ini.SetSaveAtFree(false);
        benchmark::DoNotOptimize(ini.ReadString("Section000", "Key000", QString()));
    }
    state.counters["bytes"] = double(QFileInfo(f.Path).size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_LoadWriteOneSave(benchmark::State& state)
{
    TBigFile& f = BigFile();
    int n = 0;
    for (auto _ : state) {
        TLxIni ini(f.Path);
        // The rising number gives every round of the loop a different value to write.
        ini.WriteInteger("Section100", "Key050", ++n);
    } // freeing it saves the whole file
}
BENCHMARK(BM_LoadWriteOneSave)->Unit(benchmark::kMillisecond);

void BM_ReadString20000(benchmark::State& state)
{
    TBigFile& f = BigFile();
    TLxIni ini(f.Path);
    ini.SetSaveAtFree(false);
    ini.ReadString("Section000", "Key000", QString()); // load outside the timing
    for (auto _ : state) {
        for (const QString& s : f.Sections)
            for (const QString& k : f.Keys)
                benchmark::DoNotOptimize(ini.ReadString(s, k, QString()));
    }
    // Each round counts as 200 * 100 = 20,000 items, so the rate is per key.
    state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
}
BENCHMARK(BM_ReadString20000)->Unit(benchmark::kMillisecond);

void BM_SaveHotSpots10000(benchmark::State& state)
{
    constexpr int kHotSpots = 10000;
    QTemporaryDir dir;
    const QString path = dir.filePath("Bild.ini");
    TLxHotSpotList list;
    for (int i = 0; i < kHotSpots; ++i)
        list.Add(QRect(i, i, 10, 10), QStringLiteral("Hot spot %1 with a text").arg(i));
    // Saved once untimed, so the first timed round already finds 10,000 sections to erase.
    list.SaveToIni(path, QStringLiteral("HotSpot"), sifUnicode);
    for (auto _ : state)
        list.SaveToIni(path, QStringLiteral("HotSpot"), sifUnicode); // load, erase all, write all, save
    state.SetItemsProcessed(state.iterations() * kHotSpots);
}
BENCHMARK(BM_SaveHotSpots10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
