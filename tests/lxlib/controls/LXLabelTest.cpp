// The link label: fonts under the pointer, the command a click opens and the
// copy menu.
#include "controls/LXLabel.h"

#include "Fakes.h"
#include "shell/Shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>

#include "../UtilPrint.h"

#include <gtest/gtest.h>

namespace {

void Enter(QWidget* w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Both events use the same local point, near the top left corner by default, so the release stays
// on the label and counts as a click.
void LeftClick(QWidget* w, QPoint at = QPoint(2, 2))
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(LXLabel, StartsNavyUnderlinedWithHandCursor)
{
    TLXLabel l(QStringLiteral("Hilfe"));
    EXPECT_EQ(l.CurrentFont().Color, QColor(0, 0, 128));
    EXPECT_TRUE(l.font().underline());
    EXPECT_EQ(l.FontHover().Color, QColor(0, 0, 255));
    EXPECT_TRUE(l.FontHover().Font.underline());
    EXPECT_EQ(l.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(l.Hover());
    // Off by default, so a new label reacts to clicks without opening anything.
    EXPECT_FALSE(l.CommandEnabled());
    // A caption is text, not markup.
    EXPECT_EQ(l.textFormat(), Qt::PlainText);
}

TEST(LXLabel, HoverSwapsFontsAndReportsAfterwards)
{
    QWidget bar;
    bar.setStyleSheet(QString());
    TLXLabel l(QStringLiteral("Beenden"), &bar);
    // A copy is changed and handed back; editing the copy alone would not touch the label.
    TLXFont normal = l.FontNormal();
    normal.Color = Qt::white;
    l.SetFontNormal(normal); // applied at once
    EXPECT_EQ(l.CurrentFont().Color, QColor(Qt::white));
    TLXFont hover = normal;
    hover.Font.setBold(true);
    l.SetFontHover(hover); // only copied
    EXPECT_FALSE(l.font().bold());

    QStringList seen;
    // Each handler notes whether the label is bold at that moment, so the list shows that the font
    // was swapped before the call. A bool prints as 1 or 0.
    l.OnMouseEnter = [&](TLXLabel* s) { seen << QStringLiteral("enter bold=%1").arg(s->font().bold()); };
    l.OnMouseExit = [&](TLXLabel* s) { seen << QStringLiteral("exit bold=%1").arg(s->font().bold()); };
    Enter(&l);
    EXPECT_TRUE(l.font().bold());
    Leave(&l);
    EXPECT_FALSE(l.font().bold());
    EXPECT_EQ(seen, (QStringList { QStringLiteral("enter bold=1"), QStringLiteral("exit bold=0") }));
}

TEST(LXLabel, WithoutHoverThePointerChangesNothing)
{
    TLXLabel l(QStringLiteral("Info über"));
    TLXFont hover = l.FontHover();
    // Makes the hover font clearly different, so an unwanted swap could not go unnoticed.
    hover.Font.setBold(true);
    l.SetFontHover(hover);
    l.SetHover(false);
    const TLXFont before = l.CurrentFont();
    Enter(&l);
    EXPECT_EQ(l.CurrentFont(), before);
    Leave(&l);
    EXPECT_EQ(l.CurrentFont(), before);
}

TEST(LXLabel, FollowsTheParentsFamilyAndSizeButKeepsItsStyle)
{
    QWidget parent;
    QFont pf(QStringLiteral("DejaVu Serif"));
    pf.setPixelSize(21);
    parent.setFont(pf);
    TLXLabel l(QStringLiteral("x"), &parent);
    // The parent's size is taken over on construction, for the hover font as well as the normal
    // one.
    EXPECT_EQ(l.font().pixelSize(), 21);
    EXPECT_EQ(l.FontHover().Font.pixelSize(), 21);

    pf.setPixelSize(13);
    // A later change of the parent's font reaches the existing label too, while its underline and
    // colour stay its own.
    parent.setFont(pf);
    EXPECT_EQ(l.font().pixelSize(), 13);
    EXPECT_EQ(l.FontNormal().Font.pixelSize(), 13);
    EXPECT_TRUE(l.font().underline());
    EXPECT_EQ(l.CurrentFont().Color, QColor(0, 0, 128));

    // Cuts the link to the parent: its size goes to 30, but the label's normal font stays at 13.
    l.SetParentFontFix(false);
    pf.setPixelSize(30);
    parent.setFont(pf);
    EXPECT_EQ(l.FontNormal().Font.pixelSize(), 13);
}

TEST(LXLabel, ClickOpensCommandOrCaptionAsAddressOnlyWhenEnabled)
{
    // Neither fake is passed to the label. Both are declared before it and so outlive it.
    TRecordingShell shell;
    TFakeMessageBoxes boxes;
    TLXLabel l(QStringLiteral("https://www.arkwell.de/movendo"));
    // Gives the later release at x = 500 a place clearly outside the label, and the clicks at (2,
    // 2) one inside.
    l.resize(200, 20);
    int clicks = 0;
    l.OnClick = [&](TLXLabel*) { ++clicks; };

    LeftClick(&l);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(shell.Opened.isEmpty()); // command not enabled

    l.SetCommandEnabled(true);
    // No command is set, so the caption itself serves as the address.
    LeftClick(&l);
    EXPECT_EQ(shell.Opened, QStringList { QStringLiteral("https://www.arkwell.de/movendo") });

    // A command, once set, takes precedence over the caption.
    l.SetCommand(QStringLiteral("mailto:info@arkwell.de"));
    LeftClick(&l);
    EXPECT_EQ(shell.Opened.last(), QStringLiteral("mailto:info@arkwell.de"));

    // Something that is no address is never run as a command line.
    l.SetCommand(QStringLiteral("rm -rf ~; echo"));
    LeftClick(&l);
    // The text is neither started nor opened: Opened keeps its two earlier entries and one message
    // appears instead. OnClick still ran, which makes four clicks so far.
    EXPECT_TRUE(shell.Started.isEmpty());
    EXPECT_EQ(shell.Opened.size(), 2);
    EXPECT_EQ(boxes.Shown.size(), 1u); // the German "could not be opened" message
    EXPECT_EQ(clicks, 4);

    // A release outside the label is no click.
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&l, &press);
    // The press was on the label but the release is not, so the count stays at 4.
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(500, 2), QPointF(500, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&l, &release);
    EXPECT_EQ(clicks, 4);
}

TEST(LXLabel, CopyMenuCopiesTheCaption)
{
    TLXLabel l(QStringLiteral("info@arkwell.de"));
    EXPECT_EQ(l.PopupMenu(), nullptr);
    l.SetCopyMenu(true);
    // Stops here if there is no menu, because the following lines dereference it.
    ASSERT_NE(l.PopupMenu(), nullptr);
    ASSERT_EQ(l.PopupMenu()->actions().size(), 1);
    QAction* copy = l.PopupMenu()->actions().first();
    EXPECT_EQ(copy->text(), QStringLiteral("Kopieren"));
    // Renames the existing action: the pointer fetched before shows the new text.
    l.SetCopyMenuCaption(QStringLiteral("Adresse kopieren"));
    EXPECT_EQ(copy->text(), QStringLiteral("Adresse kopieren"));

    // Emptied first, so text left from earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("info@arkwell.de"));

    // Switching the copy menu off takes the whole menu away again, back to the null of a new
    // label.
    l.SetCopyMenu(false);
    EXPECT_EQ(l.PopupMenu(), nullptr);
}
