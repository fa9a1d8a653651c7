/*
 * Reads and writes named string values in sections, through one front, TLxIni, that passes each
 * call to the back end of its format: ini text in UTF-16 or ANSI, an XML document, or the per-user
 * key-value store. Init builds that back end, at once when the constructor gets a format and
 * otherwise on first use. XML edits stay in memory until a save, while the store writes each
 * change immediately. FChanged and the XML document's own flag tell the destructor whether there
 * is something left to save.
 */
#include "LxIni.h"

#include "LXUtilIni.h"
#include "LxMemIni.h"
#include "LxPrivateFiles.h"
#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSettings>

namespace {

const QString kUpdateError = QStringLiteral("Fehler beim Speichern der Konfigurationdatei:\r\n");

// XML tag and attribute names are case-sensitive, so lookups in both back ends below compare
// through this function instead of asking for a name directly.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// An optional sign and digits, or a hexadecimal number with "$" or "0x".
bool ReadsAsInteger(const QString& s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    bool hex = false;
    if (i < s.size() && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Nothing is left after the sign or prefix: "", "-" and "$" are not numbers.
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool digit = c >= '0' && c <= '9';
        const bool hexDigit = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Letters count only after a prefix: "0x1F" passes, while "1F" fails at the F.
        if (!digit && !(hex && hexDigit))
            return false;
    }
    return true;
}

// Section "A\B" as its parts; one trailing backslash is dropped.
QStringList SectionParts(QString Section)
{
    if (Section.endsWith(u'\\'))
        Section.chop(1);
    // An empty list stands for the root itself. Splitting an empty string would instead give one
    // empty part, which would be looked up as a section without a name.
    if (Section.isEmpty())
        return {};
    return Section.split(u'\\');
}

} // namespace

// ---------------------------------------------------------------------------
// XML document: <ini><section name="A"><section name="B"><N3>x</N3>...

class TLxXmlIniFile final : public TCustomIniFile {
public:
    // Loading happens here and may ask the user about an unreadable file, so construction can wait
    // on a dialog.
    explicit TLxXmlIniFile(const QString& FileName)
        : TCustomIniFile(FileName)
    {
        Load();
    }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override
    {
        const QDomElement e = Find(Section, Ident, false);
        // The default applies only when the element is missing. A value stored as empty has an
        // element without text and reads back as an empty string.
        return e.isNull() ? Default : e.text();
    }

    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override
    {
        QDomElement e = Find(Section, Ident, true);
        if (e.isNull())
            return;
        // The old content goes completely before the new text is added, otherwise the element
        // would hold both and text() would return them joined.
        while (e.hasChildNodes())
            e.removeChild(e.firstChild());
        if (!Value.isEmpty())
            e.appendChild(FDoc.createTextNode(Value));
        FModified = true;
    }

    bool SectionExists(const QString& Section) override { return !Find(Section, QString(), false).isNull(); }

    bool ValueExists(const QString& Section, const QString& Ident) override
    {
        // Without this test an empty Ident would make Find return the section, and the section
        // would pass for a value.
        return !Ident.isEmpty() && !Find(Section, Ident, false).isNull();
    }

    void ReadSection(const QString& Section, QStringList& Strings) override { List(Section, Strings, false); }
    void ReadSectionValues(const QString& Section, QStringList& Strings) override { List(Section, Strings, true); }

    void ReadSections(QStringList& Strings) override
    {
        Strings.clear();
        const QDomElement root = FDoc.documentElement();
        if (!root.isNull())
            CollectLeafSections(root, QString(), Strings);
    }
    using TCustomIniFile::ReadSections;

    void EraseSection(const QString& Section) override { Remove(Find(Section, QString(), false)); }
    void DeleteKey(const QString& Section, const QString& Ident) override
    {
        // An empty Ident would make Find return the section element, and the whole section would
        // be removed.
        if (!Ident.isEmpty())
            Remove(Find(Section, Ident, false));
    }

