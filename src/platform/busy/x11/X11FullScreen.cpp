// Full screen on X11: the window manager names the active window on the
// root window (_NET_ACTIVE_WINDOW) and marks a window that fills its
// monitor with _NET_WM_STATE_FULLSCREEN. Read on the X11 back ends' shared
// connection.
#include "busy/BusyState.h"
#include "x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <vector>

namespace {

// Catches the errors of a window that goes away while it is read (the
// default handler would end the program).
class TErrorTrap {
public:
    explicit TErrorTrap(Display* Dpy)
        : FDisplay(Dpy)
    {
        gFailed = false;
        FOld = XSetErrorHandler(&Handler);
    }
    ~TErrorTrap()
    {
        XSync(FDisplay, False);
        XSetErrorHandler(FOld);
    }
    static bool Failed() { return gFailed; }

private:
    static int Handler(Display*, XErrorEvent*)
    {
        gFailed = true;
        return 0;
    }
    static inline bool gFailed = false;
    Display* FDisplay;
    XErrorHandler FOld;
};

class TX11FullScreen final : public IBusyState {
public:
    explicit TX11FullScreen(std::shared_ptr<TX11Display> Dpy)
        : FConnection(std::move(Dpy))
        , FDisplay(FConnection.get())
        , FActive(XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False))
        , FState(XInternAtom(FDisplay, "_NET_WM_STATE", False))
        , FFullScreen(XInternAtom(FDisplay, "_NET_WM_STATE_FULLSCREEN", False))
        , FPid(XInternAtom(FDisplay, "_NET_WM_PID", False))
    {
    }

    bool Busy() override
    {
        TErrorTrap trap(FDisplay);
        const std::vector<unsigned long> active = Property(DefaultRootWindow(FDisplay), FActive, XA_WINDOW);
        if (active.empty() || active.front() == None)
            return false;
        const Window window = active.front();
        bool full = false;
        for (unsigned long atom : Property(window, FState, XA_ATOM))
            full = full || atom == FFullScreen;
        if (!full || trap.Failed())
            return false;
        // Our own windows (the main window) never hold an offer back.
        const std::vector<unsigned long> pid = Property(window, FPid, XA_CARDINAL);
        if (!pid.empty() && pid.front() == static_cast<unsigned long>(getpid()))
            return false;
        return !trap.Failed();
    }
    QString Name() const override { return QStringLiteral("x11"); }

private:
    // The 32-bit items of a property (at most 64), empty when it is missing
    // or of another type.
    std::vector<unsigned long> Property(Window W, Atom Name, Atom Type)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> items;
        if (XGetWindowProperty(FDisplay, W, Name, 0, 64, False, Type, &actualType, &format, &count, &after, &data)
                == Success
            && data && actualType == Type && format == 32) {
            // Xlib hands 32-bit items as longs.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            items.assign(longs, longs + count);
        }
        if (data)
            XFree(data);
        return items;
    }

    std::shared_ptr<TX11Display> FConnection;
    Display* FDisplay;
    Atom FActive, FState, FFullScreen, FPid;
};

} // namespace

std::unique_ptr<IBusyState> CreateX11FullScreen()
{
    std::shared_ptr<TX11Display> display = AcquireX11Display();
    if (!display)
        return nullptr;
    return std::make_unique<TX11FullScreen>(std::move(display));
}
