/*
 * Reads the break and exercise history into a set of figures and shows them in the form. Refresh
 * asks Source for the store, lets AfterWrite bring waiting events to the file, and StartRead then
 * runs ReadStatistics on the one thread of FPool. The result comes back to the window's thread as
 * a queued call and ends in ShowFigures. FGeneration numbers the reads so that an outdated result
 * is dropped, and FAfterWrite keeps the work that waits for the store's next Written. Export takes
 * the same way through AfterWrite and the pool, while deletion first waits for the pool to run
 * empty.
 */
#include "StatisticsSheet.h"

#include "ui_StatisticsSheet.h"

#include "Clock.h"
#include "ExerciseObj.h"
#include "HistoryStore.h"
#include "MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

// Takes the singular for exactly 1, so 0 gives the plural ("0 Übungen"). The words are UTF-8
// because they carry umlauts.
QString Count(int N, const char* One, const char* Many)
{
    return QStringLiteral("%1 %2").arg(N).arg(QString::fromUtf8(N == 1 ? One : Many));
}

// Day must be valid: dayOfWeek() runs from 1 (Monday) to 7 (Sunday), which gives the indexes 0 to
// 6, but it is 0 for an invalid date.
QString DateText(const QDate& Day)
{
    static const char* const names[] = { "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So" };
    return QStringLiteral("%1 %2").arg(
        QString::fromLatin1(names[Day.dayOfWeek() - 1]), Day.toString(QStringLiteral("dd.MM.")));
}

} // namespace

// The areas keep the order in which the lists first name them; exercises without a category are
// skipped.
QStringList CatalogueAreas(std::initializer_list<const TExerciseList*> Lists)
{
    QStringList areas;
    for (const TExerciseList* list : Lists)
        for (const auto& exercise : *list)
            if (!exercise->Category().isEmpty() && !areas.contains(exercise->Category()))
                areas << exercise->Category();
    return areas;
}

TStatisticsFigures ReadStatistics(const QString& FileName, const QDate& Today, const QStringList& KnownAreas)
{
    TStatisticsFigures f;
    f.Today = Today;
    // A missing file is no error, just a history without entries; Error is set when the file is
    // there but does not open.
    const THistoryQueries q(FileName);
    if (!q.IsOpen() && QFile::exists(FileName))
        f.Error = q.ErrorText();
    // Both ends count, so 13 days back makes 14 days. For Wednesday 10.12. the range starts on
    // 27.11., the week on Monday 8.12., and Week adds up the 8th, 9th and 10th.
    f.Days = q.Days(Today.addDays(-13), Today);
    if (!f.Days.empty())
        f.TodayTotal = f.Days.back();
    const QDate monday = THistoryQueries::WeekStart(Today);
    for (const THistoryDay& d : f.Days)
        if (d.Date >= monday)
            f.Week += d;
    f.Areas = q.Areas(monday, Today, KnownAreas);
    f.LeastTrained = THistoryQueries::LeastTrained(f.Areas);
    return f;
}

// An example for today: "Heute, Mi 10.12.: 1 Übung (5 Minuten), 0 verschoben, 0 vorzeitig beendet,
// 2 natürliche Pausen".
QString TStatisticsSheet::DayText(const THistoryDay& Day, const QDate& Today)
{
    QString text = Day.Date == Today ? QStringLiteral("Heute, %1: ").arg(DateText(Day.Date))
                                     : DateText(Day.Date) + QStringLiteral(": ");
    text += Count(Day.Done, "Übung", "Übungen");
    text += QStringLiteral(" (%1)").arg(Count(Day.Minutes(), "Minute", "Minuten"));
    text += QStringLiteral(", %1 verschoben, %2 vorzeitig beendet, ").arg(Day.Postponed).arg(Day.ClosedEarly);
    text += Count(Day.NaturalBreaks, "natürliche Pause", "natürliche Pausen");
    return text;
}

