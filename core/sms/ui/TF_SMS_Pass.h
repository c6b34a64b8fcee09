#pragma once
// "修改密码": changes the password of the SMS gateway account.
#include "core/forms/FormBase.h"

class QLineEdit;
class QPushButton;

namespace qm {

class TF_SMS_Pass : public FormBase {
    Q_OBJECT
public:
    explicit TF_SMS_Pass(QWidget* parent = nullptr);
    void confirm();   // "确认修改"
    QLineEdit* oldEdit() const { return m_old; }
    QLineEdit* newEdit() const { return m_new; }
    QLineEdit* confirmEdit() const { return m_confirm; }

private:
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    QPushButton* m_ok;
};

}   // namespace qm
