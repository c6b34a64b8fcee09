#include "server/posting/PosSale.h"
#include "server/posting/AccountBook.h"
#include "server/posting/InputRules.h"
#include "server/posting/KeyLookups.h"
#include "server/posting/Ledger.h"
#include "server/posting/SaveKeys.h"
#include "server/posting/Summaries.h"
#include "server/schema/PaymentKinds.h"
#include "core/pricing/CounterSale.h"
#include "core/pricing/MemberUpgrade.h"
#include "core/pricing/Points.h"
#include "core/pricing/Pricing.h"
#include "core/pricing/StoredRules.h"
#include "core/util/Calendar.h"
#include "platform/types/Format.h"

#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

bool isUpload(const PosSaleHead& h) { return !h.localId.isEmpty(); }

// ---- check ---------------------------------------------------------------------------------

// The key booked before: the same content answers its number, other content is refused
// (the rule of every keyed booking, SaveKeys.h).
bool earlierBooking(Database& db, const PosSaleHead& h, const QString& digest, PosSaleResult* result, QString* error)
{
    QString number;
    if (!earlierSave(db, counterKeys(), h.key, QString(), digest, &number, error)) {
        result->keyBookedBefore = number;
        return false;
    }
    if (number.isEmpty()) return true;
    result->number = number;
    result->repeated = true;
    return true;
}

// An offline sale is, beside its key, its counter's own number: a counter whose local file was
// rebuilt sends it again under a new key. The same number with the same content is that sale
// (its earlier number, nothing booked); with other content it is another sale, as two counters
// of one operator offline on one day number theirs alike.
bool earlierUpload(Database& db, const PosSaleHead& h, const QString& digest, PosSaleResult* result, QString* error)
{
    if (!isUpload(h)) return true;
    const Result r = db.queryNative(lookups::uploadOfLocalNumberSql(), {h.localId, digest});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return true;
    result->number = r.packet.rows[0][0].toString();
    result->repeated = true;
    return true;
}

// Online the sale is the signed-in operator's; an upload keeps the counter operator who sold.
bool saleOperator(Database& db, const Operator& signedIn, const PosSaleHead& h, Operator* op, QString* error)
{
    if (!isUpload(h)) {
        if (h.operatorName.compare(signedIn.name, Qt::CaseInsensitive) != 0)
            return fail(error,
                        QStringLiteral("操作员 %1 不是本机登录的操作员 %2！").arg(h.operatorName, signedIn.name));
        *op = signedIn;
        return true;
    }
    const Result r = db.queryNative(QStringLiteral("select ifnull(U_Qt, 0) from Users where U_Name = ?1"),
                                    {h.operatorName});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty() || r.packet.rows[0][0].toInt() == 0)
        return fail(error, QStringLiteral("前台操作员 %1 不存在！").arg(h.operatorName));
    return operatorNamed(db, h.operatorName, op, error);
}

// Money as a refusal shows it: to the cent, to the ten-thousandth where the cents alone would
// read alike.
QString shown(qm::Currency c) { return c == c.rounded(2) ? c.toFixed(2) : c.toFixed(4); }

bool checkFigures(const PosSaleHead& h, const std::vector<PosSaleLine>& lines, QString* error)
{
    if (h.date.isEmpty()) return fail(error, QStringLiteral("销售日期不能为空！"));
    if (lines.empty()) return fail(error, QStringLiteral("单据中没有商品！"));
    qm::Currency total;
    QSet<QString> serials;
    for (size_t row = 0; row < lines.size(); ++row) {
        const PosSaleLine& l = lines[row];
        if (l.goodsId.isEmpty()) return fail(error, QStringLiteral("商品编码不能为空！"));
        if (!std::isfinite(l.quantity) || !std::isfinite(l.discount))
            return fail(error, QStringLiteral("商品 %1 的数量或折扣不是数字！").arg(l.goodsId));
        // The counter keeps every line's amount by the one line rule; the due is summed from
        // these, so an amount of its own would be money no price stands for (a gift: 0).
        const qm::Currency byRule = pricing::lineAmount(l.price, l.quantity, l.discount).value_or(qm::Currency());
        if (l.amount != byRule)
            return fail(error,
                        QStringLiteral("第 %1 行商品 %2 的金额 %3 不等于 单价×数量×折扣 %4！")
                            .arg(row + 1)
                            .arg(l.goodsId, shown(l.amount), shown(byRule)));
        total += l.amount;
        if (l.serial.isEmpty()) continue;
        if (std::abs(std::abs(l.quantity) - 1) > kEpsilon)
            return fail(error, QStringLiteral("有序列号的商品 %1 每行数量必须为 1！").arg(l.goodsId));
        const QString folded = l.serial.toCaseFolded();
        if (serials.contains(folded)) return fail(error, QStringLiteral("序列号 %1 重复！").arg(l.serial));
        serials.insert(folded);
    }
    if (h.due.cents() != total.cents())
        return fail(error,
                    QStringLiteral("应收金额 %1 与商品总金额 %2 不符！").arg(h.due.toFixed(2), total.toFixed(2)));
    if (h.paid.cents() != (h.due - h.yh).cents())
        return fail(error,
                    QStringLiteral("实收金额 %1 不等于应收金额 %2 减优惠金额 %3！")
                        .arg(h.paid.toFixed(2), h.due.toFixed(2), h.yh.toFixed(2)));
    return true;
}

struct MemberFigures {
    QString id;   // empty: no usable member on the sale
    qm::Currency money;
    qint64 points = 0;
    bool autoUpgrade = false;
};

