#pragma once
// The prompter: a small frameless window in the upper right corner of the
// monitor the user works on that announces a due exercise, blinks its kind and offers
// "Jetzt" or a waiting time. It stays on top and never takes the keyboard
// focus from the application the user is typing in.

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QLabel;
class QMenu;
class QPushButton;
class QScreen;
class QTimer;

class TPrompterDlg : public QDialog {
    Q_OBJECT
public:
    // ActivePause: the due exercise is an active pause (else an eye relaxing).
    explicit TPrompterDlg(bool ActivePause = true, QWidget* Parent = nullptr);
    ~TPrompterDlg() override;

    // The postponement the user chose, in minutes; 5 until a waiting time
    // is chosen.
    int WaitMinutes() const { return FWaitMinutes; }
    void SetWaitMinutes(int Value) { FWaitMinutes = Value; }
    // A waiting time was chosen (false: closed in another way).
    bool WaitChosen() const { return FWaitChosen; }

    // Shows the prompter until the user answers; the result is Accepted for
    // "Jetzt", Rejected for a waiting time or any other way of closing it.
    // While it is open the window set with SetModalFor is disabled; every
    // other window (the notification icon and its menu, message boxes)
    // takes input as usual, and timers go on. The window system never sees
    // a modal window: it would give it the focus.
    int exec() override;
    // The window that waits for the answer (the main window).
    void SetModalFor(QWidget* Window) { FModalFor = Window; }
    // The prompter being shown by exec(), if any.
    static TPrompterDlg* Current();

    // The window's place on a screen: 30 pixels from its top and right edges.
    static QPoint PlaceOn(const QRect& ScreenGeometry, const QSize& WindowSize);
    static constexpr int ClientWidth = 301;
    static constexpr int ClientHeight = 275;
    static constexpr int BlinkMs = 800;

    QLabel* Image1 = nullptr;
    QLabel* lUebungTyp = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnWait = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* btnWaitHours = nullptr;
    QMenu* popTimes = nullptr;
    QTimer* Timer1 = nullptr;

    void btnWaitClick(QPushButton* Sender);
    void btnWaitHoursClick();
    void menWait1HourClick(const QString& Caption);
    void Timer1Timer();
    // The user has turned to the prompter since it showed (the pointer
    // entered it).
    bool Approached() const { return FApproached; }

signals:
    // Once, when the user first turns to the prompter: an answer is near.
    void UserApproaches();

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void FormMouseDown(QMouseEvent* Event);
    QPushButton* WaitButton(const QString& Caption, int Left, const char* Name);

    int FWaitMinutes = 5;
    bool FWaitChosen = false;
    bool FApproached = false;
    QWidget* FModalFor = nullptr;
    QPointer<QScreen> FScreen; // where it shows
};

// The kind's name as the prompter shows it.
QString PrompterKindText(bool ActivePause);
