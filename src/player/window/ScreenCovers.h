#pragma once
// Plain dark windows over every monitor but the exercise's, for as long as
// the exercise is on screen: nothing else draws the eye away. They take no
// focus and no input of their own.

#include <QPointer>
#include <QWidget>

#include <vector>

class QScreen;

class TScreenCovers {
public:
    TScreenCovers() = default;
    ~TScreenCovers() { Close(); }
    TScreenCovers(const TScreenCovers&) = delete;
    TScreenCovers& operator=(const TScreenCovers&) = delete;

    // Covers every screen except Except (none: all of them).
    void Show(const QScreen* Except);
    void Close();
    std::vector<QWidget*> Windows() const;

    static inline const QColor Colour { 0x10, 0x12, 0x14 };

private:
    std::vector<QPointer<QWidget>> FWindows;
};
