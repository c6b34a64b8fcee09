#pragma once
// 删除单据: the document to be deleted and the reason, which is required.
#include "core/forms/FormBase.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qm::documents {

class TF_Delete_dj : public FormBase {
    Q_OBJECT
public:
    explicit TF_Delete_dj(QWidget* parent = nullptr);
    void setDocument(const QString& number, const QString& partner, const QString& date, const QString& warehouse);
    QString reason() const;
    // 确定: OK only with a reason that is not blank.
    void confirm();

    QLabel* Label_djh;
    QLabel* Label_dwmc;
    QLabel* Label_rq;
    QLabel* Label_ckmc;
    QPlainTextEdit* Memo1;
    QPushButton* Button_Ok;
    QPushButton* Button_Exit;
};

}   // namespace qm::documents
