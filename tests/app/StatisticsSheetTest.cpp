// The sheet "Statistik" in the main window, driven with real key and mouse
// events: the figures it shows against what the history file says, the
// chart's days, new events while it shows, the export, the deletion and the
// administrator's switch.
#include "mainwindow/StatisticsSheet.h"
#include "AppHome.h"
#include "Fakes.h"
#include "HistoryQueries.h"
#include "HistoryStore.h"
#include "LXUtil.h"
#include "LxIni.h"
#include "Main.h"
#include "ProgramHistory.h"
#include "TestUtil.h"
#include "controls/LxColorTabs.h"
#include "controls/LxImageList.h"
#include "mainwindow/StatisticsChart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Writes an exercise as a pair of files with the same base name. The picture is plain text, as
// these tests need its presence and not its content; the description is UTF-16 with a byte order
// mark, so that umlauts in titles and areas survive.
void AddExercise(const QString& Dir, const QString& Name, const QString& Title, const QString& Category)
{
    TestUtil::WriteAll(Dir + QLatin1Char('/') + Name + QStringLiteral(".png"), QByteArray("kein Bild"));
    TestUtil::WriteAll(Dir + QLatin1Char('/') + Name + QStringLiteral(".ini"),
        TestUtil::Utf16LeWithBom(QStringLiteral("[MvdExercise]\r\nTitle=%1\r\nCategory=%2\r\n").arg(Title, Category)));
}

// Gives the main window a program folder and a home of its own, with five areas' worth of nothing
// but four small exercises in it. A test fills the history file with Feed, opens the window with
// Create and goes to the sheet with GoToSheet; the figures are then read from the labels by object
// name. Message boxes and idle time are fakes, so a question is answered from FBoxes.Answers and
// no dialog blocks the run.
class StatisticsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FEnv.IsValid());
        const QString ap = FAppDir.filePath(QStringLiteral("Data/Activepause"));
        AddExercise(ap, QStringLiteral("nacken"), QStringLiteral("Nackenrolle"), QStringLiteral("Nacken"));
        AddExercise(ap, QStringLiteral("ruecken"), QStringLiteral("Rückenstrecker"), QStringLiteral("Rücken"));
        AddExercise(ap, QStringLiteral("schulter"), QStringLiteral("Schulterkreisen"), QStringLiteral("Schultern"));
        AddExercise(FAppDir.filePath(QStringLiteral("Data/Eyerelaxing")), QStringLiteral("palmieren"),
            QStringLiteral("Palmieren"), QStringLiteral("Augen"));
    }
    // The window goes first, while the folders and fakes it works with still exist.
    void TearDown() override { FDlg.reset(); }

    // A day's events: Done exercises of the area (50 s each), Postponed
    // offers, one closed early, a natural break.
    static void Feed(THistoryStore& Store, const QDate& Day, int Done, int Postponed, const QString& Area)
    {
        // Each event comes a minute after the one before, beginning at 9:01. Three done and two
        // postponed make 2 * 3 + 2 * 2 + 3 = 13 events, the last at 9:13.
        int s = 9 * 3600;
        auto add = [&](THistoryKind Kind, int Detail, int Value, bool Exercise) {
            THistoryEvent e;
            e.At = DT::FromQDateTime(QDateTime(Day, QTime(0, 0).addSecs(s += 60)));
            e.Kind = Kind;
            e.Detail = Detail;
            e.Value = Value;
            // Prompter events and natural breaks belong to no exercise, so they carry neither
            // title nor area.
            if (Exercise) {
                e.List = etActivePause;
                e.ExerciseID = QStringLiteral("/daten/") + Area;
                e.Title = Area + QStringLiteral("übung");
                e.Category = Area;
            }
            Store.Append(e);
        };
        for (int i = 0; i < Done; ++i) {
            add(hkExerciseStarted, htCountdown, 0, true);
            add(hkExerciseEnded, heCompleted, 50, true);
        }
        for (int i = 0; i < Postponed; ++i) {
            add(hkPrompterShown, 0, 0, false);
            add(hkPrompterAnswer, haPostponed, 10, false);
        }
        // Added on each call, whatever the numbers: a day fed with Done = 1 also has one exercise
        // closed early, with 5 seconds, and one natural break.
        add(hkExerciseStarted, htMenu, 0, true);
        add(hkExerciseEnded, heClosedEarly, 5, true);
        add(hkNaturalBreak, 0, 0, false);
    }

    TMainDlg& Create()
    {
        FDlg = std::make_unique<TMainDlg>();
        FDlg->SetTitle();
        FDlg->show();
        FDlg->activateWindow();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FDlg.get()));
        return *FDlg;
    }
    // To the sheet "Statistik" as the user goes there: Ctrl+PgUp from the
    // first sheet steps back to the last one.
    TStatisticsSheet& GoToSheet()
    {
        TMainDlg& dlg = *FDlg;
        // Begins on the first sheet so that one step back wraps round to the last. The tabs need
        // the focus, as they are what handles the key.
        dlg.pcMain->setCurrentWidget(dlg.tsActivePause);
        dlg.ColorTabs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg.ColorTabs, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(dlg.pcMain->currentWidget(), dlg.tsStatistics);
        return *dlg.tsStatistics;
    }
    // Gives null for a name the sheet does not have; Text uses the result without asking, so its
    // names have to be right.
    template <typename T> T* Find(const char* Name) { return FDlg->tsStatistics->findChild<T*>(QLatin1String(Name)); }
    QString Text(const char* Name) { return Find<QLabel>(Name)->text(); }

    TAppHome FEnv;
    // Short names for the folders inside FEnv, which therefore has to be declared above them.
    QTemporaryDir& FAppDir = FEnv.AppDir;
    QTemporaryDir& FHome = FEnv.Home;
    TFakeMessageBoxes FBoxes;
    TFakeIdleTime FIdle;
    std::unique_ptr<TMainDlg> FDlg;
};

