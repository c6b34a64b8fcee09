#pragma once
// The bar chart of a report tab: one bar per summary row in the rows' current order, valued by
// the net amount or the net quantity, labelled with the row's name and coloured by the chart
// colours in turn; negative bars hang below the axis. A long summary shows its first rows and
// one bar "其它" for the rest, so that every bar and name can be read. A line chart (a period's
// days or months) keeps a point for every row and labels as many as fit. The bars come from
// the summary alone, never from the server.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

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

// The bars a reader can tell apart: the first `shown` as they are and, when there are more,
// one bar "其它" with the sum of the others.
constexpr int kLegibleBars = 30;
inline const QString kOtherBar = QStringLiteral("其它");
QList<ChartBar> legibleBars(const QList<ChartBar>& bars, int shown = kLegibleBars);

// The drawing of a chart: a title, a value axis with round steps, and the bars (or a red line
// with a square mark a point) with their names under them, turned so that they do not overlap;
// names that still would are left out in turn.
class ChartPlot : public QWidget {
    Q_OBJECT
public:
    explicit ChartPlot(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setBars(const QList<ChartBar>& bars, bool line);
    QSize sizeHint() const override { return {640, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QList<ChartBar> m_bars;
    bool m_line = false;
};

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

    // The bars (kLegibleBars and "其它" at most) or the points of the summary's rows.
    void refill();
    void clear();
    QList<ChartBar> bars() const { return m_bars; }
    QString title() const;
    QString valueField() const;

    ChartPlot* Chart;
    QRadioButton* RadioButton_je;
    QRadioButton* RadioButton_sl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The plot follows the bars only while the chart can be seen.
    void draw();
    DataSet* m_summary;
    ChartStyle m_style;
    QString m_labelField;
    QList<ChartBar> m_bars;
    bool m_drawn = true;
};

}   // namespace qm::reports
