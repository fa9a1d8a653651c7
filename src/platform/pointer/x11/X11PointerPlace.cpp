// The pointer, on the X11 back ends' shared connection: the root window of
// the screen it is on answers "same screen".
#include "pointer/PointerPlace.h"
#include "x11/X11Connection.h"

#include <X11/Xlib.h>

#include <QtGlobal>

TPointerPlace X11PointerPlace()
{
    const std::shared_ptr<TX11Display> connection = AcquireX11Display();
    Display* display = connection.get();
    TPointerPlace place;
    if (!display)
        return place;
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        Window root = None, child = None;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        if (XQueryPointer(display, RootWindow(display, screen), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
            place.Known = true;
            place.Screen = screen;
            place.Pos = QPoint(rootX, rootY);
            break;
        }
    }
    return place;
}
