/*
 * Accepts loopback connections, turns each into a server-side TLS socket and gathers what the
 * client sends until the blank line that ends a request head. The head then goes to Answer, which
 * logs the request, picks a route by path and writes the reply. All of this is driven by socket
 * signals and timers, so it moves on only while the event loop of the server's thread runs.
 * Certificate and key are read per connection: a change reaches connections accepted after it.
 */
#include "TestHttpsServer.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

TTestHttpsServer::TTestHttpsServer(const TTestCert& Cert, QObject* Parent)
    : QTcpServer(Parent)
{
    SetCert(Cert);
}

void TTestHttpsServer::SetCert(const TTestCert& Cert)
{
    FCert = QSslCertificate(Cert.CertPem, QSsl::Pem);
    FKey = QSslKey(Cert.KeyPem, QSsl::Ec, QSsl::Pem);
}

bool TTestHttpsServer::Start() { return listen(QHostAddress::LocalHost, 0); }

QString TTestHttpsServer::Url(const QString& Path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(Path);
}

void TTestHttpsServer::incomingConnection(qintptr Handle)
{
    // The server is the parent, so a socket still open when the server goes is deleted with it.
    auto* s = new QSslSocket(this);
    if (!s->setSocketDescriptor(Handle)) {
        delete s;
        return;
    }
    s->setLocalCertificate(FCert);
    s->setPrivateKey(FKey);
    s->setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* buffer = new QByteArray;
    connect(s, &QSslSocket::disconnected, s, [s, buffer] {
        delete buffer;
        s->deleteLater();
    });
    connect(s, &QSslSocket::readyRead, s, [this, s, buffer] {
        // A head may arrive in several pieces, so they are joined first. For "GET /tv
        // HTTP/1.1\r\nHost: a\r\n\r\n" the end is found at 25 and 29 bytes leave the buffer.
        buffer->append(s->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end);
        buffer->remove(0, end + 4);
        Answer(s, head);
    });
    connect(s, &QSslSocket::errorOccurred, s, [s](QAbstractSocket::SocketError) { s->disconnectFromHost(); });
    s->startServerEncryption();
}

void TTestHttpsServer::Answer(QSslSocket* S, const QByteArray& Head)
{
    // value() gives an empty array for a missing part, so a malformed first line ends up as a 404.
    const QList<QByteArray> first = Head.split('\n').value(0).trimmed().split(' ');
    const QByteArray method = first.value(0);
    const QString path = QString::fromLatin1(first.value(1));
    // Logged before the route is looked up, so tests can also count requests that get a 404 or
    // stall.
    Requests << QString::fromLatin1(method) + QLatin1Char(' ') + path;
    TTestRoute route;
    if (Routes.contains(path)) {
        route = Routes.value(path);
    } else {
        route.Status = 404;
        route.Body = "not found";
    }
    if (route.Mode == TTestRoute::rmStall)
        return; // says nothing, keeps the connection
    const QByteArray reason = !route.Reason.isEmpty() ? route.Reason : route.Status < 400 ? "OK" : "Error";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(route.Status) + ' ' + reason + "\r\n";
    for (const auto& h : std::as_const(route.Headers))
        out += h.first + ": " + h.second + "\r\n";
    if (route.Mode == TTestRoute::rmEndless) {
        out += "Content-Length: " + QByteArray::number(100LL * 1024 * 1024) + "\r\nConnection: close\r\n\r\n";
        if (!route.SendLength)
            out.replace("Content-Length: " + QByteArray::number(100LL * 1024 * 1024) + "\r\n", "");
        S->write(out);
        // Keep sending while the client reads, up to 100 MB.
        auto* sent = new qint64(0);
        const QByteArray chunk(64 * 1024, 'x');
        QPointer<QSslSocket> guard(S);
        auto more = [guard, sent, chunk] {
            if (!guard)
                return;
            // Holds back at about 256 KB queued, plain and encrypted together, and is called again
            // as bytes leave. 1600 chunks of 64 KB make up the 100 MB.
            while (guard->encryptedBytesToWrite() + guard->bytesToWrite() < 256 * 1024 && *sent < 100LL * 1024 * 1024) {
                guard->write(chunk);
                *sent += chunk.size();
            }
        };
        connect(S, &QSslSocket::encryptedBytesWritten, S, more);
        connect(S, &QObject::destroyed, [sent] { delete sent; });
        more();
        return;
    }
    if (route.SendLength)
        out += "Content-Length: " + QByteArray::number(route.Body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    // A HEAD request to a trickling route skips this branch and gets the headers alone, with the
    // body's length.
    if (route.Mode == TTestRoute::rmTrickle && method != "HEAD") {
        S->write(out);
        auto* timer = new QTimer(S);
        auto* at = new qsizetype(0);
        QPointer<QSslSocket> guard(S);
        connect(timer, &QTimer::timeout, S, [guard, timer, at, route] {
            if (!guard)
                return;
            // mid() shortens the last piece by itself: 5 bytes sent 2 at a time go out as 2, 2 and
            // 1.
            guard->write(route.Body.mid(*at, route.TrickleBytes));
            *at += route.TrickleBytes;
            if (*at >= route.Body.size()) {
                timer->stop();
                guard->disconnectFromHost();
            }
        });
        connect(S, &QObject::destroyed, [at] { delete at; });
        timer->start(route.TrickleMs);
        return;
    }
    if (method != "HEAD")
        out += route.Body;
    S->write(out);
    // Pending data is still written before the connection closes.
    S->disconnectFromHost();
}
