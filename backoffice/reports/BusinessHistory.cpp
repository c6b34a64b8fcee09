#include "backoffice/reports/BusinessHistory.h"
#include "backoffice/inventory/StockQueries.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::reports::history {

namespace {

const QString kLine = QStringLiteral("StockChange.");

// The columns a document's row is keyed by, in the order of the ledger's history index
// (date, number, kind, ...), so that the lines of a period are grouped as the index walks them,
// without a sort of the period's lines.
const char* const kKey[] = {"Date_Time",      "id",        "Zt", "Ztsm", "U_Name", "W_Name", "DW_Name",
                            "Personnel_Name", "Settlement"};
// The shown order of a row's key columns.
const char* const kShownKey[] = {"id",     "Zt",      "Ztsm",           "Date_Time", "U_Name",
                                 "W_Name", "DW_Name", "Personnel_Name", "Settlement"};

QString columns(const char* const (&names)[9], const QString& prefix)
{
    QStringList c;
    for (const char* n : names) c << prefix + QString::fromLatin1(n);
    return c.join(QStringLiteral(", "));
}

QString keyOf(const QString& prefix) { return columns(kKey, prefix); }
QString shownKey(const QString& prefix) { return columns(kShownKey, prefix); }

QString lineConditions(const HistoryFilter& f)
{
    QString w = periodRule(f.bar, kLine + QStringLiteral("Date_Time"))
        + partnerRule(f.bar, kLine + QStringLiteral("DW_Name"))
        + inventory::textRule(f.bar.text.trimmed(), {kLine + QStringLiteral("id"), kLine + QStringLiteral("InvoiceNO")})
        + warehouseRule(f.bar, kLine + QStringLiteral("W_Name"))
        + staffRule(f.bar, kLine + QStringLiteral("Personnel_Name"));
    if (!f.branchId.isEmpty()) w += QStringLiteral(" and StockChange.Chain_ID = ") + sql::quote(f.branchId);
    return w;
}

// A side of documents with heads: each key of the period's lines (`k`) joined to its head on the
// number. The keys are distinct, so the joined rows are too.
QString headSide(const char* head, const char* due, const char* paid)
{
    const QString h = QString::fromLatin1(head), d = h + '.' + QString::fromLatin1(due),
                  p = h + '.' + QString::fromLatin1(paid);
    const QString yh = h + QStringLiteral(".YH_je"), yfk = h + QStringLiteral(".yfk_je"),
                  bz = h + QStringLiteral(".bz");
    return QStringLiteral(
               "select %1, %2 as bz, %3 as ys, %4 as ss, %5 as yh_je, %6 as yfk_je, %3 - %4 - %5 - %6 as qkje"
               " from k inner join %7 on k.id = %7.id")
        .arg(shownKey(QStringLiteral("k.")), bz, d, p, yh, yfk, h);
}

}   // namespace

QStringList kindItems()
{
    return {QStringLiteral("所有单据"), QStringLiteral("进货单"),     QStringLiteral("进货退货单"),
            QStringLiteral("销售单"),   QStringLiteral("销售退货单"), QStringLiteral("调拔单"),
            QStringLiteral("报损单"),   QStringLiteral("报溢单"),     QStringLiteral("拆分单"),
            QStringLiteral("捆绑单")};
}

QList<int> kindsOf(int item)
{
    static const QList<QList<int>> kinds = {{}, {2}, {3}, {4}, {5}, {7, 8}, {9}, {10}, {11, 12}, {13, 14}};
    return item > 0 && item < kinds.size() ? kinds[item] : QList<int>{};
}

QString documentsSql(const HistoryFilter& f)
{
    // The period's lines are read once: grouped by key and line remark with the stock documents'
    // value (`g`), and those groups by key alone (`k`) for the sides with heads. A side joining
    // every line to its head and making its rows distinct read and sorted the period's lines
    // three times.
    const QString lines = keyOf(kLine) + QStringLiteral(", StockChange.bz");
    QString sql = QStringLiteral("with g as (select %1, sum(Dj * abs(Sl)) as je from StockChange where %2 group by %1),"
                                 " k as (select %3 from g group by %3)")
                      .arg(lines, lineConditions(f), keyOf(QString()));
    sql += QStringLiteral(" select id, Zt as zt, Ztsm as ztsm, Date_Time, U_Name, W_Name, DW_Name, Personnel_Name,"
                          " Settlement, bz, ys, ss, yh_je, yfk_je, qkje from (")
        + headSide("PJ_CK", "YS_je", "SS_je") + QStringLiteral(" union all ") + headSide("PJ_RK", "YF_je", "SF_je")
        + QStringLiteral(" union all select %1, g.bz as bz, g.je as ys, g.je as ss, 0 as yh_je, 0 as yfk_je, 0 as qkje"
                         " from g where g.Zt >= 7 and g.Zt <= 14) a")
              .arg(shownKey(QStringLiteral("g.")));
    const QList<int> kinds = kindsOf(f.kindItem);
    if (!kinds.isEmpty()) {
        QStringList k;
        for (int z : kinds) k << QString::number(z);
        sql += QStringLiteral(" where Zt in (%1)").arg(k.join(','));
    }
    return sql;
}

Preview previewOf(int zt)
{
    switch (zt) {
    case 1:
    case 2:
        return Preview::Receipt;
    case 3:
        return Preview::PurchaseReturn;
    case 4:
        return Preview::Sale;
    case 5:
        return Preview::SaleReturn;
    case 7:
    case 8:
        return Preview::Transfer;
    case 9:
        return Preview::Loss;
    case 10:
        return Preview::Overage;
    default:
        return Preview::None;
    }
}

}   // namespace qm::reports::history
