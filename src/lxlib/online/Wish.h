#pragma once
// "Wünsche/Feedback": the way to the rating page and to the maker.

#include "LXOnlineUpdate.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TWishDlg : public QDialog {
    Q_OBJECT
public:
    explicit TWishDlg(const TLxProgramIdentity& Identity, QWidget* Parent = nullptr);

    // Opens the feedback page (the picture, "Like!" and the button).
    void OpenFeedbackPage();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TLxProgramIdentity FIdentity;
    QLabel* iLike;
    QLabel* lLike;
    QLabel* lHeading;
    QPushButton* btnFeedback;
    QPushButton* btnContact;
    QPushButton* btnClose;
};
