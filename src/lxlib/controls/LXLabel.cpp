/*
 * Draws a clickable caption on top of QLabel and swaps between two stored fonts as the pointer
 * enters and leaves. Font changes go through ApplyFont, which writes the label's font and palette
 * together; FollowParentFont first refreshes family and size in both stored fonts, triggered by a
 * new parent or by the event filter set on the parent. Mouse and keyboard input both end in Click,
 * which runs the handlers before it opens a command. The copy menu is separate from this: it
 * exists only while switched on and belongs to the label.
 */
#include "LXLabel.h"

#include "LXUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

TLXFont MakeLinkFont(const QFont& Base, const QColor& Color)
{
    TLXFont f { Base, Color };
    f.Font.setUnderline(true);
    return f;
}

// Style, such as bold or underline, stays with the target. A font sized in pixels reports no point
// size and the reverse, so just one branch applies: a 10 pt source has pixelSize -1 and is copied
// through setPointSizeF.
void CopyFamilyAndSize(QFont& Target, const QFont& Source)
{
    Target.setFamilies(Source.families());
    Target.setFamily(Source.family());
    if (Source.pixelSize() > 0)
        Target.setPixelSize(Source.pixelSize());
    else if (Source.pointSizeF() > 0)
        Target.setPointSizeF(Source.pointSizeF());
}

} // namespace

TLXLabel::TLXLabel(QWidget* Parent)
    : QLabel(Parent)
{
    Init();
}

TLXLabel::TLXLabel(const QString& Caption, QWidget* Parent)
    : QLabel(Parent)
{
    Init();
    setText(Caption);
}

TLXLabel::~TLXLabel() = default;

void TLXLabel::Init()
{
    // A caption is text, never markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Both fonts must be built before FollowParentFont runs, since that replaces only their family
    // and size and keeps the underline and colour set here.
    FFontNormal = MakeLinkFont(font(), QColor(0, 0, 128));
    FFontHover = MakeLinkFont(font(), QColor(0, 0, 255));
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
        if (FParentFontFix)
            FollowParentFont();
    }
    // Needed for a label without a parent, where nothing has applied a font yet. Called from the
    // constructor, this runs TLXLabel's own version even when a derived class overrides it.
    PaintFontNormal();
}

// The flag is up while font and palette change, so a parent font event arriving in between does
// not start FollowParentFont again from the event filter.
void TLXLabel::ApplyFont(const TLXFont& Value)
{
    FApplyingFont = true;
    setFont(Value.Font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Value.Color);
    p.setColor(QPalette::Text, Value.Color);
    setPalette(p);
    FApplyingFont = false;
    update();
}

TLXFont TLXLabel::CurrentFont() const { return { font(), palette().color(QPalette::WindowText) }; }

void TLXLabel::PaintFontHover() { ApplyFont(FFontHover); }

void TLXLabel::PaintFontNormal() { ApplyFont(FFontNormal); }

void TLXLabel::SetFontNormal(const TLXFont& Value)
{
    FFontNormal = Value;
    PaintFontNormal();
}

void TLXLabel::SetFontHover(const TLXFont& Value) { FFontHover = Value; }

void TLXLabel::SetHover(bool Value)
{
    FHover = Value;
    PaintFontNormal();
}

// Switching this off keeps the family and size last copied from the parent; the earlier ones are
// not stored anywhere.
void TLXLabel::SetParentFontFix(bool Value)
{
    FParentFontFix = Value;
    if (FParentFontFix && parentWidget())
        FollowParentFont();
}

// Needs a parent, which the callers check first. Both stored fonts are updated, not just the one
// on show, so the next swap does not bring back the old size.
void TLXLabel::FollowParentFont()
{
    const QFont pf = parentWidget()->font();
    CopyFamilyAndSize(FFontNormal.Font, pf);
    CopyFamilyAndSize(FFontHover.Font, pf);
    // The label's own font takes the new family and size with the style and
    // colour of FontNormal.
    TLXFont own = FFontNormal;
    if (FMouseOver && FHover)
        own = FFontHover;
    ApplyFont(own);
}

void TLXLabel::changeEvent(QEvent* Event)
{
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::ParentChange) {
        if (parentWidget()) {
            parentWidget()->removeEventFilter(this);
            // Follow the parent's later font changes (our font is set
            // explicitly, so the parent's would not reach us by themselves).
            parentWidget()->installEventFilter(this);
        }
        if (FParentFontFix && parentWidget())
            FollowParentFont();
    }
}

// The event is only watched: the base class's result is returned, so the parent still handles its
// own font change.
bool TLXLabel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == parentWidget() && Event->type() == QEvent::FontChange && FParentFontFix && !FApplyingFont)
        FollowParentFont();
    return QLabel::eventFilter(Watched, Event);
}

