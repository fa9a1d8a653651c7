/*
 * Builds and shows the about box from a maker record. ShowInfoForm completes the record and opens
 * the form; the constructor creates the controls and fills them from FInfo, leaving out empty
 * parts; LayoutForm then computes every position by hand, without Qt layouts. It runs at the end
 * of the constructor and again on showing, and derives the fixed window size from the contents. A
 * new control therefore needs both its creation in the constructor and its place in LayoutForm.
 */
#include "InfoForm.h"

#include "FernwartungDlg.h"
#include "LxSideDialog.h"
#include "controls/LXLabel.h"
#include "controls/LXUtilForms.h"

#include <QFrame>

#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {
// Draws the logo in code, so no image file is needed. The disc of 36 pixels at y 6 leaves 6 above
// and below in the height of 48; the name starts 6 pixels right of the disc, at 42, and has the
// remaining 108 of 150.
QPixmap VendorLogo()
{
    QPixmap pm(150, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 96, 172));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0, 6, 36, 36));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(24);
    p.setFont(f);
    p.drawText(QRectF(0, 6, 36, 36), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(QColor(0, 96, 172));
    f.setPixelSize(22);
    p.setFont(f);
    p.drawText(QRectF(42, 0, 108, 48), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Arkwell"));
    return pm;
}

// The first free pixel below the widget: y 24 and height 30 give 54. QRect::bottom() would give
// 53, so the two must not be mixed.
int Bottom(const QWidget* W) { return W->y() + W->height(); }

// The width of a label's longest line, unbroken.
int TextWidth(const QLabel* Label)
{
    int width = 0;
    for (const QString& line : Label->text().split(QLatin1Char('\n')))
        width = std::max(width, Label->fontMetrics().horizontalAdvance(line));
    return width + 2 * Label->margin() + 2;
}
int Right(const QWidget* W) { return W->x() + W->width(); }
} // namespace

TLxMakerInfo& LxMakerInfo()
{
    // Built at the first call and shared from then on. Callers get a reference, so what they
    // change stays changed for the next box.
    static TLxMakerInfo info = TLxMakerInfo::Arkwell(QString());
    return info;
}

