// The history's file in bad states, against real SQLite files: locked by
// another connection, read-only, damaged, a full disk. Nothing the user did
// is lost, the program goes on, and each case is told once.
//
// The read-only and full-disk cases run this test program again as a child
// (as an ordinary user, or with the write-failure shim preloaded); the
// child's part is a test registered only there.
#include "Fakes.h"
#include "HistoryQueries.h"
#include "HistoryTestUtil.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace HistoryDb;

// The clocks of these tests stand on this day too, so the date 2026-12-14 in the expected names of
// moved files comes from here and has to change with it.
const QDate kToday(2026, 12, 14);

THistoryEvent Event(int Minute)
{
    // Minute has to lie between 0 and 59: QTime(9, 60) would be an invalid time. Callers with
    // larger counts wrap it themselves.
    THistoryEvent e;
    e.At = DT::FromQDateTime(QDateTime(kToday, QTime(9, Minute)));
    e.Kind = hkNaturalBreak;
    return e;
}

// A history file with Count events, closed.
void MakeHistory(const QString& File, int Count)
{
    // The store is a local object, so it is gone before the caller reads the file's bytes or opens
    // it with another connection. The ASSERT below returns without a value, which is why this
    // helper is void.
    THistoryStore store(File);
    // Minutes repeat once Count passes 60: 3000 events put 50 on each minute of the hour. Events
    // with equal times are wanted as separate rows.
    for (int i = 0; i < Count; ++i)
        store.Append(Event(i % 60));
    ASSERT_TRUE(store.Flush());
}

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// never compares equal to an empty one.
QByteArray Bytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What the child part reports on its standard output.
struct TChild {
    // -1 stands for "not reported". The tests expect no negative number, so a child that crashed,
    // hung or printed nothing cannot pass by accident.
    int ExitCode = -1;
    int Pending = -1;
    int Failure = -1;
    int Notices = -1;
    QString Output;
};

// Runs one test of the HistoryChild suite in a new process and reads its report line. Prefix is a
// command with its arguments to put before the program (empty: start it directly), Env holds
// "NAME=value" entries that override the inherited environment.
TChild RunChild(const QString& Test, const QString& File, const QStringList& Prefix, const QStringList& Env)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This variable does two jobs: it names the file to write, and its presence makes the child
    // register its test at all.
    env.insert(QStringLiteral("MOVENDO_HISTORY_FILE"), File);
    // Matters only in a build with AddressSanitizer: a preloaded shim comes before the sanitizer's
    // runtime, which would otherwise refuse to start, and a leak report would change the exit
    // code.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
    // Split at the first "=" only; section 1 to the end keeps further equals signs in the value.
    for (const QString& kv : Env)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    const QStringList args = { QStringLiteral("--gtest_filter=HistoryChild.") + Test };
    // With a prefix, its first entry is the program to start and the rest are its arguments,
    // followed by this test program's path and the filter.
    if (Prefix.isEmpty())
        p.start(QCoreApplication::applicationFilePath(), args);
    else
        p.start(Prefix.first(), Prefix.mid(1) + QStringList { QCoreApplication::applicationFilePath() } + args);
    TChild r;
    // Also false when the process could not start, for example because the prefix command is not
    // installed. The result then keeps its -1 values, and a child still running is killed as p is
    // destroyed.
    if (!p.waitForFinished(60000))
        return r;
    // A crash has no meaningful exit code, so it becomes -1 and fails the check for 0.
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    // Has to match the line THistoryChild prints, word for word. "history: pending=4 failure=2
    // notices=1" would give Pending 4, Failure 2 and Notices 1.
    const auto m = QRegularExpression(QStringLiteral("history: pending=(\\d+) failure=(\\d+) notices=(\\d+)")).match(r.Output);
    if (m.hasMatch()) {
        r.Pending = m.captured(1).toInt();
        r.Failure = m.captured(2).toInt();
        r.Notices = m.captured(3).toInt();
    }
    return r;
}

} // namespace

// The child's part: three events, a try, one more event, another try. It
// exists only in the child (started with MOVENDO_HISTORY_FILE set).
class THistoryChild : public ::testing::Test {
public:
    // Written as a plain class rather than with TEST_F, since that macro would register the test
    // in an ordinary run as well.
    void TestBody() override
    {
        // Boxes and clock are declared before the store, so they are destroyed after it and still
        // serve whatever the store does at its end.
        TFakeMessageBoxes boxes;
        TZoneClock clock(QDateTime(kToday, QTime(10, 0)));
        THistoryStore store(qEnvironmentVariable("MOVENDO_HISTORY_FILE"));
        for (int i = 0; i < 3; ++i)
            store.Append(Event(30 + i));
        // The result is ignored on purpose: whether this try fails depends on the case, and the
        // parent judges by the printed figures.
        store.Flush();
        store.Append(Event(40));
        store.Flush();
        // Printed while the store still exists, so the figures show the state right after the
        // second try. The failure travels as the number of its enumerator, which the parent
        // compares with int(hf...).
        std::printf("history: pending=%d failure=%d notices=%d\n", store.PendingCount(), int(store.LastFailure()),
            int(boxes.Shown.size()));
        for (const QString& t : boxes.Texts())
            std::printf("notice: %s\n", qPrintable(t));
    }
};

