// The main window's handlers for its sheets: the three exercise lists, the
// mascots and the timer sheet. They keep the names the window has always
// had; the controls and their rules live in TExerciseSheet, TRightPanel and
// TTimerSheet, the settings and the countdown with the window.
#include "Main.h"

#include "ExerciseSheet.h"
#include "Finally.h"
#include "LxIni.h"
#include "LXUtil.h"
#include "MessageBoxes.h"
#include "RightPanel.h"
#include "Scheduler.h"
#include "SchedulerWidgets.h"
#include "SettingsObj.h"
#include "TimerSheet.h"
#include "controls/LXUtilForms.h"
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"
#include "controls/LxListView.h"
#include "dialogs/EditTimes.h"
#include "dialogs/Settings.h"
#include "ui_TimerSheet.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

// ---------------------------------------------------------------------------
// The exercise lists

void TMainDlg::ConnectExerciseSheets()
{
    // Wires one sheet; the member pointers name the window's handlers, and Kind tells the
    // scheduler which list a start button belongs to. The two menu actions must exist by now,
    // because they go into the popup menu at once. Run it once per sheet: a second run would
    // connect each handler twice, and one click would start twice.
    const auto sheet = [this](TExerciseSheet* S, void (TMainDlg::*Changing)(QTreeWidgetItem*),
                           void (TMainDlg::*Change)(QTreeWidgetItem*), void (TMainDlg::*Select)(),
                           void (TMainDlg::*Dbl)(), void (TMainDlg::*Key)(QChar), QAction* All, QAction* None,
                           TExerciseType Kind) {
        connect(S, &TExerciseSheet::ItemChanging, this, Changing);
        connect(S, &TExerciseSheet::ItemChanged, this, Change);
        connect(S, &TExerciseSheet::SelectionChanged, this, Select);
        connect(S, &TExerciseSheet::DoubleClicked, this, Dbl);
        connect(S, &TExerciseSheet::KeyPressed, this, Key);
        S->pop->addActions({ All, None });
        // Scheduler and selection are both looked up at the click, not while connecting, so the
        // button follows the current row. UpdateStartButton keeps it disabled while no row is
        // selected.
        connect(S->btnStart, &QPushButton::clicked, this, [this, S, Kind] { FScheduler->StartSelected(Kind, S->SelectedExercise()); });
        connect(S->btnStartRandom, &QPushButton::clicked, this, [this, Kind] { FScheduler->StartRandom(Kind); });
    };
    sheet(FActivePauseSheet, &TMainDlg::lvActivePauseChanging, &TMainDlg::lvActivePauseChange,
        &TMainDlg::lvActivePauseSelectItem, &TMainDlg::lvActivePauseDblClick, &TMainDlg::lvActivePauseKeyPress,
        acActivePauseSelAll, acActivePauseSelNone, etActivePause);
    sheet(FEyeRelaxingSheet, &TMainDlg::lvEyeRelaxingChanging, &TMainDlg::lvEyeRelaxingChange,
        &TMainDlg::lvEyeRelaxingSelectItem, &TMainDlg::lvEyeRelaxingDblClick, &TMainDlg::lvEyeRelaxingKeyPress,
        acEyeRelaxingSelAll, acEyeRelaxingSelNone, etEyeRelaxing);
    sheet(FVitalizerSheet, &TMainDlg::lvVitalizerChanging, &TMainDlg::lvVitalizerChange,
        &TMainDlg::lvVitalizerSelectItem, &TMainDlg::lvVitalizerDblClick, &TMainDlg::lvVitalizerKeyPress,
        acVitalizerSelAll, acVitalizerSelNone, etVitalizer);
}

void TMainDlg::EvLxColorTabsChange()
{
    // A negative index means the bar has no page to offer, and the shown page stays. Changing the
    // page makes CreateControls' connection report it back to the bar; this cannot go round for
    // ever, since QTabWidget raises currentChanged only when the index really differs.
    const int page = ColorTabs->ActivePageIndexFromPageControl();
    if (page >= 0)
        pcMain->setCurrentIndex(page);
}

