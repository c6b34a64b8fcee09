#pragma once
// The purchase summary TF_P_cghz ("采购汇总报表") and the sales summary TF_s_xshz
// ("销售汇总报表"), both on the report frame; their statements and folds in PurchaseSummary
// and SalesSummary.
#include "backoffice/reports/ReportForm.h"

namespace qm::reports {

class TF_P_cghz : public ReportForm {
    Q_OBJECT
public:
    explicit TF_P_cghz(QWidget* parent = nullptr);
    QLineEdit*& AdvEditBtn_ghs = partnerBox;   // supplier

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    void fold(int tab, const DataSet& groups, DataSet& summary) const override;
    QString detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const override;
};

class TF_s_xshz : public ReportForm {
    Q_OBJECT
public:
    explicit TF_s_xshz(QWidget* parent = nullptr);
    QLineEdit*& AdvEditBtn_kh = partnerBox;   // customer or member

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    void fold(int tab, const DataSet& groups, DataSet& summary) const override;
    QString detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const override;
};

}   // namespace qm::reports
