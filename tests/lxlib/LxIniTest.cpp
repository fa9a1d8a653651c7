// The configuration-file class on real files: byte layout, code pages,
// typed values, string lists, duplicate sections.
#include "LxIni.h"
#include "LXUtilIni.h"
#include "LxMemIni.h"

#include "Fakes.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <memory>

namespace {

// Each test gets its own folder and message boxes. A TLxIni declared in a test body is freed
// before both, so its save still finds the folder and its messages are still recorded.
class IniFile : public ::testing::Test {
protected:
    QString Path(const QString& name = QStringLiteral("Settings.ini")) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
    TFakeMessageBoxes FBoxes;
};

QByteArray Utf16(const char16_t* text) { return TestUtil::Utf16LeWithBom(QString::fromUtf16(text)); }

TEST_F(IniFile, SavedFileIsByteExact)
{
    {
        TLxIni ini(Path());
        ini.WriteString("Settings", "Name", "Grüße €");
        ini.WriteInteger("Settings", "Interval", 45);
        ini.WriteBool("Other", "On", true);
    }
    // Fixes the layout: byte-order mark, sections and keys in the order they were first written,
    // CR LF line ends, a blank line after each section including the last, and 1 for true.
    EXPECT_EQ(
        TestUtil::ReadAll(Path()), Utf16(u"[Settings]\r\nName=Grüße €\r\nInterval=45\r\n\r\n[Other]\r\nOn=1\r\n\r\n"));
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(IniFile, NothingWrittenWithoutChangeOrWithSaveAtFreeOff)
{
    {
        TLxIni ini(Path());
        // Reading a missing key returns the default but neither adds the key nor marks the object
        // as changed, so freeing it creates no file.
        EXPECT_EQ(ini.ReadString("S", "a", "d"), "d");
    }
    EXPECT_FALSE(QFileInfo::exists(Path()));
    {
        TLxIni ini(Path());
        ini.SetSaveAtFree(false);
        ini.WriteString("S", "a", "1");
    }
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

TEST_F(IniFile, Windows1252FileReadsRightAndIsWrittenBackAsUtf16)
{
    // ä ö ü ß € „ “ – in the old 8-bit code page, no byte-order mark.
    ASSERT_TRUE(TestUtil::WriteAll(Path(),
        QByteArray("; old file\r\n[Texte]\r\nA = \xE4\xF6\xFC\xDF\r\n"
                   "Preis=5 \x80\r\nZitat=\x84gut\x93 \x96 ja\r\n")));
    {
        TLxIni ini(Path());
        // Section and key are found in any letter case, and the blanks around the equals sign
        // belong to neither key nor value.
        EXPECT_EQ(ini.ReadString("texte", "a", ""), QString::fromUtf16(u"äöüß"));
        EXPECT_EQ(ini.ReadString("Texte", "Preis", ""), QString::fromUtf16(u"5 €"));
        EXPECT_EQ(ini.ReadString("Texte", "Zitat", ""), QString::fromUtf16(u"„gut“ – ja"));
        // Without a change the file would stay as it is in the old encoding; this one brings about
        // the save that converts it.
        ini.WriteString("Texte", "Neu", "x");
    }
    // The conversion drops the comment line and the blanks around "=", and the new key goes to the
    // end of its section.
    EXPECT_EQ(TestUtil::ReadAll(Path()), Utf16(u"[Texte]\r\nA=äöüß\r\nPreis=5 €\r\nZitat=„gut“ – ja\r\nNeu=x\r\n\r\n"));
}

TEST(Win1252, EveryByteRoundTrips)
{
    QByteArray all;
    // Zero is left out, so a byte b stands at index b - 1 below.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString text = Win1252ToString(all);
    // Byte 80 is the euro sign and 9F is "Ÿ". Byte 81 has no character in the code page and maps
    // to the control character of the same number, without which it could not be turned back.
    EXPECT_EQ(text[0x80 - 1], QChar(0x20AC));
    EXPECT_EQ(text[0x9F - 1], QChar(0x0178));
    EXPECT_EQ(text[0x81 - 1], QChar(0x0081));
    EXPECT_EQ(StringToWin1252(text), all);
    // Characters outside the code page become a question mark. The last one takes two UTF-16 units
    // but must give one mark, not two.
    EXPECT_EQ(StringToWin1252(QString::fromUtf16(u"a\u4E2Db\U0001F600")), QByteArray("a?b?"));
}

TEST_F(IniFile, AnsiFormatWritesTheCodePage)
{
    {
        TLxIni ini(Path(), sifANSI);
        ini.WriteString("S", "Preis", QString::fromUtf16(u"5 € für Äpfel"));
    }
    // This format writes one byte per character and no byte-order mark, so a reader cannot see the
    // encoding from the file's start.
    EXPECT_EQ(TestUtil::ReadAll(Path()), QByteArray("[S]\r\nPreis=5 \x80 f\xFCr \xC4pfel\r\n\r\n"));
    TLxIni ini(Path(), sifANSI);
    EXPECT_EQ(ini.ReadString("S", "Preis", ""), QString::fromUtf16(u"5 € für Äpfel"));
}

// An editor's UTF-8 file with its mark keeps its first heading (and so the
// values under it) in every text form, and its umlauts.
TEST_F(IniFile, Utf8MarkIsSkippedInEveryTextForm)
{
    // The "e" of "Grüße" is written as 65 in hex because a plain "e" after 9F would be read as a
    // further digit of that escape.
    const QByteArray text("\xEF\xBB\xBF[A]\r\nx=Gr\xC3\xBC\xC3\x9F\x65\r\n[B]\r\ny=2\r\n");
    const QByteArray xml("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><section name=\"A\">"
                         "<x>Gr\xC3\xBC\xC3\x9F\x65</x></section><section name=\"B\"><y>2</y></section></ini>");
    const struct {
        const char* Name;
        TLxIniFormat Format;
        bool FromStream;
        QByteArray Bytes;
    } cases[] = {
        { "UTF-16 file", sifUnicode, false, text },
        { "code-page file", sifANSI, false, text },
        { "XML file", sifXML, false, xml },
        { "UTF-16 stream", sifUnicode, true, text },
        { "XML stream", sifXML, true, xml },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(TestUtil::WriteAll(Path(), c.Bytes));
        // The stream cases get an empty file name, so their values can only come from
        // LoadFromStream even though the same bytes also lie on disk.
        TLxIni ini(c.FromStream ? QString() : Path(), c.Format);
        if (c.FromStream) {
            QBuffer b;
            b.setData(c.Bytes);
            ASSERT_TRUE(b.open(QIODevice::ReadOnly));
            ASSERT_TRUE(ini.LoadFromStream(b));
        }
        // If the mark stuck to the first heading, section A would not be found and "none" would
        // come back. Section B alone would not show this, as its heading stands further down.
        EXPECT_EQ(ini.ReadString("A", "x", "none"), QString::fromUtf8("Grüße"));
        EXPECT_EQ(ini.ReadString("B", "y", ""), "2");
    }
    // Text handed over with the mark in front, as a file's lines.
    TLxIni ini { QString() };
    // Here the text is already decoded, so the mark is the single character FEFF and not three
    // bytes.
    ASSERT_TRUE(ini.SetStrings(QStringList { QString(QChar(0xFEFF)) + "[A]", "x=1" }));
    EXPECT_EQ(ini.ReadString("A", "x", "none"), "1");
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(IniFile, CommentsBlanksAndSpacesDoNotSurviveASave)
{
    // Mixes CR LF, LF and a lone CR as line ends, and puts a key before the first heading where it
    // belongs to no section.
    ASSERT_TRUE(TestUtil::WriteAll(Path(),
        Utf16(u"stray=1\r\n;comment\r\n\r\n[S]\r\n  key  =  value with blanks  \r\nno equals line\r\n; c\r\n"
              u"[ T ]\n a=b=c \r")));
    {
        TLxIni ini(Path());
        EXPECT_EQ(ini.ReadString("S", "KEY", ""), "value with blanks");
        // Only the first equals sign separates, later ones are part of the value.
        EXPECT_EQ(ini.ReadString("T", "a", ""), "b=c");
        EXPECT_FALSE(ini.ValueExists("S", "stray"));
        QStringList names;
        ini.ReadSection("S", names);
        // A line without an equals sign is not reported as a key, but it is kept and written back,
        // as the file comparison below shows.
        EXPECT_EQ(names, QStringList { "key" });
        // The existing key is spelled "a". The value is replaced in place and the key takes the
        // spelling of this call, so the file ends up with "A=d".
        ini.WriteString("T", "A", "d");
    }
    EXPECT_EQ(
        TestUtil::ReadAll(Path()), Utf16(u"[S]\r\nkey=value with blanks\r\nno equals line\r\n\r\n[T]\r\nA=d\r\n\r\n"));
}

TEST_F(IniFile, DuplicateSectionsUseTheFirstAndKeepBoth)
{
    ASSERT_TRUE(TestUtil::WriteAll(Path(), Utf16(u"[Settings]\r\na=1\r\n[settings]\r\na=2\r\nb=3\r\n")));
    {
        TLxIni ini(Path());
        EXPECT_EQ(ini.ReadString("Settings", "a", ""), "1");
        // The second section has this key, but a lookup stops at the first section of the name and
        // does not go on to its duplicates.
        EXPECT_EQ(ini.ReadString("Settings", "b", "none"), "none");
        // Written values go to the first section as well, whatever the spelling, and leave its
        // heading as it was.
        ini.WriteString("SETTINGS", "c", "4");
        QStringList sections;
        ini.ReadSections(sections);
        EXPECT_EQ(sections, (QStringList { "Settings", "settings" }));
    }
    EXPECT_EQ(TestUtil::ReadAll(Path()), Utf16(u"[Settings]\r\na=1\r\nc=4\r\n\r\n[settings]\r\na=2\r\nb=3\r\n\r\n"));
}

TEST_F(IniFile, LineBreaksInWrittenValuesAndNamesBecomeBlanks)
{
    // What each writer stores, in both text forms: a value never starts a
    // line of its own, so it cannot add sections or keys to the file.
    const struct {
        // Value is what the caller writes and Stored is what a new object reads from the file. CR
        // LF together becomes one blank, a single CR, LF or zero character one blank each, so two
        // LF in a row give two.
        QString Value;
        QString Stored;
    } cases[] = {
        { QStringLiteral("eins\nzwei"), QStringLiteral("eins zwei") },
        { QStringLiteral("eins\r\nzwei"), QStringLiteral("eins zwei") },
        { QStringLiteral("eins\rzwei"), QStringLiteral("eins zwei") },
        { QStringLiteral("eins\n\nzwei"), QStringLiteral("eins  zwei") },
        { QStringLiteral("x\n[Evil]\nDataType=hsdFile\r\nData=/bin/sh"),
            QStringLiteral("x [Evil] DataType=hsdFile Data=/bin/sh") },
        { QStringLiteral("\n[Evil]"), QStringLiteral("[Evil]") }, // leading blanks are trimmed as ever
        { QStringLiteral("Ende\r\n"), QStringLiteral("Ende") },
        { QStringLiteral("nul\0drin"), QStringLiteral("nul drin") }, // a 0 would make the file binary
        { QStringLiteral("ohne Umbruch äöü"), QStringLiteral("ohne Umbruch äöü") },
    };
    for (const TLxIniFormat format : { sifUnicode, sifANSI }) {
        for (const auto& c : cases) {
            const QString& value = c.Value;
            SCOPED_TRACE(value.toStdString() + (format == sifANSI ? " (ANSI)" : " (Unicode)"));
            // Removes the file of the previous case, whose keys would otherwise be loaded again.
            QFile::remove(Path());
            {
                TLxIni ini(Path(), format);
                ini.WriteString("S", "Key", value);
                ini.WriteString("S", "After", "ok");
                // Compared without outer blanks, because a value such as a line break before
                // "[Evil]" may still have its leading blank in memory and loses it when read back.
                EXPECT_EQ(ini.ReadString("S", "Key", "-").trimmed(), c.Stored);
            }
            TLxIni back(Path(), format);
            QStringList sections, keys;
            back.ReadSections(sections);
            back.ReadSection("S", keys);
            // One section and two keys in the right order prove that no part of the value was
            // taken for a heading or a key of its own.
            EXPECT_EQ(sections, QStringList { "S" });
            EXPECT_EQ(keys, (QStringList { "Key", "After" }));
            EXPECT_EQ(back.ReadString("S", "Key", "-"), c.Stored);
            EXPECT_EQ(back.ReadString("S", "After", "-"), "ok");
        }
    }
    // Names too; they are found again under the name as written.
    {
        // Loads the file that the last case above left, so section S is still present. That is why
        // the check below looks for the new section among others.
        TLxIni ini(Path());
        ini.WriteString("A\n[B]", "k\r\ney", "v");
        // The names given to a read are converted in the same way as those given to a write, so
        // the raw and the converted spelling find the same entry.
        EXPECT_EQ(ini.ReadString("A\n[B]", "k\r\ney", "-"), "v");
        EXPECT_EQ(ini.ReadString("A [B]", "k ey", "-"), "v");
    }
    TLxIni back(Path());
    QStringList sections;
    back.ReadSections(sections);
    EXPECT_TRUE(sections.contains("A [B]")) << sections.join('|').toStdString();
    EXPECT_EQ(back.ReadString("A [B]", "k ey", "-"), "v");
    EXPECT_TRUE(FBoxes.Shown.empty()) << "a value with a 0 left a file that still reads";
}

TEST_F(IniFile, ErasingKeepsTheOrderAndHandsTheNameToTheNextSectionOfIt)
{
    // Many sections erased in any order, among repeated headings: the rest
    // stay in file order and each name still finds its first section.
    QByteArray text;
    QString body;
    // Gives 303 sections in all: S0 to S299 and three that differ only in letter case.
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral("[S%1]\r\nv=%1\r\n").arg(i);
    body += QStringLiteral("[Twice]\r\nv=first\r\n[twice]\r\nv=second\r\n[TWICE]\r\nv=third\r\n");
    ASSERT_TRUE(TestUtil::WriteAll(Path(), TestUtil::Utf16LeWithBom(body)));
    {
        TLxIni ini(Path());
        // Removes the even numbers from the front, then the odd ones from 299 down to 201. That
        // leaves S1, S3 and so on to S199, which is 100 sections.
        for (int i = 0; i < 300; i += 2)
            ini.EraseSection(QStringLiteral("s%1").arg(i));
        for (int i = 299; i > 200; i -= 2)
            ini.EraseSection(QStringLiteral("S%1").arg(i));
        EXPECT_EQ(ini.ReadString("twice", "v", "-"), "first");
        // Removes only the first section of the name, and the next one in file order answers from
        // then on.
        ini.EraseSection("Twice");
        EXPECT_EQ(ini.ReadString("twice", "v", "-"), "second");
        ini.WriteString("S0", "v", "new"); // a new section goes to the end
        // The spelling does not pick the section: this removes the second heading "[twice]", the
        // first one left, and the one actually spelled "TWICE" remains.
        ini.EraseSection("TWICE");
        EXPECT_EQ(ini.ReadString("Twice", "v", "-"), "third");
        EXPECT_EQ(ini.ReadString("S1", "v", "-"), "1");
        // S2 was erased and not written again, so the default shows that no neighbour is found
        // under its name.
        EXPECT_EQ(ini.ReadString("S2", "v", "-"), "-");
    }
    QStringList expected;
    for (int i = 1; i < 200; i += 2)
        expected << QStringLiteral("S%1").arg(i);
    // S0 comes last although it was first in the file, because it was erased and then written as a
    // new section.
    expected << "TWICE" << "S0";
    TLxIni back(Path());
    QStringList sections;
    back.ReadSections(sections);
    EXPECT_EQ(sections, expected);
    EXPECT_EQ(back.ReadString("S199", "v", "-"), "199");
    EXPECT_EQ(back.ReadString("S0", "v", "-"), "new");
}

TEST_F(IniFile, SectionsKeysAndPrefixes)
{
    TLxIni ini(QString {}); // no file: an empty configuration, nothing is written
    ini.WriteString("ActivePause", "x", "1");
    ini.WriteString("ActivePause.Order", "count", "0");
    ini.WriteString("EyeRelaxing", "y", "1");
    ini.WriteString("Über", "z", "1");
    EXPECT_TRUE(ini.SectionExists("activepause"));
    // Ignoring letter case also works for letters outside ASCII.
    EXPECT_TRUE(ini.SectionExists(QString::fromUtf16(u"üBER")));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.ValueExists("ACTIVEPAUSE", "X"));
    // An empty key name does not count as existing, even in a section that has values.
    EXPECT_FALSE(ini.ValueExists("ActivePause", ""));
    QStringList l;
    // This overload lists the sections whose names begin with the given text, in any letter case,
    // so the section itself is included.
    ini.ReadSections("activePause", l);
    EXPECT_EQ(l, (QStringList { "ActivePause", "ActivePause.Order" }));
    // Removes the only key. The empty section then no longer exists for SectionExists, but
    // ReadSections still lists it below.
    ini.DeleteKey("ActivePause", "X");
    EXPECT_FALSE(ini.SectionExists("ActivePause"));
    ini.EraseSection("EyeRelaxing");
    // The list still holds two names from before. The result has exactly the three sections, so
    // the list is emptied before it is filled.
    ini.ReadSections(l);
    EXPECT_EQ(l, (QStringList { "ActivePause", "ActivePause.Order", QString::fromUtf16(u"Über") }));
    ini.ReadSectionValues("ActivePause.Order", l);
    EXPECT_EQ(l, QStringList { "count=0" });
}

TEST_F(IniFile, EraseAndDeleteMarkChangedEvenWithNothingToRemove)
{
    TLxIni ini(Path());
    // Neither the section nor the key exists, yet the object counts as changed and would be saved
    // when freed.
    ini.DeleteKey("None", "x");
    EXPECT_TRUE(ini.Changed());
}

TEST_F(IniFile, UpdateFileWithMissingFolderDoesNothingAndKeepsChanged)
{
    // The folder does not exist. UpdateFile gives up without a message and keeps the mark, so the
    // values are not taken for saved.
    TLxIni ini(FDir.filePath("missing/Settings.ini"));
    // Keeps the destructor from trying the same save again.
    ini.SetSaveAtFree(false);
    ini.WriteString("S", "a", "1");
    ini.UpdateFile();
    EXPECT_TRUE(ini.Changed());
    EXPECT_TRUE(FBoxes.Shown.empty());
    // The counterpart with an existing folder: the same calls write the file and clear the mark.
    TLxIni other(Path());
    other.WriteString("S", "a", "1");
    other.UpdateFile();
    EXPECT_FALSE(other.Changed());
    EXPECT_TRUE(QFileInfo::exists(Path()));
}

// ---- typed values -----------------------------------------------------

TEST_F(IniFile, BooleansOnlyOneIsTrue)
{
    TLxIni ini(QString {});
    const struct {
        const char* text;
        bool expected;
    } cases[] = { { "1", true }, { "0", false }, { "true", false }, { "yes", false }, { "ja", false }, { "2", false },
        { "", false } };
    for (const auto& c : cases) {
        ini.WriteString("S", "b", c.text);
        // The default is true, so a false result must come from the text. An empty value that is
        // present also gives false; only a missing key gives the default.
        EXPECT_EQ(ini.ReadBool("S", "b", true), c.expected) << c.text;
    }
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));
    ini.WriteBool("S", "w", false);
    EXPECT_EQ(ini.ReadString("S", "w", ""), "0");
}

TEST_F(IniFile, IntegersAndFloats)
{
    TLxIni ini(QString {});
    ini.WriteString("S", "i", "12x");
    // A number followed by other characters is rejected as a whole, not read as 12.
    EXPECT_EQ(ini.ReadInteger("S", "i", 7), 7);
    ini.WriteString("S", "i", "-42");
    EXPECT_EQ(ini.ReadInteger("S", "i", 7), -42);
    // A leading dollar sign marks hexadecimal: 1F is 16 + 15 = 31.
    ini.WriteString("S", "i", "$1F");
    EXPECT_EQ(ini.ReadInteger("S", "i", 7), 31);
    // Too large for a 32-bit integer. The default comes back instead of a cut-off number.
    ini.WriteString("S", "i", "99999999999");
    EXPECT_EQ(ini.ReadInteger("S", "i", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "missing", -3), -3);

    ini.WriteFloat("S", "f", 1.0 / 3.0);
    // Without a call to SetFloatPrecision two decimals are written, with a comma.
    EXPECT_EQ(ini.ReadString("S", "f", ""), "0,33");
    ini.SetFloatPrecision(0);
    ini.WriteFloat("S", "f", 1.0 / 3.0);
    EXPECT_EQ(ini.ReadString("S", "f", ""), "0");
    ini.SetFloatPrecision(2);
    // The comma is the decimal sign and dots are dropped as thousands separators, wherever they
    // stand. So "3.5" gives 35 and "1.234,5" gives 1234.5, while a second comma makes the text
    // invalid.
    const struct {
        const char* text;
        double expected;
    } reads[] = { { "3,5", 3.5 }, { "3.5", 35 }, { "1.234,5", 1234.5 }, { "-0,25", -0.25 }, { "abc", 9 }, { "", 9 },
        { "1,2,3", 9 }, { "inf", 9 } };
    for (const auto& r : reads) {
        ini.WriteString("S", "f", r.text);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 9), r.expected) << r.text;
    }
    // Compared exactly: the default is passed through and not rounded to the precision for
    // writing.
    EXPECT_EQ(ini.ReadFloat("S", "missing", 1.0 / 3.0), 1.0 / 3.0);
}

