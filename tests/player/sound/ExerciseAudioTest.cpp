// The sound steps of the player window and its four sound pictures.
#include "ExerciseAudio.h"
#include "SoundFixture.h"

#include "Fakes.h"

#include <algorithm>
#include <random>
#include <set>

using namespace SoundTest;

// Readable pictures in failure messages.
inline std::ostream& operator<<(std::ostream& os, const TSoundPictures& p)
{
    return os << "{InstrPlay " << p.iInstructionSoundPlay << ", InstrStop " << p.iInstructionSoundStop << ", SoundPlay "
              << p.iSoundPlay << ", SoundMute " << p.iSoundMute << "}";
}

namespace {

// The two music pictures default to false, so a call with two arguments also checks that no music
// picture is shown.
TSoundPictures Pics(bool InstrPlay, bool InstrStop, bool SoundPlay = false, bool SoundMute = false)
{
    return { InstrPlay, InstrStop, SoundPlay, SoundMute };
}

// A music list that gives each file once, in shuffled order, before any
// comes again.
class TMusicList {
public:
    explicit TMusicList(QStringList Files)
        : FFiles(std::move(Files))
    {
    }
    // Deals from FOrder and refills it from FFiles only when it is empty. With three files, draws
    // one to three give each file once, and the fourth starts a new shuffle and so repeats one of
    // them.
    QString Next()
    {
        // Counted before the empty check, so a draw from an empty list still shows up in Draws.
        ++Draws;
        if (FFiles.isEmpty())
            return {};
        if (FOrder.empty()) {
            FOrder = FFiles;
            std::shuffle(FOrder.begin(), FOrder.end(), FRandom);
        }
        return FOrder.takeFirst();
    }
    int Draws = 0;

private:
    QStringList FFiles;
    QStringList FOrder;
    // The fixed seed gives the same shuffles on each run, so a failure can be repeated.
    std::mt19937 FRandom { 7 };
};

// Holds one TExerciseAudio at a time, which stands for one player window. The music list belongs
// to the fixture, so it keeps its order and its count when a test replaces Audio.
class ExerciseAudio : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // A fatal failure here makes gtest skip the test body but still call TearDown, where
        // resetting an empty Audio does no harm.
        ASSERT_TRUE(InitResult);
        // The announcement has a pitch of its own, 660 Hz, so Level can tell it from the
        // recordings and the music.
        Bereit = Tone("Data/Audio/Bereit.mp3", 660, 0.2);
        Audio = MakeAudio();
    }
    void TearDown() override
    {
        // Without this the object would live on until the fixture's members are destroyed, which
        // is after the base class's TearDown.
        Audio.reset();
        SoundFixture::TearDown();
    }
    // As the tests below use them, the flags mean in order: music allowed, instructions allowed,
    // instructions start by themselves.
    std::unique_ptr<TExerciseAudio> MakeAudio(TExerciseAudioSettings Settings = { true, true, true })
    {
        auto a = std::make_unique<TExerciseAudio>(Dir.path());
        a->SetSettings(Settings);
        // Captures the fixture and not the list, so a test may assign Music after the object was
        // made and the next draw uses the new list.
        a->OnDrawMusicFile = [this] { return Music.Next(); };
        return a;
    }
    // Only the bare names are compared, because the temporary directory differs from run to run.
    QStringList Queue() const
    {
        QStringList names;
        const TLxSoundFiles& f = Audio->SoundPlayer()->FilesNames();
        for (int i = 0; i < f.Count(); ++i)
            names << QFileInfo(f[i]->FileName).fileName();
        return names;
    }

    QString Bereit;
    // Empty unless a test fills it, so by default a draw gives an empty name and no music is
    // offered. Declared before Audio, so it is destroyed after the object whose callback uses it.
    TMusicList Music { {} };
    std::unique_ptr<TExerciseAudio> Audio;
};

TEST_F(ExerciseAudio, ActivePauseReadsTheAnnouncementThenTheRecordingWithTheStopPictureUntilItsEnd)
{
    for (TExerciseAudioKind kind : { eakActivePause, eakEyeRelaxing }) {
        SCOPED_TRACE(int(kind));
        // Level measures from the start of Played, so the second kind needs an empty recording for
        // the same time windows to fit.
        Played.clear();
        Audio = MakeAudio();
        int changes = 0;
        QObject::connect(Audio.get(), &TExerciseAudio::PicturesChanged, [&] { ++changes; });
        // The announcement lasts 0.2 s and the recording 0.3 s, so the reading ends at about 0.5
        // s. The checks at 0.35 s and 0.55 s fall on either side of that end.
        Audio->DisplayExercise(kind, Tone("Neck.mp3", 1000, 0.3));
        EXPECT_EQ(Queue(), QStringList({ "Bereit.mp3", "Neck.mp3" }));
        EXPECT_EQ(Audio->Pictures(), Pics(false, true));
        Run(0.35); // the announcement has ended, the recording plays
        EXPECT_EQ(Audio->Pictures(), Pics(false, true));
        Run(0.2);
        EXPECT_EQ(Audio->Pictures(), Pics(true, false));
        EXPECT_GT(Level(0.02, 0.18, 660), 0.4);
        EXPECT_GT(Level(0.22, 0.48, 1000), 0.4);
        EXPECT_LT(Level(0.22, 0.48, 660), 0.02);
        // One change when the reading starts and one when it ends; passing from the announcement
        // to the recording must not add a third.
        EXPECT_EQ(changes, 2);
    }
}

