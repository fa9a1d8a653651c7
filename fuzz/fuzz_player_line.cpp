// The line between the resident program and the player: the framing
// (length-prefixed JSON) as either side reads it, and the records either
// side takes out of a message (exercise, settings).
#include "FuzzCommon.h"
#include "PlayerChannel.h"
#include "SettingsObj.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitQt(false);
    return 0;
}

namespace {

// The other side of the line: reads give the input, writes are kept apart.
class TLineDevice final : public QIODevice {
public:
    explicit TLineDevice(QByteArray In)
        : FIn(std::move(In))
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return FIn.size() - FPos + QIODevice::bytesAvailable(); }
    QByteArray Out;

protected:
    qint64 readData(char* Data, qint64 MaxSize) override
    {
        const qint64 n = std::min<qint64>(MaxSize, FIn.size() - FPos);
        memcpy(Data, FIn.constData() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    qint64 writeData(const char* Data, qint64 Size) override
    {
        if (Out.size() < (1 << 22))
            Out.append(Data, Size);
        return Size;
    }

private:
    QByteArray FIn;
    qint64 FPos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TLineDevice device(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    TPlayerChannel channel(&device);
    int messages = 0;
    QObject::connect(&channel, &TPlayerChannel::MessageReceived, [&](const QJsonObject& m) {
        ++messages;
        for (const char* key : { "exercise", "settings" }) {
            const QJsonObject o = m.value(QLatin1String(key)).toObject();
            if (auto e = PlayerProtocol::ExerciseFromJson(o))
                PlayerProtocol::ExerciseToJson(*e);
            TSettings s;
            PlayerProtocol::SettingsFromJson(o, s);
            PlayerProtocol::SettingsToJson(s);
        }
        PlayerProtocol::ValidExerciseType(m.value(QLatin1String("kind")).toInt());
        // A reply goes out on the same line.
        channel.Send(m);
    });
    emit device.readyRead();
    QCoreApplication::processEvents();
    return 0;
}
