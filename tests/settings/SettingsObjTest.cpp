/*
 * Checks how the program's settings come together from the administrator's rights files and the
 * user's own file, and what is written back. Rights are loaded first, because they decide which of
 * the user's keys are read and later saved. The fixture gives each test temporary folders and a
 * recorder for message boxes, so a test writes files, loads a settings object and compares its
 * values and the messages. Other tests work on objects in memory: the state after construction,
 * the daily time window under a fake clock, and the fields Assign copies. The last test sets the
 * machine-wide rights file against the per-user one.
 */
#include "SettingsObj.h"

#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "TestUtil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A time of day without a date, the form in which time windows and start times are held.
TDateTime T(int h, int m, int s = 0) { return DT::EncodeTime(h, m, s); }

// A full moment on a fixed day, for setting the fake clock.
TDateTime At(int h, int m, int s = 0) { return DT::FromQDateTime(QDateTime(QDate(2024, 3, 4), QTime(h, m, s))); }

// Compares times as text to the second, so tiny rounding differences in the day fraction cannot
// fail a test.
QString HMS(TDateTime t) { return DT::ToQTime(t).toString(QStringLiteral("HH:mm:ss")); }

// A program folder and a per-user settings folder, each of which may get a
// rights file; the per-user "Settings.ini" lies beside the latter.
class SettingsFiles : public testing::Test {
protected:
    // The program folder is global state, so each test points it at its own empty folder before
    // anything is loaded. The folder of MachineFile is not created here, which leaves the
    // machine-wide file absent by default.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ProgramDir = Dir.filePath(QStringLiteral("program"));
        UserDir = Dir.filePath(QStringLiteral("user"));
        MachineFile = Dir.filePath(QStringLiteral("etc/xdg/Arkwell/Movendo/SettingsA.ini"));
        QDir().mkpath(ProgramDir);
        QDir().mkpath(UserDir);
        SetAppDir(ProgramDir);
    }
    // The global program folder must not keep pointing into a temporary folder that is about to be
    // deleted.
    void TearDown() override { SetAppDir(QString()); }

    // Writes UTF-16 with its mark. The ASSERT inside leaves only this helper; the test that called
    // it runs on, already marked as failed.
    static void Write(const QString& Path, const QString& Text)
    {
        ASSERT_TRUE(TestUtil::WriteAll(Path, TestUtil::Utf16LeWithBom(Text)));
    }
    // Lines must bring their own line ends; the section header is added here.
    void WriteRights(const QString& Folder, const QString& Lines)
    {
        Write(QDir(Folder).filePath(QStringLiteral("SettingsA.ini")), QStringLiteral("[Rights]\r\n") + Lines);
    }
    void WriteUser(const QString& Lines) { Write(UserIni(), QStringLiteral("[Settings]\r\n") + Lines); }
    QString UserIni() const { return QDir(UserDir).filePath(QStringLiteral("Settings.ini")); }

    // Start-up order: the rights, then the per-user file.
    void Load(TSettings& s)
    {
        // The rights must come first: LoadFromIni ignores the user's InstructionsSound and time
        // window when the rights loaded before do not allow them.
        s.LoadFromFileAdmin(UserDir, MachineFile);
        TLxIni ini(UserIni());
        s.LoadFromIni(ini);
    }
    void Save(const TSettings& s)
    {
        TLxIni ini(UserIni());
        s.SaveToIni(ini);
    }
    // Key names in the order the ini object returns them, which the round-trip test compares as
    // well.
    QStringList SavedKeys()
    {
        TLxIni ini(UserIni());
        QStringList keys;
        ini.ReadSection(QStringLiteral("Settings"), keys);
        return keys;
    }
    // The default text tells a key that is absent from one that is stored empty.
    QString Saved(const QString& Key)
    {
        TLxIni ini(UserIni());
        return ini.ReadString(QStringLiteral("Settings"), Key, QStringLiteral("<missing>"));
    }

    QTemporaryDir Dir;
    QString ProgramDir;
    QString UserDir;
    QString MachineFile; // the machine-wide rights; not there unless a test writes it
    // Records message boxes in place of real ones, so tests can count them and read their text.
    TFakeMessageBoxes Boxes;
};

} // namespace

// A bare object denies everything and holds zeros. The permissive defaults, such as the smallest
// interval of 15 or the end of day at 23:59:59, come only from loading, even when there is no file
// to load.
TEST(Settings, AfterConstructionEverythingIsOffAndTheStartTimesEmpty)
{
    TSettings s;
    EXPECT_FALSE(s.OnlineUpdate());
    EXPECT_FALSE(s.AllowInstructionsSound());
    EXPECT_FALSE(s.AllowOwnExercisesPossibleFromTo());
    EXPECT_EQ(s.MinInterval(), 0);
    EXPECT_EQ(s.CloseExerciseTimed(), 0);
    EXPECT_TRUE(s.VitalizerPathMusic().isEmpty());
    EXPECT_DOUBLE_EQ(s.ExercisesPossibleTo(), 0);
    EXPECT_TRUE(s.StartFixedTimes().IsEmpty());
}

