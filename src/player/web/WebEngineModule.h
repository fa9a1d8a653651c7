#pragma once
// The player program's way to the browser engine. The engine (Qt WebEngine
// with Qt Quick, QML and the rest it brings) lives in the module
// "movendo-web" beside the player program, loaded with the first page: a
// picture, a vitalizer or an exercise without content never maps it, and
// the program starts faster without its libraries to relocate.

#include "ExerciseBrowser.h"

#include <QDir>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Reports of what a page tried and was refused (for diagnostics).
using TWebDiagnostic = std::function<void(const QString& What, const QString& Detail)>;

// The profile, scheme handler and interceptor the player's pages share.
class IExerciseWebEngine {
public:
    virtual ~IExerciseWebEngine() = default;
    // A browser control for the player window. The first one was made (and
    // its engine started) in advance.
    virtual std::unique_ptr<IExerciseBrowser> CreateBrowser(QWidget* Parent) = 0;
    // Makes the first browser control in advance, without a page yet (its
    // page process does not run).
    virtual void Prepare() = 0;
    // Starts the engine's page process now, so the first page shows fast.
    virtual void WarmUp() = 0;
};

// Whether the computer has a graphics driver, which shows as a render node
// (or at least a card); without one, OpenGL would only be a software
// rasteriser.
inline bool HasGraphicsDevice()
{
#ifdef Q_OS_LINUX
    return !QDir(QStringLiteral("/dev/dri")).entryList({ QStringLiteral("renderD*"), QStringLiteral("card*") },
        QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
#else
    return true;
#endif
}

// Before the application object exists: the engine's switches and the
// sandbox decision (environment only; the engine itself is not loaded).
void PrepareExerciseWebEngine();

// Loads the module and starts the engine (once per process); null when the
// module is missing or broken (the page's place then stays black).
std::unique_ptr<IExerciseWebEngine> LoadExerciseWebEngine(const TWebDiagnostic& Diagnostic);

// The module's entry: a function of this type under this name.
using TCreateExerciseWebEngine = IExerciseWebEngine* (*)(const TWebDiagnostic* Diagnostic);
inline constexpr char ExerciseWebEngineEntry[] = "MovendoCreateExerciseWebEngine";
