/*
 * Carries out web requests by starting a helper program for each one and talking to it in JSON
 * lines. The public calls only build a request and pick their result from the answer; Run does the
 * rest. It writes one request line to the helper's input, then reads reports from its output in a
 * local event loop until the process ends. Data chunks gather in FData, progress goes to the
 * callbacks, and an "ok" or "error" line is the final answer. Failures of the helper, the server
 * or the time limits leave Run as a thrown ELxHttpError.
 */
#include "LxHttpHelper.h"

#include "HelperProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <utility>

namespace LxHttpLine {
// ProxyFromJson reads these same keys, so a field added or renamed here must be changed there too.
QJsonObject ProxyToJson(const TLxHttpProxy& P)
{
    return { { QStringLiteral("auto"), P.Auto }, { QStringLiteral("server"), P.Server },
        { QStringLiteral("port"), P.Port }, { QStringLiteral("basic"), P.BasicAuthentication },
        { QStringLiteral("user"), P.Username }, { QStringLiteral("password"), P.Password },
        { QStringLiteral("cipher"), P.PasswordCipher }, { QStringLiteral("key"), P.PasswordKey },
        { QStringLiteral("secret"), P.SecretAccount } };
}

// A missing key or one of the wrong type reads as false, 0 or an empty text, not as an error.
TLxHttpProxy ProxyFromJson(const QJsonObject& O)
{
    TLxHttpProxy p;
    p.Auto = O.value(QLatin1String("auto")).toBool();
    p.Server = O.value(QLatin1String("server")).toString();
    p.Port = O.value(QLatin1String("port")).toInt();
    p.BasicAuthentication = O.value(QLatin1String("basic")).toBool();
    p.Username = O.value(QLatin1String("user")).toString();
    p.Password = O.value(QLatin1String("password")).toString();
    p.PasswordCipher = O.value(QLatin1String("cipher")).toString();
    p.PasswordKey = O.value(QLatin1String("key")).toString();
    p.SecretAccount = O.value(QLatin1String("secret")).toString();
    return p;
}

// The texts are capped because Run refuses a line longer than LxHelperLineLimit. The kind travels
// as a plain number, which Run casts back to the enumeration.
QJsonObject ErrorToJson(const ELxHttpError& E, const QString& LastUrl)
{
    return { { QStringLiteral("type"), QStringLiteral("error") }, { QStringLiteral("kind"), int(E.Kind()) },
        { QStringLiteral("status"), E.HttpStatus() },
        { QStringLiteral("message"), LxCapText(E.Message(), LxHelperMessageMax) },
        { QStringLiteral("lastUrl"), LxCapText(LastUrl, LxHelperUrlMax) } };
}
} // namespace LxHttpLine

QString LxNetHelperProgram()
{
    // Beside the program in the build folder, in ../lib/movendo when installed.
    return FindHelperProgram(QStringLiteral("movendo-net"));
}

void InstallLxHelperHttp(const QString& Program)
{
    // The path is settled once, here, and both functions keep a copy. Whether the file is
    // executable is looked up anew at each check.
    const QString program = Program.isEmpty() ? LxNetHelperProgram() : Program;
    SetLxHttpFactory([program] { return std::make_unique<TLxHelperHttpClient>(program); });
    SetLxHttpAvailableCheck([program] { return QFileInfo(program).isExecutable(); });
}

TLxHelperHttpClient::TLxHelperHttpClient(const QString& Program)
    : FProgram(Program.isEmpty() ? LxNetHelperProgram() : Program)
{
}

QByteArray TLxHelperHttpClient::Get(const QString& Url, qint64 MaxSize)
{
    // The limit goes out twice: in the request for the helper, and to Run, which measures the data
    // that really arrives.
    Run({ { QStringLiteral("method"), QStringLiteral("get") }, { QStringLiteral("url"), Url },
            { QStringLiteral("maxSize"), double(MaxSize) } },
        MaxSize);
    // Moves the data out, so the client does not hold on to a finished download.
    return std::exchange(FData, QByteArray());
}

void TLxHelperHttpClient::GetToFile(const QString& Url, const QString& FileName, qint64 MaxSize)
{
    // The content does not come back through FData. The method name "file" also makes Run leave
    // out its overall time limit.
    Run({ { QStringLiteral("method"), QStringLiteral("file") }, { QStringLiteral("url"), Url },
        { QStringLiteral("file"), FileName }, { QStringLiteral("maxSize"), double(MaxSize) } });
}

