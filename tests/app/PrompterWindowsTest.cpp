// The prompter among the program's other windows, driven with real mouse
// and key events through the application: a second due time, message boxes
// and the exit command while it asks. Only the main window waits for the
// prompter's answer; every other window takes input.
#include "Fakes.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "Prompter.h"
#include "gui/QtMessageBoxes.h"
#include "Scheduler.h"
#include "SettingsObj.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QList<TPrompterDlg*> VisiblePrompters()
{
    QList<TPrompterDlg*> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TPrompterDlg*>(w); p && p->isVisible())
            l << p;
    return l;
}

QMessageBox* VisibleBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

QPushButton* BoxButton(QMessageBox* Box, const QString& Text)
{
    for (QAbstractButton* b : Box->buttons())
        if (b->text() == Text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// A click of the left mouse button in the middle of a widget, delivered as
// the window system would (through the application's event filters).
void Click(QWidget* Widget) { QTest::mouseClick(Widget, Qt::LeftButton, {}, Widget->rect().center()); }

// Chooses an item of the notification icon's menu with the mouse.
void ChooseFromMenu(QMenu* Menu, QAction* Item)
{
    Menu->popup(QPoint(200, 200));
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
}

// The user's steps, each run once the previous one has had its effect
// (each may open a window with a loop of its own).
void Then(std::function<void()> Step) { QTimer::singleShot(0, qApp, std::move(Step)); }

class PrompterWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FAppDir.isValid() && FHome.isValid());
        FOldHome = qgetenv("HOME");
        qputenv("HOME", FHome.path().toLocal8Bit());
        SetAppDir(FAppDir.path());
        Store("ShowHealthDisclaimer", "0");
        // One active pause, no eye relaxing.
        const QString dir = FAppDir.filePath("Data/Activepause");
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile page(dir + "/Nacken.htm");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Nacken</body></html>");
        SetMsgBoxes(&FQtBoxes);
        // Should a window not take the user's answer, the test goes on and
        // fails instead of hanging.
        FWatchdog.setSingleShot(true);
        FWatchdog.setInterval(60000);
        QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
            FGaveUp = true;
            for (int i = 0; i < 10; ++i)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                        d->reject();
        });
        FWatchdog.start();
    }
    void TearDown() override
    {
        FWatchdog.stop();
        EXPECT_FALSE(FGaveUp) << "a window did not take the user's answer";
        FDlg.reset();
        SetMsgBoxes(nullptr);
        SetAppDir(QString());
        qputenv("HOME", FOldHome);
    }
    static void Store(const char* Key, const QString& Value)
    {
        TLxIni(GetIniName()).WriteString(QStringLiteral("Settings"), QLatin1String(Key), Value);
    }
    TMainDlg& Create()
    {
        FDlg = std::make_unique<TMainDlg>();
        FQtBoxes.SetOwner(FDlg.get()); // as the program does
        FDlg->SetTitle();
        FDlg->ShowTaskIcon();
        FDlg->StartTimerIfPossible();
        FDlg->StartTimerFixedAndPossible();
        FDlg->show();
        QApplication::processEvents();
        return *FDlg;
    }
    void SetTime(int Hour, int Minute) { FClock.Set(QDateTime(QDate(2024, 3, 4), QTime(Hour, Minute))); }

    QTemporaryDir FAppDir;
    QTemporaryDir FHome;
    QByteArray FOldHome;
    TQtMessageBoxes FQtBoxes;
    TFakeClock FClock;
    TFakeIdleTime FIdle;
    QTimer FWatchdog;
    bool FGaveUp = false;
    std::unique_ptr<TMainDlg> FDlg;
};

TEST_F(PrompterWindowsTest, FixedTimeDueWhileThePrompterAsksJoinsItAndOneClickAnswersBoth)
{
    Store("StartType", "stFixedTimes"); // the default times are 10:00 and 14:00
    TMainDlg& dlg = Create();
    ASSERT_EQ(dlg.Settings().StartFixedTimes().Count(), 2);
    TScheduler& s = dlg.Scheduler();
    int mostPrompters = 0;
    bool mainDisabled = false;
    SetTime(10, 2);
    Then([&] {
        mostPrompters = std::max(mostPrompters, int(VisiblePrompters().size()));
        mainDisabled = !dlg.isEnabled();
        // Left open until the 14:00 check.
        SetTime(14, 2);
        Then([&] {
            const QList<TPrompterDlg*> open = VisiblePrompters();
            mostPrompters = std::max(mostPrompters, int(open.size()));
            if (!open.isEmpty())
                Click(open.last()->Button4); // "15 min"
        });
        s.TimerFixedAndPossibleTimer();
    });
    s.TimerFixedAndPossibleTimer();

    EXPECT_EQ(mostPrompters, 1) << "never two prompters";
    EXPECT_TRUE(mainDisabled) << "the main window waits for the answer";
    EXPECT_TRUE(VisiblePrompters().isEmpty()) << "one click answers";
    EXPECT_TRUE(dlg.isEnabled());
    // The answer served both times: the offer comes back once, 15 minutes on.
    EXPECT_NEAR(s.PostponedUntil(), DT::FromQDateTime(QDateTime(QDate(2024, 3, 4), QTime(14, 17))), DT::OneSecond);
    SetTime(14, 5);
    bool another = false;
    Then([&] {
        another = !VisiblePrompters().isEmpty();
        for (TPrompterDlg* p : VisiblePrompters())
            p->reject();
    });
    s.TimerFixedAndPossibleTimer();
    QApplication::processEvents();
    EXPECT_FALSE(another) << "the 14:00 time is not offered a second time";
}

