/*
 * Paints a push button by hand and turns mouse, space bar, Enter, Escape and accelerator into one
 * call of Click(). The event handlers only change a few flags (pointer over, mouse down, space
 * down) and ask for a repaint; State() derives the look from them, and the colour, font and
 * caption layout follow from that state. A default or cancel button also filters the whole
 * application's events, so that it gets its keys while another widget of its window has the focus.
 * Click() may end in the button's destruction, so handlers bring their flags up to date before
 * calling it.
 */
#include "LXButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextLayout>

namespace {

// The keypad modifier is left out on purpose: Enter on the number pad carries it and must still
// count as a plain key.
constexpr Qt::KeyboardModifiers ShiftKeys
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool IsEnter(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

// A grey of the same brightness.
QColor Greyed(const QColor& c)
{
    // qGray weighs the channels by how bright they look: pure red (255, 0, 0) gives 255 * 11 / 32
    // = 87.
    const int g = qGray(c.rgb());
    return QColor(g, g, g);
}

} // namespace

TLXButton::TLXButton(QWidget* Parent)
    : QWidget(Parent)
{
    Init();
}

TLXButton::TLXButton(const QString& Caption, QWidget* Parent)
    : QWidget(Parent)
{
    Init();
    SetCaption(Caption);
}

TLXButton::~TLXButton()
{
    if (FWatchingKeys && qApp)
        qApp->removeEventFilter(this);
}

void TLXButton::Init()
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // keep FMouseOver current.
    setMouseTracking(true);
    // Taken once at construction; a later palette change does not alter it.
    FColorDisabled = palette().color(QPalette::Button);
    resize(75, 25);
}

void TLXButton::SetCaption(const QString& Value)
{
    FCaption = Value;
    setAccessibleName(DisplayCaption());
    UpdateMnemonic();
    update();
}

QString TLXButton::DisplayCaption() const
{
    if (!FShowAccelChar)
        return FCaption;
    QString s = FCaption;
    // Parks each "&&" as a control character while the single markers are removed, then turns it
    // back into one "&". "&Save && Exit" becomes "Save & Exit".
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

void TLXButton::SetShowAccelChar(bool Value)
{
    FShowAccelChar = Value;
    UpdateMnemonic();
    update();
}

void TLXButton::UpdateMnemonic()
{
    // "&Open" gives Alt+O. A caption without a marker gives an empty sequence, and the shortcut is
    // deleted rather than left with its old key.
    const QKeySequence seq = FShowAccelChar ? QKeySequence::mnemonic(FCaption) : QKeySequence();
    if (seq.isEmpty()) {
        delete FMnemonic;
        FMnemonic = nullptr;
        return;
    }
    if (!FMnemonic) {
        // One shortcut object serves all later captions; only its key changes, so the connection
        // is made once.
        FMnemonic = new QShortcut(this);
        FMnemonic->setContext(Qt::WindowShortcut);
        connect(FMnemonic, &QShortcut::activated, this, [this] {
            if (CanFocusNow())
                Click();
        });
    }
    FMnemonic->setKey(seq);
}

TLXFont TLXButton::Font() const { return { font(), palette().color(QPalette::ButtonText) }; }

void TLXButton::SetFont(const TLXFont& Value)
{
    setFont(Value.Font);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, Value.Color);
    // Both roles get the colour, but Font() reads back only ButtonText.
    p.setColor(QPalette::WindowText, Value.Color);
    setPalette(p);
    update();
}

void TLXButton::SetCancel(bool Value)
{
    FCancel = Value;
    UpdateKeyWatch();
}

void TLXButton::SetDefault(bool Value)
{
    FDefault = Value;
    UpdateKeyWatch();
    update();
}