TEST_F(SettingsFiles, WithoutAnyFileEverythingIsAllowedAndTheUserDefaultsApply)
{
    TSettings s;
    // Neither a rights file nor a user file exists at this point; loading must still go through
    // and fill in the defaults.
    Load(s);
    EXPECT_TRUE(s.OnlineUpdate());
    EXPECT_TRUE(s.Newsletter());
    EXPECT_TRUE(s.AllowOwnExercises());
    EXPECT_TRUE(s.AllowBackgroundMusic());
    EXPECT_TRUE(s.AllowInstructionsSound());
    EXPECT_EQ(s.FixedInterval(), 0);
    EXPECT_TRUE(s.ShowMainWindowInit());
    EXPECT_TRUE(s.AllowVitalizer());
    EXPECT_EQ(s.MinInterval(), 15);
    // These two are the rights that default to off, unlike the ones around them.
    EXPECT_FALSE(s.ExitWithXButton());
    EXPECT_FALSE(s.UseBrowserEdge());
    EXPECT_TRUE(s.AllowExercisesStartManually());
    EXPECT_TRUE(s.AllowExercisesStartFixedTimes());
    EXPECT_TRUE(s.AllowExercisesStartTimer());
    EXPECT_TRUE(s.AllowOwnExercisesPossibleFromTo());

    EXPECT_TRUE(s.RandomOrder());
    EXPECT_FALSE(s.UseCloseExerciseTimed());
    EXPECT_EQ(s.CloseExerciseTimed(), 5);
    EXPECT_FALSE(s.CloseExerciseTimedStartNext());
    EXPECT_EQ(s.CloseExerciseTimedMaxExercises(), 2);
    // A new user starts with two times; an empty list would have to be stored on purpose.
    EXPECT_EQ(s.StartFixedTimes().ToString(MvdTimeFormat, MvdTimeSep), QStringLiteral("10:00,14:00"));
    EXPECT_FALSE(s.UseExercisesPossibleFromTo());
    EXPECT_EQ(HMS(s.ExercisesPossibleFrom()), QStringLiteral("00:00:00"));
    EXPECT_EQ(HMS(s.ExercisesPossibleTo()), QStringLiteral("23:59:59"));
    EXPECT_FALSE(s.InstructionsSound());
    // A missing rights file is normal and gives no message, unlike one that is there but cannot be
    // read.
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SettingsFiles, MinIntervalIsNeverBelowFifteen)
{
    // Values below 15 are raised to 15, and text that is no number takes the default, also 15.
    // "16" shows that larger values pass unchanged.
    const struct {
        const char* Value;
        int Expected;
    } cases[] = { { "10", 15 }, { "15", 15 }, { "16", 16 }, { "0", 15 }, { "-20", 15 }, { "zehn", 15 } };
    for (const auto& c : cases) {
        WriteRights(UserDir, QStringLiteral("MinInterval=%1\r\n").arg(QString::fromUtf8(c.Value)));
        TSettings s;
        // The rights alone are enough here, as the interval does not come from the user's file.
        s.LoadFromFileAdmin(UserDir, MachineFile);
        EXPECT_EQ(s.MinInterval(), c.Expected) << c.Value;
    }
}

TEST_F(SettingsFiles, AdministratorTimeWindow)
{
    // One limit is enough to make an administrator's window; the other then takes the start or the
    // end of the day. So 08:00 alone means 08:00:00 to 23:59:59. Both limits at 00:00, or both
    // unreadable, count as no window at all. From and To are compared only in rows with a window.
    const struct {
        const char* Lines;
        bool AdminWindow;
        const char* From;
        const char* To;
    } cases[] = {
        { "", false, "00:00:00", "23:59:59" },
        { "ExercisesPossibleFrom=08:00\r\n", true, "08:00:00", "23:59:59" },
        { "ExercisesPossibleFrom=00:00\r\nExercisesPossibleTo=00:00:00\r\n", false, "00:00:00", "23:59:59" },
        { "ExercisesPossibleFrom=08:00\r\nExercisesPossibleTo=17:00\r\n", true, "08:00:00", "17:00:00" },
        { "ExercisesPossibleTo=12:30:15\r\n", true, "00:00:00", "12:30:15" },
        { "ExercisesPossibleFrom=8 Uhr\r\nExercisesPossibleTo=25:00\r\n", false, "00:00:00", "23:59:59" },
    };
    for (const auto& c : cases) {
        WriteRights(UserDir, QString::fromUtf8(c.Lines));
        // The user's own window, which counts only without an administrator's.
        WriteUser(QStringLiteral("UseExercisesPossibleFromTo=0\r\nExercisesPossibleFrom=09:00\r\n"
                                 "ExercisesPossibleTo=10:00\r\n"));
        TSettings s;
        Load(s);
        EXPECT_EQ(s.AllowOwnExercisesPossibleFromTo(), !c.AdminWindow) << c.Lines;
        // The user's file says 0, yet an administrator's window is always in force.
        EXPECT_EQ(s.UseExercisesPossibleFromTo(), c.AdminWindow) << c.Lines;
        if (c.AdminWindow) {
            EXPECT_EQ(HMS(s.ExercisesPossibleFrom()), QString::fromUtf8(c.From)) << c.Lines;
            EXPECT_EQ(HMS(s.ExercisesPossibleTo()), QString::fromUtf8(c.To)) << c.Lines;
        } else {
            // The user's limits are loaded even while the user's window is switched off, so they
            // are there when it is switched on again.
            EXPECT_EQ(HMS(s.ExercisesPossibleFrom()), QStringLiteral("09:00:00")) << c.Lines;
            EXPECT_EQ(HMS(s.ExercisesPossibleTo()), QStringLiteral("10:00:00")) << c.Lines;
        }

        // Under an administrator's window the user's keys are not written either.
        QFile::remove(UserIni());
        // The user's file was removed first, so the keys found below can only come from this save
        // and not from the file written above.
        Save(s);
        const QStringList keys = SavedKeys();
        for (const char* key : { "UseExercisesPossibleFromTo", "ExercisesPossibleFrom", "ExercisesPossibleTo" })
            EXPECT_EQ(keys.contains(QString::fromUtf8(key)), !c.AdminWindow) << c.Lines << key;
    }
}

TEST_F(SettingsFiles, InstructionsSoundOnlyWhenAllowed)
{
    for (const bool allowed : { false, true }) {
        WriteRights(UserDir, QStringLiteral("AllowInstructionsSound=%1\r\n").arg(allowed ? 1 : 0));
        WriteUser(QStringLiteral("InstructionsSound=1\r\n"));
        TSettings s;
        // Switched on before loading, so that the refused case proves that loading turns the sound
        // off and does not merely leave it alone.
        s.SetInstructionsSound(true);
        Load(s);
        EXPECT_EQ(s.AllowInstructionsSound(), allowed);
        EXPECT_EQ(s.InstructionsSound(), allowed);

        QFile::remove(UserIni());
        Save(s);
        // A right that is withheld keeps the key out of the saved file altogether.
        EXPECT_EQ(SavedKeys().contains(QStringLiteral("InstructionsSound")), allowed);
    }
}