QString TLxHelperHttpClient::Encipher(const QString& Text, const QString& Key)
{
    const QJsonObject r = Run({ { QStringLiteral("method"), QStringLiteral("encipher") },
        { QStringLiteral("text"), Text }, { QStringLiteral("key"), Key } });
    return r.value(QLatin1String("cipher")).toString();
}

qint64 TLxHelperHttpClient::Head(const QString& Url)
{
    const QJsonObject r
        = Run({ { QStringLiteral("method"), QStringLiteral("head") }, { QStringLiteral("url"), Url } });
    // -1 stands for an answer without a numeric length, which differs from a length of 0.
    return qint64(r.value(QLatin1String("length")).toDouble(-1));
}

namespace {
// Covers a helper that cannot be started, one that sends an overlong line, and one that exits
// normally without an answer.
ELxHttpError HelperFailed()
{
    return ELxHttpError(ELxHttpError::hekOther,
        QStringLiteral("Das Hilfsprogramm für Internet-Verbindungen (movendo-net) konnte nicht ausgeführt werden. "
                       "Bitte installieren Sie das Programm neu."));
}
// The helper ended by a signal (killed, crashed) before it answered: it is
// there and may work the next time.
ELxHttpError HelperEnded()
{
    return ELxHttpError(ELxHttpError::hekOther,
        QStringLiteral("Das Hilfsprogramm für Internet-Verbindungen (movendo-net) wurde unerwartet beendet. "
                       "Bitte versuchen Sie es noch einmal."));
}
} // namespace

