/*
 * Turns dates, times, numbers, rectangles and string lists into the text stored in ini files and
 * back again. The INI_ readers fetch a string from the ini object, hand it to a parser and return
 * the caller's Default when the text is empty or cannot be parsed; the writers format the value
 * and store the result. Date parsing reports failure by throwing EConvertError, which the readers
 * catch, while the number parsers return false and leave their output untouched. Dates are read
 * and written through the same letter formats, and decimal numbers use a comma whatever the
 * process locale is.
 */
#include "LXUtilIni.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The values index the arrays in TFields, so fCount must stay last: it is their size.
enum TField { fYear, fMonth, fDay, fHour, fMinute, fSecond, fMSec, fCount };

// Letter case does not matter, so "hh:nn" and "HH:NN" mean the same. Minutes are N because M is
// the month. -1 marks a character that is no field letter, including the brackets of an option.
int FieldOf(QChar c)
{
    switch (c.toUpper().unicode()) {
    case 'Y':
        return fYear;
    case 'M':
        return fMonth;
    case 'D':
        return fDay;
    case 'H':
        return fHour;
    case 'N':
        return fMinute;
    case 'S':
        return fSecond;
    case 'Z':
        return fMSec;
    default:
        return -1;
    }
}

bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// What a walk has collected so far. It is plain data, so an option that fails can be undone by
// copying the whole struct back.
struct TFields {
    // Fields the format leaves out keep these values: year 0, which stands for "no date", the
    // first of January, and midnight.
    std::array<int, fCount> Value { 0, 1, 1, 0, 0, 0, 0 };
    std::array<bool, fCount> Seen {};
    // Characters read for the year, so that a two-digit "24" can be told from a "0024", which has
    // the same value.
    qsizetype YearLength = 0;
};

// Walks Format over Input from Pos on; throws EConvertError with the bare
// message (the caller adds the expected format).
void WalkFormat(QStringView Format, QStringView Input, qsizetype& Pos, TFields& F, const QString& FullFormat,
    const QString& FullInput)
{
    qsizetype i = 0;
    while (i < Format.size()) {
        const QChar c = Format[i];
        const int field = FieldOf(c);
        if (field >= 0) {
            qsizetype run = 1;
            while (i + run < Format.size() && FieldOf(Format[i + run]) == field)
                ++run;
            // A repeated field is refused even if both places would hold the same number. A field
            // read inside a failed option does not count, because restoring F also resets Seen.
            if (F.Seen[field])
                throw EConvertError(
                    QStringLiteral("Format \"%1\" enthält den Wert \"%2\" mehrfach.").arg(FullFormat, QString(c)));
            F.Seen[field] = true;
            QStringView taken;
            // Two or more equal letters take exactly that many characters. A single letter takes
            // one character plus all digits that follow, so "D.M.YYYY" reads both "5.3.2024" and
            // "15.12.2024".
            if (run >= 2) {
                if (Input.size() - Pos < run)
                    throw EConvertError(QStringLiteral("Format \"%1\" stimmt nicht mit der Eingabe \"%2\" überein.")
                                            .arg(FullFormat, FullInput));
                taken = Input.mid(Pos, run);
                Pos += run;
            } else {
                if (Pos >= Input.size())
                    throw EConvertError(QStringLiteral("Format \"%1\" stimmt nicht mit der Eingabe \"%2\" überein.")
                                            .arg(FullFormat, FullInput));
                // The first character is taken unseen; the digit check below rejects it if it is
                // not a digit.
                const qsizetype start = Pos++;
                while (Pos < Input.size() && IsAsciiDigit(Input[Pos]))
                    ++Pos;
                taken = Input.mid(start, Pos - start);
            }
            qint64 v = 0;
            for (QChar d : taken) {
                if (!IsAsciiDigit(d))
                    throw EConvertError(QStringLiteral("Extrahierter Wert \"%1\" ist keine Zahl (Format: \"%2\").")
                                            .arg(taken.toString(), QString(c)));
                if (v < 1000000000)
                    v = v * 10 + (d.unicode() - '0');
            }
            F.Value[field] = static_cast<int>(v);
            if (field == fYear)
                F.YearLength = taken.size();
            i += run;
        } else if (c == u'[') {
            // The first "]" closes the option, so options cannot be nested.
            const qsizetype close = Format.indexOf(u']', i + 1);
            if (close < 0)
                throw EConvertError(QStringLiteral("Option in Format \"%1\" nicht abgeschlossen.").arg(FullFormat));
            // The option is tried on a copy of the position, and F is saved, so a failure leaves
            // both as they were before the bracket. With "HH:NN[:SS]", the input "12:30" fails at
            // SS and keeps second 0.
            const TFields saved = F;
            qsizetype p = Pos;
            try {
                WalkFormat(Format.mid(i + 1, close - i - 1), Input, p, F, FullFormat, FullInput);
                // A matching option uses up all remaining input, so a field placed after the
                // option finds nothing to read. Options therefore belong at the end of a format.
                Pos = Input.size();
            } catch (const EConvertError&) {
                F = saved;
            }
            i = close + 1;
        } else {
            // A literal only skips one input character without comparing it, so "12.30" fits
            // "HH:NN" as well as "12:30". At the end of the input it skips nothing and raises no
            // error; only a field that lacks characters does.
            if (Pos < Input.size())
                ++Pos;
            ++i;
        }
    }
}

} // namespace

