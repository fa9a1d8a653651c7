#pragma once
// A spin box stands for a numeric field and its up-down control. A number
// typed outside the range takes the nearest allowed value when the field is
// left (or Enter is pressed), and a tip at the field says so with the range.
// The forms place it as a promoted QSpinBox.

#include <QSpinBox>

class TUpDown : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    QString RangeText() const;
    // The range, and the name and length of the edit line (the field's
    // name): the line is made by the spin box itself, not by the form.
    void Setup(const char* EditName, int Min, int Max, int Digits);

protected:
    bool event(QEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void TakeNearest();
};
