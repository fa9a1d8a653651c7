// Writes the seed corpus of every fuzz target into the folder given on the
// command line (one sub-folder per target), made with the program's own
// writers and the checkout's data folder.
#include "ExerciseObj.h"
#include "LxIni.h"
#include "LxMemIni.h"
#include "PlayerChannel.h"
#include "SettingsObj.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

// Root of the corpus, set from the command line in main before the first Put.
QString Out;

// Creates the target's sub-folder when needed and replaces a seed of the same name, so the program
// can be run again over an existing corpus. A file that cannot be opened is passed over.
void Put(const QString& Target, const QString& Name, const QByteArray& Bytes)
{
    QDir().mkpath(Out + u'/' + Target);
    QFile f(Out + u'/' + Target + u'/' + Name);
    if (f.open(QIODevice::WriteOnly))
        f.write(Bytes);
}

// Works on the common base class, so the same content can be written as INI text and as XML. The
// program's settings go in first, then extra entries on top of them.
void FillSettings(TCustomIniFile& Ini)
{
    TSettings s;
    // The path has a letter outside ASCII, which the text encodings store differently.
    s.SetActivePausePathImg(QStringLiteral("/home/nutzer/Übungen"));
    s.SaveToIni(Ini);
    Ini.WriteString(QStringLiteral("ActivePause"), QStringLiteral("Nacken"), QStringLiteral("1"));
    // The list is stored as a count followed by entries numbered from 0, so count has to match: 2
    // here, for keys 0 and 1.
    Ini.WriteString(QStringLiteral("ActivePause.Order"), QStringLiteral("count"), QStringLiteral("2"));
    Ini.WriteString(QStringLiteral("ActivePause.Order"), QStringLiteral("0"), QStringLiteral("Nacken"));
    Ini.WriteString(QStringLiteral("ActivePause.Order"), QStringLiteral("1"), QStringLiteral("*%41rme"));
    // Values in the shape of a time, a date, a rectangle and a decimal number, all stored as plain
    // strings.
    Ini.WriteString(QStringLiteral("Main"), QStringLiteral("Time"), QStringLiteral("14:30"));
    Ini.WriteString(QStringLiteral("Main"), QStringLiteral("Date"), QStringLiteral("24.12.2026"));
    Ini.WriteString(QStringLiteral("Main"), QStringLiteral("Rect"), QStringLiteral("10,20,300,400"));
    Ini.WriteString(QStringLiteral("Main"), QStringLiteral("Float"), QStringLiteral("3.25"));
}

// The file object serves purely as a serialiser: it is filled in memory and its bytes are taken
// directly, so the encoding is the one thing that differs between calls.
QByteArray IniBytes(TLxIniEncoding Encoding)
{
    TLxMemIniFile mem(QString(), Encoding);
    FillSettings(mem);
    return mem.ToBytes();
}

QByteArray SidecarBytes(const QString& Title)
{
    TLxMemIniFile mem(QString(), TLxIniEncoding::ieUtf16LE);
    mem.WriteString(QStringLiteral("MvdExercise"), QStringLiteral("Caption"), Title);
    mem.WriteString(QStringLiteral("MvdExercise"), QStringLiteral("Category"), QStringLiteral("Nacken"));
    mem.WriteString(QStringLiteral("MvdExercise"), QStringLiteral("Text"), QStringLiteral("<b>Kopf</b> langsam drehen"));
    mem.WriteString(QStringLiteral("MvdExercise"), QStringLiteral("Timer"), QStringLiteral("30"));
    return mem.ToBytes();
}

