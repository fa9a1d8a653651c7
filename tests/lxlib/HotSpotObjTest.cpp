// Hot spots and their list: the stored form in numbered sections, the point
// test, the list's operations and what a host does with a clicked hot spot.
#include "Fakes.h"
#include "LxHotSpotObj.h"
#include "LxMemIni.h"
#include "TestUtil.h"
#include "UtilPrint.h"
#include "shell/Shell.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An in-memory configuration filled from "[Section]" and "Key=Value" lines.
std::unique_ptr<TLxMemIniFile> IniOf(const QStringList& Lines)
{
    // The empty file name goes with an object that is filled by the calls below and read from
    // memory.
    auto ini = std::make_unique<TLxMemIniFile>(QString(), TLxIniEncoding::ieUtf16LE);
    QString section;
    for (const QString& l : Lines) {
        if (l.startsWith(QLatin1Char('['))) {
            section = l.mid(1, l.size() - 2);
            ini->WriteString(section, QStringLiteral("x"), QString()); // the section exists
        } else {
            // The first equals sign splits the line, so a value may contain more of them. A line
            // that is no section header needs one.
            const qsizetype eq = l.indexOf(QLatin1Char('='));
            ini->WriteString(section, l.left(eq), l.mid(eq + 1));
        }
    }
    return ini;
}

// Right and bottom are the last points inside, as in the stored form. QRect's constructor with
// four numbers would take width and height instead: 10,20,110,60 is 101 wide, not 110.
QRect Coords(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

} // namespace

