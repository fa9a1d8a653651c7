#pragma once
// The browser engine of the player program, set up so that an exercise
// page (which comes from the program's or the user's folders, and may be
// hostile) can show itself and do nothing else:
// - an off-the-record profile: nothing is stored;
// - pages are served by our own URL scheme from the exercise's folder only;
//   every other request (web, local files, other schemes) is refused before
//   it leaves the engine, and the engine's own network goes to a proxy that
//   does not exist;
// - no new windows, downloads, permissions (camera, microphone, location,
//   notifications, clipboard, screen capture), plugins, PDF viewer,
//   navigation on drop, file pickers or script dialogs;
// - no context menu;
// - the engine's sandbox stays on, except for the administrator account
//   (root), where the engine cannot run with it.

#include "ExerciseBrowser.h"
#include "ExerciseUrl.h"
#include "WebEngineModule.h"

#include <QPointer>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <functional>

class QWebEngineProfile;
class QWebEngineView;

// Before the engine starts (once): the registration of the exercise scheme.
void RegisterExerciseScheme();

// After the application object exists, before the engine starts: where OpenGL
// only draws in software, the pages are drawn without it.
void ChooseExerciseWebRendering();

class TExerciseSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // The folder whose files (and those of its sub-folders) are served.
    void SetRoot(const QString& Folder);
    QString Root() const { return FRoot; }
    void requestStarted(QWebEngineUrlRequestJob* Job) override;
    TWebDiagnostic OnDiagnostic;

private:
    QString FRoot;
};

class TExerciseInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& Info) override;
    TWebDiagnostic OnDiagnostic;
};

class TExercisePage : public QWebEnginePage {
    Q_OBJECT
public:
    TExercisePage(QWebEngineProfile* Profile, QObject* Parent, TWebDiagnostic Diagnostic);

    // Sees each console line first; true when the line was the player's
    // own (it is then not reported as the page's).
    std::function<bool(const QString& Message)> OnOwnMessage;

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType Type) override;
    QStringList chooseFiles(FileSelectionMode Mode, const QStringList& OldFiles, const QStringList& Accepted) override;
    void javaScriptAlert(const QUrl& Origin, const QString& Msg) override;
    bool javaScriptConfirm(const QUrl& Origin, const QString& Msg) override;
    bool javaScriptPrompt(const QUrl& Origin, const QString& Msg, const QString& Default, QString* Result) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel Level, const QString& Message, int Line, const QString& Source) override;

private:
    TWebDiagnostic FDiagnostic;
};

// The profile, scheme handler and interceptor the player's pages share.
class TExerciseWebEngine : public QObject, public IExerciseWebEngine {
    Q_OBJECT
public:
    explicit TExerciseWebEngine(TWebDiagnostic Diagnostic = {}, QObject* Parent = nullptr);
    ~TExerciseWebEngine() override;

    QWebEngineProfile* Profile() const { return FProfile; }
    TExerciseSchemeHandler* Handler() const { return FHandler; }

    // A browser control for the player window. The first one was made (and
    // its engine started) in advance.
    std::unique_ptr<IExerciseBrowser> CreateBrowser(QWidget* Parent) override;
    // Makes the first browser control in advance, without a page.
    void Prepare() override;
    // Starts the engine's page process now, so the first page shows fast.
    void WarmUp() override;

    TWebDiagnostic Diagnostic;

private:
    QWebEngineProfile* FProfile = nullptr;
    TExerciseSchemeHandler* FHandler = nullptr;
    TExerciseInterceptor* FInterceptor = nullptr;
    std::unique_ptr<IExerciseBrowser> FSpare; // a TWebExerciseBrowser
    bool FSpareWarm = false; // its empty page is loading or there
};
