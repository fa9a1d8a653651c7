#pragma once
// TLxColorTabs: a row of flat, coloured tabs that takes the place of a page
// control's own tab row. It mirrors the pages of a QTabWidget (it owns no
// pages of its own) and tells its host through OnChange which page the user
// chose. Under the row runs a thicker line in the colour of the active page;
// tabs may carry a picture from an image list and a yellow badge; menu tabs
// drop down a popup menu; an optional picture sits at the right end.
//
// Two numberings are used throughout: the item index counts every entry of
// the page list; the page index counts only the entries that are not menu
// tabs (hidden pages included). ActivePageIndex is a page index. Without menu
// tabs both are the same.
//
// The geometry of the bar (tab rectangles, colours, the picture's place) is
// computed by LayoutColorTabs from the pages, the options and the measured
// fonts alone; the widget paints what it computes.

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTabWidget;
class TLxColorTabs;
class TLxImageList;

enum TLxColorTabsColors {
    ctcFromPages, // every tab in its page's own Color
    ctc2Colors, // the active tab in TabColorActive, the others in TabColorInactive
    ctcBlue, // page colours given out from TabColorsBlue
    ctcVelko, // page colours given out from TabColorsVelko
};

// What the next paint has to redo.
enum TLxColorTabsInvalidateObj : unsigned {
    ctiTabColors = 1u << 0, // give out the scheme colours again
    ctiCaptionWidth = 1u << 1, // measure the common caption width again
};
using TLxColorTabsInvalidateObjs = unsigned;

// Layout constants (pixels).
inline constexpr int MIN_TAB_WIDTH = 50;
inline constexpr int CAPTION_MARGIN_X = 10;
inline constexpr int CAPTION_MARGIN_Y = 5;
inline constexpr int ACTIVE_TAB_MARGIN_TOP = 5;
inline constexpr int EMPTY_TAB_WIDTH = 6;
inline constexpr int BADGE_MARGIN_LEFT = 5;
inline constexpr int BADGE_MARGIN_TOP = 5;
inline constexpr int BADGE_INNER_MARGIN = 2;
inline constexpr int TAB_IMG_X_MARGIN = 4;
// The active tab's caption, picture and badge are raised by this much.
inline constexpr int ACTIVE_TAB_RAISE = 2;
// The badge's font size (bold), in the unit of the bar's font size.
inline constexpr int BADGE_FONT_SIZE = 7;

// Five blues from light to dark, and nine colours of the Velko scheme.
inline constexpr std::array<QRgb, 5> TabColorsBlue { qRgb(131, 184, 228), qRgb(75, 145, 205), qRgb(41, 113, 185),
    qRgb(28, 71, 140), qRgb(24, 49, 89) };
inline constexpr std::array<QRgb, 9> TabColorsVelko { qRgb(199, 31, 54), qRgb(152, 37, 105), qRgb(76, 84, 161),
    qRgb(0, 173, 213), qRgb(109, 198, 185), qRgb(79, 125, 69), qRgb(129, 176, 73), qRgb(242, 195, 65),
    qRgb(240, 233, 78) };

// ---------------------------------------------------------------------------
// One tab. Setting Caption, Color, Badge, SourceIndex, CustomColor, Visible
// or IsMenu to a different value repaints the owning bar.

class TLxColorPage {
public:
    TLxColorPage() = default;
    TLxColorPage(const TLxColorPage&) = delete;
    TLxColorPage& operator=(const TLxColorPage&) = delete;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    // The tab colour under ctcFromPages, ctcBlue and ctcVelko.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    // Free for the host.
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // The tab's rectangle from the last paint (client coordinates); a press
    // on any of its edges hits it. Empty while the tab was not painted.
    QRect Area() const { return FArea; }
    // The owning bar, repainted on changes.
    TLxColorTabs* Parent() const { return FParent; }
    // A small yellow marker after the caption; empty means none.
    QString Badge() const { return FBadge; }
    void SetBadge(const QString& Value);
    // The tab's picture in the bar's image list; -1 means none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    // A menu tab is no page: it cannot become active and drops down
    // PopupMenu when pressed.
    bool IsMenu() const { return FIsMenu; }
    void SetIsMenu(bool Value);
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* Value);
    // Hidden pages take no room in the row.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // The source page's object name when loaded from a page control.
    QString ID() const { return FID; }
    void SetID(const QString& Value) { FID = Value; }
    // The page's index in the page control it was loaded from.
    int SourceIndex() const { return FSourceIndex; }
    void SetSourceIndex(int Value);
    // Under ctcBlue the scheme leaves this page's Color alone.
    bool CustomColor() const { return FCustomColor; }
    void SetCustomColor(bool Value);

    // Copies Caption, Color, SourceIndex, Tag, Area and Visible.
    void Assign(const TLxColorPage& Source);

