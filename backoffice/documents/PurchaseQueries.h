#pragma once
// The statements and rules the purchase receipt and return share: the supplier they load, the
// lines they take over from a temporary document, an order or a posted receipt, the serial
// units a return finds in its warehouse, a line's amount in four-decimal fixed point and the
// supplier's balance a printout shows. Typed text enters SQL only through qm::sql::quote.
#include "platform/types/Currency.h"
#include <QString>

namespace qm::purchase {

// The supplier by id, or the default supplier (mr<>0) for an empty id; all columns.
QString supplierSql(const QString& supplierId);

struct Supplier {
    bool found = false;
    QString id, name, linkman, phone, address;
    Currency balance;   // Provide_Money: what the shop owes, negative when it paid in advance
};
// The first row of supplierSql(id); not found when the query failed or found none.
Supplier loadSupplier(const QString& supplierId);

// The balance box: "我方预付：" with −Provide_Money when the supplier holds our prepayment,
// else "我方欠款：" with Provide_Money.
QString balanceCaption(const Supplier& s);
Currency balanceShown(const Supplier& s);

// The balance after a receipt, from the box as shown (its caption and value) plus what this
// document leaves owed and deducts: "我方欠款：" and the amount above 0, else "我方预付：" and
// the amount without sign (so exactly 0 reads "我方预付：0.00").
QString balanceAfterText(const QString& shownCaption, Currency shownValue, Currency owing, Currency deducted);

// The lines of a posted receipt (StockChange rows of the number, quantity not 0), in the
// document line layout with zje = dj × sl.
QString receiptLinesSql(const QString& number);

// Serial units in stock in the warehouse whose serial contains the text, priced at their
// stock movement's price, in the document line layout.
QString returnSerialSql(const QString& warehouse, const QString& text);

// The head of a posted receipt as the query lists it: Provide_id, Date_Time, W_Name,
// Personnel_Name, Settlement, BZ.
QString receiptHeadSql(const QString& number);
// The head of a purchase order (its first TempSheet row): Provide_id, W_Name, yfje,
// Personnel_Name, Settlement, dj_bz.
QString orderHeadSql(const QString& number);

}   // namespace qm::purchase
