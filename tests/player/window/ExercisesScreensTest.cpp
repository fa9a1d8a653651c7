// Several monitors: the exercise shows on the one under the mouse pointer
// (else the primary one), laid out for its size, and every other monitor is
// covered by a dark window until the exercise closes. Runs on an offscreen
// desktop of two monitors (ctest "PlayerTwoScreens"); with one monitor it is
// skipped.
#include "Exercises.h"
#include "ScreenCovers.h"
#include "WindowFixture.h"
#include "gui/WorkScreen.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ExercisesScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::screens().size() != 2)
            GTEST_SKIP() << "needs a desktop of two monitors";
        FLeft = QGuiApplication::screens().at(0);
        FRight = QGuiApplication::screens().at(1);
        ASSERT_EQ(QGuiApplication::primaryScreen(), FLeft);
        ASSERT_TRUE(FDir.isValid());
        FPicture = FDir.filePath("picture.png");
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(FPicture));
    }
    // The covers on screen now.
    static std::vector<QWidget*> VisibleCovers()
    {
        std::vector<QWidget*> l;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ScreenCover" && w->isVisible())
                l.push_back(w);
        return l;
    }

    QScreen* FLeft = nullptr;
    QScreen* FRight = nullptr;
    QTemporaryDir FDir;
    QString FPicture;
};

TEST_F(ExercisesScreensTest, WorkScreenIsTheOneUnderThePointerElseThePrimary)
{
    const struct {
        QPoint Pos;
        bool Right;
    } cases[] = {
        { { 100, 100 }, false },
        { { 1279, 1023 }, false },
        { { 1280, 0 }, true },
        { { 3000, 500 }, true },
        { { 1500, 1070 }, true },
        { { 500, 1050 }, false }, // below the left one: none, the primary
        { { -5, -5 }, false },
    };
    for (const auto& c : cases) {
        QCursor::setPos(c.Pos);
        EXPECT_EQ(WorkScreen(), c.Right ? FRight : FLeft) << c.Pos.x() << "," << c.Pos.y();
    }
    EXPECT_EQ(ScreenAt(QGuiApplication::screens(), 1, { 10, 10 }), nullptr) << "no second desktop";
}

TEST_F(ExercisesScreensTest, ExerciseOnTheMonitorUnderThePointerTheOthersCovered)
{
    for (QScreen* target : { FRight, FLeft }) {
        QScreen* other = target == FLeft ? FRight : FLeft;
        SCOPED_TRACE(target->name().toStdString());
        QCursor::setPos(target->geometry().center());
        TExercise e;
        e.SetID(FDir.filePath("picture"));
        e.SetCaption("Schulterkreisen");
        e.SetText("Kreisen Sie die Schultern.");
        e.SetExerciseType(etActivePause);
        e.SetFileName(FPicture);
        TFakeTimers timers;
        TExercisesDlg dlg(nullptr, {}, timers);
        dlg.SetExercise(&e);
        bool checked = false;
        QTimer::singleShot(0, &dlg, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg, 10000));
            EXPECT_EQ(dlg.screen(), target);
            EXPECT_EQ(dlg.geometry(), target->geometry());
            // The layout takes that monitor's size.
            EXPECT_EQ(dlg.Layout().MaxContentHeight, target->geometry().height());
            EXPECT_EQ(dlg.Layout().MaxContentWidth, target->geometry().width() - 319 - 100); // beside the text panel
            const std::vector<QWidget*> covers = VisibleCovers();
            EXPECT_EQ(covers.size(), 1u);
            if (covers.size() == 1) {
                EXPECT_EQ(covers[0]->geometry(), other->geometry());
                EXPECT_FALSE(covers[0]->isActiveWindow());
            }
            // Escape closes the exercise and its covers.
            QTest::keyClick(&dlg, Qt::Key_Escape);
            checked = true;
        });
        dlg.Execute();
        EXPECT_TRUE(checked);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(VisibleCovers().empty());
        EXPECT_TRUE(dlg.Covers().Windows().empty());
    }
}

} // namespace
