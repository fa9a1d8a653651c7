// The user's files are his alone: folders the program makes are 0700 and
// files it writes 0600, whatever the umask; an older Registry.conf that
// others could read is tightened on its next write.

#include "LXUtil.h"
#include "LxIni.h"
#include "LxPrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t ModeOf(const QString& Path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The home folder of the test, with the umask of the test case.
class PrivateFiles : public testing::TestWithParam<mode_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        FOldHome = qgetenv("HOME");
        Home = Dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(Home));
        ::chmod(QFile::encodeName(Home).constData(), 0755);
        qputenv("HOME", QFile::encodeName(Home));
        // The store of the update check and the proxy in the user's config folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        FOldMask = ::umask(GetParam());
    }
    void TearDown() override
    {
        ::umask(FOldMask);
        qputenv("HOME", FOldHome);
    }

    // Every folder and file below the home folder, with a wrong mode.
    QStringList WrongModes() const
    {
        QStringList wrong;
        QDirIterator it(Home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const mode_t want = it.fileInfo().isDir() ? 0700 : 0600;
            if (ModeOf(path) != want)
                wrong << QStringLiteral("%1 %2").arg(path).arg(ModeOf(path), 4, 8, QLatin1Char('0'));
        }
        return wrong;
    }

    QTemporaryDir Dir;
    QString Home;
    QByteArray FOldHome;
    mode_t FOldMask = 022;
};

} // namespace

TEST_P(PrivateFiles, EverythingWrittenBelowTheUsersFoldersIsHisAlone)
{
    // Settings, the crash flag, the store of the update check and the proxy.
    {
        TLxIni ini(GetIniName());
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("RandomOrder"), QStringLiteral("1"));
    }
    {
        TLxIni ini(GetExceptIniFile(LxVendorDir));
        ini.WriteBool(QStringLiteral("movendo"), QStringLiteral("NeedsUpdateCheck"), true);
    }
    {
        TLxIni store(QStringLiteral("Software\\Arkwell\\Common\\MVD"), sifRegistry);
        store.WriteString(QStringLiteral("Proxy"), QStringLiteral("Server"), QStringLiteral("proxy.intern"));
    }
    // Files the program makes new (a download, a report) and a data folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    ASSERT_TRUE(ForcePrivateDirectories(data + QStringLiteral("/Arkwell/Movendo/Fehlerberichte")));
    ASSERT_TRUE(CreatePrivateFile(data + QStringLiteral("/Arkwell/MVD1.tmp")));
    EXPECT_FALSE(CreatePrivateFile(data + QStringLiteral("/Arkwell/MVD1.tmp"))); // never one that is there
    QFile marker(data + QStringLiteral("/Arkwell/Movendo/running-1"));
    ASSERT_TRUE(OpenPrivateFile(marker, QIODevice::WriteOnly | QIODevice::Truncate));
    marker.write("x");
    marker.close();

    EXPECT_TRUE(QFile::exists(Home + QStringLiteral("/.qttest/config/Arkwell/Registry.conf")));
    EXPECT_TRUE(QFile::exists(Home + QStringLiteral("/.qttest/config/Arkwell/Movendo/Settings.ini")));
    EXPECT_EQ(WrongModes(), QStringList());
}

TEST_P(PrivateFiles, OlderFilesReadableByOthersAreTightenedOnTheNextWrite)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // As an older version left them: folders 0755, files 0644.
    const QString arkwell = config + QStringLiteral("/Arkwell");
    ASSERT_TRUE(QDir().mkpath(arkwell + QStringLiteral("/Movendo")));
    for (const QString& d : { config, arkwell, arkwell + QStringLiteral("/Movendo") })
        ::chmod(QFile::encodeName(d).constData(), 0755);
    const QString registry = arkwell + QStringLiteral("/Registry.conf");
    const QString settings = arkwell + QStringLiteral("/Movendo/Settings.ini");
    for (const QString& f : { registry, settings }) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(QFile::encodeName(f).constData(), 0644);
    }

    {
        TLxIni store(QStringLiteral("Software\\Arkwell\\Common\\MVD"), sifRegistry);
        store.WriteString(QStringLiteral("Proxy"), QStringLiteral("Username"), QStringLiteral("anna"));
    }
    {
        TLxIni ini(GetIniName());
        ini.WriteString(QStringLiteral("Settings"), QStringLiteral("RandomOrder"), QStringLiteral("1"));
    }
    EXPECT_EQ(ModeOf(registry), 0600u);
    EXPECT_EQ(ModeOf(settings), 0600u);
    // The user's own folders are left as they are.
    EXPECT_EQ(ModeOf(arkwell), 0755u);
    TLxIni store(QStringLiteral("Software\\Arkwell\\Common\\MVD"), sifRegistry);
    EXPECT_EQ(store.ReadString(QStringLiteral("Proxy"), QStringLiteral("Username"), QString()), QStringLiteral("anna"));
}

INSTANTIATE_TEST_SUITE_P(Umask, PrivateFiles, testing::Values(mode_t(0000), mode_t(0022)),
    [](const testing::TestParamInfo<mode_t>& Info) { return Info.param == 0 ? "umask000" : "umask022"; });
