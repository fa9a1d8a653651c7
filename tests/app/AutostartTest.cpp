// Starting with the desktop session: the user's XDG autostart entry, an
// administrator's entry for everyone, broken entries and the key read at
// start.
#include "Autostart.h"
#include "LxMemIni.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Gives each test a temporary tree of its own with a user folder, a system folder and a program
// path, so the autostart entry of the person running the tests is not touched. Make builds a new
// object at each call, which lets a test ask what is on disk and not what an earlier object
// remembers. The space in the program path makes quotes necessary in the Exec line.
class AutostartTest : public ::testing::Test {
protected:
    QTemporaryDir Root;
    QString User() const { return Root.filePath(QStringLiteral("home/.config")); }
    QString System() const { return Root.filePath(QStringLiteral("etc/xdg")); }
    QString Program() const { return Root.filePath(QStringLiteral("Meine Programme/movendo")); }
    TAutostart Make() const { return TAutostart(User(), { System() }, Program()); }
    QString SystemEntry() const { return System() + QStringLiteral("/autostart/") + TAutostart::EntryName; }
    QByteArray UserEntry() const { return TestUtil::ReadAll(Make().UserEntryPath()); }
};

TEST_F(AutostartTest, SwitchesTheUsersEntry)
{
    TAutostart a = Make();
    EXPECT_FALSE(a.IsEnabled()); // nothing starts until the user asks
    ASSERT_TRUE(a.SetEnabled(true)) << a.ErrorText().toStdString();
    EXPECT_TRUE(a.IsEnabled());
    const QByteArray entry = UserEntry();
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The line breaks on both sides make the search match a whole line; without them "Exec=" would
    // also be found inside "TryExec=".
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"" + Program().toUtf8() + "\"\n")) << entry.constData();

    ASSERT_TRUE(a.SetEnabled(false));
    // With no administrator's entry to override, switching off deletes the file and leaves no
    // hidden entry behind.
    EXPECT_FALSE(QFileInfo::exists(a.UserEntryPath()));
    EXPECT_FALSE(a.IsEnabled());
    EXPECT_TRUE(a.SetEnabled(false)); // switching off twice is no error
}

TEST_F(AutostartTest, TheDesktopReadsTheEntryWeWrite)
{
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate missing";
    TAutostart a = Make();
    ASSERT_TRUE(a.SetEnabled(true));
    QProcess p;
    p.start(validate, { a.UserEntryPath() });
    ASSERT_TRUE(p.waitForFinished(60000));
    // The text after << is evaluated only when the check fails, so on success the output is still
    // unread for the next check.
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().constData();
    // Any message on standard output fails the test too, even if the exit code is 0.
    EXPECT_TRUE(p.readAll().trimmed().isEmpty());
}

TEST_F(AutostartTest, AnAdministratorsEntryIsHiddenNotRemoved)
{
    ASSERT_TRUE(TestUtil::WriteAll(SystemEntry(), "[Desktop Entry]\nType=Application\nName=Movendo\nExec=movendo\n"));
    TAutostart a = Make();
    EXPECT_TRUE(a.IsEnabled());
    // A user's entry takes precedence over a system entry of the same name, so Hidden=true there
    // switches the program off for this user while the administrator's file stays.
    ASSERT_TRUE(a.SetEnabled(false));
    EXPECT_TRUE(QFileInfo::exists(SystemEntry()));
    EXPECT_TRUE(UserEntry().contains("\nHidden=true\n"));
    EXPECT_FALSE(a.IsEnabled());
    ASSERT_TRUE(a.SetEnabled(true));
    EXPECT_TRUE(a.IsEnabled());
}

TEST_F(AutostartTest, EntriesThatDoNotStart)
{
    // Each text becomes the user's entry, and with no system entry present the result rests on it
    // alone. Keys count only inside [Desktop Entry], as the two cases with another group and with
    // none show. The junk needs its length of 8 given, because it begins with a null byte and
    // would otherwise be read as an empty string.
    const struct {
        const char* Name;
        QByteArray Text;
        bool Starts;
    } cases[] = {
        { "plain", "[Desktop Entry]\nExec=movendo\n", true },
        { "hidden", "[Desktop Entry]\nHidden=true\nExec=movendo\n", false },
        { "switched off in GNOME", "[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n", false },
        { "Hidden in another group", "[Desktop Entry]\nExec=movendo\n[Desktop Action x]\nHidden=true\n", true },
        { "CRLF lines", "[Desktop Entry]\r\nHidden=true\r\n", false },
        { "binary junk", QByteArray("\x00\xff[Desk\x00", 8), false },
        { "no group", "Exec=movendo\n", false },
        { "oversized", "[Desktop Entry]\n" + QByteArray(100 * 1024, '#'), false },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(TestUtil::WriteAll(Make().UserEntryPath(), c.Text));
        EXPECT_EQ(Make().IsEnabled(), c.Starts) << c.Name;
    }
}

