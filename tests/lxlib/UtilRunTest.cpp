// Running files, folders and web addresses.
#include "FakeOpener.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "TestUtil.h"
#include "UtilPrint.h"
#include "shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Records what would be opened or started; opens what Accept allows.
class TFakeShell final : public IShell {
public:
    // Installs itself for the whole process, so code under test reaches this object without being
    // handed it. Keep only one alive at a time: the destructor sets nullptr and does not bring
    // back an earlier shell.
    TFakeShell() { SetShell(this); }
    ~TFakeShell() override { SetShell(nullptr); }
    bool OpenUrl(const QUrl& Url) override
    {
        // Recorded before Accept is asked, so refused addresses are in the list too and a test can
        // see what was tried.
        Opened << Url.toString();
        return Accept(Url);
    }
    bool StartDetached(const QString& Program, const QStringList& Arguments, const QString& WorkDir) override
    {
        Started.push_back({ Program, Arguments, WorkDir });
        // The start is recorded whether or not it is reported as successful; nothing is really
        // started.
        return StartOk;
    }
    struct TStart {
        QString Program;
        QStringList Arguments;
        QString WorkDir;
    };
    std::function<bool(const QUrl&)> Accept = [](const QUrl&) { return true; };
    bool StartOk = true;
    QStringList Opened;
    std::vector<TStart> Started;
};

// Writes a small shell script and makes it executable. Tests use it both as a program to run and
// as a document that merely has the execute bit.
QString Script(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    TestUtil::WriteAll(path, "#!/bin/sh\n" + body + "\n");
    // Adds the owner's execute bits to the present ones, because a newly written file normally has
    // none.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

const QString UrlError = QStringLiteral(
    "Die Internetadresse \"%1\" konnte nicht geöffnet werden.\r\n\r\nWenn Sie der Meinung sind, dass diese eine "
    "gültige Internetadresse ist, geben Sie diese bitte in die Adresszeile Ihres Internetbrowsers ein. Ansonsten "
    "korrigieren Sie die Adresse, wenn möglich.");

} // namespace

