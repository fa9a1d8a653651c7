#pragma once
// Hot spots: rectangular, clickable regions of a picture, each with a text, a
// kind and a tooltip, and an owning list of them that is stored in a
// configuration file as numbered sections (prefix + 1-based position, e.g.
// HotSpot1, HotSpot2, ...) with the keys "Area" ("left,top,right,bottom"),
// "Data", "DataType" ("hsdMsg", "hsdURL", "hsdFile") and "Hint".

#include "CustomIniFile.h"
#include "LxIni.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// What a hot spot does when clicked: show Data in a message, open it as an
// address, or open it as a file.
enum TLxHotSpotDataType { hsdMsg, hsdURL, hsdFile };

// The enumerator's name, "hsdMsg", "hsdURL" or "hsdFile".
QString LxHotSpotDataTypeToStr(TLxHotSpotDataType DataType);
// The enumerator whose name equals Text ignoring case, else Default.
TLxHotSpotDataType StrToLxHotSpotDataType(const QString& Text, TLxHotSpotDataType Default);

// "left,top,right,bottom" and back. A text that is not exactly four whole
// decimal numbers reads as the empty area 0,0,0,0.
QString LxHotSpotAreaToStr(const QRect& Area);
QRect StrToLxHotSpotArea(const QString& Text);

class TLxHotSpot {
public:
    TLxHotSpot() = default;
    TLxHotSpot(const QRect& Area, const QString& Data);
    virtual ~TLxHotSpot();
    TLxHotSpot(const TLxHotSpot&) = delete;
    TLxHotSpot& operator=(const TLxHotSpot&) = delete;

    // Client pixels of the picture; all four edges belong to the area (its
    // right() and bottom() are the last pixels inside).
    QRect Area() const { return FArea; }
    void SetArea(const QRect& Value) { FArea = Value; }
    // The message text, address or file, by DataType.
    QString Data() const { return FData; }
    void SetData(const QString& Value) { FData = Value; }
    // The tooltip while the pointer is over the hot spot.
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    TLxHotSpotDataType DataType() const { return FDataType; }
    void SetDataType(TLxHotSpotDataType Value) { FDataType = Value; }

    // left <= x <= right and top <= y <= bottom.
    bool Contains(const QPoint& Point) const;

    // Reads the four keys of Section, with their defaults when missing.
    virtual void LoadFromIni(TCustomIniFile& Ini, const QString& Section);
    // Writes "Area", "Data", "DataType" and "Hint".
    virtual void SaveToIni(TCustomIniFile& Ini, const QString& Section) const;
    // Empties Area and Data (Hint and DataType stay).
    void Clear();
    // Copies Area and Data (not Hint, not DataType).
    virtual void Assign(const TLxHotSpot& Source);
    // A new, empty object of the same class (for copying lists).
    virtual std::unique_ptr<TLxHotSpot> NewInstance() const { return std::make_unique<TLxHotSpot>(); }

private:
    QRect FArea = QRect(QPoint(0, 0), QPoint(0, 0));
    QString FData;
    QString FHint;
    TLxHotSpotDataType FDataType = hsdMsg;
};

