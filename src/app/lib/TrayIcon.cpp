#include "TrayIcon.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

TMvdTrayIcon::TMvdTrayIcon(QObject* Parent)
    : QSystemTrayIcon(Parent)
{
}

bool TMvdTrayIcon::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip)
        emit MouseEnter();
    return QSystemTrayIcon::event(Event);
}

namespace {

QPixmap PaintDumbbell(int Size)
{
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Size / 32.0, Size / 32.0);
    // Drawn on a 32 x 32 grid, slanted a little like a dumbbell lying on a desk.
    p.translate(16, 16);
    p.rotate(-30);
    const QColor metal(0x3c, 0x4a, 0x5c);
    const QColor plate(0xe0, 0x5a, 0x1e);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20, 180), 1.0));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(-10, -1.8, 20, 3.6), 1.5, 1.5); // bar
    p.setBrush(plate);
    for (int side : { -1, 1 }) {
        p.drawRoundedRect(QRectF(side * 11.5 - 3, -8, 6, 16), 2, 2); // outer plate
        p.drawRoundedRect(QRectF(side * 7 - 2, -5.5, 4, 11), 1.5, 1.5); // inner plate
    }
    return pm;
}

// A 16 x 16 grid scaled to Size.
template <class F> QPixmap PaintSmall(int Size, F Paint)
{
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Size / 16.0, Size / 16.0);
    p.setPen(Qt::NoPen);
    Paint(p);
    return pm;
}

template <class F> QIcon SmallIcon(F Paint)
{
    QIcon icon;
    for (int size : { 16, 24, 32 })
        icon.addPixmap(PaintSmall(size, Paint));
    return icon;
}

} // namespace

QIcon PauseIcon()
{
    return SmallIcon([](QPainter& p) {
        p.setBrush(QColor(0x3c, 0x4a, 0x5c));
        p.drawRoundedRect(QRectF(3.5, 2.5, 3.5, 11), 1, 1);
        p.drawRoundedRect(QRectF(9, 2.5, 3.5, 11), 1, 1);
    });
}

QIcon PlayIcon()
{
    return SmallIcon([](QPainter& p) {
        p.setBrush(QColor(0x2e, 0x8b, 0x3c));
        const QPointF tri[] = { { 4, 2.5 }, { 13, 8 }, { 4, 13.5 } };
        p.drawPolygon(tri, 3);
    });
}

QIcon ExitIcon()
{
    return SmallIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0xc0, 0x2a, 0x1e), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QIcon DumbbellIcon()
{
    QIcon icon;
    for (int size : { 16, 22, 24, 32, 48, 64 })
        icon.addPixmap(PaintDumbbell(size));
    return icon;
}
