#pragma once
// Certificates made at test time: a certificate authority of the test's own,
// and server certificates it signs (or that sign themselves), as PEM files.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TTestCert {
    QByteArray CertPem;
    QByteArray KeyPem;
};

class TTestPki {
public:
    // Makes the authority; its certificate is written to CaFile().
    explicit TTestPki(const QString& Folder);
    const QString& CaFile() const { return FCaFile; }
    // A server certificate for the names (DNS names or IP addresses),
    // signed by the authority; DaysValid below 0 gives an expired one.
    TTestCert Issue(const QStringList& Names, int DaysValid = 30) const;
    // A certificate that signs itself (no authority vouches for it).
    static TTestCert SelfSigned(const QStringList& Names);

private:
    QString FCaFile;
    TTestCert FCa;
};
