#include "backoffice/reports/BusinessReport.h"
#include "backoffice/reports/ReportQuery.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::reports::business {

namespace {

const char* const kAmounts[] = {"rk_je", "ck_je", "xs_je", "xs_cb", "yh_je", "qk_je", "bs_je",
                                "by_je", "lr_je", "jfje",  "wxcb",  "wxje",  "yyzz"};

// The period key a row is grouped by: substring, which the database computes itself (a year
// of the ledger is a million keys).
QString key(const QString& column, Period p)
{
    return QStringLiteral("substring(%1,1,%2)").arg(column).arg(keyLength(p));
}

// The conditions on the key are written with left(), which the server reads as a range of the
// date column itself, so that its index serves them.
QString leftKey(const QString& column, Period p) { return QStringLiteral("left(%1,%2)").arg(column).arg(keyLength(p)); }

// The period's rows of a date column, compared as text on the key.
QString periodIn(const QString& column, const BusinessFilter& f)
{
    const QString k = leftKey(column, f.period);
    return QStringLiteral("%1 >= %2 and %1 <= %3").arg(k, sql::quote(f.from), sql::quote(f.to));
}

QString periodIs(const QString& column, const BusinessFilter& f, const QString& value)
{
    return QStringLiteral("%1 = %2").arg(leftKey(column, f.period), sql::quote(value));
}

QString warehouseIn(const BusinessFilter& f)
{
    ReportFilter r;
    r.warehouseItems = f.warehouseItems;
    r.warehouseIndex = f.warehouseIndex;
    return warehouseRule(r);
}

QString branchIs(const BusinessFilter& f, const char* column)
{
    if (f.branch.isEmpty()) return {};
    return QStringLiteral(" and %1 = %2").arg(QLatin1String(column), sql::quote(f.branch));
}

// The ledger kinds the report reads; the others add nothing to any of its figures.
const QString kLedgerKinds = QStringLiteral(" and Zt in (1,2,3,4,5,7,8,9,10)");

}   // namespace

int keyLength(Period period) { return period == Period::Day ? 10 : 7; }

namespace {

// The periods from `from` to `to` as keys; empty when there are more than `most`.
QStringList periodKeys(const BusinessFilter& f, int most)
{
    QStringList keys;
    const bool day = f.period == Period::Day;
    std::optional<QDate> d = fmt::parseDate(day ? f.from : f.from + QStringLiteral("-01"));
    const std::optional<QDate> last = fmt::parseDate(day ? f.to : f.to + QStringLiteral("-01"));
    if (!d || !last) return keys;
    for (; *d <= *last; d = day ? d->addDays(1) : d->addMonths(1)) {
        if (keys.size() == most) return {};
        keys << (day ? fmt::date(*d) : d->toString(QStringLiteral("yyyy-MM")));
    }
    return keys;
}

}   // namespace

QString takingsSql() { return QStringLiteral("FK_Xj+FK_Xyk+FK_Djq+FK_Zfb+FK_Wx+FK_Qt1+FK_Qt2"); }

