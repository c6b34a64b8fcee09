#pragma once
// The point-of-sale sales query's statements, without widgets. Counter documents are the
// PJ_CK heads and ledger lines numbered "LS" (asked as a range of the number's index); the
// receipts are the sales (Dj_zt 1), the cashier takings add every counter document of the
// cashier, whatever its kind. A counter return is a kind-5 "POS退货" line under its head: the
// receipt's lines and the cashier's lines show it, the line list (kind 4) does not.
#include "backoffice/reports/ReportQuery.h"
#include <QString>

namespace qm::reports::pos {

enum Page { Receipts = 0, Lines = 1, Cashiers = 2 };

// The filter bar beside the frame's: the employee (Personnel_Name) and the cashier (U_Name),
// "" for all.
struct PosFilter {
    ReportFilter bar;
    QString staff;
    QString cashier;
};

QString receiptsSql(const PosFilter& f);
QString linesSql(const PosFilter& f);
QString cashiersSql(const PosFilter& f);
// The lines of one receipt.
QString receiptLinesSql(const QString& number);
// Every counter line of the cashier in the period, whatever the employee box says.
QString cashierLinesSql(const QString& cashier, const ReportFilter& bar);

}   // namespace qm::reports::pos