void TLXButton::UpdateKeyWatch()
{
    // Enter and Escape reach the window's default and cancel buttons
    // wherever the focus is, so these buttons look at the keys first.
    const bool watch = (FCancel || FDefault) && qApp;
    // The filter is shared by both roles. A button that is default and cancel installs it once,
    // and it goes only when both are switched off.
    if (watch == FWatchingKeys)
        return;
    FWatchingKeys = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TLXButton::CanFocusNow() const { return isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus; }

bool TLXButton::eventFilter(QObject* Watched, QEvent* Event)
{
    // As a filter on the application this sees the events of every object in its thread, so it
    // first narrows them to key presses on widgets of its own window. Returning true keeps the key
    // from the widget it was meant for.
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(Watched);
        if (w->window() == window() && HandleDialogKey(static_cast<QKeyEvent*>(Event)))
            return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TLXButton::HandleDialogKey(QKeyEvent* Event)
{
    // A hidden or disabled button lets the key pass on, so another button or the dialog can still
    // use it.
    if (!CanFocusNow())
        return false;
    if (Event->key() == Qt::Key_Escape && FCancel && !(Event->modifiers() & ShiftKeys)) {
        Click();
        return true;
    }
    if (IsEnter(Event->key()) && !(Event->modifiers() & ShiftKeys)) {
        // With the focus here Enter clicks this button even when it is only the cancel button.
        if (hasFocus()) {
            Click();
            return true;
        }
        // The default button, unless another button has the focus (Enter
        // belongs to that one).
        QWidget* f = QApplication::focusWidget();
        // TLXButton derives from QWidget, not from QAbstractButton, so both kinds have to be
        // tested.
        const bool otherButton = f && f != this && (qobject_cast<TLXButton*>(f) || qobject_cast<QAbstractButton*>(f));
        if (FDefault && !otherButton) {
            Click();
            return true;
        }
    }
    return false;
}

void TLXButton::Click()
{
    // Closing the dialog or running OnClick may destroy the button. The guarded pointer turns null
    // then, and the remaining steps are skipped.
    QPointer<TLXButton> self(this);
    // A modal result of 0 closes nothing. Otherwise the dialog is finished first, so OnClick and
    // clicked() run when its result is already set.
    if (FModalResult != 0) {
        if (auto* dlg = qobject_cast<QDialog*>(window()))
            dlg->done(FModalResult);
    }
    if (self && OnClick)
        OnClick(this);
    if (self)
        emit clicked();
}

TLXButtonState TLXButton::State() const
{
    // The first match wins, so the order is the ranking. If the mouse is pressed and dragged off,
    // FMouseOver is false and the button no longer looks pressed, though FMouseDown stays set
    // until the release. A default button looks focused even without the focus.
    if (!isEnabled())
        return lbsDisabled;
    if ((FMouseDown && FMouseOver) || FSpaceDown)
        return lbsDown;
    if (FMouseOver)
        return lbsMouseMove;
    if (hasFocus() || FDefault)
        return lbsFocus;
    return lbsUp;
}

QColor TLXButton::FaceColor() const
{
    switch (State()) {
    case lbsDisabled:
        return FAutoDisable ? Greyed(FColorUp) : FColorDisabled;
    case lbsDown:
        return FColorDown;
    case lbsMouseMove:
        // lighter(108) makes the normal colour 8 percent brighter.
        return FAutoMouseMove ? FColorUp.lighter(108) : FColorMouseMove;
    case lbsFocus:
        // When the focus is shown as a line only, paintEvent draws that line and the face keeps
        // its normal colour.
        if (!FShowFocusColorRect || FShowFocusColorRectLineOnly)
            return FColorUp;
        return FAutoFocus ? FColorUp.lighter(112) : FColorFocus;
    case lbsUp:
        break;
    }
    return FColorUp;
}

TLXFont TLXButton::StateFont() const
{
    switch (State()) {
    case lbsDisabled:
        return FontDisabledUse ? FontDisabled : Font();
    case lbsDown:
        return FontDownUse ? FontDown : Font();
    case lbsMouseMove:
        return FontMouseMoveUse ? FontMouseMove : Font();
    case lbsFocus:
        return FontFocusUse ? FontFocus : Font();
    case lbsUp:
        break;
    }
    return Font();
}

QRect TLXButton::CaptionRect() const
{
    const int border = FBorderStyle == bdsNone ? 0 : FBorderStyle == bds3D ? 2 : 1;
    // The border's width plus 2 pixels on each side: a 75 x 25 button with a 3D border leaves 67 x
    // 17 for the caption.
    return rect().adjusted(border + 2, border + 2, -border - 2, -border - 2);
}

QStringList TLXButton::CaptionLines() const
{
    const QString text = DisplayCaption();
    const QRect r = CaptionRect();
    const QFontMetrics fm(StateFont().Font);
    QStringList lines;
    if (text.isEmpty() || r.width() <= 0)
        return lines;
    // Wraps the caption at word boundaries to the width of CaptionRect(), then keeps as many lines
    // as fit its height. The state's font is used for measuring, so the breaks can change with the
    // state.
    QTextLayout layout(text, StateFont().Font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    QList<QTextLine> all;
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(r.width());
        all << l;
    }
    layout.endLayout();
    // Whole lines only, but at least one: a height of 17 with lines of 13 gives 1. The inner qMax
    // guards against dividing by 0.
    const int maxLines = qMax(1, r.height() / qMax(1, fm.height()));
    for (int i = 0; i < all.size() && i < maxLines; ++i) {
        QString s = text.mid(all[i].textStart(), all[i].textLength());
        // True for the last line that fits when more text follows. It takes all the remaining
        // text, so that eliding shows the caption goes on.
        const bool last = i == maxLines - 1 && all.size() > maxLines;
        if (last)
            s = text.mid(all[i].textStart());
        s = s.trimmed();
        // The added ellipsis marks the cut even if the remaining text would fit the width. A
        // single word wider than the button is not wrapped, so it is elided here as well.
        if (last || fm.horizontalAdvance(s) > r.width())
            s = fm.elidedText(last ? s + QStringLiteral("\u2026") : s, Qt::ElideRight, r.width());
        lines << s;
    }
    return lines;
}

void TLXButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, FShape == sfmRound);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor face = FaceColor();
    const qreal radius = FShape == sfmRound ? 4 : 0;

    QPainterPath path;
    path.addRoundedRect(outer, radius, radius);
    if (FStyle == btsGradient) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, face.lighter(115));
        g.setColorAt(1, face);
        p.fillPath(path, g);
    } else {
        p.fillPath(path, face);
    }

    switch (FBorderStyle) {
    case bdsNone:
        break;
    case bdsSingle:
        p.setPen(QColor(112, 112, 112));
        p.drawPath(path);
        break;
    case bds3D: {
        p.setRenderHint(QPainter::Antialiasing, false);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        // Pressed swaps the light and dark sides, which makes the button look sunken.
        const bool down = State() == lbsDown;
        p.setPen(down ? palette().color(QPalette::Dark) : palette().color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? palette().color(QPalette::Light) : palette().color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    }
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    if (hasFocus() && FShowFocusColorRect && FShowFocusColorRectLineOnly && isEnabled()) {
        p.setPen(FAutoFocus ? FColorUp.darker(130) : FColorFocus);
        // A rectangle drawn with a pen 1 pixel wide covers one pixel more than its size, so a 75 x
        // 25 button needs 74 x 24.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus() && FShowFocusRect) {
        QPen pen(palette().color(QPalette::ButtonText));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        const int b = FBorderStyle == bdsNone ? 0 : FBorderStyle == bds3D ? 2 : 1;
        p.drawRect(rect().adjusted(b + 1, b + 1, -b - 2, -b - 2));
    }

    // The caption, in the state's font, inside the face less 2 pixels.
    const TLXFont f = StateFont();
    p.setFont(f.Font);
    // Without a font of its own for the disabled state, the text takes the palette's disabled
    // colour instead of the normal font's.
    p.setPen(isEnabled() || FontDisabledUse ? f.Color : palette().color(QPalette::Disabled, QPalette::ButtonText));
    const QStringList lines = CaptionLines();
    const QRect r = CaptionRect();
    const QFontMetrics fm(f.Font);
    const int total = int(lines.size()) * fm.height();
    int y = r.top();
    if (FAlignmentV == taMiddle)
        y = r.top() + (r.height() - total) / 2;
    else if (FAlignmentV == taBottom)
        y = r.bottom() + 1 - total;
    const int h = FAlignmentH == taLeftJustify ? Qt::AlignLeft
        : FAlignmentH == taRightJustify        ? Qt::AlignRight
                                               : Qt::AlignHCenter;
    // Underline the accelerator letter in the line that holds it.
    const int accel = FShowAccelChar ? int(FCaption.indexOf(QRegularExpression(QStringLiteral("&[^&]")))) : -1;
    const QChar accelChar = accel >= 0 ? FCaption.at(accel + 1) : QChar();
    bool accelDone = false;
    for (const QString& line : lines) {
        const QRect lr(r.left(), y, r.width(), fm.height());
        if (!accelDone && accel >= 0 && line.contains(accelChar)) {
            // Draw with Qt's mnemonic marker placed before the first match.
            QString marked = line;
            // Literal "&" must be doubled before the marker goes in, or the marker would be
            // doubled too. "Save & Exit" with "S" becomes "Save && Exit", then "&Save && Exit".
            marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
            marked.insert(marked.indexOf(accelChar), QLatin1Char('&'));
            p.drawText(lr, h | Qt::AlignVCenter | Qt::TextShowMnemonic, marked);
            accelDone = true;
        } else {
            p.drawText(lr, h | Qt::AlignVCenter, line);
        }
        y += fm.height();
    }
}

void TLXButton::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    FMouseOver = true;
    update();
}

