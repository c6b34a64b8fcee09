/*
 * Turns one set of goods into another inside the stock ledger while keeping their total value. A
 * request is checked, everything that must leave is planned against the current lots, and only
 * then is a document number drawn and the rows booked. The outgoing rows add up their cost, and
 * that sum becomes the value of what comes in: whole for a bundle's product, shared among a
 * split's results. Optionally the lines then replace the stored recipe. A failure once booking has
 * begun leaves earlier rows in place, so the caller's transaction has to undo them.
 */
#include "server/posting/Assembly.h"
#include "server/posting/InputRules.h"
#include "server/posting/Ledger.h"
#include "core/pricing/CounterSale.h"

#include <QPair>
#include <cmath>
#include <algorithm>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

// What differs between the two directions: the number prefix, the ledger kinds of the outgoing and
// incoming rows, and the refusal texts. The same code serves both, so noProduct and noLines swap
// meaning between source and result. The texts are UTF-8 and must be read with fromUtf8.
struct Words {
    const char* prefix;
    int outKind;
    int inKind;
    const char* sameGoods;
    const char* noLines;
    const char* noProduct;
};

const Words& wordsOf(AssemblyKind k)
{
    static const Words bundle{
        "KB", 14, 13, "要捆绑的商品与捆绑成的商品不能相同！", "请选择要捆绑的商品！", "请选择捆绑成的商品！"};
    static const Words split{
        "CF", 11, 12, "要拆分的商品与拆分成的商品不能相同！", "请选择拆分成的商品！", "请选择要拆分的商品！"};
    return k == AssemblyKind::Bundle ? bundle : split;
}

// Goods that only move stock here: they must exist and be kept in stock.
bool stockedGoods(Database& db, const QString& goodsId, QString* error)
{
    const std::optional<Goods> g = findGoods(db, goodsId, error);
    if (!g) return false;
    if (!g->stocked) return fail(error, QStringLiteral("商品 %1（%2）不是库存商品！").arg(g->id, g->name));
    return true;
}

// One outgoing movement, planned before anything is written: the part drawn from lots without
// a serial on one row, then each serial unit (oldest first) on a row of its own, since the
// packets carry no numbers and the unit must leave the in-stock lists.
struct Unit {
    QString serial;
    QString colour;
    QString config;
};
struct Outgoing {
    QString goodsId;
    QString warehouse;
    QString remark;
    double plain = 0;
    std::vector<Unit> units;
    qm::Currency cost;   // Part_CB: what every unit leaves at
};

// Only reads: it compares the wanted quantity with the stock figure, then walks the lots until the
// quantity is covered. Wanting 5 with an unserialled lot of 3 and two serial lots gives plain 3
// and two units. Because nothing is reserved, two plans for the same goods and warehouse would see
// the same lots.
bool planOutgoing(Database& db, const QString& goodsId, const QString& warehouse, double quantity,
                  const QString& remark, Outgoing* out, QString* error)
{
    const StockFigures s = stockOf(db, goodsId, warehouse);
    // The tolerance keeps a rounding error in the doubles from refusing a quantity that is just
    // covered.
    if (s.quantity + kEpsilon < quantity) {
        const std::optional<Goods> g = findGoods(db, goodsId, error);
        return fail(error, pricing::stockShortText(goodsId, g ? g->name : QString(), warehouse, s.quantity, quantity));
    }
    // Lots without a serial sort first and each group follows auto_id, so a numbered unit is used
    // only when the plain lots do not suffice.
    const Result r = db.queryNative(
        QStringLiteral("select T_SL, ifnull(ch, ''), ifnull(ys, ''), ifnull(pz, '') from StockChange where P_ID = ?1 "
                       "and W_Name = ?2 and T_SL > 0 and Zt in (%1) "
                       "order by case when ifnull(ch, '') = '' then 0 else 1 end, auto_id")
            .arg(lotKindsList()),
        {goodsId, warehouse});
    if (!r.ok) return fail(error, r.error);
    out->goodsId = goodsId;
    out->warehouse = warehouse;
    out->remark = remark;
    // The average cost is taken once, before any row is written, so every unit of the plan leaves
    // at the same figure.
    out->cost = s.cost;
    double left = quantity;
    for (const auto& row : r.packet.rows) {
        if (left <= kEpsilon) break;
        const QString serial = row[1].toString();
        if (serial.isEmpty()) {
            const double take = std::min(left, row[0].toDouble());
            out->plain += take;
            left -= take;
            continue;
        }
        // A serial unit cannot be divided. A quantity of 2.5 still passes when plain lots supply
        // 0.5, leaving 2 for two units; without plain stock, two units are taken and the remaining
        // 0.5 is refused here.
        if (left + kEpsilon < 1)
            return fail(error,
                        QStringLiteral("商品 %1 在仓库 %2 按序列号管理，数量 %3 必须为整数！")
                            .arg(goodsId, warehouse, figure(quantity)));
        out->units.push_back({serial, row[2].toString(), row[3].toString()});
        left -= 1;
    }
    // The stock figure and the lots are separate readings, so the total can suffice while the
    // positive lots of the listed kinds do not.
    if (left > kEpsilon)
        return fail(
            error, QStringLiteral("商品 %1 在仓库 %2 的库存批次不足：还差 %3！").arg(goodsId, warehouse, figure(left)));
    return true;
}

