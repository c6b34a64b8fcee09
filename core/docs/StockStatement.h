#pragma once
// The stock movement statement ("进销存变动情况"): per product and period the opening stock,
// every kind of receipt and issue with quantity and value, and the closing stock. The ledger
// keeps one signed row per document line and Stock only today's quantity and cost, so the
// closing stock is worked back from today's stock and the movements after the period, the opening
// stock from the closing stock and the movements in it.
#include <QDate>
#include <QString>

namespace qm {

class DataSet;

// The statement's criteria.
struct TStockBD {
    QString rq1;    // first day, "yyyy-mm-dd"
    QString rq2;    // last day, "yyyy-mm-dd"
    QString ckmc;   // warehouse name; empty for all
    QString spmc;   // search text for goods; empty for all
    QString splx;   // goods types: "," followed by the quoted category codes; empty for all
};

// One row per product of source (P_ID, p_name, P_Unit) in cds, which is recreated empty from
// its own field definitions: spid, spmc, dw set, every number and flag 0.
void Load_StockData(DataSet& source, DataSet& cds);

// Fills cds (the caller's layout with the fields spid, spmc, dw, qcsl/qcje ... qmsl/qmje) with
// the statement: four queries whatever the number of products. False when a query failed (its
// message shown; the rows keep what they had reached) or splx is not a list of literals.
// Kinds 6 and 15 (repair use, lending) count as issued and 16 (lent goods returned) as
// received, under wxsl/wxje, jhsl/jhje and hhsl/hhje when the layout has them and in the totals
// always; every row after the period counts back from today's stock, also one dated after
// today. Goods not kept in stock (Kc_SP 1) show their movements with opening and closing 0.
bool Load_StockBD(DataSet& cds, const TStockBD& StockBD);

}   // namespace qm
