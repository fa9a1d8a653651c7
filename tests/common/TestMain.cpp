// The main of every test program: Qt's application object around GoogleTest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef MOVENDO_TEST_GUI
#include <QApplication>
using TApp = QApplication;
#else
#include <QCoreApplication>
using TApp = QCoreApplication;
#endif

#include <QStandardPaths>

int main(int argc, char** argv)
{
    // Widget tests need no display; no test touches the user's real files.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleMock(&argc, argv);
    TApp app(argc, argv);
    TApp::setApplicationName(QStringLiteral("Movendo"));
    TApp::setOrganizationName(QStringLiteral("Arkwell"));
    return RUN_ALL_TESTS();
}
