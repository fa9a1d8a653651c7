// The main window's preferences in the per-user settings file: reading with
// the administrator's limits, the old timer key, the one-time keys.
#include "Preferences.h"
#include "LxIni.h"
#include "SettingsObj.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// Checks how the main window's preferences come out of an ini file once the administrator's limits
// in FSettings are applied, and what goes back into it. A test stores raw strings, adjusts the
// limits and then reads; the limits must be set before the read, since they are applied there.
// Store, Read and the direct checks open their own TLxIni on one path, so values pass between
// steps only through the file. Reading is not free of side effects: it replaces the old timer key
// and clears the wish for the health note. Every test has its own fixture object and so its own
// empty directory.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on an
        // invalid path.
        ASSERT_TRUE(FDir.isValid());
        // Everything allowed, as without a rights file.
        FSettings.SetAllowExercisesStartManually(true);
        FSettings.SetAllowExercisesStartTimer(true);
        FSettings.SetAllowExercisesStartFixedTimes(true);
        // The lower bound for ExerciseIntervall in the range test: a stored 5 becomes 15.
        FSettings.SetMinInterval(15);
        FSettings.SetShowMainWindowInit(true);
    }
    QString FileName() const { return FDir.filePath(QStringLiteral("Settings.ini")); }
    // The caller owns the object. Used as a temporary, it is destroyed at the end of the full
    // statement, so the next statement opens the file afresh; the tests rely on written values
    // being in the file by then.
    std::unique_ptr<TLxIni> Open() const { return std::make_unique<TLxIni>(FileName()); }
    void Store(const QString& Key, const QString& Value) const { Open()->WriteString(SettingsSection, Key, Value); }
    TMainPreferences Read() const
    {
        TMainPreferences p;
        p.ReadFromIni(*Open(), FSettings);
        return p;
    }

    QTemporaryDir FDir;
    TSettings FSettings;
};

TEST_F(PreferencesTest, MissingFileGivesDefaults)
{
    // The opposite of SetUp's value, so the false expected below can only come from the settings
    // and not from a fixed default of true.
    FSettings.SetShowMainWindowInit(false);
    const TMainPreferences p = Read();
    EXPECT_EQ(p.StartType, stTimer);
    EXPECT_EQ(p.PrompterSound, 0);
    EXPECT_FALSE(p.ShowWindowAtStart) << "the administrator's default";
    EXPECT_EQ(p.ExerciseIntervall, 150);
    EXPECT_EQ(p.IdleTime, 20);
    EXPECT_EQ(p.EyeRelaxingAfter, 2);
    EXPECT_TRUE(p.ShowHealthDisclaimer);
    EXPECT_TRUE(p.HoldWhileBusy);
    EXPECT_EQ(p.NaturalBreakMinutes, 5);
}

TEST_F(PreferencesTest, OldTimerKeyIsConvertedOnceAndRemoved)
{
    Store(QStringLiteral("TimerActive"), QStringLiteral("0"));
    EXPECT_EQ(Read().StartType, stManually);
    // Opened after the read above, because the read itself does the conversion: "0" becomes the
    // name stManually under StartType and the old key goes.
    auto ini = Open();
    EXPECT_FALSE(ini->ValueExists(SettingsSection, QStringLiteral("TimerActive")));
    EXPECT_EQ(ini->ReadString(SettingsSection, QStringLiteral("StartType"), QString()), QStringLiteral("stManually"));
    // Releases this view of the file before Read opens another one.
    ini.reset();
    // With TimerActive gone, stManually can now only come from the stored StartType. Without that
    // write the result would be the default, stTimer.
    EXPECT_EQ(Read().StartType, stManually) << "the next start without any change in between";

    Store(QStringLiteral("TimerActive"), QStringLiteral("1"));
    Store(QStringLiteral("StartType"), QStringLiteral("stFixedTimes"));
    EXPECT_EQ(Read().StartType, stTimer) << "the old key wins over a stored start type";
}

TEST_F(PreferencesTest, StartTypeNamesIgnoreCaseAndUnknownMeansTimer)
{
    const struct {
        const char* Stored;
        TStartType Expected;
    } cases[] = { { "stManually", stManually }, { "STFIXEDTIMES", stFixedTimes }, { "sttimer", stTimer },
        { "Kaffeepause", stTimer }, { "", stTimer } };
    // The rows share one file, and each Store replaces the value of the row before. An empty value
    // is a stored key too and gives stTimer like an unknown name.
    for (const auto& c : cases) {
        Store(QStringLiteral("StartType"), QString::fromLatin1(c.Stored));
        EXPECT_EQ(Read().StartType, c.Expected) << c.Stored;
    }
}

