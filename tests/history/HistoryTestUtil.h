#pragma once
// What the history's tests share: a clock that runs in real time zone
// rules (Europe/Berlin: its local time follows the moment, its monotonic
// clock does not jump with summer time), exercises and a store with its
// recorder on a real file.

#include "Clock.h"
#include "HistoryEvents.h"
#include "HistoryStore.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

// The history's tests run in German local time with its summer time.
inline const bool kBerlinTime = [] {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

class TZoneClock final : public IClock {
public:
    explicit TZoneClock(const QDateTime& Local)
        : FUtcMs(Local.toMSecsSinceEpoch())
    {
        SetClock(this);
    }
    ~TZoneClock() override { SetClock(nullptr); }
    TDateTime Now() const override { return DT::FromQDateTime(QDateTime::fromMSecsSinceEpoch(FUtcMs)); }
    qint64 MonotonicMs() const override { return FUtcMs; }
    // A local time of day (in the hour that comes twice: the first one).
    void SetLocal(const QDateTime& Local) { FUtcMs = Local.toMSecsSinceEpoch(); }
    void Advance(qint64 Seconds) { FUtcMs += Seconds * 1000; }

private:
    qint64 FUtcMs;
};

inline std::unique_ptr<TExercise> MakeExercise(
    const QString& ID, TExerciseType List, const QString& Category, const QString& Title = QString())
{
    auto e = std::make_unique<TExercise>();
    e->SetID(ID);
    e->SetExerciseType(List);
    e->SetCategory(Category);
    e->SetCaption(Title.isEmpty() ? ID.section(u'/', -1) : Title);
    return e;
}

// A store on a file of a temporary folder with its recorder installed.
struct THistoryFixture {
    THistoryFixture()
        : Store(Dir.filePath(QStringLiteral("Verlauf.sqlite")))
        , Recorder([this](const THistoryEvent& E) { Store.Append(E); })
    {
        SetHistory(&Recorder);
    }
    ~THistoryFixture() { SetHistory(nullptr); }

    // One exercise through the calls the program makes: offered, "Jetzt",
    // Seconds on screen.
    void Exercise(TZoneClock& Clock, const TExercise& E, int Seconds, THistoryTrigger By = htCountdown)
    {
        const THistoryTriggerScope by(By);
        if (By == htCountdown || By == htFixedTime) {
            History().PrompterShown(E.ExerciseType() == etActivePause);
            History().PrompterAnswered(haStartNow, 5);
        }
        const THistoryShowing shown(E);
        Clock.Advance(Seconds);
    }

    QTemporaryDir Dir;
    THistoryStore Store;
    THistoryRecorder Recorder;
};
