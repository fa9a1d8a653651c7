// The desktop's opener run by the program: its exit status decides, a
// missing opener is reported, the next opener is the fallback, and an
// opener that keeps running (it runs the opened program) counts as opened.
#include "FakeOpener.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

TEST(DesktopOpener, ExitStatusDecidesAndAMissingOpenerIsReported)
{
    struct TCase {
        const char* Name;
        TFakeOpener::TKind Kind;
        bool Opened;
        const char* Error;
    };
    const TCase cases[] = {
        { "exits 0", TFakeOpener::okExits0, true, "" },
        { "exits 4", TFakeOpener::okExitsNonZero, false, "meldet den Fehler 4" },
        { "missing", TFakeOpener::okMissing, false, "kein Programm eingerichtet" },
        { "keeps running", TFakeOpener::okKeepsRunning, true, "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        TFakeOpener opener(dir.path(), c.Kind);
        opener.Shell.WaitMs = 300; // the bound, shortened: "keeps running" sleeps far longer
        const QString file = dir.filePath(QStringLiteral("-Hilfe index.html"));
        EXPECT_EQ(Shell().OpenUrl(QUrl::fromLocalFile(file)), c.Opened);
        EXPECT_TRUE(Shell().OpenError().contains(QString::fromUtf8(c.Error))) << Shell().OpenError().toStdString();
        if (c.Opened) {
            EXPECT_TRUE(Shell().OpenError().isEmpty());
        }
        if (c.Kind != TFakeOpener::okMissing && c.Kind != TFakeOpener::okKeepsRunning) {
            EXPECT_EQ(opener.Calls(), QStringList { file }); // the path whole, as one argument
        }
    }
}

TEST(DesktopOpener, AddressesGoEncodedAndTheNextOpenerStandsInForAMissingOne)
{
    QTemporaryDir dir;
    TFakeOpener opener(dir.path(), TFakeOpener::okExits0);
    const QStringList fake = opener.Shell.Openers.first();
    opener.Shell.Openers = { { dir.filePath(QStringLiteral("no-xdg-open")) }, fake };
    EXPECT_TRUE(Shell().OpenUrl(QUrl(QStringLiteral("https://www.arkwell-software.de/a b?x=ä"))));
    EXPECT_EQ(opener.Calls(), QStringList { QStringLiteral("https://www.arkwell-software.de/a%20b?x=%C3%A4") });
    EXPECT_FALSE(Shell().OpenUrl(QUrl()));
    EXPECT_EQ(opener.Calls().size(), 1);
}