TInfoForm::TInfoForm(const TLxMakerInfo& Info, QWidget* Parent)
    : QDialog(Parent)
    , FInfo(Info)
{
    LxSetupDialogFrame(
        this, QStringLiteral("InfoForm"), FInfo.Caption.isEmpty() ? QStringLiteral("Info über...") : FInfo.Caption, true);
    const QPalette pal = palette();
    FixSysGuiFont(this);

    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    // A plain child widget does not paint its palette's window colour without this.
    pnlLeft->setAutoFillBackground(true);
    QPalette blue = pnlLeft->palette();
    blue.setColor(QPalette::Window, QColor(0, 96, 172));
    pnlLeft->setPalette(blue);
    auto* white = new QWidget(pnlLeft);
    white->setObjectName(QStringLiteral("pnlLogo"));
    white->setAutoFillBackground(true);
    // As a child of pnlLeft this widget would inherit the blue; the dialog's own palette, kept
    // above, sets it back to the normal window colour.
    white->setPalette(pal);
    white->setGeometry(0, 0, PanelWidth, LogoAreaHeight);
    iLogo = new QLabel(white);
    iLogo->setObjectName(QStringLiteral("iLogo"));
    iLogo->setPixmap(VendorLogo());
    iLogo->setAttribute(Qt::WA_TranslucentBackground);
    iLogo->adjustSize();
    iLogo->move(24, 24);

    pnlContent = new QWidget(this);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));

    lProduktName = new QLabel(FInfo.ProductName, pnlContent);
    lProduktName->setObjectName(QStringLiteral("lProduktName"));
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setBold(true);
    nameFont.setPointSize(22);
    lProduktName->setFont(nameFont);
    lProduktName->adjustSize();
    // Goes down from 22 points one by one until the name fits. adjustSize is needed in each round
    // because width() does not follow a font change by itself. The stop at 1 keeps the point size
    // valid even for a name that never fits.
    while (lProduktName->width() > MaxProductNameWidth && nameFont.pointSize() > 1) {
        nameFont.setPointSize(nameFont.pointSize() - 1);
        lProduktName->setFont(nameFont);
        lProduktName->adjustSize();
    }

    lVersion = new QLabel(QStringLiteral("Version ") + FInfo.Version, pnlContent);
    lVersion->setObjectName(QStringLiteral("lVersion"));

    QString rights;
    if (!FInfo.RightsHolder.isEmpty())
        rights = QStringLiteral("© ") + FInfo.RightsYears + QLatin1Char(' ') + FInfo.RightsHolder
            + QStringLiteral("\nAlle Rechte vorbehalten.");
    // Only parts with text are joined, so an empty one leaves no double gap: no rights, "A" and
    // "B" give "A", one blank line, "B".
    QStringList top;
    for (const QString& s : { rights, FInfo.Comment1, FInfo.Comment2 })
        if (!s.isEmpty())
            top << s;
    lTextTop = new QLabel(top.join(QStringLiteral("\n\n")), pnlContent);
    lTextTop->setObjectName(QStringLiteral("lTextTop"));
    lTextTop->setTextFormat(Qt::PlainText);
    // Long comments (the health note) break into lines: the box stays
    // narrow enough for a small screen.
    lTextTop->setWordWrap(true);

    bvLine = new QFrame(pnlContent);
    bvLine->setObjectName(QStringLiteral("bvLine"));
    bvLine->setFrameShape(QFrame::HLine);
    bvLine->setFrameShadow(QFrame::Sunken);

    pnlBlock = new QWidget(pnlContent);
    pnlBlock->setObjectName(QStringLiteral("pnlBlock"));
    lFirma = new QLabel(pnlBlock);
    lFirma->setObjectName(QStringLiteral("lFirma"));
    lFirma->setTextFormat(Qt::PlainText);
    // The line break is set only between two names. If one is empty, adding both simply yields the
    // other.
    lFirma->setText(FInfo.Company2.isEmpty() || FInfo.Company.isEmpty()
            ? FInfo.Company + FInfo.Company2
            : FInfo.Company + QLatin1Char('\n') + FInfo.Company2);
    QFont bold = lFirma->font();
    bold.setBold(true);
    lFirma->setFont(bold);
    lAnschrift = new QLabel(FInfo.Address.join(QLatin1Char('\n')), pnlBlock);
    lAnschrift->setObjectName(QStringLiteral("lAnschrift"));
    lAnschrift->setTextFormat(Qt::PlainText);
    lTelFax = new QLabel(FInfo.TelFax, pnlBlock);
    lTelFax->setObjectName(QStringLiteral("lTelFax"));
    lTelFax->setTextFormat(Qt::PlainText);

    lHomepage = new TLXLabel(FInfo.Homepage, pnlContent);
    lHomepage->setObjectName(QStringLiteral("lHomepage"));
    lEMail = new TLXLabel(FInfo.EMail, pnlContent);
    lEMail->setObjectName(QStringLiteral("lEMail"));
    // The replacement works on a copy, so FInfo keeps its blanks: "My App" becomes "My%20App" in
    // the subject.
    lEMail->SetCommand(QStringLiteral("mailto:") + FInfo.EMail + QStringLiteral("?subject=")
        + QString(FInfo.ProductName).replace(QLatin1Char(' '), QStringLiteral("%20")));

    lTextBottom = new QLabel(FInfo.Imprint, pnlContent);
    lTextBottom->setObjectName(QStringLiteral("lTextBottom"));
    lTextBottom->setTextFormat(Qt::PlainText);
    lTextBottom->setWordWrap(true);
    QPalette grey = lTextBottom->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    lTextBottom->setPalette(grey);

    btnClose = new QPushButton(QStringLiteral("Schließen"), pnlContent);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    btnClose->setAutoDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    btnFernwartung = new QPushButton(QStringLiteral("Hilfe per Fernwartung anfordern"), pnlContent);
    btnFernwartung->setObjectName(QStringLiteral("btnFernwartung"));
    // Checks the address that TFernwartungDlg will use by default: the page where the web page is
    // opened, otherwise the tool's download. If it is empty, there is nothing to offer.
    btnFernwartung->setVisible(
        !(LxRemoteSupportWebPage ? FInfo.FernwartungUrl : FInfo.FernwartungToolUrl).isEmpty());
    // Keeps this button from becoming the default one when it gets the focus, so Enter stays with
    // btnClose.
    btnFernwartung->setAutoDefault(false);
    connect(btnFernwartung, &QPushButton::clicked, this, [this] {
        TFernwartungDlg dlg(FInfo, this);
        dlg.exec();
    });
    btnClose->setFocus();
    LayoutForm();
}

void TInfoForm::showEvent(QShowEvent* Event)
{
    // Measured again because font, style or screen may have changed since the constructor;
    // MaxTopTextWidth depends on the screen.
    LayoutForm();
    QDialog::showEvent(Event);
}

int TInfoForm::MaxTopTextWidth() const
{
    // A comfortable line of about 75 characters, and never wider than the
    // screen leaves beside the blue panel (with room for the frame).
    int width = fontMetrics().averageCharWidth() * 75;
    // Without a screen the limit of 75 characters stands alone. At an average of 7 pixels that is
    // 525; a narrow screen lowers it, but never below 200.
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width() - PanelWidth - SPACE_COL - SPACE_RIGHT - 40);
    return std::max(width, 200);
}

