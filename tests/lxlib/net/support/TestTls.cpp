/*
 * Makes key pairs and X.509 certificates with OpenSSL and hands them out as PEM text. The TTestPki
 * constructor creates a self-signed authority and writes its certificate, without the key, to a
 * file that a client can be told to trust. Issue reads the authority back from its PEM text and
 * signs a server certificate with it, while SelfSigned leaves the authority out. OpenSSL objects
 * live no longer than the call that uses them; what stays is PEM.
 */
#include "TestTls.h"

#include <QFile>
#include <QHostAddress>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {
EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

QByteArray KeyToPem(EVP_PKEY* Key)
{
    // BIO_get_mem_data only lends a pointer into the BIO, so the bytes are copied before the BIO
    // is freed.
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, Key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    QByteArray r(data, int(n));
    BIO_free(b);
    return r;
}

QByteArray CertToPem(X509* Cert)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, Cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    QByteArray r(data, int(n));
    BIO_free(b);
    return r;
}

// The issuer and subject go into the context because extension values can refer to them.
// X509_add_ext stores a copy, which is why the extension is freed here.
void AddExt(X509* Cert, X509* Issuer, int Nid, const char* Value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, Issuer, Cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, Nid, Value);
    if (!ext)
        throw std::runtime_error("extension");
    X509_add_ext(Cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Issuer/IssuerKey null: the certificate signs itself.
TTestCert Make(const QString& CommonName, const QStringList& Names, bool IsCa, int DaysValid, X509* Issuer,
    EVP_PKEY* IssuerKey)
{
    static long serial = 1;
    EVP_PKEY* key = NewKey();
    X509* cert = X509_new();
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // 30 gives a span from an hour ago to 30 days ahead; -1 gives one from 31 days ago to
    // yesterday.
    if (DaysValid >= 0) {
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), long(DaysValid) * 86400);
    } else {
        X509_gmtime_adj(X509_getm_notBefore(cert), long(DaysValid - 30) * 86400);
        X509_gmtime_adj(X509_getm_notAfter(cert), long(DaysValid) * 86400);
    }
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    const QByteArray cn = CommonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // Without an issuer the certificate's own subject is copied as issuer, so the subject must be
    // filled in before.
    X509* issuer = Issuer ? Issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(issuer));
    if (IsCa) {
        AddExt(cert, issuer, NID_basic_constraints, "critical,CA:TRUE");
        AddExt(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExt(cert, issuer, NID_basic_constraints, "CA:FALSE");
        QStringList alt;
        for (const QString& n : Names)
            alt << (QHostAddress(n).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + n;
        AddExt(cert, issuer, NID_subject_alt_name, alt.join(QLatin1Char(',')).toLatin1().constData());
        AddExt(cert, issuer, NID_ext_key_usage, "serverAuth");
    }
    // The signature covers the fields and extensions, so it comes after all of them.
    X509_sign(cert, IssuerKey ? IssuerKey : key, EVP_sha256());
    TTestCert r { CertToPem(cert), KeyToPem(key) };
    X509_free(cert);
    EVP_PKEY_free(key);
    return r;
}

X509* ParseCert(const QByteArray& Pem)
{
    BIO* b = BIO_new_mem_buf(Pem.constData(), int(Pem.size()));
    X509* c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return c;
}

EVP_PKEY* ParseKey(const QByteArray& Pem)
{
    BIO* b = BIO_new_mem_buf(Pem.constData(), int(Pem.size()));
    EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return k;
}
} // namespace

TTestPki::TTestPki(const QString& Folder)
{
    FCa = Make(QStringLiteral("Movendo Test CA"), {}, true, 30, nullptr, nullptr);
    FCaFile = Folder + QStringLiteral("/test-ca.pem");
    QFile f(FCaFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(FCa.CertPem) != FCa.CertPem.size())
        throw std::runtime_error("cannot write the test CA");
}

TTestCert TTestPki::Issue(const QStringList& Names, int DaysValid) const
{
    // Make does not take over the issuer's objects, so they are freed here.
    X509* ca = ParseCert(FCa.CertPem);
    EVP_PKEY* key = ParseKey(FCa.KeyPem);
    TTestCert r = Make(Names.value(0), Names, false, DaysValid, ca, key);
    X509_free(ca);
    EVP_PKEY_free(key);
    return r;
}

TTestCert TTestPki::SelfSigned(const QStringList& Names) { return Make(Names.value(0), Names, false, 30, nullptr, nullptr); }
