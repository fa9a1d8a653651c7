#pragma once
// The proxy settings: their store, reading them once per run and applying
// them to an HTTP client. The dialog is TProxyDlg (online/ProxyDlg.h).

#include "CustomIniFile.h"
#include "LxIndy.h"

#include <QString>

#include <functional>
#include <memory>

enum TProxyType { ptNone, ptAuto, ptManual };

QString ProxyTypeToStr(TProxyType Value);
TProxyType StrToProxyType(const QString& Text, TProxyType Default);

struct TProxySettings {
    TProxyType ProxyType = ptAuto;
    QString Server;
    int Port = 0;
    bool BasicAuthentication = false;
    QString Username;
    // A password typed in this run (in the clear, in memory only); empty:
    // the stored one, which lies in the desktop's secret store or, where
    // there is none, enciphered with its key in the store (a 0600 file).
    QString Password;
    QString PasswordCipher;
    QString PasswordKey;
    bool PasswordInSecretStore = false;
    // The name of the password in the secret store (from the store's path).
    QString SecretAccount;
    // Set to remove the stored password, wherever it lies, on the next save.
    bool ForgetPassword = false;

    bool HasStoredPassword() const { return PasswordInSecretStore || !PasswordCipher.isEmpty(); }
};

// The store of the update check and the proxy: "Software\<vendor>\Common\<product>".
QString LxCommonStorePath(const QString& VendorID, const QString& ProductID);

// Opens the store at a key path (the per-user key-value store by default;
// tests may install another).
using TLxStoreFactory = std::function<std::unique_ptr<TCustomIniFile>(const QString& KeyPath)>;
std::unique_ptr<TCustomIniFile> OpenLxStore(const QString& KeyPath);
void SetLxStoreFactory(TLxStoreFactory Factory);

// The settings of this run: read from the store the first time (for this
// vendor and product), kept in memory afterwards.
TProxySettings& GetProxySettings(const QString& VendorID, const QString& ProductID);
// Writes the settings of this run to the store. The password is enciphered
// under a key of its own kept in the store ("PasswordKey", made on first use).
void SaveProxySettings(const QString& VendorID, const QString& ProductID);
// Forgets what was read (tests; a new run).
void ResetProxySettings();

// Reads and writes the values of one store (section "Proxy"). Writing a
// typed password puts it into the desktop's secret store, or, where none
// answers, enciphers it for the store (both through the helper program,
// LxSecret.h) and keeps the result in Settings. With ForgetPassword the
// stored password is removed from both places.
TProxySettings ReadProxySettings(TCustomIniFile& Store);
void WriteProxySettings(TCustomIniFile& Store, TProxySettings& Settings);

// Clears the client's proxy, then sets it from the settings: ptAuto the
// system's proxy, ptManual the fields, ptNone nothing.
void ApplyProxySettings(TLxHttpClient& Http, const TProxySettings& Settings);