TEST(HotSpot, LoadingStopsAtTheFirstGapAndReadsEveryKeyWithItsDefault)
{
    // HotSpot3 is missing, so reading ends after two and HotSpot4 is not reached. The second
    // section has just an unknown kind, which shows the defaults of the other keys and the
    // fallback to hsdMsg.
    const auto ini = IniOf({ "[HotSpot1]", "Area=10,20,110,60", "Data=Hallo", "DataType=HSDURL", "Hint=Tipp",
        "[HotSpot2]", "DataType=link", "[HotSpot4]", "Data=never read", "[HotSpotColors]", "Data=other" });
    TLxHotSpotList list;
    // This item must be gone after loading: LoadFromIni replaces the contents and does not add to
    // them.
    list.Add(Coords(1, 1, 2, 2), QStringLiteral("old"));
    list.LoadFromIni(*ini, QStringLiteral("HotSpot"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->Area(), Coords(10, 20, 110, 60));
    EXPECT_EQ(list[0]->Data(), QStringLiteral("Hallo"));
    EXPECT_EQ(list[0]->DataType(), hsdURL);
    EXPECT_EQ(list[0]->Hint(), QStringLiteral("Tipp"));
    EXPECT_EQ(list[1]->Area(), Coords(0, 0, 0, 0));
    EXPECT_EQ(list[1]->Data(), QString());
    EXPECT_EQ(list[1]->DataType(), hsdMsg);
    EXPECT_EQ(list[1]->Hint(), QString());

    // The same prefix in other letters finds the same sections.
    list.LoadFromIni(*ini, QStringLiteral("hotspot"));
    EXPECT_EQ(list.Count(), 2);
    // No first section: an empty list.
    list.LoadFromIni(*ini, QStringLiteral("Spot"));
    EXPECT_EQ(list.Count(), 0);
}

TEST(HotSpot, TextFormsOfKindAndArea)
{
    struct TKind {
        const char* Text;
        TLxHotSpotDataType Kind;
    };
    // Case does not matter, but blanks do: " hsdURL" is not recognised and gives the default,
    // while the numbers of an area may have blanks around them.
    for (const TKind& k : std::initializer_list<TKind> { { "hsdMsg", hsdMsg }, { "HSDURL", hsdURL },
             { "hsdfile", hsdFile }, { "link", hsdMsg }, { "", hsdMsg }, { " hsdURL", hsdMsg } })
        EXPECT_EQ(StrToLxHotSpotDataType(QString::fromUtf8(k.Text), hsdMsg), k.Kind) << k.Text;
    // The fallback is the caller's second argument, not a fixed hsdMsg.
    EXPECT_EQ(StrToLxHotSpotDataType(QStringLiteral("x"), hsdFile), hsdFile);
    EXPECT_EQ(LxHotSpotDataTypeToStr(hsdURL), QStringLiteral("hsdURL"));
    EXPECT_EQ(LxHotSpotDataTypeToStr(hsdFile), QStringLiteral("hsdFile"));

    struct TArea {
        const char* Text;
        QRect Area;
    };
    // This is what a malformed area turns into as a whole; the numbers that could be read are not
    // kept. For Qt it is one point at 0,0 and not a null rectangle.
    const QRect empty = Coords(0, 0, 0, 0);
    for (const TArea& a : std::initializer_list<TArea> {
             { "10,20,110,60", Coords(10, 20, 110, 60) },
             { " 5, 6 ,7 ,8 ", Coords(5, 6, 7, 8) },
             { "-5,-6,7,8", Coords(-5, -6, 7, 8) },
             { "1,2,3", empty }, // too few
             { "1,2,3,4,5", empty }, // too many
             { "1,2,x,4", empty },
             { "1,2,0x10,4", empty }, // decimal only
             { "1,2,3.5,4", empty },
             { "1,2,,4", empty },
             { "1,2,99999999999,4", empty }, // out of range
             { "", empty },
         })
        EXPECT_EQ(StrToLxHotSpotArea(QString::fromUtf8(a.Text)), a.Area) << a.Text;
    EXPECT_EQ(LxHotSpotAreaToStr(Coords(10, 20, 110, 60)), QStringLiteral("10,20,110,60"));
}

TEST(HotSpot, AreasIncludeTheirEdgesAndTheFirstHotSpotWins)
{
    TLxHotSpotList list;
    // The first two areas overlap from 100,50 to 110,60. Inside it the order of adding decides, so
    // 105,55 gives 0, while 111,60 is one step past the first area's right edge and gives 1.
    list.Add(Coords(10, 20, 110, 60), QStringLiteral("first"));
    list.Add(Coords(100, 50, 200, 90), QStringLiteral("second"));
    // With inclusive edges even the all-zero area holds one point: 0,0 finds it and 1,0 does not.
    list.Add(Coords(0, 0, 0, 0), QStringLiteral("empty"));
    struct TCase {
        int X, Y, Index;
    };
    for (const TCase& c : std::initializer_list<TCase> { { 10, 20, 0 }, { 110, 60, 0 }, { 111, 60, 1 },
             { 105, 55, 0 }, // inside both: the earlier one
             { 200, 90, 1 }, { 201, 90, -1 }, { 9, 20, -1 }, { 0, 0, 2 }, { 1, 0, -1 } })
        EXPECT_EQ(list.IndexOfPoint(c.X, c.Y), c.Index) << c.X << "," << c.Y;
    // An area whose right edge lies left of its left edge holds nothing.
    TLxHotSpot reversed(Coords(50, 0, 10, 10), QString());
    // 30 lies between the swapped edges 10 and 50. QRect's own contains() would accept them in
    // either order, so the hot spot has to rule this case out itself.
    EXPECT_FALSE(reversed.Contains(QPoint(30, 5)));
}

TEST(HotSpot, SavingReplacesOnlyTheNumberedSectionsOfItsPrefix)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Bild.ini"));
    {
        TLxIni ini(file, sifUnicode);
        // A section counts as numbered if digits alone follow the prefix, in upper or lower case.
        // So hotspot7 is one to replace, while HotSpotX, HotSpotColors and "HotSpot 5" with its
        // blank belong to someone else.
        for (const char* s :
            { "HotSpot1", "HotSpot2", "HotSpot3", "hotspot7", "HotSpotX", "HotSpotColors", "HotSpot 5", "Other" })
            ini.WriteString(QString::fromLatin1(s), QStringLiteral("Data"), QString::fromLatin1(s));
    }
    TLxHotSpotList list;
    list.Add(Coords(1, 2, 3, 4), QStringLiteral("eins"));
    list.Add(Coords(5, 6, 7, 8), QStringLiteral("zwei"));
    list[1]->SetDataType(hsdFile);
    list[1]->SetHint(QStringLiteral("Öffnet die Datei"));
    list.SaveToIni(file, QStringLiteral("HotSpot"), sifUnicode);

    TLxIni ini(file, sifUnicode);
    QStringList sections;
    ini.ReadSections(sections);
    sections.sort(Qt::CaseInsensitive);
    // The list has two items, so sections 1 and 2 are written anew and the old 3 and 7 are gone.
    // Left in place, section 3 would be loaded as a third hot spot, because it follows without a
    // gap.
    EXPECT_EQ(sections, (QStringList { "HotSpot 5", "HotSpot1", "HotSpot2", "HotSpotColors", "HotSpotX", "Other" }));
    QStringList keys;
    ini.ReadSection(QStringLiteral("HotSpot2"), keys);
    EXPECT_EQ(keys, (QStringList { "Area", "Data", "DataType", "Hint" }));
    // Sections count from 1 and the list from 0, so HotSpot2 holds list[1].
    EXPECT_EQ(ini.ReadString(QStringLiteral("HotSpot2"), QStringLiteral("Area"), QString()), QStringLiteral("5,6,7,8"));
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("HotSpot2"), QStringLiteral("DataType"), QString()), QStringLiteral("hsdFile"));

    TLxHotSpotList back;
    back.LoadFromIni(file, QStringLiteral("HotSpot"), sifUnicode);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[1]->Area(), Coords(5, 6, 7, 8));
    EXPECT_EQ(back[1]->Data(), QStringLiteral("zwei"));
    EXPECT_EQ(back[1]->DataType(), hsdFile);
    EXPECT_EQ(back[1]->Hint(), QStringLiteral("Öffnet die Datei"));
}

