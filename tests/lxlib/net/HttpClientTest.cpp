// The transfers against a real HTTPS server on loopback: what is refused and
// why, in German, in this process and through the helper program.

#include "LxHttpHelper.h"
#include "NetFixture.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// Runs Get and returns the error it raised (hekOther with empty text: none).
ELxHttpError GetError(TLxHttpClient& Http, const QString& Url, qint64 MaxSize = LxHttpSmallFileLimit)
{
    // Only ELxHttpError is caught; an exception of another type leaves the helper and fails the
    // test.
    try {
        Http.Get(Url, MaxSize);
    } catch (const ELxHttpError& e) {
        return e;
    }
    // A transfer that succeeds ends here. Tests that expect a particular kind therefore also fail
    // when nothing was raised at all.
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
    // Head returns the length of the reply without fetching it: 5 for "hallo".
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
        // All three share the kind hekTls, so only the text shows which check refused the
        // connection.
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Expected))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("aus Sicherheitsgründen abgebrochen")));
    }
}

TEST_F(HttpClient, RefusesRedirectsToPlainHttpAndEndlessChains)
{
    // The target is never meant to be contacted: the error has to be hekRedirect and not a failed
    // connection to that port.
    Server->Routes["/plain"] = { 302, {}, { { "Location", "http://127.0.0.1:1/x" } } };
    for (int i = 0; i < 7; ++i)
        Server->Routes[QStringLiteral("/r%1").arg(i)]
            = { 302, {}, { { "Location", Server->Url(QStringLiteral("/r%1").arg(i + 1)).toLatin1() } } };
    // The routes form a chain from /r0 to /r7. Starting at /r0 takes seven redirects and is
    // refused, starting at /r2 takes five and succeeds. Six are not covered here.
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
        // With an announced length the client can refuse the reply from its header; without one it
        // has to count the bytes as they arrive. Both ways must end in the same error.
        endless.SendLength = announced;
        Server->Routes["/big"] = endless;
        auto http = Client();
        qint64 most = 0;
        // Keeps the highest progress value, which shows that no amount beyond the limit was ever
        // reported as received.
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
    // Silence from the server has a kind of its own, apart from hekTooSlow, which stands for data
    // that arrives too slowly.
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
    // The address is refused for its scheme, so the text speaks of an invalid address and not of a
    // connection that failed.
    const ELxHttpError plain = GetError(*http, QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_TRUE(plain.Message().contains(QStringLiteral("keine gültige HTTPS-Adresse")));
    // A proxy server without a port is an error before any transfer. This comes last because the
    // setting stays with the client and would affect its later requests.
    http->Proxy.Server = QStringLiteral("proxy.example");
    EXPECT_EQ(GetError(*http, Server->Url("/x")).Kind(), ELxHttpError::hekProxyPortMissing);
}

// The resident program's path: the same transfers run in "movendo-net".
TEST_F(HttpClient, HelperProgramRunsTheTransfersWithProgressAndErrors)
{
    // From here on Client() supplies a client that works through the helper program, so the calls
    // below look the same as in the tests before.
    InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
    ASSERT_TRUE(LxHttpAvailable());
    // 300 KB is well above the 64 KB step of the progress reports and below the 1 MB limit passed
    // to GetToFile.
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
    // The total has to be that of the file, not of the empty redirect reply that came first.
    EXPECT_EQ(total, body.size());
    EXPECT_GT(done, 0);
    EXPECT_EQ(http->LastUrl(), Server->Url("/files/Setup.bin"));
    EXPECT_EQ(http->Head(Server->Url("/files/Setup.bin")), body.size());
    EXPECT_EQ(GetError(*http, Server->Url("/plain")).Kind(), ELxHttpError::hekRedirect);
    // The certificate is replaced only at the end, since no transfer succeeds after that. The
    // error kind must survive the way back from the other process.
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
    // Deciphering needs the same key that was given to Encipher.
    p.PasswordKey = "k3y";
    EXPECT_EQ(LxProxyPassword(p), "Geheim!123");
    p.PasswordCipher = "AAAA" + cipher.mid(4); // altered: empty, no error
    EXPECT_TRUE(LxProxyPassword(p).isEmpty());
    // A password in plain form takes precedence, so the altered cipher still stored beside it no
    // longer matters.
    p.Password = "typed";
    EXPECT_EQ(LxProxyPassword(p), "typed");
}

TEST_F(HttpClient, MissingHelperProgramIsReportedNotHung)
{
    InstallLxHelperHttp(Dir.filePath(QStringLiteral("no-such-helper")));
    EXPECT_FALSE(LxHttpAvailable());
    // The client is created directly with the missing path, so the transfer itself has to report
    // the problem, and its message must name the program that could not be run.
    auto http = std::make_unique<TLxHelperHttpClient>(Dir.filePath(QStringLiteral("no-such-helper")));
    EXPECT_TRUE(GetError(*http, Server->Url("/x")).Message().contains(QStringLiteral("movendo-net")));
}

// The overall limits, in this process and through the helper: a small file
// that trickles in is given up at its deadline, a download that stays below
// the least average rate after its first period; a download fast enough
// ends well. (The limits are shortened; the stall time-out never fires here.)
TEST_F(HttpClient, OverallLimitsEndTricklingAndSlowTransfersAsTooSlow)
{
    Server->Routes["/trickle"] = TTestRoute::Trickle(QByteArray(200, 't'), 1, 100); // 20 s in all
    Server->Routes["/slow"] = TTestRoute::Trickle(QByteArray(40000, 's'), 400, 50); // 8 KB/s, 5 s in all
    // Six pieces of 500 bytes, 50 ms apart, take about 0.3 s, so this download is over before the
    // first rate period of 500 ms ends.
    Server->Routes["/steady"] = TTestRoute::Trickle(QByteArray(3000, 'f'), 500, 50);
    for (bool helper : { false, true }) {
        SCOPED_TRACE(helper ? "helper" : "in process");
        // The pass within this process has to come first, because the installed helper stays in
        // use for the rest of the test.
        if (helper)
            InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
        auto http = Client();
        // Far longer than the gaps of 50 and 100 ms between the pieces, so that only the overall
        // limits can end a transfer.
        http->StallTimeoutMs = 5000;
        http->DeadlineMs = 700;
        http->MinRateAfterMs = 500;
        // 1 MB/s is far above the 8 KB/s of /slow, so that download must be given up after its
        // first period instead of running for 5 s.
        http->MinBytesPerSecond = 1024 * 1024;
        const ELxHttpError small = GetError(*http, Server->Url("/trickle"));
        EXPECT_EQ(small.Kind(), ELxHttpError::hekTooSlow) << small.Message().toStdString();
        EXPECT_EQ(small.Message(),
            "Die Verbindung zum Server 127.0.0.1 ist zu langsam. Bitte versuchen Sie es später noch einmal.");
        const QString file = Dir.filePath(QStringLiteral("slow.bin"));
        try {
            http->GetToFile(Server->Url("/slow"), file, 1 << 20);
            ADD_FAILURE() << "a download below the least rate ended well";
        } catch (const ELxHttpError& e) {
            EXPECT_EQ(e.Kind(), ELxHttpError::hekTooSlow) << e.Message().toStdString();
        }
        http->MinBytesPerSecond = 100;
        http->GetToFile(Server->Url("/steady"), file, 1 << 20);
        EXPECT_EQ(QFileInfo(file).size(), 3000);
    }
}

// Slow but steady: the helper reports progress by time, not only every
// 64 KB, so the watchdog, which judges the reports, lets it finish.
TEST_F(HttpClient, SlowSteadyDownloadThroughTheHelperReportsByTimeAndIsNotKilled)
{
    Server->Routes["/slow"] = TTestRoute::Trickle(QByteArray(12000, 's'), 300, 100); // 3 KB/s, 4 s
    TLxHelperHttpClient http(QStringLiteral(MOVENDO_NET_HELPER));
    // Client() is bypassed to reach the two settings below, which belong to the helper client, so
    // the TLS set-up has to be done by hand.
    InitSSL(http);
    http.WatchdogMs = 2500; // below the transfer's length: only reports keep it alive
    // The whole file is smaller than 64 KB, so reports by size alone would not come in time. One
    // every 200 ms over 4 s makes about 20, and asking for only 5 leaves room for a slow machine.
    http.ProgressMs = 200;
    QList<qint64> reports;
    http.OnWork = [&reports](qint64 Done) { reports << Done; };
    const QString file = Dir.filePath(QStringLiteral("slow.bin"));
    http.GetToFile(Server->Url("/slow"), file, 1 << 20);
    EXPECT_EQ(QFileInfo(file).size(), 12000);
    EXPECT_GE(reports.size(), 5);
    // Each report gives the bytes received so far, not the size of the last piece, so the values
    // may never fall.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

// A helper that sends a line without end (300 MB) is ended once the line
// passes the limit, and the transfer fails instead of filling the memory.
TEST_F(HttpClient, AHelperLineOverTheLimitEndsTheHelper)
{
    const QString script = Dir.filePath(QStringLiteral("chatty-helper"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script takes the request, answers with one complete line and then writes 300 * 1024 *
    // 1024 characters without a line break.
    f.write("#!/bin/sh\nread request\nprintf '{\"type\":\"begin\",\"total\":5}\\n'\n"
            "head -c 314572800 /dev/zero | tr '\\0' x\n");
    // The file must be closed before it is run, since Linux refuses to execute a file that is
    // still open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    TLxHelperHttpClient http(script);
    qint64 total = 0;
    http.OnWorkBegin = [&total](qint64 T) { total = T; };
    const ELxHttpError e = GetError(http, Server->Url("/x"));
    EXPECT_EQ(total, 5); // the lines before were taken
    EXPECT_TRUE(e.Message().contains(QStringLiteral("movendo-net"))) << e.Message().toStdString();
}