// Sets no FFilling itself; FillListViews holds it around this call. The vitalizers are the one
// list filled with pictures.
void TMainDlg::LoadVitalizers() { FVitalizerSheet->Fill(Vitalizer(), true); }

void TMainDlg::FillListViews()
{
    if (!HasControls())
        return;
    // The old value is kept and put back instead of a plain false: when a caller is itself
    // filling, its guard must still stand after this method returns.
    const bool filling = FFilling;
    FFilling = true;
    FActivePauseSheet->Fill(ActivePause(), false);
    FEyeRelaxingSheet->Fill(EyeRelaxing(), false);
    LoadVitalizers();
    FFilling = filling;
    // ListChange ignores everything while FFilling is set, so the start buttons and the counts are
    // brought up to date here by hand, after all three lists have their new rows.
    lvActivePauseSelectItem();
    lvEyeRelaxingSelectItem();
    lvVitalizerSelectItem();
    DisplaySelCountActivePause();
    DisplaySelCountEyeRelaxing();
    DisplaySelCountVitalizer();
}

TExercise* TMainDlg::SelectedExercise(TLxListView* ListView) const
{
    // The same lookup as the sheet's own SelectedExercise, but by list, and a null list simply
    // gives nullptr. The cast holds because Fill stores a TExercise in Data.
    const TLxListViewItem* item = ListView ? ListView->Selected() : nullptr;
    return item ? static_cast<TExercise*>(item->Data) : nullptr;
}

// First half of a check-mark change: the row is noted before it changes, and ApplyChange later
// asks the same list editor whether its check box toggled. Without this step there would be no
// earlier state to compare with.
void TMainDlg::lvActivePauseChanging(QTreeWidgetItem* Item) { lveActivePause->ItemWasChecked(Item); }
void TMainDlg::lvEyeRelaxingChanging(QTreeWidgetItem* Item) { lveEyeRelaxing->ItemWasChecked(Item); }
void TMainDlg::lvVitalizerChanging(QTreeWidgetItem* Item) { lveVitalizer->ItemWasChecked(Item); }

// Second half of a check-mark change, shared by the three lists. ApplyChange has already updated
// the exercise when the code below runs, so what follows is only the count label, the changed mark
// and the timer.
void TMainDlg::ListChange(TExerciseSheet* Sheet, TExerciseList& List, QTreeWidgetItem* Item)
{
    // FFilling is tested first, so that rows changed by a refill neither touch the exercises nor
    // mark the settings as changed.
    if (FFilling || !Sheet->ApplyChange(Item, List))
        return;
    SettingsChanged = true;
    // Vitalizers leave here because their check marks have no say in whether the timer runs.
    if (Sheet == FVitalizerSheet) {
        DisplaySelCountVitalizer();
        return;
    }
    if (Sheet == FActivePauseSheet)
        DisplaySelCountActivePause();
    else
        DisplaySelCountEyeRelaxing();
    // The timer is stopped only when both lists are without a check mark. With 0 active pauses and
    // 1 eye relaxing checked it is left alone; clearing that last one stops it. Setting a mark
    // again does not start it from here.
    if (FActivePauseSheet->CheckedCount() == 0 && FEyeRelaxingSheet->CheckedCount() == 0)
        StartTimer(false);
}

void TMainDlg::lvActivePauseChange(QTreeWidgetItem* Item) { ListChange(FActivePauseSheet, ActivePause(), Item); }
void TMainDlg::lvEyeRelaxingChange(QTreeWidgetItem* Item) { ListChange(FEyeRelaxingSheet, EyeRelaxing(), Item); }
void TMainDlg::lvVitalizerChange(QTreeWidgetItem* Item) { ListChange(FVitalizerSheet, Vitalizer(), Item); }

