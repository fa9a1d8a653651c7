#pragma once
// Pictures for screens of every pixel density. A picture file Name.png may
// have a twin drawn at twice the size, Name@2x.png, beside it; LoadPicture
// makes an icon of both, and TLxPicture draws such an icon at paint time, so
// each screen gets the sharpest of them (a 200 % screen the large one, a
// 100 % screen the small one) also when the window moves between screens.

#include <QIcon>
#include <QLabel>
#include <QSize>

// The picture FileName (a file or a resource) with its "@2x" twin when there
// is one. A missing file gives a null icon.
QIcon LoadPicture(const QString& FileName);

// A label that shows a picture of a fixed size, drawn from an icon. Its
// pixmap() is the picture at 100 % (for code that asks the label for it).
class TLxPicture : public QLabel {
    Q_OBJECT
public:
    explicit TLxPicture(QWidget* Parent = nullptr);

    // The picture and the size (in device-independent pixels) it is drawn at.
    void SetPicture(const QIcon& Picture, QSize Size);
    const QIcon& Picture() const { return FPicture; }
    QSize PictureSize() const { return FSize; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QIcon FPicture;
    QSize FSize;
};
