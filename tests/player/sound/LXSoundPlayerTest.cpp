// The sound player on an output pulled by the test: what plays when, and
// when the end is reported.
#include "SoundFixture.h"

#include "Fakes.h"
#include "TestUtil.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace SoundTest;

namespace {

// A file that takes as long to read as the test wants: Read blocks until
// the test releases it. A safety limit lets a regression fail instead of
// hanging.
struct TReadGate {
    // Guards the four flags below, which the test's thread and the output's thread share.
    std::mutex M;
    // Used in both directions: Read announces Entered through it, and the test announces Released.
    std::condition_variable C;
    bool Entered = false;
    bool Released = false;
    // Set under the lock just before Read goes on to fill its buffer, so the test can tell whether
    // a read was still blocked at a given moment.
    bool Returned = false;
    // Set by the decoder's destructor. The gate is shared, so the test can still look at it after
    // the decoder is gone.
    bool Freed = false;
};

class TBlockingDecoder final : public ISoundDecoder {
public:
    explicit TBlockingDecoder(std::shared_ptr<TReadGate> Gate)
        : G(std::move(Gate))
    {
    }
    ~TBlockingDecoder() override
    {
        // Takes the same mutex as Read, so the test must not hold it while doing something that
        // may free the decoder on its own thread.
        std::lock_guard<std::mutex> l(G->M);
        G->Freed = true;
    }
    int Read(float* Out, int Frames) override
    {
        std::unique_lock<std::mutex> l(G->M);
        G->Entered = true;
        G->C.notify_all();
        // The wait gives up the mutex, so the test can lock it meanwhile. The predicate covers a
        // release that came before the wait began as well as spurious wake-ups.
        G->C.wait_for(l, std::chrono::seconds(30), [this] { return G->Released; });
        G->Returned = true;
        // Two samples per frame for stereo. The value is not zero, so Peak would notice if any of
        // this reached the output.
        std::fill_n(Out, size_t(Frames) * 2, 0.25f);
        // Gives the full count on each call; as 0 means the end of a sound, this one does not end
        // by itself.
        return Frames;
    }
    bool Rewind() override { return true; }

private:
    std::shared_ptr<TReadGate> G;
};

// Gives each test one player whose end reports are counted in Ends. The tests pull the output
// themselves: Run also delivers the reports, while a bare Pull leaves them waiting for
// ProcessEvents.
class SoundPlayer : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_TRUE(InitResult);
        Player = std::make_unique<TLXSoundPlayer>();
        Player->OnEndFile = [this](TLXSoundPlayer* Sender) {
            EXPECT_EQ(Sender, Player.get());
            ++Ends;
        };
    }
    void TearDown() override
    {
        // The player goes before the base class takes its part down; as a member it would
        // otherwise outlive that step.
        Player.reset();
        SoundFixture::TearDown();
    }
    std::unique_ptr<TLXSoundPlayer> Player;
    int Ends = 0;
};

TEST_F(SoundPlayer, QueuePlaysItsExistingFilesInOrderAndReportsTheEndOfTheLast)
{
    // Different pitches show in the recorded output which file played when: 440 Hz up to 0.3 s,
    // then 1000 Hz up to 0.6 s. The missing file between them must leave no gap.
    const QString a = Tone("a.mp3", 440, 0.3);
    const QString b = Tone("b.mp3", 1000, 0.3);
    Player->FilesNames().Add(a, false);
    Player->FilesNames().Add(Dir.filePath("missing.mp3"), false);
    Player->FilesNames().Add(b, false);
    ASSERT_TRUE(Player->Play());
    EXPECT_EQ(Player->PlayerType(), ptMP3);
    EXPECT_TRUE(Player->IsPlaying());

    Run(0.45); // the first file has ended, the second plays
    EXPECT_EQ(Ends, 0);
    EXPECT_TRUE(Player->IsPlaying());
    // Brings the total to 0.7 s, past the end of the second file at 0.6 s.
    Run(0.25);
    EXPECT_EQ(Ends, 1);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_EQ(SoundEngine().StreamCount(), 0);

    EXPECT_GT(Level(0.02, 0.28, 440), 0.4);
    EXPECT_LT(Level(0.02, 0.28, 1000), 0.02);
    EXPECT_GT(Level(0.32, 0.58, 1000), 0.4);
    EXPECT_LT(Level(0.32, 0.58, 440), 0.02);
    // Peak takes a start and a length, so this covers 0.62 to 0.69 s, just inside the 0.7 s
    // pulled.
    EXPECT_LT(Peak(Played, At(0.62), At(0.07)), 1e-4);
}

