#pragma once
// The business history TFzhcx ("经营历程") on the report frame: one grid of every stock-moving
// document of the period, filtered by number or invoice, kind, warehouse, employee, branch and
// partner; the boxes do not query. 查看单据 opens the document's preview by its kind.
#include "backoffice/reports/BusinessHistory.h"
#include "backoffice/reports/ReportForm.h"

namespace qm::reports {

class TFzhcx : public ReportForm {
    Q_OBJECT
public:
    explicit TFzhcx(QWidget* parent = nullptr);
    history::HistoryFilter historyFilter() const;

    QComboBox* AdvComboBox_fd = nullptr;   // "分店名称：": "所有分店" and the active branches
    QStringList FD_id;                     // the branch of each item, "" for "所有分店"
    QPushButton* Button_Hc = nullptr;      // "红冲单据": no action
    QLabel* StatusBar1 = nullptr;
    QLineEdit*& AdvEditBtn_dw = partnerBox;   // "往来单位："

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    void preview(int zt, const QString& number) const override;
    void keyPressEvent(QKeyEvent* event) override;
};

}   // namespace qm::reports
