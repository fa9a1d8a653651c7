// The crash reporter, run in a separate process: exceptions out of event
// handlers, std::terminate and a segmentation fault each leave one report
// without personal data and force the next update check.
#include "LXUtil.h"
#include "LxIni.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Asks the password database first, because USER can be unset or changed in the environment; the
// variable is only the fallback for a user id without an entry.
QString RealUserName()
{
    passwd* pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
}

// Starts the helper program with home, config and data folders inside a temporary folder and then
// examines what it left there. Each test has its own folder, but all runs within one test share
// it, so a later run finds the traces of an earlier one.
class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FTmp.isValid()); }

    struct TRun {
        QByteArray Out;
        int ExitCode = -1;
        QProcess::ExitStatus Status = QProcess::NormalExit;
    };
    TRun Run(const QStringList& Args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), FTmp.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FTmp.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), FTmp.filePath(QStringLiteral("data")));
        // Lets the helper open its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Gives the helper the same name that ExpectNoPersonalData later searches for in the
        // report.
        env.insert(QStringLiteral("MOVENDO_TEST_USER"), RealUserName());
        p.setProcessEnvironment(env);
        // Runs in the child between fork and exec, so the limits and the umask of the test process
        // stay as they are. Only calls that are allowed after a fork, such as these two, belong
        // here.
        p.setChildProcessModifier([] {
            rlimit none { 0, 0 };
            setrlimit(RLIMIT_CORE, &none); // no core files from the crashes on purpose
            ::umask(0); // the loosest umask: what the program writes must be private anyway
        });
        p.start(QStringLiteral(APP_TEST_HELPER), Args);
        EXPECT_TRUE(p.waitForFinished(30000));
        TRun r;
        r.Out = p.readAllStandardOutput();
        r.ExitCode = p.exitCode();
        r.Status = p.exitStatus();
        return r;
    }

    // Full paths, sorted by name. A folder that was never created gives an empty list, so a
    // missing report shows up as a wrong count.
    QStringList Reports() const
    {
        QDir dir(FTmp.filePath(QStringLiteral("data/Arkwell/Movendo/Fehlerberichte")));
        QStringList l;
        for (const QString& f : dir.entryList({ QStringLiteral("*.txt") }, QDir::Files, QDir::Name))
            l << dir.filePath(f);
        return l;
    }

    // Reads false as long as the file or the key does not exist, so it can be asked before the
    // first run.
    bool NeedsUpdateCheck()
    {
        TLxIni ini(FTmp.filePath(QStringLiteral("config/Arkwell/Except.ini")));
        return ini.ReadBool(QStringLiteral("app_test_helper"), QStringLiteral("NeedsUpdateCheck"), false);
    }

    static void ExpectNoPersonalData(const QString& Report)
    {
        EXPECT_FALSE(Report.contains(RealUserName(), Qt::CaseInsensitive)) << qPrintable(Report);
        EXPECT_FALSE(Report.contains(QSysInfo::machineHostName(), Qt::CaseInsensitive)) << qPrintable(Report);
        EXPECT_FALSE(Report.contains(QStringLiteral("/home/"))) << qPrintable(Report);
        // The subject may tell machine and user apart only by the hash of "host.user"; the
        // expected value is built here in the same way.
        const QString subject = QStringLiteral("Bugreport: Movendo 4.0 ")
            + HashMD5Str(QSysInfo::machineHostName() + QLatin1Char('.') + RealUserName());
        EXPECT_TRUE(Report.contains(QStringLiteral("subject            : ") + subject)) << qPrintable(Report);
        // The line break straight after the colon demands that the field is present but empty.
        EXPECT_TRUE(Report.contains(QStringLiteral("computer name      :\n"))) << qPrintable(Report);
        EXPECT_TRUE(Report.contains(QStringLiteral("user name          :\n"))) << qPrintable(Report);
        EXPECT_TRUE(Report.contains(QStringLiteral("AppNameVer         : Movendo 4.0"))) << qPrintable(Report);
    }

    QTemporaryDir FTmp;
};

// One choice in the crash dialog: the argument that makes the helper pick it, whether the program
// then goes on, and the line it has to print at the end.
struct TThrowCase {
    const char* Answer;
    bool Continues;
    const char* End;
};

class CrashInHandlerTest : public CrashReportTest, public ::testing::WithParamInterface<TThrowCase> { };

