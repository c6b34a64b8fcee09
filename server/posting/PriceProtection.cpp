#include "server/posting/PriceProtection.h"
#include "server/posting/AccountBook.h"
#include "server/posting/InputRules.h"
#include "server/posting/KeyLookups.h"
#include "server/posting/Ledger.h"

#include <QMap>
#include <QSet>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

bool checkTexts(Database& db, const PriceProtectionHead& h, const std::vector<PriceProtectionLine>& lines,
                QString* error)
{
    const QString t = QStringLiteral("ghsjb");
    if (!input::fits(db, t, QStringLiteral("dw_id"), h.supplierId, QStringLiteral("供货商编号"), error)
        || !input::fits(db, t, QStringLiteral("dw_name"), h.supplierName, QStringLiteral("供货商名称"), error)
        || !input::fits(db, t, QStringLiteral("fkfs"), h.account, QStringLiteral("付款方式"), error)
        || !input::fits(db, t, QStringLiteral("bz"), h.remark, QStringLiteral("备注"), error)
        || !input::fits(db, t, QStringLiteral("ygmc"), h.employee, QStringLiteral("经办人"), error))
        return false;
    for (const PriceProtectionLine& l : lines)
        if (!input::fits(db, t, QStringLiteral("ys"), l.colour, QStringLiteral("颜色"), error)
            || !input::fits(db, t, QStringLiteral("spbz"), l.remark, QStringLiteral("商品备注"), error))
            return false;
    return true;
}

bool checkHead(Database& db, const PriceProtectionHead& h, QString* error)
{
    if (!input::amount(h.due, QStringLiteral("应付金额"), error)
        || !input::amount(h.paid, QStringLiteral("实付金额"), error))
        return false;
    if (h.supplierId.isEmpty()) return fail(error, QStringLiteral("请选择供货商！"));
    qint64 n = 0;
    if (!countRows(db, QStringLiteral("select count(*) from ProvideBasic where Provide_id = ?1"), {h.supplierId}, &n,
                   error))
        return false;
    if (!n) return fail(error, QStringLiteral("供货商 %1 不存在！").arg(h.supplierId));
    if (h.kind != 1 && h.kind != 2) return fail(error, QStringLiteral("付款状态 %1 不正确！").arg(h.kind));
    if (h.kind == 1) {
        if (h.account.isEmpty()) return fail(error, QStringLiteral("请选择付款方式！"));
        if (!countRows(db, QStringLiteral("select count(*) from Settlement where Settlement = ?1"), {h.account}, &n,
                       error))
            return false;
        if (!n) return fail(error, QStringLiteral("付款方式 %1 不存在！").arg(h.account));
    }
    return true;
}

// Where a protected unit is now: still in stock (its lot's warehouse) or sold and not returned.
struct UnitPlace {
    QString warehouse;   // empty: sold
};

// The unit's price now: what the booked purchase line cost (its Cb, price × discount as the
// engine wrote it; the client may rewrite the line's Dj but not its Cb) after the protections
// already booked on that line, the newest of which left it at its dj1.
bool protectedPrice(Database& db, const PriceProtectionHead& h, const PriceProtectionLine& l, qm::Currency* price,
                    QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral(
            "select ifnull((select g.dj1 from ghsjb g where g.Auto_ID = s.auto_id order by g.id desc limit 1), "
            "s.Cb) from StockChange s where s.auto_id = ?1 and s.Zt = 2 and s.DW_ID = ?2 and s.P_ID = ?3 "
            "and s.ch = ?4"),
        {l.purchaseRow, h.supplierId, l.goodsId, l.serial});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty())
        return fail(error, QStringLiteral("序列号 %1（商品 %2）不是该供货商进货的在库商品！").arg(l.serial, l.goodsId));
    *price = r.packet.rows[0][0].toCurrency();
    return true;
}

bool placeOf(Database& db, const PriceProtectionLine& l, UnitPlace* place, QString* error)
{
    const Result r = db.queryNative(lookups::serialPlaceSql(), {l.goodsId, l.serial});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty())
        return fail(error, QStringLiteral("序列号 %1（商品 %2）不是该供货商进货的在库商品！").arg(l.serial, l.goodsId));
    place->warehouse = r.packet.rows[0][1].toInt() == 4 ? QString() : r.packet.rows[0][0].toString();
    return true;
}

// Each unit must be this supplier's purchase of that goods and serial, still in stock or sold,
// at its price after the protections booked on it; the adjusted price lies between 0 and it, so
// that a unit's protections never sum past what it cost.
bool checkLines(Database& db, const PriceProtectionHead& h, const std::vector<PriceProtectionLine>& lines,
                std::vector<UnitPlace>* places, QString* error)
{
    if (lines.empty()) return fail(error, QStringLiteral("请选择要价保的商品！"));
    QSet<QString> serials;
    qm::Currency total;
    for (const PriceProtectionLine& l : lines) {
        if (!input::amount(l.price, QStringLiteral("原始进价"), error)
            || !input::amount(l.adjusted, QStringLiteral("调整后进价"), error))
            return false;
        const QString key = l.serial.toUpper();
        if (l.serial.isEmpty()) return fail(error, QStringLiteral("商品 %1 没有序列号！").arg(l.goodsId));
        if (serials.contains(key)) return fail(error, QStringLiteral("序列号 %1 重复！").arg(l.serial));
        serials.insert(key);
        qm::Currency price;
        UnitPlace place;
        if (!protectedPrice(db, h, l, &price, error) || !placeOf(db, l, &place, error)) return false;
        if (l.price != price)
            return fail(error,
                        QStringLiteral("序列号 %1 的原始进价 %2 与进货价 %3 不符！")
                            .arg(l.serial, l.price.toFixed(2), price.toFixed(2)));
        if (l.adjusted < qm::Currency() || l.adjusted > l.price)
            return fail(error,
                        QStringLiteral("序列号 %1 的调整后进价 %2 必须在 0 和原始进价 %3 之间！")
                            .arg(l.serial, l.adjusted.toFixed(2), l.price.toFixed(2)));
        total += l.price - l.adjusted;
        places->push_back(place);
    }
    if (h.due != total)
        return fail(error,
                    QStringLiteral("应付金额 %1 与进价差额合计 %2 不符！").arg(h.due.toFixed(2), total.toFixed(2)));
    if (h.paid < qm::Currency() || h.paid > h.due)
        return fail(
            error,
            QStringLiteral("实付金额 %1 必须在 0 和应付金额 %2 之间！").arg(h.paid.toFixed(2), h.due.toFixed(2)));
    return true;
}