TEST_F(PreferencesTest, ForbiddenStartTypesFallBack)
{
    // Each type has two replacements, tried in order: stTimer goes to stManually, then
    // stFixedTimes; stManually to stTimer, then stFixedTimes; stFixedTimes to stManually, then
    // stTimer. Only the first is checked against the rights. So with all three forbidden, a stored
    // stTimer skips stManually and ends at stFixedTimes, although that is forbidden as well.
    const struct {
        TStartType Stored;
        bool Manually, Timer, Fixed;
        TStartType Expected;
    } cases[] = {
        { stTimer, true, false, true, stManually },
        { stTimer, false, false, true, stFixedTimes },
        { stManually, false, true, true, stTimer },
        { stManually, false, false, true, stFixedTimes },
        { stFixedTimes, true, true, false, stManually },
        { stFixedTimes, false, true, false, stTimer },
        // All forbidden: the replacement is used all the same.
        { stTimer, false, false, false, stFixedTimes },
        { stManually, false, false, false, stFixedTimes },
        { stFixedTimes, false, false, false, stTimer },
        { stFixedTimes, true, false, true, stFixedTimes },
    };
    for (const auto& c : cases) {
        // FSettings lives through the whole loop, so every row sets all three rights; a right left
        // out would keep the value of the previous row.
        FSettings.SetAllowExercisesStartManually(c.Manually);
        FSettings.SetAllowExercisesStartTimer(c.Timer);
        FSettings.SetAllowExercisesStartFixedTimes(c.Fixed);
        Store(QStringLiteral("StartType"), StartTypeName(c.Stored));
        EXPECT_EQ(Read().StartType, c.Expected)
            << qPrintable(StartTypeName(c.Stored)) << " " << c.Manually << c.Timer << c.Fixed;
    }
}

TEST_F(PreferencesTest, NumbersAreBroughtIntoTheirRanges)
{
    const struct {
        const char* Key;
        const char* Stored;
        int Expected;
        // A pointer to member lets one loop compare a different field for each key. Keys of
        // earlier rows stay in the file, which does no harm because a row looks only at its own
        // field.
        int TMainPreferences::*Field;
    } cases[] = {
        { "ExerciseIntervall", "5", 15, &TMainPreferences::ExerciseIntervall },
        { "ExerciseIntervall", "900", 500, &TMainPreferences::ExerciseIntervall },
        { "ExerciseIntervall", "kaputt", 150, &TMainPreferences::ExerciseIntervall },
        { "IdleTime", "0", 1, &TMainPreferences::IdleTime }, { "IdleTime", "100", 99, &TMainPreferences::IdleTime },
        { "EyeRelaxingAfter", "0", 1, &TMainPreferences::EyeRelaxingAfter },
        { "EyeRelaxingAfter", "12", 9, &TMainPreferences::EyeRelaxingAfter },
        { "PrompterSound", "7", 3, &TMainPreferences::PrompterSound }, // "Kein Sound"
        { "PrompterSound", "-2", -1, &TMainPreferences::PrompterSound }, // no item
    };
    // Two different rules show here: a number outside the range moves to the nearest bound (900 to
    // 500), while text that is no number gives the default (kaputt to 150), not a bound.
    for (const auto& c : cases) {
        Store(QString::fromLatin1(c.Key), QString::fromLatin1(c.Stored));
        EXPECT_EQ(Read().*c.Field, c.Expected) << c.Key << "=" << c.Stored;
    }
}

TEST_F(PreferencesTest, AdministratorsIntervalRulesWinAndAreWrittenBack)
{
    Store(QStringLiteral("ExerciseIntervall"), QStringLiteral("30"));
    FSettings.SetMinInterval(40);
    EXPECT_EQ(Read().ExerciseIntervall, 40) << "the raised minimum";

    // Now three values compete: 30 in the file, a minimum of 40 and a fixed 45. The fixed one
    // wins.
    FSettings.SetFixedInterval(45);
    TMainPreferences p = Read();
    EXPECT_EQ(p.ExerciseIntervall, 45);
    // Writing stores the value in force, so the user's 30 is lost for good. HoldDuringCalls
    // behaves differently and keeps the user's choice.
    p.WriteToIni(*Open());
    EXPECT_EQ(Open()->ReadInteger(SettingsSection, QStringLiteral("ExerciseIntervall"), 0), 45);
}

TEST_F(PreferencesTest, HealthNoteIsWantedOnlyOnce)
{
    EXPECT_TRUE(Read().ShowHealthDisclaimer);
    // The default passed here is true, so a key that was never written would fail the check.
    EXPECT_FALSE(Open()->ReadBool(SettingsSection, QStringLiteral("ShowHealthDisclaimer"), true));
    EXPECT_FALSE(Read().ShowHealthDisclaimer);
}

