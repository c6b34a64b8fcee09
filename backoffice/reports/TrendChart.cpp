/*
 * Plots labelled values as a red line with a coloured marker and its number at the points. A point
 * goes into the line series and the marker series at once, its position in the list serving as x,
 * while its label waits in m_points. The axes are rebuilt from m_points when the window is shown,
 * since the labels and the value range depend on the whole list. Points therefore have to be added
 * before showing.
 */
#include "backoffice/reports/TrendChart.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGuiApplication>
#include <QLineSeries>
#include <QScatterSeries>
#include <QScreen>
#include <QValueAxis>
#include <QVBoxLayout>

namespace qm::reports {

TF_p_jjfx_tb::TF_p_jjfx_tb(QWidget* parent)
    : FormBase(QStringLiteral("F_p_jjfx_tb"), QStringLiteral("价格走势图"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(935, 537);
    auto* chart = new QChart;
    chart->legend()->hide();
    BarSeries2 = new QLineSeries;
    BarSeries2->setObjectName(QStringLiteral("BarSeries2"));
    QPen line(Qt::red);
    line.setWidth(2);
    BarSeries2->setPen(line);
    BarSeries2_Marks = new QScatterSeries;
    BarSeries2_Marks->setObjectName(QStringLiteral("BarSeries2_Marks"));
    BarSeries2_Marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    BarSeries2_Marks->setMarkerSize(9);
    BarSeries2_Marks->setColor(Qt::red);
    BarSeries2_Marks->setBorderColor(Qt::black);
    BarSeries2_Marks->setPointLabelsVisible(true);
    BarSeries2_Marks->setPointLabelsFormat(QStringLiteral("@yPoint"));
    BarSeries2_Marks->setPointLabelsClipping(false);
    chart->addSeries(BarSeries2);
    chart->addSeries(BarSeries2_Marks);
    Chart3 = new QChartView(chart, this);
    Chart3->setObjectName(QStringLiteral("Chart3"));
    Chart3->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Chart3);
    // rect() already has the fixed size here, so subtracting its centre (467, 268) puts the
    // window's middle on the screen's middle; the size must be set before this.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_p_jjfx_tb::setTitle(const QString& title) { Chart3->chart()->setTitle(title); }

QString TF_p_jjfx_tb::title() const { return Chart3->chart()->title(); }

void TF_p_jjfx_tb::addPoint(const QString& label, double value, const QColor& colour)
{
    // Taken before the append, so the first point gets x = 0, the index of the first category, and
    // x is also the marker's index when its colour is set.
    const auto x = qreal(m_points.size());
    m_points.append({label, value, colour});
    BarSeries2->append(x, value);
    BarSeries2_Marks->append(x, value);
    BarSeries2_Marks->setPointConfiguration(int(x), QXYSeries::PointConfiguration::Color, colour);
}

void TF_p_jjfx_tb::showEvent(QShowEvent* event)
{
    drawAxes();
    FormBase::showEvent(event);
}

void TF_p_jjfx_tb::drawAxes()
{
    QChart* chart = Chart3->chart();
    // A window shown again comes through here again; removeAxis hands the axis back to the caller,
    // hence the delete.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    if (m_points.isEmpty()) return;
    auto* days = new QBarCategoryAxis;
    double low = m_points.first().value, high = low;
    QStringList labels;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        // The axis takes a text once; two points of one day keep their label, told apart by
        // zero-width spaces the operator does not see.
        labels << m_points[i].label + QString(i, QChar(0x200B));
        low = std::min(low, m_points[i].value);
        high = std::max(high, m_points[i].value);
    }
    days->append(labels);
    auto* values = new QValueAxis;
    // Values 40 and 60 give a margin of 2 and a range of 38 to 62. A flat line at 50 gets 5, and
    // one at 0 gets 1, so the range never collapses to nothing.
    const double margin = high > low ? (high - low) / 10 : std::max(1.0, std::abs(high) / 10);
    values->setRange(low >= 0 ? std::max(0.0, low - margin) : low - margin, high + margin);
    values->applyNiceNumbers();
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // A series can be attached only to axes the chart already holds, so this follows addAxis.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(days);
        s->attachAxis(values);
    }
}

void showTrend(QWidget* parent, const QString& title, const QList<ChartBar>& points)
{
    auto* window = new TF_p_jjfx_tb(parent);
    window->setTitle(title);
    for (const ChartBar& p : points) window->addPoint(p.label, p.value, p.colour);
    window->exec();
    // Freed here even with a parent, otherwise closed windows would pile up until the parent dies.
    delete window;
}

}   // namespace qm::reports
