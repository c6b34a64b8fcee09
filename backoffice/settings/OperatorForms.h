#pragma once
// Operators: the list "操作员设置", the editor "添加操作员"/"修改操作员" and the rights editor
// "操作员授权". Every write is a server method (Update_User, Delete_User, Update_User_qx); the
// server keeps passwords hashed and never sends them, so the editor's password boxes start
// empty and an empty password on a change keeps the stored one.
#include "backoffice/settings/ListForm.h"
#include "core/session/Rights.h"
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class NumericEdit;

class TF_Set_UseAdd : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_UseAdd(QWidget* parent = nullptr);
    // Change mode for the operator at the list's current row.
    void setOperator(const DataSet& row);

    QLineEdit* Edit1;             // name
    QLineEdit* Edit2;             // password
    QLineEdit* Edit3;             // confirmation
    QComboBox* ComboBox1;         // branch
    QToolButton* SpeedButton1;    // a new branch on the spot
    QCheckBox* CheckBox1;         // "后台操作权限"
    QCheckBox* CheckBox2;         // "前台操作权限"
    QCheckBox* CheckBox3;         // "手机端操作权限"
    QCheckBox* CheckBox4;         // "前台装机操作权限"
    QListWidget* CheckListBox1;   // warehouses
    QPushButton* Button1;         // "保存(F5)"
    QPushButton* Button2;         // "退出(Esc)"
    QStringList chainIds;         // Chain_ID of each branch item
    QString id;                   // empty for a new operator
    QString oldName;
    void Button1Click();
    void SpeedButton1Click();
    QStringList tickedWares() const;

protected:
    bool onF5() override;
};

class TF_Set_Use_qx : public FormBase {
    Q_OBJECT
public:
    // The operator at the current row of list; the copy menu offers every other row of it.
    explicit TF_Set_Use_qx(DataSet& list, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    std::array<QTreeWidget*, 4> trees{};   // RzCheckTree1..4: back office, point of sale, mobile, front desk
    QComboBox* ComboBox1;                  // "前台默认经办人："
    NumericEdit* Edit1;                    // "前台最高优惠："
    QComboBox* ComboBox2;                  // "手机端默认经办人："
    QComboBox* ComboBox3;                  // "后台端默认经办人："
    QToolButton* Button3;                  // "复制权限"
    QMenu* PopupMenu1;
    QPushButton* Button1;   // "保存(F5)"
    QPushButton* Button2;   // "退出(Esc)"
    QString id;
    QString operatorName;

    // Every string as the trees hold it now, in rights::kStrings order.
    std::array<QString, rights::kStringCount> treeStrings() const;
    void loadStrings(const DataSet& row, bool withMobile);
    void copyFrom(const QString& otherId);
    void Button1Click();
    bool tabShown(rights::Tree tree) const;

protected:
    bool onF5() override;

private:
    QTreeWidgetItem* moduleItem(rights::Str s) const;
    void itemChanged(QTreeWidgetItem* item);
    bool m_updating = false;
    std::array<bool, 4> m_shown{};
};

class TF_Set_Use : public ListForm {
    Q_OBJECT
public:
    explicit TF_Set_Use(QWidget* parent = nullptr);
    void reload(const QString& selectId = {});
    void addClick();
    void changeClick();
    void deleteClick();
    void rightsClick();
};

}   // namespace qm
