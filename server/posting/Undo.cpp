// Reversal (反结账) and deletion of a posted document: one routine.
#include "server/posting/Assembly.h"
#include "server/posting/Documents.h"
#include "server/posting/KeyLookups.h"
#include "server/posting/Ledger.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

struct Posted {
    QString number;
    bool customer = true;
    bool hasHead = false;
    int djZt = 0;
    int tempKind = 0;   // the temporary document it becomes again; 0 none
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
    if (number.startsWith(QLatin1String("LS")))
        return fail(error, QStringLiteral("前台销售单不能在这里反结账或删除！"));
    if (number.startsWith(QLatin1String("JB"))) return fail(error, QStringLiteral("供货商价保单不能反结账或删除！"));
    for (bool customer : {true, false}) {
        const Result r = db.queryNative(
            customer
                ? QStringLiteral(
                    "select Dj_zt, C_id, C_Name, Date_Time, W_Name, Personnel_Name, Settlement, bz, "
                    "ifnull(old_id, ''), ifnull(DD_ID, ''), ifnull(TH_ID, ''), YS_je from PJ_CK where id = ?1")
                : QStringLiteral(
                    "select Dj_zt, Provide_id, Provide_Name, Date_Time, W_Name, Personnel_Name, Settlement, "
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
            if (!countRows(db, QStringLiteral("select count(*) from TempSheet where id = ?1 and zt in (22, 44)"),
                           {p->source}, &orders, error))
                return false;
            if (orders) p->order = p->source;
        }
        // A sale of lent units goes back to being lent; it is no temporary sale.
        qint64 lent = 0;
        if (!countRows(db,
                       QStringLiteral("select count(*) from StockTrace t join StockChange s on s.auto_id = t.By_ID "
                                      "join StockChange l on l.auto_id = t.Of_ID where s.id = ?1 and l.Zt = 15"),
                       {number}, &lent, error))
            return false;
        if (lent) p->tempKind = 0;
        return true;
    }
    qint64 n = 0;
    if (!countRows(db, QStringLiteral("select count(*) from StockChange where id = ?1"), {number}, &n, error))
        return false;
    if (n == 0) return fail(error, QStringLiteral("单据 %1 不存在！").arg(number));
    if (number.startsWith(QLatin1String("QC"))) return fail(error, QStringLiteral("期初建帐单不能反结账或删除！"));
    return true;
}

bool loadRows(Database& db, const QString& number, std::vector<Row>* rows, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select auto_id, Zt, P_ID, W_Name, ifnull(ch, ''), T_P_Unit, ys, pz, bz, Sl, T_SL, Dj, Cb, "
                       "Cb_Old, dzl, KcBd, DW_ID, DW_Name, Date_Time, Personnel_Name from StockChange where id = ?1 "
                       "order by auto_id"),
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
    if (!countRows(db,
                   QStringLiteral("select count(*) from %1 where FkTo_ID = ?1 and Fk_ID <> ?1 and ifnull(yfk, 0) = 0")
                       .arg(links),
                   {p.number}, &n, error))
        return false;
    if (n) return fail(error, QStringLiteral("单据 %1 已经有收付款记录，不能反结账或删除！").arg(p.number));
    if (!countRows(db, QStringLiteral("select count(*) from %1 where Fk_ID = ?1 and FkTo_ID <> ?1").arg(links),
                   {p.number}, &n, error))
        return false;
    if (n) return fail(error, QStringLiteral("单据 %1 的预付款已经被使用，不能反结账或删除！").arg(p.number));
    if (!countRows(db,
                   QStringLiteral("select count(*) from %1 where id = ?1 and ifnull(%2, 0) = 1")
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
    const Result r = db.queryNative(lookups::serialsReopenedSql(), {number});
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

// The supplier made good the price of a unit on this receipt: undone, the unit would go and
// the correction of its cost and the supplier's money stay.
bool checkUnprotected(Database& db, const QString& number, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select g.ch, g.djid from ghsjb g join StockChange s on s.auto_id = g.Auto_ID where s.id = ?1 "
                       "order by g.id limit 1"),
        {number});
    if (!r.ok) return fail(error, r.error);
    if (!r.packet.rows.empty())
        return fail(error,
                    QStringLiteral("序列号 %1 已经有供货商价保（%2），不能反结账或删除！")
                        .arg(r.packet.rows[0][0].toString(), r.packet.rows[0][1].toString()));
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
    const Result traces = db.queryNative(
        QStringLiteral("select id, By_ID, sl from StockTrace where Of_ID = ?1 order by id"), {row.id});
    if (!traces.ok) return fail(error, traces.error);
    for (const auto& t : traces.packet.rows) {
        double need = t[2].toDouble();
        const Result lots = db.queryNative(
            QStringLiteral(
                "select auto_id, T_SL from StockChange where P_ID = ?1 and W_Name = ?2 and T_SL > 0 and id <> ?3 "
                "and Zt in (%1) and ifnull(ch, '') = '' order by auto_id")
                .arg(lotKindsList()),
            {row.goods, row.warehouse, number});
        if (!lots.ok) return fail(error, lots.error);
        for (const auto& lot : lots.packet.rows) {
            if (need <= kEpsilon) break;
            const double take = std::min(need, lot[1].toDouble());
            if (!execute(db, QStringLiteral("update StockChange set T_SL = T_SL - ?1 where auto_id = ?2"),
                         {take, lot[0].toInt()}, error)
                || !execute(db, QStringLiteral("insert into StockTrace (By_ID, Of_ID, sl) values (?1, ?2, ?3)"),
                            {t[1].toInt(), lot[0].toInt(), take}, error))
                return false;
            moved->push_back({t[1].toInt(), lot[0].toInt(), take});
            need -= take;
        }
        if (need > kEpsilon)
            return fail(
                error,
                QStringLiteral("单据 %1 的商品 %2 已经出库，库存不足，不能反结账或删除！").arg(number, row.goods));
        if (!execute(db, QStringLiteral("delete from StockTrace where id = ?1"), {t[0].toInt()}, error)) return false;
    }
    return execute(db, QStringLiteral("update StockChange set T_SL = ?1 where auto_id = ?2"),
                   {std::abs(row.sl), row.id}, error);
}

// ---- cost lineage --------------------------------------------------------------------------

// One movement of a goods in a warehouse, in the order costs are taken again: ledger rows by
// auto_id, a cost change after the newest row it saw (Ledger_ID).
struct Event {
    qint64 ledgerRow = 0;   // the StockChange row, or the newest row when the cost was changed
    qint64 change = 0;      // CB_Change.id of a cost change; 0 a ledger row
    int zt = 0;
    double quantity = 0;   // stock units, unsigned
    qm::Currency cost;     // Cb, or the value a cost change added (Bd_je)
    QString number;
    bool atStockCost = false;   // a unit that came back settling no sale row, at the average it found
};

// One goods in one warehouse whose costs are taken again from the row `start` on.
struct Stream {
    QString goods, warehouse;
    qint64 start = 0;
    std::optional<qm::Currency> averageBefore = {};   // the undone row's Cb_Old; else the start row's
    bool loaded = false;
    double quantity = 0;
    qm::Currency value = {}, average = {};
    std::vector<Event> events = {};
    size_t next = 0;
};

// The costs after an undo, taken again. The rows before the undone one give quantity and value,
// then every later row and cost change is taken again in order: an inbound row adds its value
// (the average is value / quantity, its own cost when there was no stock), a cost change its
// Bd_je, an outbound row leaves at the average it now finds, and units that were there only
// thanks to the undone lot leave at the lot their draw was moved to. So the units left carry
// what they came in at and the stock's value stays the sum of its rows (nothing is divided and
// multiplied back).
// A row whose cost came from another row follows it: a return (sales or lent goods) the row it
// settled, a lend-to-sale its lending row, a transfer's arrival its departure, a bundle's product
// its components, a split's results their source. Their goods there are then taken again from
// that row on, and so on, in ledger order across every goods and warehouse reached, each row
// once; a row takes its cost only from an older one, so the chain ends.
class Restatement {
public:
    Restatement(Database& db, const std::vector<MovedDraw>& moved) : m_db(db), m_moved(moved) {}
    // *cost: the average of the undone row's goods there afterwards.
    bool run(const Row& undone, qm::Currency* cost, QString* error);

private:
    Stream* nextStream();
    bool load(Stream& s, QString* error);
    bool take(Stream& s, const Event& e, QString* error);
    bool outboundCost(const Stream& s, const Event& e, qm::Currency* cost, QString* error);
    bool moveHeadCost(const Event& e, qm::Currency cost, QString* error);
    bool follow(const Event& source, qm::Currency cost, QString* error);
    bool followAssembly(const Event& source, QString* error);
    void derive(qint64 row, const QString& goods, const QString& warehouse, qm::Currency stored, qm::Currency cost);
    qm::Currency costOf(qint64 row, qm::Currency stored) const { return m_derived.value(row, stored); }

