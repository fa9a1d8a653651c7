// The suite runs as root, which reads every file and owns every folder. Here
// the rights and the user's files meet an ordinary account ("nobody",
// through runuser) and a second one ("daemon") that tries to read them.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TAccount {
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// Why the test cannot run here; empty when it can.
QString CannotSwitchAccounts(TAccount& Nobody)
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root: it makes a root-owned rights file and switches to other accounts");
    if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        return QStringLiteral("runuser is not installed");
    if (!::getpwnam("daemon"))
        return QStringLiteral("the account daemon is missing");
    const passwd* pw = ::getpwnam("nobody"); // a static record: read it last
    if (!pw)
        return QStringLiteral("the account nobody is missing");
    Nobody = { pw->pw_uid, pw->pw_gid };
    return QString();
}

// Runs Program as User with HOME set; its output, and whether it ended with 0.
bool RunAs(const char* User, const QString& Home, const QStringList& Command, QByteArray* Output = nullptr)
{
    QProcess p;
    QStringList args { QStringLiteral("-u"), QString::fromLatin1(User), QStringLiteral("--"), QStringLiteral("env"),
        QStringLiteral("-u"), QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("-u"), QStringLiteral("XDG_DATA_HOME"),
        QStringLiteral("HOME=") + Home };
    args += Command;
    p.start(QStringLiteral("runuser"), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    if (Output)
        *Output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Write(const QString& Path, const QByteArray& Bytes, mode_t Mode)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size() && f.flush()
        && ::chmod(QFile::encodeName(Path).constData(), Mode) == 0;
}

void ChownTree(const QString& Path, const TAccount& A)
{
    ASSERT_EQ(::chown(QFile::encodeName(Path).constData(), A.Uid, A.Gid), 0);
    QDir d(Path);
    for (const QFileInfo& i : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (i.isDir() && !i.isSymLink())
            ChownTree(i.filePath(), A);
        else
            ASSERT_EQ(::lchown(QFile::encodeName(i.filePath()).constData(), A.Uid, A.Gid), 0);
    }
}

mode_t ModeOf(const QString& Path)
{
    struct stat st;
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// A folder all accounts can pass through, with "home" for nobody in it.
class OrdinaryUser : public testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = CannotSwitchAccounts(nobody);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        home = dir.filePath(QStringLiteral("home"));
    }
    TAccount nobody;
    QTemporaryDir dir;
    QString home;
};

} // namespace

TEST_F(OrdinaryUser, ThePerUserFileCannotLiftTheMachineWideLock)
{
    // The administrator's file: root's, readable by all.
    const QString machine = dir.filePath(QStringLiteral("etc/xdg/Arkwell/Movendo/SettingsA.ini"));
    ASSERT_TRUE(Write(machine, "[Rights]\nAllowVitalizer=0\nFixedInterval=45\n", 0644));
    for (QString d = QFileInfo(machine).absolutePath(); d != dir.path(); d = QFileInfo(d).absolutePath())
        ::chmod(QFile::encodeName(d).constData(), 0755);
    // The user's own, granting everything.
    const QString userDir = home + QStringLiteral("/.config/Arkwell/Movendo");
    ASSERT_TRUE(Write(userDir + QStringLiteral("/SettingsA.ini"), "[Rights]\nAllowVitalizer=1\nFixedInterval=0\n", 0644));
    ChownTree(home, nobody);

    QByteArray out;
    ASSERT_TRUE(RunAs("nobody", home, { QStringLiteral(POLICY_PROBE), QStringLiteral("rights"), machine, userDir }, &out))
        << out.constData();
    EXPECT_EQ(out.trimmed(), "writable=0 removed=0 AllowVitalizer=0 FixedInterval=45 OnlineUpdate=1");
}

TEST_F(OrdinaryUser, TheUsersFilesAreClosedToOtherAccounts)
{
    ASSERT_TRUE(QDir().mkpath(home));
    ::chmod(QFile::encodeName(home).constData(), 0755);
    ChownTree(home, nobody);

    const mode_t oldMask = ::umask(022); // the usual one, which left files readable by all
    QByteArray out;
    const bool ran = RunAs("nobody", home, { QStringLiteral(POLICY_PROBE), QStringLiteral("files") }, &out);
    ::umask(oldMask);
    ASSERT_TRUE(ran) << out.constData();

    const QString registry = home + QStringLiteral("/.config/Arkwell/Registry.conf");
    const QString settings = home + QStringLiteral("/.config/Arkwell/Movendo/Settings.ini");
    EXPECT_EQ(ModeOf(home + QStringLiteral("/.config")), 0700u);
    EXPECT_EQ(ModeOf(home + QStringLiteral("/.config/Arkwell")), 0700u);
    EXPECT_EQ(ModeOf(registry), 0600u);
    EXPECT_EQ(ModeOf(settings), 0600u);
    // The owner reads them, a second account does not.
    EXPECT_TRUE(RunAs("nobody", home, { QStringLiteral("cat"), registry }));
    EXPECT_FALSE(RunAs("daemon", home, { QStringLiteral("cat"), registry }));
    EXPECT_FALSE(RunAs("daemon", home, { QStringLiteral("cat"), settings }));
}
