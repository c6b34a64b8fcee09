/*
 * Builds the SQL for suppliers, document heads and lines, and turns a supplier's balance into the
 * caption and amount a form shows. Only loadSupplier runs its statement here; the other SQL
 * functions hand the text back to the caller. The balance has one sign convention throughout:
 * positive is owed to the supplier, negative is prepaid. On screen the sign lives only in the
 * caption, and balanceAfterText reads it back from there, so the caption texts must stay identical
 * in both places.
 */
#include "backoffice/documents/PurchaseQueries.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::purchase {

QString supplierSql(const QString& supplierId)
{
    return QStringLiteral("select * from ProvideBasic where ")
        + (supplierId.isEmpty() ? QStringLiteral("mr<>0") : QStringLiteral("Provide_id=") + sql::quote(supplierId));
}

Supplier loadSupplier(const QString& supplierId)
{
    Supplier s;
    DataSet d;
    // A failed query and an unknown supplier look the same to the caller: an empty record with
    // found still false.
    if (!Select_SQL(supplierSql(supplierId), d) || d.isEmpty()) return s;
    d.first();
    auto text = [&](const char* f) { return d.fieldByName(QString::fromLatin1(f)).asString(); };
    s.found = true;
    s.id = text("Provide_id");
    s.name = text("Provide_Name");
    s.linkman = text("Provide_Linkman");
    s.phone = text("Provide_Tel");
    s.address = text("Provide_Address");
    s.balance = d.fieldByName(QStringLiteral("Provide_Money")).asCurrency();
    return s;
}

QString balanceCaption(const Supplier& s)
{
    return s.balance < Currency() ? QStringLiteral("我方预付：") : QStringLiteral("我方欠款：");
}

Currency balanceShown(const Supplier& s) { return s.balance < Currency() ? -s.balance : s.balance; }

QString balanceAfterText(const QString& shownCaption, Currency shownValue, Currency owing, Currency deducted)
{
    // Any caption other than 我方欠款： counts as a prepayment. With 我方预付： 100, owing 30 and deducted
    // 20, b runs -100, -70, -50 and the text becomes 我方预付：50.00.
    Currency b = shownCaption == QStringLiteral("我方欠款：") ? shownValue : -shownValue;
    b += owing;
    b += deducted;
    return b > Currency() ? QStringLiteral("我方欠款：") + b.toFixed(2)
                          : QStringLiteral("我方预付：") + (-b).toFixed(2);
}

QString receiptLinesSql(const QString& number)
{
    return QStringLiteral("select StockChange.P_ID, p_name, SL, DJ, StockChange.bz, P_Unit as T_P_Unit, ch, ys, pz,"
                          " dj*sl as zje, p_gn, Kc_SP, P_Brand from StockChange inner join PartBasic"
                          " on StockChange.p_id = PartBasic.p_id where StockChange.id=")
        + sql::quote(number) + QStringLiteral(" and StockChange.sl<>0 order by StockChange.auto_id");
}

QString returnSerialSql(const QString& warehouse, const QString& text)
{
    // One row stands for one unit, so sl is the constant 1 and the amount is simply dj. An empty
    // text gives the pattern %%, which matches each row whose ch is not null.
    return QStringLiteral(
               "select StockChange.P_ID, Lately_PurchasePrice, P_Unit as T_P_Unit, P_A_Unit, P_Tm, P_Tm1,"
               " Unit_Connec, P_RetailPrice, P_Useful_Life, P_name, P_Type, P_Brand, ch, ys, dj, pz, Kc_SP, P_gn,"
               " 1 as sl, 1 as dzl, dj as zje, ' ' as bz from StockChange inner join PartBasic"
               " on StockChange.P_ID = PartBasic.P_ID where StockChange.w_name=")
        + sql::quote(warehouse)
        + QStringLiteral(" and StockChange.T_SL>0 and StockChange.Zt in (1,2,5,8,10,12,16) and StockChange.ch like ")
        + sql::quote(QLatin1Char('%') + text + QLatin1Char('%')) + QStringLiteral(" order by StockChange.auto_id");
}

QString receiptHeadSql(const QString& number)
{
    return QStringLiteral("select id, Provide_id, Date_Time, W_Name, Personnel_Name, Settlement, BZ from PJ_RK where "
                          "Dj_zt=1 and id=")
        + sql::quote(number);
}

QString orderHeadSql(const QString& number)
{
    return QStringLiteral("select top 1 id, Provide_id, W_Name, yfje, Personnel_Name, Settlement, dj_bz from TempSheet "
                          "where zt=22 and id=")
        + sql::quote(number) + QStringLiteral(" order by auto_id");
}

}   // namespace qm::purchase
