#pragma once
// 增加快递或物流 / 修改快递信息: one courier of the operator's branch, with the waybill template
// it prints on. The courier list and the sale form open it (by class name).
#include "core/forms/FormBase.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qm {
class NumericEdit;
}

namespace qm::documents {

// The waybill template in the report designer, or the operator told why not.
void designTemplate(const QString& path, QWidget* parent);

class TF_KdxxAdd : public FormBase {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    explicit TF_KdxxAdd(QWidget* parent = nullptr);

    // 0 a new courier; otherwise the Kdxx row's ID being edited.
    int tag() const { return m_tag; }
    void setTag(int tag);
    // The name required; the statement run; OK only when it succeeded.
    bool save();
    void chooseTemplate();

    QLineEdit* AdvEdit_Mc;
    QLineEdit* AdvEdit_Lxdh;
    QLineEdit* AdvEdit_Lxr;
    QLineEdit* AdvEdit_Lxdz;
    NumericEdit* AdvEdit_Dj;
    QLineEdit* AdvEdit_Bz;
    QLineEdit* AdvEdit_Path;
    QToolButton* Button_Path;
    QPushButton* Button_Design;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

protected:
    bool onF5() override;

private:
    int m_tag = 0;
};

}   // namespace qm::documents
