/*
 * Builds the prompter from fixed pixel positions and runs it in an event loop of its own until the
 * user answers. The answer has two parts: the dialog result tells "Jetzt" from everything else,
 * and the waiting time lies in FWaitMinutes with FWaitChosen, both set before reject() ends the
 * loop. The captions of the waiting buttons and menu entries are also their values, since the
 * click handlers read the number from the text. gCurrent names the prompter whose exec() is
 * running and is put back when that call ends.
 */
#include "Prompter.h"

#include "LXUtil.h"
#include "controls/LXUtilForms.h"
#include "gui/WorkScreen.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Serves as the distance from the screen edges and as the vertical spacing of banner and kind
// inside the window, so a change moves both.
constexpr int Margin = 30;

// The picture above the kind: the product's name on a calm band with a
// small dumbbell, 301 x 33 pixels.
QPixmap BannerPicture()
{
    QPixmap pm(TPrompterDlg::ClientWidth, 33);
    // A new pixmap has undefined content; the transparent fill lets the window's background show
    // around the drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent(0xe0, 0x5a, 0x1e);
    const QColor metal(0x3c, 0x4a, 0x5c);
    // Dumbbell.
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    // The bar spans x 80 to 106 and y 15 to 19, the weights start at x 76 and 102 and span y 7 to
    // 27; both are centred on y 17.
    p.drawRoundedRect(QRectF(80, 15, 26, 4), 1.5, 1.5);
    p.setBrush(accent);
    for (qreal x : { 76.0, 102.0 })
        p.drawRoundedRect(QRectF(x, 7, 7, 20), 2, 2);
    // Name.
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(metal);
    p.drawText(QRect(116, 0, 180, 33), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Movendo"));
    return pm;
}

// Not an owner: the prompter belongs to whoever created it.
TPrompterDlg* gCurrent = nullptr;

} // namespace

QString PrompterKindText(bool ActivePause)
{
    return ActivePause ? QStringLiteral("Aktivpause") : QStringLiteral("Augenrelaxing");
}

