// The module movendo-sound: the SDL2 output and the decoders, loaded by the
// programs with their first sound.
#include "SoundBackEnd.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const TSoundBackEnd* MovendoSoundBackEnd() { return &SdlSoundBackEnd(); }
