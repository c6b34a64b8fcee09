/*
 * Builds the text of two queries and runs neither: one lists an operator's sales of a period, the
 * other fetches the lines of one sale by its number.
 */
#include "pos/printing/Reprint.h"
#include "pos/checkout/Checkout.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::pos {

QString reprintSalesSql(const QString& operatorName, const QDateTime& from, const QDateTime& to,
                        const QString& salesperson, const QString& number)
{
    // The three values go in with a single arg call, so a %1 inside an operator name is not
    // replaced again by a later value.
    QString sql = QStringLiteral(
                      " select id,W_Name,Personnel_Name,C_id,C_Name,Date_Time,SS_je,FK_Xj,FK_Czk,FK_Xyk,FK_Djq,"
                      "jf,yh_je,jf as jf_1,fk_jf,xf_jf from PJ_CK where U_Name=%1 and Date_Time>=%2 and "
                      "Date_Time<=%3")
                      .arg(sql::quote(operatorName), sql::quote(fmt::dateTime(from)), sql::quote(fmt::dateTime(to)));
    if (!salesperson.isEmpty()) sql += QStringLiteral(" and Personnel_Name=") + sql::quote(salesperson);
    if (!number.isEmpty()) sql += QStringLiteral(" and ") + containsRule(QStringLiteral("id"), number);
    return sql;
}

QString reprintLinesSql(const QString& number)
{
    // The where clause joins the two tables by P_ID; without that condition every sale line would
    // pair with every goods record.
    return QStringLiteral(
               " select StockChange.P_ID,P_Name,T_P_Unit,T_P_Tm,dj,sl,dj*dzl as zhj,dzl,Line_je as zje,ch,ys,pz "
               "from PartBasic,StockChange where StockChange.P_ID=PartBasic.P_ID and StockChange.id=")
        + sql::quote(number);
}

}   // namespace qm::pos
