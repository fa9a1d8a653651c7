#pragma once
// The X connection the X11 back ends (idle time, full screen, the pointer)
// read on. Each connection costs the program some 75 kB of buffers and the
// X server a client of its own, so there is one: the application's own when
// it has handed it over (UseApplicationX11Display), else one opened by the
// first back end that asks, shared by all and closed with the last.

#include "X11Display.h"

#include <memory>

// The connection, or nullptr without an X display. The X11 back ends read
// on it from the thread the application's windows live on.
std::shared_ptr<TX11Display> AcquireX11Display();
