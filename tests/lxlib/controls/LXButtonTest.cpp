// The flat colour button: its face per state, the caption, keys and the
// modal result.
#include "controls/LXButton.h"

#include "MessageBoxes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "../UtilPrint.h"

#include <gtest/gtest.h>

namespace {

// Drives real button widgets with hand-made Qt events and checks their state, face colour, caption
// lines and clicks. Tests that depend on focus first show the window and pump events until it is
// active, because Qt grants focus only inside an active window. After that the key and mouse
// helpers deliver events synchronously, so the effect can be checked on the very next line. Clicks
// are observed through OnClick handlers that count, collect names or read the dialog's result.
bool Activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    // Bounds the wait to three seconds; if the window never becomes active the function returns
    // false and the caller's ASSERT_TRUE ends the test.
    QDeadlineTimer deadline(3000);
    while (!w->isActiveWindow() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return w->isActiveWindow();
}

// The event goes to the given widget whether or not it has the focus, so tests set the focus
// themselves to match.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(w, &e);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    // The position is local to the widget. On a release the button is named as the cause but is no
    // longer in the set of held buttons, as Qt reports it.
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The look of the player's buttons.
void PlayerLook(TLXButton& b)
{
    b.SetStyle(btsColor);
    b.SetShape(sfmRect);
    // With a rectangular shape and no border, the face colour reaches the corners, which the
    // rendering test relies on.
    b.SetBorderStyle(bdsNone);
    b.SetColorUp(Qt::white);
    b.SetColorDown(QColor(186, 211, 243));
    b.SetColorFocus(Qt::white);
    b.SetColorMouseMove(QColor(226, 237, 250));
}

} // namespace

TEST(LXButton, DefaultsOfTheComponent)
{
    TLXButton b;
    EXPECT_EQ(b.size(), QSize(75, 25));
    EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(b.Style(), btsGradient);
    EXPECT_EQ(b.Shape(), sfmRound);
    EXPECT_EQ(b.BorderStyle(), bdsSingle);
    EXPECT_EQ(b.ColorUp(), QColor(239, 235, 231));
    EXPECT_EQ(b.ColorDown(), QColor(214, 207, 198));
    EXPECT_EQ(b.ColorFocus(), QColor(109, 132, 239));
    EXPECT_EQ(b.ColorMouseMove(), QColor(231, 150, 0));
    EXPECT_EQ(b.AlignmentV(), taMiddle);
}

TEST(LXButton, FaceColourFollowsTheState)
{
    QWidget w;
    w.resize(300, 200);
    auto* b = new TLXButton(QStringLiteral("Weiter >"), &w);
    b->move(100, 100); // away from where the pointer rests
    auto* other = new QLineEdit(&w);
    // One distinct colour per state, so the value FaceColor returns tells which state won.
    b->SetColorUp(QColor(1, 1, 1));
    b->SetColorDown(QColor(2, 2, 2));
    b->SetColorFocus(QColor(3, 3, 3));
    b->SetColorMouseMove(QColor(4, 4, 4));
    b->SetColorDisabled(QColor(5, 5, 5));
    ASSERT_TRUE(Activate(&w));
    // Activating a window can hand the focus to one of its children, so it is moved off the button
    // before the plain colour is checked.
    other->setFocus();
    EXPECT_EQ(b->FaceColor(), QColor(1, 1, 1));

    b->setFocus();
    EXPECT_EQ(b->State(), lbsFocus);
    EXPECT_EQ(b->FaceColor(), QColor(3, 3, 3));
    // The face shows the focus colour only while the focus display is on and not limited to the
    // line; either switch alone brings back ColorUp.
    b->SetShowFocusColorRectLineOnly(true);
    EXPECT_EQ(b->FaceColor(), QColor(1, 1, 1));
    b->SetShowFocusColorRectLineOnly(false);
    b->SetShowFocusColorRect(false);
    EXPECT_EQ(b->FaceColor(), QColor(1, 1, 1));
    b->SetShowFocusColorRect(true);

    // The button still has the focus here, so this shows that hovering outranks focus; the press
    // below in turn outranks hovering.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->FaceColor(), QColor(4, 4, 4));
    Mouse(b, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(b->FaceColor(), QColor(2, 2, 2));
    // Dragged off the button: no pressed look, and no click on release.
    int clicks = 0;
    b->OnClick = [&](TLXButton*) { ++clicks; };
    // A move names no causing button, but the left one is in the held set, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 5), QPointF(200, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    // The focus gained earlier outlasts the drag, so the state falls back to focused, not to
    // plain.
    EXPECT_EQ(b->State(), lbsFocus);
    Mouse(b, QEvent::MouseButtonRelease, QPoint(200, 5));
    EXPECT_EQ(clicks, 0);

    b->setEnabled(false);
    EXPECT_EQ(b->FaceColor(), QColor(5, 5, 5));
    // Automatic disabling takes precedence over ColorDisabled. The grey made from (1, 1, 1) is the
    // same value, as its three parts are already equal.
    b->SetAutoDisable(true);
    EXPECT_EQ(b->FaceColor(), QColor(1, 1, 1)); // a grey of ColorUp
    b->setEnabled(true);

    // The default button of a window shows the focus colour too.
    other->setFocus();
    // Ends any hovering, whose colour would otherwise hide the one expected for a default button.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    b->SetDefault(true);
    EXPECT_EQ(b->FaceColor(), QColor(3, 3, 3));
}

TEST(LXButton, RendersTheFaceInItsColour)
{
    TLXButton b(QStringLiteral("X Schließen"));
    PlayerLook(b);
    b.resize(110, 30);
    QImage img(b.size(), QImage::Format_RGB32);
    // Black makes any spot the button fails to paint stand out from its white face.
    img.fill(Qt::black);
    b.render(&img);
    // One pixel in from the top left and, in an image of 110 x 30, from the bottom right; rounded
    // corners or a border could show here.
    EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(108, 28)), QColor(Qt::white));
}

