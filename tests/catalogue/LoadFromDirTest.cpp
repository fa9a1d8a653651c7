/*
 * Checks how LoadFromDir turns a folder tree into exercises: media files first, in the order of
 * the search, then sidecars that no media file claims. Each entry takes its ID from its path, its
 * details from the sidecar, and its tick and queue place from the settings file. A save followed
 * by a load into a second list shows what survives. Further tests feed damaged sidecars, other
 * encodings, page folders, links and unreadable names, none of which may stop a load.
 */
#include "CatalogueTestUtil.h"
#include "ExerciseObj.h"
#include "Fakes.h"
#include "LXUtil.h"
#include "LXUtilIni.h"
#include "LxIni.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace CatTest;

namespace {

// The masks include *.ini so that a sidecar without a media file can become an entry; sounds are
// left out, as an mp3 is picked up for the entry beside it.
const QString kMasks = QStringLiteral("*.bmp;*.jpg;*.png;*.ini;*.swf;*.htm;*.html");

class LoadFromDir : public ::testing::Test {
protected:
    QTemporaryDir Tmp;
    QString D = Tmp.path() + QStringLiteral("/Activepause");
    QString IniName = Tmp.path() + QStringLiteral("/Settings.ini");
    TFakeMessageBoxes Boxes;
    TExerciseList List;

    // Adds to List and does not empty it: calls for several folders build one list, and a test
    // that loads the same folder again calls List.Clear first.
    void Load(const QString& Dir, const QString& Masks = kMasks, TExerciseType Type = etActivePause,
        const QString& Category = QStringLiteral("Movendo"), bool FromUser = false)
    {
        List.LoadFromDir(Dir, Masks, Category, IniName, QStringLiteral("ActivePause"), Type, FromUser);
    }
    void Load() { Load(D); }

    QStringList Captions() const
    {
        QStringList l;
        for (const auto& e : List)
            l << e->Caption();
        return l;
    }
    QStringList Files() const
    {
        QStringList l;
        for (const auto& e : List)
            l << QDir(Tmp.path()).relativeFilePath(e->FileName());
        return l;
    }
    // ini lives for the length of the call, so it is gone before a later load opens the same file.
    void Settings(const std::function<void(TLxIni&)>& Write)
    {
        TLxIni ini(IniName);
        Write(ini);
    }
};

} // namespace

