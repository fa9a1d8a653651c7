#pragma once
// The part of the sound player that needs the audio and MP3 libraries (the
// SDL2 output and the decoders) sits in a module of its own, loaded with the
// first sound: a program resting in the notification area maps none of those
// libraries. Programs that link the decoders themselves (tests, benchmarks)
// install them with SetSoundBackEnd instead.

#include "AudioOutput.h"
#include "SoundDecoder.h"

#include <QString>

#include <memory>

// What the module offers. Version tells a module of another build apart.
struct TSoundBackEnd {
    int Version;
    std::unique_ptr<IAudioOutput> (*CreateOutput)();
    std::unique_ptr<ISoundDecoder> (*OpenDecoder)(const QString& Path, TDecoderError& Error);
};
constexpr int SoundBackEndVersion = 1;

// The name of the module's entry function.
#define MOVENDO_SOUND_BACK_END_ENTRY "MovendoSoundBackEnd"

// The back end in use: the installed one, else the module, loaded at the
// first call (beside the program, or in ../lib/movendo); nullptr when there is
// none that fits. Without it the program goes on silently.
const TSoundBackEnd* SoundBackEnd();
// Installs a back end linked into the program (nullptr: the module again).
void SetSoundBackEnd(const TSoundBackEnd* BackEnd);
// Whether the module has been loaded into this process.
bool SoundModuleLoaded();
// A folder to look for the module in before the program's own (tests).
void SetSoundModuleFolder(const QString& Folder);

// The decoders of the back end: OpenSoundDecoder, or nullptr with deFormat
// when there is no back end.
std::unique_ptr<ISoundDecoder> OpenSoundFile(const QString& Path, TDecoderError& Error);

// The SDL2 output and decoders, in the module and wherever they are linked.
const TSoundBackEnd& SdlSoundBackEnd();
