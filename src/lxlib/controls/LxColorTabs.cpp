/*
 * Draws a row of coloured tabs with menu entries, badges and pictures, and changes the active page
 * by mouse, keyboard, screen reader or call. The page list owns the entries and reports changes to
 * the bar, which notes in FInvalidateObjs what has to be worked out again and requests a repaint.
 * Painting assigns pending scheme colours, has LayoutColorTabs compute the rectangles, draws them
 * and stores each tab's area in its page. Mouse presses and the accessibility objects read these
 * areas, so they depend on the last paint. Item indexes count menu entries, page indexes do not,
 * and the list converts between them.
 */
#include "LxColorTabs.h"

#include "LxImageList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace {

// A tab's rectangle includes its right and bottom edge for presses: a point
// on the border between two tabs belongs to the left one.
bool HitsEdgeInclusive(const QRect& R, const QPoint& P)
{
    // QRect::right() is left + width - 1, so comparing with left + width takes in one pixel more.
    // With tabs at 0 to 49 and from 50 on, x = 50 hits both, and mousePressEvent stops at the
    // first. A null area, as an unpainted entry has, is not hit.
    return !R.isNull() && P.x() >= R.left() && P.x() <= R.left() + R.width() && P.y() >= R.top()
        && P.y() <= R.top() + R.height();
}

// A page control's caption without its accelerator marks.
QString PlainCaption(QString Text)
{
    QString r;
    r.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // A doubled mark stands for one real ampersand, a single one is dropped: "Save && &Exit"
        // becomes "Save & Exit". A lone mark at the end goes too.
        if (Text[i] == QLatin1Char('&')) {
            if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('&'))
                r += Text[++i];
            continue;
        }
        r += Text[i];
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// TLxColorPage

void TLxColorPage::Changed()
{
    // A repaint is enough to show the change, because each paint computes the layout afresh. A
    // page that is in no bar just keeps the value.
    if (FParent)
        FParent->update();
}

void TLxColorPage::SetCaption(const QString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    // A new caption may be the widest one.
    if (FParent)
        FParent->InvalidateObjs(ctiCaptionWidth);
}

void TLxColorPage::SetColor(const QColor& Value)
{
    if (FColor == Value)
        return;
    // While a colour scheme is in use, the next AssignTabColors replaces the colour of a visible
    // page, except for a custom-coloured one in the blue scheme.
    FColor = Value;
    Changed();
}

void TLxColorPage::SetBadge(const QString& Value)
{
    if (FBadge == Value)
        return;
    FBadge = Value;
    Changed();
}

void TLxColorPage::SetIsMenu(bool Value)
{
    if (FIsMenu == Value)
        return;
    FIsMenu = Value;
    Changed();
}

QMenu* TLxColorPage::PopupMenu() const { return FPopupMenu; }

void TLxColorPage::SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

void TLxColorPage::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    // Hidden entries do not count towards the common caption width, so showing or hiding one can
    // change the width of the other tabs.
    FVisible = Value;
    if (FParent)
        FParent->InvalidateObjs(ctiCaptionWidth);
}

void TLxColorPage::SetSourceIndex(int Value)
{
    if (FSourceIndex == Value)
        return;
    FSourceIndex = Value;
    Changed();
}

void TLxColorPage::SetCustomColor(bool Value)
{
    if (FCustomColor == Value)
        return;
    FCustomColor = Value;
    Changed();
}

void TLxColorPage::Assign(const TLxColorPage& Source)
{
    // FParent is not copied: the page stays with its own bar, and the list that holds it sets the
    // parent.
    FCaption = Source.FCaption;
    FColor = Source.FColor;
    FSourceIndex = Source.FSourceIndex;
    FTag = Source.FTag;
    FArea = Source.FArea;
    FVisible = Source.FVisible;
    Changed();
}

// ---------------------------------------------------------------------------
// TLxColorPages

TLxColorPages::TLxColorPages(TLxColorTabs* ColorTabs)
    : FColorTabs(ColorTabs)
{
}

TLxColorPages::~TLxColorPages() = default;

TLxColorPage* TLxColorPages::Items(int Index) const
{
    // An index that IndexIsValid rejects gives null instead of an error; IndexOfIDPage relies on
    // this when the ID is not found.
    return IndexIsValid(Index) ? FItems[size_t(Index)].get() : nullptr;
}

// Takes ownership of Page, which must not be null. The parent is set first so that later changes
// to the page reach the bar. The result is an item index, which counts menu entries.
int TLxColorPages::Add(std::unique_ptr<TLxColorPage> Page)
{
    Page->FParent = FColorTabs;
    FItems.push_back(std::move(Page));
    if (FColorTabs)
        FColorTabs->InvalidateObjs(ctiCaptionWidth);
    return Count() - 1;
}

TLxColorPage* TLxColorPages::Add()
{
    const int i = Add(std::make_unique<TLxColorPage>());
    // The list keeps ownership. The pages are allocated one by one, so the pointer stays good
    // while the list grows, until the page is deleted or the list is cleared, reloaded or
    // assigned.
    return Items(i);
}

void TLxColorPages::Delete(int Index)
{
    if (!IndexIsValid(Index))
        return;
    // Destroys the page, so pointers to it kept elsewhere must not be used afterwards.
    FItems.erase(FItems.begin() + Index);
    if (FColorTabs)
        FColorTabs->InvalidateObjs(ctiCaptionWidth);
}

void TLxColorPages::Clear()
{
    FItems.clear();
    if (FColorTabs)
        FColorTabs->InvalidateObjs(ctiCaptionWidth);
}

