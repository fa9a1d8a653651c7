// The player window under a real window manager and without a browser
// engine: it takes the keyboard when it appears, so Escape closes it while
// another program had the focus; a picture exercise starts no engine.
#include "PlayerTestSupport.h"

#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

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
        }, 20000);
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

    TPlayerProcess::TResult Run(const TExercise& E, const std::function<void(TPlayerProcess&)>& WhileShown)
    {
        TPlayerProcess p;
        p.Program = QStringLiteral(MOVENDO_PLAYER);
        p.Environment = Env.Environment();
        p.ShowErrors = false;
        QObject::connect(&p, &TPlayerProcess::Painted, &p, [&] { QTimer::singleShot(500, &p, [&] { WhileShown(p); }); });
        QTimer::singleShot(60000, &p, [&p] {
            ADD_FAILURE() << "the player was still open after a minute";
            p.Close();
        });
        TSettings s;
        return p.Execute(E, s);
    }

    TPlayerTestEnv Env;
};

} // namespace

TEST_F(PlayerFocusXvfb, EscapeWithoutAClickWhileAnotherProgramHadTheKeyboard)
{
    TWindowManager wm;
    ASSERT_TRUE(wm.Start());
    // The user types in another program when the exercise comes.
    QLineEdit other;
    other.setWindowTitle(QStringLiteral("Textverarbeitung"));
    other.setGeometry(100, 100, 400, 60);
    other.show();
    ASSERT_TRUE(WaitFor("the other program's window", [&] { return other.windowHandle()->isExposed(); }, 20000));
    // The user clicks into it.
    TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("130"),
        QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(WaitFor("the other program to have the keyboard", [&] { return other.hasFocus(); }, 20000));

    const QString data = QStringLiteral(MOVENDO_DATA_DIR "/Data");
    auto page = std::make_unique<TExercise>();
    page->LoadFromFile(data + QStringLiteral("/Activepause/Bauchatmung.ini"), QStringLiteral("Movendo"));
    page->SetFileName(data + QStringLiteral("/Activepause/Bauchatmung.htm"));
    page->SetExerciseType(etActivePause);
    QElapsedTimer closing;
    const auto r = Run(*page, [&](TPlayerProcess&) {
        TPlayerTestEnv::Screenshot(QStringLiteral("player-under-window-manager"));
        closing.start();
        TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    });
    EXPECT_EQ(r, TPlayerProcess::prClosed);
    ASSERT_TRUE(closing.isValid()) << "the page was never reported as drawn";
    EXPECT_LT(closing.elapsed(), 20000) << "closed by Escape, not by the test's time limit";
    EXPECT_TRUE(other.text().isEmpty()) << "the key went to the other program";
}

TEST_F(PlayerFocusXvfb, PictureExerciseShowsWithoutTheEngine)
{
    const QString picture = Env.Dir.filePath(QStringLiteral("Dehnen.png"));
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(picture));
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
