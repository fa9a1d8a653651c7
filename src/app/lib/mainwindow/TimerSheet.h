#pragma once
// The sheet "Zeitsteuerung": how exercises start, the time window, the
// duration and order, the prompter sound and the program start. The form
// holds the controls; this class fills them from the settings and the
// preferences and applies the enabling rules (decided in MainRules). What a
// change does lies with the window host, whose handlers carry the names.

#include "MainRules.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class TMainPreferences;
class TSettings;
namespace Ui {
class TimerSheet;
}

class TTimerSheet : public QWidget {
    Q_OBJECT
public:
    explicit TTimerSheet(QWidget* Parent = nullptr);
    ~TTimerSheet() override;

    // The controls by their names.
    Ui::TimerSheet& Controls() { return *FUi; }
    // The four prompter sounds, ids 0 to 3 ("Kein Sound" is 3).
    QButtonGroup* PrompterSound() const { return FPrompterSound; }

    // The controls show the preferences, the settings and the rights.
    void Fill(const TSettings& Settings, const TMainPreferences& Prefs);
    // Checks one prompter sound (below 0: none).
    void SetPrompterSound(int Index);
    void DisplayStartFixedTimes(const TSettings& Settings);

    // The enabling rules: the start types' controls, the time window, the
    // duration controls.
    void EnableStartTypeControls(const TSettings& Settings);
    void EnableUseExercisesPossibleFromToCtrls(const TSettings& Settings);
    void EnableCloseExerciseTimedCtrls(const TSettings& Settings);

private:
    TTimerPageInput TimerPageInput(const TSettings& Settings) const;

    std::unique_ptr<Ui::TimerSheet> FUi;
    QButtonGroup* FPrompterSound = nullptr;
};