// A list of objects of T (TLxHotSpot or a class derived from it). It owns its
// items unless OwnsObjects is switched off; it loads from and saves to
// numbered sections of a configuration file.
template <typename T> class TLxTypedObjectList {
public:
    // Lets the host supply an item of its own class while loading; leaving
    // Item empty gives a plain T.
    using TCreateItemFromIni = std::function<void(TLxTypedObjectList* Sender, T*& Item)>;
    // Negative, zero or positive as Item1 sorts before, with or after Item2.
    using TSortCompareMethod = std::function<int(const T* Item1, const T* Item2)>;

    TLxTypedObjectList() = default;
    virtual ~TLxTypedObjectList() { Clear(); }
    TLxTypedObjectList(const TLxTypedObjectList&) = delete;
    TLxTypedObjectList& operator=(const TLxTypedObjectList&) = delete;

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
    TCreateItemFromIni OnCreateItemFromIni;
    TSortCompareMethod OnCompare;

    int Count() const { return int(FItems.size()); }
    // The item at Index; nullptr outside the list.
    T* Items(int Index) const { return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr; }
    T* operator[](int Index) const { return Items(Index); }
    int IndexOf(const T* Item) const
    {
        const auto it = std::find(FItems.begin(), FItems.end(), Item);
        return it == FItems.end() ? -1 : int(it - FItems.begin());
    }

    // Appends Item (taken over when owning); returns its index.
    virtual int Add(T* Item)
    {
        FItems.push_back(Item);
        return Count() - 1;
    }
    void Insert(int Index, T* Item) { FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), Item); }
    void Exchange(int Index1, int Index2)
    {
        if (Items(Index1) && Items(Index2))
            std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
    }

    // Empties the list, freeing the items when owning.
    void Clear()
    {
        std::vector<T*> old;
        old.swap(FItems);
        if (FOwnsObjects)
            for (T* i : old)
                delete i;
    }
    // Takes every item out, last to first, without freeing any.
    void ClearNoFree()
    {
        while (!FItems.empty())
            FItems.pop_back();
    }
    // Takes Item out (freed when owning); Remove returns its former index.
    void Delete(T* Item) { Remove(Item); }
    int Remove(T* Item)
    {
        const int i = IndexOf(Item);
        if (i >= 0)
            Delete(i);
        return i;
    }
    void Delete(int Index)
    {
        T* item = Items(Index);
        if (!item)
            return;
        FItems.erase(FItems.begin() + Index);
        if (FOwnsObjects)
            delete item;
    }
    // Takes Item out without freeing it; the caller owns it then.
    T* Extract(T* Item)
    {
        const int i = IndexOf(Item);
        if (i < 0)
            return nullptr;
        FItems.erase(FItems.begin() + i);
        return Item;
    }

    bool CanMoveUp(const T* Item) const { return IndexOf(Item) > 0; }
    bool CanMoveDown(const T* Item) const
    {
        const int i = IndexOf(Item);
        return i >= 0 && i < Count() - 1;
    }
    void MoveUp(const T* Item)
    {
        if (CanMoveUp(Item)) {
            const int i = IndexOf(Item);
            Exchange(i, i - 1);
        }
    }
    void MoveDown(const T* Item)
    {
        if (CanMoveDown(Item)) {
            const int i = IndexOf(Item);
            Exchange(i, i + 1);
        }
    }

    // Sorts by OnCompare (nothing without it). Items that compare equal keep
    // their order, and a comparison that contradicts itself cannot run the
    // sort out of the list.
    void Sort()
    {
        if (!OnCompare || FItems.empty())
            return;
        std::stable_sort(FItems.begin(), FItems.end(), [this](const T* a, const T* b) { return OnCompare(a, b) < 0; });
    }

    // Empties this list and appends a copy of each of Source's items, each of
    // its item's own class, copied through Assign.
    void Assign(const TLxTypedObjectList& Source)
    {
        if (&Source == this)
            return;
        Clear();
        for (const T* s : Source.FItems) {
            std::unique_ptr<TLxHotSpot> copy = s->NewInstance();
            copy->Assign(*s);
            Add(static_cast<T*>(copy.release()));
        }
    }

    // Empties the list and reads the sections Prefix1, Prefix2, ... up to the
    // first missing number.
    virtual void LoadFromIni(TCustomIniFile& Ini, const QString& SectionPrefix)
    {
        Clear();
        for (int n = 1;; ++n) {
            const QString section = SectionPrefix + QString::number(n);
            if (!Ini.SectionExists(section))
                break;
            T* item = nullptr;
            if (OnCreateItemFromIni)
                OnCreateItemFromIni(this, item);
            if (!item)
                item = new T;
            Add(item);
            item->LoadFromIni(Ini, section);
        }
    }
    void LoadFromIni(const QString& IniFileName, const QString& SectionPrefix, TLxIniFormat Format)
    {
        TLxIni ini(IniFileName, Format);
        LoadFromIni(ini, SectionPrefix);
    }

    // Erases every section named Prefix followed by a whole number, then
    // writes the items to Prefix1, Prefix2, ... in list order. Other sections
    // that merely begin with Prefix stay.
    virtual void SaveToIni(TCustomIniFile& Ini, const QString& SectionPrefix) const
    {
        QStringList sections;
        Ini.ReadSections(sections);
        for (qsizetype i = sections.size() - 1; i >= 0; --i)
            if (IsNumberedSection(sections[i], SectionPrefix))
                Ini.EraseSection(sections[i]);
        for (int i = 0; i < Count(); ++i)
            FItems[size_t(i)]->SaveToIni(Ini, SectionPrefix + QString::number(i + 1));
    }
    // Writes the file when the configuration object is freed.
    void SaveToIni(const QString& IniFileName, const QString& SectionPrefix, TLxIniFormat Format) const
    {
        TLxIni ini(IniFileName, Format);
        SaveToIni(ini, SectionPrefix);
    }

    // Whether Section is Prefix (letter case ignored) followed by a whole
    // number without blanks.
    static bool IsNumberedSection(const QString& Section, const QString& Prefix)
    {
        if (!Section.startsWith(Prefix, Qt::CaseInsensitive))
            return false;
        QStringView rest = QStringView(Section).mid(Prefix.size());
        if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+')))
            rest = rest.mid(1);
        return !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    }

private:
    std::vector<T*> FItems;
    bool FOwnsObjects = true;
};

class TLxHotSpotList : public TLxTypedObjectList<TLxHotSpot> {
public:
    using TLxTypedObjectList<TLxHotSpot>::Add;
    // A hot spot with this area and data (kind hsdMsg, no hint); its index.
    int Add(const QRect& Area, const QString& Data);
    // The first hot spot in list order that contains the point, else -1:
    // of overlapping hot spots the earlier one wins.
    int IndexOfPoint(int X, int Y) const { return IndexOfPoint(QPoint(X, Y)); }
    int IndexOfPoint(const QPoint& Point) const;
};

// What a host does with a clicked hot spot: hsdMsg shows Data in an
// information message, hsdURL opens it as an address, hsdFile opens it as a
// document with the desktop's program for its type. Nothing is run through a
// command interpreter, and a file from the list is never started as a program.
void ExecuteLxHotSpot(const TLxHotSpot& HotSpot);
