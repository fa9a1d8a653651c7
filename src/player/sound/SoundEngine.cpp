#include "SoundEngine.h"
#include "SoundBackEnd.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int IdleCheckInterval = 500; // ms, only while the device is open
constexpr qint64 ProbeRetryAfter = 60000; // ms
} // namespace

TSoundEngine& TSoundEngine::Instance()
{
    static TSoundEngine engine;
    return engine;
}

TSoundEngine::~TSoundEngine()
{
    // At the end of the process (DeInit not called): only the output's thread
    // must stop; the Qt objects may already be gone with the application.
    if (FOutput && FOpen)
        FOutput->Close();
}

IAudioOutput& TSoundEngine::Output()
{
    if (!FOutput)
        FOutput = FFactory ? FFactory() : CreateAudioOutput();
    return *FOutput;
}

void TSoundEngine::SetOutputFactory(TAudioOutputFactory Factory)
{
    CloseOutput();
    FOutput.reset();
    FFactory = std::move(Factory);
    FProbe = TProbe::Unknown;
}

QString TSoundEngine::OutputName() const { return FOutput ? FOutput->Name() : QString(); }

bool TSoundEngine::Init()
{
    if (!FEvents) {
        FEvents = new QObject;
        FIdleTimer = new QTimer(FEvents);
        FIdleTimer->setInterval(IdleCheckInterval);
        QObject::connect(FIdleTimer, &QTimer::timeout, FEvents, [this] { IdleCheck(); });
        // End reports go to the application's (user-interface) thread.
        if (auto* app = QCoreApplication::instance(); app && FEvents->thread() != app->thread())
            FEvents->moveToThread(app->thread());
    }
    FReady = true;
    FLastError = secOk;
    if (!HasOutputDevice()) {
        FLastError = secNoDevice;
        return false;
    }
    return true;
}

void TSoundEngine::DeInit()
{
    CloseOutput();
    {
        std::lock_guard<std::mutex> g(FLock);
        for (auto& s : FStreams)
            FDone.push_back(std::move(s));
        FStreams.clear();
        FEnded.clear();
        FDeliveryPosted = false;
    }
    Reap();
    FEndHandlers.clear();
    delete FEvents; // drops deliveries still posted to it
    FEvents = nullptr;
    FIdleTimer = nullptr;
    FOutput.reset();
    FProbe = TProbe::Unknown;
    FReady = false;
}

bool TSoundEngine::HasOutputDevice()
{
    if (FOpen || FProbe == TProbe::Yes)
        return true;
    if (FProbe == TProbe::No && FProbeAge.isValid() && FProbeAge.elapsed() < ProbeRetryAfter)
        return false;
    FProbe = Output().HasDevice() ? TProbe::Yes : TProbe::No;
    FProbeAge.start();
    return FProbe == TProbe::Yes;
}

std::unique_ptr<ISoundDecoder> TSoundEngine::OpenFile(const QString& Path)
{
    if (!FReady) {
        FLastError = secInit;
        return nullptr;
    }
    TDecoderError err = TDecoderError::deNone;
    auto d = OpenSoundFile(Path, err);
    switch (err) {
    case TDecoderError::deNone:
        FLastError = secOk;
        break;
    case TDecoderError::deFileOpen:
        FLastError = secFileOpen;
        break;
    case TDecoderError::deFormat:
        FLastError = secFormat;
        break;
    case TDecoderError::deMemory:
        FLastError = secMemory;
        break;
    }
    return d;
}

bool TSoundEngine::OpenOutput()
{
    if (FOpen)
        return true;
    QString error;
    if (!Output().Open([this](float* Out, int Frames) { Render(Out, Frames); }, error)) {
        FProbe = TProbe::No;
        FProbeAge.start();
        return false;
    }
    FOpen = true;
    FProbe = TProbe::Yes;
    FLastBusy.start();
    if (FIdleTimer)
        FIdleTimer->start();
    return true;
}

void TSoundEngine::CloseOutput()
{
    if (FIdleTimer)
        FIdleTimer->stop();
    if (!FOpen)
        return;
    FOutput->Close(); // the output's thread has ended when this returns
    FOpen = false;
}

quint32 TSoundEngine::Play(std::vector<TSource> Sources, int Watched, std::function<void()> OnEnd)
{
    if (!FReady) {
        FLastError = secInit;
        return 0;
    }
    if (Sources.empty()) {
        FLastError = secHandle;
        return 0;
    }
    Reap();
    if (!OpenOutput()) {
        FLastError = secNoDevice;
        return 0;
    }
    auto stream = std::make_unique<TStream>();
    if (++FNextHandle == 0)
        ++FNextHandle;
    stream->Handle = FNextHandle;
    stream->Sources = std::move(Sources);
    stream->Watched = (Watched >= 0 && size_t(Watched) < stream->Sources.size()) ? Watched : -1;
    if (stream->Watched >= 0 && OnEnd)
        FEndHandlers[stream->Handle] = std::move(OnEnd);
    {
        std::lock_guard<std::mutex> g(FLock);
        FStreams.push_back(std::move(stream));
    }
    FLastBusy.start();
    FLastError = secOk;
    return FNextHandle;
}

void TSoundEngine::Stop(quint32 Handle)
{
    FEndHandlers.erase(Handle);
    {
        std::lock_guard<std::mutex> g(FLock);
        auto it
            = std::find_if(FStreams.begin(), FStreams.end(), [Handle](const auto& s) { return s->Handle == Handle; });
        if (it != FStreams.end()) {
            // The output's thread may be reading its files right now: it
            // leaves the stream unheard, and Reap frees it afterwards.
            (*it)->Stopped = true;
            FDone.push_back(std::move(*it));
            FStreams.erase(it);
        }
    }
    Reap();
}

