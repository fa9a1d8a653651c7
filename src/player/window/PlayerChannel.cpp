/*
 * Turns exercises and settings into JSON and back, and carries JSON messages over a device. Send
 * puts a length before each body; ReadMessages collects bytes in FBuffer until a whole message is
 * there, then hands it to a matching WaitFor or emits MessageReceived. WaitFor runs a nested event
 * loop, so messages, further waits and even the channel's destruction can happen inside it. Any
 * broken message or lost device ends in Fail, after which nothing more is sent or read.
 */
#include "PlayerChannel.h"

#include "SettingsObj.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <QtEndian>

namespace PlayerProtocol {

// Relies on the enum's order: a type added before etSound or after etFitnessTip would be refused
// by ExerciseFromJson.
bool ValidExerciseType(int Kind) { return Kind >= etSound && Kind <= etFitnessTip; }

namespace {

// At most Max characters, never half a character.
QString Cut(const QString& S, int Max)
{
    if (S.size() <= Max)
        return S;
    // A high surrogate at Max - 1 has its other half at Max, which is cut off, so the text ends
    // one unit earlier: 999 instead of 1000.
    return S.left(S.at(Max - 1).isHighSurrogate() ? Max - 1 : Max);
}

} // namespace

QJsonObject ExerciseToJson(const TExercise& E)
{
    return QJsonObject {
        { QStringLiteral("active"), E.Active() },
        { QStringLiteral("caption"), Cut(E.Caption(), MaxCaptionLength) },
        { QStringLiteral("fileName"), E.FileName() },
        { QStringLiteral("category"), Cut(E.Category(), MaxCaptionLength) },
        { QStringLiteral("id"), E.ID() },
        { QStringLiteral("text"), Cut(E.Text(), MaxTextLength) },
        { QStringLiteral("iconFile"), E.IconFile() },
        { QStringLiteral("timer"), E.Timer() },
        { QStringLiteral("fullScreen"), E.FullScreen() },
        { QStringLiteral("type"), int(E.ExerciseType()) },
        { QStringLiteral("instructions"), E.InstructionsSoundFileName() },
        { QStringLiteral("isFromUser"), E.IsFromUser() },
    };
}

std::unique_ptr<TExercise> ExerciseFromJson(const QJsonObject& O)
{
    static const char* const strings[]
        = { "caption", "fileName", "category", "id", "text", "iconFile", "instructions" };
    static const char* const bools[] = { "active", "timer", "fullScreen", "isFromUser" };
    // A missing key gives an undefined value, which is neither a string nor a bool, so each key
    // listed here is required. A key added to these lists must also be written by ExerciseToJson,
    // or every record is refused.
    for (const char* k : strings)
        if (!O.value(QLatin1String(k)).isString())
            return nullptr;
    for (const char* k : bools)
        if (!O.value(QLatin1String(k)).isBool())
            return nullptr;
    const QJsonValue type = O.value(QLatin1String("type"));
    // JSON numbers are doubles; toInt gives -1 for one that is no whole int, such as 2.5. The
    // range has to be checked before the cast to TExerciseType below.
    if (!type.isDouble() || !ValidExerciseType(type.toInt(-1)))
        return nullptr;
    auto e = std::make_unique<TExercise>();
    e->SetActive(O.value(QLatin1String("active")).toBool());
    e->SetCaption(O.value(QLatin1String("caption")).toString());
    e->SetFileName(O.value(QLatin1String("fileName")).toString());
    e->SetCategory(O.value(QLatin1String("category")).toString());
    e->SetID(O.value(QLatin1String("id")).toString());
    e->SetText(O.value(QLatin1String("text")).toString());
    e->SetIconFile(O.value(QLatin1String("iconFile")).toString());
    e->SetTimer(O.value(QLatin1String("timer")).toBool());
    e->SetFullScreen(O.value(QLatin1String("fullScreen")).toBool());
    e->SetExerciseType(TExerciseType(type.toInt()));
    e->SetInstructionsSoundFileName(O.value(QLatin1String("instructions")).toString());
    e->SetIsFromUser(O.value(QLatin1String("isFromUser")).toBool());
    return e;
}

QJsonObject SettingsToJson(const TSettings& S)
{
    return QJsonObject {
        { QStringLiteral("useCloseExerciseTimed"), S.UseCloseExerciseTimed() },
        { QStringLiteral("closeExerciseTimed"), S.CloseExerciseTimed() },
        { QStringLiteral("closeExerciseTimedStartNext"), S.CloseExerciseTimedStartNext() },
        { QStringLiteral("closeExerciseTimedMaxExercises"), S.CloseExerciseTimedMaxExercises() },
        { QStringLiteral("useBrowserEdge"), S.UseBrowserEdge() },
        { QStringLiteral("allowBackgroundMusic"), S.AllowBackgroundMusic() },
        { QStringLiteral("allowInstructionsSound"), S.AllowInstructionsSound() },
        { QStringLiteral("instructionsSound"), S.InstructionsSound() },
    };
}

// Unlike an exercise, settings are never refused: a missing or mistyped bool becomes false and a
// missing number its minimum. A closeExerciseTimed of 5000 becomes 999, and a missing one becomes
// 1.
void SettingsFromJson(const QJsonObject& O, TSettings& S)
{
    auto b = [&](const char* k) { return O.value(QLatin1String(k)).toBool(false); };
    // Minutes and counts as the settings dialog allows them.
    auto n = [&](const char* k, int Min, int Max) { return qBound(Min, O.value(QLatin1String(k)).toInt(Min), Max); };
    S.SetUseCloseExerciseTimed(b("useCloseExerciseTimed"));
    S.SetCloseExerciseTimed(n("closeExerciseTimed", 1, 999));
    S.SetCloseExerciseTimedStartNext(b("closeExerciseTimedStartNext"));
    S.SetCloseExerciseTimedMaxExercises(n("closeExerciseTimedMaxExercises", 0, 999));
    S.SetUseBrowserEdge(b("useBrowserEdge"));
    S.SetAllowBackgroundMusic(b("allowBackgroundMusic"));
    S.SetAllowInstructionsSound(b("allowInstructionsSound"));
    S.SetInstructionsSound(b("instructionsSound"));
}

std::unique_ptr<TExercise> ShowFromJson(const QJsonObject& Message, TSettings& Settings, QString& AppDir)
{
    auto e = ExerciseFromJson(Message.value(QLatin1String("exercise")).toObject());
    if (!e)
        return nullptr;
    SettingsFromJson(Message.value(QLatin1String("settings")).toObject(), Settings);
    AppDir = Message.value(QLatin1String("appDir")).toString();
    return e;
}

std::unique_ptr<TExercise> ReplyExerciseFromJson(const QJsonObject& Reply)
{
    const QJsonValue e = Reply.value(QLatin1String("exercise"));
    return e.isObject() ? ExerciseFromJson(e.toObject()) : nullptr;
}

QString ReplyFileFromJson(const QJsonObject& Reply) { return Reply.value(QLatin1String("file")).toString(); }

} // namespace PlayerProtocol

