#include "backoffice/reports/ShiftSummary.h"
#include "backoffice/reports/BusinessReport.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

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

// The ledger's rows between the two times as rows of Zt, pje Σ Dj×Sl, je Σ Line_je (the line
// amounts as booked) and aje Σ|Line_je|: the ledger's sums by day (LedgerDaySum) over the days of both ends, less the
// rows of the first day before `from` and of the last day after `to`. A row between the times
// lies on one of those days, and a row of them outside the times is before `from` on the first
// or after `to` on the last, so the figures are the rows' own; a shift of whole days reads its
// sums and two empty ranges. Times that are not in order read the rows themselves.
QString ledgerRows(const ShiftFilter& f)
{
    const std::optional<QDateTime> from = fmt::parseDateTime(f.from), to = fmt::parseDateTime(f.to);
    const QString kinds = QStringLiteral(" and Zt in (1,2,3,4,5,6,7,8,9,10)");
    if (!from || !to || f.from > f.to)
        return QStringLiteral("(select Zt, Dj*Sl as pje, Line_je as je, abs(Line_je) as aje from StockChange where %1%2) l")
            .arg(within(f, "Date_Time"), kinds);
    const QString op = byOperator(f), first = sql::quote(f.from.left(10)), last = sql::quote(f.to.left(10));
    // A day's rows as a range of the date index: from the day up to the day followed by '~',
    // which sorts after every time of it.
    const QString outside = QStringLiteral(" union all select Zt, -(Dj*Sl), -Line_je, -abs(Line_je) from StockChange"
                                           " where Date_Time %1 and Date_Time %2%3%4");
    return QStringLiteral("(select Zt, pje, je, aje from LedgerDaySum where rq >= %1 and rq <= %2%3%4")
               .arg(first, last, op, kinds)
         + outside.arg(QStringLiteral(">= ") + first, QStringLiteral("< ") + sql::quote(f.from), op, kinds)
         + outside.arg(QStringLiteral("> ") + sql::quote(f.to), QStringLiteral("< ") + sql::quote(f.to.left(10) + QLatin1Char('~')), op, kinds)
         + QStringLiteral(") l");
}

} // namespace

QString summarySql(const ShiftFilter& f)
{
    const QString ledger = within(f, "Date_Time");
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
        .arg(ledger, within(f, "M_DataTime"), business::takingsSql(), ledgerRows(f));
}

QString breakdownSql(const ShiftFilter& f)
{
    const QString w = within(f, "Date_Time");
    QStringList rows;
    auto one = [&](int n, const QString& amount, const QString& from) {
        rows << QStringLiteral("select %1 as n, isnull(%2,0) as a1, 0 as a2, 0 as a3, 0 as a4, 0 as a5, 0 as a6, 0 as a7,"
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
    one(11, QStringLiteral("sum(XS_CB)"), QStringLiteral("PJ_CK where Dj_zt in (1,4) and ") + w);
    one(12, QStringLiteral("sum(XS_CB)"), QStringLiteral("PJ_CK where Dj_zt = 2 and ") + w);
    rows << QStringLiteral("select 13 as n, isnull(sum(FK_Xj),0), isnull(sum(FK_Czk),0), isnull(sum(FK_Xyk),0),"
                           " isnull(sum(FK_Djq),0), isnull(sum(FK_Zfb),0), isnull(sum(FK_Wx),0), isnull(sum(FK_Qt1),0),"
                           " isnull(sum(FK_Qt2),0) from PJ_CK where ")
                + w;
    one(14, QStringLiteral("sum(M_M_Money)"), QStringLiteral("M_Money where ") + within(f, "M_DataTime"));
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
    const char* const payments[] = {"现金收费", "储值卡收费", "信用卡收费", "代金券收费",
                                    "支付宝收费", "微信收费",   "扫呗收费",   "其它收费"};
    for (int i = 0; i < 8; ++i) add(payments[i], amount(b, 12, QStringLiteral("a%1").arg(i + 1).toLatin1().constData()));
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

} // namespace qm::reports::shift
