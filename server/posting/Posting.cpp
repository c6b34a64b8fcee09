/*
 * Books opening stock and opening debts, hands out document numbers, and recomputes and checks the
 * balances stored beside the documents. A booking checks its input, then draws its numbers, writes
 * its rows and, for debts, ends by recomputing the partner's balance from the documents. Customers
 * and suppliers run through the same code, which takes its table and column names from one small
 * record per side. The functions write several tables in turn and begin no transaction themselves,
 * so a caller needs one around the call and has to roll back on false. The checker at the end
 * writes nothing and reports disagreements as text.
 */
#include "server/posting/Posting.h"
#include "server/posting/Ledger.h"
#include "server/posting/Summaries.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

// Table and column names for one side of the partner accounts. They are pasted into the SQL text,
// so they must stay fixed literals; ids, names and amounts go in as bound parameters instead.
struct PartnerTable {
    const char* table;
    const char* key;
    const char* balance;
    const char* documents;
    const char* documentKey;
    // due and paid are columns of the documents table, while key and balance belong to the partner
    // table.
    const char* due;
    const char* paid;
};

// A list handed to a statement as one parameter, read there through json_each.
QString jsonText(const QJsonArray& list)
{
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

const PartnerTable& tableOf(PartnerSide side)
{
    // The values are matched to the fields by position, so a field added or moved in PartnerTable
    // has to be added or moved in both records here.
    static const PartnerTable customer{"CustomerBasic", "C_ID", "C_Money", "PJ_CK", "C_id", "YS_je", "SS_je"};
    static const PartnerTable supplier{"ProvideBasic", "Provide_id", "Provide_Money", "PJ_RK",
                                       "Provide_id",   "YF_je",      "SF_je"};
    return side == PartnerSide::Customer ? customer : supplier;
}

// Builds the one expression for what a partner owes or is owed, used alike to store, read and
// check the balance. A document due 100 with 30 paid, YH_je 5 and yfk_je 10 leaves 55. The
// subquery refers to the partner table by its own name, so the statement around it must select
// from or update that table without an alias. A partner with no documents gets 0, not null.
QString outstandingSum(const PartnerTable& t)
{
    return QStringLiteral("ifnull((select sum(%1 - %2 - YH_je - yfk_je) from %3 where %3.%4 = %5.%6), 0)")
        .arg(QLatin1String(t.due), QLatin1String(t.paid), QLatin1String(t.documents), QLatin1String(t.documentKey),
             QLatin1String(t.table), QLatin1String(t.key));
}

}   // namespace

// The binary collation makes the name match exactly, including case, whatever collation the column
// has. *op is filled only on success.
bool operatorNamed(Database& db, const QString& name, Operator* op, QString* error)
{
    const Result r = db.queryNative(
        QStringLiteral("select U_Name, Chain_ID, Chain_Name, id from Users where U_Name = ?1 collate binary"), {name});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return fail(error, QStringLiteral("操作员 %1 不存在！").arg(name));
    const auto& row = r.packet.rows[0];
    *op = Operator{row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()};
    return true;
}

// Taking front() is sound because nextNumbers returns true only once it has gathered the count
// asked for, here one.
bool nextNumber(Database& db, const QString& prefix, QString* number, QString* error)
{
    QStringList one;
    if (!nextNumbers(db, prefix, 1, &one, error)) return false;
    *number = one.front();
    return true;
}

