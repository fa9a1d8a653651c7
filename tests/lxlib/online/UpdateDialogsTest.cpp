// The update assistant on the offscreen platform against the loopback
// server: its five states driven with real clicks, and the proxy dialog.

#include "Fakes.h"
#include "controls/LXLabel.h"
#include "LXOnlineUpdateForm.h"
#include "controls/LxHtmlLabel.h"
#include "LxHttpHelper.h"
#include "LxIni.h"
#include "LxSecret.h"
#include "NetFixture.h"
#include "ProxyDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
// With MOVENDO_SCREENSHOT_DIR set, the dialogs are saved as pictures to look at.
void Snap(QWidget* W, const char* Name)
{
    // Pictures are taken in the middle of a test, so each shows the state reached by the clicks
    // before it.
    const QString dir = qEnvironmentVariable("MOVENDO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        W->grab().save(dir + QLatin1Char('/') + QLatin1String(Name) + QStringLiteral(".png"));
}
// Looks for name and class together: a widget with the right name but another class also counts as
// missing.
template <class T>
T* Find(QWidget* W, const char* Name)
{
    T* c = W->findChild<T*>(QString::fromLatin1(Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
}

// The desktop's secret store in memory; Available false: none answers.
struct TMemorySecrets {
    bool Available = true;
    QHash<QString, QString> Entries;
    int Removals = 0;
};
// Holds no state of its own. The factory makes a new store on each call, so the entries live in
// the TMemorySecrets behind it and outlast the single store.
class TMemorySecretStore final : public TLxSecretStore {
public:
    explicit TMemorySecretStore(TMemorySecrets& S)
        : FS(S)
    {
    }
    // True means the password is kept here and Cipher is left alone. False hands back a text for
    // the caller to put in the settings file; it is built from the key, so a test can tell that
    // something was stored there.
    bool Save(const QString& Account, const QString& Password, const QString& Key, QString& Cipher) override
    {
        if (!FS.Available) {
            Cipher = QStringLiteral("enciphered:") + Key;
            return false;
        }
        FS.Entries[Account] = Password;
        return true;
    }
    bool Remove(const QString& Account) override
    {
        ++FS.Removals;
        FS.Entries.remove(Account);
        return FS.Available;
    }

private:
    TMemorySecrets& FS;
};
} // namespace

// Wires the assistant to the loopback server and replaces what would leave the test: the secret
// store, the start of the installer and the end of the program. The last two are just counted or
// noted.
class UpdateDialog : public TNetFixture {
protected:
    void SetUp() override
    {
        TNetFixture::SetUp();
        GetProxySettings("Arkwell", "MVD").ProxyType = ptNone;
        // The factory reaches into this fixture, so TearDown has to unset it before Secrets is
        // gone.
        SetLxSecretStoreFactory([this] { return std::make_unique<TMemorySecretStore>(Secrets); });
        TLxProgramIdentity id;
        id.ServerUrl = Server->Url(QString());
        Update = std::make_unique<TLXOnlineUpdate>(id);
        Update->DownloadDir = Dir.filePath("Downloads");
        // Returning true reports that the installer has started, after which the update asks the
        // program to end through OnTerminate.
        Update->OnStartInstaller = [this](const QString& File, QString&) {
            Started << File;
            return true;
        };
        Update->OnTerminate = [this] { ++Terminated; };
        // Offers 4.1 to a program that calls itself 4.0. Tests that need another answer replace or
        // remove this route.
        Server->Routes["/updates.txt"] = { 200, "MVD:4.1\n" };
        Dlg = std::make_unique<TOnlineUpdateDlg>();
        Dlg->CheckPauseMs = 0;
    }
    void Click(const char* Name)
    {
        // A hidden widget fails the test here instead of being clicked, since QTest would send the
        // click to it all the same.
        QWidget* w = Find<QWidget>(Dlg.get(), Name);
        ASSERT_TRUE(w->isVisible()) << Name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QPushButton* Button() { return Find<QPushButton>(Dlg.get(), "btnUpdate"); }

    void TearDown() override
    {
        SetLxSecretStoreFactory(nullptr);
        TNetFixture::TearDown();
    }

    TMemorySecrets Secrets;
    TFakeClock Clock { 46188.5 };
    std::unique_ptr<TLXOnlineUpdate> Update;
    // Declared after Update and so destroyed before it: the dialog is given a plain pointer to
    // Update in Init.
    std::unique_ptr<TOnlineUpdateDlg> Dlg;
    QStringList Started;
    int Terminated = 0;
};

TEST_F(UpdateDialog, ChecksOnClickOffersAndRunsTheDownloadAndClosesWithTheChosenInterval)
{
    // 1: shown with the message passed in; aaiDisabled shows the first entry.
    Dlg->Init(aaiDisabled, 3, Update.get(), "<b>Neuigkeiten</b>", uaHasMsgOnly);
    Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    EXPECT_EQ(Dlg->windowTitle(), "Movendo 4.0 Update-Assistent");
    EXPECT_EQ(Dlg->Message(), "<b>Neuigkeiten</b>");
    EXPECT_EQ(Find<QComboBox>(Dlg.get(), "cbAutoUpdate")->currentText(), "Alle 2 Wochen");
    EXPECT_EQ(Button()->text(), "Neue Version suchen");
    // The choice of interval stays out of sight until the settings are opened in step 5.
    EXPECT_FALSE(Find<QComboBox>(Dlg.get(), "cbAutoUpdate")->isVisible());

    // 2 and 3: the check finds 4.1 and the button offers the download.
    Click("btnUpdate");
    // The check has finished by the time the click returns, so the message can be read at once.
    EXPECT_TRUE(Dlg->Message().contains("Die <b>neue Version 4.1</b> ist verfügbar!"));
    // Qt takes a single "&" as the mark for a shortcut key; the doubled one shows as one "&".
    EXPECT_EQ(Button()->text(), "Herunterladen && Installieren");
    EXPECT_TRUE(Button()->isEnabled());
    Snap(Dlg.get(), "update-offer");
    EXPECT_FALSE(Find<QProgressBar>(Dlg.get(), "pbProgress")->isVisible());

    // 4: a failing download shows why and keeps the button usable.
    Click("btnUpdate");
    // The installer has no route yet, so the server answers 404.
    EXPECT_TRUE(Dlg->Message().startsWith(LxUpdateErrorHeader + "Das Installationsprogramm konnte nicht heruntergeladen werden."));
    EXPECT_TRUE(Button()->isEnabled());
    EXPECT_TRUE(Started.isEmpty());
    // The route appears now and the same button is clicked again, so the dialog recovers from the
    // failure without being reopened.
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"] = { 200, QByteArray(70000, 's') };
    Click("btnUpdate");
    ASSERT_EQ(Started.size(), 1);
    EXPECT_TRUE(Started[0].endsWith("/load.cgi_mvd.exe")); // the query's "?" is no file-name character
    // The failed attempt before must not have ended the program, so the count is exactly one.
    EXPECT_EQ(Terminated, 1);

    // 5: the settings row, then closing keeps the chosen interval.
    const int before = Dlg->height();
    Click("lSettings");
    EXPECT_FALSE(Find<QWidget>(Dlg.get(), "lSettings")->isVisible());
    auto* proxy = Find<QWidget>(Dlg.get(), "lProxy");
    // The dialog grows to end 64 pixels below the proxy link: with the link at y 300 and 20 high,
    // that is 384.
    EXPECT_EQ(Dlg->height(), proxy->y() + proxy->height() + 48 + 16);
    EXPECT_GT(Dlg->height(), before);
    Snap(Dlg.get(), "update-settings");
    auto* cb = Find<QComboBox>(Dlg.get(), "cbAutoUpdate");
    cb->setFocus();
    // Two steps down from "Alle 2 Wochen" reach "Alle 8 Wochen", as a user at the keyboard would.
    QTest::keyClick(cb, Qt::Key_Down);
    QTest::keyClick(cb, Qt::Key_Down);
    EXPECT_EQ(cb->currentText(), "Alle 8 Wochen");
    Click("btnClose");
    EXPECT_FALSE(Dlg->isVisible());
    // The dialog was opened with aaiDisabled; what counts on closing is the entry chosen last.
    EXPECT_EQ(Dlg->ResultInterval(), aai8Weeks);
}

TEST_F(UpdateDialog, CheckOnRequestStartsByItselfOnceVisibleAndAnErrorKeepsTheButton)
{
    // The server names the version the program already has, so there is nothing to offer.
    Server->Routes["/updates.txt"] = { 200, "MVD:4.0\n" };
    Dlg->Init(aai4Weeks, 0, Update.get(), QString(), uaCheckForUpdate);
    Dlg->show();
    // Nobody clicks here. The check begins from the event loop after the dialog is shown, so the
    // test waits for its message; 30 seconds is the limit, not the usual time.
    QTRY_VERIFY_WITH_TIMEOUT(Dlg->Message().contains("Ihre Version ist <b>aktuell</b>."), 30000);
    EXPECT_FALSE(Button()->isEnabled()); // nothing more to do
    // Starting by itself must not lead to a second check.
    EXPECT_EQ(Server->Requests.count("GET /updates.txt"), 1);

    Server->Routes.remove("/updates.txt");
    // The button was left disabled after "aktuell", and a disabled button ignores clicks, so it is
    // enabled by hand to bring about the error.
    Button()->setEnabled(true);
    Click("btnUpdate");
    EXPECT_TRUE(Dlg->Message().startsWith(LxUpdateErrorHeader));
    Snap(Dlg.get(), "update-error");
    EXPECT_TRUE(Button()->isEnabled());
    EXPECT_EQ(Button()->text(), "Neue Version suchen");
    // Closing with the window's close request also takes the interval.
    Dlg->close();
    // Nothing was chosen, so the interval passed to Init comes back unchanged.
    EXPECT_EQ(Dlg->ResultInterval(), aai4Weeks);
}

TEST_F(UpdateDialog, HasUpdateGoesStraightToTheDownloadOfferAndLinksOpenOnlyForHttpsAndMail)
{
    Dlg->Init(aai2Weeks, 0, Update.get(), "x", uaHasUpdate);
    // With uaHasUpdate the check is skipped: the offer is there right after Init, before the
    // dialog is shown.
    EXPECT_EQ(Button()->text(), "Herunterladen && Installieren");
    struct TCase {
        const char* Target;
        bool Safe;
    };
    // The table fixes the rule for links. Accepted are https, and mailto with one recipient and at
    // most one each of the fields shown, in any letter case. Refused are other fields such as
    // attach or cc, a repeated subject, a second or missing recipient, a "?" hidden as %3F in the
    // address, and other schemes or plain paths.
    for (const TCase& c : { TCase { "https://www.arkwell-software.de/x", true }, TCase { "mailto:info@arkwell.de", true },
             TCase { "mailto:info@arkwell.de?subject=Movendo%204.0&body=Hallo", true },
             TCase { "MAILTO:info@arkwell.de?Subject=Frage", true },
             TCase { "mailto:info@arkwell.de?attach=/etc/passwd", false },
             TCase { "mailto:info@arkwell.de?subject=x&attachment=%2Fetc%2Fpasswd", false },
             TCase { "mailto:info@arkwell.de?cc=boss@example.org", false },
             TCase { "mailto:info@arkwell.de?subject=a&subject=b", false },
             TCase { "mailto:info@arkwell.de,boss@example.org", false },
             TCase { "mailto:info@arkwell.de%3Fattach=x", false }, TCase { "mailto:?body=x", false },
             TCase { "http://www.arkwell-software.de", false }, TCase { "file:///etc/passwd", false },
             TCase { "/usr/bin/xterm", false }, TCase { "javascript:alert(1)", false } }) {
        SCOPED_TRACE(c.Target);
        EXPECT_EQ(LxIsSafeLink(QString::fromLatin1(c.Target)), c.Safe);
    }
}

TEST_F(UpdateDialog, ProxyDialogEnablesTheFieldsForManualAndStoresOnOk)
{
    TProxyDlg dlg("Arkwell", "MVD");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* server = Find<QLineEdit>(&dlg, "eServer");
    // SetUp has stored "no proxy", so that button is checked and the address fields are locked.
    EXPECT_TRUE(Find<QRadioButton>(&dlg, "rbNone")->isChecked());
    EXPECT_FALSE(server->isEnabled());
    auto* manual = Find<QRadioButton>(&dlg, "rbManual");
    // The click goes near the left edge, onto the round mark. The middle of a wide button may lie
    // beyond its text, where a click has no effect.
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, manual->height() / 2));
    EXPECT_TRUE(server->isEnabled());
    Snap(&dlg, "proxy");
    QTest::keyClicks(server, "proxy.intern");
    // The field drops the letter as it is typed, so 3128 arrives.
    QTest::keyClicks(Find<QLineEdit>(&dlg, "ePort"), "31x28");
    QTest::keyClicks(Find<QLineEdit>(&dlg, "ePassword"), "Geheim");
    // Return in a text field presses the dialog's default button, which is OK.
    QTest::keyClick(server, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const TProxySettings& s = GetProxySettings("Arkwell", "MVD");
    EXPECT_EQ(s.ProxyType, ptManual);
    EXPECT_EQ(s.Server, "proxy.intern");
    EXPECT_EQ(s.Port, 3128); // digits only
    TLxIni store("Software\\Arkwell\\Common\\MVD", sifRegistry);
    EXPECT_EQ(store.ReadString("Proxy", "Type", ""), "ptManual");
    // Whatever the settings hold for the password, it must not be the typed text.
    EXPECT_FALSE(store.ReadString("Proxy", "Password", "").contains("Geheim"));
}

// "Schließen" while the installer is loading asks first; "Ja" cancels: the
// partial file goes, nothing is handed over, the program keeps running and
// the dialog closes. "Nein" lets the download finish. In this process and
// through the helper program.
TEST_F(UpdateDialog, ClosingDuringTheDownloadAsksAndCancellingRemovesThePartialFile)
{
    // 60000 bytes in pieces of 2000 are 30 pieces, one each 50 ms: long enough for the timer below
    // to act while the download runs.
    Server->Routes["/cgi-bin/load.cgi?mvd.exe"] = TTestRoute::Trickle(QByteArray(60000, 's'), 2000, 50); // 1.5 s
    struct TCase {
        bool Helper;
        int Answer;
    };
    // The helper case comes last because nothing in the loop switches back to transfers in this
    // process.
    for (const TCase& c : { TCase { false, mrNo }, TCase { false, mrYes }, TCase { true, mrYes } }) {
        SCOPED_TRACE(std::string(c.Helper ? "helper " : "in process ") + (c.Answer == mrYes ? "Ja" : "Nein"));
        if (c.Helper)
            InstallLxHelperHttp(QStringLiteral(MOVENDO_NET_HELPER));
        // Files and counters of the case before would falsify the checks, so both are cleared.
        QDir(Update->DownloadDir).removeRecursively();
        Started.clear();
        Terminated = 0;
        TFakeMessageBoxes boxes;
        // The answer must be waiting before the click, because the question comes up while that
        // click is still being handled.
        boxes.Answers.push_back(c.Answer);
        Dlg = std::make_unique<TOnlineUpdateDlg>();
        Dlg->Init(aai2Weeks, 0, Update.get(), "x", uaHasUpdate);
        Dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
        // Once the bar shows the download running, the user clicks "Schließen".
        QTimer user;
        // The click on the update button does not return until the download ends. This timer fires
        // from the event loop that runs meanwhile, and so plays the user who closes the dialog in
        // between.
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!Find<QProgressBar>(Dlg.get(), "pbProgress")->isVisible())
                return;
            // Stopped before the click: the timer would otherwise go on firing while the question
            // is open and click again.
            user.stop();
            Click("btnClose");
        });
        user.start();
        Click("btnUpdate"); // returns when the download has ended
        // Exactly one question, whichever answer is given.
        EXPECT_EQ(boxes.Texts(),
            QStringList { "Das Installationsprogramm wird noch heruntergeladen. Soll der Download abgebrochen werden?" });
        // Lists all files in the folder, so a partial file under any name would show up.
        const QStringList files = QDir(Update->DownloadDir).entryList(QDir::Files);
        if (c.Answer == mrYes) {
            EXPECT_FALSE(Dlg->isVisible());
            EXPECT_TRUE(Started.isEmpty());
            EXPECT_EQ(Terminated, 0);
            EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
        } else {
            // After "Nein" the download runs to its end, the installer is handed over and the
            // close request is forgotten.
            EXPECT_TRUE(Dlg->isVisible());
            EXPECT_EQ(Started.size(), 1);
            EXPECT_EQ(Terminated, 1);
        }
    }
}

