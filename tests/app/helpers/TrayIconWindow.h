#pragma once
// The notification icon's own window: Qt's XEmbed icon is a top-level widget
// of its own, which the check programs click with xdotool.
#include <QApplication>
#include <QWidget>

inline QWidget* TrayIconWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0 && w->isVisible())
            return w;
    return nullptr;
}
