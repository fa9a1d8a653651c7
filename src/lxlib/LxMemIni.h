#pragma once
// A text INI file kept wholly in memory: loaded with one read, served from
// memory, written back with one write. Sections and names are found through
// hashed indexes that ignore letter case.

#include "CustomIniFile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// How the file is written (and which byte-order mark is expected when read).
enum class TLxIniEncoding {
    ieUtf16LE, // FF FE, UTF-16 little-endian
    ieAnsi, // the 8-bit code page of the older files: Windows-1252, no mark
};

// Windows-1252 exactly as Windows maps it (0x80 is the euro sign; the five
// unassigned bytes map to the control characters of the same number).
QString Win1252ToString(const QByteArray& Bytes);
// Characters the code page lacks become "?".
QByteArray StringToWin1252(const QString& Text);
// Whether Bytes are well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no encoded surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(const QByteArray& Bytes);

// Writes Bytes to a temporary file beside FileName that replaces it only when
// complete, so the old file stays whole whatever happens. A directory in the
// file's place or a write-protected file fails. Error gets a German text.
bool WriteFileSafely(const QString& FileName, const QByteArray& Bytes, QString& Error);

// Reads the whole of a settings file: false, with a German reason in Error,
// for a folder or other non-file in its place, a file that cannot be opened
// or read, or one too large to be a settings file.
bool ReadIniFileBytes(const QString& FileName, QByteArray& Bytes, QString& Error);

// The message shown when a settings file cannot be read (Retry/Cancel).
QString IniLoadErrorText(const QString& FileName, const QString& Error);

// A value of a text INI file is the rest of its line: line breaks in a
// written value (and in a section or key name) become blanks, as does the
// character 0 (a file holding it reads as binary). A CR LF pair becomes one
// blank.
QString IniOneLine(const QString& Text);

class TLxMemIniFile : public TCustomIniFile {
public:
    // Loads FileName at once; an empty name or a missing file gives an empty
    // object. A file that cannot be read asks Retry/Cancel.
    TLxMemIniFile(const QString& FileName, TLxIniEncoding Encoding);
    ~TLxMemIniFile() override;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    bool SectionExists(const QString& Section) override;
    bool ValueExists(const QString& Section, const QString& Ident) override;
    void ReadSection(const QString& Section, QStringList& Strings) override;
    void ReadSections(QStringList& Strings) override;
    using TCustomIniFile::ReadSections;
    void ReadSectionValues(const QString& Section, QStringList& Strings) override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    // Writes the whole file; on failure asks Retry/Cancel.
    void UpdateFile() override;
    // As UpdateFile; true when the file was written.
    bool SaveFile();

    void Clear();
    // The file's lines as they would be written.
    void GetStrings(QStringList& List) const;
    QStringList GetStrings() const;
    // Replaces the whole content by the parsed lines.
    void SetStrings(const QStringList& List);
    void SetText(const QString& Text);

    // The file's bytes as they would be written (mark, encoding, CR LF).
    QByteArray ToBytes() const;
    // How bytes without a byte-order mark are read.
    enum TUnmarked {
        umCodePage, // the 8-bit code page, as the settings files always were
        umUtf8IfValid, // UTF-8 when they are valid UTF-8 (as editors today save), else the code page
    };
    // Replaces the content by decoding Bytes as a file is read; false (and
    // an error text) when they are not a text INI file. Bytes that begin
    // with the UTF-8 byte-order mark are read as UTF-8 (the mark is left
    // out), whatever the encoding for writing.
    bool LoadFromBytes(const QByteArray& Bytes, QString* Error = nullptr, TUnmarked Unmarked = umCodePage);

    TLxIniEncoding Encoding() const { return FEncoding; }

private:
    struct TLine {
        QString Name; // a line without "=" keeps its whole text here
        QString Value;
        bool HasValue = false;
    };
    struct TSection {
        QString Name;
        QString Key; // the folded name
        qsizetype Pos = 0; // its place in FSections
        std::vector<TLine> Lines;
        QHash<QString, qsizetype> Index; // folded name -> first line with it
        void Reindex();
    };

    void LoadFile();
    void ParseText(QStringView Text);
    TSection* FindSection(const QString& Section) const;
    TSection& AddSection(const QString& Name);
    void Compact();

    TLxIniEncoding FEncoding;
    // In file order. An erased section leaves an empty place until the next
    // compaction, so erasing many sections stays linear.
    std::vector<std::unique_ptr<TSection>> FSections;
    qsizetype FErased = 0;
    QHash<QString, TSection*> FSectionIndex; // folded name -> first section with it
    QSet<QString> FRepeated; // folded names that headed more than one section
};
