// Reversal (反结账) and deletion of a posted document: one routine.
#include "server/posting/Documents.h"
#include "server/posting/Ledger.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {


struct Posted {
    QString number;
    bool customer = true;
    bool hasHead = false;
    int djZt = 0;
    int tempKind = 0;          // the temporary document it becomes again; 0 none
    QString partnerId, partnerName, date, warehouse, employee, settlement, remark, source, order, returnOf;
    qm::Currency due;
};

struct Row {
    qint64 id;
    int zt;
    QString goods, warehouse, serial, unit, colour, config, remark;
    double sl, open;
    qm::Currency price, cost, costBefore;
    double discount;
    bool moved;
};


int tempKindOf(const QString& number, bool customer, int djZt)
{
    if (number.startsWith(QLatin1String("CK")) || number.startsWith(QLatin1String("XT"))
        || number.startsWith(QLatin1String("JH")) || number.startsWith(QLatin1String("CT")))
        return customer ? (djZt == 1 ? 4 : 5) : (djZt == 1 ? 2 : 3);
    return 0;
}

bool findPosted(Database& db, const QString& number, Posted* p, QString* error)
{
    p->number = number;
    if (number.startsWith(QLatin1String("LS"))) return fail(error, QStringLiteral("前台销售单不能在这里反结账或删除！"));
    if (number.startsWith(QLatin1String("JB"))) return fail(error, QStringLiteral("供货商价保单不能反结账或删除！"));
    for (bool customer : {true, false}) {
        const Result r = db.queryNative(
            customer ? QStringLiteral("select Dj_zt, C_id, C_Name, Date_Time, W_Name, Personnel_Name, Settlement, bz, "
                                      "ifnull(old_id, ''), ifnull(DD_ID, ''), ifnull(TH_ID, ''), YS_je from PJ_CK where id = ?1")
                     : QStringLiteral("select Dj_zt, Provide_id, Provide_Name, Date_Time, W_Name, Personnel_Name, Settlement, "
                                      "bz, ifnull(old_id, ''), ifnull(DD_ID, ''), ifnull(TH_ID, ''), YF_je from PJ_RK where id = ?1"),
            {number});
        if (!r.ok) return fail(error, r.error);
        if (r.packet.rows.empty()) continue;
        const auto& row = r.packet.rows[0];
        p->hasHead = true;
        p->customer = customer;
        p->djZt = int(row[0].toInt());
        if (p->djZt == 3) return fail(error, QStringLiteral("收款单、付款单和期初建账单不能在这里反结账或删除！"));
        p->partnerId = row[1].toString();
        p->partnerName = row[2].toString();
        p->date = row[3].toString();
        p->warehouse = row[4].toString();
        p->employee = row[5].toString();
        p->settlement = row[6].toString();
        p->remark = row[7].toString();
        p->source = row[8].toString();
        p->order = row[9].toString();
        p->returnOf = row[10].toString();
        p->due = row[11].toCurrency();
        p->tempKind = tempKindOf(number, customer, p->djZt);
        // Posted straight from an order: the temporary document it becomes names that order.
        if (p->order.isEmpty() && !p->source.isEmpty()) {
            qint64 orders = 0;
            if (!countRows(db, QStringLiteral("select count(*) from TempSheet where id = ?1 and zt in (22, 44)"), {p->source},
                           &orders, error))
                return false;
            if (orders) p->order = p->source;
        }
        // A sale of lent units goes back to being lent; it is no temporary sale.
        qint64 lent = 0;
        if (!countRows(db, QStringLiteral("select count(*) from StockTrace t join StockChange s on s.auto_id = t.By_ID "
                                      "join StockChange l on l.auto_id = t.Of_ID where s.id = ?1 and l.Zt = 15"),
                   {number}, &lent, error))
            return false;
        if (lent) p->tempKind = 0;
        return true;
    }
    qint64 n = 0;
    if (!countRows(db, QStringLiteral("select count(*) from StockChange where id = ?1"), {number}, &n, error)) return false;
    if (n == 0) return fail(error, QStringLiteral("单据 %1 不存在！").arg(number));
    if (number.startsWith(QLatin1String("QC"))) return fail(error, QStringLiteral("期初建帐单不能反结账或删除！"));
    return true;
}

