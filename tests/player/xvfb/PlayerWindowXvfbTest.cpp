// The real player window on a virtual display: keys and clicks in the page,
// the follow-up with "Weiter >", and screenshots to look at.
#include "PlayerTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// TITLE stands in the heading and in the console line, so "loaded Zweite Übung" tells which page
// ran. The background is the colour the last test looks for as pageColour; the two must change
// together.
const char* const PageHtml = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; background: #d6ebf4; font-family: 'DejaVu Sans', sans-serif; }
h1 { position: absolute; right: 420px; top: 400px; font-size: 64px; color: #2a7fa8; }
</style></head><body><h1>TITLE</h1>
<script>console.log('loaded TITLE');</script></body></html>)";

class PlayerWindowXvfb : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Env.Prepare()); }

    QString Page(const QString& Name, const QString& Title)
    {
        const QString path = Env.Dir.filePath(QStringLiteral("Aktivpause/") + Name);
        // The template is plain ASCII; the title may hold umlauts, which toUtf8 writes the way the
        // page's charset declares.
        Env.Write(path, QString::fromLatin1(PageHtml).replace(QStringLiteral("TITLE"), Title).toUtf8());
        return path;
    }

    // Runs the player with First; Script runs once the page has been drawn.
    TPlayerProcess::TResult Run(const TExercise& First, const std::function<void(TPlayerProcess&)>& Script)
    {
        // Env.Run isn't used because it ends on the page's "done"; here Script decides when to
        // leave. Script runs as a timer callback inside Execute, and its waits keep the event loop
        // going, so console lines and requests for the next exercise reach the handlers meanwhile.
        TPlayerProcess p;
        p.Program = QStringLiteral(MOVENDO_PLAYER);
        p.Arguments = { QStringLiteral("--diagnostics") };
        p.Environment = Env.Environment();
        p.ShowErrors = false;
        // Notes the kind asked for even when nothing can be given. With an empty Queue, E is left
        // as it came in.
        p.OnGetNextExercise = [this](QObject*, TExerciseType Kind, TExercise*& E) {
            Asked << Kind;
            if (!Queue.empty()) {
                // Hands out a pointer without ownership: the tests keep the exercises in
                // unique_ptr, which must outlive Run.
                E = Queue.front();
                Queue.erase(Queue.begin());
            }
        };
        p.OnDiagnostic = [this](const QString& What, const QString& Detail) {
            if (qEnvironmentVariableIsSet("MOVENDO_TEST_VERBOSE") && What != QLatin1String("console"))
                std::fprintf(stderr, "%s: %s\n", qPrintable(What), qPrintable(Detail));
            if (What == QLatin1String("console"))
                Console << Detail;
        };
        QObject::connect(&p, &TPlayerProcess::Painted, &p, [&] { QTimer::singleShot(300, &p, [&] { Script(p); }); });
        // With p as the context, this timer is dropped when Run returns sooner.
        QTimer::singleShot(60000, &p, [&p] { p.Close(); }); // never hangs
        TSettings s;
        const TPlayerProcess::TResult r = p.Execute(First, s);
        Latency = p.PaintLatencyMs();
        return r;
    }

    // Compares whole lines and looks through what has come since the start of the test, so a line
    // that arrived before the call counts as well.
    bool WaitForConsole(const QString& Line, int TimeoutMs = 30000)
    {
        return WaitUntil([&] { return Console.contains(Line); }, TimeoutMs);
    }

    TPlayerTestEnv Env;
    QStringList Console;
    QList<TExerciseType> Asked;
    std::vector<TExercise*> Queue;
    qint64 Latency = -1;
};

} // namespace