TEST(FloatText, RoundsHalfAwayOnDecimalDigits)
{
    // In binary, 2.675 lies slightly below its decimal form and would round to 2,67; rounding its
    // decimal digits gives 2,68. A result of zero loses its minus sign, as -0.001 shows, and 1e20
    // is written out without an exponent.
    const struct {
        double v;
        int precision;
        const char* text;
    } cases[] = { { M_PI, 2, "3,14" }, { 0.125, 2, "0,13" }, { 2.675, 2, "2,68" }, { -2.675, 2, "-2,68" },
        { 0.5, 0, "1" }, { 0.4, 0, "0" }, { 0.005, 2, "0,01" }, { 0.004, 2, "0,00" }, { -0.001, 2, "0,00" },
        { 99.996, 2, "100,00" }, { 1234567.5, 1, "1234567,5" }, { 0, 3, "0,000" },
        { 1e20, 0, "100000000000000000000" } };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToIniStr(c.v, c.precision), QString::fromLatin1(c.text)) << c.v;
}

// Users run a German locale, whose decimal separator is ",": the INI text
// forms must not follow the process locale in either direction.
TEST_F(IniFile, NumbersIgnoreTheProcessLocale)
{
    // Copies the name, because the next call of setlocale may overwrite the memory the pointer
    // refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A failed call leaves the locale unchanged, so skipping here needs no clean-up.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 missing (scripts/install-deps.sh generates it)";
    TLxIni ini(QString {});
    const struct {
        const char* text;
        double expected;
    } reads[] = { { "3,5", 3.5 }, { "1.234,5", 1234.5 }, { "-0,25", -0.25 }, { "2,5e3", 2500 } };
    for (const auto& r : reads) {
        ini.WriteString("S", "f", r.text);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 9), r.expected) << r.text;
    }
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "missing", 0.25), 0.25);
    EXPECT_EQ(FloatToIniStr(1234567.5, 1), "1234567,5");
    EXPECT_EQ(FloatToIniStr(2.675, 2), "2,68");
    ini.WriteFloat("S", "w", 0.75);
    EXPECT_EQ(ini.ReadString("S", "w", ""), "0,75");
    // The locale belongs to the whole process, and later tests would otherwise run with the German
    // one.
    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(IniFile, DatesAndTimes)
{
    TLxIni ini(QString {});
    const TDateTime jan5 = DT::FromQDate(QDate(2024, 1, 5));
    ini.WriteDate("S", "d", jan5);
    EXPECT_EQ(ini.ReadString("S", "d", ""), "2024-01-05");
    // ReadDate accepts the German and the ISO order and ignores a time that follows the date.
    for (const char* text : { "05.01.2024", "2024-01-05", "2024/01/05 12:00" }) {
        ini.WriteString("S", "d", text);
        EXPECT_EQ(ini.ReadDate("S", "d", 0), jan5) << text;
    }
    // A day and month with one digit fit none of the accepted forms. The error names the ISO form
    // as the expected one.
    ini.WriteString("S", "d", "5.1.2024");
    try {
        ini.ReadDate("S", "d", 0);
        // Reached only if ReadDate returned. The try block replaces EXPECT_THROW because the
        // message is checked as well.
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().endsWith("Erwartetes Format: YYYY-MM-DD")) << e.Message().toStdString();
    }
    // A missing value gives the default without an error; only text that is present but unreadable
    // throws.
    EXPECT_EQ(ini.ReadDate("S", "missing", jan5), jan5);
    EXPECT_EQ(ini.ReadDate("S", "missing", 0), 0);

    // A TDateTime counts days and holds the time as a fraction of a day, so date and time can
    // simply be added.
    const TDateTime when = jan5 + DT::EncodeTime(13, 7, 9);
    ini.WriteDateTime("S", "dt", when);
    EXPECT_EQ(ini.ReadString("S", "dt", ""), "2024-01-05 13:07:09");
    // The time is a binary fraction, so after the way through text it is compared with a tolerance
    // of one millisecond.
    EXPECT_NEAR(ini.ReadDateTime("S", "dt", 0), when, DT::OneMillisecond);
    ini.WriteString("S", "dt", "05.01.2024");
    // A date without a time is read as midnight of that day.
    EXPECT_EQ(ini.ReadDateTime("S", "dt", 0), jan5);
    ini.WriteString("S", "dt", "05.01.2024 13:07:09");
    EXPECT_NEAR(ini.ReadDateTime("S", "dt", 0), when, DT::OneMillisecond);

    ini.WriteTime("S", "t", DT::EncodeTime(8, 5, 0));
    EXPECT_EQ(ini.ReadString("S", "t", ""), "08:05:00");
    EXPECT_NEAR(ini.ReadTime("S", "t", 0), DT::EncodeTime(8, 5, 0), DT::OneMillisecond);
    ini.WriteString("S", "t", "8:05");
    // The hour needs two digits here. ReadTime throws on such text, while INI_ReadTime in the next
    // test falls back to its default for the malformed cases there.
    EXPECT_THROW(ini.ReadTime("S", "t", 0), EConvertError);
}

