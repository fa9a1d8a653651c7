// The resident program at rest maps neither the audio nor the MP3 library;
// the first prompter sound it plays itself loads them (as the sound module).
// An offer's signal is played by the player started for the offer. Nor does
// the program at rest load the picture plugins.
#include "CatalogueLoader.h"
#include "ExerciseObj.h"
#include "Fakes.h"
#include "LXSoundPlayer.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "LxMadExcept.h"
#include "Main.h"
#include "PlayerProcess.h"
#include "SoundBackEnd.h"
#include "TrayIcon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Which of the sound libraries this process has mapped.
QStringList SoundLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return { QStringLiteral("?") };
    const QByteArray all = maps.readAll();
    QStringList found;
    for (const char* lib : { "libSDL2", "libmpg123", "libpulse", "libasound", "movendo-sound" })
        if (all.contains(lib))
            found << QLatin1String(lib);
    return found;
}

// A program folder with the prompter's sounds and a home of its own, with
// the sound module beside the tests; nothing of sound loaded yet.
class SoundAtRest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QStringLiteral("/proc/self/maps")))
            GTEST_SKIP() << "no /proc here";
        if (SoundModuleLoaded())
            GTEST_SKIP() << "another test in this process played a sound before";
        ASSERT_TRUE(AppDir.isValid() && Home.isValid());
        qputenv("HOME", Home.path().toLocal8Bit());
        SetAppDir(AppDir.path());
        ASSERT_TRUE(QDir().mkpath(AppDir.filePath("Data/Prompter")));
        for (const char* wav : { "1.wav", "2.wav" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(MOVENDO_DATA_DIR "/Data/Prompter/") + QLatin1String(wav),
                AppDir.filePath(QStringLiteral("Data/Prompter/") + QLatin1String(wav))));
        TLxIni(GetIniName())
            .WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
        // Waiting during calls listens to the sound server where one runs.
        TLxIni(GetIniName())
            .WriteString(QStringLiteral("Settings"), QStringLiteral("HoldDuringCalls"), QStringLiteral("0"));
        SetSoundModuleFolder(QStringLiteral(MOVENDO_SOUND_MODULE_DIR));
    }
    void TearDown() override
    {
        SetSoundModuleFolder(QString());
        SetAppDir(QString());
        qputenv("HOME", FOldHome);
    }

    QTemporaryDir AppDir, Home;
    TFakeMessageBoxes Boxes;

private:
    QByteArray FOldHome = qgetenv("HOME");
};

using ResidentAtRest = SoundAtRest;

