// The colour tab bar: the two numberings, the scheme colours and the geometry
// computed without painting, then the widget with real mouse and key events
// and a page control it mirrors.
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "../UtilPrint.h"

#include <gtest/gtest.h>

namespace {

// Measures that make the geometry easy to follow: 7 pixels a character in
// regular, 8 in bold, text 16 high; badge characters 6 wide, 12 high.
TLxColorTabsMetrics FixedMetrics()
{
    TLxColorTabsMetrics m;
    m.CaptionWidth = [](const QString& s, bool Bold) { return int(s.size()) * (Bold ? 8 : 7); };
    m.TextHeight = 16;
    m.BadgeTextSize = [](const QString& s) { return QSize(int(s.size()) * 6, 12); };
    return m;
}

// Pages described as "caption" entries; "*x" is hidden, "#x" a menu tab.
void Fill(TLxColorPages& Pages, const QStringList& Entries)
{
    int source = 0;
    for (const QString& e : Entries) {
        TLxColorPage* p = Pages.Add();
        QString c = e;
        if (c.startsWith(QLatin1Char('*'))) {
            p->SetVisible(false);
            c.remove(0, 1);
        }
        if (c.startsWith(QLatin1Char('#'))) {
            p->SetIsMenu(true);
            c.remove(0, 1);
        }
        p->SetCaption(c);
        p->SetID(QStringLiteral("ts") + c);
        p->SetSourceIndex(source++);
    }
}

TLxColorTabsGeometry Layout(const TLxColorPages& Pages, const TLxColorTabsOptions& O, int Width = 800,
    QSize Images = QSize(), QSize Picture = QSize())
{
    return LayoutColorTabs(Pages, O, FixedMetrics(), Width, 0, true, Images, Picture);
}

QImage Render(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

QColor Px(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

// Moves the pointer over W's window (the window system's own move event).
void MoveTo(QWidget* W, const QPoint& At) { QTest::mouseMove(W->window()->windowHandle(), W->mapTo(W->window(), At)); }

// Waits (events, not sleeps) until Cond holds.
template <typename F> bool WaitFor(F Cond) { return QTest::qWaitFor(Cond, 10000); }

} // namespace

TEST(LxColorTabs, PageAndItemNumberingsSkipMenuTabs)
{
    struct TCase {
        QStringList Entries;
        int PageIndex;
        int ItemIndex;
        bool Valid;
    };
    const TCase cases[] = {
        { {}, 0, 0, false }, // empty list: the page index itself
        { {}, -1, -1, false },
        { { "A", "B" }, 1, 1, true },
        { { "A", "*B", "C" }, 1, 1, true }, // hidden pages are counted
        { { "#M", "A", "#N", "B" }, 0, 1, true },
        { { "#M", "A", "#N", "B" }, 1, 3, true },
        { { "#M", "A", "#N", "B" }, 2, 4, false }, // fewer pages: plus all menu tabs
        { { "A", "#M" }, 1, 2, false },
        { { "#M" }, 0, 1, false },
    };
    for (const TCase& c : cases) {
        TLxColorPages pages;
        Fill(pages, c.Entries);
        SCOPED_TRACE(c.Entries.join(QLatin1Char(',')).toStdString() + " page " + std::to_string(c.PageIndex));
        EXPECT_EQ(pages.PageIndexToItemIndex(c.PageIndex), c.ItemIndex);
        EXPECT_EQ(pages.PageIndexIsValid(c.PageIndex), c.Valid);
    }

    TLxColorPages pages;
    Fill(pages, { "#M", "A", "#N", "B" });
    EXPECT_EQ(pages.ItemIndexToPageIndex(1), 0);
    EXPECT_EQ(pages.ItemIndexToPageIndex(3), 1);
    EXPECT_EQ(pages.ItemIndexToPageIndex(0), -1); // a menu tab has no page index
    EXPECT_EQ(pages.IndexOfID(QStringLiteral("TSb")), 3);
    EXPECT_EQ(pages.IndexOfID(QStringLiteral("tsX")), -1);
    EXPECT_EQ(pages.IndexOfIDPage(QStringLiteral("tsa")), pages[1]);
    EXPECT_EQ(pages.IndexOfSourceIndex(2), 2);
    EXPECT_EQ(pages.IndexOfSourceIndex(9), -1);
}

TEST(LxColorTabs, SchemeColoursFollowTheVisibleOrder)
{
    auto blue = [](int i) { return QColor(TabColorsBlue[size_t(i)]); };
    auto velko = [](int i) { return QColor(TabColorsVelko[size_t(i)]); };
    const QColor own(10, 200, 30);

    TLxColorPages pages;
    Fill(pages, { "A", "B", "*Hidden", "#Menu", "C", "D", "E", "F" });
    pages[1]->SetCustomColor(true);
    pages[1]->SetColor(own);
    pages[2]->SetColor(own);

    const std::vector<QColor> b = ColorTabsSchemeColors(pages, ctcBlue);
    // The custom colour stays but uses up its slot; hidden and menu entries
    // keep their colour and use none; the sixth page starts again.
    const std::vector<QColor> expectBlue { blue(0), own, own, QColor(0, 0, 0), blue(2), blue(3), blue(4), blue(0) };
    EXPECT_EQ(b, expectBlue);

    const std::vector<QColor> v = ColorTabsSchemeColors(pages, ctcVelko);
    const std::vector<QColor> expectVelko { velko(0), velko(1), own, QColor(0, 0, 0), velko(2), velko(3), velko(4),
        velko(5) };
    EXPECT_EQ(v, expectVelko);

    for (TLxColorTabsColors s : { ctcFromPages, ctc2Colors })
        EXPECT_EQ(ColorTabsSchemeColors(pages, s)[1], own);
}

TEST(LxColorTabs, PageColourUnderEachScheme)
{
    TLxColorPages pages;
    Fill(pages, { "#M", "A", "B" });
    pages[1]->SetColor(Qt::red);
    pages[2]->SetColor(Qt::green);
    TLxColorTabsOptions o;
    o.Color = QColor(1, 2, 3);
    o.ActivePageIndex = 1; // item 2

    o.TabColors = ctcFromPages;
    EXPECT_EQ(ColorTabsPageColor(pages, o, 1), QColor(Qt::red));
    EXPECT_EQ(ColorTabsPageColor(pages, o, 3), o.Color); // outside the list
    EXPECT_EQ(ColorTabsPageColor(pages, o, -1), o.Color);

    o.TabColors = ctc2Colors;
    EXPECT_EQ(ColorTabsPageColor(pages, o, 2), o.TabColorActive);
    EXPECT_EQ(ColorTabsPageColor(pages, o, 1), o.TabColorInactive);
    // With no active page no entry gets the active colour, the menu tab
    // neither.
    o.ActivePageIndex = -1;
    EXPECT_EQ(ColorTabsPageColor(pages, o, 0), o.TabColorInactive);
    EXPECT_EQ(ColorTabsPageColor(pages, o, -1), o.TabColorActive);
}

TEST(LxColorTabs, GeometryOfTheRow)
{
    TLxColorPages pages;
    Fill(pages, { "Ab", "Aktivpause", "*Versteckt", "Zeit" });
    TLxColorTabsOptions o;
    o.ActivePageIndex = 1;
    const TLxColorTabsGeometry g = Layout(pages, o);

    EXPECT_EQ(g.TabHeight, 26); // text height + 2 x 5
    EXPECT_EQ(g.TabsBottom, 31);
    EXPECT_EQ(g.Height, 37);
    ASSERT_EQ(g.Tabs.size(), 3u); // the hidden page takes no room
    // A short caption: the minimum width plus the right margin.
    EXPECT_EQ(g.Tabs[0].TabRect, QRect(0, 5, 60, 26));
    EXPECT_EQ(g.Tabs[0].Background, g.Tabs[0].TabRect);
    EXPECT_EQ(g.Tabs[0].CaptionPos, QPoint(10, 10));
    EXPECT_FALSE(g.Tabs[0].Bold);
    // The active tab: measured in bold, reaching into the top strip, its
    // caption bold and raised by 2.
    const TLxColorTabGeometry& a = g.Tabs[1];
    EXPECT_TRUE(a.Active);
    EXPECT_TRUE(a.Bold);
    EXPECT_EQ(a.TabRect, QRect(60, 5, 80 + 10 + 10, 26));
    EXPECT_EQ(a.Background, QRect(60, 0, 100, 31));
    EXPECT_EQ(a.CaptionPos, QPoint(70, 8));
    EXPECT_EQ(g.Tabs[2].ItemIndex, 3);
    EXPECT_EQ(g.Tabs[2].TabRect.left(), 160);
    EXPECT_EQ(g.LastLeft, 220);

    // Another active tab leaves every width as it was.
    o.ActivePageIndex = 3;
    const TLxColorTabsGeometry g2 = Layout(pages, o);
    for (size_t i = 0; i < g.Tabs.size(); ++i)
        EXPECT_EQ(g2.Tabs[i].TabRect, g.Tabs[i].TabRect);
    EXPECT_FALSE(g2.Tabs[1].Active);
    EXPECT_TRUE(g2.Tabs[2].Active);

    // A hidden page may be the active one: no tab is drawn raised.
    o.ActivePageIndex = 2;
    const TLxColorTabsGeometry g3 = Layout(pages, o);
    for (const auto& t : g3.Tabs)
        EXPECT_FALSE(t.Active) << t.ItemIndex;
}

TEST(LxColorTabs, EmptyListPaintsStripRowAndLineInTheBarsColour)
{
    TLxColorPages pages;
    TLxColorTabsOptions o;
    o.Color = QColor(9, 9, 9);
    TLxColorTabsGeometry g = Layout(pages, o);
    EXPECT_TRUE(g.Tabs.empty());
    EXPECT_EQ(g.LastLeft, 0);
    EXPECT_EQ(g.Height, 5 + 26 + 6);
    EXPECT_EQ(g.BottomLineColor, o.Color);
    o.TabColors = ctc2Colors;
    EXPECT_EQ(Layout(pages, o).BottomLineColor, o.TabColorActive);
}

TEST(LxColorTabs, BadgesImagesMenuTabsAndSameSizeTabs)
{
    TLxColorPages pages;
    Fill(pages, { "Aktivpause", "Tipps", "#Mehr", "#Hilfe" });
    pages[0]->SetBadge(QStringLiteral("3"));
    pages[0]->SetImageIndex(0);
    pages[1]->SetBadge(QStringLiteral("neu"));
    TLxColorTabsOptions o;
    o.ActivePageIndex = 0;
    o.FontColor = Qt::white;
    o.TabColors = ctc2Colors;
    const TLxColorTabsGeometry g = Layout(pages, o, 800, QSize(16, 16));
    ASSERT_EQ(g.Tabs.size(), 4u);

    // Active with a one-character badge: 6 - 1 = 5 wide, 12 - 3 = 9 high;
    // the badge box 5 + 4 + 1 = 10 wide, 9 + 4 = 13 high, so 13 x 13.
    const TLxColorTabGeometry& a = g.Tabs[0];
    EXPECT_TRUE(a.HasImage);
    EXPECT_EQ(a.ImagePos, QPoint(10, 5 + (26 - 16) / 2 - 2));
    EXPECT_EQ(a.CaptionPos, QPoint(10 + 16 + 4, 8));
    EXPECT_EQ(a.BadgeRect, QRect(30 + 80 + 5, 10 - 2, 13, 13));
    EXPECT_EQ(a.BadgeTextPos, QPoint(115 + (13 - 5) / 2, 8));
    EXPECT_EQ(a.TabRect.width(), 90 + 8 + 20 + 13 + 5);
    EXPECT_EQ(a.TextColor, QColor(Qt::white));

    // Inactive with a wider badge: measured from the regular caption, not raised.
    const TLxColorTabGeometry& b = g.Tabs[1];
    EXPECT_FALSE(b.HasImage);
    EXPECT_EQ(b.BadgeRect, QRect(b.TabRect.left() + 10 + 35 + 5, 10, 17 + 4 + 1, 13));
    EXPECT_EQ(b.TabRect.width(), 50 + 5 + 22 + 5);
    EXPECT_EQ(b.TextColor, o.FontColorInactive);

    // Menu tabs: their own colours, a 1-pixel gap between two of them.
    const TLxColorTabGeometry& m = g.Tabs[2];
    EXPECT_EQ(m.BackColor, o.MenuColor);
    EXPECT_EQ(m.TextColor, o.MenuFontColor);
    EXPECT_EQ(m.Background.width(), m.TabRect.width() - 1);
    EXPECT_EQ(g.Tabs[3].Background.width(), g.Tabs[3].TabRect.width());
    EXPECT_FALSE(m.Active);

    // Same-size tabs: every tab as wide as the widest visible caption in bold.
    o.SameSizeTabs = true;
    pages[0]->SetBadge(QString());
    pages[1]->SetBadge(QString());
    pages[0]->SetImageIndex(-1);
    const TLxColorTabsGeometry s = Layout(pages, o);
    EXPECT_EQ(s.CaptionWidth, 80);
    for (const auto& t : s.Tabs)
        EXPECT_EQ(t.TabRect.width(), 100);
    // Without measuring again the kept width stands.
    EXPECT_EQ(LayoutColorTabs(pages, o, FixedMetrics(), 800, 33, false, QSize(), QSize()).Tabs[0].TabRect.width(), 60);
}

TEST(LxColorTabs, PicturePlaceAndWhetherItIsDrawn)
{
    TLxColorPages pages;
    Fill(pages, { "Aktivpause" }); // 100 wide
    TLxColorTabsOptions o;
    o.PictureLeftMargin = 3;
    struct TCase {
        int Width;
        QSize Picture;
        QPoint Pos;
        bool Drawn;
    };
    const TCase cases[] = {
        { 400, QSize(80, 20), QPoint(400 - 80 - 5 - 3, (31 - 20) / 2), true },
        { 197, QSize(80, 41), QPoint(109, -5), true }, // 109 > 100 + 8; taller than the row
        { 196, QSize(80, 20), QPoint(108, 5), false }, // would touch the tabs
        { 120, QSize(80, 20), QPoint(32, 5), false },
    };
    for (const TCase& c : cases) {
        const TLxColorTabsGeometry g = Layout(pages, o, c.Width, QSize(), c.Picture);
        EXPECT_TRUE(g.HasPicture);
        EXPECT_EQ(g.PicturePos, c.Pos) << c.Width;
        EXPECT_EQ(g.PictureDrawn, c.Drawn) << c.Width;
    }
    EXPECT_FALSE(Layout(pages, o, 400).HasPicture);
}

TEST(LxColorTabs, EmptyTabsFillTheSchemesColours)
{
    TLxColorPages pages;
    Fill(pages, { "A", "B", "#M" });
    TLxColorTabsOptions o;
    o.ShowEmtpyTabsForMissingColors = true;
    o.TabColors = ctcBlue;
    TLxColorTabsGeometry g = Layout(pages, o);
    ASSERT_EQ(g.EmptyTabs.size(), 3u);
    EXPECT_EQ(g.EmptyTabs[0].first, QRect(180, 5, 6, 26));
    EXPECT_EQ(g.EmptyTabs[0].second, QColor(TabColorsBlue[2]));
    EXPECT_EQ(g.LastLeft, 180 + 18);
    o.TabColors = ctcVelko;
    EXPECT_EQ(Layout(pages, o).EmptyTabs.size(), 7u);
    o.TabColors = ctc2Colors;
    EXPECT_TRUE(Layout(pages, o).EmptyTabs.empty());
}

TEST(LxColorTabs, RealFontMetricsDecideTheWidths)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    const QFontMetrics regular(f);
    QFont b = f;
    b.setBold(true);
    const QFontMetrics bold(b);

    TLxColorPages pages;
    Fill(pages, { "Augenrelaxing", "Zeitsteuerung" });
    TLxColorTabsOptions o;
    o.ActivePageIndex = 0;
    const TLxColorTabsGeometry g
        = LayoutColorTabs(pages, o, TLxColorTabsMetrics::FromFont(f), 1000, 0, true, QSize(), QSize());
    EXPECT_EQ(g.TabHeight, regular.height() + 10);
    EXPECT_EQ(g.Tabs[0].TabRect.width(), qMax(bold.horizontalAdvance(QStringLiteral("Augenrelaxing")) + 10, 50) + 10);
    EXPECT_EQ(g.Tabs[1].TabRect.width(), qMax(bold.horizontalAdvance(QStringLiteral("Zeitsteuerung")) + 10, 50) + 10);
    // Bold is wider than regular for these captions, so the widths are not
    // regular widths.
    EXPECT_GT(bold.horizontalAdvance(QStringLiteral("Zeitsteuerung")),
        regular.horizontalAdvance(QStringLiteral("Zeitsteuerung")));
    // The badge font is the bar font's family, bold, size 7 in its unit.
    EXPECT_EQ(ColorTabsBadgeFont(f).pixelSize(), 7);
    EXPECT_TRUE(ColorTabsBadgeFont(f).bold());
    QFont pt(QStringLiteral("DejaVu Sans"), 11);
    EXPECT_EQ(ColorTabsBadgeFont(pt).pointSize(), 7);
}

// ---------------------------------------------------------------------------
// The widget

namespace {

struct TBar {
    QWidget Host;
    TLxColorTabs* Bar;
    QStringList Changes; // "ActivePageIndex" at each OnChange

