// The line between the resident program and the player: the framing
// (length-prefixed JSON) as either side reads it, the records either side
// takes out of a message (exercise, settings), and each side's handling of
// what arrives: the player's "show" and its waits for replies, and the
// resident program's TPlayerProcess before and during an exercise.
#include "FuzzCommon.h"
#include "PlayerChannel.h"
#include "PlayerProcess.h"
#include "SettingsObj.h"

#include <QIODevice>
#include <QTimer>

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

// Framing and records as either side reads them; every message goes back
// as a reply on the same line.
void ReadAsEitherSide(const QByteArray& In)
{
    TLineDevice device(In);
    TPlayerChannel channel(&device);
    QObject::connect(&channel, &TPlayerChannel::MessageReceived, [&](const QJsonObject& m) {
        for (const char* key : { "exercise", "settings" }) {
            const QJsonObject o = m.value(QLatin1String(key)).toObject();
            if (auto e = PlayerProtocol::ExerciseFromJson(o))
                PlayerProtocol::ExerciseToJson(*e);
            TSettings s;
            PlayerProtocol::SettingsFromJson(o, s);
            PlayerProtocol::SettingsToJson(s);
        }
        PlayerProtocol::ValidExerciseType(m.value(QLatin1String("kind")).toInt());
        channel.Send(m);
    });
    emit device.readyRead();
    QCoreApplication::processEvents();
}

// The input arrives, then the line ends (the other side is gone).
void FeedThenEnd(TLineDevice& Device)
{
    QTimer::singleShot(0, &Device, [&Device] { emit Device.readyRead(); });
    QTimer::singleShot(0, &Device, [&Device] { Device.close(); });
}

// The player: waits for the reply to its question for a follow-up while
// the other messages arrive as they come ("show" is taken apart).
void PlayerSide(const QByteArray& In)
{
    TLineDevice device(In);
    TPlayerChannel channel(&device);
    TSettings settings;
    QString appDir;
    std::vector<std::unique_ptr<TExercise>> shown;
    QObject::connect(&channel, &TPlayerChannel::MessageReceived, [&](const QJsonObject& m) {
        if (m.value(QLatin1String("type")).toString() != PlayerProtocol::Show)
            return;
        if (auto e = PlayerProtocol::ShowFromJson(m, settings, appDir))
            shown.push_back(std::move(e));
        else
            channel.Close();
    });
    FeedThenEnd(device);
    if (const auto reply = channel.WaitFor(PlayerProtocol::Reply, 1, 10000)) {
        PlayerProtocol::ReplyExerciseFromJson(*reply);
        PlayerProtocol::ReplyFileFromJson(*reply);
    }
    QCoreApplication::processEvents();
}

// The resident program: a player started in advance (not yet showing),
// or one showing an exercise, hears the input and then loses its line.
void ResidentSide(const QByteArray& In, bool Showing)
{
    TLineDevice device(In);
    {
        TExercise exercise;
        exercise.SetCaption(QStringLiteral("Nacken"));
        exercise.SetFileName(QStringLiteral("/nonexistent/Nacken.html"));
        exercise.SetExerciseType(etActivePause);
        TSettings settings;
        TPlayerProcess player;
        player.ShowErrors = false;
        player.StartTimeoutMs = player.HangTimeoutMs = 60000;
        player.OnGetNextExercise = [&](QObject*, TExerciseType, TExercise*& E) { E = &exercise; };
        player.OnDrawMusicFile = [] { return QStringLiteral("/nonexistent/Musik.mp3"); };
        player.OnDiagnostic = [](const QString&, const QString&) { };
        player.AttachLine(&device);
        FeedThenEnd(device);
        if (Showing) {
            player.Execute(exercise, settings);
        } else {
            QCoreApplication::processEvents();
            player.Discard();
        }
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    ReadAsEitherSide(in);
    PlayerSide(in);
    ResidentSide(in, false);
    ResidentSide(in, true);
    return 0;
}