TEST_F(AutostartTest, UnwritableFolderIsReportedInGerman)
{
    // A file where the autostart folder should be.
    ASSERT_TRUE(TestUtil::WriteAll(User() + QStringLiteral("/autostart"), "x"));
    // The file in the folder's place makes the write fail for root as well, which missing write
    // permissions would not.
    TAutostart a = Make();
    EXPECT_FALSE(a.SetEnabled(true));
    EXPECT_TRUE(a.ErrorText().startsWith(QStringLiteral("Der Autostart-Eintrag"))) << a.ErrorText().toStdString();
    EXPECT_FALSE(a.IsEnabled());
}

TEST(Autostart, ExecValueQuotesWhatTheDesktopWouldSplit)
{
    // Two rules apply in turn: inside quotes a backslash goes before ", `, $ and \, then the
    // desktop file format doubles each backslash. So a"b\c first becomes a\"b\\c and then
    // a\\"b\\\\c. A percent sign is doubled because a single one starts a field code. A line break
    // gives an empty value, since the rest would otherwise become a key of its own.
    const struct {
        QString Program;
        QString Exec;
    } cases[] = {
        { QStringLiteral("/opt/movendo/bin/movendo"), QStringLiteral("/opt/movendo/bin/movendo") },
        { QStringLiteral("/home/a b/movendo"), QStringLiteral("\"/home/a b/movendo\"") },
        { QStringLiteral("/x/$HOME/m`v`"), QStringLiteral("\"/x/\\\\$HOME/m\\\\`v\\\\`\"") },
        { QStringLiteral("/x/100%/movendo"), QStringLiteral("\"/x/100%%/movendo\"") },
        { QStringLiteral("/x/a\"b\\c"), QStringLiteral("\"/x/a\\\\\"b\\\\\\\\c\"") },
        { QStringLiteral("/x/Übungen/movendo"), QStringLiteral("\"/x/Übungen/movendo\"") },
        { QStringLiteral("/x/a\nExec=evil"), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TAutostart::ExecValue(c.Program), c.Exec) << c.Program.toStdString();
}

TEST_F(AutostartTest, TheKeyReadAtStartSwitchesOnlyWhenPresent)
{
    TAutostart a = Make();
    TLxMemIniFile none(QString(), TLxIniEncoding::ieUtf16LE);
    EXPECT_TRUE(a.ApplyFromIni(none));
    EXPECT_FALSE(a.IsEnabled());
    ASSERT_TRUE(a.SetEnabled(true));
    EXPECT_TRUE(a.ApplyFromIni(none));
    EXPECT_TRUE(a.IsEnabled()); // a missing key leaves the user's choice

    TLxMemIniFile off(QString(), TLxIniEncoding::ieUtf16LE);
    off.WriteString(QStringLiteral("Settings"), QStringLiteral("autostart"), QStringLiteral("0"));
    EXPECT_TRUE(a.ApplyFromIni(off));
    EXPECT_FALSE(a.IsEnabled());

    TLxMemIniFile on(QString(), TLxIniEncoding::ieUtf16LE);
    // Section and key are spelled differently here than in the file before, so both only work if
    // upper and lower case make no difference.
    on.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("Autostart"), QStringLiteral("1"));
    EXPECT_TRUE(a.ApplyFromIni(on));
    EXPECT_TRUE(a.IsEnabled());

    TLxMemIniFile junk(QString(), TLxIniEncoding::ieUtf16LE); // only "1" reads as true
    junk.WriteString(QStringLiteral("Settings"), QStringLiteral("Autostart"), QStringLiteral("ja"));
    EXPECT_TRUE(a.ApplyFromIni(junk));
    // The entry was on before this step, so the check proves that "ja" switches it off and is not
    // passed over like a missing key.
    EXPECT_FALSE(a.IsEnabled());
}

} // namespace
