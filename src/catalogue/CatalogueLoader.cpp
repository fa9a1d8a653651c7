/*
 * Fills the catalogue's lists from disk and draws the pictures for the vitalizer list. The loading
 * overloads all end in the one that takes an open settings file, which empties the lists and then
 * adds the program's and the user's folders. A list picture takes two steps: the icon is composed
 * on an opaque mask colour, then that colour is made transparent.
 */
#include "CatalogueLoader.h"

#include "LXUtil.h"
#include "LxIni.h"
#include "LxPictureFile.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {

QString S(const char16_t* Text) { return QString::fromUtf16(Text); }

} // namespace

void TCatalogue::LoadExercises(const TSettings& Settings, const QString& IniName, const QString& ProgramDir)
{
    TLxIni ini(IniName);
    // Loading only reads, so this temporary object must not write the file back when it is
    // destroyed.
    ini.SetSaveAtFree(false);
    LoadExercises(Settings, ini, ProgramDir);
}

void TCatalogue::LoadExercises(const TSettings& Settings, TCustomIniFile& ini, const QString& ProgramDir)
{
    const QString exercise = S(EXERCISE_MASKS);
    const QString program = S(CATEGORY_PROGRAM);
    const QString user = S(CATEGORY_USER);
    auto data = [&](const char* Sub) { return ConcatPath(ProgramDir, QString::fromLatin1(Sub), false); };
    ActivePause.Clear();
    ActivePause.LoadFromDir(
        data("Data/Activepause"), exercise, program, ini, QStringLiteral("ActivePause"), etActivePause, false);
    // LoadFromDir appends entries but rebuilds the queue from ini on each call, dropping IDs not
    // yet in the list. Queued IDs from the user's folder vanish in the first call and return in
    // this one, which sees the entries of both folders.
    if (Settings.ActivePausePathImgEnabled())
        ActivePause.LoadFromDir(
            Settings.ActivePausePathImg(), exercise, user, ini, QStringLiteral("ActivePause"), etActivePause, true);

    EyeRelaxing.Clear();
    EyeRelaxing.LoadFromDir(
        data("Data/Eyerelaxing"), exercise, program, ini, QStringLiteral("EyeRelaxing"), etEyeRelaxing, false);
    if (Settings.EyeRelaxingPathImgEnabled())
        EyeRelaxing.LoadFromDir(
            Settings.EyeRelaxingPathImg(), exercise, user, ini, QStringLiteral("EyeRelaxing"), etEyeRelaxing, true);

    Vitalizer.Clear();
    // Without *.ini in the masks, a sidecar that has no picture makes no entry here.
    Vitalizer.LoadFromDir(
        data("Data/Vitalizer"), S(VITALIZER_MASKS), program, ini, QStringLiteral("Vitalizer"), etVitalizer, false);
    if (Settings.VitalizerPathImgEnabled())
        Vitalizer.LoadFromDir(
            Settings.VitalizerPathImg(), S(VITALIZER_MASKS), user, ini, QStringLiteral("Vitalizer"), etVitalizer, true);

    FitnessTip.Clear();
    FitnessTip.LoadFromDir(
        data("Data/FitnessTip"), S(FITNESS_TIP_MASKS), program, ini, QStringLiteral("FitnessTip"), etFitnessTip, false);

    // The music lists keep no selection and no queue between loads.
    VitalizerSound.Clear();
    // Clear leaves the queue alone, and with music switched off no LoadFromDir call would reset
    // it.
    VitalizerSound.Order().clear();
    ExerciseSound.Clear();
    ExerciseSound.Order().clear();
    if (Settings.AllowBackgroundMusic()) {
        // The empty file name gives an empty configuration, in which a missing selection flag
        // reads as true.
        VitalizerSound.LoadFromDir(data("Data/Music"), S(MUSIC_MASKS), program, QString(), QString(), etSound, false);
        if (Settings.VitalizerPathMusicEnabled())
            VitalizerSound.LoadFromDir(
                Settings.VitalizerPathMusic(), S(MUSIC_MASKS), user, QString(), QString(), etSound, true);
        if (Settings.ExercisePathMusicEnabled())
            ExerciseSound.LoadFromDir(
                Settings.ExercisePathMusic(), S(MUSIC_MASKS), user, QString(), QString(), etSound, true);
    }
}

void TCatalogue::LoadExercises(const TSettings& Settings) { LoadExercises(Settings, GetIniName(), AppDir()); }

QImage ComposeVitalizerIcon(const TExercise& Exercise, const QImage& DefaultIcon)
{
    QImage out(VITALIZER_ICON_SIZE, VITALIZER_ICON_SIZE, QImage::Format_ARGB32);
    out.fill(VITALIZER_ICON_MASK);
    QImage picture;
    if (!Exercise.IconFile().isEmpty() && QFileInfo(Exercise.IconFile()).isFile())
        picture = ReadPictureFile(Exercise.IconFile());
    // An icon that cannot be read as a picture counts as missing.
    if (picture.isNull())
        picture = DefaultIcon;
    // The default 32 x 32 picture lands at (58 - 32) / 2 = 13 pixels from the left and top.
    if (!picture.isNull()) {
        QPainter p(&out);
        // Integer division rounds towards zero: a larger picture is cut evenly.
        p.drawImage((out.width() - picture.width()) / 2, (out.height() - picture.height()) / 2, picture);
    }
    return out;
}

// The comparison ignores alpha but needs the exact colour, so fuchsia pixels of the icon itself
// turn transparent too.
QImage MaskVitalizerIcon(const QImage& Composed)
{
    // The loop below casts rows to QRgb, which needs 32 bits per pixel. Composed itself stays
    // unchanged.
    QImage out = Composed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (VITALIZER_ICON_MASK & 0x00FFFFFF))
                line[x] = 0;
    }
    return out;
}

QImage DefaultVitalizerIcon()
{
    // A rising sun over a calm sea, opaque so that no edge blends with the
    // mask colour.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(QColor(0xD6, 0xEA, 0xF8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xA6, 0x23));
    // The disc spans y 6 to 24. The sea, drawn later, covers it from about y 20 down, so the order
    // matters.
    p.drawEllipse(QRectF(7, 6, 18, 18));
    p.setBrush(QColor(0x2E, 0x86, 0xC1));
    QPainterPath sea;
    sea.moveTo(0, 20);
    sea.cubicTo(8, 17, 24, 23, 32, 20);
    sea.lineTo(32, 32);
    sea.lineTo(0, 32);
    sea.closeSubpath();
    p.drawPath(sea);
    return img;
}