private:
    friend class TLxColorPages;
    friend class TLxColorTabs;
    void Changed();

    QString FCaption;
    QColor FColor = QColor(0, 0, 0);
    int FTag = 0;
    QRect FArea;
    TLxColorTabs* FParent = nullptr;
    QString FBadge;
    int FImageIndex = -1;
    bool FIsMenu = false;
    QPointer<QMenu> FPopupMenu;
    bool FVisible = true;
    QString FID;
    int FSourceIndex = 0;
    bool FCustomColor = false;
};

// ---------------------------------------------------------------------------
// The bar's pages; the list owns them.

class TLxColorPages {
public:
    explicit TLxColorPages(TLxColorTabs* ColorTabs = nullptr);
    ~TLxColorPages();
    TLxColorPages(const TLxColorPages&) = delete;
    TLxColorPages& operator=(const TLxColorPages&) = delete;

    TLxColorTabs* ColorTabs() const { return FColorTabs; }

    int Count() const { return int(FItems.size()); }
    // The page at item Index; nullptr outside the list.
    TLxColorPage* Items(int Index) const;
    TLxColorPage* operator[](int Index) const { return Items(Index); }
    // Appends a new page (its Parent is the bar) and returns it.
    TLxColorPage* Add();
    // Appends Page and returns its item index.
    int Add(std::unique_ptr<TLxColorPage> Page);
    void Delete(int Index);
    void Clear();

    // Rebuilds the list from the pages of PageControl: caption, tab
    // visibility, position (SourceIndex), object name (ID) and the image
    // index the page widget carries in its property "ImageIndex" (-1 when it
    // has none). PageControl's own tab row is hidden; the bar takes its
    // place. Scheme colours and caption widths are redone at the next paint.
    void LoadFromPageControl(QTabWidget* PageControl);
    // Empties the list and appends a copy of every page of Source; then the
    // bar measures again and repaints.
    void Assign(const TLxColorPages& Source);

    // Item index of the first page whose ID equals ID ignoring case, else -1.
    int IndexOfID(const QString& ID) const;
    TLxColorPage* IndexOfIDPage(const QString& ID) const;
    int IndexOfSourceIndex(int SourceIndex) const;
    bool IndexIsValid(int Index) const { return Index >= 0 && Index < Count(); }
    bool PageIndexIsValid(int PageIndex) const;
    // PageIndex plus the number of menu tabs before the PageIndex-th page
    // (all menu tabs when there are fewer pages).
    int PageIndexToItemIndex(int PageIndex) const;
    // ItemIndex minus the number of menu tabs at positions 0 to ItemIndex.
    int ItemIndexToPageIndex(int ItemIndex) const;

private:
    TLxColorTabs* FColorTabs;
    std::vector<std::unique_ptr<TLxColorPage>> FItems;
};

// ---------------------------------------------------------------------------
// The geometry, computed without painting.

// The bar's settings that decide its look.
struct TLxColorTabsOptions {
    TLxColorTabsColors TabColors = ctcFromPages;
    QColor TabColorActive = QColor(TabColorsBlue[1]);
    QColor TabColorInactive = QColor(TabColorsBlue[0]);
    QColor FontColorInactive = QColor(0, 0, 0);
    QColor MenuColor = QColor(224, 237, 248);
    QColor MenuFontColor = QColor(0, 0, 0);
    QColor Color = QColor(240, 240, 240); // the free areas
    QColor FontColor = QColor(0, 0, 0); // captions
    int ActivePageIndex = -1;
    int ActivePageBottomLineHeight = 6;
    int PictureLeftMargin = 0;
    bool SameSizeTabs = false;
    bool ShowEmtpyTabsForMissingColors = false;
};

