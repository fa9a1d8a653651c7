/*
 * LoadPicture gathers up to two pixmaps in one icon; SetPicture stores that icon with a size, and
 * paintEvent renders from these two, not from the label's pixmap.
 */
#include "LxPicture.h"

#include "LxPictureFile.h"

#include <QFile>
#include <QPainter>
#include <QStyle>

QIcon LoadPicture(const QString& FileName)
{
    QIcon icon;
    if (!QFile::exists(FileName))
        return icon;
    // Read here rather than through QIcon::addFile, which leaves the format
    // to the reader (see ReadPictureFile); the twin is drawn at twice the
    // size, as QIcon::addFile takes an "@2x" file.
    const QImage picture = ReadPictureFile(FileName);
    // An unreadable file adds nothing, yet its twin is still tried and may fill the icon alone.
    if (!picture.isNull())
        icon.addPixmap(QPixmap::fromImage(picture));
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    const QString twin = dot > slash ? FileName.left(dot) + QStringLiteral("@2x") + FileName.mid(dot)
                                     : FileName + QStringLiteral("@2x");
    if (QFile::exists(twin)) {
        QPixmap large = QPixmap::fromImage(ReadPictureFile(twin));
        if (!large.isNull()) {
            // Set before the icon takes its copy; a 64-pixel twin then counts as 32 wide.
            large.setDevicePixelRatio(2.0);
            icon.addPixmap(large);
        }
    }
    return icon;
}

TLxPicture::TLxPicture(QWidget* Parent)
    : QLabel(Parent)
{
}

void TLxPicture::SetPicture(const QIcon& Picture, QSize Size)
{
    FPicture = Picture;
    FSize = Size;
    setPixmap(Picture.isNull() ? QPixmap() : Picture.pixmap(Size, 1.0));
    update();
}

void TLxPicture::paintEvent(QPaintEvent* Event)
{
    // Without an icon or a usable size, QLabel draws its own content.
    if (FPicture.isNull() || FSize.isEmpty()) {
        QLabel::paintEvent(Event);
        return;
    }
    QPainter p(this);
    const QRect target = QStyle::alignedRect(layoutDirection(), alignment(), FSize, contentsRect());
    FPicture.paint(&p, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