// Rebuilds the list from the page control's tabs; null just empties it. The fields are written
// directly, not through the setters, so the bar is notified once at the end and not for each page.
void TLxColorPages::LoadFromPageControl(QTabWidget* PageControl)
{
    FItems.clear();
    if (PageControl) {
        for (int i = 0; i < PageControl->count(); ++i) {
            auto page = std::make_unique<TLxColorPage>();
            QWidget* sheet = PageControl->widget(i);
            page->FCaption = PlainCaption(PageControl->tabText(i));
            // The picture number comes from the sheet's "ImageIndex" property. Without one it is
            // -1, which LayoutColorTabs treats as no image.
            const QVariant img = sheet ? sheet->property("ImageIndex") : QVariant();
            page->FImageIndex = img.isValid() ? img.toInt() : -1;
            // The link back to the page control: ActivePageIndexFromPageControl and its setter
            // translate through it, so it must remain the tab's index there.
            page->FSourceIndex = i;
            page->FVisible = PageControl->isTabVisible(i);
            page->FID = sheet ? sheet->objectName() : QString();
            page->FParent = FColorTabs;
            FItems.push_back(std::move(page));
        }
        // The whole tab row goes rather than each tab: a page control keeps
        // no hidden tab as its current page, and the host still switches to
        // every page.
        PageControl->tabBar()->hide();
    }
    if (FColorTabs)
        FColorTabs->InvalidateObjs(ctiTabColors | ctiCaptionWidth);
}

void TLxColorPages::Assign(const TLxColorPages& Source)
{
    // Assigning a list to itself would clear the pages before they could be copied.
    if (&Source == this)
        return;
    FItems.clear();
    for (const auto& s : Source.FItems) {
        auto page = std::make_unique<TLxColorPage>();
        page->Assign(*s);
        // The copies report to this list's bar, not to that of the source.
        page->FParent = FColorTabs;
        FItems.push_back(std::move(page));
    }
    if (FColorTabs)
        FColorTabs->InvalidateObjs(ctiCaptionWidth);
}

int TLxColorPages::IndexOfID(const QString& ID) const
{
    // Upper and lower case are treated alike, and the first match wins; -1 when no page has the
    // ID.
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(FItems[size_t(i)]->FID, ID, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TLxColorPage* TLxColorPages::IndexOfIDPage(const QString& ID) const { return Items(IndexOfID(ID)); }

int TLxColorPages::IndexOfSourceIndex(int SourceIndex) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->FSourceIndex == SourceIndex)
            return i;
    return -1;
}

bool TLxColorPages::PageIndexIsValid(int PageIndex) const
{
    // A page index beyond the last page converts to an item index at or beyond Count, so the range
    // check rejects it.
    const int i = PageIndexToItemIndex(PageIndex);
    return IndexIsValid(i) && !FItems[size_t(i)]->FIsMenu;
}

int TLxColorPages::PageIndexToItemIndex(int PageIndex) const
{
    // Each menu entry passed on the way moves the result one further. With page, menu, page, page
    // index 1 becomes item index 2. The menu test comes before the comparison so that a menu entry
    // standing directly before the wanted page is skipped too.
    int result = PageIndex;
    int pages = 0;
    for (const auto& p : FItems) {
        if (p->FIsMenu) {
            ++result;
            continue;
        }
        if (pages == PageIndex)
            break;
        ++pages;
    }
    return result;
}

// The reverse of PageIndexToItemIndex: subtracts the menu entries up to and including ItemIndex.
// With page, menu, page, item 2 becomes page 1. A menu entry itself gives the index of the page
// before it, so callers that mean a page should check IsMenu first.
int TLxColorPages::ItemIndexToPageIndex(int ItemIndex) const
{
    int menus = 0;
    for (int i = 0; i <= ItemIndex && i < Count(); ++i)
        if (FItems[size_t(i)]->FIsMenu)
            ++menus;
    return ItemIndex - menus;
}

// ---------------------------------------------------------------------------
// Geometry

QFont ColorTabsBadgeFont(const QFont& BarFont)
{
    QFont f = BarFont;
    f.setBold(true);
    // Keeps to the unit of the bar's font: a QFont sized in points reports a pixel size of -1.
    if (BarFont.pixelSize() > 0)
        f.setPixelSize(BADGE_FONT_SIZE);
    else
        f.setPointSize(BADGE_FONT_SIZE);
    return f;
}

// Packs the text measuring into functions, so the layout needs no widget. The font metrics are
// captured by value and the result may outlive Font. With a Device they are the metrics for that
// device, which have to match what is painted on.
TLxColorTabsMetrics TLxColorTabsMetrics::FromFont(const QFont& Font, const QPaintDevice* Device)
{
    QFont bold = Font;
    bold.setBold(true);
    auto metrics = [Device](const QFont& F) { return Device ? QFontMetrics(F, Device) : QFontMetrics(F); };
    TLxColorTabsMetrics m;
    m.CaptionWidth = [regular = metrics(Font), bold = metrics(bold)](const QString& Text, bool Bold) {
        return Bold ? bold.horizontalAdvance(Text) : regular.horizontalAdvance(Text);
    };
    m.TextHeight = metrics(Font).height();
    m.BadgeTextSize = [badge = metrics(ColorTabsBadgeFont(Font))](
                          const QString& Text) { return QSize(badge.horizontalAdvance(Text), badge.height()); };
    return m;
}

const TLxColorTabGeometry* TLxColorTabsGeometry::Tab(int ItemIndex) const
{
    // Tabs has no entry for hidden items, so its positions can differ from item indexes; hence the
    // search. Null means the item is not laid out.
    for (const auto& t : Tabs)
        if (t.ItemIndex == ItemIndex)
            return &t;
    return nullptr;
}

