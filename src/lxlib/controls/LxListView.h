#pragma once
// The checked list view of the program's windows (a QTreeWidget in report
// style) and its edit controller.
//
// TLxListView reports an item before it changes (ItemChanging) as well as
// after (itemChanged), so that TListViewEdit can tell whether a change was
// a real check-box toggle. Its items (TLxListViewItem) carry a data pointer
// like the platform's list items and sort by caption, ignoring case, in the
// user's language.

#include "ListViewEdit.h"

#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class TLxListViewItem : public QTreeWidgetItem {
public:
    explicit TLxListViewItem(int Type = UserType);

    // What the item stands for; not owned.
    void* Data = nullptr;

    bool Checked() const { return checkState(0) == Qt::Checked; }
    void SetChecked(bool Value) { setCheckState(0, Value ? Qt::Checked : Qt::Unchecked); }

    void setData(int Column, int Role, const QVariant& Value) override;
    bool operator<(const QTreeWidgetItem& Other) const override;
};

class TLxListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TLxListView(QWidget* Parent = nullptr);

    TLxListViewItem* Item(int Index) const;
    TLxListViewItem* Selected() const; // the first selected item or nullptr

signals:
    // Item is about to change (any role of any column).
    void ItemChanging(QTreeWidgetItem* Item);

private:
    friend class TLxListViewItem;
};

// The edit controller of a checked list view. This program uses only the
// check-toggle tracking: the list view's changing handler calls
// ItemWasChecked, its change handler acts only when CheckedChanged answers
// true.
class TListViewEdit : public QObject, public TListViewEditBase {
    Q_OBJECT
public:
    explicit TListViewEdit(QObject* Owner = nullptr);

    // The list view; forgotten when it is destroyed.
    QTreeWidget* ListView() const { return FListView; }
    void SetListView(QTreeWidget* Value) { FListView = Value; }

    using TListViewEditBase::CheckedChanged;
    using TListViewEditBase::ItemWasChecked;
    void ItemWasChecked(QTreeWidgetItem* Item);
    bool CheckedChanged(QTreeWidgetItem* Item);

private:
    QPointer<QTreeWidget> FListView;
};
