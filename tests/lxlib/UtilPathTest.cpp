// File names, paths and the program's folders.
#include "Fakes.h"
#include "HelperProgram.h"
#include "LXUtil.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "UtilPrint.h"

#include <gtest/gtest.h>

// Both sides meet in a single separator: a "/" or "./" at the start of Add is taken off before
// joining, so "/x" with "./y" gives "/x/y". An empty side adds no separator, so an empty path with
// "y" stays relative. Without Expand, ".." is kept as text; with it, "/x/a" and "../c/" become
// "/x/c/", and the trailing slash survives.
TEST(UtilPath, ConcatPath)
{
    struct {
        const char* Path;
        const char* Add;
        bool Expand;
        const char* Expected;
    } cases[] = {
        { "/x/", "/y", false, "/x/y" },
        { "/x", "./y", false, "/x/y" },
        { "/x", "y", false, "/x/y" },
        { "/x/", "y/", false, "/x/y/" },
        { "", "y", false, "y" },
        { "/x", "", false, "/x" },
        { "/x", "//y", false, "/x//y" }, // only one separator is taken away
        { "/x", "../y", false, "/x/../y" },
        { "/x", "../y", true, "/y" },
        { "/x/a", "./b/../c/", true, "/x/a/c/" },
        { "/x/a", "../c/", true, "/x/c/" },
        { "/x", "y/../z", true, "/x/z" },
        { "/x", "y..z", true, "/x/y..z" },
        { "/x/..", "y", false, "/x/../y" },
    };
    // The inputs go into the message because the rows share one source line, and a failure would
    // not show which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(
            ConcatPath(QString::fromUtf8(c.Path), QString::fromUtf8(c.Add), c.Expand), QString::fromUtf8(c.Expected))
            << c.Path << " + " << c.Add;
    // The form with three parts follows the same rule at both joints: "Data/" and "/Music" bring
    // two slashes, and one is left.
    EXPECT_EQ(ConcatPath(QStringLiteral("/d"), QStringLiteral("Data/"), QStringLiteral("/Music"), false),
        QStringLiteral("/d/Data/Music"));
    // Expanding works on the whole joined path "/d/e/../Data/x", where ".." removes "e".
    EXPECT_EQ(ConcatPath(QStringLiteral("/d/e"), QStringLiteral("../Data"), QStringLiteral("x"), true),
        QStringLiteral("/d/Data/x"));
    // A relative result is expanded against the current folder.
    EXPECT_EQ(ConcatPath(QStringLiteral("a"), QStringLiteral("../b"), true), QDir::current().absoluteFilePath("b"));
}

// The three functions must agree on where an extension starts: at the last dot behind the last
// slash. So "datei.tar.gz" loses only ".gz", and a name that starts with its only dot is all
// extension.
TEST(UtilPath, FileExtensions)
{
    struct {
        const char* Name;
        // The new extension may come with or without its dot; both ".ini" and "ini" end up as
        // ".ini". An empty one removes the letters but leaves the dot, so use DeleteFileExt to get
        // rid of both.
        const char* NewExt;
        // An empty name stays empty instead of turning into ".ini", while a bare folder "/d/" does
        // become "/d/.ini".
        const char* Changed;
        const char* Deleted;
        // The extension includes its dot, so in these rows Deleted followed by Ext gives the name
        // again.
        const char* Ext;
    } cases[] = {
        { "/a.b/datei", ".ini", "/a.b/datei.ini", "/a.b/datei", "" }, // the dot belongs to a folder
        { "datei.tar.gz", "ini", "datei.tar.ini", "datei.tar", ".gz" },
        { "/d/Neck-1.htm", ".ini", "/d/Neck-1.ini", "/d/Neck-1", ".htm" }, { "/d/x.htm", "", "/d/x.", "/d/x", ".htm" },
        { "/d/", "ini", "/d/.ini", "/d/", "" }, { "/d/.hidden", "ini", "/d/.ini", "/d/", ".hidden" },
        { "", "ini", "", "", "" }, { "a:b.c", "x", "a:b.x", "a:b", ".c" }, // a colon is part of a name here
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.Name);
        EXPECT_EQ(ChangeFileExtLX(name, QString::fromUtf8(c.NewExt)), QString::fromUtf8(c.Changed)) << c.Name;
        EXPECT_EQ(DeleteFileExt(name), QString::fromUtf8(c.Deleted)) << c.Name;
        EXPECT_EQ(ExtractFileExtLX(name), QString::fromUtf8(c.Ext)) << c.Name;
    }
}

