// Numbers, versions, idle time, local formats, the temporary-file renamer
// and the busy cursor.
#include "LXUtil.h"

#include "BusyCursor.h"
#include "audio/AudioOutput.h"
#include "idle/IdleTime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

double SecondsToTime(qint64 Seconds) { return double(Seconds) / 86400.0; }

qint64 SecondsIdle() { return IdleTime().IdleMSecs() / 1000; }

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN fails both comparisons and
// gives 0.
qint64 LXRound(double X)
{
    if (X > 0)
        return qint64(std::trunc(X + 0.5));
    if (X < 0)
        return qint64(std::trunc(X - 0.5));
    return 0;
}

namespace {
// Empty until the first use or until a seed is set, so a seed given at the start is not
// overwritten.
std::optional<QRandomGenerator> gRandom;
}

QRandomGenerator& LxRandom()
{
    if (!gRandom)
        gRandom.emplace(QRandomGenerator::securelySeeded());
    return *gRandom;
}

// Replaces the generator, so the same seed gives the same sequence from LxRandom and RandomRange
// again.
void SetLxRandomSeed(quint32 Seed) { gRandom.emplace(Seed); }

// Both ends can be drawn, and they may come in either order.
int RandomRange(int First, int Last)
{
    if (Last < First)
        std::swap(First, Last);
    // Counted in 64 bits, because the full int range has 2^32 values and would overflow an int.
    // For 1 to 6 the span is 6, bounded gives 0 to 5, and adding First gives 1 to 6.
    const quint64 span = quint64(qint64(Last) - qint64(First)) + 1;
    return int(qint64(First) + qint64(LxRandom().bounded(quint64(0), span)));
}

namespace {

// The numbers a version text is compared by: parts end before a "." and
// after a digit that a character other than a digit or "." follows.
std::vector<qint64> VersionNumbers(const QString& Version)
{
    std::vector<qint64> numbers;
    QString part;
    auto flush = [&] {
        const QString p = part.trimmed();
        part.clear();
        if (p.isEmpty())
            return;
        bool ok = false;
        const qint64 v = p.toLongLong(&ok);
        // Zero becomes -200, and a part that is not a number is ranked by its first letter: "a" is
        // 97 - 123 = -26 and "z" is -1. This puts zero below letters and letters below the numbers
        // from 1 up.
        if (ok)
            numbers.push_back(v == 0 ? -200 : v);
        else
            numbers.push_back(qint64(p[0].unicode()) - 123);
    };
    for (qsizetype i = 0; i < Version.size(); ++i) {
        const QChar c = Version[i];
        if (c == QLatin1Char('.')) {
            flush();
            continue;
        }
        part += c;
        // Splits a digit from the letter after it, so "4.1b" gives 4, 1 and -25. A digit that ends
        // the text is left to the flush after the loop.
        if (c.isDigit() && i + 1 < Version.size() && !Version[i + 1].isDigit() && Version[i + 1] != QLatin1Char('.'))
            flush();
    }
    flush();
    return numbers;
}

} // namespace

// Compares in lower case, part by part from the left; the first difference decides. An empty
// Version2 is never greater, and an empty Version1 is below any version that is not empty.
bool Ver2GreaterVer1(const QString& Version1, const QString& Version2)
{
    const QString v1 = Version1.toLower();
    const QString v2 = Version2.toLower();
    if (v2.isEmpty())
        return false;
    if (v1.isEmpty())
        return true;
    if (v1 == v2)
        return false;
    std::vector<qint64> n1 = VersionNumbers(v1);
    std::vector<qint64> n2 = VersionNumbers(v2);
    const size_t len = std::max(n1.size(), n2.size());
    // Missing parts count like zeros, so "4" and "4.0" are equal, while "4.0b" is greater than
    // "4.0" because -25 is above -200.
    n1.resize(len, -200);
    n2.resize(len, -200);
    for (size_t i = 0; i < len; ++i) {
        if (n1[i] < n2[i])
            return true;
        if (n1[i] > n2[i])
            return false;
    }
    return false;
}

bool HasSoundCard() { return HasAudioOutput(); }

QString HashMD5Str(const QString& s)
{
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper();
}

