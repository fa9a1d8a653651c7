/*
 * Lets one running instance per user session hold a local socket that later starts find and can
 * send a message to. Create takes a lock file and probes the socket: if somebody answers, it
 * returns false, after passing on the registered message when asked to; otherwise it starts a
 * TLocalServer on that path. The server reads one line per connection, compares it with
 * MYMSG_MUTEX, replies, ends the connection and only then emits MessageReceived. MYMSG_MUTEX is
 * shared by both directions and is set in Create, so no line is recognised before that. Unix uses
 * plain sockets and notifiers, other platforms Qt's local sockets, with the same protocol.
 */
#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#else
#include <QLocalServer>
#include <QLocalSocket>
#endif

QString sPartOfApplicationTitle;
// The cleaned application name in UTF-8. While it is empty IsRegistered refuses every line, an
// empty one included.
QByteArray MYMSG_MUTEX;

namespace {

const char AckLine[] = "0\n"; // the answer to a handled message, like a window procedure's 0
const char NakLine[] = "?\n"; // an unknown message

std::unique_ptr<TSingleInstance> GInstance;

// Checks one received line and answers it; true when it is the registered
// message.
bool IsRegistered(const QByteArray& Line) { return !MYMSG_MUTEX.isEmpty() && Line == MYMSG_MUTEX; }

} // namespace

#ifdef Q_OS_UNIX

// The listening socket and its clients, on plain Unix-domain sockets: the
// resident program needs no network library for it.
class TLocalServer : public QObject {
public:
    // Takes over Fd, which must already be listening and non-blocking, and Path, whose file is
    // removed with the server.
    TLocalServer(TSingleInstance* Owner, int Fd, const QString& Path)
        : QObject(Owner)
        , FOwner(Owner)
        , FFd(Fd)
        , FPath(Path)
        , FNotifier(Fd, QSocketNotifier::Read)
    {
        connect(&FNotifier, &QSocketNotifier::activated, this, &TLocalServer::Accept);
    }
    ~TLocalServer() override
    {
        // The notifier stops before the descriptor is closed, since the event loop must not go on
        // watching a number the system may give out again.
        FNotifier.setEnabled(false);
        ::close(FFd);
        ::unlink(QFile::encodeName(FPath).constData());
    }

private:
    // A connection from its acceptance until its answer, found by its descriptor. Buffer collects
    // the bytes until a newline comes.
    struct TClient {
        int Fd;
        QByteArray Buffer;
        std::unique_ptr<QSocketNotifier> Notifier;
        std::unique_ptr<QTimer> Timeout;
    };

    void Accept()
    {
        // One activation can stand for several waiting connections, so the loop empties the queue.
        // The listening socket is non-blocking: accept4 fails when none is left, which ends the
        // loop instead of hanging the thread.
        for (;;) {
            const int fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            ucred cred {};
            socklen_t len = sizeof cred;
            // The kernel supplies the peer's user id, so the check does not rest on anything the
            // client sends.
            const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
            if (!sameUser || FClients.size() >= size_t(TSingleInstance::MaxPendingConnections)) {
                ::close(fd);
                continue;
            }
            auto client = std::make_unique<TClient>();
            client->Fd = fd;
            client->Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            client->Timeout = std::make_unique<QTimer>();
            client->Timeout->setSingleShot(true);
            // The callbacks carry the descriptor and not the client's pointer, so Read and Drop
            // look the client up and do nothing when it is no longer in the list.
            connect(client->Notifier.get(), &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
            connect(client->Timeout.get(), &QTimer::timeout, this, [this, fd] { Drop(fd); });
            // A client that sends no complete line in time is dropped, which frees its place under
            // MaxPendingConnections.
            client->Timeout->start(TSingleInstance::MessageTimeoutMs);
            FClients.push_back(std::move(client));
        }
    }

    // Reads once per activation; if more bytes wait, the notifier fires again. A line may arrive
    // in pieces, so an incomplete one stays in Buffer for the next call.
    void Read(int Fd)
    {
        TClient* c = Find(Fd);
        if (!c)
            return;
        char buf[TSingleInstance::MaxMessageSize];
        const ssize_t n = ::read(Fd, buf, sizeof buf);
        // No data yet or an interrupted call is not the end of the connection; the client stays
        // and its timeout keeps running.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            Drop(Fd); // gone without a complete message
            return;
        }
        c->Buffer.append(buf, n);
        const qsizetype end = c->Buffer.indexOf('\n');
        // SendMessage limits a message with its newline to MaxMessageSize, so that many bytes
        // without a newline cannot become a valid line.
        if (end < 0) {
            if (c->Buffer.size() >= TSingleInstance::MaxMessageSize)
                Drop(Fd); // too long: not one of ours
            return;
        }
        // The line is a copy of its own, because it is still needed for the signal after the
        // client has been dropped. Bytes behind the newline are ignored.
        const QByteArray line = c->Buffer.left(end);
        const bool known = IsRegistered(line);
        const char* reply = known ? AckLine : NakLine;
        (void)::send(Fd, reply, std::strlen(reply), MSG_NOSIGNAL);
        Drop(Fd);
        // The sender has its answer first; the handler may open windows.
        if (known)
            emit FOwner->MessageReceived(line);
    }

