#pragma once
// The repair items: the list TF_Wx_Wxxm "维修项目" (a tab, or the estimate's picker in pick mode)
// and the editor TF_Wxxm_Add; the outside repair stations: the list TF_Wx_Wxd "维修点设置" and the
// editor TF_Wx_WxdAdd. Their statements and the item packet are in RepairItems.
#include "backoffice/repair/RepairItems.h"
#include "backoffice/repair/RepairLists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {
class NumericEdit;
}

namespace qm::repair {

class TF_Wxxm_Add : public FormBase {
    Q_OBJECT
public:
    explicit TF_Wxxm_Add(QWidget* parent = nullptr);
    // A modification: the row's values, the number fixed, no continuing.
    void showItem(DataSet& row);
    bool save();             // "保存(F5)"
    bool savedAny = false;   // an item was stored (also before continuing)

    QLabel* Label_Note;
    QLineEdit* AdvEdit1;       // 维修编号
    QLineEdit* AdvEdit2;       // 维修名称
    NumericEdit* AdvEdit3;     // 维修成本
    NumericEdit* AdvEdit4;     // 维修单价
    QComboBox* AdvComboBox1;   // 默认员工: empty first, then everyone active
    NumericEdit* AdvEdit5;     // 维修提成
    QLineEdit* AdvEdit6;       // 备注信息
    QPushButton* Button1;
    QPushButton* Button2;
    QCheckBox* CheckBox3;   // 保存后继续添加

protected:
    bool onF5() override;

private:
    void propose();
};

class TF_Wx_Wxxm : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Wxxm(QWidget* parent = nullptr);
    // The estimate's picker: a plain modal window, "选中" in the place of "导出".
    void setPickMode();
    bool pickMode() const { return m_pick; }

    void query();
    void add();
    void modify();
    void remove();
    void toggleDisabled();   // 是否禁用
    void choose();           // 选中

    ListPage* Page;
    QCheckBox* CheckBox1;     // 显示禁用项目
    QLineEdit* Edit_Search;   // 项目编号或名称：
    QPushButton* Button_Query;
    QPushButton* Button_Add;
    QPushButton* Button_Modify;
    QPushButton* Button_Delete;
    QPushButton* Button_Select;
    QAction* Action_Disabled;

private:
    bool m_pick = false;
};

class TF_Wx_WxdAdd : public FormBase {
    Q_OBJECT
public:
    explicit TF_Wx_WxdAdd(QWidget* parent = nullptr);
    void showStation(DataSet& row);
    // Opened from the send editor: one station, no continuing.
    void hideContinue();
    bool save();             // "保存(F5)"
    bool savedAny = false;   // a station was stored (also before continuing)
    StationInput input() const;

    QLineEdit* AdvEdit1;   // 维修点编号
    QLineEdit* AdvEdit2;   // 维修点名称
    QLineEdit* AdvEdit3;   // 维修联系人
    QLineEdit* AdvEdit4;   // 维修点地址
    QLineEdit* AdvEdit5;   // 联系电话
    QLineEdit* AdvEdit6;   // 备注信息
    QPushButton* Button1;
    QPushButton* Button2;
    QCheckBox* CheckBox3;   // 保存后继续添加

protected:
    bool onF5() override;

private:
    void propose();
};

class TF_Wx_Wxd : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Wxd(QWidget* parent = nullptr);
    void query();
    void add();
    void modify();
    void remove();

    ListPage* Page;
    QLineEdit* Edit_Search;   // 维修点名称：
    QPushButton* Button_Query;
    QPushButton* Button_Add;
    QPushButton* Button_Modify;
    QPushButton* Button_Delete;
};

}   // namespace qm::repair
