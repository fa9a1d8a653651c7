// Movendo's resident program.
#include <QApplication>
#include <QLabel>

#include "QtPlatform.h"
#include "gui/QtMessageBoxes.h"

int main(int argc, char* argv[])
{
    // Has to come before QApplication, whose constructor loads the platform plugin.
    ChooseQtPlatform(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Movendo"));
    QApplication::setOrganizationName(QStringLiteral("Arkwell"));
    TQtMessageBoxes boxes;
    // Registers an object on the stack, so the pointer is taken back below before boxes is
    // destroyed.
    SetMsgBoxes(&boxes);

    QLabel window(QStringLiteral("Movendo 4.0 – im Aufbau"));
    window.setObjectName(QStringLiteral("MainDlg"));
    window.setWindowTitle(QStringLiteral("Movendo"));
    window.setMinimumSize(420, 160);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    const int rc = QApplication::exec();
    SetMsgBoxes(nullptr);
    return rc;
}
