/*
 * Keeps account balances in step with the rows that move them. Booking looks up a row's account
 * and signed amount, adds the amount to Settlement, draws a sequence number, reads the new balance
 * and writes both back onto the row, so a later step relies on the earlier ones. Nothing here
 * opens or rolls back a transaction: after a failure, statements already run are left for the
 * caller to undo.
 */
#include "server/posting/AccountBook.h"
#include "server/posting/PostingTools.h"
#include "server/posting/Ledger.h"
#include "server/schema/AccountMovements.h"
#include "server/schema/PaymentKinds.h"

namespace qm::posting {

namespace {

using sql::Result;

const schema::MovementTable& tableOf(Movement kind) { return schema::movementTables()[std::size_t(kind)]; }

}   // namespace

bool AccountBook::nextSeq(qint64* seq, QString* error)
{
    const QList<qm::Value> key{L(schema::kMoneySeqPrefix), L(schema::kMoneySeqDay)};
    // The increment comes before the read below, so the number handed out is one this call has
    // just claimed.
    Result r = m_db.execNative(QStringLiteral("update DocCounter set Seq = Seq + 1 where Prefix = ?1 and Day = ?2"),
                               key);
    if (!r.ok) return fail(error, r.error);
    if (r.rowsAffected == 0) {
        // The counter went with the business rows (an initialisation): go on above whatever is left.
        qint64 highest = 0;
        // The maximum is taken over every movement table present in this database, because they
        // all share the one counter.
        for (const schema::MovementTable& t : schema::movementTables()) {
            if (!m_db.hasTable(L(t.table))) continue;
            const Result m = m_db.queryNative(
                QStringLiteral("select ifnull(max(Money_Seq), 0) from \"%1\"").arg(L(t.table)));
            if (!m.ok) return fail(error, m.error);
            highest = std::max(highest, qint64(m.packet.rows[0][0].toInt()));
        }
        // With 41 as the highest number left, the counter starts at 42, and the select below hands
        // out that same 42.
        r = m_db.execNative(QStringLiteral("insert into DocCounter (Prefix, Day, Seq) values (?1, ?2, ?3)"),
                            {key[0], key[1], highest + 1});
        if (!r.ok) return fail(error, r.error);
    }
    r = m_db.queryNative(QStringLiteral("select Seq from DocCounter where Prefix = ?1 and Day = ?2"), key);
    if (!r.ok || r.packet.rows.empty()) return fail(error, r.ok ? QStringLiteral("资金流水号无法取得！") : r.error);
    *seq = r.packet.rows[0][0].toInt();
    return true;
}

bool AccountBook::book(Movement kind, qint64 rowid, qm::Currency* after, QString* error)
{
    const schema::MovementTable& t = tableOf(kind);
    if (after) *after = qm::Currency();
    // The account's own spelling, so that its balance row is the one the name means.
    const Result r = m_db.queryNative(
        QStringLiteral("select s.Settlement, %1 from \"%2\" m join Settlement s "
                       "on s.Settlement = m.\"%3\" where m.rowid = ?1")
            .arg(schema::movementAmount(t, QStringLiteral("m.")), L(t.table), L(t.account)),
        {rowid});
    if (!r.ok) return fail(error, r.error);
    // The inner join is also empty when the rowid does not exist, and that counts as success too.
    if (r.packet.rows.empty()) return true;
    const QString account = r.packet.rows[0][0].toString();
    const qm::Currency amount = r.packet.rows[0][1].toCurrency();
    qint64 seq = 0;
    // The amount is added without looking for an earlier booking, so a row must come here only
    // once. From a balance of 100, an amount of -30 leaves 70 here, and the row then stores 70. A
    // null balance counts as 0.
    if (!execute(m_db, QStringLiteral("update Settlement set dqje = ifnull(dqje, 0) + ?1 where Settlement = ?2"),
                 {amount, account}, error)
        || !nextSeq(&seq, error))
        return false;
    const Result b = m_db.queryNative(QStringLiteral("select dqje from Settlement where Settlement = ?1"), {account});
    if (!b.ok || b.packet.rows.empty())
        return fail(error, b.ok ? QStringLiteral("账户[%1]不存在！").arg(account) : b.error);
    const qm::Currency balance = b.packet.rows[0][0].toCurrency();
    if (!execute(m_db, QStringLiteral("update \"%1\" set Money_Seq = ?1, dqje = ?2 where rowid = ?3").arg(L(t.table)),
                 {seq, balance, rowid}, error))
        return false;
    if (after) *after = balance;
    return true;
}

bool AccountBook::remove(Movement kind, qint64 rowid, QString* error)
{
    // Deleting a rowid that is not there changes no row and is not reported by this statement as
    // such.
    return execute(m_db, QStringLiteral("delete from \"%1\" where rowid = ?1").arg(L(tableOf(kind).table)), {rowid},
                   error);
}

bool AccountBook::fillPaymentColumns(const QString& number, QString* error)
{
    return execute(m_db, schema::paymentColumnsSql(QStringLiteral("id = ?1")), {number}, error);
}

}   // namespace qm::posting
