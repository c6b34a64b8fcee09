#pragma once
// "在线支付设置" of the receipt settings opens the payments module's settings dialog. That
// module installs its opener at start-up; without one the operator is told it is not installed.
#include <functional>

class QWidget;

namespace qm::pos {

using PaymentSetupOpener = std::function<void(QWidget* parent)>;
void setPaymentSetupOpener(PaymentSetupOpener opener);
// Opens the dialog modally, or shows "该功能模块未安装".
void openPaymentSetup(QWidget* parent);

}   // namespace qm::pos
