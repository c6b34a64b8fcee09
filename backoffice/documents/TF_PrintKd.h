#pragma once
// 打印快递单: the waybill of one document on its courier's template, the sender kept on this
// workstation (SysSetup.ini [F_PrintKd]), the receiver from the customer for this print only.
#include "core/forms/FormBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm::documents {

class TF_PrintKd : public FormBase {
    Q_OBJECT
public:
    explicit TF_PrintKd(QWidget* parent = nullptr);

    // The document: number, date, courier; the receiver from the customer of that code.
    void setDocument(const QString& number, const QString& date, const QString& courier, const QString& customerId);
    // The courier's template (the operator's branch first when several share the name).
    void findTemplate();
    bool print();
    void saveSender();

    QString ReportPath;
    QLineEdit* AdvEdit_F_Dwqc;
    QLineEdit* AdvEdit_F_Jjr;
    QLineEdit* AdvEdit_F_Lxdz;
    QLineEdit* AdvEdit_F_Lxdh;
    QLineEdit* AdvEdit_S_Dwqc;
    QLineEdit* AdvEdit_S_Sjr;
    QLineEdit* AdvEdit_S_Lxdz;
    QLineEdit* AdvEdit_S_Lxdh;
    QLabel* Label_djh;
    QLabel* Label_kdmc;
    QLabel* Label_rq;
    QPushButton* Button_Print;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}   // namespace qm::documents
