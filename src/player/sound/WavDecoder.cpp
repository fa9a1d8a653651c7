// WAV files: PCM (8, 16, 24, 32 bit) and floating point (32, 64 bit),
// also in the extensible header form, read from the file while they play.
// Compressed WAV codecs (ADPCM, A-law, mu-law) are decoded whole by SDL;
// such files are short signals. The header is checked before it is used:
// music folders take any file, so its channel count, rate and chunk sizes
// may claim anything.
#include "SoundDecoder.h"

#include <SDL.h>

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

enum : quint16 {
    WavePcm = 1,
    WaveFloat = 3,
    WaveExtensible = 0xFFFE,
};

enum class TConversion { None, S24ToS32, F64ToF32 };

// A compressed WAV is decoded whole in memory: a signal of a few seconds,
// not a file of this size.
constexpr qint64 MaxWholeFileSize = 64ll * 1024 * 1024;

class TWavDecoder final : public TConvertingDecoder {
public:
    TDecoderError Open(const QString& Path)
    {
        FFile.setFileName(Path);
        if (!FFile.open(QIODevice::ReadOnly))
            return TDecoderError::deFileOpen;
        const QByteArray riff = FFile.read(12);
        if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
            return TDecoderError::deFormat;

        quint16 tag = 0, channels = 0, bits = 0, blockAlign = 0;
        quint32 rate = 0;
        bool haveFmt = false;
        for (;;) {
            const QByteArray hdr = FFile.read(8);
            if (hdr.size() < 8)
                return TDecoderError::deFormat;
            const quint32 size = qFromLittleEndian<quint32>(hdr.constData() + 4);
            const qint64 body = FFile.pos();
            const qint64 rest = FFile.size() - body;
            if (hdr.startsWith("fmt ")) {
                if (size < 16 || qint64(size) > rest)
                    return TDecoderError::deFormat;
                const QByteArray fmt = FFile.read(qMin<quint32>(size, 40));
                if (fmt.size() < 16)
                    return TDecoderError::deFormat;
                tag = qFromLittleEndian<quint16>(fmt.constData());
                channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
                rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
                blockAlign = qFromLittleEndian<quint16>(fmt.constData() + 12);
                bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
                if (tag == WaveExtensible && fmt.size() >= 26)
                    tag = qFromLittleEndian<quint16>(fmt.constData() + 24); // the sub-format's first two bytes
                haveFmt = true;
            } else if (hdr.startsWith("data")) {
                if (!haveFmt)
                    return TDecoderError::deFormat;
                FDataStart = body;
                // Writers that stream set the size to 0 or to the maximum;
                // a size beyond the file's end is cut to what is there.
                FDataSize = (size == 0 || size == 0xFFFFFFFFu || qint64(size) > rest) ? rest : qint64(size);
                break;
            }
            // Any other chunk ends inside the file, or the file has no data.
            if (qint64(size) > rest || !FFile.seek(body + size + (size & 1)))
                return TDecoderError::deFormat;
        }
        if (!IsPlayableFormat(channels, rate))
            return TDecoderError::deFormat;

        unsigned short format = 0;
        int bytes = 0;
        if (tag == WavePcm && bits == 8) {
            format = AUDIO_U8, bytes = 1;
        } else if (tag == WavePcm && bits == 16) {
            format = AUDIO_S16LSB, bytes = 2;
        } else if (tag == WavePcm && bits == 24) {
            format = AUDIO_S32LSB, bytes = 3, FConversion = TConversion::S24ToS32;
        } else if (tag == WavePcm && bits == 32) {
            format = AUDIO_S32LSB, bytes = 4;
        } else if (tag == WaveFloat && bits == 32) {
            format = AUDIO_F32LSB, bytes = 4;
        } else if (tag == WaveFloat && bits == 64) {
            format = AUDIO_F32LSB, bytes = 8, FConversion = TConversion::F64ToF32;
        } else {
            const qint64 fileSize = FFile.size();
            FFile.close();
            if (fileSize > MaxWholeFileSize)
                return TDecoderError::deFormat;
            return LoadWhole(Path);
        }
        FChannels = channels;
        FInFrame = qMax<int>(blockAlign, channels * bytes);
        FSampleBytes = bytes;
        FDataSize -= FDataSize % FInFrame;
        if (!SetNativeFormat(format, channels, int(rate)))
            return TDecoderError::deFormat;
        return FFile.seek(FDataStart) ? TDecoderError::deNone : TDecoderError::deFileOpen;
    }

protected:
    int ReadNative(char* Buffer, int Size) override
    {
        if (!FMemory.empty())
            return ReadMemory(Buffer, Size);
        const int outFrame = FChannels * (FConversion == TConversion::None ? FSampleBytes : 4);
        const qint64 left = (FDataSize - FPos) / FInFrame;
        // A padded frame (the header's block size) may be wider than the
        // samples it holds: the buffer bounds what is read either way.
        const int frames = int(qMin<qint64>(left, Size / qMax(outFrame, FInFrame)));
        if (frames <= 0)
            return 0;
        if (FConversion == TConversion::None && FInFrame == outFrame) {
            const qint64 got = FFile.read(Buffer, qint64(frames) * FInFrame);
            if (got <= 0)
                return 0;
            FPos += got;
            return int(got - got % FInFrame);
        }
        FTemp.resize(size_t(frames) * FInFrame);
        const qint64 got = FFile.read(FTemp.data(), qint64(FTemp.size()));
        if (got <= 0)
            return 0;
        FPos += got;
        const int whole = int(got / FInFrame);
        const int outSample = outFrame / FChannels;
        for (int f = 0; f < whole; ++f) {
            const char* in = FTemp.data() + size_t(f) * FInFrame;
            for (int c = 0; c < FChannels; ++c) {
                const char* s = in + c * FSampleBytes;
                char* d = Buffer + (size_t(f) * FChannels + c) * outSample;
                if (FConversion == TConversion::S24ToS32) {
                    const qint32 v = qint32(
                        quint32(quint8(s[0])) << 8 | quint32(quint8(s[1])) << 16 | quint32(quint8(s[2])) << 24);
                    qToLittleEndian<qint32>(v, d);
                } else if (FConversion == TConversion::F64ToF32) {
                    const quint64 raw = qFromLittleEndian<quint64>(s);
                    double v;
                    std::memcpy(&v, &raw, sizeof v);
                    const float fv = float(v);
                    quint32 out;
                    std::memcpy(&out, &fv, sizeof out);
                    qToLittleEndian<quint32>(out, d);
                } else {
                    std::memcpy(d, s, size_t(FSampleBytes)); // padded frames: the samples without the padding
                }
            }
        }
        return whole * outFrame;
    }

