#pragma once
// The player window's small rules that do not need a window: the stopwatch
// text, hiding the cursor while the mouse rests, and what the close timer
// does when its period is over.

#include <QPoint>
#include <QString>

// "N:SS": minutes within the hour without a leading zero, two-digit seconds.
QString StopWatchText(int Seconds);

enum TCursorChange { ccNone, ccShow, ccHide };

// Checked every 500 ms while a vitalizer is on screen: the first check
// after a movement shows the cursor and the close button, the eleventh check
// without movement (about 5.5 seconds) hides them.
class TCursorWatch {
public:
    TCursorChange Check(QPoint Pos);
    QPoint OldCursorPos() const { return FOldCursorPos; }
    int CursorPosCount() const { return FCursorPosCount; }

private:
    QPoint FOldCursorPos { 0, 0 };
    int FCursorPosCount = 0;
};

enum TCloseAction { caNext, caClose };

// The close timer's rule: go on with the next exercise while the session
// has not reached its number of exercises, else close. ExerciseAutoCnt is
// the number of the exercise the timer has reached, 1 for the first.
class TCloseExerciseCounter {
public:
    TCloseAction Elapsed(bool StartNext, int MaxExercises);
    int ExerciseAutoCnt() const { return FExerciseAutoCnt; }

private:
    int FExerciseAutoCnt = 1;
};
