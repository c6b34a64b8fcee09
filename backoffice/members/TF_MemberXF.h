#pragma once
// "会员消费统计": the members' purchases at the counter in a period, line by line ("会员消费明细")
// and summed per member ("会员消费汇总"). A docked tab of the main window, queried on opening.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qm {

class DataGrid;

class TF_MemberXF : public FormBase {
    Q_OBJECT
public:
    explicit TF_MemberXF(QWidget* parent = nullptr);
    ~TF_MemberXF() override;

    // The detail, then the summary; a failed query leaves the grids as they were.
    void query();
    void exportPage();   // F2
    void printPage();    // F3

    DataSet CDS_Mx;
    DataSet CDS_Hz;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QLineEdit* Edit_Hy;
    QLineEdit* Edit_Sp;
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
    QTabWidget* PageControl1;
    DataGrid* DBGridEh1;   // detail
    DataGrid* DBGridEh2;   // summary

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool onEnter(QWidget* focused) override;

private:
    DataGrid* shownGrid() const;
};

}   // namespace qm
