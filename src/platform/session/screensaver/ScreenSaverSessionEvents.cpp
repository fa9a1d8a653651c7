/*
 * Reports a desktop lock screen's ActiveChanged signal as LockChanged. The factory makes the
 * object on a connected bus and keeps it only if Listen() could subscribe to at least one of two
 * service names; SleepChanged is never emitted here.
 */
#include "session/screensaver/ScreenSaverSessionEvents.h"

namespace {

class TScreenSaverSessionEvents final : public ISessionEvents {
    Q_OBJECT
public:
    explicit TScreenSaverSessionEvents(const QDBusConnection& Bus)
        : FBus(Bus)
    {
    }

    bool Listen()
    {
        // Any object path: the desktops send it from different ones.
        bool any = false;
        // connect() stands to the left of ||, so the second name is subscribed even after the
        // first succeeded. Each name serves as both service and interface.
        for (const QString& name : { QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver") })
            any = FBus.connect(name, QString(), name, QStringLiteral("ActiveChanged"), this, SLOT(OnActiveChanged(bool)))
                || any;
        return any;
    }
    QString Name() const override { return QStringLiteral("screensaver"); }

private slots:
    void OnActiveChanged(bool Active) { emit LockChanged(Active); }

private:
    QDBusConnection FBus;
};

} // namespace

std::unique_ptr<ISessionEvents> CreateScreenSaverSessionEvents(const QDBusConnection& Bus)
{
    if (!Bus.isConnected())
        return nullptr;
    auto source = std::make_unique<TScreenSaverSessionEvents>(Bus);
    if (!source->Listen())
        return nullptr;
    return source;
}

std::unique_ptr<ISessionEvents> CreateScreenSaverSessionEvents()
{
    return CreateScreenSaverSessionEvents(QDBusConnection::sessionBus());
}

#include "ScreenSaverSessionEvents.moc"
