// What the player's page scheme serves: the files of the exercise's folder
// and nothing outside it, whatever the address says.
#include "ExerciseUrl.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ExerciseUrl, OnlyFilesInsideTheFolderAreServed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("Aktivpause"));
    TestUtil::WriteAll(root + QStringLiteral("/Nacken dehnen.htm"), "page");
    TestUtil::WriteAll(root + QStringLiteral("/bilder/arm.png"), "png");
    TestUtil::WriteAll(dir.filePath(QStringLiteral("secret.txt")), "secret");
    TestUtil::WriteAll(dir.filePath(QStringLiteral("Aktivpause2/other.htm")), "neighbour");
    // The pages are written first because the links need the root folder to lie in. link.txt and
    // up lead out of the root, while inner.png leads to another file within it. Aktivpause2 begins
    // with the root's own path, so comparing paths as plain text without the separator would let
    // it through.
    QFile::link(dir.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/link.txt"));
    QFile::link(root + QStringLiteral("/bilder/arm.png"), root + QStringLiteral("/inner.png"));
    QFile::link(dir.path(), root + QStringLiteral("/up"));
    // Served paths come back with links resolved, and the temporary folder may itself lie behind a
    // link. The expected paths are therefore built on the canonical root, while the function is
    // given the plain one.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();

    const QUrl page = ExerciseUrlForFile(root + QStringLiteral("/Nacken dehnen.htm"));
    // toString() shows the space decoded; the fully encoded form shows that it really is stored as
    // %20.
    EXPECT_EQ(page.toString(), QStringLiteral("movendo-exercise://exercise/Nacken dehnen.htm"));
    EXPECT_EQ(page.toString(QUrl::FullyEncoded), QStringLiteral("movendo-exercise://exercise/Nacken%20dehnen.htm"));

    const struct {
        const char* Url;
        const char* Served; // relative to the root; empty: nothing
    } cases[] = {
        { "movendo-exercise://exercise/Nacken%20dehnen.htm", "Nacken dehnen.htm" },
        { "movendo-exercise://exercise/bilder/arm.png", "bilder/arm.png" },
        { "movendo-exercise://exercise/bilder/../Nacken%20dehnen.htm", "Nacken dehnen.htm" },
        { "movendo-exercise://exercise/inner.png", "bilder/arm.png" }, // a link inside the folder
        { "movendo-exercise://exercise/../secret.txt", "" },
        { "movendo-exercise://exercise/%2e%2e/secret.txt", "" },
        { "movendo-exercise://exercise/..%2fsecret.txt", "" },
        { "movendo-exercise://exercise/bilder/..%2f..%2fsecret.txt", "" },
        { "movendo-exercise://exercise/..%2fAktivpause2/other.htm", "" }, // a neighbour with the same prefix
        { "movendo-exercise://exercise/link.txt", "" }, // a link out of the folder
        { "movendo-exercise://exercise/up/secret.txt", "" },
        { "movendo-exercise://exercise/bilder", "" }, // a folder
        { "movendo-exercise://exercise/missing.htm", "" },
        { "movendo-exercise://exercise/Nacken%00.htm", "" },
        { "movendo-exercise://other/Nacken%20dehnen.htm", "" },
        { "movendo-exercise://exercise:8080/Nacken%20dehnen.htm", "" },
        { "movendo-exercise://user@exercise/Nacken%20dehnen.htm", "" },
        { "file:///etc/passwd", "" },
        { "https://exercise/Nacken%20dehnen.htm", "" },
    };
    for (const auto& c : cases) {
        const QString served = ExerciseFileForUrl(QUrl(QString::fromLatin1(c.Url)), root);
        // An empty Served stands for an empty result. inner.png is expected under the name of its
        // target, bilder/arm.png, because the link is resolved before the path is returned.
        const QString expected = *c.Served ? canonicalRoot + QLatin1Char('/') + QString::fromUtf8(c.Served) : QString();
        EXPECT_EQ(served, expected) << c.Url;
    }
    // The absolute path of the secret, written into the address.
    QUrl abs(QStringLiteral("movendo-exercise://exercise"));
    // The file exists at this absolute path, but the path of an address counts from the root
    // folder, where there is no such file.
    abs.setPath(dir.filePath(QStringLiteral("secret.txt")));
    EXPECT_EQ(ExerciseFileForUrl(abs, root), QString());
    // Without a root, or with one that does not exist, even an address that was valid above gives
    // nothing.
    EXPECT_EQ(ExerciseFileForUrl(page, QString()), QString());
    EXPECT_EQ(ExerciseFileForUrl(page, dir.filePath(QStringLiteral("nowhere"))), QString());
}
