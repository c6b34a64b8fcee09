#include "server/posting/Documents.h"
#include "server/posting/PostingTools.h"
#include "server/posting/AccountBook.h"
#include "server/posting/InputRules.h"
#include "server/posting/KeyLookups.h"
#include "server/posting/Ledger.h"
#include "server/posting/Summaries.h"
#include "core/pricing/CreditLimit.h"

#include <QSet>
#include <array>
#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

enum class Side { None, Customer, Supplier };

struct DocumentRules {
    DocumentKind kind;
    const char* prefix;
    int zt;
    Side side;
    int djZt;        // PJ_CK / PJ_RK Dj_zt: 1 sale or receipt, 2 return
    int sign;        // the head's amounts: a return is money going the other way
    int tempKind;    // the temporary documents it may be made from
    int orderKind;   // the orders it may be made from
    bool money;
    const char* caption;   // the head's sm; none: left empty
    bool creditLimited;    // raises what the customer owes: held to his credit limit
};

constexpr std::array<DocumentRules, 11> kDocuments = {{
    {DocumentKind::Sale, "CK", 4, Side::Customer, 1, 1, 4, 44, true, "商品销售", true},
    {DocumentKind::SalesReturn, "XT", 5, Side::Customer, 2, -1, 5, 0, true, "销售退货", false},
    {DocumentKind::Receipt, "JH", 2, Side::Supplier, 1, 1, 2, 22, true, "采购入库", false},
    {DocumentKind::PurchaseReturn, "CT", 3, Side::Supplier, 2, -1, 3, 0, true, "采购退货", false},
    {DocumentKind::Loss, "BS", 9, Side::None, 0, 1, 0, 0, false, nullptr, false},
    {DocumentKind::Overage, "BY", 10, Side::None, 0, 1, 0, 0, false, nullptr, false},
    {DocumentKind::Transfer, "DB", 7, Side::None, 0, 1, 0, 0, false, nullptr, false},
    {DocumentKind::LendOut, "JC", 15, Side::Customer, 0, 1, 0, 0, false, nullptr, false},
    {DocumentKind::LendReturn, "HC", 16, Side::Customer, 0, 1, 0, 0, false, nullptr, false},
    {DocumentKind::LendToSale, "CK", 4, Side::Customer, 1, 1, 0, 0, true, "借货转销售", true},
    {DocumentKind::Exchange, "HH", 4, Side::Customer, 1, 1, 0, 0, true, nullptr, true},
}};

const DocumentRules& rulesOf(DocumentKind k)
{
    for (const DocumentRules& s : kDocuments)
        if (s.kind == k) return s;
    return kDocuments[0];
}

bool any(Database& db, const QString& sql, const QList<qm::Value>& params, bool* found, QString* error)
{
    qint64 n = 0;
    if (!countRows(db, sql, params, &n, error)) return false;
    *found = n > 0;
    return true;
}

// The names of the two partner sides' tables and columns.
struct Books {
    const char* head;       // PJ_CK / PJ_RK
    const char* partner;    // C_id / Provide_id
    const char* name;       // C_Name / Provide_Name
    const char* due;        // YS_je / YF_je
    const char* paid;       // SS_je / SF_je
    const char* cash;       // ss / sf
    const char* op;         // U_Name / u_name
    const char* entered;    // ck_jrrq / rk_jrrq
    const char* returned;   // th_zt / TH_Zt
    const char* links;      // KHFk / GhsFk
    const char* linkPartner;
    const char* master;   // CustomerBasic / ProvideBasic
    const char* masterKey;
};

const Books& booksOf(Side side)
{
    static const Books customer{"PJ_CK",   "C_id",  "C_Name", "YS_je", "SS_je",         "ss",  "U_Name",
                                "ck_jrrq", "th_zt", "KHFk",   "C_ID",  "CustomerBasic", "C_ID"};
    static const Books supplier{"PJ_RK",      "Provide_id",   "Provide_Name", "YF_je", "SF_je",
                                "sf",         "u_name",       "rk_jrrq",      "TH_Zt", "GhsFk",
                                "Provide_id", "ProvideBasic", "Provide_id"};
    return side == Side::Supplier ? supplier : customer;
}

PartnerSide partnerSide(Side s) { return s == Side::Supplier ? PartnerSide::Supplier : PartnerSide::Customer; }

qm::Currency withSign(qm::Currency c, int sign) { return sign < 0 ? -c : c; }

// ---- check ---------------------------------------------------------------------------------