std::vector<QColor> ColorTabsSchemeColors(const TLxColorPages& Pages, TLxColorTabsColors Scheme)
{
    // Holds one colour per item, menu and hidden entries included, so that AssignTabColors can use
    // the item index directly.
    std::vector<QColor> colors;
    // Counts the visible pages only, so hidden and menu entries use up no scheme colour. The
    // modulo starts the scheme again when there are more pages than colours.
    int counter = 0;
    for (int i = 0; i < Pages.Count(); ++i) {
        const TLxColorPage* p = Pages[i];
        QColor c = p->Color();
        if (!p->IsMenu() && p->Visible()) {
            if (Scheme == ctcBlue) {
                if (!p->CustomColor())
                    c = QColor(TabColorsBlue[size_t(counter) % TabColorsBlue.size()]);
                // A page with a custom colour still uses up its place, so the pages after it keep
                // their colours when the flag is switched.
                ++counter;
            } else if (Scheme == ctcVelko) {
                c = QColor(TabColorsVelko[size_t(counter) % TabColorsVelko.size()]);
                ++counter;
            }
        }
        colors.push_back(c);
    }
    return colors;
}

namespace {

// The item index that is drawn as active; -1 when no page is active.
int ActiveItemIndex(const TLxColorPages& Pages, int ActivePageIndex)
{
    return ActivePageIndex < 0 ? -1 : Pages.PageIndexToItemIndex(ActivePageIndex);
}

} // namespace

QColor ColorTabsPageColor(const TLxColorPages& Pages, const TLxColorTabsOptions& Options, int ItemIndex)
{
    // With two colours and no active page both sides are -1 for ItemIndex -1, which gives
    // TabColorActive. In the other modes -1 gives the bar's own colour.
    if (Options.TabColors == ctc2Colors)
        return ItemIndex == ActiveItemIndex(Pages, Options.ActivePageIndex) ? Options.TabColorActive
                                                                            : Options.TabColorInactive;
    if (!Pages.IndexIsValid(ItemIndex))
        return Options.Color;
    return Pages[ItemIndex]->Color();
}

// Places the visible entries from left to right, with lastLeft as the running edge, then the empty
// tabs, the line below and the picture. It changes neither pages nor widget, so it serves size
// hints as well as painting. CaptionWidth is the stored common width, used as passed when
// SameSizeTabs is set and MeasureCaptionWidth is not.
TLxColorTabsGeometry LayoutColorTabs(const TLxColorPages& Pages, const TLxColorTabsOptions& Options,
    const TLxColorTabsMetrics& Metrics, int Width, int CaptionWidth, bool MeasureCaptionWidth, const QSize& ImageSize,
    const QSize& PictureSize)
{
    TLxColorTabsGeometry g;
    g.TabHeight = Metrics.TextHeight + 2 * CAPTION_MARGIN_Y;
    const int top = ACTIVE_TAB_MARGIN_TOP;
    int lastLeft = 0;
    const bool hasImages = !ImageSize.isEmpty();

    // The widest caption is measured in bold, the wider case a tab needs when it becomes active,
    // so a caption still fits then.
    if (Options.SameSizeTabs && MeasureCaptionWidth) {
        CaptionWidth = 0;
        for (int i = 0; i < Pages.Count(); ++i)
            if (Pages[i]->Visible())
                CaptionWidth = qMax(CaptionWidth, Metrics.CaptionWidth(Pages[i]->Caption(), true));
    }

    const int activeItem = ActiveItemIndex(Pages, Options.ActivePageIndex);
    // Counts visible pages just as ColorTabsSchemeColors does, so the empty tabs further down
    // begin with the first colour not yet given out.
    int colourSlots = 0;
    for (int i = 0; i < Pages.Count(); ++i) {
        const TLxColorPage* p = Pages[i];
        if (!p->Visible())
            continue;
        if (!p->IsMenu())
            ++colourSlots;
        TLxColorTabGeometry t;
        t.ItemIndex = i;
        t.Active = !p->IsMenu() && i == activeItem;
        t.HasImage = hasImages && p->ImageIndex() >= 0;
        // Without a common width each tab takes its own bold caption width. CaptionWidth then ends
        // up as that of the last visible tab and has no meaning for the row.
        if (!Options.SameSizeTabs)
            CaptionWidth = Metrics.CaptionWidth(p->Caption(), true);
        // Measured in the font the caption is drawn in, because the badge follows directly after
        // the text. The tab's width uses the bold measure instead.
        const int realCaptionWidth = Metrics.CaptionWidth(p->Caption(), t.Active);
        const bool hasBadge = !p->Badge().isEmpty();
        const int imageStep = t.HasImage ? ImageSize.width() + TAB_IMG_X_MARGIN : 0;

        int w = qMax(CaptionWidth + CAPTION_MARGIN_X, MIN_TAB_WIDTH);
        // A tab without a badge keeps its width when activated; one with a badge grows by 3
        // pixels, which moves the tabs after it.
        w += !hasBadge ? 10 : (t.Active ? 8 : 5);
        w += imageStep;
        const int captionX = lastLeft + CAPTION_MARGIN_X + imageStep;
        int badgeW = 0;
        if (hasBadge) {
            const QSize bs = Metrics.BadgeTextSize(p->Badge());
            badgeW = bs.width() - 1;
            const int badgeH = bs.height() - 3;
            QRect b(captionX + realCaptionWidth + BADGE_MARGIN_LEFT, top + BADGE_MARGIN_TOP,
                badgeW + 2 * BADGE_INNER_MARGIN + 1, badgeH + 2 * BADGE_INNER_MARGIN);
            // A short badge text gets a square, not a narrow upright box. This has to happen
            // before the badge's width is added to the tab.
            if (b.height() > b.width())
                b.setWidth(b.height());
            w += b.width() + BADGE_MARGIN_LEFT;
            t.BadgeRect = b;
        }
        t.TabRect = QRect(lastLeft, top, w, g.TabHeight);
        lastLeft += w;

        // The active tab's caption, image and badge move up together by this amount, while TabRect
        // stays in line with the other tabs.
        const int raise = t.Active ? ACTIVE_TAB_RAISE : 0;
        t.Bold = t.Active;
        // For the active tab setTop(0) leaves the bottom edge where it is, so the background grows
        // upwards to the top of the bar.
        t.Background = t.TabRect;
        if (t.Active)
            t.Background.setTop(0);
        if (p->IsMenu()) {
            t.BackColor = Options.MenuColor;
            t.TextColor = Options.MenuFontColor;
            // Two neighbouring menu entries are parted by one pixel: the background gives up its
            // last column and paintEvent fills it with the bar's colour. The last entry has no
            // neighbour, hence the null test.
            const TLxColorPage* next = Pages[i + 1];
            if (next && next->IsMenu())
                t.Background.setWidth(t.Background.width() - 1);
        } else {
            t.TextColor = Options.TabColors == ctc2Colors && !t.Active ? Options.FontColorInactive : Options.FontColor;
            t.BackColor = ColorTabsPageColor(Pages, Options, i);
        }
        t.CaptionPos = QPoint(captionX, top + CAPTION_MARGIN_Y - raise);
        t.ImagePos = QPoint(t.TabRect.left() + CAPTION_MARGIN_X, top + (g.TabHeight - ImageSize.height()) / 2 - raise);
        if (hasBadge) {
            // The badge has to be moved before the text position is taken from its top edge, or
            // the text of an active tab would sit too low. The text is centred across the badge,
            // which may have been widened.
            t.BadgeRect.translate(0, -raise);
            t.BadgeTextPos = QPoint(t.BadgeRect.left() + (t.BadgeRect.width() - badgeW) / 2, t.BadgeRect.top());
        }
        g.Tabs.push_back(t);
    }

    if (Options.ShowEmtpyTabsForMissingColors) {
        // The scheme's remaining colours as narrow empty tabs.
        int slotCount = 0;
        const QRgb* colours = nullptr;
        if (Options.TabColors == ctcBlue) {
            slotCount = int(TabColorsBlue.size());
            colours = TabColorsBlue.data();
        } else if (Options.TabColors == ctcVelko) {
            slotCount = int(TabColorsVelko.size());
            colours = TabColorsVelko.data();
        }
        // With three visible pages the empty tabs start at colour index 3. Once there are as many
        // pages as colours, or without a scheme, where slotCount is 0, none are added.
        for (int s = colourSlots; s < slotCount; ++s) {
            g.EmptyTabs.emplace_back(QRect(lastLeft, top, EMPTY_TAB_WIDTH, g.TabHeight), QColor(colours[s]));
            lastLeft += EMPTY_TAB_WIDTH;
        }
    }

    g.LastLeft = lastLeft;
    g.CaptionWidth = CaptionWidth;
    g.TabsBottom = top + g.TabHeight;
    g.Height = g.TabsBottom + Options.ActivePageBottomLineHeight;
    // The line below the tabs takes the active page's colour, so the active tab and the line read
    // as one surface.
    g.BottomLineColor = ColorTabsPageColor(Pages, Options, activeItem);
    if (!PictureSize.isEmpty()) {
        g.HasPicture = true;
        g.PicturePos = QPoint(
            Width - PictureSize.width() - 5 - Options.PictureLeftMargin, (g.TabsBottom - PictureSize.height()) / 2);
        // The picture is drawn only when more than 8 pixels remain between it and the last tab. At
        // width 400, with a picture 60 wide and no extra margin, it starts at 335 and is drawn
        // while the tabs end before 327.
        g.PictureDrawn = g.PicturePos.x() > lastLeft + 8;
    }
    return g;
}

