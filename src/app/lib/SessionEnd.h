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
    // Takes SIGTERM and SIGHUP from this moment to the end of the process,
    // before the application object exists: a signal that comes meanwhile
    // waits in the pipe for the first watcher. Safe to call more than once.
    static void InstallForProcess();
    // Whether a SIGTERM or SIGHUP has come since InstallForProcess (also
    // one no watcher has read yet).
    static bool SignalReceived();

    // Installs the handlers for SIGTERM and SIGHUP (or takes over those of
    // InstallForProcess); one watcher at a time.
    explicit TSessionEndWatcher(QObject* Parent = nullptr);
    // Restores the handlers that were in place before; those of
    // InstallForProcess stay until the process ends.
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
