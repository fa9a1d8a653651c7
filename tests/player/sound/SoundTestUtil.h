#pragma once
// Sound files made by the tests themselves, an output that the test pulls by
// hand, and a look at what was played.

#include "AudioOutput.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace SoundTest {

// A sine tone of Freq Hz, Seconds long, at 0.5 of full scale.
// Bits: 8, 16, 24, 32 (integer) or -32, -64 (floating point).
QByteArray SineWav(double Freq, double Seconds, int Rate = 44100, int Channels = 1, int Bits = 16);
bool WriteSineWav(const QString& Path, double Freq, double Seconds, int Rate = 44100, int Channels = 1, int Bits = 16);
// The same as an MP3 (with the encoder's gapless information).
bool WriteSineMp3(const QString& Path, double Freq, double Seconds, int Rate = 44100, int Channels = 1);

// Strength of the tone Freq in the left channel of interleaved stereo
// frames [First, First + Count) at 44100 Hz: about the tone's amplitude.
double ToneLevel(const std::vector<float>& Stereo, size_t First, size_t Count, double Freq);
// Peak of the left channel in [First, First + Count).
double Peak(const std::vector<float>& Stereo, size_t First, size_t Count);

// An output that plays only when the test pulls it.
class TManualOutput final : public IAudioOutput {
public:
    struct TState {
        bool HasDevice = true;
        bool OpenFails = false;
        bool IsOpen = false;
        bool Lost = false; // the device went away
        int Opens = 0;
        int Closes = 0;
        TRender Render;
    };
    explicit TManualOutput(std::shared_ptr<TState> State)
        : S(std::move(State))
    {
    }
    bool HasDevice() override { return S->HasDevice; }
    bool Open(TRender Render, QString& Error) override;
    void Close() override;
    bool IsLost() override { return S->IsOpen && S->Lost; }
    QString Name() const override { return QStringLiteral("manual"); }

private:
    std::shared_ptr<TState> S;
};

// Pulls Frames frames from the open manual output (silence while it is
// closed) and appends them to Out when given.
void Pull(TManualOutput::TState& State, size_t Frames, std::vector<float>* Out = nullptr);

// Lets the Qt event loop run until Done() or TimeoutMs have passed.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs);
void ProcessEvents();

} // namespace SoundTest
