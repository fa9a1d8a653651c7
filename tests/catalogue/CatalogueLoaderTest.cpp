/*
 * Loads a whole catalogue from temporary folder trees and checks the lists that come out, then
 * checks how a vitalizer icon is composed. The fixture builds a program-data tree and an own tree
 * before each test; a test turns settings on, calls Load and compares the lists as file name plus
 * category. The settings file does not exist at first, so the tests of selection and of a damaged
 * file write it themselves before the load that reads it. The message boxes are faked, so a test
 * can count what was reported.
 */
#include "CatalogueLoader.h"
#include "CatalogueTestUtil.h"
#include "Fakes.h"
#include "LxIni.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace CatTest;

namespace {

class Catalogue : public ::testing::Test {
protected:
    // Tmp has to stay ahead of App, Own and IniName, because members are initialised in the order
    // of declaration and those three call Tmp.path().
    QTemporaryDir Tmp;
    QString App = Tmp.path() + QStringLiteral("/app");
    QString Own = Tmp.path() + QStringLiteral("/own");
    QString IniName = Tmp.path() + QStringLiteral("/Settings.ini");
    TFakeMessageBoxes Boxes;
    TCatalogue Cat;
    TSettings Settings;

    void SetUp() override
    {
        // notes.htm and cover.jpg are decoys that must not turn up in the vitalizer and sound
        // lists, and Rain.WAV shows that the letter case of an extension does not matter.
        for (const char* f : { "Data/Activepause/Neck.htm", "Data/Activepause/Back.jpg", "Data/Eyerelaxing/Far.png",
                 "Data/Vitalizer/Sea.jpg", "Data/Vitalizer/Sea.ini", "Data/Vitalizer/Sea_icon.bmp",
                 "Data/Vitalizer/notes.htm", "Data/FitnessTip/Drink/301.htm", "Data/Music/Wave.mp3",
                 "Data/Music/Rain.WAV", "Data/Music/cover.jpg" })
            Put(App + QLatin1Char('/') + QLatin1String(f));
        PutSidecar(App + "/Data/FitnessTip/Drink/Tip.ini", "Trinken");
        // Has to follow the loop, which creates Sea.ini empty; the other way round the title would
        // be lost.
        PutSidecar(App + "/Data/Vitalizer/Sea.ini", "Meer");
        for (const char* f :
            { "ap/Neck.htm", "ap/Back.jpg", "er/Near.png", "vit/Forest.bmp", "vm/Birds.mp3", "em/Beat.wav" })
            Put(Own + QLatin1Char('/') + QLatin1String(f));
    }

    // Gives each kind of own folder its path and its switch, as both are needed before the entries
    // of a folder appear. Tests call this first and then undo single settings before Load.
    void EnableAll()
    {
        Settings.SetActivePausePathImg(Own + "/ap");
        Settings.SetActivePausePathImgEnabled(true);
        Settings.SetEyeRelaxingPathImg(Own + "/er");
        Settings.SetEyeRelaxingPathImgEnabled(true);
        Settings.SetVitalizerPathImg(Own + "/vit");
        Settings.SetVitalizerPathImgEnabled(true);
        Settings.SetVitalizerPathMusic(Own + "/vm");
        Settings.SetVitalizerPathMusicEnabled(true);
        Settings.SetExercisePathMusic(Own + "/em");
        Settings.SetExercisePathMusicEnabled(true);
        Settings.SetAllowBackgroundMusic(true);
    }

    void Load() { Cat.LoadExercises(Settings, IniName, App); }

    static QStringList Summary(const TExerciseList& List)
    {
        QStringList l;
        for (const auto& e : List)
            l << QFileInfo(e->FileName()).fileName() + QLatin1Char('/') + e->Category();
        return l;
    }
};

} // namespace

