// The sound player on real SDL audio: the dummy driver plays in real time
// without a sound card, the disk driver writes what it plays to a file.
#include "ExerciseAudio.h"
#include "LXSoundPlayer.h"
#include "SoundEngine.h"
#include "SoundTestUtil.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

using namespace SoundTest;

namespace {

// Sets environment variables for one test and restores them after it.
class TEnv {
public:
    // qgetenv() gives an empty array for an unset variable as well as for an empty one, so WasSet
    // is stored beside the value. Name is kept as a bare pointer and must outlive this object, as
    // string literals do.
    void Set(const char* Name, const QByteArray& Value)
    {
        FOld.push_back({ Name, qgetenv(Name), qEnvironmentVariableIsSet(Name) });
        qputenv(Name, Value);
    }
    ~TEnv()
    {
        // Undone from last to first: if a test sets the same name twice, the second entry holds
        // the test's own first value, so the entry from before the test has to be written last.
        for (auto it = FOld.rbegin(); it != FOld.rend(); ++it)
            it->WasSet ? qputenv(it->Name, it->Value) : qunsetenv(it->Name);
    }

private:
    struct TOld {
        const char* Name;
        QByteArray Value;
        bool WasSet;
    };
    std::vector<TOld> FOld;
};

// The engine on SDL for one test.
class SdlSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The idle delay is cut to 200 ms from the 3000 ms that TearDown() sets again, so a test
        // can see the device close by itself without waiting for seconds.
        SoundEngine().SetOutputFactory(CreateSdlAudioOutput);
        SoundEngine().SetIdleCloseDelay(200);
    }
    void TearDown() override
    {
        TLXSoundPlayer::DeInit();
        SoundEngine().SetOutputFactory({});
        SoundEngine().SetIdleCloseDelay(3000);
    }
    QString Mp3(const QString& Name, double Freq, double Seconds)
    {
        const QString p = Dir.filePath(Name);
        EXPECT_TRUE(WriteSineMp3(p, Freq, Seconds));
        return p;
    }
    // What the disk driver wrote: 44100 Hz stereo float.
    std::vector<float> Written() const
    {
        const QByteArray raw = TestUtil::ReadAll(Dir.filePath("out.raw"));
        std::vector<float> s(size_t(raw.size()) / sizeof(float));
        std::memcpy(s.data(), raw.constData(), s.size() * sizeof(float));
        return s;
    }
    // Call it before TLXSoundPlayer::Init(): SDL chooses its driver from the environment when its
    // audio part starts, and a variable set after that comes too late.
    void UseDiskDriver()
    {
        Env.Set("SDL_AUDIODRIVER", "disk");
        Env.Set("SDL_DISKAUDIOFILE", QFile::encodeName(Dir.filePath("out.raw")));
    }

    QTemporaryDir Dir;
    TEnv Env;
};

// Names of this process's threads that begin with SDL, read from Linux's /proc. Where there is no
// /proc the list is empty, which satisfies the checks for a quiet process but fails the wait for
// the audio thread after Play().
QStringList SdlThreads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString comm = QString::fromUtf8(TestUtil::ReadAll(tasks.filePath(t + "/comm"))).trimmed();
        if (comm.startsWith(QLatin1String("SDL")))
            names << comm;
    }
    return names;
}

