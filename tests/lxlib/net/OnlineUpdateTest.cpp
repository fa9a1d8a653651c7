// The update check against the loopback server: when a check is due, what
// the version file and its news make of the message, the wish dialog, and
// the download with its copies and checksum.

#include "FakeOpener.h"
#include "Fakes.h"
#include "LXOnlineUpdate.h"
#include "LxHttpHelper.h"
#include "LxIni.h"
#include "NetFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// The result of TryEncodeDate is not looked at, so callers must pass a date that exists. The hour
// is added as a multiple of DT::OneHour: Day(2026, 6, 15, 23) lies one hour before Day(2026, 6,
// 16).
TDateTime Day(int Y, int M, int D, int H = 0)
{
    TDateTime d = 0;
    DT::TryEncodeDate(Y, M, D, d);
    return d + H * DT::OneHour;
}
} // namespace

// Gives each test a fresh updater whose surroundings are replaced: the requests go to the loopback
// server, the time comes from the fake clock, and the dialogs, the installer start and the
// program's end are only written down in the members below. A test sets the routes and the stored
// values first, then runs Execute, CheckForUpdates or Download, and reads the records.
class OnlineUpdate : public TNetFixture {
protected:
    void SetUp() override
    {
        // The base comes first: the lines below already use its Server and its Dir.
        TNetFixture::SetUp();
        // Set through the returned reference. Without a proxy the requests reach the loopback
        // server directly.
        GetProxySettings(QStringLiteral("Arkwell"), QStringLiteral("MVD")).ProxyType = ptNone;
        TLxProgramIdentity id;
        // The base address for the version file, the download and the links in the messages, which
        // is why the tests build the links they expect with Server->Url.
        id.ServerUrl = Server->Url(QString());
        Update = std::make_unique<TLXOnlineUpdate>(id);
        Update->ExceptIniFile = Dir.filePath(QStringLiteral("Except.ini"));
        // The due test writes its crash flag under this same section name, so the two must stay
        // equal.
        Update->ExceptSection = QStringLiteral("movendo");
        Update->DownloadDir = Dir.filePath(QStringLiteral("Downloads"));
        QDir().mkpath(Update->DownloadDir);
        // Stands for a user who closes the dialog without changing anything: the interval goes
        // back as it came and the message number is left alone. What is stored afterwards is
        // therefore what the updater itself passed in.
        Update->OnShowDialog = [this](TLXOnlineUpdate*, TAutoUpdateInterval Interval, int& NewLastMsgID,
                                   const QString& Msg, TUpdateAction Action) {
            Dialogs << Msg;
            DialogInterval = Interval;
            Q_UNUSED(NewLastMsgID);
            Q_UNUSED(Action);
            return Interval;
        };
        Update->OnShowWishDlg = [this](TLXOnlineUpdate*) { ++Wishes; };
        // True means that the installer was handed over, after which OnTerminate is expected to be
        // called. Tests of a failed start put their own callback here.
        Update->OnStartInstaller = [this](const QString& File, QString&) {
            Started << File;
            return true;
        };
        Update->OnTerminate = [this] { ++Terminated; };
        // 4.0 is also the version the program takes itself to have, so a test that sets no other
        // file gets the answer "current".
        VersionFile("MVD:4.0\r\n");
    }

    // Replaces the whole route, so a test can change the server's answer between two checks.
    void VersionFile(const QByteArray& Text) { Server->Routes["/updates.txt"] = { 200, Text }; }
    // Opens the place where the updater keeps its "UpdateCheck" values, both for preparing a state
    // and for reading the result.
    TLxIni Store() { return TLxIni(QStringLiteral("Software\\Arkwell\\Common\\MVD"), sifRegistry); }
    // Counts from the start of the test. A test with several checks has to compare with the number
    // before.
    int Fetches() const { return int(Server->Requests.count(QStringLiteral("GET /updates.txt"))); }

    // Must stay above Clock: members are initialised in the order of their declaration, and Clock
    // takes its starting time from here.
    const TDateTime Today = Day(2026, 6, 15, 10);
    TFakeClock Clock { Today };
    std::unique_ptr<TLXOnlineUpdate> Update;
    QStringList Dialogs;
    TAutoUpdateInterval DialogInterval = aaiDisabled;
    int Wishes = 0;
    QStringList Started;
    int Terminated = 0;
};

