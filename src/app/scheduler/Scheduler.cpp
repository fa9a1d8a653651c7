#include "Scheduler.h"

#include "Clock.h"
#include "Finally.h"
#include "HistoryEvents.h"
#include "LXUtil.h"
#include "MessageBoxes.h"
#include "SettingsObj.h"
#include "busy/BusyState.h"
#include "idle/IdleTime.h"
#include "session/SessionEvents.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Captions of the two timed pages, named in the error of the pause action.
const QString CaptionActivePause = QStringLiteral("Aktivpause");
const QString CaptionEyeRelaxing = QStringLiteral("Augenrelaxing");

constexpr int OneSecondMs = 1000;
constexpr int FiveMinutesMs = 300000;
constexpr int DefaultWaitMinutes = 5;
// While an offer waits for the user, the busy state is asked this often; the
// offer comes once the user has been free for the settling time, so a short
// switch out of a full-screen window does not bring it.
constexpr int BusyPollMs = 1000;
constexpr qint64 BusySettleMs = 2000;
// Room for the idle sources' own clocks, which may run a little behind.
constexpr qint64 IdleReadMarginMs = 1000;

bool AnyActive(const TExerciseList& List)
{
    return std::any_of(List.begin(), List.end(), [](const auto& Item) { return Item->Active(); });
}

} // namespace

// ---------------------------------------------------------------------------
// Display

TCountdownDisplay TCountdownDisplay::Of(TCountdownState State, const QString& RunningText)
{
    TCountdownDisplay d;
    d.State = State;
    switch (State) {
    case csInitial:
        d.Text = QStringLiteral("0");
        d.ActionCaption = QStringLiteral("Weiter");
        d.ActionImage = piPause;
        d.ActionEnabled = true;
        break;
    case csRunning:
        d.Text = RunningText;
        d.ActionCaption = QStringLiteral("Pause");
        d.ActionImage = piPause;
        d.ActionEnabled = true;
        break;
    case csPaused:
        d.Text = CountdownPaused;
        d.MarkerVisible = true;
        d.MarkerColor = Qt::yellow;
        d.ActionCaption = QStringLiteral("Weiter");
        d.ActionImage = piPlay;
        d.ActionEnabled = true;
        break;
    case csOff:
        d.Text = CountdownOff;
        d.MarkerVisible = true;
        d.MarkerColor = Qt::red;
        d.ActionCaption = QStringLiteral("Aus");
        d.ActionImage = piPause;
        d.ActionEnabled = false;
        break;
    }
    return d;
}

QString FormatCountdown(int Seconds)
{
    // As a time of day: a negative count shows its amount, whole days drop out.
    const int s = std::abs(Seconds) % 86400;
    const int h = s / 3600, n = s / 60 % 60, sec = s % 60;
    const QChar text[8] = { QChar('0' + h / 10), QChar('0' + h % 10), QChar(':'), QChar('0' + n / 10),
        QChar('0' + n % 10), QChar(':'), QChar('0' + sec / 10), QChar('0' + sec % 10) };
    return QString(text, 8);
}

QString PausedUntilText(TDateTime Until, TDateTime Now)
{
    const QTime t = DT::ToQTime(Until);
    const QString time
        = QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
    const double days = DT::DatePart(Until) - DT::DatePart(Now);
    if (days < 0.5)
        return QStringLiteral("Timer pausiert bis %1 Uhr").arg(time);
    if (days < 1.5)
        return QStringLiteral("Timer pausiert bis morgen, %1 Uhr").arg(time);
    const QDate d = DT::ToQDate(Until);
    return QStringLiteral("Timer pausiert bis %1.%2., %3 Uhr")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(time);
}

// ---------------------------------------------------------------------------

