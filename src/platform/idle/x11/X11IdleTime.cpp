// Idle time from the X screen-saver extension on a connection of our own.
#include "idle/IdleTime.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

class TX11IdleTime final : public IIdleTime {
public:
    explicit TX11IdleTime(Display* display)
        : FDisplay(display)
        , FInfo(XScreenSaverAllocInfo())
    {
    }
    ~TX11IdleTime() override
    {
        if (FInfo)
            XFree(FInfo);
        XCloseDisplay(FDisplay);
    }
    qint64 IdleMSecs() override
    {
        // FInfo is null when its allocation failed. That and a failed query both give 0, which
        // looks the same as input just now.
        if (!FInfo || !XScreenSaverQueryInfo(FDisplay, DefaultRootWindow(FDisplay), FInfo))
            return 0;
        return static_cast<qint64>(FInfo->idle);
    }
    QString Name() const override { return QStringLiteral("x11"); }

private:
    Display* FDisplay;
    XScreenSaverInfo* FInfo;
};

} // namespace

std::unique_ptr<IIdleTime> CreateX11IdleTime()
{
    // XOpenDisplay(nullptr) takes the server's name from DISPLAY, so without one there is nothing
    // to connect to.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        // No object owns the connection yet, so this path closes it itself; once TX11IdleTime is
        // made, its destructor does.
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<TX11IdleTime>(display);
}