// The number a card has now: a counter that sold offline before a card was replaced still
// names the old one, and such a sale belongs to the member under the new number.
bool currentCard(Database& db, const QString& card, QString* current, QString* error)
{
    *current = card;
    for (int step = 0; step < 32; ++step) {
        const Result r = db.queryNative(
            QStringLiteral("select New_ID from Member_Hk where Old_ID = ?1 order by id desc limit 1"), {*current});
        if (!r.ok) return fail(error, r.error);
        if (r.packet.rows.empty()) return true;
        *current = r.packet.rows[0][0].toString();
    }
    return true;
}

bool saleMember(Database& db, const PosSaleHead& h, MemberFigures* m, QString* error)
{
    if (!h.partnerId.isEmpty()) {
        QString card;
        if (!currentCard(db, h.partnerId, &card, error)) return false;
        const Result r = db.queryNative(
            QStringLiteral(
                "select M_ID, M_Money, M_Integral, ifnull(zdsj, 0), ifnull(M_State, 0) from Member where M_ID = ?1"),
            {card});
        if (!r.ok) return fail(error, r.error);
        if (!r.packet.rows.empty() && r.packet.rows[0][4].toInt() == 0) {
            const auto& row = r.packet.rows[0];
            m->id = row[0].toString();
            m->money = row[1].toCurrency();
            m->points = row[2].toInt();
            m->autoUpgrade = row[3].toInt() != 0;
        }
    }
    if (m->id.isEmpty() && (h.czk != qm::Currency() || h.jf != qm::Currency()))
        return fail(error, QStringLiteral("没有会员的销售不能使用储值卡或积分付款！"));
    return true;
}

// ---- what the counter's screens let its operator do -------------------------------------------
//
// The counter tests its operator's rights before a line's price, discount or sale mode changes
// and before a discount is typed at settlement; the server holds the same from the sale itself,
// as far as a sale tells them. An upload happened with the offline copy's prices and plans,
// perhaps older than the server's: what only they would refuse is booked and told.

struct RightsCheck {
    Database& db;
    const PosSaleHead& h;
    const CounterRights& rights;
    const Operator& seller;
    PosSaleResult* result;
    QString* error;

    bool breach(const QString& text)
    {
        if (!isUpload(h)) return fail(error, text);
        result->beyondRights << text;
        return true;
    }
};

// The warehouse box lists the operator's own warehouses; without right 4 he keeps the one it
// opened on, which is one of them too.
bool sellsFromHisWarehouse(RightsCheck& c)
{
    if (!c.rights.warehouses) return true;
    for (const QString& w : *c.rights.warehouses)
        if (w.compare(c.h.warehouse, Qt::CaseInsensitive) == 0) return true;
    return c.breach(
        QStringLiteral("您没有权限操作该功能！操作员[%1]不能使用仓库[%2]。").arg(c.seller.name, c.h.warehouse));
}

// A price and factor the counter gives a line, the factor as it takes it: to a ten-thousandth.
struct Offer {
    qm::Currency price;
    qm::Currency factor;
};

struct HeldLine {
    QString goodsId;
    qm::Currency price;
    double discount = 1;
};

// The buyers a line may have been priced for: the sale's member first, then the walk-in
// customer (a line keeps its price when the member comes or goes and its price query fails; a
// held sale recalled without its member keeps its own).
bool saleBuyers(Database& db, const PosSaleHead& h, std::vector<pricing::Buyer>* buyers, QString* error)
{
    if (!h.partnerId.isEmpty()) {
        QString card;
        if (!currentCard(db, h.partnerId, &card, error)) return false;
        const Result r = db.queryNative(
            QStringLiteral("select ifnull(m.M_Type, ''), ifnull(t.dzl, 1) from Member m left join "
                           "Member_Type t on t.M_T_Name = m.M_Type where m.M_ID = ?1"),
            {card});
        if (!r.ok) return fail(error, r.error);
        if (!r.packet.rows.empty())
            buyers->push_back({true, r.packet.rows[0][1].toDouble(), r.packet.rows[0][0].toString()});
    }
    buyers->push_back(pricing::Buyer{});
    return true;
}

// The lines of the held sale the sale was recalled from: the recall keeps their own prices.
bool heldLines(Database& db, const PosSaleHead& h, std::vector<HeldLine>* held, QString* error)
{
    if (h.source.isEmpty()) return true;
    const Result r = db.queryNative(
        QStringLiteral("select P_ID, dj, ifnull(dzl, 1) from TempSheet where id = ?1 and zt = 41"), {h.source});
    if (!r.ok) return fail(error, r.error);
    for (const auto& row : r.packet.rows) held->push_back({row[0].toString(), row[1].toCurrency(), row[2].toDouble()});
    return true;
}

