#include "WebEngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

void PrepareExerciseWebEngine()
{
    // The engine's own network (whatever slips past the interceptor) goes
    // to a proxy that does not exist, loopback included; WebRTC sends
    // nothing outside that proxy.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
#ifdef Q_OS_UNIX
    const bool root = geteuid() == 0;
#else
    const bool root = false;
#endif
    if (!root) {
        // The sandbox stays on wherever it can run.
        flags.replace("--no-sandbox", "");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    } else {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Without the sandbox the engine's zygotes only prepare the one
        // page's process in advance: it is started directly, and the two
        // processes that would wait for it (about 12 MB) are not.
        if (!flags.contains("--no-zygote"))
            flags += " --no-zygote";
    }
    flags += " --proxy-server=socks5://127.0.0.1:9 --proxy-bypass-list=<-loopback>"
             " --webrtc-ip-handling-policy=disable_non_proxied_udp --force-webrtc-ip-handling-policy"
             " --disable-background-networking --no-pings --disable-breakpad";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    // Without any graphics driver (a virtual machine, a remote desktop)
    // OpenGL would only be a software rasteriser: pages are then drawn by
    // the engine's own software compositing, and Qt makes no OpenGL context
    // at all (the rasteriser alone costs the player some 35 MB).
    if (!HasGraphicsDevice() && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The engine is loaded after the application object exists; the
    // OpenGL contexts it shares with the window's are set up now.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::unique_ptr<IExerciseWebEngine> LoadExerciseWebEngine(const TWebDiagnostic& Diagnostic)
{
    static TCreateExerciseWebEngine create = [] () -> TCreateExerciseWebEngine {
        const QString dir = QCoreApplication::applicationDirPath();
        for (const QString& path : { QDir(dir).filePath(QStringLiteral("movendo-web")),
                 QDir(dir).filePath(QStringLiteral("../lib/movendo/movendo-web")) }) {
            // Stays loaded for the rest of the process, as the engine does.
            auto* lib = new QLibrary(path);
            if (lib->load()) {
                if (auto entry = reinterpret_cast<TCreateExerciseWebEngine>(lib->resolve(ExerciseWebEngineEntry)))
                    return entry;
                qWarning("%s is not the web module of this program", qPrintable(lib->fileName()));
                lib->unload();
            } else if (QFileInfo::exists(lib->fileName())) {
                qWarning("%s", qPrintable(lib->errorString()));
            }
            delete lib;
        }
        qWarning("The web module movendo-web was not found beside the player: pages are not shown");
        return nullptr;
    }();
    return std::unique_ptr<IExerciseWebEngine>(create ? create(&Diagnostic) : nullptr);
}
