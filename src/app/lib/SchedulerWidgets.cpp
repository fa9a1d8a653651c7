#include "SchedulerWidgets.h"

#include "ExerciseStandIn.h"
#include "HistoryEvents.h"
#include "MessageBoxes.h"
#include "Prompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QSystemTrayIcon>

// The callbacks are stored before SetControls runs, because ApplyDisplay already asks for the
// caption when there is a notification icon.
TSchedulerWidgetHost::TSchedulerWidgetHost(const TSchedulerControls& Controls, TSchedulerCallbacks Callbacks)
    : FCallbacks(std::move(Callbacks))
{
    SetControls(Controls);
    // A service that was installed earlier is kept and not owned here. Otherwise the member owns
    // the new object, and the global access gets only a plain pointer to it.
    if (!IdleTime().Measures()) {
        FIdleTime = CreateIdleTime();
        SetIdleTime(FIdleTime.get());
    }
    // The name "null" marks that no real service is installed.
    if (BusyState().Name() == QLatin1String("null")) {
        FBusyState = CreateBusyState();
        SetBusyState(FBusyState.get());
    }
    if (SessionEvents().Name() == QLatin1String("null")) {
        FSessionEvents = CreateSessionEvents();
        SetSessionEvents(FSessionEvents.get());
    }
}

void TSchedulerWidgetHost::SetControls(const TSchedulerControls& Controls)
{
    // Compared before FControls is overwritten. Connecting the same button again would make one
    // click trigger the action twice, switching the pause on and off again.
    const bool newButton = Controls.btnTogglePause != FControls.btnTogglePause;
    FControls = Controls;
    if (newButton && FControls.btnTogglePause && FControls.acTogglePause) {
        QObject::connect(
            FControls.acTogglePause, &QAction::changed, FControls.btnTogglePause, [this] { SyncButton(); });
        QObject::connect(
            FControls.btnTogglePause, &QAbstractButton::clicked, FControls.acTogglePause, &QAction::trigger);
    }
    // New controls show the present state at once instead of waiting for the next change.
    ApplyDisplay();
}

TSchedulerWidgetHost::~TSchedulerWidgetHost()
{
    // Taken out of the global access before the members are destroyed, which would leave it
    // pointing to a deleted object. A service that someone else has installed since then stays.
    if (FIdleTime && &IdleTime() == FIdleTime.get())
        SetIdleTime(nullptr);
    if (FBusyState && &BusyState() == FBusyState.get())
        SetBusyState(nullptr);
    WatchCalls(false);
    if (FSessionEvents && &SessionEvents() == FSessionEvents.get())
        SetSessionEvents(nullptr);
}

bool TSchedulerWidgetHost::StartUp() const { return FCallbacks.StartUp && FCallbacks.StartUp(); }

TStartType TSchedulerWidgetHost::StartType() const { return FCallbacks.StartType ? FCallbacks.StartType() : stTimer; }

namespace {

// The control comes first, so a value the user has just changed counts before it is saved. With
// neither control nor callback the default holds, for instance 150 minutes for the interval.
int ValueOf(QSpinBox* UpDown, const std::function<int()>& Value, int Default)
{
    if (UpDown)
        return UpDown->value();
    return Value ? Value() : Default;
}

} // namespace

int TSchedulerWidgetHost::ExerciseIntervall() const
{
    return ValueOf(FControls.udExerciseIntervall, FCallbacks.ExerciseIntervall, 150);
}

int TSchedulerWidgetHost::ExerciseIntervallSeconds() const
{
    // A positive short interval replaces the minutes: 30 gives 30 seconds, while 0 or no callback
    // gives the normal interval, by default 150 * 60 = 9000 seconds.
    const int seconds = FCallbacks.ShortIntervalSeconds ? FCallbacks.ShortIntervalSeconds() : 0;
    return seconds > 0 ? seconds : ExerciseIntervall() * 60;
}

int TSchedulerWidgetHost::IdleTimeLimit() const { return ValueOf(FControls.udIdleTime, FCallbacks.IdleTimeLimit, 20); }