// What the counter offers a line of the goods without rights 1 and 2: the price query
// (promotionPrice) for each buyer on the server's day and the day before (a sale rung up before
// midnight), a line of the split unit at that unit's price with the query's factor, and the
// prices of the held sale it was recalled from. The sale's buyer on this day first.
bool offersFor(Database& db, const PosSaleLine& l, const std::vector<pricing::Buyer>& buyers,
               const std::vector<HeldLine>& held, std::vector<Offer>* offers, QString* error)
{
    const Result g = db.queryNative(
        QStringLiteral(
            "select ifnull(P_Unit, ''), ifnull(P_A_Unit, ''), ifnull(P_RetailPrice, 0), ifnull(P_Member_Price, 0), "
            "ifnull(P_A_RetailPrice, 0), ifnull(P_A_Member_Price, 0) from PartBasic where P_ID = ?1"),
        {l.goodsId});
    if (!g.ok) return fail(error, g.error);
    if (g.packet.rows.empty()) return true;
    const auto& goods = g.packet.rows[0];
    const bool split = !goods[1].toString().isEmpty() && l.unit == goods[1].toString() && l.unit != goods[0].toString();
    const pricing::GoodsPrices prices{goods[2].toCurrency(), goods[3].toCurrency()};
    QString readError;
    const std::optional<pricing::PriceRule> rule = pricing::storedRule(db, l.goodsId, &readError);
    if (!readError.isEmpty()) return fail(error, readError);
    const QDate today = QDate::currentDate();
    for (const QDate& day : {today, today.addDays(-1)})
        for (const pricing::Buyer& buyer : buyers) {
            std::optional<double> typeFactor;
            if (buyer.member) typeFactor = pricing::memberTypeFactor(db, l.goodsId, buyer.hylx, &readError);
            if (!readError.isEmpty()) return fail(error, readError);
            const pricing::Price p = pricing::promotionPrice(rule, typeFactor, prices, buyer, day);
            const qm::Currency factor = qm::Currency::fromDouble(p.factor);
            if (!split) {
                offers->push_back({p.price, factor});
                continue;
            }
            // The unit's member price goes by the member's name on the screen, the query by his
            // number: either may stand beside a member's factor.
            if (buyer.member) offers->push_back({goods[5].toCurrency(), factor});
            offers->push_back({goods[4].toCurrency(), factor});
        }
    for (const HeldLine& hl : held)
        if (hl.goodsId == l.goodsId) offers->push_back({hl.price, qm::Currency::fromDouble(hl.discount)});
    return true;
}

// A sold line at a price or factor the counter does not offer needs the right to change it. The
// return window prices its lines as any cashier likes and the sale mode turns one into a sale,
// so a cashier holding right 3 may bring any price.
bool pricedAsOffered(RightsCheck& c, size_t row, const PosSaleLine& l, const std::vector<Offer>& offers)
{
    const qm::Currency factor = qm::Currency::fromDouble(l.discount);
    bool price = false, discount = false, both = false;
    for (const Offer& o : offers) {
        price = price || o.price == l.price;
        discount = discount || o.factor == factor;
        both = both || (o.price == l.price && o.factor == factor);
    }
    const CounterRights& r = c.rights;
    if (both || r.saleMode.granted) return true;
    const bool priceFine = price || r.price.granted, discountFine = discount || r.discount.granted;
    if (priceFine && discountFine && (r.price.granted || r.discount.granted)) return true;
    const Offer usual = offers.empty() ? Offer{l.price, factor} : offers.front();
    if (!priceFine)
        return c.breach(r.price.refusal
                        + QStringLiteral("第 %1 行商品 %2 的单价 %3 不是本店的售价 %4。")
                              .arg(row + 1)
                              .arg(l.goodsId, shown(l.price), shown(usual.price)));
    return c.breach(r.discount.refusal
                    + QStringLiteral("第 %1 行商品 %2 的折扣 %3 不是本店的折扣 %4。")
                          .arg(row + 1)
                          .arg(l.goodsId, figure(l.discount), figure(usual.factor.toDouble())));
}

bool isSold(const PosSaleLine& l) { return l.quantity > kEpsilon && l.mode != pricing::kModeGift; }
bool isGiven(const PosSaleLine& l) { return l.quantity > kEpsilon && l.mode == pricing::kModeGift; }

bool linesAsOffered(RightsCheck& c, const std::vector<PosSaleLine>& lines)
{
    const CounterRights& r = c.rights;
    if (r.saleMode.granted || (r.price.granted && r.discount.granted)) return true;
    std::vector<pricing::Buyer> buyers;
    std::vector<HeldLine> held;
    if (!saleBuyers(c.db, c.h, &buyers, c.error) || !heldLines(c.db, c.h, &held, c.error)) return false;
    for (size_t row = 0; row < lines.size(); ++row) {
        if (!isSold(lines[row])) continue;
        std::vector<Offer> offers;
        if (!offersFor(c.db, lines[row], buyers, held, &offers, c.error)
            || !pricedAsOffered(c, row, lines[row], offers))
            return false;
    }
    return true;
}

// The buy-N-get-gift plans of the goods, with their gifts.
bool plansOf(Database& db, const QString& goodsId, std::vector<pricing::GiftPlan>* plans, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select id, p_id, ifnull(xssl, 0), zt, ifnull(ksrq, ''), ifnull(jzrq, '') "
                       "from cxfa where p_id = ?1 and zt <> 0"),
        {goodsId});
    if (!r.ok) return fail(error, r.error);
    for (const auto& row : r.packet.rows) {
        pricing::GiftPlan plan{row[0].toInt(),
                               row[1].toString(),
                               row[2].toDouble(),
                               int(row[3].toInt()),
                               row[4].toString(),
                               row[5].toString(),
                               {}};
        const Result gifts = db.queryNative(
            QStringLiteral("select p_id, ifnull(zssl, 0) from cxfamx where cxfa_id = ?1"), {plan.id});
        if (!gifts.ok) return fail(error, gifts.error);
        for (const auto& g : gifts.packet.rows) plan.gifts.push_back({g[0].toString(), g[1].toDouble()});
        plans->push_back(std::move(plan));
    }
    return true;
}

