#pragma once
// "员工设置": the staff list, a tab of the main window. Empty until "查询".
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;

namespace qm {

class DataGrid;

class TF_Set_Personnel : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_Personnel(QWidget* parent = nullptr);
    ~TF_Set_Personnel() override;

    void query();
    void add();
    void change();
    void remove();
    void toggleStop();
    void exportList();
    void print();
    void commission();
    // Queries again and makes the row of the code current.
    void requeryAt(const QString& code);

    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    DataGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* N_Stop;
    DataSet CDS;

protected:
    bool onF5() override;
    void keyPressEvent(QKeyEvent* event) override;
};

}   // namespace qm