// The start as the program makes it, with the window hidden: its icons are
// read without asking every picture plugin (which brought the plugins and
// their libraries into the resting program for good).
TEST_F(ResidentAtRest, NoPicturePluginIsLoaded)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    if (maps.readAll().contains("/imageformats/"))
        GTEST_SKIP() << "another test in this process loaded a picture plugin before";
    maps.close();
    CrashMarkerBegin();
    {
        auto dlg = std::make_unique<TMainDlg>();
        dlg->SetTitle();
        dlg->ShowTaskIcon();
        dlg->StartTimerIfPossible();
        dlg->StartTimerFixedAndPossible();
        EXPECT_FALSE(dlg->TaskIcon->icon().pixmap(QSize(22, 22)).isNull());
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        EXPECT_FALSE(mapped.contains("/imageformats/")) << "a picture plugin is loaded";
        EXPECT_FALSE(mapped.contains("libQt6Svg")) << "the SVG library is loaded";
        EXPECT_FALSE(mapped.contains("libQt6Sql") || mapped.contains("libsqlite3")) << "a database library is loaded";
        maps.close();
        // Nor when the window is made, with its sheets' pictures and a
        // vitalizer's icon.
        dlg->EnsureControls();
        const QString icon = AppDir.filePath(QStringLiteral("Vitalizer.png"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/mvd/vitalizer_default.png"), icon));
        TExercise vitalizer;
        vitalizer.SetIconFile(icon);
        EXPECT_FALSE(ComposeVitalizerIcon(vitalizer, QImage()).isNull());
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        EXPECT_FALSE(maps.readAll().contains("/imageformats/")) << "a picture plugin is loaded with the window";
    }
    CrashMarkerEnd();
}

TEST_F(SoundAtRest, TheFirstPrompterSoundLoadsTheSoundLibraries)
{
    {
        auto dlg = std::make_unique<TMainDlg>();
        dlg->SetTitle();
        dlg->ShowTaskIcon();
        dlg->StartTimerIfPossible();
        dlg->StartTimerFixedAndPossible();
        dlg->EnsureControls();
        EXPECT_EQ(SoundLibrariesMapped(), QStringList()) << "at rest";
        EXPECT_EQ(dlg->SoundPlayer, nullptr);

        // "Sound 1" on the timer page plays it.
        dlg->findChild<QRadioButton*>(QStringLiteral("rgPrompterSound0"))->click();
        ASSERT_NE(dlg->SoundPlayer, nullptr);
        EXPECT_TRUE(SoundModuleLoaded());
        EXPECT_TRUE(SoundLibrariesMapped().contains(QStringLiteral("libSDL2")));
        EXPECT_EQ(dlg->SoundPlayer->PlayerType(), ptWav);
        EXPECT_TRUE(dlg->SoundPlayer->WavPlaying()) << "played through the module (SDL's dummy output)";
        EXPECT_TRUE(Boxes.Shown.empty());
    }
}

// An offer's signal: the player started for the offer plays it, and this
// program stays without sound libraries; when that player fails before it
// reports in, or there is no player program, it plays here.
TEST_F(SoundAtRest, TheOffersSignalIsPlayedByThePlayerStartedForIt)
{
    const QString wav = AppDir.filePath("Data/Prompter/2.wav");
    {
        auto dlg = std::make_unique<TMainDlg>();
        dlg->SetTitle();
        dlg->EnsureControls();
        dlg->Player().Program = QStringLiteral(FAKE_PLAYER);
        dlg->Player().Arguments = { QStringLiteral("wait") };
        QString signal;
        dlg->Player().OnDiagnostic = [&](const QString& What, const QString& Detail) {
            if (What == QLatin1String("signal"))
                signal = Detail;
        };
        dlg->PlayOfferSignal(2);
        EXPECT_TRUE(dlg->Player().IsRunning()) << "started for the offer";
        for (int i = 0; i < 300 && signal.isEmpty(); ++i)
            QTest::qWait(100);
        EXPECT_EQ(signal, wav);
        EXPECT_EQ(SoundLibrariesMapped(), QStringList()) << "nothing of sound here";
        EXPECT_EQ(dlg->SoundPlayer, nullptr);
        // Once the player runs the prompter's own start of it changes nothing.
        EXPECT_TRUE(dlg->Player().Prestart());
        dlg->Player().Discard();
        for (int i = 0; i < 300 && dlg->Player().IsRunning(); ++i)
            QTest::qWait(100);

        // The player started for the offer ends before it reports in: the
        // signal is played here after all.
        dlg->Player().Arguments = { QStringLiteral("die") };
        dlg->PlayOfferSignal(2);
        for (int i = 0; i < 300 && !dlg->SoundPlayer; ++i)
            QTest::qWait(100);
        ASSERT_NE(dlg->SoundPlayer, nullptr);
        EXPECT_EQ(dlg->SoundPlayer->FileName(), wav);
        EXPECT_TRUE(dlg->SoundPlayer->WavPlaying());
        EXPECT_FALSE(dlg->Player().IsRunning());

        // No player program: the signal is played here.
        dlg->Player().Program = AppDir.filePath("no-such-player");
        dlg->PlayOfferSignal(3);
        EXPECT_FALSE(dlg->Player().IsRunning());
        EXPECT_EQ(dlg->SoundPlayer->FileName(), AppDir.filePath("Data/Prompter/3.wav"));
        EXPECT_TRUE(dlg->SoundPlayer->WavPlaying());
        EXPECT_TRUE(Boxes.Shown.empty());
    }
}

} // namespace