// The counter adds the gifts a plan owes by itself; any gift beyond them was made by the sale
// mode (right 3). What a plan owes is counted as the counter counts it: whole units of each
// line sold, on the server's day or the day before, whichever owes more.
bool giftsOwed(RightsCheck& c, const std::vector<PosSaleLine>& lines)
{
    if (c.rights.saleMode.granted || std::none_of(lines.begin(), lines.end(), isGiven)) return true;
    QStringList boughtGoods;
    QHash<QString, qint64> bought;
    for (const PosSaleLine& l : lines) {
        if (l.mode != pricing::kModeSale) continue;
        if (!bought.contains(l.goodsId)) boughtGoods << l.goodsId;
        bought[l.goodsId] += qint64(l.quantity);
    }
    std::vector<pricing::GiftPlan> plans;
    for (const QString& goodsId : boughtGoods)
        if (!plansOf(c.db, goodsId, &plans, c.error)) return false;
    QHash<QString, double> owed;
    const QDate today = QDate::currentDate();
    for (const QDate& day : {today, today.addDays(-1)}) {
        QHash<QString, double> onDay;
        for (const QString& goodsId : boughtGoods)
            for (const pricing::GiftLine& g : pricing::giftLines(plans, goodsId, bought[goodsId], day))
                onDay[g.goodsId] += g.quantity;
        for (auto it = onDay.begin(); it != onDay.end(); ++it)
            owed[it.key()] = std::max(owed.value(it.key()), it.value());
    }
    QHash<QString, double> given;
    for (const PosSaleLine& l : lines)
        if (isGiven(l)) given[l.goodsId] += l.quantity;
    for (size_t row = 0; row < lines.size(); ++row) {
        const PosSaleLine& l = lines[row];
        if (!isGiven(l) || given.value(l.goodsId) <= owed.value(l.goodsId) + kEpsilon) continue;
        if (!c.breach(c.rights.saleMode.refusal
                      + QStringLiteral("第 %1 行赠送商品 %2 的数量 %3 超过促销方案应送的数量 %4。")
                            .arg(row + 1)
                            .arg(l.goodsId, figure(given.value(l.goodsId)), figure(owed.value(l.goodsId)))))
            return false;
        given.remove(l.goodsId);   // told once
    }
    return true;
}

// The settlement window's discount field is the cashier's only with right 6 and never passes his
// highest discount. The head's discount carries it with the rounding difference of the shop's
// rule. An upload's counter rounded by its offline copy of the rule, which may be older than the
// server's: a discount that is the difference of any of the rules is no typed one.
bool typedDiscountAllowed(RightsCheck& c)
{
    const Result r = c.db.queryNative(
        QStringLiteral("select ifnull(POSws, 0), ifnull(POSws_zt, 0) from Sys_Setup limit 1"));
    if (!r.ok) return fail(c.error, r.error);
    const int decimals = r.packet.rows.empty() ? 0 : int(r.packet.rows[0][0].toInt());
    const bool cutOff = !r.packet.rows.empty() && r.packet.rows[0][1].toInt() != 0;
    qm::Currency typed = pricing::typedDiscount(c.h.due, c.h.yh, decimals, cutOff);
    if (isUpload(c.h))
        for (int d = 0; d <= 2 && typed != qm::Currency(); ++d)
            for (const bool cut : {false, true})
                if (pricing::typedDiscount(c.h.due, c.h.yh, d, cut) == qm::Currency()) typed = qm::Currency();
    if (typed == qm::Currency()) return true;
    if (!c.rights.typedDiscount.granted) return fail(c.error, c.rights.typedDiscount.refusal);
    if (c.rights.discountLimit && typed > *c.rights.discountLimit)
        return fail(c.error,
                    QStringLiteral("优惠金额大于该操作员的最高优惠金额！最高优惠金额为：%1元")
                        .arg(c.rights.discountLimit->toFixed(2)));
    return true;
}

bool withinRights(RightsCheck& c, const std::vector<PosSaleLine>& lines)
{
    return sellsFromHisWarehouse(c) && linesAsOffered(c, lines) && giftsOwed(c, lines) && typedDiscountAllowed(c);
}

// ---- book lines ----------------------------------------------------------------------------

struct SaleBooking {
    Database& db;
    const PosSaleHead& h;
    RowHead row;
    bool belowZero = false;   // selling without stock allowed (Fkc), or an upload
    qm::Currency cost;
    QStringList notes;
    QSet<QString> noted;
    QStringList beyondOpen;
};

// Units sold per unit of stock: the split unit of goods sold by it, else 1.
bool unitsPerStockUnit(Database& db, const PosSaleLine& l, double* factor, QString* error)
{
    *factor = 1;
    if (l.unit.isEmpty()) return true;
    const Result r = db.queryNative(
        QStringLiteral("select P_Unit, ifnull(P_A_Unit, ''), ifnull(Unit_Connec, 0) from PartBasic where P_ID = ?1"),
        {l.goodsId});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return true;
    const auto& row = r.packet.rows[0];
    if (l.unit != row[0].toString() && l.unit == row[1].toString() && row[2].toDouble() > 0)
        *factor = row[2].toDouble();
    return true;
}

LedgerLine ledgerLineOf(const PosSaleLine& l, double stockQuantity)
{
    LedgerLine line;
    line.goodsId = l.goodsId;
    line.quantity = stockQuantity;
    line.price = l.price;
    line.discount = l.discount;
    line.serial = l.serial;
    line.colour = l.colour;
    line.config = l.config;
    line.remark = pricing::ledgerRemark(l.mode, l.remark);
    line.unit = l.unit;
    return line;
}

