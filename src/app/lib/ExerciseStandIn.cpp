/*
 * Shows one exercise in three labels and replaces it in place when the user asks for the next. The
 * constructor builds the controls, then ShowExercise fills them. btnNextClick gets a successor
 * from the callback and passes it to ShowExercise again. The dialog keeps a plain pointer to the
 * exercise and doesn't delete it.
 */
#include "ExerciseStandIn.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TExerciseStandInDlg::TExerciseStandInDlg(TExercise* Exercise, TGetExerciseEvent OnGetNextExercise, QWidget* Parent)
    : QDialog(Parent)
    , FOnGetNextExercise(std::move(OnGetNextExercise))
{
    setObjectName(QStringLiteral("ExerciseStandInDlg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(560, 360);

    lCategory = new QLabel(this);
    lCategory->setObjectName(QStringLiteral("lCategory"));
    lCaption = new QLabel(this);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    QFont big = lCaption->font();
    big.setPixelSize(22);
    big.setBold(true);
    lCaption->setFont(big);
    lText = new QLabel(this);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setWordWrap(true);
    lText->setTextFormat(Qt::RichText);
    lText->setOpenExternalLinks(true);
    lText->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    btnNext = new QPushButton(QStringLiteral("&Nächste Übung"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    connect(btnNext, &QPushButton::clicked, this, &TExerciseStandInDlg::btnNextClick);
    btnClose = new QPushButton(QStringLiteral("&Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(lCategory);
    root->addWidget(lCaption);
    root->addWidget(lText, 1);
    root->addLayout(buttons);

    // Must come last, since it writes to the labels and the button created above.
    ShowExercise(Exercise);
}

// With nullptr the labels keep their last content, but FExercise is cleared, so btnNextClick then
// does nothing.
void TExerciseStandInDlg::ShowExercise(TExercise* Exercise)
{
    FExercise = Exercise;
    if (!Exercise)
        return;
    setWindowTitle(Exercise->Caption());
    lCaption->setText(Exercise->Caption());
    lCategory->setText(Exercise->Category());
    QString text = Exercise->Text();
    // The URL is HTML-escaped because it sits inside a quoted attribute of rich text; an "&" in
    // the file name would otherwise be read as markup.
    if (!Exercise->FileName().isEmpty())
        text += QStringLiteral("<p><a href=\"%1\">Übung öffnen</a></p>")
                    .arg(QUrl::fromLocalFile(Exercise->FileName()).toString().toHtmlEscaped());
    lText->setText(text);
    // Needs a callback to ask, and exercises of type etVitalizer offer no next one.
    btnNext->setEnabled(FOnGetNextExercise && Exercise->ExerciseType() != etVitalizer);
}

void TExerciseStandInDlg::btnNextClick()
{
    if (!FExercise || !FOnGetNextExercise)
        return;
    // next starts as the current exercise, so a callback that leaves it alone, or sets nullptr,
    // changes nothing on screen.
    TExercise* next = FExercise;
    FOnGetNextExercise(this, FExercise->ExerciseType(), next);
    if (next && next != FExercise)
        ShowExercise(next);
}
