// The decoders: every WAV form and MP3 come out at 44100 Hz stereo with the
// right length and tone, and loop from the start.
#include "SoundDecoder.h"
#include "SoundTestUtil.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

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

// A short tone whose header field at Offset (see SineWav's layout: channels
// at 34, rate at 36, block size at 44, the sizes of the "LIST", "fmt " and
// "data" chunks at 16, 28 and 52) is overwritten with Value.
QByteArray PatchedWav(int Offset, quint32 Value, int Width, int Bits = 16)
{
    QByteArray w = SineWav(1000, 0.05, 44100, 1, Bits);
    if (Width == 2)
        qToLittleEndian<quint16>(quint16(Value), w.data() + Offset);
    else
        qToLittleEndian<quint32>(Value, w.data() + Offset);
    return w;
}

QByteArray Noise(int Size, quint32 Seed)
{
    QByteArray b(Size, Qt::Uninitialized);
    for (char& c : b) {
        Seed = Seed * 1664525u + 1013904223u;
        c = char(Seed >> 24);
    }
    return b;
}

struct TBadFileCase {
    const char* Name;
    std::function<QByteArray()> Bytes;
};

// Files from a music folder claim whatever they like. None of these may open:
// a channel count the converter cannot hold (256 wrapped to 0 and crashed
// it), a rate so low that one read took seconds and gigabytes, chunk sizes
// beyond the file's end, and files that are no sound at all.
TEST(SoundDecoder, RejectsBrokenAndHostileHeaders)
{
    const TBadFileCase cases[] = {
        { "256 channels.wav", [] { return PatchedWav(34, 256, 2); } },
        { "256 channels named.mp3", [] { return PatchedWav(34, 256, 2); } },
        { "9 channels.wav", [] { return PatchedWav(34, 9, 2); } },
        { "no channels.wav", [] { return PatchedWav(34, 0, 2); } },
        { "2 Hz.wav", [] { return PatchedWav(36, 2, 4); } },
        { "3999 Hz.wav", [] { return PatchedWav(36, 3999, 4); } },
        { "4 GHz.wav", [] { return PatchedWav(36, 0xFFFFFFFFu, 4); } },
        { "A-law with 256 channels.wav",
            [] {
                QByteArray w = PatchedWav(34, 256, 2, 8);
                qToLittleEndian<quint16>(6, w.data() + 32);
                return w;
            } },
        { "fmt beyond the end.wav", [] { return PatchedWav(28, 0x7FFFFFF0u, 4); } },
        { "fmt too short.wav", [] { return PatchedWav(28, 8, 4); } },
        { "chunk beyond the end.wav", [] { return PatchedWav(16, 0xFFFFFFF0u, 4); } },
        { "only the RIFF header.wav", [] { return SineWav(1000, 0.05).left(12); } },
        { "noise.mp3", [] { return Noise(256 * 1024, 1); } },
        { "other noise.mp3", [] { return Noise(64 * 1024, 77); } },
        { "picture.mp3", [] { return QByteArray("\x89PNG\r\n\x1a\n") + Noise(8192, 5); } },
        { "zeros.mp3", [] { return QByteArray(64 * 1024, '\0'); } },
        { "empty.mp3", [] { return QByteArray(); } },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QString::fromUtf8(c.Name));
        ASSERT_TRUE(TestUtil::WriteAll(path, c.Bytes()));
        TDecoderError err = TDecoderError::deNone;
        EXPECT_FALSE(OpenSoundDecoder(path, err));
        EXPECT_EQ(err, TDecoderError::deFormat);
    }
}

TEST(SoundDecoder, DataSizeBeyondTheFilePlaysWhatIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.wav");
    ASSERT_TRUE(TestUtil::WriteAll(path, PatchedWav(52, 0x7FFFFFF0u, 4)));
    TDecoderError err;
    auto d = OpenSoundDecoder(path, err);
    ASSERT_TRUE(d) << int(err);
    EXPECT_NEAR(double(DecodeAll(*d).size() / 2), 0.05 * 44100, 2.0);
}

} // namespace
