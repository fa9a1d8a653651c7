/*
 * Drives the update assistant, a fixed-size dialog around a TLXOnlineUpdate that it uses but does
 * not own. InstallOnlineUpdateDialogs hooks the dialog into that object; the callback calls Init
 * first, then exec(), and afterwards hands back message ID and interval. Check and download run
 * inside the button or event handler, so the code repaints by hand. FOfferDownload decides what
 * the main button does, while FDownloading and FCloseWhenDone let reject() put off closing until
 * Download() has returned. Link targets in the message pass LxIsSafeLink before they are opened.
 */
#include "LXOnlineUpdateForm.h"

#include "controls/LXLabel.h"
#include "LXUtil.h"
#include "LxSideDialog.h"
#include "controls/LXUtilForms.h"
#include "controls/LxHtmlLabel.h"
#include "MessageBoxes.h"
#include "ProxyDlg.h"
#include "Wish.h"

#include <QGuiApplication>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Used by the constructor and by ShowSettings, which both place the bottom strip from the dialog's
// height.
constexpr int StripHeight = 48;
constexpr int DialogWidth = 520;

// The dialog's picture: a globe with an arrow pointing down.
QPixmap UpdatePicture()
{
    QPixmap pm(72, 72);
    // A new QPixmap has undefined content, so the area around the globe must be cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 96, 172));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 4, 64, 64));
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(20, 4, 32, 64));
    p.drawLine(QPointF(4, 36), QPointF(68, 36));
    QPainterPath arrow;
    arrow.moveTo(30, 18);
    arrow.lineTo(42, 18);
    arrow.lineTo(42, 38);
    arrow.lineTo(52, 38);
    arrow.lineTo(36, 56);
    arrow.lineTo(20, 38);
    arrow.lineTo(30, 38);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 0));
    p.drawPath(arrow);
    return pm;
}

// QLabel has no click signal. A plain callback provides one and needs no Q_OBJECT in this source
// file.
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* E) override
    {
        QLabel::mouseReleaseEvent(E);
        if (OnClick)
            OnClick();
    }
};

// The order here is the order of the combo box entries, and the index is the sole link between the
// two. Init loops to 4 and done() clamps to 3, so both must change along with this list.
const TAutoUpdateInterval ListIntervals[] = { aai2Weeks, aai4Weeks, aai8Weeks, aai1Year };
} // namespace

// Works as a list of what is allowed: https with a host, or mailto in a narrow form. Other
// schemes, http and file among them, end in false.
bool LxIsSafeLink(const QString& Target)
{
    // StrictMode makes malformed input invalid instead of letting QUrl repair it into something
    // else.
    const QUrl url(Target.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("mailto"))
        return false;
    // Mail: one address, and at most a subject and a body. Anything else a
    // mail program may act on (attachments, further recipients) is refused.
    static const QRegularExpression address(QStringLiteral("^[^@\\s,;:<>()\\[\\]\\\\\"%?&/]+@[A-Za-z0-9.-]+$"));
    // In a mailto link the address is the path, so a host or user part means another form of link.
    // The path is matched decoded: an encoded comma (%2C) meets the pattern as a comma and fails,
    // which keeps a second recipient out.
    if (!url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment()
        || !address.match(url.path(QUrl::FullyDecoded)).hasMatch())
        return false;
    QStringList seen;
    // Keys are compared in lower case and may occur once: "subject=A&body=B" passes,
    // "subject=A&Subject=B" fails at the second item, and "cc=x" fails at once.
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        const QString key = item.first.toLower();
        if ((key != QLatin1String("subject") && key != QLatin1String("body")) || seen.contains(key))
            return false;
        seen << key;
    }
    return true;
}