TPlayerChannel::TPlayerChannel(QIODevice* Device, QObject* Parent)
    : QObject(Parent)
    , FDevice(Device)
{
    connect(Device, &QIODevice::readyRead, this, &TPlayerChannel::ReadMessages);
    connect(Device, &QIODevice::readChannelFinished, this, &TPlayerChannel::Fail);
    connect(Device, &QIODevice::aboutToClose, this, &TPlayerChannel::Fail);
    connect(Device, &QObject::destroyed, this, &TPlayerChannel::Fail);
    // Data that came before the connections above may not be announced again. Reading is put off
    // to the event loop so that the creator can connect to MessageReceived first.
    if (Device->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &TPlayerChannel::ReadMessages);
}

TPlayerChannel::~TPlayerChannel()
{
    // The waiters live on the stacks of running WaitFor calls. Those calls return once their loops
    // end, and their QPointer tells them not to touch FWaiters any more.
    for (TWaiter* w : FWaiters)
        w->Loop->quit();
    if (FDevice)
        FDevice->disconnect(this);
}

bool TPlayerChannel::IsOpen() const { return !FClosed && FDevice && FDevice->isOpen(); }

bool TPlayerChannel::Send(const QJsonObject& Message)
{
    if (!IsOpen())
        return false;
    const QByteArray body = QJsonDocument(Message).toJson(QJsonDocument::Compact);
    // Checked before the first byte is written, since the receiver ends the line at a length above
    // the limit.
    if (body.size() > PlayerProtocol::MaxMessageSize)
        return false;
    char head[4];
    // A body of 300 bytes gets the head 00 00 01 2C; the length does not count the head itself.
    qToBigEndian<qint32>(qint32(body.size()), head);
    return FDevice->write(head, 4) == 4 && FDevice->write(body) == body.size();
}