TStatisticsSheet::TStatisticsSheet(QWidget* Parent)
    : QWidget(Parent)
    , ui(std::make_unique<Ui::StatisticsSheet>())
{
    ui->setupUi(this);
    // With a single thread, reads and exports run one after the other in the order they were
    // started. An idle thread ends after a second.
    FPool.setMaxThreadCount(1);
    FPool.setExpiryTimeout(1000);
    ui->lStatisticsNotice->hide();
    ui->lStatisticsNotice->setTextFormat(Qt::PlainText);
    // The notice as a framed box, with room above the text for accents.
    ui->lStatisticsNotice->setFrameShape(QFrame::StyledPanel);
    ui->lStatisticsNotice->setMargin(8);
    ui->lAreas->setTextFormat(Qt::PlainText);
    // The one label here with markup, for the bold area name; text put into it has to be escaped.
    ui->lLeastTrained->setTextFormat(Qt::RichText);
    ui->lChartDay->setTextFormat(Qt::PlainText);
    connect(ui->chtLastDays, &TStatisticsChart::CurrentChanged, this, &TStatisticsSheet::ShowCurrentDay);
    connect(ui->btnExport, &QPushButton::clicked, this, &TStatisticsSheet::ExportClicked);
    connect(ui->btnDeleteHistory, &QPushButton::clicked, this, &TStatisticsSheet::DeleteClicked);
    AskExportFileName = [](QWidget* Parent, const QString& Suggested) {
        return QFileDialog::getSaveFileName(Parent, QStringLiteral("Verlauf exportieren"), Suggested,
            QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    };
}

TStatisticsSheet::~TStatisticsSheet()
{
    // A read under way ends before the sheet goes; what it posts is dropped.
    FPool.waitForDone();
}

void TStatisticsSheet::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    Refresh();
}

// Follows Store in place of the store followed so far; null just ends the following. The early
// return keeps a second connection from forming, which would run StoreWritten twice for a batch.
void TStatisticsSheet::Connect(THistoryStore* Store)
{
    if (FStore == Store)
        return;
    if (FStore)
        disconnect(FStore, nullptr, this, nullptr);
    FStore = Store;
    if (Store)
        connect(Store, &THistoryStore::Written, this, &TStatisticsSheet::StoreWritten);
}

// Runs Then once the events waiting in memory are on file (at once when
// none wait or the file cannot be written just now).
void TStatisticsSheet::AfterWrite(THistoryStore* Store, std::function<void()> Then)
{
    // Connected before the write is asked for, so that its Written cannot be missed.
    Connect(Store);
    if (Store && Store->WriteSoon()) {
        FAfterWrite.push_back(std::move(Then));
        return;
    }
    Then();
}

void TStatisticsSheet::StoreWritten()
{
    // The list is swapped out first: a callback may call AfterWrite again, and that must not grow
    // the vector being walked. The local list keeps the callbacks after they ran, so the test
    // below is true when nothing had waited.
    std::vector<std::function<void()>> then;
    then.swap(FAfterWrite);
    for (auto& f : then)
        f();
    // New events while the figures show: read them again.
    if (then.empty() && isVisible())
        StartRead();
}

void TStatisticsSheet::Refresh()
{
    if (!isVisible())
        return;
    // Without a store, or with the history switched off, a notice takes the place of the figures
    // and no read starts.
    const TStatisticsSource source = Source ? Source() : TStatisticsSource();
    if (!source.Store) {
        ShowOff(true, QStringLiteral("Die Statistik ist noch nicht bereit."));
        return;
    }
    if (!source.Enabled) {
        Connect(nullptr);
        ShowOff(true,
            QStringLiteral("Die Statistik wurde von Ihrem Administrator abgeschaltet: Movendo zeichnet keine Pausen "
                           "und Übungen auf."));
        // Has to follow ShowOff, which enables the button. A history recorded earlier can still be
        // deleted while recording is off.
        ui->btnDeleteHistory->setEnabled(QFile::exists(source.Store->FileName()));
        return;
    }
    // The write may end after the sheet was hidden, hence the second look at isVisible().
    AfterWrite(source.Store, [this] {
        if (isVisible())
            StartRead();
    });
}

