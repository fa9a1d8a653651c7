// The resident side of the player program: starting it, the private line,
// answering its questions from the resident lists, and what happens when
// the player fails.
#include "PlayerProcess.h"
#include "Fakes.h"
#include "PipeDevice.h"
#include "PlayerChannel.h"
#include "SettingsObj.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPixmap>
#include <QPixmapCache>
#include <QTimer>
#include <QtEndian>

#include <memory>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The two ends of a line made of two pipes; each end owns its descriptors.
struct TPipeLine {
    std::unique_ptr<TPipeDevice> Left;
    std::unique_ptr<TPipeDevice> Right;
};
// Makes two pipes and crosses them: Left reads a and writes b, Right reads b and writes a, so what
// one end writes the other reads. If a pipe cannot be made both ends stay null, which callers must
// check before use.
TPipeLine MakePipeLine()
{
    int a[2];
    int b[2];
    if (pipe(a) != 0)
        return {};
    if (pipe(b) != 0) {
        // No TPipeDevice owns the first pair yet, so it has to be closed by hand here.
        close(a[0]);
        close(a[1]);
        return {};
    }
    return { std::make_unique<TPipeDevice>(a[0], b[1]), std::make_unique<TPipeDevice>(b[0], a[1]) };
}

// Gives a test a TPlayerProcess set up to start FAKE_PLAYER; Arguments choose how that program
// behaves. Diagnostics reach Diags as What=Detail in the order they come, and message boxes are
// collected in Boxes.
class PlayerProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        Process.Program = QStringLiteral(FAKE_PLAYER);
        Process.StartTimeoutMs = 3000;
        Process.OnDiagnostic
            = [this](const QString& What, const QString& Detail) { Diags << What + QLatin1Char('=') + Detail; };
        First = MakeExercise(etActivePause, QString(), QStringLiteral("Schultern kreisen"));
        Settings.SetCloseExerciseTimed(7);
    }

    TFakeMessageBoxes Boxes;
    TPlayerProcess Process;
    std::unique_ptr<TExercise> First;
    TSettings Settings;
    QStringList Diags;
};

} // namespace

TEST_F(PlayerProcess, ShowsTheExerciseAndAnswersFromTheResidentLists)
{
    auto next = MakeExercise(etActivePause, QString(), QStringLiteral("Nacken dehnen"));
    auto tip = MakeExercise(etFitnessTip, QString(), QStringLiteral("Trinken"));
    QList<TExerciseType> asked;
    TExerciseList music;
    music.Add(MakeExercise(etSound, QStringLiteral("/musik/Wellen.mp3"), QStringLiteral("Wellen")));
    Process.Arguments = { QStringLiteral("ask") };

    // Execute blocks until the player has closed. Meanwhile it calls the lambda for each follow-up
    // of a known kind; the lambda hands out plain pointers, so next and tip must outlive the call.
    EXPECT_EQ(Process.Execute(*First, Settings, &music,
                  [&](QObject*, TExerciseType Kind, TExercise*& E) {
                      asked << Kind;
                      E = Kind == etFitnessTip ? tip.get() : next.get();
                  }),
        TPlayerProcess::prClosed);
    EXPECT_EQ(Diags,
        (QStringList { QStringLiteral("shown=Schultern kreisen"), QStringLiteral("settings=7"),
            QStringLiteral("next=Nacken dehnen"), QStringLiteral("next=Trinken"),
            QStringLiteral("next=-"), // an unknown kind is not passed on
            QStringLiteral("music=/musik/Wellen.mp3") }));
    // Two entries for three questions: the one of unknown kind is answered with no exercise,
    // without reaching the handler.
    EXPECT_EQ(asked, (QList<TExerciseType> { etActivePause, etFitnessTip }));
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_GE(Process.ShowLatencyMs(), 0);
    EXPECT_GE(Process.PaintLatencyMs(), Process.ShowLatencyMs());
}

