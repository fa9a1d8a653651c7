#pragma once
// The private line between the resident program and the player program:
// the pipes of the player's standard input and output, which only the
// resident program that started it holds (no name, nothing another program
// could reach), carrying size-limited messages. A message is a JSON object
// with a "type"; on the line it is a 4-byte big-endian length followed by
// the compact JSON text.

#include "ExerciseObj.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class QEventLoop;
#include <QIODevice>
class TSettings;

namespace PlayerProtocol {

// The largest message either side accepts; a longer one ends the line.
inline constexpr qint32 MaxMessageSize = 1 << 20;
// The player's argument that says it was started by the resident program
// (and its standard input and output are the line).
inline constexpr char ResidentArgument[] = "--resident";
// Followed by a sound file: a player started for an offer plays the
// prompter's signal as soon as it runs (the resident program then needs no
// sound engine of its own for it).
inline constexpr char SignalArgument[] = "--signal";

// Player -> resident.
inline const QString Hello = QStringLiteral("hello"); // pid; the player is ready
inline const QString Next = QStringLiteral("next"); // id, kind
inline const QString Music = QStringLiteral("music"); // id
inline const QString Shown = QStringLiteral("shown"); // the window is on screen
inline const QString Painted = QStringLiteral("painted"); // a page has been drawn
inline const QString Closed = QStringLiteral("closed"); // the window has closed
inline const QString Diag = QStringLiteral("diag"); // what, detail (with --diagnostics)
inline const QString Alive = QStringLiteral("alive"); // every few seconds while the player runs
// How often the player says it is alive.
inline constexpr int AliveIntervalMs = 5000;
// Resident -> player.
inline const QString Show = QStringLiteral("show"); // exercise, settings, appDir
inline const QString Reply = QStringLiteral("reply"); // id, exercise (or none) / file
inline const QString Quit = QStringLiteral("quit");
// Sent to a player started in advance (while the prompter asks): start the
// browser engine now, a page will probably follow.
inline const QString WarmUp = QStringLiteral("warmup");
// Sent to it when the user turns to the prompter (the pointer enters it):
// start the engine's page process now, "Jetzt" is near.
// Until then the prompter may wait long, and the page process is the
// largest part of a player in advance.
inline const QString WarmPage = QStringLiteral("warmpage");

// The longest title and text of an exercise that go over the line (a
// sidecar file may hold anything); longer ones are cut. With the paths this
// keeps every record far below MaxMessageSize, whatever the characters.
inline constexpr int MaxCaptionLength = 1000;
inline constexpr int MaxTextLength = 20000;

// Title, category and text are cut to the lengths above.
QJsonObject ExerciseToJson(const TExercise& E);
// Validates the fields; nothing for a malformed record.
std::unique_ptr<TExercise> ExerciseFromJson(const QJsonObject& O);
bool ValidExerciseType(int Kind);

// The settings the player window reads.
QJsonObject SettingsToJson(const TSettings& S);
void SettingsFromJson(const QJsonObject& O, TSettings& S);

// What the player takes out of a "show" message: the exercise (nothing when
// its record is malformed; then Settings and AppDir stay as they are), the
// settings and the program folder the resident program runs from.
std::unique_ptr<TExercise> ShowFromJson(const QJsonObject& Message, TSettings& Settings, QString& AppDir);
// The exercise of a reply to "next": nothing when there is none or its
// record is malformed.
std::unique_ptr<TExercise> ReplyExerciseFromJson(const QJsonObject& Reply);
// The music file of a reply to "music" (empty: none).
QString ReplyFileFromJson(const QJsonObject& Reply);

} // namespace PlayerProtocol

class TPlayerChannel : public QObject {
    Q_OBJECT
public:
    // Device: open for reading and writing (the player process, or the
    // player's pipes); not owned.
    explicit TPlayerChannel(QIODevice* Device, QObject* Parent = nullptr);
    ~TPlayerChannel() override;

    bool IsOpen() const;
    // False when the line is closed or the message is too long.
    bool Send(const QJsonObject& Message);
    // Runs the event loop until a message of Type arrives whose "id" is Id
    // (any id when negative), the line closes, or TimeoutMs passes.
    // Messages of other types arriving meanwhile are delivered as usual.
    std::optional<QJsonObject> WaitFor(const QString& Type, int Id, int TimeoutMs);
    void Close();

    QIODevice* Device() const { return FDevice; }

signals:
    void MessageReceived(const QJsonObject& Message);
    // The line closed, or the other side broke the rules.
    void Closed();

private:
    void ReadMessages();
    void Fail();

    struct TWaiter {
        QString Type;
        int Id;
        std::optional<QJsonObject> Result;
        QEventLoop* Loop;
    };

    QPointer<QIODevice> FDevice;
    QByteArray FBuffer;
    bool FClosed = false;
    std::vector<TWaiter*> FWaiters; // innermost last
};
