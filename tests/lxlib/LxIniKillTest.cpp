// A process killed at any moment while it saves the settings again and again
// never leaves a missing, empty or half-written settings file.
#include "LxIni.h"
#include "LxMemIni.h"

#include "Fakes.h"
#include "TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 20 sections with 100 keys make 2000 values. Their 150 filler letters alone take 600000 bytes in
// UTF-16, so a save moves enough data to be interrupted in the middle.
constexpr int kSections = 20;
constexpr int kKeys = 100;

// The generation stands first so that the test can read it back from a single value. The filler
// letter changes with it as well: for generation 100000 and key 0 the remainder is 4, which gives
// "e".
QString ValueOf(int generation, int section, int key)
{
    return QStringLiteral("%1 Wert %2/%3 äöü €").arg(generation).arg(section).arg(key)
        + QString(150, QChar(u'a' + (generation + key) % 26));
}

// One whole use of the settings file: open, write every value, free.
template <typename TIni> void WriteGeneration(TIni& ini, int generation)
{
    for (int s = 0; s < kSections; ++s)
        for (int k = 0; k < kKeys; ++k)
            ini.WriteString(
                QStringLiteral("Section%1").arg(s), QStringLiteral("Key%1").arg(k), ValueOf(generation, s, k));
}

// Builds the expected file in memory with the same writer, so any surviving file can be compared
// byte for byte once its generation is known.
QByteArray ExpectedBytes(int generation)
{
    TLxMemIniFile mem(QString(), TLxIniEncoding::ieUtf16LE);
    WriteGeneration(mem, generation);
    return mem.ToBytes();
}

[[noreturn]] void SaveForever(const QString& path, int firstGeneration)
{
    // Limits the child to about 30 seconds in case the parent ends without killing it.
    QElapsedTimer safety;
    safety.start();
    for (int generation = firstGeneration; safety.elapsed() < 30000; ++generation) {
        TLxIni ini(path);
        WriteGeneration(ini, generation);
    }
    _exit(0);
}

TEST(IniCrashSafety, KilledWhileSavingNeverLeavesADamagedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.ini");
    // How long one use of the file takes here (the disk's flush dominates);
    // the kills then fall anywhere from the start to several saves later.
    QElapsedTimer saveClock;
    saveClock.start();
    // These runs also leave a complete file of generation 0, so there is something to preserve
    // when the first kill comes early.
    for (int i = 0; i < 3; ++i) {
        TLxIni ini(path);
        WriteGeneration(ini, 0);
    }
    // Dividing by 3000 turns the nanoseconds of three runs into microseconds for one: 60000000 ns
    // give 20000. The limits keep the waiting times useful on very fast and very slow disks.
    const int saveUSecs = int(std::clamp<qint64>(saveClock.nsecsElapsed() / 3000, 1000, 500000));
    // The seed differs in each run to vary the moments of the kill; the trace below prints it with
    // a failure.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", one save " << saveUSecs << " us");
    QRandomGenerator rng(seed);
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    int lastGeneration = 0;
    // Runs at least 10 rounds even on a slow machine, then stops after 3 seconds or 80 rounds.
    while ((clock.elapsed() < 3000 && rounds < 80) || rounds < 10) {
        // Each round starts at its own hundred thousand, so the generation found in the file
        // points to the round that wrote it.
        const int first = (rounds + 1) * 100000;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            SaveForever(path, first);
        // With 20000 us per save the wait lies between 2000 and 79999 us.
        usleep(rng.bounded(saveUSecs / 10, saveUSecs * 4));
        kill(pid, SIGKILL);
        int status = 0;
        // Collects the child before the file is read, so it can no longer write to it.
        waitpid(pid, &status, 0);
        ++rounds;

        // Takes the raw bytes before TLxIni opens the file, so the comparison concerns what the
        // killed process left.
        const QByteArray bytes = TestUtil::ReadAll(path);
        ASSERT_FALSE(bytes.isEmpty()) << "round " << rounds;
        TFakeMessageBoxes boxes;
        TLxIni ini(path);
        ini.SetSaveAtFree(false);
        const QString first00 = ini.ReadString("Section0", "Key0", QString());
        ASSERT_TRUE(boxes.Shown.empty()) << "round " << rounds;
        const int generation = first00.section(u' ', 0, 0).toInt();
        ASSERT_EQ(bytes, ExpectedBytes(generation)) << "round " << rounds << ", generation " << generation;
        lastGeneration = std::max(lastGeneration, generation);
    }
    // Without this check the test would also pass if no child ever finished a save and the file of
    // generation 0 simply stayed.
    EXPECT_GT(lastGeneration, 0) << "no save finished in " << rounds << " rounds";
    RecordProperty("rounds", rounds);
    RecordProperty("lastGeneration", lastGeneration);
}

} // namespace

#endif