int TSchedulerWidgetHost::EyeRelaxingAfter() const
{
    return ValueOf(FControls.udEyeRelaxingAfter, FCallbacks.EyeRelaxingAfter, 2);
}

int TSchedulerWidgetHost::PrompterSoundIndex() const
{
    return FCallbacks.PrompterSoundIndex ? FCallbacks.PrompterSoundIndex() : 0;
}

void TSchedulerWidgetHost::SetSettingsChanged()
{
    if (FCallbacks.SetSettingsChanged)
        FCallbacks.SetSettingsChanged();
}

void TSchedulerWidgetHost::ShowCountdownText(const QString& Text)
{
    // Remembered as well as shown, or the next ApplyDisplay would bring back an older text. The
    // icon's hint is not touched here.
    FDisplay.Text = Text;
    if (FControls.lCountDown)
        FControls.lCountDown->setText(Text);
}

QString TSchedulerWidgetHost::Hint(const QString& TimeToGoStr) const
{
    const QString caption = FCallbacks.Caption ? FCallbacks.Caption() : QString();
    // The caption "Movendo" and the text "12:30" give "Movendo - 12:30".
    return caption + QStringLiteral(" - ") + TimeToGoStr;
}

void TSchedulerWidgetHost::ShowCountdownDisplay(const TCountdownDisplay& Display)
{
    FDisplay = Display;
    ApplyDisplay();
}

// Can be called at any time: it only carries FDisplay and FHint over to the controls, each of
// which may be absent.
void TSchedulerWidgetHost::ApplyDisplay()
{
    const TCountdownDisplay& Display = FDisplay;
    if (FControls.lCountDown)
        FControls.lCountDown->setText(Display.Text);
    if (QWidget* shape = FControls.shpNotRunning) {
        // QColor::name() gives the colour as #rrggbb, a form the style sheet understands.
        shape->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid rgb(225, 225, 0);")
                                 .arg(QColor(Display.MarkerColor).name()));
        shape->setVisible(Display.MarkerVisible);
    }
    if (QAction* action = FControls.acTogglePause) {
        action->setText(Display.ActionCaption);
        action->setIcon(Display.ActionImage == piPlay ? FControls.PlayImage : FControls.PauseImage);
        action->setEnabled(Display.ActionEnabled);
    }
    // The action's changed signal already updates the button, but it is not sent when the action
    // keeps its values. This call covers a new button whose action is already up to date.
    SyncButton();
    // Where the notification area reports no hovering the hint is not
    // renewed every second: a running countdown leaves it at the caption
    // rather than at a time that is already past.
    if (FControls.TaskIcon) {
        // A text from ShowHint goes before the countdown in every state.
        if (!FHint.isEmpty())
            FControls.TaskIcon->setToolTip(Hint(FHint));
        else
            FControls.TaskIcon->setToolTip(Display.State == csRunning
                    ? (FCallbacks.Caption ? FCallbacks.Caption() : QString())
                    : Hint(Display.Text));
    }
}

void TSchedulerWidgetHost::ShowHint(const QString& Text)
{
    // Stays in force through later display changes until an empty text ends it.
    FHint = Text;
    ApplyDisplay();
}

bool TSchedulerWidgetHost::HoldDuringCalls() const
{
    // A missing callback counts as yes, as in HoldWhileBusy; for StartUp it counts as no.
    return !FCallbacks.HoldDuringCalls || FCallbacks.HoldDuringCalls();
}

// The call watcher exists only while it is wanted. Repeated calls with the same value change
// nothing, and the destructor uses the same way to switch it off.
void TSchedulerWidgetHost::WatchCalls(bool On)
{
    if (!On) {
        // First out of the global access, then destroyed; the other order would leave a pointer to
        // a deleted object there for a moment.
        if (FCallState && &CallState() == FCallState.get())
            SetCallState(nullptr);
        FCallState.reset();
        return;
    }
    // Neither a watcher of our own nor one installed elsewhere is replaced.
    if (FCallState || CallState().Name() != QLatin1String("null"))
        return;
    FCallState = CreateCallState();
    SetCallState(FCallState.get());
}

