#pragma once
// HTTP transfers of the program behind a small interface, and the German
// explanation of a failed transfer.
//
// The resident program never links the network library: its client runs
// each transfer in the helper program "movendo-net" beside it (see
// LxNetHelperClient.h); the helper and the tests use the real client of the
// "lxlib_net" library. Whoever links a client installs its factory with
// SetLxHttpFactory.
//
// Every transfer is HTTPS with the certificate and host name checked against
// the system's trust store, at most 5 redirects (never to plain HTTP), a size
// limit per request, a time-out when nothing arrives for 30 seconds and an
// overall limit: small files (Get, Head) end after 2 minutes, downloads
// (GetToFile) when after the first minute less than 10 KB a second have
// arrived on average.

#include "LXUtil.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The proxy a client uses. Auto: the system's proxy for each address (the
// "https_proxy"/"no_proxy" environment on Linux).
struct TLxHttpProxy {
    bool Auto = false;
    QString Server;
    int Port = 0;
    bool BasicAuthentication = false;
    QString Username;
    // The password: given in the clear (typed in this run), or as stored:
    // enciphered with its key. Only the transferring program deciphers it.
    QString Password;
    QString PasswordCipher;
    QString PasswordKey;
    // Not empty: the password lies in the desktop's secret store under this
    // name, and the transferring program takes it from there.
    QString SecretAccount;
};

// A failed transfer. The message is the German text for the user; it never
// holds the proxy password.
class ELxHttpError : public ELxError {
public:
    enum TKind {
        hekOther,
        hekProxyPortMissing, // a proxy server without a port
        hekTls, // the server's certificate was refused
        hekTooLarge, // the reply exceeded its size limit
        hekTimeout, // nothing arrived for too long
        hekRedirect, // a redirect to plain HTTP or too many redirects
        hekHttpStatus, // the server answered with an error status
        hekChecksum, // the download does not match its announced checksum
        hekTooSlow, // the overall limit of the transfer was reached
        hekCancelled, // the user cancelled the transfer
    };
    ELxHttpError(TKind Kind, const QString& Message, int HttpStatus = 0)
        : ELxError(Message)
        , FKind(Kind)
        , FHttpStatus(HttpStatus)
    {
    }
    TKind Kind() const { return FKind; }
    int HttpStatus() const { return FHttpStatus; }

private:
    TKind FKind;
    int FHttpStatus;
};

// The limits of the version file and the contact data.
constexpr qint64 LxHttpSmallFileLimit = 1024 * 1024;
constexpr int LxHttpMaxRedirects = 5;
constexpr int LxHttpStallTimeoutMs = 30000;
// The overall limits: the whole transfer of a small file; the average rate a
// download must keep after its first minute.
constexpr int LxHttpSmallFileDeadlineMs = 2 * 60 * 1000;
constexpr qint64 LxHttpMinDownloadRate = 10 * 1024;
constexpr int LxHttpMinRateAfterMs = 60 * 1000;
// The most characters of a text from the server (a reason phrase, a version,
// an address line) that reach a window.
constexpr int LxServerTextMax = 300;

// The German texts of the overall limit and of a cancelled transfer.
QString LxHttpTooSlowText(const QString& Host);
QString LxHttpCancelledText();

class TLxHttpClient {
public:
    virtual ~TLxHttpClient() = default;

    TLxHttpProxy Proxy;
    int MaxRedirects = LxHttpMaxRedirects;
    // Given up when nothing arrives for this long.
    int StallTimeoutMs = LxHttpStallTimeoutMs;
    // The overall limits (0: none): Get and Head end after DeadlineMs; a
    // GetToFile ends when, after MinRateAfterMs, fewer than
    // MinBytesPerSecond have arrived per second on average.
    int DeadlineMs = LxHttpSmallFileDeadlineMs;
    qint64 MinBytesPerSecond = LxHttpMinDownloadRate;
    int MinRateAfterMs = LxHttpMinRateAfterMs;
    // The transfer begins with this expected total (-1: unknown), and so
    // many bytes have arrived.
    std::function<void(qint64 Total)> OnWorkBegin;
    std::function<void(qint64 Done)> OnWork;

    // The reply's body; throws ELxHttpError. MaxSize: the limit in bytes.
    virtual QByteArray Get(const QString& Url, qint64 MaxSize) = 0;
    // Writes the body into FileName (created new or emptied).
    virtual void GetToFile(const QString& Url, const QString& FileName, qint64 MaxSize) = 0;
    // The length the server states for Url, -1 when it states none.
    virtual qint64 Head(const QString& Url) = 0;
    // Enciphers a text (the proxy password) with LxEncrypt under Key; done
    // where the cipher library is loaded anyway (the transferring program).
    virtual QString Encipher(const QString& Text, const QString& Key);
    // The address of the last request made (after redirects).
    const QString& LastUrl() const { return FLastUrl; }

    // Cancels the running transfer (from a handler while it runs, such as
    // the user's answer to a question); it and every later one of this
    // client end with hekCancelled.
    void Cancel();
    bool Cancelled() const { return FCancelled; }

protected:
    // Throws hekCancelled after Cancel.
    void CheckCancelled() const;
    QString FLastUrl;
    // What Cancel does to the running transfer (set while one runs).
    std::function<void()> FOnCancel;

private:
    bool FCancelled = false;
};

using TLxHttpFactory = std::function<std::unique_ptr<TLxHttpClient>()>;
// Installs the client of this program (nullptr: none).
void SetLxHttpFactory(TLxHttpFactory Factory);
// A new client; throws ELxHttpError when the program has none.
std::unique_ptr<TLxHttpClient> CreateLxHttpClient();
// The program can make HTTPS transfers (a client and its TLS back end).
bool LxHttpAvailable();
void SetLxHttpAvailableCheck(std::function<bool()> Check);

// Hands a downloaded file to the desktop's opener (an installer package
// opens in the software installer); it is never given an execute bit nor
// run directly. False with the German reason.
bool LxOpenDownloaded(const QString& FileName, QString& Error);

// For tests only: a certificate authority (PEM file) trusted besides the
// system's. Production code never sets it.
void SetLxHttpTestCaFile(const QString& FileName);
QString LxHttpTestCaFile();

// The TLS set-up of every HTTPS transfer: certificates and host names are
// checked, redirects capped and kept on HTTPS, the stall time-out and the
// overall limits set.
void InitSSL(TLxHttpClient& Http);

inline const QString LxDefaultGotoMsg = QStringLiteral("Die Proxy-Einstellungen finden Sie in den Systemeinstellungen.");

// The German explanation of a failed transfer with the client's proxy in
// mind; GotoMsg says where the proxy settings are.
void HandleIdHttpException(
    const TLxHttpClient& Http, const std::exception& E, QString& ErrorText, const QString& GotoMsg = QString());
void HandleIdHttpException(
    const TLxHttpProxy& Proxy, const std::exception& E, QString& ErrorText, const QString& GotoMsg = QString());
