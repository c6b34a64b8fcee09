// Stock methods: the average-cost change, bundling and splitting.
#include "server/app/StockHandlers.h"
#include "server/app/PostingHandlers.h"
#include "server/posting/Assembly.h"
#include "server/posting/Ledger.h"
#include "platform/sql/SqlDatabase.h"

#include <cmath>

namespace qm::server {

namespace {

// One goods item in one warehouse gets a new average cost. The stock row's own cost is what
// changes and what the log keeps as "before" (the packet's y_cb is what the operator saw,
// logged beside it); the quantity is the stored one, not the packet's. The log row remembers
// the newest ledger row, so that undoing an earlier document treats the change as a later
// touch and takes out its value instead of restoring the cost from before the document.
int updateChangeCb(CallContext& c, const posting::Operator& op)
{
    const QString what = QStringLiteral("调整均价");
    posting::PacketReader p(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v1", what, &p, &error) || !p.requireOneRow(what, &error)
        || !p.require({"p_id", "W_Name", "y_cb", "cb"}, what, &error))
        return c.refuse(error);
    const QString goods = p.text(0, "p_id");
    const QString warehouse = p.text(0, "W_Name");
    const double cost = p.number(0, "cb");
    if (p.isNull(0, "cb") || !std::isfinite(cost)) return c.refuse(QStringLiteral("请输入新的成本均价！"));
    if (cost < 0) return c.refuse(QStringLiteral("成本均价不能为负数！"));
    const qm::Currency newCost = qm::Currency::fromDouble(cost);

    const sql::Result s = c.db->queryNative(
        QStringLiteral("select id, Part_SL, Part_CB from Stock where P_ID = ?1 and W_Name = ?2 order by id limit 1"),
        {goods, warehouse});
    if (!s.ok) return c.refuse(s.error);
    if (s.packet.rows.empty())
        return c.refuse(QStringLiteral("商品 %1 在仓库 %2 没有库存记录！").arg(goods, warehouse));
    const qint64 stockId = s.packet.rows[0][0].toInt();
    const double quantity = s.packet.rows[0][1].toDouble();
    const qm::Currency oldCost = s.packet.rows[0][2].toCurrency();
    const qm::Currency valueChange = qm::Currency::fromDouble((newCost - oldCost).toDouble() * quantity);

    const sql::Result newest = c.db->queryNative(QStringLiteral("select ifnull(max(auto_id), 0) from StockChange"));
    if (!newest.ok) return c.refuse(newest.error);
    const QString now = posting::nowText();
    sql::Result r = c.db->execNative(QStringLiteral("update Stock set Part_CB = ?1 where id = ?2"), {newCost, stockId});
    if (r.ok)
        r = c.db->execNative(
            QStringLiteral("insert into CbChange (Date_Time, U_Name, P_ID, W_Name, Cb_Old, y_cb, Cb, Part_SL, Bd_je, Ledger_ID) "
                           "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
            {now, op.name, goods, warehouse, oldCost, qm::Currency::fromDouble(p.number(0, "y_cb")), newCost, quantity,
             valueChange, newest.packet.rows[0][0].toInt()});
    if (r.ok)
        r = c.db->execNative(QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
                             {now, op.name,
                              QStringLiteral("调整均价：%1，仓库：%2，%3 → %4")
                                  .arg(goods, warehouse, oldCost.toString(), newCost.toString())});
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// Lines (v1, the bundle line packet), then the header (v2): the product, its quantity and
// warehouse; each line a component or result with its coefficient, total and warehouse. No
// number comes back: the rows carry it.
PostingHandler assembly(posting::AssemblyKind kind)
{
    return [kind](CallContext& c, const posting::Operator& op) {
        posting::PacketReader linesPacket(qm::PacketContent{}), headPacket(qm::PacketContent{});
        QString error;
        const QString linesWhat = QStringLiteral("单据明细");
        const QString headWhat = QStringLiteral("单据表头");
        if (!readPacket(c, "v1", linesWhat, &linesPacket, &error) || !readPacket(c, "v2", headWhat, &headPacket, &error)
            || !headPacket.requireOneRow(headWhat, &error)
            || !headPacket.require({"rq", "ckmc", "ygmc", "bz", "p_id", "sl", "Save_zt"}, headWhat, &error)
            || !linesPacket.require({"P_ID", "sl", "zsl", "ckmc", "dj", "bz"}, linesWhat, &error))
            return c.refuse(error);
        posting::AssemblyHead head;
        head.kind = kind;
        head.date = headPacket.text(0, "rq");
        head.warehouse = headPacket.text(0, "ckmc");
        head.employee = headPacket.text(0, "ygmc");
        head.remark = headPacket.text(0, "bz");
        head.product = headPacket.text(0, "p_id");
        head.quantity = headPacket.number(0, "sl");
        head.saveRecipe = headPacket.value(0, "Save_zt").toBool();
        std::vector<posting::AssemblyLine> lines;
        for (int i = 0; i < linesPacket.rows(); ++i)
            lines.push_back({linesPacket.text(i, "P_ID"), linesPacket.text(i, "ckmc"), linesPacket.number(i, "sl"),
                             linesPacket.number(i, "zsl"), qm::Currency::fromDouble(linesPacket.number(i, "dj")),
                             linesPacket.text(i, "bz")});
        QString number;
        if (!posting::postAssembly(*c.db, op, head, lines, &number, &error)) return c.refuse(error);
        c.setReply(QString());
        return 0;
    };
}

} // namespace

void registerStockHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Update_ChangeCB", updateChangeCb);
    registerPostingMethod(d, "Update_KbSp", assembly(posting::AssemblyKind::Bundle));
    registerPostingMethod(d, "Update_CfSp", assembly(posting::AssemblyKind::Split));
}

} // namespace qm::server
