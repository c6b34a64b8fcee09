/*
 * Answers the settlement window's questions about payment channels and runs the matching dialog
 * for each payment. The switches are read afresh from the settings file on each call, so nothing
 * is cached here. Each pay method builds its dialog, gives it the amount, runs it modally and
 * hands back a result only after OK.
 */
#include "pos/payments/ui/PosPaymentChannels.h"

#include "pos/payments/PaySettings.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "pos/payments/ui/TF_PaySetup.h"
#include "pos/printing/ui/PaymentSetup.h"
#include "platform/ini/IniFile.h"

#include <memory>

namespace qm::pos {

bool PosPaymentChannels::walletScanShown(Wallet wallet) const
{
    // Both switches count, and their defaults hide the button: with Zfb on and no Zfbzf stored,
    // the test is true && !true, so false.
    const IniFile ini = IniFile::sysSetup();
    if (wallet == Wallet::Alipay)
        return ini.readBool(kPaySection, QStringLiteral("Zfb"), false)
            && !ini.readBool(kPaySection, QStringLiteral("Zfbzf"), true);
    return ini.readBool(kPaySection, QStringLiteral("Wx"), false)
        && !ini.readBool(kPaySection, QStringLiteral("WxZf"), true);
}

bool PosPaymentChannels::scanPayEnabled() const
{
    return IniFile::sysSetup().readBool(kPaySection, QStringLiteral("Sb"), false);
}

bool PosPaymentChannels::payByLibrary(QWidget* parent, Wallet wallet, Currency amount, QString* orderNumber)
{
    std::unique_ptr<LibraryPayDialog> dialog;
    if (wallet == Wallet::Alipay) dialog = std::make_unique<TF_ZfbFk>(parent);
    else dialog = std::make_unique<TF_WxFk>(parent);
    dialog->setSsje(amount);
    if (dialog->exec() != QDialog::Accepted) return false;
    // Written only after OK, so a cancelled payment leaves the caller's string as it was; a null
    // pointer means the number is not wanted.
    if (orderNumber) *orderNumber = dialog->orderNumber();
    return true;
}

bool PosPaymentChannels::payOther(QWidget* parent, int slot, Currency amount, QString* remark)
{
    TF_Qtfk dialog(parent);
    dialog.setPayment(QStringLiteral("其它支付%1").arg(slot), amount);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (remark) *remark = dialog.remark();
    return true;
}

bool PosPaymentChannels::scanPay(QWidget* parent, Currency amount, QString* orderNumber)
{
    TF_Sbzf dialog(parent);
    dialog.setXfje(amount);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (orderNumber) *orderNumber = dialog.orderNumber();
    return true;
}

void installPaymentChannels()
{
    // Static, so the address handed over stays valid after this function returns.
    static PosPaymentChannels channels;
    setPaymentChannels(&channels);
    setPaymentSetupOpener([](QWidget* parent) { openPaySetup(parent); });
}

bool openPaySetup(QWidget* parent)
{
    TF_PaySetup form(parent);
    return form.exec() == QDialog::Accepted;
}

}   // namespace qm::pos
