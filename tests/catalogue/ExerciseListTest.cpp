/*
 * Checks the exercise list without any folder on disk: how the next entry is drawn, how IDs are
 * built and compared, what copying keeps, and what is saved. The list draws from a queue of IDs,
 * which it fills with its active entries when it runs empty and takes from the end; an ID is
 * turned back into an index with letter case ignored. Tests that depend on chance set the random
 * seed first, so a run can be repeated exactly.
 */
#include "ExerciseObj.h"
#include "LXUtil.h"
#include "LxMemIni.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

void AddEntry(TExerciseList& List, const QString& ID, bool Active = true)
{
    auto e = std::make_unique<TExercise>();
    e->SetID(ID);
    e->SetActive(Active);
    e->SetCaption(ID);
    List.Add(std::move(e));
}

} // namespace

TEST(ExerciseList, EveryActiveEntryComesOnceBeforeANewCycle)
{
    for (quint32 seed : { 1u, 2u, 3u, 42u, 4711u }) {
        SetLxRandomSeed(seed);
        TExerciseList list;
        AddEntry(list, "/d/A");
        // The inactive entry sits at index 1, so a full cycle must give 0, 2 and 3 in some order.
        AddEntry(list, "/d/Off", false);
        AddEntry(list, "/d/B");
        AddEntry(list, "/d/C");
        QSet<int> cycle;
        for (int i = 0; i < 3; ++i)
            cycle << list.GetNextExerciseIndex();
        EXPECT_EQ(cycle, (QSet<int> { 0, 2, 3 })) << "seed " << seed;
        EXPECT_TRUE(list.Order().isEmpty());
        const int next = list.GetNextExerciseIndex();
        EXPECT_TRUE(next == 0 || next == 2 || next == 3);
        EXPECT_EQ(list.Order().size(), 2);
    }
}

TEST(ExerciseList, NewCyclesAreUniformlyShuffled)
{
    SetLxRandomSeed(7);
    TExerciseList list;
    AddEntry(list, "A");
    AddEntry(list, "B");
    AddEntry(list, "C");
    // Each of the six orders should come about a sixth of the time.
    QHash<QString, int> seen;
    for (int i = 0; i < 6000; ++i) {
        QString order;
        for (int k = 0; k < 3; ++k)
            order += list.Items(list.GetNextExerciseIndex())->ID();
        ++seen[order];
    }
    EXPECT_EQ(seen.size(), 6);
    // The spread of such a count is about 29 (the root of 6000 x 1/6 x 5/6), so 150 is some five
    // times that and still reveals a biased shuffle.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_NEAR(it.value(), 1000, 150) << it.key().toStdString();
}

TEST(ExerciseList, NothingSelectedOrNothingThereGivesMinusOne)
{
    TExerciseList empty;
    EXPECT_EQ(empty.GetNextExerciseIndex(), -1);

    TExerciseList list;
    AddEntry(list, "A", false);
    AddEntry(list, "B", false);
    EXPECT_EQ(list.GetNextExerciseIndex(), -1);
    EXPECT_TRUE(list.Order().isEmpty());
}

TEST(ExerciseList, QueueEndIsTakenWithoutCheckingAndStaleIDsAreConsumed)
{
    TExerciseList list;
    AddEntry(list, "/d/Neck");
    AddEntry(list, "/d/Back", false);
    // Taken from the end: NECK, then BACK, then gone. A queued ID is not checked against the
    // active flag, and one that names no entry is used up and gives -1 rather than the next one.
    list.SetOrder({ "/d/gone", "/d/BACK", "/d/NECK" });
    EXPECT_EQ(list.GetNextExerciseIndex(), 0); // letter case ignored
    EXPECT_EQ(list.GetNextExerciseIndex(), 1); // deselected, but queued
    EXPECT_EQ(list.GetNextExerciseIndex(), -1); // names nothing any more
    EXPECT_TRUE(list.Order().isEmpty());
    EXPECT_EQ(list.GetNextExerciseIndex(), 0); // a new cycle with the active one
}

TEST(ExerciseList, OrderAddPicksAmongAllPlacesAndOrderRemoveTakesTheFirst)
{
    // A new ID lands at each of the count + 1 places about equally often,
    // and the others keep their order.
    SetLxRandomSeed(11);
    TExerciseList list;
    int places[4] = {};
    for (int i = 0; i < 4000; ++i) {
        list.SetOrder({ "a", "b", "c" });
        list.OrderAdd("x");
        ASSERT_EQ(list.Order().size(), 4);
        ++places[list.Order().indexOf("x")];
        // Order() hands out the list's own queue, so this takes x out again and the next check
        // shows that the other three were not moved.
        list.Order().removeAll("x");
        ASSERT_EQ(list.Order(), (QStringList { "a", "b", "c" }));
    }
    for (int p : places)
        EXPECT_NEAR(p, 1000, 150);

    // The exact spelling goes first (Neck.jpg and neck.jpg are two
    // exercises), else the first equal with letter case ignored.
    list.SetOrder({ "a", "B", "b", "c" });
    // The exact b at index 2 goes, not the B before it; a plain search without letter case would
    // take index 1.
    list.OrderRemove("b");
    EXPECT_EQ(list.Order(), (QStringList { "a", "B", "c" }));
    list.OrderRemove("C");
    EXPECT_EQ(list.Order(), (QStringList { "a", "B" }));
    list.OrderRemove("missing");
    EXPECT_EQ(list.Order(), (QStringList { "a", "B" }));
}

