/*
 * Builds the SQL for customers, templates, parts, saved sales and temporary sheets, and runs a few
 * of those statements itself. Statements grow by concatenation: a base ends in an open where
 * clause, and fragments starting with " and " are appended before any group by or order by. Text
 * values pass through quote or containsRule on the way in. The readers returning an optional keep
 * a failed query apart from an empty result, while Get_Kc_SP turns both into 0.
 */
#include "assembly/sheet/DeskQueries.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlText.h"
#include <QDate>

namespace qm::desk {

using sql::quote;

namespace {

// Returns the first field of every row. nullopt means the query failed; an empty list means it ran
// but gave no rows or no fields.
std::optional<QStringList> column(const QString& sqlText)
{
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(sqlText, ds)) return std::nullopt;
    QStringList out;
    if (!ds.active() || ds.fieldCount() == 0) return out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.value(0).toString();
    return out;
}

}   // namespace

// The where clause must stay last, because customerSearchSql appends its condition straight to
// this text.
QString customerListSql()
{
    return QStringLiteral(
        "select NoteName,C_ID,C_Name,C_NameShort,C_Type,C_Linkman,C_Tel,C_Address,C_ZT,C_Stop,C_Money,C_Birthday,C_BZ,"
        "Customer_Qcje,xszk,C_Personnel_Name,mr,mrsj from CustomerBasic left join Customer_Type on "
        "CustomerBasic.C_Type=Customer_Type.Child_Num where C_Stop=0");
}

QString customerSearchSql(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return customerListSql();
    QStringList any;
    for (const char* c : {"C_ID", "C_Name", "C_NameShort", "CarNO"}) any << sql::containsRule(QLatin1String(c), t);
    // The parentheses keep C_Stop=0 in force for all four alternatives; without them "and" would
    // bind to the first only, and stopped customers could match by name.
    return customerListSql() + QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString defaultCustomerSql() { return QStringLiteral("select * from CustomerBasic where mr<>0"); }

QString templateVisibility(const QString& operatorName)
{
    // Public may be stored as 1 or -1 (the flag statements write -1), so any non-zero counts.
    return QStringLiteral("(u_name=%1 or Style_Public<>0)").arg(quote(operatorName));
}

// Style holds one row per template line, so the grouping folds a template's lines into one entry,
// provided its id, name and default flag agree across them.
QString visibleTemplatesSql(const QString& operatorName)
{
    return QStringLiteral("select Style_ID,Style_Name,Style_Default from Style where %1 group by "
                          "Style_ID,Style_Name,Style_Default")
        .arg(templateVisibility(operatorName));
}

// The left join keeps a line whose part is not in PartBasic, with its part fields null. The
// aliases dj, sl and zje are the names ConfigSheet::loadTemplate reads.
QString templateLinesSql(const QString& templateName)
{
    return QStringLiteral("select Style_ID,Style.P_ID,P_Name,Style_P_ID,P_Type,P_Brand,P_Unit,dj,sl,dj*sl as "
                          "zje,Style_Content from Style "
                          "left join PartBasic on Style.P_ID=PartBasic.P_ID where Style_Name=%1")
        .arg(quote(templateName));
}

// blankTemplate uses this ordered form because loadBlank creates rows in list order; partTypesSql
// promises no order.
QString partTypeOrderSql() { return QStringLiteral("select p_id from Style_Access order by P_Index"); }

QString partTypesSql() { return QStringLiteral("select p_id from Style_Access"); }

QString partPictureSql(const QString& partId)
{
    return QStringLiteral("select P_Image from PartBasic where P_ID=%1").arg(quote(partId));
}

std::optional<QStringList> blankTemplate() { return column(partTypeOrderSql()); }

std::optional<QStringList> partTypes() { return column(partTypesSql()); }

std::optional<TemplateList> visibleTemplates(const QString& operatorName)
{
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(visibleTemplatesSql(operatorName), ds)) return std::nullopt;
    TemplateList out;
    if (!ds.active()) return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        // Runs before the name is appended, so the size is the current row's index: a default in
        // the third row gives 2. The first default found wins.
        if (out.defaultIndex < 0 && ds.valueIfAny(QStringLiteral("Style_Default")).toBool())
            out.defaultIndex = int(out.names.size());
        out.names << ds.valueIfAny(QStringLiteral("Style_Name")).toString();
    }
    return out;
}

