#include "backoffice/reports/CustomerReports.h"
#include "backoffice/reports/SalesSummary.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::reports::customers {

namespace {

constexpr auto text = textField;
constexpr auto money = moneyField;

// Back-office lines of registered customers: counter tickets ("LS") and lines whose partner is
// no customer (members, no partner) are left out by the join.
const QString kCustomerLines = QStringLiteral(" StockChange.Zt in (4, 5) and left(StockChange.id,2) <> 'LS'");

// The period, the customer box and the customer-type choice.
QString rankingConditions(const ReportFilter& f, const QString& types)
{
    ReportFilter t;
    t.selectId = types;
    return periodRule(f) + partnerRule(f) + goodsTypeRule(t, QStringLiteral("C_Type"));
}

}   // namespace

QList<FieldDef> trackingFields()
{
    return {text("c_id", 20), text("c_name", 100), text("khlx", 50), text("lxr", 50), text("lxdh", 50),
            text("ywy", 50),  text("lxdz", 200),   text("xsrq", 20), money("xsje"),   money("qkje")};
}

QString trackingSql()
{
    // The last sale walks the customer's sale lines newest first through the ledger's index by
    // partner, kind and date and stops at the first back-office one. A document with an empty
    // or missing remark is a back-office one and counts.
    return QStringLiteral(
        "select CustomerBasic.C_ID, C_Name, isnull(NoteName, '') as khlx, C_Linkman, C_Tel, C_Personnel_Name, "
        "C_Address,"
        " isnull((select top 1 Date_Time from StockChange where DW_ID = CustomerBasic.C_ID and Zt = 4"
        " and left(id,2) = 'CK' order by Date_Time desc), '') as xsrq,"
        " isnull(s.xsje, 0) as xsje, isnull(s.qkje, 0) as qkje"
        " from CustomerBasic left join Customer_Type on CustomerBasic.C_Type = Customer_Type.Child_Num"
        " left join (select C_id, sum(YS_je) as xsje, sum(YS_je - SS_je - YH_je - yfk_je) as qkje from PJ_CK"
        " where isnull(bz, '') <> 'POS销售' group by C_id) s on s.C_id = CustomerBasic.C_ID");
}

void fillTracking(const DataSet& rows, DataSet& list)
{
    declare(list, trackingFields());
    if (!rows.active()) return;
    const QList<FieldDef> fields = list.fieldDefs();
    const int n = rows.recordCount();
    for (int r = 0; r < n; ++r) {
        list.append();
        for (int c = 0; c < fields.size(); ++c) {
            const Value v = rows.valueAt(r, c);
            if (fields[c].type == FieldType::Currency) list.setValue(fields[c].name, v.toCurrency());
            else list.setValue(fields[c].name, v.toString());
        }
        list.post();
    }
}

QString trackingFilter(const TrackingChoice& c, const QDate& today)
{
    switch (c.entry) {
    case Tracking::LastSale:
        if (c.second) return QStringLiteral("xsrq=''");
        return QStringLiteral(" xsrq<=%1 or xsrq=''").arg(sql::quote(fmt::date(today.addDays(-c.days))));
    case Tracking::Spending:
        return QStringLiteral("xsje") + c.op + c.amount.toString();
    case Tracking::Debt:
        if (c.second) return QStringLiteral("qkje<=0");
        return QStringLiteral("qkje") + c.op + c.amount.toString();
    }
    return {};
}

QList<FieldDef> rankingFields(RankTab tab)
{
    switch (tab) {
    case ByCustomer:
        return sales::summaryFields(sales::ByCustomer);
    case ByType: {
        QList<FieldDef> f = sales::summaryFields(sales::ByCustomer);
        f[0] = text("khlx", 200);
        return f;
    }
    case Lines:
        return {};
    }
    return {};
}

