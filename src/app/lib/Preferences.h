#pragma once
// The main window's choices in section "Settings" of the per-user settings
// file: start type, prompter sound, showing the window at start, interval,
// idle limit and eye-relaxing rhythm, plus the one-time keys. This class
// reads and writes them with the administrator's limits applied; the main
// window puts the values into its controls and takes them back from there.

#include "StartType.h"

#include <QString>

class TCustomIniFile;
class TSettings;

QString StartTypeName(TStartType Value);
// Letter case ignored; any other text gives stTimer.
TStartType StartTypeFromName(const QString& Name);

inline const QString SettingsSection = QStringLiteral("Settings");

// Ranges of the main window's up-down controls.
constexpr int MinExerciseIntervall = 15;
constexpr int MaxExerciseIntervall = 500;
constexpr int MinIdleTime = 1;
constexpr int MaxIdleTime = 99;
constexpr int MinEyeRelaxingAfter = 1;
constexpr int MaxEyeRelaxingAfter = 9;
constexpr int PrompterSoundNone = 3; // "Kein Sound"
constexpr int MaxNaturalBreakMinutes = 1440;

struct TMainPreferences {
    TStartType StartType = stTimer;
    int PrompterSound = 0; // item index 0..3; -1: no item chosen
    bool ShowWindowAtStart = true;
    int ExerciseIntervall = 150;
    int IdleTime = 20;
    int EyeRelaxingAfter = 2;
    bool ShowHealthDisclaimer = true;
    // A due exercise waits while another program fills the screen or the
    // desktop's do-not-disturb is on.
    bool HoldWhileBusy = true;
    // A locked screen or a sleep at least this many minutes long counts as
    // the break (0: never).
    int NaturalBreakMinutes = 5;
    // A due exercise waits while another program records from a microphone
    // or keeps the session from going idle (a call, a presentation).
    bool HoldDuringCalls = true;
    // The administrator fixed it: the user's own choice is neither read
    // nor written.
    bool HoldDuringCallsLocked = false;
    // "BenchIntervalSeconds": a countdown of that many seconds (5 to 3600)
    // in place of the interval, for benches and end-to-end tests that drive
    // many exercises through the real program; 0: off. Read, never written.
    int BenchIntervalSeconds = 0;
    // The administrator sets these two: the user's keys stay as they are.
    bool HoldWhileBusyFixed = false;
    bool NaturalBreakMinutesFixed = false;

    // Reads the preferences after the settings object and the catalogue have
    // read theirs from the same open file. Writes the one-time changes into
    // Ini: "ShowHealthDisclaimer" false after the first read, and the old
    // "TimerActive" replaced by "StartType".
    void ReadFromIni(TCustomIniFile& Ini, const TSettings& Settings);
    // Writes the keys of the main window (the caller adds the settings
    // object and the selections).
    void WriteToIni(TCustomIniFile& Ini) const;

    // The start type in effect when the administrator forbids the given one.
    static TStartType AllowedStartType(TStartType Wanted, const TSettings& Settings);
    // The interval's range and the interval in effect.
    static int IntervalMinimum(const TSettings& Settings);
    static int EffectiveInterval(int Stored, const TSettings& Settings);
    static int ClampPrompterSound(int Index);

    // The automatic balloon: true when it is to be shown now; then the count
    // in Ini has been increased.
    static bool TakeAutomaticBaloon(TCustomIniFile& Ini);
};
