/*
 * Translates between the keys of the user's settings file and the values the program works with.
 * ReadFromIni converts the old start key, brings numbers into range and then lets the
 * administrator's values win; the small static functions hold the rules for single values.
 * WriteToIni stores the result but leaves out values the administrator fixed, so ReadFromIni has
 * to run first to set those flags.
 */
#include "Preferences.h"

#include "CustomIniFile.h"
#include "SettingsObj.h"

#include <QtGlobal>

#include <algorithm>

namespace {
const QString KeyStartType = QStringLiteral("StartType");
const QString KeyTimerActive = QStringLiteral("TimerActive");
const QString KeyPrompterSound = QStringLiteral("PrompterSound");
const QString KeyShowWindowAtStart = QStringLiteral("ShowWindowAtStart");
const QString KeyExerciseIntervall = QStringLiteral("ExerciseIntervall");
const QString KeyIdleTime = QStringLiteral("IdleTime");
const QString KeyEyeRelaxingAfter = QStringLiteral("EyeRelaxingAfter");
const QString KeyShowHealthDisclaimer = QStringLiteral("ShowHealthDisclaimer");
const QString KeyShowBaloonCount = QStringLiteral("ShowBaloonCount");
const QString KeyHoldWhileBusy = QStringLiteral("HoldWhileBusy");
const QString KeyNaturalBreakMinutes = QStringLiteral("NaturalBreakMinutes");
const QString KeyHoldDuringCalls = QStringLiteral("HoldDuringCalls");
const QString KeyBenchIntervalSeconds = QStringLiteral("BenchIntervalSeconds");
} // namespace

// These words are the stored form of the start type. StartTypeFromName compares against them, so a
// changed word would make existing files read as stTimer.
QString StartTypeName(TStartType Value)
{
    switch (Value) {
    case stManually:
        return QStringLiteral("stManually");
    case stFixedTimes:
        return QStringLiteral("stFixedTimes");
    case stTimer:
        break;
    }
    return QStringLiteral("stTimer");
}

TStartType StartTypeFromName(const QString& Name)
{
    for (TStartType t : { stManually, stTimer, stFixedTimes }) {
        if (Name.compare(StartTypeName(t), Qt::CaseInsensitive) == 0)
            return t;
    }
    return stTimer;
}

// Looks for a replacement only when the wanted type is forbidden. Example: stFixedTimes forbidden
// and stManually allowed gives stManually; with stManually forbidden as well it gives stTimer.
TStartType TMainPreferences::AllowedStartType(TStartType Wanted, const TSettings& Settings)
{
    // The replacement is taken as it is, even when it is forbidden too.
    switch (Wanted) {
    case stManually:
        if (!Settings.AllowExercisesStartManually())
            return Settings.AllowExercisesStartTimer() ? stTimer : stFixedTimes;
        break;
    case stTimer:
        if (!Settings.AllowExercisesStartTimer())
            return Settings.AllowExercisesStartManually() ? stManually : stFixedTimes;
        break;
    case stFixedTimes:
        if (!Settings.AllowExercisesStartFixedTimes())
            return Settings.AllowExercisesStartManually() ? stManually : stTimer;
        break;
    }
    return Wanted;
}

int TMainPreferences::IntervalMinimum(const TSettings& Settings)
{
    // The administrator's minimum is itself brought into 15 to 500, so 0 gives 15 and 600 gives
    // 500. EffectiveInterval relies on this: std::clamp needs a lower bound that is not above the
    // upper one.
    return std::clamp(Settings.MinInterval(), MinExerciseIntervall, MaxExerciseIntervall);
}

int TMainPreferences::EffectiveInterval(int Stored, const TSettings& Settings)
{
    // A fixed interval above 0 replaces the stored one, but still has to fit the range. With a
    // minimum of 60, a stored 20 becomes 60; a fixed 600 becomes 500.
    const int interval = Settings.FixedInterval() > 0 ? Settings.FixedInterval() : Stored;
    return std::clamp(interval, IntervalMinimum(Settings), MaxExerciseIntervall);
}

int TMainPreferences::ClampPrompterSound(int Index)
{
    // Every negative index means no item chosen, and anything above the last item becomes "no
    // sound": -5 gives -1, 7 gives 3.
    if (Index < 0)
        return -1;
    return std::min(Index, PrompterSoundNone);
}