    Database& m_db;
    const std::vector<MovedDraw>& m_moved;
    std::deque<Stream> m_streams;            // the undone row's first
    QHash<qint64, qm::Currency> m_derived;   // inbound rows whose source's cost changed: their cost now
};

bool Restatement::run(const Row& undone, qm::Currency* cost, QString* error)
{
    m_streams.push_back({undone.goods, undone.warehouse, undone.id, undone.costBefore});
    while (Stream* s = nextStream()) {
        if (!s->loaded) {
            if (!load(*s, error)) return false;
            continue;
        }
        const Event e = s->events[s->next++];
        if (!take(*s, e, error)) return false;
    }
    for (size_t i = 1; i < m_streams.size(); ++i)
        if (!execute(m_db, QStringLiteral("update Stock set Part_CB = ?1 where P_ID = ?2 and W_Name = ?3"),
                     {m_streams[i].average, m_streams[i].goods, m_streams[i].warehouse}, error))
            return false;
    *cost = m_streams.front().average;
    return true;
}

// The stream whose next movement comes first in the ledger; one not loaded yet comes at its start.
Stream* Restatement::nextStream()
{
    Stream* first = nullptr;
    std::pair<qint64, qint64> firstAt;
    for (Stream& s : m_streams) {
        std::pair<qint64, qint64> at;
        if (!s.loaded) at = {s.start, -1};
        else if (s.next < s.events.size()) at = {s.events[s.next].ledgerRow, s.events[s.next].change};
        else continue;
        if (!first || at < firstAt) {
            first = &s;
            firstAt = at;
        }
    }
    return first;
}

bool Restatement::load(Stream& s, QString* error)
{
    const Result before = m_db.queryNative(
        QStringLiteral(
            "select ifnull(sum(%1 * abs(ifnull(Unit_SL, Sl))), 0), ifnull(sum(%1 * abs(ifnull(Unit_SL, Sl)) * Cb), 0) "
            "from StockChange where P_ID = ?1 and W_Name = ?2 and KcBd = 1 and auto_id < ?3")
            .arg(directionCase()),
        {s.goods, s.warehouse, s.start});
    const Result changedBefore = m_db.queryNative(
        QStringLiteral(
            "select ifnull(sum(Bd_je), 0) from CB_Change where P_ID = ?1 and W_Name = ?2 and Ledger_ID < ?3"),
        {s.goods, s.warehouse, s.start});
    const Result later = m_db.queryNative(
        QStringLiteral("select auto_id, 0, Zt, abs(ifnull(Unit_SL, Sl)), Cb, id, Cb_Old, "
                       "exists (select 1 from StockTrace t where t.By_ID = s.auto_id) from StockChange s "
                       "where P_ID = ?1 and W_Name = ?2 and KcBd = 1 and auto_id >= ?3 union all "
                       "select Ledger_ID, id, 0, 0, Bd_je, '', 0, 0 from CB_Change where P_ID = ?1 and W_Name = ?2 "
                       "and Ledger_ID >= ?3 order by 1, 2"),
        {s.goods, s.warehouse, s.start});
    const Result startRow = m_db.queryNative(QStringLiteral("select Cb_Old from StockChange where auto_id = ?1"),
                                             {s.start});
    for (const Result* r : {&before, &changedBefore, &later, &startRow})
        if (!r->ok) return fail(error, r->error);
    s.quantity = before.packet.rows[0][0].toDouble();
    s.value = qm::Currency::fromDouble(before.packet.rows[0][1].toDouble())
        + changedBefore.packet.rows[0][0].toCurrency();
    s.average = s.averageBefore        ? *s.averageBefore
        : startRow.packet.rows.empty() ? qm::Currency()
                                       : startRow.packet.rows[0][0].toCurrency();
    for (const auto& v : later.packet.rows) {
        Event e{v[0].toInt(), v[1].toInt(), int(v[2].toInt()), v[3].toDouble(), v[4].toCurrency(), v[5].toString()};
        // A return that settled no sale row came back at the stock's cost there (returnCostOf).
        e.atStockCost = !e.change && e.zt == 5 && v[7].toInt() == 0 && e.cost == v[6].toCurrency();
        s.events.push_back(e);
    }
    s.loaded = true;
    return true;
}

bool Restatement::take(Stream& s, const Event& e, QString* error)
{
    if (e.change) {
        // A cost change added a value to the stock; it keeps it.
        s.value += e.cost;
        if (s.quantity > kEpsilon) s.average = std::max(s.value / s.quantity, qm::Currency());
        return true;
    }
    const Kind* kind = kindOf(e.zt);
    if (kind && kind->inbound) {
        const qm::Currency cost = e.atStockCost ? s.average : costOf(e.ledgerRow, e.cost);
        if (!execute(m_db, QStringLiteral("update StockChange set Cb = ?1, Cb_Old = ?2 where auto_id = ?3"),
                     {cost, s.average, e.ledgerRow}, error)
            || !moveHeadCost(e, cost, error))
            return false;
        const bool hadStock = s.quantity > kEpsilon;
        s.quantity += e.quantity;
        s.value += cost * e.quantity;
        if (!hadStock) s.average = cost;
        else if (s.quantity > kEpsilon) s.average = std::max(s.value / s.quantity, qm::Currency());
        return true;
    }
    qm::Currency cost;
    if (!outboundCost(s, e, &cost, error)
        || !execute(m_db, QStringLiteral("update StockChange set Cb = ?1, Cb_Old = ?2 where auto_id = ?3"),
                    {cost, s.average, e.ledgerRow}, error)
        || !moveHeadCost(e, cost, error))
        return false;
    s.quantity -= e.quantity;
    s.value -= cost * e.quantity;
    return cost == e.cost || follow(e, cost, error);
}

// What an outbound row leaves at now: the average, but for units that were there only thanks to
// the undone lot, which leave at the lot their draw was moved to. A draw moved onto what came
// back of this very row (its own return) costs what the rest of the row costs.
bool Restatement::outboundCost(const Stream& s, const Event& e, qm::Currency* cost, QString* error)
{
    double shortMoved = 0, ownMoved = 0;
    qm::Currency shortValue;
    for (const MovedDraw& m : m_moved) {
        if (m.byRow != e.ledgerRow) continue;
        const Result lot = m_db.queryNative(
            QStringLiteral("select Cb, exists (select 1 from StockTrace t where t.By_ID = s.auto_id and t.Of_ID = ?2) "
                           "from StockChange s where auto_id = ?1"),
            {m.lot, e.ledgerRow});
        if (!lot.ok) return fail(error, lot.error);
        if (!lot.packet.rows.empty() && lot.packet.rows[0][1].toInt() != 0) {
            ownMoved += m.quantity;
            continue;
        }
        shortMoved += m.quantity;
        shortValue += (lot.packet.rows.empty() ? s.average : costOf(m.lot, lot.packet.rows[0][0].toCurrency()))
            * m.quantity;
    }
    const double priced = e.quantity - ownMoved;
    const double atAverage = std::clamp(priced - shortMoved, 0.0, std::max(s.quantity, 0.0));
    const double rest = priced - atAverage;
    qm::Currency leaves = s.average * atAverage;
    leaves += rest <= kEpsilon ? qm::Currency()
        : shortMoved > kEpsilon
        ? shortValue * (std::min(rest, shortMoved) / shortMoved) + s.average * std::max(rest - shortMoved, 0.0)
        : s.average * rest;
    *cost = priced > kEpsilon ? leaves / priced : s.average;
    return true;
}

// A sale's or a return's head carries its cost (XS_CB, a return's negative): it moves with the row.
bool Restatement::moveHeadCost(const Event& e, qm::Currency cost, QString* error)
{
    if (cost == e.cost || (e.zt != 4 && e.zt != 5)) return true;
    const qm::Currency moved = (cost - e.cost) * e.quantity;
    return execute(m_db, QStringLiteral("update PJ_CK set XS_CB = ifnull(XS_CB, 0) + ?1 where id = ?2"),
                   {e.zt == 4 ? moved : -moved, e.number}, error);
}

// The rows that took their cost from an outbound row whose cost is now `cost`.
bool Restatement::follow(const Event& source, qm::Currency cost, QString* error)
{
    if (source.zt == 14 || source.zt == 11) return followAssembly(source, error);
    if (source.zt == 7) {
        // A transfer writes each departing row's arrival in the same order: the n-th arrival of
        // the goods on the document is the n-th departure's.
        const Result r = m_db.queryNative(
            QStringLiteral("select auto_id, Zt, P_ID, W_Name, Cb from StockChange where id = ?1 and Zt in (7, 8) "
                           "and P_ID = (select P_ID from StockChange where auto_id = ?2) order by auto_id"),
            {source.number, source.ledgerRow});
        if (!r.ok) return fail(error, r.error);
        std::vector<const std::vector<qm::Value>*> departures, arrivals;
        for (const auto& v : r.packet.rows) (v[1].toInt() == 7 ? departures : arrivals).push_back(&v);
        for (size_t i = 0; i < departures.size() && i < arrivals.size(); ++i)
            if ((*departures[i])[0].toInt() == source.ledgerRow) {
                const std::vector<qm::Value>& in = *arrivals[i];
                derive(in[0].toInt(), in[2].toString(), in[3].toString(), in[4].toCurrency(), cost);
            }
        return true;
    }
    if (source.zt != 4 && source.zt != 15) return true;
    // What came back of it comes back at its cost; lent units sold take the lending's.
    const Result r = m_db.queryNative(
        QStringLiteral(
            "select b.auto_id, b.Zt, b.KcBd, b.P_ID, b.W_Name, b.Cb, abs(ifnull(b.Unit_SL, b.Sl)), b.id "
            "from StockTrace t join StockChange b on b.auto_id = t.By_ID where t.Of_ID = ?1 order by b.auto_id"),
        {source.ledgerRow});
    if (!r.ok) return fail(error, r.error);
    for (const auto& v : r.packet.rows) {
        const int zt = int(v[1].toInt());
        const bool moved = v[2].toInt() != 0;
        if ((zt == 5 || zt == 16) && moved) {
            derive(v[0].toInt(), v[3].toString(), v[4].toString(), v[5].toCurrency(), cost);
            continue;
        }
        if (zt != 4 || moved || source.zt != 15) continue;
        // Lent units sold moved no stock: no goods' stock to take again, the row follows here.
        const Event sale{v[0].toInt(), 0, 4, v[6].toDouble(), v[5].toCurrency(), v[7].toString()};
        if (sale.cost == cost) continue;
        if (!execute(m_db, QStringLiteral("update StockChange set Cb = ?1 where auto_id = ?2"), {cost, sale.ledgerRow},
                     error)
            || !moveHeadCost(sale, cost, error) || !follow(sale, cost, error))
            return false;
    }
    return true;
}

// A bundle's product is worth its components at the cost they left at; a split's results share
// their source's value as they shared it when it was booked.
bool Restatement::followAssembly(const Event& source, QString* error)
{
    const bool bundle = source.zt == 14;
    const Result out = m_db.queryNative(
        QStringLiteral("select Cb, abs(ifnull(Unit_SL, Sl)) from StockChange where id = ?1 and Zt = ?2"),
        {source.number, source.zt});
    const Result in = m_db.queryNative(
        QStringLiteral(
            "select auto_id, P_ID, W_Name, abs(ifnull(Unit_SL, Sl)), Cb from StockChange where id = ?1 and Zt = ?2 "
            "order by auto_id"),
        {source.number, bundle ? 13 : 12});
    for (const Result* r : {&out, &in})
        if (!r->ok) return fail(error, r->error);
    qm::Currency value;
    for (const auto& v : out.packet.rows) value += v[0].toCurrency() * v[1].toDouble();
    std::vector<qm::Currency> values;
    if (bundle) {
        values.push_back(value);
    } else {
        std::vector<double> shares;
        double sum = 0;
        for (const auto& v : in.packet.rows) {
            shares.push_back((costOf(v[0].toInt(), v[4].toCurrency()) * v[3].toDouble()).toDouble());
            sum += shares.back();
        }
        if (sum > kEpsilon) {
            values = spreadValue(value, shares);
        } else {
            // Nothing had a value to share by: as the split itself spreads it.
            std::vector<AssemblyLine> results;
            for (const auto& v : in.packet.rows) {
                AssemblyLine result;
                result.goodsId = v[1].toString();
                result.total = v[3].toDouble();
                results.push_back(result);
            }
            if (!splitValues(m_db, results, value, &values, error)) return false;
        }
    }
    for (size_t i = 0; i < in.packet.rows.size() && i < values.size(); ++i) {
        const auto& v = in.packet.rows[i];
        if (v[3].toDouble() > kEpsilon)
            derive(v[0].toInt(), v[1].toString(), v[2].toString(), v[4].toCurrency(), values[i] / v[3].toDouble());
    }
    return true;
}

// An inbound row takes `cost` from its source; its goods there are taken again from it on.
void Restatement::derive(qint64 row, const QString& goods, const QString& warehouse, qm::Currency stored,
                         qm::Currency cost)
{
    if (!m_derived.contains(row) && cost == stored) return;
    m_derived[row] = cost;
    for (Stream& s : m_streams)
        if (s.goods == goods && s.warehouse == warehouse) {
            if (!s.loaded && row < s.start) s.start = row;
            return;
        }
    m_streams.push_back({goods, warehouse, row});
}

// ---- undo ----------------------------------------------------------------------------------

bool undoRow(Database& db, const Row& row, const std::vector<MovedDraw>& moved, QString* error)
{
    const Result traces = db.queryNative(QStringLiteral("select Of_ID, sl from StockTrace where By_ID = ?1"), {row.id});
    if (!traces.ok) return fail(error, traces.error);
    for (const auto& t : traces.packet.rows)
        if (!execute(db, QStringLiteral("update StockChange set T_SL = T_SL + ?1 where auto_id = ?2"),
                     {t[1].toDouble(), t[0].toInt()}, error))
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
                                                   "order by id limit 1"),
                                    {row.goods, row.warehouse});
    if (!s.ok || s.packet.rows.empty()) return fail(error, s.ok ? QStringLiteral("库存记录不存在！") : s.error);
    double after = s.packet.rows[0][1].toDouble() + sign * q;
    if (std::abs(after) < kEpsilon) after = 0;
    qm::Currency newCost;
    if (!Restatement(db, moved).run(row, &newCost, error)) return false;
    const double sold = (row.zt == 4 || row.zt == 5) ? row.sl : 0.0;
    return execute(
        db, QStringLiteral("update Stock set Part_SL = ?1, Part_CB = ?2, xssl = ifnull(xssl, 0) - ?3 where id = ?4"),
        {after, newCost, sold, s.packet.rows[0][0].toInt()}, error);
}