bool loadRows(Database& db, const QString& number, std::vector<Row>* rows, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select auto_id, Zt, P_ID, W_Name, ifnull(ch, ''), T_P_Unit, ys, pz, bz, Sl, T_SL, Dj, Cb, "
                       "Cb_Old, dzl, KcBd, DW_ID, DW_Name, Date_Time, Personnel_Name from StockChange where id = ?1 order by auto_id"),
        {number});
    if (!r.ok) return fail(error, r.error);
    for (const auto& v : r.packet.rows)
        rows->push_back({v[0].toInt(), int(v[1].toInt()), v[2].toString(), v[3].toString(), v[4].toString(),
                         v[5].toString(), v[6].toString(), v[7].toString(), v[8].toString(), v[9].toDouble(),
                         v[10].toDouble(), v[11].toCurrency(), v[12].toCurrency(), v[13].toCurrency(), v[14].toDouble(),
                         v[15].toInt() != 0});
    return true;
}

// ---- check ---------------------------------------------------------------------------------

bool checkMoneyUntouched(Database& db, const Posted& p, QString* error)
{
    if (!p.hasHead) return true;
    const QString links = p.customer ? QStringLiteral("KHFk") : QStringLiteral("GhsFk");
    qint64 n = 0;
    if (!countRows(db, QStringLiteral("select count(*) from %1 where FkTo_ID = ?1 and Fk_ID <> ?1 and ifnull(yfk, 0) = 0").arg(links),
               {p.number}, &n, error))
        return false;
    if (n) return fail(error, QStringLiteral("单据 %1 已经有收付款记录，不能反结账或删除！").arg(p.number));
    if (!countRows(db, QStringLiteral("select count(*) from %1 where Fk_ID = ?1 and FkTo_ID <> ?1").arg(links), {p.number}, &n, error))
        return false;
    if (n) return fail(error, QStringLiteral("单据 %1 的预付款已经被使用，不能反结账或删除！").arg(p.number));
    if (!countRows(db, QStringLiteral("select count(*) from %1 where id = ?1 and ifnull(%2, 0) = 1")
                       .arg(p.customer ? QStringLiteral("PJ_CK") : QStringLiteral("PJ_RK"),
                            p.customer ? QStringLiteral("th_zt") : QStringLiteral("TH_Zt")),
               {p.number}, &n, error))
        return false;
    if (n) return fail(error, QStringLiteral("单据 %1 已经有退货，不能反结账或删除！").arg(p.number));
    return true;
}

// A reversal gives every lot its drawing rows took back. A serial lot must then be its goods'
// one unit of that serial in stock: a unit renamed meanwhile, or a file an older tool wrote,
// may have put the serial on another open lot of those goods (or on a second lot the same
// document drew), and reopening it would leave one serial in stock twice.
bool checkSerialsReturnAlone(Database& db, const QString& number, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select lot.P_ID, lot.ch, exists (select 1 from StockChange o where o.P_ID = lot.P_ID and o.ch = lot.ch "
                       "and o.auto_id <> lot.auto_id and o.id <> ?1 and o.T_SL > 0 and o.Zt in (%1)) "
                       "from StockChange b join StockTrace t on t.By_ID = b.auto_id join StockChange lot on lot.auto_id = t.Of_ID "
                       "where b.id = ?1 and lot.id <> ?1 and lot.Zt in (%1) and ifnull(lot.ch, '') <> '' order by b.auto_id")
            .arg(lotKindsList()),
        {number});
    if (!r.ok) return fail(error, r.error);
    QSet<QString> reopened;
    for (const auto& row : r.packet.rows) {
        const QString unit = row[0].toString() + QChar(0) + row[1].toString();
        if (row[2].toInt() != 0 || reopened.contains(unit))
            return fail(error, QStringLiteral("序列号 %1 已经在库存中，不能反结账或删除！").arg(row[1].toString()));
        reopened.insert(unit);
    }
    return true;
}