TEST_F(SettingsFiles, StartFixedTimesOfANewUserAreTenAndTwoAndAnEmptiedListStaysEmpty)
{
    // A missing key and an empty one mean different things: a missing key gives a new user's 10:00
    // and 14:00, an empty one is a user who removed all times and must not get them back.
    const struct {
        std::optional<const char*> Stored;
        const char* Times;
    } cases[] = {
        { std::nullopt, "10:00,14:00" }, { "", "" }, { "07:30,12:00,16:45", "07:30,12:00,16:45" },
        { "8:00", "00:00" }, // not zero-padded: one entry at midnight, no fallback
    };
    for (const auto& c : cases) {
        // Without a stored value the file still gets its section, only the key is left out.
        WriteUser(c.Stored ? QStringLiteral("StartFixedTimes=%1\r\n").arg(QString::fromUtf8(*c.Stored)) : QString());
        TSettings s;
        Load(s);
        EXPECT_EQ(s.StartFixedTimes().ToString(MvdTimeFormat, MvdTimeSep), QString::fromUtf8(c.Times))
            << c.Stored.value_or("(missing)");
    }
}

TEST_F(SettingsFiles, TheRightsFileInTheProgramFolderWinsAndTheOtherIsIgnored)
{
    // First only the per-user file exists, to show that its values do count as long as the program
    // folder has none.
    WriteRights(UserDir,
        QStringLiteral("OnlineUpdate=0\r\nMinInterval=30\r\nExercisesPossibleFrom=08:00\r\nAllowVitalizer=0\r\n"));
    {
        TSettings s;
        s.LoadFromFileAdmin(UserDir, MachineFile);
        EXPECT_FALSE(s.OnlineUpdate());
        EXPECT_EQ(s.MinInterval(), 30);
        // The start time of 08:00 alone makes an administrator's window, which takes away the
        // user's own.
        EXPECT_FALSE(s.AllowOwnExercisesPossibleFromTo());
    }

    // Now both files exist. They are not merged: the one in the program folder replaces the
    // per-user one completely, unlike the machine-wide file in the last test, which is combined
    // with it.
    WriteRights(ProgramDir, QStringLiteral("MinInterval=20\r\nExitWithXButton=1\r\n"));
    TSettings s;
    s.LoadFromFileAdmin(UserDir, MachineFile);
    EXPECT_EQ(s.MinInterval(), 20);
    EXPECT_TRUE(s.ExitWithXButton());
    // Nothing of the per-user one: its keys fall back to the defaults.
    EXPECT_TRUE(s.OnlineUpdate());
    // The per-user file says 0 here; true shows that it was not consulted.
    EXPECT_TRUE(s.AllowVitalizer());
    EXPECT_TRUE(s.AllowOwnExercisesPossibleFromTo());
    EXPECT_FALSE(s.UseExercisesPossibleFromTo());
}

TEST_F(SettingsFiles, TheRightsFileIsNeverWritten)
{
    // Written as raw 8-bit bytes, since the helper of the fixture would add a mark.
    const QString path = QDir(ProgramDir).filePath(QStringLiteral("SettingsA.ini"));
    // No byte-order mark: an older file the program must leave as it is.
    ASSERT_TRUE(TestUtil::WriteAll(path, QByteArray("[Rights]\nMinInterval=20\n")));
    TSettings s;
    s.LoadFromFileAdmin(UserDir, MachineFile);
    EXPECT_EQ(s.MinInterval(), 20);
    // Compared byte for byte, so even an added mark or changed line ends would show.
    EXPECT_EQ(TestUtil::ReadAll(path), QByteArray("[Rights]\nMinInterval=20\n"));
    // Loading must not leave a copy in the per-user folder either.
    EXPECT_FALSE(QFile::exists(QDir(UserDir).filePath(QStringLiteral("SettingsA.ini"))));
}

TEST_F(SettingsFiles, GarbageInTheRightsFileGivesDefaults)
{
    // A readable file with nonsense in it. The last three lines are a header without its closing
    // bracket, a key without "=" and a value without a key; none of them may set AllowVitalizer or
    // upset the keys read before.
    WriteRights(ProgramDir,
        QStringLiteral("OnlineUpdate=ja\r\nNewsletter=\r\nAllowOwnExercises=true\r\nAllowBackgroundMusic=1\r\n"
                       "FixedInterval=zwanzig\r\nMinInterval=30 Minuten\r\nExitWithXButton=ja\r\n"
                       "ExercisesPossibleFrom=8 Uhr\r\nExercisesPossibleTo=abends\r\n"
                       "AllowExercisesStartTimer=\x01\xff\r\n[Rights\r\nAllowVitalizer\r\n=1\r\n"));
    TSettings s;
    Load(s);
    // Numbers and times that do not parse take their defaults.
    EXPECT_EQ(s.FixedInterval(), 0);
    // "30 Minuten" is not read as 30: a number with text after it does not parse, so the default
    // of 15 applies.
    EXPECT_EQ(s.MinInterval(), 15);
    EXPECT_TRUE(s.AllowOwnExercisesPossibleFromTo());
    EXPECT_FALSE(s.UseExercisesPossibleFromTo());
    // Only "1" reads as true in a settings file; any other text present is false.
    EXPECT_FALSE(s.OnlineUpdate());
    // "Newsletter=" is present with an empty value, and that is false; only an absent key would
    // give the default of true.
    EXPECT_FALSE(s.Newsletter());
    EXPECT_FALSE(s.AllowOwnExercises());
    EXPECT_TRUE(s.AllowBackgroundMusic());
    EXPECT_FALSE(s.ExitWithXButton());
    EXPECT_FALSE(s.AllowExercisesStartTimer());
    // Keys that are not there keep their defaults.
    EXPECT_TRUE(s.AllowVitalizer());
    EXPECT_TRUE(s.AllowExercisesStartManually());
    EXPECT_TRUE(s.AllowInstructionsSound());
    // Bad values in a file that can be read are no reason for a message.
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SettingsFiles, TheAdministratorMayDecideTheHoldDuringCalls)
{
    // Three answers are possible: -1 when the administrator says nothing, otherwise 1 or 0. As
    // with other switches, "ja" reads as 0, and the case of the key's name does not matter.
    const struct {
        const char* Rights;
        int Expected;
    } cases[] = { { "", -1 }, { "HoldDuringCalls=1\r\n", 1 }, { "HoldDuringCalls=0\r\n", 0 },
        { "HoldDuringCalls=ja\r\n", 0 }, { "holdduringcalls=1\r\n", 1 } };
    for (const auto& c : cases) {
        WriteRights(UserDir, QString::fromUtf8(c.Rights));
        TSettings s;
        s.LoadFromFileAdmin(UserDir);
        EXPECT_EQ(s.HoldDuringCallsRight(), c.Expected) << c.Rights;
    }
    // An unreadable rights file has no value to impose.
    TSettings locked;
    // Set to 1 first, so that -1 below must come from LockRights and not from the initial value.
    locked.SetHoldDuringCallsRight(1);
    locked.LockRights();
    EXPECT_EQ(locked.HoldDuringCallsRight(), -1);
}