// One entry of the tree description the folder fuzzer reads.
QByteArray Entry(int Kind, const QByteArray& Name, const QByteArray& Content)
{
    // Layout: one byte kind, one byte name length, the name, two bytes content length, the
    // content. Entry(1, "Nacken", empty) gives 1, 6, the six letters, 0, 0, ten bytes in all. A
    // name may have at most 255 bytes and a content 65535, or the lengths no longer match.
    QByteArray e;
    e.append(char(Kind));
    e.append(char(Name.size()));
    e.append(Name);
    // Low byte first: a content of 300 bytes is written as 0x2C, 0x01.
    e.append(char(Content.size() & 0xff));
    e.append(char((Content.size() >> 8) & 0xff));
    e.append(Content);
    return e;
}

// Builds a complete WAV file, a 44-byte header and a 440 Hz tone that is the same in all channels.
// The sample format is chosen by Bits, with Format deciding just for 32-bit float; a combination
// without a branch keeps the zero bytes the buffer starts with.
QByteArray Wav(int Format, int Channels, int Rate, int Bits, int Frames)
{
    // Bytes per frame over all channels: 16-bit stereo gives 4, 24-bit stereo 6, so 300 frames of
    // the latter take 1800 bytes.
    const int blockAlign = Channels * Bits / 8;
    QByteArray data(Frames * blockAlign, '\0');
    for (int i = 0; i < Frames; ++i) {
        // Half amplitude leaves headroom in every format. Eight-bit samples are unsigned around
        // 128 and so stay between 65 and 191.
        const double v = std::sin(i * 2 * M_PI * 440 / Rate) * 0.5;
        for (int c = 0; c < Channels; ++c) {
            char* p = data.data() + i * blockAlign + c * Bits / 8;
            if (Format == 3 && Bits == 32)
                qToLittleEndian<float>(float(v), p);
            else if (Bits == 16)
                qToLittleEndian<qint16>(qint16(v * 32767), p);
            else if (Bits == 8)
                *p = char(128 + int(v * 127));
            else if (Bits == 24) {
                // There is no three-byte integer type, so the value is scaled to 24 bits and its
                // low three bytes are stored one by one, lowest first. Negative values keep their
                // two's complement form.
                const qint32 s = qint32(v * 8388607);
                p[0] = char(s & 0xff), p[1] = char((s >> 8) & 0xff), p[2] = char((s >> 16) & 0xff);
            }
        }
    }
    QByteArray w("RIFF");
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); w.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); w.append(b, 2); };
    // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36. With 400 frames of 16-bit stereo it is 36 + 1600 = 1636.
    u32(quint32(36 + data.size()));
    w.append("WAVEfmt ");
    // Length of the format chunk's body, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(quint16(Format));
    u16(quint16(Channels));
    u32(quint32(Rate));
    u32(quint32(Rate * blockAlign));
    u16(quint16(blockAlign));
    u16(quint16(Bits));
    w.append("data");
    u32(quint32(data.size()));
    w.append(data);
    return w;
}

