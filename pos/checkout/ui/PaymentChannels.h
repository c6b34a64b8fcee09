#pragma once
// The payment channels the settlement window calls: the payment library's Alipay and WeChat
// dialogs, the other-payment dialogs and the scan-pay dialog. The payments module installs
// its implementation at start-up; until then there is none and the window hides the buttons.
#include "platform/types/Currency.h"
#include <QString>

class QWidget;

namespace qm::pos {

class PaymentChannels {
public:
    enum class Wallet { Alipay, WeChat };
    virtual ~PaymentChannels() = default;

    // Whether the window shows the scan button of a wallet / enables scan-pay.
    virtual bool walletScanShown(Wallet wallet) const = 0;
    virtual bool scanPayEnabled() const = 0;

    // Each dialog is modal; true when the payment was completed, with its reference (the
    // order number, or the remark typed for an other payment).
    virtual bool payByLibrary(QWidget* parent, Wallet wallet, Currency amount, QString* orderNumber) = 0;
    virtual bool payOther(QWidget* parent, int slot, Currency amount, QString* remark) = 0;   // slot 1 or 2
    virtual bool scanPay(QWidget* parent, Currency amount, QString* orderNumber) = 0;
};

// Null until the payments module installs one; the caller keeps ownership.
PaymentChannels* paymentChannels();
void setPaymentChannels(PaymentChannels* channels);

}   // namespace qm::pos
