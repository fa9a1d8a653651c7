/*
 * Paints a separator line, box or frame on a widget that lets mouse events pass through. The
 * setters store a value and request a repaint, and paintEvent combines shape, style and line style
 * to choose what to draw. A left line in a tool bar is also held at a fixed width, which is
 * checked again when the shape, the size or the parent changes.
 */
#include "LxBevel.h"

#include "controls/LXUtilForms.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <array>

namespace {

// The coloured line: each segment's share of the width in percent, and its
// colour.
struct TVelkoSegment {
    int Percent;
    QRgb Color;
};
// The shares add up to 100; keep it so when changing one, since the last segment takes whatever
// the others leave.
constexpr std::array<TVelkoSegment, 10> VelkoSegments { {
    { 12, 0xE53935 },
    { 8, 0xFB8C00 },
    { 10, 0xFDD835 },
    { 9, 0x7CB342 },
    { 11, 0x00897B },
    { 10, 0x039BE5 },
    { 9, 0x3949AB },
    { 11, 0x8E24AA },
    { 8, 0xD81B60 },
    { 12, 0x6D4C41 },
} };

void DrawVelkoLine(QPainter& p, int Width, int Y)
{
    int x = 0;
    for (size_t i = 0; i < VelkoSegments.size(); ++i) {
        // Integer division rounds each share down, so the last segment takes the remainder and the
        // line reaches the right edge. At width 50 the first nine take 42 pixels and the last gets
        // 8, not 6.
        const int w = i + 1 == VelkoSegments.size() ? Width - x : Width * VelkoSegments[i].Percent / 100;
        p.fillRect(x, Y, w, 1, QColor(VelkoSegments[i].Color));
        x += w;
    }
}

} // namespace

TLxBevel::TLxBevel(QWidget* Parent)
    : QWidget(Parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(50, 50);
}

void TLxBevel::SetShape(TBevelShape Value)
{
    FShape = Value;
    FitToolbarWidth();
    update();
}

void TLxBevel::SetStyle(TBevelStyle Value)
{
    FStyle = Value;
    update();
}

void TLxBevel::SetLxBevelStyle(TLxBevelStyle Value)
{
    FLxBevelStyle = Value;
    update();
}

QColor TLxBevel::LineColor() const
{
    // Without a parent the bevel's own palette is used. On a white background each channel becomes
    // 92 % of 255, rounded to 235.
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    return MixColor(Qt::black, owner->palette().color(owner->backgroundRole()), 8);
}

bool TLxBevel::InToolbar() const
{
    return parentWidget() && parentWidget()->objectName().contains(QStringLiteral("Toolbar"), Qt::CaseInsensitive);
}

void TLxBevel::FitToolbarWidth()
{
    // The resize leads back here through resizeEvent; the test for 5 ends that recursion.
    if (FShape == bsLeftLine && InToolbar() && width() != 5)
        resize(5, height());
}

void TLxBevel::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::ParentChange)
        FitToolbarWidth();
}

void TLxBevel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FitToolbarWidth();
}

void TLxBevel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.setPen(QPen(LineColor(), 1));
    switch (FShape) {
    case bsTopLine:
        if (FLxBevelStyle == sbsVelko)
            DrawVelkoLine(p, w, 0);
        else
            p.drawLine(0, 0, w, 0);
        return;
    case bsBottomLine:
        if (FLxBevelStyle == sbsVelko)
            DrawVelkoLine(p, w, h - 1);
        else
            p.drawLine(0, h - 1, w, h - 1);
        return;
    case bsLeftLine:
        if (InToolbar())
            p.drawLine(TOOLBAR_H_SPACE, TOOLBAR_V_SPACE, TOOLBAR_H_SPACE, h - 4);
        else
            p.drawLine(0, 0, 0, h);
        return;
    case bsRightLine:
        p.drawLine(w - 1, 0, w - 1, h);
        return;
    case bsSpacer:
        return;
    case bsBox:
    case bsFrame: {
        // The platform's own bevel: a sunken (or raised) box, a frame of two
        // lines for bsFrame.
        const QColor dark = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        const QColor tl = FStyle == bsLowered ? dark : light;
        const QColor br = FStyle == bsLowered ? light : dark;
        p.setPen(tl);
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.setPen(br);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        // The inner rectangle swaps the two colours, which makes the edge look like a groove or
        // ridge. Below 3 pixels there is no room for it.
        if (FShape == bsFrame && w > 2 && h > 2) {
            p.setPen(br);
            p.drawLine(1, 1, w - 2, 1);
            p.drawLine(1, 1, 1, h - 2);
            p.setPen(tl);
            p.drawLine(1, h - 2, w - 2, h - 2);
            p.drawLine(w - 2, 1, w - 2, h - 2);
        }
        return;
    }
    }
}
