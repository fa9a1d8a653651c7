// Window and control helpers on offscreen widgets.
#include "controls/LXUtilForms.h"

#include "CustomIniFile.h"
#include "LXUtil.h"
#include "gui/QtBusyCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The first rows get the check mark: MakeList(&w, 5, 2) checks rows 0 and 1 and leaves 2 to 4
// unchecked. The parent owns the list and the list owns its items, so a test frees nothing.
QTreeWidget* MakeList(QWidget* parent, int items, int checked)
{
    auto* lv = new QTreeWidget(parent);
    lv->setColumnCount(2);
    for (int i = 0; i < items; ++i) {
        auto* item = new QTreeWidgetItem(lv, QStringList { QStringLiteral("Übung %1").arg(i), QStringLiteral("x") });
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Unchecked rows get their state explicitly too, because Qt draws a check box only for an
        // item that holds a check state.
        item->setCheckState(0, i < checked ? Qt::Checked : Qt::Unchecked);
    }
    return lv;
}

} // namespace

TEST(UtilForms, CheckCountAllNoneReportOnlyChanges)
{
    QWidget w;
    QTreeWidget* lv = MakeList(&w, 5, 2);
    EXPECT_EQ(LV_CheckCount(lv), 2);
    int changed = 0;
    // Connected only after the list is filled, so the changes made while building it are not
    // counted.
    QObject::connect(lv, &QTreeWidget::itemChanged, [&] { ++changed; });
    LV_CheckAll(lv);
    EXPECT_EQ(LV_CheckCount(lv), 5);
    EXPECT_EQ(changed, 3); // the two checked items were left alone
    changed = 0;
    LV_CheckNone(lv);
    EXPECT_EQ(LV_CheckCount(lv), 0);
    // After LV_CheckAll all five rows were checked, so clearing them changes five items, where
    // checking them changed only the three that lacked a mark.
    EXPECT_EQ(changed, 5);
    lv->topLevelItem(1)->setSelected(true);
    // With true the call is limited to selected rows. No row is checked at this point, so the
    // count of 1 comes from row 1 alone.
    LV_CheckAll(lv, true);
    EXPECT_EQ(LV_CheckCount(lv), 1);
    EXPECT_EQ(lv->topLevelItem(1)->checkState(0), Qt::Checked);
}

TEST(UtilForms, MaximizeColumnFillsTheClientWidth)
{
    QWidget w;
    QTreeWidget* lv = MakeList(&w, 3, 0);
    lv->resize(400, 200);
    // A stretched last section would take up the free width itself, and column 1 would not keep
    // the 50 pixels that the expected value subtracts.
    lv->header()->setStretchLastSection(false);
    lv->setColumnWidth(0, 100);
    lv->setColumnWidth(1, 50);
    w.show();
    const int scroll = lv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lv);
    // A visible scroll bar would already have narrowed the viewport, and the expected width below
    // would subtract its extent twice. The test therefore stops here if the bar shows.
    ASSERT_FALSE(lv->verticalScrollBar()->isVisible());
    LV_MaximizeColumn(lv, 0);
    // Room for the vertical scroll bar is kept free although it is hidden, so the columns still
    // fit once more rows make it appear.
    EXPECT_EQ(lv->columnWidth(0), lv->viewport()->width() - scroll - 50);
    EXPECT_EQ(lv->columnWidth(1), 50);
    // None of these three calls may alter the width reached above. The list has only columns 0 and
    // 1, so 2 and -1 must be ignored rather than fail.
    LV_MaximizeColumn(lv, 0, false);
    LV_MaximizeColumn(lv, 2);
    LV_MaximizeColumn(lv, -1);
    EXPECT_EQ(lv->columnWidth(0), lv->viewport()->width() - scroll - 50);
}

TEST(UtilForms, UpDownPositionAndEditExit)
{
    QSpinBox ud;
    ud.setRange(1, 5000);
    ud.setGroupSeparatorShown(true);
    ud.setLocale(QLocale(QLocale::German, QLocale::Germany));
    // Positions outside the range of 1 to 5000 are moved to the nearer end: 0 becomes 1 and 9999
    // becomes 5000, which the German locale shows as "5.000". The case with 30 has to stay last,
    // since the checks after the loop start from that position.
    const std::pair<int, QString> cases[]
        = { { 0, QStringLiteral("1") }, { 9999, QStringLiteral("5.000") }, { 30, QStringLiteral("30") } };
    for (const auto& [pos, text] : cases) {
        UD_SetPosition(&ud, pos);
        EXPECT_EQ(ud.text(), text) << pos;
    }
    // The result tells whether the text had to be put back. Here it already matches the value, so
    // nothing is done.
    EXPECT_FALSE(UD_EditExit(&ud));
    // Text the spin box cannot take (below the minimum, empty) leaves the position.
    ud.findChild<QLineEdit*>()->setText(QStringLiteral("0"));
    // The editor now shows 0 while the value is still 30. UD_EditExit settles the difference in
    // favour of the value and rewrites the text from it.
    EXPECT_EQ(ud.value(), 30);
    EXPECT_TRUE(UD_EditExit(&ud));
    EXPECT_EQ(ud.text(), QStringLiteral("30"));
    ud.findChild<QLineEdit*>()->setText(QString());
    EXPECT_TRUE(UD_EditExit(&ud));
    EXPECT_EQ(ud.text(), QStringLiteral("30"));
    EXPECT_EQ(ud.value(), 30);
}

