#pragma once
// The front desk's own dialogs for its master data: the customer "添加客户"/"修改客户" (no
// credit limit, no preset salesperson), the payment method "付款方式" (no credit flags) and
// the warranty notes "编辑信息". Each saves through the server and closes with OK on success.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qm {
class DataGrid;
class NumericEdit;
}   // namespace qm

namespace qm::desk {

class TF_Set_CustomerAdd : public FormBase {
    Q_OBJECT
public:
    // typeTree: the customer-type tree to copy (the main window's hidden one).
    explicit TF_Set_CustomerAdd(const QTreeWidget* typeTree, QWidget* parent = nullptr);

    // Change mode, filled from a customer row of the chooser (Kh_SQL's columns).
    void fillFrom(const DataSet& row);
    bool isChange() const;
    // "保存(F5)": checks, the packet, Update_Khxx; true when the server took it.
    bool save();
    // ">": the type panel; a node other than the root is taken.
    void openTypePanel();
    bool takeType(QTreeWidgetItem* node);

    QString LbID;               // the chosen type's number
    QString Kh_name;            // the name when changing
    QLineEdit* AdvEdit1;        // 客户编号
    QLineEdit* AdvEdit2;        // 客户名称
    QLineEdit* AdvEditBtn1;     // 客户类型
    QToolButton* Button_Type;   // ">"
    QLineEdit* AdvEdit3;        // 联系人
    QLineEdit* AdvEdit4;        // 联系电话
    NumericEdit* AdvEdit8;      // 销售折扣
    QComboBox* AdvComboBox1;    // 业务员
    QComboBox* AdvComboBox2;    // 默认售价
    NumericEdit* AdvEdit6;      // 期初建账
    QLineEdit* AdvEdit5;        // 联系地址
    QLineEdit* AdvEdit7;        // 备注
    QCheckBox* CheckBox1;       // 禁用该客户
    QCheckBox* CheckBox2;       // 默认客户
    QCheckBox* CheckBox3;       // 保存后继续添加
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    QWidget* Panel_Type;
    QTreeWidget* TreeView_Type;

protected:
    bool onF5() override;

private:
    void fetchNewId();
};

class TF_Set_SettlementAdd : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_SettlementAdd(QWidget* parent = nullptr);
    // "保存": the name required, then Update_Settlement; true when the server took it.
    bool save();

    int T_ZT = 1;
    QString Old_Settlement;
    QLineEdit* Edit1;       // 付款方式
    NumericEdit* Edit2;     // 期初金额
    QPushButton* Button1;   // 保存
    QPushButton* Button2;   // 退出
};

class TF_Unit : public FormBase {
    Q_OBJECT
public:
    explicit TF_Unit(QWidget* parent = nullptr);

    void addClick();
    void changeClick();
    void saveClick();
    void deleteClick();
    // The note of the current row; empty when the list is empty.
    QString currentNote() const;

    int zt = 0;   // 0 adding, 1 changing
    DataSet CDS_Bxsm;
    DataGrid* DBGridEh1;
    QPushButton* Button_Add;
    QPushButton* Button_Change;
    QPushButton* Button_Delete;
    QPushButton* Button_Exit;
    QWidget* Panel_Edit;
    QLabel* Label_Edit;
    QLineEdit* Edit1;
    QPushButton* Button_Save;
    QPushButton* Button_Cancel;

private:
    bool reload();
};

// The JPEG picture the statement reads (one row, the picture first) in TF_Image "浏览图片";
// "该配件没有图片！" when there is none. Nothing after a failed query.
void showPartPicture(const QString& pictureSql, QWidget* parent);

}   // namespace qm::desk
