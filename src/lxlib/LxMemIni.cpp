#include "LxMemIni.h"

#include "LxPrivateFiles.h"
#include "MessageBoxes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Bytes 0x80 to 0x9F of Windows-1252.
constexpr char16_t kWin1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// A settings file is a few kilobytes; anything beyond this is not one, and
// reading it could exhaust the memory.
constexpr qint64 kMaxFileSize = 256ll * 1024 * 1024;

const char* const kLoadError
    = "Fehler beim Lesen der Einstellungs-Datei \"%1\".\r\n\r\nACHTUNG: Wenn Sie diese Meldung "
      "schließen oder Abbrechen wählen, werden Ihre Programm-Einstellungen auf den "
      "*Auslieferungszustand* zurückgesetzt.\r\n\r\n";
const char* const kSaveError = "Fehler beim Speichern der Einstellungs-Datei \"%1\".\r\n\r\nACHTUNG: Wenn Sie diese "
                               "Meldung schließen oder \"Abbrechen\" wählen, werden Ihre Programm-Einstellungen nicht "
                               "gespeichert.\r\n\r\n";

// Names compare without regard to letter case; ASCII names (nearly all)
// take the quick way.
QString Fold(const QString& s)
{
    bool upper = false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return s.toCaseFolded();
        upper |= u >= 'A' && u <= 'Z';
    }
    return upper ? s.toLower() : s;
}

// Trims what the settings files have always trimmed: every character up to
// and including the blank (control characters too), nothing else.
QStringView TrimIni(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

// Keeps the first entry of a name: lookups find the first of equal names.
template <typename V> void InsertFirst(QHash<QString, V>& Hash, const QString& Key, V Value)
{
    auto it = Hash.find(Key);
    if (it == Hash.end())
        Hash.insert(Key, Value);
}

} // namespace

QString IniOneLine(const QString& Text)
{
    qsizetype i = 0;
    while (i < Text.size() && Text[i] != u'\r' && Text[i] != u'\n' && Text[i] != u'\0')
        ++i;
    if (i == Text.size())
        return Text;
    QString out = Text.left(i);
    out.reserve(Text.size());
    for (; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            continue; // the LF that follows stands for the pair
        out += (c == u'\r' || c == u'\n' || c == u'\0') ? QChar(u' ') : c;
    }
    return out;
}

namespace {

// The index key of a section or key name as it is asked for: written
// names had their line breaks turned into blanks.
QString NameKey(const QString& Name) { return Fold(IniOneLine(Name)); }

} // namespace

