#pragma once
// Many Linux sessions end a program with SIGTERM (or SIGHUP when its
// terminal goes) instead of asking through the session manager. The signal
// handler only writes the signal's number into a pipe; the watcher reads it
// on the user-interface thread and reports the end of the session there,
// where the preferences can be written safely.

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
    void SessionEnding(int Signal);

private:
    void ReadPipe();
    QSocketNotifier* FNotifier = nullptr;
};
