// Sound output through SDL2 audio. The audio subsystem is started only while
// the device is open (or briefly while it is probed), so a program at rest
// keeps no audio thread and no connection to the sound server.
#include "AudioOutput.h"

#include <SDL.h>

#include <QCoreApplication>

namespace {

void SetHints()
{
    // Qt handles the signals; SDL must not install its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QByteArray app
        = QCoreApplication::applicationName().isEmpty() ? "Movendo" : QCoreApplication::applicationName().toUtf8();
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, app.constData());
}

bool StartSubsystem(QString& Error)
{
    SetHints();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Error = QString::fromUtf8(SDL_GetError());
        return false;
    }
    return true;
}

SDL_AudioSpec WantedSpec(void* User, SDL_AudioCallback Callback)
{
    SDL_AudioSpec want {};
    want.freq = SoundRate;
    want.format = AUDIO_F32SYS;
    want.channels = SoundChannels;
    want.samples = 2048; // about 46 ms: room for reading a file while mixing
    want.callback = Callback;
    want.userdata = User;
    return want;
}

void SilenceCallback(void*, Uint8* Stream, int Len) { SDL_memset(Stream, 0, Len); }

class TSdlAudioOutput final : public IAudioOutput {
public:
    ~TSdlAudioOutput() override { Close(); }

    bool HasDevice() override
    {
        QString error;
        if (!StartSubsystem(error))
            return false;
        bool has = SDL_GetNumAudioDevices(0) > 0;
        if (!has) {
            // Some back ends cannot list their devices (-1) or list none but
            // still offer a default one: try it.
            SDL_AudioSpec want = WantedSpec(nullptr, SilenceCallback);
            SDL_AudioSpec have {};
            const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (dev != 0) {
                SDL_CloseAudioDevice(dev);
                has = true;
            }
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return has;
    }

    bool Open(TRender Render, QString& Error) override
    {
        Close();
        if (!StartSubsystem(Error))
            return false;
        FRender = std::move(Render);
        SDL_AudioSpec want = WantedSpec(this, &TSdlAudioOutput::Callback);
        SDL_AudioSpec have {};
        // No changes allowed: SDL converts to whatever the device takes.
        FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (FDevice == 0) {
            Error = QString::fromUtf8(SDL_GetError());
            FRender = nullptr;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(FDevice, 0);
        return true;
    }

    void Close() override
    {
        if (FDevice == 0)
            return;
        SDL_CloseAudioDevice(FDevice); // waits for the audio thread to end
        FDevice = 0;
        FRender = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsLost() override { return FDevice != 0 && SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_STOPPED; }

    QString Name() const override
    {
        const char* d = SDL_GetCurrentAudioDriver();
        return QStringLiteral("SDL2 %1").arg(d ? QString::fromUtf8(d) : QString());
    }

private:
    static void Callback(void* User, Uint8* Stream, int Len)
    {
        auto* self = static_cast<TSdlAudioOutput*>(User);
        self->FRender(reinterpret_cast<float*>(Stream), Len / int(sizeof(float) * SoundChannels));
    }

    SDL_AudioDeviceID FDevice = 0;
    TRender FRender;
};

} // namespace

std::unique_ptr<IAudioOutput> CreateSdlAudioOutput() { return std::make_unique<TSdlAudioOutput>(); }