    TClient* Find(int Fd)
    {
        for (auto& c : FClients)
            if (c->Fd == Fd)
                return c.get();
        return nullptr;
    }

    // Ends a connection and takes it off the list; an unknown descriptor changes nothing. Read and
    // the timeout both come here.
    void Drop(int Fd)
    {
        for (auto it = FClients.begin(); it != FClients.end(); ++it) {
            if ((*it)->Fd != Fd)
                continue;
            (*it)->Notifier->setEnabled(false);
            ::close(Fd);
            // Not deleted here: this may run inside one of its notifier's signals.
            auto* doomed = it->release();
            // The pointer was released before, so erase removes an empty entry and leaves the
            // object alive. The timer deletes it at a later turn of the event loop, together with
            // its notifier and timeout.
            FClients.erase(it);
            QTimer::singleShot(0, [doomed] { delete doomed; });
            return;
        }
    }

    TSingleInstance* FOwner;
    int FFd;
    QString FPath;
    QSocketNotifier FNotifier;
    // Connections still waiting for their line; Accept compares their number with
    // MaxPendingConnections.
    std::vector<std::unique_ptr<TClient>> FClients;
};

namespace {

bool FillAddress(const QString& Path, sockaddr_un& Addr)
{
    const QByteArray p = QFile::encodeName(Path);
    std::memset(&Addr, 0, sizeof Addr);
    Addr.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that memset provides. With the 108 bytes
    // of Linux, a path of 107 bytes fits and one of 108 is refused.
    if (size_t(p.size()) >= sizeof Addr.sun_path)
        return false;
    std::memcpy(Addr.sun_path, p.constData(), size_t(p.size()));
    return true;
}

// A connected socket to Path, or -1 (errno tells why).
int ConnectTo(const QString& Path)
{
    sockaddr_un addr;
    if (!FillAddress(Path, addr)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        // close may change errno, so the reason of the failed connect is kept for the caller.
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Waits until Fd is ready or the deadline has passed. True can also mean a hang-up or an error,
// which the caller's next read then shows.
bool WaitFor(int Fd, short Events, const QDeadlineTimer& Deadline)
{
    for (;;) {
        pollfd p { Fd, Events, 0 };
        // The remaining time is computed anew in each round, so interruptions do not lengthen the
        // wait. qMax keeps a negative value from poll, which would take it as no limit.
        const int rc = ::poll(&p, 1, int(qMax<qint64>(0, Deadline.remainingTime())));
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0;
    }
}

} // namespace

// Sends one line and blocks until the answer, the deadline or the end of the connection. True
// means that the receiver knew the message; an answer of "?" gives false like a failed connection.
bool TSingleInstance::SendMessage(const QString& Path, const QByteArray& Message, int TimeoutMs)
{
    if (Message.isEmpty() || Message.size() + 1 > MaxMessageSize || Message.contains('\n'))
        return false;
    const QDeadlineTimer deadline(TimeoutMs);
    const int fd = ConnectTo(Path);
    if (fd < 0)
        return false;
    const QByteArray line = Message + '\n';
    // With MSG_NOSIGNAL a receiver that has gone makes send fail instead of raising SIGPIPE. A
    // partly sent line counts as failure too.
    bool ok = ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) == line.size();
    QByteArray reply;
    // The answer may come in pieces, "0" and then the newline, so it is collected until the
    // newline. The limit of 16 stops a peer that sends something else.
    while (ok && !reply.contains('\n') && reply.size() < 16 && WaitFor(fd, POLLIN, deadline)) {
        char buf[16];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buf, n);
    }
    ::close(fd);
    return ok && reply == AckLine;
}

