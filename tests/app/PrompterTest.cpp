// The prompter on Qt's offscreen platform: place, window flags, blinking,
// the answers and the hours menu.
#include "Prompter.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The kind label's colour is read from its palette, WindowText role, so the blinking has to change
// that role for the colour checks below to see it.
QColor KindColor(const TPrompterDlg& Dlg) { return Dlg.lUebungTyp->palette().color(QPalette::WindowText); }

TEST(PrompterTest, PlacedThirtyPixelsFromTopAndRightOfThePrimaryScreen)
{
    // The left edge is the screen's left plus its width, less the prompter's width and the margin:
    // 0 + 1280 - 301 - 30 = 949. The second rectangle starts at 1920, which shows that the
    // screen's own offset is added: 1920 + 949 = 2869.
    EXPECT_EQ(TPrompterDlg::PlaceOn(QRect(0, 0, 1280, 1024), QSize(301, 275)), QPoint(1280 - 301 - 30, 30));
    EXPECT_EQ(TPrompterDlg::PlaceOn(QRect(1920, 0, 1280, 1024), QSize(301, 275)), QPoint(1920 + 949, 30));

    TPrompterDlg dlg;
    dlg.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The run under a 1280 x 1024 screen says so (see PrompterScreen.cmake).
    if (qEnvironmentVariable("MOVENDO_TEST_SCREEN") == QLatin1String("1280x1024"))
        ASSERT_EQ(screen.size(), QSize(1280, 1024));
    EXPECT_EQ(dlg.size(), QSize(301, 275));
    // The screen's origin is left out here, so this expectation holds for a primary screen that
    // starts at 0,0.
    EXPECT_EQ(dlg.pos(), QPoint(screen.width() - 301 - 30, 30));
    if (screen.size() == QSize(1280, 1024))
        EXPECT_EQ(dlg.geometry(), QRect(949, 30, 301, 275));
}

TEST(PrompterTest, StaysOnTopWithoutBorderAndNeverTakesTheFocus)
{
    TPrompterDlg dlg;
    const Qt::WindowFlags flags = dlg.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(dlg.testAttribute(Qt::WA_ShowWithoutActivating));
    // The flags above concern the window as a whole. Each button must refuse the focus as well, so
    // that neither a click nor Tab gives it the keyboard.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
    EXPECT_EQ(dlg.cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(dlg.objectName(), "PrompterDlg");

    // The one-pixel black frame around the window colour.
    const QImage image = dlg.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    // The window is 301 x 275, so its last pixel is at 300,274. The later check at x = 1 must
    // already find the window colour, which pins the frame to a thickness of one pixel.
    EXPECT_EQ(image.pixelColor(300, 274), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(150, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 140), dlg.palette().color(QPalette::Window));
}

// The pointer entering the prompter tells that an answer is near, once:
// the player waiting in advance starts its page process then.
TEST(PrompterTest, ThePointerEnteringItTellsOnceThatTheUserApproaches)
{
    TPrompterDlg dlg;
    int told = 0;
    QObject::connect(&dlg, &TPrompterDlg::UserApproaches, [&] { ++told; });
    dlg.show();
    // Showing the window must not count as an approach, so the count is checked once the window is
    // exposed and before the pointer is moved.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(told, 0) << "shown, not yet approached";
    EXPECT_FALSE(dlg.Approached());
    QTest::mouseMove(dlg.Button1, QPoint(5, 5));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(dlg.Approached());
    // Moving from one button to another and back stays within the same prompter, so the signal
    // must not come again.
    QTest::mouseMove(dlg.btnWait, QPoint(5, 5));
    QTest::mouseMove(dlg.Button1, QPoint(10, 5));
    EXPECT_EQ(told, 1) << "told once";
}

TEST(PrompterTest, KindLabelNamesTheDueKindAndBlinksBlackAndRed)
{
    // The constructor's argument selects the kind: false for eye relaxing, true for the active
    // pause.
    TPrompterDlg eyes(false);
    EXPECT_EQ(eyes.lUebungTyp->text(), "Augenrelaxing");
    TPrompterDlg dlg(true);
    EXPECT_EQ(dlg.lUebungTyp->text(), "Aktivpause");
    EXPECT_TRUE(dlg.lUebungTyp->font().bold());
    EXPECT_EQ(dlg.lUebungTyp->font().pixelSize(), 21);

    // The timer already runs after construction, before the prompter is shown.
    EXPECT_TRUE(dlg.Timer1->isActive());
    EXPECT_EQ(dlg.Timer1->interval(), 800);
    EXPECT_EQ(KindColor(dlg), QColor(Qt::black));
    const QColor expected[] = { QColor(255, 0, 0), Qt::black, QColor(255, 0, 0), Qt::black };
    for (const QColor& c : expected) {
        // The handler is called directly instead of waiting 800 ms. No event loop runs in this
        // test, so the real timer cannot add a change of colour in between. The label starts
        // black, so the first call gives red.
        dlg.Timer1Timer(); // one period of Timer1
        EXPECT_EQ(KindColor(dlg), c);
    }
}

TEST(PrompterTest, NowAcceptsAndTheWaitingButtonsPostpone)
{
    {
        TPrompterDlg dlg;
        dlg.show();
        dlg.Button1->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // Accepting leaves the waiting time at its initial 5 minutes, so the minutes alone don't
        // tell an acceptance from a postponement by 5 minutes; the result has to be looked at
        // first.
        EXPECT_EQ(dlg.WaitMinutes(), 5);
    }
    const struct {
        const char* Button;
        const char* Caption;
        int Minutes;
    } cases[] = {
        { "btnWait", "5 min", 5 },
        { "Button3", "10 min", 10 },
        { "Button4", "15 min", 15 },
        { "Button5", "30 min", 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        TPrompterDlg dlg;
        dlg.show();
        // The buttons are looked up by object name, so renaming one of them in the form breaks
        // this test.
        auto* b = dlg.findChild<QPushButton*>(c.Button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), c.Caption);
        b->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.WaitMinutes(), c.Minutes);
    }
}

