#include "ExerciseObj.h"

#include "FindFile.h"
#include "LXUtil.h"
#include "LXUtilIni.h"
#include "LxIni.h"
#include "LxMemIni.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <utility>

namespace {

const QString kSection = QString::fromUtf16(MVD_EXERCISE_SECTION);

// A sidecar holds a few lines; anything beyond this is not one.
constexpr qint64 kMaxSidecarSize = 256ll * 1024 * 1024;

// Path.toCaseFolded(), without the general case tables for ASCII and the
// Latin-1 letters (umlauts); anything else takes the general way.
QString FoldKey(const QString& Path)
{
    QString key = Path;
    char16_t* d = nullptr;
    for (qsizetype i = 0; i < Path.size(); ++i) {
        const char16_t c = Path[i].unicode();
        if (c >= 0x80 && (c < 0xC0 || c == 0xDF || c > 0xFF))
            return Path.toCaseFolded();
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            if (!d)
                d = reinterpret_cast<char16_t*>(key.data());
            d[i] = char16_t(c + 32);
        }
    }
    return key;
}

QString FolderOf(const QString& Path)
{
    const qsizetype i = Path.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : Path.left(i + 1);
}

// Every regular file of the searched tree by its name without regard to
// letter case, so that Neck.htm finds neck.INI, Neck_icon.BMP and NECK.mp3
// on a file system that tells letter case apart. Where several names in a
// folder differ only in letter case, the exact spelling wins, else the first
// in folder order. Kept per folder, so only the names are folded.
class TCaseIndex {
public:
    void AddFolder(const QString& Folder, const QStringList& Names)
    {
        const QString prefix = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
        FLast = nullptr; // the table may move
        TFolder& f = FFolders[prefix];
        f.First.reserve(Names.size());
        for (const QString& n : Names) {
            const QString key = FoldKey(n);
            if (f.First.contains(key))
                f.Others.insert(key, n);
            else
                f.First.insert(key, n);
        }
    }

    // The existing file that Path names (letter case ignored), or a null
    // string when there is none.
    QString Resolve(const QString& Path) const
    {
        const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QString();
        const QStringView prefix = QStringView(Path).left(slash + 1);
        if (!FLast || prefix != FLastPrefix) {
            FLastPrefix = prefix.toString();
            const auto it = FFolders.constFind(FLastPrefix);
            FLast = it == FFolders.constEnd() ? &FNone : &*it;
        }
        const QString name = Path.mid(slash + 1);
        const QString key = FoldKey(name);
        const auto it = FLast->First.constFind(key);
        if (it == FLast->First.constEnd())
            return QString();
        if (*it == name || FLast->Others.contains(key, name))
            return Path;
        return FLastPrefix + *it;
    }

    // The existing spelling of Path, or Path itself when no such file exists.
    QString Spelling(const QString& Path) const
    {
        const QString r = Resolve(Path);
        return r.isNull() ? Path : r;
    }

private:
    struct TFolder {
        QHash<QString, QString> First;
        QMultiHash<QString, QString> Others;
    };
    QHash<QString, TFolder> FFolders;
    TFolder FNone;
    mutable const TFolder* FLast = nullptr;
    mutable QString FLastPrefix;
};

bool IsIni(const QString& Path) { return Path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive); }

// IDs are keys and values of the settings file, whose lines are trimmed,
// whose keys ignore letter case, and in which a line break, an "=" or a
// leading ";" or "[" change what a line means. An ID that cannot stand
// there as it is, and an ID that differs from another entry's only in
// letter case, is stored escaped: "*" (which begins no path), then the ID
// with every character that letter case could change, every character up
// to the blank, "%", "=" and the surrogate halves written as "%" and four
// lower-case hex digits of its UTF-16 code. The escaped form holds no
// character that letter case changes, so escaped keys never meet another
// key; ordinary IDs are stored exactly as before.
constexpr char16_t kEscapeMark = u'*';

bool NeedsEscape(const QString& ID)
{
    if (ID.isEmpty())
        return false;
    const char16_t first = ID.front().unicode();
    if (first <= u' ' || first == kEscapeMark || first == u';' || first == u'[' || ID.back().unicode() <= u' ')
        return true;
    for (QChar c : ID)
        if (c.unicode() < u' ' || c == u'=')
            return true;
    return false;
}

