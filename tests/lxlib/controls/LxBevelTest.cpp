// The separator line: its colour and the tool-bar variant of the left line.
#include "controls/LxBevel.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Draws a bevel into a white image and reads single pixels to find where its line runs and in
// which colour. The line blends over the parent's window colour, so each bevel gets a parent with
// a white palette. The parent's object name decides between the two variants of the left line.
QImage Render(QWidget* w)
{
    QImage img(w->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    // DrawChildren without the window background flag leaves the white fill visible wherever the
    // bevel paints nothing.
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// The caller owns the returned widget; the tests hold it in a unique_ptr, which also deletes the
// bevel as its child.
QWidget* WhiteParent(const QString& Name)
{
    auto* p = new QWidget;
    p->setObjectName(Name);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    return p;
}

} // namespace

TEST(LxBevel, LinesAreEightPercentBlackOverTheParentsColour)
{
    std::unique_ptr<QWidget> parent(WhiteParent(QStringLiteral("pBottom")));
    auto* b = new TLxBevel(parent.get());
    b->resize(40, 10);
    EXPECT_EQ(b->LineColor(), QColor(235, 235, 235)); // 92 % of 255, rounded

    b->SetShape(bsTopLine);
    QImage img = Render(b);
    EXPECT_EQ(QColor(img.pixel(20, 0)), QColor(235, 235, 235));
    // The row below is white again, so the line is one pixel thick.
    EXPECT_EQ(QColor(img.pixel(20, 1)), QColor(Qt::white));

    b->SetShape(bsBottomLine);
    img = Render(b);
    EXPECT_EQ(QColor(img.pixel(20, 9)), QColor(235, 235, 235));
    // The new shape replaces the old one: the top line is gone.
    EXPECT_EQ(QColor(img.pixel(20, 0)), QColor(Qt::white));

    b->SetShape(bsRightLine);
    img = Render(b);
    EXPECT_EQ(QColor(img.pixel(39, 5)), QColor(235, 235, 235));
}

TEST(LxBevel, LeftLineInAToolbarIsFivePixelsWideAndStartsTwoPixelsDown)
{
    std::unique_ptr<QWidget> toolbar(WhiteParent(QStringLiteral("MainToolbar")));
    auto* b = new TLxBevel(toolbar.get());
    b->resize(20, 30);
    // Setting the shape is what narrows the bevel from 20 to 5 pixels, so it has to follow the
    // resize.
    b->SetShape(bsLeftLine);
    EXPECT_EQ(b->width(), 5);
    const QImage img = Render(b);
    EXPECT_EQ(QColor(img.pixel(2, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(235, 235, 235));
    // In column 2, the middle of five, the line covers rows 2 to 26. Of the 30 rows, two stay free
    // above and three below.
    EXPECT_EQ(QColor(img.pixel(2, 26)), QColor(235, 235, 235));
    EXPECT_EQ(QColor(img.pixel(2, 27)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(0, 10)), QColor(Qt::white));

    // Elsewhere the left line keeps its width and runs the full height at x = 0.
    std::unique_ptr<QWidget> panel(WhiteParent(QStringLiteral("Panel1")));
    // Same helper and same size as before, so only the parent's name can cause the difference.
    auto* c = new TLxBevel(panel.get());
    c->resize(20, 30);
    c->SetShape(bsLeftLine);
    EXPECT_EQ(c->width(), 20);
    EXPECT_EQ(QColor(Render(c).pixel(0, 0)), QColor(235, 235, 235));
}
