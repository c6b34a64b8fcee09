// The latest price of goods for a partner, from the stored documents' ledger lines.
#include "server/app/MethodDispatcher.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::server {

namespace {

// zt 1 (the sales side, all the programs ask): what the customer was last sold the goods at,
// from the sale lines. A line taken back by an exchange carries a negative quantity and is
// no price the customer paid. Another side has no earlier price here.
int getZjsj(CallContext& c)
{
    constexpr int kSaleLine = 4;
    qm::Currency price;
    if (c.integer("zt") == 1) {
        const qm::sql::Result r = c.db->queryNative(
            QStringLiteral("select Dj from StockChange where P_ID = ?1 and DW_ID = ?2 and Zt = ?3 and Sl > 0 "
                           "order by Date_Time desc, auto_id desc limit 1"),
            {c.text("P_id"), c.text("C_id"), qm::Value(kSaleLine)});
        if (!r.ok) return c.refuse(r.error);
        if (!r.packet.rows.empty()) price = r.packet.rows[0][0].toCurrency();
    }
    c.set("zjsj", rpc::Variant(qm::Value(price)));
    c.setReply(QString());
    return 0;
}

}   // namespace

void registerPriceHandlers(MethodDispatcher& d) { d.registerHandler("Get_Zjsj", getZjsj); }

}   // namespace qm::server
