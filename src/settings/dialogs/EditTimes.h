#pragma once
// "Zeiten festlegen": the user edits the fixed start times, one time of day
// per line in the short time format of the system's locale. The layout is
// the form EditTimes.ui.

#include "MvdUtil.h"

#include <QDialog>
#include <QLocale>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TEditTimesDlg : public QDialog {
    Q_OBJECT
public:
    // Locale: whose short time format is shown, accepted and written
    // (the system's unless a test chooses another).
    explicit TEditTimesDlg(QWidget* Parent = nullptr, const QLocale& Locale = QLocale());

    // The dialog's own list; setting copies the given one. On OK it holds
    // the lines of the memo, sorted.
    TMvdTimeList& Times() { return FTimes; }
    const TMvdTimeList& Times() const { return FTimes; }
    void SetTimes(const TMvdTimeList& Value) { FTimes.Assign(Value); }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormShow();
    void Button1Click();

    QLocale FLocale;
    TMvdTimeList FTimes;
    QLabel* lHelp = nullptr;
    QPlainTextEdit* mTimes = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
