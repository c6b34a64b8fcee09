#pragma once
// The partners' document sums: one row per partner of the sales-side heads (PJ_CK, by C_id and
// C_Name) and of the purchase-side heads (PJ_RK, by Provide_id and Provide_Name), kept by the
// heads' own triggers, so that the receivables and payables statistics over every date read a
// row a partner instead of every document.
//
// CustomerDocSum / SupplierDocSum: key `nid` (1 when the partner code is NULL, + 2 when the
// name is), `kid` and `kname` (the code and name, '' for NULL, compared as the heads' columns
// do); `pid` and `pname` the code and name as the heads hold them; `n` documents; `due`, `paid`,
// `yh`, `yfk` Σ of the due, paid, discount and prepayment deducted; `qk` Σ of what each document
// still owes when it owes (its due less the other three, above 0). The sums are whole
// ten-thousandths added as integers, so that they stay what the heads' exact sum() gives; a
// missing amount adds 0.
#include "server/schema/LedgerSummaries.h"

namespace qm::schema {

// Creates the tables when missing, (re)creates their triggers and fills them from the heads.
bool buildHeadSummaries(sql::Database& db, QString* error);

// The two summaries, as the ledger's (for the invariant and the rebuild).
std::vector<SummaryTable> headSummaries();

// The summary table of a side's heads ("PJ_CK" or "PJ_RK").
QString headSummaryOf(const QString& head);

}   // namespace qm::schema
