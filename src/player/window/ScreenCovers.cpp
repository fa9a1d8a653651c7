/*
 * Puts one borderless coloured window on each monitor but one and later takes them down. Show
 * begins with Close, so a repeated call replaces the old set. The windows delete themselves on
 * closing; the list only watches them.
 */
#include "ScreenCovers.h"

#include <QGuiApplication>
#include <QScreen>

void TScreenCovers::Show(const QScreen* Except)
{
    Close();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == Except)
            continue;
        auto* w = new QWidget(nullptr,
            Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                | Qt::BypassWindowManagerHint);
        w->setObjectName(QStringLiteral("ScreenCover"));
        w->setWindowTitle(QStringLiteral("Movendo"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setFocusPolicy(Qt::NoFocus);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
        w->setScreen(screen);
        w->setGeometry(screen->geometry());
        w->show();
        FWindows.emplace_back(w);
    }
}

void TScreenCovers::Close()
{
    for (const QPointer<QWidget>& w : FWindows)
        if (w)
            w->close();
    // Deletion on close is deferred, so the pointers may still be set here; emptying the list
    // keeps Windows from returning covers on their way out.
    FWindows.clear();
}

std::vector<QWidget*> TScreenCovers::Windows() const
{
    std::vector<QWidget*> l;
    for (const QPointer<QWidget>& w : FWindows)
        if (w)
            l.push_back(w);
    return l;
}
