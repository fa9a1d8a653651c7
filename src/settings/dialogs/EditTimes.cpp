/*
 * Edits a list of times of day as text in a memo, one per line. FTimes has to be set before the
 * dialog is shown, because FormShow writes it into the memo at that moment. A key filter refuses
 * characters that IsTimeKey rejects, and the OK button parses the lines back into FTimes, sorts it
 * and accepts; a line that does not parse keeps the dialog open.
 */
#include "EditTimes.h"

#include "MessageBoxes.h"
#include "dialogs/OkCancelPanel.h"
#include "ui_EditTimes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>

TEditTimesDlg::TEditTimesDlg(QWidget* Parent, const QLocale& Locale)
    : QDialog(Parent)
    , FLocale(Locale)
{
    Ui::TEditTimesDlg ui;
    ui.setupUi(this);
    lHelp = ui.lHelp;
    mTimes = ui.mTimes;
    Button1 = ui.pnlButtons->Button1;
    Button2 = ui.pnlButtons->Button2;

    // The format is the chosen locale's, known only now.
    lHelp->setText(QStringLiteral("Übungen zu diesen Zeiten anzeigen. Je Zeile eine Zeit im Format ")
        + FLocale.timeFormat(QLocale::ShortFormat));
    mTimes->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TEditTimesDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // A fixed dialog border: as wide as the laid-out controls need in this
    // run's font and scale, at least 300 pixels.
    setFixedSize(qMax(300, sizeHint().width()), 340);
    mTimes->setFocus();
}

void TEditTimesDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; refilling the memo then would discard what the user has typed.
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
        // One key event can carry several characters; a single bad one swallows the whole event.
        // Text that comes in without a key press, say by drag and drop, skips this filter, so
        // Button1Click still has to parse each line.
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
    // split gives at least one part, so last() is valid even for an empty memo, which ends as an
    // empty list. "08:00\n09:00\n" gives three parts and keeps two; an empty line further up stays
    // and goes to the parser.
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
