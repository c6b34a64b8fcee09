#include "server/schema/AccountMovements.h"
#include "platform/types/Currency.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace qm::schema {

namespace {

using sql::Database;
using sql::Result;

// Sales-side heads take in what passes through the account (a return gives it back), the
// purchase side pays out; expenses (zt 0) go out and other income comes in; a repair order
// brings in what the customer paid at pick-up while it stays settled; a part of a counter sale
// paid into another account than the head's moves that account on its own row.
constexpr MovementTable kMovements[] = {
    {"PJ_CK", "Settlement", "%1ss", "ck_jrrq"},
    {"PJ_RK", "Settlement", "-%1sf", "rk_jrrq"},
    {"Fy_Sr_jl", "Settlement", "(case when %1zt = 0 then -%1je else %1je end)", "jrrq"},
    {"Xj_Yh_jl", "mc", "%1je", "jrrq"},
    {"M_Money", "Settlement", "%1M_M_Money", "M_DataTime"},
    {"Wxjl", "Wxjl_Qj_Fkfs", "(case when %1Wxjl_Khwxzt = 3 then %1Wxjl_Qj_je else 0 end)", "Wxjl_Qj_Qjrq",
     "%1Wxjl_Khwxzt = 3"},
    {"PJ_CK_Fk", "Settlement", "%1je", "ck_jrrq"},
};

// The repair order's own columns.
const MovementTable& repairOrders() { return kMovements[5]; }

QString L(const char* s) { return QString::fromLatin1(s); }

bool failWith(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

bool run(Database& db, const QString& sql, const QList<qm::Value>& params, QString* error)
{
    const Result r = db.execNative(sql, params);
    return r.ok || failWith(error, r.error);
}

QString triggerName(const MovementTable& t) { return QStringLiteral("qm_account_") + L(t.table); }

// The statements that take the movement `row` ("OLD.") out of its account: the balance and the
// balance-after of every later movement of the account, in each table there is.
QStringList removalBody(Database& db, const MovementTable& t, const QString& row, const QString& when)
{
    const QString amount = movementAmount(t, row);
    const QString account = QStringLiteral("%1\"%2\"").arg(row, L(t.account));
    QStringList body;
    body << QStringLiteral("UPDATE Settlement SET dqje = dqje - %1 WHERE Settlement = %2%3").arg(amount, account, when);
    for (const MovementTable& later : kMovements)
        if (db.hasTable(L(later.table)))
            body << QStringLiteral("UPDATE \"%1\" SET dqje = dqje - %2 WHERE \"%3\" = %4 AND Money_Seq > %5Money_Seq%6")
                        .arg(L(later.table), amount, L(later.account), account, row, when);
    return body;
}

}   // namespace

std::span<const MovementTable> movementTables() { return kMovements; }

QString movementAmount(const MovementTable& t, const QString& row) { return L(t.amount).arg(row); }

bool createMovementTriggers(Database& db, QString* error)
{
    for (const MovementTable& t : kMovements) {
        if (!run(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(t), {}, error)) return false;
        if (!db.hasTable(L(t.table))) continue;
        const QStringList body = removalBody(db, t, QStringLiteral("OLD."), QString());
        if (!run(db,
                 QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON \"%2\" WHEN OLD.Money_Seq > 0 BEGIN %3; END")
                     .arg(triggerName(t), L(t.table), body.join(QStringLiteral("; "))),
                 {}, error))
            return false;
    }
    return createSettlementTriggers(db, error);
}

