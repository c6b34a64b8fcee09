#pragma once
// The point-of-sale sales query TF_POS_xscx ("前台POS销售查询") on the report frame: three
// pages, receipts with their lines, the counter's sale lines, the takings per cashier with the
// cashier's lines; only the page shown is queried. Statements in PosSalesQuery.
#include "backoffice/reports/PosSalesQuery.h"
#include "backoffice/reports/ReportForm.h"

namespace qm::reports {

class TF_POS_xscx : public ReportForm {
    Q_OBJECT
public:
    explicit TF_POS_xscx(QWidget* parent = nullptr);
    QComboBox* AdvComboBox_syy = nullptr;   // "收银员：": "所有操作员" and the counter's operators
    pos::PosFilter posFilter() const;

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    QString detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const override;
};

}   // namespace qm::reports
