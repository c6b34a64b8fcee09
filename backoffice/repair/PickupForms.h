#pragma once
// The customer's pick-up: the list TF_Wx_Khqj "取机结算" with its factory tab (orders back from
// the station, always of the operator's own branch) and its in-store tab (completed orders),
// and their step editors TF_Wx_KhqjAdd "客户取机结算(返厂)" and TF_Wx_KhqjAdd1
// "客户取机结算(店内维修)", which take the payment into one of the shop's accounts and print the
// pick-up ticket. The statements and the ticket are in PickupSteps.
#include "backoffice/repair/PickupSteps.h"
#include "backoffice/repair/StepEditor.h"

class QCheckBox;
class QMenu;
class QTabWidget;

namespace qm {
class NumericEdit;
}

namespace qm::repair {

// What both pick-up editors share: the settlement group's fields, the account list, the
// ticket box and "打印预览".
class PickupEditor : public RepairStepEditor {
    Q_OBJECT
public:
    PickupEditor(const QString& formName, const QString& caption, bool inStore, QWidget* parent);

    // A modification: the stored settlement; the save starts from state 3.
    void showPickup(DataSet& row);
    // The ticket as the editor shows it.
    virtual PickupTicket ticket() const;
    void preview();   // 打印预览
    bool save() override;

    bool modifying = false;
    QGroupBox* GroupBox5;
    QDateEdit* DateTimePicker_Qj;
    QComboBox* AdvComboBox_qjjbr;
    NumericEdit* Edit_Qjje;
    QComboBox* AdvComboBox_qjfkfs;
    QLineEdit* Edit_Qjbz;
    QCheckBox* CheckBox2;   // 保存后打印维修取机单据
    QPushButton* Button_Preview;

protected:
    // Asked after the common checks; false stops the save (the factory track's question).
    virtual bool confirmAmount(const Currency&) { return true; }
    virtual std::optional<Currency> commission() { return std::nullopt; }
    int fromState() const;

private:
    bool m_inStore;
};

class TF_Wx_KhqjAdd : public PickupEditor {
    Q_OBJECT
public:
    explicit TF_Wx_KhqjAdd(QWidget* parent = nullptr);
    // The return group from the row; the amount to settle starts as the repair amount.
    void showReturn(DataSet& row);
    PickupTicket ticket() const override;

    QGroupBox* GroupBox4;   // 送厂(维修点)返回信息(以下内容不能编辑)
    QDateEdit* DateTimePicker_Fh;
    QComboBox* AdvComboBox_Fhjbr;
    NumericEdit* Edit_Fhcb;
    NumericEdit* Edit_Fhje;
    QLineEdit* Edit_Wxcs;
    QCheckBox* CheckBox1;   // 更换新序列号
    QLineEdit* Edit_Xch;

protected:
    bool confirmAmount(const Currency& amount) override;
    bool onEnter(QWidget* focused) override;
};

class TF_Wx_KhqjAdd1 : public PickupEditor {
    Q_OBJECT
public:
    explicit TF_Wx_KhqjAdd1(QWidget* parent = nullptr);
    // The estimate lines, the dispatch as the row has it; the amount starts as the completion's.
    void showRepair(DataSet& row);
    // The commission of the lines' items as they stand now (0 for an item gone).
    void showCommission();
    PickupTicket ticket() const override;

    ShownRepairBox* Shown;
    QGroupBox* GroupBox4;   // 维修估价及派工(以下内容不能编辑)
    LinesPanel* Lines;
    QDateEdit* DateTimePicker_Pg;
    QLineEdit* Edit_Pgyg;
    QLineEdit* Edit_Pgbz;
    NumericEdit* Edit_Tcje;   // 提成金额

protected:
    std::optional<Currency> commission() override;
};

// One tab of the pick-up list.
class PickupPage : public OrderListPage {
    Q_OBJECT
public:
    PickupPage(QWidget* parent, bool inStore);
    bool inStore() const { return kind() == ListKind::PickupInStore; }

    QPushButton* Button_Settle;
    QPushButton* Button_Modify;
    QPushButton* Button_Cancel;
    QMenu* PrintMenu;   // 打印取机单, 打印取机记录
    QComboBox* AdvComboBox_zt;
};

class TF_Wx_Khqj : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Khqj(QWidget* parent = nullptr);

    void settle(PickupPage* page);    // 取机结算
    void modify(PickupPage* page);    // 修改
    void cancel(PickupPage* page);    // 结算取消
    void reprint(PickupPage* page);   // 打印取机单

    QTabWidget* PageControl1;
    PickupPage* Factory;   // 返厂(维修点)客户取机
    PickupPage* InStore;   // 店内维修客户取机

private:
    void openEditor(PickupPage* page, bool modifying);
};

}   // namespace qm::repair
