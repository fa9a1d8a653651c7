#pragma once
// The notification-area icon: the dumbbell, and the moment the mouse comes
// over it (so the hint can show the countdown at that very second).

#include <QIcon>
#include <QSystemTrayIcon>

class TMvdTrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    explicit TMvdTrayIcon(QObject* Parent = nullptr);

signals:
    // The mouse rests on the icon and its hint is about to be shown.
    void MouseEnter();

protected:
    bool event(QEvent* Event) override;
};

// The dumbbell in the sizes notification areas ask for.
QIcon DumbbellIcon();
// The pictures of the countdown's pause and resume and of the exit command
// ("mm-Pause", "mm-Play", "Exit"), from the program's own pictures, so that
// no icon theme has to be searched at start.
QIcon PauseIcon();
QIcon PlayIcon();
QIcon ExitIcon();