TEST(PrompterTest, HoursMenuItemsPostponeByWholeHours)
{
    const struct {
        const char* Item;
        const char* Caption;
        int Minutes;
    } cases[] = {
        { "menWait1Hour", "1 Stunde", 60 },
        { "N2Stunde1", "2 Stunden", 120 },
        { "N3Stunden1", "3 Stunden", 180 },
        { "N4Stunde1", "4 Stunden", 240 },
        { "N12Stunden1", "12 Stunden", 720 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        TPrompterDlg dlg;
        dlg.show();
        // The menu's actions exist without the menu having been opened, and triggering one is
        // enough to close the prompter with its number of minutes.
        auto* item = dlg.popTimes->findChild<QAction*>(c.Item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), c.Caption);
        item->trigger();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(dlg.WaitMinutes(), c.Minutes);
    }
}

TEST(PrompterTest, HoursMenuDismissedWithoutAChoiceKeepsThePrompterOpen)
{
    TPrompterDlg dlg;
    bool menuShown = false, openAfterDismiss = false;
    int minutesAfterDismiss = 0;
    QPoint menuPos;
    // The zero timer fires once exec() below runs its event loop, so these steps act on a prompter
    // that is really waiting for an answer. They store what they see, and the checks follow after
    // exec() has returned.
    QTimer::singleShot(0, &dlg, [&] {
        // The click must return while the menu is still open. A handler that blocked until the
        // menu closed would keep the next lines from running.
        dlg.btnWaitHours->click();
        menuShown = dlg.popTimes->isVisible();
        menuPos = dlg.popTimes->pos();
        dlg.popTimes->close(); // Escape or a click elsewhere
        // Events still pending after the menu has closed are handled first, so a late reaction
        // that closed the prompter or changed the minutes would show up.
        QApplication::processEvents();
        openAfterDismiss = dlg.isVisible();
        minutesAfterDismiss = dlg.WaitMinutes();
        // Then the user opens it again and chooses 12 hours.
        dlg.btnWaitHours->click();
        // This choice also ends exec(); without it the test would hang.
        dlg.popTimes->findChild<QAction*>("N12Stunden1")->trigger();
    });
    const int result = dlg.exec();
    EXPECT_TRUE(menuShown);
    // Under the button, left edges aligned unless the screen's edge pushes it left.
    const QPoint underButton = dlg.btnWaitHours->mapToGlobal(QPoint(0, dlg.btnWaitHours->height()));
    EXPECT_EQ(menuPos.y(), underButton.y());
    // On a screen 1280 wide the prompter starts at 949 and the button at 949 + 236 = 1185, which
    // leaves 95 pixels for the menu before it has to move left.
    EXPECT_LE(menuPos.x(), underButton.x());
    EXPECT_TRUE(openAfterDismiss);
    EXPECT_EQ(minutesAfterDismiss, 5);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dlg.WaitMinutes(), 720);
}

