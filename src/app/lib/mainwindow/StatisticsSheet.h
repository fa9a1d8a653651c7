#pragma once
// The sheet "Statistik" of the main window: today and this week at a
// glance, the last 14 days as a bar chart, the body areas the week's
// exercises trained with the least trained one named, the export for
// spreadsheet programs and the deletion of the whole history. When the
// administrator switched the history off, a notice stands in place of the
// figures.
//
// The figures are read only while the sheet shows: when it is shown, and
// after each batch the store writes while it shows. Events still waiting in
// memory are written first; the file is read on a thread of the sheet's
// own, so a slow or locked file never freezes the window.

#include "HistoryQueries.h"

#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TExerciseList;
class THistoryStore;

namespace Ui {
class StatisticsSheet;
}

// Everything the sheet shows, read in one go.
struct TStatisticsFigures {
    QDate Today;
    THistoryDay TodayTotal;
    THistoryDay Week;
    std::vector<THistoryDay> Days; // the last 14, oldest first
    std::vector<THistoryArea> Areas; // of this week, most trained first
    QString LeastTrained;
    QString Error; // the file exists but cannot be read
};

// Reads the figures for the day Today (any thread).
TStatisticsFigures ReadStatistics(const QString& FileName, const QDate& Today, const QStringList& KnownAreas);

// The body areas of the catalogue: the categories of the lists, each once.
QStringList CatalogueAreas(std::initializer_list<const TExerciseList*> Lists);

// Where the sheet gets its history from, asked each time it reads.
struct TStatisticsSource {
    THistoryStore* Store = nullptr; // none: nothing to show yet
    bool Enabled = false; // the administrator allows the history
    QStringList Areas; // the body areas of the catalogue
};

class TStatisticsSheet : public QWidget {
    Q_OBJECT
public:
    explicit TStatisticsSheet(QWidget* Parent = nullptr);
    ~TStatisticsSheet() override;

    // The sheet takes the room the window has; it never widens it.
    QSize sizeHint() const override { return minimumSizeHint(); }

    std::function<TStatisticsSource()> Source;
    // Asks for the export's file name (empty: cancelled); the file dialog
    // unless a test puts something else here.
    std::function<QString(QWidget* Parent, const QString& Suggested)> AskExportFileName;

    // Reads the figures again when the sheet shows (a no-op otherwise).
    void Refresh();
    const TStatisticsFigures& Figures() const { return FFigures; }
    // A day of the chart in words ("Mi 10.12.: 6 Übungen, ...").
    static QString DayText(const THistoryDay& Day, const QDate& Today);

signals:
    // The figures on the sheet are new.
    void Shown();
    // An export ended (Ok: the file is written).
    void Exported(bool Ok);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Connect(THistoryStore* Store);
    void AfterWrite(THistoryStore* Store, std::function<void()> Then);
    void StoreWritten();
    void StartRead();
    void ShowFigures(const TStatisticsFigures& Figures);
    void ShowCurrentDay(int Index);
    void ShowOff(bool Off, const QString& Notice);
    void ExportClicked();
    void DeleteClicked();

    std::unique_ptr<Ui::StatisticsSheet> ui;
    QThreadPool FPool;
    QPointer<THistoryStore> FStore; // the store whose batches are followed
    std::vector<std::function<void()>> FAfterWrite;
    int FGeneration = 0;
    TStatisticsFigures FFigures;
};