TEST_F(SdlSound, EndReachesTheUserInterfaceThreadAndTheDeviceClosesAfterSilence)
{
    Env.Set("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(TLXSoundPlayer::Init());
    EXPECT_TRUE(SdlThreads().isEmpty()) << SdlThreads().join(' ').toStdString();

    TLXSoundPlayer player;
    ASSERT_TRUE(player.HasSound());
    QThread* endThread = nullptr;
    player.OnEndFile = [&](TLXSoundPlayer*) { endThread = QThread::currentThread(); };
    player.FilesNames().Add(Mp3("Bereit.mp3", 660, 0.2), false);
    // No file of this name is written, so the queue ends with an entry that cannot be played. The
    // player has to get past it, report the end and come to rest.
    player.FilesNames().Add(Dir.filePath("Neck.mp3"), false);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(WaitFor([] { return !SdlThreads().isEmpty(); }, 1000)); // the audio thread names itself

    ASSERT_TRUE(WaitFor([&] { return endThread != nullptr; }, 5000));
    EXPECT_EQ(endThread, QCoreApplication::instance()->thread());
    EXPECT_FALSE(player.IsPlaying());

    // At rest: no audio thread, no connection to the sound system.
    ASSERT_TRUE(WaitFor([] { return !SoundEngine().IsDeviceOpen(); }, 3000));
    EXPECT_TRUE(SdlThreads().isEmpty()) << SdlThreads().join(' ').toStdString();
}

TEST_F(SdlSound, QueuePlaysBothFilesInOrderBesideAnotherPlayersSignal)
{
    UseDiskDriver();
    ASSERT_TRUE(TLXSoundPlayer::Init());
    TLXSoundPlayer player, prompter;
    int ends = 0;
    player.OnEndFile = [&](TLXSoundPlayer*) { ++ends; };
    player.FilesNames().Add(Mp3("a.mp3", 440, 0.25), false);
    player.FilesNames().Add(Mp3("b.mp3", 1000, 0.25), false);
    prompter.SetFileName(Dir.filePath("1.wav"));
    ASSERT_TRUE(WriteSineWav(prompter.FileName(), 2500, 0.15));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(prompter.Play());
    EXPECT_EQ(prompter.PlayerType(), ptWav);

    ASSERT_TRUE(WaitFor([&] { return ends == 1; }, 5000));
    EXPECT_FALSE(player.IsPlaying());
    TLXSoundPlayer::DeInit(); // closes the file

    const std::vector<float> out = Written();
    // 440, 1000 and 2500 Hz make 22, 50 and 125 whole periods in a window of this length, so in a
    // filled window one tone adds next to nothing to the level measured for another.
    const size_t win = 2205; // 50 ms
    int firstA = -1, lastA = -1, firstB = -1, lastB = -1, signal = 0;
    for (size_t w = 0; (w + 1) * win * 2 <= out.size(); ++w) {
        // The tones have an amplitude of 0.5. One that fills 60 % of a window reaches about 0.3,
        // so windows it barely touches are not counted.
        if (ToneLevel(out, w * win, win, 440) > 0.3) {
            firstA = firstA < 0 ? int(w) : firstA;
            lastA = int(w);
        }
        if (ToneLevel(out, w * win, win, 1000) > 0.3) {
            firstB = firstB < 0 ? int(w) : firstB;
            lastB = int(w);
        }
        signal += ToneLevel(out, w * win, win, 2500) > 0.3;
    }
    // -1 means that the tone was found in no window. Without these checks a first file that was
    // never heard would still pass lastA < firstB.
    ASSERT_GE(firstA, 0);
    ASSERT_GE(firstB, 0);
    EXPECT_LT(lastA, firstB);
    // 0.25 s is 5 windows and 0.15 s is 3. One more or less is allowed because a tone need not
    // start on the border of a window.
    EXPECT_NEAR(lastA - firstA + 1, 5, 1);
    EXPECT_NEAR(lastB - firstB + 1, 5, 1);
    EXPECT_NEAR(signal, 3, 1);
}

TEST_F(SdlSound, LoopingMp3PlaysOnUntilStop)
{
    UseDiskDriver();
    ASSERT_TRUE(TLXSoundPlayer::Init());
    TLXSoundPlayer player;
    player.SetFileName(Mp3("loop.mp3", 880, 0.1));
    player.SetLoop(true);
    ASSERT_TRUE(player.Play());
    // A condition that is never true makes WaitFor() a pause with the event loop running. 600 ms
    // is six lengths of the 0.1 s file.
    WaitFor([] { return false; }, 600);
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // The output runs on after Stop(), so that the last 2205 frames checked below come from after
    // it.
    WaitFor([] { return false; }, 200);
    TLXSoundPlayer::DeInit();

    const std::vector<float> out = Written();
    const size_t frames = out.size() / 2;
    ASSERT_GT(frames, size_t(0.6 * 44100));
    // 0.45 s lies in the fifth pass through the 0.1 s file.
    EXPECT_GT(ToneLevel(out, size_t(0.45 * 44100), 2205, 880), 0.3); // after several lengths
    EXPECT_LT(Peak(out, frames - 2205, 2205), 1e-4); // silent after Stop
}

TEST_F(SdlSound, ExerciseReadingShowsTheStopPictureUntilTheRecordingHasEnded)
{
    Env.Set("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(TLXSoundPlayer::Init());
    Mp3("Data/Audio/Bereit.mp3", 660, 0.15);
    TExerciseAudio audio(Dir.path());
    audio.SetSettings({ true, true, true });
    std::vector<TSoundPictures> seen;
    QObject::connect(&audio, &TExerciseAudio::PicturesChanged, [&] { seen.push_back(audio.Pictures()); });
    audio.DisplayExercise(eakActivePause, Mp3("Neck.mp3", 1000, 0.15));
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 2; }, 5000));
    EXPECT_TRUE(seen[0].iInstructionSoundStop);
    EXPECT_FALSE(seen[0].iInstructionSoundPlay);
    EXPECT_TRUE(seen[1].iInstructionSoundPlay);
    EXPECT_FALSE(seen[1].iInstructionSoundStop);
    EXPECT_FALSE(audio.SoundPlayer()->IsPlaying());
}

TEST_F(SdlSound, WithoutAnAudioDriverNothingPlays)
{
    // SDL has no driver of this name, so its audio part cannot start. Init() has to report that,
    // and Play() must then return false.
    Env.Set("SDL_AUDIODRIVER", "none-such");
    EXPECT_FALSE(TLXSoundPlayer::Init());
    TLXSoundPlayer player;
    EXPECT_FALSE(player.HasSound());
    player.SetFileName(Mp3("a.mp3", 440, 0.1));
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(SdlSound, DeviceThatFailsToOpenGivesFalse)
{
    Env.Set("SDL_AUDIODRIVER", "disk");
    Env.Set("SDL_DISKAUDIOFILE", QFile::encodeName(Dir.filePath("no/such/folder/out.raw")));
    // The result is not checked because the driver itself exists. What has to fail is opening its
    // output file, whose folder is missing, and that must show at Play().
    TLXSoundPlayer::Init();
    TLXSoundPlayer player;
    player.SetFileName(Mp3("a.mp3", 440, 0.1));
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(SoundEngine().IsDeviceOpen());
    // Players made afterwards know there is no sound.
    TLXSoundPlayer later;
    EXPECT_FALSE(later.HasSound());
}

} // namespace
