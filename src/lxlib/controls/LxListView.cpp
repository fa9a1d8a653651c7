/*
 * Sets up a tree widget as a flat list and lets its items announce a change before it is stored.
 * setData emits ItemChanging first, so a handler still sees the old check state; the edit
 * controller's overloads read that state from column 0.
 */
#include "LxListView.h"

#include <QHeaderView>

TLxListViewItem::TLxListViewItem(int Type)
    : QTreeWidgetItem(Type)
{
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
}

void TLxListViewItem::setData(int Column, int Role, const QVariant& Value)
{
    // An item outside such a list just stores the value.
    if (auto* lv = qobject_cast<TLxListView*>(treeWidget()))
        emit lv->ItemChanging(this);
    QTreeWidgetItem::setData(Column, Role, Value);
}

bool TLxListViewItem::operator<(const QTreeWidgetItem& Other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QString a = text(column);
    const QString b = Other.text(column);
    const int c = QString::localeAwareCompare(a.toLower(), b.toLower());
    // Captions that differ only in case, such as "abc" and "ABC", still get a fixed order.
    return c != 0 ? c < 0 : a < b;
}

TLxListView::TLxListView(QWidget* Parent)
    : QTreeWidget(Parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
}

// The cast is unchecked: add only TLxListViewItem objects to this list.
TLxListViewItem* TLxListView::Item(int Index) const { return static_cast<TLxListViewItem*>(topLevelItem(Index)); }

TLxListViewItem* TLxListView::Selected() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : static_cast<TLxListViewItem*>(items.front());
}

TListViewEdit::TListViewEdit(QObject* Owner)
    : QObject(Owner)
{
}

void TListViewEdit::ItemWasChecked(QTreeWidgetItem* Item)
{
    // A null item counts as unchecked.
    ItemWasChecked(Item, Item && Item->checkState(0) == Qt::Checked);
}

bool TListViewEdit::CheckedChanged(QTreeWidgetItem* Item)
{
    return CheckedChanged(Item, Item && Item->checkState(0) == Qt::Checked);
}
