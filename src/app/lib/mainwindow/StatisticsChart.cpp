/*
 * Draws one stacked bar a day and lets the keyboard or mouse pick a day. The day list and the
 * picked index are the shared state: whatever changes them schedules a repaint and emits the
 * signal from which a listener learns the pick. Painting and hit testing both take their geometry
 * from the same slot calculation, so a click lands on the day drawn there. Nothing is cached: plot
 * area and scale are worked out afresh from widget size, font and days at each paint.
 */
#include "StatisticsChart.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Short German weekday names, whatever the system's language.
QString DayName(const QDate& Day)
{
    // The date must be valid: dayOfWeek() runs from 1 for Monday to 7 for Sunday, but gives 0 for
    // an invalid date, which has no entry here.
    static const char* const names[] = { "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So" };
    return QString::fromLatin1(names[Day.dayOfWeek() - 1]);
}

} // namespace

TStatisticsChart::TStatisticsChart(QWidget* Parent)
    : QWidget(Parent)
{
    // Takes the focus by Tab and by click; without it the arrow keys would not arrive here.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent leaves most of the area unpainted, so Qt has to clear the background first or old
    // bars would show through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QColor TStatisticsChart::DoneColor() { return QColor(41, 113, 185); }
QColor TStatisticsChart::PutOffColor() { return QColor(240, 168, 72); }

void TStatisticsChart::SetDays(const std::vector<THistoryDay>& Days, const QDate& Today)
{
    FDays = Days;
    FToday = Today;
    // With no days this is -1, which is also the index for no pick, so the test below needs no
    // special case. The pick is kept by position, not by date.
    const int last = int(FDays.size()) - 1;
    // The day picked stays when the same days come again, else today.
    if (FCurrent < 0 || FCurrent > last)
        FCurrent = last;
    update();
    // Emitted even when the index is unchanged, because the figures behind it may be new.
    emit CurrentChanged(FCurrent);
}

void TStatisticsChart::SetCurrent(int Index)
{
    // Left on the first day or Right on the last is clamped back to the current index and ends at
    // the test below, without a signal. With no days both bounds are -1.
    Index = std::clamp(Index, FDays.empty() ? -1 : 0, int(FDays.size()) - 1);
    if (Index == FCurrent)
        return;
    FCurrent = Index;
    update();
    emit CurrentChanged(FCurrent);
}

QSize TStatisticsChart::sizeHint() const
{
    const int line = fontMetrics().height();
    return QSize(minimumSizeHint().width(), 6 * line + 90);
}

QSize TStatisticsChart::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    return QSize(14 * 22 + 40, 4 * line + 60);
}

QRect TStatisticsChart::PlotRect() const
{
    const QFontMetrics fm = fontMetrics();
    // Room for scale numbers of three digits; they are drawn right-aligned in this margin.
    const int left = fm.horizontalAdvance(QStringLiteral("888")) + 10;
    const int top = fm.height() + 10; // the legend
    const int bottom = 2 * fm.height() + 8; // weekday and date
    return rect().adjusted(left, top, -6, -bottom);
}

QRect TStatisticsChart::BarSlot(int Index) const
{
    const QRect plot = PlotRect();
    const int n = std::max(int(FDays.size()), 1);
    // Both edges are computed from the full width, so rounding never adds up and neighbours meet
    // without a gap: at width 300 with 14 days, slot 1 spans 21 to 42 and slot 2 spans 42 to 64.
    const int x0 = plot.left() + plot.width() * Index / n;
    const int x1 = plot.left() + plot.width() * (Index + 1) / n;
    // Reaches below the plot over the weekday and date, so a click on the labels picks the day
    // too.
    return QRect(x0, plot.top(), x1 - x0, rect().bottom() - plot.top());
}

// The top of the scale and the distance of its lines: 1, 2, 5, 10, 20, ...
int TStatisticsChart::ScaleMax(int* Step) const
{
    int most = 0;
    for (const THistoryDay& d : FDays)
        most = std::max(most, d.Done + PutOff(d));
    int step = 1;
    // Each test allows at most four steps up to the highest bar. A highest bar of 7 fails 4 and
    // passes 8, giving step 2; 23 fails all three for f = 1 and then passes 40, giving step 10.
    for (int f = 1;; f *= 10) {
        if (most <= 4 * f) {
            step = f;
            break;
        }
        if (most <= 8 * f) {
            step = 2 * f;
            break;
        }
        if (most <= 20 * f) {
            step = 5 * f;
            break;
        }
    }
    *Step = step;
    // Rounded up to a whole step: 7 with step 2 gives 8, 23 with step 10 gives 30. Without any
    // exercises the result is 1, never 0, as paintEvent divides by it.
    return std::max(step, (most + step - 1) / step * step);
}

void TStatisticsChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QColor text = pal.color(QPalette::WindowText);
    QColor faint = text;
    faint.setAlpha(40);
    QColor muted = text;
    muted.setAlpha(150);
    const QFontMetrics fm = fontMetrics();
    const QRect plot = PlotRect();

    // The legend across the top.
    {
        int x = plot.left();
        const int box = fm.ascent() - 2;
        const int y = 3;
        for (const auto& [color, caption] : { std::pair { DoneColor(), QStringLiteral("Übungen gemacht") },
                 std::pair { PutOffColor(), QStringLiteral("verschoben oder vorzeitig beendet") } }) {
            p.fillRect(QRect(x, y + (fm.height() - box) / 2, box, box), color);
            x += box + 5;
            p.setPen(text);
            p.drawText(QRect(x, y, fm.horizontalAdvance(caption) + 2, fm.height()), Qt::AlignVCenter, caption);
            x += fm.horizontalAdvance(caption) + 18;
        }
    }

    int step = 1;
    const int top = ScaleMax(&step);
    // Larger values lie higher, so they have a smaller y: with a plot height of 100 and a top of
    // 8, the value 2 stands 25 pixels above the bottom.
    const auto yOf = [&](double Value) { return plot.bottom() - Value * plot.height() / top; };

    // The scale: faint lines with their numbers at the left.
    p.setPen(QPen(faint, 1));
    // The top is a multiple of the step, so the last line falls exactly on it.
    for (int v = 0; v <= top; v += step) {
        const double y = yOf(v);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(muted);
    for (int v = 0; v <= top; v += step) {
        const int y = int(yOf(v));
        p.drawText(QRect(0, y - fm.height() / 2, plot.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(v));
    }

    bool any = false;
    for (int i = 0; i < int(FDays.size()); ++i) {
        const THistoryDay& d = FDays[size_t(i)];
        const QRect slot = BarSlot(i);
        const bool today = d.Date == FToday;
        const bool weekend = d.Date.dayOfWeek() > 5;
        if (i == FCurrent) {
            QColor pick = pal.color(QPalette::Highlight);
            pick.setAlpha(hasFocus() ? 60 : 28);
            p.fillRect(slot.adjusted(1, 0, -1, 0), pick);
        }
        // Three fifths of the slot, centred: a slot of 22 gives a bar of 13 with 4.5 pixels on
        // either side.
        const int barWidth = std::max(4, slot.width() * 3 / 5);
        const double x = slot.left() + (slot.width() - barWidth) / 2.0;
        const int putOff = PutOff(d);
        any = any || d.Done + putOff > 0;
        const double yDone = yOf(d.Done);
        // The put-off part starts where the done part ends; with nothing done, that is the base
        // line.
        const double yAll = yOf(d.Done + putOff);
        if (d.Done > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(x, yDone, barWidth, plot.bottom() - yDone), 2, 2);
            p.fillPath(path, DoneColor());
        }
        if (putOff > 0)
            p.fillRect(QRectF(x, yAll, barWidth, yDone - yAll), PutOffColor());

        // Weekday and date; today in bold, the weekend lighter.
        QFont f = font();
        f.setBold(today);
        p.setFont(f);
        p.setPen(weekend && !today ? muted : text);
        const QRect labels(slot.left(), plot.bottom() + 4, slot.width(), fm.height());
        p.drawText(labels, Qt::AlignHCenter | Qt::AlignTop, today ? QStringLiteral("heute") : DayName(d.Date));
        p.drawText(labels.translated(0, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
            QString::number(d.Date.day()) + QLatin1Char('.'));
        // Takes the bold of today off again, so that the note drawn after the loop does not
        // inherit it.
        p.setFont(font());
    }
    p.setPen(QPen(muted, 1));
    // The half pixel centres the one-pixel line on a pixel row; with antialiasing it would
    // otherwise blur over two.
    p.drawLine(QPointF(plot.left(), plot.bottom() + 0.5), QPointF(plot.right(), plot.bottom() + 0.5));

    // Also true when days are present but all their counts are zero.
    if (!any) {
        p.setPen(muted);
        p.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap,
            QStringLiteral("In den letzten 14 Tagen wurde noch keine Übung aufgezeichnet."));
    }
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void TStatisticsChart::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Left:
        SetCurrent(FCurrent - 1);
        break;
    case Qt::Key_Right:
        SetCurrent(FCurrent + 1);
        break;
    case Qt::Key_Home:
        SetCurrent(0);
        break;
    case Qt::Key_End:
        SetCurrent(int(FDays.size()) - 1);
        break;
    default:
        // Other keys go to the base class, which leaves them unaccepted for the parent; hence the
        // return before accept().
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void TStatisticsChart::mousePressEvent(QMouseEvent* Event)
{
    for (int i = 0; i < int(FDays.size()); ++i) {
        if (BarSlot(i).contains(Event->position().toPoint())) {
            SetCurrent(i);
            break;
        }
    }
    QWidget::mousePressEvent(Event);
}

void TStatisticsChart::focusInEvent(QFocusEvent* Event)
{
    // The frame and the strength of the highlight depend on hasFocus(), so gaining or losing the
    // focus needs a repaint.
    update();
    QWidget::focusInEvent(Event);
}

void TStatisticsChart::focusOutEvent(QFocusEvent* Event)
{
    update();
    QWidget::focusOutEvent(Event);
}
