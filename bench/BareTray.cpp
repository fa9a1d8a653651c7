// The yardstick for Movendo at rest: a bare Qt 6 program with a
// notification icon, a small menu and a one-second timer that formats a
// countdown text, as Movendo's countdown does. Built by tray-rest.sh.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setBrush(Qt::darkGray);
        p.drawRect(3, 9, 16, 4);
        p.drawRect(1, 4, 5, 14);
        p.drawRect(16, 4, 5, 14);
    }
    QSystemTrayIcon icon { QIcon(pm) };
    QMenu menu;
    menu.addAction(QStringLiteral("Öffnen..."));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Beenden..."), &app, &QApplication::quit);
    icon.setContextMenu(&menu);
    icon.setToolTip(QStringLiteral("Bare"));
    icon.show();
    int seconds = 150 * 60;
    QString text;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        --seconds;
        text = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
    });
    timer.start(1000);
    return QApplication::exec();
}
