#pragma once
// The middle of the in-store track: the dispatch list TF_Wx_Pg "维修派工" with its editor
// TF_Wx_PgAdd, the completion list TF_Wx_Wxwc "维修完成" with its editor TF_Wx_WxwcAdd (which can
// tell the customer by SMS), and the repair SMS template dialog TF_Wx_Sms "短信模板".
#include "backoffice/repair/StepEditor.h"

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace qm {
class NumericEdit;
}

namespace qm::repair {

class TF_Wx_Sms : public FormBase {
    Q_OBJECT
public:
    explicit TF_Wx_Sms(QWidget* parent = nullptr);
    bool save();   // "保存"

    QCheckBox* CheckBox1;   // 手机维修好后给客户发送短信
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
};

class TF_Wx_PgAdd : public RepairStepEditor {
    Q_OBJECT
public:
    explicit TF_Wx_PgAdd(QWidget* parent = nullptr);
    // The order's estimate lines (read-only) with their totals.
    void showLines();
    // A modification: the stored dispatch; the save starts from state 5.
    void showDispatch(DataSet& row);
    bool save() override;

    bool modifying = false;
    QGroupBox* GroupBox4;   // 维修派工
    LinesPanel* Lines;
    QDateEdit* DateTimePicker_Pg;
    QComboBox* AdvComboBox_Pgyg;
    QLineEdit* Edit_Pgbz;
};

class TF_Wx_WxwcAdd : public RepairStepEditor {
    Q_OBJECT
public:
    explicit TF_Wx_WxwcAdd(QWidget* parent = nullptr);
    // The estimate lines; cost and amount follow their totals as each line is read.
    void showLines();
    // The dispatch as the list's row has it.
    void showDispatch(DataSet& row);
    // A modification: the stored completion (its figures replace the totals), no SMS.
    void showCompletion(DataSet& row);
    void editTemplate();   // 短信设置
    bool save() override;

    bool modifying = false;
    ShownRepairBox* Shown;
    QGroupBox* GroupBox4;   // 维修估价及派工(以下内容不能编辑)
    LinesPanel* Lines;
    QDateEdit* DateTimePicker_Pg;
    QLineEdit* Edit_Pgyg;
    QLineEdit* Edit_Pgbz;
    QGroupBox* GroupBox5;   // 维修完成
    QDateEdit* DateTimePicker_Wg;
    QComboBox* AdvComboBox_Wgjbr;
    QLineEdit* Edit_Wgbz;
    NumericEdit* Edit_Wgcb;
    NumericEdit* Edit_Wgje;
    QPushButton* Button_Sms;   // 短信设置
    QCheckBox* CheckBox2;      // 保存后自动发提示短信
};

class TF_Wx_Pg : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Pg(QWidget* parent = nullptr);
    void add();      // 添加派工
    void modify();   // 修改
    void cancel();   // 取消派工

    OrderListPage* Page;
    QPushButton* Button_Add;
    QPushButton* Button_Modify;
    QPushButton* Button_Cancel;
    QList<QRadioButton*> States;   // 所有状态, 已估价未派工, 已派工
};

class TF_Wx_Wxwc : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Wxwc(QWidget* parent = nullptr);
    void add();       // 添加完工
    void modify();    // 修改
    void cancel();    // 取消完工
    void sendSms();   // 发取机短信

    OrderListPage* Page;
    QPushButton* Button_Add;
    QPushButton* Button_Modify;
    QPushButton* Button_Cancel;
    QAction* Action_Sms;
    QList<QRadioButton*> States;   // 所有状态, 已派工未完成, 已完成
};

}   // namespace qm::repair
