// The player window with real files and a recording browser control: where
// content and panel go, follow-ups, keys and clicks.
#include "Exercises.h"
#include "LXSoundPlayer.h"
#include "Fakes.h"
#include "SettingsObj.h"
#include "TestUtil.h"
#include "WindowFixture.h"
#include "controls/LXButton.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString Page(const QString& Name)
    {
        const QString path = Dir.filePath(Name);
        TestUtil::WriteAll(path, "<html><body>Übung</body></html>");
        return path;
    }
    QString Picture(const QString& Name, QSize Size)
    {
        const QString path = Dir.filePath(Name);
        QImage img(Size, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        img.save(path);
        return path;
    }

    // Builds the window the way most tests need it, with monitor, settings and exercise set before
    // show(). Each page the fake browser is told to load is noted in Loaded. E is not owned here
    // and must outlive the window.
    std::unique_ptr<TExercisesDlg> Show(TExercise* E, QSize Monitor)
    {
        auto dlg = std::make_unique<TExercisesDlg>(
            nullptr, [this](QWidget* Parent) { return std::make_unique<TFakeBrowser>(Parent, &Loaded); }, Timers);
        dlg->SetMonitorRect(QRect(QPoint(0, 0), Monitor));
        dlg->SetSettings(&Settings);
        dlg->SetExercise(E);
        // The kind is noted even when the queue is empty. In that case Next is left as it came,
        // which is how the window learns that nothing follows.
        dlg->OnGetNextExercise = [this](QObject*, TExerciseType Kind, TExercise*& Next) {
            Asked << Kind;
            if (!Queue.empty()) {
                Next = Queue.front();
                Queue.erase(Queue.begin());
            }
        };
        dlg->show();
        return dlg;
    }

    // Finds a control by its object name at any depth; the result is null if there is none, so a
    // renamed control shows up as a crash or a failed check.
    static QWidget* Child(QWidget* w, const char* Name) { return w->findChild<QWidget*>(QLatin1String(Name)); }

    QTemporaryDir Dir;
    TFakeTimers Timers;
    TSettings Settings;
    QStringList Loaded;
    QList<TExerciseType> Asked;
    // Plain pointers: the test that fills the queue keeps the exercises alive for as long as the
    // window may show them.
    std::vector<TExercise*> Queue;
};

} // namespace

TEST_F(PlayerWindow, BuiltInPageOnASmallMonitorIsCutOnTheLeft)
{
    auto e = MakeExercise(etActivePause, Page(QStringLiteral("Nacken.htm")));
    auto dlg = Show(e.get(), { 1280, 1024 });
    EXPECT_EQ(dlg->size(), QSize(1280, 1024));
    ASSERT_TRUE(dlg->Browser());
    // At 1024 high a 16:9 page is 1820 wide. Its right edge stays on the window's right edge, so
    // 1280 - 1820 = -540 and the missing part is cut on the left, away from the panel.
    EXPECT_EQ(dlg->Browser()->Widget()->geometry(), QRect(-540, 0, 1820, 1024));
    EXPECT_EQ(Loaded, QStringList { e->FileName() });
    EXPECT_TRUE(e->FullScreen()); // written into the record
    QWidget* panel = Child(dlg.get(), "pExcercise");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(1280 - 319 - 50, 50));
    EXPECT_EQ(panel->width(), 319);
    // The browser lies behind the panel.
    EXPECT_LT(dlg->children().indexOf(dlg->Browser()->Widget()), dlg->children().indexOf(panel));
    EXPECT_EQ(dlg->focusWidget(), Child(dlg.get(), "btnNext"));
    // The window's own pictures are built in.
    EXPECT_EQ(QPixmap(QStringLiteral(":/player/header_player.png")).size(), QSize(187, 33));
    EXPECT_EQ(QPixmap(QStringLiteral(":/player/instruction_play.png")).size(), QSize(24, 24));
    EXPECT_EQ(Child(dlg.get(), "iInstructionSoundPlay")->toolTip(), QStringLiteral("Übung vorlesen"));
}

