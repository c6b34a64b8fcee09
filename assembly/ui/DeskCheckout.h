#pragma once
// The front desk's checkout "结账窗口" (TF_Money: the receivable, what the customer pays,
// the discount, what is left owing, the print tick) and the save-mode question "保存提示"
// (TF_save: post now or keep as a temporary sheet).
#include "assembly/sheet/DeskSale.h"
#include "core/forms/FormBase.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qm {
class NumericEdit;
}

namespace qm::desk {

class TF_Money : public FormBase {
    Q_OBJECT
public:
    explicit TF_Money(QWidget* parent = nullptr);

    // The receivable shown and kept; received preset to it, discount 0, outstanding 0.
    void setReceivable(Currency amount);
    // Outstanding := receivable − received − discount (every change of either box).
    void recompute();
    // What the dialog was left with: amounts to four decimals and the print tick.
    Checkout result() const;

    Currency ysje;
    QLabel* Label_ysje;      // 应收金额：
    NumericEdit* AdvEdit6;   // 实收金额：
    NumericEdit* AdvEdit1;   // 优惠金额：
    NumericEdit* AdvEdit2;   // 欠款金额： (read-only)
    QCheckBox* CheckBox1;    // 保存后打印配置单
    QPushButton* Button1;    // 确定(F5)
    QPushButton* Button2;    // 退出(Esc)

protected:
    bool onF5() override;
};

// The save mode chosen in TF_save.
enum class SaveMode { Post, Keep };

class TF_save : public FormBase {
    Q_OBJECT
public:
    explicit TF_save(QWidget* parent = nullptr);
    SaveMode mode() const;

    QRadioButton* RadioButton1;   // 装机端保存时直接过账
    QRadioButton* RadioButton2;   // 装机端保存时直接存为临时单据
    QPushButton* Button1;         // 确定(F5)
    QPushButton* Button2;         // 取消(Esc)

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
};

}   // namespace qm::desk
