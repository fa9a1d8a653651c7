// On a screen at 200 % the main window's mascots and tab pictures are drawn
// from pictures made at twice the size, not blown up from the small ones;
// at 100 % the small ones are drawn as they are.
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "controls/LxImageList.h"

#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Picture and what Draw paints, each on white at the device pixel ratio Dpr.
QImage OnWhite(QSize Logical, qreal Dpr, const std::function<void(QPainter&)>& Draw)
{
    QImage out(Logical * Dpr, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(Dpr);
    out.fill(Qt::white);
    QPainter p(&out);
    Draw(p);
    return out;
}

class HiDpiPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        FOldHome = qgetenv("HOME");
        qputenv("HOME", FHome.path().toLocal8Bit());
        SetAppDir(FAppDir.path());
        TLxIni(GetIniName()).WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), "0");
    }
    void TearDown() override
    {
        SetAppDir(QString());
        qputenv("HOME", FOldHome);
    }
    QTemporaryDir FAppDir, FHome;
    QByteArray FOldHome;
    TFakeMessageBoxes FBoxes;
};

} // namespace

// Run at 100 % and, with QT_SCALE_FACTOR=2, at 200 % (MainWindowPictures200).
TEST_F(HiDpiPictures, MascotsAndTabPicturesAreDrawnFromThePicturesOfTheScreensScale)
{
    TMainDlg dlg;
    dlg.EnsureControls(); // the window's controls come when it is first shown
    const qreal dpr = dlg.devicePixelRatio();
    const QString twin = dpr > 1 ? QStringLiteral("@2x") : QString();
    const struct {
        QWidget* Widget;
        const char* Name;
    } mascots[] = { { dlg.iIda, "mascot_ida" }, { dlg.iBodo, "mascot_bodo" }, { dlg.iMrSunny, "mascot_mrsunny" } };
    for (const auto& m : mascots) {
        SCOPED_TRACE(m.Name);
        const QImage source(QStringLiteral(":/mvd/%1%2.png").arg(QLatin1String(m.Name), twin));
        const QSize size = m.Widget->size();
        ASSERT_EQ(size, QSize(153, 305));
        ASSERT_EQ(source.size(), size * dpr);
        const QPixmap grabbed = m.Widget->grab();
        EXPECT_EQ(OnWhite(size, dpr, [&](QPainter& p) { p.drawPixmap(0, 0, grabbed); }),
            OnWhite(size, dpr, [&](QPainter& p) { p.drawImage(QRect(QPoint(0, 0), size), source); }))
            << "at " << dpr * 100 << " %";
    }
    // The tab pictures as the colour tab bar draws them on itself.
    const char* tabs[] = { "tab_activepause", "tab_eyerelaxing", "tab_vitalizer", "tab_timer", "tab_statistics" };
    ASSERT_EQ(dlg.ilTabs->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(tabs[i]);
        const QImage source(QStringLiteral(":/mvd/%1%2.png").arg(QLatin1String(tabs[i]), twin));
        ASSERT_EQ(source.size(), QSize(24, 24) * dpr);
        QPixmap canvas(QSize(24, 24) * dpr);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            dlg.ilTabs->Draw(p, 0, 0, i);
        }
        EXPECT_EQ(OnWhite(QSize(24, 24), dpr, [&](QPainter& p) { p.drawPixmap(0, 0, canvas); }),
            OnWhite(QSize(24, 24), dpr, [&](QPainter& p) { p.drawImage(QRect(0, 0, 24, 24), source); }));
    }
}