    // Writes the document; throws nothing, reports through Error.
    bool Save(QString& Error)
    {
        if (!WriteFileSafely(FileName(), Bytes(), Error))
            return false;
        // Cleared only after a successful write, so a failed save leaves the document marked as
        // modified and a later one can still store it.
        FModified = false;
        return true;
    }
    void UpdateFile() override
    {
        QString error;
        if (!Save(error))
            ShowMessageError(kUpdateError + error);
    }

    QByteArray Bytes() const { return FDoc.toByteArray(2); }
    bool SetContent(const QByteArray& Data, QString* Error)
    {
        // Parsing goes into a local document, so text that is refused leaves FDoc and its values
        // as they were.
        QDomDocument doc;
        QString message;
        int line = 0, column = 0;
        const bool parsed = doc.setContent(Data, &message, &line, &column);
        // A file that is empty or holds only white space fails to parse but is no error: it
        // becomes an empty document, to which Normalize adds the root.
        if (!parsed && !Data.trimmed().isEmpty()) {
            if (Error)
                *Error = QStringLiteral("Die Datei ist kein gültiges XML (Zeile %1, Spalte %2: %3).")
                             .arg(line)
                             .arg(column)
                             .arg(message);
            return false;
        }
        FDoc = parsed ? doc : QDomDocument();
        Normalize();
        FModified = true;
        return true;
    }

    bool Modified() const { return FModified; }

private:
    void Load()
    {
        if (!FileName().isEmpty() && QFileInfo::exists(FileName())) {
            // Each round reads the file afresh, so the user can correct it and choose Retry. Any
            // other answer leaves the loop with an empty document.
            for (;;) {
                QString error;
                QFile f(FileName());
                // Tested before open so that a folder in the file's place gets its own message.
                if (QFileInfo(FileName()).isDir()) {
                    error = QStringLiteral("An Stelle der Datei liegt ein Ordner.");
                } else if (!f.open(QIODevice::ReadOnly)) {
                    error = QStringLiteral("Die Datei kann nicht geöffnet werden (%1).").arg(f.errorString());
                } else if (SetContent(f.readAll(), &error)) {
                    break;
                }
                // Drops whatever an earlier document held, so that giving up ends with no values.
                FDoc = QDomDocument();
                const int answer
                    = MsgBoxes().MessageDlg(IniLoadErrorText(FileName(), error), TMsgDlgType::mtError, mbRetryCancel);
                if (answer != mrRetry)
                    break;
            }
        }
        // Also reached when the file does not exist or loading was given up; the lookups and the
        // creation of sections need a root element.
        Normalize();
        // SetContent and Normalize belong to loading and are not edits. SetContent has set the
        // flag, and without this reset the destructor would rewrite a file that was merely read.
        FModified = false;
    }