TEST(UtilForms, EnabledColourAndEnableChilds)
{
    EXPECT_EQ(EnabledColor(true), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(EnabledColor(false), QApplication::palette().color(QPalette::Button));

    QGroupBox gb;
    auto* label = new QLabel(QStringLiteral("Gesperrt"), &gb);
    auto* cb = new QCheckBox(&gb);
    auto* edit = new QLineEdit(&gb);
    auto* time = new QTimeEdit(&gb);
    auto* panel = new QWidget(&gb);
    auto* inner = new QLineEdit(panel);
    // Only direct children are handled here, and the label and the plain panel are left alone. The
    // colours follow the state just for the edit and the time field, whose Base takes the colour
    // for disabled fields.
    EnableChilds(&gb, false, true, false, true);
    EXPECT_TRUE(label->isEnabled());
    EXPECT_FALSE(cb->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(time->isEnabled());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(inner->isEnabled()); // not recursive
    EXPECT_EQ(edit->palette().color(QPalette::Base), EnabledColor(false));
    EXPECT_EQ(time->palette().color(QPalette::Base), EnabledColor(false));
    // The check box never gets a palette of its own, so its greyed look comes from the disabled
    // state alone.
    EXPECT_FALSE(cb->testAttribute(Qt::WA_SetPalette));

    // The second and third flags are swapped against the first call: now the label is disabled as
    // well, and the call descends into the panel. As the panel itself stays enabled, the inner
    // edit must have been disabled directly and not through its parent.
    EnableChilds(&gb, false, false, true, true);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_TRUE(panel->isEnabled());

    // This overload sets the enabled state and the matching colour together, undoing both effects
    // of the calls above.
    EnabledColor(edit, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->palette().color(QPalette::Base), EnabledColor(true));
}

TEST(UtilForms, SelectDirectory)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Musik/Neu"));
    QString askedStart, askedCaption;
    QString answer;
    // Stands in for the dialog: it records what it was asked and returns the answer variable,
    // which is captured by reference. Changing that variable between calls decides what the next
    // call "picks".
    SetDirectoryPicker([&](QWidget*, const QString& caption, const QString& start) {
        askedCaption = caption;
        askedStart = start;
        return answer;
    });
    QLineEdit edit;
    // Neither "fehlt" nor "auch" exists, so the search for a start folder has to climb two levels
    // to reach "Musik".
    edit.setText(dir.filePath(QStringLiteral("Musik/fehlt/auch")));
    answer = dir.filePath(QStringLiteral("Musik/Neu"));
    EXPECT_TRUE(SelectDirectoryLX(&edit, QStringLiteral("Eigene Musik")));
    EXPECT_EQ(askedCaption, QStringLiteral("Eigene Musik"));
    EXPECT_EQ(askedStart, dir.filePath(QStringLiteral("Musik"))); // nearest existing folder
    EXPECT_EQ(edit.text(), dir.filePath(QStringLiteral("Musik/Neu")));

    answer.clear(); // cancelled
    EXPECT_FALSE(SelectDirectoryLX(&edit, QStringLiteral("x")));
    EXPECT_EQ(edit.text(), dir.filePath(QStringLiteral("Musik/Neu")));
    // An answer that is not an existing folder counts like a cancelled dialog: the result is
    // false.
    answer = dir.filePath(QStringLiteral("gibt es nicht"));
    EXPECT_FALSE(SelectDirectoryLX(&edit, QStringLiteral("x")));

    QComboBox combo;
    // The chosen path is not an entry of the list, and only an editable combo box can show such a
    // text.
    combo.setEditable(true);
    answer = dir.path();
    EXPECT_TRUE(SelectDirectoryLX(&combo, QStringLiteral("x")));
    EXPECT_EQ(combo.currentText(), dir.path());
    // The picker refers to local variables of this test, so it must be removed before they go out
    // of scope.
    SetDirectoryPicker(nullptr);
}

TEST(UtilForms, SelectDirectoryStartsAtTheFolderTypedElseAtHome)
{
    // The picker never starts in the program's working folder.
    QTemporaryDir home, work;
    QDir(home.path()).mkpath(QStringLiteral("Übungen"));
    QDir(work.path()).mkpath(QStringLiteral("Musik"));
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldWork = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    // The working folder really contains "Musik". A relative path looked up there would be found,
    // and the cases with relative paths would then report the wrong start folder.
    QDir::setCurrent(work.path());
    const struct {
        QString Typed;
        QString Start;
    } cases[] = {
        { QString(), home.path() },
        { QStringLiteral("   "), home.path() },
        { QStringLiteral("Musik"), home.path() }, // relative: not the working folder
        { QStringLiteral("./Musik/neu"), home.path() },
        { home.filePath(QStringLiteral("Übungen")), home.filePath(QStringLiteral("Übungen")) },
        { QStringLiteral("  ") + home.filePath(QStringLiteral("Übungen")) + QStringLiteral(" "),
            home.filePath(QStringLiteral("Übungen")) },
        { home.filePath(QStringLiteral("Übungen/fehlt/auch")), home.filePath(QStringLiteral("Übungen")) },
        { work.filePath(QStringLiteral("Musik")), work.filePath(QStringLiteral("Musik")) },
        { QStringLiteral("/gibt es nicht/auch nicht"), QStringLiteral("/") },
    };
    QString askedStart;
    SetDirectoryPicker([&](QWidget*, const QString&, const QString& start) {
        askedStart = start;
        return QString();
    });
    for (const auto& c : cases) {
        QLineEdit edit;
        edit.setText(c.Typed);
        // This marker can't be a start folder, so a picker that was not called at all is noticed
        // instead of passing with the value of the case before.
        askedStart = QStringLiteral("-");
        EXPECT_FALSE(SelectDirectoryLX(&edit, QStringLiteral("x")));
        EXPECT_EQ(askedStart, c.Start) << c.Typed.toStdString();
        // The picker cancels each time, so the typed text must survive untouched, including the
        // blanks that are ignored when the start folder is determined.
        EXPECT_EQ(edit.text(), c.Typed);
    }
    SetDirectoryPicker(nullptr);
    // The working folder and HOME belong to the whole process. Both are put back before the
    // temporary folders vanish, or later tests would run with paths that no longer exist.
    QDir::setCurrent(oldWork);
    qputenv("HOME", oldHome);
}

TEST(UtilForms, AlignControls)
{
    QWidget c;
    c.resize(300, 200);
    auto* child = new QWidget(&c);
    child->resize(101, 50);
    CTRL_AlignCM(child);
    EXPECT_EQ(child->pos(), QPoint(100, 75)); // 199 / 2 = 99.5 rounds to the even 100
    CTRL_AlignCM(child, &c, 0, 30);
    // The last argument moves the control up from the centre: 75 - 30 = 45.
    EXPECT_EQ(child->pos(), QPoint(100, 45));
    // A last argument of 0 puts the control at the left edge, while the 50 used further down
    // centres it.
    CTRL_AlignC(child, &c, 0, 0);
    EXPECT_EQ(child->x(), 0);
    child->resize(400, 300); // larger than the container: negative, cut on both sides
    CTRL_AlignCM(child, &c);
    EXPECT_EQ(child->pos(), QPoint(-50, -50));

    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.resize(300, 200);
    auto* content = new QWidget;
    content->resize(600, 600);
    area.setWidget(content);
    auto* big = new QWidget(content);
    big->resize(290, 100);
    area.show();
    const int vw = area.viewport()->width();
    CTRL_AlignC(big, &area, 10, 50); // no room for 10 pixels on both sides
    // At most 300 pixels are visible, so a width of 290 leaves 10 or fewer, less than the 20 that
    // two margins need. The control then starts at the margin of 10 instead of being centred.
    EXPECT_EQ(big->x(), vw - 290 < 20 ? 10 : (vw - 290) / 2);
    big->resize(100, 100);
    CTRL_AlignC(big, &area, 10, 50);
    // Halves go to the even number, as in CTRL_AlignCM: a viewport of 285 pixels would give 92.5
    // and so 92.
    EXPECT_EQ(big->x(), int(std::nearbyint((vw - 100) / 2.0)));
}

TEST(UtilForms, PopupOpensBelowTheControl)
{
    QWidget w;
    auto* btn = new QPushButton(QStringLiteral("Std..."), &w);
    btn->setGeometry(20, 30, 80, 25);
    w.show();
    QMenu menu;
    menu.addAction(QStringLiteral("1 Stunde"));
    // The call returns while the menu is still open, which is why its state can be checked right
    // after it.
    POP_PopUpLeftBottom(&menu, btn);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), btn->mapToGlobal(QPoint(0, 25)));
    // The menu carries the control it was opened for, so a handler shared by several buttons can
    // find out which one was used.
    EXPECT_EQ(menu.property("PopupComponent").value<QObject*>(), btn);
    menu.hide();
}

