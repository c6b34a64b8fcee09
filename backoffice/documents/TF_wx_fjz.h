#pragma once
// 反结账: what a reversal does, and the document it is asked for. Closes with OK through its
// 反结账 button only.
#include "core/forms/FormBase.h"

class QLabel;
class QPushButton;

namespace qm::documents {

class TF_wx_fjz : public FormBase {
    Q_OBJECT
public:
    explicit TF_wx_fjz(QWidget* parent = nullptr);
    // The partner label's caption ("客户名称：", "供应商名称：") and the document shown.
    void setDocument(const QString& partnerCaption, const QString& number, const QString& date, const QString& partner);

    QLabel* Label_Text;
    QLabel* Label_djh;
    QLabel* Label_rq;
    QLabel* Label_dwmc;
    QLabel* Label_djh_Value;
    QLabel* Label_rq_Value;
    QLabel* Label_dwmc_Value;
    QPushButton* Button_Fjz;
    QPushButton* Button_Exit;
};

}   // namespace qm::documents
