// Measurements of the sound engine on real SDL audio. Run by hand:
//   build/bench/bench_sound
// "loop" and "queues" use SDL's disk driver writing to /dev/null without
// delay, so ten minutes of music take seconds; "rest" uses the dummy driver
// and runs in real time (about 25 s).
#include "LXSoundPlayer.h"
#include "SoundBackEnd.h"
#include "SoundEngine.h"

#include <benchmark/benchmark.h>
#include <lame/lame.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Encodes a sine tone at half amplitude, the same samples on both channels, as a 128 kbit/s MP3.
// The path is handed back so that a call can stand directly where the file name is needed.
QString WriteMp3(const QString& Path, double Freq, double Seconds)
{
    const int rate = 44100;
    std::vector<float> s(size_t(Seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.5 * std::sin(2 * std::numbers::pi * Freq * double(i) / rate));
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, 2);
    lame_set_in_samplerate(gf, rate);
    lame_set_brate(gf, 128);
    lame_init_params(gf);
    // LAME's worst-case output size: 1.25 bytes per sample plus 7200. Twenty seconds are 882000
    // samples, which gives 1109700 bytes. The same buffer then serves the flush and the tag.
    std::vector<unsigned char> buf(s.size() * 5 / 4 + 7200);
    QByteArray mp3;
    int n = lame_encode_buffer_ieee_float(gf, s.data(), s.data(), int(s.size()), buf.data(), int(buf.size()));
    mp3.append(reinterpret_cast<const char*>(buf.data()), n);
    n = lame_encode_flush(gf, buf.data(), int(buf.size()));
    mp3.append(reinterpret_cast<const char*>(buf.data()), n);
    // The tag frame holds totals that are known only after the flush, so it is fetched last and
    // copied over the start of the data, where LAME left a placeholder frame. The minimum keeps
    // the copy inside the encoded bytes.
    const size_t tag = lame_get_lametag_frame(gf, buf.data(), buf.size());
    std::memcpy(mp3.data(), buf.data(), std::min<size_t>(tag, size_t(mp3.size())));
    lame_close(gf);
    QFile f(Path);
    f.open(QIODevice::WriteOnly);
    f.write(mp3);
    return Path;
}

// Resident memory from the kernel's status text: a line "VmRSS:   12345 kB" loses its
// six-character label, is trimmed, and its first word gives 12345. Without such a line the result
// is 0.
double RssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    return 0;
}

