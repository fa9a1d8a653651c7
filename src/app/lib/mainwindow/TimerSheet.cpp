/*
 * Puts the settings and preferences into the controls of the timer form and switches them on or
 * off. The constructor sets ranges, time format and sound ids; Fill then sets values and check
 * marks, applies the administrator's locks and ends with the three Enable methods. Each of these
 * collects locks and check marks through TimerPageInput, has TimerPageEnabling decide and applies
 * its own part of the answer. As they read the check marks from the form, they have to run after
 * the marks are set.
 */
#include "TimerSheet.h"
#include "ui_TimerSheet.h"

#include "Autostart.h"
#include "DateTime.h"
#include "Preferences.h"
#include "SettingsObj.h"
#include "controls/LXUtilForms.h"

#include <QButtonGroup>

namespace {

// Tab reaches a group of radio buttons at its checked button (Qt's own
// choice is the one that last had the focus, at first the first one).
void TabStopOnCheckedRadio(const QList<QAbstractButton*>& Group)
{
    // With nothing checked the focus policies stay as they are; otherwise each button would get
    // ClickFocus and Tab could no longer reach the group.
    const bool anyChecked = std::any_of(Group.begin(), Group.end(), [](QAbstractButton* b) { return b->isChecked(); });
    if (!anyChecked)
        return;
    for (QAbstractButton* b : Group)
        b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

TTimerSheet::TTimerSheet(QWidget* Parent)
    : QWidget(Parent)
    , FUi(std::make_unique<Ui::TimerSheet>())
{
    // The group has the sheet as its parent and is deleted with it.
    FPrompterSound = new QButtonGroup(this);
    FUi->setupUi(this);
    Ui::TimerSheet& c = *FUi;
    // The ranges come from the preferences' limits, and each field's edit
    // line (made by the spin box) carries the field's name and length.
    c.udExerciseIntervall->Setup("eExerciseIntervall", MinExerciseIntervall, MaxExerciseIntervall, 3);
    // The last argument is the most characters the field accepts, not a limit of the value.
    c.udIdleTime->Setup("eIdleTime", MinIdleTime, MaxIdleTime, 2);
    c.udNaturalBreakMinutes->Setup("eNaturalBreakMinutes", 0, MaxNaturalBreakMinutes, 4);
    c.udCloseExerciseTimed->Setup("eCloseExerciseTimed", 1, 99, 3);
    c.udCloseExerciseTimedMaxExercises->Setup("eCloseExerciseTimedMaxExercises", 2, 10, 3);
    c.udEyeRelaxingAfter->Setup("eEyeRelaxingAfter", MinEyeRelaxingAfter, MaxEyeRelaxingAfter, 1);
    // The desktop's short time format.
    for (QTimeEdit* t : { c.dtpExercisesPossibleFrom, c.dtpExercisesPossibleTo }) {
        t->setDisplayFormat(ShortTimePattern());
        // The whole day is allowed, from midnight to the last second.
        t->setTimeRange(QTime(0, 0), QTime(23, 59, 59));
    }
    // Shown only when a lock applies; the random order never.
    c.lSettingsBlockedByAdmin->hide();
    c.cbRandomOrder->hide();
    // Button ids are the sound's index: a form's button group numbers them
    // by itself.
    const QList<QRadioButton*> sounds { c.rgPrompterSound0, c.rgPrompterSound1, c.rgPrompterSound2, c.rgPrompterSound3 };
    for (int i = 0; i < sounds.size(); ++i)
        FPrompterSound->addButton(sounds[i], i);
    // Read here from the system's autostart entry; Fill leaves this box alone.
    c.cbAutostart->setChecked(TAutostart().IsEnabled());
}

TTimerSheet::~TTimerSheet() = default;

// Can be called again whenever settings or preferences change, as it sets values, marks and locks
// anew.
void TTimerSheet::Fill(const TSettings& s, const TMainPreferences& Prefs)
{
    Ui::TimerSheet& c = *FUi;
    c.btnSettings->setText(QStringLiteral("Eigene Übungen einst&ellen..."));
    switch (Prefs.StartType) {
    case stManually:
        c.rbStartManually->setChecked(true);
        break;
    case stTimer:
        c.rbStartTimer->setChecked(true);
        break;
    case stFixedTimes:
        c.rbStartFixedTimes->setChecked(true);
        break;
    }
    SetPrompterSound(Prefs.PrompterSound);
    // Needs the marks set above, because the checked button of each group becomes its tab stop.
    TabStopOnCheckedRadio({ c.rbStartManually, c.rbStartTimer, c.rbStartFixedTimes });
    TabStopOnCheckedRadio(FPrompterSound->buttons());
    c.cbShowWindowAtStart->setChecked(Prefs.ShowWindowAtStart);
    // The minimum comes before the value, since a spin box clamps a value to the range it has at
    // that moment: with an old minimum of 20, a new interval of 10 would turn into 20.
    c.udExerciseIntervall->setMinimum(TMainPreferences::IntervalMinimum(s));
    UD_SetPosition(c.udExerciseIntervall, Prefs.ExerciseIntervall);
    UD_SetPosition(c.udIdleTime, Prefs.IdleTime);
    UD_SetPosition(c.udEyeRelaxingAfter, Prefs.EyeRelaxingAfter);
    UD_SetPosition(c.udNaturalBreakMinutes, Prefs.NaturalBreakMinutes);
    c.cbHoldWhileBusy->setChecked(Prefs.HoldWhileBusy);
    DisplayStartFixedTimes(s);

    // The administrator's locks.
    c.rbStartManually->setEnabled(s.AllowExercisesStartManually());
    c.rbStartTimer->setEnabled(s.AllowExercisesStartTimer());
    c.rbStartFixedTimes->setEnabled(s.AllowExercisesStartFixedTimes());
    // The lock and the mark are independent: a box that is locked still shows the setting in
    // force.
    c.cbExercisesPossibleFromTo->setEnabled(s.AllowOwnExercisesPossibleFromTo());
    c.cbExercisesPossibleFromTo->setChecked(s.UseExercisesPossibleFromTo());
    c.dtpExercisesPossibleFrom->setTime(DT::ToQTime(s.ExercisesPossibleFrom()));
    c.dtpExercisesPossibleTo->setTime(DT::ToQTime(s.ExercisesPossibleTo()));
    c.cbInstructionsSound->setEnabled(s.AllowInstructionsSound());
    c.cbInstructionsSound->setChecked(s.InstructionsSound());
    // Here the lock comes with the preferences and is reversed: locked means disabled.
    c.cbHoldDuringCalls->setEnabled(!Prefs.HoldDuringCallsLocked);
    c.cbHoldDuringCalls->setChecked(Prefs.HoldDuringCalls);
    c.cbCloseExerciseTimed->setChecked(s.UseCloseExerciseTimed());
    UD_SetPosition(c.udCloseExerciseTimed, s.CloseExerciseTimed());
    c.cbCloseExerciseTimedStartNext->setChecked(s.CloseExerciseTimedStartNext());
    UD_SetPosition(c.udCloseExerciseTimedMaxExercises, s.CloseExerciseTimedMaxExercises());
    c.cbRandomOrder->setChecked(s.RandomOrder());
    c.lSettingsBlockedByAdmin->setVisible(SettingsBlockedByAdmin(s));

    // The enabling rules from the start on.
    EnableStartTypeControls(s);
    EnableUseExercisesPossibleFromToCtrls(s);
    EnableCloseExerciseTimedCtrls(s);
    // Sounds 0 to 2 can be played. For 3, which is no sound, and for a negative index the button
    // is off.
    c.btnActivePausePrompter->setEnabled(Prefs.PrompterSound >= 0 && Prefs.PrompterSound <= 2);
}

void TTimerSheet::SetPrompterSound(int Index)
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all marks are cleared and then restored.
    if (Index < 0) {
        FPrompterSound->setExclusive(false);
        for (QAbstractButton* b : FPrompterSound->buttons())
            b->setChecked(false);
        FPrompterSound->setExclusive(true);
        return;
    }
    // Index must be an id from 0 to 3, as button() returns null for an unknown id.
    FPrompterSound->button(Index)->setChecked(true);
}

void TTimerSheet::DisplayStartFixedTimes(const TSettings& Settings)
{
    FUi->lStartFixedTimes->setText(FixedTimesText(Settings.StartFixedTimes()));
}

// Takes a snapshot of locks and marks for TimerPageEnabling and changes nothing, so it can be
// called at any time after the form is set up.
TTimerPageInput TTimerSheet::TimerPageInput(const TSettings& Settings) const
{
    // The administrator's locks, not the controls' effective state: that is
    // off too while a prompter or an exercise disables the whole window.
    const Ui::TimerSheet& c = *FUi;
    TTimerPageInput in;
    in.TimerEnabled = Settings.AllowExercisesStartTimer();
    in.TimerChecked = c.rbStartTimer->isChecked();
    in.FixedTimesEnabled = Settings.AllowExercisesStartFixedTimes();
    in.FixedTimesChecked = c.rbStartFixedTimes->isChecked();
    in.FixedInterval = Settings.FixedInterval();
    in.WindowEnabled = Settings.AllowOwnExercisesPossibleFromTo();
    in.WindowChecked = c.cbExercisesPossibleFromTo->isChecked();
    in.CloseTimedChecked = c.cbCloseExerciseTimed->isChecked();
    in.StartNextChecked = c.cbCloseExerciseTimedStartNext->isChecked();
    // A value from 0 up counts as fixed by the settings, a negative one as left to the user. A
    // natural break of 0 minutes is therefore fixed, one of -1 is not.
    in.HoldWhileBusyFixed = Settings.FixedHoldWhileBusy() >= 0;
    in.NaturalBreakFixed = Settings.FixedNaturalBreakMinutes() >= 0;
    return in;
}

// To be called after a change of the start type. The labels around a field follow the field, so
// that a row looks uniformly on or off.
void TTimerSheet::EnableStartTypeControls(const TSettings& Settings)
{
    Ui::TimerSheet& c = *FUi;
    const TTimerPageEnabling e = TimerPageEnabling(TimerPageInput(Settings));
    EnabledColor(c.udExerciseIntervall, e.Interval);
    c.lExerciseIntervall->setEnabled(e.Interval);
    EnabledColor(c.udIdleTime, e.Idle);
    c.lIdleTime1->setEnabled(e.Idle);
    c.lIdleTime2->setEnabled(e.Idle);
    c.lStartFixedTimes->setEnabled(e.FixedTimes);
    c.btnEditStartFixedTimes->setEnabled(e.FixedTimes);
    EnabledColor(c.udNaturalBreakMinutes, e.NaturalBreak);
    c.lNaturalBreakMinutes1->setEnabled(e.NaturalBreak);
    c.lNaturalBreakMinutes2->setEnabled(e.NaturalBreak);
    c.cbHoldWhileBusy->setEnabled(e.HoldWhileBusy);
}

// The two time fields and their labels hang on one decision, Window, so they switch together.
void TTimerSheet::EnableUseExercisesPossibleFromToCtrls(const TSettings& Settings)
{
    Ui::TimerSheet& c = *FUi;
    const TTimerPageEnabling e = TimerPageEnabling(TimerPageInput(Settings));
    EnabledColor(c.dtpExercisesPossibleFrom, e.Window);
    EnabledColor(c.dtpExercisesPossibleTo, e.Window);
    c.lExercisesPossibleAnd->setEnabled(e.Window);
    c.lExercisesPossibleUhr->setEnabled(e.Window);
}

void TTimerSheet::EnableCloseExerciseTimedCtrls(const TSettings& Settings)
{
    // The session limit needs the start-next box, which is enabled exactly
    // with the minutes field.
    Ui::TimerSheet& c = *FUi;
    const TTimerPageEnabling e = TimerPageEnabling(TimerPageInput(Settings));
    c.cbCloseExerciseTimedStartNext->setEnabled(e.CloseTimed);
    EnabledColor(c.udCloseExerciseTimed, e.CloseTimed);
    c.lCloseExerciseTimed->setEnabled(e.CloseTimed);
    // The start-next box keeps its mark while it is disabled. Joining both conditions makes sure
    // that the limit is off whenever the minutes field is off.
    const bool max = e.MaxExercises && e.CloseTimed;
    EnabledColor(c.udCloseExerciseTimedMaxExercises, max);
    c.lCloseExerciseTimedMaxExercises1->setEnabled(max);
    c.lCloseExerciseTimedMaxExercises2->setEnabled(max);
}