TEST_F(Catalogue, LoadsTheProgramDataAndTheEnabledOwnFolders)
{
    EnableAll();
    Load();
    EXPECT_EQ(Summary(Cat.ActivePause),
        (QStringList { "Back.jpg/Movendo", "Neck.htm/Movendo", "Back.jpg/Eigene", "Neck.htm/Eigene" }));
    EXPECT_EQ(Summary(Cat.EyeRelaxing), (QStringList { "Far.png/Movendo", "Near.png/Eigene" }));
    EXPECT_EQ(Summary(Cat.Vitalizer), (QStringList { "Sea.jpg/Movendo", "Forest.bmp/Eigene" }));
    ASSERT_EQ(Cat.FitnessTip.Count(), 1);
    EXPECT_EQ(Cat.FitnessTip.Items(0)->Caption(), "Trinken");
    // Just 301.htm exists here, but the page is picked at random from 301 to 303, so the check
    // stops at the common part of the name.
    EXPECT_TRUE(Cat.FitnessTip.Items(0)->FileName().startsWith(App + "/Data/FitnessTip/Drink/30"));
    EXPECT_EQ(
        Summary(Cat.VitalizerSound), (QStringList { "Rain.WAV/Movendo", "Wave.mp3/Movendo", "Birds.mp3/Eigene" }));
    EXPECT_EQ(Summary(Cat.ExerciseSound), QStringList { "Beat.wav/Eigene" });

    // Same file names in the own folder are entries of their own.
    EXPECT_NE(Cat.ActivePause.Items(1)->ID(), Cat.ActivePause.Items(3)->ID());
    EXPECT_FALSE(Cat.ActivePause.Items(1)->IsFromUser());
    EXPECT_TRUE(Cat.ActivePause.Items(3)->IsFromUser());
    EXPECT_EQ(Cat.Vitalizer.Items(0)->Caption(), "Meer");
    EXPECT_EQ(Cat.Vitalizer.Items(0)->IconFile(), App + "/Data/Vitalizer/Sea_icon.bmp");
    EXPECT_EQ(Cat.Vitalizer.Items(0)->ExerciseType(), etVitalizer);
    EXPECT_EQ(Cat.VitalizerSound.Items(0)->ExerciseType(), etSound);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(Catalogue, SwitchedOffFoldersAndForbiddenMusicAddNothing)
{
    EnableAll();
    Settings.SetActivePausePathImgEnabled(false);
    Settings.SetEyeRelaxingPathImg(Own + "/missing");
    // Without this permission even the program's own Rain.WAV and Wave.mp3 are left out, although
    // the own music folders stay switched on.
    Settings.SetAllowBackgroundMusic(false);
    Load();
    EXPECT_EQ(Cat.ActivePause.Count(), 2);
    EXPECT_EQ(Cat.EyeRelaxing.Count(), 1);
    EXPECT_EQ(Cat.VitalizerSound.Count(), 0);
    EXPECT_EQ(Cat.ExerciseSound.Count(), 0);

    // A second load replaces the lists instead of adding to them.
    Settings.SetAllowBackgroundMusic(true);
    Load();
    EXPECT_EQ(Cat.ActivePause.Count(), 2);
    EXPECT_EQ(Cat.VitalizerSound.Count(), 3);
    EXPECT_EQ(Cat.ExerciseSound.Count(), 1);
}

TEST_F(Catalogue, SelectionAndQueuesSurviveASaveAndAReload)
{
    EnableAll();
    Load();
    Cat.ActivePause.Items(0)->SetActive(false);
    // Items 1 and 3 are both called Neck.htm; switching off the second one alone shows that the
    // stored keys hold the folder as well.
    Cat.ActivePause.Items(3)->SetActive(false);
    Cat.Vitalizer.Items(1)->SetActive(false);
    const int first = Cat.EyeRelaxing.GetNextExerciseIndex();
    // Two entries are active, so drawing one leaves the other in the queue. After the reload that
    // one must come next, which is why the new index has to differ from first.
    const QStringList eyeQueue = Cat.EyeRelaxing.Order();
    ASSERT_EQ(eyeQueue.size(), 1);
    // The music lists keep no selection: they are all active again after a load.
    Cat.VitalizerSound.Items(0)->SetActive(false);
    Cat.VitalizerSound.GetNextExerciseIndex();
    {
        TLxIni ini(IniName);
        Cat.ActivePause.SaveActiveToIni(ini, "ActivePause");
        Cat.EyeRelaxing.SaveActiveToIni(ini, "EyeRelaxing");
        Cat.Vitalizer.SaveActiveToIni(ini, "Vitalizer");
        Cat.FitnessTip.SaveActiveToIni(ini, "FitnessTip");
    }
    TCatalogue again;
    again.LoadExercises(Settings, IniName, App);
    auto flags = [](const TExerciseList& l) {
        QList<bool> f;
        for (const auto& e : l)
            f << e->Active();
        return f;
    };
    EXPECT_EQ(flags(again.ActivePause), (QList<bool> { false, true, true, false }));
    EXPECT_EQ(flags(again.Vitalizer), (QList<bool> { true, false }));
    EXPECT_EQ(again.EyeRelaxing.Order(), eyeQueue);
    EXPECT_NE(again.EyeRelaxing.GetNextExerciseIndex(), first);
    EXPECT_EQ(flags(again.VitalizerSound), (QList<bool> { true, true, true }));
    EXPECT_TRUE(again.VitalizerSound.Order().isEmpty());
}

TEST_F(Catalogue, ABrokenSettingsFileIsReportedOnceAndEverythingIsSelected)
{
    // The length is given because the data ends in zero bytes, at which a plain C string would
    // stop: 13 characters, a line end of 2 and 3 zeros make 18.
    Put(IniName, QByteArray("[ActivePause]\r\n\0\0\0", 18));
    EnableAll();
    Load();
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Cat.ActivePause.Count(), 4);
    for (const auto& e : Cat.ActivePause)
        EXPECT_TRUE(e->Active());
}

