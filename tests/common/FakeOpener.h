#pragma once
// The desktop's opener run for real, with a script of the test in its
// place: it notes what it was asked to open and ends with the exit status
// the test chose. Installs itself as the shell while it lives.

#include "TestUtil.h"
#include "shell/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QStringList>

class TFakeOpener {
public:
    enum TKind { okExits0, okExitsNonZero, okMissing, okKeepsRunning };

    TFakeOpener(const QString& Dir, TKind Kind)
        : FLog(QDir(Dir).filePath(QStringLiteral("opener.log")))
    {
        const QString script = QDir(Dir).filePath(QStringLiteral("fake-opener"));
        QByteArray body = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + FLog.toLocal8Bit() + "'\n";
        switch (Kind) {
        case okExits0:
            body += "exit 0\n";
            break;
        case okExitsNonZero:
            body += "exit 4\n";
            break;
        case okKeepsRunning:
            body += "exec sleep 5\n";
            break;
        case okMissing:
            break;
        }
        if (Kind != okMissing) {
            TestUtil::WriteAll(script, body);
            QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner | QFile::ExeUser);
        }
        // A missing opener: neither this script nor a program of that name
        // on the search path.
        Shell.Openers = { { script }, { QStringLiteral("no-such-opener-of-movendo") } };
        SetShell(&Shell);
    }
    ~TFakeOpener() { SetShell(nullptr); }

    // What the opener was given, one line per call.
    QStringList Calls() const
    {
        const QString log = QString::fromLocal8Bit(TestUtil::ReadAll(FLog));
        return log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    TDesktopShell Shell;

private:
    QString FLog;
};

// What a caller of the opener must tell apart, each with the words its
// message then gives: opened, the opener failed, nothing to open with.
struct TOpenerCase {
    TFakeOpener::TKind Kind;
    const char* Reason;
};
inline constexpr TOpenerCase OpenerCases[] { { TFakeOpener::okExits0, "" },
    { TFakeOpener::okExitsNonZero, "Fehler 4" }, { TFakeOpener::okMissing, "kein Programm eingerichtet" } };
