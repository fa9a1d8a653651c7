// The output of a computer without sound: no device, nothing is ever opened.
#include "AudioOutput.h"

namespace {

class TNullAudioOutput final : public IAudioOutput {
public:
    bool HasDevice() override { return false; }
    bool Open(TRender, QString& Error) override
    {
        Error = QStringLiteral("no sound output");
        return false;
    }
    void Close() override { }
    QString Name() const override { return QStringLiteral("null"); }
};

} // namespace

std::unique_ptr<IAudioOutput> CreateNullAudioOutput() { return std::make_unique<TNullAudioOutput>(); }
