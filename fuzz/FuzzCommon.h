#pragma once
// Shared pieces of the fuzz targets: the Qt application object, quiet Qt
// messages, and a scratch file in memory-backed storage for code that
// reads from a path.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Fuzz {

inline void QuietQt(QtMsgType, const QMessageLogContext&, const QString&) { }

// Call from LLVMFuzzerInitialize. Gui: a QGuiApplication on the offscreen
// platform (fonts), else a QCoreApplication.
inline void InitQt(bool Gui)
{
    static int argc = 1;
    static char name[] = "movendo-fuzz";
    static char* argv[] = { name, nullptr };
    qInstallMessageHandler(QuietQt);
    if (Gui) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static QGuiApplication app(argc, argv);
    } else {
        static QCoreApplication app(argc, argv);
    }
}

// A folder of this process's own below /dev/shm (else the temporary folder).
inline QString ScratchDir()
{
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = base + QStringLiteral("/movendo-fuzz-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

inline QString WriteScratch(const QString& Name, const uint8_t* Data, size_t Size)
{
    const QString path = ScratchDir() + u'/' + Name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(Data), qint64(Size));
    return path;
}

} // namespace Fuzz
