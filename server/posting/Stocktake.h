#pragma once
// Stocktakes: the open count kept on the server, and the post that books the differences as
// one loss and one overage document. A stocktake counts its warehouse as it stood when it
// was made: every line carries that moment's quantity and value, and the post books
// counted − recorded against them, so movements posted since stay in effect.
#include "server/posting/Posting.h"
#include <vector>

namespace qm::posting {

struct StocktakeHead {
    QString number;   // PD… of the client (pd_id / old_id)
    QString warehouse;
    QString employee;
    QString date;      // rq of the post
    QString chainId;   // the branch of an open save
};

struct StocktakeLine {
    QString goodsId;
    QString serial;
    double recorded = 0;        // kcsl
    double counted = 0;         // pdsl
    qm::Currency value;         // dj
    qm::Currency cost;          // kccb (history row's Part_CB)
    bool countedFlag = false;   // zt
};

// Replaces the open rows of the stocktake by the lines; the first save's time stays. Refuses
// a number open for another warehouse or already posted, an empty list, unknown goods or
// warehouse, a serial counted other than 0 or 1. No stock is touched.
bool saveOpenStocktake(sql::Database& db, const Operator& op, const StocktakeHead& head,
                       const std::vector<StocktakeLine>& lines, QString* error);

struct StocktakeResult {
    QString lossNumber;      // empty when nothing was short
    QString overageNumber;   // empty when nothing was over
};

// Books the differences dated head.date (loss kind 9, overage kind 10, each numbered PD…,
// InvoiceNO "库存盘点"), then the open rows give way to history rows (PDZT 1) of the lines.
// A serial counted 0 is lost only while still in the warehouse; a loss above the present
// stock is refused naming the goods.
bool postStocktake(sql::Database& db, const Operator& op, const StocktakeHead& head,
                   const std::vector<StocktakeLine>& lines, StocktakeResult* result, QString* error);

}   // namespace qm::posting
