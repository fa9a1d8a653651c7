/*
 * Encrypts a text under a password with AES-256-GCM and turns it back. Both directions derive key
 * and nonce from password and salt, so the result carries only salt, ciphertext and tag, in that
 * order, as one Base64 string. Decryption cuts the parts out by their fixed sizes and returns text
 * only when the tag matches. Neither the sizes nor the iteration count are stored, so changing one
 * makes existing texts unreadable.
 */
#include "LXCrypt.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int KeySize = 32;
constexpr int NonceSize = 12;

QByteArray Utf16LeBytes(const QString& s)
{
    QByteArray bytes;
    bytes.reserve(s.size() * 2);
    for (QChar c : s) {
        // Low byte first on any machine: "€" (U+20AC) becomes AC 20. Another order would change
        // the derived key as well as the text.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Key and nonce from one derivation: every salt gives its own key, so a
// key never enciphers two texts.
QByteArray DeriveKeyAndNonce(const QString& Password, const QByteArray& Salt)
{
    const QByteArray pw = Utf16LeBytes(Password);
    // One run yields 44 bytes: the first 32 are the key, the last 12 the nonce.
    QByteArray out(KeySize + NonceSize, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(Salt.constData()),
            int(Salt.size()), LxCryptIterations, EVP_sha256(), int(out.size()),
            reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw ELxCryptError();
    return out;
}

using TCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* U(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* U(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

} // namespace

QString LxEncrypt(const QString& AText, const QString& APassword)
{
    QByteArray salt(LxCryptSaltSize, '\0');
    if (RAND_bytes(U(salt), int(salt.size())) != 1)
        throw ELxError(QStringLiteral("Der Zufallsgenerator des Systems steht nicht zur Verfügung."));
    return LxEncrypt(AText, APassword, salt);
}

// A salt must not serve two texts under one password: key and nonce would both repeat, which
// breaks GCM's protection.
QString LxEncrypt(const QString& AText, const QString& APassword, const QByteArray& Salt)
{
    if (Salt.size() != LxCryptSaltSize)
        throw ELxCryptError();
    const QByteArray kn = DeriveKeyAndNonce(APassword, Salt);
    const QByteArray plain = Utf16LeBytes(AText);
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(LxCryptTagSize, '\0');

    TCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int total = 0;
    // The nonce length has to be set before the nonce; the second init keeps the chosen cipher and
    // adds key and nonce.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, U(kn), U(kn) + KeySize) == 1;
    // An empty text skips the update, yet the final call still completes a tag, so the result is
    // salt and tag alone.
    if (ok && !plain.isEmpty()) {
        ok = EVP_EncryptUpdate(ctx.get(), U(cipher), &len, U(plain), int(plain.size())) == 1;
        total = len;
    }
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), U(cipher) + total, &len) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, LxCryptTagSize, U(tag)) == 1;
    if (!ok)
        throw ELxCryptError();
    return QString::fromLatin1((Salt + cipher + tag).toBase64());
}

QString LxDecrypt(const QString& AText, const QString& APassword)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(AText.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ELxCryptError();
    const QByteArray& data = *decoded;
    // Two bytes per UTF-16 unit make the ciphertext even: 10 bytes between salt and tag can be
    // five units, 9 cannot be a text.
    if (data.size() < LxCryptSaltSize + LxCryptTagSize || (data.size() - LxCryptSaltSize - LxCryptTagSize) % 2 != 0)
        throw ELxCryptError();
    const QByteArray salt = data.left(LxCryptSaltSize);
    QByteArray tag = data.right(LxCryptTagSize);
    const QByteArray cipher = data.mid(LxCryptSaltSize, data.size() - LxCryptSaltSize - LxCryptTagSize);
    const QByteArray kn = DeriveKeyAndNonce(APassword, salt);
    QByteArray plain(cipher.size(), '\0');

    TCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, U(kn), U(kn) + KeySize) == 1;
    if (ok && !cipher.isEmpty()) {
        ok = EVP_DecryptUpdate(ctx.get(), U(plain), &len, U(cipher), int(cipher.size())) == 1;
        total = len;
    }
    // The final call compares the tag, so the tag must be set before it. A wrong password or a
    // changed byte fails here, and plain is discarded.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, LxCryptTagSize, U(tag)) == 1
        && EVP_DecryptFinal_ex(ctx.get(), U(plain) + total, &len) == 1;
    if (!ok)
        throw ELxCryptError();

    QString text(plain.size() / 2, Qt::Uninitialized);
    // The uchar casts stop sign extension: the bytes FC 00 must give 00FC, not FFFC.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(ushort(uchar(plain[2 * i]) | (ushort(uchar(plain[2 * i + 1])) << 8)));
    return text;
}
