#pragma once
// The statements and rules the sales forms share: the customer they load, the serial units
// they find, the lines they take over from a temporary document or an order, and the price a
// customer's level proposes. Typed text enters SQL only through qm::sql::quote.
#include "platform/types/Currency.h"
#include <QString>

namespace qm {
class DataSet;
}

namespace qm::sales {

// The customer by id, or the default customer (mr<>0) for an empty id.
QString customerSql(const QString& customerId);

struct Customer {
    bool found = false;
    QString id, name, linkman, phone, address, remark, typeName, salesman;
    int priceLevel = 0;     // mrsj
    double discount = 1;    // xszk
    Currency creditLimit;   // C_Xyed, 0 none
    Currency balance;       // C_Money
};
// The first row of customerSql(id); not found when the query failed or found none.
Customer loadCustomer(const QString& customerId);

// The balance box: "客户预付：" with −C_Money for a prepaid customer, else "客户欠款：".
QString balanceCaption(const Customer& c);
Currency balanceShown(const Customer& c);
// What the printout says of his balance after a document that adds `change` to what he owes:
// "客户欠款：" and the amount above 0, else "客户预付：" and the amount without sign.
QString balanceAfterText(const Customer& c, Currency change);

// Serial units in stock in a warehouse whose serial contains the text, in the document line
// layout (quantity 1, discount 1, retail price).
QString inStockSerialSql(const QString& warehouse, const QString& text);
// The sale rows still with the customer (or anyone) of exactly that serial, same columns.
QString soldSerialSql(const QString& serial);

// The lines of a temporary document or an order with the goods' names, in the document line
// layout; quantities as stored (signless for the kinds that keep them so); zje = dj×sl×dzl.
// `withoutZero` leaves out lines of quantity 0.
QString sourceLinesSql(const QString& number, bool withoutZero);

// The price of a customer's level: 0 retail, 1-3 trade prices, 4 his latest price, other
// levels the retail price. `row` holds P_RetailPrice and P_TradePrice1..3.
Currency levelPrice(DataSet& row, int level, const QString& customerId, const QString& goodsId);

// The limit as the message shows it (5000, 2500.5).

}   // namespace qm::sales