TEST_F(IniFile, IniTimeFunctionsFallBackToDefault)
{
    TLxIni ini(QString {});
    const TDateTime def = DT::EncodeTime(7, 0, 0);
    const struct {
        const char* text;
        TDateTime expected;
    } cases[] = { { "10:30", DT::EncodeTime(10, 30, 0) }, { "10:30:15", DT::EncodeTime(10, 30, 15) }, { "25:00", def },
        { "", def }, { "ab:cd", def }, { "10", def } };
    for (const auto& c : cases) {
        ini.WriteString("S", "t", c.text);
        // Seconds may be left out, minutes may not. Impossible times such as 25:00 give the
        // default just like text that is no time at all.
        EXPECT_NEAR(INI_ReadTime(ini, "S", "t", def), c.expected, DT::OneMillisecond) << c.text;
    }
    EXPECT_EQ(INI_ReadTime(ini, "S", "missing", def), def);
    INI_WriteTime(ini, "S", "t", DT::EncodeTime(23, 59, 58));
    EXPECT_EQ(ini.ReadString("S", "t", ""), "23:59:58");

    const TDateTime when = DT::FromQDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 1, 2)));
    INI_WriteDateTime(ini, "S", "dt", when);
    EXPECT_EQ(ini.ReadString("S", "dt", ""), "2023-12-31 23:01:02");
    EXPECT_NEAR(INI_ReadDateTime(ini, "S", "dt", 0), when, DT::OneMillisecond);
    // The form is right but the day does not exist, so the default 5 comes back and no exception
    // gets out.
    ini.WriteString("S", "dt", "2023-02-30 00:00:00");
    EXPECT_EQ(INI_ReadDateTime(ini, "S", "dt", 5), 5);

    // The last argument sets the number of decimals for this value, which keeps trailing zeros:
    // 2.5 becomes "2,500".
    INI_WriteFloat(ini, "S", "f", 2.5, 3);
    EXPECT_EQ(ini.ReadString("S", "f", ""), "2,500");
    EXPECT_DOUBLE_EQ(INI_ReadFloat(ini, "S", "f", 0), 2.5);
}

