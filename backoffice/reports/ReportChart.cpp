#include "backoffice/reports/ReportChart.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QRadioButton>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace qm::reports {

namespace {
// One bar set a colour: bar i stands in set i % 9 and is 0 in the others, so that each bar
// takes its own colour in a single stacked series.
constexpr int kColours = 9;
} // namespace

QList<ChartBar> chartBars(DataSet& summary, const QString& labelField, const QString& valueField)
{
    QList<ChartBar> bars;
    if (!summary.active() || summary.isEmpty()) return bars;
    const int label = summary.fieldIndex(labelField);
    const int value = summary.fieldIndex(valueField);
    bars.reserve(summary.recordCount());
    for (int row = 0; row < summary.recordCount(); ++row)
        bars.append({label < 0 ? QString() : summary.valueAt(row, label).toString(),
                     value < 0 ? 0.0 : summary.valueAt(row, value).toDouble(), ysColor(row)});
    summary.last();
    return bars;
}

ReportChart::ReportChart(QWidget* parent, const QString& name, const QString& title, DataSet* summary,
                         const QString& labelField, const ChartStyle& style)
    : QWidget(parent), m_summary(summary), m_style(style), m_labelField(labelField)
{
    setObjectName(name);
    RadioButton_je = makeRadioButton(this, name + QStringLiteral("_je"), m_style.amountText);
    RadioButton_sl = makeRadioButton(this, name + QStringLiteral("_sl"), m_style.quantityText);
    RadioButton_je->setChecked(true);
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    Chart = new QChartView(chart, this);
    Chart->setObjectName(name + QStringLiteral("_View"));
    Chart->setRenderHint(QPainter::Antialiasing);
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
            if (on) refill();
        });
}

QString ReportChart::title() const { return Chart->chart()->title(); }

QString ReportChart::valueField() const
{
    return RadioButton_sl->isChecked() ? m_style.quantityField : m_style.amountField;
}

void ReportChart::refill()
{
    ui::BusyCursor busy;
    m_bars = m_summary ? chartBars(*m_summary, m_labelField, valueField()) : QList<ChartBar>{};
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
    if (!m_drawn) draw();
}

void ReportChart::draw()
{
    m_drawn = true;
    QChart* chart = Chart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    if (m_bars.isEmpty()) return;
    if (m_style.line) {
        drawLine();
        return;
    }
    auto* series = new QStackedBarSeries;
    QList<QBarSet*> sets;
    const int n = int(m_bars.size());
    for (int c = 0; c < kColours && c < n; ++c) {
        auto* set = new QBarSet(QString());
        set->setColor(ysColor(c));
        set->setBorderColor(ysColor(c));
        sets.append(set);
    }
    QStringList labels;
    labels.reserve(n);
    QSet<QString> seen;
    double low = 0, high = 0;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < sets.size(); ++c) sets[c]->append(c == i % kColours ? m_bars[i].value : 0.0);
        // Equal names would share one category on the axis; the row number keeps them apart.
        const QString& label = m_bars[i].label;
        labels << (seen.contains(label) ? QStringLiteral("%1 (%2)").arg(label).arg(i + 1) : label);
        seen.insert(label);
        low = std::min(low, m_bars[i].value);
        high = std::max(high, m_bars[i].value);
    }
    series->append(sets);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setRange(low, high > low ? high : low + 1);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

// A red line through the rows in their order, a square mark on each in the row's colour.
void ReportChart::drawLine()
{
    QChart* chart = Chart->chart();
    auto* line = new QLineSeries;
    line->setColor(Qt::red);
    auto* marks = new QScatterSeries;
    marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    marks->setMarkerSize(9);
    marks->setBorderColor(Qt::red);
    QStringList labels;
    double low = 0, high = 0;
    for (int i = 0; i < m_bars.size(); ++i) {
        line->append(i, m_bars[i].value);
        marks->append(i, m_bars[i].value);
        labels << m_bars[i].label;
        low = std::min(low, m_bars[i].value);
        high = std::max(high, m_bars[i].value);
    }
    for (int i = 0; i < m_bars.size(); ++i)
        marks->setPointConfiguration(i, {{QXYSeries::PointConfiguration::Color, m_bars[i].colour}});
    chart->addSeries(line);
    chart->addSeries(marks);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setLabelsAngle(-90);   // a day's or a month's key is read whole
    chart->addAxis(categories, Qt::AlignBottom);
    auto* values = new QValueAxis;
    values->setRange(low, high > low ? high : low + 1);
    chart->addAxis(values, Qt::AlignLeft);
    for (QXYSeries* s : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(marks)}) {
        s->attachAxis(categories);
        s->attachAxis(values);
    }
}

} // namespace qm::reports