void TMainDlg::lvActivePauseSelectItem() { FActivePauseSheet->UpdateStartButton(); }
void TMainDlg::lvEyeRelaxingSelectItem() { FEyeRelaxingSheet->UpdateStartButton(); }
void TMainDlg::lvVitalizerSelectItem() { FVitalizerSheet->UpdateStartButton(); }

// The double click signal carries no row, so the selected one is started. Enter takes the same way
// through the KeyPress handlers; with nothing selected the scheduler is given nullptr.
void TMainDlg::lvActivePauseDblClick() { FScheduler->StartSelected(etActivePause, SelectedExercise(lvActivePause)); }
void TMainDlg::lvEyeRelaxingDblClick() { FScheduler->StartSelected(etEyeRelaxing, SelectedExercise(lvEyeRelaxing)); }
void TMainDlg::lvVitalizerDblClick() { FScheduler->StartSelected(etVitalizer, SelectedExercise(lvVitalizer)); }

void TMainDlg::lvActivePauseKeyPress(QChar Key)
{
    // Character 13 is what the sheet's event filter sends for Enter; other characters do nothing.
    if (Key == QChar(13))
        lvActivePauseDblClick();
}
void TMainDlg::lvEyeRelaxingKeyPress(QChar Key)
{
    if (Key == QChar(13))
        lvEyeRelaxingDblClick();
}
void TMainDlg::lvVitalizerKeyPress(QChar Key)
{
    if (Key == QChar(13))
        lvVitalizerDblClick();
}

QString TMainDlg::GetSelCount(TLxListView* ListView) const
{
    return SelCountText(LV_CheckCount(ListView), ListView->topLevelItemCount());
}

void TMainDlg::DisplaySelCountActivePause() { lActivePauseSelCount->setText(GetSelCount(lvActivePause)); }
void TMainDlg::DisplaySelCountEyeRelaxing() { lEyeRelaxingSelCount->setText(GetSelCount(lvEyeRelaxing)); }
void TMainDlg::DisplaySelCountVitalizer()
{
    // Counts in the same way as GetSelCount, but the vitalizers have a text function of their own.
    lVitalizerSelCount->setText(VitalizerSelCountText(LV_CheckCount(lvVitalizer), lvVitalizer->topLevelItemCount()));
}

// ---------------------------------------------------------------------------
// The mascots

void TMainDlg::ShowMascot(int Which) { FRightPanel->ShowMascot(Which); }

// Can be asked before CreateControls has set the panel and then answers -1. ShowMascot has no such
// test and needs the panel.
int TMainDlg::Mascot() const { return FRightPanel ? FRightPanel->Mascot() : -1; }

// The successor is worked out from the mascot that was clicked, not from the one Mascot() reports.
void TMainDlg::iIdaClick() { ShowMascot(NextMascot(maIda)); }
void TMainDlg::iBodoClick() { ShowMascot(NextMascot(maBodo)); }
void TMainDlg::iMrSunnyClick() { ShowMascot(NextMascot(maMrSunny)); }

// ---------------------------------------------------------------------------
// The timer sheet: every change goes into the preferences and the settings
// at once.