bool KeepsInEscape(char16_t c)
{
    return c > u' ' && c != u'%' && c != u'=' && c != 0x7F && !QChar::isSurrogate(c) && QChar::toCaseFolded(c) == c;
}

QString EscapeID(const QString& ID)
{
    QString out(1, QChar(kEscapeMark));
    out.reserve(ID.size() + 8);
    for (QChar c : ID) {
        if (KeepsInEscape(c.unicode()))
            out += c;
        else
            out += QStringLiteral("%%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString UnescapeID(const QString& Stored)
{
    if (!Stored.startsWith(QChar(kEscapeMark)))
        return Stored;
    QString out;
    out.reserve(Stored.size());
    for (qsizetype i = 1; i < Stored.size(); ++i) {
        bool ok = false;
        const uint code = Stored[i] == u'%' ? QStringView(Stored).mid(i + 1, 4).toUInt(&ok, 16) : 0;
        if (ok && i + 4 < Stored.size()) {
            out += QChar(char16_t(code));
            i += 4;
        } else {
            out += Stored[i];
        }
    }
    return out;
}

// The IDs of a list that differ from another ID of it only in letter case
// (folded); equal IDs (a page and a picture of one name) are no such pair.
QSet<QString> CaseTwins(const std::vector<std::unique_ptr<TExercise>>& Items)
{
    QHash<QString, QString> firstSpelling;
    QSet<QString> twins;
    for (const auto& e : Items) {
        const QString key = FoldKey(e->ID());
        const auto it = firstSpelling.constFind(key);
        if (it == firstSpelling.constEnd())
            firstSpelling.insert(key, e->ID());
        else if (*it != e->ID())
            twins.insert(key);
    }
    return twins;
}

QString StoredID(const QString& ID, const QSet<QString>& Twins)
{
    return NeedsEscape(ID) || (!Twins.isEmpty() && Twins.contains(FoldKey(ID))) ? EscapeID(ID) : ID;
}

// The selection flag of ID: under its escaped key when it needs one or was
// stored with one (it had a twin then), else under the ID itself.
bool ReadActive(TCustomIniFile& Settings, const QString& Section, const QString& ID)
{
    if (NeedsEscape(ID))
        return Settings.ReadBool(Section, EscapeID(ID), true);
    const QString escaped = EscapeID(ID);
    return Settings.ReadBool(Section, Settings.ValueExists(Section, escaped) ? escaped : ID, true);
}

} // namespace

// ---------------------------------------------------------------------------
// TExercise

bool TExercise::LoadFromFile(const QString& FileName, const QString& DefaultCategory)
{
    // Only a regular file is opened: a pipe or device would block or never end.
    return ReadSidecar(FileName, DefaultCategory, !FileName.isEmpty() && QFileInfo(FileName).isFile());
}

bool TExercise::ReadSidecar(const QString& FileName, const QString& DefaultCategory, bool IsRegularFile)
{
    FCaption.clear();
    FCategory = DefaultCategory;
    FText.clear();
    FTimer = false;
    FFullScreen = false;
    if (!IsRegularFile)
        return false;

    // A sidecar lies among the user's pictures: one that cannot be read, or
    // that is no text file at all, gives the defaults without a message (the
    // settings file's "Fehler beim Lesen" box speaks of the program's own
    // settings and would come once per broken file). Otherwise it is read as
    // UTF-16 with its mark; without a mark as UTF-8 when it is valid UTF-8
    // (as most editors save today), else in the 8-bit code page of the
    // older sidecars.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() > kMaxSidecarSize)
        return false;
    TLxMemIniFile ini(QString(), TLxIniEncoding::ieUtf16LE);
    if (!ini.LoadFromBytes(file.readAll(), nullptr, TLxMemIniFile::umUtf8IfValid))
        return false;
    FCaption = ini.ReadString(kSection, QStringLiteral("Title"), QString());
    FCategory = ini.ReadString(kSection, QStringLiteral("Category"), DefaultCategory);
    FText = ini.ReadString(kSection, QStringLiteral("Text"), QString());
    FTimer = ini.ReadBool(kSection, QStringLiteral("Timer"), false);
    FFullScreen = ini.ReadBool(kSection, QStringLiteral("FullScreen"), false);
    return ini.SectionExists(kSection);
}

void TExercise::Assign(const TPersistent* Source)
{
    const auto* other = dynamic_cast<const TExercise*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    if (other == this)
        return;
    FActive = other->FActive;
    FFileName = other->FFileName;
    FCaption = other->FCaption;
    FCategory = other->FCategory;
    FIsFromUser = other->FIsFromUser;
}

QString GetID(const QString& SidecarFileName)
{
    QString s = SidecarFileName;
    s.replace(QLatin1Char('='), QLatin1Char('-'));
    return DeleteFileExt(s);
}

// ---------------------------------------------------------------------------
// TExerciseList

int TExerciseList::Add(std::unique_ptr<TExercise> Item)
{
    FItems.push_back(std::move(Item));
    return Count() - 1;
}

void TExerciseList::Add(const TExerciseList& ExerciseList)
{
    // The count is taken first, so adding a list to itself doubles it once.
    const int n = ExerciseList.Count();
    FItems.reserve(FItems.size() + size_t(n));
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<TExercise>();
        e->Assign(*ExerciseList.Items(i));
        FItems.push_back(std::move(e));
    }
}

void TExerciseList::Delete(int Index) { FItems.erase(FItems.begin() + Index); }

void TExerciseList::Clear() { FItems.clear(); }

int TExerciseList::IndexOfID(const QString& ID) const
{
    // The exact spelling first: Neck.jpg and neck.jpg in one folder are
    // two exercises.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->ID() == ID)
            return i;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->ID().compare(ID, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TExerciseList::OrderAdd(const QString& ID) { FOrder.insert(RandomRange(0, int(FOrder.size())), ID); }

void TExerciseList::OrderRemove(const QString& ID)
{
    const qsizetype exact = FOrder.indexOf(ID);
    if (exact >= 0) {
        FOrder.removeAt(exact);
        return;
    }
    for (qsizetype i = 0; i < FOrder.size(); ++i)
        if (FOrder[i].compare(ID, Qt::CaseInsensitive) == 0) {
            FOrder.removeAt(i);
            return;
        }
}

int TExerciseList::GetNextExerciseIndex()
{
    if (FItems.empty())
        return -1;
    if (FOrder.isEmpty()) {
        // A new cycle: a uniformly random permutation of the selected IDs.
        // Shuffling while appending gives the same distribution as inserting
        // each at a random place, in linear time however many are selected.
        for (const auto& e : FItems) {
            if (!e->Active())
                continue;
            FOrder.append(e->ID());
            const qsizetype last = FOrder.size() - 1;
            const qsizetype j = RandomRange(0, int(last));
            if (j != last)
                FOrder.swapItemsAt(j, last);
        }
    }
    if (FOrder.isEmpty())
        return -1;
    return IndexOfID(FOrder.takeLast());
}

void TExerciseList::SaveActiveToIni(TCustomIniFile& Ini, const QString& Section) const
{
    const QSet<QString> twins = CaseTwins(FItems);
    Ini.EraseSection(Section);
    for (const auto& e : FItems)
        Ini.WriteBool(Section, StoredID(e->ID(), twins), e->Active());
    QStringList order;
    order.reserve(FOrder.size());
    for (const QString& id : FOrder)
        order << StoredID(id, twins);
    SL_SaveToIni(order, Ini, Section + QStringLiteral(".Order"));
}

void TExerciseList::LoadFromDir(const QString& Dir, const QString& Extensions, const QString& DefaultCategory,
    const QString& IniName, const QString& Section, TExerciseType ExerciseType, bool IsFromUser)
{
    if (Dir.isEmpty() || !QFileInfo(Dir).isDir())
        return;
    // Opened for reading only; an empty name gives an empty configuration.
    TLxIni settings(IniName);
    settings.SetSaveAtFree(false);
    LoadFromDir(Dir, Extensions, DefaultCategory, settings, Section, ExerciseType, IsFromUser);
}

void TExerciseList::LoadFromDir(const QString& Dir, const QString& Extensions, const QString& DefaultCategory,
    TCustomIniFile& Settings, const QString& Section, TExerciseType ExerciseType, bool IsFromUser)
{
    if (Dir.isEmpty() || !QFileInfo(Dir).isDir())
        return;
    // The hourglass until the end, also when the load fails.
    TBusyCursorGuard busy;

    FOrder.clear();

    TCaseIndex index;
    TFindFile ff;
    ff.Location = Dir;
    ff.FileMask = Extensions;
    ff.Subdirectories = true;
    // A saved page's pictures are part of the page, not exercises.
    ff.SkipPageFolders = true;
    ff.OnFolder = [&index](const QString& Folder, const QStringList& Names) { index.AddFolder(Folder, Names); };
    ff.Search();

    // Pass 1: the sidecars, until a media file claims one.
    QStringList inis;
    QHash<QString, qsizetype> iniIndex;
    for (const QString& f : ff.Files)
        if (IsIni(f)) {
            iniIndex.insert(f, inis.size());
            inis << f;
        }
    std::vector<bool> claimed(size_t(inis.size()), false);

    auto newEntry = [&](const QString& ID) {
        auto e = std::make_unique<TExercise>();
        e->SetExerciseType(ExerciseType);
        e->SetID(ID);
        e->SetIsFromUser(IsFromUser);
        e->SetActive(ReadActive(Settings, Section, ID));
        return e;
    };

    // Pass 2: the media files, each with its sidecar if there is one.
    for (const QString& f : ff.Files) {
        if (IsIni(f))
            continue;
        const QString base = DeleteFileExt(f);
        if (base.endsWith(QString::fromUtf16(ICON_SUFFIX), Qt::CaseInsensitive))
            continue;
        const QString sidecar = ChangeFileExtLX(f, QStringLiteral(".ini"));
        const QString existing = index.Resolve(sidecar);
        if (!existing.isNull()) {
            const auto it = iniIndex.constFind(existing);
            if (it != iniIndex.constEnd())
                claimed[size_t(*it)] = true;
        }

        auto e = newEntry(GetID(sidecar));
        e->ReadSidecar(existing, DefaultCategory, !existing.isNull());
        e->SetFileName(f);
        e->SetInstructionsSoundFileName(index.Spelling(ChangeFileExtLX(f, QStringLiteral(".mp3"))));
        const QString icon = index.Resolve(base + QString::fromUtf16(ICON_SUFFIX) + QStringLiteral(".bmp"));
        if (!icon.isNull())
            e->SetIconFile(icon);
        Add(std::move(e));
    }

    // Pass 3: sidecars without a media file are entries of their own when
    // they have the exercise section (fitness tips are made of these).
    for (qsizetype i = 0; i < inis.size(); ++i) {
        if (claimed[size_t(i)])
            continue;
        const QString& sidecar = inis[i];
        auto e = newEntry(GetID(sidecar));
        if (!e->ReadSidecar(sidecar, DefaultCategory, true))
            continue;
        e->SetInstructionsSoundFileName(index.Spelling(ChangeFileExtLX(sidecar, QStringLiteral(".mp3"))));
        if (ExerciseType == etFitnessTip) {
            // Each tip shows one of three pages, drawn once per load.
            const int TipCharacterNo = RandomRange(1, 3);
            e->SetFileName(
                index.Spelling(ConcatPath(FolderOf(sidecar), QStringLiteral("30%1.htm").arg(TipCharacterNo), false)));
        }
        Add(std::move(e));
    }

    // The stored queue, without the entries that are gone or deselected.
    SL_LoadFromIni(FOrder, Settings, Section + QStringLiteral(".Order"), QString());
    QHash<QString, int> firstByID, firstByFolded;
    firstByID.reserve(Count());
    firstByFolded.reserve(Count());
    for (int i = Count() - 1; i >= 0; --i) {
        firstByID.insert(FItems[size_t(i)]->ID(), i);
        firstByFolded.insert(FoldKey(FItems[size_t(i)]->ID()), i);
    }
    QStringList kept;
    kept.reserve(FOrder.size());
    for (const QString& stored : std::as_const(FOrder)) {
        const QString id = UnescapeID(stored);
        int index = firstByID.value(id, -1);
        if (index < 0)
            index = firstByFolded.value(FoldKey(id), -1);
        if (index >= 0 && FItems[size_t(index)]->Active())
            kept << id;
    }
    FOrder = std::move(kept);

    // Unnamed entries get a running number; earlier calls' entries are
    // named already, so each call counts its own from 1.
    int UnnamedCount = 0;
    for (const auto& e : FItems)
        if (e->Caption().isEmpty())
            e->SetCaption(QStringLiteral("Übung ") + QString::number(++UnnamedCount));
}
