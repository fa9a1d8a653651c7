// A call or a presentation: a real PulseAudio server of the test's own (a
// null sink and a null source, the native protocol on a private socket)
// with parecord and paplay as the other programs, and fake session
// services on a private bus.
#include "busy/BusyState.h"
#include "busy/inhibit/SessionInhibitors.h"
#include "busy/pulse/PulseMicrophone.h"

#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until Done() or the limit; the back end hears the
// server only through it.
bool WaitFor(const std::function<bool()>& Done, int LimitMs = 20000)
{
    // The limit is looked at only after Done() has failed, so a condition that already holds
    // succeeds without running the event loop at all.
    QDeadlineTimer deadline(LimitMs);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents returns at once when nothing is pending; the pause keeps the loop from
        // using a whole processor.
        QThread::msleep(10);
    }
    return true;
}

// Gives each test a sound server of its own and a back end connected to it. SetUp starts the
// server before the back end; the tests then start and stop client programs and wait for Busy() to
// follow. GoogleTest calls TearDown even when SetUp skips, so TearDown has to cope with a server
// that never started and a back end that is null.
class PulseMicrophone : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : { "pulseaudio", "parecord", "paplay", "pactl" })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(FDir.isValid());
        FSocket = FDir.filePath("native");
        StartServer();
        // The server has answered by now, so a null result is taken to mean that the client
        // library is missing.
        FMic = CreatePulseMicrophone(Server());
        if (!FMic)
            GTEST_SKIP() << "the PulseAudio client library is not installed";
    }
    void TearDown() override
    {
        // The back end goes first, while its server still runs; then the clients, and the server
        // last. Stop returns at once for a process that is not running, so this also works after a
        // skipped SetUp.
        FMic.reset();
        for (QProcess* p : FClients)
            Stop(*p);
        qDeleteAll(FClients);
        Stop(FServer);
    }

    QString Server() const { return "unix:" + FSocket; }
    QProcessEnvironment Env() const
    {
        // Used for the server and for every client program, so that they keep their files in the
        // test's folder and meet at its socket. The test's own process keeps its environment,
        // which is why the back end is given the address as an argument instead.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", FDir.path());
        env.insert("XDG_RUNTIME_DIR", FDir.path());
        env.insert("PULSE_RUNTIME_PATH", FDir.filePath("runtime"));
        env.insert("PULSE_STATE_PATH", FDir.filePath("state"));
        env.insert("PULSE_SERVER", Server());
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        return env;
    }
    void StartServer()
    {
        // mkpath also succeeds when the folder exists, so the server can be started a second time
        // in the same test.
        QDir(FDir.path()).mkpath("runtime");
        QDir(FDir.path()).mkpath("state");
        FServer.setProcessEnvironment(Env());
        FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Without daemonizing the server stays a child of FServer, so Stop can end it. "-n" leaves
        // out the default start script: only the modules named here are loaded, and no real sound
        // device gets in. The negative idle time keeps the server up while no client is connected.
        FServer.start("pulseaudio",
            { "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                "--log-target=stderr", "--log-level=error", "-L", "module-null-sink sink_name=nullsink", "-L",
                "module-null-source source_name=nullsource", "-L",
                "module-native-protocol-unix auth-anonymous=1 socket=" + FSocket });
        ASSERT_TRUE(FServer.waitForStarted(10000));
        // A started process does not yet listen on its socket, so pactl is asked again and again
        // until it gets an answer.
        ASSERT_TRUE(WaitFor([this] {
            int status = -1;
            Pactl({ "info" }, &status);
            return status == 0;
        }));
    }
    QString Pactl(const QStringList& Args, int* Status = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(Env());
        p.start("pactl", Args);
        const bool ended = p.waitForFinished(10000);
        // A run that crashed or overran the ten seconds gives -1, so it cannot be taken for
        // success: a normal exit with code 1 gives 1, and only a normal exit with code 0 gives 0.
        if (Status)
            *Status = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // How many streams record from the server now.
    int Recordings() const { return Pactl({ "list", "short", "source-outputs" }).count('\n'); }
    // Another program: recording from Device, or playing.
    QProcess* Start(const QString& Program, const QStringList& Args)
    {
        auto* p = new QProcess;
        // Listed before it starts, so that TearDown stops and deletes it whatever happens next.
        // The pointer returned is for use only; FClients keeps the ownership.
        FClients << p;
        p->setProcessEnvironment(Env());
        p->start(Program, Args);
        // EXPECT and not ASSERT, as a fatal assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    QProcess* Record(const QString& Device, const QStringList& Extra = {})
    {
        // Extra options go before the file name. The sound is thrown away; only the existence of
        // the stream matters.
        return Start("parecord", QStringList { "-d", Device, "--raw" } + Extra + QStringList { "/dev/null" });
    }
    static void Stop(QProcess& P)
    {
        if (P.state() == QProcess::NotRunning)
            return;
        // Asks politely first and kills only after ten seconds. It waits for the end in both
        // cases, so callers can rely on the process being gone, barring a kill that takes longer
        // than five seconds.
        P.terminate();
        if (!P.waitForFinished(10000)) {
            P.kill();
            P.waitForFinished(5000);
        }
    }
    bool Busy() const { return FMic->Busy(); }

    // Declared first and so destroyed last: the folder is removed only after the members whose
    // processes use it.
    QTemporaryDir FDir;
    QString FSocket;
    QProcess FServer;
    QList<QProcess*> FClients;
    std::unique_ptr<IBusyState> FMic;
};

TEST_F(PulseMicrophone, ARecordingFromAnInputIsACallAndItsEndEndsIt)
{
    EXPECT_EQ(FMic->Name(), "pulse");
    // Free before the recording starts, so the change seen next must come from it.
    EXPECT_FALSE(Busy());
    QProcess* call = Record("nullsource");
    ASSERT_TRUE(WaitFor([this] { return Busy(); })) << "the recording was not seen";
    Stop(*call);
    ASSERT_TRUE(WaitFor([this] { return !Busy(); })) << "the end of the recording was not seen";
}

// Streams that are no call: each runs on while a real recording starts
// and ends; the back end has listed them by the time it saw the real one
// (the server's events come in order), so "free" afterwards means they did
// not count.
TEST_F(PulseMicrophone, MonitorsPlaybackAndOurOwnStreamsAreNoCall)
{
    // Streams that carry this process id look to the back end as if this program had opened them.
    const QString ownPid = QString::number(getpid());
    Record("nullsink.monitor"); // what the computer plays
    Record("nullsource", { "--property=application.process.id=" + ownPid }); // this program's own
    Start("paplay", { "-d", "nullsink", "--raw", "--property=application.process.id=" + ownPid, "/dev/zero" });
    Start("paplay", { "-d", "nullsink", "--raw", "/dev/zero" }); // another program plays
    // The two are the monitor recording and the one with our process id; playback is not among the
    // source outputs. Waiting for them makes sure both exist before the real recording starts.
    ASSERT_TRUE(WaitFor([this] { return Recordings() == 2; }));
    QProcess* call = Record("nullsource");
    ASSERT_TRUE(WaitFor([this] { return Busy(); }));
    Stop(*call);
    ASSERT_TRUE(WaitFor([this] { return !Busy(); }));
    EXPECT_EQ(Recordings(), 2) << "the other streams still run";
    // /dev/zero never runs out, so the players do not end by themselves. One that had failed would
    // make the test pass without testing anything, hence the check.
    for (QProcess* p : FClients)
        if (p != call)
            EXPECT_EQ(p->state(), QProcess::Running);
    // Nothing that happens to them makes a call either.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(Busy());
}

TEST_F(PulseMicrophone, AServerThatGoesAwayIsLookedForAgain)
{
    QProcess* call = Record("nullsource");
    ASSERT_TRUE(WaitFor([this] { return Busy(); }));
    // The recording is not stopped before the server, so the back end has to notice the lost
    // connection itself.
    Stop(FServer);
    ASSERT_TRUE(WaitFor([this] { return !Busy(); })) << "no server: no call";
    Stop(*call);
    // Same folder and same socket path, so the back end finds the new server under the address it
    // was created with.
    StartServer();
    // The first recording belonged to the old server; the new one needs its own.
    Record("nullsource");
    // The first new try comes five seconds after the server went.
    EXPECT_TRUE(WaitFor([this] { return Busy(); }, 30000));
}

TEST(PulseMicrophoneFactory, NoServerSocketNoBackEnd)
{
    const QByteArray server = qgetenv("PULSE_SERVER"), runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir dir;
    // An address in this variable would point to a server directly; without it the runtime folder
    // decides.
    qunsetenv("PULSE_SERVER");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    EXPECT_FALSE(PulseServerVisible());
    EXPECT_EQ(CreatePulseMicrophone(), nullptr);
    QDir(dir.path()).mkpath("pulse");
    // An ordinary file is enough: the check looks for the path and does not connect.
    QFile socket(dir.filePath("pulse/native"));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    EXPECT_TRUE(PulseServerVisible());
    qputenv("XDG_RUNTIME_DIR", runtime);
    // qgetenv returns an empty value for a variable that was not set; in that case it stays unset.
    if (!server.isEmpty())
        qputenv("PULSE_SERVER", server);
}

// ---------------------------------------------------------------------------
// The session's inhibitors.

constexpr uint InhibitLogout = 1, InhibitSuspend = 4, InhibitIdle = 8;

// GNOME's session manager with a list of inhibitors; each inhibitor is an
// object of its own with its program and flags.
class TGnomeInhibitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager.Inhibitor")
public:
    TGnomeInhibitor(QString AppId, uint Flags)
        : FAppId(std::move(AppId))
        , FFlags(Flags)
    {
    }
public slots:
    QString GetAppId() { return FAppId; }
    uint GetFlags() { return FFlags; }
    QString GetReason() { return "Anruf"; }

private:
    QString FAppId;
    uint FFlags;
};

