/*
 * Decides which of two sound players runs, with what files, and which start and stop pictures are
 * shown for it. Displaying an exercise stops both players, stores the kind and the files, works
 * out the pictures and then starts a vitalizer's music or, if wanted, the instructions. Clicks and
 * the end report later change the same picture state through SetPictures. The stored kind picks
 * the music's player for starting and for stopping, so it changes only after both players were
 * stopped.
 */
#include "ExerciseAudio.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool FileExists(const QString& Path) { return !Path.isEmpty() && QFileInfo(Path).isFile(); }

} // namespace

TExerciseAudio::TExerciseAudio(const QString& AppDir, QObject* Parent)
    : QObject(Parent)
    , FAppDir(AppDir)
{
    // The player window shows no sound errors.
    TLXSoundPlayer::FSilent = true;
    FSoundPlayer = new TLXSoundPlayer(this);
    FMusicPlayer = new TLXSoundPlayer(this);
}

// Freeing a player leaves its MP3 stream or queue running, so both are stopped while they still
// exist.
TExerciseAudio::~TExerciseAudio() { Stop(); }

QString TExerciseAudio::AnnouncementFileName() const
{
    return QDir(FAppDir).filePath(QStringLiteral("Data/Audio/Bereit.mp3"));
}

void TExerciseAudio::SetPictures(const TSoundPictures& Value)
{
    if (Value == FPictures)
        return;
    FPictures = Value;
    if (!FBatch)
        emit PicturesChanged();
}

void TExerciseAudio::Stop()
{
    FSoundPlayer->Stop();
    FMusicPlayer->Stop();
}

// The steps may call SetPictures twice, first to offer the instructions and then to show them as
// playing. FBatch holds those signals back, and the comparison with the earlier state sends one at
// the end, or none when the new exercise ends with the same pictures.
void TExerciseAudio::DisplayExercise(TExerciseAudioKind Kind, const QString& InstructionsSoundFileName)
{
    const TSoundPictures before = FPictures;
    FBatch = true;
    RunSoundSteps(Kind, InstructionsSoundFileName);
    FBatch = false;
    if (FPictures != before)
        emit PicturesChanged();
}

void TExerciseAudio::RunSoundSteps(TExerciseAudioKind Kind, const QString& InstructionsSoundFileName)
{
    Stop();
    FKind = Kind;
    FInstructionsSoundFileName = InstructionsSoundFileName;

    if (Kind != eakVitalizer)
        FSoundPlayer->OnEndFile = [this](TLXSoundPlayer* Sender) { EvSoundPlayerEndFile(Sender); };

    const bool musicEnabled
        = FSettings.AllowBackgroundMusic && (Kind == eakActivePause || Kind == eakEyeRelaxing || Kind == eakVitalizer);
    FBackgroundSoundFileName = musicEnabled && OnDrawMusicFile ? OnDrawMusicFile() : QString();

    TSoundPictures p;
    p.iInstructionSoundPlay = FSettings.AllowInstructionsSound && FileExists(InstructionsSoundFileName);
    // Music drawn for an active pause or an eye relaxing is offered, never
    // started: the user starts it with the play picture.
    p.iSoundPlay = Kind != eakVitalizer && FileExists(FBackgroundSoundFileName) && FMusicPlayer->HasSound();
    SetPictures(p);

    if (Kind == eakVitalizer)
        BackgroundMusicPlay();
    else if (FPictures.iInstructionSoundPlay && FSettings.InstructionsSound)
        InstructionsPlay();
}

void TExerciseAudio::InstructionsPlay()
{
    // Play overwrites the handle of a running queue, so a later Stop could no longer reach it.
    FSoundPlayer->Stop(); // never two readings at once
    TLxSoundFiles& files = FSoundPlayer->FilesNames();
    files.Clear();
    if (FKind == eakActivePause || FKind == eakEyeRelaxing)
        files.Add(AnnouncementFileName(), false);
    files.Add(FInstructionsSoundFileName, false);
    // An empty name makes Play take the queue; a vitalizer's music may have left its file name
    // here. The loop flag it left is not read for a queue, whose files carry their own.
    FSoundPlayer->SetFileName(QString());
    const bool playing = FSoundPlayer->Play();
    TSoundPictures p = FPictures;
    p.iInstructionSoundStop = playing;
    p.iInstructionSoundPlay = !playing;
    SetPictures(p);
}

void TExerciseAudio::iInstructionSoundStopClick()
{
    TSoundPictures p = FPictures;
    p.iInstructionSoundStop = false;
    p.iInstructionSoundPlay = true;
    SetPictures(p);
    FSoundPlayer->Stop();
}

void TExerciseAudio::EvSoundPlayerEndFile(TLXSoundPlayer* Sender)
{
    if (Sender != FSoundPlayer)
        return;
    TSoundPictures p = FPictures;
    p.iInstructionSoundStop = false;
    p.iInstructionSoundPlay = true;
    SetPictures(p);
}

void TExerciseAudio::BackgroundMusicPlay()
{
    TSoundPictures p = FPictures;
    p.iSoundMute = true;
    p.iSoundPlay = false;
    SetPictures(p);
    // A vitalizer's music is the window's sound; music under the other kinds
    // has its own player and loops, like a vitalizer's, until it is stopped.
    TLXSoundPlayer* player = FKind == eakVitalizer ? FSoundPlayer : FMusicPlayer;
    player->SetFileName(FBackgroundSoundFileName);
    player->SetLoop(true);
    if (FBackgroundSoundFileName.isEmpty())
        return; // no music: nothing to play, and no message
    // The pictures were switched before the start, so a failed start under the other kinds
    // switches them back and the user can try again.
    if (!player->Play() && FKind != eakVitalizer) {
        p.iSoundMute = false;
        p.iSoundPlay = true;
        SetPictures(p);
    }
}

void TExerciseAudio::BackgroundMusicStop()
{
    TSoundPictures p = FPictures;
    p.iSoundPlay = true;
    p.iSoundMute = false;
    SetPictures(p);
    (FKind == eakVitalizer ? FSoundPlayer : FMusicPlayer)->Stop();
}