TEST_F(LoadFromDir, MediaFilesPairWithTheirSidecarsAndLooseSidecarsComeLast)
{
    Put(D + "/Neck.htm");
    // Pairs with Neck.htm although the letter case differs; the ID checked below keeps the
    // spelling of the media file.
    PutSidecar(D + "/neck.INI", "Nacken", "Category=Büro\r\nText=Kopf<br>drehen\r\nTimer=1\r\n");
    Put(D + "/Arm.jpg");
    PutSidecar(D + "/Alone.ini", "Allein");
    // Without a [MvdExercise] section a loose ini file is no exercise, so this one must not
    // appear.
    Put(D + "/NoSection.ini", "Title=x\r\n");
    Put(D + "/sub/Leg.png");
    Put(D + "/readme.txt");
    Load();

    EXPECT_EQ(Files(), (QStringList { "Activepause/Arm.jpg", "Activepause/Neck.htm", "Activepause/sub/Leg.png", "" }));
    // Numbers go to entries without a title alone: Arm is 1, Neck has a title and uses none up,
    // Leg is 2.
    EXPECT_EQ(
        Captions(), (QStringList { QString::fromUtf8("Übung 1"), "Nacken", QString::fromUtf8("Übung 2"), "Allein" }));
    const TExercise& neck = *List.Items(1);
    EXPECT_EQ(neck.ID(), D + "/Neck");
    EXPECT_EQ(neck.Category(), QString::fromUtf8("Büro"));
    EXPECT_EQ(neck.Text(), "Kopf<br>drehen");
    EXPECT_TRUE(neck.Timer());
    EXPECT_FALSE(neck.FullScreen());
    EXPECT_EQ(neck.ExerciseType(), etActivePause);
    EXPECT_TRUE(neck.Active());
    EXPECT_FALSE(neck.IsFromUser());
    // No such mp3 exists; the name is then built from the ID.
    EXPECT_EQ(neck.InstructionsSoundFileName(), D + "/Neck.mp3");
    EXPECT_EQ(List.Items(0)->Category(), "Movendo");
    const TExercise& alone = *List.Items(3);
    EXPECT_EQ(alone.ID(), D + "/Alone");
    EXPECT_EQ(alone.InstructionsSoundFileName(), D + "/Alone.mp3");
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(LoadFromDir, IconsAreBitmapsBesideTheMediaFileAndAreNoEntries)
{
    Put(D + "/Neck.htm");
    Put(D + "/neck_ICON.Bmp");
    Put(D + "/Back.htm");
    // An icon has to be a bmp, so Back gets none, yet the png is not listed as an exercise either.
    Put(D + "/Back_icon.png");
    Put(D + "/Arm.htm");
    Put(D + "/ARM.MP3");
    Load();
    EXPECT_EQ(Files(), (QStringList { "Activepause/Arm.htm", "Activepause/Back.htm", "Activepause/Neck.htm" }));
    EXPECT_EQ(List.Items(0)->InstructionsSoundFileName(), D + "/ARM.MP3");
    EXPECT_TRUE(List.Items(1)->IconFile().isEmpty());
    EXPECT_EQ(List.Items(2)->IconFile(), D + "/neck_ICON.Bmp");
}

TEST_F(LoadFromDir, EqualsSignsLeaveTheIDAndTheSelectionKey)
{
    // A key ends at the first =, so a line Neck=1=0 would be read as Neck with the value 1=0. The
    // ID therefore has - in its place.
    Put(D + "/Neck=1.htm");
    Load();
    ASSERT_EQ(List.Count(), 1);
    EXPECT_TRUE(List.Items(0)->ID().endsWith("/Neck-1"));
    List.Items(0)->SetActive(false);
    Settings([&](TLxIni& ini) { List.SaveActiveToIni(ini, "ActivePause"); });
    const QByteArray raw = TestUtil::ReadAll(IniName);
    ASSERT_GT(raw.size(), 2);
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
    EXPECT_TRUE(text.contains("/Neck-1=0")) << text.toStdString();
    EXPECT_FALSE(text.contains("Neck=1"));

    TExerciseList again;
    again.LoadFromDir(D, kMasks, "Movendo", IniName, "ActivePause", etActivePause, false);
    EXPECT_FALSE(again.Items(0)->Active());
}

TEST_F(LoadFromDir, TwoMediaFilesWithOneSidecarShareTheIDAndTheQueuePlace)
{
    Put(D + "/Neck.htm");
    Put(D + "/Neck.bmp");
    PutSidecar(D + "/Neck.ini", "Nacken");
    Load();
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Items(0)->ID(), List.Items(1)->ID());
    EXPECT_EQ(Captions(), (QStringList { "Nacken", "Nacken" }));

    // The queue names the shared ID twice, and looking up an ID gives the first entry that has it,
    // so Neck.bmp at index 0 comes up both times and Neck.htm does not.
    EXPECT_EQ(List.GetNextExerciseIndex(), 0);
    EXPECT_EQ(List.Order().size(), 1);
    EXPECT_EQ(List.GetNextExerciseIndex(), 0);

    // Both write one key; the later entry's flag is the one that stays.
    List.Items(0)->SetActive(true);
    List.Items(1)->SetActive(false);
    Settings([&](TLxIni& ini) { List.SaveActiveToIni(ini, "ActivePause"); });
    TExerciseList again;
    again.LoadFromDir(D, kMasks, "Movendo", IniName, "ActivePause", etActivePause, false);
    EXPECT_FALSE(again.Items(0)->Active());
    EXPECT_FALSE(again.Items(1)->Active());
}

