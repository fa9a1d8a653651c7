#pragma once
// Fixture trees for the catalogue tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace CatTest {

// Writes a file (parent folders are created); UTF-8 text as given.
void Put(const QString& Path, const QByteArray& Data = QByteArray());
// A sidecar file in the settings-file format (UTF-16 with byte-order mark).
void PutSidecar(const QString& Path, const QString& Title, const QString& Extra = QString());
// Makes a symbolic link Link that points to Target.
bool Link(const QString& Target, const QString& Link);
// The paths relative to Root, for readable expectations.
QStringList Relative(const QString& Root, const QStringList& Paths);

// Runs Check as an unprivileged user when the tests run as root (so that
// missing read permissions take effect); otherwise runs it directly.
// Returns what Check returned.
bool RunUnprivileged(const QString& TreeRoot, const std::function<bool()>& Check);

} // namespace CatTest