TEST_F(OnlineUpdate, FirstRunChecksAtOnceAndShowsNothingWhenCurrent)
{
    // The store is still empty, so there is no last check to count from and the check is due at
    // once.
    Update->Execute(false);
    EXPECT_EQ(Fetches(), 1);
    EXPECT_TRUE(Dialogs.isEmpty());
    TLxIni s = Store();
    // FirstCheck holds the day alone, LastCheck also the time of day.
    EXPECT_EQ(s.ReadDate("UpdateCheck", "FirstCheck", 0), DT::DatePart(Today));
    EXPECT_NEAR(s.ReadDateTime("UpdateCheck", "LastCheck", 0), Today, DT::OneSecond);
    // Neither value is written as long as no dialog was shown: there was no news to remember and
    // no interval to choose.
    EXPECT_FALSE(s.ValueExists("UpdateCheck", "LastMsgID"));
    EXPECT_FALSE(s.ValueExists("UpdateCheck", "Interval"));

    QString msg;
    TUpdateAction action = uaNone;
    int newId = -1;
    EXPECT_TRUE(Update->CheckForUpdates(msg, action, true, newId));
    EXPECT_EQ(action, uaNoUpdate);
    EXPECT_EQ(msg, "<br><br>Ihre Version ist <b>aktuell</b>.<br>");
}

TEST_F(OnlineUpdate, DueAfterTheIntervalFromTheDayAfterAndWhenACrashForcesIt)
{
    struct TCase {
        const char* Interval;
        TDateTime Now;
        bool CrashFlag;
        bool Due;
    };
    const TDateTime last = Day(2026, 6, 1, 10);
    // Calendar days count, not hours. From June 1, 10:00, two weeks are not over on June 15 at
    // 23:00, though 14 days and 13 hours have passed; the check falls due at midnight, when the
    // 16th begins. The crash flag overrides even aaiDisabled, and does so after a single day.
    const TCase cases[] = {
        { "aai2Weeks", Day(2026, 6, 15, 23), false, false }, // D + 14
        { "aai2Weeks", Day(2026, 6, 16, 0), false, true }, // D + 15
        { "nonsense", Day(2026, 6, 16, 0), false, true }, // unknown text: two weeks
        { "aai4Weeks", Day(2026, 6, 16, 0), false, false },
        { "aaiDisabled", Day(2027, 6, 16, 0), false, false },
        { "aaiDisabled", Day(2026, 6, 2, 0), true, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Interval) + (c.CrashFlag ? " crash" : ""));
        {
            // The block ends both ini objects before Execute works on the same stores. Erasing the
            // section keeps the values of the previous case out of this one.
            TLxIni s = Store();
            s.EraseSection("UpdateCheck");
            s.WriteString("UpdateCheck", "Interval", c.Interval);
            s.WriteDateTime("UpdateCheck", "LastCheck", last);
            s.WriteDate("UpdateCheck", "FirstCheck", DT::DatePart(c.Now)); // no wish dialog here
            TLxIni except(Update->ExceptIniFile);
            except.WriteBool("movendo", "NeedsUpdateCheck", c.CrashFlag);
        }
        Clock.Set(c.Now);
        // The request list grows over all cases, so only the difference tells whether this case
        // fetched.
        const int before = Fetches();
        Update->Execute(false);
        EXPECT_EQ(Fetches() - before, c.Due ? 1 : 0);
        TLxIni except(Update->ExceptIniFile);
        // The default is true so that a missing value fails as well: the flag has to be there and
        // be false.
        EXPECT_FALSE(except.ReadBool("movendo", "NeedsUpdateCheck", true)); // read and cleared
    }
}

TEST_F(OnlineUpdate, UnseenNewsOpensTheDialogOnceOldNewsNever)
{
    // News dates arrive as year-month-day but are shown in the program's short date format, so the
    // expected text is built from that setting. Today - 10 is June 5, the date of item 12.
    const QString listed = DT::ToQDate(Today - 10).toString(LxFormatToQt(FormatSettings().ShortDateFormat));
    // Item 13 is 200 days old on June 15, 2026, and is left out. It does not count as seen either:
    // the number stored below is 12, not the higher 13.
    VersionFile("MVD:4.0\r\nMSG\r\n12=2026-06-05|Neue <b>Übungen</b>\r\n13=2025-11-27|zu alt\r\n");
    Update->Execute(false);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0],
        "<br><br>Ihre Version ist <b>aktuell</b>.<br><br><b>Neuigkeiten</b><br><li><b>" + listed
            + "</b><br>Neue <b>Übungen</b>");
    EXPECT_EQ(Store().ReadInteger("UpdateCheck", "LastMsgID", 0), 12);
    EXPECT_EQ(Store().ReadString("UpdateCheck", "Interval", ""), "aai2Weeks");

    // Twenty days later the two weeks are over, so the file is fetched again. Item 12 is still in
    // it but is no longer above the stored LastMsgID.
    Clock.Set(Today + 20);
    Update->Execute(false);
    EXPECT_EQ(Fetches(), 2);
    EXPECT_EQ(Dialogs.size(), 1); // the same item does not open it again
}

