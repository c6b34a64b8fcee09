#pragma once
// The business report "营业报表" without widgets: the day and month summaries (the ledger, the
// sales-side heads, the top-ups and the settled repairs summed by period), the breakdown of
// one period, the owner's SMS text and the statement that keeps the owner's phone list.
//
// Receipt heads (Dj_zt 3) take no part in the summary on either tab: a receipt or an opening
// debt is money collected, not a sale, and counting it would raise the sales, the debt and
// the profit of the month it falls in. The breakdown's payment row counts heads of every kind.
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace qm::reports::business {

enum class Period { Day, Month };

struct BusinessFilter {
    Period period = Period::Day;
    QString from, to;             // "yyyy-mm-dd" (day) or "yyyy-mm" (month), both included
    QStringList warehouseItems;   // "所有仓库" first, then the operator's warehouses
    int warehouseIndex = 0;
    QString branch;        // the branch id; "" : every branch
    bool repairs = true;   // the account set keeps repair orders (Wxjl)
};

// The takings of sales-side heads: what was paid in cash, by bank card, voucher, Alipay,
// WeChat, 扫呗 and other means. Stored-value card and points are left out: the card was paid
// for when it was topped up (the top-up is takings then), and points bring no money in. The
// business report and the shift summary both sum this, and the sheet's formula says it.
QString takingsSql();

// The characters of a date column that make the period key: 10 for a day, 7 for a month.
int keyLength(Period period);

// rq and the thirteen amounts, one row a period that had anything.
QString summarySql(const BusinessFilter& f);
// The summary's declared fields (CDS_Rb, CDS_Yb): rq and the amounts as money.
QList<FieldDef> summaryFields();
// The server's rows into the re-declared summary, in the order they came.
void foldSummary(const DataSet& rows, DataSet& summary);

// The eleven rows of one period's breakdown, numbered n 1..11 and ordered by it.
QString breakdownSql(const BusinessFilter& f, const QString& key);

struct Breakdown {
    // 期初建账, 进货入库, 采购退货, 调拨入库, 报溢入库, 销售出库, 销售退货, 调拨出库, 报损出库:
    // as the sheet shows them (the returns turned positive).
    std::array<Currency, 9> stock{};
    // 现金, 储值卡, 银行卡, 代金券, 积分, 支付宝, 微信, 扫呗, 其它.
    std::array<Currency, 9> payments{};
    Currency topUps;
};
// nullopt when the rows are not the eleven of breakdownSql.
std::optional<Breakdown> readBreakdown(const DataSet& rows);

// "(营业日报表)日期:2024-01-05入库金额:100..." from the summary's current row.
QString ownerSmsText(Period period, const DataSet& summary);
// The owner's phone list as one text: the memo's lines joined by line breaks, trimmed.
QString phoneListText(const QString& memoText);
QString phoneListSql(const QString& memoText);

// The log's remark of every owner SMS.
inline const QString kOwnerSmsKind = QStringLiteral("给老板发短信");

}   // namespace qm::reports::business