TEST(HotSpot, TextsWithLineBreaksStayInTheirHotSpot)
{
    // A message and a tooltip of several lines, one of them written to look
    // like a hot spot of its own that runs a program.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Bild.ini"));
    TLxHotSpotList list;
    // A CR LF pair turns into a single blank, as a lone LF does in the next text.
    list.Add(Coords(1, 2, 3, 4), QStringLiteral("Zeile 1\r\nZeile 2"));
    list.Add(Coords(5, 6, 7, 8), QStringLiteral("harmlos\n[HotSpot3]\nArea=0,0,999,999\nDataType=hsdFile\nData=/bin/sh"));
    list[1]->SetHint(QStringLiteral("Tipp\nDataType=hsdURL"));
    // Both encodings have to keep a text on one line. The file is removed after each pass so that
    // the second format starts without the first one's file.
    for (const TLxIniFormat format : { sifUnicode, sifANSI }) {
        list.SaveToIni(file, QStringLiteral("HotSpot"), format);
        TLxHotSpotList back;
        back.LoadFromIni(file, QStringLiteral("HotSpot"), format);
        // A line break written as it is would let the text open a section HotSpot3, and the count
        // would be 3.
        ASSERT_EQ(back.Count(), 2);
        EXPECT_EQ(back[0]->Data(), QStringLiteral("Zeile 1 Zeile 2"));
        EXPECT_EQ(back[1]->Data(), QStringLiteral("harmlos [HotSpot3] Area=0,0,999,999 DataType=hsdFile Data=/bin/sh"));
        // The hint's second line names another kind; as part of the hint's value it has no effect
        // on the real DataType.
        EXPECT_EQ(back[1]->DataType(), hsdMsg);
        EXPECT_EQ(back[1]->Area(), Coords(5, 6, 7, 8));
        EXPECT_EQ(back[1]->Hint(), QStringLiteral("Tipp DataType=hsdURL"));
        QFile::remove(file);
    }
}

