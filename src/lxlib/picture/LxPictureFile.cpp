#include "LxPictureFile.h"

#include <QFile>
#include <QImageReader>

namespace {

// The kind of picture its first bytes name, for the kinds a picture of the
// program or a user's folder usually is; empty for any other.
QByteArray KindOf(const QByteArray& Head)
{
    if (Head.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (Head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (Head.startsWith("GIF87a") || Head.startsWith("GIF89a"))
        return "gif";
    if (Head.startsWith("BM"))
        return "bmp";
    if (Head.startsWith("RIFF") && Head.mid(8, 4) == "WEBP")
        return "webp";
    return QByteArray();
}

} // namespace

QImage ReadPictureFile(const QString& FileName, bool AutoTransform)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray kind = KindOf(file.peek(16));
    QImageReader reader(&file, kind);
    reader.setAutoDetectImageFormat(kind.isEmpty());
    reader.setAutoTransform(AutoTransform);
    return reader.read();
}