TEST_F(SoundPlayer, AnnouncementWithAMissingRecordingPlaysAloneAndReportsItsEnd)
{
    Player->FilesNames().Add(Tone("Bereit.mp3", 660, 0.2), false);
    Player->FilesNames().Add(Dir.filePath("Neck.mp3"), false);
    ASSERT_TRUE(Player->Play());
    Run(0.1);
    EXPECT_EQ(Ends, 0);
    Run(0.2);
    EXPECT_EQ(Ends, 1);
    EXPECT_GT(Level(0.02, 0.18, 660), 0.4);
}

TEST_F(SoundPlayer, QueueOfMissingFilesGivesFalseAndSilence)
{
    Player->FilesNames().Add(Dir.filePath("Bereit.mp3"), false);
    Player->FilesNames().Add(Dir.filePath("Neck.mp3"), false);
    EXPECT_FALSE(Player->Play());
    // The queue path sets the player type even when none of its files can play, so the type does
    // not tell whether Play succeeded.
    EXPECT_EQ(Player->PlayerType(), ptMP3);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_EQ(State->Opens, 0);

    Player->FilesNames().Clear();
    EXPECT_FALSE(Player->Play());
    Player->SetFileName(Dir.filePath("missing.mp3"));
    EXPECT_FALSE(Player->Play());
    EXPECT_EQ(State->Opens, 0);
}

TEST_F(SoundPlayer, LoopingFilePlaysUntilStopAndNeverReportsAnEnd)
{
    Player->SetFileName(Tone("loop.mp3", 880, 0.1));
    Player->SetLoop(true);
    ASSERT_TRUE(Player->Play());
    // More than five lengths of the file, so the loop has to restart it several times without an
    // end being reported.
    Run(0.55);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_GT(Level(0.5, 0.55, 880), 0.3);
    EXPECT_EQ(Ends, 0);

    Player->Stop();
    EXPECT_FALSE(Player->IsPlaying());
    // Stop ends the sound but leaves the type of the last playback in place.
    EXPECT_EQ(Player->PlayerType(), ptMP3);
    Run(0.1);
    EXPECT_LT(Peak(Played, At(0.55), At(0.1)), 1e-4);
}

TEST_F(SoundPlayer, LoopingQueueEntryRepeatsAndTheFileBeforeItIsWatched)
{
    Player->FilesNames().Add(Tone("a.mp3", 440, 0.2), false);
    Player->FilesNames().Add(Tone("music.mp3", 1000, 0.1), true);
    Player->FilesNames().Add(Tone("never.mp3", 2500, 0.1), false);
    ASSERT_TRUE(Player->Play());
    Run(0.25);
    // The end belongs to a.mp3 at 0.2 s. The entry after it loops and has no end to report, so the
    // last file before the loop is the one watched.
    EXPECT_EQ(Ends, 1);
    Run(0.75);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(Ends, 1);
    EXPECT_GT(Level(0.9, 1.0, 1000), 0.3);
    // A looping entry is not left again, so the file queued behind it must stay unheard.
    EXPECT_LT(Level(0.2, 1.0, 2500), 0.02);
    Player->Stop();
    EXPECT_FALSE(Player->IsPlaying());
}

TEST_F(SoundPlayer, WithFileNameSetTheQueueIsIgnored)
{
    Player->FilesNames().Add(Tone("queued.mp3", 440, 0.2), false);
    Player->SetFileName(Tone("single.mp3", 1000, 0.2));
    ASSERT_TRUE(Player->Play());
    Run(0.3);
    EXPECT_EQ(Ends, 1);
    EXPECT_GT(Level(0.02, 0.18, 1000), 0.4);
    EXPECT_LT(Level(0.02, 0.18, 440), 0.02);
}

