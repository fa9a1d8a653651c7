// movendo-player: the exercise player window in a program of its own. The
// resident program starts it for each exercise (often in advance, while the
// prompter is on screen), hands it the exercise over a private line and
// answers its questions for follow-up exercises and music. The program ends
// when its window closes, and with it the browser engine and all its memory.
//
//   movendo-player --resident [--diagnostics] [--signal <sound file>]
// Standard input and output are the line to the resident program.

#include "Exercises.h"
#include "ExercisesLayout.h"
#include "LXSoundPlayer.h"
#include "LXUtil.h"
#include "MessageBoxes.h"
#include "PipeDevice.h"
#include "PlayerChannel.h"
#include "SettingsObj.h"
#include "gui/QtMessageBoxes.h"
#include "gui/QtX11Display.h"
#include "web/WebEngineModule.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace PlayerProtocol;

namespace {

// A player that is never used ends by itself.
constexpr int IdleLimitMs = 15 * 60 * 1000;
// How long the window waits, hidden, for its page's document (and colour).
constexpr int ShowLimitMs = 10000;
// How long the window keeps a page that has not said it was drawn under its
// background colour.
constexpr int UncoverLimitMs = 15000;
// How long a question to the resident program may take.
constexpr int ReplyTimeoutMs = 10000;

// The sound engine is made ready once, on a thread of its own: where there
// is no sound server, finding out that there is no device takes up to a few
// hundred milliseconds, which the window and the browser engine need not
// wait for. Begin starts it, Wait returns once it is done.
class TSoundStart {
public:
    ~TSoundStart() { Wait(); }
    void Begin()
    {
        if (!FBegun) {
            FBegun = true;
            FThread = std::thread([] { TLXSoundPlayer::Init(); });
        }
    }
    void Wait()
    {
        Begin();
        if (FThread.joinable())
            FThread.join();
    }

private:
    bool FBegun = false;
    std::thread FThread;
};

TSoundStart& SoundStart()
{
    static TSoundStart start;
    return start;
}

class TPlayer : public QObject {
public:
    TPlayer(TPlayerChannel* Channel, bool Diagnostics)
        : FChannel(Channel)
        , FDiagnostics(Diagnostics)
    {
        connect(FChannel, &TPlayerChannel::MessageReceived, this, &TPlayer::OnMessage);
        connect(FChannel, &TPlayerChannel::Closed, this, [this] {
            // The resident program is gone or broke the rules: end at once.
            if (FDlg)
                FDlg->done(QDialog::Rejected);
            if (FWaitForContent)
                FWaitForContent->quit();
            QCoreApplication::exit(0);
        });
        // The resident program ends a player it no longer hears from.
        FAlive.setInterval(AliveIntervalMs);
        connect(&FAlive, &QTimer::timeout, this, [this] { FChannel->Send({ { QStringLiteral("type"), Alive } }); });
        FAlive.start();
        FIdle.setSingleShot(true);
        connect(&FIdle, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
        FIdle.start(IdleLimitMs);
    }

    ~TPlayer() override
    {
        delete FDlg;
        FEngine.reset();
    }

    void Diag(const QString& What, const QString& Detail)
    {
        if (FDiagnostics)
            FChannel->Send({ { QStringLiteral("type"), PlayerProtocol::Diag }, { QStringLiteral("what"), What },
                { QStringLiteral("detail"), Detail.left(4000) } });
    }

private:
    // The browser engine, loaded and started for the first page only:
    // pictures, vitalizers and exercises without content show without it
    // (and without its libraries). Null when its module is missing.
    IExerciseWebEngine* Engine()
    {
        if (!FEngine && !FEngineMissing) {
            FEngine = LoadExerciseWebEngine([this](const QString& What, const QString& Detail) { Diag(What, Detail); });
            FEngineMissing = !FEngine;
        }
        return FEngine.get();
    }

    void OnMessage(const QJsonObject& Message)
    {
        const QString type = Message.value(QLatin1String("type")).toString();
        if (type == Show && !FShowing) {
            QString appDir;
            auto e = ShowFromJson(Message, FSettings, appDir);
            if (!e) {
                FChannel->Close();
                return;
            }
            FShowing = true;
            FIdle.stop();
            // An engine started in advance for a page that did not come goes
            // again (a follow-up page starts it anew).
            if (FEngine && !IsBrowserContent(e->FileName()))
                FEngine.reset();
            if (!appDir.isEmpty() && QDir(appDir).exists())
                SetAppDir(appDir);
            // Started now for the page: the engine's page process gets going
            // while the sound engine and the window are made ready here.
            SoundStart().Begin();
            if (IsBrowserContent(e->FileName()) && QFileInfo(e->FileName()).isFile())
                if (IExerciseWebEngine* engine = Engine())
                    engine->WarmUp();
            FExercises.push_back(std::move(e));
            // Out of the line's handler: the window runs its own loop.
            QTimer::singleShot(0, this, [this] { Run(); });
        } else if (type == WarmUp && !FShowing) {
            // The prompter asks: the page, if one comes, shows sooner. Its
            // page process waits until the user turns to the prompter.
            SoundStart().Begin();
            if (IExerciseWebEngine* engine = Engine())
                engine->Prepare();
        } else if (type == WarmPage && !FShowing) {
            if (IExerciseWebEngine* engine = Engine())
                engine->WarmUp();
        } else if (type == Quit) {
            if (FDlg)
                FDlg->done(QDialog::Rejected);
            if (FWaitForContent)
                FWaitForContent->quit();
            else if (!FDlg && !FShowing)
                QCoreApplication::exit(0);
        }
    }

    TExercise* AskNext(TExerciseType Kind)
    {
        const int id = ++FRequestId;
        if (!FChannel->Send({ { QStringLiteral("type"), Next }, { QStringLiteral("id"), id },
                { QStringLiteral("kind"), int(Kind) } }))
            return nullptr;
        const auto reply = FChannel->WaitFor(Reply, id, ReplyTimeoutMs);
        auto e = reply ? ReplyExerciseFromJson(*reply) : nullptr;
        if (!e)
            return nullptr;
        FExercises.push_back(std::move(e));
        return FExercises.back().get();
    }

    QString DrawMusic()
    {
        const int id = ++FRequestId;
        if (!FChannel->Send({ { QStringLiteral("type"), Music }, { QStringLiteral("id"), id } }))
            return QString();
        const auto reply = FChannel->WaitFor(Reply, id, ReplyTimeoutMs);
        return reply ? ReplyFileFromJson(*reply) : QString();
    }

    void Run()
    {
        // The window's sound players ask the sound engine for its device.
        SoundStart().Wait();
        FDlg = new TExercisesDlg(nullptr, [this](QWidget* Parent) -> std::unique_ptr<IExerciseBrowser> {
            IExerciseWebEngine* engine = Engine();
            if (!engine)
                return nullptr;
            auto b = engine->CreateBrowser(Parent);
            b->OnBackground = [this](const QColor& Colour) {
                if (FBackground.isValid())
                    return;
                FBackground = Colour;
                if (FWaitForContent)
                    FWaitForContent->quit();
            };
            b->OnPainted = [this](bool Drawn) {
                if (!Drawn)
                    return; // the page is late: the window waits on for its colour
                FContentReady = true;
                if (FDlg)
                    FDlg->Uncover();
                if (FWaitForContent)
                    FWaitForContent->quit();
                SendOnce(FPaintedSent, Painted);
            };
            return b;
        });
        FDlg->SetExercise(FExercises.front().get());
        FDlg->SetSettings(&FSettings);
        FDlg->OnGetNextExercise = [this](QObject*, TExerciseType Kind, TExercise*& E) { E = AskNext(Kind); };
        FDlg->OnDrawMusicFile = [this] { return DrawMusic(); };
        // The window appears with the text panel on its page's background
        // colour (known before the page is drawn, which happens only in a
        // window on screen) and shows the page once it has been drawn: no
        // black surface with the panel alone before it.
        FDlg->Prepare();
        if (FDlg->Browser() && !FContentReady && !FBackground.isValid()) {
            QEventLoop wait;
            FWaitForContent = &wait;
            QTimer::singleShot(ShowLimitMs, &wait, &QEventLoop::quit);
            wait.exec();
            FWaitForContent = nullptr;
        }
        if (FDlg && FDlg->Browser() && !FPaintedSent) {
            FDlg->Cover(FBackground.isValid() ? FBackground : QColor(Qt::black));
            // A page that never says it was drawn (it never finishes
            // loading, say) shows all the same.
            QTimer::singleShot(UncoverLimitMs, FDlg, [this] { FDlg->Uncover(); });
        }
        if (!FDlg || FDlg->IsClosing()) {
            FChannel->Send({ { QStringLiteral("type"), Closed } });
            QCoreApplication::exit(0);
            return;
        }
        QTimer::singleShot(0, this, [this] {
            SendOnce(FShownSent, Shown);
            // Without a page, the window itself is what the user waits for.
            if (!FDlg || !FDlg->Browser())
                SendOnce(FPaintedSent, Painted);
        });
        FDlg->Execute();
        FChannel->Send({ { QStringLiteral("type"), Closed } });
        QCoreApplication::exit(0);
    }

    void SendOnce(bool& Sent, const QString& Type)
    {
        if (Sent)
            return;
        Sent = true;
        FChannel->Send({ { QStringLiteral("type"), Type } });
    }

    TPlayerChannel* FChannel;
    bool FDiagnostics;
    std::unique_ptr<IExerciseWebEngine> FEngine;
    bool FEngineMissing = false;
    QPointer<TExercisesDlg> FDlg;
    TSettings FSettings;
    std::vector<std::unique_ptr<TExercise>> FExercises;
    QTimer FIdle;
    QTimer FAlive;
    int FRequestId = 0;
    bool FShowing = false;
    bool FShownSent = false;
    bool FPaintedSent = false;
    bool FContentReady = false; // the first page has been drawn
    QColor FBackground; // the first page's background colour, once known
    QEventLoop* FWaitForContent = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    // The line first, before anything could write to standard output.
    int lineIn = -1;
    int lineOut = -1;
    bool resident = false;
    for (int i = 1; i < argc; ++i)
        resident = resident || qstrcmp(argv[i], ResidentArgument) == 0;
    if (!resident || !TPipeDevice::TakeStandardPipes(lineIn, lineOut)) {
        std::fputs("movendo-player: wird vom Movendo-Hauptprogramm gestartet.\n", stderr);
        return 2;
    }

    PrepareExerciseWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Movendo"));
    QApplication::setOrganizationName(QStringLiteral("Arkwell"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The pointer's screen is read on Qt's X connection.
    TQtX11Display x11Display;

    TQtMessageBoxes boxes;
    SetMsgBoxes(&boxes);
    TLXSoundPlayer::FSilent = true;
    const QStringList args = QApplication::arguments();

    int result = 0;
    {
        // Started for an offer: the prompter's signal first, while the rest
        // gets ready (it plays on its own; released before the engine is).
        std::unique_ptr<TLXSoundPlayer> signal;
        const qsizetype signalAt = args.indexOf(QLatin1String(SignalArgument));
        if (signalAt > 0 && signalAt + 1 < args.size()) {
            SoundStart().Wait();
            signal = std::make_unique<TLXSoundPlayer>();
            signal->SetFileName(args.at(signalAt + 1));
            signal->Play();
        }
        TPipeDevice line(lineIn, lineOut);
        TPlayerChannel channel(&line);
        channel.Send({ { QStringLiteral("type"), Hello }, { QStringLiteral("pid"), QApplication::applicationPid() } });
        TPlayer player(&channel, args.contains(QStringLiteral("--diagnostics")));
        if (signalAt > 0)
            player.Diag(QStringLiteral("signal"), signal && signal->WavPlaying() ? signal->FileName() : QString());
        result = app.exec();
    }
    SoundStart().Wait();
    TLXSoundPlayer::DeInit();
    SetMsgBoxes(nullptr);
    return result;
}
