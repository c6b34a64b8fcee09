// Temporarily saved documents and the opening-stock entry of the goods editor.
#include "server/posting/Ledger.h"
#include "server/posting/InputRules.h"
#include "server/posting/Posting.h"
#include "core/pricing/Pricing.h"

#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

bool countIs0(Database& db, const QString& sql, const QList<qm::Value>& params, bool* zero, QString* error)
{
    qint64 n = 0;
    if (!countRows(db, sql, params, &n, error)) return false;
    *zero = n == 0;
    return true;
}

// A counter's held sale: a member instead of a partner, return lines with a negative quantity,
// and no money account (the head's "现金" is a constant of the counter, not a booking).
bool isHeldSale(const TempHead& h) { return h.kind == kHeldSaleKind; }

bool checkTempHead(Database& db, const TempHead& h, QString* error)
{
    if ((h.kind < 2 || h.kind > 5) && !isHeldSale(h))
        return fail(error, QStringLiteral("临时单据类型 %1 不正确，应为 2-5 或 41！").arg(h.kind));
    bool none = false;
    if (!h.warehouse.isEmpty() && !warehouseExists(db, h.warehouse, error)) return false;
    if (!h.partnerId.isEmpty()) {
        const bool member = isHeldSale(h);
        const bool customer = h.kind == 4 || h.kind == 5;
        const QString sql = member ? QStringLiteral("select count(*) from Member where M_ID = ?1")
            : customer             ? QStringLiteral("select count(*) from CustomerBasic where C_ID = ?1")
                                   : QStringLiteral("select count(*) from ProvideBasic where Provide_id = ?1");
        if (!countIs0(db, sql, {h.partnerId}, &none, error)) return false;
        if (none)
            return fail(error,
                        (member         ? QStringLiteral("会员 %1 不存在！")
                             : customer ? QStringLiteral("客户 %1 不存在！")
                                        : QStringLiteral("供货商 %1 不存在！"))
                            .arg(h.partnerId));
    }
    if (!h.settlement.isEmpty() && !isHeldSale(h)) {
        if (!countIs0(db, QStringLiteral("select count(*) from Settlement where Settlement = ?1"), {h.settlement},
                      &none, error))
            return false;
        if (none) return fail(error, QStringLiteral("付款方式 %1 不存在！").arg(h.settlement));
    }
    return true;
}

bool checkTempLines(Database& db, const TempHead& h, const std::vector<TempLine>& lines, std::vector<Goods>* goods,
                    QString* error)
{
    if (lines.empty()) return fail(error, QStringLiteral("单据中没有商品！"));
    // A serial typed twice is kept as typed: the document is unfinished, and its posting
    // refuses the repeat.
    for (const TempLine& l : lines) {
        const std::optional<Goods> g = findGoods(db, l.goodsId, error);
        if (!g) return false;
        if (isHeldSale(h)) {
            // A returned unit stands on the sale with -1.
            if (!std::isfinite(l.quantity) || l.quantity == 0)
                return fail(error, QStringLiteral("商品 %1 的数量不能为 0！").arg(l.goodsId));
            if (!l.serial.isEmpty() && std::abs(std::abs(l.quantity) - 1) > kEpsilon)
                return fail(error, QStringLiteral("有序列号的商品 %1 每行数量必须为 1！").arg(l.goodsId));
        } else {
            if (!(l.quantity > 0)) return fail(error, QStringLiteral("商品 %1 的数量必须大于 0！").arg(l.goodsId));
            if (!l.serial.isEmpty() && std::abs(l.quantity - 1) > kEpsilon)
                return fail(error, QStringLiteral("有序列号的商品 %1 每行数量必须为 1！").arg(l.goodsId));
        }
        goods->push_back(*g);
    }
    return true;
}

// The open temporary document of that kind saved again keeps its number; its old rows go. A
// held sale whose sheet was deleted from the recall list meanwhile is held under a new number.
bool takeOverNumber(Database& db, const TempHead& h, QString* number, QString* error)
{
    if (h.replaces.isEmpty()) return nextNumber(db, QStringLiteral("ZC"), number, error);
    const Result r = db.queryNative(QStringLiteral("select zt, ifnull(SaveZT, 0) from TempSheet where id = ?1 limit 1"),
                                    {h.replaces});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) {
        if (isHeldSale(h)) return nextNumber(db, QStringLiteral("ZC"), number, error);
        return fail(error, QStringLiteral("临时单据 %1 不存在！").arg(h.replaces));
    }
    if (r.packet.rows[0][0].toInt() != h.kind)
        return fail(error, QStringLiteral("单据 %1 不是同一类的临时单据！").arg(h.replaces));
    if (r.packet.rows[0][1].toInt() != 0)
        return fail(error, QStringLiteral("临时单据 %1 已经保存过了！").arg(h.replaces));
    const Result d = db.execNative(QStringLiteral("delete from TempSheet where id = ?1"), {h.replaces});
    if (!d.ok) return fail(error, d.error);
    *number = h.replaces;
    return true;
}

}   // namespace