// Answers both questions a client can ask: whether anything active holds given flags, and which
// objects the active inhibitors are. SetActive picks from a fixed list by index, so a test can
// change the situation without registering objects anew.
class TGnomeSessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public:
    // Indexes into the inhibitors served, which are active now.
    void SetActive(const QList<int>& Active)
    {
        // The test sets the list from its own thread while the slots may be running in the
        // service's.
        QMutexLocker lock(&FMutex);
        FActive = Active;
    }
    // Not guarded by the mutex: fill it before the object is served and leave it alone afterwards.
    QList<std::pair<QString, uint>> Inhibitors;
public slots:
    bool IsInhibited(uint Flags)
    {
        QMutexLocker lock(&FMutex);
        // One shared bit is enough. Idle plus suspend is 8 + 4 = 12, and 12 & 8 is not zero, so it
        // counts for idle; log-out is 1, and 1 & 8 is zero. Programs are not told apart here, so
        // our own inhibitors count as well.
        for (int i : FActive)
            if (Inhibitors[i].second & Flags)
                return true;
        return false;
    }
    QList<QDBusObjectPath> GetInhibitors()
    {
        QMutexLocker lock(&FMutex);
        QList<QDBusObjectPath> paths;
        // The number in the path is the index into Inhibitors; the test registers the inhibitor
        // objects under the same paths.
        for (int i : FActive)
            paths << QDBusObjectPath(QStringLiteral("/org/gnome/SessionManager/Inhibitor%1").arg(i));
        return paths;
    }