TEST_P(CrashInHandlerTest, LeavesOneReportAndCarriesOutTheChoice)
{
    const TThrowCase c = GetParam();
    // The flag must be unset at first, or the check at the end would not show that this run set
    // it.
    ASSERT_FALSE(NeedsUpdateCheck());
    const TRun r = Run({ QStringLiteral("throw"), QString::fromLatin1(c.Answer) });
    EXPECT_EQ(r.Status, QProcess::NormalExit);
    EXPECT_EQ(r.ExitCode, 0);
    // Whole lines are compared, so "END restart" does not pass for "END".
    const QList<QByteArray> lines = r.Out.split('\n');
    EXPECT_TRUE(lines.contains("DIALOG continue-offered")) << r.Out.constData();
    EXPECT_EQ(lines.contains("CONTINUED"), c.Continues) << r.Out.constData();
    EXPECT_TRUE(lines.contains(c.End)) << r.Out.constData();

    const QStringList reports = Reports();
    ASSERT_EQ(reports.size(), 1) << "saved exactly once";
    const QString text = QString::fromUtf8(TestUtil::ReadAll(reports.front()));
    EXPECT_TRUE(text.contains(QStringLiteral("exception class    : std::runtime_error"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("exception message  : Testfehler bei "))) << qPrintable(text);
    // The folder in the message has to be shortened to "~", while the file name is kept.
    EXPECT_TRUE(text.contains(QStringLiteral(" in ~/geheim.txt"))) << qPrintable(text);
    ExpectNoPersonalData(text);
    EXPECT_TRUE(NeedsUpdateCheck());
}

// The answer becomes the end of the test's name, as in ".../continue". GoogleTest accepts only
// letters, digits and underscores there, so a new answer must keep to them.
INSTANTIATE_TEST_SUITE_P(Answers, CrashInHandlerTest,
    ::testing::Values(TThrowCase { "continue", true, "END" }, TThrowCase { "close", false, "END" },
        TThrowCase { "restart", false, "END restart" }),
    [](const ::testing::TestParamInfo<TThrowCase>& Info) { return std::string(Info.param.Answer); });

TEST_F(CrashReportTest, SegmentationFaultLeavesReportAndNextStartForcesUpdateCheck)
{
    const TRun r = Run({ QStringLiteral("segv") });
    EXPECT_EQ(r.Status, QProcess::CrashExit) << "the signal reaches the system";
    // After a crash QProcess returns the number of the signal as the exit code on Unix.
    EXPECT_EQ(r.ExitCode, SIGSEGV);
    // The exact comparison also rules out a dialog: after a signal nothing more may be printed.
    EXPECT_EQ(r.Out, QByteArray("STARTED\n"));

    const QStringList reports = Reports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.front().endsWith(QStringLiteral("-signal.txt")));
    const QString text = QString::fromUtf8(TestUtil::ReadAll(reports.front()));
    EXPECT_TRUE(text.contains(QStringLiteral("Signal 11 SIGSEGV"))) << qPrintable(text);
    ExpectNoPersonalData(text);

    // The next start finds the marker of the crashed run.
    const TRun next = Run({ QStringLiteral("start") });
    EXPECT_EQ(next.Out, QByteArray("CRASHED\nSTARTED\n"));
    EXPECT_TRUE(NeedsUpdateCheck());
    // That start ended normally: the one after it finds nothing.
    EXPECT_EQ(Run({ QStringLiteral("start") }).Out, QByteArray("STARTED\n"));

    // Reports, marker, crash flag and their folders are the user's alone.
    for (const char* top : { "config", "data" }) {
        // Hidden entries and subfolders are included, so a marker whose name starts with a dot is
        // checked too.
        QDirIterator it(FTmp.filePath(QString::fromLatin1(top)), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Masks out the owner's rights; what is left must be empty. With the umask at 0, a
            // file created with the usual mode 0666 would keep read and write for group and others
            // and fail here.
            const auto mode = it.fileInfo().permissions()
                & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                    | QFileDevice::WriteOther | QFileDevice::ExeOther);
            EXPECT_EQ(mode, QFileDevice::Permissions()) << qPrintable(path);
        }
    }
}

TEST_F(CrashReportTest, TerminateOffersNoContinueAndReportsOnce)
{
    const TRun r = Run({ QStringLiteral("terminate") });
    EXPECT_EQ(r.Status, QProcess::CrashExit);
    EXPECT_EQ(r.ExitCode, SIGABRT);
    // Unlike an exception out of an event handler, std::terminate cannot be continued from, so the
    // dialog must not offer it and no END line follows.
    EXPECT_EQ(r.Out, QByteArray("STARTED\nDIALOG no-continue\n"));
    const QStringList reports = Reports();
    ASSERT_EQ(reports.size(), 1) << "the abort after the report adds none";
    const QString text = QString::fromUtf8(TestUtil::ReadAll(reports.front()));
    EXPECT_TRUE(text.contains(QStringLiteral("std::logic_error"))) << qPrintable(text);
    ExpectNoPersonalData(text);
    EXPECT_TRUE(NeedsUpdateCheck());
}

TEST_F(CrashReportTest, KilledRunIsNoticedAtNextStart)
{
    // Run waits until the helper has ended, but this one has to be alive when it is killed, so the
    // process is started here with the same folders and told to stay.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), FTmp.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FTmp.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), FTmp.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FTmp.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(APP_TEST_HELPER), { QStringLiteral("start"), QStringLiteral("stay") });
    // Waits for the first output, so that the kill hits a run that has really started.
    ASSERT_TRUE(p.waitForReadyRead(15000));
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("STARTED\n"));
    // On Unix this sends SIGKILL, which no handler can catch. The next start can only notice it by
    // what the killed run left behind.
    p.kill();
    // The process has to be gone before the next start, or two runs would share the folders.
    p.waitForFinished();
    EXPECT_EQ(Run({ QStringLiteral("start") }).Out, QByteArray("CRASHED\nSTARTED\n"));
    EXPECT_TRUE(NeedsUpdateCheck());
}

} // namespace
