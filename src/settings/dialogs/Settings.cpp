/*
 * Shows a private copy of the settings in five rows of check box, folder field and picker button.
 * The settings have to be handed over before the dialog is shown, because FormShow fills the rows
 * from FSettings at that moment. From then on the widgets alone hold the user's edits, until
 * Button1Click writes them to FSettings and accepts; rejecting the dialog leaves FSettings as it
 * was.
 */
#include "Settings.h"

#include "LXUtil.h"
#include "controls/LXUtilForms.h"
#include "dialogs/OkCancelPanel.h"
#include "ui_Settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

namespace {

const QString LockedText = QStringLiteral("Gesperrt vom Administrator");

} // namespace

TSettingsDlg::TSettingsDlg(QWidget* Parent)
    : QDialog(Parent)
    , FSettings(std::make_unique<TSettings>())
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The form object is needed only during construction. The widgets it creates belong to the
    // dialog, so the pointers copied from it stay valid after it is gone.
    Ui::TSettingsDlg ui;
    ui.setupUi(this);
    gbOwnFiles = ui.gbOwnFiles;
    lOwnFiles = ui.lOwnFiles;
    ActivePausePathImg = { ui.cbActivePausePathImg, ui.eActivePausePathImg, ui.btnActivePausePathImg };
    EyeRelaxingPathImg = { ui.cbEyeRelaxingPathImg, ui.eEyeRelaxingPathImg, ui.btnEyeRelaxingPathImg };
    VitalizerPathImg = { ui.cbVitalizerPathImg, ui.eVitalizerPathImg, ui.btnVitalizerPathImg };
    gbOwnMusic = ui.gbOwnMusic;
    lOwnMusic = ui.lOwnMusic;
    ExercisePathMusic = { ui.cbExercisePathMusic, ui.eExercisePathMusic, ui.btnExercisePathMusic };
    VitalizerPathMusic = { ui.cbVitalizerPathMusic, ui.eVitalizerPathMusic, ui.btnVitalizerPathMusic };
    Button1 = ui.pnlButtons->Button1;
    Button2 = ui.pnlButtons->Button2;

    for (const TRow* row : { &ActivePausePathImg, &EyeRelaxingPathImg, &VitalizerPathImg, &ExercisePathMusic,
             &VitalizerPathMusic })
        ConnectRow(*row);
    connect(Button1, &QPushButton::clicked, this, &TSettingsDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // F1 anywhere in the dialog: the help page for authors of own exercises.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("scHelp"));
    connect(help, &QShortcut::activated, this, [] { OpenHelpPage(OwnExercisesHelpPage); });

    // Has to come before setFixedSize, because sizeHint measures the controls in the font they
    // have by then.
    FixSysGuiFont(this);
    // A fixed dialog border, as large as the laid-out controls need in the
    // font and scale of this run.
    setFixedSize(qMax(440, sizeHint().width()), sizeHint().height());
}

TSettingsDlg::~TSettingsDlg() = default;

void TSettingsDlg::ConnectRow(const TRow& Row)
{
    // The "..." button is as narrow as its text allows in this run's font.
    Row.Button->setFixedWidth(Row.Button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    // clicked, unlike toggled, is not emitted by setChecked, so filling the rows in FormShow does
    // not run CheckClick; ApplyLock calls it afterwards. Each lambda holds its own copy of the
    // row's three pointers.
    connect(Row.Check, &QCheckBox::clicked, this, [Row] { CheckClick(Row); });
    connect(Row.Button, &QPushButton::clicked, this, [Row] {
        QString title = Row.Check->text();
        // The check box's text serves as the picker's title. The "&" that marks its shortcut key
        // is taken out of a copy, so "&Musik" would become "Musik" and the check box keeps its
        // text.
        SelectDirectoryLX(Row.Edit, title.remove(QLatin1Char('&')));
    });
}

void TSettingsDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A window that is merely restored must not be filled again, or the edits not yet confirmed
    // would be overwritten.
    if (!Event->spontaneous())
        FormShow();
}

