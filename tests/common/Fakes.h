#pragma once
// Fakes of the platform interfaces for tests. Each installs itself while it
// lives and restores the default when destroyed.

#include "Clock.h"
#include "MessageBoxes.h"
#include "busy/BusyState.h"
#include "idle/IdleTime.h"
#include "session/SessionEvents.h"
#include "shell/Shell.h"

#include <QStringList>

#include <cmath>
#include <deque>

// Records every message box and answers from a queue (then as if closed).
class TFakeMessageBoxes final : public IMessageBoxes {
public:
    struct TShown {
        QString Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };
    TFakeMessageBoxes() { SetMsgBoxes(this); }
    ~TFakeMessageBoxes() override { SetMsgBoxes(nullptr); }

    int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, const QString&, TMsgDlgBtn) override
    {
        Shown.push_back({ Text, Type, Buttons });
        if (Answers.empty())
            return MsgDlgCloseResult(Buttons);
        const int a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void Beep() override { ++Beeps; }

    QStringList Texts() const
    {
        QStringList l;
        for (const auto& s : Shown)
            l << s.Text;
        return l;
    }

    std::deque<int> Answers;
    std::vector<TShown> Shown;
    int Beeps = 0;
};

class TFakeClock final : public IClock {
public:
    explicit TFakeClock(TDateTime now = 0)
        : FNow(now)
    {
        SetClock(this);
    }
    ~TFakeClock() override { SetClock(nullptr); }
    TDateTime Now() const override { return FNow; }
    // Follows the time of day forwards; setting the clock back leaves it.
    qint64 MonotonicMs() const override { return FMonotonicMs; }
    void Set(TDateTime now)
    {
        if (now > FNow)
            FMonotonicMs += qint64(std::llround((now - FNow) / DT::OneMillisecond));
        FNow = now;
    }
    void Set(const QDateTime& now) { Set(DT::FromQDateTime(now)); }
    void AdvanceSeconds(double s) { Set(FNow + s * DT::OneSecond); }

private:
    TDateTime FNow;
    qint64 FMonotonicMs = 0;
};

class TFakeIdleTime final : public IIdleTime {
public:
    TFakeIdleTime() { SetIdleTime(this); }
    ~TFakeIdleTime() override { SetIdleTime(nullptr); }
    qint64 IdleMSecs() override
    {
        ++Reads;
        return Idle;
    }
    QString Name() const override { return QStringLiteral("fake"); }
    qint64 Idle = 0;
    int Reads = 0; // how often the idle time was asked for
};

// Records what would be opened or started, and reports success; with
// OpenAnswer false, opening fails with the reason a desktop's opener gives
// when nothing shows web pages.
class TRecordingShell final : public IShell {
public:
    TRecordingShell() { SetShell(this); }
    ~TRecordingShell() override { SetShell(nullptr); }
    bool OpenUrl(const QUrl& Url) override
    {
        Opened << Url.toString();
        return OpenAnswer;
    }
    QString OpenError() const override
    {
        return OpenAnswer ? QString() : QStringLiteral("Es ist kein Programm eingerichtet, das Webseiten anzeigt.");
    }
    bool StartDetached(const QString& Program, const QStringList&, const QString&) override
    {
        Started << Program;
        return true;
    }
    QStringList Opened;
    QStringList Started;
    bool OpenAnswer = true;
};

class TFakeBusyState final : public IBusyState {
public:
    TFakeBusyState() { SetBusyState(this); }
    ~TFakeBusyState() override { SetBusyState(nullptr); }
    bool Busy() override
    {
        ++Reads;
        return IsBusy;
    }
    QString Name() const override { return QStringLiteral("fake"); }
    bool IsBusy = false;
    int Reads = 0;
};

// A call or a presentation (the microphone, the session's inhibitors).
class TFakeCallState final : public IBusyState {
public:
    TFakeCallState() { SetCallState(this); }
    ~TFakeCallState() override { SetCallState(nullptr); }
    bool Busy() override
    {
        ++Reads;
        return InCall;
    }
    QString Name() const override { return QStringLiteral("fake-call"); }
    bool InCall = false;
    int Reads = 0;
};

// Installed before the scheduler is made, which listens to it from then on.
class TFakeSessionEvents final : public ISessionEvents {
public:
    TFakeSessionEvents() { SetSessionEvents(this); }
    ~TFakeSessionEvents() override { SetSessionEvents(nullptr); }
    QString Name() const override { return QStringLiteral("fake"); }
    void Lock(bool Locked) { emit LockChanged(Locked); }
    void Sleep(bool Sleeping) { emit SleepChanged(Sleeping); }
};