TEST_F(SoundPlayer, WavTakesTheWavPathWhateverTheLetterCase)
{
    for (const char* name : { "SIGNAL.WAV", "signal.Wav", "signal.wav" }) {
        SCOPED_TRACE(name);
        Player->SetFileName(Tone(QString::fromLatin1(name), 1000, 0.1));
        ASSERT_TRUE(Player->Play());
        EXPECT_EQ(Player->PlayerType(), ptWav);
        EXPECT_TRUE(Player->WavPlaying());
        Run(0.3); // the WAV has ended by itself
        EXPECT_EQ(SoundEngine().StreamCount(), 0);
        // IsPlaying stays true on the WAV path after the sound has run out, until Stop is called;
        // the engine's stream count shows the real end.
        EXPECT_TRUE(Player->IsPlaying());
        EXPECT_EQ(Ends, 0); // the WAV path reports no end
        Player->Stop();
        EXPECT_FALSE(Player->IsPlaying());
        EXPECT_FALSE(Player->WavPlaying());
    }
    // Played collects all three rounds, so this window lies in the first one.
    EXPECT_GT(Level(0.02, 0.08, 1000), 0.4);

    Player->SetFileName(Dir.filePath("missing.wav"));
    EXPECT_FALSE(Player->Play());
    // Unlike a queue of missing files, a missing WAV leaves the type at ptNone.
    EXPECT_EQ(Player->PlayerType(), ptNone);

    // In a queue a WAV is one file like any other.
    Player->SetFileName(QString());
    Player->FilesNames().Add(Tone("queued.wav", 440, 0.1), false);
    ASSERT_TRUE(Player->Play());
    EXPECT_EQ(Player->PlayerType(), ptMP3);
    Run(0.2);
    EXPECT_EQ(Ends, 1);
}

TEST_F(SoundPlayer, NewWavReplacesThePlayersWavAndLoopsWhenAsked)
{
    Player->SetFileName(Tone("long.wav", 440, 2.0));
    ASSERT_TRUE(Player->Play());
    Player->SetFileName(Tone("loop.wav", 1000, 0.1));
    Player->SetLoop(true);
    // Play is called without a Stop before it. Nothing was pulled since the first Play, so no 440
    // Hz may appear in the output at all.
    ASSERT_TRUE(Player->Play());
    Run(0.5);
    EXPECT_EQ(SoundEngine().StreamCount(), 1);
    EXPECT_LT(Level(0.0, 0.5, 440), 0.02);
    EXPECT_GT(Level(0.4, 0.5, 1000), 0.3);
    Player->Stop();
    EXPECT_EQ(SoundEngine().StreamCount(), 0);
}

TEST_F(SoundPlayer, StopCancelsAnEndReportStillOnItsWay)
{
    Player->SetFileName(Tone("a.mp3", 440, 0.1));
    ASSERT_TRUE(Player->Play());
    Pull(*State, At(0.2)); // ended on the output's side, not yet delivered
    // The report already waits in the event queue, so Stop has to invalidate it and not just end
    // the stream.
    Player->Stop();
    ProcessEvents();
    EXPECT_EQ(Ends, 0);
}

TEST_F(SoundPlayer, EndReportForAFreedPlayerIsDropped)
{
    Player->SetFileName(Tone("a.mp3", 440, 0.1));
    ASSERT_TRUE(Player->Play());
    Pull(*State, At(0.2));
    // The player is freed with its report still waiting. Delivering it would call into a destroyed
    // object, so it must be dropped along with its handler.
    Player.reset();
    ProcessEvents();
    EXPECT_EQ(Ends, 0);
    EXPECT_EQ(SoundEngine().PendingEndHandlers(), 0);
}