TEST_F(OnlineUpdate, ProductLinesOfTheVersionFile)
{
    struct TCase {
        QByteArray File;
        TUpdateAction Action;
        const char* Contains;
    };
    // The product code may be followed by a colon, a bar or an equals sign, and its case does not
    // matter. 4.0.0 equals 4.0. A second field that is no checksum does not hide the update.
    // Product lines count only above MSG, so the MVD line below it is not found.
    const TCase cases[] = {
        { "XYZ:9.0\nMVD|4.1\n", uaHasUpdate, "Die <b>neue Version 4.1</b> ist verfügbar!" },
        { "mvd=4.0\n", uaNoUpdate, "Ihre Version ist <b>aktuell</b>." },
        { "MVD:4.0.0\n", uaNoUpdate, "aktuell" },
        { "MVD:4.1b|not-a-checksum\n", uaHasUpdate, "4.1b" },
        { "ABC:5.0\nMSG\nMVD:9.0\n", uaError,
            "Der Update-Assistent unterstützt dieses Programm zur Zeit noch nicht. Bitte informieren Sie den "
            "Hersteller. Code MVD" },
        { "", uaError, "Code MVD" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        VersionFile(c.File);
        QString msg;
        TUpdateAction action = uaNone;
        int id = 0;
        // True for the uaError cases too: the file was fetched, and the action tells what was
        // found in it.
        EXPECT_TRUE(Update->CheckForUpdates(msg, action, true, id));
        EXPECT_EQ(action, c.Action);
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.Contains))) << msg.toStdString();
    }
    VersionFile("MVD:4.1\n");
    QString msg;
    TUpdateAction action = uaNone;
    int id = 0;
    Update->CheckForUpdates(msg, action, true, id);
    // The link to the changes is made from the product code in lower case.
    EXPECT_TRUE(msg.contains(QStringLiteral("<li><a:\"") + Server->Url("/mvdchg") + "\">Was ist neu</a><br>"));
}

TEST_F(OnlineUpdate, FetchErrorShowsTheRedHeaderTheReasonAndTheAlternativeLink)
{
    // Without a route the server answers 404, which the message below has to name.
    Server->Routes.remove("/updates.txt");
    QString msg;
    TUpdateAction action = uaNone;
    int id = 0;
    EXPECT_FALSE(Update->CheckForUpdates(msg, action, false, id));
    EXPECT_EQ(action, uaError);
    EXPECT_TRUE(msg.startsWith(LxUpdateErrorHeader));
    EXPECT_TRUE(msg.contains(QStringLiteral("meldet den Fehler 404")));
    // The link carries the product and the running version, and it closes the message, so the user
    // has another way when the fetch fails.
    EXPECT_TRUE(msg.endsWith(QStringLiteral("<br><br><a:\"") + Server->Url("/update.php?prog=mvd&ver=4.0")
        + "\">Alternative Download-Möglichkeit öffnen</a>"));
    // The store was empty before, so any date of this year proves the write. A failed check thus
    // starts the waiting time anew, just as a good one does.
    EXPECT_GT(Store().ReadDateTime("UpdateCheck", "LastCheck", 0), Day(2026, 1, 1)); // written after a failure too

    // A manual proxy without a port says so.
    GetProxySettings("Arkwell", "MVD") = { ptManual, "proxy.example", 0 };
    // The route is still missing, but the reason given is now the incomplete proxy setting and no
    // longer the 404.
    Update->CheckForUpdates(msg, action, true, id);
    EXPECT_TRUE(msg.contains(QStringLiteral("Es ist der Proxy-Server proxy.example angegeben. Der Port fehlt jedoch.")));
    EXPECT_TRUE(msg.contains(LxUpdateGotoMsg));
}

TEST_F(OnlineUpdate, WishDialogOnce112DaysAfterTheFirstCheck)
{
    {
        TLxIni s = Store();
        // One day more than the 112. The last check was only yesterday, so no fetch is due, and
        // the dialog has to come without one.
        s.WriteDate("UpdateCheck", "FirstCheck", DT::DatePart(Today) - 113);
        s.WriteDateTime("UpdateCheck", "LastCheck", Today - 1); // no check due
    }
    Update->Execute(false);
    EXPECT_EQ(Wishes, 1);
    EXPECT_TRUE(Store().ReadBool("UpdateCheck", "WishShown", false));
    // Once more on the same day and once on the next: WishShown has to hold back both.
    Update->Execute(false);
    Clock.Set(Today + 1);
    Update->Execute(false);
    EXPECT_EQ(Wishes, 1);
    EXPECT_EQ(Fetches(), 0);
}

