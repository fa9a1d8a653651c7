#include "PlayerProcess.h"

#include "LXUtil.h"
#include "MessageBoxes.h"
#include "PlayerChannel.h"
#include "SettingsObj.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <sys/types.h>
#endif

using namespace PlayerProtocol;

namespace {

QByteArray RandomHex(int Bytes)
{
    QByteArray raw(Bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return raw.toHex();
}

// The connecting process, where the system tells it; 0 when unknown.
qint64 PeerPid(QLocalSocket* Socket)
{
#ifdef Q_OS_LINUX
    struct ucred cred { };
    socklen_t len = sizeof(cred);
    if (getsockopt(int(Socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
        return cred.pid;
#else
    Q_UNUSED(Socket);
#endif
    return 0;
}

// Both secrets compared in full, whatever their first difference.
bool SameSecret(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= char(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

TPlayerProcess::TPlayerProcess(QObject* Parent)
    : QObject(Parent)
{
    Program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("movendo-player"));
    FWatchdog = new QTimer(this);
    FWatchdog->setInterval(1000);
    connect(FWatchdog, &QTimer::timeout, this, [this] {
        if (FReady && FLastHeard.isValid() && FLastHeard.elapsed() > HangTimeoutMs) {
            qWarning("movendo-player does not answer any more; it is ended");
            if (FProcess)
                FProcess->kill();
            if (FExecuting)
                Fail(prCrashed);
            else
                Cleanup();
        }
    });
}

TPlayerProcess::~TPlayerProcess()
{
    if (FLoop)
        FLoop->quit();
    if (FChannel)
        FChannel->Send({ { QStringLiteral("type"), Quit } });
    if (FProcess) {
        FProcess->disconnect(this);
        if (!FProcess->waitForFinished(2000))
            FProcess->kill();
        FProcess->waitForFinished(2000);
    }
    // Players on their way out get their moment to end by themselves.
    for (QProcess* p : findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(3000))
            p->kill();
}

QString TPlayerProcess::StartErrorText()
{
    return QStringLiteral("Die Übung konnte nicht angezeigt werden, weil das Übungsfenster nicht gestartet werden "
                          "konnte.\r\n\r\nDie Zeitsteuerung läuft weiter.");
}

QString TPlayerProcess::CrashErrorText()
{
    return QStringLiteral("Das Übungsfenster wurde unerwartet beendet.\r\n\r\nDie Zeitsteuerung läuft weiter.");
}

bool TPlayerProcess::IsRunning() const { return FProcess && FProcess->state() != QProcess::NotRunning; }

bool TPlayerProcess::IsReady() const { return FReady && FChannel; }

qint64 TPlayerProcess::PlayerPid() const { return FProcess ? FProcess->processId() : 0; }

bool TPlayerProcess::Prestart()
{
    if (FProcess)
        return true;
    FReady = false;
    FWindowClosed = false;
    FToken = RandomHex(32);

    FServer = new QLocalServer(this);
    // Only this user may reach the line; the secret proves the peer.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QStringLiteral("movendo-player-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QString::fromLatin1(RandomHex(8)));
    QLocalServer::removeServer(name);
    if (!FServer->listen(name)) {
        delete FServer;
        FServer = nullptr;
        return false;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TPlayerProcess::OnNewConnection);

    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(Program);
    FProcess->setArguments(QStringList { QString::fromLatin1(ChannelArgument), FServer->fullServerName() } + Arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(TokenVariable), QString::fromLatin1(FToken));
    for (const QString& kv : std::as_const(Environment)) {
        const qsizetype eq = kv.indexOf(QLatin1Char('='));
        if (eq > 0)
            env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    FProcess->setProcessEnvironment(env);
    FProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess->setInputChannelMode(QProcess::ForwardedInputChannel);
    connect(FProcess.get(), &QProcess::finished, this, &TPlayerProcess::OnProcessEnded);
    connect(FProcess.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart)
            OnProcessEnded();
    });
    FProcess->start();

    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] {
        if (!FReady)
            Fail(prFailedToStart);
    });
    timer->start(StartTimeoutMs);
    FStartTimer = timer;
    return true;
}

void TPlayerProcess::OnNewConnection()
{
    while (QLocalSocket* socket = FServer ? FServer->nextPendingConnection() : nullptr) {
        if (FChannel) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The peer must be our player process when the system can tell.
        const qint64 peer = PeerPid(socket);
        if (peer != 0 && FProcess && peer != FProcess->processId()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        FChannel = new TPlayerChannel(socket, this);
        connect(FChannel, &TPlayerChannel::MessageReceived, this, &TPlayerProcess::OnMessage);
        connect(FChannel, &TPlayerChannel::Closed, this, [this] {
            // Without the line the player is of no use; its end follows.
            if (FExecuting && !FWindowClosed)
                Fail(FReady ? prCrashed : prFailedToStart);
        });
    }
}

void TPlayerProcess::OnMessage(const QJsonObject& Message)
{
    const QString type = Message.value(QLatin1String("type")).toString();
    FLastHeard.start();
    if (!FReady) {
        // The first message must prove the peer; anything else ends the line.
        if (type != Hello || !SameSecret(Message.value(QLatin1String("token")).toString().toLatin1(), FToken)) {
            auto* channel = FChannel;
            FChannel = nullptr;
            channel->disconnect(this);
            channel->Close();
            channel->deleteLater();
            return;
        }
        FReady = true;
        FToken.fill('\0');
        if (FServer) {
            FServer->close(); // nobody else gets in
            FServer->deleteLater();
            FServer = nullptr;
        }
        if (FStartTimer)
            FStartTimer->deleteLater();
        FWatchdog->start();
        emit Ready();
        return;
    }

    const int id = Message.value(QLatin1String("id")).toInt(-1);
    if (type == Next) {
        const int kind = Message.value(QLatin1String("kind")).toInt(-1);
        QJsonObject reply { { QStringLiteral("type"), Reply }, { QStringLiteral("id"), id } };
        TExercise* next = nullptr;
        if (FExecuting && ValidExerciseType(kind) && OnGetNextExercise)
            OnGetNextExercise(this, TExerciseType(kind), next);
        reply.insert(QStringLiteral("exercise"), next ? QJsonValue(ExerciseToJson(*next)) : QJsonValue());
        FChannel->Send(reply);
    } else if (type == Music) {
        const QString file = FExecuting && OnDrawMusicFile ? OnDrawMusicFile() : QString();
        FChannel->Send(
            { { QStringLiteral("type"), Reply }, { QStringLiteral("id"), id }, { QStringLiteral("file"), file } });
    } else if (type == PlayerProtocol::Shown) {
        if (FShowLatencyMs < 0 && FExecuting)
            FShowLatencyMs = FExecuteTimer.elapsed();
        emit Shown();
    } else if (type == PlayerProtocol::Painted) {
        if (FPaintLatencyMs < 0 && FExecuting)
            FPaintLatencyMs = FExecuteTimer.elapsed();
        emit Painted();
    } else if (type == PlayerProtocol::Closed) {
        FWindowClosed = true;
        FResult = prClosed;
        FDone = true;
        if (FLoop)
            FLoop->quit();
    } else if (type == Diag) {
        if (OnDiagnostic)
            OnDiagnostic(
                Message.value(QLatin1String("what")).toString(), Message.value(QLatin1String("detail")).toString());
    }
}

TPlayerProcess::TResult TPlayerProcess::Execute(const TExercise& Exercise, const TSettings& Settings)
{
    if (FExecuting)
        return prBusy;
    const bool started = Prestart();
    FExecuting = true;
    FDone = false;
    FWindowClosed = false;
    FResult = prClosed;
    FShowLatencyMs = -1;
    FPaintLatencyMs = -1;
    FExecuteTimer.start();

    const QJsonObject show {
        { QStringLiteral("type"), Show },
        { QStringLiteral("exercise"), ExerciseToJson(Exercise) },
        { QStringLiteral("settings"), SettingsToJson(Settings) },
        { QStringLiteral("appDir"), AppDir() },
    };
    auto sendShow = [this, show] {
        if (FChannel && !FChannel->Send(show))
            Fail(prCrashed);
    };
    QMetaObject::Connection pending;
    if (IsReady())
        sendShow();
    else
        pending = connect(this, &TPlayerProcess::Ready, this, sendShow);

    QEventLoop loop;
    FLoop = &loop;
    if (!started)
        FResult = prFailedToStart;
    else if (!FDone)
        loop.exec();
    FLoop = nullptr;
    disconnect(pending);
    FExecuting = false;

    const TResult result = FResult;
    if (result == prClosed) {
        EndProcess();
    } else {
        Cleanup();
        if (ShowErrors)
            ShowMessageError(result == prFailedToStart ? StartErrorText() : CrashErrorText());
    }
    emit Finished();
    return result;
}

TPlayerProcess::TResult TPlayerProcess::Execute(
    const TExercise& Exercise, const TSettings& Settings, TExerciseList* SoundSource, TGetExerciseEvent OnNext)
{
    if (FExecuting)
        return prBusy;
    OnGetNextExercise = std::move(OnNext);
    OnDrawMusicFile = [SoundSource] {
        if (!SoundSource)
            return QString();
        const int i = SoundSource->GetNextExerciseIndex();
        return i >= 0 ? SoundSource->Items(i)->FileName() : QString();
    };
    return Execute(Exercise, Settings);
}

void TPlayerProcess::Fail(TResult Result)
{
    if (FExecuting) {
        if (!FWindowClosed)
            FResult = Result;
        FDone = true;
        if (FLoop)
            FLoop->quit();
        return;
    }
    // A player started in advance failed: the next Execute starts anew.
    Cleanup();
}

void TPlayerProcess::OnProcessEnded()
{
    if (FProcess && !FWindowClosed)
        qWarning("movendo-player ended unexpectedly (%s, exit code %d)",
            FProcess->exitStatus() == QProcess::CrashExit ? "crashed" : "exited", FProcess->exitCode());
    if (FExecuting && !FWindowClosed) {
        Fail(FReady ? prCrashed : prFailedToStart);
        return;
    }
    if (!FExecuting)
        Cleanup();
}

void TPlayerProcess::Close()
{
    if (!FExecuting) {
        Discard();
        return;
    }
    if (IsReady()) {
        // The player closes its window and reports it.
        FChannel->Send({ { QStringLiteral("type"), Quit } });
        return;
    }
    // Not shown yet: nothing to wait for.
    FWindowClosed = true;
    FResult = prClosed;
    FDone = true;
    if (FLoop)
        FLoop->quit();
}

void TPlayerProcess::Discard()
{
    if (FExecuting)
        return;
    if (FChannel)
        FChannel->Send({ { QStringLiteral("type"), Quit } });
    EndProcess();
}

void TPlayerProcess::EndProcess()
{
    // The player ends by itself after its window closed or when told to;
    // one that does not is ended after a grace period. Either way it no
    // longer belongs to this object.
    if (FProcess) {
        QProcess* p = FProcess.release();
        p->disconnect(this);
        p->setParent(this);
        if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
        } else {
            connect(p, &QProcess::finished, p, &QObject::deleteLater);
            QTimer::singleShot(5000, p, [p] {
                if (p->state() != QProcess::NotRunning)
                    p->kill();
            });
        }
    }
    Cleanup();
}

void TPlayerProcess::Cleanup()
{
    if (FStartTimer)
        FStartTimer->deleteLater();
    if (FChannel) {
        FChannel->disconnect(this);
        FChannel->Close();
        FChannel->deleteLater();
        FChannel = nullptr;
    }
    if (FServer) {
        FServer->close();
        FServer->deleteLater();
        FServer = nullptr;
    }
    if (FProcess) {
        // Possibly inside one of its own signals: freed later.
        QProcess* p = FProcess.release();
        p->disconnect(this);
        if (p->state() != QProcess::NotRunning)
            p->kill();
        p->setParent(this);
        p->deleteLater();
    }
    FReady = false;
    FToken.fill('\0');
    FWatchdog->stop();
    FLastHeard.invalidate();
}
