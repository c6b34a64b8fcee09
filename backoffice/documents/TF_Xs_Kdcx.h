#pragma once
// 快递单查询: the shipped sales and returns of every branch, their courier data and their
// waybills. A tab of the main window (menu 快递单查询).
#include "backoffice/documents/SalesQuery.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qm {
class DataGrid;
}

namespace qm::documents {

class PartnerPopup;

class TF_Xs_Kdcx : public FormBase {
    Q_OBJECT
public:
    explicit TF_Xs_Kdcx(QWidget* parent = nullptr);
    ~TF_Xs_Kdcx() override;

    void query();
    void viewDocument();
    void editCourier();
    void printWaybill();

    DataSet CDS_XSTHD;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_More;
    QComboBox* AdvComboBox_kd;
    QLineEdit* AdvEditBtn2;
    QToolButton* AdvEditBtn2_Button;
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_View;
    QPushButton* Button_Kd;
    QPushButton* Button_PrintKd;
    QPushButton* Button_Exit;
    DataGrid* DBGridEh1;
    PartnerPopup* Panel_kh;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}   // namespace qm::documents
