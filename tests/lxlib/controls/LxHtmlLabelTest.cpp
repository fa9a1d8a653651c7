// The markup label: what the markup looks like once Qt has read the rich
// text, what stays plain text, and the links.
#include "controls/LxHtmlLabel.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "../UtilPrint.h"

#include <gtest/gtest.h>

namespace {

// Runs markup through both stages, LxMarkupToHtml and then Qt's own rich text parser, so the tests
// judge what a reader would see and not the exact HTML string.
struct TDoc {
    explicit TDoc(const QString& markup)
    {
        // The intermediate result is kept because the link targets and the raw HTML can't be
        // recovered from the parsed document.
        Rendered = LxMarkupToHtml(markup);
        Doc.setHtml(Rendered.Html);
    }
    QString Plain() const { return Doc.toPlainText(); }
    // The character format at the first occurrence of Text.
    QTextCharFormat FormatOf(const QString& Text) const
    {
        // A fragment is a run of characters sharing one format, so Text must lie wholly inside one
        // run. A phrase that spans a format change is not found, even though Plain() contains it.
        for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().text().contains(Text))
                    return it.fragment().charFormat();
        // ADD_FAILURE marks the test as failed but doesn't stop it, so callers go on with a
        // default format.
        ADD_FAILURE() << "no fragment with " << Text.toStdString();
        return {};
    }
    // Searches the generated HTML, where an escaped "&lt;img" doesn't match; only a real image tag
    // does.
    bool HasImage() const { return Rendered.Html.contains(QStringLiteral("<img"), Qt::CaseInsensitive); }
    TLxMarkupHtml Rendered;
    QTextDocument Doc;
};

} // namespace

TEST(LxHtml, TheTagsOfTheMarkup)
{
    TDoc d(QStringLiteral("<fs:17><b>Nacken dehnen</b></fs><br><br><fs:15>Kopf <i>langsam</i> <u>neigen</u>.</fs>"));
    EXPECT_EQ(d.Plain(), QStringLiteral("Nacken dehnen\n\nKopf langsam neigen."));
    EXPECT_TRUE(d.FormatOf(QStringLiteral("Nacken")).font().bold());
    EXPECT_EQ(d.FormatOf(QStringLiteral("Nacken")).font().pointSize(), 17);
    EXPECT_EQ(d.FormatOf(QStringLiteral("Kopf")).font().pointSize(), 15);
    EXPECT_FALSE(d.FormatOf(QStringLiteral("Kopf")).font().bold());
    EXPECT_TRUE(d.FormatOf(QStringLiteral("langsam")).font().italic());
    EXPECT_TRUE(d.FormatOf(QStringLiteral("neigen")).font().underline());
}

TEST(LxHtml, ColoursAndTheErrorHeader)
{
    TDoc d(QStringLiteral("<fc:clWhite><bc:clRed><b> Fehler </b></bc></fc> Keine Verbindung"));
    const QTextCharFormat f = d.FormatOf(QStringLiteral("Fehler"));
    EXPECT_EQ(f.foreground().color(), QColor(Qt::white));
    EXPECT_EQ(f.background().color(), QColor(Qt::red));
    EXPECT_TRUE(f.font().bold());
    // The colour must end with its closing tag and not run on into the text behind it.
    EXPECT_NE(d.FormatOf(QStringLiteral("Keine")).background().color(), QColor(Qt::red));

    EXPECT_EQ(LxMarkupColor(QStringLiteral("clNavy")), QColor(0, 0, 128));
    EXPECT_EQ(LxMarkupColor(QStringLiteral("#1A2B3C")), QColor(0x1A, 0x2B, 0x3C));
    EXPECT_EQ(LxMarkupColor(QStringLiteral("$0000FF")), QColor(255, 0, 0)); // blue-green-red order
    EXPECT_EQ(LxMarkupColor(QStringLiteral("$00FF0000")), QColor(0, 0, 255));
    // The result tests false when the text is no colour. A valid name followed by more CSS must be
    // refused as a whole, not cut at the semicolon.
    EXPECT_FALSE(LxMarkupColor(QStringLiteral("red;background:url(x)")));
    EXPECT_FALSE(LxMarkupColor(QStringLiteral("#12345")));
}

TEST(LxHtml, EverythingElseIsShownAsText)
{
    // A refused opening tag stays visible as typed, while a known closing tag such as </a> or
    // </fc> vanishes even without its partner. That is why several expected texts lack their end
    // tag.
    const struct {
        QString Markup;
        QString Plain;
    } cases[] = {
        { QStringLiteral("<script>alert(1)</script>"), QStringLiteral("<script>alert(1)</script>") },
        { QStringLiteral("<img src=\"file:///etc/passwd\">"), QStringLiteral("<img src=\"file:///etc/passwd\">") },
        { QStringLiteral("<a href=\"https://x\">x</a>"), QStringLiteral("<a href=\"https://x\">x") },
        { QStringLiteral("<b onclick=1>x"), QStringLiteral("<b onclick=1>x") },
        { QStringLiteral("<fc:red;font-size:99px>x</fc>"), QStringLiteral("<fc:red;font-size:99px>x") },
        { QStringLiteral("<fs:abc>x"), QStringLiteral("<fs:abc>x") },
        { QStringLiteral("<fs:100000>x"), QStringLiteral("<fs:100000>x") },
        { QStringLiteral("a < b && c > d"), QStringLiteral("a < b && c > d") },
        { QStringLiteral("&lt;b&gt; &amp; &copy;"), QStringLiteral("<b> & &copy;") },
        { QStringLiteral("<p>Absatz</p><table>"), QStringLiteral("<p>Absatz</p><table>") },
        { QStringLiteral("</b>stray</i>"), QStringLiteral("stray") }, // our closing tags alone end nothing
    };
    for (const auto& c : cases) {
        TDoc d(c.Markup);
        EXPECT_EQ(d.Plain(), c.Plain) << c.Markup.toStdString();
        EXPECT_FALSE(d.HasImage()) << c.Markup.toStdString();
        // Holds for the href case too: only the <a:"target"> form makes a link.
        EXPECT_TRUE(d.Rendered.LinkTargets.isEmpty()) << c.Markup.toStdString();
    }
}