// When a rights file is there but cannot be read, its contents are unknown, so every right it
// could withhold counts as withheld. Falling back to the defaults would grant everything to a user
// who damages or replaces the file.
TEST_F(SettingsFiles, ARightsFileThatCannotBeReadForbidsAllItCouldForbid)
{
    // A valid per-user file for the rows where the program folder's file is broken. It must not
    // step in: MinInterval below has to be 15, not the 20 given here.
    const QByteArray permissive = TestUtil::Utf16LeWithBom(QStringLiteral("[Rights]\r\nMinInterval=20\r\n"));
    const struct {
        const char* Name;
        bool InProgramFolder;
        // Puts the unreadable thing at the given path and tells whether that worked.
        std::function<bool(const QString&)> Make;
    } cases[] = {
        { "a folder in its place", false, [](const QString& p) { return QDir().mkpath(p); } },
        { "a folder in the program's folder", true, [](const QString& p) { return QDir().mkpath(p); } },
        { "a link that leads nowhere", false,
            [](const QString& p) { return QFile::link(p + QStringLiteral(".missing"), p); } },
        { "binary data", false,
            [](const QString& p) {
                // The length is given because the text contains a zero byte, at which it would
                // otherwise end: 10 bytes for the header line, 14 for the key and its value, and
                // the zero byte make 25.
                return TestUtil::WriteAll(p, QByteArray("[Rights]\r\nOnlineUpdate=0\0\x01\x02", 25));
            } },
        { "UTF-16 without its mark", false,
            [](const QString& p) {
                // Cuts off the two bytes of the mark, which leaves a zero byte in each of these
                // characters and nothing to announce UTF-16.
                return TestUtil::WriteAll(
                    p, TestUtil::Utf16LeWithBom(QStringLiteral("[Rights]\r\nAllowVitalizer=0\r\n")).mid(2));
            } },
        { "UTF-16 cut off in a character", false,
            [](const QString& p) {
                // One more byte makes the length odd, so the last 16-bit unit is only half there.
                return TestUtil::WriteAll(p, TestUtil::Utf16LeWithBom(QStringLiteral("[Rights]\r\n")) + "x");
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets its own folders, since a folder or link left by one row would get in the
        // way of the next.
        QTemporaryDir dir;
        SetAppDir(dir.filePath(QStringLiteral("program")));
        QDir().mkpath(dir.filePath(QStringLiteral("user")));
        QDir().mkpath(dir.filePath(QStringLiteral("program")));
        const QString user = dir.filePath(QStringLiteral("user"));
        const QString broken = dir.filePath(
            c.InProgramFolder ? QStringLiteral("program/SettingsA.ini") : QStringLiteral("user/SettingsA.ini"));
        // Should the broken file not come about, the row would test a missing file, which is the
        // opposite case.
        ASSERT_TRUE(c.Make(broken));
        if (c.InProgramFolder) {
            ASSERT_TRUE(TestUtil::WriteAll(dir.filePath(QStringLiteral("user/SettingsA.ini")), permissive));
        }
        // The user's own file is intact and asks for the sound, so the refusal below can only come
        // from the locked rights.
        ASSERT_TRUE(TestUtil::WriteAll(dir.filePath(QStringLiteral("user/Settings.ini")),
            TestUtil::Utf16LeWithBom(QStringLiteral("[Settings]\r\nInstructionsSound=1\r\n"))));
        // The recorder belongs to the fixture and outlives the rows, so it is emptied to count one
        // row's messages.
        Boxes.Shown.clear();
        TSettings s;
        s.LoadFromFileAdmin(user, QString());
        {
            TLxIni ini(dir.filePath(QStringLiteral("user/Settings.ini")));
            s.LoadFromIni(ini);
        }

        EXPECT_FALSE(s.OnlineUpdate());
        EXPECT_FALSE(s.Newsletter());
        EXPECT_FALSE(s.AllowOwnExercises());
        EXPECT_FALSE(s.AllowBackgroundMusic());
        EXPECT_FALSE(s.AllowInstructionsSound());
        EXPECT_FALSE(s.InstructionsSound());
        EXPECT_FALSE(s.AllowVitalizer());
        EXPECT_FALSE(s.AllowExercisesStartManually());
        EXPECT_FALSE(s.AllowExercisesStartFixedTimes());
        EXPECT_FALSE(s.AllowExercisesStartTimer());
        EXPECT_FALSE(s.AllowStatistics()); // nothing recorded while the rights are unknown
        // Values the file could only set have no value to take.
        EXPECT_EQ(s.MinInterval(), 15);
        EXPECT_EQ(s.FixedInterval(), 0);
        // A window cannot be imposed without knowing its limits, so the user keeps the right to
        // set one.
        EXPECT_TRUE(s.AllowOwnExercisesPossibleFromTo());

        // One message, about the administrator's file, not the user's.
        ASSERT_EQ(Boxes.Shown.size(), 1u) << Boxes.Texts().join('\n').toStdString();
        // Only the beginning is compared; the message may go on after it. It has to name the path
        // that failed, which differs between the two folders.
        EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(
            QStringLiteral("Die Vorgaben Ihres Administrators in der Datei \"%1\" können nicht gelesen werden.\r\n\r\n"
                           "Bis die Datei lesbar ist, bleibt alles gesperrt, was Ihr Administrator sperren kann. "
                           "Bitte wenden Sie sich an Ihren Administrator.\r\n\r\n")
                .arg(broken)))
            << Boxes.Shown[0].Text.toStdString();
        EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgDlgButtons(mbOK));
    }
}

