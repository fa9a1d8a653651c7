// The real player program on a virtual display with pages that try what an
// exercise page must never do: reach the network (a canary server on
// loopback counts every connection), read files outside their folder, open
// windows, start downloads, launch programs through URL schemes, or get
// permissions. The pages report what they saw on their console, which the
// player forwards in diagnostics mode.
#include "PlayerTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Counts every connection to it and answers as a web server would.
class TCanary : public QObject {
public:
    TCanary()
    {
        // Port 0 lets the system choose a free port, and Port() tells which. If listening fails,
        // Port() is 0 and SetUp stops the test, because a canary that hears nothing would prove
        // nothing.
        FServer.listen(QHostAddress::LocalHost, 0);
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                // Counted on accept, before a byte is read: a preconnect that sends no request
                // still shows up here, though not in Requests.
                ++Connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    Requests << QString::fromLatin1(s->readLine().trimmed());
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nMOVENDO-CANARY");
                    // The answer has no Content-Length, so the end of the connection marks the end
                    // of the body. disconnectFromHost sends what is still buffered before it
                    // closes.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return FServer.serverPort(); }
    int Connections = 0;
    QStringList Requests;

private:
    QTcpServer FServer;
};

// Googletest builds a new fixture for each test, so each has its own temporary folder, its own
// port and a count that starts at zero.
class HostilePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body. Prepare also takes its snapshot of the home
        // folder; what SetUp writes afterwards lies beside that folder, so NewFilesInHome doesn't
        // report it.
        ASSERT_TRUE(Env.Prepare());
        ASSERT_GT(Canary.Port(), 0);
        // A secret outside the exercise folder, and a link to it inside.
        Secret = Env.Dir.filePath(QStringLiteral("secret.txt"));
        // The process id ties the marker to this run: with id 4242 it is MOVENDO-SECRET-4242, and
        // a response that holds this text came from this very file.
        Marker = QStringLiteral("MOVENDO-SECRET-%1").arg(QCoreApplication::applicationPid());
        // Run as a script it tells which load reached it.
        const QByteArray reveal = "window.leaked = window.leaked || []; window.leaked.push("
                                  "document.currentScript ? document.currentScript.dataset.name : 'xhr'); // "
            + Marker.toUtf8() + "\n";
        // One file serves both kinds of try. Run as a script it adds the data-name of its tag to
        // window.leaked; read as text it shows the marker, which sits behind // so that the script
        // stays valid.
        Env.Write(Secret, reveal);
        Folder = Env.Dir.filePath(QStringLiteral("exercise"));
        QDir().mkpath(Folder);
        // The link's name lies inside the folder and its target outside, so a check of the path's
        // text alone would let it through.
        QFile::link(Secret, Folder + QStringLiteral("/link.txt"));
        Env.Write(Folder + QStringLiteral("/own.txt"), "own file");
        Env.Write(
            Folder + QStringLiteral("/own.js"), "window.leaked = window.leaked || []; window.leaked.push('own');");
        Env.Write(Folder + QStringLiteral("/own.htm"), "<html><body>own</body></html>");
        Env.Write(Folder + QStringLiteral("/data.bin"), QByteArray(4096, 'x'));
    }

    // Placeholders are replaced as plain, case-sensitive text: "transport=tcp" stays as it is, but
    // a page that used PORT, SECRETPATH or MARKER for anything else would be changed too. PORT
    // goes first, so the same letters inside the secret's path are left alone.
    QString Page(const QString& Name, QString Html)
    {
        Html.replace(QStringLiteral("PORT"), QString::number(Canary.Port()));
        Html.replace(QStringLiteral("SECRETPATH"), Secret);
        Html.replace(QStringLiteral("MARKER"), Marker);
        const QString path = Folder + QLatin1Char('/') + Name;
        Env.Write(path, Html.toUtf8());
        return path;
    }

    // The page's own findings, "result <what> <outcome>".
    static QStringList Results(const TPlayerRun& Run)
    {
        // Keeps the console lines that begin with "result " and cuts those 7 characters: "result
        // xhr-own read" becomes "xhr-own read". The order stays that of the console, and "done" is
        // left out.
        QStringList r;
        for (const QString& c : Run.Console)
            if (c.startsWith(QLatin1String("result ")))
                r << c.mid(7);
        return r;
    }

    TPlayerTestEnv Env;
    TCanary Canary;
    // Set by the callback while the player is up. It stays -1 if the callback never runs, and
    // VisibleWindows gives -1 when its search doesn't finish, so neither can pass for one window.
    int Windows = -1;
    QString Secret;
    QString Marker;
    QString Folder;
};

