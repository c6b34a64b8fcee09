#pragma once
// "添加员工" / "修改员工": one employee. Callers other than the staff list may hide the
// continue box and the branch box before showing it; after OK they read the name box.
// addSalesperson is the "+" beside a salesperson list of a document or of the front desk.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qm {

class TF_Set_PersonnelAdd : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_PersonnelAdd(QWidget* parent = nullptr);

    // A change: the code box is disabled (zt 1), the continue box hidden, the caption "修改员工".
    void setChangeMode();
    bool isChange() const;
    // No branch asked for: an empty branch is stored.
    void hideBranch();
    // Validates, sends the record; true when the server took it (the editor then closed or,
    // with the continue box ticked, was cleared for the next employee).
    bool save();

    QLineEdit* Edit_ID;
    QLineEdit* Edit_Name;
    QLineEdit* Edit_Section;
    QComboBox* ComboBox_Chain;
    QWidget* Label_Chain;
    QCheckBox* CheckBox_Stop;
    QLineEdit* Edit_BZ;
    QCheckBox* CheckBox3;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    DataSet CDS;

protected:
    bool onF5() override;

private:
    void fetchCode();
};

// The editor for a new salesperson: no branch asked for, no continuing, the stop box shown. On
// OK the name joins the list (once) and is selected; false when the editor was left.
bool addSalesperson(QComboBox* staff, QWidget* parent);

}   // namespace qm
