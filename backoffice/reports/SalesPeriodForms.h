#pragma once
// The daily and monthly sales reports TF_s_xsrb ("销售日报") and TF_s_xsyb ("销售月报"): one
// form on the report frame with its period key, an operator box, one row a day or month, the
// sales lines of a clicked row and the line chart; statements and rows in SalesPeriodReports.
#include "backoffice/reports/ReportForm.h"
#include "backoffice/reports/SalesPeriodReports.h"

namespace qm::reports {

class SalesPeriodForm : public ReportForm {
    Q_OBJECT
public:
    QComboBox* AdvComboBox_czy = nullptr;   // "操作员：": "所有操作员" and the back-office operators
    QLabel* Label_rq = nullptr;             // the day or month of the lines
    period::Span span() const { return m_span; }

protected:
    SalesPeriodForm(period::Span span, QWidget* parent);
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    QString refusal(int tab, const ReportFilter& f) const override;
    void fold(int tab, const DataSet& groups, DataSet& summary) const override;
    QString detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const override;

private:
    period::Span m_span;
};

class TF_s_xsrb : public SalesPeriodForm {
    Q_OBJECT
public:
    explicit TF_s_xsrb(QWidget* parent = nullptr);
};

class TF_s_xsyb : public SalesPeriodForm {
    Q_OBJECT
public:
    explicit TF_s_xsyb(QWidget* parent = nullptr);
    // The monthly presets: 0 "本月", 1 "上月", 2 "本年", 3 "所有"; each sets both dates and queries.
    void preset(int item, const QDate& today = QDate::currentDate());
};

}   // namespace qm::reports