// File names that a settings line cannot hold as they are: blanks at the
// end (trimmed on reading), a line break, names that differ only in letter
// case (keys ignore it). Each keeps its own tick and queue place across a
// save and a load; ordinary names are stored exactly as before.
TEST_F(LoadFromDir, OddIDsSurviveTheSettingsFileAndStayDistinct)
{
    auto id = [&](const char* Name) { return D + QLatin1Char('/') + QString::fromUtf8(Name); };
    for (const char* f : { "Ordinary.htm", "Neck.htm", "Neck .htm", "Back.jpg", "back.jpg", "Zeilen\nUmbruch.htm" })
        Put(id(f));
    // Names that could be confused get opposite ticks: if Neck and Neck with a blank, or Back and
    // back, fell together under one key, one of them would come back wrong. The two spellings of
    // Back need a file system that tells letter case apart.
    const QHash<QString, bool> ticked { { id("Ordinary"), false }, { id("Neck"), true }, { id("Neck "), false },
        { id("Back"), false }, { id("back"), true }, { id("Zeilen\nUmbruch"), false } };
    Load();
    ASSERT_EQ(List.Count(), 6);
    for (const auto& e : List) {
        ASSERT_TRUE(ticked.contains(e->ID())) << e->ID().toStdString();
        e->SetActive(ticked.value(e->ID()));
    }
    List.SetOrder({ id("back"), id("Neck") });
    Settings([&](TLxIni& ini) { List.SaveActiveToIni(ini, "ActivePause"); });
    const QByteArray raw = TestUtil::ReadAll(IniName);
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n%1=0\r\n").arg(id("Ordinary")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n%1=1\r\n").arg(id("Neck")))) << text.toStdString();

    TExerciseList again;
    again.LoadFromDir(D, kMasks, "Movendo", IniName, "ActivePause", etActivePause, false);
    ASSERT_EQ(again.Count(), 6);
    for (const auto& e : again)
        EXPECT_EQ(e->Active(), ticked.value(e->ID())) << e->ID().toStdString();
    EXPECT_EQ(again.Order(), (QStringList { id("back"), id("Neck") }));
    // The queue is used from its end, so Neck comes before back. These two draws also empty it,
    // and the count below starts on a new cycle.
    EXPECT_EQ(again.Items(again.GetNextExerciseIndex())->ID(), id("Neck"));
    EXPECT_EQ(again.Items(again.GetNextExerciseIndex())->ID(), id("back"));

    // With everything ticked, a cycle brings each entry once, twins apart.
    for (const auto& e : again)
        e->SetActive(true);
    QSet<int> seen;
    for (int i = 0; i < again.Count(); ++i)
        seen.insert(again.GetNextExerciseIndex());
    EXPECT_EQ(seen.size(), 6);
}

TEST_F(LoadFromDir, StoredQueueLosesGoneAndDeselectedEntriesAndKeepsItsOrder)
{
    for (const char* f : { "A.htm", "B.htm", "C.htm", "Off.htm" })
        Put(D + QLatin1Char('/') + QLatin1String(f));
    Settings([&](TLxIni& ini) {
        ini.WriteBool("ActivePause", D + "/Off", false);
        // Gone names no file and Off is deselected, so both are dropped on loading. c and C mean
        // the same entry and both stay, since duplicates are not removed.
        SL_SaveToIni(
            QStringList { D + "/c", D + "/Gone", D + "/A", D + "/Off", D + "/C", D + "/b" }, ini, "ActivePause.Order");
    });
    Load();
    EXPECT_EQ(List.Order(), (QStringList { D + "/c", D + "/A", D + "/C", D + "/b" }));
    EXPECT_FALSE(List.Items(List.IndexOfID(D + "/Off"))->Active());
    EXPECT_EQ(List.GetNextExerciseIndex(), 1);
}

TEST_F(LoadFromDir, MissingFolderChangesNothing)
{
    Put(D + "/A.htm");
    Load();
    List.SetOrder({ D + "/A" });
    // A folder that does not exist, an empty name and a file in place of a folder must each leave
    // the entries and the queue as they are.
    Load(Tmp.path() + "/nowhere");
    Load(QString());
    Load(D + "/A.htm");
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Order(), QStringList { D + "/A" });
}

