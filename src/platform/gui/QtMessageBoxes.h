#pragma once
// Message boxes as Qt dialogs with German captions and buttons.

#include "MessageBoxes.h"

#include <QPointer>
#include <QWidget>

// A box belongs to the active window of the program, or else to the owner
// (the program's main window); it opens centred on that window while the
// window is on screen, otherwise centred on the screen, so it comes at the
// same place every time.
class TQtMessageBoxes final : public IMessageBoxes {
public:
    void SetOwner(QWidget* Owner) { FOwner = Owner; }
    int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, const QString& Caption,
        TMsgDlgBtn DefaultButton) override;
    void Beep() override;

private:
    QPointer<QWidget> FOwner;
};
