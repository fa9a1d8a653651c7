/*
 * Turns the calls made through History() into history events and supplies the German texts for
 * them. History() leads to whichever object SetHistory installed, or to one whose calls do
 * nothing. In the recorder, events without an exercise go straight through Emit, while Start keeps
 * a snapshot of the exercise that End later completes with duration and outcome. Both hand the
 * event to the callback synchronously, on the caller's stack.
 */
#include "HistoryEvents.h"

#include "CatalogueLoader.h"
#include "Clock.h"

#include <algorithm>

namespace {

IHistory gNullHistory;
// Never null, so History() can dereference it unchecked.
IHistory* gHistory = &gNullHistory;

} // namespace

IHistory& History() { return *gHistory; }

// The pointer is borrowed: the object must stay alive until another one, or nullptr, is installed
// here.
void SetHistory(IHistory* History) { gHistory = History ? History : &gNullHistory; }

// Detail counts only for answers, starts and ends. A Detail without its own case takes the default
// text, so htMenu and an unknown trigger both read "(Menü)".
QString HistoryKindText(THistoryKind Kind, int Detail)
{
    switch (Kind) {
    case hkPrompterShown:
        return QStringLiteral("Übung angeboten");
    case hkPrompterAnswer:
        switch (Detail) {
        case haStartNow:
            return QStringLiteral("Angebot angenommen");
        case haPostponed:
            return QStringLiteral("Angebot verschoben");
        default:
            return QStringLiteral("Angebot ohne Antwort");
        }
    case hkExerciseStarted:
        switch (Detail) {
        case htCountdown:
            return QStringLiteral("Übung gestartet (Timer)");
        case htFixedTime:
            return QStringLiteral("Übung gestartet (feste Zeit)");
        case htSelection:
            return QStringLiteral("Übung gestartet (Auswahl)");
        case htChained:
            return QStringLiteral("Übung gestartet (weiter)");
        default:
            return QStringLiteral("Übung gestartet (Menü)");
        }
    case hkExerciseEnded:
        switch (Detail) {
        case heCompleted:
            return QStringLiteral("Übung beendet");
        case heClosedEarly:
            return QStringLiteral("Übung vorzeitig geschlossen");
        default:
            return QStringLiteral("Übung fehlgeschlagen");
        }
    case hkNaturalBreak:
        return QStringLiteral("Natürliche Pause");
    case hkOfferHeld:
        return QStringLiteral("Angebot zurückgehalten");
    case hkCountdownPaused:
        return QStringLiteral("Timer pausiert");
    case hkCountdownResumed:
        return QStringLiteral("Timer fortgesetzt");
    }
    // Reached only when Kind holds a number outside the enumeration.
    return QString();
}

QString HistoryListText(TExerciseType List)
{
    switch (List) {
    case etActivePause:
        return QStringLiteral("Aktivpause");
    case etEyeRelaxing:
        return QStringLiteral("Augenrelaxing");
    case etVitalizer:
        return QStringLiteral("Vitalizer");
    case etFitnessTip:
        return QStringLiteral("Fitnesstipp");
    default:
        return QString();
    }
}

THistoryRecorder::THistoryRecorder(std::function<void(const THistoryEvent&)> OnEvent)
    : FOnEvent(std::move(OnEvent))
{
}

// ExerciseID, Title and Category stay empty in these events, even while an exercise is showing.
void THistoryRecorder::Emit(THistoryKind Kind, int Detail, int Value, TExerciseType List)
{
    THistoryEvent e;
    e.At = Clock().Now();
    e.Kind = Kind;
    e.Detail = Detail;
    e.Value = Value;
    e.List = List;
    if (FOnEvent)
        FOnEvent(e);
}

void THistoryRecorder::PrompterShown(bool ActivePause)
{
    Emit(hkPrompterShown, 0, 0, ActivePause ? etActivePause : etEyeRelaxing);
}

void THistoryRecorder::PrompterAnswered(THistoryAnswer Answer, int WaitMinutes)
{
    // An answer of haNoAnswer keeps its WaitMinutes; only haStartNow forces 0.
    Emit(hkPrompterAnswer, Answer, Answer == haStartNow ? 0 : WaitMinutes);
}