void TMainDlg::ConnectTimerSheet()
{
    // A switch between two radio buttons raises toggled twice, once for each. Going from manual to
    // timer, rbStartManually reports false and is dropped, and rbStartTimer reports true and calls
    // StartTypeClick(stTimer), so the handler runs once per switch.
    const auto startTypeRadio = [this](QRadioButton* Radio, TStartType Type) {
        connect(Radio, &QRadioButton::toggled, this, [this, Type](bool On) {
            if (On && !FFilling)
                StartTypeClick(Type);
        });
    };
    startTypeRadio(rbStartManually, stManually);
    startTypeRadio(rbStartTimer, stTimer);
    startTypeRadio(rbStartFixedTimes, stFixedTimes);
    // FFilling keeps values that the code itself puts into the controls from being taken for the
    // user's input. The preference is stored before the handler is called, so the handler already
    // finds the new value in FPrefs.
    connect(udExerciseIntervall, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling)
            return;
        FPrefs.ExerciseIntervall = Value;
        eExerciseIntervallChange();
    });
    connect(udIdleTime, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling)
            return;
        FPrefs.IdleTime = Value;
        eIdleTimeChange();
    });
    connect(udNaturalBreakMinutes, &QSpinBox::valueChanged, this, [this](int Value) {
        // A value of 0 or more is a fixed setting and wins over the control, so 0 counts as fixed
        // too; only a negative value leaves the choice to the user.
        if (FFilling || FSettings->FixedNaturalBreakMinutes() >= 0)
            return;
        FPrefs.NaturalBreakMinutes = Value;
        SettingsChanged = true;
    });
    connect(cbHoldWhileBusy, &QCheckBox::toggled, this, [this](bool On) {
        // The same rule as for the natural break: a fixed 0 blocks the check box just as a fixed 1
        // does.
        if (FFilling || FSettings->FixedHoldWhileBusy() >= 0)
            return;
        FPrefs.HoldWhileBusy = On;
        SettingsChanged = true;
    });
    connect(udEyeRelaxingAfter, &QSpinBox::valueChanged, this, [this](int Value) {
        if (FFilling)
            return;
        FPrefs.EyeRelaxingAfter = Value;
        eEyeRelaxingAfterChange();
    });
    // Leaving a field shows the position in effect.
    for (QSpinBox* ud : { udExerciseIntervall, udIdleTime, udNaturalBreakMinutes, udEyeRelaxingAfter,
             udCloseExerciseTimed, udCloseExerciseTimedMaxExercises })
        connect(ud, &QSpinBox::editingFinished, this, [ud] { UD_EditExit(ud); });
    connect(cbShowWindowAtStart, &QCheckBox::toggled, this, [this](bool On) {
        if (FFilling)
            return;
        FPrefs.ShowWindowAtStart = On;
        cbShowWindowAtStartClick();
    });
    // Connects a handler without arguments and calls it only outside a fill. The signal's value is
    // dropped, so these handlers read the control themselves. The guard belongs to the connection:
    // a handler called directly from code runs even while FFilling is set.
    const auto guarded = [this](auto* Sender, auto Signal, void (TMainDlg::*Handler)()) {
        connect(Sender, Signal, this, [this, Handler] {
            if (!FFilling)
                (this->*Handler)();
        });
    };
    guarded(cbCloseExerciseTimed, &QCheckBox::toggled, &TMainDlg::cbCloseExerciseTimedClick);
    guarded(cbCloseExerciseTimedStartNext, &QCheckBox::toggled, &TMainDlg::cbCloseExerciseTimedStartNextClick);
    guarded(udCloseExerciseTimed, &QSpinBox::valueChanged, &TMainDlg::eCloseExerciseTimedChange);
    guarded(udCloseExerciseTimedMaxExercises, &QSpinBox::valueChanged,
        &TMainDlg::eCloseExerciseTimedMaxExercisesChange);
    guarded(cbExercisesPossibleFromTo, &QCheckBox::toggled, &TMainDlg::cbExercisesPossibleFromToClick);
    guarded(dtpExercisesPossibleFrom, &QTimeEdit::timeChanged, &TMainDlg::dtpExercisesPossibleFromChange);
    guarded(dtpExercisesPossibleTo, &QTimeEdit::timeChanged, &TMainDlg::dtpExercisesPossibleToChange);
    guarded(cbInstructionsSound, &QCheckBox::toggled, &TMainDlg::cbInstructionsSoundClick);
    guarded(cbHoldDuringCalls, &QCheckBox::toggled, &TMainDlg::cbHoldDuringCallsClick);
    guarded(cbRandomOrder, &QCheckBox::toggled, &TMainDlg::cbRandomOrderClick);
    // idClicked is not raised when code checks a button with setChecked, so no FFilling test is
    // needed here.
    connect(FTimerSheet->PrompterSound(), &QButtonGroup::idClicked, this, [this](int Id) {
        FPrefs.PrompterSound = Id;
        rgPrompterSoundClick();
    });
    // Goes to the same handler as a choice in the group, but leaves FPrefs.PrompterSound as it is.
    connect(btnActivePausePrompter, &QPushButton::clicked, this, &TMainDlg::rgPrompterSoundClick);
    connect(Button1, &QPushButton::clicked, this, &TMainDlg::Button1Click);
    // Connected to clicked, not toggled, so that showing the state with setChecked does not run
    // the handler.
    connect(cbAutostart, &QCheckBox::clicked, this, &TMainDlg::cbAutostartClick);
    connect(btnEditStartFixedTimes, &QPushButton::clicked, this, &TMainDlg::btnEditStartFixedTimesClick);
    // The button only triggers the action, so a disabled action makes the button do nothing. The
    // action must exist before this method runs.
    connect(btnSettings, &QPushButton::clicked, acOwnExercisesSettings, &QAction::trigger);
}