    explicit TBar(const QStringList& Entries)
    {
        Host.resize(800, 80);
        Bar = new TLxColorTabs(&Host);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        Bar->setFont(f);
        Bar->SetColor(QColor(250, 250, 250));
        Bar->SetFontColor(Qt::white);
        Bar->SetTabColors(ctcBlue);
        Bar->setGeometry(0, 0, 800, 77);
        Fill(Bar->Pages(), Entries);
        Bar->InvalidateObjs(ctiTabColors);
        QObject::connect(Bar, &TLxColorTabs::OnChange, Bar,
            [this](TLxColorTabs* Sender) { Changes << QString::number(Sender->ActivePageIndex()); });
    }
    // Shows the host and waits until the bar was painted and sized itself.
    void Show()
    {
        Host.show();
        Host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
        const int h = Bar->Geometry().Height;
        ASSERT_TRUE(WaitFor([&] { return Bar->height() == h; }));
    }
    QPoint Centre(int Item) const { return Bar->Pages()[Item]->Area().center(); }
};

} // namespace

TEST(LxColorTabsWidget, DefaultsOfANewBar)
{
    TLxColorTabs bar;
    EXPECT_EQ(bar.ActivePageIndex(), -1);
    EXPECT_EQ(bar.TabColors(), ctcFromPages);
    EXPECT_EQ(bar.TabColorActive(), QColor(75, 145, 205));
    EXPECT_EQ(bar.TabColorInactive(), QColor(131, 184, 228));
    EXPECT_EQ(bar.FontColorInactive(), QColor(0, 0, 0));
    EXPECT_EQ(bar.MenuColor(), QColor(224, 237, 248));
    EXPECT_EQ(bar.MenuFontColor(), QColor(0, 0, 0));
    EXPECT_EQ(bar.ActivePageBottomLineHeight(), 6);
    EXPECT_EQ(bar.PictureLeftMargin(), 0);
    EXPECT_FALSE(bar.SameSizeTabs());
    EXPECT_FALSE(bar.ShowEmtpyTabsForMissingColors());
    EXPECT_EQ(bar.Images(), nullptr);
    EXPECT_TRUE(bar.Picture().isNull());
    EXPECT_EQ(bar.size(), QSize(30, 10));
    EXPECT_EQ(bar.Pages().Count(), 0);
    EXPECT_EQ(bar.ActivePageIndexFromPageControl(), -1);

    TLxColorPage p;
    EXPECT_EQ(p.Color(), QColor(0, 0, 0));
    EXPECT_EQ(p.ImageIndex(), -1);
    EXPECT_TRUE(p.Visible());
    EXPECT_FALSE(p.IsMenu());
    EXPECT_EQ(p.SourceIndex(), 0);
    EXPECT_EQ(p.Parent(), nullptr);
}

TEST(LxColorTabsWidget, ActivePageIndexAndOnChange)
{
    TBar t({ "A", "*B", "#M", "C" });
    struct TStep {
        int Set;
        int Active;
        QString Fired; // empty: no OnChange
    };
    const TStep steps[] = {
        { -1, -1, {} }, // the current value
        { 0, 0, "0" }, { 0, 0, {} }, { 1, 1, "1" }, // a hidden page may be active
        { 3, 1, {} }, // beyond the pages
        { -5, 1, {} }, { 2, 2, "2" }, // page 2 is item 3 behind the menu tab
        { -1, -1, {} }, // none: no OnChange
    };
    for (const TStep& s : steps) {
        t.Changes.clear();
        t.Bar->SetActivePageIndex(s.Set);
        EXPECT_EQ(t.Bar->ActivePageIndex(), s.Active) << s.Set;
        EXPECT_EQ(t.Changes.join(QLatin1Char(',')), s.Fired) << s.Set;
    }
    t.Bar->SetActivePage(QStringLiteral("TSC"), 0);
    EXPECT_EQ(t.Bar->ActivePageIndex(), 2);
    t.Bar->SetActivePage(QStringLiteral("tsNone"), 0);
    EXPECT_EQ(t.Bar->ActivePageIndex(), 0);
    EXPECT_EQ(t.Bar->ActivePageIndexFromPageControl(), 0);
    t.Bar->SetActivePageIndexFromPageControl(3);
    EXPECT_EQ(t.Bar->ActivePageIndexFromPageControl(), 3);
    EXPECT_EQ(t.Bar->ActivePageIndex(), 2); // item 3 is page 2 behind the menu tab
}

TEST(LxColorTabsWidget, PaintsItsBandsAndSizesItself)
{
    TBar t({ "Aktivpause", "Augenrelaxing", "Vitalizer", "Zeitsteuerung", "Fünf", "Sechs" });
    t.Bar->SetActivePageIndex(1);
    t.Show();
    const TLxColorTabsGeometry g = t.Bar->Geometry();
    EXPECT_EQ(t.Bar->height(), 5 + g.TabHeight + 6); // whatever the host gave it

    const QImage img = Render(*t.Bar);
    const QColor free(250, 250, 250);
    const QRect inactive = t.Bar->Pages()[0]->Area();
    const QRect active = t.Bar->Pages()[1]->Area();
    EXPECT_EQ(Px(img, inactive.left() + 2, 2), free); // the top strip
    EXPECT_EQ(Px(img, inactive.left() + 2, 6), QColor(TabColorsBlue[0]));
    EXPECT_EQ(Px(img, active.left() + 2, 0), QColor(TabColorsBlue[1])); // reaches into the strip
    EXPECT_EQ(Px(img, t.Bar->Pages()[5]->Area().left() + 2, 6), QColor(TabColorsBlue[0])); // sixth: first again
    EXPECT_EQ(Px(img, g.LastLeft + 2, 10), free); // the rest of the row
    EXPECT_EQ(Px(img, 3, g.TabsBottom), QColor(TabColorsBlue[1])); // the line in the active colour
    EXPECT_EQ(Px(img, 790, t.Bar->height() - 1), QColor(TabColorsBlue[1]));

    // The line's height takes effect at the next paint.
    t.Bar->SetActivePageBottomLineHeight(2);
    t.Bar->update();
    ASSERT_TRUE(WaitFor([&] { return t.Bar->height() == 5 + g.TabHeight + 2; }));
}

TEST(LxColorTabsWidget, MousePressesChoosePagesMenusAndThePicture)
{
    TBar t({ "Aktivpause", "Augenrelaxing", "#Mehr" });
    QMenu menu;
    menu.addAction(QStringLiteral("Hilfe"));
    t.Bar->Pages()[2]->SetPopupMenu(&menu);
    QPixmap pic(120, 20);
    pic.fill(Qt::darkGreen);
    t.Bar->SetPicture(pic);
    int pictureClicks = 0;
    QObject::connect(t.Bar, &TLxColorTabs::OnPictureClick, t.Bar, [&] { ++pictureClicks; });
    QStringList menuClicks;
    QObject::connect(t.Bar, &TLxColorTabs::OnMenuClick, t.Bar,
        [&](TLxColorTabs*, TLxColorPage* Page) { menuClicks << Page->Caption(); });
    t.Show();

    QTest::mouseClick(t.Bar, Qt::LeftButton, {}, t.Centre(1));
    EXPECT_EQ(t.Changes, QStringList { "1" });
    EXPECT_EQ(t.Bar->ActivePageIndex(), 1);
    EXPECT_TRUE(t.Bar->FocusedByMouse());

    // The border between two tabs belongs to the left one; any button counts.
    const QRect first = t.Bar->Pages()[0]->Area();
    QTest::mouseClick(t.Bar, Qt::RightButton, {}, QPoint(first.left() + first.width(), 12));
    EXPECT_EQ(t.Bar->ActivePageIndex(), 0);

    // A menu tab never becomes active; it reports and drops down its menu
    // under its bottom-left corner.
    QTest::mouseClick(t.Bar, Qt::LeftButton, {}, t.Centre(2));
    EXPECT_EQ(t.Bar->ActivePageIndex(), 0);
    EXPECT_EQ(menuClicks, QStringList { "Mehr" });
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    const QRect m = t.Bar->Pages()[2]->Area();
    EXPECT_EQ(menu.pos(), t.Bar->mapToGlobal(QPoint(m.left(), m.top() + m.height())));
    menu.hide();

    // The picture is drawn at the right end; a press on it fires.
    EXPECT_EQ(t.Bar->ImgLeft(), 800 - 120 - 5);
    const QPoint onPic(t.Bar->ImgLeft() + 10, t.Bar->ImgTop() + 5);
    QTest::mouseClick(t.Bar, Qt::LeftButton, {}, onPic);
    EXPECT_EQ(pictureClicks, 1);
    MoveTo(t.Bar, onPic);
    EXPECT_EQ(t.Bar->cursor().shape(), Qt::PointingHandCursor);
    MoveTo(t.Bar, QPoint(5, 10));
    EXPECT_EQ(t.Bar->cursor().shape(), Qt::ArrowCursor);

    // Too narrow for the picture: not drawn, but its place still answers.
    t.Host.resize(300, 80);
    t.Bar->resize(300, t.Bar->height());
    const int tabsEnd = t.Bar->Geometry().LastLeft;
    t.Bar->repaint();
    EXPECT_LE(t.Bar->ImgLeft(), tabsEnd + 8);
    EXPECT_FALSE(t.Bar->Geometry().PictureDrawn);
    const QImage img = Render(*t.Bar);
    EXPECT_NE(Px(img, 290, t.Bar->ImgTop() + 5), QColor(Qt::darkGreen));
    const QPoint hidden(295 - 1, t.Bar->ImgTop() + 5);
    MoveTo(t.Bar, hidden);
    EXPECT_EQ(t.Bar->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(t.Bar, Qt::LeftButton, {}, hidden);
    EXPECT_EQ(pictureClicks, 2);
}

TEST(LxColorTabsWidget, ArrowKeysMoveOnlyToVisibleNeighbours)
{
    TBar t({ "A", "B", "*C", "D" });
    auto* before = new QLineEdit(&t.Host);
    before->setGeometry(0, 50, 100, 20);
    QWidget::setTabOrder(before, t.Bar);
    t.Show();
    before->setFocus();
    ASSERT_TRUE(WaitFor([&] { return before->hasFocus(); }));
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(t.Bar->hasFocus());
    EXPECT_FALSE(t.Bar->FocusedByMouse());

    struct TStep {
        Qt::Key Key;
        int Active;
    };
    const TStep steps[] = {
        { Qt::Key_Left, -1 }, // nothing active: page -2 does not exist
        { Qt::Key_Right, 0 }, { Qt::Key_Left, 0 }, // no wrap-around
        { Qt::Key_Right, 1 }, { Qt::Key_Right, 1 }, // the hidden page blocks the way, no skipping
    };
    for (const TStep& s : steps) {
        QTest::keyClick(t.Bar, s.Key);
        EXPECT_EQ(t.Bar->ActivePageIndex(), s.Active);
    }
    t.Bar->SetActivePageIndex(3);
    QTest::keyClick(t.Bar, Qt::Key_Right); // the last page
    EXPECT_EQ(t.Bar->ActivePageIndex(), 3);
    QTest::keyClick(t.Bar, Qt::Key_Left); // towards the hidden page
    EXPECT_EQ(t.Bar->ActivePageIndex(), 3);
    EXPECT_EQ(t.Changes, (QStringList { "0", "1", "3" }));

    // Reached with the keyboard, the active tab shows a focus rectangle 2
    // pixels inside; after a click it does not.
    const QRect a = t.Bar->Geometry().Tab(3)->Background;
    EXPECT_EQ(a.top(), 0);
    auto dotsOnTopEdge = [&] {
        const QImage img = Render(*t.Bar);
        int n = 0;
        for (int x = a.left() + 2; x < a.left() + a.width() - 2; ++x)
            n += Px(img, x, a.top() + 2) == QColor(Qt::white);
        return n;
    };
    EXPECT_GT(dotsOnTopEdge(), 5);
    QTest::mouseClick(t.Bar, Qt::LeftButton, {}, t.Centre(3));
    EXPECT_TRUE(t.Bar->FocusedByMouse());
    EXPECT_EQ(dotsOnTopEdge(), 0);
}

TEST(LxColorTabsWidget, MirrorsAPageControl)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new TLxColorTabs(&window);
    auto* pc = new QTabWidget(&window);
    layout->addWidget(bar);
    layout->addWidget(pc);
    TLxImageList images(16, 16);
    QPixmap px(16, 16);
    px.fill(Qt::red);
    images.Add(QIcon(px));
    bar->SetImages(&images);
    bar->SetTabColors(ctcBlue);
    QObject::connect(bar, &TLxColorTabs::OnChange, pc,
        [pc](TLxColorTabs* Sender) { pc->setCurrentIndex(Sender->ActivePageIndexFromPageControl()); });

    const char* names[] = { "tsActivePause", "tsEyeRelaxing", "tsVitalizer", "tsTimer" };
    const char* captions[] = { "&Aktivpause", "Augenrelaxing", "Vitalizer", "Zeit && Plan" };
    for (int i = 0; i < 4; ++i) {
        auto* sheet = new QLabel(QString::fromLatin1(names[i]));
        sheet->setObjectName(QString::fromLatin1(names[i]));
        if (i != 3)
            sheet->setProperty("ImageIndex", i == 0 ? 0 : -1);
        pc->addTab(sheet, QString::fromLatin1(captions[i]));
    }
    pc->setTabVisible(2, false);
    bar->Pages().LoadFromPageControl(pc);
    EXPECT_FALSE(pc->tabBar()->isVisibleTo(&window));

    const TLxColorPages& p = bar->Pages();
    ASSERT_EQ(p.Count(), 4);
    EXPECT_EQ(p[0]->Caption(), QStringLiteral("Aktivpause"));
    EXPECT_EQ(p[3]->Caption(), QStringLiteral("Zeit & Plan"));
    EXPECT_EQ(p[0]->ImageIndex(), 0);
    EXPECT_EQ(p[3]->ImageIndex(), -1);
    EXPECT_FALSE(p[2]->Visible());
    EXPECT_EQ(p[3]->SourceIndex(), 3);
    EXPECT_EQ(p[1]->ID(), QStringLiteral("tsEyeRelaxing"));
    EXPECT_EQ(p[1]->Parent(), bar);

    window.resize(640, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Colours were given out at the paint: the hidden page used no blue.
    ASSERT_TRUE(WaitFor([&] { return p[3]->Color() == QColor(TabColorsBlue[2]); }));
    EXPECT_EQ(p[1]->Color(), QColor(TabColorsBlue[1]));
    const TLxColorTabsGeometry g = bar->Geometry();
    EXPECT_TRUE(g.Tab(0)->HasImage);
    EXPECT_EQ(g.Tab(0)->CaptionPos.x(), 10 + 16 + 4);
    EXPECT_FALSE(g.Tab(1)->HasImage);

    QTest::mouseClick(bar, Qt::LeftButton, {}, p[3]->Area().center());
    EXPECT_EQ(pc->currentIndex(), 3);
    QTest::mouseClick(bar, Qt::LeftButton, {}, p[1]->Area().center());
    EXPECT_EQ(pc->currentIndex(), 1);

    // The image list going away leaves tabs without pictures.
    bar->SetImages(nullptr);
    {
        auto* gone = new TLxImageList(16, 16);
        bar->SetImages(gone);
        delete gone;
    }
    EXPECT_EQ(bar->Images(), nullptr);
    EXPECT_FALSE(bar->Geometry().Tab(0)->HasImage);

    // Assigning the list copies the pages.
    TLxColorTabs other;
    other.SetPages(bar->Pages());
    ASSERT_EQ(other.Pages().Count(), 4);
    EXPECT_EQ(other.Pages()[3]->Caption(), QStringLiteral("Zeit & Plan"));
    EXPECT_EQ(other.Pages()[3]->SourceIndex(), 3);
    EXPECT_FALSE(other.Pages()[2]->Visible());
    EXPECT_EQ(other.Pages()[1]->ID(), QString()); // not copied
    EXPECT_EQ(other.Pages()[0]->ImageIndex(), -1);
}

TEST(LxColorTabsWidget, ScreenReadersSeeOneNamedTabPerVisibleEntry)
{
    TBar t({ "Aktivpause", "*Vitalizer", "Zeitsteuerung", "#Mehr" });
    QMenu menu;
    t.Bar->Pages()[3]->SetPopupMenu(&menu);
    t.Bar->SetActivePageIndex(0);
    t.Show();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(t.Bar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    ASSERT_EQ(bar->childCount(), 3);
    QStringList names;
    for (int i = 0; i < bar->childCount(); ++i)
        names << bar->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList { "Aktivpause", "Zeitsteuerung", "Mehr" }));
    QAccessibleInterface* second = bar->child(1);
    EXPECT_EQ(second, bar->child(1)); // the same interface each time
    EXPECT_EQ(second->role(), QAccessible::PageTab);
    EXPECT_EQ(bar->child(2)->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(bar->child(2)->state().hasPopup);
    EXPECT_TRUE(bar->child(0)->state().selected);
    EXPECT_FALSE(second->state().selected);
    EXPECT_EQ(bar->indexOfChild(second), 1);
    EXPECT_EQ(second->parent(), bar);
    EXPECT_EQ(second->rect(),
        QRect(t.Bar->mapToGlobal(t.Bar->Pages()[2]->Area().topLeft()), t.Bar->Pages()[2]->Area().size()));
    EXPECT_EQ(bar->childAt(second->rect().center().x(), second->rect().center().y()), second);

    // "Press" chooses the page, as a click would.
    ASSERT_NE(second->actionInterface(), nullptr);
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(t.Bar->ActivePageIndex(), 2);
    EXPECT_EQ(t.Changes, (QStringList { "0", "2" }));
    EXPECT_TRUE(second->state().selected);

    // A page that went away leaves an invalid interface, not a dangling one.
    t.Bar->Pages().Delete(2);
    EXPECT_FALSE(second->isValid());
    EXPECT_EQ(second->text(QAccessible::Name), QString());
    EXPECT_EQ(bar->childCount(), 2);
}