TEST(ExerciseList, IndexOfIDIgnoresLetterCaseAlsoBeyondAscii)
{
    TExerciseList list;
    AddEntry(list, QString::fromUtf8("/d/Übung"));
    AddEntry(list, QString::fromUtf8("/d/übung"));
    AddEntry(list, "/d/Neck");
    // Both spellings match without letter case and neither matches exactly, so the first one wins.
    EXPECT_EQ(list.IndexOfID(QString::fromUtf8("/D/ÜBUNG")), 0);
    EXPECT_EQ(list.IndexOfID(QString::fromUtf8("/d/übung")), 1); // the exact spelling first
    EXPECT_EQ(list.IndexOfID("/d/neck"), 2);
    EXPECT_EQ(list.IndexOfID("/d/Nec"), -1);
}

TEST(ExerciseList, IDIsTheSidecarPathWithoutExtensionAndEqualsSigns)
{
    // Just the last extension is dropped, and dots in folder names do not count. Each = becomes -,
    // in folder names too, because the ID serves as a key in a settings line, where = ends the
    // key: a=b/x==y.ini gives a-b/x--y.
    struct {
        const char* Sidecar;
        const char* ID;
    } cases[] = {
        { "/data/Activepause/Neck=1.ini", "/data/Activepause/Neck-1" },
        { "/data/a=b/x==y.ini", "/data/a-b/x--y" },
        { "/data/a.b/datei", "/data/a.b/datei" },
        { "/data/datei.tar.ini", "/data/datei.tar" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetID(QString::fromUtf8(c.Sidecar)), QString::fromUtf8(c.ID));
}

TEST(ExerciseList, AssignAndAddCopyTheFiveFieldsOnly)
{
    TExerciseList source;
    auto e = std::make_unique<TExercise>();
    e->SetActive(true);
    e->SetFileName("/d/Neck.htm");
    e->SetCaption("Nacken");
    e->SetCategory("Eigene");
    e->SetIsFromUser(true);
    e->SetID("/d/Neck");
    e->SetText("Text");
    e->SetIconFile("/d/Neck_icon.bmp");
    e->SetTimer(true);
    e->SetFullScreen(true);
    e->SetExerciseType(etVitalizer);
    e->SetInstructionsSoundFileName("/d/Neck.mp3");
    source.Add(std::move(e));

    TExerciseList copy;
    copy.Add(source);
    // The list grows while it is its own source, so the number of entries to copy has to be fixed
    // before the first one is added; otherwise this would not end.
    copy.Add(copy); // adding a list to itself doubles it once
    ASSERT_EQ(copy.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TExercise& c = *copy.Items(i);
        EXPECT_TRUE(c.Active());
        EXPECT_EQ(c.FileName(), "/d/Neck.htm");
        EXPECT_EQ(c.Caption(), "Nacken");
        EXPECT_EQ(c.Category(), "Eigene");
        EXPECT_TRUE(c.IsFromUser());
        // The rest keeps the values of a new TExercise; etSound is the default type, not something
        // copied.
        EXPECT_TRUE(c.ID().isEmpty());
        EXPECT_TRUE(c.Text().isEmpty());
        EXPECT_TRUE(c.IconFile().isEmpty());
        EXPECT_FALSE(c.Timer());
        EXPECT_FALSE(c.FullScreen());
        EXPECT_EQ(c.ExerciseType(), etSound);
        EXPECT_TRUE(c.InstructionsSoundFileName().isEmpty());
    }

    TMvdTime time;
    EXPECT_THROW(copy.Items(0)->Assign(&time), EConvertError);
    EXPECT_THROW(copy.Items(0)->Assign(nullptr), EConvertError);
    EXPECT_EQ(copy.Items(0)->Caption(), "Nacken");
}

TEST(ExerciseList, SaveActiveToIniRewritesTheSectionAndTheQueue)
{
    TLxMemIniFile ini(QString(), TLxIniEncoding::ieUtf16LE);
    ini.WriteString("ActivePause", "/old/Gone", "1");
    // An old queue of five with an entry at place 4 is longer than the new one, so leftovers would
    // show if the save merely overwrote count and key 0.
    ini.WriteString("ActivePause.Order", "count", "5");
    ini.WriteString("ActivePause.Order", "4", "/old/Gone");
    ini.WriteString("Settings", "Keep", "me");

    TExerciseList list;
    AddEntry(list, "/d/Neck-1", true);
    AddEntry(list, "/d/Back", false);
    list.SetOrder({ "/d/Neck-1" });
    list.SaveActiveToIni(ini, "ActivePause");

    QStringList lines;
    ini.ReadSectionValues("ActivePause", lines);
    EXPECT_EQ(lines, (QStringList { "/d/Neck-1=1", "/d/Back=0" }));
    ini.ReadSectionValues("ActivePause.Order", lines);
    EXPECT_EQ(lines, (QStringList { "count=1", "0=/d/Neck-1" }));
    EXPECT_EQ(ini.ReadString("Settings", "Keep", ""), "me");
}
