/*
 * Books goods movements into StockChange and keeps the lots, the traces between rows and the Stock
 * figures in step. bookLine and bookLineRows lead to bookRows, which checks the line and takes one
 * of four paths: goods without stock, lent units sold, goods coming in, goods going out. A
 * StockChange row doubles as a lot through T_SL. changeAverageCost and lowerStockValue change the
 * value without moving goods. No function here begins or undoes a transaction, and a false return
 * can come after rows were written, so the caller has to undo them.
 */
#include "server/posting/Ledger.h"
#include "server/posting/KeyLookups.h"
#include "core/pricing/CounterSale.h"
#include "core/pricing/Pricing.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

// kindOf indexes this table by Zt - 1, so the entries must stay in order without gaps. The columns
// are Zt, its text, whether the kind is inbound, the sign of Sl and whether the row keeps an open
// quantity. Sign and direction differ for two kinds: a sale (4) goes out but is written positive,
// a sales return (5) comes in but is written negative.
constexpr std::array<Kind, 16> kKinds = {{
    {1, "期初建帐", true, 1, false},
    {2, "采购入库", true, 1, false},
    {3, "采购退货", false, -1, false},
    {4, "商品销售", false, 1, true},
    {5, "销售退货", true, -1, false},
    {6, "维修领用", false, -1, false},
    {7, "调拔出库", false, -1, false},
    {8, "调拔入库", true, 1, false},
    {9, "库存报损", false, -1, false},
    {10, "库存报溢", true, 1, false},
    {11, "拆分出库", false, -1, false},
    {12, "拆分入库", true, 1, false},
    {13, "捆绑入库", true, 1, false},
    {14, "捆绑出库", false, -1, false},
    {15, "客户借货", false, -1, true},
    {16, "客户还货", true, 1, false},
}};

// Kinds whose serial arrives as new stock, not as a unit coming back from a customer.
bool arrivesAsNewStock(int zt) { return zt == 1 || zt == 2 || zt == 10 || zt == 12 || zt == 13; }

struct StockRow {
    qint64 id = 0;
    StockFigures figures;
};

StockRow stockRow(Database& db, const QString& goodsId, const QString& warehouse)
{
    StockRow s;
    const Result r = db.queryNative(
        QStringLiteral("select id, Part_SL, Part_CB from Stock where P_ID = ?1 and W_Name = ?2 order by id limit 1"),
        {goodsId, warehouse});
    if (r.ok && !r.packet.rows.empty()) {
        s.id = r.packet.rows[0][0].toInt();
        s.figures.quantity = r.packet.rows[0][1].toDouble();
        s.figures.cost = r.packet.rows[0][2].toCurrency();
    }
    return s;
}

// quantity and cost replace what the row holds, while sold is added to xssl, so a caller passes
// new totals for the first two and a difference for the last. An id of 0 in before means there is
// no row yet, and one is inserted.
bool writeStock(Database& db, const StockRow& before, const QString& goodsId, const QString& warehouse, double quantity,
                qm::Currency cost, double sold, QString* error)
{
    const Result r = before.id
        ? db.execNative(
            QStringLiteral("update Stock set Part_SL = ?1, Part_CB = ?2, xssl = ifnull(xssl, 0) + ?3 where id = ?4"),
            {quantity, cost, sold, before.id})
        : db.execNative(
            QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB, xssl) values (?1, ?2, ?3, ?4, ?5)"),
            {warehouse, goodsId, quantity, cost, sold});
    return r.ok || fail(error, r.error);
}

struct Draw {
    qint64 lot;
    double quantity;
    QString serial = {};   // the lot's unit number, when it is a serial unit
    QString colour = {};
    QString config = {};
};

