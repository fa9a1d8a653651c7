// The checked list view and its edit controller: only a real check-box
// toggle counts as a change of the check mark.
#include "controls/LxListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTest>

namespace {

// Where the check box of an item is on the screen of the list.
QPoint CheckBoxPos(TLxListView& Lv, QTreeWidgetItem* Item)
{
    const QRect r = Lv.visualItemRect(Item);
    const int margin = Lv.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Lv) + 1;
    const int w = Lv.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &Lv);
    return { r.left() + margin + w / 2, r.center().y() };
}

struct TListFixture {
    TLxListView Lv;
    TListViewEdit Lve;
    QStringList Toggles; // captions of items whose check box was toggled
    int Changes = 0;

    explicit TListFixture(const QStringList& Captions)
    {
        Lv.setColumnCount(1);
        for (const QString& c : Captions) {
            auto* item = new TLxListViewItem;
            item->setText(0, c);
            item->SetChecked(false);
            Lv.addTopLevelItem(item);
        }
        Lve.SetListView(&Lv);
        QObject::connect(&Lv, &TLxListView::ItemChanging, [this](QTreeWidgetItem* Item) { Lve.ItemWasChecked(Item); });
        QObject::connect(&Lv, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* Item, int) {
            ++Changes;
            if (Lve.CheckedChanged(Item))
                Toggles << Item->text(0);
        });
        Lv.resize(300, 200);
        Lv.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Lv));
    }
};

TEST(ListViewEdit, OnlyACheckBoxToggleIsReportedAsACheckChange)
{
    TListFixture f({ QStringLiteral("Eins"), QStringLiteral("Zwei") });
    QTreeWidgetItem* first = f.Lv.topLevelItem(0);

    // Clicking the caption selects the row: no toggle.
    QTest::mouseClick(f.Lv.viewport(), Qt::LeftButton, {}, f.Lv.visualItemRect(first).center());
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(f.Toggles.isEmpty());

    // The check box: a toggle, and another one back.
    QTest::mouseClick(f.Lv.viewport(), Qt::LeftButton, {}, CheckBoxPos(f.Lv, first));
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    QTest::keyClick(&f.Lv, Qt::Key_Space);
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.Toggles, (QStringList { QStringLiteral("Eins"), QStringLiteral("Eins") }));

    // A caption and a data change of a checked item: changes, no toggles.
    f.Toggles.clear();
    first->setCheckState(0, Qt::Checked);
    const int before = f.Changes;
    first->setText(0, QStringLiteral("Eins neu"));
    first->setData(0, Qt::UserRole, 42);
    EXPECT_EQ(f.Changes, before + 2);
    EXPECT_EQ(f.Toggles, (QStringList { QStringLiteral("Eins") }));

    // Flags change without an announcement: no toggle, for the item that
    // was toggled last and for any other.
    f.Toggles.clear();
    QTreeWidgetItem* second = f.Lv.topLevelItem(1);
    QTest::mouseClick(f.Lv.viewport(), Qt::LeftButton, {}, CheckBoxPos(f.Lv, first));
    EXPECT_EQ(f.Toggles, (QStringList { QStringLiteral("Eins neu") }));
    const int changes = f.Changes;
    first->setFlags(first->flags() & ~Qt::ItemIsEnabled);
    first->setFlags(first->flags() | Qt::ItemIsEnabled);
    second->setFlags(second->flags() & ~Qt::ItemIsSelectable);
    EXPECT_GT(f.Changes, changes) << "the list reports flag changes";
    EXPECT_EQ(f.Toggles, (QStringList { QStringLiteral("Eins neu") }));
    QTest::mouseClick(f.Lv.viewport(), Qt::LeftButton, {}, CheckBoxPos(f.Lv, second));
    EXPECT_EQ(f.Toggles, (QStringList { QStringLiteral("Eins neu"), QStringLiteral("Zwei") }));
}

TEST(ListViewEdit, NoItemAndADisabledControllerReportNothing)
{
    TListViewEditBase lve;
    lve.ItemWasChecked(nullptr, true);
    EXPECT_FALSE(lve.CheckedOld) << "nothing stored without an item";
    EXPECT_FALSE(lve.CheckedChanged(nullptr, true));
    int item = 0;
    lve.ItemWasChecked(&item, false);
    EXPECT_TRUE(lve.CheckedChanged(&item, true));
    lve.Enabled = false;
    EXPECT_FALSE(lve.CheckedChanged(&item, true));
}

TEST(ListViewEdit, ForgetsAListViewThatIsDestroyed)
{
    TListViewEdit lve;
    {
        TLxListView lv;
        lve.SetListView(&lv);
        EXPECT_EQ(lve.ListView(), &lv);
    }
    EXPECT_EQ(lve.ListView(), nullptr);
}

TEST(LxListView, SortsByCaptionIgnoringCase)
{
    TListFixture f({ QStringLiteral("zehen"), QStringLiteral("Augen"), QStringLiteral("Übung"),
        QStringLiteral("atmen"), QStringLiteral("Nacken") });
    f.Lv.sortItems(0, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < f.Lv.topLevelItemCount(); ++i)
        order << f.Lv.topLevelItem(i)->text(0);
    EXPECT_EQ(order.mid(0, 3), (QStringList { QStringLiteral("atmen"), QStringLiteral("Augen"), QStringLiteral("Nacken") }));
    EXPECT_LT(order.indexOf(QStringLiteral("Nacken")), order.indexOf(QStringLiteral("zehen")));
}

} // namespace
