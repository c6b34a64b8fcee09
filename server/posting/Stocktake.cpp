#include "server/posting/Stocktake.h"
#include "server/posting/InputRules.h"
#include "server/posting/Ledger.h"
#include "server/posting/Summaries.h"

#include <QSet>
#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

// PDZT of the rows already stored under the number: open (0) rows' warehouse and first save
// time, and whether any posted row exists.
struct Stored {
    bool open = false;
    bool posted = false;
    QString warehouse;
    QString firstSaved;
};

bool storedOf(Database& db, const QString& number, Stored* s, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select ifnull(PDZT, 0) <> 0, ifnull(W_Name, ''), min(Date_Time) from StockPD where PD_ID = ?1 "
                       "group by ifnull(PDZT, 0) <> 0, ifnull(W_Name, '')"),
        {number});
    if (!r.ok) return fail(error, r.error);
    for (const auto& row : r.packet.rows) {
        if (row[0].toInt() != 0) {
            s->posted = true;
        } else {
            s->open = true;
            s->warehouse = row[1].toString();
            s->firstSaved = row[2].toString();
        }
    }
    return true;
}

bool checkCommon(Database& db, const StocktakeHead& h, const std::vector<StocktakeLine>& lines, QString* error)
{
    if (h.number.isEmpty()) return fail(error, QStringLiteral("盘点单号不能为空！"));
    if (!warehouseExists(db, h.warehouse, error)) return false;
    if (lines.empty()) return fail(error, QStringLiteral("盘点单中没有商品！"));
    QSet<QString> serials;
    for (const StocktakeLine& l : lines) {
        if (!findGoods(db, l.goodsId, error)) return false;
        if (!std::isfinite(l.counted) || l.counted < 0)
            return fail(error, QStringLiteral("商品 %1 的盘点数量不能为负数！").arg(l.goodsId));
        if (l.serial.isEmpty()) continue;
        if (std::abs(l.counted) > kEpsilon && std::abs(l.counted - 1) > kEpsilon)
            return fail(error, QStringLiteral("序列号商品的盘点数量只能为0或1！"));
        if (serials.contains(l.serial)) return fail(error, QStringLiteral("序列号 %1 重复！").arg(l.serial));
        serials.insert(l.serial);
    }
    return true;
}

// The stored line, with the goods' names read from PartBasic.
bool writeRows(Database& db, const Operator& op, const StocktakeHead& h, const QString& date, int pdzt,
               const std::vector<StocktakeLine>& lines, bool historyCost, QString* error)
{
    const QString sql = QStringLiteral(
        "insert into StockPD (PD_ID, Date_Time, W_Name, U_Name, Personnel_Name, P_ID, P_Name, P_Unit, P_Type, "
        "T_P_Unit, "
        "T_P_Tm, Part_SL, Part_CB, PD_SL, zt, ch, PDZT, Chain_ID) "
        "select ?1, ?2, ?3, ?4, ?5, P_ID, P_Name, P_Unit, P_Brand, P_Unit, P_Tm, ?6, ?7, ?8, ?9, ?10, ?11, ?12 "
        "from PartBasic where P_ID = ?13 limit 1");
    for (const StocktakeLine& l : lines)
        if (!execute(db, sql,
                     {h.number, date, h.warehouse, op.name, h.employee, l.recorded, historyCost ? l.cost : l.value,
                      l.counted, l.countedFlag ? 1 : 0, l.serial, pdzt, op.chainId, l.goodsId},
                     error))
            return false;
    return true;
}

bool removeOpen(Database& db, const QString& number, QString* error)
{
    return execute(db, QStringLiteral("delete from StockPD where PD_ID = ?1 and ifnull(PDZT, 0) = 0"), {number}, error);
}

}   // namespace