// An inbound row whose units left: a serial cannot come back; other quantities are re-pointed
// to other open lots of the same goods and warehouse so that the stock those documents drew
// stays accounted for.
// A draw that an undo moved onto another lot: the drawing row then leaves those units at that
// lot's cost.
struct MovedDraw {
    qint64 byRow;
    qint64 lot;
    double quantity;
};

bool freeLots(Database& db, const QString& number, const Row& row, std::vector<MovedDraw>* moved, QString* error)
{
    const Kind* kind = kindOf(row.zt);
    // A sale or lending row that something took back: also when it moved no stock (lent units
    // sold, goods not kept in stock), whose returns point at it all the same.
    if (kind && !kind->inbound && kind->keepsOpen && row.open + kEpsilon < std::abs(row.sl))
        return fail(error, QStringLiteral("单据 %1 的商品 %2 已经有退回，不能反结账或删除！").arg(number, row.goods));
    if (!row.moved || (kind && !kind->inbound)) return true;
    const double drawn = std::abs(row.sl) - row.open;
    if (drawn <= kEpsilon) return true;
    if (!row.serial.isEmpty())
        return fail(error, QStringLiteral("序列号 %1 已经出库，不能反结账或删除！").arg(row.serial));
    const Result traces = db.queryNative(QStringLiteral("select id, By_ID, sl from StockTrace where Of_ID = ?1 order by id"), {row.id});
    if (!traces.ok) return fail(error, traces.error);
    for (const auto& t : traces.packet.rows) {
        double need = t[2].toDouble();
        const Result lots = db.queryNative(
            QStringLiteral("select auto_id, T_SL from StockChange where P_ID = ?1 and W_Name = ?2 and T_SL > 0 and id <> ?3 "
                           "and Zt in (%1) and ifnull(ch, '') = '' order by auto_id").arg(lotKindsList()),
            {row.goods, row.warehouse, number});
        if (!lots.ok) return fail(error, lots.error);
        for (const auto& lot : lots.packet.rows) {
            if (need <= kEpsilon) break;
            const double take = std::min(need, lot[1].toDouble());
            if (!execute(db, QStringLiteral("update StockChange set T_SL = T_SL - ?1 where auto_id = ?2"), {take, lot[0].toInt()}, error)
                || !execute(db, QStringLiteral("insert into StockTrace (By_ID, Of_ID, sl) values (?1, ?2, ?3)"),
                        {t[1].toInt(), lot[0].toInt(), take}, error))
                return false;
            moved->push_back({t[1].toInt(), lot[0].toInt(), take});
            need -= take;
        }
        if (need > kEpsilon)
            return fail(error, QStringLiteral("单据 %1 的商品 %2 已经出库，库存不足，不能反结账或删除！").arg(number, row.goods));
        if (!execute(db, QStringLiteral("delete from StockTrace where id = ?1"), {t[0].toInt()}, error)) return false;
    }
    return execute(db, QStringLiteral("update StockChange set T_SL = ?1 where auto_id = ?2"), {std::abs(row.sl), row.id}, error);
}

// ---- undo ----------------------------------------------------------------------------------

struct Event {
    qint64 ledgerRow = 0;      // the StockChange row, or the newest row when a cost was changed by hand
    qint64 change = 0;         // CB_Change.id of a cost changed by hand; 0 a ledger row
    int zt = 0;
    double quantity = 0;       // stock units, unsigned
    qm::Currency cost;         // Cb, or the value a cost set by hand added (Bd_je)
    QString number;
};