// True tells the program to go on, false that another instance is there. True does not promise a
// listener: without the lock or the socket the program still starts, and IsListening returns
// false.
bool TSingleInstance::Create(const QString& UniqueAppName, bool CloseNew)
{
    // A listener left from an earlier call would otherwise answer the probe below, and the program
    // would take itself for the other instance.
    Close();
    const QString name = CleanName(UniqueAppName);
    Q_ASSERT_X(!name.isEmpty(), "SingleInstanceCreate", "An empty UniqueAppName is not allowed");
    if (name.isEmpty())
        qFatal("An empty UniqueAppName is not allowed");
    MYMSG_MUTEX = name.toUtf8();
    const QString path = ServerPath(name);

    // The lock covers the probe, the removal of an old socket file and the new bind. Without it
    // two programs starting together could both find nobody, and one would remove the other's
    // socket. It is released when Create returns.
    QLockFile lock(LockPath(name));
    // Only a dead owner makes the lock stale, never its age: the first
    // instance may be slow to start on a busy machine.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(LockTimeoutMs)) {
        // Cannot decide; starting beats refusing to start.
        std::fprintf(stderr, "Movendo: single-instance lock %s not available\n", qPrintable(lock.fileName()));
        return true;
    }

    // Connecting is enough as a test: the kernel completes it as soon as the other side listens,
    // even if that program is too busy to accept yet.
    const int probe = ConnectTo(path);
    if (probe >= 0) {
        ::close(probe);
        // Released before the message goes out, so that further starts need not wait for the
        // answer. The result of SendMessage is not used: the other instance exists whether or not
        // it replies.
        lock.unlock();
        if (CloseNew)
            SendMessage(path, MYMSG_MUTEX);
        return false;
    }

    // Nobody answers: a socket file left by a killed instance is removed.
    const QByteArray p = QFile::encodeName(path);
    ::unlink(p.constData());
    sockaddr_un addr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const mode_t oldMask = ::umask(077); // user access only, from the first moment
    const bool bound = fd >= 0 && FillAddress(path, addr)
        && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 64) == 0;
    ::umask(oldMask);
    if (!bound) {
        std::fprintf(stderr, "Movendo: cannot listen on %s: %s\n", p.constData(), std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return true;
    }
    ::chmod(p.constData(), S_IRUSR | S_IWUSR);
    // From here the server owns the descriptor and the socket file; deleting it in Close gives up
    // both.
    FServer = new TLocalServer(this, fd, path);
    return true;
}

void TSingleInstance::Close()
{
    delete FServer; // removes the socket file
    FServer = nullptr;
}

bool TSingleInstance::IsListening() const { return FServer != nullptr; }

#else // not Unix: Qt's local sockets (named pipes on Windows)

// The same protocol on QLocalServer. What has been received from a client is kept in properties of
// its socket, "buffer" and "done", instead of a list.
class TLocalServer : public QLocalServer {
public:
    explicit TLocalServer(TSingleInstance* Owner)
        : QLocalServer(Owner)
        , FOwner(Owner)
    {
        connect(this, &QLocalServer::newConnection, this, &TLocalServer::Accept);
    }

private:
    void Accept()
    {
        while (QLocalSocket* client = nextPendingConnection()) {
            client->setReadBufferSize(TSingleInstance::MaxMessageSize);
            // The timer is a child of the client's socket and goes with it, so it cannot fire for
            // a deleted client.
            auto* timeout = new QTimer(client);
            timeout->setSingleShot(true);
            connect(timeout, &QTimer::timeout, client, &QLocalSocket::abort);
            connect(client, &QLocalSocket::readyRead, this, [this, client] { Read(client); });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            timeout->start(TSingleInstance::MessageTimeoutMs);
            // Bytes that came before readyRead was connected might not be signalled again, so they
            // are read at once.
            if (client->bytesAvailable() > 0)
                Read(client);
        }
    }
    void Read(QLocalSocket* Client)
    {
        // After the first complete line anything further is ignored, so a connection reports at
        // most one message.
        if (Client->property("done").toBool())
            return;
        QByteArray buffer = Client->property("buffer").toByteArray();
        // A stored buffer is shorter than MaxMessageSize, so the count stays positive and the
        // total cannot exceed MaxMessageSize + 1.
        buffer += Client->read(TSingleInstance::MaxMessageSize - buffer.size() + 1);
        const qsizetype end = buffer.indexOf('\n');
        if (end < 0) {
            if (buffer.size() >= TSingleInstance::MaxMessageSize)
                Client->abort();
            else
                Client->setProperty("buffer", buffer);
            return;
        }
        Client->setProperty("done", true);
        const QByteArray line = buffer.left(end);
        const bool known = IsRegistered(line);
        Client->write(known ? AckLine : NakLine);
        Client->flush();
        // Unlike abort, this lets the pending answer go out before the connection closes.
        Client->disconnectFromServer();
        if (known)
            emit FOwner->MessageReceived(line);
    }
    TSingleInstance* FOwner;
};

