#pragma once
// The small markup of the player's text panel and the update dialog's
// messages, and the label that shows it.
//
// Understood (tag names ignore letter case):
//   <b>...</b> bold, <i>...</i> italic, <u>...</u> underlined, <br> a line
//   break, <li> a bullet, <fs:N>...</fs> font size N (points),
//   <fc:COLOR>...</fc> text colour, <bc:COLOR>...</bc> background colour,
//   <a:"target">...</a> a link, <h1>...</h1> to <h3>...</h3> (also
//   <h:1>...</h>) the heading fonts, and the entities &lt; &gt; &amp; &quot;
//   &nbsp;.
// COLOR is a colour name such as clWhite or clRed, "#RRGGBB", or "$BBGGRR".
// Everything else, other tags included, is shown as the text it is: the
// markup may come from outside (exercise folders, news from a server).
// Links only report their target; nothing is opened here.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// A colour of the markup: a Delphi-style name ("clRed"), "#RRGGBB" or
// "$BBGGRR" (also "$00BBGGRR"); nothing for anything else.
std::optional<QColor> LxMarkupColor(const QString& Name);

struct TLxMarkupStyle {
    // The heading fonts: Arial bold 24, 20 and 16 pixels.
    std::array<QFont, 3> HeadingFonts;
    QColor LinkColor { 0, 0, 255 };
    TLxMarkupStyle();
};

struct TLxMarkupHtml {
    QString Html; // Qt rich text
    QStringList LinkTargets; // the targets of the links in order; link i is "#lx<i>"
};

// Turns markup into Qt rich text.
TLxMarkupHtml LxMarkupToHtml(const QString& Markup, const TLxMarkupStyle& Style = TLxMarkupStyle());

class TLxHtmlLabel : public QLabel {
    Q_OBJECT
public:
    using TLinkEvent = std::function<void(TLxHtmlLabel* Sender, const QString& Target)>;

    explicit TLxHtmlLabel(QWidget* Parent = nullptr);

    // The markup shown; the label renders it at once.
    QString Text() const { return FMarkup; }
    void SetText(const QString& Markup);
    const TLxMarkupHtml& Rendered() const { return FRendered; }

    const TLxMarkupStyle& MarkupStyle() const { return FStyle; }
    void SetMarkupStyle(const TLxMarkupStyle& Value);

    // The label's height follows its text at its width.
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    void AdjustHeight();

    // A link was clicked (or chosen with the keyboard).
    TLinkEvent OnLinkClick;

    // Reports the link with this index as clicked (what a click does).
    void ClickLink(int Index);

signals:
    void linkClicked(const QString& Target);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Render();

    QString FMarkup;
    TLxMarkupStyle FStyle;
    TLxMarkupHtml FRendered;
    bool FAutoHeight = false;
    bool FAdjusting = false;
};