void TLXButton::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    FMouseOver = false;
    FSpaceDown = false; // the pressed look goes with the pointer
    update();
}

void TLXButton::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    FMouseDown = true;
    FMouseOver = rect().contains(Event->position().toPoint());
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    update();
}

void TLXButton::mouseMoveEvent(QMouseEvent* Event)
{
    // While a mouse button is held, the widget keeps the mouse and gets no leave event at once, so
    // the position decides. Dragging out and back shows the button released and then pressed
    // again.
    const bool over = rect().contains(Event->position().toPoint());
    if (over != FMouseOver) {
        FMouseOver = over;
        if (!over)
            FSpaceDown = false;
        update();
    }
    QWidget::mouseMoveEvent(Event);
}

void TLXButton::mouseReleaseEvent(QMouseEvent* Event)
{
    // A release counts only after a press that began on this button.
    if (Event->button() != Qt::LeftButton || !FMouseDown) {
        QWidget::mouseReleaseEvent(Event);
        return;
    }
    // The flag is cleared before Click(), which may open a dialog or destroy the button. A release
    // outside the button cancels the click.
    FMouseDown = false;
    const bool over = rect().contains(Event->position().toPoint());
    update();
    if (over && isEnabled())
        Click();
}

void TLXButton::keyPressEvent(QKeyEvent* Event)
{
    // Space only presses the button; keyReleaseEvent does the click, so leaving with the pointer
    // or losing the focus in between cancels it.
    if (Event->key() == Qt::Key_Space && !Event->isAutoRepeat() && !(Event->modifiers() & ShiftKeys)) {
        FSpaceDown = true;
        update();
        Event->accept();
        return;
    }
    // Repeats of a held space bar are swallowed, so they do not reach the parent widget.
    if (Event->key() == Qt::Key_Space) {
        Event->accept();
        return;
    }
    // Serves a focused button that is neither default nor cancel and so has no event filter.
    // Unlike space, Enter clicks on the press.
    if (IsEnter(Event->key()) && !(Event->modifiers() & ShiftKeys) && CanFocusNow()) {
        Click();
        Event->accept();
        return;
    }
    if (Event->key() == Qt::Key_Escape && FCancel && !(Event->modifiers() & ShiftKeys) && CanFocusNow()) {
        Click();
        Event->accept();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TLXButton::keyReleaseEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Space && !Event->isAutoRepeat()) {
        // Kept in a local because the flag must be cleared before Click(). It is false when the
        // press was cancelled or began in another widget.
        const bool wasDown = FSpaceDown;
        FSpaceDown = false;
        update();
        Event->accept();
        if (wasDown && isEnabled())
            Click();
        return;
    }
    QWidget::keyReleaseEvent(Event);
}

void TLXButton::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    update();
}

void TLXButton::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    // The release of the space bar will go to another widget, so the pressed look must end here.
    FSpaceDown = false;
    update();
}

void TLXButton::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) {
        // A disabled widget gets no mouse or key release, so a press under way is dropped;
        // otherwise the button would look pressed once enabled again.
        if (!isEnabled())
            FMouseDown = FSpaceDown = false;
        update();
    }
}