// The lots an outbound line takes: a serial its own, others oldest first (those of a named
// document first, lots without serial before serial units).
bool chooseLots(Database& db, const Goods& goods, const QString& warehouse, const LedgerLine& line,
                std::vector<Draw>* draws, QString* error)
{
    if (!line.serial.isEmpty()) {
        const qint64 lot = serialInStock(db, goods.id, line.serial, warehouse);
        if (!lot)
            return fail(
                error,
                QStringLiteral("序列号 %1（商品 %2）不在仓库 %3 的库存中！").arg(line.serial, goods.id, warehouse));
        draws->push_back({lot, 1});
        return true;
    }
    const Result r = db.queryNative(openLotsSql(), {goods.id, warehouse, line.lotsOf});
    if (!r.ok) return fail(error, r.error);
    // With 5 wanted and open lots of 3 and 4, the loop draws 3, then 2, and stops with left at 0.
    // The kEpsilon tests keep a rounding remainder from opening one more lot or reading as a
    // shortage.
    double left = line.quantity;
    for (const auto& row : r.packet.rows) {
        if (left <= kEpsilon) break;
        const double take = std::min(left, row[1].toDouble());
        // A serial unit leaves whole.
        if (!row[2].toString().isEmpty() && take + kEpsilon < 1)
            return fail(error,
                        QStringLiteral("商品 %1 在仓库 %2 按序列号管理，数量 %3 必须为整数！")
                            .arg(goods.id, warehouse, figure(line.quantity)));
        draws->push_back({row[0].toInt(), take, row[2].toString(), row[3].toString(), row[4].toString()});
        left -= take;
    }
    // When the line may go below zero the shortage is accepted, and the draws add up to less than
    // the line's quantity.
    if (left > kEpsilon && !line.mayGoBelowZero)
        return fail(
            error,
            QStringLiteral("商品 %1 在仓库 %2 的库存批次不足：还差 %3！").arg(goods.id, warehouse, figure(left)));
    return true;
}

// The fall of T_SL and the trace belong together: the trace is what later tells which lots a
// document drew on, as serialsReopenedSql reads it. The quantity is not tested here; chooseLots
// and settleReturned have already held it to what is open.
bool drawLots(Database& db, qint64 byRow, const std::vector<Draw>& draws, QString* error)
{
    for (const Draw& d : draws) {
        Result r = db.execNative(QStringLiteral("update StockChange set T_SL = T_SL - ?1 where auto_id = ?2"),
                                 {d.quantity, d.lot});
        if (r.ok)
            r = db.execNative(QStringLiteral("insert into StockTrace (By_ID, Of_ID, sl) values (?1, ?2, ?3)"),
                              {byRow, d.lot, d.quantity});
        if (!r.ok) return fail(error, r.error);
    }
    return true;
}

// A return takes back (part of) a sale or lending row: what is not returned falls.
bool settleReturned(Database& db, qint64 byRow, const LedgerLine& line, QString* error)
{
    const Result r = db.queryNative(QStringLiteral("select T_SL, id from StockChange where auto_id = ?1"),
                                    {line.settlesRow});
    if (!r.ok) return fail(error, r.error);
    // A row that is gone is refused like one with too little left. Of a sale of 5, a return of 2
    // leaves T_SL at 3, and a further return of 4 is refused.
    if (r.packet.rows.empty() || r.packet.rows[0][0].toDouble() + kEpsilon < line.quantity)
        return fail(
            error,
            QStringLiteral("商品 %1 的退回数量 %2 超过原单据未退回的数量！").arg(line.goodsId, figure(line.quantity)));
    return drawLots(db, byRow, {{line.settlesRow, line.quantity}}, error);
}

// What bookRows has worked out before insertRow writes the row. openQuantity is what a lot still
// holds, or for a sale or lending what has not come back. movedStock stays false for rows that
// leave the stock quantity alone, and ledgerValue skips those.
struct RowFigures {
    double openQuantity = 0;   // T_SL
    double stockAfter = 0;     // KC_sl
    qm::Currency cost;         // Cb
    qm::Currency costBefore;   // Cb_Old
    bool movedStock = false;
};