    bool RewindNative() override
    {
        FPos = 0;
        return FMemory.empty() ? FFile.seek(FDataStart) : true;
    }

private:
    TDecoderError LoadWhole(const QString& Path)
    {
        QFile f(Path);
        if (!f.open(QIODevice::ReadOnly))
            return TDecoderError::deFileOpen;
        const QByteArray all = f.readAll();
        SDL_RWops* rw = SDL_RWFromConstMem(all.constData(), int(all.size()));
        SDL_AudioSpec spec {};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len))
            return TDecoderError::deFormat;
        FMemory.assign(buf, buf + len);
        SDL_FreeWAV(buf);
        if (!IsPlayableFormat(spec.channels, spec.freq))
            return TDecoderError::deFormat;
        FChannels = spec.channels;
        FInFrame = spec.channels * int(SDL_AUDIO_BITSIZE(spec.format) / 8);
        FDataSize = qint64(FMemory.size()) - qint64(FMemory.size()) % qMax(FInFrame, 1);
        if (FMemory.empty() || !SetNativeFormat(spec.format, spec.channels, spec.freq))
            return TDecoderError::deFormat;
        return TDecoderError::deNone;
    }

    int ReadMemory(char* Buffer, int Size)
    {
        const qint64 n = qMin<qint64>(FDataSize - FPos, Size - Size % FInFrame);
        if (n <= 0)
            return 0;
        std::memcpy(Buffer, FMemory.data() + FPos, size_t(n));
        FPos += n;
        return int(n);
    }

    QFile FFile;
    qint64 FDataStart = 0;
    qint64 FDataSize = 0;
    qint64 FPos = 0; // bytes of the data read so far
    int FChannels = 0;
    int FInFrame = 0;
    int FSampleBytes = 0;
    TConversion FConversion = TConversion::None;
    std::vector<char> FTemp;
    std::vector<Uint8> FMemory; // a compressed WAV, decoded whole
};

} // namespace

std::unique_ptr<ISoundDecoder> OpenWavDecoder(const QString& Path, TDecoderError& Error)
{
    auto d = std::make_unique<TWavDecoder>();
    Error = d->Open(Path);
    if (Error != TDecoderError::deNone)
        return nullptr;
    return d;
}
