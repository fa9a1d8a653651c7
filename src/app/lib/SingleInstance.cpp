#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

QString sPartOfApplicationTitle;
QByteArray MYMSG_MUTEX;

namespace {

const char AckLine[] = "0\n"; // the answer to a handled message, like a window procedure's 0
const char NakLine[] = "?\n"; // an unknown message

std::unique_ptr<TSingleInstance> GInstance;

} // namespace

TSingleInstance::TSingleInstance(QObject* Parent)
    : QObject(Parent)
{
}

TSingleInstance::~TSingleInstance() { Close(); }

QString TSingleInstance::CleanName(const QString& UniqueAppName)
{
    QString s = UniqueAppName;
    s.remove(QLatin1Char('\\')).remove(QLatin1Char(',')).remove(QLatin1Char('+'));
    QString out;
    for (const QChar c : s) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            out += c;
    }
    return out;
}

QString TSingleInstance::SessionKey()
{
    QByteArray key = qgetenv("WAYLAND_DISPLAY");
    if (key.isEmpty())
        key = qgetenv("DISPLAY");
    if (key.isEmpty())
        key = qgetenv("XDG_SESSION_ID");
    QString out;
    for (const char c : key) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.')
            out += QLatin1Char(c);
        else
            out += QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("default") : out.left(64);
}

QString TSingleInstance::RuntimeDir()
{
    // Qt checks that XDG_RUNTIME_DIR belongs to the user with mode 0700 and
    // otherwise makes a private folder of its own.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString TSingleInstance::ServerPath(const QString& CleanName)
{
    return RuntimeDir() + QLatin1Char('/') + CleanName + QLatin1Char('-') + SessionKey() + QStringLiteral(".socket");
}

QString TSingleInstance::LockPath(const QString& CleanName)
{
    return RuntimeDir() + QLatin1Char('/') + CleanName + QLatin1Char('-') + SessionKey() + QStringLiteral(".lock");
}

bool TSingleInstance::SendMessage(const QString& Path, const QByteArray& Message, int TimeoutMs)
{
    if (Message.isEmpty() || Message.size() + 1 > MaxMessageSize || Message.contains('\n'))
        return false;
    QDeadlineTimer deadline(TimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(Path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(Message + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < 16) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        reply += socket.read(16 - reply.size());
    }
    socket.disconnectFromServer();
    return reply == AckLine;
}

bool TSingleInstance::Create(const QString& UniqueAppName, bool CloseNew)
{
    Close();
    const QString name = CleanName(UniqueAppName);
    Q_ASSERT_X(!name.isEmpty(), "SingleInstanceCreate", "An empty UniqueAppName is not allowed");
    if (name.isEmpty())
        qFatal("An empty UniqueAppName is not allowed");
    MYMSG_MUTEX = name.toUtf8();
    const QString path = ServerPath(name);

    QLockFile lock(LockPath(name));
    // Only a dead owner makes the lock stale, never its age: the first
    // instance may be slow to start on a busy machine.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(LockTimeoutMs)) {
        // Cannot decide; starting beats refusing to start.
        std::fprintf(stderr, "Movendo: single-instance lock %s not available\n", qPrintable(lock.fileName()));
        return true;
    }

    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(MessageTimeoutMs)) {
            probe.abort();
            lock.unlock();
            if (CloseNew)
                SendMessage(path, MYMSG_MUTEX);
            return false;
        }
    }

    // Nobody answers: a socket file left by a killed instance is removed.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(MaxPendingConnections);
    if (!server->listen(path)) {
        std::fprintf(stderr, "Movendo: cannot listen on %s: %s\n", qPrintable(path), qPrintable(server->errorString()));
        delete server;
        return true;
    }
    FServer = server;
    FPath = path;
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::NewConnection);
    return true;
}

void TSingleInstance::Close()
{
    if (!FServer)
        return;
    FServer->close(); // removes the socket file
    delete FServer;
    FServer = nullptr;
    FPath.clear();
}

bool TSingleInstance::IsListening() const { return FServer && FServer->isListening(); }

void TSingleInstance::NewConnection()
{
    while (FServer && FServer->hasPendingConnections()) {
        QLocalSocket* client = FServer->nextPendingConnection();
        if (!client)
            break;
        if (FPending >= MaxPendingConnections) {
            client->abort();
            client->deleteLater();
            continue;
        }
        ++FPending;
        client->setReadBufferSize(MaxMessageSize);
        auto* timeout = new QTimer(client);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, client, &QLocalSocket::abort);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { ReadClient(client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QObject::destroyed, this, [this] { --FPending; });
        timeout->start(MessageTimeoutMs);
        // The message may already be waiting, the sender even gone.
        if (client->bytesAvailable() > 0)
            ReadClient(client);
        if (client->state() == QLocalSocket::UnconnectedState)
            client->deleteLater();
    }
}

void TSingleInstance::ReadClient(QLocalSocket* Client)
{
    if (Client->property("done").toBool())
        return;
    QByteArray buffer = Client->property("buffer").toByteArray();
    buffer += Client->read(MaxMessageSize - buffer.size() + 1);
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() >= MaxMessageSize)
            Client->abort(); // too long: not one of ours
        else
            Client->setProperty("buffer", buffer);
        return;
    }
    Client->setProperty("done", true);
    const QByteArray message = buffer.left(end);
    const bool known = message == MYMSG_MUTEX;
    Client->write(known ? AckLine : NakLine);
    Client->flush();
    Client->disconnectFromServer();
    // The sender has its answer first; the handler may open windows.
    if (known)
        emit MessageReceived(message);
}

bool SingleInstanceCreate(const QString& UniqueAppName, const QString& PartOfApplicationTitle, bool CloseNew)
{
    sPartOfApplicationTitle = PartOfApplicationTitle;
    GInstance = std::make_unique<TSingleInstance>();
    if (GInstance->Create(UniqueAppName, CloseNew))
        return true;
    GInstance.reset();
    return false;
}

void SingleInstanceClose() { GInstance.reset(); }

TSingleInstance* SingleInstance() { return GInstance.get(); }