std::optional<QString> rankingSql(RankTab tab, const ReportFilter& f, const QString& types)
{
    ReportFilter t;
    t.selectId = types;
    if (!goodsTypeAccepted(t)) return std::nullopt;
    const QString customers = QStringLiteral(" inner join CustomerBasic on StockChange.DW_ID = CustomerBasic.C_ID");
    // The two summaries from the ledger's sums by customer (LedgerPartnerSum, its customers'
    // back-office lines only), named as the ledger so that the conditions read them alike; a
    // key's oldest row orders its groups as the lines' first one does.
    const QString sums = QStringLiteral(" where ") + sumPeriodRule(f.from, f.to, QStringLiteral("StockChange"))
        + partnerRule(f, QStringLiteral("StockChange.DW_Name")) + goodsTypeRule(t, QStringLiteral("C_Type"));
    const QString sumFigures = QStringLiteral(
        " StockChange.Zt as zt, sum(StockChange.sl) as sl, sum(StockChange.je) as je, sum(StockChange.cb) as cb,"
        " sum(StockChange.je) - sum(StockChange.cb) as lr from LedgerPartnerSum StockChange");
    // Ordered by key, then kind: a key's first group is its sales when it has any, and a
    // customer renamed within the period is named after its older lines.
    switch (tab) {
    case ByCustomer:
        return QStringLiteral("select DW_ID as khid, DW_Name as khmc,") + sumFigures + customers + sums
            + QStringLiteral(" group by DW_ID, DW_Name, StockChange.Zt order by DW_ID, StockChange.Zt, "
                             "min(StockChange.first_id)");
    case ByType:
        return QStringLiteral("select NoteName as khlx,") + sumFigures + customers
            + QStringLiteral(" inner join Customer_Type on Customer_Type.Child_Num = CustomerBasic.C_Type") + sums
            + QStringLiteral(
                   " group by NoteName, StockChange.Zt order by NoteName, StockChange.Zt, min(StockChange.first_id)");
    case Lines: {
        const QString where = QStringLiteral(" where ") + rankingConditions(f, types) + QStringLiteral(" and")
            + kCustomerLines;
        return QStringLiteral(
                   "select StockChange.id, StockChange.Zt, Ztsm, StockChange.P_ID, P_Name, P_Unit, dzl, Dj, sl,"
                   " Line_je as zje, Line_je - cb * Unit_SL as lr, Date_Time, StockChange.U_Name, W_Name, DW_Name,"
                   " Personnel_Name, StockChange.bz, ys, ch")
            + kLedgerJoin + customers + where + QStringLiteral(" order by Date_Time desc");
    }
    }
    return std::nullopt;
}

void foldRanking(RankTab tab, const DataSet& groups, DataSet& summary)
{
    if (tab == ByCustomer)
        foldInOut(groups, summary,
                  sales::salesFold(QStringLiteral("khid"), QStringLiteral("khid"),
                                   {{QStringLiteral("khmc"), QStringLiteral("khmc")}}));
    else if (tab == ByType)
        foldInOut(groups, summary, sales::salesFold(QStringLiteral("khlx"), QStringLiteral("khlx")));
    else summary.setData(groups.data());
}

QString eventsSql(const ReportFilter& f, int kind)
{
    QString sql = QStringLiteral("select id, case Dj_zt when 1 then '销售出库' when 2 then '销售退货' when 3 then "
                                 "'客户付款' else '' end as sjlx,"
                                 " Date_Time, C_Name, Personnel_Name, YS_je,"
                                 // A receipt shows what it took and let off; those amounts sit on the
                                 // documents it settled, so its own debt stays the stored figures'.
                                 " case when Dj_zt = 3 and sm <> '期初建账' then ss else SS_je end as SS_je,"
                                 " case when Dj_zt = 3 and sm <> '期初建账' then YH else YH_je end as YH_je, yfk_je, "
                                 "YS_je - SS_je - YH_je - yfk_je as qk,"
                                 " Settlement, sm, C_id, W_Name, InvoiceNO, bz, Dj_zt from PJ_CK where ")
        + periodRule(f);
    if (kind > 0) sql += QStringLiteral(" and Dj_zt = %1").arg(kind);
    return sql + partnerRule(f, QStringLiteral("C_Name")) + QStringLiteral(" order by Date_Time desc");
}

}   // namespace qm::reports::customers