private:
    QMutex FMutex;
    QList<int> FActive;
};

// KDE Plasma's and Xfce's power managers: they take inhibitions through the
// screen-saver interface as well as their own and report whether any holds.
class TPowerManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PowerManagement.Inhibit")
public:
    std::atomic<int> Count { 0 };
    std::atomic<uint> NextCookie { 1 };
public slots:
    uint Inhibit(const QString&, const QString&)
    {
        ++Count;
        return NextCookie++;
    }
    // The cookie is not looked up; each call just takes one off the count, so calls have to be
    // paired with Inhibit.
    void UnInhibit(uint) { --Count; }
    bool HasInhibit() { return Count > 0; }
};

// Passes everything on to the power manager, so that an inhibition taken through the screen-saver
// interface shows up in HasInhibit. It offers no query of its own.
class TScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit TScreenSaver(TPowerManager& Power)
        : FPower(Power)
    {
    }
public slots:
    uint Inhibit(const QString& App, const QString& Reason) { return FPower.Inhibit(App, Reason); }
    void UnInhibit(uint Cookie) { FPower.UnInhibit(Cookie); }

private:
    // Not owned; the power manager has to outlive this object, so tests declare it first.
    TPowerManager& FPower;
};

class SessionInhibitors : public PrivateBusTest {
protected:
    // What a call program does on the session bus.
    QDBusMessage CallProgram(const QString& Service, const QString& Path, const QString& Interface,
        const QString& Method, const QVariantList& Args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(Service, Path, Interface, Method);
        m.setArguments(Args);
        // A connection separate from the back end's, so the inhibitions come from another bus
        // client. Later calls with the same name get the same connection, so an inhibition and its
        // release have the same sender.
        return QDBusConnection::connectToBus(FAddress, "program").call(m, QDBus::Block, 5000);
    }
    void TearDown() override
    {
        // The extra connection is closed before the base class clears up its own part.
        QDBusConnection::disconnectFromBus("program");
        PrivateBusTest::TearDown();
    }
    // The two names under which our own inhibitors may appear; the GNOME test has one inhibitor
    // for each.
    const QStringList Own { "de.arkwell.Movendo", "Movendo" };
};