bool insertRow(Database& db, const RowHead& head, const Kind& kind, const Goods& goods, const QString& warehouse,
               const LedgerLine& line, const RowFigures& f, qint64* rowId, QString* error)
{
    // Sl counts units as sold, Unit_SL the same line in stock units. Half a box sold as 6 pieces
    // has soldUnits 6 and quantity 0.5: a sale writes 6 and 0.5, its return -6 and -0.5.
    const double sl = kind.sign * line.soldUnits.value_or(line.quantity);
    const double stockSl = kind.sign * line.quantity;
    // Every sale and return line gets its commission where it is written, whichever booking sends it.
    const qm::Currency commission = kind.zt == 4 || kind.zt == 5
        ? saleCommission(goods.commissionMode, goods.commissionRate, line.price, line.discount, sl, f.cost, stockSl)
        : qm::Currency();
    // The row's amount as the due was checked with, signed as Sl: what every report and print
    // of the row reads.
    const std::optional<qm::Currency> amount = qm::pricing::lineAmount(line.price, sl, line.discount);
    if (!amount) return fail(error, QStringLiteral("商品 %1 的金额超出允许的范围！").arg(goods.id));
    // The values are bound by position, so a new column has to take the same place in the column
    // list, the placeholders and the values.
    const Result r = db.execNative(
        QStringLiteral(
            "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, T_P_Tm, Dj, Sl, dzl, Cb, ch, ys, pz, InvoiceNO, "
            "W_Name, DW_ID, DW_Name, Personnel_Name, Settlement, Chain_id, Date_Time, U_Name, bz, T_SL, jrrq, "
            "Unit_SL, KC_sl, KcBd, Cb_Old, tcje, Line_je) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
            "?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31)"),
        {head.number,
         kind.zt,
         QString::fromUtf8(kind.ztsm),
         goods.id,
         line.unit.isEmpty() ? goods.unit : line.unit,
         goods.barcode,
         line.price,
         sl,
         line.discount,
         f.cost,
         line.serial,
         line.colour,
         line.config,
         head.invoice,
         warehouse,
         head.partnerId,
         head.partnerName,
         head.employee,
         head.settlement,
         head.op.chainId,
         head.date,
         head.op.name,
         line.remark,
         f.openQuantity,
         head.entered,
         stockSl,
         f.stockAfter,
         f.movedStock ? 1 : 0,
         f.costBefore,
         commission,
         *amount});
    if (!r.ok) return fail(error, r.error);
    *rowId = r.lastInsertId;
    return true;
}

// The rows an outbound line is written as. A line that names no serial but draws serial units
// (the front desk sends none) names each unit on a row of its own of
// quantity 1, so that the sale, the serial lists and a later warranty lookup find it; the part
// drawn from lots without a serial (and what a counter sells below zero) stays on one row. A
// counter line sold by the split unit is not split: its units sold are not its stock quantity.
struct OutboundRow {
    LedgerLine line;
    std::vector<Draw> draws;
};

