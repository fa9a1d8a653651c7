#pragma once
// Message boxes as Qt dialogs with German captions and buttons.

#include "MessageBoxes.h"

class TQtMessageBoxes final : public IMessageBoxes {
public:
    int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, const QString& Caption,
        TMsgDlgBtn DefaultButton) override;
    void Beep() override;
};