// The cost of the goods there once a row is gone: the rows before it give quantity and value,
// then every later row and cost change is taken again in order. An outbound row leaves at the
// average it now finds; units that were there only thanks to the undone row leave at the lot
// their draw was moved to. So the units left carry what they came in at, the documents' cost
// follows, and the stock's value stays the sum of its rows (nothing is divided and multiplied
// back). Returns the average after the last of them.
bool restateCost(Database& db, const Row& row, const std::vector<MovedDraw>& moved, qm::Currency* cost, QString* error)
{
    const Result before = db.queryNative(
        QStringLiteral("select ifnull(sum(%1 * abs(ifnull(Unit_SL, Sl))), 0), ifnull(sum(%1 * abs(ifnull(Unit_SL, Sl)) * Cb), 0) from StockChange "
                       "where P_ID = ?1 and W_Name = ?2 and KcBd = 1 and auto_id < ?3").arg(directionCase()),
        {row.goods, row.warehouse, row.id});
    const Result changedBefore = db.queryNative(
        QStringLiteral("select ifnull(sum(Bd_je), 0) from CB_Change where P_ID = ?1 and W_Name = ?2 and Ledger_ID < ?3"),
        {row.goods, row.warehouse, row.id});
    const Result later = db.queryNative(
        QStringLiteral("select auto_id, 0, Zt, abs(ifnull(Unit_SL, Sl)), Cb, id from StockChange where P_ID = ?1 and W_Name = ?2 "
                       "and KcBd = 1 and auto_id > ?3 union all "
                       "select Ledger_ID, id, 0, 0, Bd_je, '' from CB_Change where P_ID = ?1 and W_Name = ?2 and Ledger_ID >= ?3 "
                       "order by 1, 2"),
        {row.goods, row.warehouse, row.id});
    for (const Result* r : {&before, &changedBefore, &later})
        if (!r->ok) return fail(error, r->error);
    if (later.packet.rows.empty()) {
        *cost = row.costBefore;
        return true;
    }
    double quantity = before.packet.rows[0][0].toDouble();
    qm::Currency value = qm::Currency::fromDouble(before.packet.rows[0][1].toDouble()) + changedBefore.packet.rows[0][0].toCurrency();
    qm::Currency average = row.costBefore;
    for (const auto& v : later.packet.rows) {
        const Event e{v[0].toInt(), v[1].toInt(), int(v[2].toInt()), v[3].toDouble(), v[4].toCurrency(), v[5].toString()};
        if (e.change) {
            // A cost set by hand added a value to the stock; it keeps it.
            value += e.cost;
            if (quantity > kEpsilon) average = std::max(value / quantity, qm::Currency());
            continue;
        }
        const Kind* kind = kindOf(e.zt);
        if (kind && kind->inbound) {
            if (!execute(db, QStringLiteral("update StockChange set Cb_Old = ?1 where auto_id = ?2"), {average, e.ledgerRow}, error))
                return false;
            const bool hadStock = quantity > kEpsilon;
            quantity += e.quantity;
            value += e.cost * e.quantity;
            if (!hadStock) average = e.cost;
            else if (quantity > kEpsilon) average = std::max(value / quantity, qm::Currency());
            continue;
        }
        double shortMoved = 0;
        qm::Currency shortValue;
        for (const MovedDraw& m : moved) {
            if (m.byRow != e.ledgerRow) continue;
            const Result lot = db.queryNative(QStringLiteral("select Cb from StockChange where auto_id = ?1"), {m.lot});
            if (!lot.ok) return fail(error, lot.error);
            shortMoved += m.quantity;
            shortValue += (lot.packet.rows.empty() ? average : lot.packet.rows[0][0].toCurrency()) * m.quantity;
        }
        const double atAverage = std::clamp(e.quantity - shortMoved, 0.0, std::max(quantity, 0.0));
        const double rest = e.quantity - atAverage;
        qm::Currency leaves = average * atAverage;
        leaves += rest <= kEpsilon ? qm::Currency()
                  : shortMoved > kEpsilon ? shortValue * (std::min(rest, shortMoved) / shortMoved) + average * std::max(rest - shortMoved, 0.0)
                                          : average * rest;
        const qm::Currency newCost = e.quantity > kEpsilon ? leaves / e.quantity : average;
        if (!execute(db, QStringLiteral("update StockChange set Cb = ?1, Cb_Old = ?2 where auto_id = ?3"),
                     {newCost, average, e.ledgerRow}, error))
            return false;
        // A sale's head carries its cost: it moves with the row.
        if (e.zt == 4 && newCost != e.cost
            && !execute(db, QStringLiteral("update PJ_CK set XS_CB = ifnull(XS_CB, 0) + ?1 where id = ?2"),
                        {(newCost - e.cost) * e.quantity, e.number}, error))
            return false;
        quantity -= e.quantity;
        value -= newCost * e.quantity;
    }
    *cost = average;
    return true;
}