// The third argument counts parts from the end. A trailing separator does not count as an empty
// part, and a count beyond the number of parts returns the whole text instead of failing.
TEST(UtilPath, ExtractLastDirAndIsUrl)
{
    EXPECT_EQ(ExtractLastDir(QStringLiteral("/a/b/c/")), QStringLiteral("c"));
    EXPECT_EQ(ExtractLastDir(QStringLiteral("/a/b/c"), QLatin1Char('/'), 2), QStringLiteral("b/c"));
    EXPECT_EQ(ExtractLastDir(QStringLiteral("a/b"), QLatin1Char('/'), 5), QStringLiteral("a/b"));
    // The separator is a free choice, so the function also takes dotted names apart.
    EXPECT_EQ(ExtractLastDir(QStringLiteral("A.Order"), QLatin1Char('.'), 1), QStringLiteral("Order"));
    EXPECT_TRUE(IsURL(QStringLiteral("https://arkwell.de")));
    EXPECT_FALSE(IsURL(QStringLiteral("www.arkwell.de")));
}

// The checks build on each other through the files written in between. The function only proposes
// a name and creates nothing: the call that returns "a_1.txt" while "a.txt" is still free must not
// make the later one skip to "a_2.txt".
TEST(UtilPath, UniqueFileName)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    EXPECT_EQ(UniqueFileName(a, QStringLiteral("_"), 1), a);
    // The last argument asks for a number even though the plain name is free.
    EXPECT_EQ(UniqueFileName(a, QStringLiteral("_"), 1, true), dir.filePath(QStringLiteral("a_1.txt")));
    TestUtil::WriteAll(a, "x");
    EXPECT_EQ(UniqueFileName(a, QStringLiteral("_"), 1), dir.filePath(QStringLiteral("a_1.txt")));
    TestUtil::WriteAll(dir.filePath(QStringLiteral("a_1.txt")), "x");
    EXPECT_EQ(UniqueFileName(a, QStringLiteral("_"), 1), dir.filePath(QStringLiteral("a_2.txt")));
    // The search begins at the given number, so "a 5.txt" is the first candidate and lower numbers
    // are not tried, free or not.
    EXPECT_EQ(UniqueFileName(a, QStringLiteral(" "), 5), dir.filePath(QStringLiteral("a 5.txt")));
    // A folder of that name counts as taken too.
    QDir(dir.path()).mkdir(QStringLiteral("Bilder"));
    // The defaults are a blank as separator and 1 as first number. Without an extension the number
    // goes to the very end.
    EXPECT_EQ(UniqueFileName(dir.filePath(QStringLiteral("Bilder"))), dir.filePath(QStringLiteral("Bilder 1")));
}

// Success is the return value true, also for a folder that was there before; the failures below
// arrive as ELxError and not as false.
TEST(UtilPath, ForceDirectoriesLx)
{
    QTemporaryDir dir;
    const QString chain = dir.filePath(QStringLiteral("a/b/c"));
    // Neither "a" nor "a/b" exists yet, so the missing parents have to be made on the way.
    EXPECT_TRUE(ForceDirectoriesLx(chain));
    EXPECT_TRUE(QFileInfo(chain).isDir());
    EXPECT_TRUE(ForceDirectoriesLx(chain + QLatin1Char('/'))); // exists already

    try {
        // The bad name sits in the middle of the path, so checking only the last part would not
        // find it.
        ForceDirectoriesLx(dir.filePath(QStringLiteral("a/Ordner /x")));
        // Reached only when nothing was thrown. ADD_FAILURE records the error and lets the test go
        // on to the checks below.
        ADD_FAILURE() << "no error for a name ending with a blank";
    } catch (const ELxError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ordernamen dürfen nicht mit einem Leerzeichen enden."));
    }
    // The name has to be refused before its folder is made; otherwise a folder with a trailing
    // blank would stay behind after the error.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a/Ordner "))));

    // A file in the way is a system failure with the system's reason.
    TestUtil::WriteAll(dir.filePath(QStringLiteral("datei")), "x");
    const QString blocked = dir.filePath(QStringLiteral("datei/unter"));
    try {
        ForceDirectoriesLx(blocked);
        ADD_FAILURE() << "no error for a file in the way";
    } catch (const ELxError& e) {
        const QString head = QStringLiteral("Fehler beim Erstellen des Ordners \"%1\":\r\n").arg(blocked);
        // Only the head is compared, because the reason after it comes from the system and may
        // differ between machines.
        EXPECT_TRUE(e.Message().startsWith(head)) << e.what();
        // The head alone is not enough: a longer text proves that some reason follows it.
        EXPECT_GT(e.Message().size(), head.size());
    }
}

