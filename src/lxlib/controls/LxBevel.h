#pragma once
// TLxBevel: the thin separator line of the dialogs (the top line of a
// button strip, the line in the about box). Lines are drawn in 8 % black
// mixed into the parent's background colour; boxes and frames look like a
// sunken or raised bevel.

#include <QColor>
#include <QWidget>

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
// sbsVelko draws top and bottom lines as a row of coloured segments.
enum TLxBevelStyle { sbsDefault, sbsVelko };

inline constexpr int TOOLBAR_V_SPACE = 2;
inline constexpr int TOOLBAR_H_SPACE = 2;

class TLxBevel : public QWidget {
    Q_OBJECT
public:
    explicit TLxBevel(QWidget* Parent = nullptr);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value);
    TLxBevelStyle LxBevelStyle() const { return FLxBevelStyle; }
    void SetLxBevelStyle(TLxBevelStyle Value);

    // The colour of the lines: 8 % black, 92 % the parent's background.
    QColor LineColor() const;
    // A left line in a tool bar (a parent whose name contains "Toolbar") is
    // 5 pixels wide and drawn at x = 2 from y = 2 on.
    bool InToolbar() const;

    QSize sizeHint() const override { return QSize(50, 50); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FitToolbarWidth();

    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
    TLxBevelStyle FLxBevelStyle = sbsDefault;
};
