// Idle time from the X screen-saver extension, on the X11 back ends' shared
// connection.
#include "idle/IdleTime.h"
#include "x11/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

class TX11IdleTime final : public IIdleTime {
public:
    explicit TX11IdleTime(std::shared_ptr<TX11Display> Display)
        : FDisplay(std::move(Display))
        , FInfo(XScreenSaverAllocInfo())
    {
    }
    ~TX11IdleTime() override
    {
        if (FInfo)
            XFree(FInfo);
    }
    qint64 IdleMSecs() override
    {
        Display* display = FDisplay.get();
        // Without the buffer, or when the query fails, 0 reads as input just now.
        if (!FInfo || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), FInfo))
            return 0;
        // Already in milliseconds: 90000 is a minute and a half without input.
        return static_cast<qint64>(FInfo->idle);
    }
    QString Name() const override { return QStringLiteral("x11"); }

private:
    std::shared_ptr<TX11Display> FDisplay;
    // Allocated once, refilled by each query and owned here; null if the allocation failed.
    XScreenSaverInfo* FInfo;
};

} // namespace

std::unique_ptr<IIdleTime> CreateX11IdleTime()
{
    std::shared_ptr<TX11Display> display = AcquireX11Display();
    if (!display)
        return nullptr;
    int eventBase = 0, errorBase = 0;
    // The call demands both bases, but they go unused because idle time is polled. Without the
    // extension the factory tries its next probe.
    if (!XScreenSaverQueryExtension(display.get(), &eventBase, &errorBase))
        return nullptr;
    return std::make_unique<TX11IdleTime>(std::move(display));
}