// Puts a four-byte length, highest byte first, before the compact JSON. The length counts the JSON
// alone: a text of 12 bytes is preceded by 0, 0, 0, 12 and the frame has 16 bytes.
QByteArray Framed(const QJsonObject& O)
{
    const QByteArray json = QJsonDocument(O).toJson(QJsonDocument::Compact);
    char len[4];
    qToBigEndian<quint32>(quint32(json.size()), len);
    return QByteArray(len, 4) + json;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR DATADIR\n", argv[0]);
        return 2;
    }
    Out = QString::fromLocal8Bit(argv[1]);
    const QString dataDir = QString::fromLocal8Bit(argv[2]);

    // Settings files in the three text formats.
    Put(QStringLiteral("fuzz_ini"), QStringLiteral("utf16.ini"), IniBytes(TLxIniEncoding::ieUtf16LE));
    Put(QStringLiteral("fuzz_ini"), QStringLiteral("ansi.ini"), IniBytes(TLxIniEncoding::ieAnsi));
    // Written out by hand, with the UTF-8 byte order mark in front and CRLF line ends.
    Put(QStringLiteral("fuzz_ini"), QStringLiteral("utf8bom.ini"),
        QByteArray("\xEF\xBB\xBF[Settings]\r\nRandomOrder=1\r\n[Rights]\r\nAllowVitalizer=0\r\n"));
    {
        TLxIni xml(QString(), sifXML);
        // The content is taken through SaveToStream below, so the object must not also save itself
        // when it is destroyed.
        xml.SetSaveAtFree(false);
        FillSettings(xml);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        xml.SaveToStream(b);
        Put(QStringLiteral("fuzz_ini"), QStringLiteral("settings.xml"), b.data());
    }

    // Exercise folders: a sidecar alone, and small trees.
    Put(QStringLiteral("fuzz_sidecar"), QStringLiteral("sidecar.ini"), SidecarBytes(QStringLiteral("Nacken lockern")));
    {
        // Entries are simply joined; a reader finds the next one through the lengths inside each.
        // The images consist of their first few bytes, enough for a name with some content.
        QByteArray tree;
        tree += Entry(1, "Nacken", QByteArray());
        tree += Entry(0, "Nacken.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4));
        tree += Entry(0, "Nacken.ini", SidecarBytes(QStringLiteral("Nacken")));
        tree += Entry(0, "Arme.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
        // The content is a single zero byte, built by count because a string literal would end at
        // that byte.
        tree += Entry(2, "Schleife", QByteArray(1, '\0'));
        tree += Entry(3, "Settings.ini", IniBytes(TLxIniEncoding::ieUtf16LE));
        Put(QStringLiteral("fuzz_sidecar"), QStringLiteral("tree"), tree);
    }

    // Recordings: our own WAV files in the formats the reader knows, the
    // checkout's prompter sounds, and the start of the checkout's MP3 files.
    Put(QStringLiteral("fuzz_wav"), QStringLiteral("s16-stereo.wav"), Wav(1, 2, 44100, 16, 400));
    Put(QStringLiteral("fuzz_wav"), QStringLiteral("u8-mono.wav"), Wav(1, 1, 8000, 8, 400));
    Put(QStringLiteral("fuzz_wav"), QStringLiteral("s24.wav"), Wav(1, 2, 48000, 24, 300));
    Put(QStringLiteral("fuzz_wav"), QStringLiteral("f32.wav"), Wav(3, 1, 22050, 32, 300));
    // The counter both limits the copies to three and numbers them. It also advances for a file
    // that cannot be opened, which leaves a gap in the names. Which three are found depends on the
    // order the file system lists them.
    int n = 0;
    for (QDirIterator it(dataDir, { QStringLiteral("*.wav") }, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext() && n < 3; ++n) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            Put(QStringLiteral("fuzz_wav"), QStringLiteral("data%1.wav").arg(n), f.read(16384));
    }
    // Starts again at 0 so that the MP3 files get their own three places. Reading stops after 8192
    // bytes, which keeps the seeds small and may cut a frame in the middle.
    n = 0;
    for (QDirIterator it(dataDir, { QStringLiteral("*.mp3") }, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext() && n < 3; ++n) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            Put(QStringLiteral("fuzz_mp3"), QStringLiteral("data%1.mp3").arg(n), f.read(8192));
    }

    // Markup.
    Put(QStringLiteral("fuzz_markup"), QStringLiteral("all"),
        QByteArray("<h1>Titel</h1><b>fett</b> <i>kursiv</i> <u>unter</u><br><li>Punkt"
                   "<fs:14>gross</fs><fc:clRed>rot</fc><bc:#00FF00>gruen</bc><fc:$0000FF>x</fc>"
                   "<a:\"https://example.org/\">Link</a> &lt;&gt;&amp;&quot;&nbsp;<h:2>zwei</h><x>"));
    Put(QStringLiteral("fuzz_markup"), QStringLiteral("news"),
        QByteArray("Neu in Version 4.1:<br><li>Mehr Übungen<li>Weniger Speicher<br><a:\"mailto:info@arkwell.de\">Post</a>"));

    // The player's line: the messages either side sends.
    {
        // This exercise is reused below for the reply and for the detail of the diagnostic
        // message.
        TExercise e;
        e.SetID(QStringLiteral("Nacken"));
        e.SetCaption(QStringLiteral("Nacken lockern"));
        e.SetFileName(QStringLiteral("/usr/share/movendo/Data/Nacken.jpg"));
        TSettings s;
        // Exercise and settings go through the protocol's own converters, so the seed has the same
        // fields as a real message.
        QJsonObject show { { QStringLiteral("type"), PlayerProtocol::Show },
            { QStringLiteral("exercise"), PlayerProtocol::ExerciseToJson(e) },
            { QStringLiteral("settings"), PlayerProtocol::SettingsToJson(s) },
            { QStringLiteral("appDir"), QStringLiteral("/usr/bin") } };
        QJsonObject next { { QStringLiteral("type"), PlayerProtocol::Next }, { QStringLiteral("id"), 3 },
            { QStringLiteral("kind"), 1 } };
        QJsonObject hello { { QStringLiteral("type"), PlayerProtocol::Hello }, { QStringLiteral("pid"), 1234 } };
        Put(QStringLiteral("fuzz_player_line"), QStringLiteral("show"), Framed(show));
        // Frames follow each other without a separator; the length prefix is the sole boundary, so
        // this seed leads a reader over several messages in one input.
        Put(QStringLiteral("fuzz_player_line"), QStringLiteral("conversation"),
            Framed(hello) + Framed(next) + Framed(QJsonObject { { QStringLiteral("type"), PlayerProtocol::Shown } })
                + Framed(QJsonObject { { QStringLiteral("type"), PlayerProtocol::Closed } }));
        // Shorthand for messages that carry a type and nothing else.
        auto typed = [](const QString& Type) { return Framed(QJsonObject { { QStringLiteral("type"), Type } }); };
        // What the player hears: a warm-up, the exercise, the answer to its
        // question for a follow-up, the end.
        Put(QStringLiteral("fuzz_player_line"), QStringLiteral("to-player"),
            typed(PlayerProtocol::WarmUp) + Framed(show)
                + Framed(QJsonObject { { QStringLiteral("type"), PlayerProtocol::Reply }, { QStringLiteral("id"), 1 },
                    { QStringLiteral("exercise"), PlayerProtocol::ExerciseToJson(e) } })
                + typed(PlayerProtocol::Quit));
        // Everything else the player says while it shows.
        Put(QStringLiteral("fuzz_player_line"), QStringLiteral("from-player"),
            Framed(hello) + typed(PlayerProtocol::Shown) + typed(PlayerProtocol::Painted) + typed(PlayerProtocol::Alive)
                + Framed(QJsonObject { { QStringLiteral("type"), PlayerProtocol::Music }, { QStringLiteral("id"), 2 } })
                + Framed(QJsonObject { { QStringLiteral("type"), PlayerProtocol::Diag },
                    { QStringLiteral("what"), QStringLiteral("shown") }, { QStringLiteral("detail"), e.Caption() } })
                + Framed(next) + typed(PlayerProtocol::Closed));
    }
    // The version file of the update server.
    Put(QStringLiteral("fuzz_version_file"), QStringLiteral("current"),
        QByteArray("MVD:4.0\r\nMSG\r\n12=2026-12-01|Neue Vitalizer-Musik zum Herunterladen.\r\n"));
    // Two announcements, one well formed and one whose month 13 and day 40 exist in no calendar,
    // so the corpus also holds a date that cannot be parsed.
    Put(QStringLiteral("fuzz_version_file"), QStringLiteral("newer"),
        QByteArray("MVD:4.1|0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\r\n"
                   "XYZ:2.0\r\nMSG\r\n13=2026-12-10|<b>Neu:</b> <a:\"https://www.arkwell.de/\">mehr</a>\r\n"
                   "14=2026-13-40|kaputt\r\n"));
    return 0;
}
