/*
 * Builds the SQL texts for the goods list, its details and the name lists; nothing is executed
 * here. listQuery extends the text of baseQuery, and the insert, rename and delete statements take
 * table and column from nameListOfPage. The functions keep no state of their own between calls.
 */
#include "backoffice/goods/GoodsQueries.h"

#include "platform/sql/SqlDatabase.h"

namespace qm::goods {

using sql::quote;

QString baseQuery()
{
    // The text has to end inside its where clause, as listQuery appends further conditions with "
    // and". The left join keeps goods whose category code has no match in Part_Class; their cx is
    // null.
    return QStringLiteral(
        " select P_ID,P_Name,P_NameShort,P_Type,P_Specifications,P_Tm,P_Brand,P_Unit,P_Tm1,Kc_SP,P_A_Unit,"
        "Unit_Connec,Unit_Connec_BZ,P_Costing,P_StockUp,P_StockDown,P_Useful_Life,P_Address,P_BZ,P_StopUse,"
        "P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,P_TradePrice1,P_TradePrice2,P_TradePrice3,"
        "P_RetailPrice,P_MinimumPrice,P_Member_Price,Lately_PurchasePrice,p_bxsm,NoteName as cx,tc,Tc_Money,"
        "p_pz,p_gn,bxq,P_A_RetailPrice,P_A_Member_Price,P_A_Purchase_Price from PartBasic left join Part_Class "
        "on PartBasic.P_Specifications=Part_Class.Child_Num where P_ID<>''");
}

QString listQuery(const QString& base, const QString& search, bool showStopped, const QString& selectId)
{
    QString sql = base;
    if (!search.trimmed().isEmpty()) {
        const QString p = quote(QLatin1Char('%') + search + QLatin1Char('%'));
        sql += QStringLiteral(" and (P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Brand like %1 or "
                              "P_tm like %1) ")
                   .arg(p);
    }
    if (!showStopped) sql += QStringLiteral(" and P_StopUse=0");
    // mid(1) removes the leading comma: ",'01','02'" becomes in('01','02'). The codes must arrive
    // already quoted, and without that comma the first quote mark would be lost.
    if (!selectId.isEmpty()) sql += QStringLiteral(" and P_Specifications in(") + selectId.mid(1) + QLatin1Char(')');
    return sql;
}

// Adds up the stock over all warehouses: 0 and 0 stops the goods, 2 and 0 does not. Goods without
// a row in stock are not in the subquery and stay as they are.
QString zeroStockStopStatement()
{
    return QStringLiteral(" update PartBasic set P_StopUse=1 where  p_id in (select p_id from ( select p_id, "
                          "sum(part_sl) as sl  from stock group by p_id) as t where sl=0 )");
}

QString stockDetailQuery(const QString& code)
{
    return QStringLiteral("select id,W_Name,P_ID,Part_SL,Part_CB,Part_SL*Part_CB as Part_ZJE from Stock where P_ID=")
        + quote(code);
}

QString pictureQuery(const QString& code)
{
    return QStringLiteral("select p_image from Part_image where p_id=") + quote(code.trimmed());
}

// Counts the goods filed under exactly this code; goods in a child category with its own code do
// not count.
QString categoryGoodsCountQuery(const QString& categoryCode)
{
    return QStringLiteral("select count(P_Specifications) from PartBasic where P_Specifications=")
        + quote(categoryCode);
}

QString optionListStatement(const QString& options)
{
    return QStringLiteral("update Sys_Setup set p_pz=") + quote(options.trimmed());
}

// The entries are static, so the pointer stays valid after the return. Null means the page has no
// list, and the three statement builders then return an empty text.
const NameList* nameListOfPage(int page)
{
    static const NameList units{"P_Unit", "P_Unit"};
    static const NameList models{"P_Brand", "P_Brand"};
    static const NameList warranty{"P_bxsm", "P_bxsm"};
    switch (page) {
    case 0:
        return &units;
    case 2:
        return &models;
    case 3:
        return &warranty;
    default:
        return nullptr;
    }
}

QString insertNameStatement(int page, const QString& name)
{
    const NameList* l = nameListOfPage(page);
    if (!l) return {};
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(QLatin1String(l->table), QLatin1String(l->column), quote(name));
}

QString renameStatement(int page, const QString& name, const QString& oldName)
{
    const NameList* l = nameListOfPage(page);
    if (!l) return {};
    // Changes the entry in the name list alone; goods in PartBasic that carry the old name keep
    // it.
    return QStringLiteral("update %1 set %2=%3 where %2=%4")
        .arg(QLatin1String(l->table), QLatin1String(l->column), quote(name), quote(oldName));
}

QString deleteNameStatement(int page, const QString& name)
{
    const NameList* l = nameListOfPage(page);
    if (!l) return {};
    return QStringLiteral("delete from %1 where %2=%3")
        .arg(QLatin1String(l->table), QLatin1String(l->column), quote(name));
}

}   // namespace qm::goods
