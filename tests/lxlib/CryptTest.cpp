// Encryption of short texts.
#include "LXCrypt.h"

#include "UtilPrint.h"

#include <gtest/gtest.h>

namespace {
const QString Password = QStringLiteral("K3y8Zw2q");

// Demands the same message whatever is wrong, so a wrong password and damaged data look alike to
// the caller. A decryption that succeeds is a failure here.
void ExpectInvalid(const QString& text, const QString& password)
{
    try {
        LxDecrypt(text, password);
        ADD_FAILURE() << "no error for " << qPrintable(text);
    } catch (const ELxCryptError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid data"));
    }
}
} // namespace

TEST(Crypt, RoundTrip)
{
    // The last text has a character that takes two UTF-16 units. plain.size() counts units, so the
    // length below still fits; for geheim it is 16 + 12 + 16 = 44 bytes.
    for (const QString& plain : { QString(), QStringLiteral("geheim"), QStringLiteral("Päßwört € 𝄞 \"x\"\r\n") }) {
        const QString cipher = LxEncrypt(plain, Password);
        EXPECT_EQ(LxDecrypt(cipher, Password), plain);
        // Salt, UTF-16 text and tag.
        EXPECT_EQ(QByteArray::fromBase64(cipher.toLatin1()).size(), 16 + 2 * plain.size() + 16);
    }
}

TEST(Crypt, SaltMakesEachTextDifferent)
{
    const QString a = LxEncrypt(QStringLiteral("geheim"), Password);
    const QString b = LxEncrypt(QStringLiteral("geheim"), Password);
    EXPECT_NE(a, b);
    const QByteArray salt(16, '\x5a');
    EXPECT_EQ(LxEncrypt(QStringLiteral("geheim"), Password, salt), LxEncrypt(QStringLiteral("geheim"), Password, salt));
    // 20 Base64 characters stand for the first 15 salt bytes. The end of the 16th shares a
    // character with the byte after it, so the comparison stops earlier.
    EXPECT_TRUE(
        LxEncrypt(QStringLiteral("geheim"), Password, salt).startsWith(QString::fromLatin1(salt.toBase64().left(20))));
}

TEST(Crypt, WrongPasswordOrAlteredTextIsInvalidData)
{
    const QString cipher = LxEncrypt(QStringLiteral("proxy-passwort"), Password);
    ExpectInvalid(cipher, QStringLiteral("K3y8Zw2Q"));
    ExpectInvalid(cipher, QString());

    // 14 characters give 16 + 28 + 16 = 60 bytes, so offset 20 lies in the ciphertext and the last
    // one, 59, in the tag.
    const QByteArray raw = QByteArray::fromBase64(cipher.toLatin1());
    // One flipped bit in the salt, the ciphertext and the tag.
    for (qsizetype at : { qsizetype(0), qsizetype(20), raw.size() - 1 }) {
        QByteArray altered = raw;
        altered[at] = char(altered[at] ^ 0x01);
        ExpectInvalid(QString::fromLatin1(altered.toBase64()), Password);
    }
    ExpectInvalid(QString::fromLatin1(raw.left(raw.size() - 2).toBase64()), Password); // cut short
    ExpectInvalid(QString::fromLatin1(raw.left(31).toBase64()), Password); // shorter than salt and tag
    ExpectInvalid(QString(), Password);
    ExpectInvalid(QStringLiteral("kein base64!"), Password);
}
