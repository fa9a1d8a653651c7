// Exercise folders: a sidecar file on its own, then a whole folder tree
// built from the input and loaded as a catalogue folder with its settings.
//
// Tree description: a sequence of entries, each
//   1 byte  kind (low 2 bits: 0 file, 1 folder, 2 link to an earlier entry,
//           3 the settings file)
//   1 byte  name length n, n bytes name (reduced to a safe name)
//   2 bytes content length m (little-endian, at most 64 KiB), m bytes content
#include "ExerciseObj.h"
#include "FuzzCommon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitQt(true); // the vitalizers' icons are pictures
    return 0;
}

namespace {

QString SafeName(const QByteArray& Raw)
{
    QString n = QString::fromUtf8(Raw);
    n.replace(u'/', u'_');
    n.replace(QChar(0), u'_');
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        n = QStringLiteral("x") + n;
    return n.left(64);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // 1. The sidecar reader alone.
    {
        const QString path = Fuzz::WriteScratch(QStringLiteral("single.ini"), Data, Size);
        TExercise e;
        e.LoadFromFile(path, QStringLiteral("Allgemein"));
    }

    // 2. A tree.
    const QString root = Fuzz::ScratchDir() + QStringLiteral("/tree");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    QStringList made { root };
    QString settings;
    size_t i = 0;
    int entries = 0;
    while (i + 2 <= Size && entries++ < 64) {
        const int kind = Data[i] & 3;
        const size_t nameLen = Data[i + 1];
        i += 2;
        if (i + nameLen + 2 > Size)
            break;
        const QString name = SafeName(QByteArray(reinterpret_cast<const char*>(Data + i), qsizetype(nameLen)));
        i += nameLen;
        const size_t len = std::min<size_t>(Data[i] | (Data[i + 1] << 8), Size - i - 2);
        i += 2;
        const QByteArray content(reinterpret_cast<const char*>(Data + i), qsizetype(len));
        i += len;
        // The parent: one of the folders made so far, picked by the name's length.
        const QString parent = made.at(int(nameLen % made.size()));
        const QString path = parent + u'/' + name;
        switch (kind) {
        case 0: {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(content);
            break;
        }
        case 1:
            if (QDir().mkpath(path))
                made << path;
            break;
        case 2:
            QFile::link(made.at(int(len % made.size())), path);
            break;
        case 3: {
            settings = Fuzz::ScratchDir() + QStringLiteral("/Settings.ini");
            QFile f(settings);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(content);
            break;
        }
        }
    }
    TExerciseList list;
    list.LoadFromDir(root, QStringLiteral("*.jpg;*.png;*.gif;*.htm;*.html"), QStringLiteral("Allgemein"), settings,
        QStringLiteral("ActivePause"), TExerciseType::etActivePause, true);
    TExerciseList vitalizers;
    vitalizers.LoadFromDir(root, QStringLiteral("*.jpg;*.png"), QStringLiteral("Vitalizer"), settings,
        QStringLiteral("Vitalizer"), TExerciseType::etVitalizer, false);
    for (int n = 0; n < list.Count() * 2 + 1; ++n)
        list.GetNextExerciseIndex();
    if (!settings.isEmpty())
        QFile::remove(settings);
    return 0;
}