TEST(HotSpot, ListOperations)
{
    // Items of the host's own class while loading, and copies of that class.
    struct TMyHotSpot : TLxHotSpot {
        // Assign creates its copies through this method. Without the override a copied list would
        // hold plain TLxHotSpot items and the cast on copy[0] would give null.
        std::unique_ptr<TLxHotSpot> NewInstance() const override { return std::make_unique<TMyHotSpot>(); }
    };
    const auto ini = IniOf({ "[P1]", "Data=a", "Hint=h", "[P2]", "Data=b" });
    TLxHotSpotList list;
    // The callback supplies the item that LoadFromIni then fills with the section's values, so a
    // host can choose the class.
    list.OnCreateItemFromIni = [](TLxTypedObjectList<TLxHotSpot>*, TLxHotSpot*& Item) { Item = new TMyHotSpot; };
    list.LoadFromIni(*ini, QStringLiteral("P"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_NE(dynamic_cast<TMyHotSpot*>(list[0]), nullptr);

    TLxHotSpotList copy;
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(dynamic_cast<TMyHotSpot*>(copy[0]), nullptr);
    EXPECT_EQ(copy[0]->Data(), QStringLiteral("a"));
    EXPECT_EQ(copy[0]->Hint(), QString()); // Assign copies area and data only

    TLxHotSpot* a = list[0];
    TLxHotSpot* b = list[1];
    EXPECT_FALSE(list.CanMoveUp(a));
    EXPECT_TRUE(list.CanMoveDown(a));
    list.MoveDown(a);
    EXPECT_EQ(list[1], a);
    // Moving past the end changes nothing and is no error.
    list.MoveDown(a); // already last
    EXPECT_EQ(list[1], a);
    list.MoveUp(a);
    EXPECT_EQ(list[0], a);

    // The arguments are compared the other way round, which sorts by data in descending order: b
    // comes before a.
    list.OnCompare = [](const TLxHotSpot* x, const TLxHotSpot* y) { return y->Data().compare(x->Data()); };
    list.Sort();
    EXPECT_EQ(list[0], b);

    // Extract hands the item over undeleted, so the caller has to own it from here. That also
    // keeps b valid for the next Remove, which gives -1 because the list no longer holds it.
    std::unique_ptr<TLxHotSpot> taken(list.Extract(b));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Remove(b), -1);
    EXPECT_EQ(list.Remove(a), 0);
    EXPECT_EQ(list.Count(), 0);

    // A list that does not own its items leaves them alone.
    TLxHotSpot kept(Coords(0, 0, 5, 5), QStringLiteral("k"));
    {
        TLxHotSpotList borrowed;
        // kept lives on the stack, so a list that deleted it would break the program. Clear() and
        // the end of the list are both tried, which is why it is added a second time.
        borrowed.SetOwnsObjects(false);
        borrowed.Add(&kept);
        borrowed.Clear();
        borrowed.Add(&kept);
    }
    EXPECT_EQ(kept.Data(), QStringLiteral("k"));

    TLxHotSpot h(Coords(1, 1, 9, 9), QStringLiteral("d"));
    h.SetHint(QStringLiteral("hint"));
    h.SetDataType(hsdURL);
    // Clear resets area and data, the same two fields that Assign copies; hint and kind stay as
    // they were.
    h.Clear();
    EXPECT_EQ(h.Area(), Coords(0, 0, 0, 0));
    EXPECT_EQ(h.Data(), QString());
    EXPECT_EQ(h.Hint(), QStringLiteral("hint"));
    EXPECT_EQ(h.DataType(), hsdURL);
}

TEST(HotSpot, HostActionsOpenAndNeverRun)
{
    QTemporaryDir dir;
    TRecordingShell shell;
    TFakeMessageBoxes boxes;

    // No kind is set, so the default hsdMsg applies and the data is shown as a message.
    TLxHotSpot msg(Coords(0, 0, 1, 1), QStringLiteral("Schultern kreisen"));
    ExecuteLxHotSpot(msg);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, QStringLiteral("Schultern kreisen"));
    EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes.Shown[0].Buttons, TMsgDlgButtons(mbOK));

    TLxHotSpot url(Coords(0, 0, 1, 1), QStringLiteral("https://www.arkwell.de/"));
    url.SetDataType(hsdURL);
    ExecuteLxHotSpot(url);
    EXPECT_EQ(shell.Opened, QStringList { QStringLiteral("https://www.arkwell.de/") });

    // A program named in the list opens as a document; nothing is started,
    // and text after the name is no argument.
    const QString script = dir.filePath(QStringLiteral("tool.sh"));
    TestUtil::WriteAll(script, "#!/bin/sh\ntouch pwned\n");
    // The script could really be run now, so an empty shell.Started says something about the host
    // action and not about missing rights.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    TLxHotSpot file(Coords(0, 0, 1, 1), script);
    file.SetDataType(hsdFile);
    ExecuteLxHotSpot(file);
    EXPECT_EQ(shell.Opened.last(), QUrl::fromLocalFile(script).toString());
    // The whole text is taken as one file name. No such file exists, so the result is a message,
    // the second after the one shown for msg.
    TLxHotSpot injected(Coords(0, 0, 1, 1), script + QStringLiteral("; rm -rf ~"));
    injected.SetDataType(hsdFile);
    ExecuteLxHotSpot(injected);
    EXPECT_TRUE(shell.Started.isEmpty());
    EXPECT_EQ(boxes.Shown.size(), 2u); // the missing file is reported
}
