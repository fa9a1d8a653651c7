#pragma once
// The X connection the application already has (Qt's, on X11 and XWayland):
// the X11 back ends then read on it and open none of their own. Hand it over
// before the back ends are made and take it back (nullptr) before it closes;
// the back ends never close it. Without X11 support this does nothing.

struct _XDisplay;
using TX11Display = _XDisplay;

void UseApplicationX11Display(TX11Display* Display);
