#pragma once
// Catalogue entries and the lists that own them.
//
// An entry (TExercise) is a media file (picture, web page, flash file or
// music) with an optional sidecar INI file beside it that gives its title,
// category and text, or a sidecar alone. A TExerciseList owns the entries of
// one kind, builds itself from a folder tree, keeps the user's selection in
// the settings file and hands out the selected entries in a random order
// that persists across restarts: every selected entry comes once before any
// comes again.

#include "MvdUtil.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TCustomIniFile;

enum TExerciseType { etSound, etActivePause, etEyeRelaxing, etVitalizer, etFitnessTip };

// The section of a sidecar file.
inline constexpr char16_t MVD_EXERCISE_SECTION[] = u"MvdExercise";
// The ending of an icon's name without extension (Neck_icon.bmp).
inline constexpr char16_t ICON_SUFFIX[] = u"_icon";

class TExercise : public TPersistent {
public:
    TExercise() = default;
    ~TExercise() override = default;
    TExercise(const TExercise&) = delete;
    TExercise& operator=(const TExercise&) = delete;

    // Reads the sidecar file FileName (nothing is written back) into
    // Caption, Category, Text, Timer and FullScreen; keys that are missing,
    // or a file that is missing or cannot be read, give the defaults.
    // Returns whether the file has the section "MvdExercise".
    bool LoadFromFile(const QString& FileName, const QString& DefaultCategory);

    QString ClassName() const override { return QStringLiteral("TExercise"); }
    // From another TExercise copies Active, FileName, Caption, Category and
    // IsFromUser only; any other source raises EConvertError.
    void Assign(const TPersistent* Source) override;
    void Assign(const TExercise& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    const QString& Category() const { return FCategory; }
    void SetCategory(const QString& Value) { FCategory = Value; }
    const QString& ID() const { return FID; }
    void SetID(const QString& Value) { FID = Value; }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    const QString& IconFile() const { return FIconFile; }
    void SetIconFile(const QString& Value) { FIconFile = Value; }
    bool Timer() const { return FTimer; }
    void SetTimer(bool Value) { FTimer = Value; }
    bool FullScreen() const { return FFullScreen; }
    void SetFullScreen(bool Value) { FFullScreen = Value; }
    TExerciseType ExerciseType() const { return FExerciseType; }
    void SetExerciseType(TExerciseType Value) { FExerciseType = Value; }
    const QString& InstructionsSoundFileName() const { return FInstructionsSoundFileName; }
    void SetInstructionsSoundFileName(const QString& Value) { FInstructionsSoundFileName = Value; }
    bool IsFromUser() const { return FIsFromUser; }
    void SetIsFromUser(bool Value) { FIsFromUser = Value; }

private:
    friend class TExerciseList;
    // LoadFromFile for a file the caller knows to be a regular file (or,
    // with IsRegularFile false, to be missing).
    bool ReadSidecar(const QString& FileName, const QString& DefaultCategory, bool IsRegularFile);

    bool FActive = false;
    QString FCaption;
    QString FFileName;
    QString FCategory;
    QString FID;
    QString FText;
    QString FIconFile;
    bool FTimer = false;
    bool FFullScreen = false;
    TExerciseType FExerciseType = etSound;
    QString FInstructionsSoundFileName;
    bool FIsFromUser = false;
};

// The player asks for the next exercise of a kind: the handler replaces
// AExercise with it, or leaves it unchanged when there is none.
using TGetExerciseEvent = std::function<void(QObject* Sender, TExerciseType ExerciseType, TExercise*& AExercise)>;

// An entry's identity: the sidecar's full path without extension, every "="
// written as "-" (so it can serve as a key in a settings file).
QString GetID(const QString& SidecarFileName);

class TExerciseList {
public:
    TExerciseList() = default;
    TExerciseList(const TExerciseList&) = delete;
    TExerciseList& operator=(const TExerciseList&) = delete;

    int Count() const { return int(FItems.size()); }
    TExercise* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    TExercise* operator[](int Index) const { return Items(Index); }
    // Takes ownership; returns the new item's index.
    int Add(std::unique_ptr<TExercise> Item);
    // Appends a copy (made by Assign) of every item of ExerciseList.
    void Add(const TExerciseList& ExerciseList);
    void Delete(int Index);
    void Clear();

    // The queue of IDs still to come in this cycle; the next is taken from
    // its end. Duplicates are allowed; IDs compare without letter case.
    const QStringList& Order() const { return FOrder; }
    QStringList& Order() { return FOrder; }
    void SetOrder(const QStringList& Value) { FOrder = Value; }

    // Appends the entries found under Dir (the list is not cleared first).
    // Extensions: ";"-separated file masks. IniName: the settings file with
    // the selection flags (section Section) and the queue (Section +
    // ".Order"); empty means every entry is selected and the queue starts
    // empty. A Dir that is not a folder changes nothing.
    void LoadFromDir(const QString& Dir, const QString& Extensions, const QString& DefaultCategory,
        const QString& IniName, const QString& Section, TExerciseType ExerciseType, bool IsFromUser);
    // The same with the settings file already open (it is only read), so a
    // whole catalogue reads it once.
    void LoadFromDir(const QString& Dir, const QString& Extensions, const QString& DefaultCategory,
        TCustomIniFile& Settings, const QString& Section, TExerciseType ExerciseType, bool IsFromUser);

    // The index of the next selected entry, or -1 when nothing is selected
    // or the queue names an entry that no longer exists (it is consumed).
    int GetNextExerciseIndex();
    // The first item whose ID is spelt exactly as ID, else the first whose
    // ID equals it with letter case ignored, else -1.
    int IndexOfID(const QString& ID) const;
    // The user has just selected the entry: it joins the current cycle at a
    // random place.
    void OrderAdd(const QString& ID);
    // The user has just deselected the entry: its first place in the queue
    // goes (spelt exactly as ID, else with letter case ignored).
    void OrderRemove(const QString& ID);
    // Rewrites the section Section with every entry's selection flag and
    // stores the queue in Section + ".Order". An ID that a settings file
    // cannot hold as it is (blanks at its ends, a line break, an "=") or
    // that differs from another entry's only in letter case is stored in an
    // escaped form that LoadFromDir reads back; other IDs as they are.
    void SaveActiveToIni(TCustomIniFile& Ini, const QString& Section) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TExercise>> FItems;
    QStringList FOrder;
};
