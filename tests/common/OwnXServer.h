#pragma once
// A virtual X server of the test's own. Xvfb picks a free display number
// itself and reports it (-displayfd), so servers that start at the same
// time never race for one number as "xvfb-run -a" can. It does not reset
// when its last client goes (-noreset): a busy machine could otherwise
// turn the next connection away while the server starts over.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

class TOwnXServer {
public:
    ~TOwnXServer()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000))
            FProcess.kill();
        FProcess.waitForFinished(10000);
    }

    static bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // Starts Xvfb with Arguments (its screens) and sets DISPLAY for this
    // process and the programs it starts; false when it did not come up.
    bool Start(const QStringList& Arguments)
    {
        FProcess.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
            QStringList { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset") }
                + Arguments);
        if (!FProcess.waitForStarted(30000))
            return false;
        QByteArray out;
        QDeadlineTimer deadline(60000);
        while (!out.contains('\n')) {
            if (deadline.hasExpired() || FProcess.state() == QProcess::NotRunning)
                return false;
            FProcess.waitForReadyRead(500);
            out += FProcess.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            return false;
        Display = QStringLiteral(":%1").arg(number);
        qputenv("DISPLAY", Display.toLocal8Bit());
        return true;
    }

    QString Display;

private:
    QProcess FProcess;
};
