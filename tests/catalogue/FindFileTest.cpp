/*
 * Checks the recursive file search on real folder trees: the order of its results, the mask rules,
 * the folder callback, and how it copes with links, odd names and locked folders. Apart from the
 * mask and callback tests, they go through Find, which sets location and masks on a new TFindFile,
 * runs Search and returns the paths relative to the start folder, so the order of the results is
 * compared too.
 */
#include "FindFile.h"
#include "CatalogueTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace CatTest;

namespace {

QStringList Find(const QString& Dir, const QString& Masks)
{
    TFindFile ff;
    ff.Location = Dir;
    ff.FileMask = Masks;
    ff.Search();
    return Relative(Dir, ff.Files);
}

} // namespace

// A folder is finished, with its own sub-folders, before the next one starts: Sub1/deep comes
// ahead of sub2.
TEST(FindFile, FilesBeforeSubFoldersEachSortedWithoutLetterCase)
{
    QTemporaryDir tmp;
    const QString d = tmp.path();
    for (const char* f :
        { "b.htm", "A.htm", "c.HTM", "_x.htm", "sub2/z.htm", "Sub1/y.htm", "Sub1/deep/x.htm", "Sub1/a.htm", "top.txt" })
        Put(d + QLatin1Char('/') + QLatin1String(f));
    // Upper-case comparison puts "_" after the letters, as the platform the
    // catalogues come from sorts names.
    EXPECT_EQ(Find(d, QStringLiteral("*.htm")),
        (QStringList {
            "A.htm", "b.htm", "c.HTM", "_x.htm", "Sub1/a.htm", "Sub1/y.htm", "Sub1/deep/x.htm", "sub2/z.htm" }));
}

TEST(FindFile, MasksIgnoreLetterCaseAndKnowWildcards)
{
    // An empty list and *.* match a name without a dot too; blanks around a mask are dropped, and
    // ? stands for exactly one character.
    struct {
        const char* Name;
        const char* Masks;
        bool Match;
    } cases[] = {
        { "Neck.HTM", "*.htm", true },
        { "Neck.html", "*.htm", false },
        { "Neck.html", "*.bmp;*.html", true },
        { "Neck.ini", " *.bmp ; *.INI ", true },
        { "a1.mp3", "a?.mp3", true },
        { "a12.mp3", "a?.mp3", false },
        { "noext", "*.*", true },
        { "noext", "", true },
        { "x.y.z", "*.z", true },
        { "Übung.PNG", "*.png", true },
        { "ÜBUNG.png", "übung.*", true },
        { "aXbXc", "a*b*c", true },
        { "aXbXd", "a*b*c", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMaskList(QString::fromUtf8(c.Name), QString::fromUtf8(c.Masks)), c.Match)
            << c.Name << " / " << c.Masks;
}

TEST(FindFile, ReportsEveryFolderWithAllItsFiles)
{
    QTemporaryDir tmp;
    const QString d = tmp.path();
    Put(d + "/Neck.htm");
    Put(d + "/neck.INI");
    Put(d + "/Neck.mp3");
    QDir(d).mkpath("empty");
    TFindFile ff;
    ff.Location = d;
    ff.FileMask = QStringLiteral("*.htm");
    QStringList seen;
    // The callback gets the names the mask leaves out as well, and is called for an empty folder
    // too; Files holds the matches alone.
    ff.OnFolder = [&](const QString& Folder, const QStringList& Names) {
        seen << QDir(d).relativeFilePath(Folder) + QLatin1Char(':') + Names.join(QLatin1Char(','));
    };
    ff.Search();
    EXPECT_EQ(seen, (QStringList { ".:Neck.htm,neck.INI,Neck.mp3", "empty:" }));
    EXPECT_EQ(Relative(d, ff.Files), QStringList { "Neck.htm" });
}

TEST(FindFile, MissingLocationFindsNothing)
{
    QTemporaryDir tmp;
    EXPECT_TRUE(Find(tmp.path() + "/nowhere", QString()).isEmpty());
    // No location at all must not turn into a search of the working folder.
    EXPECT_TRUE(Find(QString(), QString()).isEmpty());
}

TEST(FindFile, SymbolicLinkLoopsEnterEachRealFolderOnce)
{
    QTemporaryDir tmp;
    const QString d = tmp.path();
    Put(d + "/a/one.htm");
    Put(d + "/a/b/two.htm");
    Put(d + "/c/three.htm");
    // up and root lead back into folders that are already being searched, and following them would
    // never end. A link to a file is listed under its own name, and one that points nowhere is
    // left out.
    ASSERT_TRUE(Link(d + "/a", d + "/a/b/up"));
    ASSERT_TRUE(Link(d, d + "/a/b/root"));
    ASSERT_TRUE(Link(d + "/c", d + "/a/toC"));
    ASSERT_TRUE(Link(d + "/c/three.htm", d + "/a/b/same.htm"));
    ASSERT_TRUE(Link(d + "/missing", d + "/a/dangling.htm"));
    // c is first reached through the link a/toC and not entered again.
    EXPECT_EQ(Find(d, QStringLiteral("*.htm")),
        (QStringList { "a/one.htm", "a/b/same.htm", "a/b/two.htm", "a/toC/three.htm" }));
}

TEST(FindFile, OddNamesAreFoundAndNamesThatCannotBeOpenedAreSkipped)
{
    QTemporaryDir tmp;
    const QString d = tmp.path();
    for (const char* f : { "Übung für Ärger.htm", "Neck=1.htm", " lead blank.htm", "sub dir/ä.htm" })
        Put(d + QLatin1Char('/') + QString::fromUtf8(f));
    // A name in an 8-bit code page is no valid UTF-8.
    const QByteArray bad = QFile::encodeName(d) + "/Gr\xFC\xDF.htm";
    // Made with a system call, because Qt would encode the name as UTF-8 and could not write these
    // bytes. mknod with S_IFREG creates an empty plain file.
    ASSERT_EQ(::mknod(bad.constData(), S_IFREG | 0644, 0), 0);
    const QByteArray badDir = QFile::encodeName(d) + "/\xE4rger";
    ASSERT_EQ(::mkdir(badDir.constData(), 0755), 0);
    ASSERT_EQ(::mknod((badDir + "/in.htm").constData(), S_IFREG | 0644, 0), 0);
    EXPECT_EQ(Find(d, QStringLiteral("*.htm")),
        (QStringList { QString::fromUtf8(" lead blank.htm"), "Neck=1.htm", QString::fromUtf8("Übung für Ärger.htm"),
            QString::fromUtf8("sub dir/ä.htm") }));
    // Qt cannot name these to remove them.
    ::unlink(bad.constData());
    ::unlink((badDir + "/in.htm").constData());
    ::rmdir(badDir.constData());
}

TEST(FindFile, UnreadableFoldersAreSkipped)
{
    QTemporaryDir tmp;
    const QString d = tmp.path();
    Put(d + "/a.htm");
    Put(d + "/locked/secret.htm");
    Put(d + "/z/last.htm");
    ASSERT_EQ(::chmod(QFile::encodeName(d + "/locked").constData(), 0), 0);
    // Root ignores the mode 0 of the folder, so the search runs without root rights. The result is
    // kept until the mode is restored, as an ordinary user could not clear the folder away
    // otherwise.
    const bool ok = RunUnprivileged(d, [&] {
        return Find(d, QStringLiteral("*.htm")) == QStringList { "a.htm", "z/last.htm" };
    });
    ::chmod(QFile::encodeName(d + "/locked").constData(), 0755);
    EXPECT_TRUE(ok);
}