TEST_F(SoundPlayer, PlayersPlayAndStopIndependently)
{
    TLXSoundPlayer other;
    TLXSoundPlayer* sender = nullptr;
    other.OnEndFile = [&](TLXSoundPlayer* s) { sender = s; };
    Player->SetFileName(Tone("music.mp3", 440, 0.1));
    Player->SetLoop(true);
    other.SetFileName(Tone("signal.mp3", 1000, 0.2));
    ASSERT_TRUE(Player->Play());
    ASSERT_TRUE(other.Play());
    Run(0.1);
    EXPECT_GT(Level(0.02, 0.1, 440), 0.3);
    EXPECT_GT(Level(0.02, 0.1, 1000), 0.3);
    // At 0.3 s in total the 0.2 s signal has ended while the looping music goes on, so only the
    // second player's handler may have been called.
    Run(0.2);
    EXPECT_EQ(sender, &other);
    EXPECT_EQ(Ends, 0);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_FALSE(other.IsPlaying());

    other.SetFileName(Tone("again.mp3", 1000, 1.0));
    ASSERT_TRUE(other.Play());
    Player->Stop();
    Run(0.1);
    EXPECT_TRUE(other.IsPlaying());
    // The first 0.3 s were pulled before the Stop, so this window holds only what came after it.
    EXPECT_LT(Level(0.3, 0.4, 440), 0.02);
    EXPECT_GT(Level(0.3, 0.4, 1000), 0.3);
}

TEST_F(SoundPlayer, EndHandlerMayStartTheNextSound)
{
    const QString a = Tone("a.mp3", 440, 0.1);
    Player->OnEndFile = [&](TLXSoundPlayer* Sender) {
        // Only the first end starts the sound again; without the condition each end would bring
        // another round. Play is called here from inside the player's own handler, so a new stream
        // must be possible while the old one's end is being handled.
        if (++Ends == 1) {
            EXPECT_TRUE(Sender->Play());
        }
    };
    Player->SetFileName(a);
    ASSERT_TRUE(Player->Play());
    Run(0.15);
    EXPECT_EQ(Ends, 1);
    EXPECT_TRUE(Player->IsPlaying());
    // Another 0.15 s covers the 0.1 s of the restarted file, which reports an end of its own.
    Run(0.15);
    EXPECT_EQ(Ends, 2);
}

TEST_F(SoundPlayer, StopAndPlayDoNotWaitForAFileBeingRead)
{
    auto gate = std::make_shared<TReadGate>();
    std::vector<TSoundEngine::TSource> sources;
    sources.push_back({ std::make_unique<TBlockingDecoder>(gate), true });
    bool ended = false;
    const quint32 slow = SoundEngine().Play(std::move(sources), 0, [&] { ended = true; });
    // An id of 0 means that no stream was started.
    ASSERT_NE(slow, 0u);
    std::vector<float> played;
    // Pulls on a thread of its own, because the blocked Read would otherwise hold up the test
    // itself. It fills a local buffer and leaves the fixture's Played alone.
    std::thread output([&] { Pull(*State, 1024, &played); });
    {
        std::unique_lock<std::mutex> l(gate->M);
        // Makes sure the read is really under way; otherwise Play and Stop could be over before it
        // began, and the test would show nothing.
        ASSERT_TRUE(gate->C.wait_for(l, std::chrono::seconds(30), [&] { return gate->Entered; }));
    }

    // While the output's thread reads the slow file, another sound starts
    // and the slow one stops.
    Player->SetFileName(Tone("next.wav", 1000, 0.1));
    EXPECT_TRUE(Player->Play());
    SoundEngine().Stop(slow);
    EXPECT_FALSE(SoundEngine().IsActive(slow));
    bool stillReading = false;
    {
        std::lock_guard<std::mutex> l(gate->M);
        // Looked at before the release and under the same lock, so Read cannot return in between
        // because of the release. Had Play or Stop waited for the read, its 30 s limit would have
        // run out first and Returned would be true.
        stillReading = !gate->Returned;
        gate->Released = true;
    }
    gate->C.notify_all();
    // The thread writes to played, which may be looked at only after the join.
    output.join();
    EXPECT_TRUE(stillReading) << "Stop waited for the file to be read";

    // What the stopped stream read is not heard; its file is closed on this
    // thread at the next opportunity, and no end is reported.
    EXPECT_LT(Peak(played, 0, 1024), 1e-6);
    Player->Stop();
    EXPECT_TRUE(gate->Freed);
    ProcessEvents();
    EXPECT_FALSE(ended);
}

