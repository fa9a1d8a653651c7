#pragma once
// Many Linux sessions end a program with SIGTERM (or SIGHUP when its
// terminal goes) instead of asking through the session manager. The signal
// handler only writes the signal's number into a pipe; the watcher reads it
// on the user-interface thread and reports the end of the session there,
// where the preferences can be written safely.
//
// A session manager that speaks to the program through Qt asks it to save
// its data at every checkpoint and at the end of the session alike; only
// when the session really ends does it ask the program to quit. The watcher
// reports that request (a quit the program did not ask for itself) too.

#include <QObject>

class QSocketNotifier;

class TSessionEndWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the handlers for SIGTERM and SIGHUP; one watcher at a time.
    explicit TSessionEndWatcher(QObject* Parent = nullptr);
    // Restores the handlers that were in place before.
    ~TSessionEndWatcher() override;

    bool IsActive() const { return FNotifier != nullptr; }

signals:
    // Signal: the signal's number, or 0 when the application is asked to
    // quit from outside (the session manager ends the session).
    void SessionEnding(int Signal);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ReadPipe();
    QSocketNotifier* FNotifier = nullptr;
};
