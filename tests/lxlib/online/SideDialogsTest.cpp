// The about box's layout and contact data, and remote support's second
// start without a download.

#include "FakeOpener.h"
#include "Fakes.h"
#include "Fernwartung.h"
#include "FernwartungDlg.h"
#include "InfoForm.h"
#include "NetFixture.h"
#include "Wish.h"

#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// With MOVENDO_SCREENSHOT_DIR set, the dialogs are saved as pictures to look at.
void Snap(QWidget* W, const char* Name)
{
    // The result of save() is not looked at, so a folder that is missing does not fail a test.
    const QString dir = qEnvironmentVariable("MOVENDO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        W->grab().save(dir + QLatin1Char('/') + QLatin1String(Name) + QStringLiteral(".png"));
}
// Positions are mapped to the window, so widgets inside different panels can be compared. Bottom
// is the first row below the widget: one at y 40 with height 20 gives 60, and a neighbour starting
// at 60 has a gap of 0.
int Bottom(const QWidget* W) { return W->mapTo(W->window(), QPoint(0, W->height())).y(); }
int Top(const QWidget* W) { return W->mapTo(W->window(), QPoint(0, 0)).y(); }
int Left(const QWidget* W) { return W->mapTo(W->window(), QPoint(0, 0)).x(); }
int Right(const QWidget* W) { return Left(W) + W->width(); }
QWidget* Find(QWidget* W, const char* Name)
{
    // A renamed or missing widget is reported here by its name; the null pointer still goes back
    // to the caller.
    QWidget* c = W->findChild<QWidget*>(QString::fromLatin1(Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
}
} // namespace

// Adds maker data that points at the loopback server, so contact data and the remote-support tool
// are fetched from the routes a test sets.
class SideDialogs : public TNetFixture {
protected:
    void SetUp() override
    {
        // Must come first: the proxy settings below belong in the test's own store, and the server
        // has a port only once it has started.
        TNetFixture::SetUp();
        GetProxySettings("Arkwell", "MVD").ProxyType = ptNone;
        // Contact data is kept for the whole run of the program, so what an earlier test fetched
        // would otherwise answer here without a request.
        ResetContactData();
        Info = TLxMakerInfo::Arkwell(Server->Url(QString()));
    }
    TLxMakerInfo Info;
};

TEST_F(SideDialogs, ContactDataOncePerRunWithoutFaxAndTheFallbackAfterAFailure)
{
    // The failure is tried on a copy, so that the fallback address does not end up in Info.
    TLxMakerInfo failing = Info;
    // No route is set yet. The call returns false but still fills in the fallback address, and the
    // failure is not remembered: the next call asks the server again.
    EXPECT_FALSE(FetchContactData(failing)); // 404
    EXPECT_EQ(failing.Address, QStringList { LxAddressFallback });

    // The lines end partly in CR LF and partly in LF, and both must be read. There is no fax
    // entry, so its label stays with nothing behind it.
    Server->Routes["/contact.ini"] = { 200, "Street=Am Kornmarkt 12\r\nCity=79098 Freiburg\nCountry=Deutschland\nPhone=0761 123450\n" };
    EXPECT_TRUE(FetchContactData(Info));
    EXPECT_EQ(Info.Address, (QStringList { "Am Kornmarkt 12", "79098 Freiburg", "Deutschland" }));
    EXPECT_EQ(Info.TelFax, "Tel: 0761 123450\nFax: ");
    // Answered from what the call before has fetched; the count below would be 3 if it went to the
    // server.
    EXPECT_TRUE(FetchContactData(Info));
    EXPECT_EQ(Server->Requests.count("GET /contact.ini"), 2); // the failure and the one success
}

TEST_F(SideDialogs, AboutBoxLayoutFollowsItsSpacingRules)
{
    Info.Address = { "Am Kornmarkt 12", "79098 Freiburg", "Deutschland" };
    Info.TelFax = "Tel: 0761 123450\nFax: 0761 123459";
    // The imprint text is optional. Both forms of the box are measured, because the button row
    // hangs on the imprint when there is one and on the homepage line when not.
    for (bool imprint : { true, false }) {
        SCOPED_TRACE(imprint);
        TLxMakerInfo info = Info;
        if (!imprint)
            info.Imprint.clear();
        TInfoForm form(info);
        form.show();
        // The distances are measured only after the window is up, when the layout has given the
        // widgets their final places.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowTitle(), "Info über...");
        QWidget* top = Find(&form, "lTextTop");
        QWidget* line = Find(&form, "bvLine");
        QWidget* firma = Find(&form, "lFirma");
        QWidget* address = Find(&form, "lAnschrift");
        QWidget* tel = Find(&form, "lTelFax");
        QWidget* home = Find(&form, "lHomepage");
        QWidget* mail = Find(&form, "lEMail");
        QWidget* bottom = Find(&form, "lTextBottom");
        QWidget* close = Find(&form, "btnClose");
        QWidget* logo = Find(&form, "iLogo");
        Snap(&form, imprint ? "info" : "info-no-imprint");
        EXPECT_EQ(Top(line) - Bottom(top), 9);
        EXPECT_EQ(Top(firma) - Bottom(line), 9);
        EXPECT_EQ(Top(address) - Bottom(firma), 5);
        EXPECT_EQ(Top(tel), Top(address));
        EXPECT_EQ(Top(home), Bottom(address));
        EXPECT_EQ(Top(mail), Top(home));
        // The second column starts 24 pixels right of the wider of address and homepage. With a
        // left edge of 260 and widths of 120 and 160 it starts at 260 + 160 + 24 = 444.
        EXPECT_EQ(Left(tel) - (Left(address) + qMax(address->width(), home->width())), 24);
        EXPECT_EQ(Left(mail), Left(tel));
        if (imprint) {
            EXPECT_EQ(Top(bottom) - Bottom(home), 32);
            EXPECT_EQ(Top(close) - Bottom(bottom), 32);
        } else {
            // The same 32 pixels as above, now counted from the homepage line, so no hole is left
            // where the imprint would be.
            EXPECT_EQ(Top(close) - Bottom(home), 32);
        }
        EXPECT_EQ(form.height() - Bottom(close), 13);
        EXPECT_EQ(form.width() - Right(close), 32);
        EXPECT_EQ(Right(line), Right(close));
        EXPECT_EQ(Left(logo), 24);
        EXPECT_EQ(Top(logo), 24);
        EXPECT_EQ(Find(&form, "pnlLeft")->width(), 237);
        EXPECT_EQ(static_cast<QLabel*>(Find(&form, "lVersion"))->text(), "Version 4.0");
        EXPECT_EQ(static_cast<QLabel*>(top)->text(), "© 2009-2026 Arkwell Software GmbH\nAlle Rechte vorbehalten.");
        EXPECT_TRUE(Find(&form, "btnFernwartung")->isVisible());
        EXPECT_EQ(Right(Find(&form, "btnFernwartung")) + 8, Left(close));
    }
}

TEST_F(SideDialogs, AboutBoxWithTheHealthNoteFitsASmallScreenAndKeepsItsRules)
{
    Info.Address = { "Am Kornmarkt 12", "79098 Freiburg", "Deutschland" };
    Info.TelFax = "Tel: 0761 123450\nFax: 0761 123459";
    Info.Comment2 = QStringLiteral(
        "Sie sollten Informationen aus Movendo niemals als alleinige Quelle für gesundheitsbezogene Entscheidungen "
        "verwenden. Bei gesundheitlichen Beschwerden fragen Sie Ihren Arzt oder Apotheker.");
    TInfoForm form(Info);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Snap(&form, "info-health-note");
    auto* top = static_cast<QLabel*>(Find(&form, "lTextTop"));
    // A frame of the window manager included, it fits 1280 x 720.
    EXPECT_LE(form.width() + 20, 1280);
    // With the allowance for the frame, the form itself may be at most 1260 wide and 660 high.
    EXPECT_LE(form.height() + 60, 720);
    EXPECT_LE(top->width(), form.MaxTopTextWidth());
    // Two lines of rights and a blank one make three, so a height above four lines means the note
    // takes more than one.
    EXPECT_GT(top->height(), 4 * top->fontMetrics().lineSpacing()) << "the note breaks into lines (the rights take two, one is blank)";
    EXPECT_TRUE(top->text().endsWith(QStringLiteral("Arzt oder Apotheker."))) << "nothing of it is cut";
    // A wrapped label can be given less height than its text needs; this makes sure the last lines
    // are not clipped.
    EXPECT_GE(top->height(), top->heightForWidth(top->width()));
    EXPECT_EQ(Top(Find(&form, "bvLine")) - Bottom(top), 9);
    EXPECT_EQ(form.width() - Right(Find(&form, "btnClose")), 32);
    EXPECT_LE(Right(top), Right(Find(&form, "bvLine")));
}

TEST_F(SideDialogs, ProductNameShrinksUntilItFits)
{
    TLxMakerInfo info = Info;
    // Neither form in this test is shown, so the name must already have its final size when the
    // constructor returns.
    TInfoForm shortName(info);
    auto* normal = static_cast<QLabel*>(Find(&shortName, "lProduktName"));
    const int designSize = normal->font().pointSize();
    info.ProductName = "Movendo Professional Enterprise Edition";
    TInfoForm longName(info);
    auto* shrunk = static_cast<QLabel*>(Find(&longName, "lProduktName"));
    EXPECT_LE(shrunk->width(), 251);
    EXPECT_LT(shrunk->font().pointSize(), designSize);
    // One point more would not fit.
    QFont bigger = shrunk->font();
    bigger.setPointSize(bigger.pointSize() + 1);
    // The room for the text is 251 less the margin on both sides and 4 pixels; with a margin of 0
    // that is 247. Together with the check on the width, this pins the largest size that fits.
    EXPECT_GT(QFontMetrics(bigger).horizontalAdvance(info.ProductName), 251 - 2 * shrunk->margin() - 4);
    EXPECT_TRUE(shrunk->font().bold());
}

TEST_F(SideDialogs, RemoteSupportSecondStartFindsTheToolUnchangedAndDownloadsNothing)
{
    const QByteArray tool(120 * 1024, 't');
    Server->Routes["/tv"] = { 200, tool };
    QStringList started;
    // Both runs use the same folder, so the second dialog finds the file that the first has
    // stored.
    for (int run = 0; run < 2; ++run) {
        TFernwartungDlg dlg(Info);
        dlg.UseWebPage = false; // the download of the Windows builds
        dlg.Loader().Folder = Dir.filePath("Arkwell");
        // Stands in for starting the program: it notes the path and reports success, so nothing is
        // run.
        dlg.Loader().OnStart = [&started](const QString& File, QString&) {
            started << File;
            return true;
        };
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        if (run == 0) {
            Snap(&dlg, "fernwartung");
            auto* text = Find(&dlg, "lText");
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the whole text shows";
        }
        QWidget* start = Find(&dlg, "btnStart");
        QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
        // The result can be read right after the click, because the fetch and the start both run
        // inside it.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Loader().Downloaded(), run == 0);
    }
    // The second start asks just for the headers and compares the size they give with the file's.
    // An equal size means no second GET.
    EXPECT_EQ(Server->Requests, (QStringList { "GET /tv", "HEAD /tv" }));
    ASSERT_EQ(started.size(), 2);
    EXPECT_TRUE(started[0].endsWith("/Arkwell/ArkwellTeamViewer.exe"));
    QFile f(started[0]);
    EXPECT_EQ(f.size(), tool.size());
    // The tool is stored as data, without the right to execute it.
    EXPECT_FALSE(f.permissions() & QFileDevice::ExeUser);
    EXPECT_TRUE(QDir(Dir.filePath("Arkwell")).entryList({ "*.tmp" }).isEmpty());

    // A different size on the server: fetched again. A failure asks.
    Server->Routes["/tv"] = { 200, tool + "v2" };
    // Used without a dialog, to see the return value and the error text directly.
    TFernwartungLoader loader(Info.FernwartungToolUrl, "Arkwell", "MVD");
    loader.Folder = Dir.filePath("Arkwell");
    loader.OnStart = [](const QString&, QString& Error) {
        // The download works and the start fails, so Run returns false although Downloaded is
        // true. This text must appear at the end of the message, after a blank line.
        Error = "Kein Programm";
        return false;
    };
    QString error;
    EXPECT_FALSE(loader.Run(error));
    EXPECT_TRUE(loader.Downloaded());
    EXPECT_EQ(error, "Die Fernwartung konnte nicht gestartet werden. Evtl. blockiert eine Virenscanner den Start oder es "
                     "liegt ein anderer Grund vor.\r\n\r\nKein Programm");
}

TEST_F(SideDialogs, WishDialogOpensTheFeedbackPageOfThisProduct)
{
    // The heading takes the product's name from the identity, and a default one stands for
    // Movendo.
    TLxProgramIdentity id;
    TWishDlg dlg(id);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Snap(&dlg, "wish");
    EXPECT_EQ(dlg.windowTitle(), "Wünsche/Feedback");
    EXPECT_EQ(static_cast<QLabel*>(Find(&dlg, "lHeading"))->text(), "Ihnen gefällt Movendo?");
    EXPECT_TRUE(static_cast<QPushButton*>(Find(&dlg, "btnClose"))->isDefault());
}

// Remote support on this system: "Fernwartung starten" opens the maker's
// remote-support page in the browser (the tool is a Windows program) and
// the dialog closes only when the opener ended well; otherwise a box says
// why and the dialog stays. Nothing is downloaded.
TEST_F(SideDialogs, RemoteSupportOpensTheMakersPageAndStaysOpenWhenNothingOpensIt)
{
    // The rest of the test holds just for builds that use the web page, so it stops here on
    // others.
    ASSERT_TRUE(LxRemoteSupportWebPage);
    {
        TInfoForm form(Info);
        // isHidden is asked, not isVisible: the forms are not shown, and isVisible would be false
        // for both.
        EXPECT_FALSE(Find(&form, "btnFernwartung")->isHidden());
        TLxMakerInfo noPage = Info;
        noPage.FernwartungUrl.clear();
        TInfoForm without(noPage);
        EXPECT_TRUE(Find(&without, "btnFernwartung")->isHidden());
    }
    for (const TOpenerCase& c : OpenerCases) {
        SCOPED_TRACE(c.Reason);
        QTemporaryDir openerDir;
        // Put in place before the click, so that the address goes to the fake and no real browser
        // opens.
        TFakeOpener opener(openerDir.path(), c.Kind);
        TFakeMessageBoxes boxes;
        TFernwartungDlg dlg(Info);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QWidget* start = Find(&dlg, "btnStart");
        QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
        // Having started an opener is not enough; the dialog counts it as done when the opener
        // ends with exit code 0.
        if (c.Kind == TFakeOpener::okExits0) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(opener.Calls(), QStringList { Info.FernwartungUrl });
            EXPECT_TRUE(boxes.Shown.empty());
        } else {
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            // One box per failed click, naming both the address and the reason that belongs to
            // this case.
            ASSERT_EQ(boxes.Shown.size(), 1u);
            EXPECT_TRUE(boxes.Shown[0].Text.startsWith("Die Internetadresse \"" + Info.FernwartungUrl
                + "\" konnte nicht geöffnet werden."));
            EXPECT_TRUE(boxes.Shown[0].Text.contains(QString::fromUtf8(c.Reason)));
        }
    }
    // The web page path must not touch the tool's download, so the server has seen no request from
    // any case.
    EXPECT_TRUE(Server->Requests.isEmpty());
}

// The download path (Windows builds): the tool handed to an opener that
// fails is no success; the dialog asks what to do and stays.
TEST_F(SideDialogs, RemoteSupportToolHandedToAFailingOpenerAsksAndStays)
{
    Server->Routes["/tv"] = { 200, "tool" };
    QTemporaryDir openerDir;
    TFakeOpener opener(openerDir.path(), TFakeOpener::okExitsNonZero);
    // OnStart is left unset here, so the downloaded file really is handed to the opener, which is
    // the fake.
    TFernwartungDlg dlg(Info);
    dlg.UseWebPage = false;
    dlg.Loader().Folder = Dir.filePath("Arkwell");
    QString asked;
    // Takes the place of the question to the user. The answer 0 leaves the dialog open, as the
    // checks below show.
    dlg.OnFailure = [&asked](const QString& ErrorMsg, bool HasFolder) {
        EXPECT_TRUE(HasFolder);
        asked = ErrorMsg;
        return 0;
    };
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QWidget* start = Find(&dlg, "btnStart");
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
    const QString tool = Dir.filePath("Arkwell/ArkwellTeamViewer.exe");
    EXPECT_EQ(opener.Calls(), QStringList { tool });
    EXPECT_TRUE(asked.startsWith("Die Fernwartung konnte nicht gestartet werden.")) << asked.toStdString();
    // The message joins the general sentence with the opener's own error, which names the file.
    EXPECT_TRUE(asked.contains("Die Datei \"" + tool + "\" konnte nicht geöffnet werden."));
}
