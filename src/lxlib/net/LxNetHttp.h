#pragma once
// The HTTP client on the network library: what the helper program and the
// tests use. Everything the interface promises (certificates against the
// system's trust store, redirects capped and kept on HTTPS, size limits, the
// stall time-out, German error texts) is done here.

#include "LxIndy.h"

class TLxNetHttpClient final : public TLxHttpClient {
public:
    QByteArray Get(const QString& Url, qint64 MaxSize) override;
    void GetToFile(const QString& Url, const QString& FileName, qint64 MaxSize) override;
    qint64 Head(const QString& Url) override;
    QString Encipher(const QString& Text, const QString& Key) override;

    // A certificate authority trusted besides the system's (tests only; see
    // SetLxHttpTestCaFile, which is the default).
    QString TestCaFile = LxHttpTestCaFile();

private:
    enum TMethod { mGet, mHead };
    // Runs one request; Sink gets the body as it arrives (nullptr: collect
    // into the result).
    QByteArray Run(TMethod Method, const QString& Url, qint64 MaxSize, class QIODevice* Sink, qint64* Length);
};

// The proxy password in the clear: the one given, else the stored one
// deciphered (empty when that fails).
QString LxProxyPassword(const TLxHttpProxy& Proxy);

// Installs TLxNetHttpClient as the program's client.
void InstallLxNetHttp();