TScheduler::TScheduler(ISchedulerHost& Host, TSettings& Settings, const TSchedulerLists& Lists, QObject* Parent)
    : QObject(Parent)
    , FHost(Host)
    , FSettings(Settings)
    , FLists(Lists)
    , FTimer(new QTimer(this))
    , FTimerFixedAndPossible(new QTimer(this))
    , FTimerPostponed(new QTimer(this))
    , FTimerBusy(new QTimer(this))
    , FTimerPausedUntil(new QTimer(this))
{
    setObjectName(QStringLiteral("Scheduler"));
    FTimer->setObjectName(QStringLiteral("Timer"));
    FTimer->setInterval(OneSecondMs);
    connect(FTimer, &QTimer::timeout, this, &TScheduler::TimerTimer);
    FTimerFixedAndPossible->setObjectName(QStringLiteral("TimerFixedAndPossible"));
    FTimerFixedAndPossible->setInterval(FiveMinutesMs);
    connect(FTimerFixedAndPossible, &QTimer::timeout, this, &TScheduler::TimerFixedAndPossibleTimer);
    FTimerPostponed->setObjectName(QStringLiteral("TimerPostponed"));
    FTimerPostponed->setSingleShot(true);
    connect(FTimerPostponed, &QTimer::timeout, this, &TScheduler::TimerPostponedTimer);
    FTimerBusy->setObjectName(QStringLiteral("TimerBusy"));
    FTimerBusy->setInterval(BusyPollMs);
    connect(FTimerBusy, &QTimer::timeout, this, &TScheduler::TimerBusyTimer);
    FTimerPausedUntil->setObjectName(QStringLiteral("TimerPausedUntil"));
    FTimerPausedUntil->setSingleShot(true);
    connect(FTimerPausedUntil, &QTimer::timeout, this, &TScheduler::TimerPausedUntilTimer);
    connect(&SessionEvents(), &ISessionEvents::LockChanged, this, &TScheduler::SessionLockChanged);
    connect(&SessionEvents(), &ISessionEvents::SleepChanged, this, &TScheduler::SessionSleepChanged);
}

TScheduler::~TScheduler() = default;

// ---------------------------------------------------------------------------
// Starting and stopping

void TScheduler::StartTimer(bool Start)
{
    if (FHost.StartUp())
        return;
    if (Start) {
        if (!IsRunning && HasExercises() && FHost.StartType() == stTimer) {
            IsRunning = true;
            CancelTimedPause(); // "Weiter" ends a timed pause early
            FIdleReadMs = -1;
            FState = csRunning;
            FHost.ShowCountdownDisplay(TCountdownDisplay::Of(csRunning, TimeToGoStr));
            if (!FIdleNoticeShown && !IdleTime().Measures()) {
                FIdleNoticeShown = true;
                FHost.ShowNotice(NoIdleTimeText());
            }
            FTimer->start();
            TimerTimer(); // the first second counts at once
        }
    } else if (IsRunning) {
        IsRunning = false;
        FTimer->stop();
    }
    if (!IsRunning)
        ShowStoppedState();
}

void TScheduler::ShowStoppedState()
{
    FState = FHost.StartType() == stTimer ? csPaused : csOff;
    const TCountdownDisplay d = TCountdownDisplay::Of(FState);
    TimeToGoStr = d.Text;
    FHost.ShowCountdownDisplay(d);
    if (FPausedUntil > 0)
        FHost.ShowHint(OwnHint());
}

void TScheduler::StartTimerIfPossible()
{
    StartTimer(FHost.StartType() == stTimer && FSettings.RunExercisesPossible(true));
}

void TScheduler::StartTimerFixedAndPossible()
{
    if (FHost.StartUp())
        return;
    FTimerFixedAndPossible->stop();
    const TStartType type = FHost.StartType();
    if ((type == stTimer && FSettings.UseExercisesPossibleFromTo())
        || (type == stFixedTimes && !FSettings.StartFixedTimes().IsEmpty()))
        FTimerFixedAndPossible->start();
}

void TScheduler::StartTypeChanged()
{
    CancelTimedPause();
    if (FHost.StartType() != stFixedTimes)
        CancelPostponed();
    StartTimerIfPossible();
    StartTimerFixedAndPossible();
}

void TScheduler::ResetSecondsToGo() { SecondsToGo = FHost.ExerciseIntervallSeconds(); }

bool TScheduler::HasTimedActivePauses() const { return AnyActive(FLists.ActivePause); }

bool TScheduler::HasTimedEyeRelaxings() const { return AnyActive(FLists.EyeRelaxing); }

// ---------------------------------------------------------------------------
// The timers

