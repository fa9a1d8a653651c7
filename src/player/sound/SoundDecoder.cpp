/*
 * Turns a file's own samples into the mixer's format through an SDL audio stream and picks the
 * decoder for a path from its first bytes. Read hands out carried frames first, then converted
 * ones, and asks ReadNative for more only when both are used up. Once the native data ends, Finish
 * pads the converter, and the frame counters tell Read where the real sound stops.
 */
#include "SoundDecoder.h"
#include "AudioOutput.h"

#include <SDL.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int NativeBufferSize = 16384; // bytes, a multiple of every frame size we read
constexpr int FrameBytes = SoundChannels * int(sizeof(float));
} // namespace

TConvertingDecoder::~TConvertingDecoder()
{
    if (FStream)
        SDL_FreeAudioStream(FStream);
}

bool TConvertingDecoder::SetNativeFormat(unsigned short Format, int Channels, int Rate)
{
    if (!IsPlayableFormat(Channels, Rate))
        return false;
    if (FStream && Format == FFormat && Channels == FChannels && Rate == FRate)
        return true;
    // Must run before the format fields change: Finish, called from TakeConverted, still works out
    // frame size and length from the old ones.
    if (FStream) {
        TakeConverted();
        SDL_FreeAudioStream(FStream);
        FStream = nullptr;
    }
    FStream = SDL_NewAudioStream(Format, Uint8(Channels), Rate, AUDIO_F32SYS, SoundChannels, SoundRate);
    if (!FStream)
        return false;
    FFormat = Format;
    FChannels = Channels;
    FRate = Rate;
    // The counters belong to one converter, so each new format starts its own length calculation.
    FInFrames = FOutFrames = 0;
    if (!FBuffer)
        FBuffer = std::make_unique<char[]>(NativeBufferSize);
    return true;
}

void TConvertingDecoder::TakeConverted()
{
    // A file whose format changes mid-way (an MP3 of mixed rates): what the
    // old converter still holds is played before the new format.
    Finish();
    // Finish marked the end, but only of the old format; left set, it would stop Read before the
    // new one.
    FEnded = false;
    const qint64 frames = std::min<qint64>(SDL_AudioStreamAvailable(FStream) / FrameBytes, FExpectedOut - FOutFrames);
    const int left = FCarryFrames - FCarryPos;
    auto carry = std::make_unique<float[]>(size_t(left + std::max<qint64>(frames, 0)) * SoundChannels + 1);
    // Unplayed frames of an earlier change go first, so two changes in a row keep their order.
    if (left > 0)
        std::memcpy(carry.get(), FCarry.get() + size_t(FCarryPos) * SoundChannels, size_t(left) * FrameBytes);
    const int got = frames > 0
        ? SDL_AudioStreamGet(FStream, carry.get() + size_t(left) * SoundChannels, int(frames) * FrameBytes)
        : 0;
    FCarry = std::move(carry);
    FCarryFrames = left + std::max(got, 0) / FrameBytes;
    FCarryPos = 0;
}

int TConvertingDecoder::Read(float* Out, int Frames)
{
    int done = 0;
    while (done < Frames) {
        if (FCarryPos < FCarryFrames) {
            const int n = std::min(Frames - done, FCarryFrames - FCarryPos);
            std::memcpy(Out + size_t(done) * SoundChannels, FCarry.get() + size_t(FCarryPos) * SoundChannels,
                size_t(n) * FrameBytes);
            FCarryPos += n;
            done += n;
            continue;
        }
        if (!FStream)
            break;
        qint64 avail = SDL_AudioStreamAvailable(FStream) / FrameBytes;
        // 1000 frames at 22050 Hz make 2000: with 1900 taken, at most 100 more come out, however
        // much silence is waiting.
        if (FEnded)
            avail = std::min(avail, FExpectedOut - FOutFrames); // not the padding's tail
        if (avail > 0) {
            const int n = int(std::min<qint64>(Frames - done, avail));
            const int got = SDL_AudioStreamGet(FStream, Out + size_t(done) * SoundChannels, n * FrameBytes);
            if (got <= 0)
                break;
            done += got / FrameBytes;
            FOutFrames += got / FrameBytes;
            continue;
        }
        if (FEnded)
            break;
        const int r = ReadNative(FBuffer.get(), NativeBufferSize);
        // ReadNative may have changed the format, and FStream is null if the new converter could
        // not be created.
        if (!FStream)
            break;
        // A refused put ends the sound like the end of the file; the next pass drains what was
        // converted.
        if (r <= 0 || SDL_AudioStreamPut(FStream, FBuffer.get(), r) != 0) {
            Finish();
            continue;
        }
        FInFrames += r / NativeFrameBytes();
    }
    return done;
}

int TConvertingDecoder::NativeFrameBytes() const { return FChannels * int(SDL_AUDIO_BITSIZE(FFormat) / 8); }

void TConvertingDecoder::Finish()
{
    // The resampler holds back the last few frames until more input comes:
    // silence pushes them out, and the file's own length cuts the silence
    // off again.
    FEnded = true;
    FExpectedOut = std::llround(double(FInFrames) * SoundRate / FRate);
    const int frame = NativeFrameBytes();
    // Whole frames only: with 6-byte frames, 16380 of the 16384 bytes.
    const int pad = NativeBufferSize / frame * frame;
    // Unsigned 8-bit samples have their silence at the midpoint, not at zero.
    std::memset(FBuffer.get(), FFormat == AUDIO_U8 ? 0x80 : 0, size_t(pad));
    for (int i = 0; i < 2; ++i)
        SDL_AudioStreamPut(FStream, FBuffer.get(), pad);
    SDL_AudioStreamFlush(FStream);
}

bool TConvertingDecoder::Rewind()
{
    FCarry.reset();
    FCarryFrames = FCarryPos = 0;
    FEnded = false;
    FInFrames = FOutFrames = FExpectedOut = 0;
    // The converter is kept for the next round, but emptied of old sound and padding.
    if (FStream)
        SDL_AudioStreamClear(FStream);
    return RewindNative();
}

std::unique_ptr<ISoundDecoder> OpenSoundDecoder(const QString& Path, TDecoderError& Error)
{
    Error = TDecoderError::deNone;
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) {
        Error = TDecoderError::deFileOpen;
        return nullptr;
    }
    const QByteArray head = f.read(12);
    f.close();
    // Bytes 4 to 7 hold the RIFF size and are not compared; a file shorter than 12 bytes goes to
    // the MP3 decoder.
    if (head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return OpenWavDecoder(Path, Error);
    return OpenMp3Decoder(Path, Error);
}
