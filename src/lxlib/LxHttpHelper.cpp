#include "LxHttpHelper.h"

#include "HelperProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>

#include <optional>

namespace LxHttpLine {
QJsonObject ProxyToJson(const TLxHttpProxy& P)
{
    return { { QStringLiteral("auto"), P.Auto }, { QStringLiteral("server"), P.Server },
        { QStringLiteral("port"), P.Port }, { QStringLiteral("basic"), P.BasicAuthentication },
        { QStringLiteral("user"), P.Username }, { QStringLiteral("password"), P.Password },
        { QStringLiteral("cipher"), P.PasswordCipher }, { QStringLiteral("key"), P.PasswordKey },
        { QStringLiteral("secret"), P.SecretAccount } };
}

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

QJsonObject ErrorToJson(const ELxHttpError& E, const QString& LastUrl)
{
    return { { QStringLiteral("type"), QStringLiteral("error") }, { QStringLiteral("kind"), int(E.Kind()) },
        { QStringLiteral("status"), E.HttpStatus() }, { QStringLiteral("message"), E.Message() },
        { QStringLiteral("lastUrl"), LastUrl } };
}
} // namespace LxHttpLine

QString LxNetHelperProgram()
{
    // Beside the program in the build folder, in ../lib/movendo when installed.
    return FindHelperProgram(QStringLiteral("movendo-net"));
}

void InstallLxHelperHttp(const QString& Program)
{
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
    const QJsonObject r = Run({ { QStringLiteral("method"), QStringLiteral("get") }, { QStringLiteral("url"), Url },
        { QStringLiteral("maxSize"), double(MaxSize) } });
    return QByteArray::fromBase64(r.value(QLatin1String("data")).toString().toLatin1());
}

void TLxHelperHttpClient::GetToFile(const QString& Url, const QString& FileName, qint64 MaxSize)
{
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
    return qint64(r.value(QLatin1String("length")).toDouble(-1));
}

QJsonObject TLxHelperHttpClient::Run(const QJsonObject& Request)
{
    QJsonObject request = Request;
    request.insert(QStringLiteral("proxy"), LxHttpLine::ProxyToJson(Proxy));
    request.insert(QStringLiteral("maxRedirects"), MaxRedirects);
    request.insert(QStringLiteral("stallMs"), StallTimeoutMs);
    if (!LxHttpTestCaFile().isEmpty())
        request.insert(QStringLiteral("testCa"), LxHttpTestCaFile());
    FLastUrl = request.value(QLatin1String("url")).toString();

    QProcess process;
    process.setProgram(FProgram);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
    QEventLoop loop;
    std::optional<QJsonObject> answer;
    bool failedToStart = false;
    QTimer watchdog; // the helper keeps its own time-outs; this is the last resort
    watchdog.setSingleShot(true);
    watchdog.setInterval(StallTimeoutMs + 15000);

    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        watchdog.start();
        while (process.canReadLine()) {
            const QJsonObject m = QJsonDocument::fromJson(process.readLine()).object();
            const QString type = m.value(QLatin1String("type")).toString();
            if (type == QLatin1String("begin")) {
                if (OnWorkBegin)
                    OnWorkBegin(qint64(m.value(QLatin1String("total")).toDouble(-1)));
            } else if (type == QLatin1String("work")) {
                if (OnWork)
                    OnWork(qint64(m.value(QLatin1String("done")).toDouble()));
            } else if (type == QLatin1String("ok") || type == QLatin1String("error")) {
                answer = m;
            }
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError E) {
        if (E == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QObject::connect(&watchdog, &QTimer::timeout, &loop, [&] { process.kill(); });

    process.start();
    if (process.waitForStarted(30000)) {
        process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        process.closeWriteChannel();
        watchdog.start();
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    } else {
        failedToStart = true;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    // What arrived after the last signal.
    while (process.canReadLine() || process.bytesAvailable() > 0) {
        const QJsonObject m = QJsonDocument::fromJson(process.readLine()).object();
        const QString type = m.value(QLatin1String("type")).toString();
        if (type == QLatin1String("ok") || type == QLatin1String("error"))
            answer = m;
    }
    if (failedToStart || !answer)
        throw ELxHttpError(ELxHttpError::hekOther,
            QStringLiteral("Das Hilfsprogramm für Internet-Verbindungen (movendo-net) konnte nicht ausgeführt werden. "
                           "Bitte installieren Sie das Programm neu."));
    const QString last = answer->value(QLatin1String("lastUrl")).toString();
    if (!last.isEmpty())
        FLastUrl = last;
    if (answer->value(QLatin1String("type")).toString() == QLatin1String("error"))
        throw ELxHttpError(ELxHttpError::TKind(answer->value(QLatin1String("kind")).toInt()),
            answer->value(QLatin1String("message")).toString(), answer->value(QLatin1String("status")).toInt());
    return *answer;
}
