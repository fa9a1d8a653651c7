/*
 * Opens a URL by running the first opener found and turning its exit into success or a German
 * message in FError. OpenUrl() picks the program, appends the address, starts the process and
 * waits in a local event loop until it ends, fails or WaitMs has passed.
 */
#include "shell/DesktopOpener.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

TDesktopShell::TDesktopShell()
    : Openers(DefaultOpeners())
{
}

QList<QStringList> TDesktopShell::DefaultOpeners()
{
    return { { QStringLiteral("xdg-open") }, { QStringLiteral("gio"), QStringLiteral("open") } };
}

bool TDesktopShell::OpenUrl(const QUrl& Url)
{
    FError.clear();
    // A plain "notes.txt" has no scheme and is turned down here.
    if (!Url.isValid() || Url.scheme().isEmpty()) {
        FError = QStringLiteral("Die Adresse ist ungültig.");
        return false;
    }
    QString program;
    QStringList args;
    for (const QStringList& o : std::as_const(Openers)) {
        if (o.isEmpty())
            continue;
        const QFileInfo fi(o.first());
        const QString found = fi.isAbsolute() ? (fi.isFile() && fi.isExecutable() ? fi.filePath() : QString())
                                              : QStandardPaths::findExecutable(o.first());
        if (!found.isEmpty()) {
            program = found;
            // For { "gio", "open" } this leaves "open", so the address added below becomes the
            // second argument.
            args = o.mid(1);
            break;
        }
    }
    if (program.isEmpty()) {
        FError = QStringLiteral("Auf diesem Rechner ist kein Programm eingerichtet, das Dateien und Internetadressen "
                                "öffnet (xdg-open oder gio).");
        return false;
    }
    // A local file goes as its absolute path (never begins with "-"), an
    // address fully encoded (begins with its scheme): neither can pass for
    // an option of the opener.
    args << (Url.isLocalFile() ? QFileInfo(Url.toLocalFile()).absoluteFilePath() : Url.toString(QUrl::FullyEncoded));
    const QString name = QFileInfo(program).fileName();

    // Made on the heap: when it outlives the wait it goes on running and
    // frees itself at its end.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(args);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process->start();
    // This wait comes on top of WaitMs: with the default, a call can take up to 5 + 10 = 15
    // seconds.
    if (!process->waitForStarted(5000)) {
        FError = QStringLiteral("Das Programm \"%1\" zum Öffnen konnte nicht gestartet werden.").arg(name);
        delete process;
        return false;
    }
    // A quick opener may have ended already during waitForStarted(). Its quit came before exec()
    // and has no effect, so the state is checked first; otherwise the loop would run until the
    // time limit.
    limit.start(WaitMs);
    // Windows repaint and timers run meanwhile; the user's input waits.
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // The loop is a local that goes away on return, while the process lives on. Deleting the
        // QProcess now would kill the opener, so that is left to deleteLater.
        QObject::disconnect(process, nullptr, &loop, nullptr);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    bool ok = false;
    // The exit code means something only after a normal exit, so a crash is sorted out first.
    if (process->exitStatus() != QProcess::NormalExit)
        FError = QStringLiteral("Das Programm \"%1\" zum Öffnen wurde unerwartet beendet.").arg(name);
    else if (process->exitCode() != 0)
        FError = QStringLiteral("Es ist kein passendes Programm eingerichtet, oder es konnte nicht gestartet werden "
                                "(\"%1\" meldet den Fehler %2).")
                     .arg(name)
                     .arg(process->exitCode());
    else
        ok = true;
    delete process;
    return ok;
}