// May be called before the controls exist and then does nothing. The two methods below have no
// such test and need the timer sheet.
void TMainDlg::EnableStartTypeControls()
{
    if (HasControls())
        FTimerSheet->EnableStartTypeControls(*FSettings);
}

void TMainDlg::EnableUseExercisesPossibleFromToCtrls() { FTimerSheet->EnableUseExercisesPossibleFromToCtrls(*FSettings); }

void TMainDlg::EnableCloseExerciseTimedCtrls() { FTimerSheet->EnableCloseExerciseTimedCtrls(*FSettings); }

void TMainDlg::cbCloseExerciseTimedClick()
{
    // The setting is stored first, because EnableCloseExerciseTimedCtrls works from FSettings and
    // would otherwise go by the old state.
    FSettings->SetUseCloseExerciseTimed(cbCloseExerciseTimed->isChecked());
    EnableCloseExerciseTimedCtrls();
    SettingsChanged = true;
}

void TMainDlg::cbCloseExerciseTimedStartNextClick()
{
    FSettings->SetCloseExerciseTimedStartNext(cbCloseExerciseTimedStartNext->isChecked());
    EnableCloseExerciseTimedCtrls();
    SettingsChanged = true;
}

void TMainDlg::eCloseExerciseTimedChange()
{
    FSettings->SetCloseExerciseTimed(udCloseExerciseTimed->value());
    SettingsChanged = true;
}

void TMainDlg::eCloseExerciseTimedMaxExercisesChange()
{
    FSettings->SetCloseExerciseTimedMaxExercises(udCloseExerciseTimedMaxExercises->value());
    SettingsChanged = true;
}

void TMainDlg::cbExercisesPossibleFromToClick()
{
    // Without permission the stored setting stays as it is; the controls and the timer are still
    // brought in line with it below.
    if (FSettings->AllowOwnExercisesPossibleFromTo())
        FSettings->SetUseExercisesPossibleFromTo(cbExercisesPossibleFromTo->isChecked());
    EnableUseExercisesPossibleFromToCtrls();
    StartTimerFixedAndPossible();
    SettingsChanged = true;
}

void TMainDlg::dtpExercisesPossibleFromChange()
{
    // A time the user may not choose ends here, with neither the setting nor the timer touched.
    // Otherwise the new time must be stored before the timer is started again, as the start takes
    // no time as an argument.
    if (!FSettings->AllowOwnExercisesPossibleFromTo())
        return;
    FSettings->SetExercisesPossibleFrom(DT::FromQTime(dtpExercisesPossibleFrom->time()));
    StartTimerFixedAndPossible();
    SettingsChanged = true;
}

void TMainDlg::dtpExercisesPossibleToChange()
{
    if (!FSettings->AllowOwnExercisesPossibleFromTo())
        return;
    FSettings->SetExercisesPossibleTo(DT::FromQTime(dtpExercisesPossibleTo->time()));
    StartTimerFixedAndPossible();
    SettingsChanged = true;
}

