#pragma once
// A tiny HTTPS server on loopback for the transfer tests. It answers from a
// table of routes and can misbehave on request: stall, send without end,
// redirect, trickle its body (a few bytes every so often), send a reason
// phrase of its own.

#include "TestTls.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

struct TTestRoute {
    enum TMode { rmNormal, rmStall, rmEndless, rmTrickle };
    int Status = 200;
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    TMode Mode = rmNormal;
    bool SendLength = true;
    // The status line's reason phrase; empty: "OK" or "Error".
    QByteArray Reason;
    // rmTrickle: the body goes out TrickleBytes at a time, one piece every
    // TrickleMs (steady and slow, or a byte now and then).
    int TrickleMs = 100;
    int TrickleBytes = 1;

    static TTestRoute Trickle(const QByteArray& Body, int Bytes, int Ms)
    {
        TTestRoute r;
        r.Body = Body;
        r.Mode = rmTrickle;
        r.TrickleBytes = Bytes;
        r.TrickleMs = Ms;
        return r;
    }
};

class TTestHttpsServer : public QTcpServer {
    Q_OBJECT
public:
    explicit TTestHttpsServer(const TTestCert& Cert, QObject* Parent = nullptr);
    void SetCert(const TTestCert& Cert);
    // Listens on 127.0.0.1 at a free port.
    bool Start();
    QString Url(const QString& Path) const;

    QHash<QString, TTestRoute> Routes; // by path with query
    // "GET /path" for every request in order.
    QStringList Requests;

protected:
    void incomingConnection(qintptr Handle) override;

private:
    void Answer(class QSslSocket* Socket, const QByteArray& Head);
    QSslCertificate FCert;
    QSslKey FKey;
};
