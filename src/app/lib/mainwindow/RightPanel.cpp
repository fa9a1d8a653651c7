#include "RightPanel.h"
#include "ui_RightPanel.h"

#include "MainRules.h"
#include "controls/LxPicture.h"
#include "controls/LXUtilForms.h"

#include <QMouseEvent>

namespace {

// A picture of the resources with its twin for 200 % screens.
QIcon ResourceIcon(const QString& Name) { return LoadPicture(QStringLiteral(":/mvd/") + Name); }

} // namespace

TRightPanel::TRightPanel(QWidget* Parent)
    : QWidget(Parent)
    , FUi(std::make_unique<Ui::RightPanel>())
{
    FUi->setupUi(this);
    iIda = FUi->iIda;
    iBodo = FUi->iBodo;
    iMrSunny = FUi->iMrSunny;
    lCountDownTitle = FUi->lCountDownTitle;
    lCountDown = FUi->lCountDown;
    btnTogglePause = FUi->btnTogglePause;
    shpNotRunning = FUi->shpNotRunning;

    // The pictures come in the size the window asks for (with their 200 %
    // twins), the figures are transparent and hidden until one is chosen;
    // none of that is a property of the form.
    const auto mascot = [this](TLxPicture* Picture, const QString& File) {
        Picture->SetPicture(ResourceIcon(File), QSize(153, 305));
        Picture->setAttribute(Qt::WA_TranslucentBackground);
        Picture->hide();
        Picture->installEventFilter(this);
    };
    mascot(FUi->iIda, QStringLiteral("mascot_ida.png"));
    mascot(FUi->iBodo, QStringLiteral("mascot_bodo.png"));
    mascot(FUi->iMrSunny, QStringLiteral("mascot_mrsunny.png"));

    // The marker shape lies behind the countdown and the pause button; it
    // shows when the countdown does not run.
    shpNotRunning->hide();
    // The desktop's font at 15 pixels: a form holds point sizes only.
    QFont countFont = lCountDown->font();
    countFont.setPixelSize(15);
    lCountDown->setFont(countFont);
}

TRightPanel::~TRightPanel() = default;

void TRightPanel::ShowMascot(int Which)
{
    iMrSunny->setVisible(Which == maMrSunny);
    iIda->setVisible(Which == maIda);
    iBodo->setVisible(Which == maBodo);
}

int TRightPanel::Mascot() const
{
    if (!iIda->isHidden())
        return maIda;
    if (!iBodo->isHidden())
        return maBodo;
    return maMrSunny;
}

bool TRightPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == iIda)
            emit MascotClicked(maIda);
        else if (Watched == iBodo)
            emit MascotClicked(maBodo);
        else if (Watched == iMrSunny)
            emit MascotClicked(maMrSunny);
    }
    return QWidget::eventFilter(Watched, Event);
}