// The counter's caption and the special-price mark; the cost summed.
bool finishRow(SaleBooking& b, qint64 rowId, const QString& caption, const PosSaleLine& l, double stockQuantity,
               int sign, QString* error)
{
    if (!execute(b.db, QStringLiteral("update StockChange set Ztsm = ?1, sptj = ?2 where auto_id = ?3"),
                 {caption, l.special ? 1 : 0, rowId}, error))
        return false;
    const Result c = b.db.queryNative(QStringLiteral("select Cb from StockChange where auto_id = ?1"), {rowId});
    if (!c.ok) return fail(error, c.error);
    if (!c.packet.rows.empty()) b.cost += c.packet.rows[0][0].toCurrency() * (sign * stockQuantity);
    return true;
}

void noteBelowZero(SaleBooking& b, const QString& goodsId)
{
    if (b.noted.contains(goodsId)) return;
    const StockFigures s = stockOf(b.db, goodsId, b.h.warehouse);
    if (s.quantity >= -kEpsilon) return;
    b.noted.insert(goodsId);
    b.notes << QStringLiteral("商品 %1 在仓库 %2 的库存为 %3").arg(goodsId, b.h.warehouse, figure(s.quantity));
}

bool bookSold(SaleBooking& b, const PosSaleLine& l, double factor, QString* error)
{
    const double stockQuantity = l.quantity / factor;
    LedgerLine line = ledgerLineOf(l, stockQuantity);
    line.soldUnits = l.quantity;
    line.mayGoBelowZero = b.belowZero;
    qint64 rowId = 0;
    std::vector<BookedRow> rows;
    if (!bookLineRows(b.db, b.row, 4, line, &rowId, &rows, error)
        || !finishRow(b, rowId, pricing::kCounterSaleText, l, stockQuantity, 1, error))
        return false;
    // Serial units drawn for a line that named none are rows of their own: each one's caption too.
    for (size_t i = 1; i < rows.size(); ++i)
        if (!execute(b.db, QStringLiteral("update StockChange set Ztsm = ?1, sptj = ?2 where auto_id = ?3"),
                     {pricing::kCounterSaleText, l.special ? 1 : 0, rows[i].id}, error))
            return false;
    if (isUpload(b.h)) noteBelowZero(b, l.goodsId);
    return true;
}

struct OpenRow {
    qint64 id;
    double open;   // T_SL, in stock units
    qm::Currency cost;
};

// The counter sale a return line names. Online that is its number; an upload's line may carry
// the counter's own offline number, which the server kept or gave another (PosSaleKey). Empty
// when no counter sale ("LS", Dj_zt 1) has it.
bool namedSale(Database& db, const PosSaleHead& h, const QString& named, QString* number, QString* error)
{
    *number = named;
    if (isUpload(h)) {
        Result r = db.queryNative(lookups::localNumberKeptSql(), {named});
        if (!r.ok) return fail(error, r.error);
        if (r.packet.rows.empty()) {
            r = db.queryNative(lookups::localNumberBookedAsSql(), {named});
            if (!r.ok) return fail(error, r.error);
            if (!r.packet.rows.empty()) *number = r.packet.rows[0][0].toString();
        }
    }
    qint64 n = 0;
    if (!countRows(db,
                   QStringLiteral("select count(*) from PJ_CK where id = ?1 and Dj_zt = 1 and substr(id, 1, 2) = 'LS'"),
                   {*number}, &n, error))
        return false;
    if (n == 0) number->clear();
    return true;
}

// The sale rows a unit taken back may settle, read inside the booking's transaction so that two
// counters cannot both take back the last unit: the named sale's rows of those goods (a serial:
// its row); without a sale, a serial's open row, or the open counter-sale rows of those goods in
// the warehouse oldest first. *found is false when the named sale holds no such goods at all.
bool openSaleRows(SaleBooking& b, const PosSaleLine& l, std::vector<OpenRow>* rows, bool* found, QString* error)
{
    Result r;
    if (!l.saleId.isEmpty()) {
        QString sale;
        if (!namedSale(b.db, b.h, l.saleId, &sale, error)) return false;
        if (sale.isEmpty()) {
            *found = false;
            return true;
        }
        r = b.db.queryNative(
            QStringLiteral("select auto_id, T_SL, Cb from StockChange where id = ?1 and Zt = 4 and P_ID = ?2 "
                           "and ifnull(ch, '') = ?3 order by auto_id"),
            {sale, l.goodsId, l.serial});
    } else if (!l.serial.isEmpty()) {
        r = b.db.queryNative(lookups::serialCounterSaleRowSql(), {l.serial, l.goodsId});
    } else {
        r = b.db.queryNative(
            QStringLiteral(
                "select auto_id, T_SL, Cb from StockChange where Zt = 4 and T_SL > 0 and P_ID = ?1 and W_Name = ?2 "
                "and ifnull(ch, '') = '' and Ztsm = ?3 order by Date_Time, auto_id"),
            {l.goodsId, b.h.warehouse, pricing::kCounterSaleText});
    }
    if (!r.ok) return fail(error, r.error);
    *found = !r.packet.rows.empty();
    for (const auto& row : r.packet.rows)
        if (row[1].toDouble() > kEpsilon) rows->push_back({row[0].toInt(), row[1].toDouble(), row[2].toCurrency()});
    return true;
}

