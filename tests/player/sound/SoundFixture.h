#pragma once
// A sound engine on an output that plays only when the test pulls it, with
// short tones written into a temporary folder.

#include "LXSoundPlayer.h"
#include "SoundEngine.h"
#include "SoundTestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        State = std::make_shared<SoundTest::TManualOutput::TState>();
        Configure(*State);
        SoundEngine().SetOutputFactory([s = State] { return std::make_unique<SoundTest::TManualOutput>(s); });
        SoundEngine().SetIdleCloseDelay(3000);
        TLXSoundPlayer::FSilent = true;
        InitResult = TLXSoundPlayer::Init();
    }
    void TearDown() override
    {
        TLXSoundPlayer::DeInit();
        SoundEngine().SetOutputFactory({});
        TLXSoundPlayer::FSilent = true;
    }
    // Changes the output before the engine starts.
    virtual void Configure(SoundTest::TManualOutput::TState&) { }

    // A tone file: MP3 or WAV by the name's extension.
    QString Tone(const QString& Name, double Freq, double Seconds)
    {
        const QString path = Dir.filePath(Name);
        const bool ok = Name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)
            ? SoundTest::WriteSineMp3(path, Freq, Seconds)
            : SoundTest::WriteSineWav(path, Freq, Seconds);
        EXPECT_TRUE(ok) << Name.toStdString();
        return path;
    }
    // Plays Seconds of output into Played, then delivers what is due.
    void Run(double Seconds)
    {
        SoundTest::Pull(*State, size_t(Seconds * 44100), &Played);
        SoundTest::ProcessEvents();
    }
    static size_t At(double Seconds) { return size_t(Seconds * 44100); }
    double Level(double From, double To, double Freq) const
    {
        return SoundTest::ToneLevel(Played, At(From), At(To) - At(From), Freq);
    }

    QTemporaryDir Dir;
    std::shared_ptr<SoundTest::TManualOutput::TState> State;
    std::vector<float> Played;
    bool InitResult = false;
};
