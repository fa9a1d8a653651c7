#pragma once
// The sound of the player window: the spoken instructions of an exercise
// (the announcement "Data/Audio/Bereit.mp3", then the exercise's own
// recording) and the background music, with the state of the four small
// pictures that start and stop them. The window binds the pictures'
// visibility to Pictures() and forwards their clicks; everything else
// happens here, without a window.
//
// The exercise, the settings and the music list come in as plain values, so
// this class needs neither the catalogue nor the settings object.

#include "LXSoundPlayer.h"

#include <QObject>
#include <QString>

#include <functional>

// The kind of the exercise on screen, as far as its sound is concerned.
enum TExerciseAudioKind { eakNone, eakActivePause, eakEyeRelaxing, eakVitalizer, eakFitnessTip };

// The settings the sound depends on.
struct TExerciseAudioSettings {
    bool AllowBackgroundMusic = true; // background music may be played at all
    bool AllowInstructionsSound = true; // spoken instructions may be offered at all
    bool InstructionsSound = false; // they start by themselves with each exercise
};

// Visibility of the window's sound pictures.
struct TSoundPictures {
    bool iInstructionSoundPlay = false; // "Übung vorlesen"
    bool iInstructionSoundStop = false; // "Vorlesen stoppen"
    bool iSoundPlay = false; // start the background music
    bool iSoundMute = false; // stop the background music
    bool operator==(const TSoundPictures&) const = default;
};

class TExerciseAudio : public QObject {
    Q_OBJECT
public:
    // AppDir: the program's folder, the one that holds "Data".
    explicit TExerciseAudio(const QString& AppDir, QObject* Parent = nullptr);
    ~TExerciseAudio() override;

    // The window's sound player: instructions, and a vitalizer's music.
    TLXSoundPlayer* SoundPlayer() const { return FSoundPlayer; }
    // Plays the music that the user may start under the other kinds, so it
    // and the instructions can be heard and stopped independently.
    TLXSoundPlayer* MusicPlayer() const { return FMusicPlayer; }

    void SetSettings(const TExerciseAudioSettings& Value) { FSettings = Value; }
    const TExerciseAudioSettings& Settings() const { return FSettings; }

    // Draws the next music file from the window's music list (each file once
    // before any comes again); an empty name when there is none. Asked once
    // per displayed exercise whose kind may have music.
    std::function<QString()> OnDrawMusicFile;

    // The sound steps when an exercise is displayed: stops what played,
    // draws the music, sets the pictures, starts a vitalizer's music or the
    // instructions when the user wants them read out.
    void DisplayExercise(TExerciseAudioKind Kind, const QString& InstructionsSoundFileName);

    void InstructionsPlay();
    void BackgroundMusicPlay();
    void BackgroundMusicStop();
    // Silences everything: before the next exercise and when the window closes.
    void Stop();

    // The pictures' clicks and the sound player's end report.
    void iInstructionSoundPlayClick() { InstructionsPlay(); }
    void iInstructionSoundStopClick();
    void iSoundPlayClick() { BackgroundMusicPlay(); }
    void iSoundMuteClick() { BackgroundMusicStop(); }
    void EvSoundPlayerEndFile(TLXSoundPlayer* Sender);

    const TSoundPictures& Pictures() const { return FPictures; }
    TExerciseAudioKind Kind() const { return FKind; }
    QString BackgroundSoundFileName() const { return FBackgroundSoundFileName; }
    QString AnnouncementFileName() const;

signals:
    void PicturesChanged();

private:
    void SetPictures(const TSoundPictures& Value);
    void RunSoundSteps(TExerciseAudioKind Kind, const QString& InstructionsSoundFileName);

    QString FAppDir;
    TExerciseAudioSettings FSettings;
    TLXSoundPlayer* FSoundPlayer;
    TLXSoundPlayer* FMusicPlayer;
    TExerciseAudioKind FKind = eakNone;
    QString FInstructionsSoundFileName;
    QString FBackgroundSoundFileName;
    TSoundPictures FPictures;
    bool FBatch = false; // while the sound steps run: one change report at their end
};
