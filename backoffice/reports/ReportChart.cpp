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
                         const QString& labelField)
    : QWidget(parent), m_summary(summary), m_labelField(labelField)
{
    setObjectName(name);
    RadioButton_je = makeRadioButton(this, name + QStringLiteral("_je"), QStringLiteral("按总金额显示"));
    RadioButton_sl = makeRadioButton(this, name + QStringLiteral("_sl"), QStringLiteral("按总数量显示"));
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
    return RadioButton_sl->isChecked() ? QStringLiteral("zsl") : QStringLiteral("zje");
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

} // namespace qm::reports
