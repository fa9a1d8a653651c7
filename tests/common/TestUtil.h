#pragma once
// Small helpers for tests that work on real files.

#include <QByteArray>
#include <QString>

namespace TestUtil {
QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& data); // creates parent folders
QByteArray Utf16LeWithBom(const QString& text); // FF FE + UTF-16LE
} // namespace TestUtil