// Runs during static initialization, before main starts the tests, so the child's test is known by
// the time the filter is applied. Suite and test name have to match the filter that RunChild
// builds.
const bool kChildRegistered = [] {
    if (qEnvironmentVariableIsEmpty("MOVENDO_HISTORY_FILE"))
        return false;
    ::testing::RegisterTest("HistoryChild", "WriteTwice", nullptr, nullptr, __FILE__, __LINE__,
        []() -> ::testing::Test* { return new THistoryChild; });
    return true;
}();

TEST(HistoryFaultsTest, LockedFileKeepsEventsInMemoryAndWritesThemLater)
{
    TFakeMessageBoxes boxes;
    TZoneClock clock(QDateTime(kToday, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Verlauf.sqlite"));
    MakeHistory(file, 2);

    // This one store lives through the lock and beyond it, so the events it could not write are
    // still in its memory for the last try.
    THistoryStore store(file);
    {
        TConnection other(file, false);
        ASSERT_TRUE(other.Open());
        TQuery lock(other);
        // Holds the write lock until the ROLLBACK below, so the store's own connection finds the
        // database busy.
        ASSERT_TRUE(lock.Exec(QStringLiteral("BEGIN EXCLUSIVE")));
        store.Append(Event(10));
        store.Append(Event(11));
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(store.LastFailure(), hfLocked);
        store.Append(Event(12));
        EXPECT_FALSE(store.Flush());
        // Two events from the first failed try and one added after it; a failed try drops nothing
        // and doubles nothing.
        EXPECT_EQ(store.PendingCount(), 3);
        // The lock is given up and the other connection closed at the end of this block, before
        // the store tries again.
        ASSERT_TRUE(lock.Exec(QStringLiteral("ROLLBACK")));
    }
    // Two tries failed, yet only one notice appeared: a repeated failure stays silent.
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Text.contains(QStringLiteral("gesperrt oder schreibgeschützt")));
    EXPECT_TRUE(boxes.Shown[0].Text.contains(file));
    EXPECT_TRUE(store.Flush());
    // The 2 rows from before and the 3 that waited. Success brings no further notice either.
    EXPECT_EQ(THistoryQueries(file).EventCount(), 5);
    EXPECT_EQ(boxes.Shown.size(), 1u);
}

TEST(HistoryFaultsTest, ReadOnlyFileKeepsEventsInMemoryAndTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Verlauf.sqlite"));
    MakeHistory(file, 2);
    // Taken before the rights change, for the byte-by-byte comparison at the end.
    const QByteArray before = Bytes(file);
    // Readable by everyone, writable by no one but the administrator; the
    // folder takes no new files (so neither a journal).
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A temporary folder starts open to its owner alone. The rights for the others let the child's
    // user enter it and reach the file, while the missing write right applies to everybody.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The administrator writes anyway: the child runs as an ordinary user.
    const QStringList asUser = geteuid() == 0
        ? QStringList { QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
              QStringLiteral("--clear-groups") }
        : QStringList();
    // The child's user may have no access to the home folder of whoever started the tests, so HOME
    // points elsewhere.
    const TChild r = RunChild(QStringLiteral("WriteTwice"), file, asUser, { QStringLiteral("HOME=/tmp") });
    // Given back before the first ASSERT can leave the test; without the write right an ordinary
    // user could not remove the temporary folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(r.ExitCode, 0) << r.Output.toStdString();
    // Three events before the first try and one before the second, all still in memory.
    EXPECT_EQ(r.Pending, 4) << r.Output.toStdString();
    EXPECT_EQ(r.Failure, int(hfUnavailable)) << r.Output.toStdString();
    EXPECT_EQ(r.Notices, 1);
    EXPECT_TRUE(r.Output.contains(QStringLiteral("schreibgeschützt")));
    EXPECT_EQ(Bytes(file), before);
}

TEST(HistoryFaultsTest, DamagedFileIsMovedAsideAndANewOneBegins)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.sqlite"));
    // Many events make a file of many pages, so that cutting it in half loses real content.
    MakeHistory(good, 3000);
    const QByteArray valid = Bytes(good);
    ASSERT_GT(valid.size(), 32 * 1024);
    // The first 100 bytes are SQLite's file header. Kept whole, they make the file look like a
    // database until a page is read, a later point of failure than with plain garbage.
    QByteArray zeroed = valid.left(100);
    zeroed.append(QByteArray(valid.size() - 100, '\0'));
    const struct {
        const char* Name;
        QByteArray Content;
    } cases[] = {
        { "garbage", QByteArray("Das ist keine Datenbank.\n").repeated(200) },
        { "truncated to half", valid.left(valid.size() / 2) },
        { "cut inside the first page", valid.left(1000) },
        { "header, then zeros", zeroed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeMessageBoxes boxes;
        TZoneClock clock(QDateTime(kToday, QTime(10, 0)));
        // A folder of its own for each case: in a shared one the second case would find the aside
        // name taken and get a numbered one.
        QTemporaryDir d;
        const QString file = d.filePath(QStringLiteral("Verlauf.sqlite"));
        ASSERT_TRUE(TestUtil::WriteAll(file, c.Content));
        {
            THistoryStore store(file);
            store.Append(Event(1));
            store.Append(Event(2));
            // Damage does not make the write fail: the events that waited go into the new file
            // within the same call.
            EXPECT_TRUE(store.Flush());
            const QString aside = d.filePath(QStringLiteral("Verlauf-defekt-2026-12-14.sqlite"));
            EXPECT_EQ(store.MovedAside(), aside);
            // The damaged file is renamed, not repaired or shortened, so its bytes are still all
            // there.
            EXPECT_EQ(Bytes(aside), c.Content);
            ASSERT_EQ(boxes.Shown.size(), 1u);
            EXPECT_TRUE(boxes.Shown[0].Text.contains(QStringLiteral("beschädigt")));
            EXPECT_TRUE(boxes.Shown[0].Text.contains(aside));
        }
        // Counted after the store is gone. The new file holds just the two new events and nothing
        // from the damaged one.
        EXPECT_EQ(THistoryQueries(file).EventCount(), 2);
    }
}

TEST(HistoryFaultsTest, ASecondDamagedFileTheSameDayGetsItsOwnName)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Verlauf.sqlite"));
    ASSERT_TRUE(TestUtil::WriteAll(dir.filePath(QStringLiteral("Verlauf-defekt-2026-12-14.sqlite")), "old"));
    // AsideName only works out a free name and moves nothing; here the damaged file itself does
    // not even exist. The number goes before the suffix.
    EXPECT_EQ(AsideName(file, kToday), dir.filePath(QStringLiteral("Verlauf-defekt-2026-12-14-2.sqlite")));
}