// ---------------------------------------------------------------------------
// Screen readers: the bar is a tab list, each visible entry a tab named by
// its caption; a page tab can be chosen ("press") from the reader.

namespace {

// Stands for one entry of the bar and can outlive the page it was made for. ItemIndex therefore
// compares FPage as an address without reading through it, and text, rect, state and doAction ask
// it before they use the page.
class TLxColorTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TLxColorTabAccessible(TLxColorTabs* Bar, TLxColorPage* Page)
        : FBar(Bar)
        , FPage(Page)
    {
    }

    // The entry's item index while the page is still the bar's, else -1.
    int ItemIndex() const
    {
        if (!FBar)
            return -1;
        for (int i = 0; i < FBar->Pages().Count(); ++i)
            if (FBar->Pages()[i] == FPage)
                return i;
        return -1;
    }

    bool isValid() const override { return ItemIndex() >= 0; }
    // The entry is no QObject, so it is known to the accessibility system by the id it gets when
    // child() registers it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FBar ? FBar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FBar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text T) const override
    {
        if (!isValid())
            return QString();
        switch (T) {
        case QAccessible::Name:
            return FPage->Caption();
        case QAccessible::Description:
            // The badge is reported apart from the caption, so the tab's name stays the same when
            // the badge changes.
            return FPage->Badge();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // The area is the one from the last paint and is relative to the bar, while readers expect
        // screen coordinates.
        const QRect a = FPage->Area();
        return QRect(FBar->mapToGlobal(a.topLeft()), a.size());
    }
    QAccessible::Role role() const override { return FPage->IsMenu() ? QAccessible::ButtonMenu : QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        const int i = ItemIndex();
        if (i < 0) {
            st.invalid = true;
            return st;
        }
        st.selectable = !FPage->IsMenu();
        st.focusable = true;
        // The active index counts pages and i counts items, so it has to be converted before
        // comparing; with menu entries in the row the two differ.
        const bool active = !FPage->IsMenu() && FBar->ActivePageIndex() >= 0
            && FBar->Pages().PageIndexToItemIndex(FBar->ActivePageIndex()) == i;
        st.selected = active;
        // The tabs are not widgets and cannot hold the focus themselves, so the active one reports
        // the bar's focus as its own.
        st.focused = active && FBar->hasFocus();
        st.hasPopup = FPage->IsMenu() && FPage->PopupMenu();
        st.invisible = !FBar->isVisible();
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType T) override
    {
        // The cast to the second base class is needed: the pointer leaves as void*, so the
        // compiler cannot adjust it for the caller.
        return T == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& Action) override
    {
        const int i = ItemIndex();
        // An unknown action, or an entry whose page has gone, is ignored. A page becomes active
        // through SetActivePageIndex, as with a click, so OnChange follows; a menu entry opens its
        // popup menu below the tab.
        if (Action != pressAction() || i < 0)
            return;
        if (!FPage->IsMenu())
            FBar->SetActivePageIndex(FBar->Pages().ItemIndexToPageIndex(i));
        else if (FPage->PopupMenu())
            FPage->PopupMenu()->popup(FBar->mapToGlobal(QPoint(FPage->Area().left(), FPage->Area().bottom() + 1)));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null when the bar is destroyed, which makes ItemIndex return -1 and the entry
    // invalid.
    QPointer<TLxColorTabs> FBar;
    TLxColorPage* FPage;
};

// The bar's own accessibility object. It builds an interface for an entry when it is first asked
// for and keeps its id by page address in FChildren, which is mutable because child() is const.
class TLxColorTabsAccessible : public QAccessibleWidget {
public:
    explicit TLxColorTabsAccessible(TLxColorTabs* Bar)
        : QAccessibleWidget(Bar, QAccessible::PageTabList)
    {
    }
    ~TLxColorTabsAccessible() override
    {
        // The child interfaces were registered here and are released here, together with their
        // ids.
        for (const auto& [page, id] : FChildren)
            QAccessible::deleteAccessibleInterface(id);
    }

    TLxColorTabs* Bar() const { return static_cast<TLxColorTabs*>(widget()); }

    // The visible entries, in list order.
    std::vector<TLxColorPage*> Entries() const
    {
        // Child indexes count the visible entries only: with a hidden first page, child 0 is item
        // 1. The list is built anew for each query, so it follows changes to the pages.
        std::vector<TLxColorPage*> v;
        for (int i = 0; i < Bar()->Pages().Count(); ++i)
            if (Bar()->Pages()[i]->Visible())
                v.push_back(Bar()->Pages()[i]);
        return v;
    }

    int childCount() const override { return int(Entries().size()); }
    QAccessibleInterface* child(int Index) const override
    {
        const std::vector<TLxColorPage*> e = Entries();
        if (Index < 0 || Index >= int(e.size()))
            return nullptr;
        // One interface per page for as long as the bar lives; interfaces of
        // pages that went away report themselves invalid.
        auto it = FChildren.find(e[size_t(Index)]);
        if (it == FChildren.end()) {
            // Registering hands the interface over to the accessibility system; the map keeps just
            // the id, by which it is fetched again.
            auto* iface = new TLxColorTabAccessible(Bar(), e[size_t(Index)]);
            it = FChildren.emplace(e[size_t(Index)], QAccessible::registerAccessibleInterface(iface)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        // Comparing pointers works because child() returns the same interface for the same page
        // each time.
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == Child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        // X and Y are screen coordinates, the areas are relative to the bar. Unlike the mouse
        // presses, contains() leaves out the pixel after the right and bottom edge, so a point
        // belongs to one tab at most.
        const QPoint local = Bar()->mapFromGlobal(QPoint(X, Y));
        const std::vector<TLxColorPage*> e = Entries();
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i]->Area().contains(local))
                return child(int(i));
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!Bar()->hasFocus() || Bar()->ActivePageIndex() < 0)
            return nullptr;
        // The active page index is turned into a page first and then looked up among the visible
        // entries, since item and child indexes can differ. A hidden active page gives null.
        const TLxColorPage* active = Bar()->Pages()[Bar()->Pages().PageIndexToItemIndex(Bar()->ActivePageIndex())];
        const std::vector<TLxColorPage*> e = Entries();
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i] == active)
                return child(int(i));
        return nullptr;
    }

