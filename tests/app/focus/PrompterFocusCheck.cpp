// Under a virtual X server: another program's window has the keyboard
// focus; the prompter appears, is clicked on its surface and answered, and
// the focus stays with the other program, which receives every key typed
// meanwhile.
//
//   prompter_focus_check            the check (starts the other program)
//   prompter_focus_check --victim   the other program: one edit field
#include "Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Keeps this process's Qt events flowing for at least Ms milliseconds. It may run inside a handler
// of another event loop, so windows of this process still paint and react to input during the
// wait.
void Wait(int Ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Talks to the parent over its standard streams: one READY line with the window id, then one TEXT
// line with the field's content once it is told to quit.
int Victim()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Textverarbeitung"));
    auto* edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.setGeometry(100, 300, 400, 80);
    window.show();
    window.activateWindow();
    window.raise();
    edit->setFocus();
    QElapsedTimer t;
    t.start();
    // After five seconds READY is printed even without activation; the parent then sees the
    // missing focus in its own comparison.
    while (!window.isActiveWindow() && t.elapsed() < 5000)
        Wait(20);
    std::printf("READY %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        // End of input counts as quit too, so this process also ends when the parent's end of the
        // pipe closes.
        if (!std::fgets(line, sizeof line, stdin) || QByteArray(line).startsWith("quit")) {
            std::printf("TEXT %s\n", edit->text().toUtf8().constData());
            std::fflush(stdout);
            QApplication::quit();
        }
    });
    return QApplication::exec();
}

class TCheck {
public:
    TCheck()
        : FDisplay(XOpenDisplay(nullptr))
    {
    }
    ~TCheck()
    {
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }

    Window Focus()
    {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(FDisplay, &w, &revert);
        return w;
    }
    // The fake key goes to whichever window holds the X focus, so the letter ends up in the edit
    // field only while the focus is there.
    void Type(KeySym Key)
    {
        const KeyCode code = XKeysymToKeycode(FDisplay, Key);
        XTestFakeKeyEvent(FDisplay, code, True, 0);
        XTestFakeKeyEvent(FDisplay, code, False, 0);
        // This connection is separate from Qt's, so processing Qt events would not send the
        // requests queued here.
        XFlush(FDisplay);
        Wait(50);
    }
    void Click(const QPoint& Global)
    {
        XTestFakeMotionEvent(FDisplay, -1, Global.x(), Global.y(), 0);
        XTestFakeButtonEvent(FDisplay, 1, True, 0);
        XTestFakeButtonEvent(FDisplay, 1, False, 0);
        XFlush(FDisplay);
        Wait(300);
    }
    // A failure sticks in FFailed and later successes do not clear it; the result lets a caller
    // stop early.
    bool Expect(bool Ok, const char* What)
    {
        std::printf("%s: %s\n", Ok ? "ok  " : "FAIL", What);
        std::fflush(stdout);
        FFailed = FFailed || !Ok;
        return Ok;
    }

    Display* FDisplay;
    bool FFailed = false;
};

int Check()
{
    TCheck check;
    if (!check.FDisplay) {
        std::printf("FAIL: no X display\n");
        return 1;
    }
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(check.FDisplay, &ev, &err, &major, &minor)) {
        std::printf("skipped: the X server has no XTEST extension\n");
        return 77;
    }

    QProcess victim;
    // Only standard error is passed through; standard output stays readable here for the READY and
    // TEXT lines.
    victim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    victim.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--victim") });
    if (!victim.waitForReadyRead(15000)) {
        std::printf("FAIL: the other program did not start\n");
        return 1;
    }
    const QByteArray ready = victim.readLine().trimmed();
    // "READY " is six characters long, so "READY 4194311" gives the id 4194311; text that is no
    // number gives 0.
    const Window victimWindow = Window(ready.mid(6).toULongLong());
    if (!check.Expect(ready.startsWith("READY ") && check.Focus() == victimWindow, "the other program has the focus"))
        return 1;

    // Each letter marks a stage: a before the prompter, b while it shows, c after the click on its
    // surface, d after it has closed. A result of "abd" would thus point to that click.
    check.Type(XK_a);
    int result = -1;
    QPoint placed;
    {
        TPrompterDlg dlg(true);
        // exec() blocks until the dialog closes, so the steps are queued beforehand and run inside
        // its event loop.
        QTimer::singleShot(0, &dlg, [&] {
            Wait(500);
            placed = dlg.pos();
            check.Expect(dlg.isVisible(), "the prompter is shown");
            check.Expect(check.Focus() == victimWindow, "showing the prompter leaves the focus");
            check.Type(XK_b);
            check.Click(dlg.lUebungTyp->mapToGlobal(dlg.lUebungTyp->rect().center()));
            check.Expect(check.Focus() == victimWindow, "clicking the prompter's surface leaves the focus");
            check.Type(XK_c);
            // ("Button3" is also a macro of Xlib.)
            QPushButton* tenMinutes = dlg.findChild<QPushButton*>(QStringLiteral("Button3"));
            check.Click(tenMinutes->mapToGlobal(tenMinutes->rect().center()));
            if (dlg.isVisible()) {
                check.Expect(false, "the waiting button answers the prompter");
                // Without this exec() would not return after a missed click, and the check would
                // hang.
                dlg.reject();
            }
        });
        result = dlg.exec();
        check.Expect(result == QDialog::Rejected && dlg.WaitMinutes() == 10, "\"10 min\" postpones by 10 minutes");
    }
    Wait(200);
    check.Expect(check.Focus() == victimWindow, "the focus is still with the other program");
    check.Type(XK_d);

    victim.write("quit\n");
    victim.waitForReadyRead(5000);
    const QByteArray text = victim.readLine().trimmed();
    victim.waitForFinished(5000);
    check.Expect(text == "TEXT abcd", "every key reached the other program");
    if (text != "TEXT abcd")
        std::printf("      got \"%s\"\n", text.constData());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // On a screen 1280 wide the expected position is 1280 - 301 - 30 = 949 across and 30 down.
    check.Expect(placed == QPoint(screen.width() - 301 - 30, 30), "placed 30 pixels from the top right corner");
    return check.FFailed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--victim")
        return Victim();
    return Check();
}
