// Several monitors on a real X server: a virtual display of the program's
// own with two screens (Qt reports them as two monitors), the mouse pointer on the second. The prompter opens in that
// screen's upper right corner; the real player program shows the exercise
// there and covers the first screen with a dark window until it closes.
// Screenshots of both screens go to build/screenshots.
#include "PlayerProcess.h"
#include "Prompter.h"
#include "ScreenCovers.h"
#include "SettingsObj.h"
#include "gui/WorkScreen.h"

#include "OwnXServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// Waits for Done, letting the event loop run; a loaded machine gets the
// whole limit.
bool WaitFor(const std::function<bool()>& Done, int LimitMs = 60000)
{
    QDeadlineTimer deadline(LimitMs);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    return true;
}

// A screenshot of one X screen of this display, also kept under Name.
QImage Screenshot(int Screen, const QString& Name)
{
    const QString dir = QStringLiteral(SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + Name + QStringLiteral(".png");
    QString display = qEnvironmentVariable("DISPLAY");
    display = display.left(display.lastIndexOf(QLatin1Char('.')) > display.indexOf(QLatin1Char(':'))
                      ? display.lastIndexOf(QLatin1Char('.'))
                      : display.size());
    QProcess import;
    import.start(QStringLiteral("import"),
        { QStringLiteral("-display"), display + QLatin1Char('.') + QString::number(Screen), QStringLiteral("-window"),
            QStringLiteral("root"), file });
    if (!import.waitForFinished(60000) || import.exitCode() != 0)
        return {};
    return QImage(file);
}

// The share of pixels in a coarse grid that are close to Colour.
double Share(const QImage& Image, const QColor& Colour, const QRect& Area = {})
{
    const QRect r = Area.isNull() ? Image.rect() : Area;
    int hits = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); y += 8)
        for (int x = r.left(); x <= r.right(); x += 8) {
            const QColor c = Image.pixelColor(x, y);
            ++all;
            hits += std::abs(c.red() - Colour.red()) + std::abs(c.green() - Colour.green())
                    + std::abs(c.blue() - Colour.blue())
                < 24;
        }
    return all ? double(hits) / all : 0;
}

class TwoScreensXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::screens().size() != 2)
            GTEST_SKIP() << "Qt reports " << QGuiApplication::screens().size() << " monitors";
        for (const char* tool : { "xdotool", "import" })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        FFirst = QGuiApplication::screens().at(0);
        FSecond = QGuiApplication::screens().at(1);
        // The pointer goes to the second screen.
        ASSERT_EQ(QProcess::execute("xdotool", { "mousemove", "--screen", "1", "400", "300" }), 0);
        ASSERT_TRUE(WaitFor([&] { return WorkScreen() == FSecond; })) << "the pointer is on the second screen";
    }

    QScreen* FFirst = nullptr;
    QScreen* FSecond = nullptr;
};

TEST_F(TwoScreensXvfb, PrompterInTheUpperRightCornerOfTheScreenUnderThePointer)
{
    TPrompterDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, 30000));
    EXPECT_EQ(dlg.screen(), FSecond);
    const QPoint expected(FSecond->geometry().width() - 301 - 30, 30);
    EXPECT_EQ(dlg.pos(), expected);
    // On screen: the prompter's window colour where it stands, the root's
    // white elsewhere; nothing on the first screen.
    const QRect where(expected + QPoint(20, 120), QSize(261, 20));
    QImage second;
    EXPECT_TRUE(WaitFor([&] {
        second = Screenshot(1, "two-screens-prompter-second");
        return !second.isNull() && Share(second, dlg.palette().color(QPalette::Window), where) > 0.9;
    }));
    EXPECT_GT(Share(second, Qt::white, QRect(0, 0, 600, 600)), 0.95);
    const QImage first = Screenshot(0, "two-screens-prompter-first");
    EXPECT_GT(Share(first, Qt::white), 0.99);
}

TEST_F(TwoScreensXvfb, ExerciseOnTheScreenUnderThePointerTheOtherCovered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    ASSERT_TRUE(picture.save(dir.filePath("Armkreisen.png")));
    TExercise e;
    e.SetID(dir.filePath("Armkreisen"));
    e.SetCaption("Armkreisen");
    e.SetText("Kreisen Sie die Arme langsam nach hinten.");
    e.SetExerciseType(etActivePause);
    e.SetFileName(dir.filePath("Armkreisen.png"));
    TSettings settings;

    TPlayerProcess player;
    player.Program = QStringLiteral(MOVENDO_PLAYER);
    player.ShowErrors = false;
    player.StartTimeoutMs = 60000;
    player.Environment = { "QT_QPA_PLATFORM=xcb", "XDG_CURRENT_DESKTOP=", "SDL_AUDIODRIVER=dummy" };
    bool covered = false, shown = false;
    QImage first, second;
    QObject::connect(&player, &TPlayerProcess::Painted, &player, [&] {
        shown = true;
        // The exercise on the second screen: its picture and the white text
        // panel; the first screen dark all over.
        covered = WaitFor([&] {
            first = Screenshot(0, "two-screens-exercise-first");
            second = Screenshot(1, "two-screens-exercise-second");
            return !first.isNull() && !second.isNull() && Share(first, TScreenCovers::Colour) > 0.99
                && Share(second, QColor(0, 128, 0)) > 0.2 && Share(second, Qt::white) > 0.02;
        });
        player.Close();
    });
    EXPECT_EQ(player.Execute(e, settings), TPlayerProcess::prClosed);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(covered) << "first screen dark: " << Share(first, TScreenCovers::Colour)
                         << ", second green: " << Share(second, QColor(0, 128, 0))
                         << ", white: " << Share(second, Qt::white);
    // Closed with the exercise: both screens show the root again.
    EXPECT_TRUE(WaitFor([&] {
        first = Screenshot(0, "two-screens-after-first");
        return !first.isNull() && Share(first, Qt::white) > 0.99;
    }));
}

} // namespace

int main(int argc, char** argv)
{
    // Two screens of different sizes with a white root window, on a display
    // of the program's own.
    if (!TOwnXServer::Available()) {
        std::fputs("Xvfb not found: the two-screen checks are skipped\n", stderr);
        return 77;
    }
    TOwnXServer server;
    if (!server.Start({ "-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24", "-wr" })) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
