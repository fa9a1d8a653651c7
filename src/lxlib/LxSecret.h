#pragma once
// The proxy password in the desktop's secret store. The resident program
// does not speak to the store: the helper program "movendo-net" does (its
// request "secret"), so the resident program links nothing for it. Where no
// store answers, the helper gives the password back enciphered, and the
// settings file (mode 0600) keeps that form.

#include <QString>

#include <functional>
#include <memory>

class TLxSecretStore {
public:
    virtual ~TLxSecretStore() = default;
    // Keeps Password under Account. True when the desktop's secret store
    // took it; false when none answered: Cipher is then Password enciphered
    // under Key. Throws ELxError when the helper cannot be run.
    virtual bool Save(const QString& Account, const QString& Password, const QString& Key, QString& Cipher) = 0;
    // Removes the password under Account from the secret store; true when
    // none is there afterwards, false when no store answered.
    virtual bool Remove(const QString& Account) = 0;
};

// The store through the helper program (by default "movendo-net" beside the
// program).
class TLxHelperSecretStore final : public TLxSecretStore {
public:
    explicit TLxHelperSecretStore(const QString& Program = QString());
    bool Save(const QString& Account, const QString& Password, const QString& Key, QString& Cipher) override;
    bool Remove(const QString& Account) override;

private:
    QString FProgram;
};

using TLxSecretStoreFactory = std::function<std::unique_ptr<TLxSecretStore>()>;
// Installs the store of this program (nullptr: the helper beside it).
void SetLxSecretStoreFactory(TLxSecretStoreFactory Factory);
std::unique_ptr<TLxSecretStore> CreateLxSecretStore();