TDateTime StrToDateFormat(const QString& S, const QString& Format)
{
    try {
        TFields f;
        qsizetype pos = 0;
        WalkFormat(Format, S, pos, f, Format, S);
        int year = f.Value[fYear];
        // Two-digit years belong to the 2000s: "24" becomes 2024, and "99" becomes 2099.
        if (f.YearLength == 2)
            year += 2000;
        TDateTime date = 0;
        // Year 0 skips the date check and leaves date at 0, so a format with time fields alone
        // yields a pure day fraction.
        if (year > 0 && !DT::TryEncodeDate(year, f.Value[fMonth], f.Value[fDay], date))
            throw EConvertError(QStringLiteral("%1.%2.%3 ist kein gültiges Datum.")
                                    .arg(f.Value[fDay], 2, 10, QLatin1Char('0'))
                                    .arg(f.Value[fMonth], 2, 10, QLatin1Char('0'))
                                    .arg(year, 4, 10, QLatin1Char('0')));
        TDateTime time = 0;
        if (!DT::TryEncodeTime(f.Value[fHour], f.Value[fMinute], f.Value[fSecond], f.Value[fMSec], time))
            throw EConvertError(QStringLiteral("%1:%2:%3 ist keine gültige Uhrzeit.")
                                    .arg(f.Value[fHour], 2, 10, QLatin1Char('0'))
                                    .arg(f.Value[fMinute], 2, 10, QLatin1Char('0'))
                                    .arg(f.Value[fSecond], 2, 10, QLatin1Char('0')));
        // In a TDateTime before day 0 the fraction still counts forward as the time of day while
        // the whole part is negative. Day -1 at 06:00 is therefore -1.25, not -0.75.
        return date >= 0 ? date + time : date - time;
    } catch (const EConvertError& e) {
        // The handler adds the expected format in one place, so the messages thrown above need not
        // carry it.
        QString msg = e.Message();
        if (!msg.endsWith(u'.'))
            msg += u'.';
        msg += QStringLiteral(" Erwartetes Format: ") + Format;
        throw EConvertError(msg);
    }
}

QString FormatDateTimeIni(const QString& Format, TDateTime Value)
{
    const QDate d = DT::ToQDate(Value);
    int hour, minute, second, msec;
    DT::DecodeTime(Value, hour, minute, second, msec);
    QString out;
    out.reserve(Format.size());
    qsizetype i = 0;
    while (i < Format.size()) {
        const int field = FieldOf(Format[i]);
        // Everything that is no field letter is copied, brackets included: options have no meaning
        // when writing.
        if (field < 0) {
            out += Format[i++];
            continue;
        }
        qsizetype run = 1;
        while (i + run < Format.size() && FieldOf(Format[i + run]) == field)
            ++run;
        int v = 0;
        switch (field) {
        case fYear:
            // Only a run of exactly two letters shortens the year, 2024 to "24"; other lengths
            // print it in full.
            v = run == 2 ? d.year() % 100 : d.year();
            break;
        case fMonth:
            v = d.month();
            break;
        case fDay:
            v = d.day();
            break;
        case fHour:
            v = hour;
            break;
        case fMinute:
            v = minute;
            break;
        case fSecond:
            v = second;
            break;
        default:
            v = msec;
            break;
        }
        // The run length is a minimum width filled with zeros. Month 3 gives "03" for "MM" and "3"
        // for "M", while month 12 gives "12" for both.
        out += QStringLiteral("%1").arg(v, int(run), 10, QLatin1Char('0'));
        i += run;
    }
    return out;
}

