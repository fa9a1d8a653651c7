#pragma once
// The configuration-file class behind every settings file. Open it for one
// operation, read and write what you need, and free it: freeing writes the
// changes. Four storage formats behind one interface:
//   sifUnicode  UTF-16 text INI file (FF FE, CR LF) - the program's own files
//   sifXML      XML document: <ini><section name="..."><key>value</key>...
//   sifANSI     8-bit (Windows-1252) text INI file, as older versions wrote
//   sifRegistry the per-user key-value store; the file name is the key path

#include "CustomIniFile.h"

#include <QStringList>

#include <memory>

class QIODevice;
class TLxMemIniFile;
class TLxXmlIniFile;
class TLxRegIniFile;

enum TLxIniFormat { sifUnicode, sifXML, sifANSI, sifRegistry };

class TLxIni : public TCustomIniFile {
public:
    // UTF-16 text file; nothing is read before the first use.
    explicit TLxIni(const QString& FileName);
    // The given format; the file is read at once.
    TLxIni(const QString& FileName, TLxIniFormat Format);
    // Writes the changes (see SaveAtFree) and frees the storage.
    ~TLxIni() override;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    // Rounded to FloatPrecision decimals.
    void WriteFloat(const QString& Section, const QString& Ident, double Value) override;
    bool SectionExists(const QString& Section) override;
    bool ValueExists(const QString& Section, const QString& Ident) override;
    void ReadSection(const QString& Section, QStringList& Strings) override;
    void ReadSections(QStringList& Strings) override;
    void ReadSections(const QString& Section, QStringList& Strings) override;
    void ReadSectionValues(const QString& Section, QStringList& Strings) override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    // Writes the file now, unless the name is empty or its folder is missing.
    // A failure shows a message and keeps Changed.
    void UpdateFile() override;

    // The whole content: the file's bytes for the text formats, the UTF-8
    // document for XML. Not available for the key-value store (false).
    bool SaveToStream(QIODevice& S);
    bool LoadFromStream(QIODevice& S);
    // Replaces the content by these lines (text formats) or this document.
    bool SetStrings(const QStringList& Strings);
    bool SetStrings(const QString& Text);

    bool SaveAtFree() const { return FSaveAtFree; }
    void SetSaveAtFree(bool Value) { FSaveAtFree = Value; }
    TLxIniFormat IniFormat() const { return FIniFormat; }
    int FloatPrecision() const { return FFloatPrecision; }
    void SetFloatPrecision(int Value) { FFloatPrecision = Value; }
    // Something was written since the last successful save.
    bool Changed() const { return FChanged; }

private:
    void Init();
    TCustomIniFile& Backend();

    std::unique_ptr<TLxXmlIniFile> FXML;
    std::unique_ptr<TLxMemIniFile> FIni;
    std::unique_ptr<TLxRegIniFile> FReg;
    TLxIniFormat FIniFormat;
    bool FInitDone = false;
    bool FSaveAtFree = true;
    bool FChanged = false;
    int FFloatPrecision = 2;
};
