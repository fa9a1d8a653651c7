// Sound files as the player gets them from exercise and music folders
// (built twice: fuzz_wav and fuzz_mp3, whose inputs are named for the
// extension FUZZ_SOUND_EXT and start from WAV or MP3 seeds): the decoder the
// content asks for, read for two seconds at most,
// rewound and read again.
#include "FuzzCommon.h"
#include "SoundDecoder.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QString path = Fuzz::WriteScratch(QStringLiteral("sound." FUZZ_SOUND_EXT), Data, Size);
    TDecoderError error = TDecoderError::deNone;
    auto decoder = OpenSoundDecoder(path, error);
    if (!decoder)
        return 0;
    std::vector<float> buffer(2 * 4096);
    for (int pass = 0; pass < 2; ++pass) {
        int frames = 0;
        // Two seconds of output reach every part of a header.
        while (frames < 2 * 44100) {
            const int n = decoder->Read(buffer.data(), 4096);
            if (n <= 0)
                break;
            frames += n;
        }
        if (!decoder->Rewind())
            break;
    }
    return 0;
}