bool createSettlementTriggers(Database& db, QString* error)
{
    const MovementTable& t = repairOrders();
    const QString table = L(t.table);
    const QStringList names{QStringLiteral("qm_settle_%1_check"), QStringLiteral("qm_settle_%1_check_new"),
                            QStringLiteral("qm_settle_%1"), QStringLiteral("qm_settle_%1_new")};
    for (const QString& name : names)
        if (!run(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + name.arg(table), {}, error)) return false;
    if (!db.hasTable(table)) return true;

    // Refused before anything is written: money that would go into no account, an amount no
    // booking method takes, a day no period of the books finds (a date, or a date with its time).
    const QString check = QStringLiteral(
        "BEGIN SELECT RAISE(ABORT, '结算金额不是有效的金额！') WHERE NEW.Wxjl_Qj_je IS NOT NULL AND "
        "typeof(NEW.Wxjl_Qj_je) NOT IN ('integer', 'real'); "
        "SELECT RAISE(ABORT, '结算金额不能为负数！') WHERE NEW.Wxjl_Qj_je < 0; "
        "SELECT RAISE(ABORT, '结算金额不能超过999999999！') WHERE NEW.Wxjl_Qj_je > 999999999; "
        "SELECT RAISE(ABORT, '取机日期不是有效的日期！') WHERE (ifnull(NEW.Wxjl_Qj_je, 0) <> 0 OR "
        "ifnull(NEW.Wxjl_Qj_Qjrq, '') <> '') AND ifnull(date(NEW.Wxjl_Qj_Qjrq, '+0 days'), '') <> "
        "ifnull(NEW.Wxjl_Qj_Qjrq, '') "
        "AND ifnull(datetime(NEW.Wxjl_Qj_Qjrq, '+0 days'), '') <> ifnull(NEW.Wxjl_Qj_Qjrq, ''); "
        "SELECT RAISE(ABORT, '结算金额不为0时付款方式必须是已有的账户！') WHERE ifnull(NEW.Wxjl_Qj_je, 0) <> 0 "
        "AND NOT EXISTS (SELECT 1 FROM Settlement WHERE Settlement = NEW.Wxjl_Qj_Fkfs); END");
    const QString settled = QStringLiteral("NEW.Wxjl_Khwxzt = 3");

    // The booking of the row NEW, when it is settled on an existing account: the account moves by
    // its amount, the row takes the next number and the balance after it.
    const QString booked = QStringLiteral(
        " AND NEW.Wxjl_Khwxzt = 3 AND EXISTS (SELECT 1 FROM Settlement WHERE Settlement = "
        "NEW.Wxjl_Qj_Fkfs)");
    const QString counter = QStringLiteral("Prefix = '%1' AND Day = '%2'").arg(L(kMoneySeqPrefix), L(kMoneySeqDay));
    QStringList highest;
    for (const MovementTable& m : kMovements)
        if (db.hasTable(L(m.table)))
            highest << QStringLiteral("ifnull((SELECT max(Money_Seq) FROM \"%1\"), 0)").arg(L(m.table));
    const QString highestSeq = highest.size() == 1 ? highest[0]
                                                   : QStringLiteral("max(%1)").arg(highest.join(QStringLiteral(", ")));
    const QStringList booking{
        // The counter went with the business rows (an initialisation): go on above whatever is left.
        QStringLiteral("INSERT INTO DocCounter (Prefix, Day, Seq) SELECT '%1', '%2', %3 WHERE NOT EXISTS "
                       "(SELECT 1 FROM DocCounter WHERE %4)%5")
            .arg(L(kMoneySeqPrefix), L(kMoneySeqDay), highestSeq, counter, booked),
        QStringLiteral("UPDATE DocCounter SET Seq = Seq + 1 WHERE %1%2").arg(counter, booked),
        QStringLiteral(
            "UPDATE Settlement SET dqje = ifnull(dqje, 0) + NEW.Wxjl_Qj_je WHERE Settlement = NEW.Wxjl_Qj_Fkfs%1")
            .arg(booked),
        QStringLiteral("UPDATE \"%1\" SET Money_Seq = (SELECT Seq FROM DocCounter WHERE %2), dqje = (SELECT dqje FROM "
                       "Settlement WHERE Settlement = NEW.Wxjl_Qj_Fkfs) WHERE rowid = NEW.rowid%3")
            .arg(table, counter, booked),
    };
    const QString wasBooked = QStringLiteral(" AND OLD.Money_Seq > 0");
    QStringList change = removalBody(db, t, QStringLiteral("OLD."), wasBooked);
    change << QStringLiteral("UPDATE \"%1\" SET Money_Seq = NULL, dqje = 0 WHERE rowid = NEW.rowid%2")
                  .arg(table, wasBooked)
           << booking;
    // A row written with a number or a balance of its own starts without them.
    QStringList added{QStringLiteral("UPDATE \"%1\" SET Money_Seq = NULL, dqje = 0 WHERE rowid = NEW.rowid AND "
                                     "(NEW.Money_Seq IS NOT NULL OR ifnull(NEW.dqje, 0) <> 0)")
                          .arg(table)};
    added << booking;
    const QString moneyColumns = QStringLiteral("Wxjl_Khwxzt, Wxjl_Qj_je, Wxjl_Qj_Fkfs");
    // An account renamed under a settled order: the order follows the name, the money stays put.
    const QString moved = QStringLiteral(
        "(NEW.Wxjl_Khwxzt IS NOT OLD.Wxjl_Khwxzt OR NEW.Wxjl_Qj_je IS NOT OLD.Wxjl_Qj_je OR "
        "(NEW.Wxjl_Qj_Fkfs IS NOT OLD.Wxjl_Qj_Fkfs AND NOT (OLD.Money_Seq > 0 AND NOT EXISTS "
        "(SELECT 1 FROM Settlement WHERE Settlement = OLD.Wxjl_Qj_Fkfs))))");
    const QStringList triggers{
        QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2, Wxjl_Qj_Qjrq ON \"%3\" WHEN %4 %5")
            .arg(names[0].arg(table), moneyColumns, table, settled, check),
        QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON \"%2\" WHEN %3 %4")
            .arg(names[1].arg(table), table, settled, check),
        QStringLiteral(
            "CREATE TRIGGER %1 AFTER UPDATE OF %2 ON \"%3\" WHEN (OLD.Money_Seq > 0 OR %4) AND %5 BEGIN %6; END")
            .arg(names[2].arg(table), moneyColumns, table, settled, moved, change.join(QStringLiteral("; "))),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON \"%2\" BEGIN %3; END")
            .arg(names[3].arg(table), table, added.join(QStringLiteral("; "))),
    };
    for (const QString& sql : triggers)
        if (!run(db, sql, {}, error)) return false;
    return true;
}

