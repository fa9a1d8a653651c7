#pragma once
// The process-wide sound engine under every TLXSoundPlayer: one output
// device, mixing any number of streams, each a list of sound files played one
// after another (a file may loop). The device is opened when a stream starts
// and closed after a few seconds without any stream, so a program at rest has
// no audio thread. End notifications of streams are delivered on the thread
// of the Qt application object (the user-interface thread).
//
// Every function except the rendering runs on the user-interface thread.

#include "AudioOutput.h"
#include "SoundDecoder.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class QObject;
class QTimer;

// Error codes, shown to the user as "Fehlercode: <n>".
enum TSoundErrorCode : int {
    secOk = 0,
    secMemory = 1, // out of memory
    secFileOpen = 2, // the file cannot be opened
    secHandle = 5, // no such stream
    secFormat = 6, // not a sound file we can play
    secInit = 8, // the engine is not initialised
    secStart = 9, // the output did not start
    secNoDevice = 23, // no output device, or it cannot be opened
};

class TSoundEngine {
public:
    struct TSource {
        std::unique_ptr<ISoundDecoder> Decoder;
        bool Loop = false;
    };

    static TSoundEngine& Instance();

    // Makes the engine ready; false (with LastError) when no output device
    // can be used: streams will not start then, nothing else changes.
    bool Init();
    // Stops every stream, closes the device, drops pending notifications.
    void DeInit();
    bool IsReady() const { return FReady; }

    // Whether an output device can be used. A positive answer is kept; a
    // negative one is asked again after a minute (a headset plugged in).
    bool HasOutputDevice();

    // Opens a sound file for a stream; nullptr with LastError set.
    std::unique_ptr<ISoundDecoder> OpenFile(const QString& Path);

    // Starts a stream of Sources (at least one) played one after another.
    // When the source at index Watched (-1: none) has ended, OnEnd is called
    // on the user-interface thread, unless the stream was stopped before.
    // Returns the stream's handle, 0 (with LastError) when it did not start.
    quint32 Play(std::vector<TSource> Sources, int Watched, std::function<void()> OnEnd);
    // Stops and frees the stream; an unknown or ended handle is ignored.
    void Stop(quint32 Handle);
    // The stream is playing (it has not ended and was not stopped).
    bool IsActive(quint32 Handle);

    int LastError() const { return FLastError; }

    // State, for tests and measurements.
    bool IsDeviceOpen() const { return FOpen; }
    int StreamCount();
    int PendingEndHandlers() const { return int(FEndHandlers.size()); }
    QString OutputName() const;
    // Frames the output has taken since the program started.
    quint64 RenderedFrames() const { return FRendered.load(std::memory_order_relaxed); }

    // How long the device stays open without any stream (default 3 s).
    void SetIdleCloseDelay(int Ms) { FIdleCloseDelay = Ms; }
    int IdleCloseDelay() const { return FIdleCloseDelay; }
    // Replaces the output back end (tests); only while nothing plays.
    // An empty factory restores the program's own.
    void SetOutputFactory(TAudioOutputFactory Factory);

private:
    struct TStream {
        quint32 Handle = 0;
        std::vector<TSource> Sources;
        // The output's thread alone reads the sources and moves these on.
        size_t Current = 0;
        int Watched = -1;
        bool Rewound = false; // the current source was just rewound
        // Under FLock: the output's thread is reading the stream's files
        // (the stream is not freed meanwhile), or it was stopped or dropped.
        bool Reading = false;
        bool Stopped = false;
        // The output's thread alone: results of the last read.
        bool Finished = false;
        bool WatchedEnded = false;
    };

    TSoundEngine() = default;
    ~TSoundEngine();
    void Render(float* Out, int Frames); // on the output's thread
    // Reads Frames frames of the stream's files into Out (silence after
    // its last file); true when the stream has played its last file.
    static bool ReadStream(TStream& S, float* Out, int Frames);
    bool OpenOutput();
    void CloseOutput();
    void IdleCheck();
    void Recover();
    void DeliverEnds();
    void Reap();
    IAudioOutput& Output();

    // Shared with the output's thread, under FLock. The files are read
    // outside it: a slow file must not hold up Stop or Play.
    std::mutex FLock;
    std::vector<std::unique_ptr<TStream>> FStreams;
    std::vector<std::unique_ptr<TStream>> FDone; // ended or stopped, freed on the user-interface thread
    std::vector<quint32> FEnded; // watched sources that have ended
    bool FDeliveryPosted = false;
    // The output thread's own: what one Render call reads, stream by stream.
    std::vector<float> FStreamOut;
    std::vector<TStream*> FReading;
    std::atomic<quint64> FRendered { 0 };

    // User-interface thread only.
    bool FReady = false;
    bool FOpen = false;
    int FLastError = secOk;
    quint32 FNextHandle = 0;
    int FIdleCloseDelay = 3000;
    QElapsedTimer FLastBusy;
    enum class TProbe { Unknown, Yes, No } FProbe = TProbe::Unknown;
    QElapsedTimer FProbeAge;
    TAudioOutputFactory FFactory;
    std::unique_ptr<IAudioOutput> FOutput;
    std::unordered_map<quint32, std::function<void()>> FEndHandlers;
    // Lives on the user-interface thread: delivery and idle timer. Deleted
    // only while the output is closed, so the output's thread may post to it.
    QObject* FEvents = nullptr;
    QTimer* FIdleTimer = nullptr;
};

inline TSoundEngine& SoundEngine() { return TSoundEngine::Instance(); }
