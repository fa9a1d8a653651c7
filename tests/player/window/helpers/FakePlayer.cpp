// Stands in for movendo-player in the tests of the resident side: talks the
// line's protocol and misbehaves on request.
//   fake_movendo_player --resident <mode>
// Modes: close (shows, reports, closes), ask (asks for the next exercise and
// music and reports the answers before closing), crash (dies on "show"),
// die (dies before saying hello), mute (never says hello), garbage (writes
// something that is no message), wait (waits for "quit"), hang (stops
// answering once it shows).
#include "PipeDevice.h"
#include "PlayerChannel.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <cstdlib>

using namespace PlayerProtocol;

int main(int argc, char** argv)
{
    int in = -1, out = -1;
    if (!TPipeDevice::TakeStandardPipes(in, out))
        return 3;
    QCoreApplication app(argc, argv);
    const QString mode = app.arguments().value(2);
    if (mode == QLatin1String("die"))
        return 1;
    TPipeDevice line(in, out);
    if (mode == QLatin1String("garbage")) {
        line.write("Qt: Session management error: None of the authentication protocols specified are supported\n");
        QTimer::singleShot(60000, [] { QCoreApplication::exit(0); });
        return app.exec();
    }
    TPlayerChannel channel(&line);
    QObject::connect(&channel, &TPlayerChannel::Closed, [] { QCoreApplication::exit(4); });
    if (mode == QLatin1String("mute")) {
        QTimer::singleShot(60000, [] { QCoreApplication::exit(0); });
        return app.exec();
    }
    channel.Send({ { QStringLiteral("type"), Hello } });

    QTimer::singleShot(30000, [] { QCoreApplication::exit(5); }); // never left behind
    auto send = [&](const QJsonObject& o) { channel.Send(o); };
    auto diag = [&](const QString& what, const QString& detail) {
        send({ { QStringLiteral("type"), Diag }, { QStringLiteral("what"), what },
            { QStringLiteral("detail"), detail } });
    };
    // Started for an offer: which signal it was given.
    const qsizetype signalAt = app.arguments().indexOf(QLatin1String(SignalArgument));
    if (signalAt > 0)
        diag(QStringLiteral("signal"), app.arguments().value(signalAt + 1));
    QObject::connect(&channel, &TPlayerChannel::MessageReceived, [&](const QJsonObject& m) {
        const QString type = m.value(QLatin1String("type")).toString();
        if (type == Quit) {
            // Like the real player: the window closes, and says so.
            send({ { QStringLiteral("type"), Closed } });
            QCoreApplication::exit(0);
            return;
        }
        if (type != Show)
            return;
        if (mode == QLatin1String("crash"))
            std::abort();
        if (mode == QLatin1String("hang")) {
            QThread::sleep(30); // the window froze
            return;
        }
        diag(QStringLiteral("shown"),
            m.value(QLatin1String("exercise")).toObject().value(QLatin1String("caption")).toString());
        diag(QStringLiteral("settings"),
            QString::number(
                m.value(QLatin1String("settings")).toObject().value(QLatin1String("closeExerciseTimed")).toInt()));
        send({ { QStringLiteral("type"), Shown } });
        send({ { QStringLiteral("type"), Painted } });
        if (mode == QLatin1String("wait"))
            return;
        if (mode == QLatin1String("ask")) {
            for (int kind : { 1, 4, 17 }) {
                send({ { QStringLiteral("type"), Next }, { QStringLiteral("id"), kind },
                    { QStringLiteral("kind"), kind } });
                const auto r = channel.WaitFor(Reply, kind, 5000);
                const QJsonValue e = r ? r->value(QLatin1String("exercise")) : QJsonValue();
                diag(QStringLiteral("next"),
                    e.isObject() ? e.toObject().value(QLatin1String("caption")).toString() : QStringLiteral("-"));
            }
            send({ { QStringLiteral("type"), Music }, { QStringLiteral("id"), 99 } });
            const auto r = channel.WaitFor(Reply, 99, 5000);
            diag(QStringLiteral("music"), r ? r->value(QLatin1String("file")).toString() : QStringLiteral("?"));
        }
        send({ { QStringLiteral("type"), Closed } });
        QCoreApplication::exit(0);
    });
    return app.exec();
}