TEST_F(StatisticsSheetTest, ShowsTheFiguresOfTheFileFollowsNewEventsExportsAndDeletes)
{
    const QDate today = QDate::currentDate();
    {
        // The block ends the store before the window is made, so the sheet reads a finished file.
        THistoryStore store(TProgramHistory::DefaultFileName());
        Feed(store, today, 3, 2, QStringLiteral("Nacken"));
        Feed(store, today.addDays(-2), 6, 1, QStringLiteral("Rücken"));
        Feed(store, today.addDays(-9), 4, 0, QStringLiteral("Nacken"));
        Feed(store, today.addDays(-20), 7, 0, QStringLiteral("Nacken")); // before the chart's days
        ASSERT_TRUE(store.Flush());
    }
    TMainDlg& dlg = Create();
    // The spy is set up before the sheet is visited, or a quick signal would be missed.
    QSignalSpy shown(dlg.tsStatistics, &TStatisticsSheet::Shown);
    EXPECT_EQ(shown.count(), 0) << "nothing is read before the sheet shows";
    TStatisticsSheet& sheet = GoToSheet();
    // The signal may have come already, and wait would then sit out its time for another one;
    // hence the count is asked first.
    ASSERT_TRUE(shown.count() > 0 || shown.wait(20000));

    // The figures as the file has them.
    const QString file = TProgramHistory::DefaultFileName();
    {
        // The expected week is worked out from the file, because it depends on the day the test
        // runs: the events of two days ago belong to this week on a Wednesday but not on a Monday.
        const THistoryQueries q(file);
        const THistoryDay day = q.Total(today, today);
        const THistoryDay week = q.Total(THistoryQueries::WeekStart(today), today);
        const struct {
            const char* Today;
            const char* Week;
            int TodayValue, WeekValue;
        } rows[] = { { "lTodayDone", "lWeekDone", day.Done, week.Done },
            { "lTodayMinutes", "lWeekMinutes", day.Minutes(), week.Minutes() },
            { "lTodayPostponed", "lWeekPostponed", day.Postponed, week.Postponed },
            { "lTodayClosedEarly", "lWeekClosedEarly", day.ClosedEarly, week.ClosedEarly },
            { "lTodayNaturalBreaks", "lWeekNaturalBreaks", day.NaturalBreaks, week.NaturalBreaks } };
        for (const auto& r : rows) {
            EXPECT_EQ(Text(r.Today), QString::number(r.TodayValue)) << r.Today;
            EXPECT_EQ(Text(r.Week), QString::number(r.WeekValue)) << r.Week;
        }
        // Fixed numbers as well, so that an error in the queries cannot hide behind a sheet that
        // repeats it.
        EXPECT_EQ(day.Done, 3);
        // 3 * 50 + 5 = 155 seconds, which is rounded to 3 minutes and not cut to 2.
        EXPECT_EQ(day.Minutes(), 3) << "three times 50 s and 5 s closed early";
        EXPECT_EQ(day.Postponed, 2);
        // The week: the least trained area of the catalogue is named.
        const auto areas = q.AreasThisWeek({ QStringLiteral("Nacken"), QStringLiteral("Rücken"),
            QStringLiteral("Schultern"), QStringLiteral("Augen") });
        EXPECT_TRUE(Text("lLeastTrained").contains(THistoryQueries::LeastTrained(areas)));
        // Schultern has no exercise this week either, so this also settles which of the two is
        // named.
        EXPECT_TRUE(Text("lLeastTrained").contains(QStringLiteral("<b>Augen</b>")))
            << Text("lLeastTrained").toStdString();
        // Three and not four: the exercise closed early does not count. The feed of nine days ago
        // lies before this week on whatever day the test runs.
        EXPECT_TRUE(Text("lAreas").contains(QStringLiteral("Nacken: 3"))) << Text("lAreas").toStdString();
    }

    // The chart: a click on a day's bar, then the arrow keys.
    auto* chart = Find<TStatisticsChart>("chtLastDays");
    // Fourteen days with today as the last, so a day's index is 13 less the days gone by: nine
    // days ago is 4, two days ago is 11. The feed of twenty days ago has no place here.
    ASSERT_EQ(chart->Days().size(), 14u);
    EXPECT_EQ(chart->Days().front().Date, today.addDays(-13));
    EXPECT_EQ(chart->Days()[4].Done, 4);
    EXPECT_TRUE(Text("lChartDay").startsWith(QStringLiteral("Heute, "))) << "today is picked at first";
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->BarSlot(11).center());
    EXPECT_EQ(chart->Current(), 11);
    // 6 * 50 + 5 = 305 seconds make 5 minutes.
    EXPECT_TRUE(Text("lChartDay").contains(QStringLiteral("6 Übungen (5 Minuten), 1 verschoben, 1 vorzeitig beendet")))
        << Text("lChartDay").toStdString();
    EXPECT_TRUE(chart->hasFocus());
    QTest::keyClick(chart, Qt::Key_Left);
    // Home leads to the day 13 days ago, for which nothing was fed, so the text has to cope with
    // zeros.
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_EQ(chart->Current(), 0);
    EXPECT_TRUE(Text("lChartDay").contains(QStringLiteral("0 Übungen (0 Minuten)"))) << Text("lChartDay").toStdString();
    EXPECT_TRUE(chart->accessibleDescription().contains(QStringLiteral("4 Übungen"))) << "the days in words";

    // Events while the sheet shows come with the store's next batch.
    THistoryStore& store = dlg.ProgramHistory().Store();
    Feed(store, today, 1, 0, QStringLiteral("Schultern"));
    ASSERT_TRUE(store.Flush());
    // The figures are renewed some time after the flush, so the label is watched rather than read
    // once: 3 from the file and 1 new.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text("lTodayDone") == QLatin1String("4"); }, 20000));
    EXPECT_EQ(Text("lWeekNaturalBreaks"), QString::number(THistoryQueries(file).ThisWeek().NaturalBreaks));

    // Export: the file the user names; events still in memory go with it.
    Feed(store, today, 1, 0, QStringLiteral("Augen"));
    // If the events were already written, the export below would say nothing about pending ones.
    ASSERT_GT(store.PendingCount(), 0);
    const QString csv = FHome.filePath(QStringLiteral("Verlauf.csv"));
    // Takes the place of the file dialog and returns the path as if the user had chosen it.
    sheet.AskExportFileName = [&](QWidget*, const QString& Suggested) {
        EXPECT_TRUE(Suggested.endsWith(QStringLiteral(".csv")));
        return csv;
    };
    QSignalSpy exported(&sheet, &TStatisticsSheet::Exported);
    auto* btnExport = Find<QPushButton>("btnExport");
    QTest::mouseClick(btnExport, Qt::LeftButton);
    ASSERT_TRUE(exported.count() > 0 || exported.wait(20000));
    // The first argument of the first signal says whether the export succeeded.
    EXPECT_TRUE(exported.front().front().toBool());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the
    // umlauts.
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    // Counts line ends, so the last row has to end with one too.
    EXPECT_EQ(data.count("\r\n"), THistoryQueries(file).EventCount() + 1) << "a header and a row an event";
    EXPECT_TRUE(QString::fromUtf8(data).contains(QStringLiteral("Augenübung"))) << "the pending event too";
    EXPECT_TRUE(FBoxes.Shown.empty());

    // An export that cannot be written: a German message, the button works again.
    sheet.AskExportFileName = [&](QWidget*, const QString&) { return FHome.filePath(QStringLiteral("fehlt/x.csv")); };
    // Without this the signal of the first export would satisfy the wait, and front() would give
    // its success.
    exported.clear();
    QTest::mouseClick(btnExport, Qt::LeftButton);
    ASSERT_TRUE(exported.count() > 0 || exported.wait(20000));
    EXPECT_FALSE(exported.front().front().toBool());
    ASSERT_EQ(FBoxes.Shown.size(), 1u);
    EXPECT_TRUE(FBoxes.Shown.back().Text.startsWith(QStringLiteral("Der Verlauf konnte nicht nach")));
    EXPECT_TRUE(btnExport->isEnabled());

    // Deleting asks; "Nein" keeps the file, "Ja" removes it and the figures go to 0.
    auto* btnDelete = Find<QPushButton>("btnDeleteHistory");
    // The answer has to be in place before the click, since the question is asked while the click
    // is handled.
    FBoxes.Answers = { mrNo };
    QTest::mouseClick(btnDelete, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(FBoxes.Shown.back().Type, TMsgDlgType::mtConfirmation);
    FBoxes.Answers = { mrYes };
    // The second time by keyboard: the space bar presses the button that has the focus.
    btnDelete->setFocus(Qt::TabFocusReason);
    QTest::keyClick(btnDelete, Qt::Key_Space);
    EXPECT_FALSE(QFile::exists(file));
    // The file is gone at once, while the figures follow later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text("lTodayDone") == QLatin1String("0"); }, 20000));
    // One message from the failed export and the two questions; a failed deletion would have added
    // a fourth.
    EXPECT_EQ(FBoxes.Shown.size(), 3u) << "no error";
}

