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
// purchase side pays out; expenses (zt 0) go out and other income comes in.
constexpr MovementTable kMovements[] = {
    {"PJ_CK", "Settlement", "%1ss", "ck_jrrq"},
    {"PJ_RK", "Settlement", "-%1sf", "rk_jrrq"},
    {"Fy_Sr_jl", "Settlement", "(case when %1zt = 0 then -%1je else %1je end)", "jrrq"},
    {"Xj_Yh_jl", "mc", "%1je", "jrrq"},
    {"M_Money", "Settlement", "%1M_M_Money", "M_DataTime"},
};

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

} // namespace

std::span<const MovementTable> movementTables() { return kMovements; }

QString movementAmount(const MovementTable& t, const QString& row) { return L(t.amount).arg(row); }

bool createMovementTriggers(Database& db, QString* error)
{
    for (const MovementTable& t : kMovements) {
        if (!run(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(t), {}, error)) return false;
        if (!db.hasTable(L(t.table))) continue;
        const QString amount = movementAmount(t, QStringLiteral("OLD."));
        const QString account = QStringLiteral("OLD.\"%1\"").arg(L(t.account));
        QStringList body;
        body << QStringLiteral("UPDATE Settlement SET dqje = dqje - %1 WHERE Settlement = %2").arg(amount, account);
        for (const MovementTable& later : kMovements)
            if (db.hasTable(L(later.table)))
                body << QStringLiteral("UPDATE \"%1\" SET dqje = dqje - %2 WHERE \"%3\" = %4 AND Money_Seq > OLD.Money_Seq")
                            .arg(L(later.table), amount, L(later.account), account);
        if (!run(db,
                 QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON \"%2\" WHEN OLD.Money_Seq > 0 BEGIN %3; END")
                     .arg(triggerName(t), L(t.table), body.join(QStringLiteral("; "))),
                 {}, error))
            return false;
    }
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
        if (!run(db, QStringLiteral("UPDATE \"%1\" SET Money_Seq = NULL").arg(L(t.table)), {}, error)) return false;
        // The account's own spelling, so that names differing in letter case or trailing blanks
        // are one account, as the collation compares them.
        const Result r = db.queryNative(QStringLiteral("SELECT ifnull(m.\"%2\", ''), m.rowid, s.Settlement, %3 FROM \"%1\" m "
                                                       "JOIN Settlement s ON s.Settlement = m.\"%4\"")
                                            .arg(L(t.table), L(t.entered), movementAmount(t, QStringLiteral("m.")),
                                                 L(t.account)));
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
        if (!run(db, QStringLiteral("UPDATE \"%1\" SET Money_Seq = ?1, dqje = ?2 WHERE rowid = ?3").arg(L(kMovements[m.table].table)),
                 {++seq, b, m.rowid}, error))
            return false;
    }
    for (auto it = balance.cbegin(); it != balance.cend(); ++it)
        if (!run(db, QStringLiteral("UPDATE Settlement SET dqje = ?1 WHERE Settlement = ?2"), {it.value(), it.key()}, error))
            return false;
    return run(db, QStringLiteral("DELETE FROM DocCounter WHERE Prefix = ?1 AND Day = ?2"),
               {L(kMoneySeqPrefix), L(kMoneySeqDay)}, error)
        && run(db, QStringLiteral("INSERT INTO DocCounter (Prefix, Day, Seq) VALUES (?1, ?2, ?3)"),
               {L(kMoneySeqPrefix), L(kMoneySeqDay), seq}, error);
}

bool forgetMovementOrder(Database& db, QString* error)
{
    for (const MovementTable& t : kMovements)
        if (db.hasTable(L(t.table)) &&
            !run(db, QStringLiteral("UPDATE \"%1\" SET Money_Seq = NULL WHERE Money_Seq IS NOT NULL").arg(L(t.table)), {},
                 error))
            return false;
    return true;
}

} // namespace qm::schema
