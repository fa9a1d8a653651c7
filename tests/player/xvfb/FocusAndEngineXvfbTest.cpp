// The player window under a real window manager and without a browser
// engine: it takes the keyboard when it appears, so Escape closes it while
// another program had the focus; a picture exercise starts no engine;
// started for an offer, the player plays the prompter's signal.
#include "PlayerTestSupport.h"
#include "web/WebEngineModule.h"

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Processes below Pid (the engine's helpers of the player).
int ChildProcesses(qint64 Pid)
{
    int n = 0;
    for (const QString& d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(d));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        if (stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong() == Pid)
            ++n;
    }
    return n;
}

// The shared libraries a process has mapped.
QByteArray MappedFiles(qint64 Pid)
{
    QFile f(QStringLiteral("/proc/%1/maps").arg(Pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bundled breathing page.
std::unique_ptr<TExercise> BundledPage()
{
    const QString data = QStringLiteral(MOVENDO_DATA_DIR "/Data");
    auto page = std::make_unique<TExercise>();
    page->LoadFromFile(data + QStringLiteral("/Activepause/Bauchatmung.ini"), QStringLiteral("Movendo"));
    page->SetFileName(data + QStringLiteral("/Activepause/Bauchatmung.htm"));
    page->SetExerciseType(etActivePause);
    return page;
}

// A plain green picture in Folder; its path, or nothing when it could not
// be written.
QString GreenPicture(const QTemporaryDir& Folder)
{
    const QString picture = Folder.filePath(QStringLiteral("Dehnen.png"));
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    return img.save(picture) ? picture : QString();
}

QByteArray ActiveWindowName()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), { QStringLiteral("getactivewindow"), QStringLiteral("getwindowname") });
    return p.waitForFinished(5000) ? p.readAllStandardOutput().trimmed() : QByteArray();
}

// A small window manager on the test's display for the time of a test.
class TWindowManager {
public:
    bool Start()
    {
        FProcess.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
        if (!FProcess.waitForStarted(10000))
            return false;
        // Managing once it has put its mark on the root window.
        return WaitFor("the window manager to take over the display", [] {
            QProcess p;
            p.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
            return p.waitForFinished(5000) && p.readAllStandardOutput().contains("window id");
        }, 60000);
    }
    ~TWindowManager()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
        FProcess.waitForFinished(5000);
    }

private:
    QProcess FProcess;
};

class PlayerFocusXvfb : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Env.Prepare()); }

    // Prestarted: the player is started in advance, as for an offer, and
    // has started its browser engine before the exercise comes.
    TPlayerProcess::TResult Run(
        const TExercise& E, const std::function<void(TPlayerProcess&)>& WhileShown, bool Prestarted = false)
    {
        TPlayerProcess p;
        p.Program = QStringLiteral(MOVENDO_PLAYER);
        p.Environment = Env.Environment();
        p.ShowErrors = false;
        if (Prestarted) {
            EXPECT_TRUE(p.Prestart());
            EXPECT_TRUE(WaitUntil([&] { return p.IsReady(); }, 60000)) << "the player did not report in";
        }
        QObject::connect(&p, &TPlayerProcess::Painted, &p, [&] { QTimer::singleShot(500, &p, [&] { WhileShown(p); }); });
        FGuardFired = false;
        QTimer::singleShot(60000, &p, [this, &p] {
            ADD_FAILURE() << "the player was still open after a minute";
            FGuardFired = true;
            p.Close();
        });
        TSettings s;
        return p.Execute(E, s);
    }

    TPlayerTestEnv Env;
    bool FGuardFired = false; // the test closed the player, not the user
};

} // namespace

