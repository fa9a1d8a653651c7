/*
 * Carries bytes between two pipe descriptors and the QIODevice interface. The notifier calls
 * ReadAvailable when the read end has something to report; that drains the pipe into FBuffer and
 * announces it. readData serves from this buffer alone, while writeData goes straight to the other
 * descriptor.
 */
#include "PipeDevice.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Takes the lowest free descriptor from 3 up, so the copy cannot land on a standard stream's
// number.
int MoveToPrivateFd(int Fd) { return fcntl(Fd, F_DUPFD_CLOEXEC, 3); }

} // namespace

TPipeDevice::TPipeDevice(int ReadFd, int WriteFd, QObject* Parent)
    : QIODevice(Parent)
    , FReadFd(ReadFd)
    , FWriteFd(WriteFd)
{
    // ReadAvailable reads until the pipe is empty; without O_NONBLOCK its last read would block
    // the event loop.
    fcntl(FReadFd, F_SETFL, fcntl(FReadFd, F_GETFL) | O_NONBLOCK);
    FNotifier = new QSocketNotifier(qintptr(FReadFd), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TPipeDevice::ReadAvailable);
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

TPipeDevice::~TPipeDevice() { close(); }

void TPipeDevice::close()
{
    if (FNotifier)
        FNotifier->setEnabled(false);
    if (FReadFd >= 0)
        ::close(FReadFd);
    if (FWriteFd >= 0)
        ::close(FWriteFd);
    // The destructor calls close() again after an explicit close; -1 keeps it from closing a
    // number that may by then belong to another file.
    FReadFd = FWriteFd = -1;
    QIODevice::close();
}

void TPipeDevice::ReadAvailable()
{
    char chunk[16384];
    bool got = false;
    for (;;) {
        const ssize_t n = ::read(FReadFd, chunk, sizeof(chunk));
        if (n > 0) {
            FBuffer.append(chunk, n);
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the writing end is closed. EAGAIN only means the pipe is empty for now; other
        // errors end reading like a closed pipe.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            FEof = true;
            FNotifier->setEnabled(false);
        }
        break;
    }
    // Data goes out before the end is reported, so the last bytes can still be read when both come
    // in one call.
    if (got)
        emit readyRead();
    if (FEof)
        emit readChannelFinished();
}

qint64 TPipeDevice::readData(char* Data, qint64 MaxSize)
{
    const qint64 n = qMin<qint64>(MaxSize, FBuffer.size());
    memcpy(Data, FBuffer.constData(), size_t(n));
    FBuffer.remove(0, n);
    // The end is reported only once the buffer is drained; until then 0 means no data yet.
    if (n == 0 && FEof)
        return -1;
    return n;
}

qint64 TPipeDevice::writeData(const char* Data, qint64 Size)
{
    qint64 done = 0;
    while (done < Size) {
        const ssize_t n = ::write(FWriteFd, Data + done, size_t(Size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done > 0 ? done : -1;
        done += n;
    }
    return done;
}

bool TPipeDevice::TakeStandardPipes(int& ReadFd, int& WriteFd)
{
    // Both copies must exist before the dup2 calls below, which close the original pipe ends on
    // descriptors 0 and 1.
    const int in = MoveToPrivateFd(STDIN_FILENO);
    const int out = MoveToPrivateFd(STDOUT_FILENO);
    if (in < 0 || out < 0)
        return false;
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    dup2(STDERR_FILENO, STDOUT_FILENO);
    ReadFd = in;
    WriteFd = out;
    return true;
}

#else
// Other systems hand the player its pipes differently; until that is built
// there is no line and the resident program reports the player as failed.
TPipeDevice::TPipeDevice(int ReadFd, int WriteFd, QObject* Parent)
    : QIODevice(Parent)
    , FReadFd(ReadFd)
    , FWriteFd(WriteFd)
{
}
TPipeDevice::~TPipeDevice() = default;
void TPipeDevice::close() { QIODevice::close(); }
void TPipeDevice::ReadAvailable() { }
qint64 TPipeDevice::readData(char*, qint64) { return -1; }
qint64 TPipeDevice::writeData(const char*, qint64) { return -1; }
bool TPipeDevice::TakeStandardPipes(int&, int&) { return false; }
#endif
