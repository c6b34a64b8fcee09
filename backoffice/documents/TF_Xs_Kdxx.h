#pragma once
// 修改本单快递信息: the courier, fee and waybill of one posted sales document, with its cost
// kept to hold the current fee. The sales and returns query and the waybill query open it.
#include "core/forms/FormBase.h"
#include "platform/types/Currency.h"
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {
class DataSet;
class NumericEdit;
}   // namespace qm

namespace qm::documents {

class TF_Xs_Kdxx : public FormBase {
    Q_OBJECT
public:
    explicit TF_Xs_Kdxx(QWidget* parent = nullptr);

    // The courier box set to the stored name; a name no longer in the operator's list is added
    // to the box, so that saving keeps it.
    void selectCourier(const QString& name);
    // The phone and default fee of the chosen courier; "不用快递" clears phone, fee and waybill.
    void courierChanged();
    // The statement; the dialog closes with OK only when it succeeded.
    bool save();

    Currency Xscb;   // XS_CB of the document when the dialog opened
    Currency Kdje;   // Kdje of the document when the dialog opened

    QLabel* Label_djh;
    QLabel* Label_khmc;
    QLabel* Label_rq;
    QLabel* Label_ysje;
    QComboBox* AdvComboBox_kd;
    QLineEdit* AdvEdit_Lxdh;
    NumericEdit* AdvEdit_Kdje;
    QLineEdit* AdvEdit_Kddh;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

protected:
    bool onF5() override;
};

// The dialog on the current row of a document list (id, C_Name, Date_Time, YS_je, Kdmc, Kdje,
// XS_CB, Kddh); true after a successful save.
bool editDocumentCourier(QWidget* parent, const DataSet& documents);
// The same from a query's list: after a save the list is read again (`requery`) and the same
// row number made current.
void editListedCourier(QWidget* parent, DataSet& documents, const std::function<void()>& requery);

}   // namespace qm::documents
