// Picture files read by the reader their first bytes ask for: a PNG
// picture loads no picture plugin, whatever its name; a damaged, empty or
// missing one gives no picture; an icon gets its twin at twice the size.
#include "controls/LxPicture.h"

#include "LxPictureFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool PluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QByteArray Png(int Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    EXPECT_TRUE(image.save(path, "PNG"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void Write(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

} // namespace

TEST(LxPicture, PicturesAreReadByTheReaderTheirFirstBytesAskFor)
{
    if (PluginLoaded())
        GTEST_SKIP() << "a picture plugin was loaded before";
    QTemporaryDir dir;
    // A red square of 16 by 16 pixels (made by hand: Qt's writer would load
    // the plugins).
    const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61000000194944415478da63f8cfc0f09f12cc30"
        "6ac0a801a3060c17030030c4fe108ac64ce50000000049454e44ae426082");
    struct TCase {
        const char* Name;
        QByteArray Bytes; // empty name: no file
        int Size; // 0: no picture
    } cases[] = {
        { "Bild.png", png, 16 },
        { "Bild.PNG", png, 16 },
        { "abgeschnitten.png", png.left(40), 0 },
        // Its header claims 60000 by 60000 pixels (some 13 GiB): refused
        // before anything that size is made.
        { "riesig.png",
            QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea60080600000080d275420000000c4944415478"
                                "9c6360a00c000000400001b7347cef0000000049454e44ae426082"),
            0 },
        { "fehlt.png", "-", 0 },
        // Told by its first bytes, not by its name.
        { "falsch.jpg", png, 16 },
        { "ohne-Endung", png, 16 },
    };
    for (const TCase& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.Name));
        if (c.Bytes != "-")
            Write(path, c.Bytes);
        const QImage picture = ReadPictureFile(path);
        EXPECT_EQ(picture.isNull(), c.Size == 0) << c.Name;
        if (c.Size)
            EXPECT_EQ(picture.size(), QSize(c.Size, c.Size)) << c.Name;
    }
    EXPECT_TRUE(ReadPictureFile(QStringLiteral(":/nicht/da.png")).isNull());
    EXPECT_FALSE(PluginLoaded()) << "the PNG pictures loaded a picture plugin";

    // Contents of no kind told by their first bytes are read as Qt finds
    // them: text and an empty file are no picture.
    Write(dir.filePath(QStringLiteral("Text.png")), "kein Bild, nur Text");
    EXPECT_TRUE(ReadPictureFile(dir.filePath(QStringLiteral("Text.png"))).isNull());
    Write(dir.filePath(QStringLiteral("leer.png")), QByteArray());
    EXPECT_TRUE(ReadPictureFile(dir.filePath(QStringLiteral("leer.png"))).isNull());
}

TEST(LxPicture, AnIconHasItsTwinAtTwiceTheSize)
{
    QTemporaryDir dir;
    Write(dir.filePath(QStringLiteral("Knopf.png")), Png(16));
    Write(dir.filePath(QStringLiteral("Knopf@2x.png")), Png(32));
    Write(dir.filePath(QStringLiteral("Allein.png")), Png(16));
    const QIcon both = LoadPicture(dir.filePath(QStringLiteral("Knopf.png")));
    EXPECT_EQ(both.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
    const QPixmap large = both.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(large.size(), QSize(32, 32));
    EXPECT_EQ(large.devicePixelRatio(), 2.0);
    EXPECT_EQ(LoadPicture(dir.filePath(QStringLiteral("Allein.png"))).availableSizes().size(), 1);
    EXPECT_TRUE(LoadPicture(dir.filePath(QStringLiteral("fehlt.png"))).isNull());
}
