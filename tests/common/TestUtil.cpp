/*
 * Moves whole files and UTF-16 text between tests and disk; failure shows in the return value: an
 * empty array, which an empty file gives too, or false.
 */
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestUtil {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

QByteArray Utf16LeWithBom(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Low byte first: U+20AC becomes AC 20.
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}

} // namespace TestUtil