// Numbers are prefix, day and a sequence of four digits, counted per prefix and day in DocCounter.
// The sequence starts from the stored Seq, skips numbers already held by a document, and is stored
// back at the end. A refusal returns before that update, so Seq stays as it was.
bool nextNumbers(Database& db, const QString& prefix, int count, QStringList* numbers, QString* error)
{
    numbers->clear();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The whole number may have 20 characters: eight for the day and four for the sequence leave
    // at most eight for the prefix.
    if (prefix.isEmpty() || prefix.size() + day.size() + 4 > 20)
        return fail(error, QStringLiteral("单据编号前缀 %1 不合适！").arg(prefix));
    // The counter row has to exist before the closing update, which would otherwise match nothing
    // and let the next call start again from 0.
    Result r = db.execNative(
        QStringLiteral("insert into DocCounter (Prefix, Day, Seq) select ?1, ?2, 0 "
                       "where not exists (select 1 from DocCounter where Prefix = ?1 and Day = ?2)"),
        {prefix, day});
    if (r.ok)
        r = db.queryNative(QStringLiteral("select Seq from DocCounter where Prefix = ?1 and Day = ?2"), {prefix, day});
    if (!r.ok) return fail(error, r.error);
    qint64 seq = r.packet.rows.empty() ? 0 : r.packet.rows[0][0].toInt();
    const auto numberOf = [&](qint64 s) { return prefix + day + QString::number(s).rightJustified(4, QChar('0')); };
    // The numbers still free among the next ones, a run of them looked up in one statement (each
    // compared as the document tables compare their numbers); one a document holds is passed over.
    while (numbers->size() < count) {
        // Each round tries as many candidates as are still wanted. With Seq 7 and count 3 it tries
        // 8 to 10; if 9 is taken it keeps 8 and 10, then tries 11. The cap at 9999 keeps the
        // sequence to four digits, so a request that runs past it fails as a whole.
        const qint64 from = seq + 1, to = std::min<qint64>(seq + count - numbers->size(), 9999);
        if (from > 9999) return fail(error, QStringLiteral("今天的 %1 单据编号已经用完！").arg(prefix));
        QJsonArray candidates;
        for (qint64 s = from; s <= to; ++s) candidates.append(numberOf(s));
        // One number is unique across all four tables, not just within the table it is meant for.
        // Ordering by c.key keeps the numbers rising in the order they were tried.
        r = db.queryNative(QStringLiteral("select c.value from json_each(?1) c where "
                                          "not exists (select 1 from PJ_CK where id = c.value) and "
                                          "not exists (select 1 from PJ_RK where id = c.value) and "
                                          "not exists (select 1 from StockChange where id = c.value) and "
                                          "not exists (select 1 from TempSheet where id = c.value) order by c.key"),
                           {jsonText(candidates)});
        if (!r.ok) return fail(error, r.error);
        for (const auto& row : r.packet.rows) *numbers << row[0].toString();
        // Moves past the whole run, the taken numbers included, so the next round does not look
        // them up again.
        seq = to;
    }
    r = db.execNative(QStringLiteral("update DocCounter set Seq = ?3 where Prefix = ?1 and Day = ?2"),
                      {prefix, day, seq});
    return r.ok || fail(error, r.error);
}

bool bookOpeningStock(Database& db, const Operator& op, const std::vector<OpeningStockLine>& lines, QString* number,
                      QString* error)
{
    return bookOpeningStock(db, op, lines, {}, number, error);
}

