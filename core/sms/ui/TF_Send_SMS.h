#pragma once
// "发送短信": the member data and the filled text of one templated message; the operator
// may correct the number and the text before it is checked and sent in the background.
#include "core/forms/FormBase.h"
#include "core/sms/SmsService.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm {

class TF_Send_SMS : public FormBase {
    Q_OBJECT
public:
    explicit TF_Send_SMS(QWidget* parent = nullptr);
    void setRequest(const SmsDialogRequest& request);

    // The send action: checks the text (message, focus and selection on a refusal), queues
    // the send with copies of the number, the text and the kind, and closes with OK.
    void send();

    QLabel* hykhLabel() const { return m_hykh; }
    QLabel* hymcLabel() const { return m_hymc; }
    QLineEdit* telEdit() const { return m_tel; }
    QPlainTextEdit* textBox() const { return m_text; }
    QLabel* counterLabel() const { return m_counter; }
    QCheckBox* noDialogBox() const { return m_noDialog; }

protected:
    bool onF5() override;

private:
    QLabel* m_hykh;
    QLabel* m_hymc;
    QLineEdit* m_tel;
    QPlainTextEdit* m_text;
    QLabel* m_counter;
    QPushButton* m_send;
    QPushButton* m_cancel;
    QCheckBox* m_noDialog;
    QString m_kind;
};

// Makes SMS_Send_ts show this dialog (the programs call it once at start-up).
void installSmsDialog();

}   // namespace qm
