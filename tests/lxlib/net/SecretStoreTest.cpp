// The proxy password in a real Secret Service: gnome-keyring-daemon on a bus
// of the test's own, its login keyring unlocked for the test. The resident
// program's side stores it through movendo-net; a transfer through a proxy
// that asks for it shows that movendo-net reads it back; Registry.conf never
// holds it. Without a store on the bus the enciphered form in the 0600 file
// takes its place; clearing removes the password from both.

#include "LxHttpHelper.h"
#include "LxIni.h"
#include "LxSecret.h"
#include "NetFixture.h"
#include "Proxy.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A bus with no services but those the test starts: nothing is activated
// behind its back.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// An HTTP proxy on loopback that asks for Basic credentials and writes down
// the ones it gets; it lets nothing through.
class TAuthProxy : public QTcpServer {
public:
    QList<QByteArray> Credentials;

protected:
    void incomingConnection(qintptr Handle) override
    {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(Handle);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            FBuffers[s] += s->readAll();
            QByteArray& b = FBuffers[s];
            for (qsizetype end; (end = b.indexOf("\r\n\r\n")) >= 0;) {
                const QByteArray head = b.left(end);
                b.remove(0, end + 4);
                QByteArray auth;
                for (const QByteArray& line : head.split('\n'))
                    if (line.toLower().startsWith("proxy-authorization:"))
                        auth = line.mid(20).trimmed();
                if (auth.isEmpty()) {
                    s->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                             "realm=\"test\"\r\nContent-Length: 0\r\n\r\n");
                } else {
                    Credentials << auth;
                    s->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                }
            }
        });
    }

private:
    QHash<QTcpSocket*, QByteArray> FBuffers;
};

