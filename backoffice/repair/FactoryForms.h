#pragma once
// The factory track: the send-to-station list TF_Wx_Fcwx "返厂(维修点)维修登记" with its editor
// TF_Wx_FcwxAdd "返厂(维修点)登记", and the return list TF_Wx_Scfh "送厂返回" with its editor
// TF_Wx_Fcfh "送厂(维修点)返回", which can tell the customer by SMS. The statements are in
// PickupSteps.
#include "backoffice/repair/StepEditor.h"

class QCheckBox;
class QRadioButton;

namespace qm {
class NumericEdit;
}

namespace qm::repair {

class TF_Wx_FcwxAdd : public RepairStepEditor {
    Q_OBJECT
public:
    explicit TF_Wx_FcwxAdd(QWidget* parent = nullptr);
    // A modification: the stored send (a station no longer listed stays unchosen).
    void showSend(DataSet& row);
    void chooseStation();   // the labels follow the chosen station
    void addStation();      // the station editor, one station
    bool save() override;   // 确定返厂

    bool modifying = false;
    QGroupBox* GroupBox4;   // 返厂(维修点)登记
    QComboBox* AdvComboBox_wxd;
    QPushButton* Button_Wxd;
    QLabel* Label_Lxr;
    QLabel* Label_Lxdh;
    QLabel* Label_Lxdz;
    QDateEdit* DateTimePicker_Fc;
    QComboBox* AdvComboBox_fcjbr;
    QLineEdit* Edit_Fcbz;

protected:
    bool onEnter(QWidget* focused) override;
};

class TF_Wx_Fcfh : public RepairStepEditor {
    Q_OBJECT
public:
    explicit TF_Wx_Fcfh(QWidget* parent = nullptr);
    // A modification: the stored return, and no SMS.
    void showReturn(DataSet& row);
    void editMeasures();   // the measure list
    void editTemplate();   // 短信设置
    bool save() override;

    bool modifying = false;
    QGroupBox* GroupBox4;   // 送厂(维修点)返回信息
    QDateEdit* DateTimePicker_Fh;
    QComboBox* AdvComboBox_fhjbr;
    NumericEdit* Edit_Fhcb;
    NumericEdit* Edit_Fhje;
    QComboBox* AdvComboBox_wxcs;
    QPushButton* Button_Wxcs;
    QCheckBox* CheckBox1;   // 更换新序列号
    QLineEdit* Edit_Xch;
    QPushButton* Button_Sms;
    QCheckBox* CheckBox2;   // 保存后自动发提示短信
};

class TF_Wx_Fcwx : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Fcwx(QWidget* parent = nullptr);
    void send();     // 返厂
    void modify();   // 修改
    void cancel();   // 返厂取消

    OrderListPage* Page;
    QPushButton* Button_Send;
    QPushButton* Button_Modify;
    QPushButton* Button_Cancel;
    QList<QRadioButton*> States;   // 所有状态, 已登记待返厂, 已返厂
};

class TF_Wx_Scfh : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Scfh(QWidget* parent = nullptr);
    void giveBack();   // 送厂返回
    void modify();     // 修改
    void cancel();     // 返回取消
    void sendSms();    // 发取机短信

    OrderListPage* Page;
    QPushButton* Button_Return;
    QPushButton* Button_Modify;
    QPushButton* Button_Cancel;
    QAction* Action_Sms;
    QList<QRadioButton*> States;   // 所有状态, 送厂未返回, 已返回
};

}   // namespace qm::repair