TEST_F(LoadFromDir, FitnessTipSidecarsShowOneOfThreePages)
{
    const QString tips = Tmp.path() + "/FitnessTip";
    PutSidecar(tips + "/Drink/Tip.ini", "Trinken");
    for (const char* p : { "301.htm", "302.htm", "303.htm" })
        Put(tips + "/Drink/" + QLatin1String(p));
    PutSidecar(tips + "/Walk/tip.ini", "Gehen");
    Put(tips + "/Walk/302.HTM");
    Put(tips + "/Empty.ini", "");
    QSet<QString> pages;
    // The page is drawn by chance. With 30 equal and independent draws a given page is missed with
    // a chance of (2/3)^30, about 1 in 190000; the fixed seeds make the outcome the same each
    // time.
    for (quint32 seed = 1; seed <= 30; ++seed) {
        SetLxRandomSeed(seed);
        List.Clear();
        List.LoadFromDir(tips, "*.ini", "Movendo", IniName, "FitnessTip", etFitnessTip, false);
        ASSERT_EQ(List.Count(), 2);
        EXPECT_EQ(List.Items(0)->ExerciseType(), etFitnessTip);
        const QString page = List.Items(0)->FileName();
        EXPECT_TRUE(page.startsWith(tips + "/Drink/30")) << page.toStdString();
        pages << page.right(7);
        // The page found without regard to letter case, when it exists.
        const QString walk = List.Items(1)->FileName();
        // Just 302.HTM exists: it is given in its spelling on disk, while the other two keep the
        // built name although there is no such file.
        EXPECT_TRUE(walk == tips + "/Walk/301.htm" || walk == tips + "/Walk/302.HTM" || walk == tips + "/Walk/303.htm");
    }
    EXPECT_EQ(pages, (QSet<QString> { "301.htm", "302.htm", "303.htm" }));
}

TEST_F(LoadFromDir, UnnamedEntriesAreNumberedPerCall)
{
    const QString own = Tmp.path() + "/Own";
    Put(D + "/x.htm");
    Put(D + "/y.htm");
    Put(D + "/z.htm");
    PutSidecar(D + "/z.ini", "Benannt");
    Put(own + "/x.htm");
    Load();
    // Numbering starts again at 1 for this call, though its entry joins the three already in the
    // list.
    Load(own, kMasks, etActivePause, "Eigene", true);
    EXPECT_EQ(Captions(),
        (QStringList {
            QString::fromUtf8("Übung 1"), QString::fromUtf8("Übung 2"), "Benannt", QString::fromUtf8("Übung 1") }));
    EXPECT_EQ(List.Items(3)->Category(), "Eigene");
    EXPECT_TRUE(List.Items(3)->IsFromUser());
}

TEST_F(LoadFromDir, OnlyTheDigitOneIsTrue)
{
    struct {
        const char* Value;
        bool On;
    } cases[] = { { "1", true }, { "true", false }, { "ja", false }, { "", false }, { "2", false }, { " 1 ", true } };
    // Blanks around the value are trimmed, so a 1 between blanks counts; words and other digits do
    // not.
    for (const auto& c : cases) {
        List.Clear();
        PutSidecar(D + "/Neck.ini", "N", QStringLiteral("FullScreen=%1\r\nTimer=%1\r\n").arg(QLatin1String(c.Value)));
        Put(D + "/Neck.htm");
        Load();
        ASSERT_EQ(List.Count(), 1);
        EXPECT_EQ(List.Items(0)->FullScreen(), c.On) << c.Value;
        EXPECT_EQ(List.Items(0)->Timer(), c.On) << c.Value;
    }
}

TEST_F(LoadFromDir, BrokenSidecarsGiveDefaultsAndTheRestLoads)
{
    QByteArray garbage;
    // A fixed pattern rather than random bytes, so a failure can be repeated. 7919 is odd, so 256
    // steps in a row give each byte value once, zero included.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) & 0xFF));
    Put(D + "/Garbage.htm");
    Put(D + "/Garbage.ini", garbage);
    Put(D + "/Empty.htm");
    Put(D + "/Empty.ini", QByteArray());
    Put(D + "/Utf8.htm");
    Put(D + "/Utf8.ini", "\xEF\xBB\xBF[MvdExercise]\r\nTitle=Nacken\r\n");
    Put(D + "/Latin.htm");
    Put(D + "/Latin.ini", "[MvdExercise]\r\nTitle=\xDC\x62ung\r\n");
    QByteArray big = "[MvdExercise]\r\nTitle=Gro\xDF\r\nText=";
    big.append(QByteArray(10 * 1024 * 1024, 'x'));
    Put(D + "/Big.htm");
    Put(D + "/Big.ini", big);
    Put(D + "/Locked.htm");
    PutSidecar(D + "/Locked.ini", "Geheim");
    ::chmod(QFile::encodeName(D + "/Locked.ini").constData(), 0);
    PutSidecar(D + "/Fine.ini", "Gut");

    // As root, this load fills the List of the forked child, and the parent still sees its own
    // empty one. Without root it runs here, so the Clear below is needed before the second load.
    const bool ok = RunUnprivileged(Tmp.path(), [&] {
        Load();
        // Six media files plus the loose Fine.ini make 7; a sidecar that cannot be read still
        // leaves its media file in the list.
        return List.Count() == 7 && Boxes.Shown.empty();
    });
    EXPECT_TRUE(ok);
    List.Clear();
    Load();
    ::chmod(QFile::encodeName(D + "/Locked.ini").constData(), 0644);

    ASSERT_EQ(List.Count(), 7);
    QHash<QString, QString> byName;
    for (const auto& e : List)
        byName[QFileInfo(e->FileName().isEmpty() ? e->ID() : e->FileName()).completeBaseName()] = e->Caption();
    EXPECT_EQ(byName["Latin"], QString::fromUtf8("Übung"));
    EXPECT_EQ(byName["Big"], QString::fromUtf8("Groß"));
    EXPECT_EQ(byName["Fine"], "Gut");
    EXPECT_EQ(List.Items(List.Count() - 1)->Caption(), "Gut");
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Texts().join('\n').toStdString();
}

