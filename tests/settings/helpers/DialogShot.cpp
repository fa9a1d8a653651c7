// dialog_shot: pictures of the small settings dialogs (own exercises, fixed
// times, proxy), for comparing their layout before and after a change
// (tools/dialog-screenshots.sh runs it at several scales). Each picture has
// a text file beside it with the controls' names, places and Tab order.
//
//   dialog_shot OUTDIR SUFFIX
//
// The proxy settings come from $HOME, which the caller points at a fresh
// folder, so every run shows the same.
#include "ProxyDlg.h"
#include "dialogs/EditTimes.h"
#include "dialogs/Settings.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTextStream>

#include <cstdio>

namespace {

// Beside the picture, what it does not show: every named control with its
// class, place and state, and the order in which Tab walks the controls.
bool WriteControls(QDialog& Dialog, const QString& File)
{
    QFile file(File);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (const QWidget* w : Dialog.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r = w->geometry();
        out << w->objectName() << ' ' << w->metaObject()->className() << ' ' << r.x() << ',' << r.y() << ' '
            << r.width() << 'x' << r.height() << (w->isVisibleTo(&Dialog) ? " visible" : " hidden")
            << (w->isEnabledTo(&Dialog) ? "" : " disabled") << '\n';
    }
    out << "Tab:";
    for (QWidget* w = Dialog.nextInFocusChain(); w && w != &Dialog; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
            out << ' ' << w->objectName();
    }
    out << '\n';
    return true;
}

int Shoot(QDialog& Dialog, const QString& File)
{
    Dialog.show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    const bool saved = Dialog.grab().save(File) && WriteControls(Dialog, QString(File).replace(QLatin1String(".png"), QLatin1String(".txt")));
    std::printf("%s %dx%d\n", qPrintable(File), Dialog.width(), Dialog.height());
    Dialog.hide();
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: dialog_shot OUTDIR SUFFIX\n");
        return 2;
    }
    // A text cursor that does not blink draws the same in every picture.
    QApplication::setCursorFlashTime(0);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString suffix = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    const auto file = [&](const QString& Name) { return QStringLiteral("%1/%2-%3.png").arg(out, Name, suffix); };
    int failed = 0;

    // The own-exercises dialog: one folder switched on, once unlocked and once locked.
    for (bool locked : { false, true }) {
        TSettingsDlg dlg;
        TSettings s;
        s.SetAllowOwnExercises(!locked);
        s.SetActivePausePathImgEnabled(true);
        s.SetActivePausePathImg(QStringLiteral("/home/anna/Eigene Übungen"));
        s.SetVitalizerPathImg(QStringLiteral("/home/anna/Vitalizer"));
        dlg.SetSettings(s);
        failed += Shoot(dlg, file(locked ? QStringLiteral("SettingsDlg-locked") : QStringLiteral("SettingsDlg")));
    }

    // The fixed-times editor with two times, in the German time format.
    {
        TEditTimesDlg dlg(nullptr, QLocale(QLocale::German, QLocale::Germany));
        TMvdTimeList times;
        times.Add(10.0 / 24);
        times.Add(14.5 / 24);
        dlg.SetTimes(times);
        failed += Shoot(dlg, file(QStringLiteral("EditTimesDlg")));
    }

    // The proxy dialog as a first run shows it, and with the manual fields on.
    for (bool manual : { false, true }) {
        TProxyDlg dlg(QStringLiteral("Arkwell"), QStringLiteral("MVD"));
        if (manual) {
            for (QRadioButton* rb : dlg.findChildren<QRadioButton*>())
                if (rb->objectName() == QLatin1String("rbManual"))
                    rb->setChecked(true);
        }
        failed += Shoot(dlg, file(manual ? QStringLiteral("ProxyDlg-manual") : QStringLiteral("ProxyDlg")));
    }
    return failed ? 1 : 0;
}