QString summarySql(const BusinessFilter& f)
{
    // Each part's select list (%1 the key), table, and conditions after the period's.
    struct Part {
        QString column;   // the date column
        QString select;
        QString table;
        QString rest;
    };
    // The ledger's part from its sums by day (LedgerDaySum, kept by the server): pje Σ Dj×Sl,
    // aje Σ|Line_je|, je Σ Line_je (the line amounts as booked).
    QList<Part> parts = {
        {QStringLiteral("rq"),
         QStringLiteral(
             "%1 as rq,"
             " sum(case when Zt in (1,2,3,8,10) then pje else 0 end) as rkje,"
             " sum(case when Zt in (7,9) then aje when Zt in (4,5) then je else 0 end) as ckje,"
             " sum(case when Zt = 9 then pje else 0 end) as bsje, sum(case when Zt = 10 then pje else 0 end) as byje,"
             " 0 as xsje, 0 as xscb, 0 as yhje, 0 as qkje, 0 as lrje, 0 as yyje, 0 as hyjf, 0 as Wx_cb, 0 as Wx_je"),
         QStringLiteral("LedgerDaySum"), kLedgerKinds + warehouseIn(f) + branchIs(f, "Chain_id")},
        {QStringLiteral("Date_Time"),
         QStringLiteral("%1 as rq, 0 as rkje, 0 as ckje, 0 as bsje, 0 as byje, sum(YS_je) as xsje, sum(XS_CB) as xscb,"
                        " sum(YH_je) as yhje, sum(YS_je-SS_je-YH_je-yfk_je) as qkje, sum(YS_je-YH_je-XS_CB) as lrje,"
                        " sum(")
             + takingsSql() + QStringLiteral(") as yyje, 0 as hyjf, 0 as Wx_cb, 0 as Wx_je"),
         QStringLiteral("PJ_CK"), QStringLiteral(" and Dj_zt <> 3") + warehouseIn(f) + branchIs(f, "Chain_ID")},
        {QStringLiteral("M_DataTime"),
         QStringLiteral("%1 as rq, 0 as rkje, 0 as ckje, 0 as bsje, 0 as byje, 0 as xsje, 0 as xscb, 0 as yhje,"
                        " 0 as qkje, 0 as lrje, 0 as yyje, sum(M_M_Money) as hyjf, 0 as Wx_cb, 0 as Wx_je"),
         QStringLiteral("M_Money"), branchIs(f, "Chain_ID")},
    };
    if (f.repairs)
        parts << Part{
            QStringLiteral("Wxjl_Qj_Qjrq"),
            QStringLiteral(
                "%1 as rq, 0 as rkje, 0 as ckje, 0 as bsje, 0 as byje, 0 as xsje, 0 as xscb, 0 as yhje,"
                " 0 as qkje, 0 as lrje, 0 as yyje, 0 as hyjf,"
                " sum(case when Wxjl_Wxzt = 1 then Wxjl_Fh_cb when Wxjl_Wxzt = 2 then Wxjl_Wg_cb else 0 end) as Wx_cb,"
                " sum(Wxjl_Qj_je) as Wx_je"),
            QStringLiteral("Wxjl"), branchIs(f, "Chain_ID")};
    // A period of up to two months of days (or the months of a few years) is summed period by
    // period, each over a range of its date index: grouping a year's million ledger keys
    // would sort them all. A longer one is grouped.
    const QStringList keys = periodKeys(f, 62);
    QStringList selects;
    for (const Part& p : parts) {
        if (keys.isEmpty()) {
            const QString k = key(p.column, f.period);
            selects << QStringLiteral("select ") + p.select.arg(k) + QStringLiteral(" from ") + p.table
                    + QStringLiteral(" where ") + periodIn(p.column, f) + p.rest + QStringLiteral(" group by ") + k;
            continue;
        }
        for (const QString& k : keys)
            selects << QStringLiteral("select ") + p.select.arg(sql::quote(k)) + QStringLiteral(" from ") + p.table
                    + QStringLiteral(" where ") + periodIs(p.column, f, k) + p.rest
                    + QStringLiteral(" having count(*) > 0");
    }
    return QStringLiteral(
               "select rq, sum(rkje) as rk_je, sum(ckje) as ck_je, sum(xsje)-sum(yhje) as xs_je, sum(xscb) as xs_cb,"
               " sum(yhje) as yh_je, sum(qkje) as qk_je, sum(bsje) as bs_je, sum(byje) as by_je,"
               " sum(lrje)+sum(bsje)+sum(byje) as lr_je, sum(hyjf) as jfje, sum(Wx_cb) as wxcb, sum(Wx_je) as wxje,"
               " sum(hyjf+yyje+Wx_je) as yyzz from (")
        + selects.join(QStringLiteral(" union all ")) + QStringLiteral(") t group by rq");
}

QList<FieldDef> summaryFields()
{
    QList<FieldDef> f{textField("rq", 10)};
    for (const char* a : kAmounts) f << moneyField(a);
    return f;
}

void foldSummary(const DataSet& rows, DataSet& summary)
{
    declare(summary, summaryFields());
    if (!rows.active()) return;
    const int rq = rows.fieldIndex(QStringLiteral("rq"));
    QList<int> amounts;
    for (const char* a : kAmounts) amounts << rows.fieldIndex(QLatin1String(a));
    for (int r = 0; r < rows.recordCount(); ++r) {
        summary.append();
        summary.setValue(QStringLiteral("rq"), rows.valueAt(r, rq).toString());
        for (int i = 0; i < amounts.size(); ++i)
            summary.setValue(QLatin1String(kAmounts[i]),
                             amounts[i] < 0 ? Currency() : rows.valueAt(r, amounts[i]).toCurrency());
        summary.post();
    }
    summary.first();
}