bool undoRow(Database& db, const Row& row, const std::vector<MovedDraw>& moved, QString* error)
{
    const Result traces = db.queryNative(QStringLiteral("select Of_ID, sl from StockTrace where By_ID = ?1"), {row.id});
    if (!traces.ok) return fail(error, traces.error);
    for (const auto& t : traces.packet.rows)
        if (!execute(db, QStringLiteral("update StockChange set T_SL = T_SL + ?1 where auto_id = ?2"), {t[1].toDouble(), t[0].toInt()}, error))
            return false;
    if (!execute(db, QStringLiteral("delete from StockTrace where By_ID = ?1"), {row.id}, error)) return false;
    if (!row.moved && row.zt == 4 && !traces.packet.rows.empty()) {
        // Lent units sold: the stock never moved, only what the sale counted as sold.
        if (!execute(db, QStringLiteral("update Stock set xssl = ifnull(xssl, 0) - ?1 where P_ID = ?2 and W_Name = ?3"),
                 {row.sl, row.goods, row.warehouse}, error))
            return false;
    }
    if (!execute(db, QStringLiteral("delete from StockChange where auto_id = ?1"), {row.id}, error)) return false;
    if (!row.moved) return true;
    const Kind* kind = kindOf(row.zt);
    const double q = std::abs(row.sl);
    const double sign = kind && kind->inbound ? -1.0 : 1.0;
    const Result s = db.queryNative(QStringLiteral("select id, Part_SL from Stock where P_ID = ?1 and W_Name = ?2 "
                                                   "order by id limit 1"), {row.goods, row.warehouse});
    if (!s.ok || s.packet.rows.empty()) return fail(error, s.ok ? QStringLiteral("库存记录不存在！") : s.error);
    double after = s.packet.rows[0][1].toDouble() + sign * q;
    if (std::abs(after) < kEpsilon) after = 0;
    qm::Currency newCost;
    if (!restateCost(db, row, moved, &newCost, error)) return false;
    const double sold = (row.zt == 4 || row.zt == 5) ? row.sl : 0.0;
    return execute(db, QStringLiteral("update Stock set Part_SL = ?1, Part_CB = ?2, xssl = ifnull(xssl, 0) - ?3 where id = ?4"),
                   {after, newCost, sold, s.packet.rows[0][0].toInt()}, error);
}

bool undoMoney(Database& db, const Posted& p, QString* error)
{
    if (!p.hasHead) return true;
    const QString head = p.customer ? QStringLiteral("PJ_CK") : QStringLiteral("PJ_RK");
    const QString links = p.customer ? QStringLiteral("KHFk") : QStringLiteral("GhsFk");
    const Result credits = db.queryNative(
        QStringLiteral("select Fk_ID, Fk_je from %1 where FkTo_ID = ?1 and Fk_ID <> ?1 and yfk = 1").arg(links), {p.number});
    if (!credits.ok) return fail(error, credits.error);
    for (const auto& c : credits.packet.rows)
        if (!execute(db, QStringLiteral("update %1 set yfk_je = yfk_je + ?1 where id = ?2").arg(head), {c[1].toCurrency(), c[0].toString()}, error))
            return false;
    if (!execute(db, QStringLiteral("delete from %1 where FkTo_ID = ?1 or Fk_ID = ?1").arg(links), {p.number}, error)) return false;
    // Deleting the head takes its money back out of the account (the account book's trigger).
    if (!execute(db, QStringLiteral("delete from %1 where id = ?1").arg(head), {p.number}, error)) return false;
    if (!p.returnOf.isEmpty()) {
        const QString mark = p.customer ? QStringLiteral("th_zt") : QStringLiteral("TH_Zt");
        if (!execute(db, QStringLiteral("update %1 set %2 = case when exists (select 1 from %1 r where r.TH_ID = ?1) then 1 else 0 end "
                                    "where id = ?1").arg(head, mark),
                 {p.returnOf}, error))
            return false;
    }
    return settlePartnerBalance(db, p.customer ? PartnerSide::Customer : PartnerSide::Supplier, p.partnerId, error);
}

