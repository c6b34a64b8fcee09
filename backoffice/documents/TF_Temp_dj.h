#pragma once
// "查询临时保存单": the temporarily saved documents of one kind or a pair of kinds, with their
// lines; posting opens the document form filled (docked) or hands the row to the form that
// opened the list (modal).
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class TF_Temp_dj : public FormBase {
    Q_OBJECT
    Q_PROPERTY(int Kind READ kind WRITE setKind)
    Q_PROPERTY(QString SelectedID READ selectedId)
public:
    explicit TF_Temp_dj(QWidget* parent = nullptr);

    // 2-5 one kind, 6 kinds 2 and 3, 7 kinds 4 and 5; read by the next query.
    int kind() const { return zt; }
    void setKind(int kind) { zt = kind; }
    // The number of the row chosen (the current row), empty while the list is empty.
    QString selectedId() const;

    // The list's statement for the controls as they stand.
    QString querySql() const;
    void query();
    void loadLines();
    void post();            // 过账
    void deleteCurrent();   // 删除

    int zt = 4;
    DataSet CDS_Ddcx;
    DataSet CDS_Ddcx_mx;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QLineEdit* Edit1;
    QPushButton* Button_Query;
    QCheckBox* CheckBox1;
    QPushButton* Button_Post;
    QPushButton* Button_Delete;
    DataGrid* DBGridEh1;
    DataGrid* DBGridEh2;
    QLabel* Label_id;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool onEscape() override;

private:
    bool m_restored = false;
};

}   // namespace qm
