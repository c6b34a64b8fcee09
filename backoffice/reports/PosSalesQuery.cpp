/*
 * Builds the SQL text for the counter sales pages and their detail grids; nothing is run here.
 * Heads come from PJ_CK and lines from the ledger join, both narrowed to numbers that begin with
 * the counter prefix, except where one receipt's number is given. Conditions are chained as text:
 * equals and textRule are appended directly and so bring their own "and", while periodRule follows
 * a written "and" and must yield a condition.
 */
#include "backoffice/reports/PosSalesQuery.h"
#include "backoffice/inventory/StockQueries.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::reports::pos {

namespace {

// counterRule compares exactly two characters, so a prefix of another length needs a change there
// too.
const QString kCounter = QStringLiteral("LS");

QString equals(const char* column, const QString& value)
{
    // An empty value means all and adds nothing. Otherwise the text starts with " and ", so a
    // condition must already stand before it.
    if (value.isEmpty()) return {};
    // Both values go into one arg call, so a "%1" typed inside a name is not taken for a
    // placeholder.
    return QStringLiteral(" and %1 = %2").arg(QString::fromLatin1(column), sql::quote(value));
}

QString counterRule(const char* column)
{
    return QStringLiteral("left(%1,2) = %2").arg(QString::fromLatin1(column), sql::quote(kCounter));
}

QString lineColumns()
{
    // Ends before the from clause so that linesSql can add a column; kLedgerJoin must follow.
    return QStringLiteral(
        "select StockChange.id, StockChange.Zt, Ztsm, StockChange.P_ID, P_Name, StockChange.T_P_Unit, Dj, sl,"
        " Line_je as zje, Date_Time, U_Name, W_Name, DW_Name, dzl, DW_id, Personnel_Name");
}

}   // namespace

QString receiptsSql(const PosFilter& f)
{
    // lr is worked out per row: YS_je 100, XS_CB 60 and YH_je 5 give 35.
    return QStringLiteral(
               "select id, Date_Time, C_id, C_Name, W_Name, Personnel_Name, U_Name, YS_je, SS_je, YH_je, FK_Xj,"
               " FK_Czk, FK_Xyk, FK_Djq, FK_JF, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, ZfbWx_ID, CK_jrrq, bz, Dj_zt,"
               " YS_je - XS_CB - YH_je as lr from PJ_CK where ")
        + counterRule("id") + QStringLiteral(" and Dj_zt = 1 and ") + periodRule(f.bar)
        + equals("Personnel_Name", f.staff) + equals("U_Name", f.cashier)
        + inventory::textRule(f.bar.text, {QStringLiteral("C_id"), QStringLiteral("id"), QStringLiteral("C_Name")})
        + QStringLiteral(" order by Date_Time desc, id desc");
}

QString linesSql(const PosFilter& f)
{
    return lineColumns() + QStringLiteral(", StockChange.jrrq") + kLedgerJoin + QStringLiteral(" where ")
        + counterRule("StockChange.id") + QStringLiteral(" and StockChange.Zt = 4 and ") + periodRule(f.bar)
        + equals("Personnel_Name", f.staff) + equals("U_Name", f.cashier)
        + inventory::textRule(f.bar.text,
                              {QStringLiteral("StockChange.P_ID"), QStringLiteral("P_Name"),
                               QStringLiteral("P_NameShort"), QStringLiteral("StockChange.id"), QStringLiteral("p_tm"),
                               QStringLiteral("DW_id"), QStringLiteral("DW_Name")})
        + QStringLiteral(" order by Date_Time desc, StockChange.Auto_ID desc");
}

QString cashiersSql(const PosFilter& f)
{
    // Neither Dj_zt nor the search text limits these sums, unlike the receipts page.
    return QStringLiteral(
               "select u_name, sum(YS_je) as ys, sum(SS_je) as ss, sum(YH_je) as yh, sum(FK_Xj) as xj,"
               " sum(FK_Czk) as czk, sum(FK_Xyk) as xyk, sum(FK_Djq) as djq, sum(FK_JF) as jf, sum(FK_Zfb) as zfb,"
               " sum(FK_Wx) as wx, sum(FK_Qt1) as qt1, sum(FK_Qt2) as qt2 from PJ_CK where ")
        + counterRule("id") + QStringLiteral(" and ") + periodRule(f.bar) + equals("Personnel_Name", f.staff)
        + equals("U_Name", f.cashier) + QStringLiteral(" group by u_name order by u_name");
}

QString receiptLinesSql(const QString& number)
{
    return lineColumns() + kLedgerJoin + QStringLiteral(" where StockChange.id = ") + sql::quote(number)
        + QStringLiteral(" order by StockChange.Auto_ID");
}

QString cashierLinesSql(const QString& cashier, const ReportFilter& bar)
{
    // U_Name is compared directly and not through equals, which would drop the condition for a
    // blank cashier name and list everyone's lines.
    return lineColumns() + kLedgerJoin + QStringLiteral(" where ") + counterRule("StockChange.id")
        + QStringLiteral(" and ") + periodRule(bar) + QStringLiteral(" and U_Name = ") + sql::quote(cashier)
        + QStringLiteral(" order by Date_Time, StockChange.Auto_ID");
}

}   // namespace qm::reports::pos
