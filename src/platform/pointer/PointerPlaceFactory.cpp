/*
 * Sends the pointer query to the X11 or the null back end.
 */
#include "pointer/PointerPlace.h"

TPointerPlace PointerPlace(bool X11) { return X11 ? X11PointerPlace() : NullPointerPlace(); }

#ifndef MOVENDO_HAVE_X11_IDLE
TPointerPlace X11PointerPlace() { return NullPointerPlace(); }
#endif
