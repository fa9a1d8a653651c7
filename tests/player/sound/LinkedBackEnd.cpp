// The sound and player-window tests link the SDL2 output and the decoders and use them in place
// of the module the programs load.
#include "SoundBackEnd.h"

namespace {
const bool gLinked = [] {
    SetSoundBackEnd(&SdlSoundBackEnd());
    return true;
}();
} // namespace
