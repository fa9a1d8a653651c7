/*
 * Lets GoogleTest print QString and QStringList as quoted text; being static, each including
 * source file gets its own copy without link clashes.
 */
#pragma once
// Readable Qt strings in test failure messages.

#include <QString>
#include <QStringList>

#include <ostream>

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

[[maybe_unused]] static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}