TEST_F(IniFile, Rectangles)
{
    TLxIni ini(QString {});
    const QRect def(1, 2, 3, 4);
    // QRect takes width and height, but the file holds left, top, right and bottom. The right edge
    // is 10 + 300 = 310 and the bottom 20 + 200 = 220, one more than QRect's own right() and
    // bottom().
    INI_WriteRect(ini, "S", "r", QRect(10, 20, 300, 200));
    EXPECT_EQ(ini.ReadString("S", "r", ""), "10,20,310,220");
    EXPECT_EQ(INI_ReadRect(ini, "S", "r", def), QRect(10, 20, 300, 200));
    // Four numbers are needed and further ones are ignored. If one is missing or is not a number,
    // the whole default is used, not a mixture of both.
    const struct {
        const char* text;
        QRect expected;
    } cases[] = { { "0,0,10,10,99", QRect(0, 0, 10, 10) }, { "1,2,3", def }, { "1,2,x,4", def }, { "", def } };
    for (const auto& c : cases) {
        ini.WriteString("S", "r", c.text);
        EXPECT_EQ(INI_ReadRect(ini, "S", "r", def), c.expected) << c.text;
    }
}

TEST_F(IniFile, BinaryStreamIsBase64)
{
    TLxIni ini(QString {});
    // The length is given because the data begins with a zero byte. The 8 bytes become 12 Base64
    // characters with one padding sign.
    const QByteArray data("\x00\x01\xFFhello", 8);
    ini.WriteBinaryStream("S", "b", data);
    EXPECT_EQ(ini.ReadString("S", "b", ""), "AAH/aGVsbG8=");
    QByteArray back;
    // The return value is the number of decoded bytes.
    EXPECT_EQ(ini.ReadBinaryStream("S", "b", back), 8);
    EXPECT_EQ(back, data);
}

