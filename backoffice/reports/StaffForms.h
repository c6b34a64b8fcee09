#pragma once
// TF_s_ygxsfx "员工销售能力分析" on the report frame: the staff summary by ledger lines, the
// lines, and the commission by each staff member's mode with, for mode 1, the goods lines
// behind it on a click. Statements and the commission rule in StaffReports.
#include "backoffice/reports/ReportForm.h"

namespace qm::reports {

class TF_s_ygxsfx : public ReportForm {
    Q_OBJECT
public:
    explicit TF_s_ygxsfx(QWidget* parent = nullptr);
    ~TF_s_ygxsfx() override;

    void query() override;
    // A click in the commission grid: the goods lines of a mode-1 row, nothing for the others.
    void commissionDetail();

    DataSet ClientDataSet3;   // the commission detail
    DataGrid* DBGridEh_tcmx = nullptr;
    QLabel* Label_ygmc = nullptr;   // the name the detail shows

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    void fold(int tab, const DataSet& groups, DataSet& summary) const override;
    QWidget* afterGoodsType() const override;

private:
    void queryCommission();
};

}   // namespace qm::reports