// Works from top to bottom: each control is placed by the Bottom of the one before, so sizes must
// be set before anything below is moved. Everything is computed afresh from the contents, which is
// why it can run more than once.
void TInfoForm::LayoutForm()
{
    const int left = SPACE_COL;
    lProduktName->move(left, 24);
    lVersion->adjustSize();
    lVersion->move(left, Bottom(lProduktName) + 2);
    // A short text gets just the width of its longest line; a longer one is held at the maximum
    // and wraps. With a limit of 525, a line of 300 gives 300 and one of 900 gives 525. The height
    // must be asked for that same width.
    const int textWidth = std::min(TextWidth(lTextTop), MaxTopTextWidth());
    lTextTop->resize(textWidth, lTextTop->heightForWidth(textWidth));
    lTextTop->move(left, Bottom(lVersion) + 16);
    lAnschrift->adjustSize();
    lTelFax->adjustSize();
    lFirma->adjustSize();
    lHomepage->adjustSize();
    lEMail->adjustSize();
    btnClose->adjustSize();
    btnClose->resize(qMax(btnClose->width(), 100), btnClose->height());
    btnFernwartung->adjustSize();

    // The separator 9 below the top text, the block 9 below the separator.
    bvLine->setGeometry(left, Bottom(lTextTop) + 9, 10, 2);
    pnlBlock->move(left, Bottom(bvLine) + 9);
    lFirma->move(0, 0);
    lAnschrift->move(0, Bottom(lFirma) + 5);
    // The wider of address and home page sets one column for both rows. lTelFax is placed inside
    // pnlBlock, which itself starts at left, while lEMail is placed in pnlContent and adds left
    // itself; so both begin at the same x.
    const int column = qMax(lAnschrift->width(), lHomepage->width());
    lTelFax->move(column + SPACE_COL, lAnschrift->y());
    // Compared in the coordinates of pnlContent, then turned back into a width. With the block at
    // 20, lTelFax ending at 300 inside it and the top text ending at 420, it is max(320, 420) - 20
    // = 400.
    const int blockWidth = qMax(pnlBlock->x() + Right(lTelFax), Right(lTextTop)) - pnlBlock->x();
    pnlBlock->resize(qMax(blockWidth, Right(lFirma)), Bottom(lAnschrift));

    lHomepage->move(left, Bottom(pnlBlock));
    lEMail->move(left + column + SPACE_COL, Bottom(pnlBlock));

    lTextBottom->setVisible(!FInfo.Imprint.isEmpty());
    lTextBottom->move(left, Bottom(lHomepage) + SPACE_RIGHT);
    // The imprint wraps to the block's width, so this must come after pnlBlock has been resized.
    lTextBottom->resize(pnlBlock->width(), lTextBottom->heightForWidth(pnlBlock->width()));

    // A hidden label keeps its geometry, so without an imprint the buttons are placed by the home
    // page line, not by lTextBottom.
    const int buttonTop = FInfo.Imprint.isEmpty() ? Bottom(lHomepage) + SPACE_RIGHT : Bottom(lTextBottom) + SPACE_RIGHT;
    // The right edge of the contents, known only now. The block and the separator, which began
    // with a width of 10, are stretched to it, and the buttons are aligned to it.
    const int right = std::max({ Right(lEMail), Right(pnlBlock), 24 + iLogo->width() });
    pnlBlock->resize(right - pnlBlock->x(), pnlBlock->height());
    bvLine->resize(right - bvLine->x(), bvLine->height());
    btnClose->move(right - btnClose->width(), buttonTop);
    // Takes the height of btnClose so that the two buttons match side by side.
    btnFernwartung->resize(btnFernwartung->width(), btnClose->height());
    btnFernwartung->move(btnClose->x() - 8 - btnFernwartung->width(), buttonTop);
    const int height = Bottom(btnClose) + 13;
    // right counts from the edge of pnlContent, so the blue panel is added to get the window's
    // width.
    const int width = right + PanelWidth + SPACE_RIGHT;
    pnlLeft->setGeometry(0, 0, PanelWidth, height);
    pnlContent->setGeometry(PanelWidth, 0, width - PanelWidth, height);
    setFixedSize(width, height);
}

// Without a record the shared one of LxMakerInfo is used. The contact data must be fetched before
// the form is created, because the constructor copies the texts into the labels. Returns when the
// box is closed.
void ShowInfoForm(QWidget* Parent, TLxMakerInfo* Info)
{
    TLxMakerInfo& info = Info ? *Info : LxMakerInfo();
    FetchContactData(info);
    TInfoForm form(info, Parent);
    form.exec();
}
