// String helpers of LXUtil.
#include "LXUtil.h"

namespace {
// Shared by the helpers below that ignore letter case; MyReplace picks its own sensitivity per
// call.
constexpr Qt::CaseSensitivity NC = Qt::CaseInsensitive;
}

bool BeginsWith(const QString& s, const QString& Substr) { return s.startsWith(Substr, NC); }

bool EndsWith(const QString& s, const QString& Substr) { return s.endsWith(Substr, NC); }

bool EndsWith(const QString& s, const QStringList& Endings)
{
    for (const QString& e : Endings)
        if (s.endsWith(e, NC))
            return true;
    return false;
}

QString MustEndsWith(QChar Chr, const QString& s) { return MustEndsWith(QString(Chr), s); }

QString MustEndsWith(const QString& EndsWithStr, const QString& s)
{
    // Letter case counts only in the test and the text keeps its own spelling: "a.TXT" with ".txt"
    // stays "a.TXT", while "a" becomes "a.txt".
    return s.endsWith(EndsWithStr, NC) ? s : s + EndsWithStr;
}

bool DeleteEndsWith(QString& s, const QString& ToDelete)
{
    // An empty ending would match at the end of a text and report a deletion although nothing was
    // cut.
    if (ToDelete.isEmpty() || !s.endsWith(ToDelete, NC))
        return false;
    s.chop(ToDelete.size());
    return true;
}

QString ConcatSeparator(const QString& Separator, const QString& s1, const QString& s2)
{
    // The separator goes only between two non-empty texts, so a missing side leaves no stray
    // separator.
    if (!s1.isEmpty() && !s2.isEmpty())
        return s1 + Separator + s2;
    return s1 + s2;
}

QString ConcatSeparator(const QString& Separator, const QStringList& Parts)
{
    QString result;
    // Empty parts vanish along with their separator: "a", "", "b" joined by ";" gives "a;b".
    for (const QString& p : Parts)
        result = ConcatSeparator(Separator, result, p);
    return result;
}

QString MyReplace(const QString& Source, const QString& OldPattern, const QString& NewPattern, int StartPos,
    bool IgnoreCase, int MaxCount)
{
    // The test for an empty pattern also keeps the loop below finite: an empty match would be
    // found at the same place again and again without moving on.
    if (Source.isEmpty() || OldPattern.isEmpty() || OldPattern == NewPattern)
        return Source;
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // StartPos counts from 1, and anything below 1 means the beginning. StartPos 3 gives index 2,
    // so the first two characters are copied unsearched.
    qsizetype from = qMax(StartPos, 1) - 1;
    if (from >= Source.size())
        return Source;
    QString result = Source.left(from);
    int count = 0;
    // A MaxCount of 0 or less sets no limit.
    while (MaxCount <= 0 || count < MaxCount) {
        const qsizetype hit = Source.indexOf(OldPattern, from, cs);
        if (hit < 0)
            break;
        result += QStringView(Source).mid(from, hit - from);
        result += NewPattern;
        // The search goes on in Source behind the match, not in the result, so inserted text is
        // never searched again. Replacing "a" by "aa" in "aba" gives "aabaa" and ends.
        from = hit + OldPattern.size();
        ++count;
    }
    result += QStringView(Source).mid(from);
    return result;
}

int PosNC(const QString& Substr, const QString& s)
{
    // Without this, indexOf would find an empty text at index 0 and the result would be 1.
    if (Substr.isEmpty())
        return 0;
    // Positions count from 1, and the -1 of a failed search becomes 0.
    return int(s.indexOf(Substr, 0, NC)) + 1;
}

int PosLR(QChar SubChr, const QString& s) { return int(s.lastIndexOf(SubChr, -1, NC)) + 1; }