// A failed query, a missing part and a stored 0 all come back as 0.
int Get_Kc_SP(const QString& partId)
{
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select Kc_SP from PartBasic where p_id=%1").arg(quote(partId)), ds)) return 0;
    if (!ds.active() || ds.isEmpty()) return 0;
    return int(ds.value(0).toInt());
}

namespace {

const QString kPartColumns = QStringLiteral(
    "PartBasic.P_ID,P_Name,P_NameShort,P_Type,P_Specifications,P_Tm,P_Brand,P_Unit,P_Tm1,Kc_SP,P_bxsm,bxq,P_A_Unit,"
    "Unit_Connec,Unit_Connec_BZ,P_Costing,P_StockUp,P_StockDown,P_Useful_Life,P_Address,P_BZ,P_StopUse,"
    "P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,%1 as part_sl,p_gn,P_RetailPrice,NoteName as cx,tc,Tc_Money,"
    "P_TradePrice1,P_TradePrice2,P_TradePrice3,P_MinimumPrice,P_Member_Price");

QString anyContains(const QStringList& columns, const QString& text)
{
    QStringList any;
    for (const QString& c : columns) any << sql::containsRule(c, text);
    return QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The first ten characters of the column within the period: the date itself before the day
// after the end, so that the column's index serves.
QString periodRule(const QString& column, const DocumentFilter& f)
{
    // The end bound is exclusive, so the last day counts in full: an end of 2024-03-31 becomes
    // 2024-04-01, which admits 2024-03-31 18:05. An end that doesn't parse is used as it stands,
    // still exclusive.
    const QDate to = QDate::fromString(f.to, QStringLiteral("yyyy-MM-dd"));
    const QString end = to.isValid() ? to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) : f.to;
    return QStringLiteral("%1>=%2 and %1<%3").arg(column, quote(f.from), quote(end));
}

QString staffRule(const QString& column, const DocumentFilter& f)
{
    if (f.salesperson.isEmpty() || f.salesperson == kAllStaff) return {};
    return QStringLiteral(" and %1=%2").arg(column, quote(f.salesperson));
}

}   // namespace

// The first half lists Kc_SP=0 parts with their quantity in the given warehouse; its W_Name
// condition drops parts without a Stock row there, despite the left join. The second lists Kc_SP=1
// parts with quantity 0, whatever the warehouse. No part falls in both, so union all adds no
// duplicates between them.
QString partListSql(const QString& warehouse, const QString& filter)
{
    // All four values go into one arg call, which substitutes in a single pass; with chained
    // calls, a "%1" inside the filter's search text would be taken for a placeholder.
    return QStringLiteral(
               "select * from (select %1 from PartBasic left join Part_Class on P_Specifications=Child_Num "
               "left join Stock on Stock.P_ID=PartBasic.P_ID where P_StopUse=0 and Kc_SP=0 and Stock.W_Name=%2%4"
               " union all select %3 from PartBasic left join Part_Class on P_Specifications=Child_Num "
               "where P_StopUse=0 and Kc_SP=1%4) as t where 0=0")
        .arg(kPartColumns.arg(QStringLiteral("Part_SL")), quote(warehouse), kPartColumns.arg(QStringLiteral("0")),
             filter);
}

