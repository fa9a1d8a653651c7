// The hot-spot image: pointer, tooltip and clicks with real mouse events, and
// the outlines drawn into the picture.
#include "controls/LxHotSpotImage.h"

#include "Fakes.h"

#include <QSignalSpy>
#include <QTest>

#include "../UtilPrint.h"

#include <gtest/gtest.h>

namespace {

QRect Coords(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

struct TImage {
    TLxHotSpotImage Image;
    QStringList Clicks; // "data button x,y"

    TImage()
    {
        QPixmap pic(240, 120);
        pic.fill(Qt::white);
        Image.setPixmap(pic);
        Image.resize(pic.size());
        Image.HotSpots().Add(Coords(10, 20, 110, 60), QStringLiteral("erste"));
        Image.HotSpots()[0]->SetHint(QStringLiteral("Die erste"));
        Image.HotSpots().Add(Coords(100, 50, 200, 90), QStringLiteral("zweite"));
        Image.HotSpots()[1]->SetHint(QStringLiteral("Die zweite"));
        Image.show();
    }
    void Listen()
    {
        QObject::connect(&Image, &TLxHotSpotImage::OnHotSpotClick, &Image,
            [this](TLxHotSpotImage*, TLxHotSpot* h, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                Clicks << QStringLiteral("%1 %2 %3,%4").arg(h->Data()).arg(int(b)).arg(x).arg(y);
            });
    }
    void Move(QPoint At) { QTest::mouseMove(Image.windowHandle(), At); }
};

} // namespace

TEST(LxHotSpotImage, PointerAndTooltipFollowTheFirstHotSpotUnderIt)
{
    TImage t;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.Image));
    EXPECT_FALSE(t.Image.ShowHotSpots());
    struct TCase {
        QPoint At;
        Qt::CursorShape Cursor;
        const char* Tip;
    };
    for (const TCase& c : std::initializer_list<TCase> {
             { { 5, 5 }, Qt::ArrowCursor, "" },
             { { 10, 20 }, Qt::PointingHandCursor, "Die erste" }, // the corner belongs to it
             { { 105, 55 }, Qt::PointingHandCursor, "Die erste" }, // both: the earlier one
             { { 111, 60 }, Qt::PointingHandCursor, "Die zweite" },
             { { 201, 60 }, Qt::ArrowCursor, "" },
         }) {
        t.Move(c.At);
        EXPECT_EQ(t.Image.cursor().shape(), c.Cursor) << c.At.x();
        EXPECT_EQ(t.Image.toolTip(), QString::fromUtf8(c.Tip)) << c.At.x();
    }
}

TEST(LxHotSpotImage, ReleaseOverAHotSpotReportsIt)
{
    TImage t;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.Image));
    // Nobody listening: a release over a hot spot does nothing more than the
    // label's own handling.
    QTest::mouseClick(&t.Image, Qt::LeftButton, {}, QPoint(50, 30));

    t.Listen();
    QTest::mouseClick(&t.Image, Qt::LeftButton, {}, QPoint(105, 55));
    QTest::mouseClick(&t.Image, Qt::RightButton, Qt::ShiftModifier, QPoint(200, 90));
    // Pressed on a hot spot, released elsewhere; released on no hot spot.
    QTest::mousePress(&t.Image, Qt::LeftButton, {}, QPoint(50, 30));
    QTest::mouseRelease(&t.Image, Qt::LeftButton, {}, QPoint(230, 110));
    QTest::mouseClick(&t.Image, Qt::LeftButton, {}, QPoint(5, 5));
    // Pressed elsewhere, released on a hot spot: the release decides.
    QTest::mousePress(&t.Image, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&t.Image, Qt::LeftButton, {}, QPoint(150, 70));
    EXPECT_EQ(t.Clicks, (QStringList { "erste 1 105,55", "zweite 2 200,90", "zweite 1 150,70" }));
}

TEST(LxHotSpotImage, ShowHotSpotsDrawsOutlinesIntoThePicture)
{
    TImage t;
    t.Image.SetShowHotSpots(true);
    QImage img = t.Image.pixmap().toImage();
    EXPECT_EQ(QColor(img.pixel(10, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(110, 60)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(60, 40)), QColor(Qt::white)); // inside stays
    EXPECT_EQ(QColor(img.pixel(111, 40)), QColor(Qt::white));
    // Off again: what was drawn stays in the picture.
    t.Image.SetShowHotSpots(false);
    img = t.Image.pixmap().toImage();
    EXPECT_EQ(QColor(img.pixel(10, 20)), QColor(Qt::red));

    // The copy of another list replaces the hot spots.
    TLxHotSpotList other;
    other.Add(Coords(0, 0, 9, 9), QStringLiteral("neu"));
    t.Image.SetHotSpots(other);
    ASSERT_EQ(t.Image.HotSpots().Count(), 1);
    EXPECT_EQ(t.Image.HotSpots()[0]->Data(), QStringLiteral("neu"));
    EXPECT_NE(t.Image.HotSpots()[0], other[0]);
}