bool TScheduler::UserWorking()
{
    // A second counts while the whole seconds since the last input are at
    // most the limit, that is while the idle time is below (limit + 1) s.
    // The idle time grows by at most the time that has passed since it was
    // read (any input sets it back to zero): while that bound stays below
    // the limit, the second counts for sure and the idle time need not be
    // asked for. So a user at work is asked about once per idle limit, one
    // who is away or near the limit every second, and every second counts
    // exactly as if it had been asked.
    const qint64 limitMs = (qint64(FHost.IdleTimeLimit()) * 60 + 1) * 1000;
    const qint64 now = Clock().MonotonicMs(); // before asking: the answer is at least this fresh
    if (FIdleReadMs >= 0 && now >= FIdleReadAt && FIdleReadMs + (now - FIdleReadAt) + IdleReadMarginMs < limitMs)
        return true;
    FIdleReadAt = now;
    FIdleReadMs = std::max<qint64>(IdleTime().IdleMSecs(), 0);
    return FIdleReadMs < limitMs;
}

void TScheduler::Tick()
{
    if (UserWorking()) {
        --SecondsToGo;
        TimeToGoStr = FormatCountdown(SecondsToGo);
    } else {
        TimeToGoStr = CountdownInactive;
    }
    FHost.ShowCountdownText(TimeToGoStr);
}

void TScheduler::TimerTimer()
{
    // While a scheduled offer or any exercise is on screen, or an offer
    // waits for the user, the tick waits for it (the pause action may have
    // started the countdown again meanwhile).
    if (!IsRunning || FOfferOpen || FExerciseShowing || FOfferWaiting)
        return;
    Tick();
    if (SecondsToGo > 0)
        return;
    OfferDue();
}

void TScheduler::OfferDue()
{
    FTimer->stop();
    TFinally restart([this] { FTimer->start(); });
    // A list that yields nothing leaves the countdown at zero: the next
    // choice follows at once (the stale entry has left the queue).
    do {
        PlayNextExercise();
        if (!HasExercises() || !IsRunning || FOfferWaiting)
            break;
        Tick();
    } while (SecondsToGo <= 0);
}

TWaitReason TScheduler::UserBusy() const
{
    // A call says more than a full screen: asked first.
    if (FHost.HoldDuringCalls() && CallState().Busy())
        return wrCall;
    if (FHost.HoldWhileBusy() && BusyState().Busy())
        return wrBusy;
    return wrNone;
}

void TScheduler::SetWaitReason(TWaitReason Reason)
{
    if (Reason == FWaitReason)
        return;
    const bool wasCall = FWaitReason == wrCall;
    FWaitReason = Reason;
    if (wasCall || Reason == wrCall)
        FHost.ShowHint(OwnHint());
}

void TScheduler::WaitWhileBusy()
{
    History().OfferHeld();
    FOfferWaiting = true;
    FFreeSinceMs = -1;
    if (FHoldCount == 0)
        FTimerBusy->start();
}

void TScheduler::TimerBusyTimer()
{
    if (!FOfferWaiting) {
        FTimerBusy->stop();
        SetWaitReason(wrNone);
        return;
    }
    if (const TWaitReason why = UserBusy(); why != wrNone) {
        SetWaitReason(why);
        FFreeSinceMs = -1;
        return;
    }
    const qint64 now = Clock().MonotonicMs();
    if (FFreeSinceMs < 0 || now < FFreeSinceMs) {
        FFreeSinceMs = now;
        return;
    }
    if (now - FFreeSinceMs >= BusySettleMs)
        ReleaseWaitingOffer();
}

void TScheduler::ReleaseWaitingOffer()
{
    FOfferWaiting = false;
    FFreeSinceMs = -1;
    FTimerBusy->stop();
    SetWaitReason(wrNone);
    // The offer as it stands now: the countdown may have been paused or
    // the start type changed meanwhile.
    switch (FHost.StartType()) {
    case stTimer:
        if (IsRunning && SecondsToGo <= 0 && !FOfferOpen && !FExerciseShowing)
            OfferDue();
        break;
    case stFixedTimes:
        if (FSettings.RunExercisesPossible(true))
            PlayNextExercise();
        break;
    case stManually:
        break;
    }
}