QString breakdownSql(const BusinessFilter& f, const QString& k)
{
    const QString day = periodIs(QStringLiteral("Date_Time"), f, k);
    const QString where = day + warehouseIn(f);
    QStringList rows;
    // From the ledger's sums by day: pje Σ Dj×Sl, je Σ Line_je, paje Σ Dj×|Sl|.
    const QString sumsWhere = periodIs(QStringLiteral("rq"), f, k) + warehouseIn(f);
    auto ledger = [&](int n, int kind, const char* amount) {
        rows << QStringLiteral("select %1 as n, isnull(%2,0) as a1, 0 as a2, 0 as a3, 0 as a4, 0 as a5, 0 as a6,"
                               " 0 as a7, 0 as a8, 0 as a9 from LedgerDaySum where Zt = %3 and %4%5")
                    .arg(n)
                    .arg(QLatin1String(amount))
                    .arg(kind)
                    .arg(sumsWhere, branchIs(f, "Chain_id"));
    };
    ledger(1, 1, "sum(pje)");
    ledger(2, 2, "sum(pje)");
    ledger(3, 3, "-sum(pje)");
    ledger(4, 8, "sum(pje)");
    ledger(5, 10, "sum(pje)");
    ledger(6, 4, "sum(je)");
    ledger(7, 5, "-sum(je)");
    ledger(8, 7, "sum(paje)");
    ledger(9, 9, "sum(paje)");
    rows << QStringLiteral("select 10 as n, isnull(sum(FK_Xj),0), isnull(sum(FK_Czk),0), isnull(sum(FK_Xyk),0),"
                           " isnull(sum(FK_Djq),0), isnull(sum(fk_jf),0), isnull(sum(FK_Zfb),0), isnull(sum(FK_Wx),0),"
                           " isnull(sum(FK_Qt1),0), isnull(sum(FK_Qt2),0) from PJ_CK where %1%2")
                .arg(where, branchIs(f, "Chain_ID"));
    rows << QStringLiteral("select 11 as n, isnull(sum(M_M_Money),0), 0, 0, 0, 0, 0, 0, 0, 0 from M_Money where %1%2")
                .arg(periodIs(QStringLiteral("M_DataTime"), f, k), branchIs(f, "Chain_ID"));
    return rows.join(QStringLiteral(" union all ")) + QStringLiteral(" order by n");
}

std::optional<Breakdown> readBreakdown(const DataSet& rows)
{
    if (!rows.active() || rows.recordCount() != 11) return std::nullopt;
    const int n = rows.fieldIndex(QStringLiteral("n"));
    if (n < 0 || rows.fieldCount() < 10) return std::nullopt;
    Breakdown b;
    for (int r = 0; r < 11; ++r) {
        if (rows.valueAt(r, n).toInt() != r + 1) return std::nullopt;
        if (r < 9) b.stock[std::size_t(r)] = rows.valueAt(r, n + 1).toCurrency();
    }
    for (int i = 0; i < 9; ++i) b.payments[std::size_t(i)] = rows.valueAt(9, n + 1 + i).toCurrency();
    b.topUps = rows.valueAt(10, n + 1).toCurrency();
    return b;
}

QString ownerSmsText(Period period, const DataSet& s)
{
    const bool day = period == Period::Day;
    auto v = [&s](const char* field) { return s.value(QLatin1String(field)).toCurrency().toString(); };
    return (day ? QStringLiteral("(营业日报表)日期:") : QStringLiteral("(营业月报表)日期:"))
        + s.value(QStringLiteral("rq")).toString() + QStringLiteral("入库金额:") + v("rk_je")
        + QStringLiteral("出库金额:") + v("ck_je") + QStringLiteral("销售金额:") + v("xs_je")
        + QStringLiteral("销售成本:") + v("xs_cb") + QStringLiteral("销售欠款:") + v("qk_je")
        + QStringLiteral("会员交费:") + v("jfje") + (day ? QStringLiteral("当日利润:") : QStringLiteral("当月利润:"))
        + v("lr_je") + (day ? QStringLiteral("当日营业额:") : QStringLiteral("当月营业额:")) + v("yyzz");
}

QString phoneListText(const QString& memoText)
{
    QStringList lines = memoText.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines.join(QStringLiteral("\r\n")).trimmed();
}

QString phoneListSql(const QString& memoText)
{
    return QStringLiteral("update Sys_Setup set Tel = %1").arg(sql::quote(phoneListText(memoText)));
}

}   // namespace qm::reports::business