// Every line is checked before a number is drawn or a row written, so a bad last line is refused
// before anything is booked. All lines then share one number, one time and one operator. looks is
// matched to lines by position and may be shorter; lines beyond its end are booked without colour
// or config.
bool bookOpeningStock(Database& db, const Operator& op, const std::vector<OpeningStockLine>& lines,
                      const std::vector<OpeningLook>& looks, QString* number, QString* error)
{
    if (lines.empty()) return fail(error, QStringLiteral("没有要建帐的商品！"));
    QSet<QString> serials;
    for (const OpeningStockLine& l : lines) {
        const std::optional<Goods> goods = findGoods(db, l.goodsId, error);
        if (!goods || !warehouseExists(db, l.warehouse, error)) return false;
        if (!goods->stocked) return fail(error, QStringLiteral("商品 %1 不是库存商品，不能建帐！").arg(l.goodsId));
        // Written as a negated comparison so that a quantity that is not a number is refused along
        // with zero and negative ones.
        if (!(l.quantity > 0)) return fail(error, QStringLiteral("商品 %1 的数量必须大于 0！").arg(l.goodsId));
        if (!l.serial.isEmpty()) {
            // The stock lookup cannot see lines of this list that are not booked yet, so repeats
            // within the list are caught here. The set holds the serial's text alone: the same
            // serial on two different goods is refused too.
            if (serials.contains(l.serial)) return fail(error, QStringLiteral("序列号 %1 重复！").arg(l.serial));
            serials.insert(l.serial);
            if (serialOpenAnywhere(db, l.serial))
                return fail(error, QStringLiteral("序列号 %1 已经在库存中！").arg(l.serial));
        }
    }
    RowHead head;
    if (!nextNumber(db, QStringLiteral("QC"), &head.number, error)) return false;
    head.entered = nowText();
    head.date = head.entered;
    head.op = op;
    // hold comes before the first line is booked and release after the last. A line that fails
    // returns before release is called, and *number is then left untouched.
    HeldSums sums(db);
    if (!sums.hold(error)) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const OpeningStockLine& l = lines[i];
        LedgerLine line;
        line.goodsId = l.goodsId;
        line.warehouse = l.warehouse;
        line.quantity = l.quantity;
        line.price = l.cost;
        line.serial = l.serial;
        line.remark = l.remark;
        if (i < looks.size()) {
            line.colour = looks[i].colour;
            line.config = looks[i].config;
        }
        if (!bookLine(db, head, 1, line, nullptr, error)) return false;
    }
    if (!sums.release(error)) return false;
    if (number) *number = head.number;
    return true;
}

// Recomputes the balance from all the partner's documents instead of adding a difference, so
// calling it twice gives the same result. It has to run after the documents have changed. An
// unknown partner id updates no row and still returns true.
bool settlePartnerBalance(Database& db, PartnerSide side, const QString& partnerId, QString* error)
{
    const PartnerTable& t = tableOf(side);
    const Result r = db.execNative(
        QStringLiteral("update %1 set %2 = %3 where %4 = ?1")
            .arg(QLatin1String(t.table), QLatin1String(t.balance), outstandingSum(t), QLatin1String(t.key)),
        {partnerId});
    return r.ok || fail(error, r.error);
}

// Works the balance out from the documents without reading or changing the stored column. An
// unknown partner gives zero and true, so a caller that must tell the two apart has to check that
// the partner exists.
bool partnerBalance(Database& db, PartnerSide side, const QString& partnerId, qm::Currency* balance, QString* error)
{
    const PartnerTable& t = tableOf(side);
    const Result r = db.queryNative(QStringLiteral("select %1 from %2 where %3 = ?1")
                                        .arg(outstandingSum(t), QLatin1String(t.table), QLatin1String(t.key)),
                                    {partnerId});
    if (!r.ok) return fail(error, r.error);
    *balance = r.packet.rows.empty() ? qm::Currency() : r.packet.rows[0][0].toCurrency();
    return true;
}