// A stored password: the field holds a stand-in, the line below says where
// it lies; keeping, clearing (with real keys) and switching the proxy off
// with the confirmation remove it only as the user asked.
TEST_F(UpdateDialog, ProxyDialogKeepsReplacesAndRemovesTheStoredPassword)
{
    const QString account = "Software\\Arkwell\\Common\\MVD\\Proxy";
    // Puts a manual proxy with a password in place. Whether the secret store answers is set before
    // saving, since that decides where the password goes. The reset at the end drops the settings
    // from memory, so the dialog has to work from what was stored.
    auto storeManual = [this](bool InSecretStore) {
        ResetProxySettings();
        Secrets.Available = InSecretStore;
        TProxySettings& s = GetProxySettings("Arkwell", "MVD");
        s = { ptManual, "proxy.intern", 3128, true, "anna", "Geheim!123" };
        SaveProxySettings("Arkwell", "MVD");
        ResetProxySettings(); // a new run: nothing typed
    };
    TFakeMessageBoxes boxes;

    // Kept in the secret store; OK without touching the field keeps it.
    storeManual(true);
    ASSERT_EQ(Secrets.Entries.value(account), "Geheim!123");
    {
        TProxyDlg dlg("Arkwell", "MVD");
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        auto* password = Find<QLineEdit>(&dlg, "ePassword");
        // The field shows that there is a password without giving it away: it is not empty, yet
        // holds nothing of the real one.
        EXPECT_FALSE(password->text().contains("Geheim"));
        EXPECT_FALSE(password->text().isEmpty());
        EXPECT_EQ(Find<QLabel>(&dlg, "lPasswordPlace")->text(), TProxyDlg::PasswordPlaceText(true));
        Snap(&dlg, "proxy-stored");
        QTest::keyClick(Find<QLineEdit>(&dlg, "eServer"), Qt::Key_Return);
    }
    EXPECT_EQ(Secrets.Entries.value(account), "Geheim!123");
    EXPECT_TRUE(GetProxySettings("Arkwell", "MVD").PasswordInSecretStore);

    // Cleared with the keyboard: removed from the store.
    {
        TProxyDlg dlg("Arkwell", "MVD");
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        auto* password = Find<QLineEdit>(&dlg, "ePassword");
        password->setFocus();
        QTest::keyClick(password, Qt::Key_End);
        QTest::keyClick(password, Qt::Key_Backspace);
        EXPECT_TRUE(password->text().isEmpty());
        QTest::keyClick(password, Qt::Key_Return);
    }
    // Confirming the emptied field removes the entry from the store and also the settings'
    // knowledge of it.
    EXPECT_FALSE(Secrets.Entries.contains(account));
    EXPECT_FALSE(GetProxySettings("Arkwell", "MVD").HasStoredPassword());

    // Without a store: enciphered in the file, and the line says so; typing
    // over the stand-in replaces the password.
    storeManual(false);
    {
        TProxyDlg dlg("Arkwell", "MVD");
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(Find<QLabel>(&dlg, "lPasswordPlace")->text(), TProxyDlg::PasswordPlaceText(false));
        Snap(&dlg, "proxy-file");
        auto* password = Find<QLineEdit>(&dlg, "ePassword");
        password->setFocus();
        QTest::keyClick(password, Qt::Key_End);
        QTest::keyClicks(password, "Neu!7");
        EXPECT_EQ(password->text(), "Neu!7");
        QTest::keyClick(password, Qt::Key_Return);
    }
    EXPECT_EQ(GetProxySettings("Arkwell", "MVD").Password, "Neu!7");
    {
        TLxIni store("Software\\Arkwell\\Common\\MVD", sifRegistry);
        // The store did not answer, so the text it handed back in Cipher has to be in the
        // settings.
        EXPECT_FALSE(store.ReadString("Proxy", "Password", "").isEmpty());
    }

    // Switching the proxy off asks; "Nein" keeps the password, "Ja" removes it.
    for (const int answer : { int(mrNo), int(mrYes) }) {
        boxes.Shown.clear();
        boxes.Answers = { answer };
        TProxyDlg dlg("Arkwell", "MVD");
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        auto* none = Find<QRadioButton>(&dlg, "rbNone");
        QTest::mouseClick(none, Qt::LeftButton, {}, QPoint(8, none->height() / 2));
        QTest::keyClick(none, Qt::Key_Return);
        // Without a question the password would be lost or kept without the user knowing, so one
        // box is required each time.
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtConfirmation);
        TLxIni store("Software\\Arkwell\\Common\\MVD", sifRegistry);
        // The answer decides about the password alone: it is gone after "Ja" and still there after
        // "Nein", while the proxy is off in both cases.
        EXPECT_EQ(store.ReadString("Proxy", "Password", "").isEmpty(), answer == mrYes);
        EXPECT_EQ(store.ReadString("Proxy", "Type", ""), "ptNone");
    }
    EXPECT_FALSE(GetProxySettings("Arkwell", "MVD").HasStoredPassword());
}
