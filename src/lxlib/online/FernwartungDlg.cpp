/*
 * Shows the remote-support dialog and carries out its start button. The constructor builds the
 * controls and hooks the loader's progress callbacks to the bar. Start then either opens the web
 * page or runs FLoader, during which OnWorkBegin sets up the bar and OnWork moves it. If the
 * loader fails, Start asks OnFailure what to do and acts on the number it returns, so a caller can
 * replace the question box without touching the rest.
 */
#include "FernwartungDlg.h"

#include "LXOnlineUpdateForm.h"
#include "LXUtil.h"
#include "LxSideDialog.h"
#include "controls/LXUtilForms.h"
#include "controls/LxHtmlLabel.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFernwartungDlg::TFernwartungDlg(const TLxMakerInfo& Info, QWidget* Parent)
    : QDialog(Parent)
    , FInfo(Info)
    , FLoader(Info.FernwartungToolUrl, Info.VendorID, Info.ProductID)
{
    LxSetupDialogFrame(this, QStringLiteral("FernwartungDlg"), QStringLiteral("Fernwartung"), true);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Hilfe per Fernwartung"), this);
    title->setObjectName(QStringLiteral("lTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    title->setFont(big);
    layout->addWidget(title);

    auto* text = new TLxHtmlLabel(this);
    text->setObjectName(QStringLiteral("lText"));
    text->setWordWrap(true);
    text->setFixedWidth(440);
    // The text is put together once, with UseWebPage at its default; changing the field later
    // affects Start but not this text. Both addresses go into one arg() call, which replaces in a
    // single pass: a "%20" inside the first address is not mistaken for a placeholder, as it could
    // be with two chained calls.
    text->SetText(QStringLiteral(
        "Mit der TeamViewer-Software können wir uns mit Ihrem PC verbinden und Ihnen direkt helfen. Ihr Bildschirm ist "
        "für uns dann genau so sichtbar, wie Sie ihn sehen.<br><br>Erlauben Sie dieser Software und dem TeamViewer "
        "bitte den Internetzugriff.<br><br>Bitte <a:\"%1\">vereinbaren</a> Sie vorher einen <a:\"%1\">Termin</a> mit "
        "uns. Die Fernwartung kann <a:\"%2\">kostenpflichtig</a> sein.")
                      .arg(FInfo.ContactPageUrl, FInfo.ServicesPageUrl)
        + (UseWebPage ? QStringLiteral("<br><br>\"Fernwartung starten\" öffnet unsere Seite zur Fernwartung in Ihrem "
                                       "Internetbrowser.")
                      : QString()));
    // The height of wrapped text depends on its width, so this must follow setFixedWidth and
    // SetText. It reserves room for all lines before the dialog's size is fixed.
    text->setMinimumHeight(text->heightForWidth(text->width()));
    text->OnLinkClick = [](TLxHtmlLabel*, const QString& Target) {
        if (LxIsSafeLink(Target))
            RunURL(Target, true);
    };
    layout->addWidget(text);
    auto* billing = new QLabel(QStringLiteral("Rechnungsadresse"), this);
    billing->setObjectName(QStringLiteral("lRechnungsadresse"));
    QFont bold = billing->font();
    bold.setBold(true);
    billing->setFont(bold);
    layout->addWidget(billing);
    layout->addWidget(new QLabel(
        QStringLiteral("Bitte nennen Sie uns beim Termin Ihre Rechnungsadresse, falls die Hilfe berechnet wird."), this));

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setTextVisible(false);
    pbProgress->hide();
    layout->addWidget(pbProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnStart = new QPushButton(QStringLiteral("Fernwartung starten"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnStart);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnStart, &QPushButton::clicked, this, &TFernwartungDlg::Start);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The bar counts in thousandths. With an unknown total the range becomes 0 to 0, which Qt
    // shows as a busy indicator. The total is kept as a property of the bar for OnWork to read.
    FLoader.OnWorkBegin = [this](qint64 Total) {
        pbProgress->setRange(0, Total > 0 ? 1000 : 0);
        pbProgress->setValue(0);
        pbProgress->setProperty("total", Total);
        pbProgress->show();
        // Start is still inside FLoader.Run here, so the bar just shown needs this to be drawn.
        // User input is held back, so no click is handled in the middle of the transfer.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    FLoader.OnWork = [this](qint64 Done) {
        const qint64 total = pbProgress->property("total").toLongLong();
        // With a total of 4000000 bytes, 1000000 done gives 250. The cap at 1000 covers a server
        // that sends more than it announced.
        if (total > 0)
            pbProgress->setValue(int(qMin<qint64>(1000, Done * 1000 / total)));
    };
    OnFailure = [this](const QString& ErrorMsg, bool HasFolder) {
        QMessageBox box(QMessageBox::Question, windowTitle(), ErrorMsg, QMessageBox::Cancel, this);
        box.setTextFormat(Qt::PlainText); // the reason may hold a text from the server
        QPushButton* web = box.addButton(QStringLiteral("Selbst aus dem Internet herunterladen"), QMessageBox::ActionRole);
        QPushButton* folder = HasFolder ? box.addButton(QStringLiteral("Download-Ordner öffnen"), QMessageBox::ActionRole)
                                        : nullptr;
        box.exec();
        if (box.clickedButton() == web)
            return 1;
        if (folder && box.clickedButton() == folder)
            return 2;
        // Cancel and closing the box both end here.
        return 0;
    };
    FixSysGuiFont(this);
    // Comes last because the size hint depends on the finished texts and on the font.
    setFixedSize(sizeHint());
}

void TFernwartungDlg::Start()
{
    if (UseWebPage) {
        // Closes only when the browser took the page; otherwise the box of
        // RunURL said why and the dialog stays.
        if (RunURL(FInfo.FernwartungUrl, true))
            accept();
        return;
    }
    QString error;
    bool ok = false;
    // Disabled for the whole run, so that neither button can be used while the loader works.
    setEnabled(false);
    {
        // The inner block ends the guard's life before a question box can open.
        TBusyCursorGuard busy;
        ok = FLoader.Run(error);
    }
    setEnabled(true);
    pbProgress->hide();
    if (ok) {
        accept();
        return;
    }
    // The folder is offered only if the loader has a target file. Without a handler the answer is
    // 0. The dialog stays open after each answer, so the user can try again.
    const int answer = OnFailure ? OnFailure(error, !FLoader.TargetFile().isEmpty()) : 0;
    if (answer == 1)
        RunURL(FInfo.FernwartungUrl, true);
    else if (answer == 2)
        ExploreFolder(QFileInfo(FLoader.TargetFile()).absolutePath());
}