// A plain button does not follow an action by itself, so text, icon and enabled state are copied.
// Clicks go the other way, through the connection made in SetControls.
void TSchedulerWidgetHost::SyncButton()
{
    QAbstractButton* button = FControls.btnTogglePause;
    const QAction* action = FControls.acTogglePause;
    if (!button || !action)
        return;
    button->setText(action->text());
    button->setIcon(action->icon());
    button->setEnabled(action->isEnabled());
}

bool TSchedulerWidgetHost::HoldWhileBusy() const { return !FCallbacks.HoldWhileBusy || FCallbacks.HoldWhileBusy(); }

int TSchedulerWidgetHost::NaturalBreakMinutes() const
{
    // A 0 from the callback is passed on as it is and not replaced by the default.
    return FCallbacks.NaturalBreakMinutes ? FCallbacks.NaturalBreakMinutes() : 5;
}

void TSchedulerWidgetHost::PlayPrompterSound(int SoundID)
{
    if (FCallbacks.PlayPrompterSound)
        FCallbacks.PlayPrompterSound(SoundID);
}

// Blocks until the prompter is closed. WaitMinutes is written in every case, also after "Jetzt",
// where it normally still holds the prompter's initial 5.
bool TSchedulerWidgetHost::ExecutePrompter(bool ActivePause, int& WaitMinutes)
{
    if (FCallbacks.PrompterShowing)
        FCallbacks.PrompterShowing();
    TPrompterDlg dlg(ActivePause);
    dlg.SetModalFor(FPrompterOwner);
    // Connected before exec(), since the signal comes only once and while the prompter is open. An
    // empty callback must not be connected: calling it would throw.
    if (FCallbacks.PrompterApproached)
        QObject::connect(&dlg, &TPrompterDlg::UserApproaches, &dlg, FCallbacks.PrompterApproached);
    History().PrompterShown(ActivePause);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    WaitMinutes = dlg.WaitMinutes();
    // "Jetzt" counts as haStartNow and a chosen waiting time as haPostponed. Closing in another
    // way gives haNoAnswer, together with the minutes the prompter holds.
    History().PrompterAnswered(accepted ? haStartNow : dlg.WaitChosen() ? haPostponed : haNoAnswer, WaitMinutes);
    // By now exec() has enabled the owner window again, so the callback finds it ready for input.
    if (FCallbacks.PrompterClosed)
        FCallbacks.PrompterClosed(accepted);
    return accepted;
}

// Timers and clicks run inside this call and may change the scheduler's state; the caller has to
// check afresh what it relied on before.
void TSchedulerWidgetHost::ProcessMessages() { QApplication::processEvents(); }

void TSchedulerWidgetHost::ExecuteExercise(
    TExercise& Exercise, TExerciseList& SoundSource, const TGetExerciseEvent& OnGetNextExercise)
{
    if (FRunner) {
        FRunner(Exercise, SoundSource, OnGetNextExercise);
        return;
    }
    TExerciseStandInDlg dlg(&Exercise, OnGetNextExercise);
    dlg.exec();
}

// The balloon is asked to stay for 60000 ms, one minute, which the system may shorten or ignore.
// If one of the conditions fails, a message box carries the text, so the notice is not lost.
void TSchedulerWidgetHost::ShowNotice(const QString& Text)
{
    // A balloon needs a notification area that shows the icon (a shown
    // icon without one, as under a bare Wayland compositor, shows nothing).
    if (FControls.TaskIcon && FControls.TaskIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()
        && QSystemTrayIcon::supportsMessages())
        FControls.TaskIcon->showMessage(QStringLiteral("Movendo"), Text, QSystemTrayIcon::Information, 60000);
    else
        MsgBoxes().MessageDlg(Text, TMsgDlgType::mtInformation, mbOK);
}
