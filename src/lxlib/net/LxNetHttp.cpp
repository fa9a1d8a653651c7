/*
 * Carries out HTTPS requests over Qt's network classes and makes the caller wait for the result;
 * failures become ELxHttpError with a German text. Get, GetToFile and Head all go through Run,
 * which checks the address, sets up proxy and TLS, starts the request and turns a local event loop
 * until the reply has finished. The handlers and timers connected there share Run's local
 * variables. The first failure is kept and the reply aborted, and the error is thrown once the
 * loop has ended.
 */
#include "LxNetHttp.h"

#include "LXCrypt.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {
// An address without a host is named in full, so that the message is not left with a gap.
QString HostOf(const QUrl& Url) { return Url.host().isEmpty() ? Url.toString() : Url.host(); }

// Goes through the list twice, so that a precise cause wins over an untrusted issuer whatever
// their order: a self-signed certificate that has also expired is reported as expired. Anything
// else gets the general text with the first error's description.
ELxHttpError TlsError(const QList<QSslError>& Errors, const QUrl& Url)
{
    const QString host = HostOf(Url);
    for (const QSslError& e : Errors) {
        switch (e.error()) {
        case QSslError::CertificateExpired:
            return ELxHttpError(ELxHttpError::hekTls,
                QStringLiteral("Das Zertifikat des Servers %1 ist abgelaufen. Die Verbindung wurde aus "
                               "Sicherheitsgründen abgebrochen.")
                    .arg(host));
        case QSslError::CertificateNotYetValid:
            return ELxHttpError(ELxHttpError::hekTls,
                QStringLiteral("Das Zertifikat des Servers %1 ist noch nicht gültig. Die Verbindung wurde aus "
                               "Sicherheitsgründen abgebrochen.")
                    .arg(host));
        case QSslError::HostNameMismatch:
            return ELxHttpError(ELxHttpError::hekTls,
                QStringLiteral("Das Zertifikat gehört nicht zum Server %1. Die Verbindung wurde aus "
                               "Sicherheitsgründen abgebrochen.")
                    .arg(host));
        default:
            break;
        }
    }
    for (const QSslError& e : Errors) {
        switch (e.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            return ELxHttpError(ELxHttpError::hekTls,
                QStringLiteral("Das Zertifikat des Servers %1 stammt nicht von einer vertrauenswürdigen Stelle. Die "
                               "Verbindung wurde aus Sicherheitsgründen abgebrochen.")
                    .arg(host));
        default:
            break;
        }
    }
    return ELxHttpError(ELxHttpError::hekTls,
        QStringLiteral("Die sichere Verbindung zum Server %1 konnte nicht geprüft werden (%2). Die Verbindung wurde "
                       "aus Sicherheitsgründen abgebrochen.")
            .arg(host, Errors.isEmpty() ? QString() : Errors.first().errorString()));
}

// Looks at Qt's error code first, then at the HTTP status, and last falls back to the library's
// own text. Run also calls it for a status of 400 or more without a Qt error; the switch then
// decides nothing and the status does.
ELxHttpError NetworkError(QNetworkReply* Reply, const QUrl& Url)
{
    const QString host = HostOf(Url);
    switch (Reply->error()) {
    case QNetworkReply::InsecureRedirectError:
        return ELxHttpError(ELxHttpError::hekRedirect,
            QStringLiteral("Der Server leitet auf eine unverschlüsselte Adresse um. Die Verbindung wurde aus "
                           "Sicherheitsgründen abgebrochen."));
    case QNetworkReply::TooManyRedirectsError:
        return ELxHttpError(ELxHttpError::hekRedirect, QStringLiteral("Der Server leitet zu oft um."));
    case QNetworkReply::ConnectionRefusedError:
        return ELxHttpError(ELxHttpError::hekOther, QStringLiteral("Der Server %1 lehnt die Verbindung ab.").arg(host));
    case QNetworkReply::HostNotFoundError:
        return ELxHttpError(ELxHttpError::hekOther,
            QStringLiteral("Der Server %1 wurde nicht gefunden. Bitte prüfen Sie Ihre Internet-Verbindung.").arg(host));
    case QNetworkReply::RemoteHostClosedError:
        return ELxHttpError(
            ELxHttpError::hekOther, QStringLiteral("Der Server %1 hat die Verbindung vorzeitig beendet.").arg(host));
    case QNetworkReply::SslHandshakeFailedError:
        return ELxHttpError(ELxHttpError::hekTls,
            QStringLiteral("Die sichere Verbindung zum Server %1 konnte nicht aufgebaut werden.").arg(host));
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return ELxHttpError(ELxHttpError::hekOther, QStringLiteral("Der Proxy-Server ist nicht erreichbar."));
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return ELxHttpError(
            ELxHttpError::hekOther, QStringLiteral("Der Proxy-Server verlangt eine Anmeldung (Benutzername/Passwort)."));
    default:
        break;
    }
    // This is 0 when no HTTP answer arrived, which leads to the general text at the end.
    const int status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The reason phrase and the library's text come from the server: capped.
    if (status >= 400)
        return ELxHttpError(ELxHttpError::hekHttpStatus,
            QStringLiteral("Der Server %1 meldet den Fehler %2 (%3).")
                .arg(host)
                .arg(status)
                .arg(LxCapText(Reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().simplified(),
                    LxServerTextMax)),
            status);
    return ELxHttpError(ELxHttpError::hekOther,
        QStringLiteral("Die Verbindung zum Server %1 ist fehlgeschlagen: %2")
            .arg(host, LxCapText(Reply->errorString(), LxServerTextMax)));
}
} // namespace

