// The main of the player's tests on a real X server: it runs itself again
// under "xvfb-run -a" (a private virtual display), so the tests never touch
// the user's screen and need no display of their own. Exit code 77 (skipped)
// when Xvfb is not installed.
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("MOVENDO_IN_XVFB")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) {
            std::fputs("xvfb-run not found: the tests on a virtual display are skipped\n", stderr);
            return 77;
        }
        QStringList args { QStringLiteral("-a"), QStringLiteral("-s"),
            QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp"), QString::fromLocal8Bit(argv[0]) };
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        QProcess p;
        p.setProgram(xvfb);
        p.setArguments(args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MOVENDO_IN_XVFB"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        if (!p.waitForStarted() || !p.waitForFinished(-1))
            return 1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
