// MPEG audio (MP3, and layers 1 and 2) through libmpg123, read from the file
// while it plays. Gapless: the encoder's padding is dropped, so a looping
// file joins without a pause.
#include "SoundDecoder.h"

#include <SDL.h>
#include <mpg123.h>

#include <QFile>

#include <mutex>

namespace {

bool InitLibrary()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
    return ok;
}

class TMp3Decoder final : public TConvertingDecoder {
public:
    ~TMp3Decoder() override
    {
        if (FHandle) {
            mpg123_close(FHandle);
            mpg123_delete(FHandle);
        }
    }

    TDecoderError Open(const QString& Path)
    {
        if (!InitLibrary())
            return TDecoderError::deMemory;
        int err = MPG123_OK;
        FHandle = mpg123_new(nullptr, &err);
        if (!FHandle)
            return TDecoderError::deMemory;
        mpg123_param(FHandle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
        // Signed 16 bit at the file's own rate; the converter does the rest.
        mpg123_format_none(FHandle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(FHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open(FHandle, QFile::encodeName(Path).constData()) != MPG123_OK)
            return TDecoderError::deFileOpen;
        long rate = 0;
        int channels = 0, encoding = 0;
        // Finds the first frame: a file without MPEG audio fails here.
        if (mpg123_getformat(FHandle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
            return TDecoderError::deFormat;
        if (!SetNativeFormat(AUDIO_S16SYS, channels, int(rate)))
            return TDecoderError::deFormat;
        return TDecoderError::deNone;
    }

protected:
    int ReadNative(char* Buffer, int Size) override
    {
        for (int tries = 0; tries < 64; ++tries) {
            size_t done = 0;
            const int r = mpg123_read(FHandle, reinterpret_cast<unsigned char*>(Buffer), size_t(Size), &done);
            if (r == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                if (mpg123_getformat(FHandle, &rate, &channels, &encoding) != MPG123_OK
                    || !SetNativeFormat(AUDIO_S16SYS, channels, int(rate)))
                    return 0;
                if (done > 0)
                    return int(done);
                continue;
            }
            if (done > 0)
                return int(done);
            if (r != MPG123_OK)
                return 0; // MPG123_DONE, or an error: the file ends here
        }
        return 0;
    }

    bool RewindNative() override { return mpg123_seek(FHandle, 0, SEEK_SET) >= 0; }

private:
    mpg123_handle* FHandle = nullptr;
};

} // namespace

std::unique_ptr<ISoundDecoder> OpenMp3Decoder(const QString& Path, TDecoderError& Error)
{
    auto d = std::make_unique<TMp3Decoder>();
    Error = d->Open(Path);
    if (Error != TDecoderError::deNone)
        return nullptr;
    return d;
}