void TMainPreferences::ReadFromIni(TCustomIniFile& Ini, const TSettings& Settings)
{
    // A missing key reads as true. The file then gets false at once, while the member stays true
    // for the rest of this run.
    ShowHealthDisclaimer = Ini.ReadBool(SettingsSection, KeyShowHealthDisclaimer, true);
    if (ShowHealthDisclaimer)
        Ini.WriteBool(SettingsSection, KeyShowHealthDisclaimer, false);

    if (Ini.ValueExists(SettingsSection, KeyTimerActive)) {
        // The old key becomes the new one at once, so the converted start
        // type survives even if nothing else is written in this run.
        StartType = Ini.ReadBool(SettingsSection, KeyTimerActive, true) ? stTimer : stManually;
        Ini.DeleteKey(SettingsSection, KeyTimerActive);
        Ini.WriteString(SettingsSection, KeyStartType, StartTypeName(StartType));
    } else {
        StartType = StartTypeFromName(Ini.ReadString(SettingsSection, KeyStartType, StartTypeName(stTimer)));
    }
    // Applied after the conversion, so the converted key holds the user's own type; the
    // replacement reaches the file only through WriteToIni.
    StartType = AllowedStartType(StartType, Settings);

    PrompterSound = ClampPrompterSound(Ini.ReadInteger(SettingsSection, KeyPrompterSound, 0));
    ShowWindowAtStart = Ini.ReadBool(SettingsSection, KeyShowWindowAtStart, Settings.ShowMainWindowInit());
    ExerciseIntervall = EffectiveInterval(Ini.ReadInteger(SettingsSection, KeyExerciseIntervall, 150), Settings);
    IdleTime = std::clamp(Ini.ReadInteger(SettingsSection, KeyIdleTime, 20), MinIdleTime, MaxIdleTime);
    EyeRelaxingAfter = std::clamp(
        Ini.ReadInteger(SettingsSection, KeyEyeRelaxingAfter, 2), MinEyeRelaxingAfter, MaxEyeRelaxingAfter);
    HoldWhileBusy = Ini.ReadBool(SettingsSection, KeyHoldWhileBusy, true);
    NaturalBreakMinutes
        = std::clamp(Ini.ReadInteger(SettingsSection, KeyNaturalBreakMinutes, 5), 0, MaxNaturalBreakMinutes);
    // A negative right leaves the choice to the user. From 0 upwards it is locked, and only 1
    // switches the hold on.
    HoldDuringCallsLocked = Settings.HoldDuringCallsRight() >= 0;
    HoldDuringCalls = HoldDuringCallsLocked ? Settings.HoldDuringCallsRight() == 1
                                            : Ini.ReadBool(SettingsSection, KeyHoldDuringCalls, true);
    // An administrator's longer least interval binds the short one too.
    const int bench = Ini.ReadInteger(SettingsSection, KeyBenchIntervalSeconds, 0);
    // IntervalMinimum never returns less than 15, so this condition means exactly 15. Then 2
    // becomes 5 and 9999 becomes 3600; with an administrator's minimum of 30 the result is 0.
    BenchIntervalSeconds
        = bench > 0 && IntervalMinimum(Settings) <= MinExerciseIntervall ? std::clamp(bench, 5, 3600) : 0;
    // The administrator's values take the place of the user's.
    HoldWhileBusyFixed = Settings.FixedHoldWhileBusy() >= 0;
    if (HoldWhileBusyFixed)
        HoldWhileBusy = Settings.FixedHoldWhileBusy() != 0;
    NaturalBreakMinutesFixed = Settings.FixedNaturalBreakMinutes() >= 0;
    // Only the upper bound is needed, because a fixed value is already known to be 0 or more.
    if (NaturalBreakMinutesFixed)
        NaturalBreakMinutes = std::min(Settings.FixedNaturalBreakMinutes(), MaxNaturalBreakMinutes);
}

void TMainPreferences::WriteToIni(TCustomIniFile& Ini) const
{
    Ini.WriteString(SettingsSection, KeyStartType, StartTypeName(StartType));
    Ini.WriteInteger(SettingsSection, KeyPrompterSound, PrompterSound);
    Ini.WriteBool(SettingsSection, KeyShowWindowAtStart, ShowWindowAtStart);
    Ini.WriteInteger(SettingsSection, KeyExerciseIntervall, ExerciseIntervall);
    Ini.WriteInteger(SettingsSection, KeyEyeRelaxingAfter, EyeRelaxingAfter);
    Ini.WriteInteger(SettingsSection, KeyIdleTime, IdleTime);
    // The fixed value sits in the same member as the user's choice. Writing it would overwrite
    // that choice, which should apply again once the administrator's value is gone.
    if (!HoldWhileBusyFixed)
        Ini.WriteBool(SettingsSection, KeyHoldWhileBusy, HoldWhileBusy);
    if (!NaturalBreakMinutesFixed)
        Ini.WriteInteger(SettingsSection, KeyNaturalBreakMinutes, NaturalBreakMinutes);
    if (!HoldDuringCallsLocked)
        Ini.WriteBool(SettingsSection, KeyHoldDuringCalls, HoldDuringCalls);
}

bool TMainPreferences::TakeAutomaticBaloon(TCustomIniFile& Ini)
{
    // The count starts at 1 when the key is missing. Calls with 1 and 2 return true and store 2
    // and 3; from 3 on the answer is false, so the balloon appears twice.
    const int count = Ini.ReadInteger(SettingsSection, KeyShowBaloonCount, 1);
    if (count > 2)
        return false;
    Ini.WriteInteger(SettingsSection, KeyShowBaloonCount, count + 1);
    return true;
}