void TPlayerChannel::ReadMessages()
{
    if (FClosed || !FDevice)
        return;
    FBuffer += FDevice->readAll();
    // FClosed is tested on each round because a slot of MessageReceived may close the line while
    // further messages are still in the buffer.
    while (!FClosed && FBuffer.size() >= 4) {
        const qint32 size = qFromBigEndian<qint32>(FBuffer.constData());
        if (size < 0 || size > PlayerProtocol::MaxMessageSize) {
            Fail();
            return;
        }
        // An incomplete message stays in FBuffer, head included, and is looked at again when more
        // data comes: a length of 300 needs 304 bytes.
        if (FBuffer.size() < 4 + size)
            return;
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(FBuffer.mid(4, size), &err);
        // Removed before delivery, because a slot may call WaitFor and so enter ReadMessages
        // again; the inner call must start at the next message.
        FBuffer.remove(0, 4 + size);
        if (err.error != QJsonParseError::NoError || !doc.isObject()
            || !doc.object().value(QLatin1String("type")).isString()) {
            Fail();
            return;
        }
        const QJsonObject msg = doc.object();
        const QString type = msg.value(QLatin1String("type")).toString();
        const int id = msg.value(QLatin1String("id")).toInt(-1);
        bool taken = false;
        // The innermost wait is served first, as the outer ones cannot return before it. A waiter
        // that already has its Result is passed over, so a second match goes to an outer waiter or
        // to MessageReceived.
        for (auto it = FWaiters.rbegin(); it != FWaiters.rend(); ++it) {
            TWaiter* w = *it;
            if (!w->Result && w->Type == type && (w->Id < 0 || w->Id == id)) {
                w->Result = msg;
                w->Loop->quit();
                taken = true;
                break;
            }
        }
        if (!taken) {
            QPointer<TPlayerChannel> self(this);
            emit MessageReceived(msg);
            // A slot may have deleted the channel; then not even FClosed or FBuffer may be read
            // for the next round.
            if (!self)
                return;
        }
    }
}

std::optional<QJsonObject> TPlayerChannel::WaitFor(const QString& Type, int Id, int TimeoutMs)
{
    if (!IsOpen())
        return std::nullopt;
    QEventLoop loop;
    TWaiter waiter { Type, Id, std::nullopt, &loop };
    // Only the address of a local is stored, so it has to be taken out of FWaiters before this
    // function returns.
    FWaiters.push_back(&waiter);
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(TimeoutMs);
    // Called from within the device's own report of new data, the device
    // may report no more data until that returns: look for it here.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [this] {
        if (FDevice && FDevice->bytesAvailable() > 0)
            ReadMessages();
    });
    poll.start(5);
    QPointer<TPlayerChannel> self(this);
    loop.exec();
    if (self)
        std::erase(FWaiters, &waiter);
    // The loop also ends on timeout, on Fail and on destruction; Result is then still empty. An
    // answer stored before the line closed is returned all the same.
    return waiter.Result;
}

void TPlayerChannel::Fail()
{
    if (FClosed)
        return;
    // Set before anything is told, so that IsOpen is already false in the slots of Closed, and the
    // device's several end signals lead to a single Closed. The quit calls only ask the loops to
    // end; the waits return after control gets back to them.
    FClosed = true;
    for (TWaiter* w : FWaiters)
        w->Loop->quit();
    emit Closed();
}

void TPlayerChannel::Close() { Fail(); }
