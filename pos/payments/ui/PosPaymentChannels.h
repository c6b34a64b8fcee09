#pragma once
// The counter's payment channels behind the settlement window's seam: the switches of
// SysSetup.ini [QmPay] as the window reads them, and the payment dialogs.
#include "pos/checkout/ui/PaymentChannels.h"

namespace qm::pos {

class PosPaymentChannels : public PaymentChannels {
public:
    // Read when asked (the window asks when it is created): `Zfbzf` and `WxZf` default true here.
    bool walletScanShown(Wallet wallet) const override;
    bool scanPayEnabled() const override;
    bool payByLibrary(QWidget* parent, Wallet wallet, Currency amount, QString* orderNumber) override;
    bool payOther(QWidget* parent, int slot, Currency amount, QString* remark) override;
    bool scanPay(QWidget* parent, Currency amount, QString* orderNumber) override;
};

// Installs the program's one instance with setPaymentChannels and the opener of the payment
// settings behind the receipt settings' "在线支付设置" (the program's start-up).
void installPaymentChannels();

// The payment settings window, modal; true when saved.
bool openPaySetup(QWidget* parent);

}   // namespace qm::pos