void TScheduler::TimerFixedAndPossibleTimer()
{
    if (FSettings.RunExercisesPossible(true)) {
        switch (FHost.StartType()) {
        case stTimer:
            // A timed pause ends at its own time.
            if (!IsRunning && FPausedUntil <= 0)
                StartTimer(true);
            break;
        case stFixedTimes:
            if (FSettings.StartFixedTimes().MustPlayExerciseNow(TimerFixedAndPossibleIntervalTime))
                PlayNextExercise();
            break;
        case stManually:
            break;
        }
    } else if (IsRunning) {
        StartTimer(false);
    }
}

void TScheduler::TimerPostponedTimer()
{
    FTimerPostponed->stop();
    if (FPostponedUntil <= 0)
        return;
    // The waiting time is a duration: setting the wall clock (or the change
    // to or from summer time) neither shortens nor lengthens it.
    const qint64 now = Clock().MonotonicMs();
    if (now < FPostponedAtMs) {
        // Woken early: sleep the rest.
        FTimerPostponed->start(int(std::min<qint64>(FPostponedAtMs - now, 24 * 3600 * 1000)));
        return;
    }
    FPostponedUntil = 0;
    if (FHost.StartType() == stFixedTimes && FSettings.RunExercisesPossible(true))
        PlayNextExercise();
}

void TScheduler::ArmPostponed(int WaitMinutes)
{
    FPostponedUntil = Clock().Now() + WaitMinutes * DT::OneMinute;
    FPostponedAtMs = Clock().MonotonicMs() + qint64(WaitMinutes) * 60 * 1000;
    if (FHoldCount > 0)
        FPostponedWasRunning = true; // the hold's end starts it
    else
        FTimerPostponed->start(WaitMinutes * 60 * 1000);
}

void TScheduler::CancelPostponed()
{
    FPostponedUntil = 0;
    FPostponedWasRunning = false;
    FTimerPostponed->stop();
}

// ---------------------------------------------------------------------------
// Locks and sleeps

void TScheduler::SessionLockChanged(bool Locked)
{
    // Several back ends report the same lock; one unlock ends it.
    const bool wasAway = Away();
    FLocked = Locked;
    AwayChanged(wasAway);
}

void TScheduler::SessionSleepChanged(bool Sleeping)
{
    const bool wasAway = Away();
    FSleeping = Sleeping;
    AwayChanged(wasAway);
    if (!Sleeping) {
        CheckPausedUntil(); // its timer stood still while the computer slept
        Resumed();
    }
}

void TScheduler::AwayChanged(bool WasAway)
{
    if (!WasAway && Away()) {
        FAwaySinceMs = Clock().MonotonicMs();
        return;
    }
    if (!WasAway || Away())
        return;
    // Back: a long enough absence was the break. A shorter one changes
    // nothing (the idle rule has held the countdown meanwhile).
    const int minutes = FHost.NaturalBreakMinutes();
    if (minutes > 0 && Clock().MonotonicMs() - FAwaySinceMs >= qint64(minutes) * 60 * 1000)
        NaturalBreak();
}

void TScheduler::NaturalBreak()
{
    History().NaturalBreak();
    ResetSecondsToGo();
    // An offer of the countdown that waited for the user has been served by
    // the break; a prompter on screen stays and its answer counts.
    if (FOfferWaiting && FHost.StartType() == stTimer) {
        FOfferWaiting = false;
        FFreeSinceMs = -1;
        FTimerBusy->stop();
        SetWaitReason(wrNone);
    }
    if (IsRunning && !FOfferOpen && !FExerciseShowing) {
        TimeToGoStr = FormatCountdown(SecondsToGo);
        FHost.ShowCountdownText(TimeToGoStr);
    }
}

void TScheduler::Resumed()
{
    // The check the sleep held back, once: of the fixed times it passed only
    // the latest one still inside its tolerance comes, and a postponed offer
    // whose time has passed joins it.
    if (FHost.StartType() != stFixedTimes || !FTimerFixedAndPossible->isActive()
        || !FSettings.RunExercisesPossible(true))
        return;
    bool due = FSettings.StartFixedTimes().MustPlayExerciseNow(TimerFixedAndPossibleIntervalTime);
    if (FPostponedUntil > 0 && Clock().MonotonicMs() >= FPostponedAtMs) {
        CancelPostponed();
        due = true;
    }
    if (due)
        PlayNextExercise();
}

