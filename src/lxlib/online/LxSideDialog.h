#pragma once
// What the online and side dialogs share: a fixed dialog frame with a close
// box, an object name, a caption and (optionally) a white background.

#include <QString>

class QDialog;

void LxSetupDialogFrame(QDialog* Dialog, const QString& Name, const QString& Caption, bool White);
