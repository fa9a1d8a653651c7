// String helpers.
#include "LXUtil.h"

#include "UtilPrint.h"

#include <gtest/gtest.h>

// Each test feeds literal input to free helper functions and compares the result, so a failing
// line names the rule that broke. Two conventions run through the cases: positions count from 1,
// with 0 for "not found", and a helper that cannot produce a value reports it by its return value
// or by a default the caller passed in. The tests are independent except for the format settings,
// which the integer test changes and puts back at its end.
TEST(UtilStr, BeginsAndEndsIgnoreCase)
{
    EXPECT_TRUE(BeginsWith(QStringLiteral("Movendo"), QStringLiteral("mov")));
    // The text is shorter than the prefix, so this must give false without reading past the end.
    EXPECT_FALSE(BeginsWith(QStringLiteral("Mo"), QStringLiteral("Mov")));
    EXPECT_TRUE(EndsWith(QStringLiteral("bild.JPG"), QStringLiteral(".jpg")));
    EXPECT_FALSE(EndsWith(QStringLiteral("g"), QStringLiteral(".jpg")));
    EXPECT_TRUE(EndsWith(QStringLiteral("a.HTM"), QStringList { QStringLiteral(".jpg"), QStringLiteral(".htm") }));
    // The required ending comes first, the text second; it is added only when missing.
    EXPECT_EQ(MustEndsWith(QLatin1Char('/'), QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(MustEndsWith(QLatin1Char('/'), QStringLiteral("/a/")), QStringLiteral("/a/"));
    // The ending is compared without case, so "x.ini" already satisfies ".INI" and keeps its own
    // spelling.
    EXPECT_EQ(MustEndsWith(QStringLiteral(".INI"), QStringLiteral("x.ini")), QStringLiteral("x.ini"));
    QString s = QStringLiteral("Datei.TMP");
    // Shortens s in place and returns whether anything was cut; the second call below finds
    // "Datei" without the ending and returns false.
    EXPECT_TRUE(DeleteEndsWith(s, QStringLiteral(".tmp")));
    EXPECT_EQ(s, QStringLiteral("Datei"));
    EXPECT_FALSE(DeleteEndsWith(s, QStringLiteral(".tmp")));
}

TEST(UtilStr, ConcatSeparatorSkipsEmptyParts)
{
    const QString sep = QStringLiteral(", ");
    EXPECT_EQ(ConcatSeparator(sep, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a, b"));
    EXPECT_EQ(ConcatSeparator(sep, QString(), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(ConcatSeparator(sep, QStringLiteral("a"), QString()), QStringLiteral("a"));
    // Empty entries at the front and in the middle must leave no separator behind, neither ", a"
    // nor "a, , b".
    EXPECT_EQ(ConcatSeparator(sep, QStringList { QString(), QStringLiteral("a"), QString(), QStringLiteral("b") }),
        QStringLiteral("a, b"));
}

TEST(UtilStr, MyReplace)
{
    struct {
        const char* Source;
        const char* Old;
        const char* New;
        // Counts from 1. Starting at 3 in "aXaXa" passes over the X at 2 and replaces only the one
        // at 4; a start of 9 in "abc" lies past the end and changes nothing.
        int StartPos;
        bool IgnoreCase;
        // 0 means no limit; 2 turns "XXXX" into "--XX".
        int MaxCount;
        const char* Expected;
    } cases[] = {
        { "aXaXa", "X", "yy", 1, false, 0, "ayyayya" },
        { "aXaxa", "x", "-", 1, false, 0, "aXa-a" },
        { "aXaxa", "x", "-", 1, true, 0, "a-a-a" },
        { "aXaXa", "X", "-", 3, false, 0, "aXa-a" }, // from position 3 on
        { "XXXX", "X", "-", 1, false, 2, "--XX" },
        { "aaaa", "aa", "a", 1, false, 0, "aa" }, // non-overlapping, no rescan
        { "abc", "", "x", 1, false, 0, "abc" },
        { "abc", "b", "b", 1, false, 0, "abc" },
        { "abc", "b", "", 9, false, 0, "abc" },
    };
    // An empty search text must return the source unchanged, since it would otherwise match
    // everywhere.
    for (const auto& c : cases)
        EXPECT_EQ(MyReplace(QString::fromUtf8(c.Source), QString::fromUtf8(c.Old), QString::fromUtf8(c.New), c.StartPos,
                      c.IgnoreCase, c.MaxCount),
            QString::fromUtf8(c.Expected))
            << c.Source << " " << c.Old;
}

TEST(UtilStr, PositionsAreOneBased)
{
    // The text to find comes first. "Die " fills positions 1 to 4, so the match starts at 5; the
    // capital B has to match the small b.
    EXPECT_EQ(PosNC(QStringLiteral("ÜB"), QStringLiteral("Die Übung")), 5);
    EXPECT_EQ(PosNC(QStringLiteral("x"), QStringLiteral("abc")), 0);
    // The search runs from the right: "/a/b" has slashes at 1 and 3, and the last one counts.
    EXPECT_EQ(PosLR(QLatin1Char('/'), QStringLiteral("/a/b")), 3);
    EXPECT_EQ(PosLR(QLatin1Char('/'), QStringLiteral("ab")), 0);
}

TEST(UtilStr, IsInt)
{
    // Fixes the separator so that the "1.000" rows do not depend on the machine's locale: the same
    // text is rejected without ThsdSep and accepted with it.
    FormatSettings().ThousandSeparator = QLatin1Char('.');
    struct {
        const char* s;
        bool ThsdSep;
        bool Expected;
    } cases[] = {
        { "42", false, true },
        { "-7", false, true },
        { "+7", false, true },
        { "$1F", false, true },
        { "0x1f", false, true },
        { "", false, false },
        { "1 2", false, false },
        { " 12", false, false },
        { "12a", false, false },
        { "1.000", false, false },
        { "1.000", true, true },
        { "2147483647", false, true },
        { "2147483648", false, false },
        { "-2147483648", false, true },
        { "--1", false, false },
    };
    // The accepted range is that of a signed 32-bit integer: 2147483647 passes, 2147483648 does
    // not.
    for (const auto& c : cases)
        EXPECT_EQ(IsInt(QString::fromUtf8(c.s), c.ThsdSep), c.Expected) << c.s;
    // The settings are shared, so the change would reach later tests. EXPECT_EQ does not leave the
    // function, so this runs after a failed case too.
    ResetFormatSettings();
}

TEST(UtilStr, SmallHelpers)
{
    QString k, v;
    // Only the first "=" splits; later ones stay in the value.
    EXPECT_TRUE(SplitKeyValue(QStringLiteral("a=b=c"), k, v));
    EXPECT_EQ(k, QStringLiteral("a"));
    EXPECT_EQ(v, QStringLiteral("b=c"));
    // k and v still hold the previous result, which shows that a text without "=" overwrites the
    // key with the whole text and empties the value.
    EXPECT_FALSE(SplitKeyValue(QStringLiteral("abc"), k, v));
    EXPECT_EQ(k, QStringLiteral("abc"));
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(StrDef(QString(), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(StrDef(QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("x"));
    EXPECT_EQ(RepeatStr(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(RepeatStr(QStringLiteral("ab"), -1), QString());
    QStringList l { QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b") };
    // The comparison ignores case and stops at the first hit, so "B" goes and the later "b" stays.
    EXPECT_TRUE(SL_DeleteFirst(l, QStringLiteral("b")));
    EXPECT_EQ(l, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_FALSE(SL_DeleteFirst(l, QStringLiteral("c")));
}

TEST(UtilStr, ExtractFirstNumber)
{
    EXPECT_EQ(ExtractFirstNumber(QStringLiteral("10 min"), 0), 10);
    EXPECT_EQ(ExtractFirstNumber(QStringLiteral("&12 Stunden"), 0), 12);
    EXPECT_EQ(ExtractFirstNumber(QStringLiteral("Std..."), -1), -1);
    // A minus sign counts only when the third argument asks for it. Reading stops after the first
    // number, so the 7 is ignored.
    EXPECT_EQ(ExtractFirstNumber(QStringLiteral("a-5b7"), 0), 5);
    EXPECT_EQ(ExtractFirstNumber(QStringLiteral("a-5b7"), 0, true), -5);
    // The digits do not fit an int, so the default 3 comes back instead of a truncated number.
    EXPECT_EQ(ExtractFirstNumber(QStringLiteral("99999999999"), 3), 3);
}

TEST(UtilStr, SlLoadStrPieces)
{
    struct {
        const char* s;
        QStringList Expected;
    } cases[] = {
        { "", {} },
        { "10:00,14:00", { QStringLiteral("10:00"), QStringLiteral("14:00") } },
        { "10:00,", { QStringLiteral("10:00") } },
        { ",a", { QString(), QStringLiteral("a") } },
        { "a,,b", { QStringLiteral("a"), QString(), QStringLiteral("b") } },
        { " a , b", { QStringLiteral(" a "), QStringLiteral(" b") } },
    };
    // Starts filled so that the first case, an empty string, proves that loading replaces the old
    // content.
    QStringList l { QStringLiteral("old") };
    for (const auto& c : cases) {
        // A trailing separator adds no empty piece, while a leading or doubled one does; blanks
        // around a piece are kept.
        SL_LoadStr(l, QString::fromUtf8(c.s), QLatin1Char(','));
        EXPECT_EQ(l, c.Expected) << c.s;
    }
}
