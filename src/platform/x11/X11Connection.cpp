/*
 * Looks for a display in order: the one handed over, the one still held by a back end, then a
 * newly opened one.
 */
#include "x11/X11Connection.h"

#include <X11/Xlib.h>

#include <QtGlobal>

namespace {
TX11Display* gApplicationDisplay = nullptr;
// Weak, so the connection closes with its last holder.
std::weak_ptr<TX11Display> gOwnDisplay;
} // namespace

void UseApplicationX11Display(TX11Display* Display) { gApplicationDisplay = Display; }

std::shared_ptr<TX11Display> AcquireX11Display()
{
    // The empty deleter keeps holders from closing a display they were only lent.
    if (gApplicationDisplay)
        return std::shared_ptr<TX11Display>(gApplicationDisplay, [](TX11Display*) {});
    if (auto shared = gOwnDisplay.lock())
        return shared;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    std::shared_ptr<TX11Display> shared(display, [](TX11Display* D) { XCloseDisplay(D); });
    gOwnDisplay = shared;
    return shared;
}
