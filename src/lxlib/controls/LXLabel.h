#pragma once
// TLXLabel: a link label. It shows its caption in FontNormal and, while the
// mouse pointer is over it, in FontHover; a click can open Command (or the
// caption) with the desktop's default program, and an optional context menu
// copies the caption.

#include "LXFont.h"

#include <QLabel>

#include <functional>

class QMenu;

class TLXLabel : public QLabel {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TLXLabel* Sender)>;

    explicit TLXLabel(QWidget* Parent = nullptr);
    explicit TLXLabel(const QString& Caption, QWidget* Parent = nullptr);
    ~TLXLabel() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& Value) { setText(Value); }

    // Navy and underlined. Writing copies the font and shows it at once.
    const TLXFont& FontNormal() const { return FFontNormal; }
    void SetFontNormal(const TLXFont& Value);
    // Blue and underlined. Writing only copies it; it shows when the pointer
    // next enters.
    const TLXFont& FontHover() const { return FFontHover; }
    void SetFontHover(const TLXFont& Value);

    // Swap the fonts while the pointer is over the label. Writing it shows
    // FontNormal again.
    bool Hover() const { return FHover; }
    void SetHover(bool Value);

    // What a click opens (with CommandEnabled): Command, or the caption when
    // Command is empty. It goes to the desktop's opener as an address (a web
    // page, "mailto:", a file or folder), never to a command interpreter.
    QString Command() const { return FCommand; }
    void SetCommand(const QString& Value) { FCommand = Value; }
    bool CommandEnabled() const { return FCommandEnabled; }
    void SetCommandEnabled(bool Value) { FCommandEnabled = Value; }

    // A context menu with one item that copies the caption to the clipboard;
    // its caption is CopyMenuCaption, or "Kopieren" when that is empty.
    bool CopyMenu() const { return FCopyMenu; }
    void SetCopyMenu(bool Value);
    QString CopyMenuCaption() const { return FCopyMenuCaption; }
    void SetCopyMenuCaption(const QString& Value);
    QMenu* PopupMenu() const { return FPopupMenu; }

    // Follow the parent's font family and size in both fonts.
    bool ParentFontFix() const { return FParentFontFix; }
    void SetParentFontFix(bool Value);

    // The font the label shows now.
    TLXFont CurrentFont() const;
    bool IsMouseOver() const { return FMouseOver; }

    // Called after the pointer entered (left) and the font was swapped.
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    // The click, before the command is opened.
    TNotifyEvent OnClick;

    // What a click does after OnClick: opens the command when enabled.
    void Click();

signals:
    void clicked();

protected:
    // Whether the copy menu may be created.
    virtual bool AllowCreatePopMen() { return true; }
    virtual void PaintFontHover();
    virtual void PaintFontNormal();

    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    // With a focus policy the label is a link for the keyboard too: it
    // shows the focus, and Enter or Space click it.
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Init();
    void ApplyFont(const TLXFont& Value);
    void FollowParentFont();
    void UpdatePopupMenu();

    TLXFont FFontNormal;
    TLXFont FFontHover;
    bool FHover = true;
    QString FCommand;
    bool FCommandEnabled = false;
    bool FCopyMenu = false;
    QString FCopyMenuCaption;
    bool FParentFontFix = true;
    QMenu* FPopupMenu = nullptr;
    bool FApplyingFont = false; // our own font change, not the parent's
    bool FMouseOver = false;
    bool FPressed = false;
};
