#pragma once
// A tiny HTTPS server on loopback for the transfer tests. It answers from a
// table of routes and can misbehave on request: stall, send without end,
// redirect.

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
    enum TMode { rmNormal, rmStall, rmEndless };
    int Status = 200;
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    TMode Mode = rmNormal;
    bool SendLength = true;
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
