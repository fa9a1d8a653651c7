/*
 * Keeps icons in a vector and paints one by its index, centred in a cell of the common size. An
 * invalid index gives a null icon or draws nothing.
 */
#include "LxImageList.h"

#include <QPainter>

// Negative sizes are taken as 0.
TLxImageList::TLxImageList(int Width, int Height, QObject* Parent)
    : QObject(Parent)
    , FWidth(qMax(0, Width))
    , FHeight(qMax(0, Height))
{
}

int TLxImageList::Add(const QIcon& Image)
{
    FImages.push_back(Image);
    return Count() - 1;
}

QIcon TLxImageList::Image(int Index) const { return IndexIsValid(Index) ? FImages[size_t(Index)] : QIcon(); }

void TLxImageList::Clear() { FImages.clear(); }

void TLxImageList::Draw(QPainter& Painter, int X, int Y, int Index, bool Enabled) const
{
    if (!IndexIsValid(Index))
        return;
    FImages[size_t(Index)].paint(
        &Painter, QRect(X, Y, FWidth, FHeight), Qt::AlignCenter, Enabled ? QIcon::Normal : QIcon::Disabled);
}
