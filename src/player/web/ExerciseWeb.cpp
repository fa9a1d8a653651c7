#include "ExerciseWeb.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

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

// How long a page may take to say it has been drawn before the player
// reports what it knows and asks the page once more.
constexpr int PaintDeadlineMs = 2500;

// A secret of this browser that the pages never see: the script in the
// player's own world signs its report with it.
QString NewToken()
{
    QString t = QStringLiteral("mvd-");
    for (int i = 0; i < 4; ++i)
        t += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return t;
}

// The browser control of the player window.
class TWebExerciseBrowser final : public IExerciseBrowser {
public:
    TWebExerciseBrowser(TExerciseWebEngine* Engine, QWidget* Parent)
        : FEngine(Engine)
        , FView(new QWebEngineView(Parent))
        , FToken(NewToken())
    {
        FView->setObjectName(QStringLiteral("Chrome"));
        FPage = new TExercisePage(Engine->Profile(), FView, Engine->Diagnostic);
        FPage->setBackgroundColor(Qt::black);
        FPage->OnOwnMessage = [this](const QString& Message) { return OwnMessage(Message); };
        FView->setPage(FPage);
        // No context menu, and the page does not take the keyboard focus
        // from the window's buttons.
        FView->setContextMenuPolicy(Qt::NoContextMenu);
        FView->setFocusPolicy(Qt::NoFocus);
        FView->setAcceptDrops(false);
        QObject::connect(FPage, &QWebEnginePage::loadFinished, FView, [this](bool Ok) {
            FLoadState = Ok ? QStringLiteral("loaded") : QStringLiteral("load failed");
        });
        QObject::connect(FPage, &QWebEnginePage::loadProgress, FView, [this](int Percent) {
            if (FLoadState.isEmpty() || FLoadState.startsWith(QLatin1String("loading")))
                FLoadState = QStringLiteral("loading %1 %").arg(Percent);
        });
        FDeadline = new QTimer(FView);
        FDeadline->setSingleShot(true);
        QObject::connect(FDeadline, &QTimer::timeout, FView, [this] { DeadlinePassed(); });
        InstallPaintScript();
    }
    ~TWebExerciseBrowser() override { delete FView; }

    QWidget* Widget() override { return FView; }

    void Load(const QString& FileName) override
    {
        FEngine->Handler()->SetRoot(QFileInfo(FileName).absolutePath());
        FLoadUrl = ExerciseUrlForFile(FileName);
        FLoadState.clear();
        FPaintedReported = false;
        FAsked = false;
        FView->load(FLoadUrl);
        FLoadTimer.start();
        FDeadline->start(PaintDeadlineMs);
    }

    // An empty page of the exercises' own origin, so the engine's page
    // process for it is running when the first exercise comes.
    void WarmUp() { FView->load(ExerciseUrlForFile(QString())); }

private:
    // A script in the player's own world, which the page can neither see
    // nor change: when the document is there it tells the page's background
    // colour, and two animation frames after the page has loaded (it has
    // been drawn then) it says so. Both go to the console, signed with the
    // token and naming the page they belong to. Installed once, before the
    // first page, so that no page can come without it.
    QString PaintScript() const
    {
        return QStringLiteral("(function() {"
                              "  var say = function(what, value) {"
                              "    console.log('%1' + JSON.stringify({ what: what, value: value, href: location.href }));"
                              "  };"
                              "  var colour = function(e) {"
                              "    return e ? getComputedStyle(e).backgroundColor : '';"
                              "  };"
                              "  var bg = colour(document.documentElement);"
                              "  if (!bg || bg === 'transparent' || bg === 'rgba(0, 0, 0, 0)')"
                              "    bg = colour(document.body);"
                              "  say('background', bg);"
                              "  var report = function() {"
                              "    requestAnimationFrame(function() { requestAnimationFrame(function() {"
                              "      say('painted', ''); }); });"
                              "  };"
                              "  if (document.readyState === 'complete') report();"
                              "  else window.addEventListener('load', report, { once: true });"
                              "})();")
            .arg(FToken);
    }

    void InstallPaintScript()
    {
        QWebEngineScript script;
        script.setName(QStringLiteral("mvd-painted"));
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(PaintScript());
        FPage->scripts().insert(script);
    }

