/*
 * Keeps the proxy settings of a run in memory, moves them to and from the "Proxy" section of a
 * store and copies them to an HTTP client. GetProxySettings reads the store once and returns a
 * reference; callers change the settings through it, and SaveProxySettings writes that same object
 * back. A typed password goes through the secret store on saving, which yields either a flag or a
 * cipher with its key. ApplyProxySettings passes on whichever form is there.
 */
#include "Proxy.h"

#include "LxIni.h"
#include "LxNet.h"
#include "LxSecret.h"

#include <QRandomGenerator>

namespace {
const QString SecProxy = QStringLiteral("Proxy");
const QString KeyServer = QStringLiteral("Server");
const QString KeyPort = QStringLiteral("Port");
const QString KeyType = QStringLiteral("Type");
const QString KeyPassword = QStringLiteral("Password");
const QString KeyUsername = QStringLiteral("Username");
const QString KeyBasicAuth = QStringLiteral("ProxyBasicAuthentication");
const QString KeyPasswordKey = QStringLiteral("PasswordKey");
const QString KeyPasswordInSecretStore = QStringLiteral("PasswordInSecretStore");

// Derived from the store's file name, for example "F" gives "F\Proxy". A store under another file
// name therefore has another account.
QString SecretAccountOf(const TCustomIniFile& Store) { return Store.FileName() + QStringLiteral("\\") + SecProxy; }

TLxStoreFactory& StoreFactory()
{
    static TLxStoreFactory f;
    return f;
}

struct TRunSettings {
    // Set at the first attempt to read, whether or not it succeeds.
    bool Loaded = false;
    TProxySettings Settings;
};
TRunSettings& Run()
{
    static TRunSettings r;
    return r;
}

QString NewPasswordKey()
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString key;
    // sizeof counts the closing null, so 63 - 1 = 62 characters are in play and bounded() gives 0
    // to 61.
    for (int i = 0; i < 24; ++i)
        key += QLatin1Char(chars[QRandomGenerator::system()->bounded(int(sizeof(chars) - 1))]);
    return key;
}
} // namespace

QString ProxyTypeToStr(TProxyType Value)
{
    switch (Value) {
    case ptNone:
        return QStringLiteral("ptNone");
    case ptAuto:
        return QStringLiteral("ptAuto");
    case ptManual:
        return QStringLiteral("ptManual");
    }
    // Reached only for a number outside the enum; it is written as the automatic setting.
    return QStringLiteral("ptAuto");
}

TProxyType StrToProxyType(const QString& Text, TProxyType Default)
{
    // Compares with the texts ProxyTypeToStr writes, so both directions stay in step. "PTMANUAL"
    // gives ptManual, an empty text gives Default.
    for (TProxyType t : { ptNone, ptAuto, ptManual })
        if (Text.compare(ProxyTypeToStr(t), Qt::CaseInsensitive) == 0)
            return t;
    return Default;
}

QString LxCommonStorePath(const QString& VendorID, const QString& ProductID)
{
    return QStringLiteral("Software\\") + VendorID + QStringLiteral("\\Common\\") + ProductID;
}

std::unique_ptr<TCustomIniFile> OpenLxStore(const QString& KeyPath)
{
    if (StoreFactory())
        return StoreFactory()(KeyPath);
    return std::make_unique<TLxIni>(KeyPath, sifRegistry);
}

void SetLxStoreFactory(TLxStoreFactory Factory) { StoreFactory() = std::move(Factory); }

TProxySettings ReadProxySettings(TCustomIniFile& Store)
{
    TProxySettings s;
    s.Server = Store.ReadString(SecProxy, KeyServer, QString());
    s.Port = Store.ReadInteger(SecProxy, KeyPort, 0);
    // A store without a type, such as a new one, means ptAuto.
    s.ProxyType = StrToProxyType(Store.ReadString(SecProxy, KeyType, QString()), ptAuto);
    s.Username = Store.ReadString(SecProxy, KeyUsername, QString());
    s.BasicAuthentication = Store.ReadBool(SecProxy, KeyBasicAuth, false);
    s.PasswordCipher = Store.ReadString(SecProxy, KeyPassword, QString());
    s.PasswordKey = Store.ReadString(SecProxy, KeyPasswordKey, QString());
    s.PasswordInSecretStore = Store.ReadBool(SecProxy, KeyPasswordInSecretStore, false);
    // Not a stored value: it is worked out again at each read and write. Password is left empty,
    // since the store holds only the cipher.
    s.SecretAccount = SecretAccountOf(Store);
    return s;
}