// Run at 100 % and, with QT_SCALE_FACTOR=2, at 200 % (PlayerPictures200).
TEST_F(PlayerWindow, OwnPicturesAreDrawnFromThePicturesOfTheScreensScale)
{
    auto e = MakeExercise(etActivePause, Page(QStringLiteral("Nacken.htm")));
    auto dlg = Show(e.get(), { 1920, 1080 });
    const qreal dpr = dlg->devicePixelRatio();
    for (const auto& [widget, picture] : { std::pair { "Image1", "header_player" },
             std::pair { "iInstructionSoundPlay", "instruction_play" },
             std::pair { "iInstructionSoundStop", "instruction_stop" }, std::pair { "iSoundPlay", "sound_play" },
             std::pair { "iSoundMute", "sound_mute" } }) {
        SCOPED_TRACE(widget);
        QWidget* w = Child(dlg.get(), widget);
        ASSERT_NE(w, nullptr);
        const QImage source(QStringLiteral(":/player/%1%2.png").arg(QLatin1String(picture), dpr > 1 ? "@2x" : ""));
        // The picture must have one pixel for each pixel of the screen: the 187 x 33 header needs
        // a file of 374 x 66 at 200 %. Otherwise Qt would scale it and the comparison below would
        // fail.
        ASSERT_EQ(source.size(), w->size() * dpr);
        QImage drawn(w->size() * dpr, QImage::Format_ARGB32_Premultiplied), expected = drawn;
        for (QImage* img : { &drawn, &expected }) {
            img->setDevicePixelRatio(dpr);
            // Both images start out white, so transparent parts of a picture compare as the same
            // colour however the control was grabbed.
            img->fill(Qt::white);
        }
        QPainter(&drawn).drawPixmap(0, 0, w->grab());
        // The target is given in logical units, so the source is laid over it pixel for pixel
        // whatever scale the image carries.
        QPainter(&expected).drawImage(QRect(QPoint(0, 0), w->size()), source);
        EXPECT_EQ(drawn, expected) << "at " << dpr * 100 << " %";
    }
}

TEST_F(PlayerWindow, UsersPageFillsTheWindow)
{
    auto e = MakeExercise(etEyeRelaxing, Page(QStringLiteral("Eigene.html")), QStringLiteral("Eigene"), true);
    auto dlg = Show(e.get(), { 2560, 1080 });
    // This exercise is made with true as its last argument and gets the full 2560 pixels. A 16:9
    // area 1080 high would be only 1920 wide.
    EXPECT_EQ(dlg->Browser()->Widget()->geometry(), QRect(0, 0, 2560, 1080));
}

TEST_F(PlayerWindow, PictureBesideThePanel)
{
    auto e = MakeExercise(etActivePause, Picture(QStringLiteral("Dehnen.png"), { 400, 300 }));
    auto dlg = Show(e.get(), { 1920, 1080 });
    auto* pic = qobject_cast<QLabel*>(Child(dlg.get(), "iExcercise"));
    EXPECT_TRUE(pic->isVisible());
    // The 400 x 300 picture grows to the full height, 1440 x 1080. Beside the 319 wide panel 161
    // pixels are left, split into three gaps of 53: the picture starts at 53 and the panel at 53 +
    // 1440 + 53 = 1546.
    EXPECT_EQ(pic->geometry(), QRect(53, 0, 1440, 1080));
    EXPECT_EQ(Child(dlg.get(), "pExcercise")->pos(), QPoint(1546, 50));
    EXPECT_FALSE(e->FullScreen());
    EXPECT_EQ(dlg->Browser(), nullptr);
}

TEST_F(PlayerWindow, SidecarWithoutMediaGivesTheCentredPanel)
{
    auto e = MakeExercise(etEyeRelaxing, QString());
    // Set beforehand, so that the false expected below must have been written by the window and is
    // not just the value it started with.
    e->SetFullScreen(true);
    auto dlg = Show(e.get(), { 1920, 1080 });
    QWidget* panel = Child(dlg.get(), "pExcercise");
    EXPECT_FALSE(e->FullScreen());
    EXPECT_EQ(panel->x(), qRound((1920 - 319) / 2.0 - 0.01)); // 800.5 goes to the even 800
    // The panel stands at 30 % of the free height, so one 280 high would be at 240. nearbyint()
    // sends halves to the even number, like the horizontal position above.
    EXPECT_EQ(panel->y(), int(std::nearbyint(0.3 * (1080 - panel->height()))));
    // The panel grows with its text: label top + label height + buttons + margin.
    QWidget* label = Child(dlg.get(), "lExcercise");
    EXPECT_EQ(panel->height(), 1 + label->y() + label->height() + 30 + label->x());
    EXPECT_TRUE(label->isVisible());
}

