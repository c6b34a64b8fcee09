/*
 * Turns the rows of a summary into bars or points and paints them. ReportChart::refill reads the
 * rows through chartBars, shortens a long bar list through legibleBars and keeps the result; draw
 * hands that to ChartPlot, which repaints itself. While the chart is hidden only the list is
 * renewed, and m_drawn makes the next showEvent bring the plot up to date. Nothing here watches
 * the data set, so refill has to be called whenever its rows or their order change.
 */
#include "backoffice/reports/ReportChart.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm::reports {

namespace {

constexpr int kLabelWidth = 140;   // a name under a bar is cut to this many pixels

// A step of 1, 2 or 5 times a power of ten, about a fifth of the span.
double roundStep(double span)
{
    // The span must be above zero for the logarithm; paintEvent sees to that. A span of 70 gives
    // raw 14 and power 10, so 10 is too small and the step is 20.
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    // Reached when raw is more than five times the power: a span of 400 gives raw 80 and a step of
    // 100.
    return 10 * power;
}

}   // namespace

QList<ChartBar> chartBars(DataSet& summary, const QString& labelField, const QString& valueField)
{
    QList<ChartBar> bars;
    if (!summary.active() || summary.isEmpty()) return bars;
    // A field the summary lacks has a negative index; its labels then stay empty or its values 0,
    // and the rows still count.
    const int label = summary.fieldIndex(labelField);
    const int value = summary.fieldIndex(valueField);
    bars.reserve(summary.recordCount());
    for (int row = 0; row < summary.recordCount(); ++row)
        bars.append({label < 0 ? QString() : summary.valueAt(row, label).toString(),
                     value < 0 ? 0.0 : summary.valueAt(row, value).toDouble(), ysColor(row)});
    summary.last();
    return bars;
}

QList<ChartBar> legibleBars(const QList<ChartBar>& bars, int shown)
{
    // 35 rows with `shown` at 30 give 31 bars, the last holding the sum of five; exactly 30 rows
    // are returned unchanged.
    if (bars.size() <= shown) return bars;
    QList<ChartBar> out = bars.mid(0, shown);
    double rest = 0;
    for (qsizetype i = shown; i < bars.size(); ++i) rest += bars[i].value;
    out.append({kOtherBar, rest, ysColor(shown)});
    return out;
}

// ---- ChartPlot

ChartPlot::ChartPlot(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setMinimumSize(200, 160);
}

void ChartPlot::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ChartPlot::setBars(const QList<ChartBar>& bars, bool line)
{
    m_bars = bars;
    m_line = line;
    update();
}

void ChartPlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const QFontMetrics tm(titleFont);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 6, width(), tm.height()), Qt::AlignCenter, m_title);
    p.setFont(font());
    // An empty chart still shows its title on white; the code below divides by the number of bars.
    if (m_bars.isEmpty()) return;

    const QFontMetrics fm(font());
    const int n = int(m_bars.size());
    // Both start at 0 so that the axis line at zero is inside the scale even when all values have
    // one sign.
    double low = 0, high = 0;
    for (const ChartBar& b : m_bars) {
        low = std::min(low, b.value);
        high = std::max(high, b.value);
    }
    // When every value is 0 the span would be 0, which roundStep cannot take.
    if (high <= low) high = low + 1;
    const double step = roundStep(high - low);
    // The ends move outwards to whole steps: values from -30 to 45 give a step of 20 and an axis
    // from -40 to 60, with 0 on a tick.
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    const int decimals = step >= 1 ? 0 : 2;
    const QLocale locale;
    QStringList ticks;
    int tickWidth = 0;
    // Half a step of slack keeps the last tick when repeated addition lands slightly above `high`.
    for (double v = low; v <= high + step / 2; v += step) {
        // A rounding remainder near zero is written as plain 0, not as "-0".
        ticks << locale.toString(std::abs(v) < step / 1000 ? 0.0 : v, 'f', decimals);
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(ticks.back()));
    }

    // Names: under the bars turned by 45 degrees and cut; under a line's points (days and
    // months) upright, turned by 90 degrees.
    int nameWidth = 0;
    for (const ChartBar& b : m_bars) nameWidth = std::max(nameWidth, fm.horizontalAdvance(b.label));
    nameWidth = std::min(nameWidth, kLabelWidth);
    const double turn = m_line ? 90 : 45;
    const double sine = std::sin(turn * M_PI / 180);
    const int below = int(nameWidth * sine + fm.height()) + 8;
    // The left margin holds the tick texts, and for bars also the first slanted name, which
    // reaches left of its bar.
    const int left = std::max(tickWidth + 12, m_line ? 0 : int(nameWidth * sine) - 4);
    const QRect plot(left, 6 + tm.height() + 10, width() - left - 16, height() - (6 + tm.height() + 10) - below);
    // A widget too small for a plot gets the title only; this also keeps the slot width above
    // zero.
    if (plot.width() < 20 || plot.height() < 20) return;
    // Pixels grow downwards, so `low` maps to the bottom edge and `high` to the top.
    const auto y = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };

    for (int i = 0; i < ticks.size(); ++i) {
        const double at = y(low + i * step);
        p.setPen(QColor(0xe4, 0xe4, 0xe4));
        p.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, at - fm.height() / 2.0, left - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   ticks[i]);
    }
    p.setPen(Qt::black);
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    const double zero = y(0);
    p.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));

    const double slot = double(plot.width()) / n;
    const auto centre = [&](int i) { return plot.left() + (i + 0.5) * slot; };
    p.setRenderHint(QPainter::Antialiasing);
    if (m_line) {
        QPainterPath path;
        for (int i = 0; i < n; ++i) {
            const QPointF at(centre(i), y(m_bars[i].value));
            if (i == 0) path.moveTo(at);
            else path.lineTo(at);
        }
        p.setPen(QPen(Qt::red, 1.5));
        p.drawPath(path);
        // The mark follows the slot between 3 and 9 pixels: a slot of 5 gives 4, one of 20 gives
        // 9.
        const double mark = std::clamp(slot * 0.8, 3.0, 9.0);
        p.setPen(Qt::red);
        for (int i = 0; i < n; ++i)
            p.fillRect(QRectF(centre(i) - mark / 2, y(m_bars[i].value) - mark / 2, mark, mark), m_bars[i].colour);
    } else {
        const double barWidth = std::max(1.0, slot * 0.7);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < n; ++i) {
            // A positive bar runs from its value down to zero, a negative one from zero down to
            // its value; the minimum height of one pixel keeps a zero value visible.
            const double top = y(std::max(0.0, m_bars[i].value)), bottom = y(std::min(0.0, m_bars[i].value));
            p.fillRect(QRectF(centre(i) - barWidth / 2, top, barWidth, std::max(1.0, bottom - top)), m_bars[i].colour);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // Every k-th name, so that neighbours never overlap.
    const int every = std::max(1, int(std::ceil((fm.height() + 2) / sine / slot)));
    p.setPen(Qt::black);
    // With a text height of 16, a turn of 45 degrees and slots of 10 pixels, 18 / 0.707 / 10 is
    // about 2.5, so names 0, 3, 6 and so on are drawn.
    for (int i = 0; i < n; i += every) {
        p.save();
        p.translate(centre(i), plot.bottom() + 4);
        p.rotate(-turn);
        // The rectangle ends just left of the turned origin and the text is right-aligned, so a
        // name's end sits under its bar whatever its length.
        p.drawText(QRect(-nameWidth - 2, -fm.height() / 2, nameWidth, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   fm.elidedText(m_bars[i].label, Qt::ElideMiddle, nameWidth));
        p.restore();
    }
}

// ---- ReportChart

ReportChart::ReportChart(QWidget* parent, const QString& name, const QString& title, DataSet* summary,
                         const QString& labelField, const ChartStyle& style)
    : QWidget(parent), m_summary(summary), m_style(style), m_labelField(labelField)
{
    setObjectName(name);
    RadioButton_je = makeRadioButton(this, name + QStringLiteral("_je"), m_style.amountText);
    RadioButton_sl = makeRadioButton(this, name + QStringLiteral("_sl"), m_style.quantityText);
    // Checked before the signals are connected, so building the widget does not refill it.
    RadioButton_je->setChecked(true);
    Chart = new ChartPlot(this);
    Chart->setObjectName(name + QStringLiteral("_View"));
    Chart->setTitle(title);
    auto* modes = new QHBoxLayout;
    modes->addWidget(RadioButton_je);
    modes->addWidget(RadioButton_sl);
    modes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(modes);
    layout->addWidget(Chart, 1);
    for (QRadioButton* r : {RadioButton_je, RadioButton_sl})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A switch makes one button report off and the other on; taking only the latter
            // refills once.
            if (on) refill();
        });
}

QString ReportChart::title() const { return Chart->title(); }

QString ReportChart::valueField() const
{
    return RadioButton_sl->isChecked() ? m_style.quantityField : m_style.amountField;
}

void ReportChart::refill()
{
    ui::BusyCursor busy;
    m_bars = m_summary ? chartBars(*m_summary, m_labelField, valueField()) : QList<ChartBar>{};
    // A line keeps a point for every row, as a summed remainder would be a false last day or
    // month.
    if (!m_style.line) m_bars = legibleBars(m_bars);
    m_drawn = false;
    if (isVisible()) draw();
}

void ReportChart::clear()
{
    m_bars.clear();
    m_drawn = false;
    if (isVisible()) draw();
}

void ReportChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_drawn starts as true, so a chart shown before its first refill has nothing to draw.
    if (!m_drawn) draw();
}

void ReportChart::draw()
{
    m_drawn = true;
    Chart->setBars(m_bars, m_style.line);
}

}   // namespace qm::reports