TEST(UtilForms, SetActiveControlShowsNestedPages)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* tabs = new QTabWidget;
    layout->addWidget(tabs);
    tabs->addTab(new QWidget, QStringLiteral("Allgemein"));
    auto* page2 = new QWidget;
    tabs->addTab(page2, QStringLiteral("Zeiten"));
    auto* stack = new QStackedWidget(page2);
    stack->addWidget(new QLabel(QStringLiteral("a")));
    auto* inner = new QWidget;
    stack->addWidget(inner);
    auto* edit = new QLineEdit(inner);
    auto* label = new QLabel(QStringLiteral("x"), inner);
    form.show();
    int tabChanged = 0;
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab.
    QObject::connect(tabs, &QTabWidget::currentChanged, [&] { ++tabChanged; });

    // The edit sits on a hidden stack page inside a hidden tab. Both levels have to be switched
    // before it can be seen and take the focus.
    EXPECT_TRUE(SetActiveControl(&form, edit));
    EXPECT_EQ(tabs->currentWidget(), page2);
    EXPECT_EQ(stack->currentWidget(), inner);
    EXPECT_EQ(tabChanged, 1);
    EXPECT_TRUE(edit->isVisible());

    tabs->setCurrentIndex(0);
    EXPECT_FALSE(SetActiveControl(&form, label)); // shows its page, but takes no focus
    EXPECT_EQ(tabs->currentWidget(), page2);
    edit->setEnabled(false);
    EXPECT_FALSE(SetActiveControl(&form, edit));
}

