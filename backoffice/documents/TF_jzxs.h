#pragma once
// Lent goods turned into a sale, TF_jzxs "借货转销售" (Save_JzXs): the lent lines at the goods'
// retail price, the payment method (SysSetup.ini [F_jzxs] AdvComboBox3) and the amounts, the
// received amount following the due.
#include "backoffice/documents/TF_khhh.h"

namespace qm {

class NumericEdit;

class TF_jzxs : public LendingSettleForm {
    Q_OBJECT
public:
    explicit TF_jzxs(QWidget* parent = nullptr);

    QComboBox* AdvComboBox3 = nullptr;      // 付款方式
    QPushButton* Button_Change = nullptr;   // 修改商品
    NumericEdit* AdvEdit_ysje = nullptr;    // 应收金额
    NumericEdit* AdvEdit_ssje = nullptr;    // 实收金额
    NumericEdit* AdvEdit_yhje = nullptr;    // 优惠金额
    NumericEdit* AdvEdit_qkje = nullptr;    // 欠款金额

protected:
    QList<SaveCheck> saveChecks() override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void changeLine() override;

private:
    void showAmounts();
};

}   // namespace qm