// The codes follow the Windows convention for ShellExecute: up to 32 is an error, anything above
// is success. The text is followed by a line break and the file name.
TEST(UtilRun, ShellErrorTexts)
{
    const QString f = QStringLiteral("/home/u/Übung.xyz");
    struct {
        // Codes without a text of their own, such as 17 and -2, get the general sentence with the
        // number in it.
        int Code;
        QString Text;
    } cases[] = {
        { 0, QStringLiteral("Zu wenig Speicher.") },
        { 2, QStringLiteral("Die Datei wurde nicht gefunden.") },
        { 3, QStringLiteral("Das Verzeichnis wurde nicht gefunden.") },
        { 5, QStringLiteral("Der Zugriff auf die Datei wurde vom Betriebssystem verweigert.") },
        { 16,
            QStringLiteral("Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten, die "
                           "nicht als nur lesbar  gekennzeichnet waren, zu laden.") },
        { 31, QStringLiteral("Es wurde kein Programm gefunden, das Dateien des Typs \".xyz\" ausführen kann.") },
        { 32, QStringLiteral("Die angegebene DLL wurde nicht gefunden.") },
        { 17, QStringLiteral("Fehler 17: Datei konnte nicht ausgeführt werden.") },
        { -2, QStringLiteral("Fehler -2: Datei konnte nicht ausgeführt werden.") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetShellExecuteError(c.Code, f), c.Text + QStringLiteral("\r\n") + f) << c.Code;
    // 33 is the first success value, so there is nothing to report and not even the file name is
    // returned.
    EXPECT_EQ(GetShellExecuteError(33, f), QString());
    // The dot belongs to the folder "a.b", so the file has no type and the quotes stay empty.
    EXPECT_EQ(GetShellExecuteError(31, QStringLiteral("/a.b/ohne")),
        QStringLiteral("Es wurde kein Programm gefunden, das Dateien des Typs \"\" ausführen kann.\r\n/a.b/ohne"));
}

TEST(UtilRun, RunFileFailuresShowTheShellError)
{
    QTemporaryDir dir;
    TFakeShell shell;
    // The desktop refuses everything, so the existing file "notiz.xyz" fails with 31, the code for
    // a type without a program.
    shell.Accept = [](const QUrl&) { return false; };
    TestUtil::WriteAll(dir.filePath(QStringLiteral("notiz.xyz")), "x");
    struct {
        QString File;
        QString UserMsg;
        // What is missing decides the code: 2 if only the file is absent, 3 if its folder is
        // absent too. An empty name counts as a file not found.
        int Code;
    } cases[] = {
        { dir.filePath(QStringLiteral("fehlt.exe")), QString(), 2 },
        { dir.filePath(QStringLiteral("fehlt/datei.txt")), QString(), 3 },
        { dir.filePath(QStringLiteral("notiz.xyz")), QStringLiteral("Bitte öffnen Sie die Datei selbst."), 31 },
        { QString(), QString(), 2 },
    };
    for (const auto& c : cases) {
        TFakeMessageBoxes boxes;
        EXPECT_FALSE(RunFile(c.File, QString(), c.UserMsg));
        // The code is kept after the call, which is how a caller learns the reason behind a plain
        // false.
        EXPECT_EQ(LastShellExecuteResult(), c.Code);
        QString expected = GetShellExecuteError(c.Code, c.File);
        // The caller's own message goes on a new line below the system text and does not replace
        // it.
        if (!c.UserMsg.isEmpty())
            expected += QStringLiteral("\r\n") + c.UserMsg;
        EXPECT_EQ(boxes.Texts(), QStringList { expected });
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
        // RunFileInt reports the same code and shows nothing.
        EXPECT_EQ(RunFileInt(c.File), c.Code);
        EXPECT_EQ(boxes.Shown.size(), 1u);
    }
}

TEST(UtilRun, DocumentsAndFoldersOpenWithTheirProgram)
{
    QTemporaryDir dir;
    TFakeShell shell;
    TFakeMessageBoxes boxes;
    // The blanks would break the name apart if it were treated as a command line; as a file URL it
    // stays whole.
    const QString doc = dir.filePath(QStringLiteral("Hilfe mit Leerzeichen.html"));
    TestUtil::WriteAll(doc, "<p>x</p>");
    EXPECT_TRUE(RunFile(doc));
    EXPECT_EQ(RunFileInt(doc), SE_SUCCESS);
    EXPECT_TRUE(ExploreFolder(dir.path()));
    // The expected URLs are built the same way as the recorded ones, so the notation of blanks and
    // umlauts cannot cause a difference.
    EXPECT_EQ(shell.Opened,
        (QStringList { QUrl::fromLocalFile(doc).toString(), QUrl::fromLocalFile(doc).toString(),
            QUrl::fromLocalFile(dir.path()).toString() }));
    EXPECT_TRUE(shell.Started.empty());

    // A missing folder is code 3, even though its parent exists; for a missing file in the same
    // place RunFile reports 2.
    EXPECT_FALSE(ExploreFolder(dir.filePath(QStringLiteral("fehlt"))));
    EXPECT_EQ(boxes.Texts(), QStringList { GetShellExecuteError(3, dir.filePath(QStringLiteral("fehlt"))) });
    EXPECT_TRUE(boxes.Shown.size() == 1);
}

TEST(UtilRun, ProgramsGetTheirArgumentsAsAListWithoutAShell)
{
    QTemporaryDir dir;
    TFakeShell shell;
    TFakeMessageBoxes boxes;
    const QString prog = Script(dir, QStringLiteral("werkzeug"), "exit 0");
    // Quotes only group, so "b c" becomes one argument. The rest is split at the blank into
    // "$(touch" and "x);rm", and as no shell reads them, the special characters stay plain text.
    EXPECT_TRUE(RunFile(prog, QStringLiteral("-a \"b c\" $(touch x);rm"), QString(), TRunAs::raProgram));
    ASSERT_EQ(shell.Started.size(), 1u);
    EXPECT_EQ(shell.Started[0].Program, prog);
    EXPECT_EQ(shell.Started[0].Arguments,
        (QStringList {
            QStringLiteral("-a"), QStringLiteral("b c"), QStringLiteral("$(touch"), QStringLiteral("x);rm") }));
    // With no folder given, the program starts in its own. Comparing as QDir ignores differences
    // such as a trailing slash.
    EXPECT_EQ(QDir(shell.Started[0].WorkDir), QDir(dir.path()));

    // A name that looks like a command line is just a missing file.
    EXPECT_FALSE(RunCmd(prog + QStringLiteral(" ; touch ") + dir.filePath(QStringLiteral("x"))));
    EXPECT_EQ(LastShellExecuteResult(), 3); // its "folder" does not exist
    // Still the one start from the first call.
    EXPECT_EQ(shell.Started.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));

    shell.StartOk = false;
    EXPECT_FALSE(RunFile(prog, QString(), QString(), TRunAs::raProgram));
    // A program that exists but cannot be started gives 11, which sets it apart from a missing
    // one.
    EXPECT_EQ(LastShellExecuteResult(), 11);
    // A failed start must not fall back to opening the program as a document.
    EXPECT_TRUE(shell.Opened.isEmpty());
}