private:
    mutable std::map<TLxColorPage*, QAccessible::Id> FChildren;
};

QAccessibleInterface* ColorTabsAccessibleFactory(const QString& ClassName, QObject* Object)
{
    // Qt asks the installed factories by class name; null leaves the object to the others.
    if (ClassName == QLatin1String("TLxColorTabs") && Object && Object->isWidgetType())
        return new TLxColorTabsAccessible(static_cast<TLxColorTabs*>(Object));
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// TLxColorTabs

TLxColorTabs::TLxColorTabs(QWidget* Parent)
    : QWidget(Parent)
    , FPages(std::make_unique<TLxColorPages>(this))
{
    // Tells Qt not to clear the background, so paintEvent has to fill the whole widget itself,
    // including the parts beside and below the tabs.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive without a pressed button too, or the hand cursor over the picture would
    // not appear.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(30, 10);
    // A static initialiser runs once per process, so the factory is installed once however many
    // bars are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ColorTabsAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The application's activation counts as a mouse activation: the focus
    // rectangle then stays hidden.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
        if (State == Qt::ApplicationActive) {
            FFocusedByMouse = true;
            update();
        }
    });
}

TLxColorTabs::~TLxColorTabs() = default;

void TLxColorTabs::InvalidateObjs(TLxColorTabsInvalidateObjs Objs)
{
    // The flags add up until a paint deals with them. updateGeometry is needed as well, because a
    // new caption or font changes the size hint.
    FInvalidateObjs |= Objs;
    updateGeometry();
    update();
}

