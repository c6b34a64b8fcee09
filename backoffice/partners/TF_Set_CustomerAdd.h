#pragma once
// "添加客户" / "修改客户": one customer record (the contract is PartnerEditor's). Also opened
// by the customer picker.
#include "backoffice/partners/PartnerEditor.h"

class QComboBox;

namespace qm {

class TF_Set_CustomerAdd : public PartnerEditor {
    Q_OBJECT
public:
    explicit TF_Set_CustomerAdd(QWidget* parent = nullptr);

    // The employee editor with its continue box hidden; its new name joins the salesman list.
    void addSalesman();
    void fillFrom(const DataSet& row) override;

    NumericEdit* Edit_Zk;       // 销售折扣
    QComboBox* ComboBox_Yg;     // 业务员: empty first item, then the active staff
    QToolButton* Button_Yg;     // 编辑单位
    QComboBox* ComboBox_Mrsj;   // 默认售价
    NumericEdit* Edit_Xyed;     // 信用额度

protected:
    bool fetchCode(QString& code) override;
    bool send(int zt) override;
    void resetForNext() override;
};

}   // namespace qm