TEST_F(PlayerWindowXvfb, EscapeInsideThePageClosesAndThePageHasNoContextMenu)
{
    auto e = TPlayerTestEnv::Exercise(Page(QStringLiteral("Seite.htm"), QStringLiteral("Seite")), etActivePause, true);
    int windowsAfterRightClick = -1;
    bool escapeSent = false;
    QElapsedTimer closing;
    const auto r = Run(*e, [&](TPlayerProcess& P) {
        // The left click puts the keyboard focus into the page, so that Escape below goes to the
        // page first; the right click then lands at the same place.
        TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("500"),
            QStringLiteral("click"), QStringLiteral("1") });
        TPlayerTestEnv::Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
        WaitUntil([] { return false; }, 700);
        // Counted before Escape, while the player is still up; a menu would be a second window.
        windowsAfterRightClick = TPlayerTestEnv::VisibleWindows(P.PlayerPid());
        TPlayerTestEnv::Screenshot(QStringLiteral("player-page-after-right-click"));
        // Starts just before the key. If the script never gets here, the timer stays invalid and
        // the test fails on that rather than on a meaningless elapsed time.
        closing.start();
        escapeSent = TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    });
    EXPECT_EQ(r, TPlayerProcess::prClosed);
    EXPECT_TRUE(escapeSent);
    EXPECT_TRUE(closing.isValid());
    EXPECT_LT(closing.elapsed(), 10000); // closed by the key, not by the test's time limit
    EXPECT_EQ(windowsAfterRightClick, 1); // no menu window
    EXPECT_TRUE(Console.contains(QStringLiteral("loaded Seite")));
    EXPECT_GT(Latency, 0);
}

TEST_F(PlayerWindowXvfb, WeiterAsksTheResidentProgramAndShowsTheNextExercise)
{
    auto first = TPlayerTestEnv::Exercise(
        Page(QStringLiteral("Eins.htm"), QStringLiteral("Erste Übung")), etActivePause, false);
    first->SetCaption(QStringLiteral("Schultern kreisen"));
    first->SetText(QStringLiteral("Die Schultern langsam <b>zehnmal</b> nach hinten kreisen."));
    first->SetTimer(true);
    auto second = TPlayerTestEnv::Exercise(
        Page(QStringLiteral("Zwei.htm"), QStringLiteral("Zweite Übung")), etActivePause, false);
    second->SetCaption(QStringLiteral("Nacken dehnen"));
    Queue = { second.get() };
    bool secondShown = false;
    const auto r = Run(*first, [&](TPlayerProcess&) {
        TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("900") });
        WaitUntil([] { return false; }, 1500); // the stopwatch runs
        TPlayerTestEnv::Screenshot(QStringLiteral("player-first-exercise"));
        // "Weiter >" has the keyboard focus.
        TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
        secondShown = WaitForConsole(QStringLiteral("loaded Zweite Übung"));
        // The console line comes when the page's script runs, which can be before the page is on
        // the screen, so the picture waits a little longer.
        WaitUntil([] { return false; }, 800);
        TPlayerTestEnv::Screenshot(QStringLiteral("player-next-exercise"));
        TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    });
    EXPECT_EQ(r, TPlayerProcess::prClosed);
    EXPECT_TRUE(secondShown);
    // One entry means Return asked once; the kind shows that it was "Weiter >" and not the tip
    // button, which asks for etFitnessTip.
    EXPECT_EQ(Asked, QList<TExerciseType> { etActivePause });
}

