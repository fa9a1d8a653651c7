// A small program the start-up tests run as a separate process: it plays a
// second start, a crashing program or a holder of the single-instance lock.
//   AppTestHelper si <name>     single instance; prints FIRST or SECOND,
//                               ACTIVATED per request; ends when stdin closes
//   AppTestHelper lock <name>   holds the single-instance lock until killed
//   AppTestHelper throw <continue|restart|close>
//                               an event handler throws; the crash dialog
//                               answers as given; prints DIALOG and CONTINUED
//   AppTestHelper segv          segmentation fault after the start marker
//   AppTestHelper terminate     std::terminate after the start marker
//   AppTestHelper start [stay]  start marker only (stay: then wait to be killed); prints CRASHED when the last
//                               run did not end normally, then ends normally
//   AppTestHelper reload <appdir>
//                               the main window (offscreen) with the catalogue of appdir: "Keine auswählen"
//                               on the active pauses, then the own-exercises dialog confirmed; message boxes
//                               answer Cancel. Prints BOX per message and CHECKED=<n> after the reload
#include "LXUtil.h"
#include "LxMadExcept.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "MvdApplication.h"
#include "SingleInstance.h"
#include "controls/LXUtilForms.h"
#include "controls/LxListView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include <QDir>
#include <QSysInfo>

#include <QCoreApplication>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

void Say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int RunSingleInstance(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!SingleInstanceCreate(QString::fromLocal8Bit(argv[2]), QStringLiteral("Movendo"), true)) {
        Say("SECOND");
        return 0;
    }
    Say("FIRST");
    QObject::connect(SingleInstance(), &TSingleInstance::MessageReceived, [](const QByteArray&) { Say("ACTIVATED"); });
    QSocketNotifier stdinWatch(0, QSocketNotifier::Read);
    QObject::connect(&stdinWatch, &QSocketNotifier::activated, [&] {
        char buf[64];
        if (::read(0, buf, sizeof buf) <= 0)
            app.quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit); // never outlive a broken test
    app.exec();
    SingleInstanceClose();
    return 0;
}

int HoldLock(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLockFile lock(TSingleInstance::LockPath(TSingleInstance::CleanName(QString::fromLocal8Bit(argv[2]))));
    if (!lock.tryLock(0))
        return 2;
    Say("LOCKED");
    QThread::sleep(60);
    return 0;
}

// Answers the crash dialog as told and reports that it was asked.
class TScriptedCrashDialog final : public ICrashDialog {
public:
    explicit TScriptedCrashDialog(TCrashAction Answer)
        : FAnswer(Answer)
    {
    }
    TCrashAction Execute(const QString&, const QString&, const QString&, bool CanContinue) override
    {
        Say(CanContinue ? "DIALOG continue-offered" : "DIALOG no-continue");
        return FAnswer;
    }

private:
    TCrashAction FAnswer;
};

// A message that names the user, the computer and the home folder: none of
// it may reach the report.
std::string PersonalMessage()
{
    return ("Testfehler bei " + QString::fromLocal8Bit(qgetenv("MOVENDO_TEST_USER")) + "@" + QSysInfo::machineHostName()
        + " in " + QDir::homePath() + "/geheim.txt")
        .toStdString();
}

void InitCrashHandling() { MadExceptInit2(QStringLiteral("Movendo 4.0"), QStringLiteral("Arkwell"), true); }

int Throw(int argc, char** argv)
{
    InitCrashHandling();
    TMvdApplication app(argc, argv);
    TCrashAction answer = TCrashAction::caClose;
    if (std::strcmp(argv[2], "continue") == 0)
        answer = TCrashAction::caContinue;
    else if (std::strcmp(argv[2], "restart") == 0)
        answer = TCrashAction::caRestart;
    TScriptedCrashDialog dialog(answer);
    SetCrashDialog(&dialog);
    CrashMarkerBegin();
    QTimer::singleShot(0, [] { throw std::runtime_error(PersonalMessage()); });
    QTimer::singleShot(50, [&] {
        Say("CONTINUED");
        app.quit();
    });
    app.exec();
    Say(RestartRequested() ? "END restart" : "END");
    CrashMarkerEnd();
    return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wterminate"
void NoExceptThrower() noexcept
{
    // Leaving a noexcept function by an exception ends in std::terminate.
    volatile bool really = true;
    if (really)
        throw std::logic_error(PersonalMessage());
}
#pragma GCC diagnostic pop

int Fatal(int argc, char** argv, bool Segv)
{
    InitCrashHandling();
    TMvdApplication app(argc, argv);
    TScriptedCrashDialog dialog(TCrashAction::caClose);
    SetCrashDialog(&dialog);
    CrashMarkerBegin();
    Say("STARTED");
    if (Segv) {
        volatile int* volatile nowhere = nullptr;
        *nowhere = 42;
    } else {
        NoExceptThrower();
    }
    Say("SURVIVED");
    return 0;
}

int Start(int argc, char** argv)
{
    InitCrashHandling();
    QCoreApplication app(argc, argv);
    if (CrashMarkerBegin())
        Say("CRASHED");
    Say("STARTED");
    if (argc >= 3 && std::strcmp(argv[2], "stay") == 0)
        QThread::sleep(60); // to be killed
    CrashMarkerEnd();
    return 0;
}

// Every box is answered with Cancel (or what closing it gives).
class TCancellingBoxes final : public IMessageBoxes {
public:
    int MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons Buttons, const QString&, TMsgDlgBtn) override
    {
        std::printf("BOX %s\n", qPrintable(QString(Text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
        return Buttons & mbCancel ? mrCancel : MsgDlgCloseResult(Buttons);
    }
    void Beep() override { }
};

int Reload(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TCancellingBoxes boxes;
    SetMsgBoxes(&boxes);
    SetAppDir(QString::fromLocal8Bit(argv[2]));
    int checked = -1;
    {
        TMainDlg dlg;
        dlg.EnsureControls();
        dlg.acActivePauseSelNone->trigger();
        // The own-exercises dialog, confirmed as it is.
        QTimer::singleShot(0, [] {
            for (int i = 0; i < 500 && !QApplication::activeModalWidget(); ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(10);
            }
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("Button1")))
                    ok->click();
                else
                    d->accept();
            }
        });
        dlg.acOwnExercisesSettings->trigger();
        checked = LV_CheckCount(dlg.lvActivePause);
        std::printf("ITEMS=%d\n", dlg.lvActivePause->topLevelItemCount());
    }
    std::printf("CHECKED=%d\n", checked);
    std::fflush(stdout);
    SetMsgBoxes(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "reload") == 0)
        return Reload(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "si") == 0)
        return RunSingleInstance(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "lock") == 0)
        return HoldLock(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "throw") == 0)
        return Throw(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "segv") == 0)
        return Fatal(argc, argv, true);
    if (argc >= 2 && std::strcmp(argv[1], "terminate") == 0)
        return Fatal(argc, argv, false);
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0)
        return Start(argc, argv);
    std::fprintf(stderr, "usage: AppTestHelper si|lock|throw|segv|terminate|start ...\n");
    return 64;
}
