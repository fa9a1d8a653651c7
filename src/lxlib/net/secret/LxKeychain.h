#pragma once
// The desktop's secret store (the Secret Service of GNOME Keyring or
// KeePassXC, KWallet) through QtKeychain, for the proxy password. Only the
// helper program "movendo-net" links it: the resident program asks the
// helper over its line (request "secret", see LxSecret.h) and never holds a
// stored password itself.
//
// No password passes through a message or an error text of these functions.

#include "LxIndy.h"

#include <QJsonObject>
#include <QString>

namespace LxKeychain {
// How long a store may take to answer (it may ask the user to unlock it).
constexpr int kWriteTimeoutMs = 120000;
constexpr int kReadTimeoutMs = 30000;

// Keeps Password under Account. False when no store answered or it refused.
bool Write(const QString& Account, const QString& Password, int TimeoutMs = kWriteTimeoutMs);
// The password under Account; false when there is none or no store answered.
bool Read(const QString& Account, QString& Password, int TimeoutMs = kReadTimeoutMs);
// Removes the password under Account; true when none is there afterwards
// (also when there was none). False when no store answered.
bool Remove(const QString& Account, int TimeoutMs = kReadTimeoutMs);
} // namespace LxKeychain

// The helper's request {"method":"secret", "action":..., "account":...}:
//   "save" with "text" (the password) and "key": into the store, answered
//     {"place":"store"}; where no store answers, enciphered under the key
//     for the settings file instead: {"place":"file","cipher":...};
//   "remove": out of the store, answered {"removed":true|false}.
// Fills Answer and returns true for a request of this kind.
bool LxSecretRequest(const QJsonObject& Request, QJsonObject& Answer);

// Before a transfer: a proxy whose password lies in the store gets it.
void LxSecretFillProxy(TLxHttpProxy& Proxy);
