#pragma once
// The bar chart of a report tab: one stacked bar series under a title, one bar per summary
// row in the rows' current order, valued by the net amount or the net quantity, labelled with
// the row's name and coloured by the chart colours in turn; negative bars hang below the axis.
// The bars come from the summary alone, never from the server.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QChartView;
class QRadioButton;

namespace qm {
class DataSet;
}

namespace qm::reports {

struct ChartBar {
    QString label;
    double value = 0;
    QColor colour;
};

// The bars of a summary walked from its first row to its last; the walk leaves the last row
// current, as the grid shows after a query.
QList<ChartBar> chartBars(DataSet& summary, const QString& labelField, const QString& valueField);

// How a chart draws its rows and what its two buttons choose: bars by the net amount and the
// net quantity, or one line with a square mark a row (each mark in its row's colour).
struct ChartStyle {
    bool line = false;
    QString amountText = QStringLiteral("按总金额显示");
    QString quantityText = QStringLiteral("按总数量显示");
    QString amountField = QStringLiteral("zje");
    QString quantityField = QStringLiteral("zsl");
};

// Page "2" of a report tab: "按总金额显示" (zje, checked at start) and "按总数量显示" (zsl) over
// the chart.
class ReportChart : public QWidget {
    Q_OBJECT
public:
    ReportChart(QWidget* parent, const QString& name, const QString& title, DataSet* summary, const QString& labelField,
                const ChartStyle& style = {});

    // Clears the series and adds a bar per row of the summary.
    void refill();
    void clear();
    QList<ChartBar> bars() const { return m_bars; }
    QString title() const;
    QString valueField() const;

    QChartView* Chart;
    QRadioButton* RadioButton_je;
    QRadioButton* RadioButton_sl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The series follows the bars only while the chart can be seen: a query of fifty thousand
    // goods pays for its chart when the operator looks at it.
    void draw();
    void drawLine();
    DataSet* m_summary;
    ChartStyle m_style;
    QString m_labelField;
    QList<ChartBar> m_bars;
    bool m_drawn = true;
};

} // namespace qm::reports