// Books the debt as an ordinary document with nothing paid, so an amount of 250 raises the
// recomputed balance by 250. The partner is checked before the amount: an unknown one is refused
// even for a zero debt.
bool bookOpeningDebt(Database& db, const Operator& op, PartnerSide side, const QString& partnerId,
                     const QString& partnerName, qm::Currency amount, QString* number, QString* error)
{
    if (number) number->clear();
    const PartnerTable& t = tableOf(side);
    const Result have = db.queryNative(
        QStringLiteral("select count(*) from %1 where %2 = ?1").arg(QLatin1String(t.table), QLatin1String(t.key)),
        {partnerId});
    if (!have.ok) return fail(error, have.error);
    if (have.packet.rows.empty() || have.packet.rows[0][0].toInt() == 0)
        return fail(error,
                    side == PartnerSide::Customer ? QStringLiteral("客户 %1 不存在！").arg(partnerId)
                                                  : QStringLiteral("供货商 %1 不存在！").arg(partnerId));
    // A zero debt succeeds without a document, and *number stays empty to show it. The balance is
    // not recomputed on this path.
    if (amount == qm::Currency()) return true;
    QString id;
    if (!nextNumber(db, side == PartnerSide::Customer ? QStringLiteral("QK") : QStringLiteral("QG"), &id, error))
        return false;
    const QString now = nowText();
    const QString text = QStringLiteral("期初建账");
    // changeOpeningDebt finds these documents again by Dj_zt 3 together with this exact text in
    // sm, so both must be changed in step there, here and in bookOpeningDebts.
    const Result r = side == PartnerSide::Customer
        ? db.execNative(
            QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, ss, "
                           "Dj_zt, sm, bz, U_Name, Chain_ID, ck_jrrq) values "
                           "(?1, ?2, ?3, ?4, ?5, 0, 0, 0, 0, 3, ?6, ?6, ?7, ?8, ?2)"),
            {id, now, partnerId, partnerName, amount, text, op.name, op.chainId})
        : db.execNative(
            QStringLiteral("insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, YH_je, "
                           "yfk_je, sf, Dj_zt, sm, bz, u_name, Chain_ID, rk_jrrq) values "
                           "(?1, ?2, ?3, ?4, ?5, 0, 0, 0, 0, 3, ?6, ?6, ?7, ?8, ?2)"),
            {id, now, partnerId, partnerName, amount, text, op.name, op.chainId});
    if (!r.ok) return fail(error, r.error);
    if (!settlePartnerBalance(db, side, partnerId, error)) return false;
    if (number) *number = id;
    return true;
}

// The list form checks all partners with one query, draws all numbers in one call and inserts in
// batches. A partner listed twice gets two documents, and his balance is their sum with the rest.
bool bookOpeningDebts(Database& db, const Operator& op, PartnerSide side, const std::vector<OpeningDebt>& debts,
                      QString* error)
{
    const PartnerTable& t = tableOf(side);
    const bool customer = side == PartnerSide::Customer;
    QJsonArray ids;
    for (const OpeningDebt& d : debts) ids.append(d.partnerId);
    // Returns the first missing partner in the order of the list, so the refusal names the line
    // the user meets first. Partners with a zero amount are checked as well.
    const Result missing = db.queryNative(
        QStringLiteral("select c.value from json_each(?1) c where not exists (select 1 from %1 where %2 = c.value) "
                       "order by c.key limit 1")
            .arg(QLatin1String(t.table), QLatin1String(t.key)),
        {jsonText(ids)});
    if (!missing.ok) return fail(error, missing.error);
    if (!missing.packet.rows.empty())
        return fail(error,
                    (customer ? QStringLiteral("客户 %1 不存在！") : QStringLiteral("供货商 %1 不存在！"))
                        .arg(missing.packet.rows[0][0].toString()));
    // Holds pointers into debts, which the caller keeps alive for the whole call. Leaving out zero
    // amounts here means no number is drawn for them, and numbers[i] belongs to booked[i].
    std::vector<const OpeningDebt*> booked;
    for (const OpeningDebt& d : debts)
        if (d.amount != qm::Currency()) booked.push_back(&d);
    if (booked.empty()) return true;
    QStringList numbers;
    if (!nextNumbers(db, customer ? QStringLiteral("QK") : QStringLiteral("QG"), int(booked.size()), &numbers, error))
        return false;
    const QString now = nowText();
    const QString text = QStringLiteral("期初建账");
    const QString head = customer
        ? QStringLiteral(
            "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, ss, Dj_zt, sm, bz, "
            "U_Name, Chain_ID, ck_jrrq) values ")
        : QStringLiteral("insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, YH_je, yfk_je, sf, "
                         "Dj_zt, sm, bz, u_name, Chain_ID, rk_jrrq) values ");
    // Well within SQLite's bound on a statement's parameters.
    constexpr std::size_t kPerStatement = 500;
    // 1200 debts go out as 500, 500 and 200 rows; at ten parameters a row, a full statement
    // carries 5000.
    for (std::size_t from = 0; from < booked.size(); from += kPerStatement) {
        const std::size_t to = std::min(booked.size(), from + kPerStatement);
        QStringList rows;
        QList<qm::Value> params;
        for (std::size_t i = from; i < to; ++i) {
            // The ten placeholders must keep the order in which the values are appended below. The
            // literals between them fill the four paid and deducted columns and Dj_zt, and the
            // last placeholder repeats the time for the entry date.
            rows << QStringLiteral("(?, ?, ?, ?, ?, 0, 0, 0, 0, 3, ?, ?, ?, ?, ?)");
            params << numbers[qsizetype(i)] << now << booked[i]->partnerId << booked[i]->partnerName
                   << booked[i]->amount << text << text << op.name << op.chainId << now;
        }
        const Result r = db.execNative(head + rows.join(QLatin1Char(',')), params);
        if (!r.ok) return fail(error, r.error);
    }
    // A partner at a time: a list of them in one statement was planned as a walk through every
    // partner until the account set's figures were made again.
    for (const OpeningDebt* d : booked)
        if (!settlePartnerBalance(db, side, d->partnerId, error)) return false;
    return true;
}