bool checkHead(Database& db, const DocumentRules& rules, const DocumentHead& h, QString* error)
{
    if (h.date.isEmpty()) return fail(error, QStringLiteral("单据日期不能为空！"));
    if (!warehouseExists(db, h.warehouse, error)) return false;
    if (rules.kind == DocumentKind::Transfer) {
        if (!warehouseExists(db, h.toWarehouse, error)) return false;
        if (h.toWarehouse == h.warehouse) return fail(error, QStringLiteral("调出仓库和调入仓库不能相同！"));
    }
    if (rules.side != Side::None) {
        const Books& b = booksOf(rules.side);
        bool found = false;
        if (!any(db, QStringLiteral("select count(*) from %1 where %2 = ?1").arg(L(b.master), L(b.masterKey)),
                 {h.partnerId}, &found, error))
            return false;
        if (!found)
            return fail(error,
                        (rules.side == Side::Customer ? QStringLiteral("客户 %1 不存在！")
                                                      : QStringLiteral("供货商 %1 不存在！"))
                            .arg(h.partnerId));
    }
    if (rules.kind == DocumentKind::Exchange && !warehouseExists(db, h.returnWarehouse, error)) return false;
    if (!rules.money) return true;
    // The exchange's amounts carry the sign of the balance; nothing else goes below zero.
    for (const qm::Currency v : {h.due, h.paid, h.discount, h.prepaid, h.courierFee})
        if (v < qm::Currency() && rules.kind != DocumentKind::Exchange)
            return fail(error, QStringLiteral("单据金额不能为负数！"));
    if (rules.kind == DocumentKind::SalesReturn && h.due - h.paid - h.discount < qm::Currency())
        return fail(error, QStringLiteral("欠款金额不能为负数！"));
    if (rules.kind == DocumentKind::Exchange && h.prepaid != qm::Currency())
        return fail(error, QStringLiteral("该单据不能扣除预付款！"));
    if (!h.settlement.isEmpty()) {
        bool found = false;
        if (!any(db, QStringLiteral("select count(*) from Settlement where Settlement = ?1"), {h.settlement}, &found,
                 error))
            return false;
        if (!found) return fail(error, QStringLiteral("付款方式 %1 不存在！").arg(h.settlement));
    } else if (h.paid != qm::Currency()) {
        return fail(error, QStringLiteral("请选择付款方式！"));
    }
    return true;
}

bool checkLines(Database& db, const std::vector<DocumentLine>& lines, QString* error, bool mayBeEmpty = false)
{
    if (lines.empty() && !mayBeEmpty) return fail(error, QStringLiteral("单据中没有商品！"));
    QSet<QString> serials;
    for (const DocumentLine& l : lines) {
        if (!findGoods(db, l.goodsId, error)) return false;
        if (!(l.quantity > 0)) return fail(error, QStringLiteral("商品 %1 的数量必须大于 0！").arg(l.goodsId));
        if (l.serial.isEmpty()) continue;
        if (std::abs(l.quantity - 1) > kEpsilon)
            return fail(error, QStringLiteral("有序列号的商品 %1 每行数量必须为 1！").arg(l.goodsId));
        if (serials.contains(l.serial)) return fail(error, QStringLiteral("序列号 %1 重复！").arg(l.serial));
        serials.insert(l.serial);
    }
    return true;
}

// The back office books a line in the goods' own unit: its forms copy P_Unit into the line, and
// its prices, lots, reversals and the receipt a return draws on all count in that unit. A line
// in the goods' second unit (the counter's split unit, 瓶 of a goods kept in 箱) would move as
// many whole units, so it is refused, as is a unit the goods do not have. A line naming no unit
// is in the goods' own.
bool checkUnits(Database& db, const std::vector<DocumentLine>& lines, const QString& list, QString* error)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const DocumentLine& l = lines[i];
        if (l.unit.isEmpty()) continue;
        const Result r = db.queryNative(
            QStringLiteral(
                "select ifnull(P_Name, ''), ifnull(P_Unit, ''), ifnull(P_A_Unit, '') from PartBasic where P_ID = ?1"),
            {l.goodsId});
        if (!r.ok) return fail(error, r.error);
        if (r.packet.rows.empty()) continue;   // checkLines names goods that do not exist
        const auto& g = r.packet.rows[0];
        const QString unit = g[1].toString(), second = g[2].toString();
        if (l.unit == unit) continue;
        const QString named = QStringLiteral("%1第 %2 行商品 %3（%4）的单位 %5")
                                  .arg(list)
                                  .arg(i + 1)
                                  .arg(l.goodsId, g[0].toString(), l.unit);
        return fail(error,
                    !second.isEmpty() && l.unit == second
                        ? named + QStringLiteral(" 是辅助单位，单据请按商品单位 %1 录入！").arg(unit)
                        : named + QStringLiteral(" 不是该商品的单位 %1！").arg(unit));
    }
    return true;
}

// Loss, overage and transfer only move stock: goods not kept in stock have no place on them,
// and their price (the loss or overage value) is never negative.
bool isStockDocument(DocumentKind k)
{
    return k == DocumentKind::Loss || k == DocumentKind::Overage || k == DocumentKind::Transfer;
}

