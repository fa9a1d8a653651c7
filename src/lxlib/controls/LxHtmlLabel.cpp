/*
 * Translates a small tag markup into Qt rich text and shows it in a label. LxMarkupToHtml runs a
 * writer over the string once, from left to right; recognised tags go onto a stack of open tags,
 * and whatever is not recognised is escaped and shown as text. A link's target goes into a list
 * and the anchor carries only its index, which the label turns back into the target on a click. A
 * change of markup or style renders everything again and then, with auto height on, fits the
 * label's height to the new text.
 */
#include "LxHtmlLabel.h"

#include <QHash>
#include <QRegularExpression>
#include <QResizeEvent>

#include <vector>

namespace {

// The keys must be lower case, because LxMarkupColor lowers a name before it looks here. The
// values are 0xRRGGBB; their empty alpha byte does no harm, as QColor::fromRgb ignores it and
// gives an opaque colour.
const QHash<QString, QRgb>& NamedColors()
{
    static const QHash<QString, QRgb> colors {
        { QStringLiteral("clblack"), 0x000000 },
        { QStringLiteral("clmaroon"), 0x800000 },
        { QStringLiteral("clgreen"), 0x008000 },
        { QStringLiteral("clolive"), 0x808000 },
        { QStringLiteral("clnavy"), 0x000080 },
        { QStringLiteral("clpurple"), 0x800080 },
        { QStringLiteral("clteal"), 0x008080 },
        { QStringLiteral("clgray"), 0x808080 },
        { QStringLiteral("clgrey"), 0x808080 },
        { QStringLiteral("clsilver"), 0xC0C0C0 },
        { QStringLiteral("clred"), 0xFF0000 },
        { QStringLiteral("cllime"), 0x00FF00 },
        { QStringLiteral("clyellow"), 0xFFFF00 },
        { QStringLiteral("clblue"), 0x0000FF },
        { QStringLiteral("clfuchsia"), 0xFF00FF },
        { QStringLiteral("claqua"), 0x00FFFF },
        { QStringLiteral("clwhite"), 0xFFFFFF },
        { QStringLiteral("clmoneygreen"), 0xC0DCC0 },
        { QStringLiteral("clskyblue"), 0xA6CAF0 },
        { QStringLiteral("clcream"), 0xFFFBF0 },
        { QStringLiteral("clmedgray"), 0xA0A0A4 },
        { QStringLiteral("clltgray"), 0xC0C0C0 },
        { QStringLiteral("cldkgray"), 0x808080 },
        // The usual system colours, in their common values.
        { QStringLiteral("clwindow"), 0xFFFFFF },
        { QStringLiteral("clwindowtext"), 0x000000 },
        { QStringLiteral("clbtnface"), 0xF0F0F0 },
        { QStringLiteral("clbtntext"), 0x000000 },
        { QStringLiteral("clhighlight"), 0x0078D7 },
        { QStringLiteral("clhighlighttext"), 0xFFFFFF },
        { QStringLiteral("clgraytext"), 0x6D6D6D },
        { QStringLiteral("clhotlight"), 0x0066CC },
    };
    return colors;
}

// QFont gives -1 for the size unit that was not set, so pixels are tried first and points second.
// The weight is written for a normal font too, or a heading inside bold text would inherit the
// bold.
QString CssFont(const QFont& f)
{
    QString css = QStringLiteral("font-family:'%1';").arg(f.family().toHtmlEscaped());
    if (f.pixelSize() > 0)
        css += QStringLiteral("font-size:%1px;").arg(f.pixelSize());
    else if (f.pointSizeF() > 0)
        css += QStringLiteral("font-size:%1pt;").arg(f.pointSizeF());
    css += f.bold() ? QStringLiteral("font-weight:700;") : QStringLiteral("font-weight:400;");
    if (f.italic())
        css += QStringLiteral("font-style:italic;");
    return css;
}

// Closing tags are matched by kind, not by name: h, h1, h2 and h3 share tkH, so "</h>" also ends
// an "<h2>".
enum TTagKind { tkB, tkI, tkU, tkFs, tkFc, tkBc, tkA, tkH };

// Both texts are kept as written, so that Close can end a tag and open it again with the same
// attributes.
struct TOpenTag {
    TTagKind Kind;
    QString Open;
    QString Close;
};

// Good for one Run only, since the output, links and stack are not cleared at its start. The style
// is held by reference and must outlive the writer.
class TMarkupWriter {
public:
    explicit TMarkupWriter(const TLxMarkupStyle& Style)
        : FStyle(Style)
    {
    }

