#pragma once
// Password-based encryption of short texts (a stored proxy password).
// AES-256 in GCM mode; key and nonce come from PBKDF2-HMAC-SHA256 over the
// password's UTF-16 bytes and a random 16-byte salt. The text form is base64
// of salt, ciphertext and the 16-byte authentication tag.

#include "LXUtil.h"

#include <QByteArray>
#include <QString>

// A wrong password, or a text that was altered or cut short.
class ELxCryptError : public ELxError {
public:
    ELxCryptError()
        : ELxError(QStringLiteral("Invalid data"))
    {
    }
};

constexpr int LxCryptSaltSize = 16;
constexpr int LxCryptTagSize = 16;
// The texts are short and read rarely (once per online check); the count keeps
// a guess at the password costly without freezing the window noticeably.
constexpr int LxCryptIterations = 100000;

QString LxEncrypt(const QString& AText, const QString& APassword);
// With a given salt of LxCryptSaltSize bytes (repeatable output for tests).
QString LxEncrypt(const QString& AText, const QString& APassword, const QByteArray& Salt);
// Throws ELxCryptError for a wrong password or an altered text.
QString LxDecrypt(const QString& AText, const QString& APassword);