// Text measures in the bar's font.
struct TLxColorTabsMetrics {
    // A caption's width, regular or bold.
    std::function<int(const QString& Text, bool Bold)> CaptionWidth;
    // The height of "Hamburgefonts".
    int TextHeight = 0;
    // A badge text's width and height in the badge font.
    std::function<QSize(const QString& Text)> BadgeTextSize;

    // Measures Font (regular and bold) and its badge font on Device's
    // resolution (the screen's when none).
    static TLxColorTabsMetrics FromFont(const QFont& Font, const QPaintDevice* Device = nullptr);
};

// The badge's font for a bar font: bold, BADGE_FONT_SIZE in the bar font's unit.
QFont ColorTabsBadgeFont(const QFont& BarFont);

struct TLxColorTabGeometry {
    int ItemIndex = -1;
    bool Active = false;
    bool HasImage = false;
    QRect TabRect; // the tab's slot in the row
    QRect Background; // what is filled and kept as the page's Area
    QColor BackColor;
    QColor TextColor;
    bool Bold = false;
    QPoint CaptionPos; // top left of the caption text
    QPoint ImagePos;
    QRect BadgeRect; // empty without a badge
    QPoint BadgeTextPos; // top left of the badge text
};

struct TLxColorTabsGeometry {
    int TabHeight = 0;
    int TabsBottom = 0;
    int Height = 0; // the bar's own height
    int LastLeft = 0; // where the free part of the row begins
    int CaptionWidth = 0; // the common caption width to keep (SameSizeTabs)
    std::vector<TLxColorTabGeometry> Tabs; // visible entries, in list order
    std::vector<std::pair<QRect, QColor>> EmptyTabs; // ShowEmtpyTabsForMissingColors
    QColor BottomLineColor;
    bool HasPicture = false;
    QPoint PicturePos; // (ImgLeft, ImgTop), computed also when not drawn
    bool PictureDrawn = false;

    // The visible entry at item Index, or nullptr.
    const TLxColorTabGeometry* Tab(int ItemIndex) const;
};

// The colour of each entry after the scheme gave out its colours (entries
// the scheme leaves alone keep their Color).
std::vector<QColor> ColorTabsSchemeColors(const TLxColorPages& Pages, TLxColorTabsColors Scheme);
// The colour of the entry at ItemIndex; the bar's Color outside the list.
QColor ColorTabsPageColor(const TLxColorPages& Pages, const TLxColorTabsOptions& Options, int ItemIndex);
// The geometry of a bar of Width pixels. CaptionWidth is the kept common
// caption width; with SameSizeTabs and MeasureCaptionWidth it is measured
// again (the result's CaptionWidth). ImageSize is the image list's (empty
// without one), PictureSize the right-end picture's (empty without one).
TLxColorTabsGeometry LayoutColorTabs(const TLxColorPages& Pages, const TLxColorTabsOptions& Options,
    const TLxColorTabsMetrics& Metrics, int Width, int CaptionWidth, bool MeasureCaptionWidth, const QSize& ImageSize,
    const QSize& PictureSize);

// ---------------------------------------------------------------------------
// The bar.

class TLxColorTabs : public QWidget {
    Q_OBJECT
public:
    explicit TLxColorTabs(QWidget* Parent = nullptr);
    ~TLxColorTabs() override;

    TLxColorPages& Pages() { return *FPages; }
    const TLxColorPages& Pages() const { return *FPages; }
    // Copies Value's pages.
    void SetPages(const TLxColorPages& Value) { FPages->Assign(Value); }

    // The active page (a page index); -1 means none. Writing the current
    // value, a menu tab or a value outside the pages changes nothing; a
    // change to a page (0 or more) emits OnChange.
    int ActivePageIndex() const { return FOptions.ActivePageIndex; }
    void SetActivePageIndex(int Value);
    // Activates the page with this ID, or the page index DefaultIdx.
    void SetActivePage(const QString& ID, int DefaultIdx);
    // The active page as its index in the page control it was loaded from
    // (-1 for none); writing activates the page loaded from that index.
    int ActivePageIndexFromPageControl() const;
    void SetActivePageIndexFromPageControl(int Value);

