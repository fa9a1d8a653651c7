#pragma once
// The bar chart of the last days on the sheet "Statistik": one bar a day,
// the exercises done in the program's blue, the offers put off (postponed,
// left without an answer or closed early) in a light orange on top, today
// marked. The arrow keys, Home, End and the mouse pick a day, whose figures
// the sheet spells out beside the chart.

#include "HistoryQueries.h"

#include <QDate>
#include <QWidget>

#include <vector>

class TStatisticsChart : public QWidget {
    Q_OBJECT
public:
    explicit TStatisticsChart(QWidget* Parent = nullptr);

    // Days oldest first; Today is marked.
    void SetDays(const std::vector<THistoryDay>& Days, const QDate& Today);
    const std::vector<THistoryDay>& Days() const { return FDays; }
    // The day picked (-1: none, no days).
    int Current() const { return FCurrent; }
    void SetCurrent(int Index);
    // Where the bar of a day stands (for the mouse and the tests).
    QRect BarSlot(int Index) const;

    // The colours of the two parts of a bar.
    static QColor DoneColor();
    static QColor PutOffColor();
    static int PutOff(const THistoryDay& Day) { return Day.Postponed + Day.ClosedEarly; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void CurrentChanged(int Index);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    QRect PlotRect() const;
    int ScaleMax(int* Step) const;

    std::vector<THistoryDay> FDays;
    QDate FToday;
    int FCurrent = -1;
};