bool reopenSources(Database& db, const Posted& p, QString* error)
{
    // The order comes back open; the temporary document the posting consumed stays closed,
    // since the document itself becomes that temporary document again.
    for (const QString& id : {p.order, p.source}) {
        if (id.isEmpty()) continue;
        if (!execute(db, QStringLiteral("update TempSheet set SaveZT = 0 where id = ?1 and zt in (22, 44)"), {id}, error)) return false;
    }
    return true;
}

bool recreateTemporary(Database& db, const Operator& op, const Posted& p, const std::vector<Row>& rows,
                       const QString& reason, bool deletion, QString* error)
{
    if (!p.tempKind) return true;
    const QString remark = deletion ? QStringLiteral("删除原因：") + reason : p.remark;
    const QString source = !p.order.isEmpty() ? p.order : p.returnOf;
    const QString now = nowText();
    for (const Row& r : rows)
        if (!execute(db, QStringLiteral("insert into TempSheet (id, zt, Date_Time, Provide_id, Provide_Name, W_Name, Personnel_Name, "
                                    "Settlement, U_Name, Temp_DateTime, P_ID, T_P_Unit, dj, sl, dzl, ch, ys, pz, bz, SaveZT, "
                                    "dj_bz, yfje, DD_ID) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                                    "?13, ?14, ?15, ?16, ?17, ?18, ?19, 0, ?20, ?21, ?22)"),
                 {p.number, p.tempKind, p.date, p.partnerId, p.partnerName, r.warehouse, p.employee, p.settlement, op.name,
                  now, r.goods, r.unit, r.price, std::abs(r.sl), r.discount, r.serial, r.colour, r.config, r.remark, remark,
                  p.due < qm::Currency() ? -p.due : p.due, source},
                 error))
            return false;
    return true;
}

} // namespace

bool undoDocument(Database& db, const Operator& op, const QString& number, const QString& reason, bool deletion,
                  QString* error)
{
    Posted p;
    std::vector<Row> rows;
    if (!findPosted(db, number, &p, error) || !checkMoneyUntouched(db, p, error) || !checkSerialsReturnAlone(db, number, error)
        || !loadRows(db, number, &rows, error))
        return false;
    std::vector<MovedDraw> moved;
    for (const Row& r : rows)
        if (!freeLots(db, number, r, &moved, error)) return false;
    std::vector<Row> reversed = rows;
    std::reverse(reversed.begin(), reversed.end());
    for (const Row& r : reversed)
        if (!undoRow(db, r, moved, error)) return false;
    if (!undoMoney(db, p, error) || !reopenSources(db, p, error)) return false;
    if (!execute(db, QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
             {nowText(), op.name,
              (deletion ? QStringLiteral("删除单据：%1，原因：%2") : QStringLiteral("反结账：%1，原因：%2")).arg(number, reason)},
             error))
        return false;
    // Transfer rows come in pairs; the re-created document lists each line once.
    std::vector<Row> lines;
    for (const Row& r : rows)
        if (r.zt != 8) lines.push_back(r);
    return recreateTemporary(db, op, p, lines, reason, deletion, error);
}

} // namespace qm::posting