// Where ForceDirectoriesLx throws, this function returns false and tells the user in one error
// box. The input is checked as text first, and the first objection decides which message appears.
TEST(UtilPath, ForceDirectoriesMsgXChecksTheInput)
{
    const QString field = QStringLiteral("Eigene Übungen");
    struct {
        QString Dir;
        // Positions count from 1 and name the first offending character: in "/home/a*b" the "*" is
        // the eighth. A doubled slash is reported at its second slash, which is position 7 in
        // "/home//x".
        QString Message;
    } cases[] = {
        { QString(), QStringLiteral("Bitte geben Sie unter \"Eigene Übungen\" einen Ordner an!") },
        { QStringLiteral("/home/a*b"),
            QStringLiteral("Der unter \"Eigene Übungen\" angegebene Ordner \"/home/a*b\" enthält an Position 8 das "
                           "ungültige Zeichen \"*\".") },
        { QStringLiteral("/x/\"y\""),
            QStringLiteral("Der unter \"Eigene Übungen\" angegebene Ordner \"/x/\"y\"\" enthält an Position 4 das "
                           "ungültige Zeichen \"\"\".") },
        { QStringLiteral("/x\ty"),
            QStringLiteral("Der unter \"Eigene Übungen\" angegebene Ordner \"/x\ty\" enthält an Position 3 das "
                           "ungültige Zeichen \"\t\".") },
        // Invalid characters come before the missing root.
        { QStringLiteral("a|b"),
            QStringLiteral("Der unter \"Eigene Übungen\" angegebene Ordner \"a|b\" enthält an Position 2 das "
                           "ungültige Zeichen \"|\".") },
        { QStringLiteral("Musik/Ordner"),
            QStringLiteral("Der unter \"Eigene Übungen\" angegebene Ordner \"Musik/Ordner\" enthält kein gültiges "
                           "Laufwerk oder keinen gültigen UNC-Servernamen. Bitte ergänzen Sie eine dieser Angaben.") },
        { QStringLiteral("/home//x"),
            QStringLiteral("Der unter \"Eigene Übungen\" angegebene Ordner \"/home//x\" enthält an Position 7 das "
                           "ungültige Zeichen \"/\".") },
    };
    for (const auto& c : cases) {
        // A new recorder for each row, so the count of one box belongs to this row alone.
        TFakeMessageBoxes boxes;
        EXPECT_FALSE(ForceDirectoriesMsgX(c.Dir, field));
        // ASSERT and not EXPECT, since reading Shown[0] from an empty list would be undefined
        // behaviour.
        ASSERT_EQ(boxes.Shown.size(), 1u) << qPrintable(c.Dir);
        EXPECT_EQ(boxes.Shown[0].Text, c.Message);
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes.Shown[0].Buttons, TMsgDlgButtons(mbOK));
    }
    // The check alone returns the message, and an empty text means no objection. Colon, umlaut and
    // blank are valid inside a folder name, unlike "*" or "|".
    EXPECT_TRUE(CheckDirectoryInput(QStringLiteral("/home/a:b/Ü x"), field).isEmpty());
}