TEST(LXButton, CaptionWrapsAndShortensWithAnEllipsis)
{
    TLXButton b(QStringLiteral("Gewählte Aktivpause starten und danach weitermachen"));
    QFont f = b.font();
    // A size in pixels keeps the wrapping independent of the screen's resolution.
    f.setPixelSize(12);
    b.setFont(f);
    b.resize(400, 25);
    EXPECT_EQ(b.CaptionLines().size(), 1);
    EXPECT_FALSE(b.CaptionLines().first().endsWith(QStringLiteral("\u2026")));
    b.resize(120, 40); // two lines fit, the rest is shortened
    const QStringList lines = b.CaptionLines();
    // Stops the test on a wrong count, because last() below needs a list that is not empty.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\u2026")));
    const QFontMetrics fm(f);
    for (const QString& l : lines)
        EXPECT_LE(fm.horizontalAdvance(l), b.CaptionRect().width());

    // "&" marks the accelerator letter and is not shown.
    b.SetCaption(QStringLiteral("&Abbrechen"));
    b.resize(200, 25);
    EXPECT_EQ(b.CaptionLines(), QStringList { QStringLiteral("Abbrechen") });
    // With the accelerator off, the "&" is ordinary text and appears in the caption.
    b.SetShowAccelChar(false);
    EXPECT_EQ(b.CaptionLines(), QStringList { QStringLiteral("&Abbrechen") });
}

TEST(LXButton, EscapeClicksTheCancelButtonButNotWithAShiftKey)
{
    QWidget w;
    auto* edit = new QLineEdit(&w);
    auto* cancel = new TLXButton(QStringLiteral("Schließen"), &w);
    cancel->move(0, 40);
    cancel->SetCancel(true);
    int clicks = 0;
    cancel->OnClick = [&](TLXButton*) { ++clicks; };
    ASSERT_TRUE(Activate(&w));
    edit->setFocus();

    // The key goes to the edit field, yet it is the cancel button that would answer; Shift or Ctrl
    // held down must prevent that.
    Key(edit, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 0);
    Key(edit, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(clicks, 0);
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);

    // Only while it could take the focus.
    cancel->hide();
    // Sent while the button is hidden. The count is checked once, after the disabled case, and
    // covers both presses.
    Key(edit, Qt::Key_Escape);
    cancel->show();
    cancel->setEnabled(false);
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    // Visible and enabled again, so only the cleared Cancel flag can keep the next Escape from
    // clicking.
    cancel->setEnabled(true);
    cancel->SetCancel(false);
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
}

TEST(LXButton, EnterClicksTheFocusedOrTheDefaultButton)
{
    QWidget w;
    auto* edit = new QLineEdit(&w);
    auto* ok = new TLXButton(QStringLiteral("OK"), &w);
    auto* other = new TLXButton(QStringLiteral("Andere"), &w);
    ok->move(0, 40);
    other->move(100, 40);
    QStringList clicked;
    ok->OnClick = [&](TLXButton*) { clicked << QStringLiteral("ok"); };
    other->OnClick = [&](TLXButton*) { clicked << QStringLiteral("other"); };
    ASSERT_TRUE(Activate(&w));

    edit->setFocus();
    // No button is the default yet, so Enter in the edit field clicks nothing.
    Key(edit, Qt::Key_Return);
    EXPECT_TRUE(clicked.isEmpty());
    ok->SetDefault(true);
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(clicked, QStringList { QStringLiteral("ok") });

    // The focused button takes Enter, not the default one.
    other->setFocus();
    // Key_Enter is the keypad's key and Key_Return the main one; both have to click.
    Key(other, Qt::Key_Enter);
    EXPECT_EQ(clicked, (QStringList { QStringLiteral("ok"), QStringLiteral("other") }));

    // Space: pressed while held, clicks on release.
    Key(other, Qt::Key_Space);
    EXPECT_EQ(other->State(), lbsDown);
    // The release adds the third entry to the list, after "ok" and the Enter click on this button.
    Key(other, Qt::Key_Space, Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_EQ(clicked.size(), 3);
    EXPECT_EQ(other->State(), lbsFocus);
}

TEST(LXButton, ClickGivesTheDialogItsModalResultBeforeOnClick)
{
    QDialog dlg;
    auto* b = new TLXButton(QStringLiteral("OK"), &dlg);
    b->SetModalResult(mrOk);
    // -1 would remain if OnClick never ran, so a missing call cannot pass for a result.
    int resultSeen = -1;
    // Reads the result inside the handler, which proves that it was set before OnClick was called.
    b->OnClick = [&](TLXButton*) { resultSeen = dlg.result(); };
    dlg.show();
    Mouse(b, QEvent::MouseButtonPress, QPoint(3, 3));
    Mouse(b, QEvent::MouseButtonRelease, QPoint(3, 3));
    EXPECT_EQ(resultSeen, int(mrOk));
    EXPECT_FALSE(dlg.isVisible());

    // Without a modal result the dialog stays.
    QDialog dlg2;
    auto* c = new TLXButton(QStringLiteral("Weiter"), &dlg2);
    dlg2.show();
    // Clicks from code, without mouse events; with no modal result set, the dialog is left open.
    c->Click();
    EXPECT_TRUE(dlg2.isVisible());
}
