#include "audio/AudioOutput.h"

#include <SDL.h>

bool HasAudioOutput()
{
    // SDL counts its initialisations, so this leaves a running sound player
    // alone.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // A negative count means the driver cannot list its devices; it still
    // plays to its default output then.
    const int devices = SDL_GetNumAudioDevices(0);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return devices != 0;
}
