/*
 * Pure decision and text helpers: values come in as arguments, and the result goes back to the
 * caller, who has to show it. ApplyCheckMark alone changes its arguments, while the others only
 * read theirs. No state is kept between calls, so they can be called in any order.
 */
#include "MainRules.h"

#include "DateTime.h"
#include "MvdUtil.h"
#include "SettingsObj.h"

#include <QRegularExpression>
#include <QStringList>

QString SelCountText(int Checked, int Count)
{
    return QStringLiteral("%1 von %2 Übungen für die Zeitsteuerung ausgewählt").arg(Checked).arg(Count);
}

QString VitalizerSelCountText(int Checked, int Count)
{
    return QStringLiteral("%1 von %2 Vitalizern ausgewählt").arg(Checked).arg(Count);
}

bool ApplyCheckMark(TExerciseList& List, TExercise& Exercise, bool Checked)
{
    // An unchanged mark stops here, so repeating it neither queues the ID a second time nor
    // removes it again.
    if (Checked == Exercise.Active())
        return false;
    Exercise.SetActive(Checked);
    if (Checked)
        List.OrderAdd(Exercise.ID());
    else
        List.OrderRemove(Exercise.ID());
    return true;
}

TTimerPageEnabling TimerPageEnabling(const TTimerPageInput& In)
{
    TTimerPageEnabling e;
    e.Idle = In.TimerEnabled && In.TimerChecked;
    // A fixed interval locks only this field: with the timer chosen and FixedInterval 20, Interval
    // is false but Idle stays true.
    e.Interval = e.Idle && In.FixedInterval <= 0;
    e.FixedTimes = In.FixedTimesEnabled && In.FixedTimesChecked;
    e.Window = In.WindowEnabled && In.WindowChecked;
    e.CloseTimed = In.CloseTimedChecked;
    // The start-next box is enabled exactly with the minutes field.
    e.MaxExercises = In.CloseTimedChecked && e.CloseTimed && In.StartNextChecked;
    e.HoldWhileBusy = !In.HoldWhileBusyFixed;
    // The break restarts the countdown of the timer.
    e.NaturalBreak = e.Idle && !In.NaturalBreakFixed;
    return e;
}

bool SettingsBlockedByAdmin(const TSettings& Settings)
{
    // For the three numeric settings a negative value means nothing is imposed, so 0 already
    // counts as imposed and -1 does not.
    return !Settings.AllowOwnExercisesPossibleFromTo() || !Settings.AllowExercisesStartManually()
        || !Settings.AllowExercisesStartTimer() || !Settings.AllowExercisesStartFixedTimes()
        || Settings.HoldDuringCallsRight() >= 0 || Settings.FixedHoldWhileBusy() >= 0
        || Settings.FixedNaturalBreakMinutes() >= 0;
}

TMascot NextMascot(TMascot Current)
{
    switch (Current) {
    case maIda:
        return maBodo;
    case maBodo:
        return maMrSunny;
    case maMrSunny:
        break;
    }
    // Reached from maMrSunny and from any value outside the enum, so the cycle always continues
    // with a valid mascot.
    return maIda;
}

QString ShortTimePattern(const QLocale& Locale)
{
    QString pattern = Locale.timeFormat(QLocale::ShortFormat);
    // The seconds with the separator before them ("HH:mm:ss" -> "HH:mm").
    pattern.remove(QRegularExpression(QStringLiteral("[^hHmaApP\\s]?s+")));
    // Seconds set off by a blank leave that blank behind, since the expression spares whitespace;
    // "h:mm:ss AP" becomes "h:mm AP".
    return pattern.trimmed();
}

QString FixedTimesText(const TMvdTimeList& Times, const QLocale& Locale)
{
    // Without this exit an empty list would give just " Uhr".
    if (Times.IsEmpty())
        return QStringLiteral("(Keine Zeiten angegeben)");
    const QString pattern = ShortTimePattern(Locale);
    QStringList parts;
    for (const auto& item : Times)
        parts << Locale.toString(DT::ToQTime(item->Time()), pattern);
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" Uhr");
}