QString LxProxyPassword(const TLxHttpProxy& Proxy)
{
    // A plain password wins over the enciphered one.
    if (!Proxy.Password.isEmpty() || Proxy.PasswordCipher.isEmpty())
        return Proxy.Password;
    try {
        return LxDecrypt(Proxy.PasswordCipher, Proxy.PasswordKey);
    } catch (const std::exception&) {
        // A password that cannot be deciphered counts as empty, so the request is still tried.
        return QString();
    }
}

QString TLxNetHttpClient::Encipher(const QString& Text, const QString& Key) { return LxEncrypt(Text, Key); }

// Without a sink Run collects the body in memory and applies the fixed deadline, not the minimum
// rate.
QByteArray TLxNetHttpClient::Get(const QString& Url, qint64 MaxSize) { return Run(mGet, Url, MaxSize, nullptr, nullptr); }

void TLxNetHttpClient::GetToFile(const QString& Url, const QString& FileName, qint64 MaxSize)
{
    // The file is emptied before the request starts, so its old content is gone even if the
    // download fails; what had arrived by then stays in it.
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ELxHttpError(ELxHttpError::hekOther, QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(FileName));
    Run(mGet, Url, MaxSize, &f, nullptr);
    // Written data may still be in QFile's buffer, so a full disk can show up only here.
    if (!f.flush())
        throw ELxHttpError(ELxHttpError::hekOther, QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(FileName));
}

qint64 TLxNetHttpClient::Head(const QString& Url)
{
    // Stays -1 when the server announces no length. The size limit of 0 passed below is not
    // applied to the headers of a HEAD request.
    qint64 length = -1;
    Run(mHead, Url, 0, nullptr, &length);
    return length;
}

