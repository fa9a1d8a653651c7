#pragma once
// The sound output behind an interface: a device that pulls mixed frames
// (44100 Hz, stereo, interleaved 32-bit float) from a render function on its
// own thread. The factory picks the SDL2 back end; the null back end (no
// device) keeps the program running silently. Tests install their own.

#include <QString>

#include <functional>
#include <memory>

constexpr int SoundRate = 44100;
constexpr int SoundChannels = 2;

class IAudioOutput {
public:
    // Fills Out with Frames stereo frames. Called on the output's thread.
    using TRender = std::function<void(float* Out, int Frames)>;

    virtual ~IAudioOutput() = default;
    // Whether an output device can be used at all (may open it briefly).
    virtual bool HasDevice() = 0;
    // Opens the device and starts pulling from Render; false with Error when
    // no device could be opened.
    virtual bool Open(TRender Render, QString& Error) = 0;
    // Stops pulling and closes the device; no Render call runs afterwards.
    virtual void Close() = 0;
    // The open device has gone away (unplugged) and pulls no more.
    virtual bool IsLost() { return false; }
    virtual QString Name() const = 0;
};

using TAudioOutputFactory = std::function<std::unique_ptr<IAudioOutput>()>;

// The back end the program uses: SDL2 from the sound module (SoundBackEnd.h),
// or the null output when there is none or the environment variable
// MOVENDO_NO_SOUND is set to 1.
std::unique_ptr<IAudioOutput> CreateAudioOutput();
std::unique_ptr<IAudioOutput> CreateSdlAudioOutput();
std::unique_ptr<IAudioOutput> CreateNullAudioOutput();
