/*
 * Writes the files, sidecars and links that test trees consist of, and runs a check without root
 * rights. Root reads files whatever their mode, so for root the check runs in a forked child that
 * gives up its rights first; the parent learns the result from the exit code alone, and nothing
 * the check changes in memory comes back.
 */
#include "CatalogueTestUtil.h"

#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CatTest {

void Put(const QString& Path, const QByteArray& Data) { TestUtil::WriteAll(Path, Data); }

void PutSidecar(const QString& Path, const QString& Title, const QString& Extra)
{
    QString text = QStringLiteral("[MvdExercise]\r\n");
    if (!Title.isEmpty())
        text += QStringLiteral("Title=") + Title + QStringLiteral("\r\n");
    text += Extra;
    TestUtil::WriteAll(Path, TestUtil::Utf16LeWithBom(text));
}

bool Link(const QString& Target, const QString& LinkName) { return QFile::link(Target, LinkName); }

QStringList Relative(const QString& Root, const QStringList& Paths)
{
    QStringList out;
    const QDir root(Root);
    for (const QString& p : Paths)
        out << root.relativeFilePath(p);
    return out;
}

bool RunUnprivileged(const QString& TreeRoot, const std::function<bool()>& Check)
{
    if (geteuid() != 0)
        return Check();
    // The unprivileged user must be able to reach the tree (a temporary
    // folder is private to its owner; its parent is open to all).
    ::chmod(QFile::encodeName(TreeRoot).constData(), 0755);
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, since without root rights the process could no longer change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        // Leaves without running exit handlers or flushing the buffers inherited from the parent.
        _exit(Check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace CatTest
