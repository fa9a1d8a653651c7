// Numbers, versions, idle time, formats, the temporary-file renamer and the
// busy cursor.
#include "BusyCursor.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "TestUtil.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "UtilPrint.h"

#include <gtest/gtest.h>

#include <set>

TEST(UtilNumbers, LXRoundHalfAwayFromZero)
{
    const std::pair<double, qint64> cases[] = {
        { 2.5, 3 },
        { -2.5, -3 },
        { 2.4999, 2 },
        { -2.4999, -2 },
        { 0.0, 0 },
        { 0.5, 1 },
        { -0.5, -1 },
        { 1e10 + 0.5, 10000000001 },
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(LXRound(x), expected) << x;
}

TEST(UtilNumbers, RandomRangeHitsBothEnds)
{
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int v = RandomRange(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int> { 1, 2, 3 }));
    EXPECT_EQ(RandomRange(7, 7), 7);
    const int wide = RandomRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)wide; // the whole range must not overflow

    SetLxRandomSeed(42);
    const int a = RandomRange(0, 1000000);
    SetLxRandomSeed(42);
    EXPECT_EQ(RandomRange(0, 1000000), a);
}

TEST(UtilNumbers, Ver2GreaterVer1)
{
    struct {
        const char* V1;
        const char* V2;
        bool Newer;
    } cases[] = {
        { "4.0", "4.0.1", true },
        { "4.0.1", "4.0", false },
        { "4.0", "4.0", false },
        { "4.0", "4.0b", true },
        { "4.10", "4.9", false },
        { "4.9", "4.10", true },
        { "4.0", "4.1", true },
        { "4.0.0", "4.0", false },
        { "4.0", "4.0.0", false },
        { "4", "4.0", false },
        { "4.0", "4", false },
        { "4.1", "4.1b", true },
        { "4.1b", "4.1.1", true },
        { "4.1.1", "4.1b", false },
        { "1.10", "1.10b2", true },
        { "1.10b2", "1.10b3", false }, // a letter part counts by its letter only
        { "1.10B2", "1.10b2", false }, // letter case does not count
        { "4.0b", "4.0a", false },
        { "4.0a", "4.0b", true },
        { "", "", false },
        { "4.0", "", false },
        { "", "4.0", true },
        { "4. 1", "4.2", true }, // parts are trimmed
        { "4..1", "4.1", false }, // empty parts are skipped
        { "2024.1.3000000000", "2024.1.3000000001", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ver2GreaterVer1(QString::fromUtf8(c.V1), QString::fromUtf8(c.V2)), c.Newer) << c.V1 << " -> " << c.V2;
}

TEST(UtilNumbers, FitImage)
{
    struct {
        int OrgH, OrgW, ResH, ResW;
        bool Shrink, Enlarge;
        int H, W;
    } cases[] = {
        { 600, 800, 300, 400, true, false, 300, 400 }, // shrinks keeping 4:3
        { 600, 800, 1200, 400, true, false, 300, 400 }, { 600, 800, 300, 1000, true, false, 300, 400 },
        { 100, 200, 300, 400, true, false, 100, 200 }, // no enlarging asked
        { 100, 200, 300, 400, true, true, 200, 400 }, { 200, 100, 300, 400, true, true, 300, 150 },
        { 600, 800, 300, 400, false, true, 600, 800 }, // too big, only enlarging
        { 3, 5, 5, 5, true, true, 3, 5 }, // 3 x 5/3 = 5 wide keeps 3 high
        { 2, 5, 4, 9, true, false, 2, 5 }, { 2, 5, 1, 9, true, false, 1, 2 }, // 2.5 rounds to the even 2
        { 2, 7, 1, 9, true, false, 1, 4 }, // 3.5 rounds to the even 4
    };
    for (const auto& c : cases) {
        int h = -1, w = -1;
        EXPECT_TRUE(FitImage(c.OrgH, c.OrgW, c.ResH, c.ResW, h, w, c.Shrink, c.Enlarge));
        EXPECT_EQ(h, c.H) << c.OrgW << "x" << c.OrgH << " in " << c.ResW << "x" << c.ResH;
        EXPECT_EQ(w, c.W) << c.OrgW << "x" << c.OrgH << " in " << c.ResW << "x" << c.ResH;
    }
    int h = 7, w = 8;
    EXPECT_FALSE(FitImage(0, 10, 10, 10, h, w, true, true));
    EXPECT_FALSE(FitImage(10, 10, 10, 0, h, w, true, true));
    EXPECT_EQ(h, 7);
    EXPECT_EQ(w, 8);
}

TEST(UtilNumbers, TimeAndIdle)
{
    EXPECT_DOUBLE_EQ(SecondsToTime(86400), 1.0);
    EXPECT_DOUBLE_EQ(SecondsToTime(90), 90.0 / 86400.0);
    TFakeIdleTime idle;
    idle.Idle = 61999;
    EXPECT_EQ(SecondsIdle(), 61);
    idle.Idle = 999;
    EXPECT_EQ(SecondsIdle(), 0);
}

TEST(UtilNumbers, HashMD5Str)
{
    EXPECT_EQ(HashMD5Str(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(HashMD5Str(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
}

TEST(UtilNumbers, HasSoundCardAnswersWithoutHardware)
{
    const QByteArray old = qgetenv("SDL_AUDIODRIVER");
    // SDL's dummy driver has one output that plays to nowhere; a driver that
    // does not exist leaves no output at all.
    qputenv("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(HasSoundCard());
    EXPECT_TRUE(HasSoundCard()); // asking again works: SDL was left as found
    qputenv("SDL_AUDIODRIVER", "keiner");
    EXPECT_FALSE(HasSoundCard());
    if (old.isNull())
        qunsetenv("SDL_AUDIODRIVER");
    else
        qputenv("SDL_AUDIODRIVER", old);
}

TEST(UtilFormats, SetLocalFormat)
{
    TFormatSettings& fs = FormatSettings();
    const QChar timeSep = fs.TimeSeparator;
    const QString longTime = fs.LongTimeFormat;
    fs.DecimalSeparator = QLatin1Char(' ');
    fs.ThousandSeparator = QLatin1Char(' ');
    SetLocalFormat();
    EXPECT_EQ(fs.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(fs.ThousandSeparator, QLatin1Char('.'));
    EXPECT_FALSE(fs.UpdateFormatSettings);
    EXPECT_EQ(fs.TimeSeparator, timeSep); // times stay as the system has them
    EXPECT_EQ(fs.LongTimeFormat, longTime);
    EXPECT_EQ(QDate(2024, 1, 5).toString(LxFormatToQt(fs.ShortDateFormat)), QStringLiteral("05.01.2024"));

    // Different separators stay as they are.
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    SetLocalFormat();
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(','));
    ResetFormatSettings();
}

TEST(UtilFormats, FormatToQtPattern)
{
    TFormatSettings fs;
    fs.DateSeparator = QLatin1Char('.');
    fs.TimeSeparator = QLatin1Char(':');
    EXPECT_EQ(QTime(9, 5, 7).toString(LxFormatToQt(QStringLiteral("HH:NN:SS"), fs)), QStringLiteral("09:05:07"));
    EXPECT_EQ(QDate(2024, 1, 5).toString(LxFormatToQt(QStringLiteral("YYYY-MM-DD"), fs)), QStringLiteral("2024-01-05"));
    EXPECT_EQ(QDateTime(QDate(2024, 1, 5), QTime(23, 0)).toString(LxFormatToQt(QStringLiteral("dd/mm/yyyy hh:nn"), fs)),
        QStringLiteral("05.01.2024 23:00"));
    fs.TimeSeparator = QLatin1Char('h');
    EXPECT_EQ(QTime(9, 5).toString(LxFormatToQt(QStringLiteral("HH:NN"), fs)), QStringLiteral("09h05"));
}

TEST(UtilTempFile, RenamesIntoPlace)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("sub/Settings.ini"));
    TTempFileRenamer r(real);
    EXPECT_EQ(r.TempFileName(), real + QStringLiteral(".tmp"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("sub"))).isDir());
    EXPECT_THROW(r.SetTempFileName(QStringLiteral("x")), ELxError);

    TestUtil::WriteAll(r.TempFileName(), "neu");
    EXPECT_TRUE(r.Rename());
    EXPECT_EQ(r.UsedRealFileName(), real);
    EXPECT_EQ(TestUtil::ReadAll(real), QByteArray("neu"));
    EXPECT_FALSE(QFileInfo::exists(r.TempFileName()));

    // An existing temporary file gets a free name beside it.
    TestUtil::WriteAll(real + QStringLiteral(".tmp"), "alt");
    TTempFileRenamer r2(real);
    EXPECT_EQ(r2.TempFileName(), real + QStringLiteral(" 1.tmp"));

    // Overwriting replaces; keeping gives "<name>_Kopie1.<ext>".
    TestUtil::WriteAll(r2.TempFileName(), "zwei");
    r2.OverwriteRealFile = false;
    EXPECT_TRUE(r2.Rename());
    EXPECT_EQ(r2.UsedRealFileName(), dir.filePath(QStringLiteral("sub/Settings_Kopie1.ini")));
    EXPECT_EQ(TestUtil::ReadAll(real), QByteArray("neu"));
    EXPECT_EQ(TestUtil::ReadAll(r2.UsedRealFileName()), QByteArray("zwei"));

    // Nothing to move: false, and the real file is untouched.
    TTempFileRenamer r3(real);
    QFile::remove(r3.TempFileName());
    EXPECT_FALSE(r3.Rename());
    EXPECT_EQ(TestUtil::ReadAll(real), QByteArray("neu"));

    TTempFileRenamer manual(QString(), false);
    manual.SetRealFileName(real);
    manual.SetTempFileName(dir.filePath(QStringLiteral("eigen.tmp")));
    TestUtil::WriteAll(manual.TempFileName(), "drei");
    EXPECT_TRUE(manual.Rename());
    EXPECT_EQ(TestUtil::ReadAll(real), QByteArray("drei"));
}

namespace {
class TRecordingCursor final : public IBusyCursor {
public:
    TRecordingCursor() { SetBusyCursorSink(this); }
    ~TRecordingCursor() override { SetBusyCursorSink(nullptr); }
    void SetBusy(bool Busy) override { Calls.push_back(Busy); }
    std::vector<bool> Calls;
};
} // namespace

TEST(UtilBusyCursor, NestsAndSurvivesExceptions)
{
    TRecordingCursor cursor;
    TBusyCursor::Show();
    TBusyCursor::Show();
    TBusyCursor::Hide();
    EXPECT_EQ(cursor.Calls, std::vector<bool> { true });
    TBusyCursor::Hide();
    EXPECT_EQ(cursor.Calls, (std::vector<bool> { true, false }));
    TBusyCursor::Hide(); // at zero: the default cursor again, count stays 0
    EXPECT_EQ(TBusyCursor::Count(), 0);
    cursor.Calls.clear();
    try {
        TBusyCursorGuard busy;
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(cursor.Calls, (std::vector<bool> { true, false }));
    EXPECT_EQ(TBusyCursor::Count(), 0);
}