    // A root element "ini" when there is none; the declaration we write.
    void Normalize()
    {
        if (FDoc.documentElement().isNull()) {
            FDoc = QDomDocument();
            FDoc.appendChild(FDoc.createElement(QStringLiteral("ini")));
        }
        // The document is always written as UTF-8, so the declaration says so.
        const QDomNode first = FDoc.firstChild();
        // An existing declaration is removed before ours is inserted in front, as a second one
        // would make the XML invalid.
        if (first.isProcessingInstruction() && first.nodeName() == u"xml")
            FDoc.removeChild(first);
        FDoc.insertBefore(FDoc.createProcessingInstruction(QStringLiteral("xml"),
                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"")),
            FDoc.firstChild());
    }

    static QString NameAttribute(const QDomElement& e)
    {
        // Walks the attributes because a direct lookup would miss spellings such as "Name" or
        // "NAME".
        const QDomNamedNodeMap attrs = e.attributes();
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            if (SameName(a.name(), QStringLiteral("name")))
                return a.value();
        }
        return QString();
    }

    static bool IsSection(const QDomElement& e) { return SameName(e.tagName(), QStringLiteral("section")); }

    // Finds the first direct child section of that name. With create it appends a missing one to
    // the live document, since QDom elements are handles to shared nodes, not copies.
    QDomElement ChildSection(QDomElement& parent, const QString& name, bool create)
    {
        for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (IsSection(c) && SameName(NameAttribute(c), name))
                return c;
        }
        if (!create)
            return QDomElement();
        QDomElement e = FDoc.createElement(QStringLiteral("section"));
        e.setAttribute(QStringLiteral("name"), name);
        parent.appendChild(e);
        return e;
    }

    QDomElement ChildValue(QDomElement& parent, const QString& name, bool create)
    {
        for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (SameName(c.tagName(), name))
                return c;
        }
        if (!create)
            return QDomElement();
        QDomElement e = FDoc.createElement(name);
        parent.appendChild(e);
        return e;
    }

    // The element of a section (Ident empty) or of a value in it.
    QDomElement Find(const QString& Section, const QString& Ident, bool create)
    {
        // Walks down from the root one part at a time. With create, Find("A\B", "3", true) on an
        // empty document adds section A, section B inside it and the element N3 inside B. Without
        // create, the first missing part ends the walk with a null element.
        QDomElement e = FDoc.documentElement();
        if (e.isNull())
            return e;
        for (const QString& part : SectionParts(Section)) {
            e = ChildSection(e, part, create);
            if (e.isNull())
                return e;
        }
        // The root does not count as a section: an empty Section gives null here, so
        // SectionExists("") is false and EraseSection("") removes nothing. Values directly under
        // the root can still be reached with an Ident.
        if (Ident.isEmpty())
            return e == FDoc.documentElement() ? QDomElement() : e;
        // An XML name cannot begin with a digit, so the value "3" is stored as the tag N3.
        return ChildValue(e, ReadsAsInteger(Ident) ? u'N' + Ident : Ident, create);
    }

    void Remove(const QDomElement& e)
    {
        // Accepts the null element that Find returns for a missing name, so erasing something
        // absent changes nothing and leaves the modified flag alone.
        if (e.isNull() || e == FDoc.documentElement())
            return;
        e.parentNode().removeChild(e);
        FModified = true;
    }

    // Lists the direct children, nested sections included. Numeric values appear under their tag,
    // "N3" instead of "3"; passing "N3" back as Ident finds the same element, because it does not
    // read as an integer.
    void List(const QString& Section, QStringList& Strings, bool values)
    {
        Strings.clear();
        const QDomElement s = Find(Section, QString(), false);
        if (s.isNull())
            return;
        for (QDomElement c = s.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (IsSection(c))
                Strings << (values ? NameAttribute(c) + u'=' : NameAttribute(c));
            else
                Strings << (values ? c.tagName() + u'=' + c.text() : c.tagName());
        }
    }

    // Collects the full paths of sections that contain no further section. If A holds B, the
    // result is "A\B" alone, and values that lie directly in A do not make A appear.
    static void CollectLeafSections(const QDomElement& parent, const QString& prefix, QStringList& out)
    {
        for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (!IsSection(c))
                continue;
            const QString name = prefix.isEmpty() ? NameAttribute(c) : prefix + u'\\' + NameAttribute(c);
            bool nested = false;
            // Stops at the first nested section, as one is enough to make c a branch.
            for (QDomElement g = c.firstChildElement(); !g.isNull() && !nested; g = g.nextSiblingElement())
                nested = IsSection(g);
            if (nested)
                CollectLeafSections(c, name, out);
            else
                out << name;
        }
    }

    QDomDocument FDoc;
    bool FModified = false;
};

// ---------------------------------------------------------------------------
// The per-user key-value store: the file name is a key path, sections are
// sub-keys, values are strings. Every read and write goes to the store at once.