// For 3 units drawn from a lot without serial and from units A and B, the result is a row of
// quantity 1 without serial, then one for A and one for B. A line that needs no splitting comes
// back as one row with its draws.
std::vector<OutboundRow> namedRows(const LedgerLine& line, const std::vector<Draw>& draws)
{
    const bool drawsUnits = std::any_of(draws.begin(), draws.end(), [](const Draw& d) { return !d.serial.isEmpty(); });
    const bool splitUnit = line.soldUnits && std::abs(*line.soldUnits - line.quantity) > kEpsilon;
    if (!line.serial.isEmpty() || splitUnit || !drawsUnits) return {{line, draws}};
    std::vector<OutboundRow> out;
    OutboundRow plain{line, {}};
    double units = 0;
    for (const Draw& d : draws) {
        if (d.serial.isEmpty()) {
            plain.draws.push_back(d);
            continue;
        }
        OutboundRow unit{line, {d}};
        unit.line.quantity = d.quantity;
        if (line.soldUnits) unit.line.soldUnits = d.quantity;
        unit.line.serial = d.serial;
        if (unit.line.colour.isEmpty()) unit.line.colour = d.colour;
        if (unit.line.config.isEmpty()) unit.line.config = d.config;
        units += d.quantity;
        out.push_back(unit);
    }
    // Taken from the line's quantity and not summed over the plain draws, so that what no lot
    // covered is included: 3 sold below zero with one serial unit in stock leave 2 here.
    plain.line.quantity = line.quantity - units;
    if (line.soldUnits) plain.line.soldUnits = plain.line.quantity;
    // The plain row goes first, so bookRows hands back its id as the line's rowId.
    if (plain.line.quantity > kEpsilon) out.insert(out.begin(), plain);
    return out;
}

}   // namespace

QString figure(double v) { return QString::number(v, 'g', 12); }

// A number outside the table, such as 0 or 17, gives nullptr, which bookRows reports as an unknown
// kind.
const Kind* kindOf(int zt) { return zt >= 1 && zt <= int(kKinds.size()) ? &kKinds[size_t(zt - 1)] : nullptr; }

// Both texts are asked for every line booked: made once.
QString openLotsSql()
{
    static const QString sql =
        QStringLiteral("select auto_id, T_SL, ifnull(ch, ''), ifnull(ys, ''), ifnull(pz, '') from StockChange "
                       "where P_ID = ?1 and W_Name = ?2 and T_SL > 0 "
                       "and Zt in (%1) order by case when id = ?3 then 0 else 1 end, "
                       "case when ifnull(ch, '') = '' then 0 else 1 end, auto_id")
            .arg(lotKindsList());
    return sql;
}

// Gives 1,2,5,8,10,12,13,16 from the table's inbound flags. The lot queries take their kinds from
// here, so changing a flag changes what they count as a lot.
QString lotKindsList()
{
    static const QString list = [] {
        QStringList out;
        for (const Kind& k : kKinds)
            if (k.inbound) out << QString::number(k.zt);
        return out.join(',');
    }();
    return list;
}

QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The result is always false, so a caller can report and leave in one expression, as in r.ok ||
// fail(...). A null error is accepted and the text dropped.
bool fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

bool execute(Database& db, const QString& sql, const QList<qm::Value>& params, QString* error)
{
    const Result r = db.execNative(sql, params);
    return r.ok || fail(error, r.error);
}

bool countRows(Database& db, const QString& sql, const QList<qm::Value>& params, qint64* n, QString* error)
{
    const Result r = db.queryNative(sql, params);
    if (!r.ok) return fail(error, r.error);
    *n = r.packet.rows.empty() ? 0 : r.packet.rows[0][0].toInt();
    return true;
}

// Unknown goods and a failed query both give nullopt; the text in error tells them apart.
std::optional<Goods> findGoods(Database& db, const QString& goodsId, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select P_ID, P_Name, P_Unit, P_Tm, Kc_SP, ifnull(Tc, 0), ifnull(Tc_Money, 0) from PartBasic "
                       "where P_ID = ?1"),
        {goodsId});
    if (!r.ok) {
        fail(error, r.error);
        return std::nullopt;
    }
    if (r.packet.rows.empty()) {
        fail(error, QStringLiteral("商品编码 %1 不存在！").arg(goodsId));
        return std::nullopt;
    }
    const auto& row = r.packet.rows[0];
    return Goods{row[0].toString(),   row[1].toString(),   row[2].toString(),  row[3].toString(),
                 row[4].toInt() == 0, int(row[5].toInt()), row[6].toCurrency()};
}

