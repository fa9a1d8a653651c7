#include "EditTimes.h"

#include "MessageBoxes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

TEditTimesDlg::TEditTimesDlg(QWidget* Parent, const QLocale& Locale)
    : QDialog(Parent)
    , FLocale(Locale)
{
    setObjectName(QStringLiteral("EditTimesDlg"));
    setWindowTitle(QStringLiteral("Zeiten festlegen"));

    lHelp = new QLabel(this);
    lHelp->setObjectName(QStringLiteral("lHelp"));
    lHelp->setWordWrap(true);
    lHelp->setText(QStringLiteral("Übungen zu diesen Zeiten anzeigen. Je Zeile eine Zeit im Format ")
        + FLocale.timeFormat(QLocale::ShortFormat));

    mTimes = new QPlainTextEdit(this);
    mTimes->setObjectName(QStringLiteral("mTimes"));
    mTimes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mTimes->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the buttons; the memo takes no tab characters.
    mTimes->setTabChangesFocus(true);
    mTimes->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    mTimes->installEventFilter(this);
    lHelp->setBuddy(mTimes);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &TEditTimesDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(24, 16, 24, 8);
    top->setSpacing(8);
    top->addWidget(lHelp);
    top->addWidget(mTimes, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // A fixed dialog border.
    setFixedSize(qMax(300, sizeHint().width()), 340);
    mTimes->setFocus();
}

void TEditTimesDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (!Event->spontaneous())
        FormShow();
}

void TEditTimesDlg::FormShow()
{
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    QStringList lines;
    for (const auto& item : FTimes)
        lines << FLocale.toString(DT::ToQTime(item->Time()), QLocale::ShortFormat);
    mTimes->setPlainText(lines.join(QLatin1Char('\n')));
    mTimes->moveCursor(QTextCursor::End);
    mTimes->setFocus();
}

bool TEditTimesDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == mTimes && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Keys that type no character (arrows, Delete, Tab to move on) pass.
        const int k = key->key();
        if (key->text().isEmpty() || k == Qt::Key_Delete || k == Qt::Key_Tab || k == Qt::Key_Backtab)
            return QDialog::eventFilter(Watched, Event);
        const QChar sep = TimeSeparator(FLocale);
        for (QChar c : key->text()) {
            if (!IsTimeKey(c, sep)) {
                Beep();
                return true;
            }
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TEditTimesDlg::Button1Click()
{
    QStringList lines = mTimes->toPlainText().split(QLatin1Char('\n'));
    // A line break after the last time opens no further line.
    if (lines.last().isEmpty())
        lines.removeLast();

    FTimes.Clear();
    for (int i = 0; i < lines.size(); ++i) {
        TDateTime time = 0;
        if (!TryStrToTimeLocale(lines.at(i), time, FLocale)) {
            MsgBoxes().MessageDlg(QStringLiteral("Die Angabe \"%1\" in Zeile %2 ist keine gültige Uhrzeit.")
                                      .arg(lines.at(i), QString::number(i + 1)),
                TMsgDlgType::mtError, mbOK);
            // Put the cursor on the line to mend.
            QTextCursor cursor(mTimes->document()->findBlockByNumber(i));
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            mTimes->setTextCursor(cursor);
            mTimes->setFocus();
            return;
        }
        FTimes.Add(time);
    }
    FTimes.SortByTime();
    accept();
}