class TLxRegIniFile final : public TCustomIniFile {
public:
    explicit TLxRegIniFile(const QString& KeyPath)
        : TCustomIniFile(KeyPath)
#ifdef Q_OS_WIN
        , FStore(QStringLiteral("HKEY_CURRENT_USER\\") + KeyPath, QSettings::NativeFormat)
#else
        , FStore(QSettings::NativeFormat, QSettings::UserScope, StoreOrganization(), QStringLiteral("Registry"))
#endif
    {
#ifndef Q_OS_WIN
        // Must follow the construction of FStore, which Resolve reads. On Windows the key path is
        // already part of the store's own root, so FBase stays empty there.
        FBase = Resolve(Parts(KeyPath), QString());
#endif
    }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override
    {
        const QString key = KeyOf(Section, Ident);
        if (key.isEmpty())
            return Default;
        const QVariant v = FStore.value(key);
        return v.isValid() ? v.toString() : Default;
    }

    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override
    {
        QString key = KeyOf(Section, Ident);
        // KeyOf finds stored values only. A new one gets its path from Resolve, which reuses the
        // spelling of groups that exist, so writing to "proxy" does not create a second group
        // beside "Proxy".
        if (key.isEmpty())
            key = Join(Resolve(Parts(Section), FBase), Ident);
        FStore.setValue(key, Value);
        // Sent out after every change, which is why the destructor of TLxIni has nothing to do for
        // this format.
        Sync();
    }

    bool SectionExists(const QString& Section) override { return !GroupOf(Section).isNull(); }
    bool ValueExists(const QString& Section, const QString& Ident) override
    {
        return !Ident.isEmpty() && !KeyOf(Section, Ident).isEmpty();
    }

    void ReadSection(const QString& Section, QStringList& Strings) override
    {
        Strings.clear();
        const QString g = GroupOf(Section);
        if (g.isNull())
            return;
        FStore.beginGroup(g);
        // Every beginGroup needs its endGroup before the method returns: the group is state of the
        // shared FStore, and one left open would be prefixed to all later keys.
        Strings = FStore.childKeys();
        FStore.endGroup();
    }

    void ReadSections(QStringList& Strings) override
    {
        // Lists only the groups directly below the base, without descending into them as the XML
        // document does.
        FStore.beginGroup(FBase);
        Strings = FStore.childGroups();
        FStore.endGroup();
    }
    using TCustomIniFile::ReadSections;

    void ReadSectionValues(const QString& Section, QStringList& Strings) override
    {
        Strings.clear();
        const QString g = GroupOf(Section);
        if (g.isNull())
            return;
        FStore.beginGroup(g);
        const QStringList keys = FStore.childKeys();
        for (const QString& k : keys)
            Strings << k + u'=' + FStore.value(k).toString();
        FStore.endGroup();
    }

    void EraseSection(const QString& Section) override
    {
        const QString g = GroupOf(Section);
        // Covers a missing section (null) and the store's own root (empty). QSettings::remove with
        // an empty key would delete everything in the current group.
        if (g.isEmpty())
            return;
        FStore.remove(g);
        Sync();
    }

    void DeleteKey(const QString& Section, const QString& Ident) override
    {
        const QString key = KeyOf(Section, Ident);
        if (key.isEmpty())
            return;
        FStore.remove(key);
        Sync();
    }

    void UpdateFile() override { Sync(); }

private:
    // Writes what is pending. The store holds the update check and the proxy
    // (a password, when the desktop has no secret store): its folder is made
    // 0700 and the file 0600, also one left readable by an older version.
    void Sync()
    {
#ifndef Q_OS_WIN
        const QString file = FStore.fileName();
        // Both preparations come before sync(), so the folder and the file are ready when the
        // pending values are written.
        ForcePrivateDirectories(QFileInfo(file).absolutePath());
        PreparePrivateFile(file);
#endif
        FStore.sync();
    }

#ifndef Q_OS_WIN
    static QString StoreOrganization()
    {
        // Read while the store is being constructed: the application's organization name selects
        // the file, so it has to be set before the first object of this class is made.
        const QString org = QCoreApplication::organizationName();
        return org.isEmpty() ? QStringLiteral("Arkwell") : org;
    }
#endif

    static QStringList Parts(const QString& Path)
    {
        // Accepts both kinds of slash and drops empty parts, so "A\B", "A/B" and "\A\\B\" all give
        // A and B.
        QStringList parts;
        for (const QString& p : Path.split(QRegularExpression(QStringLiteral("[\\\\/]"))))
            if (!p.isEmpty())
                parts << p;
        return parts;
    }

    static QString Join(const QString& a, const QString& b)
    {
        // Leaves out the slash next to an empty side, so a path never starts or ends with a
        // separator of its own making.
        if (a.isEmpty())
            return b;
        if (b.isEmpty())
            return a;
        return a + u'/' + b;
    }