// Mode 1 pays the rate per unit, mode 2 the rate as a percentage of the sale, mode 3 as a
// percentage of the profit. With price 100, discount 0.9, quantity 2, cost 60 and rate 5 they give
// 10, 9 and 3. Price goes with the units sold and cost with the stock units, hence two quantities.
// A return passes negative quantities and so takes commission back.
qm::Currency saleCommission(int mode, qm::Currency rate, qm::Currency price, double discount, double quantity,
                            qm::Currency cost, double stockQuantity)
{
    const double percent = rate.toDouble() / 100.0;
    switch (mode) {
    case 1:
        return rate * quantity;
    case 2:
        return price * (discount * quantity) * percent;
    case 3:
        return (price * (discount * quantity) - cost * stockQuantity) * percent;
    default:
        return {};
    }
}

bool warehouseExists(Database& db, const QString& name, QString* error)
{
    const Result r = db.queryNative(QStringLiteral("select count(*) from WareBasic where W_Name = ?1"), {name});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty() || r.packet.rows[0][0].toInt() == 0)
        return fail(error, QStringLiteral("仓库 %1 不存在！").arg(name));
    return true;
}

StockFigures stockOf(Database& db, const QString& goodsId, const QString& warehouse)
{
    return stockRow(db, goodsId, warehouse).figures;
}

// Sl carries the sign of its kind, positive for a sale and negative for its return, so it cannot
// tell the direction. ledgerValue multiplies the absolute quantity by this factor instead.
QString directionCase() { return QStringLiteral("case when Zt in (%1) then 1 else -1 end").arg(lotKindsList()); }

// A receipt of 10 at 5, a sale of 4 at 5 and a cost change of 6 give 50 - 20 + 6 = 36. Rows with
// KcBd 0 moved no stock and are left out. A failed query returns zero, which is also a possible
// value, so the caller must look at the error text.
qm::Currency ledgerValue(Database& db, const QString& goodsId, const QString& warehouse, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select ifnull((select sum(%1 * abs(ifnull(Unit_SL, Sl)) * Cb) from StockChange where P_ID = ?1 "
                       "and W_Name = ?2 and KcBd = 1), 0) + ifnull((select sum(Bd_je) from CB_Change where P_ID = ?1 "
                       "and W_Name = ?2), 0)")
            .arg(directionCase()),
        {goodsId, warehouse});
    if (!r.ok) {
        fail(error, r.error);
        return {};
    }
    return r.packet.rows.empty() ? qm::Currency() : qm::Currency::fromDouble(r.packet.rows[0][0].toDouble());
}

