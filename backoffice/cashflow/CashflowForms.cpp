/*
 * Maps each money window's class name to a factory that returns a newly allocated form; the
 * expense and income names share one class, told apart by Kind.
 */
#include "backoffice/cashflow/CashflowForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/cashflow/CashForms.h"
#include "backoffice/cashflow/ExpenseForms.h"

namespace qm {

void registerCashflowForms()
{
    using namespace cashflow;
    registerFormClass(QStringLiteral("TF_Money_Out"), [] { return new MoneyRecordsForm(Kind::Expense); });
    registerFormClass(QStringLiteral("TF_Money_In"), [] { return new MoneyRecordsForm(Kind::Income); });
    registerFormClass(QStringLiteral("TF_Money_Yh"), [] { return new TF_Money_Yh; });
}

}   // namespace qm