TEST_F(PreferencesTest, WrittenValuesReadBack)
{
    // The values set here differ from what a read of an empty file gives (77 instead of 150, 5
    // instead of 20), so a field that is not written or not read shows up. They also lie inside
    // the ranges; otherwise reading would change them.
    TMainPreferences p;
    p.StartType = stFixedTimes;
    p.PrompterSound = 2;
    p.ShowWindowAtStart = false;
    p.ExerciseIntervall = 77;
    p.IdleTime = 5;
    p.EyeRelaxingAfter = 4;
    p.WriteToIni(*Open());
    const TMainPreferences r = Read();
    EXPECT_EQ(r.StartType, stFixedTimes);
    EXPECT_EQ(r.PrompterSound, 2);
    EXPECT_FALSE(r.ShowWindowAtStart);
    EXPECT_EQ(r.ExerciseIntervall, 77);
    EXPECT_EQ(r.IdleTime, 5);
    EXPECT_EQ(r.EyeRelaxingAfter, 4);
}

TEST_F(PreferencesTest, HoldWhileBusyIsOnUnlessSwitchedOff)
{
    const struct {
        const char* Stored;
        bool Hold;
    } cases[] = { { "0", false }, { "1", true }, { "", false }, { "ja", false } };
    // A key that is present counts as on only for "1" in these rows; empty or other text means
    // off. An absent key means on, as the test of the defaults shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        Store(QStringLiteral("HoldWhileBusy"), QString::fromLatin1(c.Stored));
        TMainPreferences p = Read();
        EXPECT_EQ(p.HoldWhileBusy, c.Hold);
        // Flipping the value before writing proves that the write replaces what was stored: "ja"
        // reads as false, true is written, and true must come back.
        p.HoldWhileBusy = !p.HoldWhileBusy;
        p.WriteToIni(*Open());
        EXPECT_EQ(Read().HoldWhileBusy, !c.Hold);
    }
}

TEST_F(PreferencesTest, HoldDuringCallsIsTheUsersUnlessTheAdministratorDecides)
{
    const struct {
        int Right; // -1: the user's
        const char* Stored; // nullptr: no key
        bool Hold;
    } cases[] = { { -1, nullptr, true }, { -1, "0", false }, { -1, "1", true }, { 0, "1", false }, { 1, "0", true },
        { 0, nullptr, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Right << " " << (c.Stored ? c.Stored : "-"));
        // The write at the end of the previous row may have left the key behind; without erasing
        // it, the rows with nullptr would not run without a key.
        Open()->EraseSection(SettingsSection);
        if (c.Stored)
            Store(QStringLiteral("HoldDuringCalls"), QString::fromLatin1(c.Stored));
        FSettings.SetHoldDuringCallsRight(c.Right);
        TMainPreferences p = Read();
        EXPECT_EQ(p.HoldDuringCalls, c.Hold);
        EXPECT_EQ(p.HoldDuringCallsLocked, c.Right >= 0);
        // Written back: the user's own choice survives the administrator's.
        p.WriteToIni(*Open());
        // The effective value and the stored one may differ. With right 0 and a stored "1",
        // HoldDuringCalls is false but the file keeps "1". With right 0 and no key, none is
        // written, so the default "-" comes back. Only without an administrator's rule does the
        // missing key become "1".
        EXPECT_EQ(Open()->ReadString(SettingsSection, QStringLiteral("HoldDuringCalls"), QStringLiteral("-")),
            c.Stored           ? QString::fromLatin1(c.Stored)
                : c.Right >= 0 ? QStringLiteral("-")
                               : QStringLiteral("1"));
    }
}

TEST_F(PreferencesTest, NaturalBreakMinutesStayInTheirRange)
{
    const struct {
        const char* Stored;
        int Minutes;
    } cases[] = { { "0", 0 }, { "12", 12 }, { "-3", 0 }, { "100000", 1440 }, { "zehn", 5 } };
    // Zero is a valid value and is kept, -3 rises to 0 and 100000 drops to 1440. Text that is no
    // number gives the default 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        Store(QStringLiteral("NaturalBreakMinutes"), QString::fromLatin1(c.Stored));
        TMainPreferences p = Read();
        EXPECT_EQ(p.NaturalBreakMinutes, c.Minutes);
        p.WriteToIni(*Open());
        // The corrected number replaces the stored text; the default -1 would expose a missing
        // key.
        EXPECT_EQ(Open()->ReadInteger(SettingsSection, QStringLiteral("NaturalBreakMinutes"), -1), c.Minutes);
    }
}

TEST_F(PreferencesTest, AutomaticBalloonComesTwiceEver)
{
    std::vector<bool> shown;
    // The file is opened anew for each call, so the count has to survive in it and not in an
    // object.
    for (int i = 0; i < 4; ++i)
        shown.push_back(TMainPreferences::TakeAutomaticBaloon(*Open()));
    EXPECT_EQ(shown, (std::vector<bool> { true, true, false, false }));
    // Four calls leave 3, so the count does not simply grow with every call.
    EXPECT_EQ(Open()->ReadInteger(SettingsSection, QStringLiteral("ShowBaloonCount"), 0), 3);
}

} // namespace