TEST_F(PlayerProcess, StartedInAdvanceItIsReadyWhenTheExerciseComes)
{
    Process.Arguments = { QStringLiteral("close") };
    EXPECT_TRUE(Process.Prestart());
    ASSERT_TRUE(WaitUntil([&] { return Process.IsReady(); }));
    EXPECT_TRUE(Process.IsReady());
    EXPECT_EQ(Process.Execute(*First, Settings), TPlayerProcess::prClosed);
    // The process ends by itself; the next start is a new one.
    EXPECT_FALSE(Process.IsRunning());
    EXPECT_EQ(Process.Execute(*First, Settings), TPlayerProcess::prClosed);
}

// Started in advance, the player hears "warmup" when it reports in, and
// "warmpage" once the user turns to the prompter: at once when it has
// reported in, right after "warmup" when that comes later; once only.
TEST_F(PlayerProcess, ThePageProcessIsAskedForWhenTheUserTurnsToThePrompter)
{
    for (const bool beforeHello : { true, false }) {
        SCOPED_TRACE(beforeHello ? "before the player reported in" : "after");
        const TPipeLine line = MakePipeLine();
        ASSERT_TRUE(line.Left && line.Right);
        TPlayerChannel player(line.Right.get());
        QStringList heard;
        QObject::connect(&player, &TPlayerChannel::MessageReceived, [&](const QJsonObject& m) {
            const QString type = m.value(QLatin1String("type")).toString();
            heard << type;
            if (type == PlayerProtocol::Show)
                player.Send({ { QStringLiteral("type"), PlayerProtocol::Closed } });
        });
        Process.PageSoon(); // no player on hand: nothing
        ASSERT_TRUE(Process.AttachLine(line.Left.get()));
        if (beforeHello)
            Process.PageSoon();
        player.Send({ { QStringLiteral("type"), PlayerProtocol::Hello } });
        ASSERT_TRUE(WaitUntil([&] { return Process.IsReady(); }));
        Process.PageSoon();
        Process.PageSoon();
        ASSERT_TRUE(WaitUntil([&] { return heard.size() >= 2; }));
        EXPECT_EQ(Process.Execute(*First, Settings), TPlayerProcess::prClosed);
        EXPECT_EQ(heard, QStringList({ "warmup", "warmpage", "show" }));
    }
}

TEST_F(PlayerProcess, AnUnusedPlayerIsEnded)
{
    Process.Arguments = { QStringLiteral("wait") };
    Process.Prestart();
    ASSERT_TRUE(WaitUntil([&] { return Process.IsReady(); }));
    // Read before Discard, which leaves IsRunning false at once while the process itself may still
    // be ending. A dead process keeps its /proc entry until it is reaped, so the wait below proves
    // both.
    const qint64 pid = Process.PlayerPid();
    EXPECT_GT(pid, 0);
    Process.Discard();
    EXPECT_FALSE(Process.IsRunning());
    // Ended within its grace period (and reaped).
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 8000));
}

// A while after the player has gone, what the exercise left in this
// program is let go: the style's pictures drawn for the prompter among it
// (drawn again when next needed); not while a player is on hand again.
TEST_F(PlayerProcess, WhatTheExerciseLeftIsLetGoAWhileAfterThePlayerHasGone)
{
    Process.ReleaseMemoryMs = 100;
    Process.Arguments = { QStringLiteral("close") };
    const QString key = QStringLiteral("prompter-button");
    const auto cached = [&] {
        QPixmap p;
        return QPixmapCache::find(key, &p);
    };
    QPixmapCache::insert(key, QPixmap(8, 8));
    EXPECT_EQ(Process.Execute(*First, Settings), TPlayerProcess::prClosed);
    EXPECT_TRUE(Process.Prestart());
    ASSERT_TRUE(WaitUntil([&] { return Process.IsReady(); }));
    WaitUntil([] { return false; }, 400);
    EXPECT_TRUE(cached());

    Process.Discard();
    EXPECT_TRUE(WaitUntil([&] { return !cached(); }));
}

