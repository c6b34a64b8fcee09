/*
 * Keeps one replaceable callback for the whole process and calls it on request; while none is set,
 * a message appears instead.
 */
#include "pos/printing/ui/PaymentSetup.h"

#include "core/ui/UiService.h"

namespace qm::pos {

namespace {
PaymentSetupOpener& opener()
{
    static PaymentSetupOpener f;
    return f;
}
}   // namespace

void setPaymentSetupOpener(PaymentSetupOpener f) { opener() = std::move(f); }

void openPaymentSetup(QWidget* parent)
{
    if (const PaymentSetupOpener& f = opener()) f(parent);
    else ui::info(QStringLiteral("该功能模块未安装"));
}

}   // namespace qm::pos
