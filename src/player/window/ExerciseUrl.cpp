/*
 * Translates both ways between the files of an exercise's folder and the addresses its pages use.
 * ExerciseFileForUrl admits an address through IsExerciseUrl and resolves its path under Root;
 * ExerciseUrlForFile keeps only the file's name, so the way back works when Root is that file's
 * own folder.
 */
#include "ExerciseUrl.h"

#include <QDir>
#include <QFileInfo>

bool IsExerciseUrl(const QUrl& Url)
{
    return Url.scheme() == QLatin1String(ExerciseScheme) && Url.host() == QLatin1String(ExerciseHost)
        && Url.port() == -1 && Url.userInfo().isEmpty();
}

QString ExerciseFileForUrl(const QUrl& Url, const QString& Root)
{
    if (!IsExerciseUrl(Url) || Root.isEmpty())
        return QString();
    const QString rootCanonical = QFileInfo(Root).canonicalFilePath();
    if (rootCanonical.isEmpty() || !QFileInfo(rootCanonical).isDir())
        return QString();
    // The URL's path is normalised already ("/../" cannot climb above the
    // root); what it names is resolved, links included, and must still lie
    // inside the root.
    const QString relative = Url.path(QUrl::FullyDecoded);
    if (relative.contains(QChar(0)) || relative.contains(QLatin1Char('\\')))
        return QString();
    const QString joined = QDir::cleanPath(rootCanonical + QLatin1Char('/') + relative);
    const QString canonical = QFileInfo(joined).canonicalFilePath();
    // The added slash keeps out a neighbour with the same beginning: for the root /a/ex, the file
    // /a/ex2/p.html starts with "/a/ex" but not with "/a/ex/".
    if (canonical.isEmpty() || !canonical.startsWith(rootCanonical + QLatin1Char('/')))
        return QString();
    const QFileInfo target(canonical);
    if (!target.isFile() || !target.isReadable())
        return QString();
    return canonical;
}

QUrl ExerciseUrlForFile(const QString& FileName)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(ExerciseScheme));
    url.setHost(QString::fromLatin1(ExerciseHost));
    url.setPath(QLatin1Char('/') + QFileInfo(FileName).fileName());
    return url;
}
