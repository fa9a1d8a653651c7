/*
 * Shows the feedback dialog, which leads to two places: the rating page in OpenFeedbackPage, and
 * the maker's contact data in the info box. The rating page can be reached by button or by a click
 * on the picture, whose mouse events arrive through eventFilter because plain labels have no click
 * signal. The identity passed in supplies the product name for the heading and the product ID for
 * the page address.
 */
#include "Wish.h"

#include "InfoForm.h"
#include "LXUtil.h"
#include "LxSideDialog.h"
#include "controls/LXUtilForms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Paints the background of the "Like!" area. The size of 220 by 90 is repeated in the constructor
// for picture and label, so change them together.
QPixmap LikePicture()
{
    QPixmap pm(220, 90);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 220, 90);
    g.setColorAt(0, QColor(0, 96, 172));
    g.setColorAt(1, QColor(0, 150, 220));
    p.fillRect(pm.rect(), g);
    return pm;
}
} // namespace

TWishDlg::TWishDlg(const TLxProgramIdentity& Identity, QWidget* Parent)
    : QDialog(Parent)
    , FIdentity(Identity)
{
    LxSetupDialogFrame(this, QStringLiteral("WishDlg"), QStringLiteral("Wünsche/Feedback"), true);

    auto* layout = new QVBoxLayout(this);
    lHeading = new QLabel(QStringLiteral("Ihnen gefällt %s?").replace(QStringLiteral("%s"), FIdentity.ProductName), this);
    lHeading->setObjectName(QStringLiteral("lHeading"));
    QFont big = lHeading->font();
    big.setBold(true);
    // Four points above the label's own font: 9 becomes 13. The second heading further down uses
    // the same font.
    big.setPointSize(big.pointSize() + 4);
    lHeading->setFont(big);
    layout->addWidget(lHeading);

    iLike = new QLabel(this);
    iLike->setObjectName(QStringLiteral("iLike"));
    iLike->setPixmap(LikePicture());
    iLike->setFixedSize(220, 90);
    iLike->setCursor(Qt::PointingHandCursor);
    // A child of the picture and as large as it, so the text lies on top and takes the clicks
    // meant for the picture.
    lLike = new QLabel(QStringLiteral("Like!"), iLike);
    lLike->setObjectName(QStringLiteral("lLike"));
    QFont likeFont(QStringLiteral("Arial"));
    likeFont.setBold(true);
    likeFont.setPixelSize(40);
    lLike->setFont(likeFont);
    QPalette whiteText = lLike->palette();
    whiteText.setColor(QPalette::WindowText, Qt::white);
    lLike->setPalette(whiteText);
    lLike->setGeometry(0, 0, 220, 90);
    lLike->setAlignment(Qt::AlignCenter);
    lLike->setCursor(Qt::PointingHandCursor);
    // Both labels are watched, and eventFilter compares against both pointers.
    iLike->installEventFilter(this);
    lLike->installEventFilter(this);
    layout->addWidget(iLike);
    layout->addWidget(new QLabel(QStringLiteral("Zeigen Sie es mit einem Klick!"), this));
    btnFeedback = new QPushButton(QStringLiteral("Bewertungsseite öffnen"), this);
    btnFeedback->setObjectName(QStringLiteral("btnFeedback"));
    // Buttons in a QDialog are autoDefault unless told otherwise and would take over the Enter key
    // when focused. Without it, Enter stays with the close button.
    btnFeedback->setAutoDefault(false);
    connect(btnFeedback, &QPushButton::clicked, this, &TWishDlg::OpenFeedbackPage);
    layout->addWidget(btnFeedback, 0, Qt::AlignLeft);

    auto* wish = new QLabel(QStringLiteral("Ich habe einen Wunsch"), this);
    wish->setObjectName(QStringLiteral("lWish"));
    wish->setFont(big);
    layout->addSpacing(12);
    layout->addWidget(wish);
    for (const char* line : { "Ihnen fehlt eine bestimmte Funktion?", "Etwas sollte anders funktionieren?",
             "Wir ändern diese Software nach Ihren Wünschen." })
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    btnContact = new QPushButton(QStringLiteral("Kontakt mit uns aufnehmen"), this);
    btnContact->setObjectName(QStringLiteral("btnContact"));
    btnContact->setAutoDefault(false);
    // No maker values are passed, so the info box uses the global ones.
    connect(btnContact, &QPushButton::clicked, this, [this] { ShowInfoForm(this); });
    layout->addWidget(btnContact, 0, Qt::AlignLeft);

    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    layout->addSpacing(12);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    FixSysGuiFont(this);
    // Taken last, when the layout holds all its rows; a size computed earlier would cut off later
    // ones.
    setFixedSize(sizeHint());
}

void TWishDlg::OpenFeedbackPage()
{
    // Works on a copy, so the placeholder %s stays in the global address for the next call. The
    // product ID goes in as lower case: "ABC1" becomes "abc1".
    QString url = LxMakerInfo().FeedbackUrl;
    url.replace(QStringLiteral("%s"), FIdentity.ProductID.toLower());
    RunCmd(url);
}

bool TWishDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event type is tested before the cast, because just mouse events may be treated as
    // QMouseEvent.
    if ((Watched == iLike || Watched == lLike) && Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        OpenFeedbackPage();
        // Ends the handling here. Passed on, a release on the text could travel up to the picture,
        // which has the same filter, and open the page twice.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
