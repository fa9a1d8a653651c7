/*
 * Finds the sound module at run time and hands out its decoders and output device. The first
 * request loads the module and keeps the result, even a failed one, for later requests; an
 * installed back end takes precedence and causes no search. With no back end, output falls back to
 * the silent null device and opening a file fails with deFormat.
 */
#include "SoundBackEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

QString& ModuleFolder()
{
    static QString folder;
    return folder;
}

const TSoundBackEnd* gInstalled = nullptr;
const TSoundBackEnd* gModule = nullptr;
bool gTried = false;

using TEntry = const TSoundBackEnd* (*)();

const TSoundBackEnd* LoadModule()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // The search order is the folder from SetSoundModuleFolder, if set, then the program's own
    // folder, then ../lib/movendo relative to it. QLibrary adds the platform's file suffix.
    QStringList candidates { QDir(dir).filePath(QStringLiteral("movendo-sound")),
        QDir(dir).filePath(QStringLiteral("../lib/movendo/movendo-sound")) };
    if (!ModuleFolder().isEmpty())
        candidates.prepend(QDir(ModuleFolder()).filePath(QStringLiteral("movendo-sound")));
    for (const QString& path : candidates) {
        // Stays loaded for the rest of the process: the output's thread and
        // the decoders run its code.
        auto* lib = new QLibrary(path);
        if (lib->load()) {
            const auto entry = reinterpret_cast<TEntry>(lib->resolve(MOVENDO_SOUND_BACK_END_ENTRY));
            const TSoundBackEnd* backEnd = entry ? entry() : nullptr;
            // The version is compared first, so the function pointers are looked at only in a
            // table of the expected version.
            if (backEnd && backEnd->Version == SoundBackEndVersion && backEnd->CreateOutput && backEnd->OpenDecoder)
                return backEnd;
            qWarning("%s is not the sound module of this program", qPrintable(lib->fileName()));
            lib->unload();
        }
        delete lib;
    }
    qWarning("The sound module movendo-sound was not found beside the program: no sound");
    return nullptr;
}

} // namespace

const TSoundBackEnd* SoundBackEnd()
{
    if (gInstalled)
        return gInstalled;
    if (!gTried) {
        gTried = true;
        gModule = LoadModule();
    }
    return gModule;
}

void SetSoundBackEnd(const TSoundBackEnd* BackEnd) { gInstalled = BackEnd; }

bool SoundModuleLoaded() { return gModule != nullptr; }

// Matters only while no module is loaded: a failed search is repeated at the next request, but a
// loaded module stays in use.
void SetSoundModuleFolder(const QString& Folder)
{
    ModuleFolder() = Folder;
    if (!gModule)
        gTried = false; // look again, there
}

std::unique_ptr<ISoundDecoder> OpenSoundFile(const QString& Path, TDecoderError& Error)
{
    if (const TSoundBackEnd* b = SoundBackEnd())
        return b->OpenDecoder(Path, Error);
    Error = TDecoderError::deFormat;
    return nullptr;
}

std::unique_ptr<IAudioOutput> CreateAudioOutput()
{
    if (qEnvironmentVariable("MOVENDO_NO_SOUND") == QLatin1String("1"))
        return CreateNullAudioOutput();
    if (const TSoundBackEnd* b = SoundBackEnd())
        return b->CreateOutput();
    return CreateNullAudioOutput();
}