QByteArray TLxNetHttpClient::Run(TMethod Method, const QString& Url, qint64 MaxSize, QIODevice* Sink, qint64* Length)
{
    const QUrl url(Url);
    // Set before the checks, so that it holds the requested address even when that is refused.
    // After the request it becomes the address the redirects led to.
    FLastUrl = Url;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        throw ELxHttpError(ELxHttpError::hekOther,
            QStringLiteral("Die Adresse %1 ist keine gültige HTTPS-Adresse.").arg(Url));
    if (!QSslSocket::supportsSsl())
        throw ELxHttpError(ELxHttpError::hekTls, QStringLiteral("Die Verschlüsselung (TLS) steht nicht zur Verfügung."));

    QNetworkAccessManager manager;
    if (Proxy.Auto) {
        // The system lists its proxies in order of preference; only the first is tried.
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
        manager.setProxy(proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first());
    } else if (!Proxy.Server.isEmpty()) {
        if (Proxy.Port <= 0)
            throw ELxHttpError(ELxHttpError::hekProxyPortMissing, QStringLiteral("Der Port des Proxy-Servers fehlt."));
        QNetworkProxy p(QNetworkProxy::HttpProxy, Proxy.Server, quint16(Proxy.Port));
        if (Proxy.BasicAuthentication) {
            p.setUser(Proxy.Username);
            p.setPassword(LxProxyPassword(Proxy));
        }
        manager.setProxy(p);
    } else {
        // Said outright, because a manager without a proxy setting would use the application-wide
        // one.
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!TestCaFile.isEmpty()) {
        // The extra certificates are added to the default ones, so servers accepted without them
        // are still accepted.
        auto cas = tls.caCertificates();
        cas += QSslCertificate::fromPath(TestCaFile, QSsl::Pem);
        tls.setCaCertificates(cas);
    }
    request.setSslConfiguration(tls);
    // Redirects stay on HTTPS ("no less safe") and are capped.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Movendo"));

    CheckCancelled();
    QNetworkReply* reply = Method == mHead ? manager.head(request) : manager.get(request);
    QEventLoop loop;
    // Limits the silence, not the whole request: each redirect, header or piece of data starts it
    // again.
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(StallTimeoutMs);
    // The overall limit: a deadline for small files, the average rate for a
    // download (checked each second after its first minute).
    const bool download = Sink != nullptr;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer overall;
    std::optional<ELxHttpError> failure;
    QByteArray body;
    qint64 received = 0;
    qint64 announced = -1;
    bool begun = false;

    // The reason is stored before the abort, because abort makes the reply finish with an error of
    // its own. Later calls keep the first reason. The finished signal then ends the loop.
    auto fail = [&](ELxHttpError E) {
        if (!failure)
            failure = std::move(E);
        reply->abort();
    };

    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        fail(ELxHttpError(ELxHttpError::hekTimeout,
            QStringLiteral("Der Server %1 antwortet nicht mehr (Zeitüberschreitung).").arg(HostOf(url))));
    });
    // For a small request the first timeout is the end. For a download the timer repeats, and each
    // timeout tests the average rate since the start, connecting included.
    QObject::connect(&overall, &QTimer::timeout, &loop, [&] {
        if (download) {
            overall.setInterval(1000);
            // Multiplied out to avoid a division. With a minimum of 1000 bytes per second, 60000
            // ms need at least 60000 bytes: both sides are then 60000000.
            if (received * 1000 >= MinBytesPerSecond * qMax<qint64>(1, elapsed.elapsed()))
                return;
        }
        fail(ELxHttpError(ELxHttpError::hekTooSlow, LxHttpTooSlowText(HostOf(url))));
    });
    FOnCancel = [&] { fail(ELxHttpError(ELxHttpError::hekCancelled, LxHttpCancelledText())); };
    // The reply's own address is used, since after a redirect the certificate belongs to another
    // host than the one first asked.
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& Errors) {
        fail(TlsError(Errors, reply->url()));
    });
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl&) { stall.start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        stall.start();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The length announced with a redirect is that of its own body, not of the wanted content.
        if (status >= 300 && status < 400)
            return;
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        announced = len.isValid() ? len.toLongLong() : -1;
        // Refuses an oversized answer on its headers, before the body is loaded; exactly MaxSize
        // bytes are still allowed.
        if (Method == mGet && announced > MaxSize) {
            fail(ELxHttpError(ELxHttpError::hekTooLarge,
                QStringLiteral("Die Antwort des Servers ist größer als erwartet und wurde abgebrochen.")));
            return;
        }
        // The signal can come more than once for a reply, so begun makes sure that OnWorkBegin is
        // called once. It gets -1 when the length is unknown.
        if (Method == mGet && status < 400 && !begun) {
            begun = true;
            if (OnWorkBegin)
                OnWorkBegin(announced);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        stall.start();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Read before the status is judged, so that the unwanted body of a redirect is taken out
        // of the buffer as well.
        const QByteArray chunk = reply->readAll();
        if (status >= 300 && status < 400)
            return; // the body of a redirect
        received += chunk.size();
        // Needed besides the header check, for servers that announce no length or send more than
        // they announced. With 80 bytes announced and 100 allowed, byte 81 ends the request.
        if (received > MaxSize || (announced >= 0 && received > announced)) {
            fail(ELxHttpError(ELxHttpError::hekTooLarge,
                QStringLiteral("Die Antwort des Servers ist größer als erwartet und wurde abgebrochen.")));
            return;
        }
        // An error page counts towards the limit but does not get into the file or the result.
        if (status >= 400)
            return;
        if (Sink) {
            if (Sink->write(chunk) != chunk.size()) {
                fail(ELxHttpError(ELxHttpError::hekOther, QStringLiteral("Die Datei kann nicht geschrieben werden.")));
                return;
            }
        } else {
            body += chunk;
        }
        if (OnWork)
            OnWork(received);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall.start();
    // A limit of 0 or less switches the timer off.
    if (download ? MinBytesPerSecond > 0 : DeadlineMs > 0) {
        overall.setSingleShot(!download);
        overall.start(download ? MinRateAfterMs : DeadlineMs);
    }
    // If the reply had already finished, its quit would have come before the loop ran, and exec
    // would wait for a signal that does not come again.
    if (!reply->isFinished())
        loop.exec();
    stall.stop();
    overall.stop();
    // The callback refers to local variables of this call and must not outlive them.
    FOnCancel = nullptr;

    FLastUrl = reply->url().toString();
    // A failure found by the handlers goes first; otherwise the error caused by the abort would
    // hide it.
    if (!failure && reply->error() != QNetworkReply::NoError)
        failure = NetworkError(reply, reply->url());
    if (!failure) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400)
            failure = NetworkError(reply, reply->url());
    }
    if (Length) {
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        *Length = len.isValid() ? len.toLongLong() : -1;
    }
    reply->deleteLater();
    // Thrown only now, because exceptions must not pass through Qt's event loop.
    if (failure)
        throw *failure;
    return body;
}

// Run once before clients are asked for. The factory makes a new client each time, and the
// availability check is the same test that Run makes before a request.
void InstallLxNetHttp()
{
    SetLxHttpFactory([] { return std::make_unique<TLxNetHttpClient>(); });
    SetLxHttpAvailableCheck([] { return QSslSocket::supportsSsl(); });
}
