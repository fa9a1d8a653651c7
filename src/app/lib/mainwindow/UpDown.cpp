/*
 * Extends the spin box by a range tip and by a correction of numbers typed outside the range.
 * Leaving the field or pressing Enter runs TakeNearest before the base class sees the event, so
 * the base class finds an allowed number.
 */
#include "UpDown.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

QString TUpDown::RangeText() const
{
    return QStringLiteral("Erlaubt sind Werte von %1 bis %2.").arg(minimum()).arg(maximum());
}

void TUpDown::Setup(const char* EditName, int Min, int Max, int Digits)
{
    setRange(Min, Max);
    if (QLineEdit* edit = findChild<QLineEdit*>()) {
        edit->setObjectName(QLatin1String(EditName));
        edit->setMaxLength(Digits);
    }
}

bool TUpDown::event(QEvent* Event)
{
    // The tip is made from the current range, so it stays right after the limits change.
    if (Event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), RangeText(), this);
        return true;
    }
    return QSpinBox::event(Event);
}

void TUpDown::focusOutEvent(QFocusEvent* Event)
{
    TakeNearest();
    QSpinBox::focusOutEvent(Event);
}

void TUpDown::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        TakeNearest();
    QSpinBox::keyPressEvent(Event);
}

void TUpDown::TakeNearest()
{
    bool ok = false;
    const int typed = lineEdit()->text().trimmed().toInt(&ok);
    // Empty or unreadable text is left to the base class.
    if (!ok || (typed >= minimum() && typed <= maximum()))
        return;
    // With a range of 5 to 60, a typed 3 becomes 5.
    const int nearest = qBound(minimum(), typed, maximum());
    setValue(nearest);
    // Written out too, so that the typed number goes even if the value already was the nearest
    // one.
    lineEdit()->setText(QString::number(nearest));
    // After the focus has moved on: a change of focus closes a tip.
    const QString tip = QStringLiteral("%1 liegt außerhalb des erlaubten Bereichs, der Wert ist jetzt %2. %3")
                            .arg(typed)
                            .arg(nearest)
                            .arg(RangeText());
    QTimer::singleShot(0, this, [this, tip] {
        if (isVisible())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), tip, this, QRect(), 10000);
    });
}
