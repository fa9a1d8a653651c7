#pragma once
// A font together with its colour, as the own controls keep their fonts.

#include <QColor>
#include <QFont>

struct TLXFont {
    QFont Font;
    QColor Color;
    bool operator==(const TLXFont&) const = default;
};