// The execute bit is on every file of a FAT, NTFS or exFAT drive: a page
// with it opens in its program like any page, also when it begins like a
// script; only what the caller names as a program is started.
TEST(UtilRun, DocumentsWithTheExecuteBitOpenAndAreNeverRun)
{
    QTemporaryDir dir;
    TFakeShell shell;
    TFakeMessageBoxes boxes;
    const QString page = Script(dir, QStringLiteral("Übung.htm"), "exit 0");
    // Without an extension only the first line and the execute bit hint at a program, and neither
    // may decide.
    const QString bare = Script(dir, QStringLiteral("Liesmich"), "exit 0");
    const QString url = QUrl::fromLocalFile(page).toString();

    EXPECT_TRUE(RunFile(page, QStringLiteral("--x")));
    EXPECT_TRUE(RunCmd(page));
    EXPECT_EQ(RunFileInt(page), SE_SUCCESS);
    // Asking to wait changes nothing for a document: it is opened, and the result is a success
    // value.
    EXPECT_EQ(RunFileInt(page, QString(), QString(), true), 33);
    EXPECT_TRUE(ShellExecuteAndWait(QStringLiteral("open"), page, QString(), true));
    EXPECT_TRUE(RunFile(bare));
    // Five calls took the page, one the bare file. The order shows that none of these ways in
    // starts a program.
    EXPECT_EQ(shell.Opened, (QStringList { url, url, url, url, url, QUrl::fromLocalFile(bare).toString() }));
    EXPECT_TRUE(shell.Started.empty());
    EXPECT_TRUE(boxes.Shown.empty());

    // A bare name is a document in the working folder, or a program on the
    // search path when the caller asks for one.
    shell.Opened.clear();
    // "sh" is normally on the search path, but without raProgram the path is not searched, so the
    // name is a missing file.
    EXPECT_FALSE(RunFile(QStringLiteral("sh")));
    EXPECT_EQ(LastShellExecuteResult(), 2);
    EXPECT_TRUE(shell.Opened.isEmpty());
    EXPECT_TRUE(RunFile(QStringLiteral("sh"), QStringLiteral("-c true"), QString(), TRunAs::raProgram));
    ASSERT_EQ(shell.Started.size(), 1u);
    // Only the end is compared, because the folder of "sh" differs between systems.
    EXPECT_TRUE(shell.Started[0].Program.endsWith(QStringLiteral("/sh")));
    EXPECT_EQ(shell.Started[0].Arguments, (QStringList { QStringLiteral("-c"), QStringLiteral("true") }));
}

