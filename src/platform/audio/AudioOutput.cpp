#include "audio/AudioOutput.h"

#include <QLibrary>

namespace {

// SDL2's audio query, from the library loaded when it is first asked for, so
// that programs which never ask do not map SDL and what it pulls in.
struct TSdlQuery {
    int (*InitSubSystem)(quint32) = nullptr;
    void (*QuitSubSystem)(quint32) = nullptr;
    int (*GetNumAudioDevices)(int) = nullptr;
};
constexpr quint32 SdlInitAudio = 0x00000010;

const TSdlQuery* Sdl()
{
    static const TSdlQuery* query = []() -> const TSdlQuery* {
        // The library's name on Linux ("libSDL2-2.0.so.0"), then elsewhere.
        auto* lib = new QLibrary(QStringLiteral("SDL2-2.0"), 0);
        if (!lib->load()) {
            lib->setFileName(QStringLiteral("SDL2"));
            if (!lib->load()) {
                delete lib;
                return nullptr;
            }
        }
        static TSdlQuery q;
        q.InitSubSystem = reinterpret_cast<int (*)(quint32)>(lib->resolve("SDL_InitSubSystem"));
        q.QuitSubSystem = reinterpret_cast<void (*)(quint32)>(lib->resolve("SDL_QuitSubSystem"));
        q.GetNumAudioDevices = reinterpret_cast<int (*)(int)>(lib->resolve("SDL_GetNumAudioDevices"));
        if (!q.InitSubSystem || !q.QuitSubSystem || !q.GetNumAudioDevices)
            return nullptr;
        return &q;
    }();
    return query;
}

} // namespace

bool HasAudioOutput()
{
    const TSdlQuery* sdl = Sdl();
    // SDL counts its initialisations, so this leaves a running sound player
    // alone.
    if (!sdl || sdl->InitSubSystem(SdlInitAudio) != 0)
        return false;
    // A negative count means the driver cannot list its devices; it still
    // plays to its default output then.
    const int devices = sdl->GetNumAudioDevices(0);
    sdl->QuitSubSystem(SdlInitAudio);
    return devices != 0;
}
