// A small program the start-up tests run as a separate process: it plays a
// second start, a crashing program or a holder of the single-instance lock.
//   AppTestHelper si <name>     single instance; prints FIRST or SECOND,
//                               ACTIVATED per request; ends when stdin closes
//   AppTestHelper lock <name>   holds the single-instance lock until killed
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>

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

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "si") == 0)
        return RunSingleInstance(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "lock") == 0)
        return HoldLock(argc, argv);
    std::fprintf(stderr, "usage: AppTestHelper si|lock <name>\n");
    return 64;
}