// Copies the texts out of Exercise, so End needs no access to the object, which may be gone by
// then.
void THistoryRecorder::Start(const TExercise& Exercise, THistoryTrigger Trigger)
{
    FShowing = true;
    FFailed = false;
    FStartMs = Clock().MonotonicMs();
    FCurrent = THistoryEvent();
    FCurrent.List = Exercise.ExerciseType();
    FCurrent.ExerciseID = Exercise.ID().left(MaxHistoryIdLength);
    FCurrent.Title = Exercise.Caption().left(MaxHistoryTextLength);
    FCurrent.Category = Exercise.Category().trimmed().left(MaxHistoryTextLength);
    THistoryEvent e = FCurrent;
    e.At = Clock().Now();
    e.Kind = hkExerciseStarted;
    e.Detail = Trigger;
    if (FOnEvent)
        FOnEvent(e);
}

// Does nothing unless an exercise is showing, so repeated ends yield one event. If a second
// THistoryShowing opens inside a first, its start ends the first exercise, and the outer
// destructor later finds nothing to end.
void THistoryRecorder::End()
{
    if (!FShowing)
        return;
    // Cleared before the callback runs, so a nested End from there returns at once.
    FShowing = false;
    // The monotonic clock: a change of the time of day or of summer time
    // during the exercise does not count.
    const qint64 ms = std::max<qint64>(Clock().MonotonicMs() - FStartMs, 0);
    // Whole seconds, rounded down: 19999 ms gives 19 and counts as closed early, 20000 ms gives 20
    // and counts as completed. The cap of 86400 is applied in 64 bits, before narrowing to int.
    const int seconds = int(std::min<qint64>(ms / 1000, 24 * 3600));
    THistoryEvent e = FCurrent;
    e.At = Clock().Now();
    e.Kind = hkExerciseEnded;
    // Failure outranks duration: a failed exercise is heFailed even after 300 seconds.
    e.Detail = FFailed ? heFailed : seconds < MinCompletedSeconds ? heClosedEarly : heCompleted;
    e.Value = seconds;
    if (FOnEvent)
        FOnEvent(e);
}

void THistoryRecorder::ExerciseStarted(const TExercise& Exercise)
{
    End(); // one exercise on screen at a time
    Start(Exercise, FTriggers.empty() ? htMenu : FTriggers.back());
}

void THistoryRecorder::ExerciseEnded() { End(); }

// Ignores the trigger stack: the follow-up is recorded as htChained whatever scope is open.
void THistoryRecorder::ExerciseChained(const TExercise& Next)
{
    if (!FShowing)
        return;
    End();
    Start(Next, htChained);
}

// Only marks the exercise; the outcome is reported when End runs. With nothing showing the flag
// stays false.
void THistoryRecorder::ExerciseFailed() { FFailed = FShowing; }

void THistoryRecorder::NaturalBreak() { Emit(hkNaturalBreak); }

void THistoryRecorder::OfferHeld() { Emit(hkOfferHeld); }

void THistoryRecorder::CountdownToggled(bool Running) { Emit(Running ? hkCountdownResumed : hkCountdownPaused); }

void THistoryRecorder::PushTrigger(THistoryTrigger Trigger) { FTriggers.push_back(Trigger); }

void THistoryRecorder::PopTrigger()
{
    if (!FTriggers.empty())
        FTriggers.pop_back();
}

QStringList CatalogueAreas(const TExerciseList& ActivePause, const TExerciseList& EyeRelaxing)
{
    QStringList areas;
    const QString program = QString::fromUtf16(CATEGORY_PROGRAM);
    const QString user = QString::fromUtf16(CATEGORY_USER);
    for (const TExerciseList* list : { &ActivePause, &EyeRelaxing })
        for (const auto& e : *list) {
            // Trimmed and cut exactly as Start does it, so an area equals the Category stored in
            // events.
            const QString c = e->Category().trimmed().left(MaxHistoryTextLength);
            if (!c.isEmpty() && c != program && c != user && !areas.contains(c))
                areas << c;
        }
    std::sort(areas.begin(), areas.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return areas;
}
