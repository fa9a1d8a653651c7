#pragma once
// The keyboard focus of a top-level window, as the window system sees it.
// Under X a window manager can name our window the active one
// (_NET_ACTIVE_WINDOW) while the focus events that tell Qt so went astray; the
// window then looks active to the user but Qt treats it as inactive. Handing
// the focus over once more makes the server send them again.

#include <QtGlobal>

// X11: the window manager names Window active; then the input focus goes to
// it anew (the server sends focus-out and focus-in). True when it did so.
bool X11ReclaimInputFocus(quintptr Window);
bool NullReclaimInputFocus(quintptr Window); // nothing to do: false

// X11: the program shows its windows through X; else the null back end.
bool ReclaimInputFocus(quintptr Window, bool X11);
