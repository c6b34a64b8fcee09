#pragma once
// The business history's statement, without widgets: every stock-moving document of a period,
// one row a document and movement kind. The sales side (lines of a PJ_CK head), the purchase
// side (of a PJ_RK head) with the head's amounts, and the stock documents (kinds 7 to 14)
// valued at Σ Dj × |Sl|, in one union; the filters act on the lines, the kind box on the union.
#include "backoffice/reports/ReportQuery.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::reports::history {

// "单据类型：" in its order and the kinds each item lists; item 0 lists every kind.
QStringList kindItems();
QList<int> kindsOf(int item);

struct HistoryFilter {
    ReportFilter bar;   // period, partner, number or invoice text, warehouse, employee
    int kindItem = 0;
    QString branchId;   // "" : every branch
};

QString documentsSql(const HistoryFilter& f);

// The preview a row of kind zt opens; the others open nothing.
enum class Preview { None, Receipt, PurchaseReturn, Sale, SaleReturn, Transfer, Loss, Overage };
Preview previewOf(int zt);

}   // namespace qm::reports::history
