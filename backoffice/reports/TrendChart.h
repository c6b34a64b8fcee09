#pragma once
// The trend chart window TF_p_jjfx_tb ("价格走势图") that the price and month analyses fill:
// a fixed modal window with one red line, a rectangular marker and its value over every
// point, each marker in the point's colour. It keeps no data of its own: the caller creates
// it, sets the title, adds the points in order, shows it modally and frees it.
#include "backoffice/reports/ReportChart.h"
#include "core/forms/FormBase.h"
#include <QList>

class QChartView;
class QLineSeries;
class QScatterSeries;

namespace qm::reports {

class TF_p_jjfx_tb : public FormBase {
    Q_OBJECT
public:
    explicit TF_p_jjfx_tb(QWidget* parent = nullptr);

    void setTitle(const QString& title);   // one line; replaces the stored one
    QString title() const;
    void addPoint(const QString& label, double value, const QColor& colour);
    QList<ChartBar> points() const { return m_points; }

    QChartView* Chart3;
    QLineSeries* BarSeries2;
    QScatterSeries* BarSeries2_Marks;   // the markers and their values over the line

protected:
    void showEvent(QShowEvent* event) override;

private:
    void drawAxes();
    QList<ChartBar> m_points;
};

// What every caller does: the window created, titled and filled, shown modally, freed.
void showTrend(QWidget* parent, const QString& title, const QList<ChartBar>& points);

}   // namespace qm::reports