    // A console line of the player's own script (true), or one of the page.
    bool OwnMessage(const QString& Message)
    {
        if (!Message.startsWith(FToken))
            return false;
        const QJsonObject o = QJsonDocument::fromJson(Message.mid(FToken.size()).toUtf8()).object();
        // A report of an earlier page that came late is no news.
        if (FLoadUrl.isEmpty()
            || QUrl(o.value(QLatin1String("href")).toString()).adjusted(QUrl::RemoveFragment)
                != FLoadUrl.adjusted(QUrl::RemoveFragment))
            return true;
        const QString what = o.value(QLatin1String("what")).toString();
        if (what == QLatin1String("painted")) {
            if (FPaintedReported)
                return true;
            FPaintedReported = true;
            FDeadline->stop();
            Report(FEngine->Diagnostic, QStringLiteral("painted"), QStringLiteral("%1 ms").arg(FLoadTimer.elapsed()));
            if (OnPainted)
                OnPainted(true); // also when the deadline has passed: a late answer counts
        } else if (what == QLatin1String("background")) {
            const QColor c = CssColour(o.value(QLatin1String("value")).toString());
            Report(FEngine->Diagnostic, QStringLiteral("background"),
                QStringLiteral("%1 after %2 ms").arg(c.isValid() ? c.name() : QStringLiteral("none")).arg(FLoadTimer.elapsed()));
            // What the engine shows before the page's first frame.
            if (c.isValid())
                FPage->setBackgroundColor(c);
            if (OnBackground)
                OnBackground(c.isValid() ? c : QColor(Qt::black));
        }
        return true;
    }

    // "rgb(r, g, b)" or "rgba(r, g, b, a)" as the engine writes them; a
    // colour that is not opaque shows the page's black.
    static QColor CssColour(const QString& Css)
    {
        static const QRegularExpression rx(QStringLiteral(
            "^rgba?\\(\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*(?:,\\s*([0-9.]+)\\s*)?\\)$"));
        const QRegularExpressionMatch m = rx.match(Css);
        if (!m.hasMatch() || (m.capturedLength(4) > 0 && m.captured(4).toDouble() < 1.0))
            return QColor();
        const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
        return r <= 255 && g <= 255 && b <= 255 ? QColor(r, g, b) : QColor();
    }

    // The page has not said it was drawn in time: the player says what it
    // knows and asks the page once more, by running the same script (one
    // question, whose answer comes as the script's reports, when they come).
    void DeadlinePassed()
    {
        Report(FEngine->Diagnostic, QStringLiteral("paint-deadline"),
            FLoadState.isEmpty() ? QStringLiteral("nothing loaded yet") : FLoadState);
        if (!FAsked) {
            FAsked = true;
            FPage->runJavaScript(PaintScript(), QWebEngineScript::ApplicationWorld);
        }
        if (OnPainted)
            OnPainted(false);
    }

    TExerciseWebEngine* FEngine;
    QWebEngineView* FView;
    TExercisePage* FPage = nullptr;
    QTimer* FDeadline = nullptr;
    const QString FToken;
    QUrl FLoadUrl;
    bool FPaintedReported = false;
    bool FAsked = false;
    QString FLoadState;
    QElapsedTimer FLoadTimer;
};

} // namespace

void RegisterExerciseScheme()
{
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

void ChooseExerciseWebRendering()
{
    // On computers without a graphics driver (virtual machines, remote
    // desktops) OpenGL is a software rasteriser such as llvmpipe. Drawing the
    // page through it costs the player about 70 MB and the engine's start
    // time; the engine's own software compositing draws the same pages with
    // less of both. A real driver keeps OpenGL (WebGL, video), and so does a
    // scene graph chosen by the user.
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    QByteArray renderer;
    if (context.create() && context.makeCurrent(&surface)) {
        renderer = QByteArray(reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
        context.doneCurrent();
    }
    static const QRegularExpression software(QStringLiteral("llvmpipe|softpipe|swrast|software rasterizer|swiftshader"),
        QRegularExpression::CaseInsensitiveOption);
    if (renderer.isEmpty() || software.match(QString::fromLatin1(renderer)).hasMatch())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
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
    if (OnOwnMessage && OnOwnMessage(Message))
        return;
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

void TExerciseWebEngine::Prepare()
{
    if (!FSpare) {
        FSpare = std::make_unique<TWebExerciseBrowser>(this, nullptr);
        FSpareWarm = false;
    }
}

void TExerciseWebEngine::WarmUp()
{
    Prepare();
    if (FSpareWarm)
        return;
    static_cast<TWebExerciseBrowser*>(FSpare.get())->WarmUp();
    FSpareWarm = true;
}

std::unique_ptr<IExerciseBrowser> TExerciseWebEngine::CreateBrowser(QWidget* Parent)
{
    if (FSpare) {
        std::unique_ptr<IExerciseBrowser> b = std::move(FSpare);
        FSpareWarm = false;
        b->Widget()->setParent(Parent);
        return b;
    }
    return std::make_unique<TWebExerciseBrowser>(this, Parent);
}

// The module's entry (see WebEngineModule.h): the first call chooses how
// pages are drawn and registers the scheme, before the engine starts.
extern "C" Q_DECL_EXPORT IExerciseWebEngine* MovendoCreateExerciseWebEngine(const TWebDiagnostic* Diagnostic)
{
    static const bool prepared = [] {
        ChooseExerciseWebRendering();
        RegisterExerciseScheme();
        return true;
    }();
    Q_UNUSED(prepared);
    return new TExerciseWebEngine(Diagnostic ? *Diagnostic : TWebDiagnostic());
}
