#pragma once
// Message boxes and beeps behind an interface: library code asks through
// MsgBoxes() and never opens a widget itself. The program installs the
// widget implementation at start; tests install a fake that records the
// texts and gives scripted answers. Without either, the null implementation
// writes the text to stderr and answers as if the user closed the box.

#include <QString>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons as a set of flags.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbRetryCancel = mbRetry | mbCancel;

// Results as the windows report them (a closed box is mrCancel, or mrNo/mrOk
// when the box has no Cancel button).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
};

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Shows Text with the icon of Type and the Buttons; returns the button chosen.
    // DefaultButton 0 means the first of Buttons.
    virtual int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
        const QString& Caption = QString(), TMsgDlgBtn DefaultButton = TMsgDlgBtn(0))
        = 0;
    // The system's short warning sound.
    virtual void Beep() = 0;
};

// What a box closed without a choice answers (Escape, the close button).
int MsgDlgCloseResult(TMsgDlgButtons Buttons);

IMessageBoxes& MsgBoxes();
void SetMsgBoxes(IMessageBoxes* boxes); // nullptr restores the null implementation

// Shorthands.
int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons);
void ShowMessageError(const QString& Text); // error icon, OK
void ShowMessageInfo(const QString& Text); // information icon, OK
void Beep();