TEST_F(PlayerFocusXvfb, EscapeWithoutAClickWhileAnotherProgramHadTheKeyboard)
{
    // The user types in another program when the exercise comes: a window
    // that writes down every key it gets.
    QProcess other;
    other.start(QStringLiteral("xev"), { QStringLiteral("-geometry"), QStringLiteral("400x200+100+100"),
                                           QStringLiteral("-event"), QStringLiteral("keyboard") });
    ASSERT_TRUE(other.waitForStarted(10000));
    ASSERT_TRUE(WaitFor("the other program's window on screen", [] {
        QProcess p;
        p.start(QStringLiteral("xdotool"), { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("Event Tester") });
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }, 60000));
    // The window manager comes after it and takes over the windows there
    // (a window that asks to be shown while the manager starts may be lost).
    TWindowManager wm;
    ASSERT_TRUE(wm.Start());
    // Started for the exercise, and started in advance while the prompter
    // asked.
    for (const bool prestarted : { false, true }) {
        SCOPED_TRACE(prestarted ? "started in advance" : "started for the exercise");
        // The user clicks into it (again, until the window manager has settled).
        ASSERT_TRUE(WaitFor("the other program to have the keyboard", [] {
            TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200"),
                QStringLiteral("click"), QStringLiteral("1") });
            return WaitUntil([] { return ActiveWindowName() == "Event Tester"; }, 1000);
        }, 60000));

        const auto page = BundledPage();
        QElapsedTimer closing;
        QByteArray activeWhenShown;
        const auto r = Run(*page, [&](TPlayerProcess&) {
            TPlayerTestEnv::Screenshot(
                prestarted ? QStringLiteral("player-in-advance-under-window-manager")
                           : QStringLiteral("player-under-window-manager"));
            activeWhenShown = ActiveWindowName();
            closing.start();
            TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        }, prestarted);
        EXPECT_EQ(r, TPlayerProcess::prClosed);
        ASSERT_TRUE(closing.isValid()) << "the page was never reported as drawn";
        EXPECT_EQ(activeWhenShown, "Movendo") << "the player window has the keyboard";
        EXPECT_FALSE(FGuardFired) << "closed by Escape, not by the test's time limit";
    }
    other.terminate();
    other.waitForFinished(5000);
    const QByteArray keys = other.readAllStandardOutput();
    // (Its release may reach the other program once the player has gone.)
    EXPECT_FALSE(keys.contains("KeyPress")) << "the key went to the other program:\n" << keys.toStdString();
}

// Started in advance while the prompter asks, the player makes its engine
// ready; the engine's page process (the largest part of it) starts only
// when the user turns to the prompter, and the page then comes as before.
TEST_F(PlayerFocusXvfb, InAdvanceThePageProcessStartsWhenTheUserTurnsToThePrompter)
{
    TPlayerProcess p;
    p.Program = QStringLiteral(MOVENDO_PLAYER);
    p.Environment = Env.Environment();
    p.ShowErrors = false;
    ASSERT_TRUE(p.Prestart());
    ASSERT_TRUE(WaitUntil([&] { return p.IsReady(); }, 60000)) << "the player did not report in";
    const qint64 pid = p.PlayerPid();
    ASSERT_TRUE(WaitUntil([&] { return MappedFiles(pid).contains("movendo-web"); }, 60000)) << "no engine";
    // A while for a page process that should not come.
    EXPECT_FALSE(WaitUntil([&] { return PageProcesses(pid) > 0; }, 2000))
        << "a page process before the user turned to the prompter";
    p.PageSoon();
    EXPECT_TRUE(WaitUntil([&] { return PageProcesses(pid) > 0; }, 60000)) << "no page process";
    bool painted = false;
    QObject::connect(&p, &TPlayerProcess::Painted, &p, [&] {
        painted = true;
        QTimer::singleShot(0, &p, [&] { p.Close(); });
    });
    QTimer::singleShot(60000, &p, [&p] { p.Close(); });
    TSettings s;
    const auto page = BundledPage();
    EXPECT_EQ(p.Execute(*page, s), TPlayerProcess::prClosed);
    EXPECT_TRUE(painted);
}

