#pragma once
// The payment dialogs of the settlement window: the scan-pay dialog TF_Sbzf, the payment
// library's Alipay and WeChat dialogs TF_ZfbFk and TF_WxFk, the other-payment dialog TF_Qtfk.
// Each is created for one use and shown modally; OK means the payment is done.
#include "pos/data/ui/PosDialog.h"
#include "pos/payments/ScanPayAttempt.h"
#include "platform/types/Currency.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qm::pos {

// A named push button that Enter does not press (the payment forms' buttons).
QPushButton* makeDialogButton(QWidget* parent, const QString& name, const QString& text);

class TF_Sbzf : public PosDialog {
    Q_OBJECT
public:
    explicit TF_Sbzf(QWidget* parent = nullptr);

    void setXfje(Currency amount);
    Currency xfje() const { return m_xfje; }
    // After OK: the service's order number of the payment (its trace when none came back).
    QString orderNumber() const { return m_orderNumber; }

    QLabel* Label_je;             // the amount to charge
    QLabel* Label_zt;             // the status line
    QLineEdit* Edit_Code;         // 扫付款码：
    QRadioButton* RadioButton1;   // 支付宝扫码(F1), hidden
    QRadioButton* RadioButton2;   // 微信扫码(F2), hidden
    QPushButton* Button_Pay;
    QPushButton* Button_Exit;
    ScanPayAttempt* attempt() const { return m_attempt; }

    // "付款"
    void pay();

    // The wait before closing after a payment (2000 ms); tests shorten it.
    static void setCloseDelayForTesting(int ms);

protected:
    bool functionKey(int key) override;
    bool onEnter(QWidget* focused) override;
    void showEvent(QShowEvent* event) override;

private:
    void paid(const QString& orderNumber);
    QString payType() const;

    Currency m_xfje;
    QString merchant_no, terminal_id, key_sign;
    QString m_orderNumber;
    ScanPayAttempt* m_attempt;
    bool m_done = false;
};

// The payment library's dialog; TF_ZfbFk and TF_WxFk differ only in their names and call.
class LibraryPayDialog : public FormBase {
    Q_OBJECT
public:
    enum class Wallet { Alipay, WeChat };
    LibraryPayDialog(Wallet wallet, QWidget* parent);

    void setSsje(Currency amount);
    Currency ssje() const { return m_ssje; }
    QString orderNumber() const { return m_orderNumber; }
    bool noticeShown() const { return m_notice; }

    QLabel* Label_je;
    QLabel* Label_ddh;
    QLabel* Label_ts;   // the notice when scanning is not used
    QLabel* Label_Code;
    QLineEdit* Edit_Code;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

    void save();

protected:
    bool onEnter(QWidget* focused) override;
    bool onF5() override;
    void showEvent(QShowEvent* event) override;

private:
    Wallet m_wallet;
    Currency m_ssje;
    QString m_orderNumber;
    bool m_notice = false;
};

class TF_ZfbFk : public LibraryPayDialog {
    Q_OBJECT
public:
    explicit TF_ZfbFk(QWidget* parent = nullptr) : LibraryPayDialog(Wallet::Alipay, parent) {}
};

class TF_WxFk : public LibraryPayDialog {
    Q_OBJECT
public:
    explicit TF_WxFk(QWidget* parent = nullptr) : LibraryPayDialog(Wallet::WeChat, parent) {}
};

class TF_Qtfk : public FormBase {
    Q_OBJECT
public:
    explicit TF_Qtfk(QWidget* parent = nullptr);
    void setPayment(const QString& name, Currency amount);   // "其它支付1" / "其它支付2"
    QString remark() const;

    QLabel* Label_fs;
    QLabel* Label_je;
    QLineEdit* Edit_bz;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

protected:
    bool onEnter(QWidget* focused) override;
    bool onF5() override;
};

}   // namespace qm::pos
