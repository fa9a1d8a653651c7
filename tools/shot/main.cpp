// mvdshot: takes screenshots of exercise pages as the player shows them.
//
//   mvdshot JOBFILE
//
// JOBFILE holds one job per line, fields separated by tabs:
//   output.png  page.htm  monitor-width  monitor-height  align  title  text
// align is "right" (built-in active pause: the left part is cut), "centre"
// (other built-in pages), "none" (no text panel, centred: vitalizers) or
// "page" (a page as a browser window of that size shows it: the help).
// The page gets the natural size 1920 x 1080 and is scaled to cover the
// monitor, exactly like the player's cut; the text panel is drawn in the top
// right corner with the player's fonts so that overlaps can be seen.
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <cmath>
#include <cstdio>

namespace {

struct TJob {
    QString Out, Page, Align, Title, Text;
    int Width = 0, Height = 0;
};

QRect CoverRect(int winW, int winH, bool alignRight)
{
    // Scale 1920 x 1080 until it covers the window, keep the aspect ratio.
    const double natW = 1920, natH = 1080;
    double boxW = winW, boxH = winH;
    if (natH / boxH >= natW / boxW) {
        const double ratio = boxW / natW;
        boxH = std::round(std::max(boxH, natH) * ratio);
    } else {
        const double ratio = boxH / natH;
        boxW = std::round(std::max(boxW, natW) * ratio);
    }
    const double f = std::min(boxW / natW, boxH / natH);
    const int w = int(std::round(natW * f)), h = int(std::round(natH * f));
    const int left = alignRight ? winW - w : (winW - w) / 2;
    return QRect(left, (winH - h) / 2, w, h);
}

QWidget* MakePanel(QWidget* parent, const QString& title, const QString& text)
{
    auto* panel = new QFrame(parent);
    panel->setAutoFillBackground(true);
    QPalette black = panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    panel->setPalette(black);
    panel->setFixedWidth(319);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    auto* white = new QWidget(panel);
    white->setAutoFillBackground(true);
    QPalette pal = white->palette();
    pal.setColor(QPalette::Window, Qt::white);
    white->setPalette(pal);
    auto* inner = new QVBoxLayout(white);
    inner->setContentsMargins(8, 8, 8, 8);
    auto* head = new QLabel(white);
    head->setFixedSize(187, 33);
    head->setStyleSheet("background:#3a7bd5;color:white;font:bold 14px;");
    head->setText("  Movendo");
    inner->addWidget(head);
    auto* label = new QLabel(white);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setText("<span style='font-size:17px'><b>" + title + "</b></span><br><br><span style='font-size:15px'>"
        + text + "</span>");
    inner->addWidget(label);
    outer->addWidget(white);
    auto* bar = new QLabel(panel);
    bar->setFixedHeight(30);
    bar->setStyleSheet("color:white;font-size:15px;");
    bar->setText("  X Schließen        ! Tipp        Weiter >");
    outer->addWidget(bar);
    panel->adjustSize();
    return panel;
}

bool Shoot(const TJob& job)
{
    QWidget win;
    win.setAttribute(Qt::WA_DontShowOnScreen, false);
    win.setFixedSize(job.Width, job.Height);
    win.setAutoFillBackground(true);
    QPalette winPal = win.palette();
    winPal.setColor(QPalette::Window, Qt::black);
    win.setPalette(winPal);
    auto* view = new QWebEngineView(&win);
    const bool page = job.Align == "page";
    view->page()->setBackgroundColor(page ? Qt::white : Qt::black);
    view->setGeometry(page ? QRect(0, 0, job.Width, job.Height) : CoverRect(job.Width, job.Height, job.Align == "right"));
    if (job.Align != "none" && !page) {
        QWidget* panel = MakePanel(&win, job.Title, job.Text);
        panel->move(job.Width - panel->width() - 50, 50);
        panel->raise();
    }
    win.move(0, 0);
    win.show();
    QEventLoop loop;
    bool ok = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool success) {
        ok = success;
        // Let the animations run a little so the picture shows a typical moment.
        QTimer::singleShot(2500, &loop, &QEventLoop::quit);
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    view->load(QUrl::fromLocalFile(job.Page));
    loop.exec();
    const QPixmap pix = win.grab();
    if (!pix.save(job.Out)) {
        std::fprintf(stderr, "mvdshot: cannot write %s\n", qPrintable(job.Out));
        return false;
    }
    if (!ok)
        std::fprintf(stderr, "mvdshot: page did not load: %s\n", qPrintable(job.Page));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvdshot JOBFILE\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "mvdshot: cannot read %s\n", argv[1]);
        return 2;
    }
    int failed = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList p = line.split('\t');
        if (p.size() < 5)
            continue;
        TJob job { p[0], p[1], p[4], p.value(5), p.value(6), p[2].toInt(), p[3].toInt() };
        if (!Shoot(job))
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
