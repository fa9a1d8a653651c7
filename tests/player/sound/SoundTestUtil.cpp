/*
 * Makes sine tones as WAV or MP3 files, plays the engine's sound by hand and measures which tones
 * came out. A tone is computed once as float samples at amplitude 0.5 and then packed as PCM or
 * encoded with LAME. The manual output shares its TState with the test: Open() stores the render
 * callback there, Pull() calls it on the caller's thread, and Close() drops it. The stereo samples
 * collected this way go to ToneLevel() or Peak(), which read the left channel. Pull() runs no
 * event loop, so queued calls arrive only when WaitFor() or ProcessEvents() is called after it.
 */
#include "SoundTestUtil.h"

#include "TestUtil.h"

#include <lame/lame.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>

namespace SoundTest {

namespace {

std::vector<float> Sine(double Freq, double Seconds, int Rate)
{
    const size_t n = size_t(std::lround(Seconds * Rate));
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = float(0.5 * std::sin(2 * std::numbers::pi * Freq * double(i) / Rate));
    return s;
}

// T fixes how many bytes are written, so callers name it explicitly. The bytes are little-endian
// on any host, as RIFF requires.
template <typename T> void Append(QByteArray& b, T v)
{
    char raw[sizeof(T)];
    qToLittleEndian<T>(v, raw);
    b.append(raw, sizeof(T));
}

} // namespace

QByteArray SineWav(double Freq, double Seconds, int Rate, int Channels, int Bits)
{
    const std::vector<float> s = Sine(Freq, Seconds, Rate);
    const int bytes = std::abs(Bits) / 8;
    QByteArray data;
    for (float v : s) {
        for (int c = 0; c < Channels; ++c) {
            switch (Bits) {
            case 8:
                // 8-bit WAV samples are unsigned with silence at 128, so the 0.5 peaks come out as
                // 192 and 64.
                Append<quint8>(data, quint8(std::lround(v * 127.0) + 128));
                break;
            case 16:
                Append<qint16>(data, qint16(std::lround(v * 32767.0)));
                break;
            case 24: {
                const qint32 x = qint32(std::lround(v * 8388607.0));
                // Lowest byte first: the peak 0.5 becomes 4194304, or 0x400000, and is stored as
                // 00 00 40.
                data.append(char(x & 0xFF)).append(char((x >> 8) & 0xFF)).append(char((x >> 16) & 0xFF));
                break;
            }
            case 32:
                Append<qint32>(data, qint32(std::lround(double(v) * 2147483647.0)));
                break;
            case -32: {
                quint32 raw;
                std::memcpy(&raw, &v, 4);
                Append<quint32>(data, raw);
                break;
            }
            case -64: {
                const double d = v;
                quint64 raw;
                std::memcpy(&raw, &d, 8);
                Append<quint64>(data, raw);
                break;
            }
            }
        }
    }
    QByteArray w("RIFF");
    // The RIFF size counts what follows its own field: WAVE (4), the fmt chunk (8 + 16), the data
    // chunk (8 + samples) and the LIST chunk (8 + 4). A new chunk below has to be added here too.
    Append<quint32>(w, quint32(4 + 8 + 16 + 8 + data.size() + 8 + 4));
    w.append("WAVE");
    // A chunk the reader must step over.
    w.append("LIST");
    Append<quint32>(w, 4);
    w.append("INFO");
    w.append("fmt ");
    Append<quint32>(w, 16);
    // Format 3 is IEEE float, 1 is integer PCM.
    Append<quint16>(w, Bits < 0 ? 3 : 1);
    Append<quint16>(w, quint16(Channels));
    Append<quint32>(w, quint32(Rate));
    Append<quint32>(w, quint32(Rate * Channels * bytes));
    Append<quint16>(w, quint16(Channels * bytes));
    Append<quint16>(w, quint16(std::abs(Bits)));
    w.append("data");
    Append<quint32>(w, quint32(data.size()));
    w.append(data);
    return w;
}

bool WriteSineWav(const QString& Path, double Freq, double Seconds, int Rate, int Channels, int Bits)
{
    return TestUtil::WriteAll(Path, SineWav(Freq, Seconds, Rate, Channels, Bits));
}

bool WriteSineMp3(const QString& Path, double Freq, double Seconds, int Rate, int Channels)
{
    std::vector<float> s = Sine(Freq, Seconds, Rate);
    lame_global_flags* gf = lame_init();
    if (!gf)
        return false;
    lame_set_num_channels(gf, Channels);
    lame_set_in_samplerate(gf, Rate);
    lame_set_out_samplerate(gf, Rate);
    lame_set_mode(gf, Channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(gf, 64);
    lame_set_quality(gf, 7);
    lame_set_bWriteVbrTag(gf, 1); // the encoder delay and padding, for gapless playback
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    // The worst case LAME gives for one call: 1.25 times the samples plus 7200 bytes.
    std::vector<unsigned char> buf(s.size() * 5 / 4 + 7200);
    QByteArray mp3;
    int n = lame_encode_buffer_ieee_float(gf, s.data(), s.data(), int(s.size()), buf.data(), int(buf.size()));
    if (n > 0)
        mp3.append(reinterpret_cast<const char*>(buf.data()), n);
    n = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (n > 0)
        mp3.append(reinterpret_cast<const char*>(buf.data()), n);
    // LAME keeps the first frame free for this tag and knows the padding only after the flush. So
    // the finished tag is fetched last, before lame_close(), and copied over the start of the
    // stream.
    const size_t tag = lame_get_lametag_frame(gf, buf.data(), buf.size());
    if (tag > 0 && tag <= size_t(mp3.size()))
        std::memcpy(mp3.data(), buf.data(), tag);
    lame_close(gf);
    return !mp3.isEmpty() && TestUtil::WriteAll(Path, mp3);
}

double ToneLevel(const std::vector<float>& Stereo, size_t First, size_t Count, double Freq)
{
    // Goertzel on the left channel.
    const double w = 2 * std::numbers::pi * Freq / 44100.0;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    size_t n = 0;
    for (size_t i = First; i < First + Count && 2 * i < Stereo.size(); ++i, ++n) {
        const double s0 = Stereo[2 * i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    if (n == 0)
        return 0;
    // The root of power is about amplitude * n / 2, so for a tone of 0.5 over 2205 frames it is
    // about 551, and the scaling below gives 0.5 back. max() catches a tiny negative value from
    // rounding.
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(n);
}

double Peak(const std::vector<float>& Stereo, size_t First, size_t Count)
{
    double p = 0;
    for (size_t i = First; i < First + Count && 2 * i < Stereo.size(); ++i)
        p = std::max(p, double(std::fabs(Stereo[2 * i])));
    return p;
}

bool TManualOutput::Open(TRender Render, QString& Error)
{
    // Failed attempts count too, so a test can see how often the engine tried.
    ++S->Opens;
    if (S->OpenFails) {
        Error = QStringLiteral("cannot open");
        return false;
    }
    S->Render = std::move(Render);
    S->IsOpen = true;
    S->Lost = false;
    return true;
}

void TManualOutput::Close()
{
    if (!S->IsOpen)
        return;
    ++S->Closes;
    S->IsOpen = false;
    S->Render = nullptr;
}

void Pull(TManualOutput::TState& State, size_t Frames, std::vector<float>* Out)
{
    std::vector<float> buf(2 * 1024);
    while (Frames > 0) {
        // Rendered in blocks of at most 1024 frames: 4410 frames make four full blocks and one of
        // 314.
        const int n = int(std::min<size_t>(Frames, 1024));
        if (State.IsOpen && State.Render)
            State.Render(buf.data(), n);
        else
            std::fill(buf.begin(), buf.end(), 0.0f);
        if (Out)
            Out->insert(Out->end(), buf.begin(), buf.begin() + 2 * n);
        Frames -= size_t(n);
    }
}

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs)
{
    QDeadlineTimer deadline(TimeoutMs);
    // Done() is asked before the deadline, so a condition that already holds succeeds even with a
    // timeout of 0, and one met by the last round of events still counts.
    while (!Done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace SoundTest