namespace {

// The stock of the goods there at a new average cost: Stock.Part_CB, a CB_Change row whose
// Bd_je keeps the rows and the changes summing to the stock's value, and a UseLog line. The
// profit statement counts (y_cb − h_cb) × sl of the row: `countedFrom` is its y_cb, the new
// cost itself for a change it must not count.
bool writeCostChange(Database& db, const Operator& op, const QString& goodsId, const QString& warehouse,
                     const StockRow& s, qm::Currency newCost, qm::Currency countedFrom, qm::Currency seenCost,
                     const QString& logText, QString* error)
{
    QString failed;
    // With 10 in stock, a ledger value of 49.99 and a new cost of 6, Bd_je becomes 60 - 49.99 =
    // 10.01, so a cent lost to earlier rounding is settled too. The value has to be read before
    // the CB_Change row is inserted, or that row would be counted.
    const qm::Currency value = ledgerValue(db, goodsId, warehouse, &failed);
    if (!failed.isEmpty()) return fail(error, failed);
    // What the stock is worth at the new cost less what the ledger says it is worth: the rows
    // and the changes keep summing to the stock's value.
    const qm::Currency added = newCost * s.figures.quantity - value;
    const Result newest = db.queryNative(QStringLiteral("select ifnull(max(auto_id), 0) from StockChange"));
    if (!newest.ok) return fail(error, newest.error);
    const QString now = nowText();
    return execute(db, QStringLiteral("update Stock set Part_CB = ?1 where id = ?2"), {newCost, s.id}, error)
        && execute(
               db,
               QStringLiteral("insert into CB_Change (Date_Time, U_Name, P_ID, W_Name, y_cb, Seen_CB, h_cb, sl, Bd_je, "
                              "Ledger_ID) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
               {now, op.name, goodsId, warehouse, countedFrom, seenCost, newCost, s.figures.quantity, added,
                newest.packet.rows[0][0].toInt()},
               error)
        && execute(db, QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
                   {now, op.name, logText}, error);
}

}   // namespace

// The old average is passed as countedFrom, so the profit statement counts the change: 10 units
// going from 5 to 6 count as (5 - 6) × 10 = -10. seenCost goes into Seen_CB and plays no part in
// the figures.
bool changeAverageCost(Database& db, const Operator& op, const QString& goodsId, const QString& warehouse,
                       qm::Currency newCost, qm::Currency seenCost, QString* error)
{
    if (newCost < qm::Currency()) return fail(error, QStringLiteral("成本均价不能为负数！"));
    const StockRow s = stockRow(db, goodsId, warehouse);
    if (!s.id) return fail(error, QStringLiteral("商品 %1 在仓库 %2 没有库存记录！").arg(goodsId, warehouse));
    return writeCostChange(db, op, goodsId, warehouse, s, newCost, s.figures.cost, seenCost,
                           QStringLiteral("调整均价：%1，仓库：%2，%3 → %4")
                               .arg(goodsId, warehouse, s.figures.cost.toString(), newCost.toString()),
                           error);
}

bool lowerStockValue(Database& db, const Operator& op, const QString& goodsId, const QString& warehouse,
                     qm::Currency amount, const QString& reason, QString* error)
{
    const StockRow s = stockRow(db, goodsId, warehouse);
    if (!s.id || s.figures.quantity < kEpsilon)
        return fail(error, QStringLiteral("商品 %1 在仓库 %2 没有库存！").arg(goodsId, warehouse));
    // Taking 20 off 10 units at 5 gives (50 - 20) / 10 = 3. Taking 80 off would give -3, which the
    // next line raises to 0. The quantity test above keeps the divisor above zero.
    qm::Currency newCost = (s.figures.cost * s.figures.quantity - amount) / s.figures.quantity;
    if (newCost < qm::Currency()) newCost = qm::Currency();
    // A correction of what the units were bought at, not a cost change of the statement's: they
    // carry it into the cost of sales when they leave.
    return writeCostChange(db, op, goodsId, warehouse, s, newCost, newCost, s.figures.cost,
                           QStringLiteral("%1：%2，仓库：%3，%4 → %5")
                               .arg(reason, goodsId, warehouse, s.figures.cost.toString(), newCost.toString()),
                           error);
}

// What counts is the stock row, not the quantity in it: goods sold down to zero still give their
// last average.
std::optional<qm::Currency> returnCostOf(Database& db, const QString& goodsId, const QString& warehouse)
{
    const StockRow s = stockRow(db, goodsId, warehouse);
    return s.id ? std::optional<qm::Currency>(s.figures.cost) : std::nullopt;
}

qint64 serialInStock(Database& db, const QString& goodsId, const QString& serial, const QString& warehouse)
{
    const Result r = db.queryNative(lookups::serialLotSql(), {serial, warehouse, goodsId});
    return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toInt() : 0;
}

// Looks at open rows of all kinds, so a serial sold or lent and not yet taken back counts as well
// as one in stock.
bool serialOpenAnywhere(Database& db, const QString& serial)
{
    const Result r = db.queryNative(lookups::serialOpenSql(), {serial});
    return r.ok && !r.packet.rows.empty() && r.packet.rows[0][0].toInt() > 0;
}

namespace {

// Each path writes the ledger row first, because the traces need its id, and Stock last, from the
// figures read before. rows is filled on the outbound path alone; bookLineRows covers the others.
bool bookRows(Database& db, const RowHead& head, int zt, const LedgerLine& line, qint64* rowId,
              std::vector<BookedRow>* rows, QString* error)
{
    const Kind* kind = kindOf(zt);
    if (!kind) return fail(error, QStringLiteral("未知的库存变动类型 %1！").arg(zt));
    const std::optional<Goods> goods = findGoods(db, line.goodsId, error);
    if (!goods) return false;
    const QString warehouse = line.warehouse.isEmpty() ? head.warehouse : line.warehouse;
    if (!warehouseExists(db, warehouse, error)) return false;
    // Written as a negation so that NaN is refused too, which a test for <= 0 would let through.
    if (!(line.quantity > 0)) return fail(error, QStringLiteral("商品 %1 的数量必须大于 0！").arg(goods->id));
    if (!line.serial.isEmpty() && std::abs(line.quantity - 1) > kEpsilon)
        return fail(error, QStringLiteral("有序列号的商品 %1 每行数量必须为 1！").arg(goods->id));

    RowFigures f;
    if (!goods->stocked) {
        // Goods not kept in stock (services) pass through the ledger without lots or stock; a
        // sale of them still keeps what is not returned.
        f.cost = kind->inbound ? line.inboundCost.value_or(line.price * line.discount) : qm::Currency();
        f.openQuantity = !kind->inbound && kind->keepsOpen ? line.quantity : 0;
        qint64 id = 0;
        if (!insertRow(db, head, *kind, *goods, warehouse, line, f, &id, error)) return false;
        if (kind->inbound && line.settlesRow && !settleReturned(db, id, line, error)) return false;
        if (rowId) *rowId = id;
        return true;
    }

    const StockRow before = stockRow(db, goods->id, warehouse);
    if (!kind->inbound && line.settlesRow) {
        // Lent units sold: they left the stock with the lending; the sale row takes them over.
        const Result lent = db.queryNative(QStringLiteral("select Cb from StockChange where auto_id = ?1 and Zt = 15"),
                                           {line.settlesRow});
        if (!lent.ok) return fail(error, lent.error);
        if (lent.packet.rows.empty()) return fail(error, QStringLiteral("借货记录 %1 不存在！").arg(line.settlesRow));
        // The cost at which the units left with the lending, not today's average. movedStock stays
        // false, or ledgerValue would take them out of the stock's value a second time.
        f.cost = lent.packet.rows[0][0].toCurrency();
        f.costBefore = before.figures.cost;
        f.openQuantity = kind->keepsOpen ? line.quantity : 0;
        f.stockAfter = before.figures.quantity;
        qint64 id = 0;
        if (!insertRow(db, head, *kind, *goods, warehouse, line, f, &id, error) || !settleReturned(db, id, line, error))
            return false;
        if (zt == 4
            && !writeStock(db, before, goods->id, warehouse, before.figures.quantity, before.figures.cost,
                           line.quantity, error))
            return false;
        if (rowId) *rowId = id;
        return true;
    }
    // Goes into xssl: a sale of 2 adds 2, its return takes 2 off, other kinds leave it.
    const double sold = (zt == 4 || zt == 5) ? kind->sign * line.quantity : 0.0;
    f.costBefore = before.figures.cost;
    f.movedStock = true;
    qint64 id = 0;
    if (kind->inbound) {
        if (!line.serial.isEmpty()) {
            // New stock may not bring a serial that is open in any row. A returning unit still has
            // its sale or lending row open at this point, so for it just the lots are searched. A
            // transfer in is tested the same way: with a serial, its transfer out must be booked
            // first, or the old lot still holds the number.
            if (arrivesAsNewStock(zt) ? serialOpenAnywhere(db, line.serial)
                                      : serialInStock(db, QString(), line.serial, QString()) != 0)
                return fail(error, QStringLiteral("序列号 %1 已经存在！").arg(line.serial));
        }
        const qm::Currency unitCost = line.inboundCost.value_or(line.price * line.discount);
        // Stock at -3 receiving 10 ends at 7 and opens a lot of 7; receiving 2 it ends at -1 and
        // opens a lot of 0.
        const double after = before.figures.quantity + line.quantity;
        // The new unit cost stands unless there was stock above zero to average with: 10 at 5
        // joined by 5 at 8 give (50 + 40) / 15 = 6.
        qm::Currency average = unitCost;
        if (before.figures.quantity > kEpsilon && after > kEpsilon)
            average = (before.figures.cost * before.figures.quantity + unitCost * line.quantity) / after;
        // Stock below zero is made good first: the lot keeps only what lies above zero.
        f.openQuantity = before.figures.quantity < -kEpsilon ? std::clamp(after, 0.0, line.quantity) : line.quantity;
        f.stockAfter = after;
        f.cost = unitCost;
        if (!insertRow(db, head, *kind, *goods, warehouse, line, f, &id, error)) return false;
        if (line.settlesRow && !settleReturned(db, id, line, error)) return false;
        if (!writeStock(db, before, goods->id, warehouse, after, average, sold, error)) return false;
    } else {
        // A serial names one particular unit, so such a line has to find it in a lot even where
        // going below zero is allowed.
        const bool belowZero = line.mayGoBelowZero && line.serial.isEmpty();
        if (before.figures.quantity + kEpsilon < line.quantity && !belowZero)
            return fail(
                error,
                pricing::stockShortText(goods->id, goods->name, warehouse, before.figures.quantity, line.quantity));
        std::vector<Draw> draws;
        if (!chooseLots(db, *goods, warehouse, line, &draws, error)) return false;
        // Goods with no stock row here have no average, so a sale below zero takes its price after
        // discount as the cost.
        f.cost = before.id || !belowZero ? before.figures.cost : line.price * line.discount;
        double stock = before.figures.quantity;
        bool first = true;
        // Each part records the stock after itself: from 10, three units on rows of their own
        // write 9, 8 and 7.
        for (const OutboundRow& part : namedRows(line, draws)) {
            f.openQuantity = kind->keepsOpen ? part.line.quantity : 0;
            stock -= part.line.quantity;
            f.stockAfter = std::abs(stock) < kEpsilon ? 0 : stock;
            qint64 partId = 0;
            if (!insertRow(db, head, *kind, *goods, warehouse, part.line, f, &partId, error)) return false;
            if (!drawLots(db, partId, part.draws, error)) return false;
            if (first) id = partId;
            first = false;
            if (rows) rows->push_back({partId, part.line.quantity, part.line.serial});
        }
        // stockAfter is now that of the last part, the stock after the whole line. Goods going out
        // leave an existing average as it was.
        if (!writeStock(db, before, goods->id, warehouse, f.stockAfter, f.cost, sold, error)) return false;
    }
    if (rowId) *rowId = id;
    return true;
}

}   // namespace

// An empty list means a path that writes one row (incoming goods, goods without stock, lent units
// sold), so that row becomes the list's one entry. rowId and rows are set on success alone, and
// rows is replaced, not added to.
bool bookLineRows(Database& db, const RowHead& head, int zt, const LedgerLine& line, qint64* rowId,
                  std::vector<BookedRow>* rows, QString* error)
{
    qint64 id = 0;
    std::vector<BookedRow> named;
    if (!bookRows(db, head, zt, line, &id, &named, error)) return false;
    if (named.empty()) named.push_back({id, line.quantity, line.serial});
    if (rowId) *rowId = id;
    if (rows) *rows = std::move(named);
    return true;
}

bool bookLine(Database& db, const RowHead& head, int zt, const LedgerLine& line, qint64* rowId, QString* error)
{
    return bookLineRows(db, head, zt, line, rowId, nullptr, error);
}

}   // namespace qm::posting