QString FloatToIniStr(double Value, int Precision)
{
    Precision = qBound(0, Precision, 18);
    // IniStrToFloat accepts none of these words, so a value stored this way reads back as the
    // caller's default.
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Round on the 15 significant digits a double reliably holds, half away
    // from zero, so 0,125 gives 0,13 and 2,675 gives 2,68.
    const bool negative = Value < 0;
    std::string digits;
    int intLength = 0; // digits before the decimal point
    if (Value != 0) {
        // Independent of the process locale: "d.ddddde±xx" always.
        char buf[48];
        // One digit before the point and 14 after it make the 15 significant digits. The last byte
        // of buf stays free for the terminator that the digit loop below relies on.
        const auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(Value), std::chars_format::scientific, 14);
        *res.ptr = '\0';
        digits.push_back(buf[0]);
        const char* e = buf + 2;
        while (*e && *e != 'e')
            digits.push_back(*e++);
        int exponent = 0;
        // from_chars accepts "-" but no leading "+", so a plus sign in the exponent is stepped
        // over.
        if (*e == 'e')
            std::from_chars(e + 1 + (e[1] == '+'), res.ptr, exponent);
        intLength = exponent + 1;
        // The number of leading digits that survive. For 2.675 with Precision 2, intLength is 1
        // and keep is 3; the next digit is 5, so 267 becomes 268 and the text "2,68".
        const int keep = intLength + Precision;
        // The value lies below a tenth of the last shown place, so it cannot round up: 0.001 with
        // Precision 1 gives keep -1 and the text "0,0".
        if (keep < 0) {
            digits.clear();
        } else if (keep < int(digits.size())) {
            const bool up = digits[size_t(keep)] >= '5';
            digits.resize(size_t(keep));
            if (up) {
                int k = keep - 1;
                while (k >= 0 && digits[size_t(k)] == '9')
                    digits[size_t(k--)] = '0';
                // A carry past the first digit adds a new one in front: 9.99 with Precision 1
                // turns "99" into "100", and intLength 2 makes it "10,0". With keep 0, as for 0.05
                // with Precision 1, no digits are left and the inserted 1 gives "0,1".
                if (k >= 0) {
                    ++digits[size_t(k)];
                } else {
                    digits.insert(digits.begin(), '1');
                    ++intLength;
                }
            }
        }
    }
    // Positions outside the stored digits read as 0. This supplies the zeros after the comma for
    // small values, where the index starts negative, and the filling zeros behind the last digit.
    auto digitAt
        = [&](int index) -> char { return index >= 0 && index < int(digits.size()) ? digits[size_t(index)] : '0'; };
    QString out;
    bool nonZero = false;
    if (intLength <= 0) {
        out += u'0';
    } else {
        for (int k = 0; k < intLength; ++k) {
            const char ch = digitAt(k);
            nonZero |= ch != '0';
            out += QLatin1Char(ch);
        }
    }
    if (Precision > 0) {
        out += u',';
        for (int j = 0; j < Precision; ++j) {
            const char ch = digitAt(intLength + j);
            nonZero |= ch != '0';
            out += QLatin1Char(ch);
        }
    }
    // The sign depends on the digits shown, so -0.001 with Precision 2 gives "0,00" and not
    // "-0,00".
    if (negative && nonZero)
        out.prepend(u'-');
    return out;
}

bool IniStrToFloat(const QString& S, double& Value)
{
    QByteArray t;
    t.reserve(S.size());
    for (QChar c : S.trimmed()) {
        // Dots count as thousands separators and are dropped wherever they stand: "1.234,5" reads
        // as 1234.5, and "2.5" reads as 25.
        if (c == u'.')
            continue;
        if (c.unicode() > 127)
            return false;
        t.append(c == u',' ? '.' : char(c.unicode()));
    }
    // Optional sign, digits with at most one decimal point, optional exponent.
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    int mantissaDigits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++mantissaDigits;
        else if (t[i] == '.' && !point)
            point = true;
        else
            break;
    }
    // ",5" and "5," pass, but a lone sign or comma does not. Requiring a digit also keeps out
    // "inf" and "nan", which from_chars would accept.
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        int expDigits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    // from_chars reads "." whatever the process locale says (strtod would
    // stop at the "." under a German locale); it takes no leading "+".
    const char* first = t.constData();
    if (*first == '+')
        ++first;
    double v = 0;
    // Out of a double's range either way reads as no number.
    const auto res = std::from_chars(first, t.constData() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.constData() + t.size())
        return false;
    if (!std::isfinite(v))
        return false;
    Value = v;
    return true;
}