void WriteProxySettings(TCustomIniFile& Store, TProxySettings& Settings)
{
    Store.WriteString(SecProxy, KeyServer, Settings.Server);
    Store.WriteInteger(SecProxy, KeyPort, Settings.Port);
    Store.WriteString(SecProxy, KeyType, ProxyTypeToStr(Settings.ProxyType));
    Store.WriteString(SecProxy, KeyUsername, Settings.Username);
    Store.WriteBool(SecProxy, KeyBasicAuth, Settings.BasicAuthentication);
    // Must be set before the secret store is asked, because both Save and Remove use it.
    Settings.SecretAccount = SecretAccountOf(Store);
    bool removeFromSecretStore = false;
    // Forgetting wins over a typed password. The flag is cleared here so that the next save does
    // not remove again. With neither, the cipher, key and flag already in Settings are written
    // back unchanged.
    if (Settings.ForgetPassword) {
        Settings.ForgetPassword = false;
        Settings.Password.clear();
        Settings.PasswordCipher.clear();
        Settings.PasswordKey.clear();
        Settings.PasswordInSecretStore = false;
        removeFromSecretStore = true;
    } else if (!Settings.Password.isEmpty()) {
        // The key already in the store is used again; a new one is made only when there is none.
        QString key = Store.ReadString(SecProxy, KeyPasswordKey, QString());
        if (key.isEmpty())
            key = NewPasswordKey();
        QString cipher;
        Settings.PasswordInSecretStore = CreateLxSecretStore()->Save(Settings.SecretAccount, Settings.Password, key, cipher);
        Settings.PasswordCipher = cipher;
        // A key is worth keeping only beside a cipher. When the secret store took the password,
        // the empty key makes the code below delete "PasswordKey".
        Settings.PasswordKey = Settings.PasswordInSecretStore ? QString() : key;
    }
    Store.WriteString(SecProxy, KeyPassword, Settings.PasswordCipher);
    if (Settings.PasswordKey.isEmpty())
        Store.DeleteKey(SecProxy, KeyPasswordKey);
    else
        Store.WriteString(SecProxy, KeyPasswordKey, Settings.PasswordKey);
    Store.WriteBool(SecProxy, KeyPasswordInSecretStore, Settings.PasswordInSecretStore);
    // The file is clean before the secret store is asked: a helper that
    // cannot run leaves no password behind in the file.
    Store.UpdateFile();
    if (removeFromSecretStore)
        CreateLxSecretStore()->Remove(Settings.SecretAccount);
}

TProxySettings& GetProxySettings(const QString& VendorID, const QString& ProductID)
{
    TRunSettings& r = Run();
    if (!r.Loaded) {
        // Set before reading, so a store that cannot be read is not tried again at each call; the
        // run goes on with the defaults. Once this is set, the vendor and product of later calls
        // have no effect.
        r.Loaded = true;
        try {
            auto store = OpenLxStore(LxCommonStorePath(VendorID, ProductID));
            r.Settings = ReadProxySettings(*store);
        } catch (const std::exception&) {
            r.Settings = TProxySettings();
        }
    }
    return r.Settings;
}

void SaveProxySettings(const QString& VendorID, const QString& ProductID)
{
    auto store = OpenLxStore(LxCommonStorePath(VendorID, ProductID));
    // If nothing was read in this run, GetProxySettings first loads the stored values, so saving
    // does not overwrite them with defaults.
    WriteProxySettings(*store, GetProxySettings(VendorID, ProductID));
}

// Assigns to the same object, so references from GetProxySettings stay valid but show defaults
// until the next call reads the store.
void ResetProxySettings() { Run() = TRunSettings(); }

void ApplyProxySettings(TLxHttpClient& Http, const TProxySettings& Settings)
{
    // Starts from an empty proxy, so nothing of an earlier type remains, such as a password after
    // a change to ptNone.
    Http.Proxy = TLxHttpProxy();
    switch (Settings.ProxyType) {
    case ptAuto: {
        // The client asks the system for each address (no_proxy included).
        Http.Proxy.Auto = true;
        break;
    }
    case ptManual:
        Http.Proxy.Server = Settings.Server;
        Http.Proxy.Port = Settings.Port;
        Http.Proxy.BasicAuthentication = Settings.BasicAuthentication;
        Http.Proxy.Username = Settings.Username;
        Http.Proxy.Password = Settings.Password;
        Http.Proxy.PasswordCipher = Settings.PasswordCipher;
        Http.Proxy.PasswordKey = Settings.PasswordKey;
        // The account is passed on only when the password lies there; otherwise the client gets an
        // empty account beside the cipher and key.
        if (Settings.PasswordInSecretStore)
            Http.Proxy.SecretAccount = Settings.SecretAccount;
        break;
    case ptNone:
        break;
    }
}
