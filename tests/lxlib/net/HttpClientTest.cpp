// The transfers against a real HTTPS server on loopback: what is refused and
// why, in German, in this process and through the helper program.

#include "LxHttpHelper.h"
#include "NetFixture.h"

#include <QFile>

namespace {
// Runs Get and returns the error it raised (hekOther with empty text: none).
ELxHttpError GetError(TLxHttpClient& Http, const QString& Url, qint64 MaxSize = LxHttpSmallFileLimit)
{
    try {
        Http.Get(Url, MaxSize);
    } catch (const ELxHttpError& e) {
        return e;
    }
    return ELxHttpError(ELxHttpError::hekOther, QString());
}
} // namespace

class HttpClient : public TNetFixture { };

TEST_F(HttpClient, GetsFollowsHttpsRedirectsAndReportsTheLastAddress)
{
    Server->Routes["/a"] = { 302, {}, { { "Location", Server->Url("/b").toLatin1() } } };
    Server->Routes["/b"] = { 200, "hallo" };
    auto http = Client();
    EXPECT_EQ(http->Get(Server->Url("/a"), 100), "hallo");
    EXPECT_EQ(http->LastUrl(), Server->Url("/b"));
    EXPECT_EQ(http->Head(Server->Url("/b")), 5);
}

TEST_F(HttpClient, RefusesCertificatesTheTrustStoreDoesNotVouchFor)
{
    struct TCase {
        const char* Name;
        TTestCert Cert;
        const char* Expected;
    };
    const TCase cases[] = {
        { "self-signed", TTestPki::SelfSigned({ "127.0.0.1" }), "stammt nicht von einer vertrauenswürdigen Stelle" },
        { "expired", Pki->Issue({ "127.0.0.1" }, -2), "ist abgelaufen" },
        { "wrong host", Pki->Issue({ "update.example.org" }), "gehört nicht zum Server 127.0.0.1" },
    };
    Server->Routes["/v"] = { 200, "MVD:4.1" };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Server->SetCert(c.Cert);
        auto http = Client();
        const ELxHttpError e = GetError(*http, Server->Url("/v"));
        EXPECT_EQ(e.Kind(), ELxHttpError::hekTls);
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Expected))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("aus Sicherheitsgründen abgebrochen")));
    }
}

TEST_F(HttpClient, RefusesRedirectsToPlainHttpAndEndlessChains)
{
    Server->Routes["/plain"] = { 302, {}, { { "Location", "http://127.0.0.1:1/x" } } };
    for (int i = 0; i < 7; ++i)
        Server->Routes[QStringLiteral("/r%1").arg(i)]
            = { 302, {}, { { "Location", Server->Url(QStringLiteral("/r%1").arg(i + 1)).toLatin1() } } };
    Server->Routes["/r7"] = { 200, "end" };
    auto http = Client();
    const ELxHttpError plain = GetError(*http, Server->Url("/plain"));
    EXPECT_EQ(plain.Kind(), ELxHttpError::hekRedirect);
    EXPECT_TRUE(plain.Message().contains(QStringLiteral("unverschlüsselte Adresse")));
    EXPECT_EQ(GetError(*http, Server->Url("/r0")).Kind(), ELxHttpError::hekRedirect);
    EXPECT_EQ(http->Get(Server->Url("/r2"), 100), "end"); // five redirects are fine
}

TEST_F(HttpClient, CutsOffA100MegabyteReplyWithOrWithoutAnnouncedLength)
{
    for (bool announced : { true, false }) {
        SCOPED_TRACE(announced);
        TTestRoute endless;
        endless.Mode = TTestRoute::rmEndless;
        endless.SendLength = announced;
        Server->Routes["/big"] = endless;
        auto http = Client();
        qint64 most = 0;
        http->OnWork = [&most](qint64 Done) { most = qMax(most, Done); };
        const ELxHttpError e = GetError(*http, Server->Url("/big"));
        EXPECT_EQ(e.Kind(), ELxHttpError::hekTooLarge);
        EXPECT_LE(most, LxHttpSmallFileLimit);
    }
}

