// A save that meets a full disk or an I/O error at any single write, sync,
// close or rename keeps the previous file byte for byte, says so once, and
// leaves nothing behind that the next save does not clean up.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace {

struct TRun {
    bool Fired = false;
    int Errors = -1;
    QString Stderr;
};

TRun RunDriver(const QString& Mode, const QString& File, int Generation, const QString& Call = QString(),
    int At = 0, const QString& Err = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The shim is not the first library in a sanitizer build; that is fine.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
    if (!Call.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(WRITE_FAULT_SHIM));
        env.insert(QStringLiteral("MOVENDO_FAULT_DIR"), QFileInfo(File).absolutePath());
        env.insert(QStringLiteral("MOVENDO_FAULT_CALL"), Call);
        env.insert(QStringLiteral("MOVENDO_FAULT_AT"), QString::number(At));
        env.insert(QStringLiteral("MOVENDO_FAULT_ERRNO"), Err);
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(WRITE_FAULT_DRIVER), { Mode, File, QString::number(Generation) });
    TRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.Stderr = QString::fromLocal8Bit(p.readAllStandardError());
        ADD_FAILURE() << "driver failed: " << r.Stderr.toStdString();
        return r;
    }
    r.Stderr = QString::fromLocal8Bit(p.readAllStandardError());
    r.Fired = r.Stderr.contains(QLatin1String("movendo-fault: fired"));
    const auto m = QRegularExpression(QStringLiteral("errors=(\\d+)")).match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    if (m.hasMatch())
        r.Errors = m.captured(1).toInt();
    return r;
}

QByteArray Bytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& Dir)
{
    return QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void Reset(const QString& Dir, const QByteArray& Content)
{
    for (const QString& e : Entries(Dir))
        QFile::remove(Dir + u'/' + e);
    QFile f(Dir + QStringLiteral("/Settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Content);
}

class WriteFaults : public ::testing::TestWithParam<const char*> { };

TEST_P(WriteFaults, EveryFailedCallKeepsThePreviousFileAndIsReportedOnce)
{
    const QString mode = QString::fromLatin1(GetParam());
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    const QString file = dir + QStringLiteral("/Settings.ini");

    // Generation 1 is on disk; generation 2 is what a save writes over it.
    ASSERT_EQ(RunDriver(mode, file, 1).Errors, 0);
    const QByteArray before = Bytes(file);
    ASSERT_EQ(RunDriver(mode, file, 2).Errors, 0);
    const QByteArray after = Bytes(file);
    ASSERT_NE(before, after);

    std::map<std::string, int> failedAt; // call/error -> calls that were made to fail
    for (const char* call : { "write", "fsync", "close", "rename" }) {
        for (const char* err : { "ENOSPC", "EIO" }) {
            const std::string row = std::string(call) + "/" + err;
            int n = 1;
            for (;; ++n) {
                ASSERT_LT(n, 200) << row << ": the save never stops making such calls";
                Reset(dir, before);
                const TRun r = RunDriver(mode, file, 2, QString::fromLatin1(call), n, QString::fromLatin1(err));
                if (!r.Fired) {
                    // Past the last such call: the save went through untouched.
                    EXPECT_TRUE(Bytes(file) == after) << row << " #" << n << ": the untouched save did not write";
                    EXPECT_EQ(r.Errors, 0) << row << " #" << n;
                    break;
                }
                const QByteArray now = Bytes(file);
                if (now == after) {
                    // The call failed after the new file was complete and in place.
                    EXPECT_EQ(r.Errors, 0) << row << " #" << n << "\n" << r.Stderr.toStdString();
                } else {
                    EXPECT_TRUE(now == before) << row << " #" << n << ": the previous file was damaged ("
                                                << now.size() << " bytes)\n" << r.Stderr.toStdString();
                    EXPECT_EQ(r.Errors, 1) << row << " #" << n << ": the failure must be reported once\n"
                                           << r.Stderr.toStdString();
                }
                // The next save, without faults, succeeds and leaves only the file.
                EXPECT_EQ(RunDriver(mode, file, 2).Errors, 0);
                EXPECT_TRUE(Bytes(file) == after) << row << " #" << n << ": the next save did not write";
                EXPECT_EQ(Entries(dir), QStringList { QStringLiteral("Settings.ini") })
                    << row << " #" << n << ": left behind";
            }
            failedAt[row] = n - 1;
        }
    }
    // The matrix, for the record: how many calls of each kind were made to fail.
    for (const auto& [row, count] : failedAt)
        std::cout << "[ matrix ] " << mode.toStdString() << " " << row << ": " << count << " calls failed\n";
    EXPECT_GT(failedAt["write/ENOSPC"], 0) << "the shim never caught a write";
    EXPECT_GT(failedAt["rename/EIO"], 0) << "the shim never caught the replacing rename";
}

INSTANTIATE_TEST_SUITE_P(Saves, WriteFaults, ::testing::Values("settings", "queue"));

} // namespace