bool TSoundEngine::IsActive(quint32 Handle)
{
    if (Handle == 0)
        return false;
    std::lock_guard<std::mutex> g(FLock);
    return std::any_of(FStreams.begin(), FStreams.end(), [Handle](const auto& s) { return s->Handle == Handle; });
}

int TSoundEngine::StreamCount()
{
    std::lock_guard<std::mutex> g(FLock);
    return int(FStreams.size());
}

void TSoundEngine::Reap()
{
    std::vector<std::unique_ptr<TStream>> done;
    {
        std::lock_guard<std::mutex> g(FLock);
        for (auto it = FDone.begin(); it != FDone.end();) {
            if ((*it)->Reading) {
                ++it; // freed by a later call, when the output's thread is done with it
                continue;
            }
            done.push_back(std::move(*it));
            it = FDone.erase(it);
        }
    }
    // The decoders close their files here, outside the lock.
}

void TSoundEngine::IdleCheck()
{
    if (FOpen && FOutput->IsLost())
        Recover();
    Reap();
    bool idle;
    {
        std::lock_guard<std::mutex> g(FLock);
        idle = FStreams.empty();
    }
    if (!idle)
        FLastBusy.start();
    else if (FLastBusy.elapsed() >= FIdleCloseDelay)
        CloseOutput();
}

void TSoundEngine::Recover()
{
    // The device went away while playing: go on where the streams are on
    // the default device. Without one, the streams end here and their end
    // reports come, so that no one waits for sound that cannot come.
    CloseOutput();
    if (OpenOutput())
        return;
    std::vector<quint32> watched;
    {
        std::lock_guard<std::mutex> g(FLock);
        for (auto& s : FStreams) {
            if (s->Watched >= 0 && s->Current <= size_t(s->Watched))
                watched.push_back(s->Handle);
            FDone.push_back(std::move(s));
        }
        FStreams.clear();
        FEnded.insert(FEnded.end(), watched.begin(), watched.end());
    }
    if (!watched.empty())
        QMetaObject::invokeMethod(
            FEvents, [this] { DeliverEnds(); }, Qt::QueuedConnection);
}

void TSoundEngine::DeliverEnds()
{
    std::vector<quint32> ended;
    {
        std::lock_guard<std::mutex> g(FLock);
        ended.swap(FEnded);
        FDeliveryPosted = false;
    }
    for (quint32 h : ended) {
        // One call per stream; the handler may play, stop or free players.
        auto it = FEndHandlers.find(h);
        if (it == FEndHandlers.end())
            continue;
        auto handler = std::move(it->second);
        FEndHandlers.erase(it);
        if (handler)
            handler();
    }
}

bool TSoundEngine::ReadStream(TStream& S, float* Out, int Frames)
{
    int done = 0;
    while (done < Frames && S.Current < S.Sources.size()) {
        TSource& src = S.Sources[S.Current];
        const int n = src.Decoder->Read(Out + size_t(done) * SoundChannels, Frames - done);
        if (n > 0) {
            done += n;
            S.Rewound = false;
            continue;
        }
        // A looping source starts again, unless it gave nothing at all
        // since its last start (an empty file would loop without end).
        if (src.Loop && !S.Rewound && src.Decoder->Rewind()) {
            S.Rewound = true;
            continue;
        }
        S.Rewound = false;
        if (int(S.Current) == S.Watched)
            S.WatchedEnded = true;
        ++S.Current;
    }
    std::fill(Out + size_t(done) * SoundChannels, Out + size_t(Frames) * SoundChannels, 0.0f);
    return S.Current >= S.Sources.size();
}

void TSoundEngine::Render(float* Out, int Frames)
{
    const size_t samples = size_t(Frames) * SoundChannels;
    std::fill_n(Out, samples, 0.0f);
    {
        std::lock_guard<std::mutex> g(FLock);
        FReading.clear();
        for (auto& s : FStreams) {
            s->Reading = true;
            FReading.push_back(s.get());
        }
    }
    // The files are read without the lock: a slow file (a large one, a
    // network folder) holds up only the sound, never Stop or Play.
    if (FStreamOut.size() < FReading.size() * samples)
        FStreamOut.resize(FReading.size() * samples);
    for (size_t i = 0; i < FReading.size(); ++i)
        FReading[i]->Finished = ReadStream(*FReading[i], FStreamOut.data() + i * samples, Frames);

    std::lock_guard<std::mutex> g(FLock);
    const size_t endedBefore = FEnded.size();
    for (size_t i = 0; i < FReading.size(); ++i) {
        TStream* s = FReading[i];
        s->Reading = false;
        if (s->Stopped)
            continue; // stopped meanwhile: not heard, not reported
        const float* in = FStreamOut.data() + i * samples;
        for (size_t k = 0; k < samples; ++k)
            Out[k] += in[k];
        if (s->WatchedEnded) {
            s->WatchedEnded = false;
            FEnded.push_back(s->Handle);
        }
        if (s->Finished) {
            const auto it = std::find_if(FStreams.begin(), FStreams.end(), [s](const auto& p) { return p.get() == s; });
            if (it != FStreams.end()) {
                FDone.push_back(std::move(*it));
                FStreams.erase(it);
            }
        }
    }
    FReading.clear();
    for (size_t i = 0; i < samples; ++i)
        Out[i] = std::clamp(Out[i], -1.0f, 1.0f);
    FRendered.fetch_add(quint64(Frames), std::memory_order_relaxed);
    if (FEnded.size() > endedBefore && !FDeliveryPosted && FEvents) {
        FDeliveryPosted = true;
        QMetaObject::invokeMethod(
            FEvents, [this] { DeliverEnds(); }, Qt::QueuedConnection);
    }
}
