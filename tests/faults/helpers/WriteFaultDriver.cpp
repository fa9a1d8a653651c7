// One save of the kind named on the command line, for the write-failure
// tests: "settings" saves the user settings over the file, "queue" saves an
// exercise list's selection and queue. Message boxes are counted (and
// answered as if closed); the count goes to standard output as "errors=N".
#include "ExerciseObj.h"
#include "LxIni.h"
#include "MessageBoxes.h"
#include "SettingsObj.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <memory>

namespace {

class TCountingBoxes final : public IMessageBoxes {
public:
    int MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons Buttons, const QString&, TMsgDlgBtn) override
    {
        ++Count;
        std::fprintf(stderr, "box: %s\n", qPrintable(Text));
        return MsgDlgCloseResult(Buttons);
    }
    void Beep() override { }
    int Count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s settings|queue FILE GENERATION\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int generation = QString::fromLocal8Bit(argv[3]).toInt();

    TCountingBoxes boxes;
    SetMsgBoxes(&boxes);
    {
        TLxIni ini(file);
        if (mode == QLatin1String("settings")) {
            TSettings s;
            s.LoadFromIni(ini);
            s.SetActivePausePathImg(QStringLiteral("/home/nutzer/Übungen/%1").arg(generation));
            s.SetRandomOrder(generation % 2 == 0);
            s.SetCloseExerciseTimed(generation + 1);
            s.SaveToIni(ini);
        } else if (mode == QLatin1String("queue")) {
            TExerciseList list;
            for (int i = 0; i < 40; ++i) {
                auto e = std::make_unique<TExercise>();
                e->SetID(QStringLiteral("Übung %1").arg(i));
                e->SetActive((i + generation) % 3 != 0);
                list.Add(std::move(e));
            }
            QStringList order; // a fixed queue, so that every run writes the same bytes
            for (int i = 0; i < 40; ++i)
                order << QStringLiteral("Übung %1").arg((i * 7 + generation) % 40);
            list.SetOrder(order);
            list.SaveActiveToIni(ini, QStringLiteral("ActivePause"));
        } else {
            return 2;
        }
    }
    SetMsgBoxes(nullptr);
    std::printf("errors=%d\n", boxes.Count);
    return 0;
}