void TMainDlg::cbInstructionsSoundClick()
{
    if (FSettings->AllowInstructionsSound())
        FSettings->SetInstructionsSound(cbInstructionsSound->isChecked());
    SettingsChanged = true;
}

void TMainDlg::cbHoldDuringCallsClick()
{
    // A locked preference ignores the check box altogether: nothing is stored and the watching of
    // calls does not change.
    if (FPrefs.HoldDuringCallsLocked)
        return;
    FPrefs.HoldDuringCalls = cbHoldDuringCalls->isChecked();
    // The host is told at once, so the new choice works in the running program and not only after
    // the settings are next loaded.
    FSchedulerHost->WatchCalls(FPrefs.HoldDuringCalls);
    SettingsChanged = true;
}

void TMainDlg::cbRandomOrderClick()
{
    FSettings->SetRandomOrder(cbRandomOrder->isChecked());
    SettingsChanged = true;
}

// These three have nothing to store: the connections in ConnectTimerSheet put the value into
// FPrefs before calling them.
void TMainDlg::cbShowWindowAtStartClick() { SettingsChanged = true; }
void TMainDlg::eIdleTimeChange() { SettingsChanged = true; }
void TMainDlg::eEyeRelaxingAfterChange() { SettingsChanged = true; }

void TMainDlg::btnEditStartFixedTimesClick()
{
    // Carries the dialog's result out of the block below, whose end releases the timers.
    bool accepted = false;
    {
        PauseTimersInternBegin();
        // Ends the hold on every way out of the block, an exception included, so begin and end
        // stay paired. It is declared before the dialog and therefore runs after the dialog is
        // destroyed.
        TFinally release([this] { PauseTimersInternEnd(); });
        TEditTimesDlg dlg(this);
        dlg.SetTimes(FSettings->StartFixedTimes());
        if (dlg.exec() == QDialog::Accepted) {
            accepted = true;
            SettingsChanged = true;
            // The times are taken over before DisplayStartFixedTimes, so that the label is renewed
            // after the change. On Cancel neither line runs.
            FSettings->StartFixedTimes().Assign(dlg.Times());
            DisplayStartFixedTimes();
        }
    }
    // After the hold, which would otherwise bring back the check's old
    // state: the check now follows whether times exist.
    if (accepted)
        StartTimerFixedAndPossible();
}

void TMainDlg::acOwnExercisesSettingsExecute()
{
    PauseTimersInternBegin();
    // Here the hold lasts to the end of the method, over the message, the dialog and the reload,
    // and each early return releases it too.
    TFinally release([this] { PauseTimersInternEnd(); });
    // Refused only when both own exercises and background music are forbidden; permission for one
    // of them is enough to open the dialog. During start-up the refusal is silent, so no message
    // box stands in the way.
    if (!FSettings->AllowOwnExercises() && !FSettings->AllowBackgroundMusic()) {
        if (!StartUp)
            MsgBoxes().MessageDlg(
                QStringLiteral("Diese Funktion wurde durch den Administrator gesperrt."), TMsgDlgType::mtConfirmation, mbOK);
        return;
    }
    TSettingsDlg dlg(this);
    dlg.SetSettings(*FSettings);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Must come before WriteSettings, so that what is written and read back below already follows
    // the dialog's choices.
    FSettings->Assign(dlg.Settings());
    SettingsChanged = true;
    // The selections and queues are written first, and loading reads them
    // back from what was written: when the file cannot take it (and the user
    // gives up), the check marks still come from this run, not the old file.
    TLxIni ini(GetIniName());
    WriteSettings(ini);
    ini.UpdateFile();
    // UpdateFile was the one write wanted here; the object's end at the close of this method shall
    // not bring another.
    ini.SetSaveAtFree(false);
    // Gets the same ini object that was just filled, not a newly opened one. The sheets' rows
    // point straight at the exercises, so if a load replaces exercises, the lists must be filled
    // again before a row is used.
    LoadExercises(&ini);
}