// Started for an offer with its signal: a player that fails before it
// reports in may not have played it, and hands it back while the offer is
// fresh; one that reported in, or was ended on purpose, does not.
TEST_F(PlayerProcess, ASignalThePlayerDidNotConfirmIsHandedBack)
{
    const QString wav = QStringLiteral("/daten/Prompter/2.wav");
    const struct {
        const char* Mode;
        int LateMs;
        bool DiscardAtOnce;
        bool HandedBack;
    } cases[] = {
        { "die", 5000, false, true }, // ends before it reports in
        { "garbage", 5000, false, true }, // says something that is no message
        { "mute", 5000, false, true }, // the start times out (after 1 s)
        { "mute", 500, false, false }, // ... when the offer is no news any more
        { "wait", 5000, false, false }, // reported in: it played the signal
        { "wait", 5000, true, false }, // ended on purpose before it reported in
    };
    for (const auto& c : cases) {
        TPlayerProcess p;
        p.Program = QStringLiteral(FAKE_PLAYER);
        p.Arguments = { QLatin1String(c.Mode) };
        p.StartTimeoutMs = 1000;
        p.SignalLateMs = c.LateMs;
        QStringList handedBack;
        p.OnSignalLost = [&](const QString& File) { handedBack << File; };
        ASSERT_TRUE(p.PrestartWithSignal(wav)) << c.Mode;
        if (c.DiscardAtOnce)
            p.Discard();
        if (QLatin1String(c.Mode) == QLatin1String("wait") && !c.DiscardAtOnce) {
            ASSERT_TRUE(WaitUntil([&] { return p.IsReady(); })) << c.Mode;
            p.Discard();
        }
        EXPECT_TRUE(WaitUntil([&] { return !p.IsRunning(); }, 10000)) << c.Mode;
        EXPECT_EQ(handedBack, c.HandedBack ? QStringList { wav } : QStringList()) << c.Mode << " " << c.LateMs;
        EXPECT_TRUE(Boxes.Shown.empty()) << "nothing was asked of it: nothing to report";
    }
}

TEST_F(PlayerProcess, FailuresEndTheWaitAndAreReportedOnce)
{
    const struct {
        const char* Mode;
        TPlayerProcess::TResult Result;
    } cases[] = {
        { "missing", TPlayerProcess::prFailedToStart }, // no such program
        { "die", TPlayerProcess::prFailedToStart }, // ends before it reports in
        { "mute", TPlayerProcess::prFailedToStart }, // never reports in: the start times out
        { "garbage", TPlayerProcess::prFailedToStart }, // says something that is no message
        { "crash", TPlayerProcess::prCrashed }, // dies while showing
        { "hang", TPlayerProcess::prCrashed }, // stops answering while showing
    };
    for (const auto& c : cases) {
        TFakeMessageBoxes boxes;
        TPlayerProcess p;
        p.Program = QLatin1String(c.Mode) == QLatin1String("missing") ? QStringLiteral("/nonexistent/movendo-player")
                                                                      : QStringLiteral(FAKE_PLAYER);
        p.Arguments = { QLatin1String(c.Mode) };
        // Short limits keep the cases that run into them, mute and hang, well under the 10 s
        // checked below.
        p.StartTimeoutMs = 2000;
        p.HangTimeoutMs = 2000;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(p.Execute(*First, Settings), c.Result) << c.Mode;
        EXPECT_LT(t.elapsed(), 10000) << c.Mode;
        ASSERT_EQ(boxes.Shown.size(), 1u) << c.Mode;
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes.Shown[0].Text,
            c.Result == TPlayerProcess::prCrashed ? TPlayerProcess::CrashErrorText() : TPlayerProcess::StartErrorText())
            << c.Mode;
        EXPECT_FALSE(p.IsRunning()) << c.Mode;
    }
}

