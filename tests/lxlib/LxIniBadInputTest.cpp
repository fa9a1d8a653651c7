// Damaged, huge or inaccessible settings files: no crash, the load message
// appears, defaults apply, and a failed save leaves the old file as it was.
#include "LxIni.h"

#include "Fakes.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Both prefixes end at the opening quote before the path, so one constant matches messages about
// different files and different causes.
const QString kLoadStart = QStringLiteral("Fehler beim Lesen der Einstellungs-Datei \"");
const QString kSaveStart = QStringLiteral("Fehler beim Speichern der Einstellungs-Datei \"");

QByteArray Utf16(const QString& text) { return TestUtil::Utf16LeWithBom(text); }

// Counts a box only when the text start, the error type and the Retry/Cancel buttons all match. A
// box with the right text but other buttons counts as zero, so the expected counts in the tests
// cover the look of the box as well.
int CountStartingWith(const TFakeMessageBoxes& boxes, const QString& start)
{
    int n = 0;
    for (const auto& s : boxes.Shown)
        n += s.Text.startsWith(start) && s.Type == TMsgDlgType::mtError && s.Buttons == mbRetryCancel;
    return n;
}

// Make gets a path in a fresh temporary folder and may put a file or a folder there. LoadMessage
// tells whether loading that object must show the error box or silently give an empty
// configuration.
struct TBadFile {
    const char* Name;
    std::function<void(const QString& path)> Make;
    bool LoadMessage;
};

