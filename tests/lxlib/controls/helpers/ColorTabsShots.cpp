// Screenshots of the colour tab bar: four, six and nine tabs, badges, a menu
// tab and a picture at the right end, as the main window sets the bar up.
// Run it once per scale factor and look at the pictures:
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 color_tabs_shots <folder>
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const QString ImageDir = QStringLiteral(MOVENDO_IMAGE_DIR);

struct TShot {
    const char* Name;
    QStringList Captions;
    TLxColorTabsColors Scheme;
    int Active;
    QStringList Badges; // per tab, empty for none
    bool Menu;
    bool Picture;
    int Width;
    bool KeyboardFocus = false;
};

void Shoot(const TShot& s, TLxImageList& Images, const QString& Folder, qreal Scale)
{
    QWidget window;
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    window.setPalette(pal);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new TLxColorTabs(&window);
    bar->SetColor(window.palette().color(QPalette::Window));
    // The desktop's sans font at 11 pixels, as the main window sets it.
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(11);
    bar->setFont(f);
    bar->SetFontColor(Qt::white);
    bar->SetImages(&Images);
    bar->SetTabColors(s.Scheme);
    layout->addWidget(bar);
    layout->addStretch();
    QMenu menu;
    menu.addAction(QStringLiteral("Hilfe"));
    for (int i = 0; i < s.Captions.size(); ++i) {
        TLxColorPage* p = bar->Pages().Add();
        p->SetCaption(s.Captions[i]);
        p->SetImageIndex(i < Images.Count() ? i : -1);
        if (i < s.Badges.size())
            p->SetBadge(s.Badges[i]);
    }
    if (s.Menu) {
        TLxColorPage* p = bar->Pages().Add();
        p->SetCaption(QStringLiteral("Mehr"));
        p->SetIsMenu(true);
        p->SetPopupMenu(&menu);
        TLxColorPage* q = bar->Pages().Add();
        q->SetCaption(QStringLiteral("Hilfe"));
        q->SetIsMenu(true);
    }
    if (s.Picture)
        bar->SetPicture(QPixmap(ImageDir + QStringLiteral("/dumbbell_32.png")));
    bar->InvalidateObjs(ctiTabColors);
    bar->SetActivePageIndex(s.Active);
    window.resize(s.Width, 90);
    window.show();
    if (s.KeyboardFocus) {
        // Reached with the Tab key once the window is active.
        window.activateWindow();
        for (int i = 0;
             i < 1000 && (!window.isActiveWindow() || QGuiApplication::applicationState() != Qt::ApplicationActive);
             ++i)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        // (The window's activation gave the bar the focus as a mouse
        // activation would.)
        bar->clearFocus();
        bar->setFocus(Qt::TabFocusReason);
    }
    // Paint once so that the bar sizes itself, then take the picture.
    for (int i = 0; i < 3; ++i) {
        bar->repaint();
        QApplication::processEvents();
    }
    const QString file
        = QDir(Folder).filePath(QStringLiteral("tabs-%1-%2x.png").arg(QString::fromLatin1(s.Name)).arg(Scale));
    if (!window.grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    const qreal scale = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") ? 1 : qgetenv("QT_SCALE_FACTOR").toDouble();

    TLxImageList images(16, 16);
    for (const char* n : { "tab_activepause", "tab_eyerelaxing", "tab_vitalizer", "tab_timer" })
        images.Add(QIcon(ImageDir + QStringLiteral("/%1.png").arg(QString::fromLatin1(n))));

    const QStringList four { "Aktivpause", "Augenrelaxing", "Vitalizer", "Zeitsteuerung" };
    const QStringList six = four + QStringList { "Fitnesstipps", "Einstellungen" };
    const QStringList nine = six + QStringList { "Musik", "Eigene Übungen", "Info" };
    const TShot shots[] = {
        { "4", four, ctcBlue, 0, {}, false, false, 640 },
        { "6-badges", six, ctcBlue, 1, { "", "3", "", "neu", "", "12" }, false, false, 900 },
        { "9-velko", nine, ctcVelko, 4, {}, false, false, 1200 },
        { "menu-picture", four, ctcBlue, 3, { "2" }, true, true, 800 },
        { "menu-picture-narrow", four, ctcBlue, 2, {}, true, true, 560 },
        { "2colors", four, ctc2Colors, 1, {}, false, false, 640 },
        { "keyboard-focus", four, ctcBlue, 1, {}, false, false, 640, true },
    };
    for (const TShot& s : shots)
        Shoot(s, images, folder, scale);
    return 0;
}
