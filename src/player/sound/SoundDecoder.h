#pragma once
// Decoders of sound files to the mixer's format (44100 Hz, stereo,
// interleaved 32-bit float). Files are read piece by piece while they play,
// so long music costs only small buffers. WAV files (recognised by their
// content) are read by our own reader, everything else by libmpg123.

#include <QString>

#include <memory>

struct _SDL_AudioStream;

class ISoundDecoder {
public:
    virtual ~ISoundDecoder() = default;
    // Up to Frames stereo frames into Out; 0 at the end of the file (or when
    // the rest of the file cannot be read).
    virtual int Read(float* Out, int Frames) = 0;
    // Back to the start, for looping.
    virtual bool Rewind() = 0;
};

// The formats a file may claim. Anything outside is a broken or hostile
// header: a channel count the converter cannot hold, or a rate so low that
// converting one buffer of it would take seconds and gigabytes.
constexpr int MinFileChannels = 1;
constexpr int MaxFileChannels = 8;
constexpr int MinFileRate = 4000;
constexpr int MaxFileRate = 384000;
inline bool IsPlayableFormat(long long Channels, long long Rate)
{
    return Channels >= MinFileChannels && Channels <= MaxFileChannels && Rate >= MinFileRate && Rate <= MaxFileRate;
}

// Why a file could not be opened.
enum class TDecoderError { deNone, deFileOpen, deFormat, deMemory };

// Opens Path with the decoder its content needs; nullptr and Error when the
// file cannot be read or is no sound file we know.
std::unique_ptr<ISoundDecoder> OpenSoundDecoder(const QString& Path, TDecoderError& Error);

// Common part of the decoders: converts a file's own sample format, channel
// count and rate to the mixer's format.
class TConvertingDecoder : public ISoundDecoder {
public:
    ~TConvertingDecoder() override;
    int Read(float* Out, int Frames) override;
    bool Rewind() override;

protected:
    // SDL sample format (AUDIO_S16LSB, ...), channels and rate of what
    // ReadNative delivers; may change between reads. False for a format
    // outside IsPlayableFormat.
    bool SetNativeFormat(unsigned short Format, int Channels, int Rate);
    // Up to Size bytes of samples in the native format; 0 at the end.
    virtual int ReadNative(char* Buffer, int Size) = 0;
    virtual bool RewindNative() = 0;

private:
    void TakeConverted(); // moves what the old stream still holds to FCarry
    void Finish(); // the file has ended: lets the converter give out the rest
    int NativeFrameBytes() const;
    _SDL_AudioStream* FStream = nullptr;
    unsigned short FFormat = 0;
    int FChannels = 0;
    int FRate = 0;
    bool FEnded = false;
    std::unique_ptr<char[]> FBuffer;
    std::unique_ptr<float[]> FCarry; // converted frames left from a format change
    int FCarryFrames = 0;
    int FCarryPos = 0;
    qint64 FInFrames = 0; // native frames given to the converter
    qint64 FOutFrames = 0; // converted frames taken from it
    qint64 FExpectedOut = 0; // converted frames the file makes, known at its end
};

// Decoders for tests and tools: the factory picks them by content.
std::unique_ptr<ISoundDecoder> OpenWavDecoder(const QString& Path, TDecoderError& Error);
std::unique_ptr<ISoundDecoder> OpenMp3Decoder(const QString& Path, TDecoderError& Error);