// Books the plan; *value grows by what left, at the average cost.
bool bookOutgoing(Database& db, const RowHead& head, int zt, const Outgoing& o, qm::Currency* value, QString* error)
{
    // One line object is reused for all rows. The plain part must be booked before the units,
    // since serial, colour and config stay set once the loop has filled them. With cost 12.50,
    // plain 3 and two units, three rows are booked and the value grows by 62.50.
    LedgerLine line;
    line.goodsId = o.goodsId;
    line.warehouse = o.warehouse;
    line.price = o.cost;
    line.remark = o.remark;
    // A plan made up of serial units alone has no plain part, and no row of zero quantity is
    // written for it.
    if (o.plain > kEpsilon) {
        line.quantity = o.plain;
        if (!bookLine(db, head, zt, line, nullptr, error)) return false;
        *value += o.cost * o.plain;
    }
    for (const Unit& u : o.units) {
        line.quantity = 1;
        line.serial = u.serial;
        line.colour = u.colour;
        line.config = u.config;
        if (!bookLine(db, head, zt, line, nullptr, error)) return false;
        *value += o.cost;
    }
    return true;
}

// Books one incoming row whose unit price is derived from the value it must carry: 62.50 over a
// quantity of 2 gives 31.25. The quantity is a divisor and must not be zero.
bool bookIncoming(Database& db, const RowHead& head, int zt, const QString& goodsId, const QString& warehouse,
                  double quantity, qm::Currency value, const QString& remark, QString* error)
{
    LedgerLine line;
    line.goodsId = goodsId;
    line.warehouse = warehouse;
    line.quantity = quantity;
    line.price = value / quantity;
    line.inboundCost = line.price;
    line.remark = remark;
    return bookLine(db, head, zt, line, nullptr, error);
}

