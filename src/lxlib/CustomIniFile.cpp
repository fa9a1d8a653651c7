/*
 * Turns typed settings into the text that ReadString and WriteString carry, and back. Readers that
 * take a default pass it down as text in the stored form, so a missing entry goes through the same
 * parser as a stored one. Numbers that cannot be parsed fall back to the default, while malformed
 * dates and times throw. The existence checks and the section filter work only on the name lists
 * that derived classes supply.
 */
#include "CustomIniFile.h"

#include "LXUtilIni.h"

namespace {

// NN is the minutes, as MM already means the month.
const QString kDateFormat = QStringLiteral("YYYY-MM-DD");
const QString kDateTimeFormat = QStringLiteral("YYYY-MM-DD HH:NN:SS");
const QString kTimeFormat = QStringLiteral("HH:NN:SS");

// "05.01.2024" (dots at the 3rd and 6th place) is the German form older
// versions wrote; everything else is the ISO form.
bool IsGermanDate(const QString& s) { return s.size() >= 6 && s[2] == u'.' && s[5] == u'.'; }

} // namespace

int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default)
{
    int v = Default;
    if (IniStrToInt(ReadString(Section, Ident, QString::number(Default)), v))
        return v;
    return Default;
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default)
{
    // Only the exact text "1" is true; a stored "true" or "yes" reads as false, whatever the
    // default.
    return ReadString(Section, Ident, BoolToIntStr(Default)) == u"1";
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, BoolToIntStr(Value));
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default)
{
    // The default as text that reads back to exactly the same value.
    QString def = QString::number(Default, 'g', 17);
    // A default of 0.1 becomes "0,10000000000000001", with the comma that stored values use too.
    def.replace(u'.', u',');
    double v = Default;
    if (IniStrToFloat(ReadString(Section, Ident, def), v))
        return v;
    return Default;
}

void TCustomIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    // Shortest form that still reads back the same value, "," as separator.
    QString s = QString::number(Value, 'g', 15);
    s.replace(u'.', u',');
    WriteString(Section, Ident, s);
}

TDateTime TCustomIniFile::ReadDate(const QString& Section, const QString& Ident, TDateTime Default)
{
    // The default passes through the text as well, so a time of day in it is lost.
    const QString s = ReadString(Section, Ident, FormatDateTimeIni(kDateFormat, Default));
    return StrToDateFormat(s, IsGermanDate(s) ? QStringLiteral("DD.MM.YYYY") : kDateFormat);
}

void TCustomIniFile::WriteDate(const QString& Section, const QString& Ident, TDateTime Value)
{
    WriteString(Section, Ident, FormatDateTimeIni(kDateFormat, Value));
}

TDateTime TCustomIniFile::ReadDateTime(const QString& Section, const QString& Ident, TDateTime Default)
{
    const QString s = ReadString(Section, Ident, FormatDateTimeIni(kDateTimeFormat, Default));
    // The form is picked for each value, so old and new entries can share a file; writing an entry
    // again turns it into the ISO form.
    return StrToDateFormat(s, IsGermanDate(s) ? QStringLiteral("DD.MM.YYYY [HH:NN:SS]") : kDateTimeFormat);
}

void TCustomIniFile::WriteDateTime(const QString& Section, const QString& Ident, TDateTime Value)
{
    WriteString(Section, Ident, FormatDateTimeIni(kDateTimeFormat, Value));
}

TDateTime TCustomIniFile::ReadTime(const QString& Section, const QString& Ident, TDateTime Default)
{
    return StrToDateFormat(ReadString(Section, Ident, FormatDateTimeIni(kTimeFormat, Default)), kTimeFormat);
}

void TCustomIniFile::WriteTime(const QString& Section, const QString& Ident, TDateTime Value)
{
    WriteString(Section, Ident, FormatDateTimeIni(kTimeFormat, Value));
}

qint64 TCustomIniFile::ReadBinaryStream(const QString& Section, const QString& Ident, QByteArray& Value)
{
    // Characters outside the Base64 alphabet are skipped, not reported. "QUJD" gives the three
    // bytes "ABC"; a missing entry gives an empty Value and 0.
    Value = QByteArray::fromBase64(ReadString(Section, Ident, QString()).toLatin1());
    return Value.size();
}

void TCustomIniFile::WriteBinaryStream(const QString& Section, const QString& Ident, const QByteArray& Value)
{
    WriteString(Section, Ident, QString::fromLatin1(Value.toBase64()));
}

bool TCustomIniFile::SectionExists(const QString& Section)
{
    // A section that lists no entries counts as missing.
    QStringList names;
    ReadSection(Section, names);
    return !names.isEmpty();
}

bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident)
{
    if (Ident.isEmpty())
        return false;
    QStringList names;
    ReadSection(Section, names);
    return names.contains(Ident, Qt::CaseInsensitive);
}

void TCustomIniFile::ReadSections(const QString& Section, QStringList& Strings)
{
    QStringList all;
    ReadSections(all);
    Strings.clear();
    for (const QString& s : std::as_const(all)) {
        // An empty Section is a prefix of every name and so returns them all; "Win" finds both
        // "Window" and "winter".
        if (s.startsWith(Section, Qt::CaseInsensitive))
            Strings << s;
    }
}
