/*
 * Builds the SELECT statements for customers, serial units and source lines, and turns a loaded
 * customer into display texts and a proposed price. loadCustomer runs customerSql and copies its
 * first row into a Customer, which the balance functions then read without touching the database
 * again. The statement builders return text for the caller to run, with typed values passed
 * through sql::quote. The two serial statements share one column list and differ in their
 * conditions.
 */
#include "backoffice/documents/SalesQueries.h"
#include "core/docs/Amounts.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::sales {

namespace {

// The goods columns of a line found by its serial, priced at retail.
const char* const kSerialColumns = "select StockChange.P_ID, Lately_PurchasePrice, P_Unit as T_P_Unit, P_A_Unit, P_Tm, "
                                   "P_Tm1, Unit_Connec, P_RetailPrice,"
                                   " P_TradePrice1, P_TradePrice2, P_TradePrice3, P_Useful_Life, P_name, P_Type, "
                                   "P_Brand, ch, ys, P_RetailPrice as dj, pz,"
                                   " Kc_SP, P_gn, 1 as sl, 1 as dzl, P_RetailPrice as zje, ' ' as bz"
                                   " from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID";

}   // namespace

QString customerSql(const QString& customerId)
{
    // The left join keeps a customer whose C_Type has no match in Customer_Type; NoteName is then
    // null. The text ends in an open "and", so exactly one condition has to follow.
    QString sql = QStringLiteral(
        "select NoteName, C_ID, C_Name, C_NameShort, C_Type, C_Linkman, C_Tel, C_Address, C_ZT, C_Stop, C_Money, "
        "C_Birthday,"
        " C_BZ, Customer_Qcje, xszk, C_Personnel_Name, mr, mrsj, C_Xyed from CustomerBasic left join Customer_Type"
        " on C_Type = Child_Num where isnull(c_id, '') <> '' and ");
    sql += customerId.isEmpty() ? QStringLiteral("mr<>0") : QStringLiteral("C_ID=") + sql::quote(customerId);
    return sql;
}

Customer loadCustomer(const QString& customerId)
{
    Customer c;
    DataSet d;
    // A failed query and an empty result look the same to the caller: found stays false, with
    // discount 1 and price level 0.
    if (!Select_SQL(customerSql(customerId), d) || d.isEmpty()) return c;
    d.first();
    auto s = [&](const char* f) { return d.fieldByName(QString::fromLatin1(f)).asString(); };
    c.found = true;
    c.id = s("C_ID");
    c.name = s("C_Name");
    c.linkman = s("C_Linkman");
    c.phone = s("C_Tel");
    c.address = s("C_Address");
    c.remark = s("C_BZ");
    c.typeName = s("NoteName");
    c.salesman = s("C_Personnel_Name");
    c.priceLevel = d.fieldByName(QStringLiteral("mrsj")).asInteger();
    // The discount is a factor, so a null xszk becomes 1 (full price); a stored 0 stays 0.
    c.discount = d.fieldByName(QStringLiteral("xszk")).isNull() ? 1.0 : d.fieldByName(QStringLiteral("xszk")).asFloat();
    c.creditLimit = d.fieldByName(QStringLiteral("C_Xyed")).asCurrency();
    c.balance = d.fieldByName(QStringLiteral("C_Money")).asCurrency();
    return c;
}

QString balanceCaption(const Customer& c)
{
    // Tests the sign exactly as balanceShown does, and the two must stay in step: a balance of
    // -120 gives the prepaid caption here and 120 there.
    return c.balance < Currency() ? QStringLiteral("客户预付：") : QStringLiteral("客户欠款：");
}

Currency balanceShown(const Customer& c) { return c.balance < Currency() ? -c.balance : c.balance; }

QString balanceAfterText(const Customer& c, Currency change)
{
    // With a balance of -50 and a change of 30 the result is -20, printed as prepaid 20.00.
    // Exactly zero also takes the prepaid wording, unlike in balanceCaption.
    const Currency after = c.balance + change;
    return after > Currency() ? QStringLiteral("客户欠款：") + after.toFixed(2)
                              : QStringLiteral("客户预付：") + (-after).toFixed(2);
}

QString inStockSerialSql(const QString& warehouse, const QString& text)
{
    // The percent signs are added before quoting, so the whole pattern is one SQL literal.
    return QString::fromLatin1(kSerialColumns)
        + QStringLiteral(" where StockChange.T_SL>0 and StockChange.zt in (1,2,5,8,10,12,16) and StockChange.w_name=")
        + sql::quote(warehouse) + QStringLiteral(" and StockChange.ch like ")
        + sql::quote(QLatin1Char('%') + text + QLatin1Char('%'));
}

QString soldSerialSql(const QString& serial)
{
    // The ch<>'' condition keeps an empty serial from matching the rows stored with an empty one.
    return QString::fromLatin1(kSerialColumns) + QStringLiteral(" where StockChange.ch=") + sql::quote(serial)
        + QStringLiteral(" and StockChange.ch<>'' and StockChange.T_SL>0 and StockChange.Zt=4");
}

QString sourceLinesSql(const QString& number, bool withoutZero)
{
    // The inner join leaves out lines whose goods are not in PartBasic; auto_id keeps the stored
    // line order.
    return QStringLiteral("select TempSheet.P_ID, p_name, sl, dj, dzl, bz, P_Unit as T_P_Unit, ch, ys, pz,"
                          " Line_je as zje, p_gn, Kc_SP, P_Brand from TempSheet inner join PartBasic"
                          " on TempSheet.P_ID = PartBasic.P_ID where id=")
        + sql::quote(number) + (withoutZero ? QStringLiteral(" and sl<>0") : QString())
        + QStringLiteral(" order by TempSheet.auto_id");
}

Currency levelPrice(DataSet& row, int level, const QString& customerId, const QString& goodsId)
{
    auto price = [&](const char* f) { return row.fieldByName(QString::fromLatin1(f)).asCurrency(); };
    switch (level) {
    case 1:
        return price("P_TradePrice1");
    case 2:
        return price("P_TradePrice2");
    case 3:
        return price("P_TradePrice3");
    case 4:
        // The one level whose price does not come from `row`; customerId and goodsId matter just
        // here.
        return Get_khxsje(customerId, goodsId, 1);
    default:
        return price("P_RetailPrice");
    }
}

}   // namespace qm::sales