// Stops at the first failure, and the error text belongs to that one. It writes nothing, and stock
// levels are left to planOutgoing.
bool checkAssembly(Database& db, const AssemblyHead& h, const std::vector<AssemblyLine>& lines, QString* error)
{
    const Words& w = wordsOf(h.kind);
    if (h.date.isEmpty()) return fail(error, QStringLiteral("单据日期不能为空！"));
    if (!warehouseExists(db, h.warehouse, error)) return false;
    if (h.product.isEmpty()) return fail(error, QString::fromUtf8(w.noProduct));
    if (!stockedGoods(db, h.product, error)) return false;
    // Written as a negated comparison so that NaN is refused as well; isfinite then catches
    // infinity.
    if (!(h.quantity > 0) || !std::isfinite(h.quantity))
        return fail(error, QStringLiteral("商品 %1 的数量必须大于 0！").arg(h.product));
    if (lines.empty()) return fail(error, QString::fromUtf8(w.noLines));
    // Each line has to agree with the head: coefficient 2 with quantity 3 needs a total of 6. A
    // coefficient of 0.3333 with quantity 3 needs 0.9999, and a total of 1 is refused.
    for (const AssemblyLine& l : lines) {
        if (l.goodsId == h.product) return fail(error, QString::fromUtf8(w.sameGoods));
        if (!stockedGoods(db, l.goodsId, error) || !warehouseExists(db, l.warehouse, error)) return false;
        if (!(l.coefficient > 0) || !std::isfinite(l.coefficient))
            return fail(error, QStringLiteral("商品 %1 的系数必须大于 0！").arg(l.goodsId));
        if (l.price < qm::Currency()) return fail(error, QStringLiteral("商品 %1 的单价不能为负数！").arg(l.goodsId));
        // Totals are compared as the forms round them: four decimals.
        if (std::llround(l.total * 10000) != std::llround(l.coefficient * h.quantity * 10000))
            return fail(error,
                        QStringLiteral("商品 %1 的总数量 %2 与系数 %3 × 数量 %4 不符！")
                            .arg(l.goodsId, figure(l.total), figure(l.coefficient), figure(h.quantity)));
    }
    return true;
}

// Replaces the whole recipe of this product for this kind; the recipe of the other kind stays.
bool saveRecipe(Database& db, const AssemblyHead& h, const std::vector<AssemblyLine>& lines, QString* error)
{
    const int zt = recipeKind(h.kind);
    // Repeated goods become one row of their summed coefficient, in the order first named.
    std::vector<QPair<QString, double>> merged;
    // Lines A 1, B 2, A 3 become A 4, B 2. The warehouse plays no part, as the recipe does not
    // store one.
    for (const AssemblyLine& l : lines) {
        auto it = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return m.first == l.goodsId; });
        if (it == merged.end()) merged.push_back({l.goodsId, l.coefficient});
        else it->second += l.coefficient;
    }
    // Deleting first also drops components that the new lines no longer name.
    if (!execute(db, QStringLiteral("delete from CfKb where P_ID_1 = ?1 and zt = ?2"), {h.product, zt}, error))
        return false;
    for (const auto& m : merged)
        if (!execute(db, QStringLiteral("insert into CfKb (P_ID_1, P_ID_2, sl, zt) values (?1, ?2, ?3, ?4)"),
                     {h.product, m.first, m.second, zt}, error))
            return false;
    return true;
}

}   // namespace

// Each part but the last is rounded to a currency value, and the last is the total less those
// given: 10 over weights 1 and 3 gives 2.5, then 7.5. No weights give an empty list. The result
// keeps the order of the weights.
std::vector<qm::Currency> spreadValue(qm::Currency total, const std::vector<double>& weights)
{
    double sum = 0;
    for (double w : weights) sum += w;
    std::vector<qm::Currency> values;
    qm::Currency given;
    for (size_t i = 0; i < weights.size(); ++i) {
        const qm::Currency v = i + 1 == weights.size() ? total - given
                                                       : qm::Currency::fromDouble(total.toDouble() * weights[i] / sum);
        values.push_back(v);
        given += v;
    }
    return values;
}

// Weights each result by quantity times retail price, then leaves the sharing to spreadValue. The
// values come back in the order of the lines.
bool splitValues(Database& db, const std::vector<AssemblyLine>& lines, qm::Currency total,
                 std::vector<qm::Currency>* values, QString* error)
{
    std::vector<double> weights;
    double sum = 0;
    for (const AssemblyLine& l : lines) {
        const Result r = db.queryNative(QStringLiteral("select P_RetailPrice from PartBasic where P_ID = ?1"),
                                        {l.goodsId});
        if (!r.ok) return fail(error, r.error);
        // Goods without a row weigh nothing. Beside priced goods, such a line receives no share of
        // the value beyond what rounding may leave if it is last.
        const double retail = r.packet.rows.empty() ? 0 : r.packet.rows[0][0].toDouble();
        weights.push_back(l.total * retail);
        sum += weights.back();
    }
    // Falling back to quantities also keeps spreadValue from dividing by a zero sum: totals of 2
    // and 3 share a value of 50 as 20 and 30.
    if (sum <= kEpsilon) {
        weights.clear();
        for (const AssemblyLine& l : lines) weights.push_back(l.total);
    }
    *values = spreadValue(total, weights);
    return true;
}

