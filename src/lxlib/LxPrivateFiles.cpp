/*
 * Creates files and folders that only their owner may use, setting modes explicitly rather than
 * relying on the umask. OpenPrivateFile does the work for files: CreatePrivateFile calls it for a
 * new file, and PreparePrivateFile calls that one when stat finds nothing. On Unix the POSIX calls
 * are used directly, elsewhere Qt's own. Failures are reported by a false result.
 */
#include "LxPrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool ForcePrivateDirectories(const QString& Dir)
{
    if (Dir.isEmpty())
        return false;
    // Absolute and without "..", so the loop below can build each prefix from the root downwards.
    const QString dir = QDir::cleanPath(QDir::current().absoluteFilePath(Dir));
    if (QFileInfo(dir).isDir())
        return true;
#ifdef Q_OS_UNIX
    // From the top down, so every folder made here is private from the start.
    const QStringList parts = dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        if (QFileInfo(path).isDir())
            continue;
        const QByteArray p = QFile::encodeName(path);
        if (::mkdir(p.constData(), S_IRWXU) != 0) {
            // Another process may have made the folder between the check and mkdir; that counts as
            // success.
            if (errno == EEXIST && QFileInfo(path).isDir())
                continue;
            return false;
        }
        // The umask may have taken bits the owner needs.
        ::chmod(p.constData(), S_IRWXU);
    }
    return QFileInfo(dir).isDir();
#else
    return QDir().mkpath(dir);
#endif
}

bool MakePrivate(QFileDevice& File)
{
#ifdef Q_OS_UNIX
    // A file that is not open has handle -1 and gives false.
    return File.handle() >= 0 && ::fchmod(File.handle(), S_IRUSR | S_IWUSR) == 0;
#else
    return File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

bool OpenPrivateFile(QFile& File, QIODevice::OpenMode Mode)
{
#ifdef Q_OS_UNIX
    int flags = O_CLOEXEC | O_CREAT | ((Mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY);
    // open() carries out NewOnly and Truncate here, so both are taken out of the mode handed to
    // QFile below.
    if (Mode & QIODevice::NewOnly)
        flags |= O_EXCL;
    if (Mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    if (Mode & QIODevice::Append)
        flags |= O_APPEND;
    const int fd = ::open(QFile::encodeName(File.fileName()).constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // A file that was there keeps its mode on open: tighten it first.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0
        || !File.open(fd, Mode & ~(QIODevice::NewOnly | QIODevice::Truncate), QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    if (!File.open(Mode))
        return false;
    MakePrivate(File);
    return true;
#endif
}

bool CreatePrivateFile(const QString& FileName)
{
    QFile f(FileName);
    return OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool PreparePrivateFile(const QString& FileName)
{
#ifdef Q_OS_UNIX
    const QByteArray p = QFile::encodeName(FileName);
    struct stat st;
    if (::stat(p.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return false;
        // For example 0640 has the group's read bit and becomes 0600, while 0400 has no bits for
        // others and stays 0400.
        return (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::chmod(p.constData(), S_IRUSR | S_IWUSR) == 0;
    }
    return CreatePrivateFile(FileName);
#else
    return QFileInfo::exists(FileName) || CreatePrivateFile(FileName);
#endif
}
