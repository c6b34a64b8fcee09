#pragma once
// The payment library that charges Alipay and WeChat payment codes for the counter. The
// calls keep the library's order: initialization_Pay, then Zfb_Pay or Wx_Pay, then FreeDll.
// Its settings are the [QmPay] keys of SysSetup.ini; nothing else passes through the calls.
#include <QString>
#include <memory>

namespace qm::pos {

class PaymentLibrary {
public:
    virtual ~PaymentLibrary() = default;
    virtual void initialization_Pay() = 0;
    // Not 0: paid. `note` is the library's own text of the attempt (the counter shows none).
    virtual int Zfb_Pay(const QString& code, const QString& orderNumber, const QString& operatorName, double amountYuan,
                        QString* note) = 0;
    virtual int Wx_Pay(const QString& code, const QString& orderNumber, const QString& operatorName, double amountYuan,
                       QString* note) = 0;
    virtual void FreeDll() = 0;
};

// The library the program folder's Deploy.ini [QmPay] `Library` names: "simulated" (the demo's
// and the tests' stand-in) or none; nullptr when the key is absent or empty, "none" or an
// unknown name, and every library payment then says kNoLibraryMessage and charges nothing.
// The setting is read at each payment.
PaymentLibrary* paymentLibrary();
inline const QString kNoLibraryMessage = QStringLiteral("支付库未安装！");
// Tests put a library of their own in place (not owned); nullptr goes back to the configured one.
void setPaymentLibraryForTesting(PaymentLibrary* library);

// The stand-in library. It answers from a rules file (Deploy.ini [QmPay] `SimRules`, default
// "qmpay_rules.txt" in the program folder), one "code=answer" a line, answer "paid",
// "unpaid" or "delay <ms>" (paid after the wait); a code not listed is paid. It refuses a
// wallet whose [QmPay] settings are empty, prints the payment receipt through the receipt
// printer when [QmPay] `Xp` is on, and logs its calls to log/qmpay_sim.log (codes by their
// last four digits, never a key).
std::unique_ptr<PaymentLibrary> makeSimulatedPaymentLibrary();

}   // namespace qm::pos
