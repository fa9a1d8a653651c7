#include "Settings.h"

#include "LXUtil.h"
#include "controls/LXUtilForms.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString LockedText = QStringLiteral("Gesperrt vom Administrator");

} // namespace

TSettingsDlg::TSettingsDlg(QWidget* Parent)
    : QDialog(Parent)
    , FSettings(std::make_unique<TSettings>())
{
    setObjectName(QStringLiteral("SettingsDlg"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    gbOwnFiles = new QGroupBox(QStringLiteral("Ordner mit Übungsdateien"), this);
    gbOwnFiles->setObjectName(QStringLiteral("gbOwnFiles"));
    auto* files = new QVBoxLayout(gbOwnFiles);
    lOwnFiles = new QLabel(QStringLiteral("In den angegebenen Ordnern können eigene Übungen hinterlegt werden. Das "
                                          "Format ist in der Hilfe beschrieben."),
        gbOwnFiles);
    lOwnFiles->setObjectName(QStringLiteral("lOwnFiles"));
    lOwnFiles->setWordWrap(true);
    lOwnFiles->setToolTip(QStringLiteral("F1 öffnet die Hilfe zu eigenen Übungen."));
    files->addWidget(lOwnFiles);
    ActivePausePathImg = MakeRow(gbOwnFiles, "ActivePausePathImg", QStringLiteral("&Aktivpausen"));
    EyeRelaxingPathImg = MakeRow(gbOwnFiles, "EyeRelaxingPathImg", QStringLiteral("A&ugenrelaxing"));
    VitalizerPathImg = MakeRow(gbOwnFiles, "VitalizerPathImg", QStringLiteral("&Vitalizer"));

    // The music folders pass through unchanged: the group is part of the
    // dialog but not shown.
    gbOwnMusic = new QGroupBox(QStringLiteral("Ordner mit Musikdateien"), this);
    gbOwnMusic->setObjectName(QStringLiteral("gbOwnMusic"));
    new QVBoxLayout(gbOwnMusic);
    lOwnMusic = new QLabel(QStringLiteral("Alle MP3-Dateien aus den angegebenen Ordnern werden als Hintergrundmusik zu "
                                          "den dazugehörigen Übungen abgespielt."),
        gbOwnMusic);
    lOwnMusic->setObjectName(QStringLiteral("lOwnMusic"));
    lOwnMusic->setWordWrap(true);
    gbOwnMusic->layout()->addWidget(lOwnMusic);
    ExercisePathMusic = MakeRow(gbOwnMusic, "ExercisePathMusic", QStringLiteral("Aktivpausen und  Augenrelaxing"));
    VitalizerPathMusic = MakeRow(gbOwnMusic, "VitalizerPathMusic", QStringLiteral("Vitalizer"));
    gbOwnMusic->hide();

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &TSettingsDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(12, 12, 12, 12);
    top->addWidget(gbOwnFiles);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // F1 anywhere in the dialog: the help page for authors of own exercises.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("scHelp"));
    connect(help, &QShortcut::activated, this, [] { OpenHelpPage(OwnExercisesHelpPage); });

    FixSysGuiFont(this);
    // A fixed dialog border.
    setFixedSize(qMax(440, sizeHint().width()), sizeHint().height());
}

TSettingsDlg::~TSettingsDlg() = default;

TSettingsDlg::TRow TSettingsDlg::MakeRow(QWidget* Group, const char* Field, const QString& Caption)
{
    TRow row;
    const QString field = QLatin1String(Field);
    row.Check = new QCheckBox(Caption, Group);
    row.Check->setObjectName(QStringLiteral("cb") + field);
    row.Edit = new QLineEdit(Group);
    row.Edit->setObjectName(QStringLiteral("e") + field);
    row.Button = new QPushButton(QStringLiteral("..."), Group);
    row.Button->setObjectName(QStringLiteral("btn") + field);
    row.Button->setFixedWidth(row.Button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    row.Button->setToolTip(QStringLiteral("Ordner wählen"));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 6, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(row.Check, 0, 0, 1, 2);
    grid->addWidget(row.Edit, 1, 0);
    grid->addWidget(row.Button, 1, 1);
    static_cast<QBoxLayout*>(Group->layout())->addLayout(grid);

    connect(row.Check, &QCheckBox::clicked, this, [row] { CheckClick(row); });
    connect(row.Button, &QPushButton::clicked, this, [row] {
        QString title = row.Check->text();
        SelectDirectoryLX(row.Edit, title.remove(QLatin1Char('&')));
    });
    return row;
}

void TSettingsDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (!Event->spontaneous())
        FormShow();
}

void TSettingsDlg::FormShow()
{
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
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