QString Win1252ToString(const QByteArray& Bytes)
{
    QString out(Bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const uchar b = uchar(Bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kWin1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray StringToWin1252(const QString& Text)
{
    QByteArray out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t u = Text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        for (int k = 0; k < 32; ++k) {
            if (kWin1252High[k] == u) {
                b = char(0x80 + k);
                break;
            }
        }
        // A character outside the basic plane is one "?", not two.
        if (QChar::isHighSurrogate(u) && i + 1 < Text.size() && Text[i + 1].isLowSurrogate())
            ++i;
        out.append(b);
    }
    return out;
}

bool IsValidUtf8(const QByteArray& Bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        uint lowest = 0; // the smallest code point of this length
        uint code = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            lowest = 0x80;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            lowest = 0x800;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            lowest = 0x10000;
            code = b & 0x07;
        } else {
            return false; // a continuation byte, C0, C1 or F5 and above
        }
        if (n - i - 1 < more)
            return false; // cut off at the end
        for (int k = 1; k <= more; ++k) {
            const uchar c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

void TLxMemIniFile::TSection::Reindex()
{
    Index.clear();
    for (qsizetype i = 0; i < qsizetype(Lines.size()); ++i) {
        if (Lines[size_t(i)].HasValue)
            InsertFirst(Index, Fold(Lines[size_t(i)].Name), i);
    }
}

TLxMemIniFile::TLxMemIniFile(const QString& FileName, TLxIniEncoding Encoding)
    : TCustomIniFile(FileName)
    , FEncoding(Encoding)
{
    LoadFile();
}

TLxMemIniFile::~TLxMemIniFile() = default;

void TLxMemIniFile::LoadFile()
{
    if (FileName().isEmpty() || !QFileInfo::exists(FileName()))
        return;
    for (;;) {
        QByteArray bytes;
        QString error;
        if (ReadIniFileBytes(FileName(), bytes, error) && LoadFromBytes(bytes, &error))
            return;
        Clear();
        const int answer
            = MsgBoxes().MessageDlg(IniLoadErrorText(FileName(), error), TMsgDlgType::mtError, mbRetryCancel);
        if (answer != mrRetry)
            return;
    }
}

bool ReadIniFileBytes(const QString& FileName, QByteArray& Bytes, QString& Error)
{
    const QFileInfo info(FileName);
    if (info.isDir()) {
        Error = QStringLiteral("An Stelle der Datei liegt ein Ordner.");
        return false;
    }
    if (!info.isFile()) {
        Error = QStringLiteral("Der Pfad bezeichnet keine gewöhnliche Datei.");
        return false;
    }
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Error = info.isReadable() ? QStringLiteral("Die Datei kann nicht geöffnet werden (%1).").arg(f.errorString())
                                  : QStringLiteral("Keine Berechtigung, die Datei zu lesen.");
        return false;
    }
    const qint64 size = f.size();
    if (size > kMaxFileSize) {
        Error
            = QStringLiteral("Die Datei ist mit %1 MB zu groß für eine Einstellungs-Datei.").arg(size / (1024 * 1024));
        return false;
    }
    Bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = f.read(Bytes.data() + done, size - done);
        if (n < 0) {
            Error = QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(f.errorString());
            return false;
        }
        if (n == 0)
            break; // shrunk while being read
        done += n;
    }
    Bytes.truncate(done);
    return true;
}

bool TLxMemIniFile::LoadFromBytes(const QByteArray& Bytes, QString* Error, TUnmarked Unmarked)
{
    auto fail = [&](const QString& text) {
        if (Error)
            *Error = text;
        return false;
    };
    QString text;
    if (FEncoding == TLxIniEncoding::ieUtf16LE && Bytes.startsWith("\xFF\xFE")) {
        const qsizetype n = Bytes.size() - 2;
        if (n % 2 != 0)
            return fail(QStringLiteral("Die Datei ist unvollständig (UTF-16-Text mit ungerader Byte-Anzahl)."));
        text.resize(n / 2);
        const uchar* p = reinterpret_cast<const uchar*>(Bytes.constData()) + 2;
        char16_t* d = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < n / 2; ++i)
            d[i] = qFromLittleEndian<quint16>(p + 2 * i);
        if (text.contains(QChar(0)))
            return fail(QStringLiteral("Die Datei enthält Binärdaten und ist keine Einstellungs-Datei."));
    } else {
        if (Bytes.contains('\0'))
            return fail(QStringLiteral("Die Datei enthält Binärdaten und ist keine Einstellungs-Datei."));
        // A file saved by an editor as UTF-8 with its mark; without the mark
        // a file is in the old 8-bit code page, or in UTF-8 where the caller
        // expects files from today's editors and the bytes are valid UTF-8.
        const bool utf8 = Bytes.startsWith("\xEF\xBB\xBF") || (Unmarked == umUtf8IfValid && IsValidUtf8(Bytes));
        text = utf8 ? QString::fromUtf8(Bytes) : Win1252ToString(Bytes);
    }
    Clear();
    ParseText(text);
    return true;
}

void TLxMemIniFile::ParseText(QStringView Text)
{
    // A byte-order mark is no part of the first line (its heading would be lost).
    if (Text.startsWith(QChar(0xFEFF)))
        Text = Text.mid(1);
    TSection* current = nullptr;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && Text[j] != u'\r' && Text[j] != u'\n')
            ++j;
        const QStringView line = TrimIni(Text.mid(i, j - i));
        i = (j + 1 < n && Text[j] == u'\r' && Text[j + 1] == u'\n') ? j + 2 : j + 1;

        if (line.isEmpty() || line[0] == u';')
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            current = &AddSection(TrimIni(line.mid(1, line.size() - 2)).toString());
            continue;
        }
        if (!current)
            continue; // lines before the first heading belong to no section
        TLine l;
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0) {
            l.Name = TrimIni(line.left(eq)).toString();
            l.Value = TrimIni(line.mid(eq + 1)).toString();
            l.HasValue = true;
            InsertFirst(current->Index, Fold(l.Name), qsizetype(current->Lines.size()));
        } else {
            l.Name = line.toString();
        }
        current->Lines.push_back(std::move(l));
    }
}

