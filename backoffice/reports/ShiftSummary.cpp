#include "backoffice/reports/ShiftSummary.h"
#include "backoffice/reports/BusinessReport.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QFile>

// The sheet lives in this library's resources; a static library's resources are linked in
// only when something names them.
static void loadShiftResources() { Q_INIT_RESOURCE(reports); }

namespace qm::reports::shift {

namespace {

QString byOperator(const ShiftFilter& f)
{
    return f.operatorName.isEmpty() ? QString() : QStringLiteral(" and U_Name = %1").arg(sql::quote(f.operatorName));
}

// A shift holds what was entered in it, whatever day its documents carry: every part reads the
// entry time the server writes with each row. A back-office document keeps the day its date
// picker gave ("2026-12-18", no time), which as text sorts before every time of that day, and
// one dated yesterday may be entered today.
constexpr const char* kLedgerEntered = "jrrq";
constexpr const char* kHeadEntered = "ck_jrrq";
constexpr const char* kTopUpEntered = "M_DataTime";   // written by the server when it books the top-up

QString within(const ShiftFilter& f, const char* column)
{
    return QStringLiteral("%1 >= %2 and %1 <= %3").arg(QLatin1String(column), sql::quote(f.from), sql::quote(f.to))
        + byOperator(f);
}

QString amount(const DataSet& ds, int row, const char* field)
{
    return ds.valueAt(row, ds.fieldIndex(QLatin1String(field))).toCurrency().toFixed(2);
}

Currency money(const DataSet& ds, int row, const char* field)
{
    return ds.valueAt(row, ds.fieldIndex(QLatin1String(field))).toCurrency();
}

// The ledger's rows entered in the shift as rows of Zt, pje Σ Dj×Sl, je Σ Line_je (the line
// amounts as booked) and aje Σ|Line_je|. Read by the entry time, not by the sums by day: those
// are keyed by the document's day, which an entry of the shift may not have.
QString ledgerRows(const ShiftFilter& f)
{
    return QStringLiteral("(select Zt, Dj*Sl as pje, Line_je as je, abs(Line_je) as aje from StockChange where %1"
                          " and Zt in (1,2,3,4,5,6,7,8,9,10)) l")
        .arg(within(f, kLedgerEntered));
}

}   // namespace

QString summarySql(const ShiftFilter& f)
{
    return QStringLiteral(
               "select sum(rkje) as rkje, sum(ckje) as ckje, sum(bsje) as bsje, sum(byje) as byje, sum(xsje) as xsje,"
               " sum(xscb) as xscb, sum(yhje) as yhje, sum(qkje) as qkje, sum(lrje) as lrje, sum(yyje) as yyje,"
               " sum(hyjf) as hyjf from ("
               "select sum(case when Zt in (1,2,3,8,10) then pje else 0 end) as rkje,"
               " sum(case when Zt in (4,7,9) then aje when Zt = 5 then je else 0 end) as ckje,"
               " sum(case when Zt = 9 then pje else 0 end) as bsje, sum(case when Zt = 10 then pje else 0 end) as byje,"
               " 0 as xsje, 0 as xscb, 0 as yhje, 0 as qkje, 0 as lrje, 0 as yyje, 0 as hyjf"
               " from %4 where Zt in (1,2,3,4,5,7,8,9,10)"
               " union all select 0, 0, 0, 0, sum(YS_je), sum(XS_CB), sum(YH_je), sum(YS_je-SS_je-YH_je-yfk_je),"
               " sum(YS_je-YH_je-XS_CB), sum(%3), 0 from PJ_CK where %1"
               " union all select 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, sum(M_M_Money) from M_Money where %2) t")
        .arg(within(f, kHeadEntered), within(f, kTopUpEntered), business::takingsSql(), ledgerRows(f));
}

QString breakdownSql(const ShiftFilter& f)
{
    const QString w = within(f, kHeadEntered);
    QStringList rows;
    auto one = [&](int n, const QString& amount, const QString& from) {
        rows << QStringLiteral(
                    "select %1 as n, isnull(%2,0) as a1, 0 as a2, 0 as a3, 0 as a4, 0 as a5, 0 as a6, 0 as a7,"
                    " 0 as a8 from %3")
                    .arg(n)
                    .arg(amount, from);
    };
    const QString lines = ledgerRows(f);
    auto ledger = [&](int n, int kind, const char* a) {
        one(n, QLatin1String(a), QStringLiteral("%1 where Zt = %2").arg(lines).arg(kind));
    };
    ledger(1, 1, "sum(pje)");
    ledger(2, 2, "sum(pje)");
    ledger(3, 3, "sum(pje)");
    ledger(4, 8, "sum(pje)");
    ledger(5, 10, "sum(pje)");
    ledger(6, 4, "sum(je)");
    ledger(7, 5, "sum(je)");
    ledger(8, 6, "sum(je)");
    ledger(9, 7, "sum(je)");
    ledger(10, 9, "sum(je)");
    // The kind inside the sum: the shift's heads are found by their entry time, and a kind in the
    // condition would lead the planner to the heads of that kind of every day.
    one(11, QStringLiteral("sum(case when Dj_zt in (1,4) then XS_CB else 0 end)"), QStringLiteral("PJ_CK where ") + w);
    one(12, QStringLiteral("sum(case when Dj_zt = 2 then XS_CB else 0 end)"), QStringLiteral("PJ_CK where ") + w);
    rows << QStringLiteral("select 13 as n, isnull(sum(FK_Xj),0), isnull(sum(FK_Czk),0), isnull(sum(FK_Xyk),0),"
                           " isnull(sum(FK_Djq),0), isnull(sum(FK_Zfb),0), isnull(sum(FK_Wx),0), isnull(sum(FK_Qt1),0),"
                           " isnull(sum(FK_Qt2),0) from PJ_CK where ")
            + w;
    one(14, QStringLiteral("sum(M_M_Money)"), QStringLiteral("M_Money where ") + within(f, kTopUpEntered));
    return rows.join(QStringLiteral(" union all ")) + QStringLiteral(" order by n");
}

bool sheetVariables(const DataSet& s, const DataSet& b, print::Variables& out)
{
    if (!s.active() || s.recordCount() != 1 || s.fieldIndex(QStringLiteral("hyjf")) < 0) return false;
    if (!b.active() || b.recordCount() != 14 || b.fieldIndex(QStringLiteral("a8")) < 0) return false;
    for (int r = 0; r < 14; ++r)
        if (b.valueAt(r, b.fieldIndex(QStringLiteral("n"))).toInt() != r + 1) return false;
    auto add = [&out](const char* name, const QString& value) { out.append({QString::fromUtf8(name), value}); };
    const Currency bs = money(s, 0, "bsje"), by = money(s, 0, "byje");
    add("入库总额", amount(s, 0, "rkje"));
    add("出库总额", amount(s, 0, "ckje"));
    add("营业总额", (money(s, 0, "xsje") - money(s, 0, "yhje")).toFixed(2));
    add("销售成本", amount(s, 0, "xscb"));
    add("优惠金额", amount(s, 0, "yhje"));
    add("欠款金额", amount(s, 0, "qkje"));
    add("当日报损", (bs < Currency() ? -bs : bs).toFixed(2));
    add("当日报溢", by.toFixed(2));
    add("当日毛利", (money(s, 0, "lrje") + bs + by).toFixed(2));
    add("当日营业额", (money(s, 0, "hyjf") + money(s, 0, "yyje")).toFixed(2));
    const char* const single[] = {"期初建帐", "进货入库", "采购退货", "调拔入库", "报溢入库", "销售出库"};
    for (int r = 0; r < 6; ++r) add(single[r], amount(b, r, "a1"));
    add("销售退货", amount(b, 6, "a1"));
    add("商品退货金额", amount(b, 6, "a1"));
    add("商品销售金额", (money(b, 7, "a1") + money(b, 5, "a1")).toFixed(2));
    add("调拔出库", amount(b, 8, "a1"));
    add("报损出库", amount(b, 9, "a1"));
    add("商品销售成本", amount(b, 10, "a1"));
    add("商品退货成本", amount(b, 11, "a1"));
    const char* const payments[] = {"现金收费",   "储值卡收费", "信用卡收费", "代金券收费",
                                    "支付宝收费", "微信收费",   "扫呗收费",   "其它收费"};
    for (int i = 0; i < 8; ++i)
        add(payments[i], amount(b, 12, QStringLiteral("a%1").arg(i + 1).toLatin1().constData()));
    add("会员交费", amount(b, 13, "a1"));
    return true;
}

report::Template sheetTemplate()
{
    loadShiftResources();
    QFile file(QStringLiteral(":/reports/czyjb.qmr"));
    QString error;
    if (file.open(QIODevice::ReadOnly))
        if (auto t = report::Template::fromJson(file.readAll(), &error)) return *t;
    // The resource is linked into the program; a build without it is a build fault.
    qFatal("The shift sheet is missing from the program: %s", qPrintable(error));
}

}   // namespace qm::reports::shift
