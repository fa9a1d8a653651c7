/*
 * Sends each request to the X11 or the null back end; without MOVENDO_HAVE_X11_IDLE both ways end
 * at the null one.
 */
#include "focus/InputFocus.h"

bool ReclaimInputFocus(quintptr Window, bool X11)
{
    return X11 ? X11ReclaimInputFocus(Window) : NullReclaimInputFocus(Window);
}

#ifndef MOVENDO_HAVE_X11_IDLE
bool X11ReclaimInputFocus(quintptr Window) { return NullReclaimInputFocus(Window); }
#endif
