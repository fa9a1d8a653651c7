#pragma once
// The HTTP client of the resident program: each transfer runs in the helper
// program "movendo-net" beside it, which is started for the transfer and
// ends with it, so the resident program never loads the network library.
//
// The line: the client writes one JSON request (method, address, file,
// limits, proxy) to the helper's standard input; the helper answers with JSON
// lines on its standard output: {"type":"begin","total":N},
// {"type":"work","done":N}, and at the end {"type":"ok",...} or
// {"type":"error",...}. The event loop keeps running meanwhile.

#include "LxIndy.h"

#include <QJsonObject>

class TLxHelperHttpClient final : public TLxHttpClient {
public:
    // The helper program; by default "movendo-net" beside this program.
    explicit TLxHelperHttpClient(const QString& Program = QString());

    QByteArray Get(const QString& Url, qint64 MaxSize) override;
    void GetToFile(const QString& Url, const QString& FileName, qint64 MaxSize) override;
    qint64 Head(const QString& Url) override;
    QString Encipher(const QString& Text, const QString& Key) override;

private:
    QJsonObject Run(const QJsonObject& Request);
    QString FProgram;
};

// The helper beside this program: its path.
QString LxNetHelperProgram();
// Installs TLxHelperHttpClient as the program's client (available when the
// helper lies beside the program).
void InstallLxHelperHttp(const QString& Program = QString());

// The request and answer forms of the line (both sides use them).
namespace LxHttpLine {
QJsonObject ProxyToJson(const TLxHttpProxy& Proxy);
TLxHttpProxy ProxyFromJson(const QJsonObject& O);
QJsonObject ErrorToJson(const ELxHttpError& E, const QString& LastUrl);
} // namespace LxHttpLine