bool saveOpenStocktake(Database& db, const Operator& op, const StocktakeHead& h,
                       const std::vector<StocktakeLine>& lines, QString* error)
{
    if (!input::stocktake(db, h, lines, error) || !checkCommon(db, h, lines, error)) return false;
    Stored stored;
    if (!storedOf(db, h.number, &stored, error)) return false;
    if (stored.posted) return fail(error, QStringLiteral("盘点单 %1 已经修正库存，不能再保存！").arg(h.number));
    if (stored.open && stored.warehouse != h.warehouse)
        return fail(error,
                    QStringLiteral("盘点单号 %1 已用于仓库 %2，请重新新建盘点单！").arg(h.number, stored.warehouse));
    const QString date = stored.open && !stored.firstSaved.isEmpty() ? stored.firstSaved : nowText();
    return removeOpen(db, h.number, error) && writeRows(db, op, h, date, 0, lines, false, error);
}

bool postStocktake(Database& db, const Operator& op, const StocktakeHead& h, const std::vector<StocktakeLine>& lines,
                   StocktakeResult* result, QString* error)
{
    if (h.number.isEmpty()) return fail(error, QStringLiteral("请先保存盘点单！"));
    if (h.date.isEmpty()) return fail(error, QStringLiteral("单据日期不能为空！"));
    if (!input::stocktake(db, h, lines, error) || !checkCommon(db, h, lines, error)) return false;
    Stored stored;
    if (!storedOf(db, h.number, &stored, error)) return false;
    if (stored.posted) return fail(error, QStringLiteral("盘点单 %1 已经修正库存！").arg(h.number));
    if (stored.open && stored.warehouse != h.warehouse)
        return fail(error, QStringLiteral("盘点单号 %1 已用于仓库 %2！").arg(h.number, stored.warehouse));

    // The differences, split by direction; a serial unit counted 0 is lost only while it is
    // still in this warehouse (a sale since took it out already).
    std::vector<LedgerLine> losses, overages;
    for (const StocktakeLine& l : lines) {
        const std::optional<Goods> g = findGoods(db, l.goodsId, error);
        if (!g) return false;
        const double diff = l.counted - l.recorded;
        if (std::abs(diff) < kEpsilon) continue;
        if (!g->stocked) return fail(error, QStringLiteral("商品 %1（%2）不是库存商品！").arg(g->id, g->name));
        LedgerLine line;
        line.goodsId = l.goodsId;
        line.serial = l.serial;
        line.quantity = std::abs(diff);
        line.price = l.value;
        if (diff < 0) {
            if (!l.serial.isEmpty() && serialInStock(db, l.goodsId, l.serial, h.warehouse) == 0) continue;
            if (l.serial.isEmpty()) {
                const StockFigures s = stockOf(db, l.goodsId, h.warehouse);
                if (line.quantity > s.quantity + kEpsilon)
                    return fail(error,
                                QStringLiteral("商品 %1（%2）的盘亏数量 %3 大于现有库存 %4，请重新盘点！")
                                    .arg(g->id, g->name)
                                    .arg(line.quantity)
                                    .arg(s.quantity));
            }
            losses.push_back(line);
        } else {
            if (!l.serial.isEmpty() && serialOpenAnywhere(db, l.serial))
                return fail(error, QStringLiteral("序列号 %1 已经存在！").arg(l.serial));
            overages.push_back(line);
        }
    }

    RowHead head;
    head.date = h.date;
    head.entered = nowText();
    head.warehouse = h.warehouse;
    head.employee = h.employee;
    head.invoice = QStringLiteral("库存盘点");
    head.op = op;
    const auto book = [&](int zt, const std::vector<LedgerLine>& group, QString* number) {
        if (group.empty()) return true;
        if (!nextNumber(db, QStringLiteral("PD"), number, error)) return false;
        head.number = *number;
        for (const LedgerLine& line : group) {
            qint64 row = 0;
            if (!bookLine(db, head, zt, line, &row, error)) return false;
        }
        return true;
    };
    HeldSums sums(db);
    if (!sums.hold(error) || !book(9, losses, &result->lossNumber) || !book(10, overages, &result->overageNumber)
        || !sums.release(error))
        return false;
    return removeOpen(db, h.number, error) && writeRows(db, op, h, h.date, 1, lines, true, error);
}

}   // namespace qm::posting
