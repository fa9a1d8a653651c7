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

extern "C" void SessionSignalHandler(int Sig)
{
    const int savedErrno = errno;
    const char c = char(Sig);
    if (GPipe[1] >= 0)
        (void)::write(GPipe[1], &c, 1);
    errno = savedErrno;
}
#endif
} // namespace

TSessionEndWatcher::TSessionEndWatcher(QObject* Parent)
    : QObject(Parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
#ifdef Q_OS_UNIX
    if (GPipe[0] >= 0)
        return; // another watcher is active
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, GPipe) != 0) {
        GPipe[0] = GPipe[1] = -1;
        return;
    }
    ::fcntl(GPipe[1], F_SETFL, ::fcntl(GPipe[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(GPipe[0], F_SETFL, ::fcntl(GPipe[0], F_GETFL) | O_NONBLOCK);
    FNotifier = new QSocketNotifier(GPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSessionEndWatcher::ReadPipe);

    struct sigaction sa { };
    sa.sa_handler = SessionSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &GOldTerm);
    sigaction(SIGHUP, &sa, &GOldHup);
#endif
}

TSessionEndWatcher::~TSessionEndWatcher()
{
#ifdef Q_OS_UNIX
    if (!FNotifier)
        return;
    sigaction(SIGTERM, &GOldTerm, nullptr);
    sigaction(SIGHUP, &GOldHup, nullptr);
    delete FNotifier;
    FNotifier = nullptr;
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
