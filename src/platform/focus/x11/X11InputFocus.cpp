// On a connection of our own: the window manager's choice is read from the
// root window, and the focus is set to nothing and then to the window, so
// that the server reports both changes to the window's owner.
#include "focus/InputFocus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Window ActiveWindow(Display* D)
{
    const Atom active = XInternAtom(D, "_NET_ACTIVE_WINDOW", True);
    if (active == None)
        return None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(D, DefaultRootWindow(D), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
            &data)
            == Success
        && type == XA_WINDOW && format == 32 && count == 1 && data)
        result = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return result;
}

} // namespace

bool X11ReclaimInputFocus(quintptr W)
{
    static Display* display = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
    if (!display || W == 0 || ActiveWindow(display) != Window(W))
        return false;
    XSetInputFocus(display, None, RevertToParent, CurrentTime);
    XSetInputFocus(display, Window(W), RevertToParent, CurrentTime);
    XSync(display, False);
    return true;
}