TOnlineUpdateDlg::TOnlineUpdateDlg(QWidget* Parent)
    : QDialog(Parent)
{
    // The caption stays empty here because Init builds the title from the program's identity.
    LxSetupDialogFrame(this, QStringLiteral("OnlineUpdateDlg"), QString(), true);

    auto* picture = new TClickLabel(this);
    iPicture = picture;
    iPicture->setObjectName(QStringLiteral("iPicture"));
    iPicture->setPixmap(UpdatePicture());
    iPicture->setGeometry(16, 16, 72, 72);
    iPicture->setCursor(Qt::PointingHandCursor);
    picture->OnClick = [this] {
        ShowMessageInfo(QStringLiteral("Bild: Arkwell Software GmbH, eigene Grafik."));
    };

    const int left = 104;
    const int width = DialogWidth - left - 16;
    sbInfo = new QScrollArea(this);
    sbInfo->setObjectName(QStringLiteral("sbInfo"));
    sbInfo->setGeometry(left, 16, width, 190);
    sbInfo->setFrameShape(QFrame::NoFrame);
    sbInfo->setWidgetResizable(true);
    sbInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent, since setWidget() below hands the label to the scroll area, which
    // then owns it.
    lInfo = new TLxHtmlLabel;
    lInfo->setObjectName(QStringLiteral("lInfo"));
    lInfo->setWordWrap(true);
    lInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lInfo->OnLinkClick = [this](TLxHtmlLabel*, const QString& Target) { OnLinkClick(Target); };
    sbInfo->setWidget(lInfo);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(left, 212, width, 16);
    pbProgress->setTextVisible(false);
    pbProgress->hide();

    lAutoUpdate = new QLabel(QStringLiteral("Automatisch nach neuen Versionen suchen"), this);
    lAutoUpdate->setObjectName(QStringLiteral("lAutoUpdate"));
    lAutoUpdate->setGeometry(left, 240, width, 20);
    cbAutoUpdate = new QComboBox(this);
    cbAutoUpdate->setObjectName(QStringLiteral("cbAutoUpdate"));
    for (TAutoUpdateInterval i : ListIntervals)
        cbAutoUpdate->addItem(AutoUpdateIntervalText(i));
    cbAutoUpdate->setGeometry(left, 262, 220, 26);
    lAutoUpdate->setBuddy(cbAutoUpdate);
    lProxy = new TLXLabel(QStringLiteral("Proxy-Einstellungen"), this);
    lProxy->setObjectName(QStringLiteral("lProxy"));
    lProxy->SetCommandEnabled(false);
    lProxy->adjustSize();
    lProxy->move(left, 298);
    // The proxy dialog needs vendor and product ID from the update object, so the click does
    // nothing before Init has supplied one.
    lProxy->OnClick = [this](TLXLabel*) {
        if (!FOnlineUpdate)
            return;
        TProxyDlg dlg(FOnlineUpdate->Identity().VendorID, FOnlineUpdate->Identity().ProductID, this);
        dlg.exec();
    };
    for (QWidget* w : { static_cast<QWidget*>(lAutoUpdate), static_cast<QWidget*>(cbAutoUpdate),
             static_cast<QWidget*>(lProxy) })
        w->hide();

    // The strip is a panel of its own so that ShowSettings can move line, link and buttons in one
    // step.
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* line = new QFrame(pnlBottom);
    line->setObjectName(QStringLiteral("bvBottom"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, DialogWidth, 2);
    lSettings = new TLXLabel(QStringLiteral("Einstellungen"), pnlBottom);
    lSettings->setObjectName(QStringLiteral("lSettings"));
    lSettings->SetCommandEnabled(false);
    lSettings->adjustSize();
    lSettings->move(16, 16);
    lSettings->OnClick = [this](TLXLabel*) { ShowSettings(); };
    btnUpdate = new QPushButton(QStringLiteral("Neue Version suchen"), pnlBottom);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setDefault(true);
    // Counted from the right edge: margin 16, close button 110, gap 8, own width 190. That gives x
    // = 196, and the button ends at 386, 8 before the close button at 394.
    btnUpdate->setGeometry(DialogWidth - 16 - 110 - 8 - 190, 10, 190, 28);
    connect(btnUpdate, &QPushButton::clicked, this, &TOnlineUpdateDlg::OnButtonClick);
    btnClose = new QPushButton(QStringLiteral("Schließen"), pnlBottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(DialogWidth - 16 - 110, 10, 110, 28);
    // reject() is virtual, so the click reaches the override in this class and with it the
    // question asked during a download.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    FixSysGuiFont(this);
    // Created with the settings row hidden.
    const int h = cbAutoUpdate->y() + StripHeight + 16;
    pnlBottom->setGeometry(0, h - StripHeight, DialogWidth, StripHeight);
    setFixedSize(DialogWidth, h);
}

// Must run before the dialog is shown, because showEvent reads FAction to decide whether a check
// starts by itself.
void TOnlineUpdateDlg::Init(TAutoUpdateInterval Interval, int NewLastMsgID, TLXOnlineUpdate* OnlineUpdate,
    const QString& Msg, TUpdateAction Action)
{
    FOnlineUpdate = OnlineUpdate;
    FNewLastMsgID = NewLastMsgID;
    FAction = Action;
    if (OnlineUpdate)
        // The window system adds the program's name and version (the
        // application's display name) after the title.
        setWindowTitle(QGuiApplication::applicationDisplayName() == OnlineUpdate->Identity().AppAndVer
                ? QStringLiteral("Update-Assistent")
                : OnlineUpdate->Identity().AppAndVer + QStringLiteral(" Update-Assistent"));
    // An interval that is not in the list falls back to the first entry, and FResultInterval then
    // holds that entry, not the value passed in.
    int index = 0;
    for (int i = 0; i < 4; ++i)
        if (ListIntervals[i] == Interval)
            index = i;
    cbAutoUpdate->setCurrentIndex(index);
    FResultInterval = ListIntervals[index];
    SetMessage(Msg);
    // A known update goes straight to the download offer. With uaCheckForUpdate the check waits
    // for showEvent.
    if (Action == uaHasUpdate)
        EnterOfferDownload();
}

QString TOnlineUpdateDlg::Message() const { return lInfo->Text(); }

void TOnlineUpdateDlg::SetMessage(const QString& Markup)
{
    lInfo->SetText(Markup);
    lInfo->adjustSize();
}

void TOnlineUpdateDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The check blocks, so it is posted instead of called: showEvent can return and the window
    // appear first. The flag keeps a later show event from starting a second check.
    if (FAction == uaCheckForUpdate && !FCheckPosted) {
        FCheckPosted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + 1)));
    }
}