TEST_F(PlayerWindow, UnreadablePictureShowsThePanelAlone)
{
    const QString broken = Dir.filePath(QStringLiteral("Kaputt.jpg"));
    // The file exists but cannot be decoded. It has to end like an exercise without media, with
    // the panel centred at 800.
    TestUtil::WriteAll(broken, "not a picture at all");
    auto e = MakeExercise(etActivePause, broken);
    auto dlg = Show(e.get(), { 1920, 1080 });
    EXPECT_FALSE(Child(dlg.get(), "iExcercise")->isVisible());
    EXPECT_FALSE(e->FullScreen());
    EXPECT_EQ(Child(dlg.get(), "pExcercise")->x(), 800);
}

TEST_F(PlayerWindow, FitnessTipHidesTipAndSplitsTheButtons)
{
    auto e = MakeExercise(etFitnessTip, Page(QStringLiteral("301.htm")));
    auto dlg = Show(e.get(), { 1920, 1080 });
    QWidget* close = Child(dlg.get(), "btnClose");
    QWidget* next = Child(dlg.get(), "btnNext");
    EXPECT_FALSE(Child(dlg.get(), "btnTip")->isVisible());
    EXPECT_EQ(close->width(), 159);
    EXPECT_EQ(next->width(), 157);
    EXPECT_EQ(close->x(), 0);
    // The two buttons left share the row from edge to edge. right() is the last pixel inside, x +
    // width - 1, hence the - 1.
    EXPECT_EQ(next->geometry().right(), Child(dlg.get(), "pBottom")->width() - 1);
}