int recipeKind(AssemblyKind kind) { return kind == AssemblyKind::Bundle ? 2 : 1; }

bool postAssembly(Database& db, const Operator& op, const AssemblyHead& h, const std::vector<AssemblyLine>& lines,
                  QString* number, QString* error)
{
    // The order matters for what follows: planning and the price division rely on the quantities
    // having been checked here.
    if (!input::assembly(db, h, lines, error) || !checkAssembly(db, h, lines, error)) return false;
    const Words& w = wordsOf(h.kind);
    const bool bundle = h.kind == AssemblyKind::Bundle;

    // What leaves, planned whole before the first row: the components of a bundle (repeated
    // goods of one warehouse drawn together), the source of a split.
    std::vector<Outgoing> outgoing;
    if (bundle) {
        // Repeated goods of one warehouse are drawn together, so that two lines never plan the
        // same serial unit; the rows keep the first remark given.
        std::vector<AssemblyLine> merged;
        // Both goods and warehouse must match, so the same goods from two warehouses stay two
        // plans. Totals of 2 and 3 from one warehouse are planned as 5; only total and remark are
        // merged, since planning uses no other figure.
        for (const AssemblyLine& l : lines) {
            auto it = std::find_if(merged.begin(), merged.end(), [&](const AssemblyLine& m) {
                return m.goodsId == l.goodsId && m.warehouse == l.warehouse;
            });
            if (it == merged.end()) {
                merged.push_back(l);
                continue;
            }
            it->total += l.total;
            if (it->remark.isEmpty()) it->remark = l.remark;
        }
        for (const AssemblyLine& l : merged) {
            Outgoing o;
            if (!planOutgoing(db, l.goodsId, l.warehouse, l.total, l.remark, &o, error)) return false;
            outgoing.push_back(o);
        }
    } else {
        Outgoing o;
        if (!planOutgoing(db, h.product, h.warehouse, h.quantity, QString(), &o, error)) return false;
        outgoing.push_back(o);
    }

    QString id;
    // Drawn after all planning, so a document refused for bad input or short stock does not take a
    // number.
    if (!nextNumber(db, QString::fromLatin1(w.prefix), &id, error)) return false;
    RowHead head;
    head.number = id;
    head.date = h.date;
    // Read once, so all rows of the document carry the same entry time.
    head.entered = nowText();
    head.warehouse = h.warehouse;
    head.employee = h.employee;
    head.invoice = h.remark;
    head.op = op;

    qm::Currency value;
    // Everything outgoing is booked before anything comes in, because the incoming prices need the
    // complete value.
    for (const Outgoing& o : outgoing)
        if (!bookOutgoing(db, head, w.outKind, o, &value, error)) return false;
    if (bundle) {
        if (!bookIncoming(db, head, w.inKind, h.product, h.warehouse, h.quantity, value, QString(), error))
            return false;
    } else {
        std::vector<qm::Currency> values;
        if (!splitValues(db, lines, value, &values, error)) return false;
        // Results are not merged: lines and values run in parallel by index, and repeated goods
        // get a row for each line with its own remark.
        for (size_t i = 0; i < lines.size(); ++i)
            if (!bookIncoming(db, head, w.inKind, lines[i].goodsId, lines[i].warehouse, lines[i].total, values[i],
                              lines[i].remark, error))
                return false;
    }
    if (h.saveRecipe && !saveRecipe(db, h, lines, error)) return false;
    *number = id;
    return true;
}

}   // namespace qm::posting
