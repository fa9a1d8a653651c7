#include "LXSoundPlayer.h"
#include "SoundEngine.h"

#include "MessageBoxes.h"

#include <QFileInfo>

namespace {

bool FileExists(const QString& Path) { return !Path.isEmpty() && QFileInfo(Path).isFile(); }

} // namespace

TLxSoundFile* TLxSoundFiles::Add(const QString& FileName, bool Loop)
{
    FItems.push_back(std::make_unique<TLxSoundFile>(FileName, Loop));
    return FItems.back().get();
}

TLXSoundPlayer::TLXSoundPlayer(QObject* AOwner)
    : QObject(AOwner)
    , FFilesNames(std::make_unique<TLxSoundFiles>())
    , FSelf(std::make_shared<TLXSoundPlayer*>(this))
{
    FHasSound = SoundEngine().HasOutputDevice();
}

TLXSoundPlayer::~TLXSoundPlayer()
{
    if (FHasSound && FWavPlaying && FWav != 0)
        SoundEngine().Stop(FWav);
    // Notifications still on their way find no player any more.
    *FSelf = nullptr;
}

bool TLXSoundPlayer::Init()
{
    if (SoundEngine().Init())
        return true;
    BassError(QStringLiteral("Error initializing audio!"));
    return false;
}

void TLXSoundPlayer::DeInit() { SoundEngine().DeInit(); }

void TLXSoundPlayer::BassError(const QString& Msg)
{
    if (FSilent)
        return;
    MessageDlg(Msg + QStringLiteral("\n\nFehlercode: ") + QString::number(SoundEngine().LastError()),
        TMsgDlgType::mtError, mbOK);
}

void TLXSoundPlayer::SetFilesNames(TLxSoundFiles* Value)
{
    if (Value == FFilesNames.get())
        return;
    FFilesNames.reset(Value ? Value : new TLxSoundFiles);
}

bool TLXSoundPlayer::Play()
{
    FPlayerType = ptNone;
    if (!FHasSound)
        return false;
    if (FFileName.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        return PlayWav();
    FPlayerType = ptMP3;
    return FFileName.isEmpty() ? PlayQueue() : PlaySingle();
}

bool TLXSoundPlayer::PlayWav()
{
    if (!FileExists(FFileName))
        return false;
    FPlayerType = ptWav;
    // Like the system's sound call: a new WAV replaces the one this player
    // is playing. Whether it could be played shows in WavPlaying only.
    if (FWav != 0) {
        SoundEngine().Stop(FWav);
        FWav = 0;
    }
    FWavPlaying = false;
    if (auto decoder = SoundEngine().OpenFile(FFileName)) {
        std::vector<TSoundEngine::TSource> sources;
        sources.push_back({ std::move(decoder), FLoop });
        FWav = SoundEngine().Play(std::move(sources), -1, {});
        FWavPlaying = FWav != 0;
    }
    return true;
}

std::function<void()> TLXSoundPlayer::EndHandler()
{
    std::weak_ptr<TLXSoundPlayer*> self = FSelf;
    return [self] {
        auto p = self.lock();
        if (!p || !*p)
            return;
        TLXSoundPlayer* player = *p;
        if (player->OnEndFile)
            player->OnEndFile(player);
    };
}

bool TLXSoundPlayer::PlaySingle()
{
    // A missing file leaves Mixer alone, so Stop still reaches the stream
    // this player started before.
    if (!FileExists(FFileName))
        return false;
    auto decoder = SoundEngine().OpenFile(FFileName);
    if (!decoder) {
        FMixer = 0;
        BassError(QStringLiteral("Error BASS_StreamCreateFile."));
        return false;
    }
    std::vector<TSoundEngine::TSource> sources;
    sources.push_back({ std::move(decoder), FLoop });
    // A looping file never ends, so it is never watched.
    const bool watch = OnEndFile && !FLoop;
    FMixer = SoundEngine().Play(std::move(sources), watch ? 0 : -1, watch ? EndHandler() : nullptr);
    if (FMixer == 0) {
        BassError(QStringLiteral("Error BASS_ChannelPlay."));
        return false;
    }
    return true;
}

bool TLXSoundPlayer::PlayQueue()
{
    FMixer = 0;
    std::vector<TSoundEngine::TSource> sources;
    int watched = -1;
    bool loopFound = false;
    for (int i = 0; i < FFilesNames->Count(); ++i) {
        const TLxSoundFile* f = FFilesNames->Items(i);
        if (!FileExists(f->FileName))
            continue; // missing files are skipped silently
        if (f->Loop)
            loopFound = true;
        auto decoder = SoundEngine().OpenFile(f->FileName);
        if (!decoder) {
            BassError(QStringLiteral("Error BASS_StreamCreateFile."));
            continue;
        }
        sources.push_back({ std::move(decoder), f->Loop });
        // The watched file: the last one that opened before the first
        // looping one, so the report comes when the last sound that ends
        // has ended, even when a later file cannot be read.
        if (!loopFound)
            watched = int(sources.size()) - 1;
    }
    if (sources.empty())
        return false;
    const bool watch = OnEndFile && watched >= 0;
    FMixer = SoundEngine().Play(std::move(sources), watch ? watched : -1, watch ? EndHandler() : nullptr);
    return FMixer != 0;
}

void TLXSoundPlayer::Stop()
{
    switch (FPlayerType) {
    case ptMP3:
        SoundEngine().Stop(FMixer);
        break;
    case ptWav:
        if (FWav != 0)
            SoundEngine().Stop(FWav);
        FWav = 0;
        FWavPlaying = false;
        break;
    case ptNone:
        break;
    }
}

bool TLXSoundPlayer::IsPlaying() const
{
    switch (FPlayerType) {
    case ptMP3:
        return SoundEngine().IsActive(FMixer);
    case ptWav:
        return FWavPlaying;
    case ptNone:
        break;
    }
    return false;
}

void TLXSoundPlayer::TogglePlay()
{
    if (IsPlaying())
        Stop();
    else
        Play();
}