TEST_F(OnlineUpdate, DownloadKeepsEarlierCopiesAndHandsTheInstallerOver)
{
    // 200 * 1024 = 204800 bytes, the number both progress values have to reach.
    const QByteArray installer(200 * 1024, 'i');
    // The product's download address only redirects. The file gets its name from the target, not
    // from load.cgi.
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"]
        = { 302, {}, { { "Location", Server->Url("/files/MovendoSetup.exe").toLatin1() } } };
    Server->Routes["/files/MovendoSetup.exe"] = { 200, installer };
    const QDir dl(Update->DownloadDir);
    // The plain name and the first copy name are both taken, so the download has to go on to
    // _Kopie2 and leave these two alone.
    for (const char* name : { "MovendoSetup.exe", "MovendoSetup_Kopie1.exe" }) {
        QFile f(dl.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    qint64 total = 0, done = 0;
    Update->OnProgressStart = [&total](TLXOnlineUpdate*, qint64 T) { total = T; };
    Update->OnProgress = [&done](TLXOnlineUpdate*, qint64 D) { done = D; };
    QString error;
    ASSERT_TRUE(Update->Download(error)) << error.toStdString();
    EXPECT_EQ(Started, QStringList { dl.filePath("MovendoSetup_Kopie2.exe") });
    EXPECT_EQ(Terminated, 1);
    EXPECT_EQ(total, installer.size());
    EXPECT_EQ(done, installer.size());
    // After a success the text is not empty: it holds the alternative link, with no error header
    // in front. Only the return value tells success from failure.
    EXPECT_EQ(error, QStringLiteral("<br><br><a:\"") + Server->Url("/update.php?prog=mvd&ver=4.0")
            + "\">Alternative Download-Möglichkeit öffnen</a>");
    QFile f(dl.filePath("MovendoSetup_Kopie2.exe"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), installer);
    EXPECT_FALSE(f.permissions() & QFileDevice::ExeUser); // never made runnable
    // No temporary file is left once the download has its final name.
    EXPECT_EQ(dl.entryList({ "*.tmp" }, QDir::Files).size(), 0);
}

TEST_F(OnlineUpdate, DownloadNotMatchingTheAnnouncedChecksumIsDeletedAndReported)
{
    // The checksum is made from these bytes while the server first sends others, so the comparison
    // has to fail.
    const QByteArray installer("the real installer");
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"] = { 200, "something else" };
    const QByteArray sha = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    VersionFile("MVD:4.1|" + sha + "\n");
    QString msg, error;
    TUpdateAction action = uaNone;
    int id = 0;
    // The check has to run before Download: it is what gives the updater the announced checksum to
    // compare with.
    Update->CheckForUpdates(msg, action, true, id);
    ASSERT_EQ(action, uaHasUpdate);
    EXPECT_FALSE(Update->Download(error));
    EXPECT_TRUE(error.startsWith(LxUpdateErrorHeader + "Das Installationsprogramm konnte nicht heruntergeladen werden.<br><br>"));
    EXPECT_TRUE(error.contains(QStringLiteral("Prüfsumme")));
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_EQ(Terminated, 0);
    // Neither the rejected file nor a temporary one may stay, or the user could start it by hand.
    EXPECT_TRUE(QDir(Update->DownloadDir).entryList(QDir::Files).isEmpty());

    Server->Routes["/cgi-bin/load.cgi?mvd.exe"] = { 200, installer };
    // No new check was made, so the checksum announced before still applies, and this time the
    // bytes match it.
    EXPECT_TRUE(Update->Download(error));
    EXPECT_EQ(Started.size(), 1);

    // Handed over but not started: the reason and the way to the folder.
    Update->OnStartInstaller = [](const QString&, QString& Error) {
        Error = "Kein Programm für diesen Dateityp.";
        return false;
    };
    // The file arrived and its checksum is right, yet the result is false: Download counts as done
    // only when the installer was started too.
    EXPECT_FALSE(Update->Download(error));
    EXPECT_TRUE(error.startsWith(LxUpdateErrorHeader + "Das Installationsprogramm konnte nicht gestartet werden."));
    EXPECT_TRUE(error.contains("<br><br>Kein Programm für diesen Dateityp.<br><br><a:\"#download-folder\">Download-Ordner öffnen</a>"));
    // One file from the successful run and one from this run, which had to take another name
    // because the first was still there.
    EXPECT_EQ(QDir(Update->DownloadDir).entryList(QDir::Files).size(), 2); // the copy stays for the user
}

TEST_F(OnlineUpdate, ShowAlwaysOpensTheDialogWithoutCheckingAndStoresItsChoice)
{
    Store().WriteString("UpdateCheck", "Interval", "aaiDisabled");
    // This dialog makes a choice: it returns another interval and sets a message number. Both have
    // to end up in the store, which shows that Execute saves what the dialog gives back, not what
    // it was given.
    Update->OnShowDialog = [this](TLXOnlineUpdate*, TAutoUpdateInterval Interval, int& NewLastMsgID, const QString& Msg,
                               TUpdateAction Action) {
        EXPECT_EQ(Action, uaCheckForUpdate);
        EXPECT_TRUE(Msg.isEmpty());
        EXPECT_EQ(Interval, aaiDisabled);
        NewLastMsgID = 7;
        return aai8Weeks;
    };
    Update->Execute(true);
    // Interval and number come from the dialog alone; the server was not asked.
    EXPECT_EQ(Fetches(), 0);
    EXPECT_EQ(Store().ReadString("UpdateCheck", "Interval", ""), "aai8Weeks");
    EXPECT_EQ(Store().ReadInteger("UpdateCheck", "LastMsgID", 0), 7);
}

// The resident program's way: the same check with the transfers in movendo-net.
TEST_F(OnlineUpdate, ThroughTheHelperProgramTheCheckAndTheDownloadWorkAlike)
{
    // From here on the updater's transfers run in the helper program; the calls to the updater
    // stay the same.
    InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
    VersionFile("MVD:4.1\r\nMSG\r\n20=2026-06-14|Neu\r\n");
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"]
        = { 302, {}, { { "Location", Server->Url("/files/MovendoSetup.exe").toLatin1() } } };
    Server->Routes["/files/MovendoSetup.exe"] = { 200, QByteArray(90000, 'i') };
    QString msg, error;
    TUpdateAction action = uaNone;
    int id = 0;
    EXPECT_TRUE(Update->CheckForUpdates(msg, action, true, id));
    EXPECT_EQ(action, uaHasUpdate);
    EXPECT_EQ(id, 20);
    EXPECT_TRUE(msg.contains("<b>Neuigkeiten</b><br><li><b>"));
    EXPECT_TRUE(Update->Download(error)) << error.toStdString();
    EXPECT_EQ(Started, QStringList { QDir(Update->DownloadDir).filePath("MovendoSetup.exe") });
}

// The helper program killed in the middle of a check and of a download:
// the check fails with one German message that says what happened, the
// download leaves no part of the file behind, and the next check works.
namespace {
// The running helper programs started by this process.
QList<pid_t> HelperChildren()
{
    // Walks the process list under /proc. Entries that are no number are skipped, and so is a
    // process that has ended before its stat file could be opened.
    QList<pid_t> found;
    const QStringList procs = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : procs) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QByteArray line = stat.readAll();
        // The last bracket is searched because a process name may contain brackets itself. In
        // "4711 (movendo-net) S 4700" it is at 17, so the rest begins at 19 with the state "S",
        // followed by the parent 4700.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        // The name must match, the parent must be this process, and state Z is left out: a killed
        // child stays listed as a zombie until it is waited for, and would be taken for a running
        // one.
        if (line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1) == "movendo-net"
            && rest.value(1).toInt() == getpid() && rest.value(0) != "Z")
            found << pid;
    }
    return found;
}
} // namespace