TEST_F(LoadFromDir, APagesOwnFilesAreNoExercises)
{
    // Folder -> whether the pictures in it become exercises.
    const struct {
        const char* Page; // a file beside the folder, or nullptr
        const char* Folder;
        bool Listed;
    } cases[] = {
        { "Nacken.htm", "Nacken_files", false }, // as browsers save a page
        { "Schulter.html", "Schulter-Dateien", false }, // as German browsers did
        { "Ruecken.htm", "ruecken", false }, // a folder named like the page
        { "ARME.HTM", "Arme_Files", false },
        { "Straße.htm", "Straße_Files", false },
        { "tiefer/Kopf.htm", "tiefer/Kopf_files", false },
        { nullptr, "Bilder", true }, // no page: an ordinary folder of pictures
        { nullptr, "Hals_files", true }, // no page of that name beside it
        { "Beine.png", "Beine", true }, // a picture claims no folder
        { "Fuss.htm.bak", "Fuss_files", true },
        { "Knie.htm/x.png", "Knie_files", true }, // a folder named like a page is no page
        { "Andere.htm", "Nicht_Andere_files", true },
    };
    QStringList expected;
    for (const auto& c : cases) {
        const QString folder = D + QLatin1Char('/') + QString::fromUtf8(c.Folder);
        if (c.Page)
            Put(D + QLatin1Char('/') + QString::fromUtf8(c.Page));
        // Each folder gets a picture in a sub-folder as well, because a page claims the whole tree
        // below its folder.
        Put(folder + QStringLiteral("/figur.png"));
        Put(folder + QStringLiteral("/bild.jpg"));
        Put(folder + QStringLiteral("/unterordner/klein.png"));
        if (c.Listed) {
            const QString rel = QDir(Tmp.path()).relativeFilePath(QDir::cleanPath(folder));
            expected << rel + "/bild.jpg" << rel + "/figur.png" << rel + "/unterordner/klein.png";
        }
    }
    Load();
    QStringList found;
    // The pages, Beine.png and Knie.htm/x.png are entries too, so the comparison is limited to the
    // three names placed in each folder.
    for (const QString& f : Files())
        if (f.endsWith("figur.png") || f.endsWith("bild.jpg") || f.endsWith("klein.png"))
            found << f;
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
    // The pages themselves stay exercises.
    EXPECT_TRUE(Files().contains("Activepause/Nacken.htm"));
    EXPECT_TRUE(Files().contains("Activepause/tiefer/Kopf.htm"));
}