TEST_F(PlayerWindowXvfb, BundledPagesAndTipsFromTheDataFolder)
{
    const QString data = QStringLiteral(MOVENDO_DATA_DIR "/Data");
    auto pause = std::make_unique<TExercise>();
    pause->LoadFromFile(data + QStringLiteral("/Activepause/Bauchatmung.ini"), QStringLiteral("Movendo"));
    pause->SetFileName(data + QStringLiteral("/Activepause/Bauchatmung.htm"));
    pause->SetExerciseType(etActivePause);
    // Stops before a player is started if the .ini was not read; the page and the type above are
    // set by hand.
    ASSERT_EQ(pause->Caption(), QStringLiteral("Bauchatmung"));
    auto tip = std::make_unique<TExercise>();
    tip->LoadFromFile(data + QStringLiteral("/FitnessTip/Trinken/Trinken.ini"), QStringLiteral("Movendo"));
    tip->SetFileName(data + QStringLiteral("/FitnessTip/Trinken/301.htm"));
    tip->SetExerciseType(etFitnessTip);
    Queue = { tip.get() };
    const auto r = Run(*pause, [&](TPlayerProcess&) {
        TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("1000") });
        WaitUntil([] { return false; }, 1500);
        TPlayerTestEnv::Screenshot(QStringLiteral("player-bundled-active-pause"));
        // "! Tipp" by its place: the middle button under the panel's text.
        TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Return") });
        // Waits for the request, not for a console line as with PageHtml, then gives the tip's
        // page 2 s to show.
        WaitUntil([&] { return !Asked.isEmpty(); }, 30000);
        WaitUntil([] { return false; }, 2000);
        TPlayerTestEnv::Screenshot(QStringLiteral("player-bundled-fitness-tip"));
        TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    });
    EXPECT_EQ(r, TPlayerProcess::prClosed);
    EXPECT_EQ(Asked, QList<TExerciseType> { etFitnessTip });
    EXPECT_GT(Latency, 0);
}

TEST_F(PlayerWindowXvfb, TheTextPanelNeverShowsOnBlackBeforeThePage)
{
    // The screen is watched from "Jetzt" until the page has been drawn: the
    // page's colour and the text panel come together (the page's colour may
    // come first), never the panel on the black window alone.
    const QColor pageColour(0xd6, 0xeb, 0xf4);
    // Far from the heading, so this pixel shows the plain background.
    const QPoint inPage(20, 1000);
    // 1280 - 319 - 50 is 911, the panel's left edge; 310 further is 1221, 9 pixels inside its
    // right edge at 1230. y is 170. The sums hold for a screen 1280 pixels wide.
    const QPoint inPanel(1280 - 319 - 50 + 310, 50 + 120); // the white margin right of the text
    int frames = 0, panelOnOther = 0, pageSeen = 0;
    QStringList when;
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (shot.isNull())
            return;
        ++frames;
        const bool panel = shot.pixelColor(inPanel) == QColor(Qt::white);
        const bool page = shot.pixelColor(inPage) == pageColour;
        pageSeen += page;
        // After 15 s the player shows a page that has still not said it was
        // drawn, whatever it looks like (a machine under heavy load).
        if (panel && !page && sinceStart.elapsed() < 15000) {
            ++panelOnOther;
            when << QString::number(sinceStart.elapsed());
            // A later hit overwrites the picture, so the file shows the last one, while the list
            // of times keeps them all.
            shot.save(QStringLiteral(SCREENSHOT_DIR "/player-panel-before-page.png"));
        }
    });
    auto e = TPlayerTestEnv::Exercise(Page(QStringLiteral("Farbe.htm"), QStringLiteral("Farbe")), etActivePause, true);
    // Fires once the event loop in Execute runs, so the looks begin as the player starts.
    QTimer::singleShot(0, [&] { watch.start(20); });
    const auto r = Run(*e, [&](TPlayerProcess&) {
        Linger(500);
        // Stopped before Escape: while the window closes, the panel could outlast the page and be
        // counted.
        watch.stop();
        TPlayerTestEnv::Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    });
    EXPECT_EQ(r, TPlayerProcess::prClosed);
    // Without enough looks at the screen, a panelOnOther of 0 would prove nothing.
    EXPECT_GT(frames, 3);
    EXPECT_GT(pageSeen, 0) << "the page's colour never showed";
    EXPECT_EQ(panelOnOther, 0) << "of " << frames << " looks at the screen, at " << when.join(QLatin1Char(' ')).toStdString()
                               << " ms; the page was drawn at " << Latency << " ms (see player-panel-before-page.png)";
}