// ---------------------------------------------------------------------------
// Choosing and showing

bool TScheduler::PlayNextExercise()
{
    // The exercise on screen serves the offer. Never two prompters: an offer
    // that falls due while the prompter asks joins it, and its answer serves
    // both (a postponement brings both back).
    if (FExerciseShowing || FPrompterOpen)
        return false;
    // While the user is busy the offer waits; a further one joins it, so
    // it comes once when the user is free again.
    if (FOfferWaiting)
        return false;
    if (const TWaitReason why = UserBusy(); why != wrNone) {
        WaitWhileBusy();
        SetWaitReason(why);
        return false;
    }
    const bool wasOpen = FOfferOpen;
    FOfferOpen = true;
    TFinally done([this, wasOpen] { FOfferOpen = wasOpen; });
    const THistoryTriggerScope by(FHost.StartType() == stFixedTimes ? htFixedTime : htCountdown);

    if (HasTimedEyeRelaxings() && (ActivePauseCount >= FHost.EyeRelaxingAfter() || !HasTimedActivePauses())) {
        if (!ShowPrompter(false))
            return false; // the eye relaxing stays due
        ActivePauseCount = 0;
        return PlayNextExercise(FLists.EyeRelaxing);
    }
    if (!HasTimedActivePauses())
        return false;
    if (!ShowPrompter(true))
        return false;
    ++ActivePauseCount;
    return PlayNextExercise(FLists.ActivePause);
}

bool TScheduler::PlayNextExercise(TExerciseList& ExerciseList)
{
    TExercise* exercise = GetNextExercise(ExerciseList);
    if (!exercise)
        return false;
    ShowExercise(*exercise);
    if (exercise->ExerciseType() != etVitalizer)
        ResetSecondsToGo();
    return true;
}

TExercise* TScheduler::GetNextExercise(TExerciseList& ExerciseList)
{
    const int index = ExerciseList.GetNextExerciseIndex();
    if (index < 0)
        return nullptr;
    FHost.SetSettingsChanged();
    return ExerciseList.Items(index);
}

bool TScheduler::ShowPrompter(bool ActivePause)
{
    FHost.PlayPrompterSound(FHost.PrompterSoundIndex() + 1);
    int waitMinutes = DefaultWaitMinutes;
    FPrompterOpen = true;
    bool accepted = false;
    {
        TFinally closed([this] { FPrompterOpen = false; });
        accepted = FHost.ExecutePrompter(ActivePause, waitMinutes);
    }
    if (!accepted) {
        SecondsToGo = waitMinutes * 60;
        // Without the countdown the offer comes back by the wake-up timer.
        if (FHost.StartType() == stFixedTimes)
            ArmPostponed(waitMinutes);
    }
    return accepted;
}

void TScheduler::ShowExercise(TExercise& Exercise)
{
    TExerciseList& soundSource = Exercise.ExerciseType() == etVitalizer ? FLists.VitalizerSound : FLists.ExerciseSound;
    FHost.ProcessMessages();
    FExerciseShowing = true;
    TFinally done([this] { FExerciseShowing = false; });
    const THistoryShowing shown(Exercise);
    FHost.ExecuteExercise(
        Exercise, soundSource, [this](QObject* Sender, TExerciseType ExerciseType, TExercise*& AExercise) {
            EvGetNextExercise(Sender, ExerciseType, AExercise);
        });
}

void TScheduler::EvGetNextExercise(QObject* Sender, TExerciseType ExerciseType, TExercise*& AExercise)
{
    TExerciseList* list = nullptr;
    switch (ExerciseType) {
    case etActivePause:
        list = &FLists.ActivePause;
        break;
    case etEyeRelaxing:
        list = &FLists.EyeRelaxing;
        break;
    case etFitnessTip:
        list = &FLists.FitnessTip;
        break;
    default:
        return;
    }
    AExercise = GetNextExercise(*list);
    if (AExercise)
        History().ExerciseChained(*AExercise);
}

