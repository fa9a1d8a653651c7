// The session's locks and sleeps: the factory, and logind and the screen
// savers against fake services on a private bus.
#include "session/SessionEvents.h"
#include "session/logind/LogindSessionEvents.h"
#include "session/screensaver/ScreenSaverSessionEvents.h"

#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// What a source reported, in order: "lock", "unlock", "sleep", "wake".
class TRecorder : public QObject {
public:
    // Records from here on; what the source emitted earlier is lost. Declare the recorder after
    // the source, so that it goes first.
    explicit TRecorder(ISessionEvents& Source)
    {
        connect(&Source, &ISessionEvents::LockChanged, this,
            [this](bool Locked) { Events << (Locked ? "lock" : "unlock"); });
        connect(&Source, &ISessionEvents::SleepChanged, this,
            [this](bool Sleeping) { Events << (Sleeping ? "sleep" : "wake"); });
    }
    // Waits (the bus delivers through the event loop) until Count events
    // have come; a loaded machine gets a generous limit.
    bool WaitFor(int Count)
    {
        QDeadlineTimer deadline(20000);
        while (Events.size() < Count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // More events than asked for also pass here; the comparison of the whole list in the test
        // catches the surplus.
        return Events.size() >= Count;
    }
    QStringList Events;
};

// Emits nothing by itself; the test emits its signals from outside through gFirst and gSecond.
class TNamedEvents final : public ISessionEvents {
public:
    explicit TNamedEvents(QString Name)
        : FName(std::move(Name))
    {
    }
    QString Name() const override { return FName; }
    QString FName;
};
// Views of objects that the factory's result owns, valid only while that result lives. Each call
// of First or Second points its variable to the new object.
TNamedEvents* gFirst = nullptr;
TNamedEvents* gSecond = nullptr;
std::unique_ptr<ISessionEvents> NoBackEnd() { return nullptr; }
std::unique_ptr<ISessionEvents> First()
{
    auto e = std::make_unique<TNamedEvents>("first");
    gFirst = e.get();
    return e;
}
std::unique_ptr<ISessionEvents> Second()
{
    auto e = std::make_unique<TNamedEvents>("second");
    gSecond = e.get();
    return e;
}

TEST(SessionEventsFactory, ListensToEveryBackEndThatWorksElseTheNullOne)
{
    EXPECT_EQ(CreateSessionEvents({ &NoBackEnd })->Name(), "null");
    // A single working back end keeps its own name. This result dies with the statement and leaves
    // gFirst dangling until the next line calls First again.
    EXPECT_EQ(CreateSessionEvents({ &NoBackEnd, &First })->Name(), "first");
    // The null between the two is skipped and leaves no trace in the joined name.
    auto both = CreateSessionEvents({ &First, &NoBackEnd, &Second });
    EXPECT_EQ(both->Name(), "first+second");
    TRecorder r(*both);
    emit gFirst->LockChanged(true);
    emit gSecond->SleepChanged(true);
    emit gSecond->SleepChanged(false);
    emit gFirst->LockChanged(false);
    // Needs no WaitFor: all objects live in this thread, so each emit reaches the recorder before
    // it returns.
    EXPECT_EQ(r.Events, QStringList({ "lock", "sleep", "wake", "unlock" }));
    EXPECT_EQ(SessionProbes(),
        std::vector<TSessionProbe>({ &CreateLogindSessionEvents, &CreateScreenSaverSessionEvents }));
}

// logind's manager: answers which session the caller is in.
class TLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Set it before Serve: afterwards the slot reads it on the services' thread, and it is not
    // atomic.
    bool KnowsAuto = true;
public slots:
    QDBusObjectPath GetSession(const QString& Id, const QDBusMessage& Message)
    {
        if (Id != "auto" || !KnowsAuto) {
            // Without this QtDBus would send the empty path below as a reply besides the error.
            Message.setDelayedReply(true);
            QDBusConnection("service").send(Message.createErrorReply("org.freedesktop.login1.NoSuchSession", "no"));
            return {};
        }
        return QDBusObjectPath("/org/freedesktop/login1/session/_32");
    }
    // Gives the same session for any process, and one that differs from GetSession's, so a test
    // can tell which way the session was found.
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath("/org/freedesktop/login1/session/c7"); }
};

const QString Login1 = "org.freedesktop.login1";

class LogindSessionEvents : public PrivateBusTest {
protected:
    // Sends a signal as the service would.
    void Signal(const QString& Path, const QString& Interface, const QString& Name, const QVariantList& Args = {})
    {
        // Goes out on the connection that Serve registered the name on, so a receiver that matches
        // on the service's name takes it.
        QDBusMessage m = QDBusMessage::createSignal(Path, Interface, Name);
        m.setArguments(Args);
        // True means only that the message was handed to the bus; a test has to wait for its
        // arrival with TRecorder::WaitFor.
        ASSERT_TRUE(Service().send(m));
    }
    void Sleep(bool Start)
    {
        // logind sends true before the machine sleeps and false after it has woken.
        Signal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", { Start });
    }
    void Lock(const QString& Session, bool Locked)
    {
        Signal(Session, "org.freedesktop.login1.Session", Locked ? "Lock" : "Unlock");
    }
    TLogindManager FManager;
};