TEST(HistoryFaultsTest, DamagedFileFoundWhileReadingReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Verlauf.sqlite"));
    ASSERT_TRUE(TestUtil::WriteAll(file, QByteArray(8192, 'x')));
    THistoryQueries q(file);
    EXPECT_EQ(q.EventCount(), 0);
    // An empty day is one with its date set and all counts at zero, so a damaged file gives
    // figures that can be shown like any other.
    EXPECT_EQ(q.Total(kToday, kToday), THistoryDay { kToday });
    EXPECT_TRUE(q.AreasThisWeek({}).empty());
}

#ifdef WRITE_FAULT_SHIM
TEST(HistoryFaultsTest, FullDiskLosesNothingAndTheProgramGoesOn)
{
    const struct {
        const char* Name;
        int Times; // writes that fail
        int Pending; // events still waiting in the child at its end
        int Rows; // in the file afterwards
    } cases[] = {
        { "the disk stays full", 1000000, 4, 5 },
        { "space comes back", 1, 0, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Verlauf.sqlite"));
        MakeHistory(file, 5);
        // A settings file beside the history, in the folder where writes fail. Its bytes are
        // compared at the end to show that the trouble stays with the history.
        const QByteArray settings = TestUtil::Utf16LeWithBom(QStringLiteral("[Settings]\r\nStartType=1\r\n"));
        ASSERT_TRUE(TestUtil::WriteAll(dir.filePath(QStringLiteral("Settings.ini")), settings));
        const TChild r = RunChild(QStringLiteral("WriteTwice"), file, {},
            { QStringLiteral("LD_PRELOAD=" WRITE_FAULT_SHIM), QStringLiteral("MOVENDO_FAULT_DIR=") + dir.path(),
                QStringLiteral("MOVENDO_FAULT_CALL=write"), QStringLiteral("MOVENDO_FAULT_AT=1"),
                QStringLiteral("MOVENDO_FAULT_ERRNO=ENOSPC"), QStringLiteral("MOVENDO_FAULT_TIMES=%1").arg(c.Times) });
        ASSERT_EQ(r.ExitCode, 0) << r.Output.toStdString();
        // Proves that a write really failed; without this check a shim that was not loaded would
        // be harder to tell from a wrong result.
        EXPECT_TRUE(r.Output.contains(QStringLiteral("movendo-fault: fired")));
        EXPECT_EQ(r.Pending, c.Pending) << r.Output.toStdString();
        // The failure is checked only while events wait; after a successful write nothing is
        // asserted about it.
        if (c.Pending > 0) {
            EXPECT_EQ(r.Failure, int(hfFull));
        }
        // One notice in both cases, whether the second try fails like the first or succeeds.
        EXPECT_EQ(r.Notices, 1) << r.Output.toStdString();
        EXPECT_TRUE(r.Output.contains(QStringLiteral("Datenträger voll"))) << r.Output.toStdString();
        EXPECT_EQ(THistoryQueries(file).EventCount(), c.Rows);
        EXPECT_EQ(TestUtil::ReadAll(dir.filePath(QStringLiteral("Settings.ini"))), settings);
    }
}
#endif