bool checkStockLines(Database& db, const std::vector<DocumentLine>& lines, QString* error)
{
    for (const DocumentLine& l : lines) {
        const std::optional<Goods> g = findGoods(db, l.goodsId, error);
        if (!g) return false;
        if (!g->stocked) return fail(error, QStringLiteral("商品 %1（%2）不是库存商品！").arg(g->id, g->name));
        if (l.price < qm::Currency()) return fail(error, QStringLiteral("商品 %1 的单价不能为负数！").arg(l.goodsId));
    }
    return true;
}

// A receipt names every serial that already has a row open, all at once.
QStringList serialsAlreadyThere(Database& db, const std::vector<DocumentLine>& lines)
{
    QStringList out;
    for (const DocumentLine& l : lines)
        if (!l.serial.isEmpty() && serialOpenAnywhere(db, l.serial)) out << l.serial;
    return out;
}

struct Source {
    QString number;
    QString order;   // the order named by the temporary document
};

bool checkSource(Database& db, const DocumentRules& rules, const DocumentHead& h, Source* src, QString* error)
{
    if (h.source.isEmpty()) return true;
    const Result r = db.queryNative(
        QStringLiteral("select zt, ifnull(SaveZT, 0), ifnull(DD_ID, '') from TempSheet where id = ?1 limit 1"),
        {h.source});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return fail(error, QStringLiteral("单据 %1 不存在！").arg(h.source));
    const int zt = int(r.packet.rows[0][0].toInt());
    if (zt != rules.tempKind && (rules.orderKind == 0 || zt != rules.orderKind))
        return fail(error, QStringLiteral("单据 %1 不是本类单据的临时单据或订单！").arg(h.source));
    if (r.packet.rows[0][1].toInt() != 0) return fail(error, QStringLiteral("该单据已经过账，请重新选择！"));
    src->number = h.source;
    // The order the document came from, directly or through a temporary document: the head
    // keeps it in DD_ID, so that an undo gives it back with the re-created document.
    src->order = zt == rules.tempKind ? r.packet.rows[0][2].toString() : h.source;
    return true;
}

bool checkReturnOf(Database& db, const DocumentRules& rules, const DocumentHead& h, QString* error)
{
    if (h.returnOf.isEmpty() || (rules.kind != DocumentKind::SalesReturn && rules.kind != DocumentKind::PurchaseReturn))
        return true;
    const Books& b = booksOf(rules.side);
    const Result r = db.queryNative(
        QStringLiteral("select %1, Dj_zt from %2 where id = ?1").arg(L(b.partner), L(b.head)), {h.returnOf});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty() || r.packet.rows[0][1].toInt() != 1)
        return fail(error, QStringLiteral("原单据 %1 不存在！").arg(h.returnOf));
    if (r.packet.rows[0][0].toString() != h.partnerId)
        return fail(
            error,
            QStringLiteral("原单据 %1 不是该%2的单据！")
                .arg(h.returnOf, rules.side == Side::Customer ? QStringLiteral("客户") : QStringLiteral("供货商")));
    if (rules.kind != DocumentKind::SalesReturn) return true;
    // A sale is returned once: the form refuses to pick it again, and so does the server.
    const Result s = db.queryNative(QStringLiteral("select ifnull(th_zt, 0), YS_je from PJ_CK where id = ?1"),
                                    {h.returnOf});
    if (!s.ok) return fail(error, s.error);
    if (s.packet.rows[0][0].toInt() != 0)
        return fail(error, QStringLiteral("销售单 %1 已经做过退货，不能重复退货！").arg(h.returnOf));
    if (h.due > s.packet.rows[0][1].toCurrency())
        return fail(error,
                    QStringLiteral("退货金额 %1 超过原销售单的应收金额 %2！")
                        .arg(h.due.toFixed(2), s.packet.rows[0][1].toCurrency().toFixed(2)));
    return true;
}

// What the customer owes with this document against his credit limit, by the rule the forms warn
// with, on the balance as it stands in this transaction: a second workstation's sale booked since
// the form read it counts. The shop's setting decides; asking is the form's, so the server books
// what an operator confirmed and refuses only where the setting says the document cannot be saved.
bool checkCreditLimit(Database& db, const DocumentRules& rules, const DocumentHead& h, QString* error)
{
    if (!rules.creditLimited) return true;
    const Result r = db.queryNative(
        QStringLiteral("select ifnull((select Setup_Xyed from Sys_Setup order by id limit 1), 0), ifnull(C_Xyed, 0) "
                       "from CustomerBasic where C_ID = ?1"),
        {h.partnerId});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return true;   // checkHead refused an unknown customer already
    const int mode = int(r.packet.rows[0][0].toInt());
    const qm::Currency limit = r.packet.rows[0][1].toCurrency();
    if (limit == qm::Currency()) return true;
    qm::Currency balance;
    if (!partnerBalance(db, PartnerSide::Customer, h.partnerId, &balance, error)) return false;
    const qm::Currency owing = h.due - h.paid - h.discount - h.prepaid;
    if (pricing::creditLimitStep(mode, limit, balance, owing) != pricing::CreditLimitStep::Refuse) return true;
    return fail(error, pricing::creditLimitRefusal(limit));
}