TEST_F(OnlineUpdate, HelperKilledDuringACheckOrADownloadLeavesNothingAndTheNextCheckWorks)
{
    InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
    const QString killedText = QStringLiteral("Das Hilfsprogramm für Internet-Verbindungen (movendo-net) wurde "
                                              "unerwartet beendet.");
    // Kills the helper as soon as it has asked for the path (and, for the
    // download, once a part of the file has come).
    int kills = 0;
    // The timer fires only while events are processed in this thread, that is, while the updater
    // waits for its transfer.
    QTimer killer;
    killer.setInterval(20);
    auto killWhen = [&](const QString& Path, const std::function<bool()>& Also) {
        kills = 0;
        // Drops the handler of the previous call. Its path is already among the requests, so it
        // would kill the helper of the download before any part of the file had come.
        QObject::disconnect(&killer, nullptr, nullptr, nullptr);
        // Path and Also are copied because the handler outlives this call; the other names live in
        // the test body.
        QObject::connect(&killer, &QTimer::timeout, [&, Path, Also] {
            if (!Server->Requests.contains(QStringLiteral("GET ") + Path) || !Also())
                return;
            // Only signals that could be sent are counted. Several ticks may hit, so the tests ask
            // for at least one.
            for (pid_t p : HelperChildren())
                kills += ::kill(p, SIGKILL) == 0;
        });
        killer.start();
    };

    // The check.
    Server->Routes["/updates.txt"] = TTestRoute::Trickle("MVD:4.1\n" + QByteArray(4000, ' '), 1, 50);
    // The request alone is enough here; the trickling answer keeps the transfer open until the
    // timer has seen it.
    killWhen(QStringLiteral("/updates.txt"), [] { return true; });
    QString msg;
    TUpdateAction action = uaNone;
    int id = 0;
    EXPECT_FALSE(Update->CheckForUpdates(msg, action, true, id));
    // Stopped before anything else runs, or the timer would also kill the next helper.
    killer.stop();
    EXPECT_GE(kills, 1);
    EXPECT_EQ(action, uaError);
    EXPECT_TRUE(msg.startsWith(LxUpdateErrorHeader)) << msg.toStdString();
    EXPECT_TRUE(msg.contains(killedText)) << msg.toStdString();
    // The helper is there and was merely ended, so the advice to install the program again would
    // be wrong here.
    EXPECT_FALSE(msg.contains(QStringLiteral("installieren Sie das Programm neu")));

    // The download: no part of the file stays in the folder.
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"]
        = { 302, {}, { { "Location", Server->Url("/files/MovendoSetup.exe").toLatin1() } } };
    Server->Routes["/files/MovendoSetup.exe"] = TTestRoute::Trickle(QByteArray(400000, 'i'), 2000, 50);
    qint64 done = 0;
    Update->OnProgress = [&done](TLXOnlineUpdate*, qint64 D) { done = D; };
    // Waits for the redirect's target and for the first progress, so that there is a partial file
    // to clean up when the helper dies.
    killWhen(QStringLiteral("/files/MovendoSetup.exe"), [&done] { return done > 0; });
    QString error;
    EXPECT_FALSE(Update->Download(error));
    killer.stop();
    EXPECT_GE(kills, 1);
    EXPECT_GT(done, 0);
    EXPECT_TRUE(error.contains(killedText)) << error.toStdString();
    EXPECT_TRUE(Started.isEmpty());
    // Hidden files are listed too, so a temporary file with a dot in front would be noticed.
    EXPECT_EQ(QDir(Update->DownloadDir).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(HelperChildren().isEmpty());

    // The next check.
    VersionFile("MVD:4.1\r\n");
    // The earlier helpers are gone and none was installed anew by the test, so the updater has to
    // start another by itself.
    EXPECT_TRUE(Update->CheckForUpdates(msg, action, true, id)) << msg.toStdString();
    EXPECT_EQ(action, uaHasUpdate);
}

// The installer goes to the desktop's real opener (a script of the test):
// only an opener that ends well counts; otherwise the program goes on and
// the message names the file and offers its folder.
TEST_F(OnlineUpdate, InstallerHandOverCountsOnlyWhenTheOpenerEndsWell)
{
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"]
        = { 302, {}, { { "Location", Server->Url("/files/MovendoSetup.exe").toLatin1() } } };
    Server->Routes["/files/MovendoSetup.exe"] = { 200, "installer" };
    // With no callback set, the updater takes its own way of opening the file, which leads to the
    // opener faked below.
    Update->OnStartInstaller = nullptr;
    for (const TOpenerCase& c : OpenerCases) {
        SCOPED_TRACE(c.Reason);
        QTemporaryDir openerDir;
        TFakeOpener opener(openerDir.path(), c.Kind);
        // The count is the fixture's and would add up over the cases.
        Terminated = 0;
        QString error;
        const bool ok = Update->Download(error);
        // Asked for instead of assumed: files of earlier cases stay in the folder, so the name
        // changes from case to case.
        const QString file = Update->DownloadedFile();
        EXPECT_EQ(ok, c.Kind == TFakeOpener::okExits0) << error.toStdString();
        EXPECT_EQ(Terminated, ok ? 1 : 0);
        // A missing opener cannot write down a call. Each other kind must have been called exactly
        // once, with the file as its only argument.
        if (c.Kind != TFakeOpener::okMissing) {
            EXPECT_EQ(opener.Calls(), QStringList { file });
        }
        if (!ok) {
            EXPECT_TRUE(error.startsWith(LxUpdateErrorHeader + "Das Installationsprogramm konnte nicht gestartet werden."));
            EXPECT_TRUE(error.contains("Die Datei \"" + file + "\" konnte nicht geöffnet werden.<br>"))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason)));
            EXPECT_TRUE(error.contains("<a:\"#download-folder\">Download-Ordner öffnen</a>"));
            EXPECT_TRUE(QFileInfo::exists(file)); // stays for the user
        }
    }
}

