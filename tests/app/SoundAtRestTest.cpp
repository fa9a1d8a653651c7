// The resident program at rest maps neither the audio nor the MP3 library;
// the first prompter sound loads them (as the sound module) and plays.
#include "Fakes.h"
#include "LXSoundPlayer.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "PlayerProcess.h"
#include "SoundBackEnd.h"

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

TEST(SoundAtRest, TheFirstPrompterSoundLoadsTheSoundLibraries)
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc here";
    if (SoundModuleLoaded())
        GTEST_SKIP() << "another test in this process played a sound before";
    QTemporaryDir appDir, home;
    ASSERT_TRUE(appDir.isValid() && home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    SetAppDir(appDir.path());
    ASSERT_TRUE(QDir().mkpath(appDir.filePath("Data/Prompter")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(MOVENDO_DATA_DIR "/Data/Prompter/1.wav"), appDir.filePath("Data/Prompter/1.wav")));
    TLxIni(GetIniName())
        .WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
    // Waiting during calls listens to the sound server where one runs.
    TLxIni(GetIniName())
        .WriteString(QStringLiteral("Settings"), QStringLiteral("HoldDuringCalls"), QStringLiteral("0"));
    SetSoundModuleFolder(QStringLiteral(MOVENDO_SOUND_MODULE_DIR));
    TFakeMessageBoxes boxes;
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
        EXPECT_TRUE(boxes.Shown.empty());
    }
    SetSoundModuleFolder(QString());
    SetAppDir(QString());
    qputenv("HOME", oldHome);
}

// An offer's signal: the player started for the offer plays it, and this
// program stays without sound libraries; without a player program it plays
// here as before.
TEST(SoundAtRest, TheOffersSignalIsPlayedByThePlayerStartedForIt)
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc here";
    if (SoundModuleLoaded())
        GTEST_SKIP() << "another test in this process played a sound before";
    QTemporaryDir appDir, home;
    ASSERT_TRUE(appDir.isValid() && home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    SetAppDir(appDir.path());
    ASSERT_TRUE(QDir().mkpath(appDir.filePath("Data/Prompter")));
    const QString wav = appDir.filePath("Data/Prompter/2.wav");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MOVENDO_DATA_DIR "/Data/Prompter/2.wav"), wav));
    TLxIni(GetIniName())
        .WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
    TLxIni(GetIniName())
        .WriteString(QStringLiteral("Settings"), QStringLiteral("HoldDuringCalls"), QStringLiteral("0"));
    SetSoundModuleFolder(QStringLiteral(MOVENDO_SOUND_MODULE_DIR));
    TFakeMessageBoxes boxes;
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

        // No player program: the signal is played here.
        dlg->Player().Program = appDir.filePath("no-such-player");
        dlg->PlayOfferSignal(2);
        EXPECT_FALSE(dlg->Player().IsRunning());
        ASSERT_NE(dlg->SoundPlayer, nullptr);
        EXPECT_EQ(dlg->SoundPlayer->FileName(), wav);
        EXPECT_TRUE(dlg->SoundPlayer->WavPlaying());
        EXPECT_TRUE(boxes.Shown.empty());
    }
    SetSoundModuleFolder(QString());
    SetAppDir(QString());
    qputenv("HOME", oldHome);
}

} // namespace