TEST(IniBadInput, DamagedFilesGiveTheLoadMessageAndDefaults)
{
    // Two groups: content or objects that cannot be read as settings must raise the message, while
    // an empty file and a lone byte-order mark count as valid files without any values. Both
    // groups end with the default 45.
    const TBadFile cases[] = {
        { "binary garbage",
            [](const QString& p) {
                QByteArray b(64 * 1024, Qt::Uninitialized);
                // The fixed seed gives the same 64 KB in each run, so a failure can be repeated.
                QRandomGenerator gen(42);
                for (auto& c : b)
                    c = char(gen.bounded(256));
                // Guarantees at least one zero byte, whatever the generator delivered.
                b[100] = '\0';
                TestUtil::WriteAll(p, b);
            },
            true },
        { "truncated UTF-16",
            [](const QString& p) {
                // The text has 25 characters, so with the mark it takes 52 bytes. Cutting one
                // leaves 51, and the last UTF-16 unit is only half there.
                TestUtil::WriteAll(p, Utf16(QStringLiteral("[Settings]\r\nInterval=30\r\n")).chopped(1));
            },
            true },
        { "UTF-16 with NUL characters",
            [](const QString& p) { TestUtil::WriteAll(p, QByteArray("\xFF\xFE[\0\0\0S\0]\0", 10)); }, true },
        { "directory", [](const QString& p) { QDir().mkpath(p + "/sub"); }, true },
        { "larger than any settings file",
            [](const QString& p) {
                // Resizing extends the file to 314572800 bytes without writing any data. The 50 MB
                // file in HugeFileAndHugeLineLoadAndSave must still load, so this size has to stay
                // well above that one.
                QFile f(p);
                f.open(QIODevice::WriteOnly);
                f.resize(300ll * 1024 * 1024); // sparse, costs no disk space
            },
            true },
        { "empty file", [](const QString& p) { TestUtil::WriteAll(p, QByteArray()); }, false },
        { "only the byte-order mark", [](const QString& p) { TestUtil::WriteAll(p, QByteArray("\xFF\xFE")); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Settings.ini");
        c.Make(path);
        // Lives longer than ini, so it receives every message from opening the file up to freeing
        // the object.
        TFakeMessageBoxes boxes; // answers Cancel
        TLxIni ini(path);
        // The value written below leaves the object changed. With saving at free left on, its
        // destructor would save and could show a message of its own.
        ini.SetSaveAtFree(false);
        EXPECT_EQ(ini.ReadInteger("Settings", "Interval", 45), 45);
        // Exactly one box: after Cancel the load is not tried again, and the reads that follow do
        // not report the same problem a second time.
        EXPECT_EQ(CountStartingWith(boxes, kLoadStart), c.LoadMessage ? 1 : 0);
        if (c.LoadMessage) {
            EXPECT_TRUE(boxes.Shown[0].Text.contains("*Auslieferungszustand*"));
        }
        // After a failed load the object must still work as an ordinary configuration in memory,
        // not just hand out defaults.
        ini.WriteInteger("Settings", "Interval", 20);
        EXPECT_EQ(ini.ReadInteger("Settings", "Interval", 45), 20);
    }
}

TEST(IniBadInput, MessageTextsAreExact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.ini");
    // A folder at the file's path makes both the load and the save fail for the same reason, so
    // one object produces both messages.
    QDir().mkpath(path);
    TFakeMessageBoxes boxes;
    {
        TLxIni ini(path);
        // The change makes the destructor save at the end of this block, which is what brings up
        // the second box.
        ini.WriteString("S", "a", "1");
    }
    // Stops the test here if a box is missing, because the next checks index the list.
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[0].Text,
        QString::fromUtf8("Fehler beim Lesen der Einstellungs-Datei \"%1\".\r\n\r\nACHTUNG: Wenn Sie diese Meldung "
                          "schließen oder Abbrechen wählen, werden Ihre Programm-Einstellungen auf den "
                          "*Auslieferungszustand* zurückgesetzt.\r\n\r\nAn Stelle der Datei liegt ein Ordner.")
            .arg(path));
    // The two texts differ in more than the verb: here "Abbrechen" stands in quotation marks, in
    // the load message it does not. Both are compared in full, so a shared text for the two would
    // fail.
    EXPECT_EQ(boxes.Shown[1].Text,
        QString::fromUtf8("Fehler beim Speichern der Einstellungs-Datei \"%1\".\r\n\r\nACHTUNG: Wenn Sie diese "
                          "Meldung schließen oder \"Abbrechen\" wählen, werden Ihre Programm-Einstellungen nicht "
                          "gespeichert.\r\n\r\nAn Stelle der Datei liegt ein Ordner.")
            .arg(path));
}

TEST(IniBadInput, GarbageIsReplacedByTheNextSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.ini");
    // The length is given because the literal contains a zero byte that would otherwise end it: 3
    // control bytes plus 7 letters make 10.
    TestUtil::WriteAll(path, QByteArray("\x01\x00\x02garbage", 10));
    TFakeMessageBoxes boxes;
    {
        TLxIni ini(path);
        ini.WriteInteger("Settings", "Interval", 20);
    }
    // Only the new key is in the file. Nothing of the unreadable content is carried over once the
    // load was cancelled and a save follows.
    EXPECT_EQ(TestUtil::ReadAll(path), Utf16("[Settings]\r\nInterval=20\r\n\r\n"));
}

TEST(IniBadInput, HugeFileAndHugeLineLoadAndSave)
{
    QTemporaryDir dir;
    const QString big = dir.filePath("Big.ini");
    {
        // 50 MB in the old code page: the real key first, then filler lines.
        QByteArray data("[Settings]\r\nInterval=30\r\n[Filler]\r\n");
        // The byte E4 is "ä" in the 8-bit code page. The file has no byte-order mark, so the load
        // has to recognise the encoding by itself even at this size.
        const QByteArray line("key=\xE4 some filler text to make the file really large, 1234567890\r\n");
        data.reserve(50 * 1024 * 1024 + line.size());
        // The loop ends with the first line that reaches 52428800 bytes, so the data runs over by
        // less than one line. The reserve above includes that line and avoids copying the buffer
        // as it grows.
        while (data.size() < 50 * 1024 * 1024)
            data += line;
        ASSERT_TRUE(TestUtil::WriteAll(big, data));
    }
    TFakeMessageBoxes boxes;
    {
        TLxIni ini(big);
        EXPECT_EQ(ini.ReadInteger("Settings", "Interval", 45), 30);
        // The filler lines all repeat one key with one value, so this read shows that repeated
        // keys load and that the umlaut was converted.
        EXPECT_EQ(ini.ReadString("Filler", "key", ""),
            QString::fromUtf16(u"ä some filler text to make the file "
                               u"really large, 1234567890"));
    }
    const QString longLine = dir.filePath("Line.ini");
    // One line of 1048579 characters. The "end" at its tail makes a cut-off value differ from the
    // full one.
    const QString value = QString(1024 * 1024, QChar(u'ö')) + "end";
    {
        TLxIni ini(longLine);
        ini.WriteString("S", "long", value);
    }
    {
        // A second object has to read the value from disk; the first would answer from memory.
        TLxIni ini(longLine);
        EXPECT_EQ(ini.ReadString("S", "long", ""), value);
    }
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST(IniBadInput, DirectoryInPlaceOfTheFileFailsTheSaveAndStaysADirectory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.ini");
    // The subfolder makes the folder non-empty and serves as a witness: if the save removed or
    // replaced the folder, "keep" would be gone.
    QDir().mkpath(path + "/keep");
    TFakeMessageBoxes boxes;
    // The answers are used up in order. Cancel ends the load after one box; Retry makes the save
    // run again and fail again, which gives the second save box, and the last Cancel ends it.
    boxes.Answers = { mrCancel, mrRetry, mrCancel }; // load: Cancel; save: Retry, then Cancel
    {
        TLxIni ini(path);
        ini.WriteString("S", "a", "1");
    }
    EXPECT_EQ(CountStartingWith(boxes, kLoadStart), 1);
    EXPECT_EQ(CountStartingWith(boxes, kSaveStart), 2);
    EXPECT_TRUE(QFileInfo(path + "/keep").isDir());
}

// A message box that repairs the file and answers Retry the first time.
class TRepairingBoxes final : public IMessageBoxes {
public:
    explicit TRepairingBoxes(std::function<void()> Repair)
        : FRepair(std::move(Repair))
    {
        // Registers this object as the receiver of all message boxes, so a later instance takes
        // over from an earlier one.
        SetMsgBoxes(this);
    }
    // Clears the registration instead of restoring the previous receiver. After a nested instance
    // is gone, an outer one that is still alive gets no more messages.
    ~TRepairingBoxes() override { SetMsgBoxes(nullptr); }
    int MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons, const QString&, TMsgDlgBtn) override
    {
        Texts << Text;
        // The text was added just before, so the size is 1 on the first call and greater
        // afterwards. From the second call on the answer is Cancel, which keeps a repair that did
        // not help from retrying without end.
        if (Texts.size() > 1)
            return mrCancel;
        FRepair();
        return mrRetry;
    }
    void Beep() override { }
    QStringList Texts;

private:
    std::function<void()> FRepair;
};

TEST(IniBadInput, RetryReadsAndWritesAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.ini");
    QDir().mkpath(path);
    {
        // The repair swaps the folder for a good file, so the retried load must return 30 and not
        // the default 45.
        TRepairingBoxes boxes([&] {
            QDir(path).removeRecursively();
            TestUtil::WriteAll(path, Utf16("[Settings]\r\nInterval=30\r\n"));
        });
        TLxIni ini(path);
        EXPECT_EQ(ini.ReadInteger("Settings", "Interval", 45), 30);
        EXPECT_EQ(boxes.Texts.size(), 1);
        ini.WriteInteger("Settings", "Interval", 31);
        // The folder vanishes before the save; Retry after it is back succeeds.
        QFile::remove(path);
        // A folder now takes the place of the file, so the first attempt to save fails until the
        // repair below removes it.
        QDir().mkpath(path);
        boxes.Texts.clear();
        TRepairingBoxes saveBoxes([&] { QDir(path).removeRecursively(); });
        // Saves explicitly while saveBoxes is alive and its count can be checked, instead of
        // leaving it to the destructor of ini.
        ini.UpdateFile();
        EXPECT_EQ(saveBoxes.Texts.size(), 1);
        // value(0) gives an empty string if no box was shown, so the check fails without reading
        // past the list.
        EXPECT_TRUE(saveBoxes.Texts.value(0).startsWith(kSaveStart));
        // The retried save must clear the mark. Otherwise ini would save once more when freed, at
        // a time when saveBoxes has already cleared the registration.
        EXPECT_FALSE(ini.Changed());
    }
    EXPECT_EQ(TestUtil::ReadAll(path), Utf16("[Settings]\r\nInterval=31\r\n\r\n"));
}

#ifdef Q_OS_UNIX

// Runs Check without root's right to ignore file permissions: as "nobody"
// in a child process when the tests run as root. Check returns its problems.
void RunUnprivileged(const QString& Dir, const std::function<QStringList()>& Check)
{
    // An ordinary user is bound by the permissions anyway, so the check runs directly in this
    // process.
    if (geteuid() != 0) {
        const QStringList problems = Check();
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        return;
    }
    constexpr uid_t kNobody = 65534;
    // Hands the folder to the unprivileged user, who must be able to create files in it and change
    // its permissions.
    ASSERT_EQ(chown(QFile::encodeName(Dir).constData(), kNobody, kNobody), 0);
    // Test failures recorded in the child would be lost with it, so its problems travel back as
    // text through this pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        QByteArray out;
        // The group has to go first: once the user id is given up, the process no longer has the
        // right to change its group.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            out = "cannot drop root rights";
        else
            out = Check().join("\n").toUtf8();
        if (write(fds[1], out.constData(), size_t(out.size())) < 0)
            _exit(2);
        // Leaves without running destructors or the rest of the test program. A normal exit path
        // would let the child delete the temporary folder and report test results a second time.
        _exit(0);
    }
    // As long as the parent holds its own copy of the write end, read never reports the end of the
    // data and the loop below would hang.
    close(fds[1]);
    QByteArray problems;
    char buf[4096];
    // Reads to the end before waiting for the child. The other way round, a report larger than the
    // pipe's buffer would block both processes.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        problems.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A crash, a signal or the exit code 2 after a failed write counts as a failure even if no
    // text arrived.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
}

