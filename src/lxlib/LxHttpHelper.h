#pragma once
// The HTTP client of the resident program: each transfer runs in the helper
// program "movendo-net" beside it, which is started for the transfer and
// ends with it, so the resident program never loads the network library.
//
// The line: the client writes one JSON request (method, address, file,
// limits, proxy) to the helper's standard input; the helper answers with JSON
// lines on its standard output: {"type":"begin","total":N},
// {"type":"work","done":N} (at least once a second while bytes arrive),
// the body of a "get" in pieces {"type":"data","data":BASE64}, and at the end
// {"type":"ok",...} or {"type":"error",...}. The event loop keeps running
// meanwhile. No line may be longer than LxHelperLineLimit: a helper that
// sends one is ended. A watchdog ends a helper that reports nothing for
// longer than its stall time-out, or that outlives the overall limit of a
// small file.

#include "LxIndy.h"

#include <QJsonObject>

// The longest line the helper may send, the piece of a body in one line
// (raw bytes, before base64), and the most characters of an address and of a
// message in a line.
constexpr qint64 LxHelperLineLimit = 64 * 1024;
constexpr qsizetype LxHelperDataChunk = 32 * 1024;
constexpr int LxHelperUrlMax = 8000;
constexpr int LxHelperMessageMax = 2000;

class TLxHelperHttpClient final : public TLxHttpClient {
public:
    // The helper program; by default "movendo-net" beside this program.
    explicit TLxHelperHttpClient(const QString& Program = QString());

    QByteArray Get(const QString& Url, qint64 MaxSize) override;
    void GetToFile(const QString& Url, const QString& FileName, qint64 MaxSize) override;
    qint64 Head(const QString& Url) override;
    QString Encipher(const QString& Text, const QString& Key) override;

    // The watchdog's time without a report (0: the stall time-out + 15 s)
    // and the helper's interval of progress reports (0: its own, 1 s).
    int WatchdogMs = 0;
    int ProgressMs = 0;

private:
    QJsonObject Run(const QJsonObject& Request, qint64 MaxSize = 0);
    QString FProgram;
    QByteArray FData; // the body of the last "get"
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