TEST_F(SoundPlayer, UnreadableFilesAreReportedUnlessSilent)
{
    TFakeMessageBoxes boxes;
    const QString broken = Dir.filePath("broken.mp3");
    ASSERT_TRUE(TestUtil::WriteAll(broken, QByteArray("kein Ton").repeated(100)));

    Player->SetFileName(broken);
    EXPECT_FALSE(Player->Play());
    // Play gives false but shows no message, as the fixture starts with FSilent on.
    EXPECT_TRUE(boxes.Shown.empty());

    // FSilent is static and so holds for the whole class, not just for this player.
    TLXSoundPlayer::FSilent = false;
    EXPECT_FALSE(Player->Play());
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, QStringLiteral("Error BASS_StreamCreateFile.\n\nFehlercode: 6"));
    EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.Shown[0].Buttons, TMsgDlgButtons(mbOK));

    // In a queue the unreadable file is left out; the end is reported when
    // the last file that plays has ended.
    Player->SetFileName(QString());
    Player->FilesNames().Add(Tone("Bereit.mp3", 660, 0.1), false);
    Player->FilesNames().Add(broken, false);
    EXPECT_TRUE(Player->Play());
    // One message from the single file above and one from the queue, which plays its readable file
    // all the same.
    EXPECT_EQ(boxes.Shown.size(), 2u);
    Run(0.2);
    EXPECT_EQ(Ends, 1);
}

TEST_F(SoundPlayer, DeviceClosesAfterSilenceAndOpensAgainForTheNextSound)
{
    // A short delay, so the test need not sit through the normal idle time.
    SoundEngine().SetIdleCloseDelay(100);
    Player->SetFileName(Tone("a.mp3", 440, 0.1));
    ASSERT_TRUE(Player->Play());
    EXPECT_TRUE(SoundEngine().IsDeviceOpen());
    Run(0.2);
    EXPECT_TRUE(WaitFor([] { return !SoundEngine().IsDeviceOpen(); }, 3000));
    EXPECT_EQ(State->Closes, 1);

    Player->SetLoop(true);
    ASSERT_TRUE(Player->Play());
    EXPECT_EQ(State->Opens, 2);
    // A looping sound keeps the device open.
    WaitFor(
        [this] {
            Pull(*State, 441);
            return false;
        },
        800);
    EXPECT_TRUE(SoundEngine().IsDeviceOpen());
    Player->Stop();
    EXPECT_TRUE(WaitFor([] { return !SoundEngine().IsDeviceOpen(); }, 3000));
}

TEST_F(SoundPlayer, LostDeviceIsReplacedOrTheReadingEndsWithItsReport)
{
    Player->FilesNames().Add(Tone("Bereit.mp3", 660, 0.2), false);
    Player->FilesNames().Add(Tone("Neck.mp3", 1000, 0.2), false);
    ASSERT_TRUE(Player->Play());
    Run(0.1);
    State->Lost = true; // unplugged; the default device takes over
    // The second open is the replacement device; the first came from Play.
    EXPECT_TRUE(WaitFor([this] { return State->Opens == 2; }, 3000));
    EXPECT_TRUE(Player->IsPlaying());
    // Together with the 0.1 s before the loss this exceeds the 0.4 s of both files, so the reading
    // went on to its normal end.
    Run(0.4);
    EXPECT_EQ(Ends, 1);

    ASSERT_TRUE(Player->Play());
    Run(0.1);
    State->Lost = true;
    State->OpenFails = true; // and no other device
    // Nothing is pulled here, so this report comes from the loss of the device and not from the
    // files running out. Whoever waits for the end still hears of it.
    EXPECT_TRUE(WaitFor([this] { return Ends == 2; }, 3000));
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_FALSE(SoundEngine().IsDeviceOpen());
}