void TLXLabel::enterEvent(QEnterEvent* Event)
{
    QLabel::enterEvent(Event);
    FMouseOver = true;
    if (FHover)
        PaintFontHover();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TLXLabel::leaveEvent(QEvent* Event)
{
    QLabel::leaveEvent(Event);
    FMouseOver = false;
    if (FHover)
        PaintFontNormal();
    if (OnMouseExit)
        OnMouseExit(this);
}

// The press is kept from QLabel and remembered, because a click counts only when the release
// follows a press on this label.
void TLXLabel::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        FPressed = true;
        Event->accept();
        return;
    }
    QLabel::mousePressEvent(Event);
}

void TLXLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && FPressed) {
        FPressed = false;
        Event->accept();
        // Dragging off the label before letting go cancels the click, yet the release is still
        // consumed.
        if (rect().contains(Event->position().toPoint()))
            Click();
        return;
    }
    QLabel::mouseReleaseEvent(Event);
}

void TLXLabel::keyPressEvent(QKeyEvent* Event)
{
    const int key = Event->key();
    // Auto-repeat is left out so that a held Enter clicks once. Combinations with Ctrl, Alt or
    // Meta go on to QLabel; Shift does not prevent the click.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !Event->isAutoRepeat()) {
        Event->accept();
        Click();
        return;
    }
    QLabel::keyPressEvent(Event);
}

void TLXLabel::paintEvent(QPaintEvent* Event)
{
    QLabel::paintEvent(Event);
    if (!hasFocus())
        return;
    // A dotted frame in the caption's colour, seen on any background.
    QPainter p(this);
    QPen pen(palette().color(foregroundRole()), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline from drawRect reaches one pixel beyond the width and height given. For a
    // 100 by 20 label the rectangle is 99 by 19, which keeps the right and bottom edges inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TLXLabel::focusInEvent(QFocusEvent* Event)
{
    QLabel::focusInEvent(Event);
    update();
}

void TLXLabel::focusOutEvent(QFocusEvent* Event)
{
    QLabel::focusOutEvent(Event);
    update();
}

// Command settings are read after OnClick and clicked(), so a handler can still change what opens
// or turn it off. For the same reason a handler must not delete the label directly.
void TLXLabel::Click()
{
    if (OnClick)
        OnClick(this);
    emit clicked();
    if (!FCommandEnabled)
        return;
    // The caption steps in only for a truly empty Command. A Command of two blanks is not empty,
    // so it is used, trimmed to nothing, and no address is opened.
    const QString cmd = FCommand.isEmpty() ? text() : FCommand;
    if (!cmd.trimmed().isEmpty())
        RunURL(cmd.trimmed(), true);
}

void TLXLabel::SetCopyMenu(bool Value)
{
    FCopyMenu = Value;
    UpdatePopupMenu();
}

void TLXLabel::SetCopyMenuCaption(const QString& Value)
{
    FCopyMenuCaption = Value;
    // Relies on the copy item being the first action in the menu.
    if (FPopupMenu && !FPopupMenu->actions().isEmpty())
        FPopupMenu->actions().constFirst()->setText(
            FCopyMenuCaption.isEmpty() ? QStringLiteral("Kopieren") : FCopyMenuCaption);
}

// Brings the menu in line with FCopyMenu and can be called repeatedly: an existing menu is not
// built twice. If AllowCreatePopMen refuses, FCopyMenu stays true without a menu, and the next
// SetCopyMenu(true) asks again.
void TLXLabel::UpdatePopupMenu()
{
    if (FCopyMenu && !FPopupMenu && AllowCreatePopMen()) {
        FPopupMenu = new QMenu(this);
        FPopupMenu->setObjectName(QStringLiteral("popCopy"));
        QAction* copy
            = FPopupMenu->addAction(FCopyMenuCaption.isEmpty() ? QStringLiteral("Kopieren") : FCopyMenuCaption);
        copy->setObjectName(QStringLiteral("menCopy"));
        // The caption is read when the item is chosen, so later text changes are copied correctly.
        connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(text()); });
        setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is the connection's context object, so deleting it also drops the connection.
        // Otherwise switching the menu off and on would leave an old handler behind.
        connect(this, &QWidget::customContextMenuRequested, FPopupMenu,
            [this](const QPoint& Pos) { FPopupMenu->popup(mapToGlobal(Pos)); });
    } else if (!FCopyMenu && FPopupMenu) {
        delete FPopupMenu;
        FPopupMenu = nullptr;
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }
}