    TLxColorTabsColors TabColors() const { return FOptions.TabColors; }
    // Gives out the scheme's colours at once.
    void SetTabColors(TLxColorTabsColors Value);
    QColor TabColorActive() const { return FOptions.TabColorActive; }
    void SetTabColorActive(const QColor& Value);
    QColor TabColorInactive() const { return FOptions.TabColorInactive; }
    void SetTabColorInactive(const QColor& Value);
    QColor FontColorInactive() const { return FOptions.FontColorInactive; }
    void SetFontColorInactive(const QColor& Value);
    QColor MenuColor() const { return FOptions.MenuColor; }
    void SetMenuColor(const QColor& Value);
    QColor MenuFontColor() const { return FOptions.MenuFontColor; }
    void SetMenuFontColor(const QColor& Value);
    // The colour of the free areas (the palette's window colour).
    QColor Color() const;
    void SetColor(const QColor& Value);
    // The captions' colour (the palette's window text colour).
    QColor FontColor() const;
    void SetFontColor(const QColor& Value);
    // The line under the row; takes effect at the next paint.
    int ActivePageBottomLineHeight() const { return FOptions.ActivePageBottomLineHeight; }
    void SetActivePageBottomLineHeight(int Value) { FOptions.ActivePageBottomLineHeight = Value; }
    // The picture at the right end (copied); drawn only where it does not
    // cover the tabs.
    const QPixmap& Picture() const { return FPicture; }
    void SetPicture(const QPixmap& Value);
    int PictureLeftMargin() const { return FOptions.PictureLeftMargin; }
    void SetPictureLeftMargin(int Value);
    // All tabs as wide as the widest caption.
    bool SameSizeTabs() const { return FOptions.SameSizeTabs; }
    void SetSameSizeTabs(bool Value);
    // Fills the row up to as many tabs as the scheme has colours (ctcBlue,
    // ctcVelko) with narrow empty tabs.
    bool ShowEmtpyTabsForMissingColors() const { return FOptions.ShowEmtpyTabsForMissingColors; }
    void SetShowEmtpyTabsForMissingColors(bool Value);
    // The tabs' pictures; forgotten when the list is destroyed.
    TLxImageList* Images() const { return FImages; }
    void SetImages(TLxImageList* Value);

    QColor GetPageColor(int ItemIndex) const;
    QColor GetActivePageColor() const;
    // Whether Point lies on the picture's place of the last paint (edges
    // included), whether or not it was drawn there.
    bool PointInPicture(const QPoint& Point) const;
    // Gives out the scheme's colours to the pages.
    void AssignTabColors();

    // Marks what the next paint must redo and repaints.
    void InvalidateObjs(TLxColorTabsInvalidateObjs Objs);
    TLxColorTabsInvalidateObjs PendingInvalidateObjs() const { return FInvalidateObjs; }
    int CaptionWidth() const { return FCaptionWidth; }
    int ImgTop() const { return FImgTop; }
    int ImgLeft() const { return FImgLeft; }
    bool FocusedByMouse() const { return FFocusedByMouse; }

    // The geometry for the bar's present state and width, with the pages'
    // colours as they are now.
    TLxColorTabsGeometry Geometry() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The active page changed to a page (not to "none").
    void OnChange(TLxColorTabs* Sender);
    // A mouse button was pressed on the picture.
    void OnPictureClick(TLxColorTabs* Sender);
    // A mouse button was pressed on a menu tab (before its menu drops down).
    void OnMenuClick(TLxColorTabs* Sender, TLxColorPage* Page);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    TLxColorTabsGeometry ComputeGeometry(bool MeasureCaptionWidth) const;
    TLxColorTabsOptions CurrentOptions() const;
    void FitHeight(int Height);

    std::unique_ptr<TLxColorPages> FPages;
    TLxColorTabsOptions FOptions;
    QPixmap FPicture;
    QPointer<TLxImageList> FImages;
    int FCaptionWidth = 0;
    int FImgTop = 0;
    int FImgLeft = 0;
    bool FFocusedByMouse = false;
    TLxColorTabsInvalidateObjs FInvalidateObjs = 0;
    bool FFitPending = false;
};
