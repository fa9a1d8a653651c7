#pragma once
// Movendo runs once per user and desktop session.
//
// The running instance listens on a local socket in the user's runtime folder
// (only the user can reach it). A second start connects to that socket, asks
// the running instance to come to the front and ends. Creating the socket
// happens while a lock file is held, so two programs started at the same
// moment cannot both win; a socket file left behind by a killed instance is
// found dead (nobody answers) and replaced, and a lock file left by a killed
// process is recognised by its process id.
//
// Any local program of the same user can send the registered message
// (MYMSG_MUTEX followed by a line break) to the socket to bring Movendo to the
// front. Messages are limited in size and must arrive within a time-out;
// senders of other users are refused.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class TLocalServer;

// The title fragment by which the running instance is recognised.
extern QString sPartOfApplicationTitle;
// The registered message: the cleaned single-instance name. Empty until
// SingleInstanceCreate ran.
extern QByteArray MYMSG_MUTEX;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxMessageSize = 256; // bytes of one message line, line break included
    static constexpr int MaxPendingConnections = 16;
    static constexpr int MessageTimeoutMs = 2000;
    static constexpr int LockTimeoutMs = 10000;

    explicit TSingleInstance(QObject* Parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the first instance and now listens. False when
    // another instance runs; with CloseNew it has been asked to come to the front.
    bool Create(const QString& UniqueAppName, bool CloseNew);
    // Stops listening and removes the socket file (only a listening instance).
    void Close();
    bool IsListening() const;

    // The socket's full path and the lock file's for a cleaned name.
    static QString ServerPath(const QString& CleanName);
    static QString LockPath(const QString& CleanName);
    // The user's runtime folder (created with user-only access when missing).
    static QString RuntimeDir();
    // Identifies the desktop session: the Wayland or X display, else the login
    // session; "default" without either.
    static QString SessionKey();
    // Removes backslashes, commas and plus signs (and anything that cannot
    // stand in a file name).
    static QString CleanName(const QString& UniqueAppName);

    // Sends one message to the instance listening at Path and waits for its
    // acknowledgement. True when the message was delivered and acknowledged.
    static bool SendMessage(const QString& Path, const QByteArray& Message, int TimeoutMs = MessageTimeoutMs);

signals:
    // A complete message line arrived (without the line break).
    void MessageReceived(const QByteArray& Message);

private:
    friend class TLocalServer;
    TLocalServer* FServer = nullptr;
};

// Creates the single-instance object for UniqueAppName (see Create). An empty
// name is a programming error. The object lives until SingleInstanceClose.
bool SingleInstanceCreate(const QString& UniqueAppName, const QString& PartOfApplicationTitle, bool CloseNew);
// Releases the running instance's socket, if any, and forgets it.
void SingleInstanceClose();
// The object made by SingleInstanceCreate, or nullptr (also for a second start).
TSingleInstance* SingleInstance();
