#pragma once
// The desktop session and the window system Qt is to use on it.
//
// A Wayland compositor lets no program place its windows or keep them on
// top, so Movendo's prompter could not sit in its corner there. On a
// Wayland session the program therefore runs its windows through XWayland
// when that is available, and natively on Wayland otherwise.

#include <QByteArray>

// The session is a Wayland session (whatever platform Qt uses).
bool IsWaylandSession();

// The platform Qt should use for this environment, or an empty text to
// leave Qt's own choice: "xcb;wayland" (XWayland first, native Wayland as
// Qt's fallback) on a Wayland session with an X display, unless the user
// chose a platform (QT_QPA_PLATFORM or -platform among Arguments).
QByteArray PreferredQtPlatform(int Argc, char** Argv);

// Applies PreferredQtPlatform; call it before the application object exists.
void ChooseQtPlatform(int Argc, char** Argv);
