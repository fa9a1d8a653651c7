// Single instance: second starts, simultaneous starts, leftovers of killed
// processes, and the message protocol of the running instance.
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs the helper program as separate processes that meet in a runtime folder made for the test,
// away from an instance the user may have running. The helper reports its role in lines on
// standard output (FIRST, SECOND, ACTIVATED, LOCKED), and the tests wait for those lines before
// the next step, so the order of starts does not hang on timing.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRuntime.isValid());
        // Kept for TearDown. The variable has to be set before the first Start, because child
        // processes take over the environment they are started with.
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // Ends what a test left running, a failed one too. Waiting after the kill keeps a QProcess
        // from being destroyed while its process still runs.
        for (auto& p : FProcs) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        qputenv("XDG_RUNTIME_DIR", FOldRuntime);
    }

    // The fixture owns the process and the caller gets a plain pointer. It stays valid when FProcs
    // grows, because the vector moves the unique_ptr and not the QProcess.
    QProcess* Start(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(APP_TEST_HELPER));
        p->setArguments(args);
        p->start();
        FProcs.push_back(std::move(p));
        return FProcs.back().get();
    }
    QProcess* StartInstance() { return Start({ QStringLiteral("si"), FName }); }

    // Waits until the process has printed Line (collects its output in Out).
    static bool WaitForLine(QProcess* p, const QByteArray& Line, QByteArray& Out, int Ms = 15000)
    {
        QDeadlineTimer dl(Ms);
        // Out is searched before anything is read, so a line collected by an earlier call counts
        // at once. Whole lines are compared, not parts of them.
        while (!Out.split('\n').contains(Line)) {
            if (dl.hasExpired())
                return false;
            // A process that has ended may have left output unread; it is fetched and searched
            // once more before the answer is given.
            if (!p->waitForReadyRead(50) && p->state() == QProcess::NotRunning) {
                Out += p->readAllStandardOutput();
                return Out.split('\n').contains(Line);
            }
            Out += p->readAllStandardOutput();
        }
        return true;
    }

    QTemporaryDir FRuntime;
    QByteArray FOldRuntime;
    QString FName = QStringLiteral("ArkwellMovendoTest");
    std::vector<std::unique_ptr<QProcess>> FProcs;
};

TEST_F(SingleInstanceTest, SecondStartBringsFirstToFrontAndEndsWithZero)
{
    QProcess* first = StartInstance();
    QByteArray firstOut;
    ASSERT_TRUE(WaitForLine(first, "FIRST", firstOut));

    // Started after FIRST was seen, so the roles of the two are settled.
    QProcess* second = StartInstance();
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardOutput(), QByteArray("SECOND\n"));
    EXPECT_TRUE(second->readAllStandardError().isEmpty()) << "a second start shows nothing";

    EXPECT_TRUE(WaitForLine(first, "ACTIVATED", firstOut));
    EXPECT_EQ(first->state(), QProcess::Running);
    // The end of its input makes the helper finish normally. A kill would leave the socket behind,
    // which the check below rules out.
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(15000));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(TSingleInstance::ServerPath(FName))) << "a normal end removes the socket";
}

TEST_F(SingleInstanceTest, TwentySimultaneousStartsLeaveExactlyOneRunning)
{
    constexpr int N = 20;
    std::vector<QProcess*> procs;
    for (int i = 0; i < N; ++i)
        procs.push_back(StartInstance());

    QDeadlineTimer dl(60000);
    auto running = [&] {
        int n = 0;
        for (QProcess* p : procs)
            n += p->state() != QProcess::NotRunning;
        return n;
    };
    // waitForFinished serves the front process alone; processEvents lets the other QProcess
    // objects notice that theirs have ended. Without it their state would stay at Running until
    // the deadline.
    while (running() > 1 && !dl.hasExpired())
        procs.front()->waitForFinished(50), QCoreApplication::processEvents();
    ASSERT_EQ(running(), 1);

    QProcess* survivor = nullptr;
    for (QProcess* p : procs) {
        if (p->state() != QProcess::NotRunning) {
            survivor = p;
            continue;
        }
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_EQ(p->readAllStandardOutput(), QByteArray("SECOND\n"));
    }
    ASSERT_NE(survivor, nullptr);
    QByteArray out;
    ASSERT_TRUE(WaitForLine(survivor, "FIRST", out));
    // Every second start asked the survivor to come to the front.
    QDeadlineTimer dl2(15000);
    // The line break is part of the search, so a line that has half arrived is not counted. Of 20
    // starts, 19 have to ask.
    while (out.count("ACTIVATED\n") < N - 1 && !dl2.hasExpired()) {
        survivor->waitForReadyRead(100);
        out += survivor->readAllStandardOutput();
    }
    EXPECT_EQ(out.count("ACTIVATED\n"), N - 1);
}

