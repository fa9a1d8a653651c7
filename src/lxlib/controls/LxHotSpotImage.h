#pragma once
// TLxHotSpotImage: a picture with hot spots. Over a hot spot the pointer
// becomes a hand and the tooltip shows the hot spot's Hint; releasing a mouse
// button over one emits OnHotSpotClick (the first hot spot in list order wins
// where they overlap). The host fills HotSpots after loading the picture, and
// usually hands the clicked hot spot to ExecuteLxHotSpot.

#include "LxHotSpotObj.h"

#include <QLabel>
#include <QPen>

#include <memory>

class TLxHotSpotImage : public QLabel {
    Q_OBJECT
public:
    explicit TLxHotSpotImage(QWidget* Parent = nullptr);
    ~TLxHotSpotImage() override;

    // The image's own hot spots; writing copies Value's.
    TLxHotSpotList& HotSpots() { return *FHotSpots; }
    const TLxHotSpotList& HotSpots() const { return *FHotSpots; }
    void SetHotSpots(const TLxHotSpotList& Value) { FHotSpots->Assign(Value); }

    // Turning it on draws the hot spots into the picture (DrawHotSpots);
    // turning it off leaves what was drawn.
    bool ShowHotSpots() const { return FShowHotSpots; }
    void SetShowHotSpots(bool Value);
    // Draws every hot spot's area as a rectangle into the picture itself,
    // with HotSpotPen and HotSpotBrush. Needs a picture.
    void DrawHotSpots();
    QPen HotSpotPen() const { return FPen; }
    void SetHotSpotPen(const QPen& Value) { FPen = Value; }
    QBrush HotSpotBrush() const { return FBrush; }
    void SetHotSpotBrush(const QBrush& Value) { FBrush = Value; }

signals:
    // A mouse button was released over HotSpot, at (X, Y) in the picture.
    void OnHotSpotClick(TLxHotSpotImage* Sender, TLxHotSpot* HotSpot, Qt::MouseButton Button,
        Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    std::unique_ptr<TLxHotSpotList> FHotSpots;
    bool FShowHotSpots = false;
    QPen FPen = QPen(QColor(255, 0, 0), 1);
    QBrush FBrush = Qt::NoBrush;
};
