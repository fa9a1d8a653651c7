/*
 * Shows a wait cursor over the whole application, at most one for each object.
 */
#include "gui/QtBusyCursor.h"

#include <QApplication>
#include <QCursor>

TQtBusyCursor::~TQtBusyCursor() { SetBusy(false); }

void TQtBusyCursor::SetBusy(bool Busy)
{
    // Qt stacks override cursors, so each one set needs exactly one restore.
    if (Busy == FShown)
        return;
    FShown = Busy;
    if (Busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}