TEST_F(SingleInstanceTest, SocketOfKilledInstanceDoesNotBlockNextStart)
{
    QProcess* killed = StartInstance();
    QByteArray out;
    ASSERT_TRUE(WaitForLine(killed, "FIRST", out));
    ::kill(pid_t(killed->processId()), SIGKILL);
    ASSERT_TRUE(killed->waitForFinished(5000));
    // Makes sure there is a leftover at all; without one, the next start would prove nothing.
    ASSERT_TRUE(QFile::exists(TSingleInstance::ServerPath(FName))) << "the killed instance leaves its socket";

    QProcess* next = StartInstance();
    QByteArray nextOut;
    // A start that took the leftover for a running instance would not print FIRST.
    EXPECT_TRUE(WaitForLine(next, "FIRST", nextOut)) << nextOut.constData();
}

TEST_F(SingleInstanceTest, LockOfKilledProcessDoesNotBlockNextStart)
{
    // In this mode the helper holds the lock and reports LOCKED, so the kill hits a process that
    // still has it.
    QProcess* holder = Start({ QStringLiteral("lock"), FName });
    QByteArray out;
    ASSERT_TRUE(WaitForLine(holder, "LOCKED", out));
    ::kill(pid_t(holder->processId()), SIGKILL);
    ASSERT_TRUE(holder->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(TSingleInstance::LockPath(FName)));

    QProcess* next = StartInstance();
    QByteArray nextOut;
    EXPECT_TRUE(WaitForLine(next, "FIRST", nextOut)) << nextOut.constData();
}

// The running instance answers on its own thread's event loop; the clients
// below run on a thread of their own.
TEST_F(SingleInstanceTest, OnlyTheRegisteredMessageWithinTheSizeLimitIsAccepted)
{
    TSingleInstance si;
    ASSERT_TRUE(si.Create(FName, true));
    ASSERT_TRUE(si.IsListening());
    // Read after Create, which sets the message from the name.
    EXPECT_EQ(MYMSG_MUTEX, FName.toUtf8());
    QList<QByteArray> received;
    QObject::connect(&si, &TSingleInstance::MessageReceived, [&](const QByteArray& m) { received << m; });

    const QString path = TSingleInstance::ServerPath(FName);
    std::atomic<int> phase { 0 };
    // The starting values are the opposite of what is expected, as is the text in rawReply, so a
    // client that never gets that far fails the test.
    bool registered = false, unknown = true, tooLong = true;
    QByteArray rawReply = "unset";
    // SendMessage waits for the answer, which this thread gives from its event loop; called here
    // directly, it would wait in vain. The results are read after join, so the two threads don't
    // touch them at the same time.
    std::thread client([&] {
        registered = TSingleInstance::SendMessage(path, MYMSG_MUTEX);
        unknown = TSingleInstance::SendMessage(path, "Hallo");
        // The size is exactly MaxMessageSize, so the limit itself is already too long.
        tooLong = TSingleInstance::SendMessage(path, QByteArray(TSingleInstance::MaxMessageSize, 'A'));
        // A raw client that overfills the buffer without a line break is cut off.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The zeroed struct supplies the end of the path, as memcpy below copies the characters
        // without a terminator.
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const QByteArray flood(4 * TSingleInstance::MaxMessageSize, 'B');
            (void)::send(fd, flood.constData(), size_t(flood.size()), MSG_NOSIGNAL);
            // A connection closed by the other side also wakes poll; read then gives 0 or an error
            // and rawReply stays empty. An answer or a timeout would leave text in it.
            pollfd pf { fd, POLLIN, 0 };
            rawReply.clear();
            if (::poll(&pf, 1, 3000) > 0) {
                char buf[64];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    rawReply = QByteArray(buf, int(n));
            } else {
                rawReply = "timeout";
            }
        }
        ::close(fd);
        phase = 1;
    });
    QDeadlineTimer dl(20000);
    while (phase == 0 && !dl.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    // One more round for events that were still queued when the client finished.
    QCoreApplication::processEvents();

    EXPECT_TRUE(registered);
    EXPECT_FALSE(unknown);
    EXPECT_FALSE(tooLong) << "the client refuses to send an oversized message";
    EXPECT_TRUE(rawReply.isEmpty()) << rawReply.constData();
    // One of the four attempts gets through: the unknown text, the oversized message and the flood
    // raise no signal.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front(), MYMSG_MUTEX);

    si.Close();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SingleInstanceName, CleanNameDropsSeparatorsAndPathCharacters)
{
    EXPECT_EQ(TSingleInstance::CleanName(QStringLiteral("Ark\\well,Mo+vendo")), QStringLiteral("ArkwellMovendo"));
    // The slashes go and the dots stay, so the result is a single name and no longer a path.
    EXPECT_EQ(TSingleInstance::CleanName(QStringLiteral("../x/y")), QStringLiteral("..xy"));
}

} // namespace