bool IsInt(const QString& s, bool ThsdSep)
{
    QString t = s;
    // Every separator is dropped wherever it stands; the grouping into threes is not checked.
    if (ThsdSep)
        t.remove(FormatSettings().ThousandSeparator);
    if (t.isEmpty())
        return false;
    // toLongLong skips blanks around a number, so they have to be refused here.
    for (QChar c : t)
        if (c.isSpace())
            return false;
    qsizetype i = 0;
    bool negative = false;
    // The sign is taken off before the prefix, so that "-$1F" and "+0x1F" are recognised too.
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (t.mid(i, 1) == QLatin1String("$")) {
        base = 16;
        i += 1;
    } else if (t.mid(i, 2).compare(QLatin1String("0x"), NC) == 0) {
        base = 16;
        i += 2;
    }
    const QString digits = t.mid(i);
    if (digits.isEmpty())
        return false;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok, base);
    // A second sign, as in "--5", would still be accepted by toLongLong.
    if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return false;
    if (base == 16) // hexadecimal texts cover the 32 bits, as "$FFFFFFFF" = -1
        return v <= 0xFFFFFFFFLL;
    // v has no sign here, so negating it cannot overflow. "-2147483648" passes, "2147483648" does
    // not.
    return negative ? -v >= std::numeric_limits<int>::min() : v <= std::numeric_limits<int>::max();
}

bool SplitKeyValue(const QString& s, QString& Key, QString& Value, const QString& Separator)
{
    // The first separator decides: "a=b=c" gives the key "a" and the value "b=c". An empty
    // separator counts as not found.
    const qsizetype p = Separator.isEmpty() ? -1 : s.indexOf(Separator, 0, NC);
    if (p < 0) {
        Key = s;
        Value.clear();
        return false;
    }
    Key = s.left(p);
    Value = s.mid(p + Separator.size());
    return true;
}

QString StrDef(const QString& s, const QString& Default) { return s.isEmpty() ? Default : s; }

QString RepeatStr(const QString& s, int Count) { return Count > 0 ? s.repeated(Count) : QString(); }

QString LxCapText(const QString& s, int MaxChars)
{
    if (s.size() <= MaxChars)
        return s;
    qsizetype n = qMax(0, MaxChars);
    // When the last unit kept is the first half of a surrogate pair, the cut moves one unit to the
    // left.
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n; // never half a character
    // The ellipsis comes on top of the limit: "abcdef" with MaxChars 3 gives "abc…", four
    // characters.
    return s.left(n) + QChar(0x2026);
}

QString LxMarkupEscape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        // Each character is looked at once, so the "&" of an inserted entity is not escaped again.
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

int ExtractFirstNumber(const QString& s, int Default, bool AllowNegative)
{
    qsizetype i = 0;
    while (i < s.size() && !(s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')))
        ++i;
    if (i == s.size())
        return Default;
    qsizetype end = i;
    while (end < s.size() && s[end] >= QLatin1Char('0') && s[end] <= QLatin1Char('9'))
        ++end;
    // The minus must stand directly before the first digit: "x-7" gives -7, "x - 7" gives 7.
    const bool negative = AllowNegative && i > 0 && s[i - 1] == QLatin1Char('-');
    bool ok = false;
    const qint64 v = s.mid(i, end - i).toLongLong(&ok);
    // Fails when the digits exceed even 64 bits; the check below catches what merely exceeds an
    // int.
    if (!ok)
        return Default;
    const qint64 r = negative ? -v : v;
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return Default;
    return int(r);
}

void SL_LoadStr(QStringList& SubStrings, const QString& s, QChar Separator)
{
    SubStrings.clear();
    // split would turn an empty text into one empty entry; here it gives an empty list.
    if (s.isEmpty())
        return;
    SubStrings = s.split(Separator);
    // Just one closing separator is dropped: "a;b;" gives two entries, "a;b;;" gives three, the
    // last one empty.
    if (s.endsWith(Separator))
        SubStrings.removeLast();
}

bool SL_DeleteFirst(QStringList& Strings, const QString& s)
{
    for (qsizetype i = 0; i < Strings.size(); ++i) {
        if (Strings[i].compare(s, NC) == 0) {
            Strings.removeAt(i);
            // Returning at once leaves later duplicates in the list and avoids going on with
            // shifted indexes.
            return true;
        }
    }
    return false;
}
