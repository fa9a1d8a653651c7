#pragma once
// Typed values in configuration files: times, dates, floats, rectangles and
// string lists on any TCustomIniFile, plus the format-driven date parser the
// readers use.

#include "CustomIniFile.h"
#include "DateTime.h"

#include <QRect>
#include <QString>
#include <QStringList>

// Parses S by Format. Format letters (either case): Y year, M month, D day,
// H hour, N minute, S second, Z millisecond. A run of two or more equal
// letters takes exactly that many characters; a single letter takes one
// character and every digit that follows. "[...]" is an optional part tried
// on the rest of the input. Any other format character skips one input
// character. Two-digit years get 2000 added; a year of 0 gives a time of day
// only. Throws EConvertError with a German message that ends with
// "Erwartetes Format: " and the format.
TDateTime StrToDateFormat(const QString& S, const QString& Format);

// Formats a date-time value; letters as above ("YYYY-MM-DD HH:NN:SS"),
// every other character is copied.
QString FormatDateTimeIni(const QString& Format, TDateTime Value);

// Float text of the settings files: rounded to Precision decimals, ","
// as decimal separator, no grouping ("0,33"; precision 0 gives "0").
QString FloatToIniStr(double Value, int Precision);
// Reads a float text: every "," is the decimal separator, every "." is
// dropped ("3.5" reads as 35). Returns false for unparsable text.
bool IniStrToFloat(const QString& S, double& Value);
// Integer text: optional sign and decimal digits, or hexadecimal with "$" or
// "0x". Returns false for anything else (or an overflow).
bool IniStrToInt(const QString& S, int& Value);

// "HH:NN:SS" written; "HH:NN[:SS]" read. Empty, missing or unparsable text
// gives the default.
TDateTime INI_ReadTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Default);
void INI_WriteTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime aTime);
// "YYYY-MM-DD HH:NN:SS" both ways; unparsable text gives the default.
TDateTime INI_ReadDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Default);
void INI_WriteDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime ADateTime);
double INI_ReadFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Default);
void INI_WriteFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Value, int Precision);
// "left,top,right,bottom" with right and bottom exclusive (right = left +
// width), as the files have always stored window rectangles.
QRect INI_ReadRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const QRect& Default);
void INI_WriteRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const QRect& Value);

// A string list in a section: "count", then the items as "0", "1", ...
// Saving erases the section first, so no stale items remain.
void SL_SaveToIni(const QStringList& Strs, TCustomIniFile& Ini, const QString& Section);
void SL_LoadFromIni(QStringList& Strs, TCustomIniFile& Ini, const QString& Section, const QString& Default = QString());
void SL_LoadFromIniAdd(
    QStringList& Strs, TCustomIniFile& Ini, const QString& Section, const QString& Default = QString());

QString BoolToIntStr(bool Value);