// The exchange's amounts carry the sign of the balance: the due is what the goods given out
// are worth more than those taken back, and what is paid or let off goes the same way.
bool checkExchangeAmounts(const DocumentHead& h, const std::vector<DocumentLine>& back,
                          const std::vector<DocumentLine>& out, QString* error)
{
    const std::optional<qm::Currency> given = input::linesTotal(out), taken = input::linesTotal(back);
    if (!given || !taken) return fail(error, QStringLiteral("商品总金额超出范围！"));
    const qm::Currency difference = *given - *taken;
    if (h.due.cents() != difference.cents())
        return fail(error,
                    QStringLiteral("应收金额 %1 与换出和退回商品的差额 %2 不符！")
                        .arg(h.due.toFixed(2), difference.toFixed(2)));
    if (h.courierFee < qm::Currency()) return fail(error, QStringLiteral("单据金额不能为负数！"));
    const qm::Currency zero;
    const bool against = (h.due > zero && (h.paid < zero || h.discount < zero))
        || (h.due < zero && (h.paid > zero || h.discount > zero));
    if (against) return fail(error, QStringLiteral("实收（实退）金额和优惠金额必须与应收金额同号！"));
    return true;
}

// ---- book lines ----------------------------------------------------------------------------

// A unit coming back from the customer: the sale (or lending) row it takes back and its cost.
bool findTakenBack(Database& db, int soldKind, const DocumentHead& h, const DocumentLine& l, LedgerLine* line,
                   QString* error)
{
    Result r;
    if (l.settlesRow) {
        r = db.queryNative(
            QStringLiteral("select auto_id, Cb from StockChange where auto_id = ?1 and Zt = ?2 and P_ID = ?3"),
            {l.settlesRow, soldKind, l.goodsId});
    } else if (!h.returnOf.isEmpty() || !l.serial.isEmpty()) {
        r = db.queryNative(
            QStringLiteral("select auto_id, Cb from StockChange where Zt = ?1 and P_ID = ?2 and T_SL >= ?3 "
                           "and (?4 = '' or id = ?4) and ifnull(ch, '') = ?5 and DW_ID = ?6 "
                           "order by auto_id limit 1"),
            {soldKind, l.goodsId, l.quantity, h.returnOf, l.serial, h.partnerId});
    } else {
        return true;   // a return without its sale comes back at the stock's cost
    }
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty())
        return fail(error,
                    l.serial.isEmpty() ? QStringLiteral("商品 %1 在原单据中没有可退回的数量！").arg(l.goodsId)
                                       : QStringLiteral("序列号 %1 不是该客户未退回的商品！").arg(l.serial));
    line->settlesRow = r.packet.rows[0][0].toInt();
    line->inboundCost = r.packet.rows[0][1].toCurrency();
    return true;
}

struct TakenBack {
    qint64 row;
    double quantity;
    qm::Currency cost;
};

// The sale rows a returned line settles. A serial: its open sale row (of the returned sale
// when there is one), which must be this customer's. Other goods: the returned sale's open
// rows of the goods, never beyond them; without a sale the customer's open sale rows oldest
// first, and what goes beyond them comes back unsettled.
bool salesReturnRows(Database& db, const DocumentHead& h, const DocumentLine& l, std::vector<TakenBack>* out,
                     double* unsettled, QString* error)
{
    *unsettled = 0;
    if (!l.serial.isEmpty()) {
        const Result r = db.queryNative(lookups::serialSaleRowSql(), {l.serial, l.goodsId, h.returnOf});
        if (!r.ok) return fail(error, r.error);
        if (r.packet.rows.empty())
            return fail(error,
                        h.returnOf.isEmpty()
                            ? QStringLiteral("序列号 %1 没有未退回的销售记录！").arg(l.serial)
                            : QStringLiteral("序列号 %1 不在原销售单 %2 未退回的商品中！").arg(l.serial, h.returnOf));
        if (r.packet.rows[0][2].toString() != h.partnerId)
            return fail(error, QStringLiteral("序列号 %1 是其它客户购买的商品，不能退到该客户！").arg(l.serial));
        out->push_back({r.packet.rows[0][0].toInt(), 1, r.packet.rows[0][1].toCurrency()});
        return true;
    }
    const Result r = db.queryNative(
        QStringLiteral(
            "select auto_id, T_SL, Cb from StockChange where Zt = 4 and T_SL > 0 and P_ID = ?1 and DW_ID = ?2 "
            "and ifnull(ch, '') = '' and (?3 = '' or id = ?3) order by Date_Time, auto_id"),
        {l.goodsId, h.partnerId, h.returnOf});
    if (!r.ok) return fail(error, r.error);
    double left = l.quantity;
    for (const auto& row : r.packet.rows) {
        if (left <= kEpsilon) break;
        const double take = std::min(left, row[1].toDouble());
        out->push_back({row[0].toInt(), take, row[2].toCurrency()});
        left -= take;
    }
    if (left > kEpsilon) {
        if (!h.returnOf.isEmpty())
            return fail(error,
                        QStringLiteral("商品 %1 的退货数量 %2 超过原销售单 %3 未退回的数量！")
                            .arg(l.goodsId, QString::number(l.quantity), h.returnOf));
        *unsettled = left;
    }
    return true;
}