TEST_F(StatisticsSheetTest, SwitchedOffByTheAdministratorTheSheetSaysSoInPlaceOfTheFigures)
{
    // Written before the window is made, so that the right is already withdrawn when the program
    // reads its settings.
    TLxIni(GetPrivateAppDataDir(QStringLiteral("SettingsA.ini")))
        .WriteString(QStringLiteral("Rights"), QStringLiteral("AllowStatistics"), QStringLiteral("0"));
    Create();
    TStatisticsSheet& sheet = GoToSheet();
    // The notice needs no figures from the file, so the test handles the pending events and does
    // not wait for Shown.
    QApplication::processEvents();
    auto* notice = Find<QLabel>("lStatisticsNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Administrator"))) << notice->text().toStdString();
    EXPECT_FALSE(Find<QWidget>("pnlStatistics")->isVisible());
    EXPECT_FALSE(Find<QPushButton>("btnExport")->isVisible());
    EXPECT_FALSE(Find<QPushButton>("btnDeleteHistory")->isEnabled()) << "there is nothing to delete";
    EXPECT_FALSE(QFile::exists(TProgramHistory::DefaultFileName())) << "showing the sheet creates no file";
    // Saves a picture when the variable names a folder; otherwise nothing is written.
    if (const QString dir = qEnvironmentVariable("MOVENDO_SHOTS"); !dir.isEmpty())
        FDlg->grab().save(dir + QStringLiteral("/statistik-aus.png"));
    (void)sheet;
}

