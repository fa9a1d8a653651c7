/*
 * Holds the stopwatch, resting cursor and close timer rules; the two classes keep their counters
 * between calls.
 */
#include "ExercisesLogic.h"

QString StopWatchText(int Seconds)
{
    const int minutes = (Seconds / 60) % 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

TCursorChange TCursorWatch::Check(QPoint Pos)
{
    if (Pos != FOldCursorPos) {
        FCursorPosCount = 0;
        FOldCursorPos = Pos;
        return ccShow;
    }
    if (FCursorPosCount == 10)
        return ccHide;
    ++FCursorPosCount;
    return ccNone;
}

TCloseAction TCloseExerciseCounter::Elapsed(bool StartNext, int MaxExercises)
{
    // Compared before counting: with MaxExercises 3 the calls give caNext, caNext, caClose; with 0
    // the first call already closes.
    const TCloseAction action = StartNext && FExerciseAutoCnt < MaxExercises ? caNext : caClose;
    ++FExerciseAutoCnt;
    return action;
}