QString partFilter(const QString& text, const QString& selectId)
{
    QString out;
    const QString t = text.trimmed();
    if (!t.isEmpty())
        out += anyContains({QStringLiteral("PartBasic.P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                            QStringLiteral("P_Type"), QStringLiteral("P_Brand"), QStringLiteral("P_Tm")},
                           t);
    // mid(1) drops the leading separator, so ",12,15" becomes in(12,15).
    if (!selectId.isEmpty()) out += QStringLiteral(" and P_Specifications in(") + selectId.mid(1) + QLatin1Char(')');
    return out;
}

QString partImageSql(const QString& partId)
{
    return QStringLiteral("select p_image from Part_image where p_id=%1").arg(quote(partId));
}

namespace {
// Ends in "and ", so a condition must follow. The qk column is what remains open: 1000 less 600,
// 50 and 100 gives 250.
const QString kSavedHeads = QStringLiteral(
    "select id,Date_Time,C_id,C_Name,W_Name,InvoiceNO,u_name,YS_je,SS_je,YH_je,yfk_je,YS_je-SS_je-YH_je-yfk_je as qk,"
    "FK_Xj,FK_Czk,FK_Xyk,FK_Djq,Personnel_Name,Settlement,bz from PJ_CK where Dj_zt=1 and ");
}   // namespace

QString savedHeadSql(const QString& number) { return kSavedHeads + QStringLiteral("id=") + quote(number); }

QString savedHeadsSql(const DocumentFilter& f)
{
    QString out = kSavedHeads + periodRule(QStringLiteral("Date_Time"), f);
    const QString t = f.search.trimmed();
    if (!t.isEmpty())
        out += anyContains(
            {QStringLiteral("InvoiceNO"), QStringLiteral("id"), QStringLiteral("C_id"), QStringLiteral("C_Name")}, t);
    return out + staffRule(QStringLiteral("Personnel_Name"), f) + QStringLiteral(" order by Date_Time desc");
}

// abs shows quantities and amounts without their stored sign, so -3 reads as 3. The inner join
// leaves out lines whose part is not in PartBasic.
QString savedLinesSql(const QString& number)
{
    return QStringLiteral(
               "select StockChange.id,StockChange.Date_Time,StockChange.Useful_Life,StockChange.P_ID,PartBasic.P_Name,"
               "StockChange.Dj,abs(StockChange.sl) as sl,abs(StockChange.Line_je) as zje,"
               "StockChange.bz from StockChange join PartBasic on PartBasic.P_ID=StockChange.P_ID where "
               "StockChange.id=%1 "
               "order by StockChange.auto_id")
        .arg(quote(number));
}

// Each plain column selected must also stand in the group by, and lines of one id that differ in
// any of them form separate heads. The PartBasic join limits the sum to lines that
// temporaryLinesSql returns too.
QString temporaryHeadsSql(const DocumentFilter& f)
{
    // The amount is what the listed lines come to, as a submission sends them.
    QString out =
        QStringLiteral(
            "select TempSheet.id,TempSheet.Date_Time,Provide_id,Provide_Name,sum(abs(TempSheet.Line_je)) "
            "as zje,dj_bz as bz,TempSheet.U_Name as u_name,Personnel_Name,TempSheet.InvoiceNO as invoiceNO,W_Name as "
            "w_name,"
            "Settlement from TempSheet join PartBasic on PartBasic.P_ID=TempSheet.P_ID where TempSheet.zt=4 and "
            "isnull(TempSheet.SaveZT,0)=0 and ")
        + periodRule(QStringLiteral("TempSheet.Date_Time"), f) + staffRule(QStringLiteral("Personnel_Name"), f);
    const QString t = f.search.trimmed();
    if (!t.isEmpty())
        out += anyContains({QStringLiteral("TempSheet.bz"), QStringLiteral("TempSheet.id"),
                            QStringLiteral("Provide_id"), QStringLiteral("Provide_Name")},
                           t);
    return out
        + QStringLiteral(" group by TempSheet.id,TempSheet.Date_Time,Provide_id,Provide_Name,dj_bz,TempSheet.U_Name,"
                         "Personnel_Name,W_Name,Settlement,TempSheet.InvoiceNO order by TempSheet.id desc");
}

QString temporaryLinesSql(const QString& number)
{
    return QStringLiteral(
               "select TempSheet.id,TempSheet.Date_Time,TempSheet.P_ID,PartBasic.P_Name,PartBasic.P_Brand,TempSheet.Dj,"
               "abs(TempSheet.sl) as sl,abs(TempSheet.Line_je) as zje,TempSheet.bz,"
               "TempSheet.Useful_Life,TempSheet.dzl,TempSheet.ch,TempSheet.ys,TempSheet.pz from TempSheet join "
               "PartBasic "
               "on PartBasic.P_ID=TempSheet.P_ID where TempSheet.id=%1 order by TempSheet.auto_id")
        .arg(quote(number));
}

// Repeats the zt and SaveZT conditions of temporaryHeadsSql, so a number whose rows no longer meet
// them deletes nothing.
QString deleteTemporarySql(const QString& number)
{
    return QStringLiteral("delete from TempSheet where id=%1 and zt=4 and isnull(SaveZT,0)=0").arg(quote(number));
}

}   // namespace qm::desk