bool saveTemporary(Database& db, const Operator& op, const TempHead& head, const std::vector<TempLine>& lines,
                   QString* number, QString* error)
{
    std::vector<Goods> goods;
    if (!input::temporary(db, head, lines, error) || !checkTempHead(db, head, error)
        || !checkTempLines(db, head, lines, &goods, error))
        return false;
    QString id;
    if (!takeOverNumber(db, head, &id, error)) return false;
    const QString now = nowText();
    for (size_t i = 0; i < lines.size(); ++i) {
        const TempLine& l = lines[i];
        // The amount the temporary lists and the held sales show, as the document will book it.
        const std::optional<qm::Currency> amount = qm::pricing::lineAmount(l.price, l.quantity, l.discount);
        if (!amount) return fail(error, QStringLiteral("商品 %1 的金额超出允许的范围！").arg(goods[i].id));
        const Result r = db.execNative(
            QStringLiteral(
                "insert into TempSheet (id, zt, Date_Time, Provide_id, Provide_Name, W_Name, Personnel_Name, "
                "Settlement, U_Name, Temp_DateTime, P_ID, T_P_Unit, T_P_Tm, dj, sl, dzl, ch, ys, pz, bz, "
                "SaveZT, dj_bz, DD_ID, Useful_Life, InvoiceNO, Line_je) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, 0, ?21, ?22, ?23, ?24, ?25)"),
            {id,
             head.kind,
             head.date,
             head.partnerId,
             head.partnerName,
             head.warehouse,
             head.employee,
             head.settlement,
             op.name,
             now,
             goods[i].id,
             l.unit.isEmpty() ? goods[i].unit : l.unit,
             goods[i].barcode,
             l.price,
             l.quantity,
             l.discount,
             l.serial,
             l.colour,
             l.config,
             l.remark,
             head.remark,
             head.source,
             l.partType,
             head.invoice,
             *amount});
        if (!r.ok) return fail(error, r.error);
    }
    if (number) *number = id;
    return true;
}

bool replaceOpeningStock(Database& db, const Operator& op, const QString& goodsId, const QString& warehouse,
                         const std::vector<OpeningStockLine>& lines, const std::vector<OpeningLook>& looks,
                         QString* number, QString* error)
{
    const std::optional<Goods> goods = findGoods(db, goodsId, error);
    if (!goods || !warehouseExists(db, warehouse, error)) return false;
    if (!goods->stocked) return fail(error, QStringLiteral("商品 %1 不是库存商品，不能建帐！").arg(goodsId));
    bool untouched = false;
    if (!countIs0(db, QStringLiteral("select count(*) from StockChange where P_ID = ?1 and W_Name = ?2 and Zt <> 1"),
                  {goodsId, warehouse}, &untouched, error))
        return false;
    if (!untouched) return fail(error, QStringLiteral("该商品已经发生过业务，不能期初建帐！"));
    // Nothing but opening rows moved the goods here, so the stock is exactly theirs. They go
    // newest first: the summaries look a key's oldest row up again each time the oldest goes, so
    // oldest first would search all the rest once for every row of a serial entry.
    Result r = db.queryNative(
        QStringLiteral(
            "select auto_id from StockChange where P_ID = ?1 and W_Name = ?2 and Zt = 1 order by auto_id desc"),
        {goodsId, warehouse});
    if (r.ok) {
        const std::vector<std::vector<qm::Value>> rows = std::move(r.packet.rows);
        for (const std::vector<qm::Value>& row : rows) {
            r = db.execNative(QStringLiteral("delete from StockChange where auto_id = ?1"), {row[0]});
            if (!r.ok) break;
        }
    }
    if (r.ok)
        r = db.execNative(QStringLiteral("update Stock set Part_SL = 0, Part_CB = 0 where P_ID = ?1 and W_Name = ?2"),
                          {goodsId, warehouse});
    if (!r.ok) return fail(error, r.error);
    if (number) number->clear();
    if (lines.empty()) return true;
    return bookOpeningStock(db, op, lines, looks, number, error);
}

}   // namespace qm::posting