LedgerLine ledgerLine(const DocumentLine& l)
{
    LedgerLine line;
    line.goodsId = l.goodsId;
    line.quantity = l.quantity;
    line.price = l.price;
    line.discount = l.discount;
    line.serial = l.serial;
    line.colour = l.colour;
    line.config = l.config;
    line.remark = l.remark;
    line.unit = l.unit;
    return line;
}

// One returned line as one ledger row per sale row it settles, each at that row's cost; what
// settles nothing comes back at the stock's cost.
bool bookSalesReturnLine(Database& db, const DocumentHead& h, const RowHead& head, const DocumentLine& l,
                         qm::Currency* cost, QString* error)
{
    std::vector<TakenBack> rows;
    double unsettled = 0;
    if (!salesReturnRows(db, h, l, &rows, &unsettled, error)) return false;
    auto book = [&](double quantity, qint64 settles, std::optional<qm::Currency> inCost) {
        LedgerLine line = ledgerLine(l);
        line.quantity = quantity;
        line.settlesRow = settles;
        line.inboundCost = inCost;
        qint64 row = 0;
        if (!bookLine(db, head, 5, line, &row, error)) return false;
        const Result c = db.queryNative(QStringLiteral("select Cb from StockChange where auto_id = ?1"), {row});
        if (c.ok && !c.packet.rows.empty()) *cost += c.packet.rows[0][0].toCurrency() * quantity;
        return true;
    };
    for (const TakenBack& t : rows)
        if (!book(t.quantity, t.row, t.cost)) return false;
    if (unsettled > kEpsilon) {
        if (!book(unsettled, 0, returnCostOf(db, l.goodsId, h.warehouse))) return false;
    }
    return true;
}

bool bookLines(Database& db, const DocumentRules& rules, const DocumentHead& h, const RowHead& head,
               const std::vector<DocumentLine>& lines, qm::Currency* cost, QString* error)
{
    for (const DocumentLine& l : lines) {
        LedgerLine line = ledgerLine(l);
        if (rules.kind == DocumentKind::SalesReturn) {
            if (!bookSalesReturnLine(db, h, head, l, cost, error)) return false;
            continue;
        }
        if (rules.kind == DocumentKind::LendReturn && !findTakenBack(db, 15, h, l, &line, error)) return false;
        if (rules.kind == DocumentKind::PurchaseReturn) line.lotsOf = h.returnOf;
        if (rules.kind == DocumentKind::LendToSale) {
            if (!l.settlesRow) return fail(error, QStringLiteral("商品 %1 没有对应的借货记录！").arg(l.goodsId));
            line.settlesRow = l.settlesRow;
        }
        qint64 row = 0;
        std::vector<BookedRow> written;
        if (!bookLineRows(db, head, rules.zt, line, &row, &written, error)) return false;
        for (const BookedRow& w : written)
            if (!l.partType.isEmpty()
                && !execute(db, QStringLiteral("update StockChange set Useful_Life = ?1 where auto_id = ?2"),
                            {l.partType, w.id}, error))
                return false;
        if (rules.kind == DocumentKind::Transfer) {
            // Each row that left arrives as its own lot, a serial unit with its number.
            for (const BookedRow& w : written) {
                const StockFigures sent = stockOf(db, l.goodsId, h.warehouse);
                const Result out = db.queryNative(
                    QStringLiteral("select Cb, ifnull(ys, ''), ifnull(pz, '') from StockChange "
                                   "where auto_id = ?1"),
                    {w.id});
                LedgerLine in = line;
                in.warehouse = h.toWarehouse;
                in.quantity = w.quantity;
                in.serial = w.serial;
                if (out.ok && !out.packet.rows.empty()) {
                    in.inboundCost = out.packet.rows[0][0].toCurrency();
                    in.colour = out.packet.rows[0][1].toString();
                    in.config = out.packet.rows[0][2].toString();
                } else {
                    in.inboundCost = sent.cost;
                }
                qint64 inRow = 0;
                if (!bookLine(db, head, 8, in, &inRow, error)) return false;
                if (!execute(db, QStringLiteral("update StockChange set w_name_kcdb = ?1 where auto_id = ?2"),
                             {h.toWarehouse, w.id}, error)
                    || !execute(db, QStringLiteral("update StockChange set w_name_kcdb = ?1 where auto_id = ?2"),
                                {h.warehouse, inRow}, error))
                    return false;
            }
        }
        const Result c = db.queryNative(QStringLiteral("select Cb from StockChange where auto_id = ?1"), {row});
        if (c.ok && !c.packet.rows.empty()) *cost += c.packet.rows[0][0].toCurrency() * l.quantity;
    }
    return true;
}

