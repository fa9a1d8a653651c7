#pragma once
// TListViewEditBase: the part of a list view's edit controller that tells a
// real check-box toggle from every other change of an item (its caption,
// its data, its flags, the selection). The list reports the item about to
// change (ItemWasChecked) and, after the change, asks whether its check
// state moved (CheckedChanged). Items are opaque here; the widget part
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
        if (!Item)
            return;
        FItem = Item;
        CheckedOld = Checked;
    }
    // True when Item is the one stored before the change and its check state
    // now differs from the stored one. The answer uses up what was stored:
    // a change that was not announced (a list reports a change of an item's
    // flags without one) is no toggle, whatever item came before.
    bool CheckedChanged(const void* Item, bool Checked)
    {
        const bool changed = Enabled && Item && Item == FItem && Checked != CheckedOld;
        if (Item == FItem)
            FItem = nullptr;
        return changed;
    }

private:
    const void* FItem = nullptr;
};
