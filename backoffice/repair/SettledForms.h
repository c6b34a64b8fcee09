#pragma once
// The two read-only forms over settled orders: the settled-repair query TF_Wx_Wxjscx
// "维修结算查询" (both tracks, by settlement date, the own branch by the rights) and the
// technician statistics TF_Wx_Ygwxtj "员工维修统计" (settled in-store orders per dispatched
// technician, a summary and a detail tab, every branch).
#include "backoffice/repair/RepairLists.h"

class QTabWidget;

namespace qm::repair {

class TF_Wx_Wxjscx : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Wxjscx(QWidget* parent = nullptr);
    OrderListPage* Page;
};

class TF_Wx_Ygwxtj : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Ygwxtj(QWidget* parent = nullptr);
    ~TF_Wx_Ygwxtj() override;
    // Both grids; a failed query leaves a grid's rows as they were.
    bool query();
    // The grid of the tab shown, and that tab's caption.
    DataGrid* shownGrid() const;

    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_More;
    QComboBox* AdvComboBox_yg;   // 维修员工：, "所有员工" first
    QPushButton* Button_Query;
    QTabWidget* PageControl1;
    DataSet CDS_Hz;
    DataSet CDS_Mx;
    DataGrid* DBGridEh1;   // 员工维修汇总
    DataGrid* DBGridEh2;   // 员工维修明细
};

}   // namespace qm::repair