TEST_F(PlayerProcess, TimersStayAliveWhileThePlayerShows)
{
    Process.Arguments = { QStringLiteral("wait") };
    int ticks = 0;
    // -1 means not shown yet; without it, ticks from the start-up phase could be taken for ticks
    // during the showing.
    int ticksWhenShown = -1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        // Equality makes Close run just once, five ticks or about 100 ms after Shown. These ticks
        // come only if Execute keeps the event loop running while it waits.
        if (ticksWhenShown >= 0 && ticks == ticksWhenShown + 5)
            Process.Close(); // like the program ending while an exercise is open
    });
    QObject::connect(&Process, &TPlayerProcess::Shown, [&] { ticksWhenShown = ticks; });
    tick.start(20);
    EXPECT_EQ(Process.Execute(*First, Settings), TPlayerProcess::prClosed);
    EXPECT_GE(ticksWhenShown, 0);
    EXPECT_GE(ticks, ticksWhenShown + 5);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(PlayerProcess, ClosingBeforeThePlayerIsReadyEndsTheWaitAtOnce)
{
    Process.Arguments = { QStringLiteral("mute") };
    // Far above the 5 s allowed below, so a quick return must come from Close and not from the
    // start limit.
    Process.StartTimeoutMs = 20000;
    QTimer::singleShot(100, &Process, [this] { Process.Close(); });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Process.Execute(*First, Settings), TPlayerProcess::prClosed);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(Boxes.Shown.empty());
}

// A message is a four-byte length, highest byte first, followed by that many bytes of JSON, which
// must be an object with a type. Each bad case comes after a good message, which must still be
// delivered before the line closes.
TEST(PlayerChannel, OversizedOrMalformedMessagesEndTheLine)
{
    const QByteArray bad[] = {
        QByteArray::fromHex("7fffffff"), // announces 2 GB
        QByteArray::fromHex("00000003") + "{x}", // no JSON
        QByteArray::fromHex("00000002") + "[]", // no object
        QByteArray::fromHex("00000002") + "{}", // no type
    };
    for (const QByteArray& b : bad) {
        int toChannel[2];
        int fromChannel[2];
        ASSERT_EQ(pipe(toChannel), 0);
        ASSERT_EQ(pipe(fromChannel), 0);
        TPipeDevice line(toChannel[0], fromChannel[1]);
        TPlayerChannel channel(&line);
        int closed = 0;
        int received = 0;
        QObject::connect(&channel, &TPlayerChannel::Closed, [&] { ++closed; });
        QObject::connect(&channel, &TPlayerChannel::MessageReceived, [&] { ++received; });
        // A good message first, then the bad one.
        const QByteArray good = QByteArray::fromHex("0000000d") + "{\"type\":\"ok\"}";
        // The good message's 0x0d is 13, the length of its JSON text. Both messages fit easily
        // into the pipe's buffer, so the writes do not block although nobody reads yet.
        ASSERT_EQ(write(toChannel[1], good.constData(), size_t(good.size())), good.size());
        ASSERT_EQ(write(toChannel[1], b.constData(), size_t(b.size())), b.size());
        // The test still holds the writing end open, so Closed can only come from the bad message
        // and not from the end of the pipe. In the 2 GB case no body follows, so the length alone
        // must be refused.
        EXPECT_TRUE(WaitUntil([&] { return closed == 1; }, 3000)) << b.toHex().toStdString();
        EXPECT_EQ(received, 1);
        EXPECT_FALSE(channel.IsOpen());
        // The device owns only toChannel[0] and fromChannel[1]; the other two ends are the test's
        // to close.
        close(toChannel[1]);
        close(fromChannel[0]);
    }
}

