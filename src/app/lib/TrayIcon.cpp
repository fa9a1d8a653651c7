/*
 * Announces the notification icon's tool tip event as a signal, then lets Qt handle it. It also
 * builds the program's icons: each icon function hands its file names to one helper, which gathers
 * the pictures in a single QIcon and skips those it cannot read.
 */
#include "TrayIcon.h"

#include "LxPictureFile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>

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

// The pictures, each with its twin drawn at twice the size on a screen of
// more than 100 % (as QIcon::addFile takes it).
QIcon FromResources(std::initializer_list<const char*> Names)
{
    QIcon icon;
    // Needs the application object, so no icon can be built before that exists.
    const bool twins = qApp->devicePixelRatio() > 1.0;
    for (const char* name : Names) {
        const QString path = QStringLiteral(":/mvd/") + QLatin1String(name);
        const QPixmap picture = QPixmap::fromImage(ReadPictureFile(path));
        if (!picture.isNull())
            icon.addPixmap(picture);
        if (!twins)
            continue;
        QPixmap twin = QPixmap::fromImage(ReadPictureFile(path.chopped(4) + QStringLiteral("@2x.png")));
        if (!twin.isNull()) {
            twin.setDevicePixelRatio(2.0);
            icon.addPixmap(twin);
        }
    }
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