void TOnlineUpdateDlg::customEvent(QEvent* Event)
{
    if (Event->type() == QEvent::Type(QEvent::User + 1)) {
        DoCheck();
        return;
    }
    QDialog::customEvent(Event);
}

// Swaps the link for the settings row and makes room for it. There is no way back while the dialog
// lives.
void TOnlineUpdateDlg::ShowSettings()
{
    lSettings->hide();
    for (QWidget* w : { static_cast<QWidget*>(lAutoUpdate), static_cast<QWidget*>(cbAutoUpdate),
             static_cast<QWidget*>(lProxy) })
        w->show();
    // Measured from the proxy link, the lowest control of the row: at y = 298 and 16 high it gives
    // 298 + 16 + 48 + 16 = 378.
    const int h = lProxy->y() + lProxy->height() + StripHeight + 16;
    setFixedSize(DialogWidth, h);
    pnlBottom->move(0, h - StripHeight);
    cbAutoUpdate->setFocus();
}

void TOnlineUpdateDlg::OnButtonClick()
{
    if (FOfferDownload)
        DoDownload();
    else
        DoCheck();
}

// Runs the check synchronously and turns its result into message, button state and, for a found
// update, the download offer. The bar shows fixed steps, not measured progress.
void TOnlineUpdateDlg::DoCheck()
{
    if (!FOnlineUpdate)
        return;
    SetMessage(QStringLiteral("Suche neue Version. Bitte warten..."));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->show();
    btnUpdate->setEnabled(false);
    QString msg;
    TUpdateAction action = uaError;
    {
        TBusyCursorGuard busy;
        // No event loop runs until the check is over, so repaint() draws at once where update()
        // would have to wait.
        repaint();
        pbProgress->setValue(40);
        pbProgress->repaint();
        if (CheckPauseMs > 0)
            QThread::msleep(CheckPauseMs);
        pbProgress->setValue(60);
        pbProgress->repaint();
        try {
            FOnlineUpdate->CheckForUpdates(msg, action, true, FNewLastMsgID);
        } catch (const std::exception& e) {
            // An ELxError brings its text as a QString. Other exceptions have just what(), whose
            // bytes are read in the system's local encoding.
            const auto* lx = dynamic_cast<const ELxError*>(&e);
            msg = LxUpdateErrorHeader + (lx ? lx->Message() : QString::fromLocal8Bit(e.what()));
            action = uaError;
        }
    }
    pbProgress->hide();
    FAction = action;
    // After an error the button stays usable for another try, and after a find it starts the
    // download. Other results leave it disabled.
    btnUpdate->setEnabled(action == uaError || action == uaHasUpdate);
    SetMessage(msg);
    if (action == uaHasUpdate)
        EnterOfferDownload();
}

void TOnlineUpdateDlg::EnterOfferDownload()
{
    FOfferDownload = true;
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    btnUpdate->setText(QStringLiteral("Herunterladen && Installieren"));
    btnUpdate->setEnabled(true);
}