TLxMemIniFile::TSection* TLxMemIniFile::FindSection(const QString& Section) const
{
    return FSectionIndex.value(NameKey(Section), nullptr);
}

TLxMemIniFile::TSection& TLxMemIniFile::AddSection(const QString& Name)
{
    FSections.push_back(std::make_unique<TSection>());
    TSection* s = FSections.back().get();
    s->Name = Name;
    s->Key = Fold(Name);
    s->Pos = qsizetype(FSections.size()) - 1;
    const auto it = FSectionIndex.constFind(s->Key);
    if (it == FSectionIndex.cend())
        FSectionIndex.insert(s->Key, s);
    else
        FRepeated.insert(s->Key);
    return *s;
}

void TLxMemIniFile::Compact()
{
    qsizetype to = 0;
    for (auto& s : FSections) {
        if (!s)
            continue;
        s->Pos = to;
        FSections[size_t(to++)] = std::move(s);
    }
    FSections.resize(size_t(to));
    FErased = 0;
}

QString TLxMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    const TSection* s = FindSection(Section);
    if (!s)
        return Default;
    const auto it = s->Index.constFind(NameKey(Ident));
    if (it == s->Index.cend())
        return Default;
    return s->Lines[size_t(*it)].Value;
}

void TLxMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    const QString section = IniOneLine(Section);
    const QString ident = IniOneLine(Ident);
    TSection* s = FindSection(section);
    if (!s)
        s = &AddSection(section);
    const QString key = Fold(ident);
    const auto it = s->Index.constFind(key);
    if (it != s->Index.cend()) {
        TLine& l = s->Lines[size_t(*it)];
        l.Name = ident;
        l.Value = IniOneLine(Value);
        return;
    }
    s->Index.insert(key, qsizetype(s->Lines.size()));
    s->Lines.push_back(TLine { ident, IniOneLine(Value), true });
}

bool TLxMemIniFile::SectionExists(const QString& Section)
{
    const TSection* s = FindSection(Section);
    return s && !s->Lines.empty();
}

bool TLxMemIniFile::ValueExists(const QString& Section, const QString& Ident)
{
    if (Ident.isEmpty())
        return false;
    const TSection* s = FindSection(Section);
    return s && s->Index.contains(NameKey(Ident));
}

void TLxMemIniFile::ReadSection(const QString& Section, QStringList& Strings)
{
    Strings.clear();
    if (const TSection* s = FindSection(Section)) {
        for (const TLine& l : s->Lines) {
            if (l.HasValue)
                Strings << l.Name;
        }
    }
}

void TLxMemIniFile::ReadSections(QStringList& Strings)
{
    Strings.clear();
    Strings.reserve(qsizetype(FSections.size()) - FErased);
    for (const auto& s : FSections)
        if (s)
            Strings << s->Name;
}

void TLxMemIniFile::ReadSectionValues(const QString& Section, QStringList& Strings)
{
    Strings.clear();
    if (const TSection* s = FindSection(Section)) {
        for (const TLine& l : s->Lines) {
            if (l.HasValue)
                Strings << l.Name + u'=' + l.Value;
        }
    }
}

void TLxMemIniFile::EraseSection(const QString& Section)
{
    // The first section of the name goes; its index entry passes to the next
    // one of that name, if the file has one. Nothing else is re-indexed.
    const QString key = NameKey(Section);
    const auto it = FSectionIndex.find(key);
    if (it == FSectionIndex.end())
        return;
    const qsizetype pos = (*it)->Pos;
    FSectionIndex.erase(it);
    FSections[size_t(pos)].reset();
    ++FErased;
    if (FRepeated.contains(key)) {
        bool found = false;
        for (size_t i = size_t(pos) + 1; i < FSections.size() && !found; ++i) {
            if (FSections[i] && FSections[i]->Key == key) {
                FSectionIndex.insert(key, FSections[i].get());
                found = true;
            }
        }
        if (!found)
            FRepeated.remove(key);
    }
    if (FErased > 64 && FErased * 2 > qsizetype(FSections.size()))
        Compact();
}

void TLxMemIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    TSection* s = FindSection(Section);
    if (!s)
        return;
    const auto it = s->Index.constFind(NameKey(Ident));
    if (it == s->Index.cend())
        return;
    s->Lines.erase(s->Lines.begin() + *it);
    s->Reindex();
}

void TLxMemIniFile::Clear()
{
    FSections.clear();
    FSectionIndex.clear();
    FRepeated.clear();
    FErased = 0;
}

