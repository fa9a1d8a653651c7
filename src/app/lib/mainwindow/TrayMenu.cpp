/*
 * Builds the tray icon's menu once, in the constructor; the order of the add calls is the order of
 * the items. The random starts and the timed pauses leave the menu as the signals StartRandom and
 * PauseTimed, while the pause and exit items work through the two actions passed in.
 */
#include "TrayMenu.h"

#include <QAction>

#include <tuple>

namespace {

// Returns the object it names, so an item can be created, named and stored in one expression.
template <class T> T* Named(T* Object, const char* Name)
{
    Object->setObjectName(QLatin1String(Name));
    return Object;
}

} // namespace

TTrayMenu::TTrayMenu(QAction* TogglePause, QAction* Exit, QWidget* Parent)
    : QMenu(Parent)
{
    setObjectName(QStringLiteral("popTray"));
    ffnen1 = Named(addAction(QStringLiteral("Öffnen...")), "ffnen1");
    QFont bold = ffnen1->font();
    bold.setBold(true);
    ffnen1->setFont(bold); // the default item
    addSeparator();
    menActivePause = Named(addAction(QStringLiteral("&Aktivpause starten")), "menActivePause");
    menEyeRelaxing = Named(addAction(QStringLiteral("Augen&relaxing starten")), "menEyeRelaxing");
    menVitalizer = Named(addAction(QStringLiteral("&Vitalizer starten")), "menVitalizer");
    connect(menActivePause, &QAction::triggered, this, [this] { emit StartRandom(etActivePause); });
    connect(menEyeRelaxing, &QAction::triggered, this, [this] { emit StartRandom(etEyeRelaxing); });
    connect(menVitalizer, &QAction::triggered, this, [this] { emit StartRandom(etVitalizer); });
    addSeparator();
    // The window's own action, so text, mark and enabled state are shared with it.
    addAction(TogglePause);
    popPauseTimed = Named(addMenu(QStringLiteral("Pau&sieren")), "popPauseTimed");
    for (const auto& [pause, caption, name] : { std::tuple { tp30Minutes, "30 Minuten", "menPause30" },
             std::tuple { tp1Hour, "1 Stunde", "menPause60" }, std::tuple { tp2Hours, "2 Stunden", "menPause120" },
             std::tuple { tpTomorrow, "bis morgen", "menPauseTomorrow" } }) {
        QAction* item = Named(popPauseTimed->addAction(QString::fromUtf8(caption)), name);
        // The kind of pause is copied into p, as the loop's variable is gone when the item is
        // clicked.
        connect(item, &QAction::triggered, this, [this, p = pause] { emit PauseTimed(p); });
    }
    // Only where the plain pause works (the countdown's start type).
    connect(TogglePause, &QAction::changed, popPauseTimed,
        [this, TogglePause] { popPauseTimed->menuAction()->setEnabled(TogglePause->isEnabled()); });
    addSeparator();
    // An item of its own with the icon and text Exit has at this moment; a click is passed on to
    // Exit.
    menClose = Named(addAction(Exit->icon(), Exit->text()), "menClose");
    connect(menClose, &QAction::triggered, Exit, &QAction::trigger);
}
