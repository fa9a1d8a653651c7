#include "ExerciseWeb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The largest file a page may load (a video of an exercise fits).
constexpr qint64 MaxServedFileSize = qint64(1) << 30;

void Report(const TWebDiagnostic& Diagnostic, const QString& What, const QString& Detail)
{
    if (Diagnostic)
        Diagnostic(What, Detail);
}

QString FeatureName(QWebEnginePage::Feature Feature)
{
    switch (Feature) {
    case QWebEnginePage::Notifications:
        return QStringLiteral("notifications");
    case QWebEnginePage::Geolocation:
        return QStringLiteral("geolocation");
    case QWebEnginePage::MediaAudioCapture:
        return QStringLiteral("microphone");
    case QWebEnginePage::MediaVideoCapture:
        return QStringLiteral("camera");
    case QWebEnginePage::MediaAudioVideoCapture:
        return QStringLiteral("camera+microphone");
    case QWebEnginePage::MouseLock:
        return QStringLiteral("mouselock");
    case QWebEnginePage::DesktopVideoCapture:
        return QStringLiteral("screen");
    case QWebEnginePage::DesktopAudioVideoCapture:
        return QStringLiteral("screen+audio");
    }
    return QStringLiteral("feature %1").arg(int(Feature));
}

struct TPaintPoll {
    bool Done = false;
    int Tries = 0;
};

// The browser control of the player window.
class TWebExerciseBrowser final : public IExerciseBrowser {
public:
    TWebExerciseBrowser(TExerciseWebEngine* Engine, QWidget* Parent)
        : FEngine(Engine)
        , FView(new QWebEngineView(Parent))
    {
        FView->setObjectName(QStringLiteral("Chrome"));
        auto* page = new TExercisePage(Engine->Profile(), FView, Engine->Diagnostic);
        page->setBackgroundColor(Qt::black);
        FView->setPage(page);
        // No context menu, and the page does not take the keyboard focus
        // from the window's buttons.
        FView->setContextMenuPolicy(Qt::NoContextMenu);
        FView->setFocusPolicy(Qt::NoFocus);
        FView->setAcceptDrops(false);
        QObject::connect(page, &QWebEnginePage::loadFinished, FView, [this](bool Ok) { LoadFinished(Ok); });
    }
    ~TWebExerciseBrowser() override { delete FView; }

    QWidget* Widget() override { return FView; }

    void Load(const QString& FileName) override
    {
        FEngine->Handler()->SetRoot(QFileInfo(FileName).absolutePath());
        FPaintPending = true;
        FView->load(ExerciseUrlForFile(FileName));
    }

    // An empty page of the exercises' own origin, so the engine's page
    // process for it is running when the first exercise comes.
    void WarmUp() { FView->load(ExerciseUrlForFile(QString())); }

private:
    void LoadFinished(bool Ok)
    {
        if (!FPaintPending || FView->url().scheme() != QLatin1String(ExerciseScheme))
            return;
        FPaintPending = false;
        // Two animation frames after the load the page has been drawn. The
        // script runs in a world of its own that the page cannot see.
        QWebEnginePage* page = FView->page();
        page->runJavaScript(QStringLiteral("window.__mvdPainted = 0; requestAnimationFrame(function() { "
                                           "requestAnimationFrame(function() { window.__mvdPainted = 1; }); });"),
            QWebEngineScript::ApplicationWorld);
        // Asked every few milliseconds; answers may come after the timer
        // or the view are gone.
        auto* poll = new QTimer(FView);
        poll->setInterval(5);
        auto state = std::make_shared<TPaintPoll>();
        QPointer<QTimer> guard(poll);
        auto painted = OnPainted;
        QObject::connect(poll, &QTimer::timeout, FView, [guard, state, page, painted] {
            if (state->Done || ++state->Tries > 1000) {
                if (guard)
                    guard->deleteLater();
                return;
            }
            page->runJavaScript(QStringLiteral("window.__mvdPainted === 1"), QWebEngineScript::ApplicationWorld,
                [guard, state, painted](const QVariant& Done) {
                    if (!Done.toBool() || state->Done)
                        return;
                    state->Done = true;
                    if (guard)
                        guard->stop();
                    if (painted && guard)
                        painted();
                });
        });
        poll->start();
        Q_UNUSED(Ok);
    }