TEST_F(SessionInhibitors, GnomeIdleInhibitorsOfOtherProgramsCount)
{
    EXPECT_EQ(CreateSessionInhibitors(Client(), Own), nullptr) << "no service";
    TGnomeSessionManager manager;
    manager.Inhibitors = { { "org.gnome.Totem", InhibitIdle | InhibitSuspend }, { "org.gnome.Nautilus", InhibitLogout },
        { "de.arkwell.Movendo", InhibitIdle }, { "Movendo", InhibitIdle }, { "zoom", InhibitIdle } };
    // Registering an object on the bus does not hand over ownership, so the vector keeps the
    // inhibitors alive for the whole test.
    std::vector<std::unique_ptr<TGnomeInhibitor>> inhibitors;
    for (int i = 0; i < manager.Inhibitors.size(); ++i) {
        inhibitors.push_back(
            std::make_unique<TGnomeInhibitor>(manager.Inhibitors[i].first, manager.Inhibitors[i].second));
        // Slots run in the thread an object lives in. The test's thread runs no event loop while
        // it waits for an answer, so calls to an object left there would not be served.
        inhibitors.back()->moveToThread(&FThread);
        ASSERT_TRUE(Service().registerObject(QStringLiteral("/org/gnome/SessionManager/Inhibitor%1").arg(i),
            inhibitors.back().get(), QDBusConnection::ExportAllSlots));
    }
    Serve("org.gnome.SessionManager", "/org/gnome/SessionManager", &manager, QDBusConnection::ExportAllSlots);
    // Nothing is active yet, so the back end has to be created because the service is there, not
    // because something is inhibited.
    auto state = CreateSessionInhibitors(Client(), Own);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Name(), "inhibit");
    // With "our own" active, IsInhibited(8) answers true although the result must be free, so that
    // answer is not enough: the back end has to look at each inhibitor's program. With { 2, 4 },
    // index 2 is ours and is passed over, index 4 is zoom and makes the user busy.
    const struct {
        const char* Name;
        QList<int> Active;
        bool Busy;
    } cases[] = {
        { "none", {}, false },
        { "a video player keeps the screen on", { 0 }, true },
        { "only the log-out is held", { 1 }, false },
        { "our own", { 2, 3 }, false },
        { "our own and a call", { 2, 4 }, true },
        { "the call ended", { 2 }, false },
    };
    for (const auto& c : cases) {
        manager.SetActive(c.Active);
        EXPECT_EQ(state->Busy(), c.Busy) << c.Name;
    }
    // A session manager that goes away counts as not inhibited.
    manager.SetActive({ 4 });
    // zoom's inhibitor is still active, so false can only come from the missing service.
    QDBusConnection::disconnectFromBus("service");
    EXPECT_FALSE(state->Busy());
}

TEST_F(SessionInhibitors, ScreenSaverAndPowerManagementInhibitionsCount)
{
    TPowerManager power;
    TScreenSaver saver(power);
    Serve("org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit", &power,
        QDBusConnection::ExportAllSlots);
    saver.moveToThread(&FThread);
    ASSERT_TRUE(Service().registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so no caller finds the service without
    // its object.
    ASSERT_TRUE(Service().registerService("org.freedesktop.ScreenSaver"));
    auto state = CreateSessionInhibitors(Client(), Own);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->Busy());
    // A presentation program keeps the screen saver away, then stops.
    const QDBusMessage cookie = CallProgram("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
        "org.freedesktop.ScreenSaver", "Inhibit", { "impress", "Präsentation" });
    ASSERT_EQ(cookie.type(), QDBusMessage::ReplyMessage);
    // The call raised the shared count from 0 to 1, which the power manager reports although the
    // screen saver was asked.
    EXPECT_TRUE(state->Busy());
    // The cookie goes back as the unsigned value it arrived as, which matches the slot's parameter
    // type; the count returns to 0.
    CallProgram("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
        "UnInhibit", { cookie.arguments().value(0) });
    EXPECT_FALSE(state->Busy());
    // And one that asks the power manager itself.
    const QDBusMessage power2
        = CallProgram("org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
            "org.freedesktop.PowerManagement.Inhibit", "Inhibit", { "call", "Anruf" });
    ASSERT_EQ(power2.type(), QDBusMessage::ReplyMessage);
    // The count was back at 0 before this call, so busy is due to the power manager's own
    // interface alone.
    EXPECT_TRUE(state->Busy());
}

TEST(CallStateFactory, TriesTheMicrophoneAndTheInhibitors)
{
    // The order counts in this comparison too: the microphone comes before the inhibitors.
    EXPECT_EQ(CallProbes(), std::vector<TBusyProbe>({ &CreatePulseMicrophone, &CreateSessionInhibitors }));
    EXPECT_EQ(CallState().Name(), "null");
}

} // namespace

#include "CallStateBackEndTest.moc"
