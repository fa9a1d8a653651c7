// The proxy list forms, the proxy store (the password never in the clear)
// and the German explanation of transfer errors.

#include "LXCrypt.h"
#include "LxIni.h"
#include "LxNet.h"
#include "LxSecret.h"
#include "Proxy.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Proxy, ServerAndPortFromTheSystemsListForms)
{
    struct TCase {
        const char* List;
        const char* Server;
        int Port;
    };
    const TCase cases[] = {
        { "http=a:80;https=b:443", "b", 443 },
        { "proxy:8080", "proxy", 8080 },
        { "http=a:80;ftp=c:21", "http=a", 0 }, // taken whole; the port is not a number
        { "", "", 0 },
        { "https=nocolon", "", 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.List);
        QString server;
        int port = -1;
        GetProxyServer(QString::fromLatin1(c.List), QStringLiteral("https"), server, port);
        EXPECT_EQ(server, QString::fromLatin1(c.Server));
        EXPECT_EQ(port, c.Port);
    }
}

TEST(Proxy, SystemListFromTheEnvironment)
{
    const QByteArray saved = qgetenv("https_proxy");
    qputenv("https_proxy", "http://user:secret@proxy.intern:3128/");
    EXPECT_EQ(GetProxyInformation(), "proxy.intern:3128");
    if (saved.isNull())
        qunsetenv("https_proxy");
    else
        qputenv("https_proxy", saved);
}

namespace {
// A desktop without a secret store: the helper gives the password back
// enciphered, as movendo-net does then.
class TNoSecretStore final : public TLxSecretStore {
public:
    bool Save(const QString&, const QString& Password, const QString& Key, QString& Cipher) override
    {
        Cipher = LxEncrypt(Password, Key);
        return false;
    }
    bool Remove(const QString&) override { return false; }
};
} // namespace

TEST(Proxy, StoreKeepsThePasswordEncipheredAndReadsDefaults)
{
    SetLxSecretStoreFactory([] { return std::make_unique<TNoSecretStore>(); });
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const QString path = LxCommonStorePath("Arkwell", "MVD");
    EXPECT_EQ(path, "Software\\Arkwell\\Common\\MVD");
    {
        TLxIni store(path, sifRegistry);
        const TProxySettings d = ReadProxySettings(store);
        EXPECT_EQ(d.ProxyType, ptAuto);
        EXPECT_TRUE(d.Server.isEmpty());
        EXPECT_EQ(d.Port, 0);
        TProxySettings typed { ptManual, "proxy.intern", 3128, true, "anna", "Geheim!123" };
        WriteProxySettings(store, typed);
    }
    TLxIni store(path, sifRegistry);
    EXPECT_EQ(store.ReadString("Proxy", "Type", ""), "ptManual");
    const QString cipher = store.ReadString("Proxy", "Password", "");
    EXPECT_FALSE(cipher.isEmpty());
    EXPECT_FALSE(cipher.contains("Geheim"));
    TProxySettings s = ReadProxySettings(store);
    EXPECT_TRUE(s.Password.isEmpty()); // stays enciphered until a transfer needs it
    EXPECT_FALSE(s.PasswordInSecretStore);
    EXPECT_EQ(LxDecrypt(s.PasswordCipher, s.PasswordKey), "Geheim!123");
    EXPECT_EQ(s.Username, "anna");
    EXPECT_TRUE(s.BasicAuthentication);
    EXPECT_EQ(s.Port, 3128);
    // Saving again without a typed password keeps the stored one.
    WriteProxySettings(store, s);
    EXPECT_EQ(store.ReadString("Proxy", "Password", ""), cipher);

    store.WriteString("Proxy", "Type", "ptSomething");
    EXPECT_EQ(ReadProxySettings(store).ProxyType, ptAuto);
    SetLxSecretStoreFactory(nullptr);
}

TEST(Proxy, TransferErrorsExplainedWithTheProxyInMind)
{
    TLxHttpProxy none;
    TLxHttpProxy manual;
    manual.Server = "proxy.intern";
    manual.Port = 3128;
    manual.Password = "Geheim!123";
    TLxHttpProxy noPort = manual;
    noPort.Port = 0;
    QString text;

    HandleIdHttpException(none, ELxHttpError(ELxHttpError::hekOther, "Der Server lehnt ab\r\n"), text);
    EXPECT_EQ(text, "Der Server lehnt ab.");
    HandleIdHttpException(manual, ELxHttpError(ELxHttpError::hekOther, "Keine Verbindung."), text, "Siehe dort.");
    EXPECT_EQ(text, "Keine Verbindung.\r\n\r\nIst Ihre Proxy-Server-Einstellung proxy.intern:3128 korrekt? Siehe dort.");
    HandleIdHttpException(noPort, ELxHttpError(ELxHttpError::hekProxyPortMissing, "x"), text);
    EXPECT_EQ(text, "Es ist der Proxy-Server proxy.intern angegeben. Der Port fehlt jedoch. Entfernen Sie den "
                    "Proxy-Server oder geben einen Port an. "
        + LxDefaultGotoMsg);
    EXPECT_FALSE(text.contains("Geheim"));
}
