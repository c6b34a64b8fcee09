#pragma once
// The supplier follow-up lists on the report frame: TF_p_ghsspxs "供货商商品销售查询",
// TF_p_ghssjgz "供货商事件跟踪", TF_ghschkc "供货商序列号库存情况" and TF_ghschxsqk
// "供货商序列号销售情况"; their statements and fold in SupplierReports.
#include "backoffice/reports/ReportForm.h"

class QRadioButton;

namespace qm::reports {

class TF_p_ghsspxs : public ReportForm {
    Q_OBJECT
public:
    explicit TF_p_ghsspxs(QWidget* parent = nullptr);
    QLineEdit*& AdvEditBtn_ghs = partnerBox;
    // Lookup, purchases, sales and stock, folded into one summary; a failed step leaves it empty.
    void query() override;

    QRadioButton* RadioButton1 = nullptr;   // 所有记录
    QRadioButton* RadioButton2 = nullptr;   // 进货记录
    QRadioButton* RadioButton3 = nullptr;   // 销售记录

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    QString detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const override;
};

// A list whose statement's rows are shown as they come.
class SupplierList : public ReportForm {
    Q_OBJECT
public:
    using Statement = QString (*)(const ReportFilter&);
    SupplierList(ReportLayout layout, Statement statement, QWidget* parent);
    QLineEdit*& AdvEditBtn_ghs = partnerBox;

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;

private:
    Statement m_statement;
};

class TF_p_ghssjgz : public SupplierList {
    Q_OBJECT
public:
    explicit TF_p_ghssjgz(QWidget* parent = nullptr);
};

class TF_ghschkc : public SupplierList {
    Q_OBJECT
public:
    explicit TF_ghschkc(QWidget* parent = nullptr);
};

class TF_ghschxsqk : public SupplierList {
    Q_OBJECT
public:
    explicit TF_ghschxsqk(QWidget* parent = nullptr);
};

}   // namespace qm::reports
