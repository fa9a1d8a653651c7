// Walks the program's data directory and checks what the formats require:
// sidecars that the program's INI class reads, recordings and music that
// decode, icons of the right size, pages without remote resources and file
// names that need no escaping.
#include "LxIni.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The build passes the directory in as a macro, so the tests do not depend on the folder they are
// started from.
const QString DataRoot = QStringLiteral(MOVENDO_DATA_DIR);

QString DataDir(const QString& sub) { return DataRoot + QStringLiteral("/Data/") + sub; }

// All files below a folder whose name matches one of the masks.
QStringList FilesIn(const QString& dir, const QStringList& masks)
{
    // A missing folder yields an empty list and no error, so a loop over the result would check
    // nothing; the minimum counts in the tests turn that into a failure.
    QStringList out;
    QDirIterator it(dir, masks, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // The iterator promises no order; sorting makes failures appear in the same order on each
    // machine.
    out.sort();
    return out;
}

bool IsIcon(const QString& path)
{
    // The base name is compared without its last extension, so "301_icon.bmp" and "301_ICON.png"
    // both count as icons.
    return QFileInfo(path).completeBaseName().endsWith(QStringLiteral("_icon"), Qt::CaseInsensitive);
}

// Finds a file's companion in the same folder. Only the last extension is replaced and the suffix
// brings its own dot: "x/301.jpg" with ".ini" gives "x/301.ini", with "_icon.bmp" it gives
// "x/301_icon.bmp".
QString WithSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo fi(path);
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + suffix;
}

// Decoded audio, interleaved 16-bit samples.
struct TPcm {
    long Rate = 0;
    int Channels = 0;
    std::vector<short> Samples;
    // Samples counts the values of all channels together, hence both divisions: 88200 samples in
    // stereo at 44100 Hz are 1 second. A TPcm that was never filled gives 0 instead of dividing by
    // zero.
    double Seconds() const { return Channels && Rate ? double(Samples.size()) / Channels / Rate : 0; }
};

// Appends to pcm.Samples and does not clear it, so callers pass a fresh TPcm for each file. A file
// that decodes to no samples at all also counts as a failure.
bool DecodeMp3(const QString& path, TPcm& pcm, QString& error)
{
    // A static local, so the library is set up once per process, at the first call and before the
    // first handle is made.
    static const bool initialised = [] {
        mpg123_init();
        return true;
    }();
    (void)initialised;
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        error = QStringLiteral("mpg123_new failed");
        return false;
    }
    // Gapless decoding cuts off the silence that the encoder adds at both ends. The loop test
    // needs this, as it compares the very first with the very last sample.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // All output formats are cleared and then only signed 16-bit is allowed, at each rate the
    // library knows. The cast to short in the read loop depends on this; mono and stereo stay as
    // they are in the file.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    bool ok = mpg123_open(mh, QFile::encodeName(path).constData()) == MPG123_OK;
    if (ok) {
        int enc = 0;
        ok = mpg123_getformat(mh, &pcm.Rate, &pcm.Channels, &enc) == MPG123_OK;
        std::vector<unsigned char> buf(65536);
        while (ok) {
            size_t done = 0;
            const int r = mpg123_read(mh, buf.data(), buf.size(), &done);
            // The samples are stored before the result is looked at, because a call can deliver
            // data together with an end or message code. The count is in bytes: a full buffer of
            // 65536 holds 32768 samples.
            const short* s = reinterpret_cast<const short*>(buf.data());
            pcm.Samples.insert(pcm.Samples.end(), s, s + done / sizeof(short));
            if (r == MPG123_DONE)
                break;
            // A message rather than an error: the stream announces its format, so rate and
            // channels are taken again and reading goes on.
            if (r == MPG123_NEW_FORMAT) {
                mpg123_getformat(mh, &pcm.Rate, &pcm.Channels, &enc);
                continue;
            }
            if (r != MPG123_OK) {
                ok = false;
                error = QString::fromUtf8(mpg123_strerror(mh));
            }
        }
        mpg123_close(mh);
    } else {
        // The error text belongs to the handle and has to be copied before the handle is deleted
        // below.
        error = QString::fromUtf8(mpg123_strerror(mh));
    }
    mpg123_delete(mh);
    return ok && !pcm.Samples.empty();
}

