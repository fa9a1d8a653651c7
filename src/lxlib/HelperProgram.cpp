/*
 * Looks for a helper program beside the executable first, then in the installation's library
 * folder; isFile keeps a folder of the same name from matching.
 */
#include "HelperProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString FindHelperProgram(const QString& Name, const QString& ExeDir)
{
    const QDir dir(ExeDir.isEmpty() ? QCoreApplication::applicationDirPath() : ExeDir);
    const QString beside = dir.filePath(Name);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral("../lib/movendo/") + Name));
    if (QFileInfo(installed).isFile())
        return installed;
    return beside;
}
