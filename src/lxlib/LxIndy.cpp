/*
 * Keeps the program-wide HTTP client factory and the behaviour that clients share: cancelling,
 * default limits and the German error text. A program installs its factory first; from then on
 * CreateLxHttpClient builds a new client from it on each call and throws while none is installed.
 * Failures travel as ELxHttpError, and HandleIdHttpException turns a caught exception into the
 * text for the user, using the proxy settings to add advice.
 */
#include "LxIndy.h"

namespace {
// Function-local statics are built on first use, so a factory can be installed even while other
// static objects are still being initialised.
TLxHttpFactory& Factory()
{
    static TLxHttpFactory f;
    return f;
}
std::function<bool()>& AvailableCheck()
{
    static std::function<bool()> f;
    return f;
}
QString& TestCa()
{
    static QString s;
    return s;
}
} // namespace

QString TLxHttpClient::Encipher(const QString&, const QString&)
{
    throw ELxHttpError(ELxHttpError::hekOther, QStringLiteral("Das Passwort kann nicht verschlüsselt werden."));
}

QString LxHttpTooSlowText(const QString& Host)
{
    return QStringLiteral("Die Verbindung zum Server %1 ist zu langsam. Bitte versuchen Sie es später noch einmal.")
        .arg(Host);
}

QString LxHttpCancelledText() { return QStringLiteral("Die Übertragung wurde abgebrochen."); }

void TLxHttpClient::Cancel()
{
    // The flag is set before the handler runs, so a CheckCancelled reached from it already throws.
    // Nothing clears it again.
    FCancelled = true;
    if (FOnCancel)
        FOnCancel();
}

void TLxHttpClient::CheckCancelled() const
{
    if (FCancelled)
        throw ELxHttpError(ELxHttpError::hekCancelled, LxHttpCancelledText());
}

void SetLxHttpFactory(TLxHttpFactory F) { Factory() = std::move(F); }

std::unique_ptr<TLxHttpClient> CreateLxHttpClient()
{
    if (!Factory())
        throw ELxHttpError(ELxHttpError::hekOther, QStringLiteral("Dieses Programm kann keine Internet-Verbindung herstellen."));
    return Factory()();
}

bool LxHttpAvailable()
{
    if (!Factory())
        return false;
    // The factory alone is enough when no check is installed.
    return !AvailableCheck() || AvailableCheck()();
}

void SetLxHttpAvailableCheck(std::function<bool()> Check) { AvailableCheck() = std::move(Check); }

void SetLxHttpTestCaFile(const QString& FileName) { TestCa() = FileName; }
QString LxHttpTestCaFile() { return TestCa(); }

bool LxOpenDownloaded(const QString& FileName, QString& Error) { return OpenDocument(FileName, Error); }

void InitSSL(TLxHttpClient& Http)
{
    // Overwrites all five limits, so a caller with its own values must set them afterwards.
    Http.MaxRedirects = LxHttpMaxRedirects;
    Http.StallTimeoutMs = LxHttpStallTimeoutMs;
    Http.DeadlineMs = LxHttpSmallFileDeadlineMs;
    Http.MinBytesPerSecond = LxHttpMinDownloadRate;
    Http.MinRateAfterMs = LxHttpMinRateAfterMs;
}

void HandleIdHttpException(
    const TLxHttpClient& Http, const std::exception& E, QString& ErrorText, const QString& GotoMsg)
{
    HandleIdHttpException(Http.Proxy, E, ErrorText, GotoMsg);
}

void HandleIdHttpException(
    const TLxHttpProxy& Proxy, const std::exception& E, QString& ErrorText, const QString& GotoMsg)
{
    const QString gotoMsg = GotoMsg.isEmpty() ? LxDefaultGotoMsg : GotoMsg;
    const auto* http = dynamic_cast<const ELxHttpError*>(&E);
    const auto* lx = dynamic_cast<const ELxError*>(&E);
    QString addition;
    ErrorText.clear();
    // Only a proxy entered by hand gets advice. A missing port replaces the whole message; other
    // failures keep theirs and get the proxy question appended.
    if (!Proxy.Auto && !Proxy.Server.isEmpty()) {
        if (http && http->Kind() == ELxHttpError::hekProxyPortMissing)
            ErrorText = QStringLiteral("Es ist der Proxy-Server %1 angegeben. Der Port fehlt jedoch. Entfernen Sie den "
                                       "Proxy-Server oder geben einen Port an. ")
                            .arg(Proxy.Server)
                + gotoMsg;
        else
            addition = QStringLiteral("Ist Ihre Proxy-Server-Einstellung %1:%2 korrekt? ")
                           .arg(Proxy.Server)
                           .arg(Proxy.Port)
                + gotoMsg;
    }
    if (ErrorText.isEmpty()) {
        ErrorText = lx ? lx->Message() : QString::fromLocal8Bit(E.what());
        // Line ends go first so that the full stop follows the text: "Fehler\r\n" becomes
        // "Fehler.".
        while (ErrorText.endsWith(QLatin1String("\r\n")))
            ErrorText.chop(2);
        if (!ErrorText.endsWith(QLatin1Char('.')))
            ErrorText += QLatin1Char('.');
    }
    if (!addition.isEmpty())
        ErrorText += QStringLiteral("\r\n\r\n") + addition;
}