TEST_F(LogindSessionEvents, SleepsAndTheLocksOfItsOwnSession)
{
    // Has to come before the creation, which gives no back end when nobody owns logind's name.
    Serve(Login1, "/org/freedesktop/login1", &FManager);
    auto source = CreateLogindSessionEvents(Client());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), "logind");
    TRecorder r(*source);
    // Sent first on purpose: signals of one connection arrive in order, so once the four below
    // have come, this one has been passed over and not merely delayed.
    Lock("/org/freedesktop/login1/session/_99", true); // another user's session
    Lock("/org/freedesktop/login1/session/_32", true);
    Sleep(true);
    Sleep(false);
    Lock("/org/freedesktop/login1/session/_32", false);
    ASSERT_TRUE(r.WaitFor(4)) << r.Events.join(",").toStdString();
    EXPECT_EQ(r.Events, QStringList({ "lock", "sleep", "wake", "unlock" }));
}

TEST_F(LogindSessionEvents, SessionFoundByTheProcessWhenAutoIsUnknown)
{
    // GetSession now answers with an error, which leaves GetSessionByPID and its session c7.
    FManager.KnowsAuto = false;
    Serve(Login1, "/org/freedesktop/login1", &FManager);
    auto source = CreateLogindSessionEvents(Client());
    ASSERT_NE(source, nullptr);
    TRecorder r(*source);
    // Reaches the recorder only if the back end listens to c7; with a wrong session WaitFor would
    // run into its limit.
    Lock("/org/freedesktop/login1/session/c7", true);
    ASSERT_TRUE(r.WaitFor(1));
    EXPECT_EQ(r.Events, QStringList({ "lock" }));
}

TEST_F(LogindSessionEvents, NoLogindGivesNoBackEnd)
{
    // The bus itself works here, but nobody owns logind's name; the next line tries a bus that
    // cannot be reached.
    EXPECT_EQ(CreateLogindSessionEvents(Client()), nullptr);
    EXPECT_EQ(CreateLogindSessionEvents(QDBusConnection::connectToBus("unix:path=/nonexistent", "none")), nullptr);
    QDBusConnection::disconnectFromBus("none");
}

class TScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.ScreenSaver")
public slots:
    // Reports an inactive screen saver whenever asked, so the locks in this test come from the
    // ActiveChanged signals alone.
    bool GetActive() { return false; }
};

using ScreenSaverSessionEvents = PrivateBusTest;

TEST_F(ScreenSaverSessionEvents, GnomeAndFreedesktopLockScreens)
{
    // The back end listens before the screen savers start.
    auto source = CreateScreenSaverSessionEvents(Client());
    // Unlike logind's back end, this one needs only a working bus: no screen saver has registered
    // yet.
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), "screensaver");
    TRecorder r(*source);
    TScreenSaver gnome;
    Serve("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", &gnome);
    // Sends ActiveChanged with Active as its one argument. The assertion leaves only the lambda,
    // so after a failed send the test goes on to its WaitFor.
    auto send = [&](const QString& Path, const QString& Interface, bool Active) {
        QDBusMessage m = QDBusMessage::createSignal(Path, Interface, "ActiveChanged");
        m << Active;
        ASSERT_TRUE(Service().send(m));
    };
    send("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", true);
    send("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", false);
    // Waits for the first pair before the second name appears, so a failure shows which desktop's
    // signals were missed.
    ASSERT_TRUE(r.WaitFor(2)) << r.Events.join(",").toStdString();
    // KDE Plasma's, under its name, from either of its paths.
    ASSERT_TRUE(Service().registerService("org.freedesktop.ScreenSaver"));
    // The lock comes from one path and the unlock from the other, so a back end that listens to
    // only one of them stops at three events.
    send("/ScreenSaver", "org.freedesktop.ScreenSaver", true);
    send("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", false);
    ASSERT_TRUE(r.WaitFor(4)) << r.Events.join(",").toStdString();
    EXPECT_EQ(r.Events, QStringList({ "lock", "unlock", "lock", "unlock" }));
    // Without a connected bus there is nothing to listen on, and this back end too gives null.
    EXPECT_EQ(CreateScreenSaverSessionEvents(QDBusConnection::connectToBus("unix:path=/nonexistent", "none")), nullptr);
    QDBusConnection::disconnectFromBus("none");
}

} // namespace

#include "SessionEventsBackEndTest.moc"
