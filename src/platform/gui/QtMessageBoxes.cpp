#include "QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct TButtonInfo {
    TMsgDlgBtn Btn;
    const char* Text;
    QMessageBox::ButtonRole Role;
    int Result;
};

const TButtonInfo kButtons[] = {
    { mbYes, "&Ja", QMessageBox::YesRole, mrYes },
    { mbNo, "&Nein", QMessageBox::NoRole, mrNo },
    { mbOK, "OK", QMessageBox::AcceptRole, mrOk },
    { mbCancel, "Abbrechen", QMessageBox::RejectRole, mrCancel },
    { mbAbort, "&Abbrechen", QMessageBox::RejectRole, mrAbort },
    { mbRetry, "&Wiederholen", QMessageBox::AcceptRole, mrRetry },
    { mbIgnore, "&Ignorieren", QMessageBox::AcceptRole, mrIgnore },
};

QString DefaultCaption(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warnung");
    case TMsgDlgType::mtError:
        return QStringLiteral("Fehler");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Bestätigen");
    default:
        return QStringLiteral("Movendo");
    }
}

QMessageBox::Icon IconOf(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int TQtMessageBoxes::MessageDlg(
    const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, const QString& Caption, TMsgDlgBtn DefaultButton)
{
    // Windows' boxes show CR LF breaks; Qt wants plain LF.
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(IconOf(Type), Caption.isEmpty() ? DefaultCaption(Type) : Caption, text, QMessageBox::NoButton,
        QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* first = nullptr;
    QPushButton* def = nullptr;
    QPushButton* escape = nullptr;
    std::vector<std::pair<QPushButton*, int>> results;
    for (const auto& b : kButtons) {
        if (!(Buttons & b.Btn))
            continue;
        QPushButton* p = box.addButton(QString::fromUtf8(b.Text), b.Role);
        results.emplace_back(p, b.Result);
        if (!first)
            first = p;
        if (b.Btn == DefaultButton)
            def = p;
        if (b.Result == MsgDlgCloseResult(Buttons))
            escape = p;
    }
    if (!first) {
        first = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        results.emplace_back(first, mrOk);
    }
    box.setDefaultButton(def ? def : first);
    box.setEscapeButton(escape ? escape : first);
    box.exec();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            return result;
    return MsgDlgCloseResult(Buttons);
}

void TQtMessageBoxes::Beep() { QApplication::beep(); }