void TLxMemIniFile::GetStrings(QStringList& List) const
{
    List.clear();
    for (const auto& s : FSections) {
        if (!s)
            continue;
        List << u'[' + s->Name + u']';
        for (const TLine& l : s->Lines)
            List << (l.HasValue ? l.Name + u'=' + l.Value : l.Name);
        List << QString();
    }
}

QStringList TLxMemIniFile::GetStrings() const
{
    QStringList l;
    GetStrings(l);
    return l;
}

void TLxMemIniFile::SetStrings(const QStringList& List) { SetText(List.join(u'\n')); }

void TLxMemIniFile::SetText(const QString& Text)
{
    Clear();
    ParseText(Text);
}

QByteArray TLxMemIniFile::ToBytes() const
{
    qsizetype length = 0;
    for (const auto& s : FSections) {
        if (!s)
            continue;
        length += s->Name.size() + 6;
        for (const TLine& l : s->Lines)
            length += l.Name.size() + l.Value.size() + 3;
    }
    QString text;
    text.reserve(length);
    for (const auto& s : FSections) {
        if (!s)
            continue;
        text += u'[';
        text += s->Name;
        text += u"]\r\n";
        for (const TLine& l : s->Lines) {
            text += l.Name;
            if (l.HasValue) {
                text += u'=';
                text += l.Value;
            }
            text += u"\r\n";
        }
        text += u"\r\n";
    }
    if (FEncoding == TLxIniEncoding::ieAnsi)
        return StringToWin1252(text);
    QByteArray out(2 + 2 * text.size(), Qt::Uninitialized);
    uchar* d = reinterpret_cast<uchar*>(out.data());
    d[0] = 0xFF;
    d[1] = 0xFE;
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(src[i], d + 2 + 2 * i);
    return out;
}

bool WriteFileSafely(const QString& FileName, const QByteArray& Bytes, QString& Error)
{
    const QFileInfo info(FileName);
    if (info.isDir()) {
        Error = QStringLiteral("An Stelle der Datei liegt ein Ordner.");
        return false;
    }
    // A write-protected file stays as it is, although the folder would let
    // us replace it.
    if (info.exists() && !info.isWritable()) {
        Error = QStringLiteral("Keine Berechtigung, die Datei zu schreiben.");
        return false;
    }
    // The new content goes to a temporary file that replaces the old one only
    // when it is complete, so a crash or a full disk never leaves a damaged file.
    // Unbuffered: a failed write must reach QSaveFile while it writes; a
    // buffered one fails only in commit's flush, which QSaveFile does not
    // notice, and it would then put an empty or cut file in place.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Error = QStringLiteral("Die Datei kann nicht geschrieben werden (%1).").arg(f.errorString());
        return false;
    }
    // Settings are the user's alone: the new file is 0600 before anything is
    // in it, also where the old one was readable by others.
    MakePrivate(f);
    if (f.write(Bytes) != Bytes.size()) {
        Error = QStringLiteral("Die Datei kann nicht geschrieben werden (%1).").arg(f.errorString());
        f.cancelWriting();
        return false;
    }
#ifdef Q_OS_UNIX
    // The new content must be on the disk before it replaces the old file;
    // QSaveFile syncs too but ignores a failure.
    if (::fsync(f.handle()) != 0) {
        Error = QStringLiteral("Die Datei kann nicht geschrieben werden (%1).")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        f.cancelWriting();
        return false;
    }
#endif
    if (!f.commit()) {
        Error = QStringLiteral("Die Datei kann nicht gespeichert werden (%1).").arg(f.errorString());
        return false;
    }
    return true;
}

QString IniLoadErrorText(const QString& FileName, const QString& Error)
{
    return QString::fromUtf8(kLoadError).arg(FileName) + Error;
}

bool TLxMemIniFile::SaveFile()
{
    if (FileName().isEmpty())
        return true;
    const QByteArray bytes = ToBytes();
    for (;;) {
        QString error;
        if (WriteFileSafely(FileName(), bytes, error))
            return true;
        const int answer = MsgBoxes().MessageDlg(
            QString::fromUtf8(kSaveError).arg(FileName()) + error, TMsgDlgType::mtError, mbRetryCancel);
        if (answer != mrRetry)
            return false;
    }
}

void TLxMemIniFile::UpdateFile() { SaveFile(); }