TEST(LxHtml, TagNamesIgnoreLetterCaseAndMisnestedTagsStayNested)
{
    // </B> arrives while <I> is still open. Bold ends there but italic carries on until </I>, so "
    // und" has both and "hellwach" only italic.
    TDoc d(QStringLiteral("Sie werden sehen:<BR><B>frisch<I> und</B> hellwach</I>!"));
    EXPECT_EQ(d.Plain(), QStringLiteral("Sie werden sehen:\nfrisch und hellwach!"));
    EXPECT_TRUE(d.FormatOf(QStringLiteral(" und")).font().bold());
    EXPECT_TRUE(d.FormatOf(QStringLiteral(" und")).font().italic());
    EXPECT_FALSE(d.FormatOf(QStringLiteral("hellwach")).font().bold());
    EXPECT_TRUE(d.FormatOf(QStringLiteral("hellwach")).font().italic());
    EXPECT_FALSE(d.FormatOf(QStringLiteral("!")).font().italic());
}

TEST(LxHtml, ListItemsAndHeadings)
{
    // The line breaks in the expected text come from the <br> tags alone; neither the heading nor
    // <li> adds one.
    TDoc d(QStringLiteral("<h1>Titel</h1><br><li>erstens<br><li>zweitens<br><h:3>klein</h>"));
    // (Qt gives the non-breaking spaces around the bullet as plain spaces.)
    EXPECT_EQ(d.Plain(), QStringLiteral("Titel\n  \u2022 erstens\n  \u2022 zweitens\nklein"));
    const QFont h1 = d.FormatOf(QStringLiteral("Titel")).font();
    EXPECT_TRUE(h1.bold());
    // Headings are sized in pixels, unlike <fs:>, which the first test reads back in points.
    EXPECT_EQ(h1.pixelSize(), 24);
    EXPECT_EQ(h1.family(), QStringLiteral("Arial"));
    EXPECT_EQ(d.FormatOf(QStringLiteral("klein")).font().pixelSize(), 16);
}

TEST(LxHtml, LinksReportTheirTargetAndOpenNothing)
{
    TLxHtmlLabel l;
    // The first target itself ends in a quote: it runs up to the "> pair, not to the first quote
    // mark.
    l.SetText(QStringLiteral("<li><a:\"https://www.arkwell.de/neu?x=1&y=\"\">Was ist neu</a><br>"
                             "<a:\"mailto:info@arkwell.de\">Mail</a>"));
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(l.Rendered().LinkTargets.size(), 2);
    EXPECT_EQ(l.Rendered().LinkTargets[0], QStringLiteral("https://www.arkwell.de/neu?x=1&y=\""));
    // With this off, Qt emits linkActivated and doesn't open a browser.
    EXPECT_FALSE(l.openExternalLinks());
    QStringList reported;
    l.OnLinkClick = [&](TLxHtmlLabel*, const QString& t) { reported << t; };
    // Qt reports the anchor it drew.
    emit l.linkActivated(QStringLiteral("#lx1"));
    // An anchor that isn't one of the label's own numbered ones is dropped, so only #lx1, the
    // second target, is reported.
    emit l.linkActivated(QStringLiteral("https://elsewhere"));
    EXPECT_EQ(reported, QStringList { QStringLiteral("mailto:info@arkwell.de") });

    TDoc d(QStringLiteral("<a:\"x\">eins</a>"));
    EXPECT_EQ(d.FormatOf(QStringLiteral("eins")).anchorHref(), QStringLiteral("#lx0"));
    // An empty target is no link.
    EXPECT_EQ(TDoc(QStringLiteral("<a:\"\">leer</a>")).Plain(), QStringLiteral("<a:\"\">leer"));
}

TEST(LxHtml, LabelGrowsWithItsText)
{
    TLxHtmlLabel l;
    l.resize(200, 10);
    l.show();
    l.SetAutoHeight(true);
    l.SetText(QStringLiteral("kurz"));
    const int oneLine = l.height();
    l.SetText(QStringLiteral("ein langer Text, der in zweihundert Pixeln nicht auf eine Zeile passt, "
                             "sondern mehrere Zeilen braucht<br><br>und noch mehr"));
    // The long sentence wraps to at least two lines; the blank line and the last one make four or
    // more.
    EXPECT_GT(l.height(), 3 * oneLine);
    const int narrow = l.height();
    // Only the width changes; the old height is passed in, so any shrinking is the label's own
    // doing. Unwrapped, three lines remain.
    l.resize(2000, l.height());
    EXPECT_LT(l.height(), narrow);
    EXPECT_GE(l.height(), 3 * oneLine);
}