// A unit taken back settles what was sold (openSaleRows). Online nothing beyond what is still
// open comes back; an upload was paid out at the counter already, so the rest comes back at the
// stock's cost and the reply names it. A serial always needs its open sale row: it cannot be in
// stock twice.
bool bookTakenBack(SaleBooking& b, const PosSaleLine& l, double factor, const QString& goodsName, QString* error)
{
    const double stockQuantity = -l.quantity / factor;
    auto book = [&](double quantity, qint64 settles, std::optional<qm::Currency> inCost) {
        LedgerLine line = ledgerLineOf(l, quantity);
        line.soldUnits = quantity * factor;
        line.settlesRow = settles;
        line.inboundCost = inCost;
        qint64 rowId = 0;
        return bookLine(b.db, b.row, 5, line, &rowId, error)
            && finishRow(b, rowId, pricing::kCounterReturnText, l, quantity, -1, error);
    };
    std::vector<OpenRow> rows;
    bool found = false;
    if (!openSaleRows(b, l, &rows, &found, error)) return false;
    if (!found && !l.saleId.isEmpty() && !isUpload(b.h))
        return fail(error,
                    QStringLiteral("单据 %1 不是前台销售单或没有商品[%2]%3，不能退货！")
                        .arg(l.saleId, goodsName,
                             l.serial.isEmpty() ? QString() : QStringLiteral("（序列号 %1）").arg(l.serial)));
    double open = 0;
    for (const OpenRow& row : rows) open += row.open;
    const bool beyond = open + kEpsilon < stockQuantity;
    if (beyond && (!isUpload(b.h) || !l.serial.isEmpty())) {
        if (!l.serial.isEmpty() && l.saleId.isEmpty())
            return fail(error, QStringLiteral("序列号 %1 没有未退回的销售记录，不能退货！").arg(l.serial));
        return fail(error, QStringLiteral("[%1]退货数量大于可退数量（%2）").arg(goodsName, figure(open * factor)));
    }
    double left = stockQuantity;
    for (const OpenRow& row : rows) {
        if (left <= kEpsilon) break;
        const double take = std::min(left, row.open);
        if (!book(take, row.id, row.cost)) return false;
        left -= take;
    }
    if (left > kEpsilon) {
        b.beyondOpen << QStringLiteral("[%1]退货数量 %2 大于可退数量（%3）")
                            .arg(goodsName, figure(stockQuantity * factor), figure(open * factor));
        if (!book(left, 0, returnCostOf(b.db, l.goodsId, b.h.warehouse))) return false;
    }
    return true;
}

bool bookLines(SaleBooking& b, const std::vector<PosSaleLine>& lines, QString* error)
{
    for (const PosSaleLine& l : lines) {
        if (std::abs(l.quantity) <= kEpsilon) continue;   // a line of quantity 0 books nothing
        double factor = 1;
        if (!unitsPerStockUnit(b.db, l, &factor, error)) return false;
        if (l.quantity > 0) {
            if (!bookSold(b, l, factor, error)) return false;
            continue;
        }
        const std::optional<Goods> goods = findGoods(b.db, l.goodsId, error);
        if (!goods || !bookTakenBack(b, l, factor, goods->name, error)) return false;
    }
    return true;
}

// ---- member --------------------------------------------------------------------------------

QDate saleDay(const PosSaleHead& h)
{
    const std::optional<QDate> d = fmt::parseDate(h.date.left(10));
    return d ? *d : QDate::currentDate();
}

bool earnedPoints(Database& db, const PosSaleHead& h, const std::vector<PosSaleLine>& lines, const QString& memberId,
                  const pricing::PointsPlan& plan, qint64* earned, QString* error)
{
    const std::optional<pricing::PointsMember> member = pricing::storedPointsMember(db, memberId, error);
    if (!member) return fail(error, error->isEmpty() ? QStringLiteral("会员 %1 不存在！").arg(memberId) : *error);
    std::vector<pricing::PointsLine> points;
    for (const PosSaleLine& l : lines) {
        if (std::abs(l.quantity) <= kEpsilon) continue;
        pricing::PointsLine p{l.amount, l.quantity, l.fixedPoints, l.goodsPoints, l.special, std::nullopt};
        if (plan.jf_zt == 2) {
            QString readError;
            p.categoryRate = pricing::storedCategoryRate(db, l.goodsId, &readError);
            if (!readError.isEmpty()) return fail(error, readError);
        }
        points.push_back(p);
    }
    const QDate day = saleDay(h);
    *earned = pricing::salePoints(plan, points, h.paid - h.jf, *member, day, FormatDate(day, 1));
    return true;
}

// Points, stored value, spending and the last visit; then the type the spending now falls in.
bool moveMember(Database& db, const PosSaleHead& h, const MemberFigures& m, qint64 earned, qint64 spent,
                PosSaleResult* result, QString* error)
{
    if (!execute(db,
                 QStringLiteral("update Member set M_Integral = M_Integral + ?1, M_Money = M_Money - ?2, "
                                "M_Consume = M_Consume + ?3, End_Rq = ?4 where M_ID = ?5"),
                 {earned - spent, h.czk, h.paid, h.date.left(10), m.id}, error))
        return false;
    const Result r = db.queryNative(QStringLiteral("select M_Consume, M_Money, M_Integral from Member where M_ID = ?1"),
                                    {m.id});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return true;
    const qm::Currency consumed = r.packet.rows[0][0].toCurrency();
    if (isUpload(h)) {
        if (r.packet.rows[0][1].toCurrency() < qm::Currency())
            result->notes
                << QStringLiteral("会员 %1 的储值余额为 %2").arg(m.id, r.packet.rows[0][1].toCurrency().toFixed(2));
        if (r.packet.rows[0][2].toInt() < 0)
            result->notes << QStringLiteral("会员 %1 的积分为 %2").arg(m.id).arg(r.packet.rows[0][2].toInt());
    }
    if (!m.autoUpgrade) return true;
    std::vector<pricing::MemberTypeRange> types;
    if (!pricing::storedMemberTypes(db, &types, error)) return false;
    const pricing::MemberTypeRange* to = pricing::upgradeType(types, consumed);
    return !to || execute(db, QStringLiteral("update Member set M_Type = ?1 where M_ID = ?2"), {to->name, m.id}, error);
}