// A fortnight of use as the screenshots show it: the chart tells the days
// apart without numbers (bars of both colours, today marked), and no text
// is cut, at 100 % and (as StatisticsSheet200) at 200 %. With
// MOVENDO_SHOTS set, the window is saved there.
TEST_F(StatisticsSheetTest, AFortnightReadsWithoutCutTextAndTheChartShowsBothKindsOfDay)
{
    const QDate today = QDate::currentDate();
    {
        THistoryStore store(TProgramHistory::DefaultFileName());
        const QString areas[] = { QStringLiteral("Nacken"), QStringLiteral("Rücken"), QStringLiteral("Schultern") };
        for (int back = 13; back >= 0; --back) {
            const QDate day = today.addDays(-back);
            const bool weekend = day.dayOfWeek() > 5;
            // Fixed arithmetic gives uneven bars that are the same on each run for the same
            // weekday. Thirteen days back, on a working day: 3 + 65 % 7 = 5 done, 13 % 4 = 1
            // postponed, area Rücken. Working days range from 3 to 9 done and 0 to 3 postponed, a
            // weekend day has 1 and 0.
            Feed(store, day, weekend ? 1 : 3 + (back * 5) % 7, weekend ? 0 : back % 4, areas[back % 3]);
        }
        ASSERT_TRUE(store.Flush());
    }
    TMainDlg& dlg = Create();
    QSignalSpy shown(dlg.tsStatistics, &TStatisticsSheet::Shown);
    GoToSheet();
    ASSERT_TRUE(shown.count() > 0 || shown.wait(20000));
    QApplication::processEvents();

    for (QLabel* l : dlg.tsStatistics->findChildren<QLabel*>()) {
        // Hidden labels may have no proper width yet, and wrapped ones continue on the next line,
        // so their width says nothing about cut text.
        if (!l->isVisible() || l->wordWrap())
            continue;
        // For a label without wrapping the minimum hint is the room its text needs; a smaller
        // width would cut it.
        EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->objectName().toStdString();
    }
    auto* chart = Find<TStatisticsChart>("chtLastDays");
    EXPECT_GE(chart->height(), chart->minimumSizeHint().height());
    const QImage image = chart->grab().toImage();
    // One pixel of exactly the right colour is enough for each kind, so smoothed edges do no harm,
    // but a bar drawn in a blended colour would not be found.
    bool done = false, putOff = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            done = done || c == TStatisticsChart::DoneColor().rgb();
            putOff = putOff || c == TStatisticsChart::PutOffColor().rgb();
        }
    EXPECT_TRUE(done && putOff) << "bars of both colours";
    // The scale is part of the name, 100 or 200 for a ratio of 1 or 2, so the runs at both sizes
    // don't overwrite each other's picture.
    if (const QString dir = qEnvironmentVariable("MOVENDO_SHOTS"); !dir.isEmpty())
        dlg.grab().save(QStringLiteral("%1/statistik-%2.png").arg(dir).arg(int(dlg.devicePixelRatioF() * 100)));
}

} // namespace
