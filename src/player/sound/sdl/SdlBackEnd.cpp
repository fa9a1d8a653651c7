// The SDL2 output and the decoders as one back end.
#include "SoundBackEnd.h"

const TSoundBackEnd& SdlSoundBackEnd()
{
    static const TSoundBackEnd backEnd { SoundBackEndVersion, &CreateSdlAudioOutput, &OpenSoundDecoder };
    return backEnd;
}