TEST(VitalizerIcon, LargeIconsAreCutEvenlyAndMissingOnesShowTheDefault)
{
    QTemporaryDir tmp;
    // A 64 x 64 picture whose pixels tell their own position.
    QImage big(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            big.setPixel(x, y, qRgb(x * 4, y * 4, 7));
    ASSERT_TRUE(big.save(tmp.path() + "/Sea_icon.bmp"));
    TExercise e;
    e.SetIconFile(tmp.path() + "/Sea_icon.bmp");
    const QImage icon = ComposeVitalizerIcon(e, DefaultVitalizerIcon());
    ASSERT_EQ(icon.size(), QSize(58, 58));
    // 64 - 58 leaves 6 pixels, 3 on each side, so the corners come from source pixels (3, 3) and
    // (60, 60).
    EXPECT_EQ(icon.pixel(0, 0), qRgb(3 * 4, 3 * 4, 7));
    EXPECT_EQ(icon.pixel(57, 57), qRgb(60 * 4, 60 * 4, 7));

    const QImage def = DefaultVitalizerIcon();
    ASSERT_EQ(def.size(), QSize(32, 32));
    for (const QString& file : { QString(), tmp.path() + "/missing.bmp", tmp.path() + "/broken.bmp" }) {
        Put(tmp.path() + "/broken.bmp", "BM not really");
        e.SetIconFile(file);
        const QImage d = ComposeVitalizerIcon(e, def);
        for (int i = 0; i < 58; ++i) {
            // The 32-pixel default sits in the middle of 58: (58 - 32) / 2 = 13, so it covers 13
            // to 44. Rows and columns 12 and 45 are the first ones outside and would show a shift
            // by one pixel.
            const bool inside = i >= 13 && i < 45;
            EXPECT_EQ(d.pixel(i, 12), VITALIZER_ICON_MASK);
            EXPECT_EQ(d.pixel(12, i), VITALIZER_ICON_MASK);
            EXPECT_EQ(d.pixel(i, 45), VITALIZER_ICON_MASK);
            EXPECT_EQ(d.pixel(45, i), VITALIZER_ICON_MASK);
            if (inside) {
                EXPECT_EQ(d.pixel(i, 13), def.pixel(i - 13, 0));
            }
        }
        const QImage masked = MaskVitalizerIcon(d);
        EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
        EXPECT_EQ(masked.pixel(20, 20), def.pixel(7, 7));
    }
}