TEST(PlayerChannel, MessagesGoBothWaysAndTheEndOfThePipeClosesTheLine)
{
    const TPipeLine line = MakePipeLine();
    ASSERT_TRUE(line.Left && line.Right);
    TPipeDevice& right = *line.Right;
    TPlayerChannel l(line.Left.get());
    TPlayerChannel r(&right);
    QStringList seen;
    // The far end answers from inside its own signal, while l sits in WaitFor, so that wait must
    // keep events running. The reply carries the same id 7 that WaitFor asks for.
    QObject::connect(&r, &TPlayerChannel::MessageReceived, [&](const QJsonObject& m) {
        seen << m.value(QLatin1String("type")).toString();
        r.Send({ { QStringLiteral("type"), QStringLiteral("reply") }, { QStringLiteral("id"), 7 } });
    });
    ASSERT_TRUE(l.Send({ { QStringLiteral("type"), QStringLiteral("next") }, { QStringLiteral("id"), 7 } }));
    const auto reply = l.WaitFor(QStringLiteral("reply"), 7, 3000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(seen, QStringList { QStringLiteral("next") });
    // Too long to send.
    EXPECT_FALSE(l.Send({ { QStringLiteral("type"), QString(PlayerProtocol::MaxMessageSize, QLatin1Char('x')) } }));
    // Connected only now: the refused Send must have left the line open, or the one Closed signal
    // would already be gone and the count would stay at 0.
    int closed = 0;
    QObject::connect(&l, &TPlayerChannel::Closed, [&] { ++closed; });
    right.close();
    EXPECT_TRUE(WaitUntil([&] { return closed == 1; }, 3000));
}

TEST(PlayerChannel, RecordsSurviveTheLineAndBadOnesAreRefused)
{
    auto e = MakeExercise(etVitalizer, QStringLiteral("/d/Meer.jpg"), QStringLiteral("Meer <b>x</b>"), true);
    e->SetTimer(true);
    e->SetInstructionsSoundFileName(QStringLiteral("/d/Meer.mp3"));
    const QJsonObject o = PlayerProtocol::ExerciseToJson(*e);
    auto back = PlayerProtocol::ExerciseFromJson(o);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Caption(), e->Caption());
    EXPECT_EQ(back->FileName(), e->FileName());
    EXPECT_EQ(back->ExerciseType(), etVitalizer);
    EXPECT_TRUE(back->IsFromUser());
    EXPECT_TRUE(back->Timer());
    EXPECT_EQ(back->InstructionsSoundFileName(), e->InstructionsSoundFileName());

    // Records are taken whole or not at all: a type number that is not known or an absent caption
    // gives null, not a record filled with defaults.
    QJsonObject wrongType = o;
    wrongType.insert(QStringLiteral("type"), 9);
    EXPECT_FALSE(PlayerProtocol::ExerciseFromJson(wrongType));
    QJsonObject missing = o;
    missing.remove(QStringLiteral("caption"));
    EXPECT_FALSE(PlayerProtocol::ExerciseFromJson(missing));

    TSettings s;
    // Settings are mended where exercise records are refused: -5 becomes 1.
    PlayerProtocol::SettingsFromJson(QJsonObject { { QStringLiteral("closeExerciseTimed"), -5 } }, s);
    EXPECT_EQ(s.CloseExerciseTimed(), 1);
}

