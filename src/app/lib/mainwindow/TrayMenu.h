#pragma once
// The menu of the notification icon: "Öffnen..." (the default item), the
// three random starts, the pause with its timed variants and the exit. The
// window host decides what the items do.

#include "ExerciseObj.h"
#include "Scheduler.h"

#include <QMenu>

class QAction;

class TTrayMenu : public QMenu {
    Q_OBJECT
public:
    // TogglePause and Exit are the window's actions; the menu shows the
    // first and an item like the second.
    TTrayMenu(QAction* TogglePause, QAction* Exit, QWidget* Parent);

    QAction* ffnen1 = nullptr;
    QAction* menActivePause = nullptr;
    QAction* menEyeRelaxing = nullptr;
    QAction* menVitalizer = nullptr;
    // "Pausieren": 30 minutes, 1 hour, 2 hours, until tomorrow.
    QMenu* popPauseTimed = nullptr;
    QAction* menClose = nullptr;

signals:
    void StartRandom(TExerciseType Kind);
    void PauseTimed(TTimedPause Pause);
};
