#pragma once
// The intake: the list TF_Wx_Wxdj "维修登记" of the orders still registered, and the editor
// TF_Wxdj_Add that takes a unit in (or changes its intake) through Update_Wxjldj. What they
// compute and send is in RepairIntake.
#include "backoffice/repair/RepairIntake.h"
#include "backoffice/repair/RepairLists.h"
#include "core/forms/FormBase.h"
#include "core/pickers/Pickers.h"
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qm::repair {

class TF_Wxdj_Add : public FormBase {
    Q_OBJECT
public:
    explicit TF_Wxdj_Add(QWidget* parent = nullptr);

    // The order worked on: empty for a new one until its first save.
    QString orderId;

    // A modification: every field from the list's row, the warranty before the kind.
    void showOrder(DataSet& row);
    // The chosen customer or member into the customer and unit fields, then its serials.
    void chooseCustomer(const PickedRow& customer);
    void chooseMember(const PickedRow& member);
    // Enter in the serial box: the unit of the shop's sale of that serial.
    void lookUpSerial();
    void setWarranty(int warranty);   // the radio button, whose rule follows
    void setKind(int kind);
    int warranty() const;
    int kind() const;
    void editFaults();   // "编辑故障说明"
    bool save();         // "保存"
    void preview();      // "打印预览"
    IntakeInput input() const;
    IntakeSheet sheet() const;

    // The pickers and the fault-list editor as the operator answers them; tests put their own.
    std::function<std::optional<PickedRow>()> pickCustomerRow;
    std::function<std::optional<PickedRow>()> pickMemberRow;
    ModalRunner showModal = runModal;
    // The day the warranty is judged against.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QGroupBox* GroupBox1;
    QToolButton* SpeedButton1;   // 查找客户或会员
    QMenu* PopupMenu1;           // 选择客户, 选择会员
    QLineEdit* Edit_Khmc;
    QLineEdit* Edit_Lxr;
    QLineEdit* Edit_Lxdh;
    QLineEdit* Edit_Lxdz;
    QGroupBox* GroupBox2;
    QComboBox* AdvComboBox_ch;
    QComboBox* AdvComboBox_ys;
    QDateEdit* DateTimePicker1;   // 购买日期
    QRadioButton* RadioButton1;   // 在保
    QRadioButton* RadioButton2;   // 过保
    QRadioButton* RadioButton3;   // 其它
    QLineEdit* Edit_Spmc;
    QLineEdit* Edit_Pz;
    QLineEdit* Edit_Spbz;
    QGroupBox* GroupBox3;
    QDateEdit* DateTimePicker2;   // 登记日期
    QRadioButton* RadioButton4;   // kind 0
    QRadioButton* RadioButton5;   // kind 1
    QRadioButton* RadioButton6;   // kind 2
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_gzsm;
    QToolButton* SpeedButton2;   // 编辑故障说明
    QLineEdit* Edit_Wxbz;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    QPushButton* Button_Preview;
    QCheckBox* CheckBox2;   // 保存后打印维修登记单据

protected:
    bool onEnter(QWidget* focused) override;

private:
    void clearCustomerAndUnit();
    void fillSerials(const QString& sql);
    void warrantyChanged();
};

class TF_Wx_Wxdj : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Wxdj(QWidget* parent = nullptr);

    OrderListPage* Page;
    QPushButton* Button_Add;
    QPushButton* Button_Modify;
    QPushButton* Button_Delete;
    QMenu* PrintMenu;   // 打印维修单, 打印维修记录

    void add();
    void modify();
    void remove();
    void printOrder();   // 打印维修单
};

}   // namespace qm::repair