TEST_F(SettingsFiles, ARightsFileWithAUtf8MarkIsReadAsWritten)
{
    // Starts with the three bytes of the UTF-8 mark. Were they kept as text, the first line would
    // no longer be a plain [Rights] header and the keys below would fall back to their permissive
    // defaults.
    ASSERT_TRUE(TestUtil::WriteAll(QDir(UserDir).filePath(QStringLiteral("SettingsA.ini")),
        QByteArray("\xEF\xBB\xBF[Rights]\r\nOnlineUpdate=0\r\nAllowVitalizer=0\r\nMinInterval=25\r\n")));
    TSettings s;
    Load(s);
    EXPECT_FALSE(s.OnlineUpdate());
    EXPECT_FALSE(s.AllowVitalizer());
    EXPECT_EQ(s.MinInterval(), 25);
    EXPECT_TRUE(s.AllowOwnExercises());
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SettingsFiles, UserSettingsRoundTripInTheirTextForms)
{
    TSettings s;
    // Needed even without a rights file: a newly constructed object withholds the sound and the
    // user's own window, and saving would then leave out their keys.
    s.LoadFromFileAdmin(UserDir, MachineFile);
    // A path with an umlaut, to show that text beyond ASCII survives the file.
    s.SetActivePausePathImg(QStringLiteral("/home/anna/Übungen"));
    s.SetActivePausePathImgEnabled(true);
    s.SetEyeRelaxingPathImg(QStringLiteral("/srv/augen"));
    s.SetVitalizerPathImg(QStringLiteral("/srv/vital"));
    s.SetVitalizerPathImgEnabled(true);
    s.SetExercisePathMusic(QStringLiteral("/srv/musik"));
    s.SetExercisePathMusicEnabled(true);
    s.SetVitalizerPathMusic(QStringLiteral("/srv/vmusik"));
    s.SetRandomOrder(false);
    s.SetUseCloseExerciseTimed(true);
    // Chosen to differ from the default of 5, like the other values here from theirs, so that a
    // value lost on the way cannot pass as read back.
    s.SetCloseExerciseTimed(7);
    s.SetCloseExerciseTimedStartNext(true);
    s.SetCloseExerciseTimedMaxExercises(4);
    TMvdTimeList times;
    times.Add(T(9, 15));
    times.Add(T(14, 0));
    s.SetStartFixedTimes(times);
    s.SetUseExercisesPossibleFromTo(true);
    s.SetExercisesPossibleFrom(T(8, 0));
    // The window keeps its seconds in the file, whereas the fixed start times are stored with
    // hours and minutes only.
    s.SetExercisesPossibleTo(T(17, 30, 5));
    s.SetInstructionsSound(true);
    Save(s);

    // The order counts too. Switches that were never set, such as EyeRelaxingPathImgEnabled, are
    // written all the same, and no value that belongs to the administrator appears.
    EXPECT_EQ(SavedKeys(),
        QStringList({ "ActivePausePathImg", "ActivePausePathImgEnabled", "EyeRelaxingPathImg",
            "EyeRelaxingPathImgEnabled", "VitalizerPathImg", "VitalizerPathImgEnabled", "ExercisePathMusic",
            "ExercisePathMusicEnabled", "VitalizerPathMusic", "VitalizerPathMusicEnabled", "RandomOrder",
            "UseCloseExerciseTimed", "CloseExerciseTimed", "CloseExerciseTimedStartNext",
            "CloseExerciseTimedMaxExercises", "StartFixedTimes", "UseExercisesPossibleFromTo", "ExercisesPossibleFrom",
            "ExercisesPossibleTo", "InstructionsSound" }));
    EXPECT_EQ(Saved(QStringLiteral("StartFixedTimes")), QStringLiteral("09:15,14:00"));
    EXPECT_EQ(Saved(QStringLiteral("ExercisesPossibleFrom")), QStringLiteral("08:00:00"));
    EXPECT_EQ(Saved(QStringLiteral("ExercisesPossibleTo")), QStringLiteral("17:30:05"));
    // Switches are stored as "1" and "0", the form in which the loader recognises true.
    EXPECT_EQ(Saved(QStringLiteral("RandomOrder")), QStringLiteral("0"));
    EXPECT_EQ(Saved(QStringLiteral("ActivePausePathImgEnabled")), QStringLiteral("1"));
    EXPECT_EQ(Saved(QStringLiteral("CloseExerciseTimed")), QStringLiteral("7"));

    // A new object, so that what it holds can come only from the files.
    TSettings r;
    Load(r);
    EXPECT_EQ(r.ActivePausePathImg(), s.ActivePausePathImg());
    EXPECT_TRUE(r.ActivePausePathImgEnabled());
    EXPECT_EQ(r.EyeRelaxingPathImg(), s.EyeRelaxingPathImg());
    EXPECT_FALSE(r.EyeRelaxingPathImgEnabled());
    EXPECT_EQ(r.VitalizerPathImg(), s.VitalizerPathImg());
    EXPECT_TRUE(r.VitalizerPathImgEnabled());
    EXPECT_EQ(r.ExercisePathMusic(), s.ExercisePathMusic());
    EXPECT_TRUE(r.ExercisePathMusicEnabled());
    EXPECT_EQ(r.VitalizerPathMusic(), s.VitalizerPathMusic());
    EXPECT_FALSE(r.VitalizerPathMusicEnabled());
    EXPECT_FALSE(r.RandomOrder());
    EXPECT_TRUE(r.UseCloseExerciseTimed());
    EXPECT_EQ(r.CloseExerciseTimed(), 7);
    EXPECT_TRUE(r.CloseExerciseTimedStartNext());
    EXPECT_EQ(r.CloseExerciseTimedMaxExercises(), 4);
    EXPECT_EQ(r.StartFixedTimes().ToString(MvdTimeFormat, MvdTimeSep), QStringLiteral("09:15,14:00"));
    EXPECT_TRUE(r.UseExercisesPossibleFromTo());
    EXPECT_EQ(HMS(r.ExercisesPossibleFrom()), QStringLiteral("08:00:00"));
    EXPECT_EQ(HMS(r.ExercisesPossibleTo()), QStringLiteral("17:30:05"));
    EXPECT_TRUE(r.InstructionsSound());
}

