#pragma once
// A plain window that shows an exercise's title, category and text, and can
// go on to the next exercise of its kind. It stands in for the exercise
// player where that is not available.

#include "ExerciseObj.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TExerciseStandInDlg : public QDialog {
    Q_OBJECT
public:
    TExerciseStandInDlg(TExercise* Exercise, TGetExerciseEvent OnGetNextExercise, QWidget* Parent = nullptr);

    TExercise* Exercise() const { return FExercise; }
    void ShowExercise(TExercise* Exercise);
    // "Nächste Übung": asks for the next exercise of the same kind.
    void btnNextClick();

    QLabel* lCaption = nullptr;
    QLabel* lCategory = nullptr;
    QLabel* lText = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnClose = nullptr;

private:
    TExercise* FExercise = nullptr;
    TGetExerciseEvent FOnGetNextExercise;
};
