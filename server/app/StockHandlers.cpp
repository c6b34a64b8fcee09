// Stock methods: the average-cost change, bundling and splitting.
#include "server/app/StockHandlers.h"
#include "server/app/PostingHandlers.h"
#include "server/posting/Assembly.h"
#include "server/posting/Ledger.h"
#include "platform/sql/SqlDatabase.h"

#include <cmath>

namespace qm::server {

namespace {

// One goods item in one warehouse gets a new average cost, through the engine; the quantity is
// the stored one, not the packet's, and the packet's y_cb is what the operator saw.
int updateChangeCb(CallContext& c, const posting::Operator& op)
{
    const QString what = QStringLiteral("调整均价");
    posting::PacketReader p(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v1", what, &p, &error) || !p.requireOneRow(what, &error)
        || !p.require({"p_id", "W_Name", "y_cb", "cb"}, what, &error))
        return c.refuse(error);
    const std::optional<qm::Currency> cost = p.money(0, QStringLiteral("cb"));
    if (p.isNull(0, "cb") || !cost) return c.refuse(QStringLiteral("请输入新的成本均价！"));
    if (*cost < qm::Currency()) return c.refuse(QStringLiteral("成本均价不能为负数！"));
    qm::Currency seen;
    if (!p.money(0, QStringLiteral("y_cb"), what, &seen, &error)
        || !posting::changeAverageCost(*c.db, op, p.text(0, "p_id"), p.text(0, "W_Name"), *cost, seen, &error))
        return c.refuse(error);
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
        for (int i = 0; i < linesPacket.rows(); ++i) {
            qm::Currency price;
            if (!linesPacket.money(i, QStringLiteral("dj"), linesWhat, &price, &error)) return c.refuse(error);
            lines.push_back({linesPacket.text(i, "P_ID"), linesPacket.text(i, "ckmc"), linesPacket.number(i, "sl"),
                             linesPacket.number(i, "zsl"), price, linesPacket.text(i, "bz")});
        }
        QString number;
        if (!posting::postAssembly(*c.db, op, head, lines, &number, &error)) return c.refuse(error);
        c.setReply(QString());
        return 0;
    };
}

}   // namespace

void registerStockHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Update_ChangeCB", updateChangeCb);
    registerPostingMethod(d, "Update_KbSp", assembly(posting::AssemblyKind::Bundle));
    registerPostingMethod(d, "Update_CfSp", assembly(posting::AssemblyKind::Split));
}

}   // namespace qm::server