TEST_F(PlayerWindow, FollowUpsAskForTheirKindAndTipsGoOnWithTips)
{
    auto first = MakeExercise(etActivePause, Page(QStringLiteral("A.htm")));
    auto second = MakeExercise(etActivePause, Picture(QStringLiteral("B.png"), { 800, 600 }));
    auto tip = MakeExercise(etFitnessTip, Page(QStringLiteral("302.htm")));
    auto tip2 = MakeExercise(etFitnessTip, QString(), QStringLiteral("Trinken"));
    Queue = { second.get(), tip.get(), tip2.get() };
    auto dlg = Show(first.get(), { 1920, 1080 });

    static_cast<TLXButton*>(Child(dlg.get(), "btnNext"))->Click();
    EXPECT_EQ(dlg->Exercise(), second.get());
    EXPECT_EQ(dlg->Browser(), nullptr); // freed for picture content
    EXPECT_TRUE(Child(dlg.get(), "iExcercise")->isVisible());

    static_cast<TLXButton*>(Child(dlg.get(), "btnTip"))->Click();
    EXPECT_EQ(dlg->Exercise(), tip.get());
    EXPECT_FALSE(Child(dlg.get(), "iExcercise")->isVisible()); // the picture went
    ASSERT_TRUE(dlg->Browser());

    static_cast<TLXButton*>(Child(dlg.get(), "btnNext"))->Click();
    EXPECT_EQ(dlg->Exercise(), tip2.get());
    // Checked before the last click, which asks once more and would add a fourth entry. The third
    // entry shows that Next on a tip asks for another tip rather than for an active pause.
    EXPECT_EQ(Asked, (QList<TExerciseType> { etActivePause, etFitnessTip, etFitnessTip }));
    EXPECT_EQ(dlg->Browser(), nullptr);

    // Nothing more: the exercise on screen stays and the window stays open.
    static_cast<TLXButton*>(Child(dlg.get(), "btnNext"))->Click();
    EXPECT_EQ(dlg->Exercise(), tip2.get());
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(PlayerWindow, PictureOfAnEarlierExerciseIsClearedWhenNoContentFollows)
{
    auto first = MakeExercise(etActivePause, Picture(QStringLiteral("B.png"), { 800, 600 }));
    // This file is not written, so the second exercise has a name but no content to show.
    auto second = MakeExercise(etActivePause, Dir.filePath(QStringLiteral("fehlt.png")));
    Queue = { second.get() };
    auto dlg = Show(first.get(), { 1920, 1080 });
    auto* pic = qobject_cast<QLabel*>(Child(dlg.get(), "iExcercise"));
    EXPECT_FALSE(pic->pixmap().isNull());
    dlg->btnNextClick();
    EXPECT_FALSE(pic->isVisible());
    // Hiding the label is not enough: the old picture must be gone from it as well, or it could
    // come back when the label is shown again.
    EXPECT_TRUE(pic->pixmap().isNull());
}

TEST_F(PlayerWindow, EscapeClosesFromAnyControlAndFromThePage)
{
    auto e = MakeExercise(etActivePause, Page(QStringLiteral("A.htm")));
    for (const char* target : { "btnNext", "Browser", "lExcercise" }) {
        auto dlg = Show(e.get(), { 1280, 1024 });
        QWidget* w = Child(dlg.get(), target);
        ASSERT_TRUE(w) << target;
        // Shift is held to show that modifiers make no difference. The event goes straight to the
        // control without moving the focus, and sendEvent() returns after it has been handled, so
        // the window can be checked at once.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
        QApplication::sendEvent(w, &esc);
        EXPECT_FALSE(dlg->isVisible()) << target;
    }
    // Other keys in another window are not the player's.
    auto dlg = Show(e.get(), { 1280, 1024 });
    // The same Escape, sent to a widget outside the player, has to leave the player open.
    QWidget other;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&other, &esc);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(PlayerWindow, OnlyTheWindowsOwnSurfaceBeeps)
{
    TFakeMessageBoxes boxes;
    auto e = MakeExercise(etActivePause, Picture(QStringLiteral("B.png"), { 400, 300 }));
    auto dlg = Show(e.get(), { 1920, 1080 });
    auto press = [&](QWidget* w, QPoint at) {
        QMouseEvent m(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &m);
    };
    press(dlg.get(), QPoint(5, 5)); // left of the picture, black surface
    EXPECT_EQ(boxes.Beeps, 1);
    // Qt hands a mouse press that a child ignores on to its parent. A press on the picture or on a
    // panel must still not count as one on the window's surface, so the number of beeps stays at
    // 1.
    press(Child(dlg.get(), "iExcercise"), QPoint(10, 10));
    press(Child(dlg.get(), "Panel1"), QPoint(10, 10));
    EXPECT_EQ(boxes.Beeps, 1);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(PlayerWindow, VitalizerShowsNoPanelAndItsCloseButtonSitsBottomRight)
{
    auto e = MakeExercise(etVitalizer, Picture(QStringLiteral("Meer.png"), { 1600, 900 }));
    auto dlg = Show(e.get(), { 1280, 1024 });
    auto* close = qobject_cast<QPushButton*>(Child(dlg.get(), "btnCloseVitalizer"));
    EXPECT_FALSE(Child(dlg.get(), "pExcercise")->isVisible());
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->geometry().right(), 1280 - 15 - 1);
    EXPECT_EQ(close->geometry().bottom(), 1024 - 15 - 1);
    EXPECT_EQ(dlg->focusWidget(), close);
    // Unlike a page, the picture is centred: (1280 - 1820) / 2 = -270, so the same amount is cut
    // off on both sides.
    EXPECT_EQ(Child(dlg.get(), "iExcercise")->geometry(), QRect(-270, 0, 1820, 1024));
}

namespace {

// Seconds of a quiet tone as a 16-bit mono WAV file.
void WriteWav(const QString& Path, int Seconds)
{
    const quint32 rate = 22050;
    const quint32 bytes = rate * 2 * quint32(Seconds);
    QByteArray d;
    auto u32 = [&](quint32 v) { d.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { d.append(reinterpret_cast<const char*>(&v), 2); };
    d.append("RIFF");
    // 36 is the rest of the header after this field: WAVE (4), the fmt chunk (8 + 16) and the head
    // of the data chunk (8). 30 s are 1323000 bytes of samples.
    u32(36 + bytes);
    d.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    d.append("data");
    u32(bytes);
    // The samples are all zero, which is silence in 16-bit PCM; the tests need the length and not
    // the sound.
    d.append(QByteArray(int(bytes), '\0'));
    TestUtil::WriteAll(Path, d);
}

} // namespace

TEST_F(PlayerWindow, NothingToFollowStopsTheReadingAndThePicturesSaySo)
{
    ASSERT_TRUE(TLXSoundPlayer::Init());
    const QString reading = Dir.filePath(QStringLiteral("Nacken.wav"));
    // 30 s is far longer than the test takes, so when the player is found stopped below, the click
    // did it and not the end of the file.
    WriteWav(reading, 30);
    Settings.SetAllowInstructionsSound(true);
    // Reading is allowed but does not start by itself, so the play picture is visible first and
    // the test starts the reading with a click.
    Settings.SetInstructionsSound(false);
    for (const char* button : { "btnNext", "btnTip" }) {
        SCOPED_TRACE(button);
        auto e = MakeExercise(etEyeRelaxing, Picture(QStringLiteral("B.png"), { 400, 300 }));
        e->SetInstructionsSoundFileName(reading);
        auto dlg = Show(e.get(), { 1280, 1024 });
        QWidget* play = Child(dlg.get(), "iInstructionSoundPlay");
        QWidget* stop = Child(dlg.get(), "iInstructionSoundStop");
        ASSERT_TRUE(play->isVisible());

        QTest::mouseClick(play, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
        ASSERT_TRUE(stop->isVisible()) << "the reading runs";
        EXPECT_FALSE(play->isVisible());
        ASSERT_TRUE(dlg->SoundPlayer()->IsPlaying());

        // The list of that kind has nothing more to give.
        QWidget* b = Child(dlg.get(), button);
        // Queue is empty in this test, so the window gets no exercise and keeps the old one. It
        // still has to stop the reading and change the pictures back.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() / 2));
        EXPECT_EQ(dlg->Exercise(), e.get());
        EXPECT_FALSE(dlg->SoundPlayer()->IsPlaying());
        EXPECT_TRUE(play->isVisible()) << "the reading can start again";
        EXPECT_FALSE(stop->isVisible());
    }
    // One request from each pass: btnNext asks for the kind on screen, btnTip for a tip.
    EXPECT_EQ(Asked, (QList<TExerciseType> { etEyeRelaxing, etFitnessTip }));
    TLXSoundPlayer::DeInit();
}

TEST_F(PlayerWindow, PreparedWhileHiddenItLoadsThePageAndCountsAndSpeaksOnlyOnceShown)
{
    ASSERT_TRUE(TLXSoundPlayer::Init());
    const QString reading = Dir.filePath(QStringLiteral("Nacken.wav"));
    WriteWav(reading, 30);
    Settings.SetAllowInstructionsSound(true);
    Settings.SetInstructionsSound(true); // read out by itself
    auto e = MakeExercise(etActivePause, Page(QStringLiteral("A.htm")));
    e->SetTimer(true);
    e->SetInstructionsSoundFileName(reading);
    // Built by hand because Show() would make the window visible at once, and the time before that
    // is what is tested here.
    TExercisesDlg dlg(
        nullptr, [this](QWidget* Parent) { return std::make_unique<TFakeBrowser>(Parent, &Loaded); }, Timers);
    dlg.SetMonitorRect(QRect(0, 0, 1280, 1024));
    dlg.SetSettings(&Settings);
    dlg.SetExercise(e.get());

    dlg.Prepare();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Loaded, QStringList { e->FileName() }) << "the page loads while the window waits";
    EXPECT_EQ(dlg.Browser()->Widget()->geometry(), QRect(-540, 0, 1820, 1024));
    // Three seconds on the fake clock would bring Seconds() to 3 if the count began with
    // Prepare(). Counting and reading aloud have to wait for show().
    Timers.Advance(3000);
    EXPECT_EQ(dlg.Seconds(), 0);
    EXPECT_FALSE(dlg.SoundPlayer()->IsPlaying());

    dlg.show();
    // show() has to use the page Prepare() loaded; loading it again would add a second entry.
    EXPECT_EQ(Loaded.size(), 1) << "loaded once";
    EXPECT_TRUE(dlg.SoundPlayer()->IsPlaying());
    EXPECT_EQ(dlg.focusWidget(), Child(&dlg, "btnNext"));
    Timers.Advance(2000);
    EXPECT_EQ(dlg.Seconds(), 2);
    // dlg is destroyed at the end of the test, after DeInit(), so it is closed here while the
    // sound is still available.
    dlg.done(QDialog::Rejected);
    TLXSoundPlayer::DeInit();
}