// ---- number, head, sources -----------------------------------------------------------------

bool numberFree(Database& db, const QString& number, bool* free, QString* error)
{
    qint64 n = 0;
    if (!countRows(db,
                   QStringLiteral("select (select count(*) from PJ_CK where id = ?1) + (select count(*) from PJ_RK "
                                  "where id = ?1) + (select count(*) from StockChange where id = ?1) + "
                                  "(select count(*) from TempSheet where id = ?1)"),
                   {number}, &n, error))
        return false;
    *free = n == 0;
    return true;
}

bool saleNumber(Database& db, const PosSaleHead& h, QString* number, QString* error)
{
    if (isUpload(h)) {
        bool free = false;
        if (!numberFree(db, h.localId, &free, error)) return false;
        if (free) {
            *number = h.localId;
            return true;
        }
    }
    return nextNumber(db, QStringLiteral("LS"), number, error);
}

// A recalled held sale goes with the sale; one that is gone already is no matter.
bool checkHeldSale(Database& db, const PosSaleHead& h, QString* error)
{
    if (h.source.isEmpty()) return true;
    const Result r = db.queryNative(QStringLiteral("select zt from TempSheet where id = ?1 limit 1"), {h.source});
    if (!r.ok) return fail(error, r.error);
    if (!r.packet.rows.empty() && r.packet.rows[0][0].toInt() != 41)
        return fail(error, QStringLiteral("单据 %1 不是前台挂单！").arg(h.source));
    return true;
}

bool writeHead(Database& db, const PosSaleHead& h, const Operator& op, const MemberFigures& m, const QString& number,
               const QString& entered, qm::Currency cost, qint64 earned, qint64 spent, QString* error)
{
    // Each part moves the account of its kind: the head the part its named account takes, each
    // other part a row of its own. The stored-value and points parts bring no money in: the
    // card's top-up already did.
    using schema::PaymentKind;
    qm::Currency through;
    std::vector<schema::PartMovement> parts;
    if (!schema::salePartMovements(db, h.settlement,
                                   {{PaymentKind::Cash, h.xj},
                                    {PaymentKind::StoredValue, h.czk},
                                    {PaymentKind::BankCard, h.xyk},
                                    {PaymentKind::Voucher, h.djq},
                                    {PaymentKind::Points, h.jf},
                                    {PaymentKind::Alipay, h.zfb},
                                    {PaymentKind::WeChat, h.wx},
                                    {PaymentKind::ScanPay, h.qt1},
                                    {PaymentKind::Other2, h.qt2}},
                                   &through, &parts, error))
        return false;
    const QString remark = pricing::posSaleRemark({h.xj, h.czk, h.xyk, h.djq, h.zfb, h.wx, h.qt1, h.qt2});
    const Result head = db.execNative(
        QStringLiteral(
            "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, InvoiceNO, YS_je, SS_je, YH_je, yfk_je, ss, "
            "XS_CB, Personnel_Name, Settlement, bz, U_Name, Chain_ID, ck_jrrq, FK_Xj, FK_Xyk, FK_Czk, FK_Djq, "
            "fk_jf, FK_Qt1, FK_Qt2, FK_Wx, FK_Zfb, ZfbWx_ID, POSXS_ZT, jf, xf_jf, Dj_zt, th_zt, sm, HK_Date_Time, "
            "YH, dqje, old_id) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, ?10, ?11, ?12, ?13, ?14, ?15, "
            "?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, 1, ?28, ?29, 1, 0, ?30, '', ?9, ?31, "
            "?32)"),
        {number,        h.date,     m.id,           h.partnerName, h.warehouse, h.invoice,    h.due,
         h.paid,        h.yh,       through,        cost,          h.employee,  h.settlement, pricing::kCounterSaleText,
         op.name,       op.chainId, entered,        h.xj,          h.xyk,       h.czk,        h.djq,
         h.jf,          h.qt1,      h.qt2,          h.wx,          h.zfb,       h.reference,  double(earned),
         double(spent), remark,     qm::Currency(), h.source});
    if (!head.ok) return fail(error, head.error);
    AccountBook book(db);
    if (!book.book(Movement::SaleSide, head.lastInsertId, nullptr, error)) return false;
    for (const schema::PartMovement& p : parts) {
        const Result row = db.execNative(
            QStringLiteral(
                "insert into PJ_CK_Fk (id, Settlement, je, Fk_Lx, Date_Time, ck_jrrq, Personnel_Name, U_Name, "
                "Chain_ID, sm, bz) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
            {number, p.account, p.amount, qint64(p.kind), h.date, entered, h.employee, op.name, op.chainId, remark,
             pricing::kCounterSaleText});
        if (!row.ok) return fail(error, row.error);
        if (!book.book(Movement::SalePart, row.lastInsertId, nullptr, error)) return false;
    }
    return true;
}

bool closeHeldSale(Database& db, const PosSaleHead& h, QString* error)
{
    return h.source.isEmpty()
        || execute(db, QStringLiteral("delete from TempSheet where id = ?1 and zt = 41"), {h.source}, error);
}

bool recordKey(Database& db, const PosSaleHead& h, const QString& digest, const QString& number,
               const QString& uploader, const QString& entered, QString* error)
{
    return h.key.isEmpty()
        || execute(db,
                   QStringLiteral("insert into PosSaleKey (POS_Key, Number, POS_LocalID, Digest, Uploader, Date_Time) "
                                  "values (?1, ?2, ?3, ?4, ?5, ?6)"),
                   {h.key, number, h.localId, digest, uploader, entered}, error);
}

}   // namespace