TEST_F(ExerciseAudio, FitnessTipReadsOnlyItsRecording)
{
    Audio->DisplayExercise(eakFitnessTip, Tone("302.mp3", 1000, 0.2));
    EXPECT_EQ(Queue(), QStringList({ "302.mp3" }));
    EXPECT_EQ(Audio->Pictures(), Pics(false, true));
    Run(0.3);
    EXPECT_EQ(Audio->Pictures(), Pics(true, false));
    // No trace of 660 Hz: the announcement, although its file exists, is not read before a tip.
    EXPECT_LT(Level(0.0, 0.3, 660), 0.02);
    EXPECT_EQ(Music.Draws, 0); // tips have no music
}

TEST_F(ExerciseAudio, WithoutInstructionsSoundThePlayPictureWaitsForAClick)
{
    Audio = MakeAudio({ true, true, false });
    Audio->DisplayExercise(eakActivePause, Tone("Neck.mp3", 1000, 0.3));
    EXPECT_EQ(Audio->Pictures(), Pics(true, false));
    // Nothing was started, and the output device was not even opened before the click.
    EXPECT_EQ(SoundEngine().StreamCount(), 0);
    EXPECT_EQ(State->Opens, 0);

    Audio->iInstructionSoundPlayClick();
    EXPECT_EQ(Audio->Pictures(), Pics(false, true));
    EXPECT_TRUE(Audio->SoundPlayer()->IsPlaying());
    Run(0.1);
    Audio->iInstructionSoundStopClick();
    EXPECT_EQ(Audio->Pictures(), Pics(true, false));
    EXPECT_FALSE(Audio->SoundPlayer()->IsPlaying());
    // Longer than the whole reading of 0.5 s, so an end report surviving the stop would have had
    // time to arrive.
    Run(0.6);
    EXPECT_EQ(Audio->Pictures(), Pics(true, false));
}

TEST_F(ExerciseAudio, NoRecordingOrNotAllowedOffersNothing)
{
    // The path is only put together and no tone is written to it, so the recording does not exist.
    Audio->DisplayExercise(eakActivePause, Dir.filePath("Neck.mp3"));
    EXPECT_EQ(Audio->Pictures(), Pics(false, false));
    EXPECT_EQ(SoundEngine().StreamCount(), 0);

    Audio = MakeAudio({ true, false, true });
    Audio->DisplayExercise(eakActivePause, Tone("Neck.mp3", 1000, 0.3));
    EXPECT_EQ(Audio->Pictures(), Pics(false, false));
    EXPECT_EQ(SoundEngine().StreamCount(), 0);

    // No exercise at all.
    Audio->DisplayExercise(eakNone, QString());
    EXPECT_EQ(Audio->Pictures(), Pics(false, false));
}

TEST_F(ExerciseAudio, NextExerciseStopsTheReadingAndStartsItsOwn)
{
    Audio->DisplayExercise(eakActivePause, Tone("Neck.mp3", 1000, 0.1));
    // The reading lasts 0.2 + 0.1 = 0.3 s, so pulling 0.35 s ends it. Pull is used instead of Run
    // to keep the report undelivered until ProcessEvents below; it must not switch the new
    // reading's pictures back to play.
    Pull(*State, At(0.35)); // the first reading has ended; its report is on the way
    Audio->DisplayExercise(eakActivePause, Tone("Back.mp3", 440, 0.3));
    ProcessEvents();
    EXPECT_EQ(Queue(), QStringList({ "Bereit.mp3", "Back.mp3" }));
    EXPECT_EQ(Audio->Pictures(), Pics(false, true));
    EXPECT_EQ(SoundEngine().StreamCount(), 1);
    Run(0.6);
    EXPECT_EQ(Audio->Pictures(), Pics(true, false));
}