TEST_F(IniFile, StringListLeavesNoStaleItems)
{
    {
        TLxIni ini(Path());
        SL_SaveToIni({ "a", "b", "c" }, ini, "ActivePause.Order");
    }
    {
        TLxIni ini(Path());
        // The old entry must be gone afterwards: this function replaces the list, unlike
        // SL_LoadFromIniAdd further down.
        QStringList l { "old" };
        SL_LoadFromIni(l, ini, "activepause.order");
        EXPECT_EQ(l, (QStringList { "a", "b", "c" }));
        // The new list is shorter, so the keys 1 and 2 of the old one have to be removed and not
        // just left beyond the count.
        SL_SaveToIni({ "z" }, ini, "ActivePause.Order");
    }
    TLxIni ini(Path());
    QStringList keys;
    ini.ReadSectionValues("ActivePause.Order", keys);
    // The list is stored as a count followed by one key for each item, numbered from zero.
    EXPECT_EQ(keys, (QStringList { "count=1", "0=z" }));
    // Announces three items but stores only number 1. The gaps at 0 and 2 are filled with the
    // default, so the positions stay right, and "pre" is kept because this variant appends.
    ini.WriteString("L", "count", "3");
    ini.WriteString("L", "1", "mid");
    QStringList l { "pre" };
    SL_LoadFromIniAdd(l, ini, "L", "dflt");
    EXPECT_EQ(l, (QStringList { "pre", "dflt", "mid", "dflt" }));
    EXPECT_EQ(BoolToIntStr(true), "1");
    EXPECT_EQ(BoolToIntStr(false), "0");
}

