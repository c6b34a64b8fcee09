// Stocktake methods on the posting engine's stocktake step.
#include "server/app/StocktakeHandlers.h"
#include "server/app/PostingHandlers.h"
#include "server/posting/Stocktake.h"

namespace qm::server {

namespace {

// The open save: the whole count list (v1), then its header (v2).
int updateKcpdTemp(CallContext& c, const posting::Operator& op)
{
    const QString listWhat = QStringLiteral("盘点商品");
    const QString headWhat = QStringLiteral("盘点单表头");
    posting::PacketReader list(qm::PacketContent{}), head(qm::PacketContent{});
    QString error;
    // The checks run left to right and stop at the first that fails, so one refusal with one error
    // text serves them all. Both packets have their columns confirmed here, before the code below
    // reads a cell by name.
    if (!readPacket(c, "v1", listWhat, &list, &error) || !readPacket(c, "v2", headWhat, &head, &error)
        || !head.requireOneRow(headWhat, &error)
        || !head.require({"w_name", "Personnel_Name", "pd_id", "PDZT"}, headWhat, &error)
        || !list.require({"spid", "kcsl", "dj", "pdsl", "ch", "zt"}, listWhat, &error))
        return c.refuse(error);
    // An open count carries state 0; a header with PDZT 1, say, is refused before a line is read
    // or anything is stored.
    if (head.integer(0, "PDZT") != 0) return c.refuse(QStringLiteral("未完成的盘点单状态必须为 0！"));
    posting::StocktakeHead h;
    h.number = head.text(0, "pd_id");
    h.warehouse = head.text(0, "w_name");
    h.employee = head.text(0, "Personnel_Name");
    std::vector<posting::StocktakeLine> lines;
    lines.reserve(size_t(list.rows()));
    for (int i = 0; i < list.rows(); ++i) {
        posting::StocktakeLine l;
        l.goodsId = list.text(i, "spid");
        l.serial = list.text(i, "ch");
        l.recorded = list.number(i, "kcsl");
        l.counted = list.number(i, "pdsl");
        // A dj that cannot be read as money refuses the whole save. Nothing is half stored,
        // because the engine is called only after the loop has taken every row.
        if (!list.money(i, QStringLiteral("dj"), listWhat, &l.value, &error)) return c.refuse(error);
        // An open count may hold goods not yet counted, so the flag comes from the row's zt; the
        // post below sets it for every line instead.
        l.countedFlag = list.value(i, "zt").toBool();
        lines.push_back(l);
    }
    if (!posting::saveOpenStocktake(*c.db, op, h, lines, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// The post: the stocktake lines (v1), then the document header (v2) whose old_id is the
// stocktake's number, so that its open rows are closed.
int saveKcPd(CallContext& c, const posting::Operator& op)
{
    const QString linesWhat = QStringLiteral("盘点明细");
    const QString headWhat = QStringLiteral("单据表头");
    posting::PacketReader list(qm::PacketContent{}), head(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v1", linesWhat, &list, &error) || !readPacket(c, "v2", headWhat, &head, &error)
        || !head.requireOneRow(headWhat, &error) || !head.require({"rq", "ckmc", "ygmc", "old_id"}, headWhat, &error)
        || !list.require({"P_ID", "kcsl", "dj", "pdsl", "ch", "kccb"}, linesWhat, &error))
        return c.refuse(error);
    posting::StocktakeHead h;
    h.number = head.text(0, "old_id");
    h.date = head.text(0, "rq");
    h.warehouse = head.text(0, "ckmc");
    h.employee = head.text(0, "ygmc");
    std::vector<posting::StocktakeLine> lines;
    lines.reserve(size_t(list.rows()));
    for (int i = 0; i < list.rows(); ++i) {
        posting::StocktakeLine l;
        l.goodsId = list.text(i, "P_ID");
        l.serial = list.text(i, "ch");
        l.recorded = list.number(i, "kcsl");
        l.counted = list.number(i, "pdsl");
        // Here the packet brings two amounts a line, dj as the value and kccb as the cost; either
        // one unreadable refuses the post before the engine is called.
        if (!list.money(i, QStringLiteral("dj"), linesWhat, &l.value, &error)
            || !list.money(i, QStringLiteral("kccb"), linesWhat, &l.cost, &error))
            return c.refuse(error);
        // Every posted line stands as counted, so a zero is a real result: kcsl 5 with pdsl 0 goes
        // to the engine as recorded 5, counted 0, not as a line left out.
        l.countedFlag = true;
        lines.push_back(l);
    }
    posting::StocktakeResult result;
    if (!posting::postStocktake(*c.db, op, h, lines, &result, &error)) return c.refuse(error);
    // The caller gets back the stocktake's number, filled from old_id above, and only once the
    // post has succeeded.
    c.set("djid", rpc::Variant(qm::Value(h.number)));
    c.setReply(QString());
    return 0;
}

}   // namespace

void registerStocktakeHandlers(MethodDispatcher& d)
{
    // Both handlers need a posting::Operator beside the call, so they are registered through
    // registerPostingMethod and not as plain handlers.
    registerPostingMethod(d, "Update_Kcpd_Temp", updateKcpdTemp);
    registerPostingMethod(d, "Save_KcPd", saveKcPd);
}

}   // namespace qm::server