// LoadMessage also selects the expected value: 45, the default, when the file cannot be read,
// otherwise 30 from the file. The save must fail in each case.
struct TPermissionCase {
    const char* Name;
    QFile::Permissions FilePermissions;
    QFile::Permissions DirPermissions;
    bool LoadMessage;
};

TEST(IniBadInput, FilesWithoutReadOrWritePermission)
{
    const auto rw = QFile::ReadOwner | QFile::WriteOwner;
    // Without the execute right on a folder the files in it cannot be reached at all.
    const auto dirAll = rw | QFile::ExeOwner;
    // The read-only file is the subtle case. On Unix a file can be replaced by renaming if just
    // its folder is writable, yet the save is expected to respect the file's own permission and
    // fail.
    const TPermissionCase cases[] = {
        { "no read or write permission", {}, dirAll, true },
        { "no write permission", QFile::ReadOwner, dirAll, false },
        { "folder not writable", rw, QFile::ReadOwner | QFile::ExeOwner, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Settings.ini");
        const QByteArray old = Utf16("[Settings]\r\nInterval=30\r\n\r\n");
        RunUnprivileged(dir.path(), [&]() {
            QStringList problems;
            // Collects texts instead of using the test macros, because this code may run in the
            // child process of RunUnprivileged.
            auto check = [&](bool ok, const QString& what) {
                if (!ok)
                    problems << what;
            };
            check(TestUtil::WriteAll(path, old), "cannot write the test file");
            // The restrictions come after the file was written, since the folder or the file may
            // refuse writing from here on.
            QFile::setPermissions(path, c.FilePermissions);
            QFile::setPermissions(dir.path(), c.DirPermissions);
            TFakeMessageBoxes boxes;
            {
                TLxIni ini(path);
                const int interval = ini.ReadInteger("Settings", "Interval", 45);
                check(interval == (c.LoadMessage ? 45 : 30), QStringLiteral("read %1").arg(interval));
                check(CountStartingWith(boxes, kLoadStart) == (c.LoadMessage ? 1 : 0), "load message");
                ini.WriteInteger("Settings", "Interval", 20);
            }
            // Stands after the block because the save happens in the destructor of ini. One box
            // means that Cancel ended it.
            check(CountStartingWith(boxes, kSaveStart) == 1, "save message");
            // Gives the rights back so that the file can be read for the comparison and the
            // temporary folder can be removed later.
            QFile::setPermissions(dir.path(), dirAll);
            QFile::setPermissions(path, rw);
            check(TestUtil::ReadAll(path) == old, "old file changed");
            // Hidden files are listed too, so a temporary file that the failed save left behind
            // under a name with a leading dot is found.
            check(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList { "Settings.ini" },
                "left-over files: " + QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' '));
            return problems;
        });
    }
}

#endif

} // namespace