// A serial still open on another customer's sale is not this customer's to bring back.
bool checkSerialOwner(Database& db, const DocumentHead& h, const DocumentLine& l, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select s.DW_ID, ifnull(c.C_Name, s.DW_Name) from StockChange s left join CustomerBasic c "
                       "on c.C_ID = s.DW_ID where s.Zt = 4 and s.P_ID = ?1 and ifnull(s.ch, '') = ?2 and s.T_SL > 0 "
                       "order by s.auto_id desc limit 1"),
        {l.goodsId, l.serial});
    if (!r.ok) return fail(error, r.error);
    if (!r.packet.rows.empty() && r.packet.rows[0][0].toString() != h.partnerId)
        return fail(error,
                    QStringLiteral("序列号 %1 是客户 %2（%3）购买的商品，不能由该客户换货！")
                        .arg(l.serial, r.packet.rows[0][1].toString(), r.packet.rows[0][0].toString()));
    return true;
}

// The goods a customer brings back on an exchange come in as a sales return (kind 5): a
// serial settles the customer's sale row of it; other goods settle his open sale rows of
// them oldest first, each part at its row's cost, and what no sale row covers comes back at
// the stock's average cost.
bool bookTakenBack(Database& db, const DocumentHead& h, const RowHead& head, const std::vector<DocumentLine>& lines,
                   qm::Currency* cost, QString* error)
{
    auto book = [&](const LedgerLine& line) {
        qint64 row = 0;
        if (!bookLine(db, head, 5, line, &row, error)) return false;
        const Result c = db.queryNative(QStringLiteral("select Cb from StockChange where auto_id = ?1"), {row});
        if (c.ok && !c.packet.rows.empty()) *cost -= c.packet.rows[0][0].toCurrency() * line.quantity;
        return true;
    };
    auto atStockCost = [&](LedgerLine line) {
        if (const std::optional<qm::Currency> c = returnCostOf(db, line.goodsId, h.returnWarehouse))
            line.inboundCost = *c;
        return book(line);
    };
    for (const DocumentLine& l : lines) {
        LedgerLine line = ledgerLine(l);
        line.warehouse = h.returnWarehouse;
        if (!l.serial.isEmpty()) {
            if (!checkSerialOwner(db, h, l, error) || !findTakenBack(db, 4, h, l, &line, error) || !book(line))
                return false;
            continue;
        }
        const Result open = db.queryNative(
            QStringLiteral("select auto_id, Cb, T_SL from StockChange where Zt = 4 and P_ID = ?1 and DW_ID = ?2 "
                           "and T_SL > 0 and ifnull(ch, '') = '' order by auto_id"),
            {l.goodsId, h.partnerId});
        if (!open.ok) return fail(error, open.error);
        double left = l.quantity;
        for (const auto& row : open.packet.rows) {
            if (left <= kEpsilon) break;
            LedgerLine part = line;
            part.quantity = std::min(left, row[2].toDouble());
            part.settlesRow = row[0].toInt();
            part.inboundCost = row[1].toCurrency();
            if (!book(part)) return false;
            left -= part.quantity;
        }
        if (left > kEpsilon) {
            LedgerLine rest = line;
            rest.quantity = left;
            if (!atStockCost(rest)) return false;
        }
    }
    return true;
}

// ---- move balances -------------------------------------------------------------------------

struct Credit {
    QString id;
    int djZt;
    qm::Currency available;
};

// The partner's documents paid in advance (negative outstanding), oldest first.
bool creditsOf(Database& db, const Books& b, const QString& partnerId, std::vector<Credit>* out, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral(
            "select id, Dj_zt, -(%1 - %2 - YH_je - yfk_je) from %3 where %4 = ?1 and %1 - %2 - YH_je - yfk_je < 0 "
            "order by Date_Time, auto_id")
            .arg(L(b.due), L(b.paid), L(b.head), L(b.partner)),
        {partnerId});
    if (!r.ok) return fail(error, r.error);
    for (const auto& row : r.packet.rows) out->push_back({row[0].toString(), int(row[1].toInt()), row[2].toCurrency()});
    return true;
}