// Keeps the proportions and takes heights before widths. With a zero size it returns false and
// leaves the results untouched; with neither flag set it returns the original size.
bool FitImage(int OrgHeight, int OrgWidth, int resHeight, int resWidth, int& resultHeight, int& resultWidth,
    bool Shrink, bool Enlarge)
{
    if (OrgHeight == 0 || OrgWidth == 0 || resHeight == 0 || resWidth == 0)
        return false;
    const float ratio = float(OrgWidth) / float(OrgHeight);
    double W = OrgWidth;
    double H = OrgHeight;
    if (Shrink) {
        // Width is limited first, then height if it is still too large. An image 1000 wide and 500
        // high in a frame 200 wide and 300 high becomes 200 by 100.
        if (W > resWidth) {
            W = resWidth;
            H = W / ratio;
        }
        if (H > resHeight) {
            H = resHeight;
            W = H * ratio;
        }
    }
    if (Enlarge) {
        const double t = resHeight * double(ratio);
        // Each candidate fills one side of the frame and is taken only if the other side fits and
        // nothing shrinks. For 100 by 50 in a frame 400 wide and 300 high, full height would need
        // a width of 600; full width gives 400 by 200.
        if (t <= resWidth && t >= OrgWidth) {
            W = t;
            H = resHeight;
        }
        const double u = resWidth / double(ratio);
        if (u <= resHeight && u >= OrgHeight) {
            W = resWidth;
            H = u;
        }
    }
    // Halves go to the even neighbour.
    resultHeight = int(std::nearbyint(H));
    resultWidth = int(std::nearbyint(W));
    return true;
}

// ---------------------------------------------------------------------------
// Local formats

namespace {

QChar FirstOr(const QString& s, QChar fallback) { return s.isEmpty() ? fallback : s[0]; }

// The first character between two fields of a Qt date or time pattern.
QChar PatternSeparator(const QString& pattern, QChar fallback)
{
    bool seenField = false;
    for (QChar c : pattern) {
        if (c.isLetter()) {
            // Separators count only after a field letter, so "dd.MM.yy" gives the dot. Quote
            // characters are passed over.
            seenField = true;
        } else if (seenField && c != QLatin1Char('\'')) {
            return c;
        }
    }
    return fallback;
}

// A Qt date or time pattern in the letters of the settings' formats.
QString QtPatternToLx(const QString& pattern, QChar dateSep, QChar timeSep)
{
    QString r;
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            // The quotes themselves are dropped and the text between them is copied, so its
            // letters are not taken for fields.
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            r += c;
            continue;
        }
        switch (c.unicode()) {
        case 'y':
            r += QLatin1Char('Y');
            break;
        case 'M':
            r += QLatin1Char('M');
            break;
        case 'd':
            r += QLatin1Char('D');
            break;
        case 'h':
        case 'H':
            r += QLatin1Char('H');
            break;
        case 'm':
            // Minutes become N because M already stands for the month: "HH:mm" turns into "HH:NN".
            r += QLatin1Char('N');
            break;
        case 's':
            r += QLatin1Char('S');
            break;
        case 'z':
            r += QLatin1Char('Z');
            break;
        case 't':
            break;
        default:
            // Separators are stored as the placeholders "/" and ":", so a later change of the
            // separator takes effect without a new pattern.
            if (c == dateSep)
                r += QLatin1Char('/');
            else if (c == timeSep)
                r += QLatin1Char(':');
            else
                r += c;
        }
    }
    // Dropping the time zone letter can leave a blank at the end.
    return r.trimmed();
}

TFormatSettings SystemFormatSettings()
{
    const QLocale loc = QLocale::system();
    TFormatSettings fs;
    fs.DecimalSeparator = FirstOr(loc.decimalPoint(), QLatin1Char('.'));
    fs.ThousandSeparator = FirstOr(loc.groupSeparator(), QLatin1Char(','));
    const QString shortDate = loc.dateFormat(QLocale::ShortFormat);
    const QString shortTime = loc.timeFormat(QLocale::ShortFormat);
    const QString longTime = loc.timeFormat(QLocale::LongFormat);
    // The separators must be found before the patterns are converted, as QtPatternToLx needs them
    // to place its placeholders.
    fs.DateSeparator = PatternSeparator(shortDate, QLatin1Char('/'));
    fs.TimeSeparator = PatternSeparator(shortTime, QLatin1Char(':'));
    fs.ShortDateFormat = QtPatternToLx(shortDate, fs.DateSeparator, fs.TimeSeparator);
    fs.LongDateFormat = QtPatternToLx(loc.dateFormat(QLocale::LongFormat), fs.DateSeparator, fs.TimeSeparator);
    fs.ShortTimeFormat = QtPatternToLx(shortTime, fs.DateSeparator, fs.TimeSeparator);
    fs.LongTimeFormat = QtPatternToLx(longTime, fs.DateSeparator, fs.TimeSeparator);
    return fs;
}

std::optional<TFormatSettings> gFormat;

} // namespace

// Gives the one shared set, read from the system on first use. Changes through the reference are
// seen by later callers.
TFormatSettings& FormatSettings()
{
    if (!gFormat)
        gFormat = SystemFormatSettings();
    return *gFormat;
}

// Reads the system again and discards what SetLocalFormat or others have changed.
void ResetFormatSettings() { gFormat = SystemFormatSettings(); }