TEST(PrompterTest, ClosedOtherwiseItPostponesByTheCurrentWaitingTime)
{
    TPrompterDlg dlg;
    // Closing the window without a button must end exec() as a rejection and keep the initial 5
    // minutes.
    QTimer::singleShot(0, &dlg, [&] { dlg.close(); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.WaitMinutes(), 5);
}

TEST(PrompterTest, Layout)
{
    TPrompterDlg dlg;
    EXPECT_EQ(dlg.Button1->geometry(), QRect(16, 152, 269, 33));
    EXPECT_EQ(dlg.Button1->text(), "Jetzt");
    EXPECT_EQ(dlg.Label2->text(), "Später - nochmal fragen in:");
    EXPECT_EQ(dlg.Label2->pos(), QPoint(16, 207));
    // The buttons are 49 wide with gaps of 6, hence steps of 55. The last one ends at 236 + 49 =
    // 285, flush with Button1, which ends at 16 + 269 = 285.
    const int lefts[] = { 16, 71, 126, 181, 236 };
    QPushButton* row[] = { dlg.btnWait, dlg.Button3, dlg.Button4, dlg.Button5, dlg.btnWaitHours };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row[i]->geometry(), QRect(lefts[i], 232, 49, 25));
    EXPECT_EQ(dlg.btnWaitHours->text(), "Std...");
    EXPECT_EQ(dlg.Image1->geometry(), QRect(0, 30, 301, 33));
    EXPECT_EQ(dlg.lUebungTyp->y(), 93);
}

} // namespace

namespace {

TEST(PrompterTest, OnlyTheMainWindowWaitsForTheAnswer)
{
    QWidget mainWindow;
    auto* start = new QPushButton(QStringLiteral("Start"), &mainWindow);
    mainWindow.show();
    QWidget other; // e.g. the notification icon's window or a message box
    auto* button = new QPushButton(QStringLiteral("OK"), &other);
    other.show();
    int starts = 0, clicks = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    TPrompterDlg dlg;
    dlg.SetModalFor(&mainWindow);
    bool current = false;
    // All three clicks happen while exec() is waiting: the first must have no effect, the second
    // must arrive, and the third accepts and so ends exec().
    QTimer::singleShot(0, &dlg, [&] {
        current = TPrompterDlg::Current() == &dlg;
        QTest::mouseClick(start, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(current);
    EXPECT_EQ(starts, 0) << "the main window waits";
    EXPECT_EQ(clicks, 1) << "other windows take input";
    EXPECT_EQ(dlg.windowModality(), Qt::NonModal) << "a modal window would be given the focus";
    // Current() names the prompter during exec() and must be null again afterwards, or callers
    // would be left with a pointer to a prompter that is finished.
    EXPECT_EQ(TPrompterDlg::Current(), nullptr);

    // Afterwards the main window takes input again; one that was disabled
    // before stays so.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(starts, 1);
    // A second prompter checks that the earlier state is restored, rather than the main window
    // simply being enabled at the end.
    mainWindow.setEnabled(false);
    TPrompterDlg again;
    again.SetModalFor(&mainWindow);
    QTimer::singleShot(0, &again, [&] { QTest::mouseClick(again.btnWait, Qt::LeftButton); });
    EXPECT_EQ(again.exec(), QDialog::Rejected);
    EXPECT_FALSE(mainWindow.isEnabled());
}

} // namespace

namespace {

// On an offscreen desktop of two monitors (ctest "PrompterTwoScreens"): the
// upper right corner of the monitor under the mouse pointer, else of the
// primary one.
TEST(PrompterScreensTest, UpperRightCornerOfTheMonitorTheUserWorksOn)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() != 2)
        GTEST_SKIP() << "needs a desktop of two monitors";
    const struct {
        QPoint Pointer;
        int Screen;
        // The expected left edge on the second monitor is 1280 + 1920 - 301 - 30 = 2869, and on
        // the first 949.
        QPoint Pos;
    } cases[] = {
        { { 2000, 500 }, 1, { 1280 + 1920 - 301 - 30, 30 } },
        { { 300, 300 }, 0, { 1280 - 301 - 30, 30 } },
        { { 600, 1060 }, 0, { 1280 - 301 - 30, 30 } }, // on no monitor
    };
    for (const auto& c : cases) {
        // The pointer is placed before the prompter is created, because its position decides which
        // monitor is used.
        QCursor::setPos(c.Pointer);
        TPrompterDlg dlg;
        dlg.show();
        EXPECT_EQ(dlg.screen(), screens.at(c.Screen)) << c.Pointer.x();
        EXPECT_EQ(dlg.pos(), c.Pos) << c.Pointer.x();
        // The pointer moving on does not move an open prompter.
        QCursor::setPos(screens.at(1 - c.Screen)->geometry().center());
        // With two monitors, 1 - c.Screen is the other one. Hiding and showing again with the
        // pointer there must keep the first position, so the monitor is not chosen anew at each
        // show.
        dlg.hide();
        dlg.show();
        EXPECT_EQ(dlg.pos(), c.Pos) << c.Pointer.x();
    }
}

} // namespace