// The argument decides whether a refusal is shown: with true the call only answers, with false it
// also explains the refusal in a message. The answer must be the same either way.
TEST(Settings, RunExercisesPossibleInTheDailyWindow)
{
    // The message ends with one of two hints, depending on whether the user may change the window
    // or the administrator has set it.
    const QString userHint = QStringLiteral("Dieser Zeitraum kann auf der Seite \"Zeitsteuerung\" eingestellt werden");
    const QString adminHint
        = QStringLiteral("Dieser Zeitraum wurde durch Ihren Administrator vorgegeben und kann nicht geändert werden.");
    // With the start after the end, the window runs over midnight: for 22:00 to 06:00, a moment
    // counts when it is at or after 22:00 or at or before 06:00. Otherwise it must lie between the
    // two, ends included.
    const struct {
        TDateTime From, To;
        TDateTime Now;
        bool Possible;
    } cases[] = {
        { T(8, 0), T(17, 0), At(7, 59, 59), false },
        { T(8, 0), T(17, 0), At(8, 0), true },
        { T(8, 0), T(17, 0), At(12, 0), true },
        { T(8, 0), T(17, 0), At(17, 0), true },
        { T(8, 0), T(17, 0), At(17, 0, 1), false },
        // A window over midnight (a night shift): from the start to midnight
        // and from midnight to the end, both ends included.
        { T(22, 0), T(6, 0), At(21, 59, 59), false },
        { T(22, 0), T(6, 0), At(22, 0), true },
        { T(22, 0), T(6, 0), At(23, 59, 59), true },
        { T(22, 0), T(6, 0), At(0, 0), true },
        { T(22, 0), T(6, 0), At(6, 0), true },
        { T(22, 0), T(6, 0), At(6, 0, 1), false },
        { T(22, 0), T(6, 0), At(12, 0), false },
        // Start equal to end: only that very moment.
        { T(8, 0), T(8, 0), At(8, 0), true },
        { T(8, 0), T(8, 0), At(8, 0, 1), false },
        { T(8, 0), T(8, 0), At(7, 59, 59), false },
    };
    TFakeClock clock;
    // Who set the window changes only the hint in the message, so all rows run for both.
    for (const bool own : { true, false }) {
        for (const auto& c : cases) {
            // Created for each row, so the counts below start at zero without clearing.
            TFakeMessageBoxes boxes;
            TSettings s;
            s.SetAllowOwnExercisesPossibleFromTo(own);
            s.SetUseExercisesPossibleFromTo(true);
            s.SetExercisesPossibleFrom(c.From);
            s.SetExercisesPossibleTo(c.To);
            clock.Set(c.Now);
            const QString at = HMS(c.Now);
            // The silent call comes first, as only then does an empty recorder prove that it
            // showed nothing.
            EXPECT_EQ(s.RunExercisesPossible(true), c.Possible)
                << HMS(c.From).toStdString() << "-" << HMS(c.To).toStdString() << " at " << at.toStdString();
            EXPECT_TRUE(boxes.Shown.empty());
            EXPECT_EQ(s.RunExercisesPossible(false), c.Possible) << at.toStdString();
            if (c.Possible) {
                EXPECT_TRUE(boxes.Shown.empty()) << at.toStdString();
                continue;
            }
            ASSERT_EQ(boxes.Shown.size(), 1u) << at.toStdString();
            EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtInformation);
            EXPECT_EQ(boxes.Shown[0].Buttons, TMsgDlgButtons(mbOK));
            // Limits appear without seconds: left(5) turns "08:00:00" into "08:00".
            EXPECT_EQ(boxes.Shown[0].Text,
                QStringLiteral("Die Übung kann nicht gestartet werden, da Übungen nur in der Zeit von %1 bis %2 Uhr "
                               "ausgeführt werden dürfen.\r\n\r\n%3")
                    .arg(HMS(c.From).left(5), HMS(c.To).left(5), own ? userHint : adminHint));
        }
    }

    // Without a window in force every time is possible.
    TSettings s;
    // The limits are set but the window is not switched on, so 03:00 is allowed although it lies
    // outside 08:00 to 17:00.
    s.SetExercisesPossibleFrom(T(8, 0));
    s.SetExercisesPossibleTo(T(17, 0));
    clock.Set(At(3, 0));
    EXPECT_TRUE(s.RunExercisesPossible(false));
}