bool TSingleInstance::SendMessage(const QString& Path, const QByteArray& Message, int TimeoutMs)
{
    if (Message.isEmpty() || Message.size() + 1 > MaxMessageSize || Message.contains('\n'))
        return false;
    // One deadline covers connecting, writing and the answer together; each step gets what the
    // earlier ones left.
    QDeadlineTimer deadline(TimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(Path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(Message + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < 16 && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.read(16 - reply.size());
    return reply == AckLine;
}

// Follows the same order as on Unix, with the same meaning of the result: lock, probe, remove the
// old name, listen.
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
    lock.setStaleLockTime(0);
    if (!lock.tryLock(LockTimeoutMs))
        return true;
    {
        // The block ends the probe's socket before the name is removed and listened on anew.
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
    QLocalServer::removeServer(path);
    auto* server = new TLocalServer(this);
    // Access options take effect when listening starts, so they are set before listen.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(MaxPendingConnections);
    if (!server->listen(path)) {
        delete server;
        return true;
    }
    FServer = server;
    return true;
}

void TSingleInstance::Close()
{
    delete FServer;
    FServer = nullptr;
}

bool TSingleInstance::IsListening() const { return FServer != nullptr; }

#endif

TSingleInstance::TSingleInstance(QObject* Parent)
    : QObject(Parent)
{
}

TSingleInstance::~TSingleInstance() { Close(); }

// Keeps letters, digits, "-", "_" and ".", so the result holds no path separator or newline and
// can serve as file name and message line. "My App+1" becomes "MyApp1"; names that differ just in
// dropped characters come out the same.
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

// Separates the sessions of one user by the first of three variables that is not empty. Other
// characters become "_", byte by byte: ":0" gives "_0", while "wayland-0" stays as it is.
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
    // The cut helps keep the socket path within the length FillAddress accepts.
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

// The first and a later instance must arrive at the same path, so it depends on nothing but the
// name and the session: "Abc" on display ":0" gives "Abc-_0.socket" in the runtime folder, if no
// Wayland display is set.
QString TSingleInstance::ServerPath(const QString& CleanName)
{
    return RuntimeDir() + QLatin1Char('/') + CleanName + QLatin1Char('-') + SessionKey() + QStringLiteral(".socket");
}

QString TSingleInstance::LockPath(const QString& CleanName)
{
    return RuntimeDir() + QLatin1Char('/') + CleanName + QLatin1Char('-') + SessionKey() + QStringLiteral(".lock");
}

bool SingleInstanceCreate(const QString& UniqueAppName, const QString& PartOfApplicationTitle, bool CloseNew)
{
    sPartOfApplicationTitle = PartOfApplicationTitle;
    // An instance from an earlier call is destroyed by this assignment, so its listener is gone
    // before Create probes.
    GInstance = std::make_unique<TSingleInstance>();
    if (GInstance->Create(UniqueAppName, CloseNew))
        return true;
    // With another instance running nothing is kept, and SingleInstance returns null.
    GInstance.reset();
    return false;
}

void SingleInstanceClose() { GInstance.reset(); }

// The caller does not own the result; it is null before a successful SingleInstanceCreate and
// after SingleInstanceClose.
TSingleInstance* SingleInstance() { return GInstance.get(); }
