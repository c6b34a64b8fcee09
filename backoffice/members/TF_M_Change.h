#pragma once
// "会员换卡": a member moves from the card in hand to a new card number; the server carries the
// balances, points and history along and retires the old number. OK means replaced.
#include "core/forms/FormBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class TF_M_Change : public FormBase {
    Q_OBJECT
public:
    // Filled from the member row the caller shows (code, name, balance, points).
    TF_M_Change(const QString& code, const QString& name, double money, qint64 points, QWidget* parent = nullptr);

    // "确定": false (dialog kept, input kept) when refused locally or by the server.
    bool confirm();
    QString newCode() const;   // trimmed

    QLabel* Label_ID;
    QLabel* Label_Name;
    QLabel* Label_Money;
    QLabel* Label_Integral;
    QLabel* Label_OldID;
    QLineEdit* Edit_NewID;
    QLineEdit* Edit_Bz;
    QPushButton* Button1;
    QPushButton* Button2;
};

}   // namespace qm