// ---------------------------------------------------------------------------
// The user's actions

void TScheduler::SelectionChanged()
{
    if (!HasExercises())
        StartTimer(false);
}

bool TScheduler::ManualStartAllowed() const
{
    return FSettings.AllowOwnExercisesPossibleFromTo() || FSettings.RunExercisesPossible(false);
}

void TScheduler::PlaySelected(TExercise* Selected, bool IsVitalizer)
{
    // One exercise at a time: a start while one is on screen changes nothing.
    if (FExerciseShowing || !Selected || !ManualStartAllowed())
        return;
    const THistoryTriggerScope by(htSelection);
    PauseTimersInternBegin();
    TFinally release([this] { PauseTimersInternEnd(); });
    ShowExercise(*Selected);
    if (!IsVitalizer)
        ResetSecondsToGo();
}

void TScheduler::StartSelected(TExerciseType Kind, TExercise* Selected)
{
    if (Kind == etVitalizer) {
        PlaySelected(Selected, true);
        return;
    }
    if (FSettings.AllowExercisesStartManually())
        PlaySelected(Selected, false);
}

TExerciseList* TScheduler::ListOfKind(TExerciseType Kind) const
{
    switch (Kind) {
    case etActivePause:
        return &FLists.ActivePause;
    case etEyeRelaxing:
        return &FLists.EyeRelaxing;
    case etVitalizer:
        return &FLists.Vitalizer;
    default:
        return nullptr;
    }
}

void TScheduler::StartRandom(TExerciseType Kind)
{
    TExerciseList* list = ListOfKind(Kind);
    if (!list || FExerciseShowing)
        return;
    if (Kind != etVitalizer && !FSettings.AllowExercisesStartManually())
        return;
    if (!ManualStartAllowed())
        return;
    const THistoryTriggerScope by(htMenu);
    PauseTimersInternBegin();
    TFinally release([this] { PauseTimersInternEnd(); });
    if (!PlayNextExercise(*list))
        MsgBoxes().MessageDlg(NoExercisesText(Kind), TMsgDlgType::mtError, mbOK);
}

bool TScheduler::PauseIntern()
{
    // A tick that is handling a due exercise has stopped the timer; a hold
    // inside it must not start the timer again at its end.
    const bool ticking = IsRunning && FTimer->isActive();
    FTimer->stop();
    return ticking;
}

void TScheduler::PauseTimersInternBegin()
{
    if (FHoldCount++ > 0)
        return;
    TimerWasRunning = PauseIntern();
    TimerFixedAndPossibleWasRunning = FTimerFixedAndPossible->isActive();
    FTimerFixedAndPossible->stop();
    FPostponedWasRunning = FTimerPostponed->isActive();
    FTimerPostponed->stop();
    // A waiting offer goes on waiting until the hold ends.
    FTimerBusy->stop();
}

void TScheduler::PauseTimersInternEnd()
{
    if (FHoldCount == 0 || --FHoldCount > 0)
        return;
    if (TimerWasRunning)
        FTimer->start();
    if (TimerFixedAndPossibleWasRunning)
        FTimerFixedAndPossible->start();
    if (FOfferWaiting)
        FTimerBusy->start();
    if (FPostponedWasRunning && FPostponedUntil > 0) {
        FPostponedWasRunning = false;
        const qint64 ms = qint64(std::ceil((FPostponedUntil - Clock().Now()) / DT::OneMillisecond));
        FTimerPostponed->start(int(std::clamp<qint64>(ms, 0, 24 * 3600 * 1000)));
    }
}

void TScheduler::acTogglePauseExecute()
{
    if (!HasExercises()) {
        MsgBoxes().MessageDlg(NoTimedExercisesText(), TMsgDlgType::mtError, mbOK);
        return;
    }
    if (IsRunning || FSettings.RunExercisesPossible(false)) {
        StartTimer(!IsRunning);
        History().CountdownToggled(IsRunning);
    }
}

// ---------------------------------------------------------------------------
// Timed pauses