    TLxMarkupHtml Run(const QString& s)
    {
        // \G ties the match to the offset given, so a tag further on is not found too early.
        // "<fs:12>" captures an empty slash, "fs" and "12". A parameter cannot contain angle
        // brackets, even inside quotes.
        static const QRegularExpression tagRe(QStringLiteral("\\G<(/?)([A-Za-z]+[0-9]?)(?::(\"[^\"<>]*\"|[^<>]*))?>"));
        static const QRegularExpression entityRe(
            QStringLiteral("\\G&(lt|gt|amp|quot|nbsp);"), QRegularExpression::CaseInsensitiveOption);
        qsizetype i = 0;
        QString text;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('<')) {
                const auto m = tagRe.match(s, i);
                // A tag that Tag refuses falls through to AppendText, which escapes its "<" and
                // lets the rest be read as text. Tag must therefore write nothing before it
                // answers false.
                if (m.hasMatch() && Tag(m.captured(1) == QLatin1String("/"), m.captured(2).toLower(), m.captured(3))) {
                    i = m.capturedEnd();
                    continue;
                }
            } else if (c == QLatin1Char('&')) {
                const auto m = entityRe.match(s, i);
                if (m.hasMatch()) {
                    // HTML entity names depend on case, so "&NBSP;" is written as "&nbsp;". An
                    // entity not in the pattern has its "&" escaped below: "&copy;" shows as those
                    // six characters.
                    FOut += QLatin1Char('&') + m.captured(1).toLower() + QLatin1Char(';');
                    i = m.capturedEnd();
                    continue;
                }
            }
            AppendText(c);
            ++i;
        }
        // Tags left open by the markup are closed here, innermost first.
        while (!FOpen.empty()) {
            FOut += FOpen.back().Close;
            FOpen.pop_back();
        }
        return { FOut, FLinks };
    }

