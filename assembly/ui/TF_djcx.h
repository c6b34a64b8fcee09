#pragma once
// The front desk's document query "单据查询": the sales of every program (已保存单据查询) and the
// open temporary sales sheets (临时保存单据查询), each with its lines; viewing and printing a
// sheet, taking a temporary one back into the editor (修改单据, right 4), deleting it (删除单据,
// right 5) and submitting it as a sale (装机提交). Nothing is queried when it opens.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qm {
class DataGrid;
}

namespace qm::desk {

class TF_djcx : public FormBase {
    Q_OBJECT
public:
    // salespeople: the editor's salesperson list, after "所有员工".
    explicit TF_djcx(const QStringList& salespeople, QWidget* parent = nullptr);

    void querySaved();
    void queryTemporary();
    // The lines of the current head of a page (none: the number bar cleared, the lines closed).
    void showSavedLines();
    void showTemporaryLines();

    void viewSaved();
    void viewTemporary();
    // 修改单据: right 4, a current sheet, the question; then its lines again and OK.
    void changeTemporary();
    // 删除单据: right 5, a current sheet, the question, the rows deleted.
    void deleteTemporary();
    // 装机提交: the question, the checkout on the sheet's amount, the sale (closing the
    // sheet), the print when ticked, the sheet off the list. False when nothing was sold.
    bool submitTemporary();

    DataSet CDS_DJ, CDS_Mx, CDS_Temp_DJ, CDS_Temp_Mx;
    QTabWidget* PageControl1;
    // 已保存单据查询
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* AdvComboBox1;
    QLineEdit* AdvEdit1;
    QPushButton* Button_Query1;
    QPushButton* Button_Export1;
    QPushButton* Button_Print1;
    QPushButton* Button_View1;
    QPushButton* Button_Exit1;
    DataGrid* DBGridEh1;
    QLabel* Label_Number1;
    DataGrid* DBGridEh2;
    // 临时保存单据查询
    QDateEdit* DateTimePicker3;
    QDateEdit* DateTimePicker4;
    QComboBox* AdvComboBox2;
    QLineEdit* AdvEdit2;
    QPushButton* Button_Query2;
    QPushButton* Button_Export2;
    QPushButton* Button_Print2;
    QPushButton* Button_View2;
    QPushButton* Button_Submit;
    QPushButton* Button_Change;
    QPushButton* Button_Delete;
    QPushButton* Button_Exit2;
    DataGrid* DBGridEh3;
    QLabel* Label_Number2;
    DataGrid* DBGridEh4;

protected:
    bool onEnter(QWidget* focused) override;

private:
    QWidget* buildPage(bool temporary, const QStringList& salespeople);
    void dropCurrentSheet();
};

}   // namespace qm::desk