bool renumberMovements(Database& db, QString* error)
{
    struct Move {
        QString entered;
        int table;
        qint64 rowid;
        QString account;
        qm::Currency amount;
    };
    std::vector<Move> moves;
    for (int i = 0; i < int(std::size(kMovements)); ++i) {
        const MovementTable& t = kMovements[i];
        // The tables of a later migration are numbered when they come.
        if (!db.hasTable(L(t.table)) || db.columnType(L(t.table), QStringLiteral("Money_Seq")).isEmpty()) continue;
        if (!run(db, QStringLiteral("UPDATE \"%1\" SET Money_Seq = NULL").arg(L(t.table)), {}, error)) return false;
        // The account's own spelling, so that names differing in letter case or trailing blanks
        // are one account, as the collation compares them.
        const QString moving = t.moving ? QStringLiteral(" WHERE ") + L(t.moving).arg(QStringLiteral("m.")) : QString();
        const Result r = db.queryNative(
            QStringLiteral("SELECT ifnull(m.\"%2\", ''), m.rowid, s.Settlement, %3 FROM \"%1\" m "
                           "JOIN Settlement s ON s.Settlement = m.\"%4\"%5")
                .arg(L(t.table), L(t.entered), movementAmount(t, QStringLiteral("m.")), L(t.account), moving));
        if (!r.ok) return failWith(error, r.error);
        for (const auto& row : r.packet.rows)
            moves.push_back({row[0].toString(), i, row[1].toInt(), row[2].toString(), row[3].toCurrency()});
    }
    std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        if (a.entered != b.entered) return a.entered < b.entered;
        if (a.table != b.table) return a.table < b.table;
        return a.rowid < b.rowid;
    });
    const Result accounts = db.queryNative(QStringLiteral("SELECT Settlement, ifnull(S_Money, 0) FROM Settlement"));
    if (!accounts.ok) return failWith(error, accounts.error);
    QHash<QString, qm::Currency> balance;
    for (const auto& row : accounts.packet.rows) balance.insert(row[0].toString(), row[1].toCurrency());
    qint64 seq = 0;
    for (const Move& m : moves) {
        qm::Currency& b = balance[m.account];
        b += m.amount;
        if (!run(db,
                 QStringLiteral("UPDATE \"%1\" SET Money_Seq = ?1, dqje = ?2 WHERE rowid = ?3")
                     .arg(L(kMovements[m.table].table)),
                 {++seq, b, m.rowid}, error))
            return false;
    }
    for (auto it = balance.cbegin(); it != balance.cend(); ++it)
        if (!run(db, QStringLiteral("UPDATE Settlement SET dqje = ?1 WHERE Settlement = ?2"), {it.value(), it.key()},
                 error))
            return false;
    return run(db, QStringLiteral("DELETE FROM DocCounter WHERE Prefix = ?1 AND Day = ?2"),
               {L(kMoneySeqPrefix), L(kMoneySeqDay)}, error)
        && run(db, QStringLiteral("INSERT INTO DocCounter (Prefix, Day, Seq) VALUES (?1, ?2, ?3)"),
               {L(kMoneySeqPrefix), L(kMoneySeqDay), seq}, error);
}

bool forgetMovementOrder(Database& db, QString* error)
{
    for (const MovementTable& t : kMovements)
        if (db.hasTable(L(t.table)) && !db.columnType(L(t.table), QStringLiteral("Money_Seq")).isEmpty()
            && !run(db,
                    QStringLiteral("UPDATE \"%1\" SET Money_Seq = NULL WHERE Money_Seq IS NOT NULL").arg(L(t.table)),
                    {}, error))
            return false;
    return true;
}

}   // namespace qm::schema