// A news line whose date cannot be read is shown without a date and counted;
// the check succeeds.
TEST_F(OnlineUpdate, NewsLineWithABadDateIsShownWithoutItsDate)
{
    VersionFile("MVD:4.0\nMSG\n14=2026-13-45|Neue Übungen\n15=gestern|<b>Noch</b> etwas\n");
    QString msg;
    TUpdateAction action = uaNone;
    int id = 0;
    EXPECT_TRUE(Update->CheckForUpdates(msg, action, true, id));
    // The version is current, so the news alone makes the result.
    EXPECT_EQ(action, uaHasMsgOnly);
    // Both items count although neither date can be read, so the number moves on to 15 and they
    // are not new again next time.
    EXPECT_EQ(id, 15);
    // An item with a date would begin with the date in bold and a line break. Here the text
    // follows the list mark directly, and its own bold marks are kept.
    EXPECT_TRUE(msg.endsWith("<b>Neuigkeiten</b><br><li>Neue Übungen<br><br><li><b>Noch</b> etwas")) << msg.toStdString();
}

// A checksum belongs to the version on its line; a later line without one
// offers its installer unchecked, a later line with another checksum checks
// against that one.
TEST_F(OnlineUpdate, ChecksumAppliesOnlyToTheVersionOnItsOwnLine)
{
    const QByteArray installer("the 4.2 installer");
    const QByteArray sha = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    // Has the length of a SHA-256 in hex, so it is taken as a checksum, but it does not fit the
    // installer.
    const QByteArray other = QByteArray(64, 'a');
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"] = { 200, installer };
    struct TCase {
        QByteArray File;
        bool Ok;
    };
    // In each case 4.2 is the version offered. In the first, the checksum of 4.1 would reject the
    // file if it were carried over to the line below; in the third, the checksum on the 4.2 line
    // itself has to reject it.
    for (const TCase& c : { TCase { "MVD:4.1|" + other + "\nMVD:4.2\n", true },
             TCase { "MVD:4.1|" + other + "\nMVD:4.2|" + sha + "\n", true },
             TCase { "MVD:4.1\nMVD:4.2|" + other + "\n", false } }) {
        SCOPED_TRACE(c.File.toStdString());
        VersionFile(c.File);
        QString msg, error;
        TUpdateAction action = uaNone;
        int id = 0;
        // The same updater serves all three cases, so each check also has to replace the checksum
        // left by the one before.
        Update->CheckForUpdates(msg, action, true, id);
        ASSERT_EQ(action, uaHasUpdate);
        EXPECT_EQ(Update->Download(error), c.Ok) << error.toStdString();
    }
}