class SecretStore : public TNetFixture {
protected:
    void SetUp() override
    {
        TNetFixture::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        const QString config = Dir.filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kBusConfig);
        f.close();
        FBus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        ASSERT_TRUE(FBus.waitForReadyRead(10000));
        FAddress = QString::fromUtf8(FBus.readLine()).trimmed();
        ASSERT_FALSE(FAddress.isEmpty());
        FOldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // movendo-net inherits the test's bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", FAddress.toUtf8());
        StorePath = LxCommonStorePath(QStringLiteral("Arkwell"), QStringLiteral("MVD"));
        RegistryFile = Dir.filePath(QStringLiteral("store/Arkwell/Registry.conf"));
        SetLxSecretStoreFactory(
            [] { return std::make_unique<TLxHelperSecretStore>(QStringLiteral(MOVENDO_NET_HELPER)); });
        InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
    }
    void TearDown() override
    {
        SetLxSecretStoreFactory(nullptr);
        for (QProcess* p : { &FKeyring, &FBus }) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
        if (FOldAddress.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", FOldAddress);
        TNetFixture::TearDown();
    }

    // gnome-keyring-daemon with its keyrings in the test's folder, the login
    // keyring made and unlocked with a password given on its input.
    void StartKeyring()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "gnome-keyring-daemon is not installed";
        const QString home = Dir.filePath(QStringLiteral("keyring-home"));
        QDir().mkpath(home + QStringLiteral("/run"));
        ::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FAddress);
        env.remove(QStringLiteral("DISPLAY"));
        FKeyring.setProcessEnvironment(env);
        FKeyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FKeyring.start(daemon,
            { QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock") });
        ASSERT_TRUE(FKeyring.waitForStarted(10000));
        FKeyring.write("test-keyring-password");
        FKeyring.waitForBytesWritten(5000);
        FKeyring.closeWriteChannel();
        // Wait until it owns the Secret Service's name.
        QDBusConnection bus = QDBusConnection::connectToBus(FAddress, QStringLiteral("secret-test"));
        ASSERT_TRUE(bus.isConnected());
        QDeadlineTimer deadline(30000);
        while (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value()) {
            ASSERT_FALSE(deadline.hasExpired()) << "gnome-keyring-daemon did not come up";
            ASSERT_EQ(FKeyring.state(), QProcess::Running);
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("secret-test"));
    }

    // Saves the settings as the proxy dialog does.
    void Save(TProxySettings& S)
    {
        TLxIni store(StorePath, sifRegistry);
        WriteProxySettings(store, S);
    }
    TProxySettings Read()
    {
        TLxIni store(StorePath, sifRegistry);
        return ReadProxySettings(store);
    }
    QByteArray RegistryBytes() const
    {
        QFile f(RegistryFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static mode_t ModeOf(const QString& Path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }

    // The credentials movendo-net sends to a proxy that asks for them, with
    // the settings as stored (nothing typed in this run).
    QByteArray CredentialsAtTheProxy()
    {
        TAuthProxy proxy;
        if (!proxy.listen(QHostAddress::LocalHost))
            return "no proxy";
        TProxySettings s = Read();
        s.Server = QStringLiteral("127.0.0.1");
        s.Port = proxy.serverPort();
        auto http = Client();
        ApplyProxySettings(*http, s);
        try {
            http->Get(Server->Url(QStringLiteral("/x")), 1024);
        } catch (const ELxHttpError& e) {
            EXPECT_FALSE(e.Message().contains(QStringLiteral("Geheim"))) << e.Message().toStdString();
        }
        return proxy.Credentials.isEmpty() ? QByteArray() : proxy.Credentials.last();
    }

    QProcess FBus;
    QProcess FKeyring;
    QString FAddress;
    QByteArray FOldAddress;
    QString StorePath;
    QString RegistryFile;
};

const QByteArray kBasic = "Basic " + QByteArray("anna:Geheim!123").toBase64();

} // namespace

TEST_F(SecretStore, ThePasswordLiesInTheDesktopsStoreAndNowhereInTheFile)
{
    StartKeyring();
    TProxySettings typed { ptManual, "proxy.intern", 3128, true, "anna", "Geheim!123" };
    Save(typed);
    EXPECT_TRUE(typed.PasswordInSecretStore);

    const QByteArray file = RegistryBytes();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains("Geheim"));
    EXPECT_TRUE(file.contains("PasswordInSecretStore=1")) << file.constData();
    EXPECT_FALSE(file.contains("PasswordKey")) << file.constData();
    const TProxySettings stored = Read();
    EXPECT_TRUE(stored.PasswordCipher.isEmpty());
    EXPECT_TRUE(stored.Password.isEmpty());
    EXPECT_EQ(ModeOf(RegistryFile), 0600u);

    // movendo-net reads it back for a transfer through the proxy.
    EXPECT_EQ(CredentialsAtTheProxy(), kBasic);

    // Clearing removes it from the store: even with the file claiming it is
    // there, movendo-net finds no password to give the proxy.
    TProxySettings cleared = Read();
    cleared.ForgetPassword = true;
    Save(cleared);
    EXPECT_FALSE(Read().HasStoredPassword());
    {
        TLxIni store(StorePath, sifRegistry);
        store.WriteBool(QStringLiteral("Proxy"), QStringLiteral("PasswordInSecretStore"), true);
    }
    EXPECT_NE(CredentialsAtTheProxy(), kBasic);
}

TEST_F(SecretStore, WithoutAStoreTheEncipheredFormLiesInThePrivateFileUntilCleared)
{
    // The bus has no Secret Service.
    TProxySettings typed { ptManual, "proxy.intern", 3128, true, "anna", "Geheim!123" };
    Save(typed);
    EXPECT_FALSE(typed.PasswordInSecretStore);

    const QByteArray file = RegistryBytes();
    EXPECT_FALSE(file.contains("Geheim"));
    EXPECT_TRUE(file.contains("PasswordInSecretStore=0")) << file.constData();
    const TProxySettings stored = Read();
    EXPECT_FALSE(stored.PasswordCipher.isEmpty());
    EXPECT_FALSE(stored.PasswordKey.isEmpty());
    EXPECT_EQ(ModeOf(RegistryFile), 0600u);
    EXPECT_EQ(CredentialsAtTheProxy(), kBasic);

    TProxySettings cleared = Read();
    cleared.ForgetPassword = true;
    Save(cleared);
    const QByteArray after = RegistryBytes();
    EXPECT_FALSE(after.contains(stored.PasswordCipher.toLatin1()));
    EXPECT_FALSE(after.contains("PasswordKey"));
    EXPECT_FALSE(Read().HasStoredPassword());
    EXPECT_NE(CredentialsAtTheProxy(), kBasic);
}
