// Where the player puts content and text panel, with the numbers the
// window must reach on real monitor sizes.
#include "ExercisesLayout.h"

#include <gtest/gtest.h>

namespace {

TExerciseLayoutInput Page(QSize Window, TExerciseType Type, bool IsFromUser = false)
{
    TExerciseLayoutInput in;
    in.Window = Window;
    in.ExerciseType = Type;
    in.IsFromUser = IsFromUser;
    in.FileName = QStringLiteral("/data/Activepause/Nacken.htm");
    in.HasContentFile = true;
    in.Panel = QSize(319, 225);
    return in;
}

} // namespace

TEST(ExercisesLayout, BrowserPagesAreCutToCoverTheWindow)
{
    const struct {
        const char* Name;
        QSize Window;
        TExerciseType Type;
        bool IsFromUser;
        QRect Content;
        TScaleMode Mode;
    } cases[] = {
        // The active pause keeps its right part (where its text is).
        { "active pause 1280x1024", { 1280, 1024 }, etActivePause, false, { -540, 0, 1820, 1024 }, smFitCut },
        { "eye relaxing 1280x1024", { 1280, 1024 }, etEyeRelaxing, false, { -270, 0, 1820, 1024 }, smFitCut },
        { "active pause 2560x1080", { 2560, 1080 }, etActivePause, false, { 0, -180, 2560, 1440 }, smFitCut },
        { "active pause 1920x1080", { 1920, 1080 }, etActivePause, false, { 0, 0, 1920, 1080 }, smFitCut },
        { "user's page 1280x1024", { 1280, 1024 }, etActivePause, true, { 0, 0, 1280, 1024 }, smFitStretch },
        { "user's page 2560x1080", { 2560, 1080 }, etEyeRelaxing, true, { 0, 0, 2560, 1080 }, smFitStretch },
    };
    for (const auto& c : cases) {
        const TExerciseLayout l = LayoutExercise(Page(c.Window, c.Type, c.IsFromUser));
        EXPECT_TRUE(l.ShowInBrowser) << c.Name;
        EXPECT_TRUE(l.FullScreen) << c.Name;
        EXPECT_EQ(l.ScaleMode, c.Mode) << c.Name;
        EXPECT_EQ(l.Content, c.Content) << c.Name;
        // Full screen: the panel sits 50 pixels from the top right corner.
        EXPECT_EQ(l.PanelPos, QPoint(c.Window.width() - 319 - 50, 50)) << c.Name;
    }
    // The active pause's right edge meets the window's right edge.
    EXPECT_EQ(LayoutExercise(Page({ 1280, 1024 }, etActivePause)).Content.right(), 1279);
}

TEST(ExercisesLayout, PictureBesideThePanelSharesTheWidthInThreeGaps)
{
    TExerciseLayoutInput in;
    in.Window = { 1920, 1080 };
    in.ExerciseType = etActivePause;
    in.FileName = QStringLiteral("/data/Activepause/Nacken.jpg");
    in.HasContentFile = true;
    in.Natural = { 400, 300 };
    in.Panel = { 319, 225 };
    const TExerciseLayout l = LayoutExercise(in);
    EXPECT_FALSE(l.ShowInBrowser);
    EXPECT_FALSE(l.FullScreen);
    EXPECT_EQ(l.ScaleMode, smFitBorder);
    EXPECT_EQ(l.MaxContentWidth, 1501);
    EXPECT_EQ(l.Content, QRect(53, 0, 1440, 1080));
    EXPECT_EQ(l.ContentLeft, 53);
    EXPECT_EQ(l.PanelPos, QPoint(1546, 50));

    // A wide picture is centred vertically, its top rounded.
    in.Natural = { 3000, 1001 };
    const TExerciseLayout w = LayoutExercise(in);
    EXPECT_EQ(w.Content.size(), QSize(1501, 501));
    EXPECT_EQ(w.ContentTop, 290); // (1080 - 501) / 2 = 289.5, to the even neighbour
    EXPECT_EQ(w.PanelPos, QPoint(1501 + 2 * w.ContentLeft, 340));
}