    // The stored spelling of a chain of groups below Base (letter case
    // ignored); parts not stored yet keep the spelling given.
    QString Resolve(const QStringList& parts, const QString& Base)
    {
        QString path = Base;
        bool stored = true;
        for (const QString& p : parts) {
            QString name = p;
            // Once a part is not found, nothing below it can be stored either, so the remaining
            // parts are taken as given. With only "Proxy" stored, "proxy\new" resolves to
            // "Proxy/new".
            if (stored) {
                FStore.beginGroup(path);
                const QStringList groups = FStore.childGroups();
                FStore.endGroup();
                stored = false;
                for (const QString& g : groups) {
                    if (SameName(g, p)) {
                        name = g;
                        stored = true;
                        break;
                    }
                }
            }
            path = Join(path, name);
        }
        return path;
    }

    // The stored group of Section, or a null string when it does not exist.
    QString GroupOf(const QString& Section)
    {
        QString path = FBase;
        for (const QString& p : Parts(Section)) {
            FStore.beginGroup(path);
            const QStringList groups = FStore.childGroups();
            FStore.endGroup();
            QString found;
            for (const QString& g : groups) {
                if (SameName(g, p)) {
                    found = g;
                    break;
                }
            }
            // Unlike Resolve, a single missing part ends the search, and the null string tells
            // callers that the section does not exist.
            if (found.isEmpty())
                return QString();
            path = Join(path, found);
        }
        // The store's root has an empty path but does exist, so it is returned as an empty string
        // that is not null. Callers must therefore test isNull for "missing"; isEmpty would
        // confuse the two.
        return path.isEmpty() ? QStringLiteral("") : path;
    }

    // The stored key of a value, or an empty string when it does not exist.
    QString KeyOf(const QString& Section, const QString& Ident)
    {
        if (Ident.isEmpty())
            return QString();
        const QString g = GroupOf(Section);
        if (g.isNull())
            return QString();
        FStore.beginGroup(g);
        const QStringList keys = FStore.childKeys();
        FStore.endGroup();
        for (const QString& k : keys) {
            if (SameName(k, Ident))
                return Join(g, k);
        }
        // The result is a full path from the store's root, so it is valid only outside any open
        // group. Empty means not stored.
        return QString();
    }

    QSettings FStore;
    QString FBase; // the key path inside the store
};

// ---------------------------------------------------------------------------

TLxIni::TLxIni(const QString& FileName)
    : TCustomIniFile(FileName)
    , FIniFormat(sifUnicode)
{
}

// Loads immediately, whereas the constructor without a format leaves loading to the first access.
TLxIni::TLxIni(const QString& FileName, TLxIniFormat Format)
    : TCustomIniFile(FileName)
    , FIniFormat(Format)
{
    Init();
}

TLxIni::~TLxIni()
{
    try {
        // An object that was never used has no back end and touches no file.
        if (FInitDone && FSaveAtFree) {
            switch (FIniFormat) {
            case sifUnicode:
            case sifANSI:
                // Unchanged ini text is not written again. The XML case asks the document instead,
                // whose flag stays false when a deletion found nothing.
                if (!FileName().isEmpty() && FChanged)
                    FIni->UpdateFile();
                break;
            case sifXML:
                if (FXML->Modified())
                    UpdateFile();
                break;
            case sifRegistry:
                break;
            }
        }
    } catch (...) {
        // A destructor must not throw; the save has shown its own message.
    }
}

void TLxIni::Init()
{
    if (FInitDone)
        return;
    // Marks the work as done up front, so the back end is created once and later calls return at
    // the top.
    FInitDone = true;
    switch (FIniFormat) {
    case sifUnicode:
        FIni = std::make_unique<TLxMemIniFile>(FileName(), TLxIniEncoding::ieUtf16LE);
        break;
    case sifANSI:
        FIni = std::make_unique<TLxMemIniFile>(FileName(), TLxIniEncoding::ieAnsi);
        break;
    case sifRegistry:
        FReg = std::make_unique<TLxRegIniFile>(FileName());
        break;
    case sifXML:
        FXML = std::make_unique<TLxXmlIniFile>(FileName());
        break;
    }
}