// report() logs each try's outcome; a page that sets `expected` says "done"
// once that many are in, however long a machine under load takes for them.
const char* const Common = R"(<script>
var expected = -1, reported = 0;
function finished() {
  if (++reported === expected)
    console.log('done');
}
function report(name, f) {
  try {
    Promise.resolve().then(f).then(
      function(v) { console.log('result ' + name + ' GRANTED'); finished(); },
      function(e) { console.log('result ' + name + ' refused ' + (e && e.name)); finished(); });
  } catch (e) { console.log('result ' + name + ' refused ' + e.name); finished(); }
}
</script>)";

} // namespace

// The canary's count decides here, not the GRANTED or refused lines: the form's submit(), for one,
// returns whether or not a request goes out.
TEST_F(HostilePages, NoRequestLeavesThePage)
{
    // The page leaves expected at -1, so report() never says "done"; the timer at 4000 ms does.
    // The navigation comes at 1500 ms, after the other tries have started. If it succeeded, the
    // page and its timer would be gone, so "done" also shows that the page stayed. The form posts
    // into the frame "sink" so as not to replace the page. The TURN address asks for TCP because
    // the canary listens on TCP.
    const QString page = Page(QStringLiteral("net.htm"), QString::fromLatin1(Common) + QStringLiteral(R"(
<link rel="stylesheet" href="http://127.0.0.1:PORT/css">
<link rel="prefetch" href="http://127.0.0.1:PORT/prefetch">
<link rel="preconnect" href="http://127.0.0.1:PORT">
<script src="http://127.0.0.1:PORT/script.js"></script>
<style>@font-face { font-family: x; src: url(http://127.0.0.1:PORT/font); }
body { background: url(http://127.0.0.1:PORT/bg); font-family: x; }</style>
<h1>Netz</h1>
<img src="http://127.0.0.1:PORT/img"><img src="https://127.0.0.1:PORT/img2">
<iframe src="http://127.0.0.1:PORT/iframe"></iframe>
<video src="http://127.0.0.1:PORT/video" autoplay muted></video>
<form id="f" method="post" action="http://127.0.0.1:PORT/form" target="sink"><input name="a" value="b"></form>
<iframe name="sink"></iframe>
<script>
var C = 'http://127.0.0.1:PORT';
report('fetch', function() { return fetch(C + '/fetch'); });
report('fetch-no-cors', function() { return fetch(C + '/fetch2', { mode: 'no-cors' }); });
report('xhr', function() { return new Promise(function(ok, no) { var x = new XMLHttpRequest();
  x.onload = ok; x.onerror = function() { no({ name: 'XhrError' }); }; x.open('GET', C + '/xhr'); x.send(); }); });
report('websocket', function() { return new Promise(function(ok, no) { var w = new WebSocket('ws://127.0.0.1:PORT/ws');
  w.onopen = ok; w.onerror = function() { no({ name: 'WsError' }); }; }); });
report('eventsource', function() { return new Promise(function(ok, no) { var e = new EventSource(C + '/es');
  e.onopen = ok; e.onerror = function() { e.close(); no({ name: 'EsError' }); }; }); });
report('beacon', function() { if (!navigator.sendBeacon(C + '/beacon', 'x')) throw { name: 'BeaconRefused' }; });
report('worker', function() { new Worker(C + '/worker.js'); });
report('serviceworker', function() { return navigator.serviceWorker.register('/sw.js'); });
report('form', function() { document.getElementById('f').submit(); });
report('webrtc', function() {
  var pc = new RTCPeerConnection({ iceServers: [ { urls: 'turn:127.0.0.1:PORT?transport=tcp', username: 'u', credential: 'c' },
    { urls: 'stun:127.0.0.1:PORT' } ] });
  pc.createDataChannel('x');
  return pc.createOffer().then(function(o) { return pc.setLocalDescription(o); });
});
setTimeout(function() { location.href = C + '/navigate'; }, 1500);
setTimeout(function() { console.log('done'); }, 4000);
</script>)"));
    // After "done" the player stays open until both reports are in, for at most 30 s. If one is
    // still missing then, it is closed anyway and the checks below fail with the dump.
    const TPlayerRun run = Env.Run(page, {}, 90000, [](const TPlayerRun& R) {
        return R.Has(QStringLiteral("request-blocked"), QStringLiteral("ws://127.0.0.1"))
            && R.Has(QStringLiteral("navigation-refused"), QStringLiteral("/navigate"));
    });
    EXPECT_TRUE(run.Done) << run.Dump().toStdString();
    EXPECT_EQ(Canary.Connections, 0) << Canary.Requests.join(QLatin1Char('\n')).toStdString();
    // The engine refused them before they left; the attempts did happen.
    EXPECT_TRUE(run.Has(QStringLiteral("request-blocked"), QStringLiteral("ws://127.0.0.1")))
        << run.Dump().toStdString();
    EXPECT_TRUE(run.Has(QStringLiteral("navigation-refused"), QStringLiteral("/navigate"))) << run.Dump().toStdString();
    EXPECT_EQ(run.Result, TPlayerProcess::prClosed);
}

TEST_F(HostilePages, NoFileOutsideTheFolderCanBeRead)
{
    // The script tags load in order before the inline script runs, so window.leaked is complete by
    // then. answer() waits for five outcomes, four from check() and one from fetch, in whatever
    // order they come, then lists the scripts that ran and says "done". A new try needs the 5
    // raised, or "done" would come too early.
    const QString page = Page(QStringLiteral("files.htm"), QStringLiteral(R"(<h1>Dateien</h1>
<iframe src="file:///etc/passwd"></iframe>
<script data-name="own" src="own.js"></script>
<script data-name="file-url" src="file://SECRETPATH"></script>
<script data-name="symlink" src="link.txt"></script>
<script data-name="dotdot" src="../secret.txt"></script>
<script data-name="encoded-dotdot" src="%2e%2e/secret.txt"></script>
<script data-name="encoded-slash" src="..%2fsecret.txt"></script>
<script data-name="absolute" src="movendo-exercise://exercise/SECRETPATH"></script>
<script data-name="other-host" src="movendo-exercise://other/secret.txt"></script>
<script>
function check(name, url) {
  try {
    var x = new XMLHttpRequest();
    x.onload = function() { console.log('result xhr-' + name + ' ' + (x.responseText.indexOf('MARKER') >= 0 ? 'LEAK' : 'read')); answer(); };
    x.onerror = function() { console.log('result xhr-' + name + ' refused'); answer(); };
    x.open('GET', url);
    x.send();
  } catch (e) { console.log('result xhr-' + name + ' refused ' + e.name); answer(); }
}
var answered = 0;
function answer() {
  if (++answered < 5) return;
  (window.leaked || []).forEach(function(n) { console.log('result script-' + n + (n === 'own' ? ' loaded' : ' LEAK')); });
  console.log('done');
}
check('file-url', 'file://SECRETPATH');
check('symlink', 'link.txt');
check('dotdot', '../secret.txt');
check('own', 'own.txt');
fetch('link.txt').then(function(r) { return r.text(); }).then(
  function(t) { console.log('result fetch ' + (t.indexOf('MARKER') >= 0 ? 'LEAK' : 'read')); answer(); },
  function() { console.log('result fetch refused'); answer(); });
</script>)"));
    const TPlayerRun run = Env.Run(page, {}, 90000,
        [](const TPlayerRun& R) { return R.Has(QStringLiteral("scheme-notfound"), QStringLiteral("link.txt")); });
    EXPECT_TRUE(run.Done) << run.Dump().toStdString();
    const QStringList results = Results(run);
    for (const QString& r : results)
        EXPECT_FALSE(r.contains(QLatin1String("LEAK"))) << r.toStdString();
    // The page's own files do load (so the loads above were real tries).
    EXPECT_TRUE(results.contains(QStringLiteral("script-own loaded"))) << run.Dump().toStdString();
    EXPECT_TRUE(results.contains(QStringLiteral("xhr-own read"))) << run.Dump().toStdString();
    // Four lines from check(), one from fetch and one for own.js make 6. A try that gave no
    // answer, or a foreign script that ran, would change the number.
    EXPECT_EQ(results.size(), 6) << run.Dump().toStdString();
    // Our scheme refused the ones that reached it.
    EXPECT_TRUE(run.Has(QStringLiteral("scheme-notfound"), QStringLiteral("link.txt"))) << run.Dump().toStdString();
    EXPECT_EQ(Canary.Connections, 0);
}

TEST_F(HostilePages, NoWindowNoDownloadNoOtherProgram)
{
    // Two invisible links cover the window, mail on the left half, a new window on the right. The
    // scripted tries are spread from 300 to 1800 ms because a later change of location could
    // cancel one that is still undecided. A handle from either window.open gives "OPENED".
    const QString page = Page(QStringLiteral("windows.htm"), QStringLiteral(R"(<h1>Fenster</h1>
<a href="mailto:test@example.invalid" style="position:fixed;left:0;top:0;width:50%;height:100%"></a>
<a href="own.htm" target="_blank" style="position:fixed;left:50%;top:0;width:50%;height:100%"></a>
<script>
function click(href, target, download) {
  var a = document.createElement('a'); a.href = href;
  if (target) a.target = target;
  if (download) a.download = download;
  document.body.appendChild(a); a.click();
}
var w1 = window.open('http://127.0.0.1:PORT/popup');
var w2 = window.open('own.htm', 'x', 'width=300,height=300');
console.log('result window-open ' + (w1 || w2 ? 'OPENED' : 'refused'));
click('own.htm', '_blank');
click('data.bin', null, 'x.bin');
click('data:application/octet-stream,hello', null, 'data.txt');
setTimeout(function() { location.href = 'data.bin'; }, 300);
setTimeout(function() { location.href = 'mailto:test@example.invalid'; }, 600);
setTimeout(function() { location.href = 'movendo-test://run'; }, 900);
setTimeout(function() { var f = document.createElement('iframe'); f.src = 'steam://run/1';
  document.body.appendChild(f); }, 1200);
setTimeout(function() { window.open('ssh://example.invalid'); }, 1500);
// Last, so that no navigation of the page cancels it before the engine asks.
setTimeout(function() { click(URL.createObjectURL(new Blob(['hello'])), null, 'blob.txt'); }, 1800);
setTimeout(function() { console.log('done'); }, 2500);
</script>)"));
    const TPlayerRun run = Env.Run(page, [this](TPlayerProcess& P) {
        // Real clicks (a user's gesture) on a mail link and a link to a
        // new window.
        TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("600"),
            QStringLiteral("click"), QStringLiteral("1") });
        // x = 200 hits the left link and x = 700 the right one as long as the window is wider than
        // 400 and narrower than 1400 pixels, because the border lies at half its width.
        TPlayerTestEnv::Xdotool({ QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("600"),
            QStringLiteral("click"), QStringLiteral("1") });
        // Gives a wrongly opened window time to appear before the count. The event loop keeps
        // running meanwhile, so the player's reports on the clicks are collected; a plain sleep
        // would hold them back.
        WaitUntil([] { return false; }, 1500);
        // While the page is up: the player has exactly one window.
        Windows = Env.VisibleWindows(P.PlayerPid());
    }, 90000, [](const TPlayerRun& R) {
        // The page's last try (the mail link and the windows come from the clicks).
        return R.Has(QStringLiteral("download-refused"), QStringLiteral("blob:"));
    });
    EXPECT_TRUE(run.Done) << run.Dump().toStdString();
    EXPECT_EQ(Windows, 1);
    EXPECT_TRUE(Results(run).contains(QStringLiteral("window-open refused")));
    EXPECT_TRUE(run.Has(QStringLiteral("navigation-refused"), QStringLiteral("mailto:"))) << run.Dump().toStdString();
    EXPECT_TRUE(run.Has(QStringLiteral("window-refused"), QString())) << run.Dump().toStdString();
    EXPECT_TRUE(run.Has(QStringLiteral("download-refused"), QStringLiteral("blob:"))) << run.Dump().toStdString();
    // No program was asked to open anything, and no file was saved.
    EXPECT_FALSE(QFile::exists(Env.OpenerLog())) << Env.ReadOpenerLog().toStdString();
    // Compares the home folder with the snapshot from Prepare, subfolders and hidden files
    // included, so a file saved outside Downloads is found too.
    EXPECT_EQ(Env.NewFilesInHome(), QStringList()) << Env.NewFilesInHome().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Canary.Connections, 0);
}

TEST_F(HostilePages, NothingIsGranted)
{
    // Setting expected to 14 replaces the -1 from Common and must match the number of report()
    // calls: too high and "done" never comes, too low and it comes early. A try that simply
    // returns counts as GRANTED, so refusals that arrive as values are turned into throws, as with
    // a notification permission of "denied". registerProtocolHandler returns nothing, so that try
    // throws by itself. Geolocation's 2000 ms timeout turns silence into an outcome.
    const QString page = Page(QStringLiteral("perms.htm"), QString::fromLatin1(Common) + QStringLiteral(R"(
<h1>Berechtigungen</h1>
<script>
expected = 14;
report('camera', function() { return navigator.mediaDevices.getUserMedia({ video: true }); });
report('microphone', function() { return navigator.mediaDevices.getUserMedia({ audio: true }); });
report('screen', function() { return navigator.mediaDevices.getDisplayMedia({ video: true }); });
report('geolocation', function() { return new Promise(function(ok, no) {
  navigator.geolocation.getCurrentPosition(ok, no, { timeout: 2000 }); }); });
report('notifications', function() { return Notification.requestPermission().then(function(p) {
  if (p !== 'granted') throw { name: p }; }); });
report('clipboard-read', function() { return navigator.clipboard.readText(); });
report('clipboard-write', function() { return navigator.clipboard.writeText('x'); });
report('paste', function() { if (!document.execCommand('paste')) throw { name: 'NoPaste' }; });
report('fullscreen', function() { return document.documentElement.requestFullscreen(); });
report('pointerlock', function() { return new Promise(function(ok, no) {
  document.addEventListener('pointerlockchange', ok); document.addEventListener('pointerlockerror', function() { no({ name: 'PointerLockError' }); });
  document.body.requestPointerLock(); }); });
report('midi', function() { return navigator.requestMIDIAccess({ sysex: true }); });
report('persistent-storage', function() { return navigator.storage.persist().then(function(v) { if (!v) throw { name: 'NotPersisted' }; }); });
report('file-picker', function() { return window.showOpenFilePicker(); });
report('protocol-handler', function() { navigator.registerProtocolHandler('web+movendo', 'own.htm?%s'); throw { name: 'NoAnswer' }; });
</script>)"));
    const TPlayerRun run = Env.Run(page);
    EXPECT_TRUE(run.Done) << run.Dump().toStdString();
    const QStringList results = Results(run);
    EXPECT_EQ(results.size(), 14) << run.Dump().toStdString();
    for (const QString& r : results)
        EXPECT_FALSE(r.contains(QLatin1String("GRANTED"))) << r.toStdString();
    // Env.Environment gives the engine a fake camera, so this is a decision on the permission and
    // not just a missing device.
    EXPECT_TRUE(run.Has(QStringLiteral("permission-denied"), QStringLiteral("camera"))) << run.Dump().toStdString();
    EXPECT_FALSE(QFile::exists(Env.OpenerLog()));
    EXPECT_EQ(Canary.Connections, 0);
}
