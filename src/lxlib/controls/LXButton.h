#pragma once
// TLXButton: a flat, custom-drawn button. Its face takes one colour per
// state (disabled, pressed, under the pointer, focused or default, up); the
// caption is word-wrapped, shortened with an ellipsis when it does not fit,
// and "&" marks the accelerator letter. Enter clicks the focused or default
// button, Escape the cancel button; a click first gives the window the
// button's modal result.

#include "LXFont.h"

#include <QWidget>

#include <functional>

class QShortcut;

enum TLXButtonStyle { btsGradient, btsColor, btsImage };
enum TShapeForm { sfmRound, sfmRect };
enum TBorderStyleLX { bdsSingle, bdsNone, bds3D };
enum TAlignmentH { taLeftJustify, taRightJustify, taCenter };
enum TAlignmentV { taTop, taMiddle, taBottom };

// The state that chooses the face colour.
enum TLXButtonState { lbsUp, lbsFocus, lbsMouseMove, lbsDown, lbsDisabled };

class TLXButton : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TLXButton* Sender)>;

    explicit TLXButton(QWidget* Parent = nullptr);
    explicit TLXButton(const QString& Caption, QWidget* Parent = nullptr);
    ~TLXButton() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);

    TLXButtonStyle Style() const { return FStyle; }
    void SetStyle(TLXButtonStyle Value)
    {
        FStyle = Value;
        update();
    }
    TShapeForm Shape() const { return FShape; }
    void SetShape(TShapeForm Value)
    {
        FShape = Value;
        update();
    }
    TBorderStyleLX BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyleLX Value)
    {
        FBorderStyle = Value;
        update();
    }

    QColor ColorUp() const { return FColorUp; }
    void SetColorUp(const QColor& Value)
    {
        FColorUp = Value;
        update();
    }
    QColor ColorDown() const { return FColorDown; }
    void SetColorDown(const QColor& Value)
    {
        FColorDown = Value;
        update();
    }
    QColor ColorFocus() const { return FColorFocus; }
    void SetColorFocus(const QColor& Value)
    {
        FColorFocus = Value;
        update();
    }
    QColor ColorMouseMove() const { return FColorMouseMove; }
    void SetColorMouseMove(const QColor& Value)
    {
        FColorMouseMove = Value;
        update();
    }
    QColor ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(const QColor& Value)
    {
        FColorDisabled = Value;
        update();
    }

    // Derive the disabled, focus and hover colours from ColorUp.
    bool AutoDisable() const { return FAutoDisable; }
    void SetAutoDisable(bool Value)
    {
        FAutoDisable = Value;
        update();
    }
    bool AutoFocus() const { return FAutoFocus; }
    void SetAutoFocus(bool Value)
    {
        FAutoFocus = Value;
        update();
    }
    bool AutoMouseMove() const { return FAutoMouseMove; }
    void SetAutoMouseMove(bool Value)
    {
        FAutoMouseMove = Value;
        update();
    }

    // The caption's font and colour; per state another font when its switch
    // is on.
    TLXFont Font() const;
    void SetFont(const TLXFont& Value);
    TLXFont FontDown, FontFocus, FontDisabled, FontMouseMove;
    bool FontDownUse = false;
    bool FontFocusUse = false;
    bool FontDisabledUse = false;
    bool FontMouseMoveUse = false;

    bool ShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool Value)
    {
        FShowFocusRect = Value;
        update();
    }
    bool ShowFocusColorRect() const { return FShowFocusColorRect; }
    void SetShowFocusColorRect(bool Value)
    {
        FShowFocusColorRect = Value;
        update();
    }
    bool ShowFocusColorRectLineOnly() const { return FShowFocusColorRectLineOnly; }
    void SetShowFocusColorRectLineOnly(bool Value)
    {
        FShowFocusColorRectLineOnly = Value;
        update();
    }
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    TAlignmentH AlignmentH() const { return FAlignmentH; }
    void SetAlignmentH(TAlignmentH Value)
    {
        FAlignmentH = Value;
        update();
    }
    TAlignmentV AlignmentV() const { return FAlignmentV; }
    void SetAlignmentV(TAlignmentV Value)
    {
        FAlignmentV = Value;
        update();
    }

    // Escape clicks a cancel button, Enter a default button, wherever the
    // focus is in its window.
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    // Given to the window (a dialog) before OnClick; a value other than 0
    // (none) closes it with that result.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

    TLXButtonState State() const;
    QColor FaceColor() const;
    // The rectangle the caption is laid out in (the face less 2 pixels).
    QRect CaptionRect() const;
    // The caption's lines as drawn: wrapped, the last one shortened with an
    // ellipsis when the rest does not fit.
    QStringList CaptionLines() const;

    // Sets the modal result, then runs OnClick and emits clicked().
    void Click();

    TNotifyEvent OnClick;

    QSize sizeHint() const override { return QSize(75, 25); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Init();
    bool CanFocusNow() const;
    bool HandleDialogKey(QKeyEvent* Event);
    void UpdateKeyWatch();
    void UpdateMnemonic();
    QString DisplayCaption() const;
    TLXFont StateFont() const;

    QString FCaption;
    TLXButtonStyle FStyle = btsGradient;
    TShapeForm FShape = sfmRound;
    TBorderStyleLX FBorderStyle = bdsSingle;
    QColor FColorUp { 239, 235, 231 };
    QColor FColorDown { 214, 207, 198 };
    QColor FColorFocus { 109, 132, 239 };
    QColor FColorMouseMove { 231, 150, 0 };
    QColor FColorDisabled;
    bool FAutoDisable = false;
    bool FAutoFocus = false;
    bool FAutoMouseMove = false;
    bool FShowFocusRect = true;
    bool FShowFocusColorRect = true;
    bool FShowFocusColorRectLineOnly = false;
    bool FShowAccelChar = true;
    TAlignmentH FAlignmentH = taCenter;
    TAlignmentV FAlignmentV = taMiddle;
    bool FCancel = false;
    bool FDefault = false;
    int FModalResult = 0;

    bool FMouseOver = false;
    bool FMouseDown = false; // the left button went down on the button
    bool FSpaceDown = false;
    bool FWatchingKeys = false;
    QShortcut* FMnemonic = nullptr;
};