TEST_F(SoundPlayer, ThousandQueuesLeaveNothingBehind)
{
    const QString a = Tone("a.mp3", 440, 0.02);
    const QString b = Tone("b.mp3", 1000, 0.02);
    for (int i = 0; i < 1000; ++i) {
        // The queue keeps its entries after playing, so without this it would grow by two files
        // each round.
        Player->FilesNames().Clear();
        Player->FilesNames().Add(a, false);
        Player->FilesNames().Add(b, false);
        ASSERT_TRUE(Player->Play());
        // Both files together last 0.04 s, so each round reaches its end here and ProcessEvents
        // delivers exactly one report.
        Pull(*State, At(0.1));
        ProcessEvents();
    }
    EXPECT_EQ(Ends, 1000);
    EXPECT_EQ(SoundEngine().StreamCount(), 0);
    EXPECT_EQ(SoundEngine().PendingEndHandlers(), 0);
}

class SoundWithoutDevice : public SoundFixture {
protected:
    void Configure(TManualOutput::TState& S) override
    {
        S.HasDevice = false;
        S.OpenFails = true;
    }
};

TEST_F(SoundWithoutDevice, NothingPlaysAndNothingBreaks)
{
    EXPECT_FALSE(InitResult);
    TLXSoundPlayer player;
    EXPECT_FALSE(player.HasSound());
    player.SetFileName(Tone("a.mp3", 440, 0.1));
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(player.PlayerType(), ptNone);
    player.SetFileName(Tone("signal.wav", 440, 0.1));
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
    // Called with nothing playing and no device; neither call may open one.
    player.TogglePlay();
    player.Stop();
    EXPECT_EQ(State->Opens, 0);

    TFakeMessageBoxes boxes;
    // The fixture has already initialised the sound silently, so it is undone first to let Init
    // fail again, this time with a message.
    TLXSoundPlayer::DeInit();
    TLXSoundPlayer::FSilent = false;
    EXPECT_FALSE(TLXSoundPlayer::Init());
    EXPECT_EQ(boxes.Texts(), QStringList { QStringLiteral("Error initializing audio!\n\nFehlercode: 23") });
}

class SoundDeviceFailsToOpen : public SoundFixture {
protected:
    // Only opening fails here and HasDevice is left alone, so the error shows up in Play and not
    // in Init.
    void Configure(TManualOutput::TState& S) override { S.OpenFails = true; }
};

TEST_F(SoundDeviceFailsToOpen, PlayGivesFalse)
{
    TFakeMessageBoxes boxes;
    TLXSoundPlayer::FSilent = false;
    TLXSoundPlayer player;
    player.SetFileName(Tone("a.mp3", 440, 0.1));
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(boxes.Texts(), QStringList { QStringLiteral("Error BASS_ChannelPlay.\n\nFehlercode: 23") });
    EXPECT_FALSE(player.IsPlaying());

    player.SetFileName(QString());
    player.FilesNames().Add(Tone("b.mp3", 440, 0.1), false);
    // The queue path fails like the single MP3, in contrast to the WAV below.
    EXPECT_FALSE(player.Play());

    player.SetFileName(Tone("signal.wav", 440, 0.1));
    EXPECT_TRUE(player.Play()); // the WAV path answers for the file
    EXPECT_FALSE(player.WavPlaying());
}

// Needs no fixture, because the queue is only filled and read back and nothing is played.
TEST(SoundPlayerFiles, WritingTheQueueReplacesAndOwnsTheList)
{
    TLXSoundPlayer player;
    auto* list = new TLxSoundFiles;
    // No such file exists; adding an entry does not check the path.
    list->Add(QStringLiteral("/x/a.mp3"), true);
    player.SetFilesNames(list);
    // The same address shows that the list itself was taken over and not copied. The player owns
    // it from then on, so the test does not delete it.
    EXPECT_EQ(&player.FilesNames(), list);
    ASSERT_EQ(player.FilesNames().Count(), 1);
    EXPECT_EQ(player.FilesNames()[0]->FileName, QStringLiteral("/x/a.mp3"));
    EXPECT_TRUE(player.FilesNames()[0]->Loop);
}

} // namespace