// Replaces the opening document instead of editing it, and only while nothing else has touched the
// account. An amount equal to the recorded opening returns true without a change, even when the
// partner has other documents.
bool changeOpeningDebt(Database& db, const Operator& op, PartnerSide side, const QString& partnerId,
                       const QString& partnerName, qm::Currency amount, QString* error)
{
    const bool customer = side == PartnerSide::Customer;
    const PartnerTable& t = tableOf(side);
    const Result r = db.queryNative(
        QStringLiteral("select %1, %2 from %3 where %4 = ?1")
            .arg(QLatin1String(t.balance), customer ? QStringLiteral("Customer_Qcje") : QStringLiteral("Provide_Qcje"),
                 QLatin1String(t.table), QLatin1String(t.key)),
        {partnerId});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty())
        return fail(
            error,
            (customer ? QStringLiteral("客户 %1 不存在！") : QStringLiteral("供货商 %1 不存在！")).arg(partnerId));
    const qm::Currency opening = r.packet.rows[0][1].toCurrency();
    if (amount == opening) return true;
    const QString refused = (customer ? QStringLiteral("客户 %1 已经有往来账务，期初欠款不能修改！")
                                      : QStringLiteral("供货商 %1 已经有往来账务，期初欠款不能修改！"))
                                .arg(partnerId);
    // A stored balance that differs from the opening means other documents have moved it: an
    // opening of 300 with a balance of 450 is refused.
    if (r.packet.rows[0][0].toCurrency() != opening) return fail(error, refused);
    const QString openings = QStringLiteral("select id from %1 where %2 = ?1 and Dj_zt = 3 and sm = '期初建账'")
                                 .arg(QLatin1String(t.documents), QLatin1String(t.documentKey));
    // Equal balances alone do not prove the opening document unused, so a payment row that refers
    // to it, through either of its two id columns, also blocks the change. Deleting the document
    // would leave that row pointing at nothing.
    qint64 paid = 0;
    if (!countRows(db,
                   QStringLiteral("select count(*) from %1 where FkTo_ID in (%2) or Fk_ID in (%2)")
                       .arg(customer ? QStringLiteral("KHFk") : QStringLiteral("GhsFk"), openings),
                   {partnerId}, &paid, error))
        return false;
    if (paid) return fail(error, refused);
    if (!execute(db, QStringLiteral("delete from %1 where id in (%2)").arg(QLatin1String(t.documents), openings),
                 {partnerId}, error))
        return false;
    QString number;
    // The second recompute matters when the new amount is zero: bookOpeningDebt then returns
    // before its own, and the balance would keep the value of the document just deleted. Changing
    // 300 to 0 ends with no opening document and a balance of 0.
    return bookOpeningDebt(db, op, side, partnerId, partnerName, amount, &number, error)
        && settlePartnerBalance(db, side, partnerId, error);
}

