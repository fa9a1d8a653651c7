#pragma once
// The monitor the user works on: the one under the mouse pointer, else the
// primary one. The exercise and the prompter show there.

#include <QList>
#include <QPoint>

class QScreen;

QScreen* WorkScreen();

// The screen among Screens that holds Pos on the desktop numbered Desktop
// (the desktops in the order their first screen comes in Screens; one
// desktop unless an X server runs several screens); nullptr when none does.
QScreen* ScreenAt(const QList<QScreen*>& Screens, int Desktop, const QPoint& Pos);