    TExerciseWebEngine* FEngine;
    QWebEngineView* FView;
    bool FPaintPending = false;
};

} // namespace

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
    }
    flags += " --proxy-server=socks5://127.0.0.1:9 --proxy-bypass-list=<-loopback>"
             " --webrtc-ip-handling-policy=disable_non_proxied_udp --force-webrtc-ip-handling-policy"
             " --disable-background-networking --no-pings --disable-breakpad";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

    QWebEngineUrlScheme scheme(ExerciseScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // A secure origin of its own (movendo-exercise://exercise), like a web
    // site that consists of the exercise's folder: its pages load their own
    // files and nothing else (web pages cannot load local files; every
    // other address is refused by the interceptor).
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void TExerciseSchemeHandler::SetRoot(const QString& Folder) { FRoot = Folder; }

void TExerciseSchemeHandler::requestStarted(QWebEngineUrlRequestJob* Job)
{
    const QUrl url = Job->requestUrl();
    if (Job->requestMethod() != "GET") {
        Report(OnDiagnostic, QStringLiteral("scheme-denied"), url.toString());
        Job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Only our own pages may load our files.
    const QUrl initiator = Job->initiator();
    if (!initiator.isEmpty() && initiator.scheme() != QLatin1String(ExerciseScheme)) {
        Report(OnDiagnostic, QStringLiteral("scheme-denied"), url.toString());
        Job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (url.path() == QLatin1String("/")) {
        // The empty page the engine is started with.
        auto* blank = new QBuffer(Job);
        blank->setData("<!DOCTYPE html><html><body style=\"background:#000\"></body></html>");
        blank->open(QIODevice::ReadOnly);
        Job->reply("text/html", blank);
        return;
    }
    const QString file = ExerciseFileForUrl(url, FRoot);
    if (file.isEmpty()) {
        Report(OnDiagnostic, QStringLiteral("scheme-notfound"), url.toString());
        Job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* device = new QFile(file, Job);
    if (QFileInfo(file).size() > MaxServedFileSize || !device->open(QIODevice::ReadOnly)) {
        Job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    static const QMimeDatabase mimes;
    const QByteArray mime = mimes.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
    Job->reply(mime, device);
}

void TExerciseInterceptor::interceptRequest(QWebEngineUrlRequestInfo& Info)
{
    const QUrl url = Info.requestUrl();
    const QString scheme = url.scheme();
    // The page's own files, and what it makes in memory.
    if (IsExerciseUrl(url) || scheme == QLatin1String("data") || scheme == QLatin1String("blob")
        || url == QUrl(QStringLiteral("about:blank")))
        return;
    Report(OnDiagnostic, QStringLiteral("request-blocked"), url.toString());
    Info.block(true);
}

TExercisePage::TExercisePage(QWebEngineProfile* Profile, QObject* Parent, TWebDiagnostic Diagnostic)
    : QWebEnginePage(Profile, Parent)
    , FDiagnostic(std::move(Diagnostic))
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl& Origin, QWebEnginePage::Feature Feature) {
            Report(FDiagnostic, QStringLiteral("permission-denied"), FeatureName(Feature));
            setFeaturePermission(Origin, Feature, QWebEnginePage::PermissionDeniedByUser);
        });
    connect(this, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest Request) {
        Report(FDiagnostic, QStringLiteral("fullscreen-refused"), QString());
        Request.reject();
    });
    connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest Request) { Request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
        [this](QWebEngineRegisterProtocolHandlerRequest Request) {
            Report(FDiagnostic, QStringLiteral("protocol-handler-refused"), Request.scheme());
            Request.reject();
        });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this, [this](QWebEngineFileSystemAccessRequest Request) {
        Report(FDiagnostic, QStringLiteral("file-access-refused"), Request.filePath().toString());
        Request.reject();
    });
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& Request) {
        Report(FDiagnostic, QStringLiteral("window-refused"), Request.requestedUrl().toString());
    });
}

bool TExercisePage::acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame)
{
    if (IsExerciseUrl(Url) || Url == QUrl(QStringLiteral("about:blank")))
        return true;
    Report(FDiagnostic, QStringLiteral("navigation-refused"), Url.toString());
    return false;
}

QWebEnginePage* TExercisePage::createWindow(WebWindowType)
{
    Report(FDiagnostic, QStringLiteral("window-refused"), QString());
    return nullptr;
}

QStringList TExercisePage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&)
{
    Report(FDiagnostic, QStringLiteral("file-picker-refused"), QString());
    return {};
}

void TExercisePage::javaScriptAlert(const QUrl&, const QString&) { }

bool TExercisePage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool TExercisePage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

void TExercisePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& Message, int, const QString&)
{
    Report(FDiagnostic, QStringLiteral("console"), Message.left(2000));
}

TExerciseWebEngine::TExerciseWebEngine(TWebDiagnostic ADiagnostic, QObject* Parent)
    : QObject(Parent)
    , Diagnostic(std::move(ADiagnostic))
{
    // No storage name: off the record, nothing reaches the disk.
    FProfile = new QWebEngineProfile(this);
    FProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    FProfile->setSpellCheckEnabled(false);

    FInterceptor = new TExerciseInterceptor(this);
    FInterceptor->OnDiagnostic = Diagnostic;
    FProfile->setUrlRequestInterceptor(FInterceptor);
    FHandler = new TExerciseSchemeHandler(this);
    FHandler->OnDiagnostic = Diagnostic;
    FProfile->installUrlSchemeHandler(ExerciseScheme, FHandler);

    connect(FProfile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* Download) {
        Report(Diagnostic, QStringLiteral("download-refused"), Download->url().toString());
        Download->cancel();
    });

    QWebEngineSettings* s = FProfile->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

TExerciseWebEngine::~TExerciseWebEngine()
{
    // Pages go before their profile.
    FSpare.reset();
}

void TExerciseWebEngine::WarmUp()
{
    if (FSpare)
        return;
    auto browser = std::make_unique<TWebExerciseBrowser>(this, nullptr);
    browser->WarmUp();
    FSpare = std::move(browser);
}

std::unique_ptr<IExerciseBrowser> TExerciseWebEngine::CreateBrowser(QWidget* Parent)
{
    if (FSpare) {
        std::unique_ptr<IExerciseBrowser> b = std::move(FSpare);
        b->Widget()->setParent(Parent);
        return b;
    }
    return std::make_unique<TWebExerciseBrowser>(this, Parent);
}