QJsonObject TLxHelperHttpClient::Run(const QJsonObject& Request, qint64 MaxSize)
{
    // Comes first, before any state is changed or a process is started.
    CheckCancelled();
    QJsonObject request = Request;
    request.insert(QStringLiteral("proxy"), LxHttpLine::ProxyToJson(Proxy));
    request.insert(QStringLiteral("maxRedirects"), MaxRedirects);
    request.insert(QStringLiteral("stallMs"), StallTimeoutMs);
    request.insert(QStringLiteral("deadlineMs"), DeadlineMs);
    request.insert(QStringLiteral("minRate"), double(MinBytesPerSecond));
    request.insert(QStringLiteral("minRateAfterMs"), MinRateAfterMs);
    if (ProgressMs > 0)
        request.insert(QStringLiteral("progressMs"), ProgressMs);
    if (!LxHttpTestCaFile().isEmpty())
        request.insert(QStringLiteral("testCa"), LxHttpTestCaFile());
    // A request without an address, such as "encipher", leaves this empty.
    FLastUrl = request.value(QLatin1String("url")).toString();
    const bool smallFile = request.value(QLatin1String("method")).toString() != QLatin1String("file");
    // Chunks are appended, so remains of an earlier run would end up in front of the new data.
    FData.clear();

    QProcess process;
    process.setProgram(FProgram);
    // Keeps the helper's error output from mixing with the JSON lines.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
    QEventLoop loop;
    std::optional<QJsonObject> answer;
    std::optional<ELxHttpError> failure;
    bool failedToStart = false;
    // The helper keeps its own limits; these are the last resort. The
    // watchdog runs from report to report; a small file's transfer has its
    // overall limit besides.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The extra 15 seconds let the helper's own stall limit act first and report its error: a
    // limit of 30000 ms gives 45000 ms here.
    watchdog.setInterval(WatchdogMs > 0 ? WatchdogMs : StallTimeoutMs + 15000);
    QTimer overall;
    overall.setSingleShot(true);

    // The first failure is kept, so one caused by the kill cannot hide the real reason. Killing
    // the process leads to its finished signal, which ends the loop.
    auto end = [&](ELxHttpError E) {
        if (!failure)
            failure = std::move(E);
        process.kill();
    };
    // Takes one line of the helper; false when the helper is to be ended.
    auto take = [&](const QByteArray& Line) {
        const QJsonObject m = QJsonDocument::fromJson(Line).object();
        const QString type = m.value(QLatin1String("type")).toString();
        if (type == QLatin1String("begin")) {
            watchdog.start();
            if (OnWorkBegin)
                OnWorkBegin(qint64(m.value(QLatin1String("total")).toDouble(-1)));
        } else if (type == QLatin1String("work")) {
            watchdog.start();
            if (OnWork)
                OnWork(qint64(m.value(QLatin1String("done")).toDouble()));
        } else if (type == QLatin1String("data")) {
            watchdog.start();
            FData += QByteArray::fromBase64(m.value(QLatin1String("data")).toString().toLatin1());
            // Measured after decoding, on the sum of the chunks so far. One byte over the limit
            // ends the transfer and drops what was collected.
            if (FData.size() > MaxSize) {
                FData.clear();
                end(ELxHttpError(ELxHttpError::hekTooLarge,
                    QStringLiteral("Die Antwort des Servers ist größer als erwartet und wurde abgebrochen.")));
                return false;
            }
        } else if (type == QLatin1String("ok") || type == QLatin1String("error")) {
            // The answer is only stored; the loop runs on until the process has ended. Lines of an
            // unknown type are ignored.
            answer = m;
        }
        return true;
    };
    // Reads the complete lines; a line over the limit ends the helper.
    auto readLines = [&] {
        // One signal may stand for several lines, so reading goes on until no whole line is left
        // or a failure is set.
        while (!failure) {
            if (!process.canReadLine()) {
                // A partial line waits for the next signal, but only up to the limit; otherwise a
                // helper that never ends its line would fill the memory.
                if (process.bytesAvailable() > LxHelperLineLimit)
                    end(HelperFailed());
                return;
            }
            // The extra byte leaves room for the line end. A result without one was therefore cut
            // off by the limit.
            const QByteArray line = process.readLine(LxHelperLineLimit + 1);
            if (!line.endsWith('\n')) {
                end(HelperFailed());
                return;
            }
            if (!take(line))
                return;
        }
    };

    // The loop is the context object of these connections. Being declared after the process, it is
    // destroyed first, so the process's destructor can no longer call functions whose variables
    // are gone.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, readLines);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError E) {
        // Only a failed start is handled here, because no finished signal follows it. After a
        // crash that signal does come and ends the loop.
        if (E == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QObject::connect(&watchdog, &QTimer::timeout, &loop, [&] {
        end(ELxHttpError(ELxHttpError::hekTimeout,
            QStringLiteral("Der Server %1 antwortet nicht mehr (Zeitüberschreitung).").arg(QUrl(FLastUrl).host())));
    });
    QObject::connect(&overall, &QTimer::timeout, &loop,
        [&] { end(ELxHttpError(ELxHttpError::hekTooSlow, LxHttpTooSlowText(QUrl(FLastUrl).host()))); });
    // Refers to local variables, so it must be reset before Run is left.
    FOnCancel = [&] { end(ELxHttpError(ELxHttpError::hekCancelled, LxHttpCancelledText())); };

    process.start();
    if (process.waitForStarted(30000)) {
        // Compact JSON contains no line breaks, so the added one marks the end of the request.
        process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        // Tells the helper that no more input follows; what was already written is still sent.
        process.closeWriteChannel();
        watchdog.start();
        // With a deadline of 60000 ms this fires after 75000 ms. A download to a file may take as
        // long as it keeps reporting.
        if (smallFile && DeadlineMs > 0)
            overall.start(DeadlineMs + 15000);
        // A process that ended during the wait for its start has already sent finished; the loop
        // would then wait for a signal that never comes again.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    } else {
        failedToStart = true;
    }
    // Reset before the first throw below, as the function behind it uses variables that end with
    // this call.
    FOnCancel = nullptr;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    // What arrived after the last signal: whole lines, and a last one
    // without its line end.
    readLines();
    // A last piece over the limit is not parsed; without an answer it ends in HelperFailed below.
    if (!failure && !answer && process.bytesAvailable() > 0 && process.bytesAvailable() <= LxHelperLineLimit)
        take(process.readAll());
    // Checked before the answer: a cancelled or timed-out request fails even if an answer came in
    // as well.
    if (failure) {
        FData.clear();
        throw *failure;
    }
    // A crash matters only without an answer; once one has arrived, the way the process ended is
    // ignored.
    if (!failedToStart && !answer && process.exitStatus() == QProcess::CrashExit)
        throw HelperEnded();
    if (failedToStart || !answer)
        throw HelperFailed();
    // Replaces the requested address by the one the helper reports; without a report the requested
    // one stays.
    const QString last = answer->value(QLatin1String("lastUrl")).toString();
    if (!last.isEmpty())
        FLastUrl = LxCapText(last, LxHelperUrlMax);
    // FLastUrl is already updated at this point, so it holds the reported address for a failed
    // request too.
    if (answer->value(QLatin1String("type")).toString() == QLatin1String("error")) {
        FData.clear();
        throw ELxHttpError(ELxHttpError::TKind(answer->value(QLatin1String("kind")).toInt()),
            LxCapText(answer->value(QLatin1String("message")).toString(), LxHelperMessageMax),
            answer->value(QLatin1String("status")).toInt());
    }
    return *answer;
}
