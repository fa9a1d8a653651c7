#pragma once
// TLxImageList: pictures of one common width and height, drawn by index (the
// tab pictures of the colour tab bar). Each picture is an icon, so a sharper
// pixmap added for a higher device pixel ratio is used where the screen has it.

#include <QIcon>
#include <QObject>
#include <QSize>

#include <vector>

class QPainter;

class TLxImageList : public QObject {
    Q_OBJECT
public:
    TLxImageList(int Width, int Height, QObject* Parent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    bool IndexIsValid(int Index) const { return Index >= 0 && Index < Count(); }

    // Appends a picture; returns its index.
    int Add(const QIcon& Image);
    QIcon Image(int Index) const;
    void Clear();

    // Draws picture Index into the Width x Height square at (X, Y); an index
    // outside the list draws nothing.
    void Draw(QPainter& Painter, int X, int Y, int Index, bool Enabled = true) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QIcon> FImages;
};
