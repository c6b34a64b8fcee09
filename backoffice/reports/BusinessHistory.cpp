#include "backoffice/reports/BusinessHistory.h"
#include "backoffice/inventory/StockQueries.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::reports::history {

namespace {

const QString kLine = QStringLiteral("StockChange.");

// The line columns a row is grouped by, qualified: the heads carry columns of the same names.
QString lineKey()
{
    QStringList c;
    for (const char* n : {"id", "Zt", "Ztsm", "Date_Time", "U_Name", "W_Name", "DW_Name", "Personnel_Name", "Settlement"})
        c << kLine + QString::fromLatin1(n);
    return c.join(QStringLiteral(", "));
}

QString lineConditions(const HistoryFilter& f)
{
    QString w = periodRule(f.bar, kLine + QStringLiteral("Date_Time")) + partnerRule(f.bar, kLine + QStringLiteral("DW_Name"))
              + inventory::textRule(f.bar.text.trimmed(), {kLine + QStringLiteral("id"), kLine + QStringLiteral("InvoiceNO")})
              + warehouseRule(f.bar, kLine + QStringLiteral("W_Name")) + staffRule(f.bar, kLine + QStringLiteral("Personnel_Name"));
    if (!f.branchId.isEmpty()) w += QStringLiteral(" and StockChange.Chain_ID = ") + sql::quote(f.branchId);
    return w;
}

// A side of documents with heads: the lines joined to the head on the number.
QString headSide(const char* head, const char* due, const char* paid, const QString& where)
{
    const QString h = QString::fromLatin1(head), d = h + '.' + QString::fromLatin1(due), p = h + '.' + QString::fromLatin1(paid);
    const QString yh = h + QStringLiteral(".YH_je"), yfk = h + QStringLiteral(".yfk_je"), bz = h + QStringLiteral(".bz");
    // Nothing is summed on this side: the distinct rows are its groups, and a distinct set costs
    // the server less than a sort of the month's lines.
    return QStringLiteral("select distinct %1, %2 as bz, %3 as ys, %4 as ss, %5 as yh_je, %6 as yfk_je, %3 - %4 - %5 - %6 as qkje"
                          " from StockChange inner join %7 on StockChange.id = %7.id where %8")
        .arg(lineKey(), bz, d, p, yh, yfk, h, where);
}

} // namespace

QStringList kindItems()
{
    return {QStringLiteral("所有单据"), QStringLiteral("进货单"), QStringLiteral("进货退货单"), QStringLiteral("销售单"),
            QStringLiteral("销售退货单"), QStringLiteral("调拔单"), QStringLiteral("报损单"), QStringLiteral("报溢单"),
            QStringLiteral("拆分单"), QStringLiteral("捆绑单")};
}

QList<int> kindsOf(int item)
{
    static const QList<QList<int>> kinds = {{}, {2}, {3}, {4}, {5}, {7, 8}, {9}, {10}, {11, 12}, {13, 14}};
    return item > 0 && item < kinds.size() ? kinds[item] : QList<int>{};
}

QString documentsSql(const HistoryFilter& f)
{
    const QString where = lineConditions(f);
    const QString stock = QStringLiteral("select %1, StockChange.bz as bz, sum(Dj * abs(Sl)) as ys, sum(Dj * abs(Sl)) as ss,"
                                         " 0 as yh_je, 0 as yfk_je, 0 as qkje from StockChange"
                                         " where StockChange.Zt >= 7 and StockChange.Zt <= 14 and %2 group by %1, StockChange.bz")
                              .arg(lineKey(), where);
    QString sql = QStringLiteral("select id, Zt as zt, Ztsm as ztsm, Date_Time, U_Name, W_Name, DW_Name, Personnel_Name,"
                                 " Settlement, bz, ys, ss, yh_je, yfk_je, qkje from (")
                + headSide("PJ_CK", "YS_je", "SS_je", where) + QStringLiteral(" union all ")
                + headSide("PJ_RK", "YF_je", "SF_je", where) + QStringLiteral(" union all ") + stock + QStringLiteral(") a");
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
    case 2: return Preview::Receipt;
    case 3: return Preview::PurchaseReturn;
    case 4: return Preview::Sale;
    case 5: return Preview::SaleReturn;
    case 7:
    case 8: return Preview::Transfer;
    case 9: return Preview::Loss;
    case 10: return Preview::Overage;
    default: return Preview::None;
    }
}

} // namespace qm::reports::history
