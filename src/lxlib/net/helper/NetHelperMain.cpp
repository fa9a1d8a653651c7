// "movendo-net": runs one HTTPS transfer for the resident program, which
// links no network library itself (see LxHttpHelper.h for the line), and
// ends.
#include "LxHttpHelper.h"
#include "LxKeychain.h"
#include "LxNetHttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {
// Compact JSON escapes line breaks inside strings, so the '\n' added here is the only one and
// marks the end of a message. The flush matters because stdout to a pipe is buffered in blocks:
// without it the reader would get progress reports late or only when the program ends.
void Say(const QJsonObject& M)
{
    const QByteArray line = QJsonDocument(M).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    // One line is the whole request. A line longer than 64 KB is cut here, no longer parses, and
    // so ends like an empty request with exit code 2.
    const QByteArray line = in.readLine(64 * 1024);
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    if (request.isEmpty())
        return 2;

    TLxNetHttpClient http;
    http.Proxy = LxHttpLine::ProxyFromJson(request.value(QLatin1String("proxy")).toObject());
    // A "secret" request works on the store itself and makes no transfer, so it does not wait for
    // a stored proxy password to be read.
    if (request.value(QLatin1String("method")).toString() != QLatin1String("secret"))
        LxSecretFillProxy(http.Proxy);
    // A limit that is absent or not a number falls back to the library's constant.
    http.MaxRedirects = request.value(QLatin1String("maxRedirects")).toInt(LxHttpMaxRedirects);
    http.StallTimeoutMs = request.value(QLatin1String("stallMs")).toInt(LxHttpStallTimeoutMs);
    http.DeadlineMs = request.value(QLatin1String("deadlineMs")).toInt(LxHttpSmallFileDeadlineMs);
    http.MinBytesPerSecond
        = qint64(request.value(QLatin1String("minRate")).toDouble(double(LxHttpMinDownloadRate)));
    http.MinRateAfterMs = request.value(QLatin1String("minRateAfterMs")).toInt(LxHttpMinRateAfterMs);
    http.TestCaFile = request.value(QLatin1String("testCa")).toString();
    http.OnWorkBegin = [](qint64 Total) {
        Say({ { QStringLiteral("type"), QStringLiteral("begin") }, { QStringLiteral("total"), double(Total) } });
    };
    // Progress goes out for every 64 KB, and at least once a second while
    // bytes arrive however slowly: the resident program's watchdog judges
    // the helper by these reports.
    const int progressMs = qBound(50, request.value(QLatin1String("progressMs")).toInt(1000), 5000);
    // -1 means nothing reported yet, so the first call goes out even with 0 bytes done.
    qint64 lastReported = -1;
    QElapsedTimer sinceReport;
    sinceReport.start();
    http.OnWork = [&lastReported, &sinceReport, progressMs](qint64 Done) {
        // After a report at 100000 bytes the next one goes out at 165536 bytes, or earlier once
        // progressMs has passed. The test runs only when OnWork is called; no timer sends reports
        // of its own.
        if (lastReported >= 0 && Done - lastReported < 64 * 1024 && sinceReport.elapsed() < progressMs)
            return;
        lastReported = Done;
        sinceReport.restart();
        Say({ { QStringLiteral("type"), QStringLiteral("work") }, { QStringLiteral("done"), double(Done) } });
    };

    const QString method = request.value(QLatin1String("method")).toString();
    const QString url = request.value(QLatin1String("url")).toString();
    const qint64 maxSize = qint64(request.value(QLatin1String("maxSize")).toDouble(double(LxHttpSmallFileLimit)));
    try {
        // Collects the closing message. It is sent last, so a request that throws on the way ends
        // with an error line instead of "ok".
        QJsonObject ok { { QStringLiteral("type"), QStringLiteral("ok") } };
        if (LxSecretRequest(request, ok)) {
            // the desktop's secret store (LxKeychain.h)
        } else if (method == QLatin1String("get")) {
            // The body in pieces: every line stays below the line limit.
            const QByteArray body = http.Get(url, maxSize);
            // Each piece is base64 of its own, to be decoded singly and joined in order. An empty
            // body sends no "data" line, just the closing "ok".
            for (qsizetype at = 0; at < body.size(); at += LxHelperDataChunk)
                Say({ { QStringLiteral("type"), QStringLiteral("data") },
                    { QStringLiteral("data"), QString::fromLatin1(body.mid(at, LxHelperDataChunk).toBase64()) } });
        } else if (method == QLatin1String("file")) {
            http.GetToFile(url, request.value(QLatin1String("file")).toString(), maxSize);
        } else if (method == QLatin1String("encipher")) {
            ok.insert(QStringLiteral("cipher"),
                http.Encipher(request.value(QLatin1String("text")).toString(),
                    request.value(QLatin1String("key")).toString()));
        } else if (method == QLatin1String("head")) {
            ok.insert(QStringLiteral("length"), double(http.Head(url)));
        } else {
            // Exit code 2 without a message means the request was not understood. A failed
            // transfer is told by an error line and still ends with 0.
            return 2;
        }
        ok.insert(QStringLiteral("lastUrl"), LxCapText(http.LastUrl(), LxHelperUrlMax));
        Say(ok);
    } catch (const ELxHttpError& e) {
        // Keeps the error's own kind; the handler below has only the text of what() and reports
        // hekOther.
        Say(LxHttpLine::ErrorToJson(e, http.LastUrl()));
    } catch (const std::exception& e) {
        Say(LxHttpLine::ErrorToJson(
            ELxHttpError(ELxHttpError::hekOther, QString::fromLocal8Bit(e.what())), http.LastUrl()));
    }
    return 0;
}