void TLxColorTabs::SetActivePageIndex(int Value)
{
    // Setting the current index again emits nothing, which ends the loop when an OnChange handler
    // sets the bar from its page control.
    if (Value == FOptions.ActivePageIndex)
        return;
    // -1 stands for no active page and is let through without a check; another index that names no
    // page leaves the selection as it was.
    if (Value != -1 && !FPages->PageIndexIsValid(Value))
        return;
    // Stored before the notifications, because focusChild and the OnChange handlers read the new
    // index.
    FOptions.ActivePageIndex = Value;
    update();
    if (QAccessible::isActive()) {
        // With the focus in the bar, a change of page is a move of the focus for a screen reader;
        // otherwise only the selection changed. The event names the active tab as its child when
        // the bar has the focus.
        QAccessibleEvent ev(this, hasFocus() ? QAccessible::Focus : QAccessible::Selection);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this);
        if (iface && iface->focusChild())
            ev.setChild(iface->indexOfChild(iface->focusChild()));
        QAccessible::updateAccessibility(&ev);
    }
    // Deselecting with -1 emits no OnChange, so handlers are called with a page to switch to.
    if (Value >= 0)
        emit OnChange(this);
}

void TLxColorTabs::SetActivePage(const QString& ID, int DefaultIdx)
{
    // The list's item index counted as a page index (the same without menu
    // tabs).
    const int i = FPages->IndexOfID(ID);
    // An unknown ID falls back to DefaultIdx, which passes through the same checks; -1 there
    // leaves no page active.
    SetActivePageIndex(i >= 0 ? FPages->ItemIndexToPageIndex(i) : DefaultIdx);
}

int TLxColorTabs::ActivePageIndexFromPageControl() const
{
    if (FOptions.ActivePageIndex < 0)
        return -1;
    // Goes from page index to item and from there to the tab's index in the page control, as menu
    // entries in the bar have no counterpart there.
    const TLxColorPage* p = FPages->Items(FPages->PageIndexToItemIndex(FOptions.ActivePageIndex));
    return p ? p->SourceIndex() : -1;
}

void TLxColorTabs::SetActivePageIndexFromPageControl(int Value)
{
    const int i = FPages->IndexOfSourceIndex(Value);
    // A page control index that no entry came from deselects the active page instead of keeping
    // the old one.
    SetActivePageIndex(i >= 0 ? FPages->ItemIndexToPageIndex(i) : -1);
}

void TLxColorTabs::SetTabColors(TLxColorTabsColors Value)
{
    if (FOptions.TabColors == Value)
        return;
    FOptions.TabColors = Value;
    // The colours are written into the pages at once. On leaving a scheme AssignTabColors does
    // nothing, so the pages keep the colours the scheme gave them.
    AssignTabColors();
    update();
}

namespace {
// Reports whether the value really changed, so the setters repaint only then.
template <typename T> bool Store(T& Field, const T& Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}
} // namespace

void TLxColorTabs::SetTabColorActive(const QColor& Value)
{
    if (Store(FOptions.TabColorActive, Value))
        update();
}

void TLxColorTabs::SetTabColorInactive(const QColor& Value)
{
    if (Store(FOptions.TabColorInactive, Value))
        update();
}

void TLxColorTabs::SetFontColorInactive(const QColor& Value)
{
    if (Store(FOptions.FontColorInactive, Value))
        update();
}

void TLxColorTabs::SetMenuColor(const QColor& Value)
{
    if (Store(FOptions.MenuColor, Value))
        update();
}

void TLxColorTabs::SetMenuFontColor(const QColor& Value)
{
    if (Store(FOptions.MenuFontColor, Value))
        update();
}

// The bar's colours live in the palette and not in FOptions; CurrentOptions brings them in for the
// layout.
QColor TLxColorTabs::Color() const { return palette().color(QPalette::Window); }

void TLxColorTabs::SetColor(const QColor& Value)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Value);
    setPalette(p);
    update();
}

QColor TLxColorTabs::FontColor() const { return palette().color(QPalette::WindowText); }

void TLxColorTabs::SetFontColor(const QColor& Value)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Value);
    setPalette(p);
    update();
}

void TLxColorTabs::SetPicture(const QPixmap& Value)
{
    FPicture = Value;
    update();
}

void TLxColorTabs::SetPictureLeftMargin(int Value)
{
    if (Store(FOptions.PictureLeftMargin, Value))
        update();
}

void TLxColorTabs::SetSameSizeTabs(bool Value)
{
    FOptions.SameSizeTabs = Value;
    // While the option is off, FCaptionWidth holds the width of a single tab, so switching it on
    // has to measure the common width again.
    InvalidateObjs(ctiCaptionWidth);
}

void TLxColorTabs::SetShowEmtpyTabsForMissingColors(bool Value)
{
    if (Store(FOptions.ShowEmtpyTabsForMissingColors, Value))
        update();
}

void TLxColorTabs::SetImages(TLxImageList* Value)
{
    if (FImages == Value)
        return;
    // The old list's end no longer concerns this bar. The bar does not own the lists it is given
    // and deletes none of them.
    if (FImages)
        disconnect(FImages, &QObject::destroyed, this, nullptr);
    // QPointer forgets the list when it is destroyed elsewhere; the tabs are
    // then drawn without pictures.
    FImages = Value;
    if (Value)
        connect(Value, &QObject::destroyed, this, [this] {
            updateGeometry();
            update();
        });
    // The image width is part of the width of tabs with an image, so the size hint changes as
    // well.
    updateGeometry();
    update();
}

