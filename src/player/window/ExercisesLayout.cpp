/*
 * Works out where an exercise's content and its text panel go in the window. LayoutExercise first
 * settles browser, full screen and scale mode, since these decide the content box. FitIt then
 * turns the box and the natural size into a rectangle. The panel comes last, because beside a
 * picture its place follows from the content's width and left edge.
 */
#include "ExercisesLayout.h"

#include "LXUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds like the control-placing helpers: halves to the even neighbour.
int RoundPos(double v) { return int(std::nearbyint(v)); }

} // namespace

bool IsBrowserContent(const QString& FileName)
{
    return EndsWith(FileName, QStringList { QStringLiteral(".swf"), QStringLiteral(".htm"), QStringLiteral(".html") });
}

QRect FitIt(TScaleMode ScaleMode, QSize Natural, QSize Box, QSize Window, bool AlignRight)
{
    const int W = Window.width();
    const int H = Window.height();
    if (ScaleMode == smFitStretch)
        return QRect(0, 0, W, H);

    int boxW = Box.width();
    int boxH = Box.height();
    const int natW = Natural.width();
    const int natH = Natural.height();
    // Keeps zero and negative sizes out of the divisions below; the content stays unscaled and may
    // reach beyond the window.
    if (natW <= 0 || natH <= 0 || boxW <= 0 || boxH <= 0)
        return QRect((W - natW) / 2, (H - natH) / 2, natW, natH);

    if (ScaleMode == smFitCut) {
        // Enlarge the box in one direction so that the fitted size covers it.
        if (double(natH) / boxH >= double(natW) / boxW) {
            const double ratio = double(boxW) / natW;
            boxH = int(LXRound(std::max(boxH, natH) * ratio));
        } else {
            // With 1920 by 1080 content and a 1280 by 1024 box, 1.05 is less than 1.5, so the
            // height decides: ratio is 1024 / 1080 and boxW becomes 1820, 540 pixels more than the
            // box can show.
            const double ratio = double(boxH) / natH;
            boxW = int(LXRound(std::max(boxW, natW) * ratio));
        }
    }
    int w = natW;
    int h = natH;
    FitImage(natH, natW, boxH, boxW, h, w, true, true);
    const int left = ScaleMode == smFitCut && AlignRight ? W - w : (W - w) / 2;
    return QRect(left, (H - h) / 2, w, h);
}

TExerciseLayout LayoutExercise(const TExerciseLayoutInput& In)
{
    TExerciseLayout L;
    const int W = In.Window.width();
    const int H = In.Window.height();
    const bool vitalizer = In.ExerciseType == etVitalizer;

    L.ShowInBrowser = IsBrowserContent(In.FileName);
    L.FullScreen = In.FullScreen || L.ShowInBrowser || vitalizer;
    if (L.ShowInBrowser)
        L.ScaleMode = In.IsFromUser ? smFitStretch : smFitCut;
    else
        L.ScaleMode = vitalizer && !In.IsFromUser ? smFitCut : smFitBorder;
    // The 100 pixels are kept for the gaps: a 1920 window with a 400 panel allows 1420, and
    // content that wide gets a left edge of 100 / 3 = 33.
    L.MaxContentWidth = L.FullScreen ? W : W - In.Panel.width() - 100;
    L.MaxContentHeight = H;
    const QSize box(L.MaxContentWidth, L.MaxContentHeight);

    L.HasContent = In.HasContentFile;
    if (L.HasContent && L.ShowInBrowser) {
        // A user's page has smFitStretch, for which FitIt returns the window before it looks at
        // Natural, so the invalid QSize() does no harm.
        const QSize natural = In.IsFromUser ? QSize() : BuiltInPageSize;
        // An active pause of the program's own data keeps its right part
        // (where its text stands) when the page is cut.
        const bool alignRight = In.ExerciseType == etActivePause && !In.IsFromUser;
        L.Content = FitIt(L.ScaleMode, natural, box, In.Window, alignRight);
        L.ContentLeft = L.Content.left();
        L.ContentTop = L.Content.top();
    } else if (L.HasContent) {
        L.Content = FitIt(L.ScaleMode, In.Natural, box, In.Window, false);
        // Centred vertically; beside the panel the picture, the panel and
        // the three gaps share the width.
        L.ContentTop = RoundPos((H - L.Content.height()) / 2.0);
        L.ContentLeft = L.FullScreen ? L.Content.left() : (W - L.Content.width() - In.Panel.width()) / 3;
        // FitIt halves with integer division, RoundPos goes to the even neighbour: 7 spare pixels
        // give 3 there and 4 here, so the rectangle must follow ContentTop.
        L.Content.moveTo(L.ContentLeft, L.ContentTop);
    } else {
        // Cleared before the panel is placed, so that a panel without content is centred instead
        // of going to the corner.
        L.FullScreen = false;
    }

    if (L.FullScreen)
        L.PanelPos = QPoint(W - In.Panel.width() - 50, 50);
    else if (L.HasContent)
        L.PanelPos = QPoint(L.Content.width() + 2 * L.ContentLeft, L.ContentTop + 50);
    else
        L.PanelPos = QPoint(RoundPos((W - In.Panel.width()) / 2.0), RoundPos(0.3 * (H - In.Panel.height())));

    L.PanelVisible = !vitalizer;
    L.CloseVitalizerVisible = vitalizer;
    L.TipVisible = In.ExerciseType != etFitnessTip;
    if (!L.TipVisible) {
        L.CloseWidth = In.Panel.width() / 2;
        L.NextWidth = In.Panel.width() - L.CloseWidth - 3;
    }
    return L;
}
