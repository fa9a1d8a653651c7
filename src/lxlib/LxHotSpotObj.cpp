/*
 * Turns hot spots into configuration text and back, finds the one under a point and carries out
 * its action. Loading and saving go through the same pairs of conversion functions, so what one
 * writes the other must be able to read. Unreadable text raises no error: an area falls back to
 * four zeros and a kind to the caller's default. The kind read this way later decides whether Data
 * is shown, opened as an address or opened as a file.
 */
#include "LxHotSpotObj.h"

#include "LXUtil.h"
#include "MessageBoxes.h"

#include <array>

namespace {

// Indexed by the enumerator's value in both directions, so the order must match
// TLxHotSpotDataType. A new kind needs its name at the same position.
constexpr std::array<const char*, 3> DataTypeNames { "hsdMsg", "hsdURL", "hsdFile" };

// A whole decimal number, an optional sign and digits only.
bool ToDecimal(QStringView Text, int& Value)
{
    if (Text.isEmpty())
        return false;
    // A lone sign has no digits after it and is refused by the next test.
    qsizetype i = Text[0] == QLatin1Char('-') || Text[0] == QLatin1Char('+') ? 1 : 0;
    if (i == Text.size())
        return false;
    for (; i < Text.size(); ++i)
        if (Text[i] < QLatin1Char('0') || Text[i] > QLatin1Char('9'))
            return false;
    bool ok = false;
    // Digits alone do not guarantee success: "2147483648" passes the loop but does not fit an int,
    // and ok turns false.
    Value = Text.toInt(&ok, 10);
    return ok;
}

} // namespace

QString LxHotSpotDataTypeToStr(TLxHotSpotDataType DataType)
{
    const size_t i = size_t(DataType);
    // A value outside the enumeration gives an empty text; a negative one becomes a huge size_t
    // and fails the same test.
    return i < DataTypeNames.size() ? QString::fromLatin1(DataTypeNames[i]) : QString();
}

TLxHotSpotDataType StrToLxHotSpotDataType(const QString& Text, TLxHotSpotDataType Default)
{
    for (size_t i = 0; i < DataTypeNames.size(); ++i)
        if (Text.compare(QLatin1String(DataTypeNames[i]), Qt::CaseInsensitive) == 0)
            return TLxHotSpotDataType(i);
    return Default;
}

QString LxHotSpotAreaToStr(const QRect& Area)
{
    // The right and bottom edges are the last pixels inside: a 100 x 50 area at 10,20 is written
    // as "10,20,109,69".
    return QStringLiteral("%1,%2,%3,%4").arg(Area.left()).arg(Area.top()).arg(Area.right()).arg(Area.bottom());
}

QRect StrToLxHotSpotArea(const QString& Text)
{
    // Empty parts are kept, so "1,2,,4" has four parts and fails in ToDecimal, while "1,2,3,4,"
    // has five and fails the count.
    const QList<QStringView> parts = QStringView(Text).split(QLatin1Char(','));
    std::array<int, 4> v {};
    if (parts.size() != 4)
        return QRect(QPoint(0, 0), QPoint(0, 0));
    for (size_t i = 0; i < v.size(); ++i)
        if (!ToDecimal(parts[qsizetype(i)].trimmed(), v[i]))
            return QRect(QPoint(0, 0), QPoint(0, 0));
    // The corners are not put in order; reversed ones stay reversed, and Contains then matches no
    // point.
    return QRect(QPoint(v[0], v[1]), QPoint(v[2], v[3]));
}

TLxHotSpot::TLxHotSpot(const QRect& Area, const QString& Data)
    : FArea(Area)
    , FData(Data)
{
}

TLxHotSpot::~TLxHotSpot() = default;

bool TLxHotSpot::Contains(const QPoint& Point) const
{
    // The edges count, and an area whose right lies left of its left (or
    // bottom above top) contains nothing.
    return Point.x() >= FArea.left() && Point.x() <= FArea.right() && Point.y() >= FArea.top()
        && Point.y() <= FArea.bottom();
}

void TLxHotSpot::LoadFromIni(TCustomIniFile& Ini, const QString& Section)
{
    // A missing key reads as an empty text and so takes the same path as an unreadable area.
    FArea = StrToLxHotSpotArea(Ini.ReadString(Section, QStringLiteral("Area"), QString()));
    FData = Ini.ReadString(Section, QStringLiteral("Data"), QString());
    FDataType = StrToLxHotSpotDataType(Ini.ReadString(Section, QStringLiteral("DataType"), QString()), hsdMsg);
    FHint = Ini.ReadString(Section, QStringLiteral("Hint"), QString());
}

void TLxHotSpot::SaveToIni(TCustomIniFile& Ini, const QString& Section) const
{
    Ini.WriteString(Section, QStringLiteral("Area"), LxHotSpotAreaToStr(FArea));
    Ini.WriteString(Section, QStringLiteral("Data"), FData);
    Ini.WriteString(Section, QStringLiteral("DataType"), LxHotSpotDataTypeToStr(FDataType));
    Ini.WriteString(Section, QStringLiteral("Hint"), FHint);
}

void TLxHotSpot::Clear()
{
    // Built from two points because a default QRect has -1 as its right and bottom, which would be
    // saved as "0,0,-1,-1".
    FArea = QRect(QPoint(0, 0), QPoint(0, 0));
    FData.clear();
}

void TLxHotSpot::Assign(const TLxHotSpot& Source)
{
    FArea = Source.FArea;
    FData = Source.FData;
}

// The new object goes to the inherited Add, and the list frees it as long as it owns its items.
int TLxHotSpotList::Add(const QRect& Area, const QString& Data) { return Add(new TLxHotSpot(Area, Data)); }

int TLxHotSpotList::IndexOfPoint(const QPoint& Point) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Contains(Point))
            return i;
    return -1;
}

void ExecuteLxHotSpot(const TLxHotSpot& HotSpot)
{
    switch (HotSpot.DataType()) {
    case hsdMsg:
        MsgBoxes().MessageDlg(HotSpot.Data(), TMsgDlgType::mtInformation, mbOK);
        return;
    case hsdURL:
        RunURL(HotSpot.Data(), true);
        return;
    case hsdFile:
        RunFile(HotSpot.Data(), QString(), QString(), TRunAs::raDocument);
        return;
    }
}