// No fake shell is installed here: the scripts really run, and their output file shows what
// reached them.
TEST(UtilRun, WaitingRunsTheProgramAndKeepsEventsFlowing)
{
    QTemporaryDir dir;
    TFakeMessageBoxes boxes;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The pause makes the script outlast the timer below. It then writes its working folder and
    // its first argument to the file named by the second.
    const QString ok = Script(dir, QStringLiteral("ok.sh"), "sleep 0.3; pwd > \"$2\"; printf %s \"$1\" >> \"$2\"");
    const QString fails = Script(dir, QStringLiteral("fails.sh"), "exit 3");

    bool timerFired = false;
    // It can fire only if events are processed during the wait: it is due after 50 ms, while the
    // script sleeps for 300 ms.
    QTimer::singleShot(50, [&] { timerFired = true; });
    EXPECT_EQ(RunFileInt(ok, QStringLiteral("\"$(id)\" ") + out, QString(), true, TRunAs::raProgram), 33);
    EXPECT_TRUE(timerFired);
    // The first line proves the working folder, compared in canonical form because the temporary
    // folder may be reached through a link. The second proves that "$(id)" arrived as text and was
    // not executed.
    EXPECT_EQ(TestUtil::ReadAll(out), QDir(dir.path()).canonicalPath().toUtf8() + "\n$(id)");

    // The program's exit code 3 is not passed on; a failure while waiting is reported as -2.
    EXPECT_EQ(
        RunFileInt(fails, QString(), QStringLiteral("Die Installation ist fehlgeschlagen."), true, TRunAs::raProgram),
        -2);
    // Here the caller's message stands alone, without the system text that RunFile puts before it.
    EXPECT_EQ(boxes.Texts(), QStringList { QStringLiteral("Die Installation ist fehlgeschlagen.") });
    EXPECT_FALSE(
        ShellExecuteAndWait(QStringLiteral("open"), fails, QString(), true, true, QString(), TRunAs::raProgram));
    EXPECT_TRUE(ShellExecuteAndWait(QStringLiteral("open"), fails, QString(), false, true, QString(), TRunAs::raProgram)
            == false
        || LastShellExecuteResult() > 32);
    // When waiting, a missing program also gives -2 and not 2, so the result does not tell the two
    // failures apart.
    EXPECT_EQ(RunFileInt(dir.filePath(QStringLiteral("fehlt")), QString(), QString(), true, TRunAs::raProgram), -2);
}

