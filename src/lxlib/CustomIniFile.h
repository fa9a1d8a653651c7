#pragma once
// The abstract configuration-file interface every settings user receives.
// TLxIni (text, XML and store formats) and TLxMemIniFile implement it; the
// typed readers and writers are built on ReadString/WriteString with the
// text forms of the settings files (Booleans "1"/"0", floats with ",",
// dates "YYYY-MM-DD", times "HH:NN:SS").

#include "DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A value that cannot be converted (an impossible date, a malformed time).
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString())
        , FMessage(message)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

class TCustomIniFile {
public:
    explicit TCustomIniFile(const QString& FileName)
        : FFileName(FileName)
    {
    }
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const QString& FileName() const { return FFileName; }

    virtual QString ReadString(const QString& Section, const QString& Ident, const QString& Default) = 0;
    virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;

    virtual int ReadInteger(const QString& Section, const QString& Ident, int Default);
    virtual void WriteInteger(const QString& Section, const QString& Ident, int Value);
    virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default);
    virtual void WriteBool(const QString& Section, const QString& Ident, bool Value);
    virtual double ReadFloat(const QString& Section, const QString& Ident, double Default);
    virtual void WriteFloat(const QString& Section, const QString& Ident, double Value);
    // These three throw EConvertError for a malformed text.
    virtual TDateTime ReadDate(const QString& Section, const QString& Ident, TDateTime Default);
    virtual void WriteDate(const QString& Section, const QString& Ident, TDateTime Value);
    virtual TDateTime ReadDateTime(const QString& Section, const QString& Ident, TDateTime Default);
    virtual void WriteDateTime(const QString& Section, const QString& Ident, TDateTime Value);
    virtual TDateTime ReadTime(const QString& Section, const QString& Ident, TDateTime Default);
    virtual void WriteTime(const QString& Section, const QString& Ident, TDateTime Value);
    // Base64 (MIME) of the whole value; returns the decoded size.
    virtual qint64 ReadBinaryStream(const QString& Section, const QString& Ident, QByteArray& Value);
    virtual void WriteBinaryStream(const QString& Section, const QString& Ident, const QByteArray& Value);

    virtual bool SectionExists(const QString& Section);
    virtual bool ValueExists(const QString& Section, const QString& Ident);

    virtual void ReadSection(const QString& Section, QStringList& Strings) = 0;
    virtual void ReadSections(QStringList& Strings) = 0;
    // Every section whose name begins with Section (letter case ignored).
    virtual void ReadSections(const QString& Section, QStringList& Strings);
    virtual void ReadSectionValues(const QString& Section, QStringList& Strings) = 0;
    virtual void EraseSection(const QString& Section) = 0;
    virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
    virtual void UpdateFile() = 0;

private:
    QString FFileName;
};
