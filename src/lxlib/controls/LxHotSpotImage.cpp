/*
 * Shows a picture with hot spots that react to the mouse. Moving and releasing both look up the
 * spot under the pointer in the same list, one to set cursor and hint, the other to emit the click
 * signal.
 */
#include "LxHotSpotImage.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TLxHotSpotImage::TLxHotSpotImage(QWidget* Parent)
    : QLabel(Parent)
    , FHotSpots(std::make_unique<TLxHotSpotList>())
{
    // Hot spots are in picture pixels from the top left corner.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without tracking, moves arrive only while a button is held, so hovering would show no hand
    // or hint.
    setMouseTracking(true);
}

TLxHotSpotImage::~TLxHotSpotImage() = default;

void TLxHotSpotImage::SetShowHotSpots(bool Value)
{
    if (FShowHotSpots == Value)
        return;
    FShowHotSpots = Value;
    if (FShowHotSpots)
        DrawHotSpots();
    update();
}

void TLxHotSpotImage::DrawHotSpots()
{
    // Painting goes to a copy; the label changes only through setPixmap below, after the inner
    // block has ended the painter.
    QPixmap pic = pixmap();
    if (pic.isNull())
        return;
    {
        QPainter p(&pic);
        p.setPen(FPen);
        p.setBrush(FBrush);
        for (int i = 0; i < FHotSpots->Count(); ++i) {
            // With a one-pixel pen drawRect covers one pixel more each way: a 10 by 10 area is
            // passed as 9 by 9.
            const QRect a = FHotSpots->Items(i)->Area();
            // The outline covers the area's edge pixels.
            p.drawRect(QRect(a.topLeft(), QSize(a.width() - 1, a.height() - 1)));
        }
    }
    setPixmap(pic);
}

void TLxHotSpotImage::mouseMoveEvent(QMouseEvent* Event)
{
    QLabel::mouseMoveEvent(Event);
    const int i = FHotSpots->IndexOfPoint(Event->position().toPoint());
    if (i >= 0) {
        setCursor(Qt::PointingHandCursor);
        const QString hint = FHotSpots->Items(i)->Hint();
        if (hint != toolTip()) {
            setToolTip(hint);
            // A tooltip already open follows the hot spot under the pointer.
            if (QToolTip::isVisible())
                QToolTip::showText(Event->globalPosition().toPoint(), hint, this);
        }
    } else {
        unsetCursor();
        if (!toolTip().isEmpty()) {
            setToolTip(QString());
            QToolTip::hideText();
        }
    }
}

void TLxHotSpotImage::mouseReleaseEvent(QMouseEvent* Event)
{
    QLabel::mouseReleaseEvent(Event);
    // With no receiver connected the lookup is skipped.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TLxHotSpotImage::OnHotSpotClick)))
        return;
    const QPoint pt = Event->position().toPoint();
    // The release point alone decides; where the button went down is not checked.
    const int i = FHotSpots->IndexOfPoint(pt);
    if (i >= 0)
        emit OnHotSpotClick(this, FHotSpots->Items(i), Event->button(), Event->modifiers(), pt.x(), pt.y());
}