void TStatisticsSheet::StartRead()
{
    // Asked anew, since this may run long after Refresh and the store or the permission may have
    // changed meanwhile.
    const TStatisticsSource source = Source ? Source() : TStatisticsSource();
    if (!source.Store || !source.Enabled)
        return;
    // If read 5 starts while read 4 is under way, the result of 4 arrives with FGeneration at 5
    // and is dropped. The number is changed and compared on the window's thread, so it needs no
    // lock.
    const int generation = ++FGeneration;
    // The worker gets copies of all it needs and touches neither the store nor a widget.
    const QString file = source.Store->FileName();
    const QDate today = DT::ToQDate(Clock().Now());
    const QStringList areas = source.Areas;
    FPool.start([this, generation, file, today, areas] {
        TStatisticsFigures f = ReadStatistics(file, today, areas);
        QMetaObject::invokeMethod(
            this,
            [this, generation, f = std::move(f)] {
                // Only the newest read shows.
                if (generation == FGeneration)
                    ShowFigures(f);
            },
            Qt::QueuedConnection);
    });
}

// Off hides the figures and the export behind the notice. With Off false a notice, such as a read
// error, stands together with the figures. The delete button is enabled in either case.
void TStatisticsSheet::ShowOff(bool Off, const QString& Notice)
{
    ui->lStatisticsNotice->setText(Notice);
    ui->lStatisticsNotice->setVisible(Off || !Notice.isEmpty());
    ui->pnlStatistics->setVisible(!Off);
    ui->btnExport->setVisible(!Off);
    ui->btnDeleteHistory->setEnabled(true);
}

