#pragma once
// The member picker "选择会员": active members by search, member type or the member card.
// It queries at creation; the caller shows it and on OK reads the current row of CDS_Hyxx.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qm {

class DataGrid;

class TF_SelectMember : public FormBase {
    Q_OBJECT
public:
    explicit TF_SelectMember(QWidget* parent = nullptr);
    ~TF_SelectMember() override;

    DataSet CDS_Hyxx;

    void SpeedButton6Click();   // 查询
    void choose();              // 选中: OK when the list has rows
    // F12: the member card into the search box; the query runs only when a number was read.
    void readCard();

    QLabel* Label1 = nullptr;
    QLineEdit* AdvEdit1 = nullptr;         // 会员编号或姓名：
    QToolButton* SpeedButton6 = nullptr;   // 查询
    QLabel* Label2 = nullptr;
    QComboBox* AdvComboBox1 = nullptr;     // 会员类型：
    QToolButton* SpeedButton1 = nullptr;   // 选中
    QToolButton* SpeedButton3 = nullptr;   // 退出
    DataGrid* DBGridEh1 = nullptr;

protected:
    bool onEnter(QWidget* focused) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}   // namespace qm
