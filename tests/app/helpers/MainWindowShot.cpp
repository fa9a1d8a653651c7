// mainwin_shot: pictures of every sheet of the main window, for looking at
// the layout (tools/mainwin-screenshots.sh runs it at several scales).
//
//   mainwin_shot DATADIR OUTDIR SUFFIX
//
// DATADIR holds "Data" and "Hilfe" (the checkout's data folder). The
// settings go to $HOME, which the caller points at a fresh folder.
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "SettingsObj.h"
#include "dialogs/Settings.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

// The health note of a first run would stand in front of the window.
class TNoBoxes final : public IMessageBoxes {
public:
    int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons Buttons, const QString&, TMsgDlgBtn) override
    {
        return MsgDlgCloseResult(Buttons);
    }
    void Beep() override { }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: mainwin_shot DATADIR OUTDIR SUFFIX\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString suffix = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(out);
    TNoBoxes boxes;
    SetMsgBoxes(&boxes);
    SetAppDir(QString::fromLocal8Bit(argv[1]));
    int failed = 0;
    {
        TMainDlg dlg;
        dlg.SetTitle();
        dlg.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        // The mascot is chosen at random: always Ida in the pictures, so
        // that pictures of two builds can be compared pixel by pixel.
        for (int i = 0; i < 3 && dlg.Mascot() != 1; ++i) {
            if (dlg.Mascot() == 0)
                dlg.iMrSunnyClick();
            else
                dlg.iBodoClick();
        }
        for (QWidget* sheet : { dlg.tsActivePause, dlg.tsEyeRelaxing, dlg.tsVitalizer, dlg.tsTimer }) {
            dlg.pcMain->setCurrentWidget(sheet);
            for (int i = 0; i < 10; ++i)
                QApplication::processEvents();
            const QString file = QStringLiteral("%1/%2-%3.png").arg(out, sheet->objectName(), suffix);
            if (!dlg.grab().save(file))
                ++failed;
            std::printf("%s %dx%d\n", qPrintable(file), dlg.width(), dlg.height());
        }
        // The own-exercises dialog, once unlocked and once locked.
        for (bool locked : { false, true }) {
            TSettingsDlg settings(&dlg);
            TSettings copy;
            copy.Assign(dlg.Settings());
            copy.SetAllowOwnExercises(!locked);
            copy.SetActivePausePathImgEnabled(true);
            copy.SetActivePausePathImg(QDir::homePath() + QStringLiteral("/Eigene Übungen"));
            settings.SetSettings(copy);
            settings.show();
            for (int i = 0; i < 10; ++i)
                QApplication::processEvents();
            const QString file
                = QStringLiteral("%1/SettingsDlg%2-%3.png").arg(out, locked ? QStringLiteral("-locked") : QString(), suffix);
            if (!settings.grab().save(file))
                ++failed;
            std::printf("%s\n", qPrintable(file));
        }
        dlg.AllowClose = false;
    }
    SetMsgBoxes(nullptr);
    return failed ? 1 : 0;
}
