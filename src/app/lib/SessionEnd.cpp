#include "SessionEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
int GPipe[2] = { -1, -1 };
struct sigaction GOldTerm { };
struct sigaction GOldHup { };
bool GForProcess = false; // installed for the whole process
bool GWatching = false; // a watcher reads the pipe
volatile sig_atomic_t GSignalled = 0;

extern "C" void SessionSignalHandler(int Sig)
{
    const int savedErrno = errno;
    GSignalled = Sig;
    const char c = char(Sig);
    if (GPipe[1] >= 0)
        (void)::write(GPipe[1], &c, 1);
    errno = savedErrno;
}

bool OpenPipeAndHandlers()
{
    if (GPipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, GPipe) != 0) {
        GPipe[0] = GPipe[1] = -1;
        return false;
    }
    ::fcntl(GPipe[1], F_SETFL, ::fcntl(GPipe[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(GPipe[0], F_SETFL, ::fcntl(GPipe[0], F_GETFL) | O_NONBLOCK);
    struct sigaction sa { };
    sa.sa_handler = SessionSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &GOldTerm);
    sigaction(SIGHUP, &sa, &GOldHup);
    return true;
}
#endif
} // namespace

void TSessionEndWatcher::InstallForProcess()
{
#ifdef Q_OS_UNIX
    if (OpenPipeAndHandlers())
        GForProcess = true;
#endif
}

bool TSessionEndWatcher::SignalReceived()
{
#ifdef Q_OS_UNIX
    return GSignalled != 0;
#else
    return false;
#endif
}

TSessionEndWatcher::TSessionEndWatcher(QObject* Parent)
    : QObject(Parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
#ifdef Q_OS_UNIX
    if (GWatching)
        return; // another watcher is active
    if (!OpenPipeAndHandlers())
        return;
    GWatching = true;
    FNotifier = new QSocketNotifier(GPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSessionEndWatcher::ReadPipe);
    // A signal that came before the watcher is read at the next turn of the
    // event loop (the notifier reports data already waiting).
#endif
}

TSessionEndWatcher::~TSessionEndWatcher()
{
#ifdef Q_OS_UNIX
    if (!FNotifier)
        return;
    delete FNotifier;
    FNotifier = nullptr;
    GWatching = false;
    if (GForProcess)
        return; // the handlers stay: a late signal waits in the pipe unread
    sigaction(SIGTERM, &GOldTerm, nullptr);
    sigaction(SIGHUP, &GOldHup, nullptr);
    ::close(GPipe[0]);
    ::close(GPipe[1]);
    GPipe[0] = GPipe[1] = -1;
#endif
}

bool TSessionEndWatcher::eventFilter(QObject* Watched, QEvent* Event)
{
    // The quit goes on as Qt does it; the program ends its session first.
    if (Event->type() == QEvent::Quit && Watched == QCoreApplication::instance())
        emit SessionEnding(0);
    return false;
}

void TSessionEndWatcher::ReadPipe()
{
#ifdef Q_OS_UNIX
    char buf[16];
    int last = 0;
    for (;;) {
        const ssize_t n = ::read(GPipe[0], buf, sizeof buf);
        if (n > 0) {
            last = buf[n - 1];
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (last)
        emit SessionEnding(last);
#endif
}
