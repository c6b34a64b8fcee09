#pragma once
// Branches: the list "分店设置" and its editor. New and changed branches are stored by the
// server (Update_Chain); a branch no stock movement names is deleted with SQL.
#include "backoffice/settings/ListForm.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qm {

// Callers read the new branch's code from Edit1 and its name from Edit2 after OK.
class TF_ChainAdd : public FormBase {
    Q_OBJECT
public:
    explicit TF_ChainAdd(QWidget* parent = nullptr);
    // A change of the branch: code fixed, old name kept, no save-and-continue.
    void setForChange(const QString& id, const QString& name, const QString& tel, const QString& address,
                      const QString& remark, bool stop);
    void hideContinue();

    QLineEdit* Edit1;       // code
    QLineEdit* Edit2;       // name
    QLineEdit* Edit3;       // phone
    QLineEdit* Edit4;       // address
    QLineEdit* Edit5;       // remark
    QCheckBox* CheckBox1;   // "是否停止使用"
    QCheckBox* CheckBox2;   // "保存后继续添加"
    QPushButton* Button1;
    QPushButton* Button2;
    QString oldName;
    int savedCount = 0;   // branches stored while the editor was open
    void Button1Click();

protected:
    bool onF5() override;
    void done(int result) override;
};

class TF_Chain : public ListForm {
    Q_OBJECT
public:
    explicit TF_Chain(QWidget* parent = nullptr);
    QCheckBox* CheckBox1;   // "显示禁用分店"
    QMenu* PopupMenu1;
    void reload();
    void addClick();
    void changeClick();
    void deleteClick();
    void exportClick();
    void printClick();

protected:
    void done(int result) override;
};

}   // namespace qm
