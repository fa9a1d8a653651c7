/*
 * Stores and removes passwords by asking a helper program, one process per request. Save and
 * Remove build a JSON object, AskHelper writes it as one line to the helper's standard input and
 * waits in a local event loop for a line of type "ok" or "error". CreateLxSecretStore hands out
 * this store unless a factory was installed, so a factory must be set before the first store is
 * wanted.
 */
#include "LxSecret.h"

#include "HelperProgram.h"
#include "LXUtil.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <optional>

namespace {

TLxSecretStoreFactory& Factory()
{
    // Built on first use, so it is ready even when called during static initialisation.
    static TLxSecretStoreFactory f;
    return f;
}

// One request to the helper; its "ok" answer. The event loop runs meanwhile:
// the store may ask the user to unlock it. Throws ELxError when the helper
// cannot be run or gives no answer.
QJsonObject AskHelper(const QString& Program, const QJsonObject& Request)
{
    QProcess process;
    process.setProgram(Program);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QEventLoop loop;
    std::optional<QJsonObject> answer;
    auto readAnswer = [&] {
        // An incomplete line stays in the buffer until the next signal. Lines of other types are
        // passed over, and a later answer replaces an earlier one.
        while (process.canReadLine()) {
            const QJsonObject m = QJsonDocument::fromJson(process.readLine()).object();
            const QString type = m.value(QLatin1String("type")).toString();
            if (type == QLatin1String("ok") || type == QLatin1String("error"))
                answer = m;
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, readAnswer);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start never emits finished. Other errors need no quit here: after a
    // crash finished follows.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError E) {
        if (E == QProcess::FailedToStart)
            loop.quit();
    });
    // The helper gives the store two minutes; this is the last resort.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    process.start();
    bool finished = false;
    if (process.waitForStarted(30000)) {
        // The request goes through standard input, which keeps the password out of the process's
        // argument list. The newline ends the request and closing the channel tells the helper
        // that no more follows.
        process.write(QJsonDocument(Request).toJson(QJsonDocument::Compact) + '\n');
        process.closeWriteChannel();
        // 150 seconds, 30 more than the helper's own limit, so that its answer normally comes
        // first.
        deadline.start(150000);
        // If the helper ended before this point, its finished signal is already past and the loop
        // would wait for the deadline.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        // Still running means the deadline ended the loop. finished then stays false, so even an
        // answer already read is dropped.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        } else {
            finished = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        }
        // Picks up lines still in the buffer when the process ended.
        readAnswer();
    }
    if (!finished || !answer || answer->value(QLatin1String("type")).toString() != QLatin1String("ok"))
        throw ELxError(QStringLiteral("Das Hilfsprogramm für Internet-Verbindungen (movendo-net) konnte das "
                                      "Passwort nicht verarbeiten. Bitte installieren Sie das Programm neu."));
    return *answer;
}

} // namespace

TLxHelperSecretStore::TLxHelperSecretStore(const QString& Program)
    : FProgram(Program.isEmpty() ? FindHelperProgram(QStringLiteral("movendo-net")) : Program)
{
}

bool TLxHelperSecretStore::Save(const QString& Account, const QString& Password, const QString& Key, QString& Cipher)
{
    const QJsonObject a = AskHelper(FProgram,
        { { QStringLiteral("method"), QStringLiteral("secret") }, { QStringLiteral("action"), QStringLiteral("save") },
            { QStringLiteral("account"), Account }, { QStringLiteral("text"), Password },
            { QStringLiteral("key"), Key } });
    // Any place other than "store" means the password came back enciphered, and the caller has to
    // keep Cipher itself.
    if (a.value(QLatin1String("place")).toString() == QLatin1String("store")) {
        Cipher.clear();
        return true;
    }
    Cipher = a.value(QLatin1String("cipher")).toString();
    if (Cipher.isEmpty())
        throw ELxError(QStringLiteral("Das Passwort konnte nicht verschlüsselt werden."));
    return false;
}

bool TLxHelperSecretStore::Remove(const QString& Account)
{
    const QJsonObject a = AskHelper(FProgram,
        { { QStringLiteral("method"), QStringLiteral("secret") },
            { QStringLiteral("action"), QStringLiteral("remove") }, { QStringLiteral("account"), Account } });
    return a.value(QLatin1String("removed")).toBool();
}

void SetLxSecretStoreFactory(TLxSecretStoreFactory F) { Factory() = std::move(F); }

std::unique_ptr<TLxSecretStore> CreateLxSecretStore()
{
    // An empty factory counts as false, so setting nullptr brings the helper back.
    if (Factory())
        return Factory()();
    return std::make_unique<TLxHelperSecretStore>();
}