TCustomIniFile& TLxIni::Backend()
{
    // Every read and write passes through here, which makes the first one load the file. Init
    // fills exactly one of the three pointers, so the store is what remains when the other two are
    // null.
    Init();
    if (FIni)
        return *FIni;
    if (FXML)
        return *FXML;
    return *FReg;
}

QString TLxIni::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    return Backend().ReadString(Section, Ident, Default);
}

void TLxIni::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    Backend().WriteString(Section, Ident, Value);
    // Set after every write, even if the value is the same as before.
    FChanged = true;
}

void TLxIni::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    WriteString(Section, Ident, FloatToIniStr(Value, FFloatPrecision));
}

bool TLxIni::SectionExists(const QString& Section) { return Backend().SectionExists(Section); }

bool TLxIni::ValueExists(const QString& Section, const QString& Ident)
{
    return !Ident.isEmpty() && Backend().ValueExists(Section, Ident);
}

void TLxIni::ReadSection(const QString& Section, QStringList& Strings) { Backend().ReadSection(Section, Strings); }

void TLxIni::ReadSections(QStringList& Strings) { Backend().ReadSections(Strings); }

void TLxIni::ReadSections(const QString& Section, QStringList& Strings) { Backend().ReadSections(Section, Strings); }

void TLxIni::ReadSectionValues(const QString& Section, QStringList& Strings)
{
    Backend().ReadSectionValues(Section, Strings);
}

void TLxIni::EraseSection(const QString& Section)
{
    Backend().EraseSection(Section);
    FChanged = true;
}

void TLxIni::DeleteKey(const QString& Section, const QString& Ident)
{
    Backend().DeleteKey(Section, Ident);
    FChanged = true;
}

void TLxIni::UpdateFile()
{
    // Without a file name or an existing folder nothing is written and no message appears.
    // FChanged stays set, so the changes still count as unsaved.
    if (FileName().isEmpty() || !QFileInfo(FileName()).dir().exists())
        return;
    Init();
    bool ok = true;
    switch (FIniFormat) {
    case sifUnicode:
    case sifANSI:
        ok = FIni->SaveFile();
        break;
    case sifXML: {
        QString error;
        ok = FXML->Save(error);
        if (!ok)
            ShowMessageError(kUpdateError + error);
        break;
    }
    case sifRegistry:
        FReg->UpdateFile();
        break;
    }
    // After a failed save the flag remains, and the destructor tries once more if saving at the
    // end is switched on.
    if (ok)
        FChanged = false;
}

bool TLxIni::SaveToStream(QIODevice& S)
{
    Init();
    QByteArray bytes;
    if (FIni)
        bytes = FIni->ToBytes();
    else if (FXML)
        bytes = FXML->Bytes();
    else
        return false;
    // A short write counts as failure. FChanged is left alone, because a copy in a stream does not
    // save the file itself.
    return S.write(bytes) == bytes.size();
}

bool TLxIni::LoadFromStream(QIODevice& S)
{
    Init();
    const QByteArray bytes = S.readAll();
    bool ok = false;
    if (FIni)
        ok = FIni->LoadFromBytes(bytes);
    else if (FXML)
        ok = FXML->SetContent(bytes, nullptr);
    // The new content exists only in memory so far; marking it as changed lets the destructor save
    // ini text.
    if (ok)
        FChanged = true;
    return ok;
}

// The strings are the lines of one complete document, not separate values.
bool TLxIni::SetStrings(const QStringList& Strings) { return SetStrings(Strings.join(u'\n')); }

bool TLxIni::SetStrings(const QString& Text)
{
    Init();
    bool ok = false;
    if (FIni) {
        // Replaces the whole ini text and always reports success, while XML text must parse first.
        FIni->SetText(Text);
        ok = true;
    } else if (FXML) {
        ok = FXML->SetContent(Text.toUtf8(), nullptr);
    }
    if (ok)
        FChanged = true;
    return ok;
}