// Blocks until Download() returns, with the two progress handlers set for just that time. reject()
// can be called meanwhile, and the flags set below tell it what to do.
void TOnlineUpdateDlg::DoDownload()
{
    if (!FOnlineUpdate)
        return;
    SetMessage(QStringLiteral("Das Installationsprogramm wird in Ihren Download-Ordner heruntergeladen."));
    btnUpdate->setEnabled(false);
    FOnlineUpdate->OnProgressStart = [this](TLXOnlineUpdate*, qint64 Total) {
        // The bar counts in thousandths because its range is int while sizes are qint64. With an
        // unknown size the range 0 to 0 makes Qt show a busy indicator. The total is kept as a
        // property for the second handler.
        pbProgress->setRange(0, Total > 0 ? 1000 : 0);
        pbProgress->setValue(0);
        pbProgress->setProperty("total", Total);
        pbProgress->show();
        pbProgress->repaint();
    };
    FOnlineUpdate->OnProgress = [this](TLXOnlineUpdate*, qint64 Done) {
        const qint64 total = pbProgress->property("total").toLongLong();
        // Done 3000000 of Total 12000000 gives 250. The cap keeps the value in range if more
        // arrives than was announced.
        if (total > 0)
            pbProgress->setValue(int(qMin<qint64>(1000, Done * 1000 / total)));
        pbProgress->repaint();
    };
    QString error;
    bool ok = false;
    FDownloading = true;
    FCloseWhenDone = false;
    {
        TBusyCursorGuard busy;
        repaint();
        ok = FOnlineUpdate->Download(error);
    }
    FDownloading = false;
    // Both handlers capture this dialog, while the update object can outlive it, so they must be
    // gone before the dialog is.
    FOnlineUpdate->OnProgressStart = nullptr;
    FOnlineUpdate->OnProgress = nullptr;
    if (!ok) {
        pbProgress->hide();
        SetMessage(error);
    }
    btnUpdate->setEnabled(true);
    // A wish to close is carried out now that Download() has returned. If the download succeeded
    // in spite of the cancel, the dialog stays open.
    if (FCloseWhenDone && !ok)
        QDialog::reject();
}

// Closing during a download would destroy the dialog under the running DoDownload, so here the
// wish is just noted and the download cancelled; DoDownload closes the dialog afterwards.
void TOnlineUpdateDlg::reject()
{
    if (!FDownloading) {
        QDialog::reject();
        return;
    }
    if (FCloseWhenDone)
        return; // already cancelled, ending
    // FDownloading is tested again after the answer, since the download may have ended while the
    // question was open.
    if (MessageDlg(QStringLiteral("Das Installationsprogramm wird noch heruntergeladen. Soll der Download abgebrochen "
                                  "werden?"),
            TMsgDlgType::mtConfirmation, mbYesNo)
            == mrYes
        && FDownloading) {
        FCloseWhenDone = true;
        FOnlineUpdate->CancelDownload();
    }
}

void TOnlineUpdateDlg::OnLinkClick(const QString& Target)
{
    // The folder link is the program's own target and is handled before the link check. It needs a
    // downloaded file, whose folder is then opened.
    if (Target == LxOpenDownloadFolderLink && FOnlineUpdate && !FOnlineUpdate->DownloadedFile().isEmpty()) {
        ExploreFolder(QFileInfo(FOnlineUpdate->DownloadedFile()).absolutePath());
        return;
    }
    // The message comes from the server: only web pages and mail open.
    if (LxIsSafeLink(Target))
        RunURL(Target, true);
}

// QDialog's accept() and reject() both end here, so the chosen interval is stored whichever way
// the dialog closes. An index of -1 (no selection) becomes 0.
void TOnlineUpdateDlg::done(int Result)
{
    FResultInterval = ListIntervals[qBound(0, cbAutoUpdate->currentIndex(), 3)];
    QDialog::done(Result);
}

void InstallOnlineUpdateDialogs(TLXOnlineUpdate& OnlineUpdate, QWidget* Parent)
{
    // The callbacks can be called after the parent window is gone. QPointer is null by then, and
    // the dialog opens without a parent.
    QPointer<QWidget> parent(Parent);
    OnlineUpdate.OnShowDialog = [parent](TLXOnlineUpdate* Sender, TAutoUpdateInterval Interval, int& NewLastMsgID,
                                    const QString& Msg, TUpdateAction Action) {
        TOnlineUpdateDlg dlg(parent);
        dlg.Init(Interval, NewLastMsgID, Sender, Msg, Action);
        dlg.exec();
        // The message ID goes back through the reference and the interval as the return value,
        // both read after exec() while the dialog still exists.
        NewLastMsgID = dlg.NewLastMsgID();
        return dlg.ResultInterval();
    };
    OnlineUpdate.OnShowWishDlg = [parent](TLXOnlineUpdate* Sender) {
        TWishDlg dlg(Sender->Identity(), parent);
        dlg.exec();
    };
}