QString posSaleDigest(const PosSaleHead& h, const std::vector<PosSaleLine>& lines)
{
    // The sale time is left out: a counter that saves again after a lost answer stamps it anew.
    QStringList parts = {h.partnerId,  h.partnerName, h.warehouse, h.employee,  h.operatorName,
                         h.settlement, h.invoice,     h.source,    h.reference, h.localId};
    for (const qm::Currency c : {h.xj, h.czk, h.xyk, h.djq, h.jf, h.yh, h.due, h.paid, h.zfb, h.wx, h.qt1, h.qt2})
        parts << c.toString();
    for (const PosSaleLine& l : lines) {
        parts << l.goodsId << l.unit << l.price.toString() << figure(l.discount) << figure(l.quantity)
              << l.amount.toString() << l.serial << l.mode;
        // Only where it is set, so that a sale keyed before returns named their sale keeps its digest.
        if (!l.saleId.isEmpty()) parts << QStringLiteral("th:") + l.saleId;
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool heldSalePriced(Database& db, const Operator& op, const CounterRights& rights, const TempHead& head,
                    const std::vector<TempLine>& lines, QString* error)
{
    PosSaleHead h;
    h.partnerId = head.partnerId;
    h.warehouse = head.warehouse;
    h.source = head.replaces;
    std::vector<PosSaleLine> sale;
    for (const TempLine& t : lines) {
        PosSaleLine l;
        l.goodsId = t.goodsId;
        l.unit = t.unit;
        l.price = t.price;
        l.discount = t.discount;
        l.quantity = t.quantity;
        l.mode = t.remark;
        sale.push_back(l);
    }
    PosSaleResult unused;
    RightsCheck c{db, h, rights, op, &unused, error};
    return linesAsOffered(c, sale);
}

bool bookPosSale(Database& db, const Operator& signedIn, const CounterRights& rights, const PosSaleHead& h,
                 const std::vector<PosSaleLine>& lines, PosSaleResult* result, QString* error)
{
    const QString digest = posSaleDigest(h, lines);
    if (!earlierBooking(db, h, digest, result, error)
        || (!result->repeated && !earlierUpload(db, h, digest, result, error)))
        return false;
    if (result->repeated) return true;

    Operator op;
    MemberFigures member;
    if (!input::counterSale(db, h, lines, error) || !saleOperator(db, signedIn, h, &op, error)
        || !checkFigures(h, lines, error) || !warehouseExists(db, h.warehouse, error)
        || !saleMember(db, h, &member, error) || !checkHeldSale(db, h, error))
        return false;
    for (const PosSaleLine& l : lines)
        if (!findGoods(db, l.goodsId, error)) return false;
    RightsCheck allowed{db, h, rights, op, result, error};
    if (!withinRights(allowed, lines)) return false;

    int pointsPerYuan = 0;
    pricing::PointsPlan plan;
    qint64 earned = 0, spent = 0;
    if (!member.id.isEmpty()) {
        const std::optional<pricing::PointsPlan> stored = pricing::storedPointsPlan(db, &pointsPerYuan, error);
        if (!stored) return false;
        plan = *stored;
        spent = pricing::pointsSpent(h.jf, pointsPerYuan);
        if (!isUpload(h)) {
            // An online sale may spend only what the card holds; an upload already happened.
            if (h.czk > member.money) return fail(error, QStringLiteral("储值卡内余额不足，请选择其它付款方式！"));
            if (spent > member.points) return fail(error, QStringLiteral("会员积分不足，请选择其它付款方式！"));
        }
    }

    qint64 fkc = 0;
    if (!countRows(db, QStringLiteral("select ifnull(max(Fkc), 0) from Sys_Setup"), {}, &fkc, error)) return false;
    QString number;
    if (!saleNumber(db, h, &number, error)) return false;

    SaleBooking b{db, h, {}, isUpload(h) || fkc != 0, {}, {}, {}, {}};
    b.row.number = number;
    b.row.date = h.date;
    b.row.entered = nowText();
    b.row.warehouse = h.warehouse;
    b.row.partnerId = member.id;
    b.row.partnerName = member.id.isEmpty() ? QString() : h.partnerName;
    b.row.employee = h.employee;
    b.row.settlement = h.settlement;
    b.row.op = op;
    HeldSums sums(db);
    if (!sums.hold(error) || !bookLines(b, lines, error) || !sums.release(error)) return false;
    if (!member.id.isEmpty() && !earnedPoints(db, h, lines, member.id, plan, &earned, error)) return false;
    if (!writeHead(db, h, op, member, number, b.row.entered, b.cost, earned, spent, error)) return false;
    if (!member.id.isEmpty() && !moveMember(db, h, member, earned, spent, result, error)) return false;
    if (!closeHeldSale(db, h, error) || !recordKey(db, h, digest, number, signedIn.name, b.row.entered, error))
        return false;
    result->number = number;
    result->notes = b.notes + result->notes;
    result->beyondOpen = b.beyondOpen;
    return true;
}

}   // namespace qm::posting
