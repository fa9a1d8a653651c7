#include "SoundDecoder.h"
#include "AudioOutput.h"

#include <SDL.h>

#include <QFile>

#include <algorithm>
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
    if (FStream && Format == FFormat && Channels == FChannels && Rate == FRate)
        return true;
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
    if (!FBuffer)
        FBuffer = std::make_unique<char[]>(NativeBufferSize);
    return true;
}

void TConvertingDecoder::TakeConverted()
{
    // A file whose format changes mid-way (an MP3 of mixed rates): what the
    // old converter still holds is played before the new format.
    SDL_AudioStreamFlush(FStream);
    const int bytes = SDL_AudioStreamAvailable(FStream);
    const int left = FCarryFrames - FCarryPos;
    auto carry = std::make_unique<float[]>(size_t(left + bytes / FrameBytes) * SoundChannels + 1);
    if (left > 0)
        std::memcpy(carry.get(), FCarry.get() + size_t(FCarryPos) * SoundChannels, size_t(left) * FrameBytes);
    const int got = bytes > 0 ? SDL_AudioStreamGet(FStream, carry.get() + size_t(left) * SoundChannels, bytes) : 0;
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
        const int avail = SDL_AudioStreamAvailable(FStream) / FrameBytes;
        if (avail > 0) {
            const int n = std::min(Frames - done, avail);
            const int got = SDL_AudioStreamGet(FStream, Out + size_t(done) * SoundChannels, n * FrameBytes);
            if (got <= 0)
                break;
            done += got / FrameBytes;
            continue;
        }
        if (FEnded)
            break;
        const int r = ReadNative(FBuffer.get(), NativeBufferSize);
        if (r <= 0 || !FStream) {
            FEnded = true;
            if (FStream)
                SDL_AudioStreamFlush(FStream);
            continue;
        }
        if (SDL_AudioStreamPut(FStream, FBuffer.get(), r) != 0) {
            FEnded = true;
            SDL_AudioStreamFlush(FStream);
        }
    }
    return done;
}

bool TConvertingDecoder::Rewind()
{
    FCarry.reset();
    FCarryFrames = FCarryPos = 0;
    FEnded = false;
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
    if (head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return OpenWavDecoder(Path, Error);
    return OpenMp3Decoder(Path, Error);
}
