#pragma once
// TLXSoundPlayer plays one sound file, or a queue of sound files one after
// another, and reports when the last non-looping file of what it started has
// ended. WAV files played singly take a path of their own that works like the
// system's simple sound call: no end report, and WavPlaying stays set until
// Stop. Any number of players play at the same time; they share one output
// device through the sound engine, which the class procedures Init and DeInit
// make ready and release.
//
// All members are used on the user-interface thread; OnEndFile is called
// there too.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// How the last Play went.
enum TPlayerType { ptNone, ptMP3, ptWav };

class TLxSoundFile {
public:
    TLxSoundFile() = default;
    TLxSoundFile(const QString& AFileName, bool ALoop)
        : FileName(AFileName)
        , Loop(ALoop)
    {
    }
    QString FileName; // full path
    bool Loop = false; // repeat this file without end
};

// An owning list of sound files.
class TLxSoundFiles {
public:
    TLxSoundFile* Add(const QString& FileName, bool Loop);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TLxSoundFile* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    TLxSoundFile* operator[](int Index) const { return Items(Index); }

private:
    std::vector<std::unique_ptr<TLxSoundFile>> FItems;
};

class TLXSoundPlayer : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TLXSoundPlayer* Sender)>;

    // HasSound is decided here: whether the computer has an output device.
    explicit TLXSoundPlayer(QObject* AOwner = nullptr);
    // Stops a WAV of this player; streams started from queues or MP3 files
    // play on to their end (owners call Stop first).
    ~TLXSoundPlayer() override;

    // Makes the sound engine ready (false, with a message unless FSilent, when
    // no output device can be used) and releases it again.
    static bool Init();
    static void DeInit();

    // When true, BassError shows nothing. Set when the program starts.
    static inline bool FSilent = true;

    // Starts playing FileName, or the queue FilesNames when FileName is
    // empty; true when something was started.
    bool Play();
    // Stops what the last Play started.
    void Stop();
    bool IsPlaying() const;
    void TogglePlay();
    // An error message with the engine's last error code, unless FSilent.
    static void BassError(const QString& Msg);

    bool Loop() const { return FLoop; }
    void SetLoop(bool Value) { FLoop = Value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    TLxSoundFiles& FilesNames() const { return *FFilesNames; }
    // Replaces the queue; the player owns and frees the new list.
    void SetFilesNames(TLxSoundFiles* Value);

    // Called when the watched file of the last Play has been played: the
    // single file, or the last existing queue file before the first looping
    // one. Never for a looping file, a WAV played singly, or after Stop.
    TNotifyEvent OnEndFile;

    bool HasSound() const { return FHasSound; }
    bool WavPlaying() const { return FWavPlaying; }
    TPlayerType PlayerType() const { return FPlayerType; }
    // The engine's handle of the current stream (0: none).
    quint32 Mixer() const { return FMixer; }

private:
    bool PlayWav();
    bool PlaySingle();
    bool PlayQueue();
    std::function<void()> EndHandler();

    bool FLoop = false;
    QString FFileName;
    std::unique_ptr<TLxSoundFiles> FFilesNames;
    bool FHasSound = false;
    bool FWavPlaying = false;
    TPlayerType FPlayerType = ptNone;
    quint32 FMixer = 0;
    quint32 FWav = 0; // the engine's handle of the WAV path's sound
    std::shared_ptr<TLXSoundPlayer*> FSelf; // cleared when the player dies, for late notifications
};