// Assign copies a fixed selection and not the whole object. A field added to the settings is
// covered here only if it is also set on the source and checked on the copy.
TEST(Settings, AssignCopiesOnlyItsListOfFields)
{
    // Every field is moved away from its constructed value, so one that is not copied shows up as
    // false, 0 or empty.
    TSettings src;
    src.SetOnlineUpdate(true);
    src.SetNewsletter(true);
    src.SetAllowOwnExercises(true);
    src.SetAllowBackgroundMusic(true);
    src.SetAllowInstructionsSound(true);
    src.SetFixedInterval(30);
    src.SetShowMainWindowInit(true);
    src.SetAllowVitalizer(true);
    src.SetUseBrowserEdge(true);
    src.SetInstructionsSound(true);
    src.SetAllowExercisesStartManually(true);
    src.SetAllowExercisesStartFixedTimes(true);
    src.SetAllowExercisesStartTimer(true);
    // A different letter for each path, so that two paths mixed up in copying would be noticed.
    src.SetVitalizerPathMusic(QStringLiteral("a"));
    src.SetVitalizerPathImg(QStringLiteral("b"));
    src.SetActivePausePathImg(QStringLiteral("c"));
    src.SetEyeRelaxingPathImg(QStringLiteral("d"));
    src.SetExercisePathMusic(QStringLiteral("e"));
    src.SetVitalizerPathImgEnabled(true);
    src.SetActivePausePathImgEnabled(true);
    src.SetEyeRelaxingPathImgEnabled(true);
    src.SetVitalizerPathMusicEnabled(true);
    src.SetExercisePathMusicEnabled(true);
    src.SetRandomOrder(true);
    src.SetUseCloseExerciseTimed(true);
    src.SetCloseExerciseTimed(9);
    src.SetCloseExerciseTimedStartNext(true);
    src.SetCloseExerciseTimedMaxExercises(3);
    // Not copied:
    src.SetMinInterval(40);
    src.SetExitWithXButton(true);
    src.SetUseExercisesPossibleFromTo(true);
    src.SetExercisesPossibleFrom(T(8, 0));
    src.SetExercisesPossibleTo(T(17, 0));
    src.SetAllowOwnExercisesPossibleFromTo(true);
    // Adds to the source's own list through the returned reference, not to a copy.
    src.StartFixedTimes().Add(T(10, 0));

    TSettings dst;
    dst.Assign(src);
    EXPECT_TRUE(dst.OnlineUpdate() && dst.Newsletter() && dst.AllowOwnExercises() && dst.AllowBackgroundMusic()
        && dst.AllowInstructionsSound() && dst.ShowMainWindowInit() && dst.AllowVitalizer() && dst.UseBrowserEdge()
        && dst.InstructionsSound() && dst.AllowExercisesStartManually() && dst.AllowExercisesStartFixedTimes()
        && dst.AllowExercisesStartTimer());
    EXPECT_EQ(dst.FixedInterval(), 30);
    EXPECT_EQ(QStringList({ dst.VitalizerPathMusic(), dst.VitalizerPathImg(), dst.ActivePausePathImg(),
                  dst.EyeRelaxingPathImg(), dst.ExercisePathMusic() }),
        QStringList({ "a", "b", "c", "d", "e" }));
    EXPECT_TRUE(dst.VitalizerPathImgEnabled() && dst.ActivePausePathImgEnabled() && dst.EyeRelaxingPathImgEnabled()
        && dst.VitalizerPathMusicEnabled() && dst.ExercisePathMusicEnabled());
    EXPECT_TRUE(dst.RandomOrder() && dst.UseCloseExerciseTimed() && dst.CloseExerciseTimedStartNext());
    EXPECT_EQ(dst.CloseExerciseTimed(), 9);
    EXPECT_EQ(dst.CloseExerciseTimedMaxExercises(), 3);

    // What is left out keeps the state of the destination, here the zeros and false values of a
    // new object.
    EXPECT_EQ(dst.MinInterval(), 0);
    EXPECT_FALSE(dst.ExitWithXButton());
    EXPECT_FALSE(dst.UseExercisesPossibleFromTo());
    EXPECT_DOUBLE_EQ(dst.ExercisesPossibleFrom(), 0);
    EXPECT_DOUBLE_EQ(dst.ExercisesPossibleTo(), 0);
    EXPECT_FALSE(dst.AllowOwnExercisesPossibleFromTo());
    EXPECT_TRUE(dst.StartFixedTimes().IsEmpty());

    // A time list is also a persistent object and so gets past the compiler; the refusal comes at
    // run time.
    TMvdTimeList other;
    try {
        dst.Assign(&other);
        // Reached only if no error was raised, which would otherwise go unnoticed.
        ADD_FAILURE() << "assigning a time list gave no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TMvdTimeList kann nicht zu TSettings zugewiesen werden"));
    }
}