// A PCM WAV file: the "fmt " and "data" chunks of the RIFF container.
bool ReadWav(const QString& path, TPcm& pcm, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open");
        return false;
    }
    const QByteArray d = f.readAll();
    // RIFF numbers are little-endian: the bytes 44 AC 00 00 read as 0xAC44, which is 44100. The
    // lambdas check no bounds, so the size tests below have to come before each use.
    auto u16 = [&](qsizetype at) { return quint16(uchar(d[at]) | uchar(d[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at) | quint32(u16(at + 2)) << 16); };
    if (d.size() < 12 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE") {
        error = QStringLiteral("no RIFF WAVE header");
        return false;
    }
    int bits = 0, format = 0;
    qsizetype at = 12;
    // Walks from chunk to chunk, starting behind the 12-byte header. Each turn needs 8 bytes for
    // the chunk's name and length; unknown chunks are skipped.
    while (at + 8 <= d.size()) {
        const QByteArray id = d.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (body + size > d.size()) {
            error = QStringLiteral("chunk runs past the end");
            return false;
        }
        // The last field used, the bits per sample, ends at byte 16 of the chunk, so a shorter one
        // must not be read.
        if (id == "fmt " && size >= 16) {
            format = u16(body);
            pcm.Channels = u16(body + 2);
            pcm.Rate = u32(body + 4);
            bits = u16(body + 14);
        } else if (id == "data") {
            // Format 1 is uncompressed PCM. Both values are still 0 if the data chunk comes before
            // the format chunk, so that order is refused here as well.
            if (format != 1 || bits != 16) {
                error = QStringLiteral("not 16-bit PCM");
                return false;
            }
            const short* s = reinterpret_cast<const short*>(d.constData() + body);
            pcm.Samples.assign(s, s + size / 2);
            return pcm.Channels > 0 && pcm.Rate > 0;
        }
        // Chunks start at even offsets, and the padding byte is not part of the stored size: a
        // body of 5 bytes moves on by 6.
        at = body + size + (size & 1);
    }
    error = QStringLiteral("no data chunk");
    return false;
}

int Peak(const TPcm& pcm)
{
    int peak = 0;
    // Widened to int first, since -32768 has no positive counterpart in 16 bits. The result lies
    // between 0 and 32768, and is 0 without samples.
    for (short s : pcm.Samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

} // namespace

TEST(DataTest, FoldersHoldTheStarterCatalogue)
{
    const QStringList noIcons { QStringLiteral("*.htm") };
    EXPECT_GE(FilesIn(DataDir("Activepause"), { "*.htm", "*.html" }).size(), 14);
    EXPECT_GE(FilesIn(DataDir("Eyerelaxing"), { "*.htm", "*.html" }).size(), 8);
    QStringList pictures = FilesIn(DataDir("Vitalizer"), { "*.png" });
    // An icon saved as PNG would otherwise count as a picture and then fail the size check below.
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(), IsIcon), pictures.end());
    EXPECT_GE(pictures.size(), 5);
    for (const QString& p : pictures) {
        // Asks for the dimensions without decoding the picture. An unreadable file gives an
        // invalid size of -1 by -1, which fails both comparisons.
        const QSize size = QImageReader(p).size();
        EXPECT_GE(size.width(), 1920) << qPrintable(p);
        EXPECT_GE(size.height(), 1080) << qPrintable(p);
    }
    const QStringList tips = FilesIn(DataDir("FitnessTip"), { "*.ini" });
    EXPECT_GE(tips.size(), 4);
    for (const QString& tip : tips)
        for (const char* page : { "301.htm", "302.htm", "303.htm" })
            EXPECT_TRUE(QFileInfo::exists(QFileInfo(tip).path() + QLatin1Char('/') + QLatin1String(page)))
                << qPrintable(tip) << " lacks " << page;
    EXPECT_GE(FilesIn(DataDir("Music"), { "*.mp3", "*.wav" }).size(), 4);
    EXPECT_TRUE(QFileInfo::exists(DataDir("Audio/Bereit.mp3")));
}