TDateTime TScheduler::TimedPauseEnd(TTimedPause Pause) const
{
    const TDateTime now = Clock().Now();
    switch (Pause) {
    case tp30Minutes:
        return now + 30 * DT::OneMinute;
    case tp1Hour:
        return now + DT::OneHour;
    case tp2Hours:
        return now + 2 * DT::OneHour;
    case tpTomorrow:
        break;
    }
    const TDateTime tomorrow = DT::DatePart(now) + 1;
    return FSettings.UseExercisesPossibleFromTo() ? tomorrow + DT::TimePart(FSettings.ExercisesPossibleFrom())
                                                  : tomorrow;
}

void TScheduler::PauseTimed(TTimedPause Pause) { PauseUntil(TimedPauseEnd(Pause)); }

void TScheduler::PauseUntil(TDateTime Until)
{
    if (FHost.StartType() != stTimer)
        return;
    if (!HasExercises()) {
        MsgBoxes().MessageDlg(NoTimedExercisesText(), TMsgDlgType::mtError, mbOK);
        return;
    }
    // A countdown offer that waits for the user is not wanted now; the
    // countdown stays at zero and offers when the pause ends.
    if (FOfferWaiting && FHost.StartType() == stTimer) {
        FOfferWaiting = false;
        FFreeSinceMs = -1;
        FTimerBusy->stop();
        SetWaitReason(wrNone);
    }
    FPausedUntil = Until;
    if (IsRunning)
        StartTimer(false);
    else
        ShowStoppedState();
    ArmPausedUntil();
}

void TScheduler::ArmPausedUntil()
{
    if (FPausedUntil <= 0)
        return;
    // The timer's clock stands still while the computer sleeps and does not
    // follow a changed time of day: it wakes at least every five minutes to
    // look at the time of day, and the wake-up from a sleep looks at once.
    const qint64 ms = qint64(std::ceil((FPausedUntil - Clock().Now()) / DT::OneMillisecond));
    FTimerPausedUntil->start(int(std::clamp<qint64>(ms, 0, FiveMinutesMs)));
}

void TScheduler::CancelTimedPause()
{
    const bool had = FPausedUntil > 0;
    FPausedUntil = 0;
    FTimerPausedUntil->stop();
    if (had)
        FHost.ShowHint(OwnHint());
}

void TScheduler::TimerPausedUntilTimer() { CheckPausedUntil(); }

void TScheduler::CheckPausedUntil()
{
    if (FPausedUntil <= 0)
        return;
    if (Clock().Now() < FPausedUntil) {
        ArmPausedUntil();
        return;
    }
    // A window of the program holds the timers: the countdown goes on when
    // it closes.
    if (FHoldCount > 0) {
        FTimerPausedUntil->start(OneSecondMs);
        return;
    }
    CancelTimedPause();
    StartTimerIfPossible();
}

QString TScheduler::OwnHint() const
{
    if (WaitReason() == wrCall)
        return HintWaitingForCall;
    if (FPausedUntil > 0 && !IsRunning)
        return PausedUntilText(FPausedUntil, Clock().Now());
    return QString();
}

QString TScheduler::HintText() const
{
    const QString own = OwnHint();
    return own.isEmpty() ? TimeToGoStr : own;
}

// ---------------------------------------------------------------------------
// Texts

QString TScheduler::NoTimedExercisesText()
{
    return QStringLiteral("Es sind keine Übungen für den zeitgesteuerten Start ausgewählt.\r\n\r\nMarkieren Sie bitte "
                          "mindestens eine Übung auf dem Register \"")
        + CaptionActivePause + QStringLiteral("\" oder \"") + CaptionEyeRelaxing + QStringLiteral("\"");
}

QString TScheduler::NoExercisesText(TExerciseType Kind)
{
    switch (Kind) {
    case etActivePause:
        return QStringLiteral("Es sind keine Aktivpausen vorhanden.");
    case etEyeRelaxing:
        return QStringLiteral("Es sind keine Augenrelaxings vorhanden.");
    case etVitalizer:
        return QStringLiteral("Es sind keine Vitalizer vorhanden.");
    default:
        return QString();
    }
}

QString TScheduler::NoIdleTimeText()
{
    return QStringLiteral("Auf diesem Desktop kann Movendo nicht erkennen, ob Sie am PC arbeiten. Der Timer läuft "
                          "deshalb auch weiter, wenn Sie eine Pause machen.");
}
