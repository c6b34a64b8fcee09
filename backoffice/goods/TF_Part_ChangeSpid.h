#pragma once
// "更换商品编号": the server replaces a goods code by a new one in every table holding it.
#include "core/forms/FormBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class TF_Part_ChangeSpid : public FormBase {
    Q_OBJECT
public:
    explicit TF_Part_ChangeSpid(QWidget* parent = nullptr);

    // The list row: code, name, category name, unit, retail price text, maker.
    void setGoods(const QString& code, const QString& name, const QString& category, const QString& unit,
                  const QString& retailPrice, const QString& maker);
    // "保存": closes with Accepted when the server changed the code.
    void save();
    QString newCode() const;   // trimmed

    QLabel* Label_Spid;
    QLabel* Label_Name;
    QLabel* Label_Type;
    QLabel* Label_Unit;
    QLabel* Label_Price;
    QLabel* Label_Address;
    QLabel* Label_Old;
    QLineEdit* Edit_New;
    QPushButton* Btn_Save;
};

}   // namespace qm
