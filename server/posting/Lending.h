#pragma once
// Goods lent to customers and how a loan ends: the lending (JC, kind 15 out of the warehouse,
// no money), the return of lent goods (HC, kind 16 back in at the lending row's cost) and lent
// goods turned into a sale (CK, kind 4 on the units that already left with the lending).
#include "server/posting/Documents.h"

namespace qm::posting {

// A lending: every line out of head.warehouse through the lots; the rows keep T_SL = what is
// still out. No head row, no money; a line's bh is ignored.
bool postLending(sql::Database& db, const Operator& op, const DocumentHead& head,
                 const std::vector<DocumentLine>& lines, PostResult* result, QString* error);

// Each line names in settlesRow (bh) an open lending row of head.partnerId with the same goods
// and serial, whose T_SL covers it (lines naming one row summed); refused otherwise, naming the
// row and its document, nothing written.
bool checkLentRows(sql::Database& db, const DocumentHead& head, const std::vector<DocumentLine>& lines, QString* error);

// The lent units come back into head.warehouse; each lending row's T_SL falls.
bool postLendingReturn(sql::Database& db, const Operator& op, const DocumentHead& head,
                       const std::vector<DocumentLine>& lines, PostResult* result, QString* error);

// A sale (PJ_CK Dj_zt 1, sm "借货转销售") whose lines take over the lent units: no stock or lot
// moves a second time, Stock.xssl grows, the sale rows stay returnable, the lending rows' T_SL
// falls, the money and the customer's balance as a sale's. Undone, the units are lent again.
bool postLendToSale(sql::Database& db, const Operator& op, const DocumentHead& head,
                    const std::vector<DocumentLine>& lines, PostResult* result, QString* error);

}   // namespace qm::posting
