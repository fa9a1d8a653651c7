#pragma once
// Where the mouse pointer is when a desktop has several X screens (each its
// own desktop, which Qt's own cursor position cannot tell apart): the number
// of the screen it is on and its place there. Elsewhere the null back end
// knows nothing and the caller asks Qt.

#include <QPoint>

struct TPointerPlace {
    bool Known = false;
    int Screen = 0; // the X screen's number
    QPoint Pos; // on that screen
};

TPointerPlace X11PointerPlace(); // not Known without an X server
TPointerPlace NullPointerPlace();

// X11: the X back end (the program shows its windows through X), else the
// null one.
TPointerPlace PointerPlace(bool X11);