// The kernel keeps one directory per thread of the process here, so counting directories counts
// threads.
int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// User and system time of the whole process, audio threads included: 1 s and 250000 µs become 1250
// ms. It is a running total, so callers take differences.
double CpuMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Keeps the event loop turning until Done holds. Done is tested before the deadline, so a
// condition that is already true succeeds at once. The short sleep stops the wait from taking a
// full core; false means the time ran out.
bool Spin(const std::function<bool()>& Done, int TimeoutMs)
{
    QDeadlineTimer deadline(TimeoutMs);
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void FastDisk()
{
    // SDL picks its driver from the environment when audio starts, so this has to run before the
    // player's Init.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    qputenv("SDL_DISKAUDIODELAY", "0");
}

// Ten minutes of a looping 20-second MP3: the file starts again thirty times.
void BM_LoopTenMinutes(benchmark::State& state)
{
    FastDisk();
    QTemporaryDir dir;
    const QString music = WriteMp3(dir.filePath("music.mp3"), 440, 20.0);
    TLXSoundPlayer::Init();
    for (auto _ : state) {
        TLXSoundPlayer player;
        player.SetFileName(music);
        player.SetLoop(true);
        player.Play();
        // The frame counter is read as a difference from this start value. One minute is 60 *
        // 44100 = 2646000 frames.
        const quint64 start = SoundEngine().RenderedFrames();
        const quint64 minute = 60ull * 44100;
        Spin([&] { return SoundEngine().RenderedFrames() - start >= minute; }, 120000);
        const double rssAfterMinute = RssKiB();
        Spin([&] { return SoundEngine().RenderedFrames() - start >= 10 * minute; }, 600000);
        const double rssAfterTen = RssKiB();
        // The results of Spin are not checked; a run that hit its time limit shows up here as a
        // value below 10.
        state.counters["audio_min"] = double(SoundEngine().RenderedFrames() - start) / minute;
        state.counters["rss_1min_KiB"] = rssAfterMinute;
        state.counters["rss_10min_KiB"] = rssAfterTen;
        state.counters["rss_growth_KiB"] = rssAfterTen - rssAfterMinute;
        state.counters["still_playing"] = player.IsPlaying();
        player.Stop();
    }
    TLXSoundPlayer::DeInit();
}
// A single iteration, because one pass already covers the whole ten minutes of audio. Real time is
// reported since the wait sleeps while other threads render.
BENCHMARK(BM_LoopTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThousandQueues(benchmark::State& state)
{
    FastDisk();
    QTemporaryDir dir;
    const QString a = WriteMp3(dir.filePath("Bereit.mp3"), 660, 0.3);
    const QString b = WriteMp3(dir.filePath("Neck.mp3"), 1000, 0.5);
    TLXSoundPlayer::Init();
    for (auto _ : state) {
        TLXSoundPlayer player;
        int ends = 0;
        player.OnEndFile = [&](TLXSoundPlayer*) { ++ends; };
        // One call refills the list with two files, plays it and waits until the end handler has
        // raised the count above its earlier value, or for ten seconds at most.
        auto playOne = [&] {
            const int before = ends;
            player.FilesNames().Clear();
            player.FilesNames().Add(a, false);
            player.FilesNames().Add(b, false);
            player.Play();
            Spin([&] { return ends > before; }, 10000);
        };
        for (int i = 0; i < 20; ++i)
            playOne(); // warm-up: the allocator settles
        const double rssBefore = RssKiB();
        for (int i = 0; i < 1000; ++i)
            playOne();
        const double rssAfter = RssKiB();
        // The 20 warm-up rounds are taken off: 1020 counted ends are reported as 1000.
        state.counters["queues_ended"] = ends - 20;
        state.counters["rss_before_KiB"] = rssBefore;
        state.counters["rss_after_KiB"] = rssAfter;
        state.counters["rss_growth_KiB"] = rssAfter - rssBefore;
        state.counters["streams_left"] = SoundEngine().StreamCount();
        state.counters["handlers_left"] = SoundEngine().PendingEndHandlers();
    }
    TLXSoundPlayer::DeInit();
}
BENCHMARK(BM_ThousandQueues)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of rest: CPU over ten seconds after a sound, with the device
// closed (as the program does) and, for comparison, kept open.
void BM_Rest(benchmark::State& state)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    // The benchmarks share one process, so the zero delay set by FastDisk would otherwise still be
    // in the environment.
    qunsetenv("SDL_DISKAUDIODELAY");
    QTemporaryDir dir;
    const QString a = WriteMp3(dir.filePath("signal.mp3"), 660, 0.2);
    const int threadsBefore = ThreadCount();
    for (auto _ : state) {
        for (bool keepOpen : { false, true }) {
            // One hour is far longer than the ten measured seconds, so the device stays open
            // throughout; with 3000 it closes three seconds into the rest.
            SoundEngine().SetIdleCloseDelay(keepOpen ? 3600000 : 3000);
            TLXSoundPlayer::Init();
            TLXSoundPlayer player;
            player.SetFileName(a);
            player.Play();
            Spin([&] { return !player.IsPlaying(); }, 5000);
            // The closed case starts measuring after the device has gone, so the closing itself is
            // not counted.
            if (!keepOpen)
                Spin([] { return !SoundEngine().IsDeviceOpen(); }, 10000);
            // Idle as the program idles: in its event loop.
            const double cpu0 = CpuMs();
            // A blocking event loop is used instead of Spin, whose wake-up every few milliseconds
            // would itself appear in the CPU figure.
            QEventLoop loop;
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            const double cpu = CpuMs() - cpu0;
            const char* tag = keepOpen ? "open" : "closed";
            state.counters[std::string("cpu_ms_10s_") + tag] = cpu;
            state.counters[std::string("threads_") + tag] = ThreadCount();
            TLXSoundPlayer::DeInit();
        }
    }
    state.counters["threads_without_sound"] = threadsBefore;
    SoundEngine().SetIdleCloseDelay(3000);
}
BENCHMARK(BM_Rest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetSoundBackEnd(&SdlSoundBackEnd()); // linked here, in place of the module
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
