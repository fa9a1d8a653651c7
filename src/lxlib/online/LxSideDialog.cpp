/*
 * Gives a dialog its object name, caption, window flags and, on request, a white background.
 */
#include "LxSideDialog.h"

#include <QDialog>

void LxSetupDialogFrame(QDialog* Dialog, const QString& Name, const QString& Caption, bool White)
{
    Dialog->setObjectName(Name);
    Dialog->setWindowTitle(Caption);
    // Replaces the flags as a whole, and Qt hides a visible window when they change, so call this
    // before showing the dialog.
    Dialog->setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (White) {
        Dialog->setAutoFillBackground(true);
        QPalette pal = Dialog->palette();
        pal.setColor(QPalette::Window, Qt::white);
        Dialog->setPalette(pal);
    }
}