private:
    void AppendText(QChar c)
    {
        switch (c.unicode()) {
        case '<':
            FOut += QStringLiteral("&lt;");
            break;
        case '>':
            FOut += QStringLiteral("&gt;");
            break;
        case '&':
            FOut += QStringLiteral("&amp;");
            break;
        case '"':
            FOut += QStringLiteral("&quot;");
            break;
        default:
            FOut += c;
        }
    }

    // Stack and output change together, so the stack lists exactly the tags still open in FOut,
    // outermost first.
    void Push(TTagKind Kind, const QString& Open, const QString& Close)
    {
        FOpen.push_back({ Kind, Open, Close });
        FOut += Open;
    }

    void Span(TTagKind Kind, const QString& Css)
    {
        Push(Kind, QStringLiteral("<span style=\"%1\">").arg(Css), QStringLiteral("</span>"));
    }

    bool IsOpen(TTagKind Kind) const
    {
        for (const auto& t : FOpen)
            if (t.Kind == Kind)
                return true;
        return false;
    }

    // Closes the innermost open tag of this kind; the tags opened inside it
    // are closed before and opened again after it, so the result stays well
    // nested whatever the order of the closing tags.
    void Close(TTagKind Kind)
    {
        std::vector<TOpenTag> reopen;
        while (!FOpen.empty()) {
            TOpenTag t = FOpen.back();
            FOpen.pop_back();
            FOut += t.Close;
            if (t.Kind == Kind)
                break;
            reopen.push_back(t);
        }
        // The list holds the innermost tag first, so it is walked backwards to restore the old
        // nesting. "<b><i>x</b>y</i>" gives "<b><i>x</i></b><i>y</i>". A link split this way keeps
        // its index in both parts.
        for (auto it = reopen.rbegin(); it != reopen.rend(); ++it) {
            FOpen.push_back(*it);
            FOut += it->Open;
        }
    }

    // Handles one tag; false when it is not one of ours (it is shown as text).
    bool Tag(bool Closing, const QString& Name, const QString& Param)
    {
        static const QHash<QString, TTagKind> kinds {
            { QStringLiteral("b"), tkB },
            { QStringLiteral("i"), tkI },
            { QStringLiteral("u"), tkU },
            { QStringLiteral("fs"), tkFs },
            { QStringLiteral("fc"), tkFc },
            { QStringLiteral("bc"), tkBc },
            { QStringLiteral("a"), tkA },
            { QStringLiteral("h"), tkH },
            { QStringLiteral("h1"), tkH },
            { QStringLiteral("h2"), tkH },
            { QStringLiteral("h3"), tkH },
        };
        // These two leave nothing to close, so they are handled before the table and never reach
        // the stack.
        if (Name == QLatin1String("br") || Name == QLatin1String("li")) {
            if (!Param.isEmpty())
                return false;
            if (Name == QLatin1String("br") && !Closing)
                FOut += QStringLiteral("<br>");
            else if (!Closing)
                FOut += QStringLiteral("&nbsp;&nbsp;\u2022&nbsp;");
            return true; // "</li>" and "</br>" end nothing
        }
        const auto k = kinds.constFind(Name);
        if (k == kinds.cend())
            return false;
        const TTagKind kind = *k;
        if (Closing) {
            if (!Param.isEmpty())
                return false;
            // Without this test Close would find no match, pop the whole stack and open everything
            // again.
            if (IsOpen(kind))
                Close(kind);
            return true; // a stray closing tag of ours is dropped
        }
        switch (kind) {
        case tkB:
        case tkI:
        case tkU:
            if (!Param.isEmpty())
                return false;
            Push(kind, QStringLiteral("<%1>").arg(Name), QStringLiteral("</%1>").arg(Name));
            return true;
        case tkFs: {
            bool ok = false;
            const int size = Param.trimmed().toInt(&ok);
            // Text that is not a whole number leaves ok false. "<fs:12>" gives 12pt, while 0 and
            // 401 are refused and the tag is shown as text.
            if (!ok || size < 1 || size > 400)
                return false;
            Span(kind, QStringLiteral("font-size:%1pt;").arg(size));
            return true;
        }
        case tkFc:
        case tkBc: {
            const auto color = LxMarkupColor(Param.trimmed());
            if (!color)
                return false;
            // The colour is written from its parsed value, not from the parameter, so free text
            // cannot get into the style. "<fc:$0000FF>" gives "color:#ff0000;".
            Span(kind,
                QStringLiteral("%1:%2;").arg(
                    kind == tkFc ? QStringLiteral("color") : QStringLiteral("background-color"),
                    color->name(QColor::HexRgb)));
            return true;
        }
        case tkH: {
            // The level comes from the parameter or from the name, not from both: "<h:2>" and
            // "<h2>" use HeadingFonts[1]. "<h>" and "<h2:1>" leave it at 0 and are refused.
            int level = 0;
            if (Name == QLatin1String("h"))
                level = Param.trimmed().toInt();
            else if (Param.isEmpty())
                level = Name.mid(1).toInt();
            if (level < 1 || level > 3)
                return false;
            Span(kind, CssFont(FStyle.HeadingFonts[size_t(level - 1)]));
            return true;
        }
        case tkA: {
            QString target = Param;
            // The quotes are optional. The length test is needed because a lone quote mark both
            // starts and ends with one.
            if (target.size() >= 2 && target.startsWith(QLatin1Char('"')) && target.endsWith(QLatin1Char('"')))
                target = target.mid(1, target.size() - 2);
            if (target.trimmed().isEmpty())
                return false;
            if (IsOpen(tkA))
                Close(tkA); // links do not nest
            // Taken before the target is appended, so the number in the anchor is the target's
            // position in the list, starting at 0.
            const int index = int(FLinks.size());
            FLinks << target;
            Push(kind,
                QStringLiteral("<a href=\"#lx%1\" style=\"color:%2;\">")
                    .arg(index)
                    .arg(FStyle.LinkColor.name(QColor::HexRgb)),
                QStringLiteral("</a>"));
            return true;
        }
        }
        return false;
    }

    const TLxMarkupStyle& FStyle;
    QString FOut;
    QStringList FLinks;
    std::vector<TOpenTag> FOpen;
};

} // namespace