// The machine-wide rights file against the per-user one and the user's
// tricks: each row writes the files, loads the rights and checks the right
// "AllowVitalizer", the fixed interval and the time window.
TEST_F(SettingsFiles, TheMachineWideRightsBindWhateverThePerUserFileSays)
{
    // A per-user file that tries to undo the machine's limits: it grants the right, sets the fixed
    // interval back to 0 and opens a wide time window.
    const QString granting
        = QStringLiteral("AllowVitalizer=1\r\nFixedInterval=0\r\nExercisesPossibleFrom=06:00\r\nExercisesPossibleTo="
                         "23:00\r\n");
    // The explicit length carries the data past the zero byte: 10 bytes of header line and 16 of
    // key and value, then the zero byte and one more make 28.
    const QByteArray binary("[Rights]\r\nAllowVitalizer=1\0\x01\x02\xff", 28);
    // What the user puts in place: nothing, a plain rights file, a link to a file elsewhere, or a
    // file in another configuration folder.
    enum TUser { uNone, uFile, uLinkToOwnFile, uOtherConfigFolder };
    // Two rules combine the files. A right is granted only if neither file withholds it, so a 0 in
    // either one wins. A value such as the fixed interval comes from the machine if it sets one,
    // otherwise from the user's file: 30 against 20 gives 30, but 20 stands when the machine is
    // silent.
    const struct {
        const char* Name;
        std::optional<QString> Machine; // the lines of the machine-wide file
        std::optional<QByteArray> MachineBytes; // or its raw bytes
        // With neither lines, bytes nor folder given, the machine-wide file does not exist in that
        // row.
        bool MachineIsFolder;
        TUser User;
        QString UserLines;
        bool Vitalizer;
        int FixedInterval;
        const char* From; // "" when no window
        bool Message;
    } cases[] = {
        { "withheld by the machine, granted per user", QStringLiteral("AllowVitalizer=0\r\n"), {}, false, uFile,
            QStringLiteral("AllowVitalizer=1\r\n"), false, 0, "", false },
        { "granted by the machine, withheld per user", QStringLiteral("AllowVitalizer=1\r\n"), {}, false, uFile,
            QStringLiteral("AllowVitalizer=0\r\n"), false, 0, "", false },
        { "values fixed by the machine win", QStringLiteral("FixedInterval=30\r\nExercisesPossibleFrom=08:00\r\n"), {},
            false, uFile, QStringLiteral("FixedInterval=20\r\nExercisesPossibleFrom=10:00\r\n"), true, 30, "08:00:00",
            false },
        { "values the machine leaves open come from the user's file", QStringLiteral("AllowVitalizer=0\r\n"), {},
            false, uFile, QStringLiteral("FixedInterval=20\r\nExercisesPossibleFrom=10:00\r\n"), false, 20,
            "10:00:00", false },
        { "per-user file renamed away", QStringLiteral("AllowVitalizer=0\r\nFixedInterval=30\r\n"), {}, false, uNone,
            QString(), false, 30, "", false },
        { "per-user file a link to a file of the user's",
            QStringLiteral("AllowVitalizer=0\r\nFixedInterval=30\r\n"), {}, false, uLinkToOwnFile, granting, false,
            30, "06:00:00", false },
        { "another configuration folder (XDG_CONFIG_HOME)",
            QStringLiteral("AllowVitalizer=0\r\nFixedInterval=30\r\n"), {}, false, uOtherConfigFolder, granting,
            false, 30, "06:00:00", false }, // the window the machine leaves open is the user's to set
        { "binary machine-wide file", {}, binary, false, uFile, granting, false, 0, "06:00:00", true },
        { "a folder in place of the machine-wide file", {}, {}, true, uFile, granting, false, 0, "06:00:00", true },
        { "no rights file anywhere", {}, {}, false, uNone, QString(), true, 0, "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString machine = dir.filePath(QStringLiteral("etc/SettingsA.ini"));
        // Not constant, because one row moves the user to another configuration folder before
        // loading.
        QString userDir = dir.filePath(QStringLiteral("config/Arkwell/Movendo"));
        QDir().mkpath(userDir);
        // This folder is never created, so no rights file there can take the place of the per-user
        // one.
        SetAppDir(dir.filePath(QStringLiteral("program")));
        if (c.Machine)
            Write(machine, QStringLiteral("[Rights]\r\n") + *c.Machine);
        if (c.MachineBytes)
            ASSERT_TRUE(TestUtil::WriteAll(machine, *c.MachineBytes));
        if (c.MachineIsFolder)
            ASSERT_TRUE(QDir().mkpath(machine));
        const QString userRights = QStringLiteral("[Rights]\r\n") + c.UserLines;
        switch (c.User) {
        case uNone:
            break;
        case uFile:
            Write(QDir(userDir).filePath(QStringLiteral("SettingsA.ini")), userRights);
            break;
        case uLinkToOwnFile:
            Write(dir.filePath(QStringLiteral("mine.ini")), userRights);
            // The link has to be followed and read like a plain file; the machine's limits hold
            // regardless of where it leads.
            ASSERT_TRUE(QFile::link(
                dir.filePath(QStringLiteral("mine.ini")), QDir(userDir).filePath(QStringLiteral("SettingsA.ini"))));
            break;
        case uOtherConfigFolder:
            // Only the new folder gets a file and is passed on, as if the user had redirected the
            // configuration. The machine's path stays the same, which is why its limits still
            // apply.
            userDir = dir.filePath(QStringLiteral("elsewhere/Arkwell/Movendo"));
            Write(QDir(userDir).filePath(QStringLiteral("SettingsA.ini")), userRights);
            break;
        }
        Boxes.Shown.clear();
        TSettings s;
        // Only the rights are loaded, so a window found in force below comes from one of the
        // rights files and not from the user's settings.
        s.LoadFromFileAdmin(userDir, machine);
        EXPECT_EQ(s.AllowVitalizer(), c.Vitalizer);
        EXPECT_EQ(s.FixedInterval(), c.FixedInterval);
        // An empty From in the table means that no window is expected.
        EXPECT_EQ(s.UseExercisesPossibleFromTo(), *c.From != 0);
        if (*c.From)
            EXPECT_EQ(HMS(s.ExercisesPossibleFrom()), QString::fromUtf8(c.From));
        // An unreadable machine-wide file withholds the rights even though the per-user file
        // grants them, but the values of the per-user file still count: its window from 06:00
        // remains in force.
        if (c.Message) {
            // Everything withheld, and the one message about the administrator's file.
            EXPECT_FALSE(s.OnlineUpdate());
            EXPECT_FALSE(s.AllowOwnExercises());
            EXPECT_FALSE(s.AllowExercisesStartTimer());
            ASSERT_EQ(Boxes.Shown.size(), 1u);
            EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(
                QStringLiteral("Die Vorgaben Ihres Administrators in der Datei \"%1\" können nicht gelesen werden.")
                    .arg(machine)))
                << Boxes.Shown[0].Text.toStdString();
        } else {
            EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Texts().join('\n').toStdString();
            // No row mentions this right, so with readable files it keeps its default and is
            // granted.
            EXPECT_TRUE(s.OnlineUpdate());
        }
    }
}