// The protection corrects what the units were bought at, so that the profit rises by it once:
// the units still in stock take the lower cost per goods and warehouse (the stock's value stays
// the sum of its rows and changes; no cost adjustment the profit statement would count, since
// the units carry it into the cost of goods sold when they leave); for the units already sold
// the shop's cost of goods sold falls by theirs, in a head of the sales side dated now that
// carries only that cost (XS_CB, negative; no partner, no money).
bool bookCostChange(Database& db, const Operator& op, const PriceProtectionHead& h, const QString& id,
                    const QString& now, const std::vector<PriceProtectionLine>& lines,
                    const std::vector<UnitPlace>& places, QString* error)
{
    QMap<std::pair<QString, QString>, qm::Currency> inStock;
    qm::Currency sold;
    for (size_t i = 0; i < lines.size(); ++i) {
        const qm::Currency drop = lines[i].price - lines[i].adjusted;
        if (places[i].warehouse.isEmpty()) sold += drop;
        else inStock[{lines[i].goodsId, places[i].warehouse}] += drop;
    }
    for (auto it = inStock.constBegin(); it != inStock.constEnd(); ++it)
        if (it.value() != qm::Currency()
            && !lowerStockValue(db, op, it.key().first, it.key().second, it.value(),
                                QStringLiteral("供货商价保 %1").arg(id), error))
            return false;
    if (sold == qm::Currency()) return true;
    return execute(
        db,
        QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, InvoiceNO, YS_je, SS_je, YH_je, "
                       "yfk_je, ss, XS_CB, Personnel_Name, Settlement, bz, sm, U_Name, Chain_ID, ck_jrrq, Dj_zt, "
                       "th_zt, dqje) values (?1, ?2, '', ?3, '', '', 0, 0, 0, 0, 0, ?4, ?5, '', ?6, '供货商价保', "
                       "?7, ?8, ?2, ?9, 0, 0)"),
        {id, now, h.supplierName, -sold, h.employee, h.remark, op.name, op.chainId, kSoldPriceProtectionKind}, error);
}

}   // namespace

bool postPriceProtection(Database& db, const Operator& op, const PriceProtectionHead& h,
                         const std::vector<PriceProtectionLine>& lines, QString* number, QString* error)
{
    std::vector<UnitPlace> places;
    if (!checkHead(db, h, error) || !checkLines(db, h, lines, &places, error) || !checkTexts(db, h, lines, error))
        return false;
    QString id;
    if (!nextNumber(db, QStringLiteral("JB"), &id, error)) return false;
    const QString now = nowText();
    const bool cash = h.kind == 1;
    for (const PriceProtectionLine& l : lines)
        if (!execute(
                db,
                QStringLiteral("insert into ghsjb (djid, rq, dw_id, dw_name, ygmc, yfje, sfje, fkfs, bz, u_name, zfzt, "
                               "p_id, ys, ch, dj, dj1, spbz, Auto_ID) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                               "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)"),
                {id, now, h.supplierId, h.supplierName, h.employee, h.due, h.paid, h.account, h.remark, op.name, h.kind,
                 l.goodsId, l.colour, l.serial, l.price, l.adjusted, l.remark, l.purchaseRow},
                error))
            return false;
    // The supplier owes the shop the due (a negative payable, as a return is stored) and lets
    // the shop off what is not settled. Cash comes into the account (sf negative: the purchase
    // side's movement is −sf) and leaves nothing outstanding; a prepayment moves no account and
    // leaves −sfje outstanding: the shop's credit with the supplier.
    const qm::Currency due = -h.due, letOff = -(h.due - h.paid), paidIn = cash ? -h.paid : qm::Currency();
    const Result head = db.execNative(
        QStringLiteral(
            "insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, W_Name, InvoiceNO, YF_je, SF_je, YH_je, "
            "yfk_je, sf, Personnel_Name, Settlement, bz, sm, u_name, Chain_ID, rk_jrrq, Dj_zt, dqje) values "
            "(?1, ?2, ?3, ?4, '', '', ?5, ?6, ?7, 0, ?6, ?8, ?9, ?10, '供货商价保', ?11, ?12, ?2, ?13, 0)"),
        {id, now, h.supplierId, h.supplierName, due, paidIn, letOff, h.employee, cash ? h.account : QString(), h.remark,
         op.name, op.chainId, kPriceProtectionKind});
    if (!head.ok) return fail(error, head.error);
    if (!AccountBook(db).book(Movement::PurchaseSide, head.lastInsertId, nullptr, error)
        || !settlePartnerBalance(db, PartnerSide::Supplier, h.supplierId, error)
        || !bookCostChange(db, op, h, id, now, lines, places, error))
        return false;
    if (number) *number = id;
    return true;
}

}   // namespace qm::posting