// Every entry the catalogue loader finds gets its title, category and text
// from a sidecar in the program's own format (UTF-16 with byte-order mark).
TEST(DataTest, EveryMediaFileHasAReadableSidecar)
{
    struct TFolder {
        const char* Name;
        QStringList Masks;
    };
    const QList<TFolder> folders {
        { "Activepause", { "*.bmp", "*.jpg", "*.png", "*.swf", "*.htm", "*.html" } },
        { "Eyerelaxing", { "*.bmp", "*.jpg", "*.png", "*.swf", "*.htm", "*.html" } },
        { "Vitalizer", { "*.bmp", "*.jpg", "*.png" } },
        { "Music", { "*.mp3", "*.wav" } },
    };
    // Fitness tips are listed by the sidecars themselves. For the other folders the sidecar's path
    // is derived from each media file, and whether it exists is checked only in the loop further
    // down.
    QStringList sidecars = FilesIn(DataDir("FitnessTip"), { "*.ini" });
    for (const TFolder& folder : folders) {
        for (const QString& media : FilesIn(DataDir(QLatin1String(folder.Name)), folder.Masks)) {
            if (IsIcon(media))
                continue;
            sidecars << WithSuffix(media, QStringLiteral(".ini"));
        }
    }
    ASSERT_GT(sidecars.size(), 30);
    for (const QString& path : sidecars) {
        SCOPED_TRACE(qPrintable(path));
        ASSERT_TRUE(QFileInfo::exists(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Checked on the raw bytes, because text that has already been decoded would no longer
        // show whether the mark was there.
        EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xFE", 2)) << "no UTF-16LE byte-order mark";
        f.close();
        TLxIni ini(path);
        ini.SetSaveAtFree(false);
        ASSERT_TRUE(ini.SectionExists(QStringLiteral("MvdExercise")));
        // A missing key falls back to the empty default and so fails just like a value made of
        // blanks.
        for (const char* key : { "Title", "Category", "Text" })
            EXPECT_FALSE(
                ini.ReadString(QStringLiteral("MvdExercise"), QLatin1String(key), QString()).trimmed().isEmpty())
                << key << " is empty";
        // The key may be left out, as the default "0" passes; a value such as "yes" does not.
        const QString timer
            = ini.ReadString(QStringLiteral("MvdExercise"), QStringLiteral("Timer"), QStringLiteral("0"));
        EXPECT_TRUE(timer == QLatin1String("0") || timer == QLatin1String("1")) << qPrintable(timer);
    }
}

// A sidecar without a page would become an exercise without content.
TEST(DataTest, ExerciseSidecarsHaveTheirPageIconAndRecording)
{
    // Goes the opposite way to the test above, from the sidecar to its files, so a sidecar left
    // behind after its page was deleted is found too.
    for (const char* name : { "Activepause", "Eyerelaxing" }) {
        for (const QString& ini : FilesIn(DataDir(QLatin1String(name)), { "*.ini" })) {
            SCOPED_TRACE(qPrintable(ini));
            EXPECT_TRUE(QFileInfo::exists(WithSuffix(ini, QStringLiteral(".htm"))));
            EXPECT_TRUE(QFileInfo::exists(WithSuffix(ini, QStringLiteral("_icon.bmp"))));
            EXPECT_TRUE(QFileInfo::exists(WithSuffix(ini, QStringLiteral(".mp3"))));
        }
    }
}

TEST(DataTest, IconsAreSmallBitmaps)
{
    // The mask leaves the extension open on purpose: an icon of another type must be listed for
    // the suffix check below to report it.
    const QStringList icons = FilesIn(DataRoot + QStringLiteral("/Data"), { "*_icon.*" });
    // The terms are the minimum counts that the catalogue test sets for Activepause, Eyerelaxing
    // and Vitalizer, 27 in all. Raise them together.
    ASSERT_GE(icons.size(), 14 + 8 + 5);
    for (const QString& icon : icons) {
        SCOPED_TRACE(qPrintable(icon));
        EXPECT_TRUE(icon.endsWith(QStringLiteral(".bmp")));
        QImageReader reader(icon);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
        EXPECT_LE(image.width(), 58);
        EXPECT_LE(image.height(), 58);
        EXPECT_GE(image.width(), 16);
    }
}

TEST(DataTest, RecordingsDecode)
{
    QStringList recordings = FilesIn(DataRoot + QStringLiteral("/Data"), { "*.mp3" });
    // Music has length limits of its own, from 60 to 180 seconds, in the loop test below.
    recordings.erase(std::remove_if(recordings.begin(), recordings.end(),
                         [](const QString& p) { return p.contains(QStringLiteral("/Music/")); }),
        recordings.end());
    ASSERT_GE(recordings.size(), 14 + 8 + 4 + 1);
    for (const QString& path : recordings) {
        SCOPED_TRACE(qPrintable(path));
        TPcm pcm;
        QString error;
        ASSERT_TRUE(DecodeMp3(path, pcm, error)) << qPrintable(error);
        EXPECT_GT(pcm.Seconds(), 1.5);
        EXPECT_LT(pcm.Seconds(), 180);
        // About 9 percent of full scale; one louder sample is enough to pass.
        EXPECT_GT(Peak(pcm), 3000) << "nearly silent";
    }
}

// Music loops: 1 to 3 minutes, and the jump from the last sample back to the
// first is no larger than the largest step inside the music, so the loop
// plays on without a click.
TEST(DataTest, MusicLoopsWithoutClick)
{
    const QStringList music = FilesIn(DataDir("Music"), { "*.mp3" });
    ASSERT_GE(music.size(), 4);
    for (const QString& path : music) {
        SCOPED_TRACE(qPrintable(path));
        TPcm pcm;
        QString error;
        ASSERT_TRUE(DecodeMp3(path, pcm, error)) << qPrintable(error);
        EXPECT_GE(pcm.Seconds(), 60);
        EXPECT_LE(pcm.Seconds(), 180);
        const int ch = pcm.Channels;
        // A frame holds one sample per channel, and channel c of frame i lies at i * ch + c. In
        // stereo the left channel is at 0, 2, 4 and the right one at 1, 3, 5.
        const size_t frames = pcm.Samples.size() / ch;
        for (int c = 0; c < ch; ++c) {
            int largestStep = 0;
            // The largest jump between neighbouring samples of the same channel is the yardstick.
            // The subtraction is done in int, so even a step from -32768 to 32767 does not
            // overflow.
            for (size_t i = 1; i < frames; ++i)
                largestStep = std::max(largestStep, std::abs(pcm.Samples[i * ch + c] - pcm.Samples[(i - 1) * ch + c]));
            // With a last sample of 1200 and a first of 1000 the seam is 200, which passes if the
            // music itself somewhere steps by 200 or more.
            const int seam = std::abs(pcm.Samples[c] - pcm.Samples[(frames - 1) * ch + c]);
            EXPECT_LE(seam, largestStep) << "channel " << c;
            // The start is not silence: the loop is folded, it does not fade in.
            int startPeak = 0;
            // A tenth of a second, 4410 frames at 44100 Hz, or the whole piece if it is shorter.
            for (size_t i = 0; i < std::min<size_t>(frames, pcm.Rate / 10); ++i)
                startPeak = std::max(startPeak, std::abs(int(pcm.Samples[i * ch + c])));
            EXPECT_GT(startPeak, 200) << "channel " << c;
        }
    }
}

TEST(DataTest, PrompterSoundsAreShortWavFiles)
{
    for (int i = 1; i <= 3; ++i) {
        const QString path = DataDir(QStringLiteral("Prompter/%1.wav").arg(i));
        SCOPED_TRACE(qPrintable(path));
        TPcm pcm;
        QString error;
        ASSERT_TRUE(ReadWav(path, pcm, error)) << qPrintable(error);
        EXPECT_LT(pcm.Seconds(), 2.0);
        EXPECT_GT(pcm.Seconds(), 0.3);
        EXPECT_GT(Peak(pcm), 8000);
        // A peak of 32767 or 32768 touches the end of the 16-bit range and is taken as clipping.
        EXPECT_LT(Peak(pcm), 32767) << "clipped";
    }
}

// Pages are shown offline and must not reach out: no web addresses, no
// stylesheets or fonts from elsewhere.
TEST(DataTest, PagesLoadNoRemoteResources)
{
    // Searches from the root and not just its Data folder, so pages and styles kept beside it are
    // checked too.
    QStringList pages = FilesIn(DataRoot, { "*.htm", "*.html", "*.css", "*.svg" });
    ASSERT_GE(pages.size(), 14 + 8 + 12 + 1);
    // Matches a web scheme anywhere, even in visible text or a link, then src or href starting
    // with "//", which borrows the page's scheme, then any @import. In url() a reference within
    // the page such as url(#a) passes, while url(a.png) is reported although it is local.
    static const QRegularExpression remote(QStringLiteral("https?:|ftp:|(src|href)\\s*=\\s*[\"']?//|@import|"
                                                          "url\\(\\s*[\"']?(?!#)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& path : pages) {
        SCOPED_TRACE(qPrintable(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder does its work when the result is converted to a string, so hasError() means
        // something only after this line.
        const QString text = utf8(bytes);
        EXPECT_FALSE(utf8.hasError()) << "not UTF-8";
        // The SVG namespace name is an identifier, not an address that is loaded.
        QString checked = text;
        checked.remove(QStringLiteral("http://www.w3.org/2000/svg"));
        const QRegularExpressionMatch m = remote.match(checked);
        // Shows 100 characters around the hit: one at position 200 prints from 160 on, one at
        // position 10 from the start of the page.
        EXPECT_FALSE(m.hasMatch()) << qPrintable(checked.mid(std::max<qsizetype>(0, m.capturedStart() - 40), 100));
    }
}

TEST(DataTest, FileNamesNeedNoEscapingAndTheDirectoryStaysSmall)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    qint64 total = 0;
    int count = 0;
    // Does not use FilesIn, because folder names and hidden entries have to pass the name check
    // too. Only files add to the size and the count.
    QDirIterator it(
        DataRoot, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        EXPECT_TRUE(plain.match(fi.fileName()).hasMatch()) << qPrintable(fi.filePath());
        if (fi.isFile()) {
            total += fi.size();
            ++count;
        }
    }
    // Proves that the walk found the real directory; an empty one would meet the size limit of 40
    // MiB without effort.
    EXPECT_GT(count, 100);
    EXPECT_LT(total, 40LL * 1024 * 1024);
}