TEST(UtilRun, RunUrlTriesWwwAndReports)
{
    TFakeShell shell;
    // Stands for a desktop that opens web addresses but has no program for mail.
    shell.Accept
        = [](const QUrl& u) { return u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"); };
    TFakeMessageBoxes boxes;

    EXPECT_TRUE(RunURL(QStringLiteral("https://www.arkwell.de/movendo")));
    EXPECT_TRUE(RunURL(QStringLiteral("arkwell.de")));
    EXPECT_TRUE(RunURL(QStringLiteral("WWW.arkwell.de")));
    EXPECT_EQ(shell.Opened,
        (QStringList { QStringLiteral("https://www.arkwell.de/movendo"), QStringLiteral("http://www.arkwell.de"),
            QStringLiteral("http://www.arkwell.de") }));
    EXPECT_TRUE(boxes.Shown.empty());

    shell.Opened.clear();
    EXPECT_FALSE(RunURL(QStringLiteral("mailto:info@arkwell.de"))); // refused by the desktop
    EXPECT_EQ(shell.Opened, QStringList { QStringLiteral("mailto:info@arkwell.de") });
    EXPECT_EQ(boxes.Texts(), QStringList { UrlError.arg(QStringLiteral("mailto:info@arkwell.de")) });
    // With false as second argument the failure is only returned; the count below stays at the one
    // box shown before.
    EXPECT_FALSE(RunURL(QStringLiteral("mailto:x"), false));
    EXPECT_EQ(boxes.Shown.size(), 1u);
}

TEST(UtilRun, RunCmdOpensAddressesAndFiles)
{
    QTemporaryDir dir;
    TFakeShell shell;
    TFakeMessageBoxes boxes;
    // Taken as an address although it has no scheme, and not looked up as a file.
    EXPECT_TRUE(RunCmd(QStringLiteral("www.arkwell.de/feedback/movendo")));
    EXPECT_EQ(shell.Opened, QStringList { QStringLiteral("http://www.arkwell.de/feedback/movendo") });

    shell.Accept = [](const QUrl&) { return false; };
    EXPECT_FALSE(RunCmd(QStringLiteral("https://arkwell.de"), QStringLiteral("Bitte später erneut versuchen.")));
    // After an address error the caller's hint is set off by an empty line; after a file error, as
    // below, it follows on the next line.
    EXPECT_EQ(boxes.Texts(),
        QStringList { UrlError.arg(QStringLiteral("https://arkwell.de"))
            + QStringLiteral("\r\n\r\nBitte später erneut versuchen.") });

    // Empties the record, so that the next comparison covers only the box of the missing file.
    boxes.Shown.clear();
    const QString missing = dir.filePath(QStringLiteral("Setup.run"));
    EXPECT_FALSE(RunCmd(missing, QStringLiteral("Hinweis")));
    EXPECT_EQ(boxes.Texts(), QStringList { GetShellExecuteError(2, missing) + QStringLiteral("\r\nHinweis") });
}

// A document handed to the desktop's real opener (a script of the test):
// when the opener fails, the box names the file, says why and offers the
// folder, which "Ja" opens.
TEST(UtilRun, ADocumentTheOpenerCannotOpenIsNamedAndItsFolderOffered)
{
    // Reason is a part of the message expected for this kind of failure. It stays empty for the
    // opener that succeeds, where no box is read.
    struct TCase {
        TFakeOpener::TKind Kind;
        int Answer;
        const char* Reason;
    };
    for (const TCase& c : { TCase { TFakeOpener::okExits0, mrNo, "" },
             TCase { TFakeOpener::okExitsNonZero, mrYes, "meldet den Fehler 4" },
             TCase { TFakeOpener::okMissing, mrNo, "kein Programm eingerichtet" } }) {
        SCOPED_TRACE(c.Reason);
        QTemporaryDir dir;
        // The file lies in a subfolder, so the folder offered later can be told from the temporary
        // folder itself.
        const QString file = dir.filePath(QStringLiteral("Hilfe/index.html"));
        TestUtil::WriteAll(file, "<html></html>");
        TFakeOpener opener(dir.path(), c.Kind);
        TFakeMessageBoxes boxes;
        boxes.Answers.push_back(c.Answer);
        const bool ok = OpenDocumentOrOfferFolder(file);
        // The result speaks only of the document: it is false even if the user then has the folder
        // opened.
        EXPECT_EQ(ok, c.Kind == TFakeOpener::okExits0);
        if (ok) {
            EXPECT_TRUE(boxes.Shown.empty());
            EXPECT_EQ(opener.Calls(), QStringList { file });
            // The checks below concern the failure box, which a successful opener does not
            // produce.
            continue;
        }
        ASSERT_FALSE(boxes.Shown.empty());
        const QString text = boxes.Shown[0].Text;
        // The message is checked in three pieces: the file at the start, the reason somewhere
        // inside, the question at the end. The full wording of the reason is left open.
        EXPECT_TRUE(text.startsWith("Die Datei \"" + file + "\" konnte nicht geöffnet werden.\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Reason))) << text.toStdString();
        EXPECT_TRUE(text.endsWith("\r\n\r\nSoll der Ordner geöffnet werden, in dem die Datei liegt?"));
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes.Shown[0].Buttons, TMsgDlgButtons(mbYesNo));
        if (c.Answer == mrYes) { // the folder goes to the same opener
            // The first entry is the failed attempt with the file, the second the folder that "Ja"
            // asked for.
            EXPECT_EQ(opener.Calls(), (QStringList { file, dir.filePath(QStringLiteral("Hilfe")) }));
        } else {
            // After a No the question must stay the only box, with no further error behind it.
            EXPECT_EQ(boxes.Shown.size(), 1u);
        }
    }
}

// An argument matches if it equals the name as a whole, ignoring case, after one leading "/" or
// "-" is removed. A longer word such as "debugger" does not match, and the position in the list
// does not matter.
TEST(UtilRun, HasParam)
{
    const QString param = QStringLiteral("debug");
    struct {
        QStringList Args;
        bool Expected;
    } cases[] = {
        { { QStringLiteral("/debug") }, true },
        { { QStringLiteral("-DEBUG") }, true },
        { { QStringLiteral("debug") }, true },
        { { QStringLiteral("x"), QStringLiteral("Debug") }, true },
        { { QStringLiteral("--debug") }, false }, // only one leading sign goes
        { { QStringLiteral("debugger") }, false },
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasParam(param, c.Args), c.Expected) << qPrintable(c.Args.join(' '));
    EXPECT_FALSE(HasParam(QStringLiteral("debug"))); // the test program got no such argument
}