TEST_F(PrompterWindowsTest, MessageBoxFromTheNotificationMenuIsAnsweredWhileThePrompterAsks)
{
    TMainDlg& dlg = Create();
    TScheduler& s = dlg.Scheduler();
    ASSERT_TRUE(s.IsRunning);
    s.SecondsToGo = 1;
    QString boxText;
    bool boxClosed = false;
    int holdsAfterBox = -1;
    Then([&] {
        ASSERT_EQ(VisiblePrompters().size(), 1);
        Then([&] {
            if (QMessageBox* box = VisibleBox()) {
                boxText = box->text();
                QTest::keyClick(box, Qt::Key_Return);
                boxClosed = !box->isVisible();
            }
        });
        // No eye relaxing is there: the menu start says so.
        ChooseFromMenu(dlg.popTray, dlg.menEyeRelaxing);
        holdsAfterBox = s.HoldCount();
        Then([&] {
            if (!VisiblePrompters().isEmpty())
                Click(VisiblePrompters().first()->btnWait); // "5 min"
        });
    });
    s.TimerTimer(); // the countdown reaches zero

    EXPECT_EQ(boxText, QStringLiteral("Es sind keine Augenrelaxings vorhanden."));
    EXPECT_TRUE(boxClosed) << "Enter answers the box";
    EXPECT_EQ(holdsAfterBox, 0) << "the countdown is not held after the box";
    EXPECT_TRUE(VisiblePrompters().isEmpty());
    EXPECT_EQ(s.HoldCount(), 0);
    EXPECT_TRUE(s.IsRunning);
    EXPECT_TRUE(s.Timer()->isActive()) << "the countdown goes on";
    EXPECT_GT(s.SecondsToGo, 4 * 60);
    EXPECT_LE(s.SecondsToGo, 5 * 60);
}

TEST_F(PrompterWindowsTest, ExitFromTheNotificationMenuWhileThePrompterAsksStillAsks)
{
    TMainDlg& dlg = Create();
    TScheduler& s = dlg.Scheduler();
    s.SecondsToGo = 1;
    QString question;
    bool stillShown = false;
    bool menuEnabled = false;
    Then([&] {
        menuEnabled = dlg.popTray->isEnabled() && dlg.menClose->isEnabled();
        Then([&] {
            if (QMessageBox* box = VisibleBox()) {
                question = box->text();
                if (QPushButton* no = BoxButton(box, QStringLiteral("&Nein")))
                    Click(no);
            }
        });
        ChooseFromMenu(dlg.popTray, dlg.menClose); // "Beenden..."
        stillShown = dlg.isVisible();
        Then([&] {
            if (!VisiblePrompters().isEmpty())
                Click(VisiblePrompters().first()->btnWait);
        });
    });
    s.TimerTimer();

    EXPECT_TRUE(menuEnabled) << "the notification menu stays usable while the prompter asks";
    EXPECT_TRUE(question.startsWith(QStringLiteral("Wenn Sie Movendo beenden,"))) << question.toStdString();
    EXPECT_TRUE(stillShown) << "after No the window stays";
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(VisiblePrompters().isEmpty());
}

TEST_F(PrompterWindowsTest, ExitQuestionOpensAtTheSamePlaceWithRoomForTheFirstLinesAccents)
{
    TMainDlg& dlg = Create();
    dlg.setGeometry(150, 120, 640, 420);
    dlg.activateWindow();
    QApplication::processEvents();
    QList<QRect> places;
    for (int i = 0; i < 2; ++i) {
        Then([&] {
            QMessageBox* box = VisibleBox();
            if (!box)
                return;
            places << box->geometry();
            // The label's first line has room for its highest glyph (the dots of "Ü").
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            EXPECT_TRUE(label && label->text().startsWith(QStringLiteral("Wenn Sie Movendo beenden, werden keine Übungen")));
            if (label) {
                const QFontMetrics fm(label->font());
                const QString firstLine = label->text().section(QLatin1Char('\n'), 0, 0);
                EXPECT_GE(label->contentsRect().top() + fm.ascent(), -fm.boundingRect(firstLine).top());
            }
            Click(BoxButton(box, QStringLiteral("&Nein")));
        });
        dlg.acExit->trigger();
    }
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0], places[1]) << "the same place the second time";
    EXPECT_EQ(places[0].center(), dlg.geometry().center()) << "centred on the main window";
    EXPECT_TRUE(dlg.isVisible());
}

} // namespace
