#pragma once
// "参数设置": the shared system parameters, the one row of Sys_Setup, written with one
// statement; the back office's per-run copies follow a successful save at once.
#include "core/forms/FormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qm {

class NumericEdit;
class RadioGroup;
namespace settings {
struct Parameters;
}

class TF_Set_Parameter : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_Parameter(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QCheckBox* CheckBox1;        // "进货时本次进价与最近进价相差"
    NumericEdit* Edit1;          // the amount
    QCheckBox* CheckBox2;        // P_MinimumPrice_TS
    QCheckBox* CheckBox3;        // Fkc
    QCheckBox* CheckBox4;        // CK_TS
    QCheckBox* CheckBox5;        // SelectMH
    QComboBox* ComboBox1;        // POSws
    QCheckBox* CheckBox6;        // SPid
    QCheckBox* CheckBox7;        // MemberID
    QCheckBox* CheckBox8;        // SMS_TX
    QCheckBox* CheckBox9;        // POSws_zt "只舍不入"
    QComboBox* ComboBox2;        // xjyh: payment accounts
    QToolButton* SpeedButton1;   // a new account on the spot
    QComboBox* ComboBox3;        // ckmc: the operator's warehouses
    QCheckBox* CheckBox10;       // Setup_ygxx
    QCheckBox* CheckBox11;       // Setup_Kcdb
    QCheckBox* CheckBox12;       // Setup_Kcdb_Cbj
    QCheckBox* CheckBox13;       // Setup_Mrkh
    QComboBox* ComboBox4;        // Setup_Xyed
    RadioGroup* RadioGroup1;     // qtdj
    QPushButton* Button1;        // "保存(F5)"
    QPushButton* Button2;        // "退出(Esc)"

    settings::Parameters values() const;
    void showValues(const settings::Parameters& p);
    void Button1Click();
    void SpeedButton1Click();

protected:
    bool onF5() override;
};

}   // namespace qm
