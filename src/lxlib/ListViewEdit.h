#pragma once
// TListViewEditBase: the part of a list view's edit controller that tells a
// real check-box toggle from every other change of an item (its caption,
// its data, the selection). The list reports the item about to change
// (ItemWasChecked) and, after the change, asks whether its check state
// moved (CheckedChanged). Items are opaque here; the widget part
// (TListViewEdit, LxListView.h) passes its list view's items.

class TListViewEditBase {
public:
    virtual ~TListViewEditBase() = default;

    // The controller works only while enabled; a disabled one reports no toggle.
    bool Enabled = true;
    // The check state of the item that was about to change.
    bool CheckedOld = false;

    // Item about to change (nullptr: none, nothing is stored).
    void ItemWasChecked(const void* Item, bool Checked)
    {
        if (Item)
            CheckedOld = Checked;
    }
    // True when Item is given and its check state now differs from the one
    // stored before the change.
    bool CheckedChanged(const void* Item, bool Checked) const
    {
        return Enabled && Item && Checked != CheckedOld;
    }
};
