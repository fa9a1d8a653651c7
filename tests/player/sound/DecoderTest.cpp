// The decoders: every WAV form and MP3 come out at 44100 Hz stereo with the
// right length and tone, and loop from the start.
#include "SoundDecoder.h"
#include "SoundTestUtil.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace SoundTest;

namespace {

std::vector<float> DecodeAll(ISoundDecoder& d)
{
    std::vector<float> out;
    std::vector<float> buf(2 * 1000);
    while (int n = d.Read(buf.data(), 1000))
        out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
    return out;
}

struct TFormatCase {
    const char* Name;
    bool Mp3;
    int Rate;
    int Channels;
    int Bits;
};

class DecoderFormats : public ::testing::TestWithParam<TFormatCase> { };

TEST_P(DecoderFormats, DecodesToneAtMixerRateAndLoops)
{
    const TFormatCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.Name));
    ASSERT_TRUE(c.Mp3 ? WriteSineMp3(path, 1000, 0.5, c.Rate, c.Channels)
                      : WriteSineWav(path, 1000, 0.5, c.Rate, c.Channels, c.Bits));
    TDecoderError err;
    auto d = OpenSoundDecoder(path, err);
    ASSERT_TRUE(d) << int(err);
    const std::vector<float> pcm = DecodeAll(*d);
    const size_t frames = pcm.size() / 2;
    // Half a second at 44100 Hz, give or take the resampler's and the
    // encoder's edges.
    EXPECT_NEAR(double(frames), 22050.0, 2.0);
    EXPECT_NEAR(ToneLevel(pcm, 2000, 16000, 1000), 0.5, 0.06);
    EXPECT_LT(ToneLevel(pcm, 2000, 16000, 440), 0.02);
    // Both channels carry the tone.
    EXPECT_NEAR(pcm[2 * 5000], pcm[2 * 5000 + 1], 0.01);

    ASSERT_TRUE(d->Rewind());
    EXPECT_EQ(DecodeAll(*d).size(), pcm.size());
}

INSTANTIATE_TEST_SUITE_P(Sound, DecoderFormats,
    ::testing::Values(TFormatCase { "u8.wav", false, 44100, 1, 8 }, TFormatCase { "s16.wav", false, 44100, 2, 16 },
        TFormatCase { "s24.wav", false, 48000, 1, 24 }, TFormatCase { "s32.wav", false, 22050, 2, 32 },
        TFormatCase { "f32.wav", false, 44100, 1, -32 }, TFormatCase { "f64.wav", false, 32000, 2, -64 },
        TFormatCase { "mono.mp3", true, 44100, 1, 0 }, TFormatCase { "stereo48k.mp3", true, 48000, 2, 0 }),
    [](const auto& info) {
        std::string n = info.param.Name;
        for (char& ch : n)
            if (ch == '.')
                ch = '_';
        return n;
    });

TEST(SoundDecoder, RecognisesWavByContentAndRejectsWhatIsNoSound)
{
    QTemporaryDir dir;
    // A WAV named .mp3 still plays: the content decides.
    const QString wavAsMp3 = dir.filePath("tone.mp3");
    ASSERT_TRUE(WriteSineWav(wavAsMp3, 1000, 0.2));
    TDecoderError err;
    EXPECT_TRUE(OpenSoundDecoder(wavAsMp3, err));

    const QString text = dir.filePath("notes.mp3");
    ASSERT_TRUE(TestUtil::WriteAll(text, QByteArray("Dies ist keine Musik, nur ein Text.\n").repeated(20)));
    EXPECT_FALSE(OpenSoundDecoder(text, err));
    EXPECT_EQ(err, TDecoderError::deFormat);

    const QString brokenWav = dir.filePath("broken.wav");
    ASSERT_TRUE(TestUtil::WriteAll(brokenWav, SineWav(1000, 0.1).left(30)));
    EXPECT_FALSE(OpenSoundDecoder(brokenWav, err));
    EXPECT_EQ(err, TDecoderError::deFormat);

    EXPECT_FALSE(OpenSoundDecoder(dir.filePath("missing.mp3"), err));
    EXPECT_EQ(err, TDecoderError::deFileOpen);
}

} // namespace