// The reason phrase of an error status is the server's text: shown as text
// (no live link), capped, in this process and through the helper; the
// version text likewise.
TEST_F(OnlineUpdate, ServerTextsReachTheMessageEscapedAndCapped)
{
    const QByteArray link = "<a:\"https://evil.example\">Hier klicken</a>";
    // The order matters: the helper stays installed once it is set, so the case without it has to
    // come first.
    for (bool helper : { false, true }) {
        SCOPED_TRACE(helper ? "helper" : "in process");
        if (helper)
            InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
        // One reason tests the escaping, the other, with 100000 characters, the cap.
        for (const QByteArray& reason : { link, QByteArray(100000, 'r') }) {
            TTestRoute r { 500, "kaputt" };
            r.Reason = reason;
            Server->Routes["/updates.txt"] = r;
            QString msg;
            TUpdateAction action = uaNone;
            int id = 0;
            EXPECT_FALSE(Update->CheckForUpdates(msg, action, true, id));
            EXPECT_EQ(action, uaError);
            EXPECT_FALSE(msg.contains("<a:\"https://evil")) << msg.toStdString();
            EXPECT_LT(msg.size(), 1000);
            if (reason == link) {
                // The angle brackets become entities, so the link is shown as plain text. The
                // quotation marks stay as they are.
                EXPECT_TRUE(msg.contains("meldet den Fehler 500 (&lt;a:\"https://evil.example\"&gt;Hier klicken&lt;/a&gt;)."))
                    << msg.toStdString();
            }
        }
    }
    // The version text holds both a link and an overlong tail. It still counts as newer than 4.0.
    VersionFile("MVD:5.0<a:\"https://evil.example\">x</a>" + QByteArray(100000, '1') + "\n");
    QString msg;
    TUpdateAction action = uaNone;
    int id = 0;
    EXPECT_TRUE(Update->CheckForUpdates(msg, action, true, id));
    EXPECT_EQ(action, uaHasUpdate);
    // Some of the digits follow the escaped link, so the text is cut behind it and not dropped as
    // a whole.
    EXPECT_TRUE(msg.startsWith("Die <b>neue Version 5.0&lt;a:\"https://evil.example\"&gt;x&lt;/a&gt;111"));
    EXPECT_LT(msg.size(), 1000);
}