std::optional<QColor> LxMarkupColor(const QString& Name)
{
    const QString n = Name.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    const auto it = NamedColors().constFind(n.toLower());
    if (it != NamedColors().cend())
        return QColor::fromRgb(*it);
    static const QRegularExpression htmlHex(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    // The optional leading pair is matched but not captured, so "$00BBGGRR" and "$BBGGRR" give the
    // same colour.
    static const QRegularExpression delphiHex(QStringLiteral("^\\$(?:[0-9A-Fa-f]{2})?([0-9A-Fa-f]{6})$"));
    if (const auto m = htmlHex.match(n); m.hasMatch())
        return QColor::fromRgb(QRgb(m.captured(1).toUInt(nullptr, 16)));
    if (const auto m = delphiHex.match(n); m.hasMatch()) {
        // Red is in the lowest byte: "$FF8000" gives red 0, green 128 and blue 255.
        const uint bgr = m.captured(1).toUInt(nullptr, 16);
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    return std::nullopt;
}

// The sizes are set in pixels, which makes CssFont write px; index 0 belongs to heading level 1.
TLxMarkupStyle::TLxMarkupStyle()
{
    const int sizes[3] = { 24, 20, 16 };
    for (size_t i = 0; i < HeadingFonts.size(); ++i) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(sizes[i]);
        f.setBold(true);
        HeadingFonts[i] = f;
    }
}

TLxMarkupHtml LxMarkupToHtml(const QString& Markup, const TLxMarkupStyle& Style)
{
    return TMarkupWriter(Style).Run(Markup);
}

// With external links off, QLabel emits linkActivated instead of opening the address. The handler
// strips "#lx" and passes on the number, so "#lx12" reports link 12. Word wrap makes the text's
// height depend on the label's width, which AdjustHeight builds on.
TLxHtmlLabel::TLxHtmlLabel(QWidget* Parent)
    : QLabel(Parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(this, &QLabel::linkActivated, this, [this](const QString& Href) {
        if (Href.startsWith(QLatin1String("#lx")))
            ClickLink(Href.mid(3).toInt());
    });
}

void TLxHtmlLabel::SetText(const QString& Markup)
{
    FMarkup = Markup;
    Render();
}

void TLxHtmlLabel::SetMarkupStyle(const TLxMarkupStyle& Value)
{
    FStyle = Value;
    Render();
}

void TLxHtmlLabel::Render()
{
    FRendered = LxMarkupToHtml(FMarkup, FStyle);
    setText(FRendered.Html);
    AdjustHeight();
}

void TLxHtmlLabel::ClickLink(int Index)
{
    if (Index < 0 || Index >= FRendered.LinkTargets.size())
        return;
    // A copy, because the callback may set new text and so replace FRendered before the signal is
    // emitted.
    const QString target = FRendered.LinkTargets.at(Index);
    if (OnLinkClick)
        OnLinkClick(this, target);
    emit linkClicked(target);
}

// Turning it off leaves the label at its present height.
void TLxHtmlLabel::SetAutoHeight(bool Value)
{
    FAutoHeight = Value;
    AdjustHeight();
}

// FAdjusting stops the resize below from entering this method again through resizeEvent. A height
// of 0 or less is not applied.
void TLxHtmlLabel::AdjustHeight()
{
    if (!FAutoHeight || FAdjusting || width() <= 0)
        return;
    FAdjusting = true;
    const int h = heightForWidth(width());
    if (h > 0 && h != height())
        resize(width(), h);
    FAdjusting = false;
}

void TLxHtmlLabel::resizeEvent(QResizeEvent* Event)
{
    QLabel::resizeEvent(Event);
    // The wanted height depends on the width alone, so a change of height by itself needs no new
    // adjustment.
    if (Event->oldSize().width() != Event->size().width())
        AdjustHeight();
}
