#pragma once
// The main window's rules that need no display: the selection counts, what
// a check mark does to an exercise and its list, which controls of the
// timer page are enabled, the administrator's notice, the mascots' cycle
// and the text of the fixed start times. The window applies them to its
// controls.

#include "ExerciseObj.h"

#include <QLocale>
#include <QString>

class TMvdTimeList;
class TSettings;

// "%d von %d Übungen für die Zeitsteuerung ausgewählt".
QString SelCountText(int Checked, int Count);
// "%d von %d Vitalizern ausgewählt".
QString VitalizerSelCountText(int Checked, int Count);

// A check mark of Exercise's item now shows Checked. When that differs from
// the exercise's Active flag, the flag follows and the exercise enters
// (at a random place) or leaves List's order queue; returns whether
// anything changed.
bool ApplyCheckMark(TExerciseList& List, TExercise& Exercise, bool Checked);

// The state of the timer page's deciding controls.
struct TTimerPageInput {
    bool TimerEnabled = true; // rbStartTimer
    bool TimerChecked = false;
    bool FixedTimesEnabled = true; // rbStartFixedTimes
    bool FixedTimesChecked = false;
    int FixedInterval = 0; // the administrator's fixed interval (0 or less: none)
    bool WindowEnabled = true; // cbExercisesPossibleFromTo
    bool WindowChecked = false;
    bool CloseTimedChecked = false; // cbCloseExerciseTimed
    bool StartNextChecked = false; // cbCloseExerciseTimedStartNext
    bool HoldWhileBusyFixed = false; // the administrator sets "HoldWhileBusy"
    bool NaturalBreakFixed = false; // the administrator sets "NaturalBreakMinutes"
};

// Which groups of controls are enabled.
struct TTimerPageEnabling {
    bool Interval = false; // eExerciseIntervall, udExerciseIntervall, lExerciseIntervall
    bool Idle = false; // eIdleTime, udIdleTime, lIdleTime1, lIdleTime2
    bool FixedTimes = false; // lStartFixedTimes, btnEditStartFixedTimes
    bool Window = false; // the time pickers, "und", "Uhr"
    bool CloseTimed = false; // minutes field and label, cbCloseExerciseTimedStartNext
    bool MaxExercises = false; // "Sitzung beenden nach" field and labels
    bool HoldWhileBusy = false; // cbHoldWhileBusy
    bool NaturalBreak = false; // eNaturalBreakMinutes, udNaturalBreakMinutes and its labels
    bool operator==(const TTimerPageEnabling&) const = default;
};

TTimerPageEnabling TimerPageEnabling(const TTimerPageInput& In);

// The red notice shows when the administrator forbids a start type or
// imposes the time window, the holding while busy, the natural break or the
// hold during calls.
bool SettingsBlockedByAdmin(const TSettings& Settings);

// The mascots, numbered as the random choice at creation picks them.
enum TMascot { maMrSunny = 0, maIda = 1, maBodo = 2 };
// The one shown after a click: Ida, Bodo, Mr Sunny, Ida, ...
TMascot NextMascot(TMascot Current);

// The system's short time format without seconds (the neutral locale's
// short format has seconds; a time of day to the minute never needs them).
QString ShortTimePattern(const QLocale& Locale = QLocale());
// "07:45, 12:15 Uhr", or "(Keine Zeiten angegeben)" without times.
QString FixedTimesText(const TMvdTimeList& Times, const QLocale& Locale = QLocale());