// Compares stored figures with what the rows behind them add up to, one line of text per
// disagreement. An empty result means no disagreement was found.
std::vector<QString> invariantViolations(Database& db)
{
    std::vector<QString> out;
    const QString lots = lotKindsList();
    // The pairs of goods and warehouse come from both tables, so an open lot without any Stock row
    // is reported too, its stock counting as 0.
    const Result stock = db.queryNative(QStringLiteral("select g.P_ID, g.W_Name, ifnull((select sum(Part_SL) from "
                                                       "Stock s where s.P_ID = g.P_ID and s.W_Name = g.W_Name), 0),"
                                                       " ifnull((select sum(T_SL) from StockChange c where c.P_ID = "
                                                       "g.P_ID and c.W_Name = g.W_Name and c.Zt in (%1)), 0)"
                                                       " from (select P_ID, W_Name from Stock union select P_ID, "
                                                       "W_Name from StockChange where Zt in (%1) and T_SL <> 0) g")
                                            .arg(lots));
    if (!stock.ok) out.push_back(stock.error);
    // Stock below zero is compared as 0, since no lot can be open for it: stock -3 with no open
    // lots passes, stock -3 with lots of 2 is reported. The small tolerance absorbs the rounding
    // of sums of doubles.
    for (const auto& row : stock.packet.rows)
        if (std::abs(std::max(row[2].toDouble(), 0.0) - row[3].toDouble()) > 1e-6)
            out.push_back(QStringLiteral("%1 in %2: stock %3, open lots %4")
                              .arg(row[0].toString(), row[1].toString())
                              .arg(row[2].toDouble())
                              .arg(row[3].toDouble()));
    // The value identity: per goods and warehouse the rows (in +, out −, stock units × Cb) and
    // the costs changed by hand sum to Part_SL × Part_CB, to the cent beside the average's
    // rounding to a ten-thousandth (half of one per unit moved). Stock a counter sold below zero
    // left at the cost of that day and is made good at the receipt's: it is not held to it.
    const Result value = db.queryNative(QStringLiteral("select s.P_ID, s.W_Name, s.Part_SL, s.Part_CB, ifnull(v.value, "
                                                       "0) + ifnull((select sum(Bd_je) from CB_Change c "
                                                       "where c.P_ID = s.P_ID and c.W_Name = s.W_Name), 0), "
                                                       "ifnull(v.moved, 0), ifnull(v.lowest, 0) from Stock s left join "
                                                       "(select P_ID, W_Name, sum(case when Zt in (%1) then 1 else -1 "
                                                       "end * abs(ifnull(Unit_SL, Sl)) * Cb) as value, "
                                                       "sum(abs(ifnull(Unit_SL, Sl))) as moved, min(KC_sl) as lowest "
                                                       "from StockChange where KcBd = 1 group by P_ID, W_Name) v "
                                                       "on v.P_ID = s.P_ID and v.W_Name = s.W_Name")
                                            .arg(lots));
    if (!value.ok) out.push_back(value.error);
    for (const auto& row : value.packet.rows) {
        const qm::Currency cost = row[3].toCurrency();
        // Tested before the skip below, so a negative cost is reported even for goods whose stock
        // once fell below zero.
        if (cost < qm::Currency())
            out.push_back(
                QStringLiteral("%1 in %2: cost %3 below 0").arg(row[0].toString(), row[1].toString(), cost.toString()));
        // One movement that left the stock below zero exempts this pair of goods and warehouse
        // from the value check, even after the stock has recovered.
        if (row[6].toDouble() < -kEpsilon) continue;
        const qm::Currency stockValue = cost * row[2].toDouble();
        const qm::Currency rowsValue = row[4].toCurrency();
        // Half a cent, and half a ten-thousandth for every unit moved at a rounded average.
        const qm::Currency allowed = qm::Currency::fromRaw(50) + qm::Currency::fromRaw(1) * (row[5].toDouble() / 2);
        // With 200 units moved the allowance is 0.0050 plus 0.0100, so a gap of 0.0150 still
        // passes. The larger value is the one subtracted from, which keeps the gap from being
        // negative and missing the test.
        const qm::Currency gap = stockValue > rowsValue ? stockValue - rowsValue : rowsValue - stockValue;
        if (gap > allowed)
            out.push_back(QStringLiteral("%1 in %2: stock value %3 × %4, rows %5")
                              .arg(row[0].toString(), row[1].toString())
                              .arg(row[2].toDouble())
                              .arg(cost.toString(), rowsValue.toFixed(4)));
    }
    // Covers rows of every kind, not only lots; the margin lets through the tiny remainder that
    // subtracting doubles can leave.
    const Result negative = db.queryNative(
        QStringLiteral("select auto_id, id, T_SL from StockChange where T_SL < -1e-9"));
    for (const auto& row : negative.packet.rows)
        out.push_back(
            QStringLiteral("row %1 of %2: T_SL %3").arg(row[0].toInt()).arg(row[1].toString()).arg(row[2].toDouble()));
    // A serial is one unit of its goods: the same text on other goods is another unit.
    const Result serials = db.queryNative(
        QStringLiteral("select P_ID, ch, count(*) from StockChange where ch <> '' and T_SL > 0 and Zt in (%1) "
                       "group by P_ID, ch having count(*) > 1")
            .arg(lots));
    if (!serials.ok) out.push_back(serials.error);
    for (const auto& row : serials.packet.rows)
        out.push_back(QStringLiteral("serial %1 of %2 has %3 open rows")
                          .arg(row[1].toString(), row[0].toString())
                          .arg(row[2].toInt()));
    // A lot is drawn only by rows of its own goods, so a serial never moves between goods.
    const Result crossed = db.queryNative(QStringLiteral(
        "select b.id, b.P_ID, o.P_ID, ifnull(o.ch, '') from StockTrace t join StockChange b on b.auto_id = t.By_ID "
        "join StockChange o on o.auto_id = t.Of_ID where b.P_ID <> o.P_ID"));
    if (!crossed.ok) out.push_back(crossed.error);
    for (const auto& row : crossed.packet.rows)
        out.push_back(QStringLiteral("%1: a row of %2 drew on a lot of %3 (serial %4)")
                          .arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()));
    // Compared exactly, without a tolerance, because settlePartnerBalance stores the result of the
    // same expression. A difference means documents were changed without a recompute after them,
    // or the balance was written some other way.
    for (PartnerSide side : {PartnerSide::Customer, PartnerSide::Supplier}) {
        const PartnerTable& t = tableOf(side);
        const Result r = db.queryNative(
            QStringLiteral("select %1, %2, %3 from %4")
                .arg(QLatin1String(t.key), QLatin1String(t.balance), outstandingSum(t), QLatin1String(t.table)));
        if (!r.ok) out.push_back(r.error);
        for (const auto& row : r.packet.rows)
            if (row[1].toCurrency() != row[2].toCurrency())
                out.push_back(QStringLiteral("%1 %2: balance %3, documents %4")
                                  .arg(QLatin1String(t.table), row[0].toString(), row[1].toCurrency().toString(),
                                       row[2].toCurrency().toString()));
    }
    const std::vector<QString> summaries = summaryViolations(db);
    out.insert(out.end(), summaries.begin(), summaries.end());
    return out;
}

}   // namespace qm::posting
