#include "TrayIcon.h"

#include <QEvent>

TMvdTrayIcon::TMvdTrayIcon(QObject* Parent)
    : QSystemTrayIcon(Parent)
{
}

bool TMvdTrayIcon::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip)
        emit MouseEnter();
    return QSystemTrayIcon::event(Event);
}

namespace {

QIcon FromResources(std::initializer_list<const char*> Names)
{
    QIcon icon;
    for (const char* name : Names)
        icon.addFile(QStringLiteral(":/mvd/") + QLatin1String(name));
    return icon;
}

} // namespace

QIcon PauseIcon() { return FromResources({ "mm_pause.png" }); }

QIcon PlayIcon() { return FromResources({ "mm_play.png" }); }

QIcon ExitIcon() { return FromResources({ "exit.png" }); }

QIcon DumbbellIcon()
{
    return FromResources({ "dumbbell_16.png", "dumbbell_22.png", "dumbbell_24.png", "dumbbell_32.png",
        "dumbbell_48.png" });
}
