#pragma once
// The estimate of an in-store repair: the list TF_Wx_Gjpg "维修估价" (orders registered or
// estimated) and the step editor TF_Wx_GjAdd with the estimate lines. The statements are in
// InStoreSteps.
#include "backoffice/repair/StepEditor.h"
#include "core/pickers/Pickers.h"
#include <optional>

class QRadioButton;

namespace qm::repair {

class TF_Wx_GjAdd : public RepairStepEditor {
    Q_OBJECT
public:
    explicit TF_Wx_GjAdd(QWidget* parent = nullptr);

    // A modification: the stored estimate and its lines; the save starts from state 4.
    void showEstimate(DataSet& row);
    void addItem();             // 添加维修: an item of the item list in pick mode
    void deleteLine(int row);   // 删除维修, or the row's 删除
    bool save() override;

    // The item the operator picks; tests put their own.
    std::function<std::optional<PickedRow>()> pickItem;

    bool modifying = false;
    QGroupBox* GroupBox4;   // 维修估价
    QPushButton* Button_AddItem;
    QPushButton* Button_DelItem;
    LinesPanel* Lines;
    QDateEdit* DateTimePicker_Gj;
    QComboBox* AdvComboBox_Gjjbr;
    QLineEdit* Edit_Gjbz;
};

class TF_Wx_Gjpg : public RepairListForm {
    Q_OBJECT
public:
    explicit TF_Wx_Gjpg(QWidget* parent = nullptr);

    void add();      // 添加估价
    void modify();   // 修改
    void cancel();   // 取消估价

    OrderListPage* Page;
    QPushButton* Button_Add;
    QPushButton* Button_Modify;
    QPushButton* Button_Cancel;
    QList<QRadioButton*> States;   // 所有状态, 已登记未估价, 已估价
};

}   // namespace qm::repair
