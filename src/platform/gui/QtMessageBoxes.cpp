#include "QtMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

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
        // The window system names the program after every title.
        return QString();
    }
}

// A box that opens at the same place every time: centred on the window it
// belongs to while that is on screen, otherwise on the screen. (Qt places a
// box before its final size is known, and a window manager's frame is
// unknown the first time: the box's own area is placed.)
class TCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* Event) override
    {
        QMessageBox::showEvent(Event); // the size is final here
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        QRect area;
        if (owner && owner->isVisible() && !owner->isMinimized())
            area = owner->geometry();
        else if (const QScreen* s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        if (area.isValid())
            setGeometry(QRect(area.center() - rect().center(), size()));
    }
};

// Some fonts draw accents over capitals (the dots of "Ü") above the line's
// ascent, where a label cuts them off at its top edge; the label of the
// text gets that much room above its first line.
void RoomForAccents(QMessageBox& Box, const QString& Text)
{
    auto* label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics fm(label->font());
    const int over = -fm.boundingRect(Text.section(QLatin1Char('\n'), 0, 0)).top() - fm.ascent();
    if (over > 0)
        label->setContentsMargins(0, over, 0, 0);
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
    // A hidden owner is left out: a box must not wait for a window that is
    // not on screen.
    QWidget* parent = QApplication::activeWindow();
    if (!parent && FOwner && FOwner->isVisible() && !FOwner->isMinimized())
        parent = FOwner;
    TCentredBox box(
        IconOf(Type), Caption.isEmpty() ? DefaultCaption(Type) : Caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    RoomForAccents(box, text);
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
