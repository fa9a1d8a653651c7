/*
 * Finds the screen under the mouse pointer by grouping the screens into desktops and searching one
 * of them for the position. With several desktops, desktop and position come from PointerPlace
 * when it knows them.
 */
#include "WorkScreen.h"

#include "pointer/PointerPlace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QScreen* ScreenAt(const QList<QScreen*>& Screens, int Desktop, const QPoint& Pos)
{
    // Screens of one desktop are each other's virtual siblings.
    QList<QList<QScreen*>> desktops;
    for (QScreen* s : Screens) {
        bool known = false;
        for (const auto& d : desktops)
            known = known || d.contains(s);
        // With A and B as siblings and C alone, the list becomes {A, B}, {C}, and desktop 1 means
        // C.
        if (!known)
            desktops << s->virtualSiblings();
    }
    if (Desktop < 0 || Desktop >= desktops.size())
        return nullptr;
    for (QScreen* s : desktops[Desktop])
        if (s->geometry().contains(Pos))
            return s;
    return nullptr;
}

QScreen* WorkScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    int desktop = 0;
    QPoint pos = QCursor::pos();
    // Several X screens: Qt's position does not say which one the pointer is
    // on.
    if (!screens.isEmpty() && screens.first()->virtualSiblings().size() < screens.size()) {
        // If the place is unknown, desktop 0 and Qt's position stay in use.
        const TPointerPlace place = PointerPlace(QGuiApplication::platformName() == QLatin1String("xcb"));
        if (place.Known) {
            desktop = place.Screen;
            pos = place.Pos;
        }
    }
    // A position in a gap between monitors finds nothing and falls through to the primary screen.
    if (QScreen* s = ScreenAt(screens, desktop, pos))
        return s;
    return QGuiApplication::primaryScreen();
}
