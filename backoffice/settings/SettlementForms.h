#pragma once
// Payment accounts: the list "付款方式(现金银行)设置" and its editor. New and changed
// accounts are stored by the server (Update_Settlement); an account no stock movement names
// is deleted with SQL.
#include "backoffice/settings/ListForm.h"
#include "platform/types/Currency.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qm {

class NumericEdit;

// Callers read the new account's name from Edit1 after OK.
class TF_Set_SettlementAdd : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_SettlementAdd(QWidget* parent = nullptr);
    int zt = 1;   // 1 new, 2 change
    QString oldName;
    QLineEdit* Edit1;       // name
    NumericEdit* Edit2;     // opening balance
    QCheckBox* CheckBox1;   // "进货时默认为欠款"
    QCheckBox* CheckBox2;   // "销售时默认为欠款"
    QPushButton* Button1;   // "保存"
    QPushButton* Button2;   // "退出"
    void Button1Click();
    Currency money() const;
};

class TF_Set_Settlement : public ListForm {
    Q_OBJECT
public:
    explicit TF_Set_Settlement(QWidget* parent = nullptr);
    void addClick();
    void changeClick();
    void deleteClick();
};

}   // namespace qm
