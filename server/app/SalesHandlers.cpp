// Sales orders (TempSheet kind 44) and the order save both sides share.
#include "server/app/OrderHandlers.h"
#include "server/posting/Ledger.h"

namespace qm::server {

using posting::PacketReader;

namespace {

// The customer id and name come from the columns Ghs_id and Ghs_Name whichever side the order is
// for; the OrderKind passed along decides which table the id is looked up in. replaces holds the
// number of the order being changed and is empty for a new one.
struct OrderHead {
    QString customerId, customerName, date, warehouse, employee, settlement, remark, delivery, replaces;
    qm::Currency deposit;
};

// The required columns are tested before any is read, so a missing one refuses the header as a
// whole. The deposit is read last because it is the one field here whose reading can fail by
// itself, and its result becomes the function's.
bool orderHead(const PacketReader& p, OrderHead* h, QString* error)
{
    const QString what = QStringLiteral("订单表头");
    if (!p.requireOneRow(what, error)
        || !p.require({"Ghs_id", "Ghs_Name", "rq", "ckmc", "ygmc", "fkfs", "bz", "old_id", "JhRQ", "yfje"}, what,
                      error))
        return false;
    h->customerId = p.text(0, "Ghs_id");
    h->customerName = p.text(0, "Ghs_Name");
    h->date = p.text(0, "rq");
    h->warehouse = p.text(0, "ckmc");
    h->employee = p.text(0, "ygmc");
    h->settlement = p.text(0, "fkfs");
    h->remark = p.text(0, "bz");
    h->replaces = p.text(0, "old_id");
    h->delivery = p.text(0, "JhRQ");
    return p.money(0, QStringLiteral("yfje"), what, &h->deposit, error);
}

struct OrderLine {
    posting::Goods goods;
    QString unit, serial, colour, config, remark;
    qm::Currency price;
    double quantity = 0, discount = 1;
};

// Lines are appended to *out as they pass, so after a failure it may hold the earlier ones;
// saveOrder then drops the whole order. Only P_ID, sl and dj must be there.
bool orderLines(sql::Database& db, const PacketReader& p, const OrderKind& kind, std::vector<OrderLine>* out,
                QString* error)
{
    const QString what = QStringLiteral("订单明细");
    if (!p.require({"P_ID", "sl", "dj"}, what, error)) return false;
    if (p.rows() == 0) return posting::fail(error, QStringLiteral("单据中没有商品！"));
    for (int i = 0; i < p.rows(); ++i) {
        // The goods record must exist for each line: it supplies the barcode that is stored and
        // the unit when the packet gives none. One unknown id refuses the order.
        const std::optional<posting::Goods> g = posting::findGoods(db, p.text(i, "P_ID"), error);
        if (!g) return false;
        OrderLine l;
        l.goods = *g;
        l.unit = p.has("T_P_Unit") ? p.text(i, "T_P_Unit") : QString();
        if (l.unit.isEmpty()) l.unit = g->unit;
        l.serial = p.text(i, "ch");
        l.colour = p.text(i, "ys");
        l.config = p.text(i, "pz");
        l.remark = p.text(i, "bz");
        if (!p.money(i, QStringLiteral("dj"), what, &l.price, error)) return false;
        l.quantity = p.number(i, "sl");
        // A missing or null dzl means 1.0. An explicit 0 is not taken as missing and is refused
        // below.
        l.discount = p.has("dzl") && !p.isNull(i, "dzl") ? p.number(i, "dzl") : 1.0;
        // A line of 0 is kept: the order records it, a sale made from it leaves it out.
        if (l.quantity < 0) return posting::fail(error, QStringLiteral("商品 %1 的数量不能为负数！").arg(g->id));
        if (l.price < qm::Currency())
            return posting::fail(error, QStringLiteral("商品 %1 的单价不能为负数！").arg(g->id));
        if (l.discount <= 0) return posting::fail(error, QStringLiteral("商品 %1 的折扣率必须大于0！").arg(g->id));
        // Whether serial numbers may stand on an order depends on the kind; the sales kind
        // registered below allows them.
        if (!kind.serials && !l.serial.isEmpty())
            return posting::fail(error, QStringLiteral("订单中的商品 %1 不能带序列号！").arg(g->id));
        out->push_back(l);
    }
    return true;
}

// A payment method is needed only with a deposit: with no method a deposit of 0 passes and one of
// 50 is refused. A method that is named must exist in Settlement even when the deposit is 0.
bool checkOrderHead(sql::Database& db, const OrderHead& h, const OrderKind& kind, QString* error)
{
    if (h.date.isEmpty()) return posting::fail(error, QStringLiteral("单据日期不能为空！"));
    if (!posting::warehouseExists(db, h.warehouse, error)) return false;
    qint64 n = 0;
    // The kind brings its own count query, so the same check serves each kind's table of partners.
    // n is used again for the payment method below.
    if (!posting::countRows(db, kind.partnerSql, {h.customerId}, &n, error)) return false;
    if (n == 0) return posting::fail(error, kind.partnerMissing.arg(h.customerId));
    if (h.deposit < qm::Currency()) return posting::fail(error, QStringLiteral("预付订金不能为负数！"));
    if (h.settlement.isEmpty()) {
        if (h.deposit != qm::Currency()) return posting::fail(error, QStringLiteral("请选择付款方式！"));
        return true;
    }
    if (!posting::countRows(db, QStringLiteral("select count(*) from Settlement where Settlement = ?1"), {h.settlement},
                            &n, error))
        return false;
    if (n == 0) return posting::fail(error, QStringLiteral("付款方式 %1 不存在！").arg(h.settlement));
    return true;
}

// A changed order keeps its number; its old rows go. One already posted stays as it was.
bool orderNumber(sql::Database& db, const OrderHead& h, const OrderKind& kind, QString* number, QString* error)
{
    if (h.replaces.isEmpty()) return posting::nextNumber(db, kind.prefix, number, error);
    // An order is one row for each line, and saveOrder writes the same zt to all of them and
    // SaveZT as 0, so one row is enough to judge the order. A null SaveZT counts as 0, which is
    // still open.
    const sql::Result r = db.queryNative(
        QStringLiteral("select zt, ifnull(SaveZT, 0) from TempSheet where id = ?1 limit 1"), {h.replaces});
    if (!r.ok) return posting::fail(error, r.error);
    if (r.packet.rows.empty()) return posting::fail(error, QStringLiteral("订单 %1 不存在！").arg(h.replaces));
    // TempSheet holds other kinds of document too; without this test a save could replace one of
    // those by its number.
    if (r.packet.rows[0][0].toInt() != kind.zt) return posting::fail(error, kind.otherKind.arg(h.replaces));
    if (r.packet.rows[0][1].toInt() != 0) return posting::fail(error, kind.closed);
    // Deleting by id takes all the old lines at once, so the changed order may have fewer or more
    // lines than before.
    const sql::Result d = db.execNative(QStringLiteral("delete from TempSheet where id = ?1"), {h.replaces});
    if (!d.ok) return posting::fail(error, d.error);
    *number = h.replaces;
    return true;
}

}   // namespace

// Everything that differs between the two sides comes in through kind. Nothing is written until
// both packets have been read and checked.
int saveOrder(CallContext& c, const posting::Operator& op, const OrderKind& kind)
{
    PacketReader linesPacket(qm::PacketContent{}), headPacket(qm::PacketContent{});
    QString error;
    OrderHead head;
    std::vector<OrderLine> lines;
    // The chain stops at the first failure, so error holds the text of that one. The header is
    // checked before the lines, which need a goods lookup each.
    if (!readPacket(c, "v1", QStringLiteral("订单明细"), &linesPacket, &error)
        || !readPacket(c, "v2", QStringLiteral("订单表头"), &headPacket, &error)
        || !orderHead(headPacket, &head, &error) || !checkOrderHead(*c.db, head, kind, &error)
        || !orderLines(*c.db, linesPacket, kind, &lines, &error))
        return c.refuse(error);
    QString number;
    // This comes after the checks because it already changes data for a replaced order: its old
    // rows are deleted here. The inserts below then write the new ones under the same number.
    if (!orderNumber(*c.db, head, kind, &number, &error)) return c.refuse(error);
    // Taken once, so all rows of the order carry the same time.
    const QString now = posting::nowText();
    // There is no separate header row: each line repeats the header, the deposit included. An
    // order of three lines with a deposit of 100 has 100 in yfje three times, so reading the
    // deposit means taking one row, not the sum. orderLines refuses an empty order, so at least
    // one row is written.
    for (const OrderLine& l : lines) {
        const sql::Result r = c.db->execNative(
            QStringLiteral(
                "insert into TempSheet (id, zt, Date_Time, Provide_id, Provide_Name, W_Name, Personnel_Name, "
                "Settlement, U_Name, JhRQ, yfje, dj_bz, Temp_DateTime, SaveZT, P_ID, T_P_Unit, T_P_Tm, dj, sl, "
                "dzl, ch, ys, pz, bz) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, ?14, "
                "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)"),
            {number,        kind.zt,         head.date, head.customerId, head.customerName, head.warehouse,
             head.employee, head.settlement, op.name,   head.delivery,   head.deposit,      head.remark,
             now,           l.goods.id,      l.unit,    l.goods.barcode, l.price,           l.quantity,
             l.discount,    l.serial,        l.colour,  l.config,        l.remark});
        if (!r.ok) return c.refuse(r.error);
    }
    c.set("djid", rpc::Variant(qm::Value(number)));
    c.setReply(QString());
    return 0;
}

void registerSalesHandlers(MethodDispatcher& d)
{
    // Static, because the handler below uses it without a capture and runs long after this
    // function has returned. The initialisers follow the field order of OrderKind: 44 is stored in
    // zt, XD goes to nextNumber as the prefix, and the final true allows serial numbers.
    static const OrderKind sales{44,
                                 QStringLiteral("XD"),
                                 QStringLiteral("select count(*) from CustomerBasic where C_ID = ?1"),
                                 QStringLiteral("客户 %1 不存在！"),
                                 QStringLiteral("单据 %1 不是销售订单！"),
                                 QStringLiteral("该订单已经销售，不能再修改了！"),
                                 true};
    registerPostingMethod(d, "Save_Xsdd",
                          [](CallContext& c, const posting::Operator& op) { return saveOrder(c, op, sales); });
}

}   // namespace qm::server