TEST(ExercisesLayout, VitalizerPicturesCoverTheWindow)
{
    TExerciseLayoutInput in;
    in.Window = { 1280, 1024 };
    in.ExerciseType = etVitalizer;
    in.FileName = QStringLiteral("/data/Vitalizer/Meer.jpg");
    in.HasContentFile = true;
    in.Natural = { 1600, 900 };
    in.Panel = { 319, 225 };
    TExerciseLayout l = LayoutExercise(in);
    EXPECT_TRUE(l.FullScreen);
    EXPECT_EQ(l.ScaleMode, smFitCut);
    EXPECT_EQ(l.Content, QRect(-270, 0, 1820, 1024)); // centred, both sides cut
    EXPECT_FALSE(l.PanelVisible);
    EXPECT_TRUE(l.CloseVitalizerVisible);

    // The user's own vitalizer pictures are shown whole.
    in.IsFromUser = true;
    l = LayoutExercise(in);
    EXPECT_EQ(l.ScaleMode, smFitBorder);
    EXPECT_EQ(l.Content, QRect(0, 152, 1280, 720));
}

TEST(ExercisesLayout, WithoutMediaThePanelStandsAloneAtThirtyPercent)
{
    TExerciseLayoutInput in;
    in.Window = { 1920, 1080 };
    in.ExerciseType = etEyeRelaxing;
    in.FullScreen = true; // from the sidecar; nothing to show full screen
    in.FileName = QString();
    in.HasContentFile = false;
    in.Panel = { 319, 301 };
    const TExerciseLayout l = LayoutExercise(in);
    EXPECT_FALSE(l.HasContent);
    EXPECT_FALSE(l.FullScreen);
    EXPECT_EQ(l.PanelPos, QPoint(800, 234)); // 1601 / 2 = 800.5 -> 800; 0.3 * 779 = 233.7 -> 234
}

TEST(ExercisesLayout, FitnessTipHidesTipAndSplitsTheButtons)
{
    TExerciseLayoutInput in = Page({ 1920, 1080 }, etFitnessTip);
    const TExerciseLayout l = LayoutExercise(in);
    EXPECT_FALSE(l.TipVisible);
    EXPECT_EQ(l.CloseWidth, 159);
    EXPECT_EQ(l.NextWidth, 157);
    EXPECT_EQ(l.CloseWidth + l.NextWidth + 3, 319);
    EXPECT_TRUE(LayoutExercise(Page({ 1920, 1080 }, etActivePause)).TipVisible);
}

TEST(ExercisesLayout, FitItModes)
{
    const QSize win(1000, 800);
    EXPECT_EQ(FitIt(smFitStretch, { 10, 10 }, { 500, 500 }, win, false), QRect(0, 0, 1000, 800));
    // Border: enlarges and shrinks into the box, centred in the window.
    EXPECT_EQ(FitIt(smFitBorder, { 100, 50 }, { 600, 800 }, win, false), QRect(200, 250, 600, 300));
    EXPECT_EQ(FitIt(smFitBorder, { 4000, 1000 }, { 1000, 800 }, win, false), QRect(0, 275, 1000, 250));
    // Cut of a tall picture: widened to the box, the height overflows.
    EXPECT_EQ(FitIt(smFitCut, { 500, 1000 }, { 1000, 800 }, win, false), QRect(0, -600, 1000, 2000));
    EXPECT_EQ(FitIt(smFitCut, { 500, 1000 }, { 1000, 800 }, win, true), QRect(0, -600, 1000, 2000));
    EXPECT_TRUE(IsBrowserContent(QStringLiteral("/a/B.HTML")));
    EXPECT_TRUE(IsBrowserContent(QStringLiteral("/a/b.swf")));
    EXPECT_FALSE(IsBrowserContent(QStringLiteral("/a/b.htm.jpg")));
}
