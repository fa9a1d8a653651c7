/*
 * Registers Qt's own X display with the X11 back ends, and withdraws it at the end only if it was
 * registered.
 */
#include "QtX11Display.h"

#include "X11Display.h"

#include <QGuiApplication>

TQtX11Display::TQtX11Display()
{
#if QT_CONFIG(xcb)
    // Null when Qt runs on another platform, such as Wayland.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (TX11Display* display = x11->display()) {
            UseApplicationX11Display(display);
            FLent = true;
        }
    }
#endif
}

TQtX11Display::~TQtX11Display()
{
    if (FLent)
        UseApplicationX11Display(nullptr);
}