TEST_F(PlayerFocusXvfb, PictureExerciseShowsWithoutTheEngine)
{
    const QString picture = GreenPicture(Env.Dir);
    ASSERT_FALSE(picture.isEmpty());
    for (const QString& file : { picture, QString() }) {
        SCOPED_TRACE(file.toStdString());
        auto e = TPlayerTestEnv::Exercise(file, etEyeRelaxing, true);
        int helpers = -1;
        qint64 memoryKb = 0;
        const auto r = Run(*e, [&](TPlayerProcess& P) {
            helpers = ChildProcesses(P.PlayerPid());
            memoryKb = ProcessTreePssKb(P.PlayerPid());
            TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        });
        EXPECT_EQ(r, TPlayerProcess::prClosed);
        EXPECT_EQ(helpers, 0) << "no engine process";
        std::fprintf(stderr, "player without the engine: %lld MB\n", static_cast<long long>(memoryKb / 1024));
    }
}

// Without a graphics device OpenGL would be a software rasteriser (tens of
// MB in the player): pages and pictures are drawn without loading it. A
// picture exercise loads no picture plugin either.
TEST_F(PlayerFocusXvfb, WithoutAGraphicsDeviceNoOpenGLIsLoaded)
{
    if (HasGraphicsDevice())
        GTEST_SKIP() << "this computer has a graphics device";
    const QString picture = GreenPicture(Env.Dir);
    ASSERT_FALSE(picture.isEmpty());
    auto page = BundledPage();
    auto still = TPlayerTestEnv::Exercise(picture, etEyeRelaxing, true);
    for (const TExercise* e : { page.get(), still.get() }) {
        SCOPED_TRACE(e->FileName().toStdString());
        QByteArray maps;
        const auto r = Run(*e, [&](TPlayerProcess& P) {
            maps = MappedFiles(P.PlayerPid());
            TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        });
        EXPECT_EQ(r, TPlayerProcess::prClosed);
        ASSERT_FALSE(maps.isEmpty());
        for (const char* library : { "libGLX_mesa", "_dri.so", "libLLVM" })
            EXPECT_FALSE(maps.contains(library)) << library << " is loaded";
        // Nor does a PNG picture, or the window's own, load the picture
        // plugins.
        if (e == still.get()) {
            EXPECT_FALSE(maps.contains("/imageformats/")) << "a picture plugin is loaded";
        }
    }
}

// Whether a float recording holds more than silence.
static bool HoldsSound(const QString& Raw)
{
    QFile f(Raw);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    const auto* samples = reinterpret_cast<const float*>(data.constData());
    for (qsizetype i = 0; i < data.size() / qsizetype(sizeof(float)); ++i)
        if (std::abs(samples[i]) > 0.01f)
            return true;
    return false;
}

// Started for an offer, the player plays the prompter's signal as soon as it
// runs (SDL's disk driver records what reaches the output), and it is then
// ready for the exercise as any player started in advance.
TEST_F(PlayerFocusXvfb, StartedForAnOfferThePlayerPlaysTheSignal)
{
    const QString recording = Env.Dir.filePath(QStringLiteral("signal.raw"));
    TPlayerProcess p;
    p.Program = QStringLiteral(MOVENDO_PLAYER);
    p.Environment = Env.Environment();
    p.Environment << QStringLiteral("SDL_AUDIODRIVER=disk") << QStringLiteral("SDL_DISKAUDIOFILE=") + recording;
    p.ShowErrors = false;
    ASSERT_TRUE(p.PrestartWithSignal(QStringLiteral(MOVENDO_DATA_DIR "/Data/Prompter/1.wav")));
    EXPECT_FALSE(p.PrestartWithSignal(QStringLiteral(MOVENDO_DATA_DIR "/Data/Prompter/1.wav")))
        << "a player on hand takes no second signal";
    EXPECT_TRUE(WaitUntil([&] { return HoldsSound(recording); }, 60000)) << "no signal was played";
    EXPECT_TRUE(WaitUntil([&] { return p.IsReady(); }, 60000));
    p.Discard();
    EXPECT_TRUE(WaitUntil([&] { return !p.IsRunning(); }, 30000));
}