// The deduction consumes earlier credits by an offsetting negative yfk_je on each, so that
// the sum of yfk_je stays 0 and the ledger and the receipt dialog agree.
bool deductPrepayment(Database& db, const DocumentRules& rules, const DocumentHead& h, const QString& number,
                      QString* error)
{
    if (h.prepaid == qm::Currency()) return true;
    if (rules.kind != DocumentKind::Sale && rules.kind != DocumentKind::Receipt)
        return fail(error, QStringLiteral("该单据不能扣除预付款！"));
    const Books& b = booksOf(rules.side);
    std::vector<Credit> credits;
    if (!creditsOf(db, b, h.partnerId, &credits, error)) return false;
    qm::Currency total;
    for (const Credit& c : credits) total += c.available;
    if (total < h.prepaid)
        return fail(
            error,
            QStringLiteral("预付款余额不足：可用 %1，本单扣除 %2！").arg(total.toFixed(2), h.prepaid.toFixed(2)));
    qm::Currency left = h.prepaid;
    const QString now = nowText();
    for (const Credit& c : credits) {
        if (left == qm::Currency()) break;
        const qm::Currency take = std::min(left, c.available);
        left -= take;
        if (!execute(db, QStringLiteral("update %1 set yfk_je = yfk_je - ?1 where id = ?2").arg(L(b.head)),
                     {take, c.id}, error)
            || !execute(
                db,
                QStringLiteral(
                    "insert into %1 (Fk_ID, FkTo_ID, zt, %2, Fk_je, YH_je, Settlement, Date_Time, fk_jrrq, yfk) "
                    "values (?1, ?2, ?3, ?4, ?5, 0, '', ?6, ?6, 1)")
                    .arg(L(b.links), L(b.linkPartner)),
                {c.id, number, c.djZt, h.partnerId, take, now}, error))
            return false;
    }
    return true;
}

bool writeHead(Database& db, const DocumentRules& rules, const DocumentHead& h, const Operator& op,
               const QString& number, const QString& now, qm::Currency cost, const QString& order, QString* error)
{
    const Books& b = booksOf(rules.side);
    const int s = rules.sign;
    // Money through the account (ss in on the sales side, sf out on the purchase side; a return
    // the other way), booked on the account once the head is there.
    const qm::Currency cash = withSign(h.paid, s);
    const Result head = db.execNative(
        QStringLiteral("insert into %1 (id, Date_Time, %2, %3, W_Name, InvoiceNO, %4, %5, YH_je, yfk_je, %6, "
                       "Personnel_Name, Settlement, bz, %7, Chain_ID, %8, Dj_zt, HK_Date_Time, dqje, old_id, "
                       "DD_ID, TH_ID, YH, sm) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                       "?15, ?16, ?17, ?18, ?19, 0, ?20, ?21, ?22, 0, ?23)")
            .arg(L(b.head), L(b.partner), L(b.name), L(b.due), L(b.paid), L(b.cash), L(b.op), L(b.entered)),
        {number,
         h.date,
         h.partnerId,
         h.partnerName,
         h.warehouse,
         h.invoice,
         withSign(h.due, s),
         cash,
         withSign(h.discount, s),
         withSign(h.prepaid, s),
         cash,
         h.employee,
         h.settlement,
         h.remark,
         op.name,
         op.chainId,
         now,
         rules.djZt,
         h.repayDate,
         h.source,
         order,
         h.returnOf,
         rules.caption ? qm::Value(QString::fromUtf8(rules.caption)) : qm::Value()});
    if (!head.ok) return fail(error, head.error);
    AccountBook book(db);
    if (!book.book(rules.side == Side::Customer ? Movement::SaleSide : Movement::PurchaseSide, head.lastInsertId,
                   nullptr, error)
        || (rules.side == Side::Customer && !book.fillPaymentColumns(number, error)))
        return false;
    // The courier fee is the shop's cost of the sale: the head's cost carries it (CourierFee.h
    // moves it when the courier changes later).
    if (rules.side == Side::Customer
        && !execute(db, QStringLiteral("update PJ_CK set XS_CB = ?1, Kdmc = ?2, Kdje = ?3, Kddh = ?4 where id = ?5"),
                    {withSign(cost, s) + h.courierFee, h.courier, h.courierFee, h.waybill, number}, error))
        return false;
    // Money paid with the document pays the document itself.
    if (h.paid != qm::Currency() || h.discount != qm::Currency())
        if (!execute(
                db,
                QStringLiteral("insert into %1 (Fk_ID, FkTo_ID, zt, %2, Fk_je, YH_je, Settlement, Date_Time, fk_jrrq) "
                               "values (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)")
                    .arg(L(b.links), L(b.linkPartner)),
                {number, rules.djZt, h.partnerId, cash, withSign(h.discount, s), h.settlement, now}, error))
            return false;
    if (!h.returnOf.isEmpty()
        && !execute(db, QStringLiteral("update %1 set %2 = 1 where id = ?1").arg(L(b.head), L(b.returned)),
                    {h.returnOf}, error))
        return false;
    return true;
}