// All controls are children of the dialog and are deleted with it. They have fixed places without
// a layout, hence the fixed size.
TPrompterDlg::TPrompterDlg(bool ActivePause, QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Showing or clicking the window leaves the keyboard with the user's
    // application.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("PrompterDlg"));
    setWindowTitle(PrompterKindText(ActivePause));
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    // The cursor shows that the surface can be dragged. The labels inherit it; the buttons get the
    // arrow back further down.
    setCursor(Qt::SizeAllCursor);
    // The system's user-interface font, as on every window of the program.
    FixSysGuiFont(this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, Margin, ClientWidth, 33);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(BannerPicture());
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    lUebungTyp = new QLabel(PrompterKindText(ActivePause), this);
    lUebungTyp->setObjectName(QStringLiteral("lUebungTyp"));
    // The top is 30 + 33 + 30 = 93 and the bottom 127, which leaves 25 pixels to the button at
    // 152.
    lUebungTyp->setGeometry(0, Margin + 33 + Margin, ClientWidth, 34);
    lUebungTyp->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont kindFont = font();
    kindFont.setPixelSize(21);
    kindFont.setBold(true);
    lUebungTyp->setFont(kindFont);
    QPalette pal = lUebungTyp->palette();
    // The blinking starts from exactly this black: Timer1Timer compares with it to choose the next
    // colour.
    pal.setColor(QPalette::WindowText, Qt::black);
    lUebungTyp->setPalette(pal);

    Button1 = new QPushButton(QStringLiteral("Jetzt"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(16, 152, 269, 33);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    Label2 = new QLabel(QStringLiteral("Später - nochmal fragen in:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 207, 269, 18);

    // Each button is 49 wide and starts 55 after the one before, leaving gaps of 6. The fifth, for
    // the hours, ends at 236 + 49 = 285, flush with Button1 (16 + 269).
    btnWait = WaitButton(QStringLiteral("5 min"), 16, "btnWait");
    Button3 = WaitButton(QStringLiteral("10 min"), 71, "Button3");
    Button4 = WaitButton(QStringLiteral("15 min"), 126, "Button4");
    Button5 = WaitButton(QStringLiteral("30 min"), 181, "Button5");

    btnWaitHours = new QPushButton(QStringLiteral("Std..."), this);
    btnWaitHours->setObjectName(QStringLiteral("btnWaitHours"));
    btnWaitHours->setGeometry(236, 232, 49, 25);
    connect(btnWaitHours, &QPushButton::clicked, this, &TPrompterDlg::btnWaitHoursClick);

    popTimes = new QMenu(this);
    popTimes->setObjectName(QStringLiteral("popTimes"));
    const struct {
        const char* Name;
        const char* Caption;
    } hours[] = { { "menWait1Hour", "1 Stunde" }, { "N2Stunde1", "2 Stunden" }, { "N3Stunden1", "3 Stunden" },
        { "N4Stunde1", "4 Stunden" }, { "N12Stunden1", "12 Stunden" } };
    for (const auto& h : hours) {
        QAction* a = popTimes->addAction(QString::fromUtf8(h.Caption));
        a->setObjectName(QLatin1String(h.Name));
        connect(a, &QAction::triggered, this, [this, a] { menWait1HourClick(a->text()); });
    }

    // Has to run after the last button is created, because only existing children are found.
    // Without setAutoDefault(false) the Enter key could press a button of the dialog.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setCursor(Qt::ArrowCursor);
    }
    // The labels cover part of the surface; through the filter a press on them drags the window
    // too.
    for (QLabel* l : { Image1, lUebungTyp, Label2 })
        l->installEventFilter(this);

    // The place: 30 pixels from the top and right edges of the monitor the
    // user works on (under the mouse pointer, else the primary one).
    FScreen = WorkScreen();
    // Without a screen the window system chooses the place, here and in showEvent.
    if (FScreen) {
        setScreen(FScreen);
        move(PlaceOn(FScreen->geometry(), size()));
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(BlinkMs);
    connect(Timer1, &QTimer::timeout, this, &TPrompterDlg::Timer1Timer);
    Timer1->start();

    FWaitMinutes = 5;
}

TPrompterDlg::~TPrompterDlg()
{
    // The entry of another prompter stays untouched.
    if (gCurrent == this)
        gCurrent = nullptr;
}

TPrompterDlg* TPrompterDlg::Current() { return gCurrent; }

// Takes the place of QDialog::exec(), which would make the window modal. The call returns only
// after the answer, while events go on being handled in the local loop.
int TPrompterDlg::exec()
{
    setWindowModality(Qt::NonModal);
    // Clears the result of an earlier run.
    setResult(Rejected);
    // Only the window the prompter answers for waits; the notification
    // icon, its menu and message boxes stay usable. Both are undone also
    // when an exception passes.
    struct TShowing {
        TPrompterDlg* Outer;
        // The window may be destroyed while the loop runs; the guarded pointer is then null and
        // nothing is enabled.
        QPointer<QWidget> ModalFor;
        // A window that was already disabled stays so. When a second prompter opens above the
        // first for the same window, the inner one finds it disabled and leaves enabling it to the
        // outer one.
        bool WasEnabled;
        ~TShowing()
        {
            if (WasEnabled && ModalFor)
                ModalFor->setEnabled(true);
            gCurrent = Outer;
        }
    } showing { gCurrent, FModalFor, FModalFor && FModalFor->isEnabled() };
    // Only now, after the guard has saved the previous value.
    gCurrent = this;
    if (showing.WasEnabled)
        showing.ModalFor->setEnabled(false);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // If the dialog is finished before loop.exec() starts, the quit has no effect on the loop; the
    // visibility test below then skips a loop that nothing would end.
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    return result();
}

// For a monitor at x 1920, y 0 and 1920 wide, the 301 wide window gets x = 1920 + 1920 - 301 - 30
// = 3509 and y = 30.
QPoint TPrompterDlg::PlaceOn(const QRect& ScreenGeometry, const QSize& WindowSize)
{
    return { ScreenGeometry.x() + ScreenGeometry.width() - WindowSize.width() - Margin, ScreenGeometry.y() + Margin };
}

// The four minute buttons share this row and handler; the button itself is captured so that the
// handler can read its caption.
QPushButton* TPrompterDlg::WaitButton(const QString& Caption, int Left, const char* Name)
{
    auto* b = new QPushButton(Caption, this);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(Left, 232, 49, 25);
    connect(b, &QPushButton::clicked, this, [this, b] { btnWaitClick(b); });
    return b;
}

void TPrompterDlg::btnWaitClick(QPushButton* Sender)
{
    // "10 min" stands for 10 minutes. Both fields are set before reject(), so slots connected to
    // finished already see them.
    FWaitMinutes = ExtractFirstNumber(Sender->text(), FWaitMinutes);
    FWaitChosen = true;
    reject();
}

// Opening the menu is no answer yet: the waiting time is set only when an entry is triggered.
void TPrompterDlg::btnWaitHoursClick()
{
    // The menu opens under the button, its left edges aligned.
    POP_PopUpLeftBottom(popTimes, btnWaitHours);
}

void TPrompterDlg::menWait1HourClick(const QString& Caption)
{
    // The menu counts in hours, the field in minutes: "12 Stunden" becomes 12 * 60 = 720.
    FWaitMinutes = ExtractFirstNumber(Caption, 1) * 60;
    FWaitChosen = true;
    reject();
}

void TPrompterDlg::Timer1Timer()
{
    // The label's own colour is the blink state; there is no separate flag. With 800 ms a step, a
    // full black and red cycle takes 1.6 seconds.
    QPalette pal = lUebungTyp->palette();
    const bool black = pal.color(QPalette::WindowText) == QColor(Qt::black);
    pal.setColor(QPalette::WindowText, black ? QColor(255, 0, 0) : QColor(Qt::black));
    lUebungTyp->setPalette(pal);
}

void TPrompterDlg::paintEvent(QPaintEvent* Event)
{
    // The frameless window's one-pixel black frame.
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(palette().color(QPalette::Window));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // the rectangle is one smaller each way; otherwise these two lines would fall outside the
    // window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TPrompterDlg::FormMouseDown(QMouseEvent* Event)
{
    // Dragging the surface moves the window, as its caption would.
    if (Event->button() != Qt::LeftButton)
        return;
    MoveWnd(this);
}

void TPrompterDlg::mousePressEvent(QMouseEvent* Event)
{
    FormMouseDown(Event);
    QDialog::mousePressEvent(Event);
}

bool TPrompterDlg::event(QEvent* Event)
{
    // The prompter takes no keyboard: the pointer is the way to it.
    if (!FApproached && Event->type() == QEvent::Enter) {
        // Set before the signal, so that a slot which handles further events cannot cause a second
        // one.
        FApproached = true;
        emit UserApproaches();
    }
    return QDialog::event(Event);
}

bool TPrompterDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event type makes the cast valid. The press is not consumed here; the label still
    // receives it.
    if (Event->type() == QEvent::MouseButtonPress)
        FormMouseDown(static_cast<QMouseEvent*>(Event));
    return QDialog::eventFilter(Watched, Event);
}

void TPrompterDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Placed again once shown: the window system may have moved it.
    if (FScreen)
        move(PlaceOn(FScreen->geometry(), size()));
}