TEST_F(HttpClient, GivesUpOnAStalledServerAfterTheTimeOut)
{
    TTestRoute stall;
    stall.Mode = TTestRoute::rmStall;
    Server->Routes["/stall"] = stall;
    auto http = Client();
    http->StallTimeoutMs = 1500; // the program's 30 s, shortened for the test
    const ELxHttpError e = GetError(*http, Server->Url("/stall"));
    EXPECT_EQ(e.Kind(), ELxHttpError::hekTimeout);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Zeitüberschreitung")));
}

TEST_F(HttpClient, ErrorStatusAndRefusedConnectionHaveGermanTexts)
{
    auto http = Client();
    const ELxHttpError missing = GetError(*http, Server->Url("/nothing"));
    EXPECT_EQ(missing.Kind(), ELxHttpError::hekHttpStatus);
    EXPECT_EQ(missing.HttpStatus(), 404);
    EXPECT_TRUE(missing.Message().contains(QStringLiteral("meldet den Fehler 404")));
    const ELxHttpError plain = GetError(*http, QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_TRUE(plain.Message().contains(QStringLiteral("keine gültige HTTPS-Adresse")));
    http->Proxy.Server = QStringLiteral("proxy.example");
    EXPECT_EQ(GetError(*http, Server->Url("/x")).Kind(), ELxHttpError::hekProxyPortMissing);
}

// The resident program's path: the same transfers run in "movendo-net".
TEST_F(HttpClient, HelperProgramRunsTheTransfersWithProgressAndErrors)
{
    InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
    ASSERT_TRUE(LxHttpAvailable());
    const QByteArray body(300 * 1024, 'm');
    Server->Routes["/load"] = { 302, {}, { { "Location", Server->Url("/files/Setup.bin").toLatin1() } } };
    Server->Routes["/files/Setup.bin"] = { 200, body };
    Server->Routes["/plain"] = { 302, {}, { { "Location", "http://127.0.0.1:1/x" } } };
    auto http = Client();
    qint64 total = 0, done = 0;
    http->OnWorkBegin = [&total](qint64 T) { total = T; };
    http->OnWork = [&done](qint64 D) { done = D; };
    const QString file = Dir.filePath(QStringLiteral("out.bin"));
    http->GetToFile(Server->Url("/load"), file, 1 << 20);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), body);
    EXPECT_EQ(total, body.size());
    EXPECT_GT(done, 0);
    EXPECT_EQ(http->LastUrl(), Server->Url("/files/Setup.bin"));
    EXPECT_EQ(http->Head(Server->Url("/files/Setup.bin")), body.size());
    EXPECT_EQ(GetError(*http, Server->Url("/plain")).Kind(), ELxHttpError::hekRedirect);
    Server->SetCert(TTestPki::SelfSigned({ "127.0.0.1" }));
    EXPECT_EQ(GetError(*http, Server->Url("/files/Setup.bin")).Kind(), ELxHttpError::hekTls);
}

TEST_F(HttpClient, StoredProxyPasswordIsDecipheredOnlyByTheTransferringProgram)
{
    InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
    const QString cipher = Client()->Encipher("Geheim!123", "k3y");
    EXPECT_FALSE(cipher.contains("Geheim"));
    TLxHttpProxy p;
    p.PasswordCipher = cipher;
    p.PasswordKey = "k3y";
    EXPECT_EQ(LxProxyPassword(p), "Geheim!123");
    p.PasswordCipher = "AAAA" + cipher.mid(4); // altered: empty, no error
    EXPECT_TRUE(LxProxyPassword(p).isEmpty());
    p.Password = "typed";
    EXPECT_EQ(LxProxyPassword(p), "typed");
}

TEST_F(HttpClient, MissingHelperProgramIsReportedNotHung)
{
    InstallLxHelperHttp(Dir.filePath(QStringLiteral("no-such-helper")));
    EXPECT_FALSE(LxHttpAvailable());
    auto http = std::make_unique<TLxHelperHttpClient>(Dir.filePath(QStringLiteral("no-such-helper")));
    EXPECT_TRUE(GetError(*http, Server->Url("/x")).Message().contains(QStringLiteral("movendo-net")));
}