TEST_F(ExerciseAudio, VitalizersInARowLoopDifferentMusicUntilTheListStartsAgain)
{
    Music = TMusicList(
        { Tone("Music/m1.mp3", 440, 0.1), Tone("Music/m2.mp3", 1000, 0.1), Tone("Music/m3.mp3", 2500, 0.1) });
    std::vector<QString> played;
    // Three windows use up the list of three files; the fourth gets the first file of the next
    // shuffle.
    for (int window = 0; window < 4; ++window) {
        SCOPED_TRACE(window);
        // The new object is made before the assignment frees the old one, whose music still loops
        // until then.
        Audio = MakeAudio();
        Audio->DisplayExercise(eakVitalizer, QString());
        TLXSoundPlayer* p = Audio->SoundPlayer();
        EXPECT_FALSE(p->OnEndFile);
        EXPECT_EQ(p->FileName(), Audio->BackgroundSoundFileName());
        EXPECT_TRUE(p->Loop());
        EXPECT_EQ(Audio->Pictures(), Pics(false, false, false, true));
        // More than four lengths of the 0.1 s file, so it can only still be playing by looping.
        Run(0.45);
        EXPECT_TRUE(p->IsPlaying());
        played.push_back(p->FileName());
    }
    Audio.reset(); // closing the window stops its music
    EXPECT_EQ(SoundEngine().StreamCount(), 0);
    EXPECT_EQ(Music.Draws, 4);
    EXPECT_EQ(std::set<QString>(played.begin(), played.begin() + 3).size(), 3u);
    // The count covers all four entries: the fourth itself and its one match among the first
    // three.
    EXPECT_EQ(std::count(played.begin(), played.end(), played[3]), 2);
}

TEST_F(ExerciseAudio, VitalizerLoopsADrawnWav)
{
    Music = TMusicList({ Tone("Music/Meer.wav", 440, 0.1) });
    Audio->DisplayExercise(eakVitalizer, QString());
    EXPECT_EQ(Audio->SoundPlayer()->PlayerType(), ptWav);
    EXPECT_TRUE(Audio->SoundPlayer()->WavPlaying());
    Run(0.5);
    EXPECT_EQ(SoundEngine().StreamCount(), 1);
    // The file is only 0.1 s long, so a tone this late comes from a repeat.
    EXPECT_GT(Level(0.4, 0.5, 440), 0.3);
    Audio->Stop();
    EXPECT_EQ(SoundEngine().StreamCount(), 0);
}

TEST_F(ExerciseAudio, VitalizerWithoutMusicIsSilentAndQuiet)
{
    TFakeMessageBoxes boxes;
    Audio->DisplayExercise(eakVitalizer, QString());
    EXPECT_EQ(Music.Draws, 1);
    EXPECT_EQ(SoundEngine().StreamCount(), 0);

    Audio = MakeAudio({ false, true, true });
    // Assigning a new list also sets Draws back to 0, so the check below counts only the second
    // object's draws.
    Music = TMusicList({ Tone("Music/m1.mp3", 440, 0.1) });
    Audio->DisplayExercise(eakVitalizer, QString());
    EXPECT_EQ(Music.Draws, 0); // music not allowed: the list is not used up
    EXPECT_EQ(SoundEngine().StreamCount(), 0);
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(ExerciseAudio, MusicDrawnForAnActivePauseIsOfferedAndPlaysBesideTheReading)
{
    Music = TMusicList({ Tone("Music/m1.mp3", 2500, 0.1) });
    // The reading takes 0.2 + 0.5 = 0.7 s, so it is still running when the music is clicked on at
    // 0.25 s and has ended by 0.85 s.
    Audio->DisplayExercise(eakActivePause, Tone("Neck.mp3", 1000, 0.5));
    EXPECT_EQ(Music.Draws, 1);
    EXPECT_EQ(Audio->Pictures(), Pics(false, true, true, false));
    Run(0.25);
    EXPECT_LT(Level(0.0, 0.25, 2500), 0.02); // never starts by itself

    Audio->iSoundPlayClick();
    EXPECT_EQ(Audio->Pictures(), Pics(false, true, false, true));
    Run(0.6); // the reading ends, the music goes on
    EXPECT_EQ(Audio->Pictures(), Pics(true, false, false, true));
    EXPECT_TRUE(Audio->MusicPlayer()->IsPlaying());
    // This window lies inside the recording (0.2 to 0.7 s) and after the music's start, so both
    // tones must be heard together.
    EXPECT_GT(Level(0.3, 0.45, 1000), 0.3);
    EXPECT_GT(Level(0.3, 0.45, 2500), 0.3);

    Audio->iSoundMuteClick();
    EXPECT_EQ(Audio->Pictures(), Pics(true, false, true, false));
    EXPECT_FALSE(Audio->MusicPlayer()->IsPlaying());

    // The next exercise draws again and resets the music pictures.
    Audio->iSoundPlayClick();
    // Without a recording both instruction pictures go. The music started just before is stopped,
    // and its picture returns to play.
    Audio->DisplayExercise(eakActivePause, QString());
    EXPECT_EQ(Music.Draws, 2);
    EXPECT_FALSE(Audio->MusicPlayer()->IsPlaying());
    EXPECT_EQ(Audio->Pictures(), Pics(false, false, true, false));

    Audio = MakeAudio({ false, true, true });
    Audio->DisplayExercise(eakActivePause, QString());
    // Still 2: with music not allowed, this display took nothing from the list.
    EXPECT_EQ(Music.Draws, 2);
    EXPECT_EQ(Audio->Pictures(), Pics(false, false));
}

} // namespace