// A version file that trickles in is given up at the small files' deadline
// (shortened here) with the message that the connection is too slow.
TEST_F(OnlineUpdate, TricklingVersionFileEndsTheCheckAsTooSlow)
{
    Server->Routes["/updates.txt"] = TTestRoute::Trickle("MVD:4.1\n" + QByteArray(100, ' '), 1, 100);
    // Reaches the HTTP client that the updater makes for itself; the test could not set the
    // deadline otherwise.
    Update->OnClientMade = [](TLxHttpClient& Http) { Http.DeadlineMs = 600; };
    QString msg;
    TUpdateAction action = uaNone;
    int id = 0;
    EXPECT_FALSE(Update->CheckForUpdates(msg, action, true, id));
    // The part that came before the deadline is not evaluated: the result is an error and not an
    // update to 4.1.
    EXPECT_EQ(action, uaError);
    EXPECT_TRUE(msg.startsWith(LxUpdateErrorHeader + "Die Verbindung zum Server 127.0.0.1 ist zu langsam."));
}

// The name a downloaded file gets: never a path, a hidden file or a name
// disguised by invisible characters; blanks and dots in front go last.
TEST(DownloadName, NoPathNoHiddenNoDisguisedName)
{
    struct TCase {
        QString Name;
        QString Safe;
    };
    // Unwanted characters are replaced first and the front is stripped afterwards. "..\..\.bashrc"
    // becomes ".._.._.bashrc" and then "_.._.bashrc"; a tab in front becomes an underscore, behind
    // which the dot may stay. A name of blanks and dots ends up empty, which a caller must expect.
    // The long name is cut to 116 + 4 = 120 characters with its extension kept.
    const TCase cases[] = {
        { "MovendoSetup.exe", "MovendoSetup.exe" },
        { "load.cgi?mvd.exe", "load.cgi_mvd.exe" },
        { "..\\..\\.bashrc", "_.._.bashrc" },
        { "C:autoexec.bat", "C_autoexec.bat" },
        { ".bashrc", "bashrc" },
        { " .bashrc", "bashrc" },
        { ". . .profile ", "profile" },
        { "\t.bashrc", "_.bashrc" },
        { QString::fromUtf8("Setup\u202Egpj.exe"), "Setup_gpj.exe" }, // right-to-left override
        { QString::fromUtf8("Set\u200Bup\u2066.exe"), "Set_up_.exe" }, // zero-width space, isolate
        { QString::fromUtf8("a\u2028b\u0085.deb"), "a_b_.deb" }, // line separator, next line
        { QString::fromUtf8("\u00A0\u3000.x"), "x" }, // other blanks in front
        { QString::fromUcs4(U"tag\U000E0041.deb"), "tag_.deb" }, // a format character beyond 16 bits
        { " . ", "" },
        { QString(300, 'n') + ".deb", QString(116, 'n') + ".deb" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(LxSafeDownloadName(c.Name), c.Safe);
    }
}

TEST_F(OnlineUpdate, BlankDotNameFromTheServerIsNotSavedAsAHiddenFile)
{
    // %20 is a blank once decoded, so the name from the server is " .bashrc". Stripping only dots
    // would stop at the blank, and stripping only blanks would leave a hidden file.
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"]
        = { 302, {}, { { "Location", Server->Url("/files/%20.bashrc").toLatin1() } } };
    Server->Routes["/files/%20.bashrc"] = { 200, "x" };
    QString error;
    ASSERT_TRUE(Update->Download(error)) << error.toStdString();
    EXPECT_EQ(Started, QStringList { QDir(Update->DownloadDir).filePath("bashrc") });
}