void TStatisticsSheet::ShowFigures(const TStatisticsFigures& Figures)
{
    // Kept because ShowCurrentDay takes the day that counts as today from here.
    FFigures = Figures;
    ShowOff(false,
        Figures.Error.isEmpty()
            ? QString()
            : QStringLiteral("Der Verlauf kann gerade nicht gelesen werden (%1).").arg(Figures.Error));
    const auto fill = [](QLabel* Label, int Value) { Label->setText(QString::number(Value)); };
    // Pairs the two labels of a row with the counter they show. The minutes come from a method,
    // not a field, and are filled separately below.
    const struct {
        QLabel* Today;
        QLabel* Week;
        int THistoryDay::*Field;
    } rows[] = { { ui->lTodayDone, ui->lWeekDone, &THistoryDay::Done },
        { ui->lTodayPostponed, ui->lWeekPostponed, &THistoryDay::Postponed },
        { ui->lTodayClosedEarly, ui->lWeekClosedEarly, &THistoryDay::ClosedEarly },
        { ui->lTodayNaturalBreaks, ui->lWeekNaturalBreaks, &THistoryDay::NaturalBreaks } };
    for (const auto& r : rows) {
        fill(r.Today, Figures.TodayTotal.*r.Field);
        fill(r.Week, Figures.Week.*r.Field);
    }
    fill(ui->lTodayMinutes, Figures.TodayTotal.Minutes());
    fill(ui->lWeekMinutes, Figures.Week.Minutes());

    QStringList areas;
    // The sum over the areas tells a week without any exercise from one with a weakest area;
    // naming a least trained area makes no sense when all stand at 0.
    int trained = 0;
    for (const THistoryArea& a : Figures.Areas) {
        areas << QStringLiteral("%1: %2").arg(a.Name).arg(a.Count);
        trained += a.Count;
    }
    ui->lAreas->setText(
        areas.isEmpty() ? QStringLiteral("Keine Körperbereiche bekannt.") : areas.join(QStringLiteral(", ")));
    if (Figures.LeastTrained.isEmpty())
        ui->lLeastTrained->clear();
    else if (trained == 0)
        ui->lLeastTrained->setText(QStringLiteral("Diese Woche noch keine Übung: Wählen Sie auf der Seite "
                                                  "„Aktivpause“ eine aus."));
    else
        ui->lLeastTrained->setText(QStringLiteral("Am wenigsten trainiert: <b>%1</b>. Wählen Sie doch auf der Seite "
                                                  "„Aktivpause“ eine Übung dafür.")
                                       .arg(Figures.LeastTrained.toHtmlEscaped()));
    // The description is the same sentence without the bold tags.
    ui->lLeastTrained->setAccessibleDescription(
        ui->lLeastTrained->text().remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")));

    ui->chtLastDays->SetDays(Figures.Days, Figures.Today);
    QStringList days;
    for (const THistoryDay& d : Figures.Days)
        days << DayText(d, Figures.Today);
    ui->chtLastDays->setAccessibleDescription(days.join(QStringLiteral("; ")));
    emit Shown();
}

// An Index outside the days, such as -1, empties the label.
void TStatisticsSheet::ShowCurrentDay(int Index)
{
    const auto& days = ui->chtLastDays->Days();
    ui->lChartDay->setText(
        Index >= 0 && Index < int(days.size()) ? DayText(days[size_t(Index)], FFigures.Today) : QString());
}

void TStatisticsSheet::ExportClicked()
{
    const TStatisticsSource source = Source ? Source() : TStatisticsSource();
    if (!source.Store)
        return;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    const QString suggested
        = QDir(dir).filePath(QStringLiteral("Movendo-Verlauf-%1.csv")
                                 .arg(DT::ToQDate(Clock().Now()).toString(QStringLiteral("yyyy-MM-dd"))));
    const QString name = AskExportFileName ? AskExportFileName(this, suggested) : QString();
    if (name.isEmpty())
        return;
    // Stays disabled until the result is back, so a second export cannot start meanwhile. A
    // cancelled dialog has returned before this point.
    ui->btnExport->setEnabled(false);
    const QString file = source.Store->FileName();
    AfterWrite(source.Store, [this, file, name] {
        FPool.start([this, file, name] {
            QString error;
            const bool ok = THistoryQueries(file).ExportCsv(name, &error);
            // The button and the message box belong to the window's thread, so the outcome is
            // posted there.
            QMetaObject::invokeMethod(
                this,
                [this, ok, error, name] {
                    ui->btnExport->setEnabled(true);
                    if (!ok)
                        MsgBoxes().MessageDlg(
                            QStringLiteral("Der Verlauf konnte nicht nach \"%1\" exportiert werden.\n\n%2")
                                .arg(QDir::toNativeSeparators(name), error),
                            TMsgDlgType::mtError, mbOK);
                    emit Exported(ok);
                },
                Qt::QueuedConnection);
        });
    });
}

void TStatisticsSheet::DeleteClicked()
{
    const TStatisticsSource source = Source ? Source() : TStatisticsSource();
    if (!source.Store)
        return;
    if (MsgBoxes().MessageDlg(QStringLiteral("Soll der gesamte Verlauf Ihrer Pausen und Übungen gelöscht werden?\n\n"
                                             "Das lässt sich nicht rückgängig machen."),
            TMsgDlgType::mtConfirmation, mbYesNo, QString(), mbNo)
        != mrYes)
        return;
    // Nothing of the sheet reads while the file goes.
    FPool.waitForDone();
    // Drops reads and exports that still wait for a batch; they would otherwise run against the
    // emptied history.
    FAfterWrite.clear();
    // A read that finished during the wait has already posted its figures; the new number keeps
    // these old ones from showing.
    ++FGeneration;
    if (!source.Store->DeleteAll())
        MsgBoxes().MessageDlg(QStringLiteral("Der Verlauf konnte nicht vollständig gelöscht werden. Bitte prüfen Sie "
                                             "die Rechte der Datei \"%1\".")
                                  .arg(QDir::toNativeSeparators(source.Store->FileName())),
            TMsgDlgType::mtError, mbOK);
    // The export may have waited for the batch that was dropped.
    ui->btnExport->setEnabled(true);
    Refresh();
}
