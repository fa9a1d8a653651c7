/*
 * Routes message boxes and beeps to one replaceable implementation. The shorthands fetch it
 * through MsgBoxes() at each call, so a change by SetMsgBoxes works from the next box on.
 */
#include "MessageBoxes.h"

#include <cstdio>

int MsgDlgCloseResult(TMsgDlgButtons Buttons)
{
    // The order decides: mbYesNoCancel gives mrCancel and mbYesNo gives mrNo. A set of only Yes or
    // Retry matches no test and ends in mrCancel.
    if (Buttons & mbCancel)
        return mrCancel;
    if (Buttons & mbNo)
        return mrNo;
    if (Buttons & mbOK)
        return mrOk;
    if (Buttons & mbAbort)
        return mrAbort;
    if (Buttons & mbIgnore)
        return mrIgnore;
    return mrCancel;
}

namespace {

class TNullMessageBoxes final : public IMessageBoxes {
public:
    int MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons Buttons, const QString&, TMsgDlgBtn) override
    {
        std::fprintf(stderr, "Movendo: %s\n", qUtf8Printable(Text));
        return MsgDlgCloseResult(Buttons);
    }
    void Beep() override { }
};

TNullMessageBoxes gNull;
IMessageBoxes* gBoxes = &gNull;

} // namespace

IMessageBoxes& MsgBoxes() { return *gBoxes; }

// The object is not owned and must stay alive while it is installed.
void SetMsgBoxes(IMessageBoxes* boxes) { gBoxes = boxes ? boxes : &gNull; }

int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
    return MsgBoxes().MessageDlg(Text, Type, Buttons);
}

void ShowMessageError(const QString& Text) { MsgBoxes().MessageDlg(Text, TMsgDlgType::mtError, mbOK); }

void ShowMessageInfo(const QString& Text) { MsgBoxes().MessageDlg(Text, TMsgDlgType::mtInformation, mbOK); }

void Beep() { MsgBoxes().Beep(); }