TEST_F(LoadFromDir, SidecarsWithoutAMarkAreUtf8WhenValidElseTheCodePage)
{
    // Title and text as an editor saved them; what the list shows.
    const struct {
        const char* Name;
        // Surrogate spells U+D800, TooLarge U+110000 and Overlong a slash in two bytes; the bit
        // pattern fits UTF-8 but the standard forbids these forms, so they count as broken. The
        // literals are split where a letter such as b would otherwise join the hex escape before
        // it.
        QByteArray Title;
        const char* Shown;
    } cases[] = {
        { "Utf8", "\xC3\x9C" "bung f\xC3\xBC" "r den R\xC3\xBC" "cken", "Übung für den Rücken" },
        { "Utf8Euro", "5 \xE2\x82\xAC und \xF0\x9F\x98\x80", "5 € und \U0001F600" },
        { "Ascii", "Nacken", "Nacken" },
        { "Latin", "\xDC" "bung f\xFC" "r den R\xFC" "cken", "Übung für den Rücken" },
        { "LatinEuro", "5 \x80", "5 €" },
        // Broken UTF-8 is no UTF-8: the whole file is read in the code page.
        { "Mixed", "\xC3\x9C" "bung \xFC" "ber", "Ãœbung über" },
        { "CutAtEnd", "Gr\xC3", "GrÃ" },
        { "Overlong", "\xC0\xAF" "x", "À¯x" },
        { "Surrogate", "\xED\xA0\x80", "í\u00A0€" },
        { "TooLarge", "\xF4\x90\x80\x80", "ô\u0090€€" },
        { "StrayContinuation", "a\x9F" "b", "aŸb" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString ini = D + QLatin1Char('/') + QLatin1String(c.Name) + QStringLiteral(".ini");
        // A line feed follows the title directly, so in CutAtEnd the lead byte C3 has no second
        // byte. In Mixed the valid pair C3 9C is read as two characters too, since one bad byte
        // turns the whole file over to the code page.
        Put(ini, "[MvdExercise]\r\nTitle=" + c.Title + "\nText=Zeile mit " + c.Title + "\n");
        TExercise e;
        ASSERT_TRUE(e.LoadFromFile(ini, QStringLiteral("Eigene")));
        EXPECT_EQ(e.Caption(), QString::fromUtf8(c.Shown));
        EXPECT_EQ(e.Text(), QString::fromUtf8("Zeile mit ") + QString::fromUtf8(c.Shown));
    }
    // UTF-16 with its mark as before, and a file that holds a 0 byte is
    // no text: defaults.
    PutSidecar(D + "/Utf16.ini", QString::fromUtf8("Übung"));
    QByteArray binary = "[MvdExercise]\r\nTitle=\xC3\x9C";
    binary.append('\0').append("x\r\n");
    Put(D + "/Binary.ini", binary);
    TExercise e;
    EXPECT_TRUE(e.LoadFromFile(D + "/Utf16.ini", QStringLiteral("Eigene")));
    EXPECT_EQ(e.Caption(), QString::fromUtf8("Übung"));
    EXPECT_FALSE(e.LoadFromFile(D + "/Binary.ini", QStringLiteral("Eigene")));
    // A failed load also clears what the earlier one set: e held the title of Utf16.ini. The
    // category passed in is still taken over.
    EXPECT_EQ(e.Caption(), QString());
    EXPECT_EQ(e.Category(), QStringLiteral("Eigene"));
}

TEST_F(LoadFromDir, LoopsLockedFoldersAndOddNamesDoNotStopTheLoad)
{
    Put(D + "/a/One.htm");
    Put(D + QString::fromUtf8("/Übung für Ärger=2.htm"));
    PutSidecar(D + QString::fromUtf8("/übung FÜR ärger=2.ini"), "Umlaute");
    // loop leads back to D, and zz is a second way into a; a comes first in the order, so One.htm
    // is listed once, under a.
    ASSERT_TRUE(Link(D, D + "/a/loop"));
    ASSERT_TRUE(Link(D + "/a", D + "/zz"));
    Put(D + "/locked/Hidden.htm");
    ::chmod(QFile::encodeName(D + "/locked").constData(), 0);
    const QByteArray bad = QFile::encodeName(D) + "/Gr\xFC\xDF.htm";
    ASSERT_EQ(::mknod(bad.constData(), S_IFREG | 0644, 0), 0);

    const bool ok = RunUnprivileged(Tmp.path(), [&] {
        Load();
        return Files()
            == QStringList { QString::fromUtf8("Activepause/Übung für Ärger=2.htm"), "Activepause/a/One.htm" };
    });
    ::chmod(QFile::encodeName(D + "/locked").constData(), 0755);
    ::unlink(bad.constData()); // Qt cannot name it to remove it
    EXPECT_TRUE(ok);
    List.Clear();
    Load();
    // Root can enter the locked folder, so Hidden.htm may be there as a third entry.
    ASSERT_GE(List.Count(), 2);
    EXPECT_EQ(List.Items(0)->Caption(), "Umlaute");
    EXPECT_TRUE(List.Items(0)->ID().endsWith(QString::fromUtf8("/Übung für Ärger-2")));
}