void TSettingsDlg::FormShow()
{
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        // availableGeometry leaves out the desktop's panels, so the window is centred in the space
        // that is really free.
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    const TSettings& s = *FSettings;
    const auto fill = [](const TRow& Row, bool Enabled, const QString& Dir) {
        Row.Check->setChecked(Enabled);
        Row.Edit->setText(Dir);
    };
    fill(ActivePausePathImg, s.ActivePausePathImgEnabled(), s.ActivePausePathImg());
    fill(EyeRelaxingPathImg, s.EyeRelaxingPathImgEnabled(), s.EyeRelaxingPathImg());
    fill(VitalizerPathImg, s.VitalizerPathImgEnabled(), s.VitalizerPathImg());
    fill(ExercisePathMusic, s.ExercisePathMusicEnabled(), s.ExercisePathMusic());
    fill(VitalizerPathMusic, s.VitalizerPathMusicEnabled(), s.VitalizerPathMusic());
    ApplyLock(gbOwnFiles, lOwnFiles, s.AllowOwnExercises(),
        { &ActivePausePathImg, &EyeRelaxingPathImg, &VitalizerPathImg });
    ApplyLock(gbOwnMusic, lOwnMusic, s.AllowBackgroundMusic(), { &ExercisePathMusic, &VitalizerPathMusic });
    // The first control that takes input.
    for (const TRow* row : { &ActivePausePathImg, &EyeRelaxingPathImg, &VitalizerPathImg }) {
        if (row->Check->isEnabled()) {
            row->Check->setFocus();
            return;
        }
    }
    Button1->setFocus();
}

// Applies one administrator's permission to a group. It has to run after the rows are filled,
// because CheckClick reads the switch to decide whether folder and button are usable. In a locked
// group the switch no longer counts: check box and button are disabled either way, but the values
// filled in stay in the widgets.
void TSettingsDlg::ApplyLock(QGroupBox* Group, QLabel* Text, bool Allowed, std::initializer_list<TRow*> Rows)
{
    Group->setEnabled(Allowed);
    if (Allowed) {
        for (const TRow* row : Rows) {
            row->Check->setEnabled(true);
            CheckClick(*row);
        }
        return;
    }
    Text->setText(LockedText);
    for (const TRow* row : Rows) {
        row->Check->setEnabled(false);
        EnabledColor(row->Edit, false);
        row->Button->setEnabled(false);
    }
}

void TSettingsDlg::CheckClick(const TRow& Row)
{
    const bool on = Row.Check->isChecked();
    EnabledColor(Row.Edit, on);
    Row.Button->setEnabled(on);
}

void TSettingsDlg::Button1Click()
{
    // All five rows are written, including locked and switched-off ones, so a folder is kept while
    // its switch is off. The text is passed on as it stands in the field; whether the folder
    // exists is not checked here.
    TSettings& s = *FSettings;
    s.SetActivePausePathImgEnabled(ActivePausePathImg.Check->isChecked());
    s.SetActivePausePathImg(ActivePausePathImg.Edit->text());
    s.SetEyeRelaxingPathImgEnabled(EyeRelaxingPathImg.Check->isChecked());
    s.SetEyeRelaxingPathImg(EyeRelaxingPathImg.Edit->text());
    s.SetVitalizerPathImgEnabled(VitalizerPathImg.Check->isChecked());
    s.SetVitalizerPathImg(VitalizerPathImg.Edit->text());
    s.SetExercisePathMusicEnabled(ExercisePathMusic.Check->isChecked());
    s.SetExercisePathMusic(ExercisePathMusic.Edit->text());
    s.SetVitalizerPathMusicEnabled(VitalizerPathMusic.Check->isChecked());
    s.SetVitalizerPathMusic(VitalizerPathMusic.Edit->text());
    accept();
}
