#pragma once
// Test support for the player window: timers on a fake clock, a browser
// control that records what it was asked to show, and exercise records.

#include "ExerciseBrowser.h"
#include "ExerciseObj.h"
#include "Timers.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

// Timers that fire only when the test moves the clock on.
class TFakeTimers final : public ITimerFactory {
public:
    class TTimer final : public ITimer {
    public:
        explicit TTimer(TFakeTimers* Owner)
            : FOwner(Owner)
        {
            FOwner->FTimers.push_back(this);
        }
        ~TTimer() override { std::erase(FOwner->FTimers, this); }
        void SetInterval(int MSecs) override
        {
            FInterval = MSecs;
            if (FActive)
                FDue = FOwner->FNow + FInterval;
        }
        int Interval() const override { return FInterval; }
        void Start() override
        {
            FActive = true;
            FDue = FOwner->FNow + FInterval;
        }
        void Stop() override { FActive = false; }
        bool IsActive() const override { return FActive; }

        TFakeTimers* FOwner;
        int FInterval = 0;
        bool FActive = false;
        qint64 FDue = 0;
    };

    std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<TTimer>(this); }

    // Moves the clock on by MSecs, firing every timer that falls due on the
    // way, in time order.
    void Advance(qint64 MSecs)
    {
        const qint64 end = FNow + MSecs;
        for (;;) {
            TTimer* next = nullptr;
            for (TTimer* t : FTimers)
                if (t->FActive && t->FDue <= end && (!next || t->FDue < next->FDue))
                    next = t;
            if (!next)
                break;
            FNow = next->FDue;
            next->FDue = FNow + std::max(1, next->FInterval);
            if (next->OnTimer)
                next->OnTimer();
        }
        FNow = end;
    }
    qint64 Now() const { return FNow; }

private:
    qint64 FNow = 0;
    std::vector<TTimer*> FTimers;
};

// Records the pages it was asked to show.
class TFakeBrowser final : public IExerciseBrowser {
public:
    explicit TFakeBrowser(QWidget* Parent, QStringList* Log)
        : FWidget(new QWidget(Parent))
        , FLog(Log)
    {
        FWidget->setObjectName(QStringLiteral("Browser"));
    }
    ~TFakeBrowser() override { delete FWidget; }
    QWidget* Widget() override { return FWidget; }
    void Load(const QString& FileName) override
    {
        if (FLog)
            *FLog << FileName;
    }

private:
    QWidget* FWidget;
    QStringList* FLog;
};

inline std::unique_ptr<TExercise> MakeExercise(TExerciseType Type, const QString& FileName,
    const QString& Caption = QStringLiteral("Nacken dehnen"), bool IsFromUser = false)
{
    auto e = std::make_unique<TExercise>();
    e->SetExerciseType(Type);
    e->SetFileName(FileName);
    e->SetCaption(Caption);
    e->SetText(QStringLiteral("Den Kopf langsam zur Seite neigen."));
    e->SetIsFromUser(IsFromUser);
    e->SetActive(true);
    e->SetID(FileName.isEmpty() ? Caption : FileName);
    return e;
}

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the event loop until Done holds or TimeoutMs passes.
inline bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