// The blocks run in a fixed order: the refusal needs the target to be missing, the consent then
// creates it, and the repeated call relies on it being there. The last argument switches on the
// question before creating.
TEST(UtilPath, ForceDirectoriesMsgXCreates)
{
    QTemporaryDir dir;
    const QString field = QStringLiteral("Musik");
    const QString target = dir.filePath(QStringLiteral("neu/Musik"));
    {
        // Declined: the user's own message, nothing created.
        TFakeMessageBoxes boxes;
        boxes.Answers = { mrNo };
        EXPECT_FALSE(ForceDirectoriesMsgX(target, field, QStringLiteral("Dann eben nicht."), true));
        // First the question, then the text passed as third argument, which explains to the user
        // why nothing goes on.
        ASSERT_EQ(boxes.Shown.size(), 2u);
        EXPECT_EQ(boxes.Shown[0].Text,
            QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden. Soll er erstellt werden?").arg(target));
        EXPECT_EQ(boxes.Shown[0].Buttons, mbYesNo);
        EXPECT_EQ(boxes.Shown[1].Text, QStringLiteral("Dann eben nicht."));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    {
        TFakeMessageBoxes boxes;
        boxes.Answers = { mrYes };
        EXPECT_TRUE(ForceDirectoriesMsgX(target, field, QString(), true));
        EXPECT_EQ(boxes.Shown.size(), 1u);
        EXPECT_TRUE(QFileInfo(target).isDir());
        // An existing folder: no question at all.
        EXPECT_TRUE(ForceDirectoriesMsgX(target, field, QString(), true));
        // The recorder is still the one from the call before, so an unchanged count of 1 proves
        // that the second call asked nothing.
        EXPECT_EQ(boxes.Shown.size(), 1u);
    }
    {
        TFakeMessageBoxes boxes;
        TestUtil::WriteAll(dir.filePath(QStringLiteral("datei")), "x");
        const QString blocked = dir.filePath(QStringLiteral("datei/x"));
        // Without the last argument there is no question, so the only box is the error. The reason
        // is given as unknown here, while ForceDirectoriesLx passes on the system's reason for the
        // same obstacle.
        EXPECT_FALSE(ForceDirectoriesMsgX(blocked, field));
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_TRUE(boxes.Shown[0].Text.startsWith(
            QStringLiteral("Der unter \"Musik\" angegebene Ordner \"%1\" konnte aus unbekanntem Grund nicht erstellt "
                           "werden. Er könnte ungültig oder schreibgeschützt sein.")
                .arg(blocked)));
    }
}

// SetAppDir changes a setting of the whole process, so the test has to take it back at the end.
TEST(UtilPath, AppDirAndOverride)
{
    SetAppDir(QStringLiteral("/opt/movendo"));
    // The folder comes back with a slash at its end even if it was set without one, so a name can
    // be appended directly.
    EXPECT_EQ(AppDir(), QStringLiteral("/opt/movendo/"));
    EXPECT_EQ(AppDirAnd(QStringLiteral("Data/Audio/Bereit.mp3")), QStringLiteral("/opt/movendo/Data/Audio/Bereit.mp3"));
    EXPECT_EQ(AppDirAnd(QStringLiteral("Data"), QStringLiteral("Music")), QStringLiteral("/opt/movendo/Data/Music"));
    // AppDirAnd resolves "..": it takes away the last folder of the program's path before
    // "share/x" follows.
    EXPECT_EQ(AppDirAnd(QStringLiteral("../share/x")), QStringLiteral("/opt/share/x"));
    // An empty name ends the override. Without this call later tests in the same process would
    // still get the folder set above.
    SetAppDir(QString());
    // Without "Data" beside the test program it is the program's folder.
    EXPECT_EQ(AppDir(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

// One tree holds three layouts: a build folder with "Data" beside the program, an installation
// with "Data" under "share", and a folder with neither.
TEST(UtilPath, AppDirFindsTheDataFolder)
{
    QTemporaryDir root;
    const QString r = root.path();
    QDir(r).mkpath(QStringLiteral("build/bin/Data"));
    QDir(r).mkpath(QStringLiteral("usr/bin"));
    QDir(r).mkpath(QStringLiteral("usr/share/movendo/Data"));
    QDir(r).mkpath(QStringLiteral("loose"));
    EXPECT_EQ(FindAppDirFor(r + QStringLiteral("/build/bin")), r + QStringLiteral("/build/bin/"));
    // The search goes from "usr/bin" up to "usr" and down into "share". The result is the folder
    // that contains "Data", not "Data" itself.
    EXPECT_EQ(FindAppDirFor(r + QStringLiteral("/usr/bin")), r + QStringLiteral("/usr/share/movendo/"));
    EXPECT_EQ(FindAppDirFor(r + QStringLiteral("/loose")), r + QStringLiteral("/loose/"));
}

// The place beside the program is tried first, then "../lib" with its subfolder. If neither has
// the file, the path beside the program is returned anyway, so a caller must expect a path to
// nothing.
TEST(UtilPath, HelperProgramBesideOrInstalled)
{
    QTemporaryDir root;
    const QString r = root.path();
    // Makes the parent folders and an empty file. The ASSERT inside leaves only the lambda, not
    // the test, but the failure is still recorded.
    const auto touch = [&](const QString& Rel) {
        QDir(r).mkpath(QFileInfo(r + QLatin1Char('/') + Rel).path());
        QFile f(r + QLatin1Char('/') + Rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(QStringLiteral("build/bin/movendo-player"));
    touch(QStringLiteral("build/lib/movendo/movendo-player")); // beside wins
    touch(QStringLiteral("usr/lib/movendo/movendo-player"));
    QDir(r).mkpath(QStringLiteral("usr/bin"));
    QDir(r).mkpath(QStringLiteral("odd/bin/movendo-player")); // a folder is no program
    QDir(r).mkpath(QStringLiteral("loose"));
    const struct {
        const char* ExeDir;
        // For "odd" and "loose" this is the fallback path: no file lies there.
        const char* Found;
    } cases[] = {
        { "build/bin", "build/bin/movendo-player" },
        { "usr/bin", "usr/lib/movendo/movendo-player" },
        { "odd/bin", "odd/bin/movendo-player" },
        { "loose", "loose/movendo-player" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindHelperProgram(QStringLiteral("movendo-player"), r + QLatin1Char('/') + QLatin1String(c.ExeDir)),
            r + QLatin1Char('/') + QLatin1String(c.Found))
            << c.ExeDir;
}

TEST(UtilPath, SettingsLocations)
{
    const QString roaming = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Has to stop the test: with an empty location the removal below would aim at a folder
    // directly under the root.
    ASSERT_FALSE(roaming.isEmpty());
    // An earlier run leaves this folder behind, because GetPrivateAppDataDir creates it. It must
    // be gone for the check that GetExceptIniFile only names a file and creates nothing.
    QDir(roaming + QStringLiteral("/Arkwell")).removeRecursively();

    EXPECT_EQ(GetExceptIniFile(QStringLiteral("Arkwell")), roaming + QStringLiteral("/Arkwell/Except.ini"));
    EXPECT_FALSE(QFileInfo::exists(roaming + QStringLiteral("/Arkwell")));

    // Must come after the check above, since this call does create its folder.
    EXPECT_EQ(GetPrivateAppDataDir(), roaming + QStringLiteral("/Arkwell/Movendo"));
    EXPECT_TRUE(QFileInfo(roaming + QStringLiteral("/Arkwell/Movendo")).isDir());
    EXPECT_EQ(GetIniName(), roaming + QStringLiteral("/Arkwell/Movendo/Settings.ini"));
    // An empty name gives the base folder itself, without a slash at the end.
    EXPECT_EQ(GetAppDataDir(QString()), roaming);
    // The folder part is created even when a file inside it is asked for, so the caller can write
    // the file at once.
    EXPECT_EQ(GetAppDataDir(QStringLiteral("A/B"), QStringLiteral("c.ini")), roaming + QStringLiteral("/A/B/c.ini"));
    EXPECT_TRUE(QFileInfo(roaming + QStringLiteral("/A/B")).isDir());
    QDir(roaming + QStringLiteral("/A")).removeRecursively();
}