// ---- the date parser ------------------------------------------------------

TEST(DateParser, ErrorsAreGermanAndNameTheFormat)
{
    // Covers four kinds of error: input shorter than the format, a field that is not a number, a
    // field used twice in the format, and an optional part without its closing bracket. The last
    // two are faults of the format, not of the input.
    const struct {
        const char* input;
        const char* format;
        const char* message;
    } cases[] = {
        { "2024-1", "YYYY-MM-DD",
            "Format \"YYYY-MM-DD\" stimmt nicht mit der Eingabe \"2024-1\" überein. Erwartetes Format: YYYY-MM-DD" },
        { "20x4-01-05", "YYYY-MM-DD",
            "Extrahierter Wert \"20x4\" ist keine Zahl (Format: \"Y\"). Erwartetes Format: YYYY-MM-DD" },
        { "2024-01-05", "YYYY-MM-YY",
            "Format \"YYYY-MM-YY\" enthält den Wert \"Y\" mehrfach. Erwartetes Format: YYYY-MM-YY" },
        { "10:00", "HH:NN[:SS", "Option in Format \"HH:NN[:SS\" nicht abgeschlossen. Erwartetes Format: HH:NN[:SS" },
    };
    for (const auto& c : cases) {
        try {
            StrToDateFormat(QString::fromUtf8(c.input), QString::fromUtf8(c.format));
            ADD_FAILURE() << c.input;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // Both inputs match their format, but the values are impossible: 30 February and hour 24.
    // Nothing is carried over into the next month or day.
    EXPECT_THROW(StrToDateFormat("2024-02-30", "YYYY-MM-DD"), EConvertError);
    EXPECT_THROW(StrToDateFormat("24:00", "HH:NN"), EConvertError);
}

TEST(DateParser, FieldsOptionalPartsAndDefaults)
{
    const auto date = [](int y, int m, int d) { return DT::FromQDate(QDate(y, m, d)); };
    // Without a year, or with the year 0000, only the time counts, so the May date with year 0000
    // gives just one hour. A field after a dot such as ZZZ holds milliseconds.
    const struct {
        const char* input;
        const char* format;
        TDateTime expected;
    } cases[] = {
        { "5.1.24", "D.M.Y", date(2024, 1, 5) }, // single letters take all following digits
        { "05.01.99", "DD.MM.YY", date(2099, 1, 5) }, // two-digit year: century 2000
        { "2024x01y05", "yyyy-mm-dd", date(2024, 1, 5) }, // any separator, either letter case
        { "2024-01-05 trailing", "YYYY-MM-DD", date(2024, 1, 5) }, // left-over input is ignored
        { "10:30", "HH:NN[:SS]", DT::EncodeTime(10, 30) }, // no year: a time of day
        { "10:30:15", "HH:NN[:SS]", DT::EncodeTime(10, 30, 15) },
        { "10:30:1x", "HH:NN[:SS]", DT::EncodeTime(10, 30) }, // failed option is skipped
        { "12:00:00.250", "HH:NN:SS.ZZZ", DT::EncodeTime(12, 0, 0, 250) },
        { "0000-05-06 01:00", "YYYY-MM-DD HH:NN", DT::EncodeTime(1, 0) },
        { "1899-12-29 06:00", "YYYY-MM-DD HH:NN", -1.25 }, // before the epoch: time counts away from zero
    };
    // In the last case the date is day -1 and 06:00 is a quarter of a day. Before the epoch the
    // quarter is subtracted, which gives -1.25; plain addition would give -0.75.
    for (const auto& c : cases)
        EXPECT_NEAR(
            StrToDateFormat(QString::fromUtf8(c.input), QString::fromUtf8(c.format)), c.expected, DT::OneMillisecond)
            << c.input << " / " << c.format;
}

} // namespace