TEST(UtilForms, FixSysGuiFontKeepsOwnStyles)
{
    QWidget form;
    QFont old(QStringLiteral("Alte Schrift"));
    old.setPointSizeF(7);
    form.setFont(old);
    auto* plain = new QLabel(&form);
    auto* title = new QLabel(&form);
    QFont big = old;
    big.setPointSizeF(20);
    big.setBold(true);
    // Size and bold type are set on this label itself, whereas the plain label inherits everything
    // from the form.
    title->setFont(big);

    FixSysGuiFont(&form);
    const QFont sys = QApplication::font("QMessageBox");
    EXPECT_EQ(form.font().family(), sys.family());
    EXPECT_EQ(form.font().pointSizeF(), sys.pointSizeF());
    EXPECT_EQ(plain->font().family(), sys.family());
    EXPECT_EQ(title->font().family(), sys.family());
    EXPECT_EQ(title->font().pointSizeF(), 20); // its own size stays
    EXPECT_TRUE(title->font().bold());
}

TEST(UtilForms, MixColor)
{
    // The percentage is the share of the first colour. Black at 8 % leaves 92 % of the second:
    // 200, 100 and 50 become 184, 92 and 46. In the next check 127.5 is rounded up to 128.
    EXPECT_EQ(MixColor(Qt::black, QColor(200, 100, 50), 8), QColor(184, 92, 46));
    EXPECT_EQ(MixColor(QColor(255, 255, 255), Qt::black, 50), QColor(128, 128, 128));
    EXPECT_EQ(MixColor(Qt::red, Qt::blue, 100), QColor(Qt::red));
    EXPECT_EQ(MixColor(Qt::red, Qt::blue, 0), QColor(Qt::blue));
    for (int bad : { -1, 101 }) {
        try {
            MixColor(Qt::red, Qt::blue, bad);
            // Reached only if no exception came. The two values lie just outside the permitted
            // range of 0 to 100.
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Color1Percent %1 muss zwischen 0 und 100 liegen!").arg(bad));
        }
    }
}

TEST(UtilForms, TaskbarPresence)
{
    QWidget main;
    main.show();
    WndToTaskIco(&main);
    EXPECT_FALSE(main.isVisible());
    WndFromTaskIco(&main);
    EXPECT_TRUE(main.isVisible());
    main.showMinimized();
    RestoreApp(&main);
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(SamePoint(QPoint(1, 2), QPoint(1, 2)));
    EXPECT_FALSE(SamePoint(QPoint(1, 2), QPoint(2, 1)));
}

TEST(UtilForms, BusyCursorIsTheApplicationsOverrideCursor)
{
    TQtBusyCursor sink;
    SetBusyCursorSink(&sink);
    {
        TBusyCursorGuard outer;
        // Two guards overlap on purpose: after both have ended no override cursor may be left, so
        // what they set and what they restore must balance.
        TBusyCursorGuard inner;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The sink is a local object and has to be deregistered before it is destroyed.
    SetBusyCursorSink(nullptr);
}