bool undoMoney(Database& db, const Posted& p, QString* error)
{
    if (!p.hasHead) return true;
    const QString head = p.customer ? QStringLiteral("PJ_CK") : QStringLiteral("PJ_RK");
    const QString links = p.customer ? QStringLiteral("KHFk") : QStringLiteral("GhsFk");
    const Result credits = db.queryNative(
        QStringLiteral("select Fk_ID, Fk_je from %1 where FkTo_ID = ?1 and Fk_ID <> ?1 and yfk = 1").arg(links),
        {p.number});
    if (!credits.ok) return fail(error, credits.error);
    for (const auto& c : credits.packet.rows)
        if (!execute(db, QStringLiteral("update %1 set yfk_je = yfk_je + ?1 where id = ?2").arg(head),
                     {c[1].toCurrency(), c[0].toString()}, error))
            return false;
    if (!execute(db, QStringLiteral("delete from %1 where FkTo_ID = ?1 or Fk_ID = ?1").arg(links), {p.number}, error))
        return false;
    // Deleting the head takes its money back out of the account (the account book's trigger).
    if (!execute(db, QStringLiteral("delete from %1 where id = ?1").arg(head), {p.number}, error)) return false;
    if (!p.returnOf.isEmpty()) {
        const QString mark = p.customer ? QStringLiteral("th_zt") : QStringLiteral("TH_Zt");
        if (!execute(
                db,
                QStringLiteral(
                    "update %1 set %2 = case when exists (select 1 from %1 r where r.TH_ID = ?1) then 1 else 0 end "
                    "where id = ?1")
                    .arg(head, mark),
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
        if (!execute(db, QStringLiteral("update TempSheet set SaveZT = 0 where id = ?1 and zt in (22, 44)"), {id},
                     error))
            return false;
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
        if (!execute(db,
                     QStringLiteral(
                         "insert into TempSheet (id, zt, Date_Time, Provide_id, Provide_Name, W_Name, Personnel_Name, "
                         "Settlement, U_Name, Temp_DateTime, P_ID, T_P_Unit, dj, sl, dzl, ch, ys, pz, bz, SaveZT, "
                         "dj_bz, yfje, DD_ID) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                         "?13, ?14, ?15, ?16, ?17, ?18, ?19, 0, ?20, ?21, ?22)"),
                     {p.number,    p.tempKind,     p.date,
                      p.partnerId, p.partnerName,  r.warehouse,
                      p.employee,  p.settlement,   op.name,
                      now,         r.goods,        r.unit,
                      r.price,     std::abs(r.sl), r.discount,
                      r.serial,    r.colour,       r.config,
                      r.remark,    remark,         p.due < qm::Currency() ? -p.due : p.due,
                      source},
                     error))
            return false;
    return true;
}

}   // namespace

bool undoDocument(Database& db, const Operator& op, const QString& number, const QString& reason, bool deletion,
                  QString* error)
{
    Posted p;
    std::vector<Row> rows;
    if (!findPosted(db, number, &p, error) || !checkMoneyUntouched(db, p, error)
        || !checkSerialsReturnAlone(db, number, error) || !checkUnprotected(db, number, error)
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
                  (deletion ? QStringLiteral("删除单据：%1，原因：%2") : QStringLiteral("反结账：%1，原因：%2"))
                      .arg(number, reason)},
                 error))
        return false;
    // Transfer rows come in pairs; the re-created document lists each line once.
    std::vector<Row> lines;
    for (const Row& r : rows)
        if (r.zt != 8) lines.push_back(r);
    return recreateTemporary(db, op, p, lines, reason, deletion, error);
}

}   // namespace qm::posting
