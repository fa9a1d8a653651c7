#pragma once
// "Einstellungen": the user's own exercise folders (active pauses, eye
// relaxing, vitalizers) and music folders, each switched on or off. The
// dialog edits its own copy of the settings; the caller takes it over after
// OK. The administrator's AllowOwnExercises and AllowBackgroundMusic lock
// the two groups. F1 opens the help page for authors of own exercises.
// The layout is the form Settings.ui.

#include "SettingsObj.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The help page that F1 opens in the dialog.
inline const QString OwnExercisesHelpPage = QStringLiteral("eigene.html");

class TSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsDlg(QWidget* Parent = nullptr);
    ~TSettingsDlg() override;

    // The dialog's own settings; setting copies the given ones (Assign).
    TSettings& Settings() { return *FSettings; }
    void SetSettings(const TSettings& Value) { FSettings->Assign(Value); }

    // One row: the switch, the folder and its picker button.
    struct TRow {
        QCheckBox* Check = nullptr;
        QLineEdit* Edit = nullptr;
        QPushButton* Button = nullptr;
    };

    QGroupBox* gbOwnFiles = nullptr;
    QLabel* lOwnFiles = nullptr;
    TRow ActivePausePathImg;
    TRow EyeRelaxingPathImg;
    TRow VitalizerPathImg;
    QGroupBox* gbOwnMusic = nullptr;
    QLabel* lOwnMusic = nullptr;
    TRow ExercisePathMusic;
    TRow VitalizerPathMusic;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Abbrechen

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // The row's picker button and switch do their work.
    void ConnectRow(const TRow& Row);
    void FormShow();
    void ApplyLock(QGroupBox* Group, QLabel* Text, bool Allowed, std::initializer_list<TRow*> Rows);
    // The row's folder and button follow its switch.
    static void CheckClick(const TRow& Row);
    void Button1Click();

    std::unique_ptr<TSettings> FSettings;
};