void SetLocalFormat()
{
    TFormatSettings& fs = FormatSettings();
    fs.UpdateFormatSettings = false;
    fs.DateSeparator = QLatin1Char('.');
    // The slash is the placeholder for DateSeparator, so dates come out as 31.12.2024.
    fs.ShortDateFormat = QStringLiteral("DD/MM/YYYY");
    // With equal separators a number could not be read clearly, so both are set to the German
    // pair.
    if (fs.DecimalSeparator == fs.ThousandSeparator) {
        fs.ThousandSeparator = QLatin1Char('.');
        fs.DecimalSeparator = QLatin1Char(',');
    }
}

// The reverse of the conversion above, in either letter case. With the dot as date separator,
// "DD/MM/YYYY" becomes "dd'.'MM'.'yyyy".
QString LxFormatToQt(const QString& Format, const TFormatSettings& Fs)
{
    QString r;
    for (QChar c : Format) {
        switch (c.toUpper().unicode()) {
        case 'Y':
            r += QLatin1Char('y');
            break;
        case 'M':
            r += QLatin1Char('M');
            break;
        case 'D':
            r += QLatin1Char('d');
            break;
        case 'H':
            r += QLatin1Char('H');
            break;
        case 'N':
            r += QLatin1Char('m');
            break;
        case 'S':
            r += QLatin1Char('s');
            break;
        case 'Z':
            r += QLatin1Char('z');
            break;
        case '/':
            // Quoted so that Qt shows the separator as it is, even if it were a letter.
            r += QLatin1Char('\'') + QString(Fs.DateSeparator) + QLatin1Char('\'');
            break;
        case ':':
            r += QLatin1Char('\'') + QString(Fs.TimeSeparator) + QLatin1Char('\'');
            break;
        default:
            // Other letters are quoted, since Qt could read them as fields; an apostrophe is
            // doubled inside its quotes.
            if (c.isLetter() || c == QLatin1Char('\''))
                r += QStringLiteral("'") + (c == QLatin1Char('\'') ? QStringLiteral("''") : QString(c))
                    + QStringLiteral("'");
            else
                r += c;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------
// TTempFileRenamer

TTempFileRenamer::TTempFileRenamer(const QString& ARealFileName, bool AutoCreateTempFileName)
    : FAutoCreateTempFileName(AutoCreateTempFileName)
{
    // Runs after the flag is set in the initialiser list, because SetRealFileName decides by it
    // whether to make a temporary name.
    SetRealFileName(ARealFileName);
}

void TTempFileRenamer::SetRealFileName(const QString& Value)
{
    FRealFileName = Value;
    if (FAutoCreateTempFileName && !Value.isEmpty()) {
        // The temporary file gets its name from the real one and so lies in the same folder, where
        // a rename needs no copying.
        FTempFileName = UniqueFileName(Value + QStringLiteral(".tmp"), QStringLiteral(" "), 1, false);
        QDir().mkpath(QFileInfo(FTempFileName).absolutePath());
    }
}

void TTempFileRenamer::SetTempFileName(const QString& Value)
{
    if (FAutoCreateTempFileName)
        throw ELxError(
            QStringLiteral("TTempFileRenamer.SetTempFileName not allowed if FAutoCreateTempFileName = true"));
    FTempFileName = Value;
}

bool TTempFileRenamer::Rename()
{
    // Recorded before anything can fail, so a caller can name the target in its error text, as
    // Download does.
    FUsedRealFileName = FRealFileName;
    if (QFileInfo::exists(FUsedRealFileName) && !OverwriteRealFile)
        FUsedRealFileName = UniqueFileName(FRealFileName, QStringLiteral("_Kopie"), 1, false);
    if (FTempFileName.isEmpty() || !QFileInfo::exists(FTempFileName))
        return false;
    // Replacing in one step: the old file stays whole until the new one is
    // in its place, whatever happens in between.
    std::error_code ec;
    // With the error code given, a failed rename is reported as false instead of an exception from
    // the file system.
    std::filesystem::rename(std::filesystem::path(FTempFileName.toStdU16String()),
        std::filesystem::path(FUsedRealFileName.toStdU16String()), ec);
    return !ec;
}

// ---------------------------------------------------------------------------
// TBusyCursor

namespace {
int gBusyCount = 0;
}

void TBusyCursor::Show()
{
    // Calls may be nested: only the first Show turns the cursor on, and the matching last Hide
    // turns it off.
    if (gBusyCount++ == 0)
        BusyCursorSink().SetBusy(true);
}

void TBusyCursor::Hide()
{
    // A Hide without a Show must not take the count below zero, or the next Show would not turn
    // the cursor on.
    if (gBusyCount > 0)
        --gBusyCount;
    if (gBusyCount == 0)
        BusyCursorSink().SetBusy(false);
}

int TBusyCursor::Count() { return gBusyCount; }