TEST_F(PlayerProcess, AnOverlongSidecarTextIsCutNotTakenForACrash)
{
    // A sidecar's text and title of a megabyte and more, of characters that
    // take the most room on the line.
    First->SetText(QString(1200 * 1000, QChar(0x01)) + QStringLiteral("Ende"));
    // Uncut, the 1200000 control characters would take six bytes each as JSON escapes, about 7.2
    // MB, and these 300000 euro signs three UTF-8 bytes each, about 900 kB.
    First->SetCaption(QString(300 * 1000, QChar(0x20AC)));
    const QJsonObject o = PlayerProtocol::ExerciseToJson(*First);
    EXPECT_LT(QJsonDocument(o).toJson(QJsonDocument::Compact).size(), PlayerProtocol::MaxMessageSize / 4);
    auto back = PlayerProtocol::ExerciseFromJson(o);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), First->Text().left(PlayerProtocol::MaxTextLength));
    EXPECT_EQ(back->Caption(), First->Caption().left(PlayerProtocol::MaxCaptionLength));
    // A character outside the basic plane is not cut in half.
    First->SetCaption(QString(PlayerProtocol::MaxCaptionLength - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600"));
    // The emoji takes two UTF-16 units, so the caption is one unit over the limit. A cut at the
    // limit would keep half of the pair; instead the whole character goes, which leaves one unit
    // less than the limit.
    EXPECT_EQ(PlayerProtocol::ExerciseToJson(*First).value(QLatin1String("caption")).toString().size(),
        PlayerProtocol::MaxCaptionLength - 1);

    First->SetCaption(QStringLiteral("Schultern kreisen"));
    EXPECT_EQ(Process.Execute(*First, Settings), TPlayerProcess::prClosed);
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Diags.contains(QStringLiteral("shown=Schultern kreisen"))) << Diags.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlayerProcess, APlayerOnALineOfItsOwnIsServedAndHeldToTheSameRules)
{
    auto follow = MakeExercise(etActivePause, QString(), QStringLiteral("Nacken dehnen"));
    Process.OnGetNextExercise = [&](QObject*, TExerciseType, TExercise*& E) { E = follow.get(); };
    auto message = [](const QString& Type) { return QJsonObject { { QStringLiteral("type"), Type } }; };
    // What the player says first; after "hello" it asks for a follow-up
    // when it is shown the exercise and closes its window on the answer.
    const struct {
        const char* Says;
        TPlayerProcess::TResult Result;
        QStringList Heard;
    } cases[] = {
        { "hello", TPlayerProcess::prClosed, { "show", "reply", "Nacken dehnen" } },
        { "shown", TPlayerProcess::prFailedToStart, {} },
        { nullptr, TPlayerProcess::prFailedToStart, {} }, // the line ends before a word
    };
    for (const auto& c : cases) {
        Boxes.Shown.clear();
        const TPipeLine line = MakePipeLine();
        ASSERT_TRUE(line.Left && line.Right);
        TPipeDevice& ours = *line.Left;
        TPipeDevice& theirs = *line.Right;
        // The player's side lives in the same process and thread. Its handler runs from the event
        // loop inside Execute, so the whole exchange happens during that one call.
        TPlayerChannel player(&theirs);
        QStringList heard;
        QObject::connect(&player, &TPlayerChannel::MessageReceived, [&](const QJsonObject& m) {
            const QString type = m.value(QLatin1String("type")).toString();
            heard << type;
            if (type == PlayerProtocol::Show) {
                player.Send({ { QStringLiteral("type"), PlayerProtocol::Next }, { QStringLiteral("id"), 1 },
                    { QStringLiteral("kind"), int(etActivePause) } });
            } else if (type == PlayerProtocol::Reply) {
                // A reply without an exercise adds no caption, so heard would then differ from the
                // expected list.
                if (auto e = PlayerProtocol::ReplyExerciseFromJson(m))
                    heard << e->Caption();
                player.Send(message(PlayerProtocol::Closed));
            }
        });
        ASSERT_TRUE(Process.AttachLine(&ours));
        EXPECT_FALSE(Process.AttachLine(&ours)) << "one player at a time";
        if (c.Says)
            player.Send(message(QString::fromLatin1(c.Says)));
        else
            theirs.close();
        // Only the case that opens with hello gets as far as the exercise; shown as the first
        // word, or a line that ends at once, counts as a failed start.
        EXPECT_EQ(Process.Execute(*First, Settings), c.Result) << c.Says;
        EXPECT_EQ(heard, c.Heard) << c.Says;
        EXPECT_EQ(Boxes.Shown.size(), c.Result == TPlayerProcess::prClosed ? 0u : 1u) << c.Says;
        // The line is used up, so AttachLine can take a new one in the next round.
        EXPECT_FALSE(Process.IsReady());
    }
}