// Reads decimal numbers and, after "$" or "0x", hexadecimal ones, with an optional sign in front.
// Value changes only on success.
bool IniStrToInt(const QString& S, int& Value)
{
    const QString t = S.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    int base = 10;
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with nothing behind it is no number.
    if (i >= t.size())
        return false;
    quint64 v = 0;
    for (; i < t.size(); ++i) {
        const ushort c = t[i].unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * quint64(base) + quint64(d);
        // Checking after each digit keeps v within 32 bits, so the next multiplication cannot
        // overflow the 64-bit variable however long the text is.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (base == 16) {
        // Hexadecimal covers the full 32 bits ($FFFFFFFF is -1).
        const qint32 r = static_cast<qint32>(static_cast<quint32>(v));
        Value = negative ? -r : r;
        return true;
    }
    // The negative range reaches one further than the positive one: -2147483648 is accepted,
    // 2147483648 is not.
    if (negative ? v > 2147483648ull : v > 2147483647ull)
        return false;
    // The sign is applied in 64 bits because 2147483648 itself does not fit an int.
    Value = negative ? static_cast<int>(-static_cast<qint64>(v)) : static_cast<int>(v);
    return true;
}

TDateTime INI_ReadTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Default)
{
    const QString s = Ini.ReadString(Section, Key, QString());
    if (s.isEmpty())
        return Default;
    try {
        // Seconds are optional here although INI_WriteTime stores them, so "07:30" reads as
        // 07:30:00.
        return StrToDateFormat(s, QStringLiteral("HH:NN[:SS]"));
    } catch (const EConvertError&) {
        return Default;
    }
}

void INI_WriteTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime aTime)
{
    Ini.WriteString(Section, Key, FormatDateTimeIni(QStringLiteral("HH:NN:SS"), aTime));
}

TDateTime INI_ReadDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Default)
{
    const QString s = Ini.ReadString(Section, Key, QString());
    if (s.isEmpty())
        return Default;
    try {
        // All fields are required: a stored date without a time gives Default.
        return StrToDateFormat(s, QStringLiteral("YYYY-MM-DD HH:NN:SS"));
    } catch (const EConvertError&) {
        return Default;
    }
}

void INI_WriteDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime ADateTime)
{
    Ini.WriteString(Section, Key, FormatDateTimeIni(QStringLiteral("YYYY-MM-DD HH:NN:SS"), ADateTime));
}

double INI_ReadFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Default)
{
    double v = Default;
    if (IniStrToFloat(Ini.ReadString(Section, Key, QString()), v))
        return v;
    return Default;
}

void INI_WriteFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Value, int Precision)
{
    // The stored text holds the rounded value, so 0.125 written with Precision 2 reads back as
    // 0.13.
    Ini.WriteString(Section, Key, FloatToIniStr(Value, Precision));
}

// Expects left, top, right, bottom: "10,20,110,70" is a rectangle at 10,20 that is 100 wide and 50
// high. A missing key splits into a single part and gives Default; parts after the fourth are
// ignored.
QRect INI_ReadRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const QRect& Default)
{
    const QStringList parts = Ini.ReadString(Section, Key, QString()).split(u',');
    if (parts.size() < 4)
        return Default;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        if (!IniStrToInt(parts[i], v[i]))
            return Default;
    }
    return QRect(QPoint(v[0], v[1]), QSize(v[2] - v[0], v[3] - v[1]));
}

void INI_WriteRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const QRect& Value)
{
    // Right and bottom are computed from the size because QRect::right() and bottom() lie one
    // less; using them would shrink the rectangle with each save and load.
    Ini.WriteString(Section, Key,
        QStringLiteral("%1,%2,%3,%4")
            .arg(Value.x())
            .arg(Value.y())
            .arg(Value.x() + Value.width())
            .arg(Value.y() + Value.height()));
}

void SL_SaveToIni(const QStringList& Strs, TCustomIniFile& Ini, const QString& Section)
{
    // Without this, items of a longer list saved earlier would stay behind. Other keys in the
    // section are lost too, so the list needs a section of its own.
    Ini.EraseSection(Section);
    Ini.WriteInteger(Section, QStringLiteral("count"), int(Strs.size()));
    for (qsizetype i = 0; i < Strs.size(); ++i)
        Ini.WriteString(Section, QString::number(i), Strs[i]);
}

void SL_LoadFromIni(QStringList& Strs, TCustomIniFile& Ini, const QString& Section, const QString& Default)
{
    Strs.clear();
    SL_LoadFromIniAdd(Strs, Ini, Section, Default);
}

// Appends to what Strs already holds. An item missing from the file is added as Default, so later
// items keep their positions.
void SL_LoadFromIniAdd(QStringList& Strs, TCustomIniFile& Ini, const QString& Section, const QString& Default)
{
    // A damaged file may claim any count; more items than this were never saved.
    constexpr int MaxItems = 1000000;
    // A missing count reads as 0, and a negative one never enters the loop, so both add nothing.
    const int count = qMin(Ini.ReadInteger(Section, QStringLiteral("count"), 0), MaxItems);
    for (int i = 0; i < count; ++i)
        Strs << Ini.ReadString(Section, QString::number(i), Default);
}

QString BoolToIntStr(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }
