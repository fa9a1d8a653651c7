/*
 * Keeps passwords in the desktop's secret store and answers the helper's "secret" requests. Write,
 * Read and Remove each set up a QtKeychain job and hand it to RunJob, which turns the asynchronous
 * job into a blocking call with a deadline. LxSecretRequest maps a request onto Write and Remove,
 * while LxSecretFillProxy uses Read before a transfer. A store that fails is no exception here:
 * saving falls back to an enciphered text, and a proxy simply stays without a password.
 */
#include "LxKeychain.h"

#include "LXCrypt.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Arkwell Movendo");

// Runs a job to its end or the deadline; its error, OtherError on time-out.
QKeychain::Error RunJob(QKeychain::Job& Job, int TimeoutMs)
{
    // Never the insecure fallback: it would put the password in the clear
    // into a settings file.
    Job.setInsecureFallback(false);
    // The jobs live on the stack of Write, Read and Remove, and error() and textData() are read
    // after the end, so a job must not delete itself.
    Job.setAutoDelete(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&Job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(TimeoutMs);
    Job.start();
    // A job that finishes within start() has called quit() before the loop runs, which has no
    // effect on a later exec(); without this test the call would then wait out the whole deadline.
    if (!done)
        loop.exec();
    return done ? Job.error() : QKeychain::OtherError;
}

} // namespace

namespace LxKeychain {

bool Write(const QString& Account, const QString& Password, int TimeoutMs)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(Account);
    job.setTextData(Password);
    return RunJob(job, TimeoutMs) == QKeychain::NoError;
}

bool Read(const QString& Account, QString& Password, int TimeoutMs)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(Account);
    if (RunJob(job, TimeoutMs) != QKeychain::NoError)
        return false;
    // Set on success only; after a failure the caller's string is unchanged.
    Password = job.textData();
    return true;
}

bool Remove(const QString& Account, int TimeoutMs)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(Account);
    const QKeychain::Error e = RunJob(job, TimeoutMs);
    return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}

} // namespace LxKeychain

bool LxSecretRequest(const QJsonObject& Request, QJsonObject& Answer)
{
    if (Request.value(QLatin1String("method")).toString() != QLatin1String("secret"))
        return false;
    const QString action = Request.value(QLatin1String("action")).toString();
    const QString account = Request.value(QLatin1String("account")).toString();
    if (account.isEmpty())
        throw ELxError(QStringLiteral("Kein Eintrag für den Schlüsselbund angegeben."));
    if (action == QLatin1String("save")) {
        const QString text = Request.value(QLatin1String("text")).toString();
        if (LxKeychain::Write(account, text)) {
            Answer.insert(QStringLiteral("place"), QStringLiteral("store"));
        } else {
            // No store answered: the enciphered form for the user's own file.
            Answer.insert(QStringLiteral("place"), QStringLiteral("file"));
            Answer.insert(
                QStringLiteral("cipher"), LxEncrypt(text, Request.value(QLatin1String("key")).toString()));
        }
    } else if (action == QLatin1String("remove")) {
        // A store that does not answer gives "removed": false, not an error message.
        Answer.insert(QStringLiteral("removed"), LxKeychain::Remove(account));
    } else {
        throw ELxError(QStringLiteral("Unbekannte Anfrage an den Schlüsselbund."));
    }
    return true;
}

void LxSecretFillProxy(TLxHttpProxy& Proxy)
{
    // A password that came with the request wins, and the store is not asked, which could
    // otherwise block on an unlock prompt.
    if (Proxy.SecretAccount.isEmpty() || !Proxy.Password.isEmpty())
        return;
    QString password;
    if (LxKeychain::Read(Proxy.SecretAccount, password))
        Proxy.Password = password;
}