// ---- close sources -------------------------------------------------------------------------

bool closeSources(Database& db, const Source& src, QString* error)
{
    for (const QString& id : {src.number, src.order})
        if (!id.isEmpty() && !execute(db, QStringLiteral("update TempSheet set SaveZT = 1 where id = ?1"), {id}, error))
            return false;
    return true;
}

}   // namespace

namespace {

bool post(Database& db, const Operator& op, const DocumentHead& h, const std::vector<DocumentLine>* takenBack,
          const std::vector<DocumentLine>& lines, PostResult* result, QString* error)
{
    const DocumentRules& rules = rulesOf(h.kind);
    result->code = 0;
    Source source;
    // An exchange may take back without giving out, or the other way round.
    if (!checkHead(db, rules, h, error) || !checkLines(db, lines, error, takenBack != nullptr)
        || (takenBack && !checkLines(db, *takenBack, error, true)) || !checkReturnOf(db, rules, h, error)
        || !checkSource(db, rules, h, &source, error)
        || (isStockDocument(rules.kind) && !checkStockLines(db, lines, error))
        || !checkCreditLimit(db, rules, h, error))
        return false;
    if (rules.kind == DocumentKind::Receipt || rules.kind == DocumentKind::Overage) {
        const QStringList taken = serialsAlreadyThere(db, lines);
        if (!taken.isEmpty()) {
            result->code = 1;
            result->serials = taken;
            return fail(error, QStringLiteral("以下序列号已经存在：%1").arg(taken.join(QStringLiteral("，"))));
        }
    }
    QString number;
    if (!nextNumber(db, QString::fromLatin1(rules.prefix), &number, error)) return false;

    RowHead head;
    head.number = number;
    head.date = h.date;
    head.entered = nowText();
    head.warehouse = h.warehouse;
    head.partnerId = h.partnerId;
    head.partnerName = h.partnerName;
    head.employee = h.employee;
    head.settlement = rules.money ? h.settlement : QString();
    // The stock documents keep their remark in every row's InvoiceNO, where their lists and
    // prints read it; a line's own remark stays in bz.
    head.invoice = isStockDocument(rules.kind) ? h.remark : h.invoice;
    head.op = op;
    qm::Currency cost;
    HeldSums sums(db);
    if (!sums.hold(error)) return false;
    if (takenBack && !bookTakenBack(db, h, head, *takenBack, &cost, error)) return false;
    if (!bookLines(db, rules, h, head, lines, &cost, error) || !sums.release(error)) return false;
    if (rules.money) {
        if (!deductPrepayment(db, rules, h, number, error)) return false;
        if (!writeHead(db, rules, h, op, number, head.entered, cost, source.order, error)) return false;
        if (!settlePartnerBalance(db, partnerSide(rules.side), h.partnerId, error)) return false;
    }
    if (!closeSources(db, source, error)) return false;
    result->number = number;
    return true;
}

}   // namespace

bool postDocument(Database& db, const Operator& op, const DocumentHead& h, const std::vector<DocumentLine>& lines,
                  PostResult* result, QString* error)
{
    if (h.kind == DocumentKind::Exchange) return fail(error, QStringLiteral("换货单有退回和换出两组商品！"));
    if (!input::document(db, h, lines, error) || !checkUnits(db, lines, {}, error)) return false;
    return post(db, op, h, nullptr, lines, result, error);
}

bool bookDocument(Database& db, const Operator& op, const DocumentHead& h, const std::vector<DocumentLine>& lines,
                  PostResult* result, QString* error, const std::function<bool(QString*)>& checks)
{
    if (h.kind == DocumentKind::Exchange) return fail(error, QStringLiteral("换货单有退回和换出两组商品！"));
    if (!input::bookedDocument(db, h, lines, error) || !checkUnits(db, lines, {}, error) || (checks && !checks(error)))
        return false;
    return post(db, op, h, nullptr, lines, result, error);
}

bool postExchange(Database& db, const Operator& op, const DocumentHead& h, const std::vector<DocumentLine>& takenBack,
                  const std::vector<DocumentLine>& givenOut, PostResult* result, QString* error)
{
    DocumentHead head = h;
    head.kind = DocumentKind::Exchange;
    if (takenBack.empty() && givenOut.empty()) return fail(error, QStringLiteral("单据中没有商品！"));
    if (!input::exchange(db, head, takenBack, givenOut, error)
        || !checkUnits(db, takenBack, QStringLiteral("退回的"), error)
        || !checkUnits(db, givenOut, QStringLiteral("换出的"), error)
        || !checkExchangeAmounts(head, takenBack, givenOut, error))
        return false;
    return post(db, op, head, &takenBack, givenOut, result, error);
}

}   // namespace qm::posting