TLxColorTabsOptions TLxColorTabs::CurrentOptions() const
{
    // Code that lays out or colours the tabs should use this copy and not FOptions, whose Color
    // and FontColor are not kept up to date by the setters.
    TLxColorTabsOptions o = FOptions;
    o.Color = Color();
    o.FontColor = FontColor();
    return o;
}

QColor TLxColorTabs::GetPageColor(int ItemIndex) const
{
    return ColorTabsPageColor(*FPages, CurrentOptions(), ItemIndex);
}

QColor TLxColorTabs::GetActivePageColor() const
{
    // -1 is passed on as it is, because converting it would add the menu entries to it.
    return GetPageColor(FOptions.ActivePageIndex < 0 ? -1 : FPages->PageIndexToItemIndex(FOptions.ActivePageIndex));
}

bool TLxColorTabs::PointInPicture(const QPoint& Point) const
{
    if (FPicture.isNull())
        return false;
    // The logical size, not the pixel count: mouse positions are logical as well, and on a screen
    // with scale 2 a 100 pixel wide picture may cover just 50. FImgLeft and FImgTop come from the
    // last paint.
    const QSize s = FPicture.deviceIndependentSize().toSize();
    return Point.x() >= FImgLeft && Point.x() <= FImgLeft + s.width() && Point.y() >= FImgTop
        && Point.y() <= FImgTop + s.height();
}

void TLxColorTabs::AssignTabColors()
{
    if (FOptions.TabColors != ctcBlue && FOptions.TabColors != ctcVelko)
        return;
    const std::vector<QColor> colors = ColorTabsSchemeColors(*FPages, FOptions.TabColors);
    // Writes FColor directly, since SetColor would request a repaint for each page; one at the end
    // is enough.
    for (int i = 0; i < FPages->Count(); ++i)
        FPages->Items(i)->FColor = colors[size_t(i)];
    update();
}

TLxColorTabsGeometry TLxColorTabs::ComputeGeometry(bool MeasureCaptionWidth) const
{
    // An empty size tells the layout that there are no images or no picture, so no room is kept
    // for them.
    const QSize imageSize = FImages ? QSize(FImages->Width(), FImages->Height()) : QSize();
    const QSize pictureSize = FPicture.isNull() ? QSize() : FPicture.deviceIndependentSize().toSize();
    return LayoutColorTabs(*FPages, CurrentOptions(), TLxColorTabsMetrics::FromFont(font(), this), width(),
        FCaptionWidth, MeasureCaptionWidth, imageSize, pictureSize);
}

TLxColorTabsGeometry TLxColorTabs::Geometry() const
{
    // Measures the captions again if that is pending but leaves the flag set. Only paintEvent
    // stores the width and clears it, so this can be called at any time.
    return ComputeGeometry((FInvalidateObjs & ctiCaptionWidth) != 0);
}

QSize TLxColorTabs::sizeHint() const
{
    const TLxColorTabsGeometry g = Geometry();
    return QSize(qMax(g.LastLeft, 30), g.Height);
}

// The width may shrink to nothing, so a long row of tabs does not force its window to be wide; the
// height is kept.
QSize TLxColorTabs::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void TLxColorTabs::FitHeight(int Height)
{
    // The bar sizes itself after each paint, whatever height its host gave
    // it; resizing from inside the paint itself is not allowed.
    if (Height == height() || FFitPending)
        return;
    // Allows one queued call at a time, however many paints come before it runs.
    FFitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FFitPending = false;
            // The height is worked out again here, since font or options may have changed while
            // the call was waiting. The repaint that follows finds the height right and queues
            // nothing more. If the bar is destroyed first, Qt drops the call.
            const int h = Geometry().Height;
            if (h != height())
                setFixedHeight(h);
        },
        Qt::QueuedConnection);
}

void TLxColorTabs::paintEvent(QPaintEvent*)
{
    // The colours have to be assigned before the layout, which copies them into the tabs.
    // AssignTabColors requests another paint; with the flag cleared it ends there.
    if (FInvalidateObjs & ctiTabColors) {
        FInvalidateObjs &= ~ctiTabColors;
        AssignTabColors();
    }
    const TLxColorTabsGeometry g = ComputeGeometry((FInvalidateObjs & ctiCaptionWidth) != 0);
    // Without a common width the flag stays set, as there is no measured value worth reusing.
    if (FOptions.SameSizeTabs)
        FInvalidateObjs &= ~ctiCaptionWidth;
    FCaptionWidth = g.CaptionWidth;

    QPainter p(this);
    const QColor freeColour = Color();
    const int w = width();
    // Painted before the tabs, because the active one reaches up into this strip and must cover
    // it.
    p.fillRect(0, 0, w, ACTIVE_TAB_MARGIN_TOP, freeColour);

    const QFont regular = font();
    QFont bold = regular;
    bold.setBold(true);
    const QFont badgeFont = ColorTabsBadgeFont(regular);
    const QFontMetrics fmRegular(regular, this);
    const QFontMetrics fmBold(bold, this);
    const QFontMetrics fmBadge(badgeFont, this);

    // Clears the areas first, so that an entry hidden since the last paint leaves nothing behind
    // that could be hit.
    for (int i = 0; i < FPages->Count(); ++i)
        FPages->Items(i)->FArea = QRect();
    for (const TLxColorTabGeometry& t : g.Tabs) {
        TLxColorPage* page = FPages->Items(t.ItemIndex);
        // The gap after a menu tab shows the bar's colour.
        if (t.Background.right() < t.TabRect.right())
            p.fillRect(t.TabRect, freeColour);
        p.fillRect(t.Background, t.BackColor);
        if (t.Active && hasFocus() && !FFocusedByMouse) {
            QPen pen(t.TextColor, 1, Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // An outline drawn with a one pixel pen extends one pixel past the rectangle at the
            // right and bottom; -3 there and 2 at the left and top give the same distance on each
            // side.
            p.drawRect(t.Background.adjusted(2, 2, -3, -3));
        }
        p.setFont(t.Bold ? bold : regular);
        p.setPen(t.TextColor);
        const QFontMetrics& fm = t.Bold ? fmBold : fmRegular;
        // drawText takes the baseline while CaptionPos is the top of the text, so the ascent is
        // added.
        p.drawText(t.CaptionPos + QPoint(0, fm.ascent()), page->Caption());
        if (t.HasImage && FImages)
            FImages->Draw(p, t.ImagePos.x(), t.ImagePos.y(), page->ImageIndex());
        if (!t.BadgeRect.isEmpty()) {
            // Keeps smoothing, brush and font of the badge away from the tabs drawn after it.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 0));
            p.drawRoundedRect(QRectF(t.BadgeRect), 4, 4);
            p.setFont(badgeFont);
            p.setPen(QColor(0, 0, 0));
            p.drawText(t.BadgeTextPos + QPoint(0, fmBadge.ascent()), page->Badge());
            p.restore();
        }
        // The area is the painted background: it includes the raised part of the active tab and
        // leaves out the gap between menu entries.
        page->FArea = t.Background;
    }
    for (const auto& [r, c] : g.EmptyTabs)
        p.fillRect(r, c);
    if (g.LastLeft < w)
        p.fillRect(g.LastLeft, ACTIVE_TAB_MARGIN_TOP, w - g.LastLeft, g.TabHeight, freeColour);
    p.fillRect(0, g.TabsBottom, w, FOptions.ActivePageBottomLineHeight, g.BottomLineColor);
    // Whatever lies below the bar's own height until it has sized itself.
    if (height() > g.Height)
        p.fillRect(0, g.Height, w, height() - g.Height, freeColour);

    if (g.HasPicture) {
        FImgLeft = g.PicturePos.x();
        FImgTop = g.PicturePos.y();
        if (g.PictureDrawn)
            p.drawPixmap(g.PicturePos, FPicture);
    }
    // Last, because the height depends on the layout just painted; the resize itself waits until
    // the paint is over.
    FitHeight(g.Height);
}

void TLxColorTabs::mousePressEvent(QMouseEvent* Event)
{
    QWidget::mousePressEvent(Event);
    const QPoint pt = Event->position().toPoint();
    for (int i = 0; i < FPages->Count(); ++i) {
        TLxColorPage* page = FPages->Items(i);
        // A hidden page keeps no place in the row.
        if (!page->Visible() || !HitsEdgeInclusive(page->FArea, pt))
            continue;
        // The focus is taken before the page changes, so a screen reader is told of a focus move.
        // The flag is set here as well because setFocus sends no focus event when the bar already
        // has the focus.
        if (focusPolicy() & Qt::ClickFocus && isEnabled()) {
            FFocusedByMouse = true;
            setFocus(Qt::MouseFocusReason);
        }
        if (!page->IsMenu()) {
            SetActivePageIndex(FPages->ItemIndexToPageIndex(i));
        } else {
            // A handler may destroy the bar; the guarded pointer shows it, and no member may be
            // touched after that.
            QPointer<TLxColorTabs> self(this);
            emit OnMenuClick(this, page);
            if (!self)
                return;
            // The handler may have removed the page.
            page = FPages->Items(i);
            if (page && page->PopupMenu())
                page->PopupMenu()->popup(
                    mapToGlobal(QPoint(page->FArea.left(), page->FArea.top() + page->FArea.height())));
        }
        // The first hit ends the search, so the border pixel two tabs share goes to the left one.
        break;
    }
    if (PointInPicture(pt))
        emit OnPictureClick(this);
}

void TLxColorTabs::mouseMoveEvent(QMouseEvent* Event)
{
    QWidget::mouseMoveEvent(Event);
    if (PointInPicture(Event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TLxColorTabs::keyPressEvent(QKeyEvent* Event)
{
    int step = 0;
    if (Event->key() == Qt::Key_Left)
        step = -1;
    else if (Event->key() == Qt::Key_Right)
        step = 1;
    // Combinations with Ctrl, Alt or Meta are left to the parent widgets; Shift makes no
    // difference.
    if (step == 0 || Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(Event);
        return;
    }
    // Accepted even when no move follows, so an arrow key at the end of the row does not reach the
    // parent and move something else.
    Event->accept();
    // Steered with the keyboard now: the focus shows.
    if (FFocusedByMouse) {
        FFocusedByMouse = false;
        update();
    }
    // With no active page the index is -1, so Right goes to page 0. Beyond the last page
    // PageIndexIsValid ends the move.
    const int target = FOptions.ActivePageIndex + step;
    if (!FPages->PageIndexIsValid(target))
        return;
    // A hidden neighbour blocks the move: no skipping, no wrap-around.
    if (!FPages->Items(FPages->PageIndexToItemIndex(target))->Visible())
        return;
    SetActivePageIndex(target);
}

void TLxColorTabs::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    switch (Event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
        FFocusedByMouse = true;
        break;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        // Reached with the keyboard, also right after the application was
        // activated.
        FFocusedByMouse = false;
        break;
    // Other reasons, such as a closing popup menu or a call from the program, leave the flag as it
    // is.
    default:
        break;
    }
    update();
}

void TLxColorTabs::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    // The next focus counts as a keyboard one unless its reason says otherwise, so focus set by
    // the program shows the rectangle.
    FFocusedByMouse = false;
    update();
}

void TLxColorTabs::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        // A new font changes the caption widths and the tab height; the paint that follows
        // measures again and adjusts the bar's height through FitHeight.
        InvalidateObjs(ctiCaptionWidth);
    }
}
