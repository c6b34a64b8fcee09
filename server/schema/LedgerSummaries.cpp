#include "server/schema/LedgerSummaries.h"
#include "platform/sql/SqlDatabase.h"

#include <span>

namespace qm::schema {

namespace {

using sql::Database;
using sql::Result;

// A column of a summary and what one ledger row adds to it; %1 is the row ("NEW.", "OLD.",
// or nothing for the ledger's own rows).
struct Column {
    const char* name;
    const char* expr;
};

// The levels of the goods summary: the day, the month and the year of the row's date.
struct Level {
    int lv;
    int length;
};
constexpr Level kLevels[] = {{0, 10}, {1, 7}, {2, 4}};

constexpr Column kGoodsKeys[] = {
    {"Zt", "ifnull(%1Zt, 0)"},
    {"P_ID", "ifnull(%1P_ID, '')"},
    {"W_Name", "ifnull(%1W_Name, '')"},
    {"T_P_Unit", "ifnull(%1T_P_Unit, '')"},
};
constexpr Column kDayKeys[] = {
    {"rq", "ifnull(substr(%1Date_Time, 1, 10), '')"},
    {"Zt", "ifnull(%1Zt, 0)"},
    {"W_Name", "ifnull(%1W_Name, '')"},
    {"Chain_id", "ifnull(%1Chain_id, '')"},
    {"U_Name", "ifnull(%1U_Name, '')"},
};
constexpr Column kSl{"sl", "ifnull(%1Sl, 0)"};
constexpr Column kAsl{"asl", "ifnull(abs(%1Sl), 0)"};
constexpr Column kJe{"je", "ifnull(%1Dj * %1dzl * %1Sl, 0)"};
constexpr Column kAje{"aje", "ifnull(%1Dj * %1dzl * abs(%1Sl), 0)"};
constexpr Column kPje{"pje", "ifnull(%1Dj * %1Sl, 0)"};
constexpr Column kPaje{"paje", "ifnull(%1Dj * abs(%1Sl), 0)"};
constexpr Column kCb{"cb", "ifnull(%1Cb * %1Unit_SL, 0)"};
constexpr Column kGoodsFigures[] = {kSl, kAsl, kJe, kAje, kCb};
constexpr Column kDayFigures[] = {kSl, kJe, kAje, kPje, kPaje, kCb};

// The ledger columns the sums read: a change of any other moves nothing.
const char* const kReadColumns = "Zt, Date_Time, P_ID, W_Name, T_P_Unit, Chain_id, U_Name, Sl, Dj, dzl, Cb, Unit_SL";
// Only purchases and sales are summed by goods.
const char* const kGoodsKinds = "%1Zt BETWEEN 1 AND 5";

QString L(const char* s) { return QString::fromLatin1(s); }
QString of(const Column& c, const QString& row) { return L(c.expr).arg(row); }
QString rqOf(const Level& l, const QString& row)
{
    return QStringLiteral("ifnull(substr(%1Date_Time, 1, %2), '')").arg(row).arg(l.length);
}

QStringList names(std::span<const Column> columns)
{
    QStringList out;
    for (const Column& c : columns) out << L(c.name);
    return out;
}

QString keyMatch(std::span<const Column> keys, const QString& row)
{
    QStringList m;
    for (const Column& k : keys) m << QStringLiteral("%1 = %2").arg(L(k.name), of(k, row));
    return m.join(QStringLiteral(" AND "));
}

QString subtracted(std::span<const Column> figures, const QString& row)
{
    QStringList s{QStringLiteral("n = n - 1")};
    for (const Column& f : figures) s << QStringLiteral("%1 = %1 - %2").arg(L(f.name), of(f, row));
    return s.join(QStringLiteral(", "));
}

QString added(std::span<const Column> figures)
{
    QStringList s{QStringLiteral("n = n + excluded.n")};
    for (const Column& f : figures) s << QStringLiteral("%1 = %1 + excluded.%1").arg(L(f.name));
    return s.join(QStringLiteral(", "));
}

QString values(std::span<const Column> figures, const QString& row)
{
    QStringList v{QStringLiteral("1")};
    for (const Column& f : figures) v << of(f, row);
    return v.join(QStringLiteral(", "));
}

QString goodsAdded(const QString& row)
{
    QStringList keys;
    for (const Column& k : kGoodsKeys) keys << of(k, row);
    return QStringLiteral(
               "INSERT INTO LedgerGoodsSum (lv, rq, %1, n, %2, first_id) SELECT l.lv, ifnull(substr(%3Date_Time, 1, l.len), ''),"
               " %4, %5, %3auto_id FROM (SELECT 0 AS lv, 10 AS len UNION ALL SELECT 1, 7 UNION ALL SELECT 2, 4) l"
               " WHERE %6 ON CONFLICT (lv, Zt, rq, P_ID, W_Name, T_P_Unit) DO UPDATE SET %7,"
               " first_id = min(first_id, excluded.first_id)")
        .arg(names(kGoodsKeys).join(QStringLiteral(", ")), names(kGoodsFigures).join(QStringLiteral(", ")), row,
             keys.join(QStringLiteral(", ")), values(kGoodsFigures, row), L(kGoodsKinds).arg(row), added(kGoodsFigures));
}

// A removed row's level: its sums out, the oldest row found again when it was the oldest, the
// key gone when no row is left.
QStringList goodsRemoved(const QString& row)
{
    QStringList out;
    for (const Level& l : kLevels) {
        const QString rq = rqOf(l, row);
        const QString where = QStringLiteral("lv = %1 AND rq = %2 AND %3 AND %4")
                                  .arg(l.lv)
                                  .arg(rq, keyMatch(kGoodsKeys, row), L(kGoodsKinds).arg(row));
        const QString oldest = QStringLiteral(
                                   "(SELECT min(c.auto_id) FROM StockChange c WHERE c.P_ID IS %1P_ID AND c.Zt = %1Zt"
                                   " AND c.Date_Time >= %2 AND c.Date_Time < %2 || '~' AND ifnull(c.W_Name, '') = %3"
                                   " AND ifnull(c.T_P_Unit, '') = %4)")
                                   .arg(row, rq, of(kGoodsKeys[2], row), of(kGoodsKeys[3], row));
        out << QStringLiteral("UPDATE LedgerGoodsSum SET %1, first_id = CASE WHEN first_id = %2auto_id THEN %3 ELSE first_id END"
                              " WHERE %4")
                   .arg(subtracted(kGoodsFigures, row), row, oldest, where)
            << QStringLiteral("DELETE FROM LedgerGoodsSum WHERE %1 AND n <= 0").arg(where);
    }
    return out;
}

QString dayAdded(const QString& row)
{
    QStringList keys;
    for (const Column& k : kDayKeys) keys << of(k, row);
    return QStringLiteral("INSERT INTO LedgerDaySum (%1, n, %2) VALUES (%3, %4) ON CONFLICT (%1) DO UPDATE SET %5")
        .arg(names(kDayKeys).join(QStringLiteral(", ")), names(kDayFigures).join(QStringLiteral(", ")),
             keys.join(QStringLiteral(", ")), values(kDayFigures, row), added(kDayFigures));
}

QStringList dayRemoved(const QString& row)
{
    const QString where = keyMatch(kDayKeys, row);
    return {QStringLiteral("UPDATE LedgerDaySum SET %1 WHERE %2").arg(subtracted(kDayFigures, row), where),
            QStringLiteral("DELETE FROM LedgerDaySum WHERE %1 AND n <= 0").arg(where)};
}

QString grouped(std::span<const Column> figures)
{
    QStringList g{QStringLiteral("count(*)")};
    for (const Column& f : figures) g << QStringLiteral("sum(%1)").arg(of(f, QString()));
    return g.join(QStringLiteral(", "));
}

bool run(Database& db, const QString& sql, QString* error)
{
    const Result r = db.execNative(sql);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

} // namespace

QStringList ledgerGoodsSumKeys() { return QStringList{QStringLiteral("lv"), QStringLiteral("rq")} + names(kGoodsKeys); }
QStringList ledgerDaySumKeys() { return names(kDayKeys); }
QStringList ledgerGoodsSumFigures() { return QStringList{QStringLiteral("n")} + names(kGoodsFigures) + QStringList{QStringLiteral("first_id")}; }
QStringList ledgerDaySumFigures() { return QStringList{QStringLiteral("n")} + names(kDayFigures); }

QString ledgerGoodsSumFromLedger()
{
    QStringList keys;
    for (const Column& k : kGoodsKeys) keys << of(k, QString());
    const QString rq = QStringLiteral("ifnull(substr(Date_Time, 1, l.len), '')");
    return QStringLiteral("SELECT l.lv, %1, %2, %3, min(auto_id) FROM StockChange,"
                          " (SELECT 0 AS lv, 10 AS len UNION ALL SELECT 1, 7 UNION ALL SELECT 2, 4) l WHERE %4"
                          " GROUP BY l.lv, %1, %2")
        .arg(rq, keys.join(QStringLiteral(", ")), grouped(kGoodsFigures), L(kGoodsKinds).arg(QString()));
}

QString ledgerDaySumFromLedger()
{
    QStringList keys;
    for (const Column& k : kDayKeys) keys << of(k, QString());
    return QStringLiteral("SELECT %1, %2 FROM StockChange GROUP BY %1").arg(keys.join(QStringLiteral(", ")), grouped(kDayFigures));
}

bool buildLedgerSummaries(Database& db, QString* error)
{
    const QStringList tables{
        QStringLiteral("CREATE TABLE IF NOT EXISTS LedgerGoodsSum (lv int NOT NULL, rq varchar(10) NOT NULL, Zt int NOT NULL,"
                       " P_ID varchar(50) NOT NULL, W_Name varchar(50) NOT NULL, T_P_Unit varchar(50) NOT NULL,"
                       " n int NOT NULL DEFAULT 0, sl float DEFAULT 0, asl float DEFAULT 0, je float DEFAULT 0,"
                       " aje float DEFAULT 0, cb float DEFAULT 0, first_id int,"
                       " PRIMARY KEY (lv, Zt, rq, P_ID, W_Name, T_P_Unit)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS LedgerDaySum (rq varchar(10) NOT NULL, Zt int NOT NULL,"
                       " W_Name varchar(50) NOT NULL, Chain_id varchar(10) NOT NULL, U_Name varchar(50) NOT NULL,"
                       " n int NOT NULL DEFAULT 0, sl float DEFAULT 0, je float DEFAULT 0, aje float DEFAULT 0,"
                       " pje float DEFAULT 0, paje float DEFAULT 0, cb float DEFAULT 0,"
                       " PRIMARY KEY (rq, Zt, W_Name, Chain_id, U_Name)) WITHOUT ROWID"),
    };
    for (const QString& t : tables)
        if (!run(db, t, error)) return false;
    for (const char* t : {"qm_ledger_sum_insert", "qm_ledger_sum_delete", "qm_ledger_sum_update"})
        if (!run(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + L(t), error)) return false;

    const QString n = QStringLiteral("NEW."), o = QStringLiteral("OLD.");
    const QStringList onInsert{goodsAdded(n), dayAdded(n)};
    const QStringList onDelete = goodsRemoved(o) + dayRemoved(o);
    const QStringList onUpdate = onDelete + onInsert;
    QStringList changed;
    for (const QString& c : L(kReadColumns).split(QStringLiteral(", "))) changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    const QStringList triggers{
        QStringLiteral("CREATE TRIGGER qm_ledger_sum_insert AFTER INSERT ON StockChange BEGIN %1; END")
            .arg(onInsert.join(QStringLiteral("; "))),
        QStringLiteral("CREATE TRIGGER qm_ledger_sum_delete AFTER DELETE ON StockChange BEGIN %1; END")
            .arg(onDelete.join(QStringLiteral("; "))),
        QStringLiteral("CREATE TRIGGER qm_ledger_sum_update AFTER UPDATE OF %1 ON StockChange WHEN %2 BEGIN %3; END")
            .arg(L(kReadColumns), changed.join(QStringLiteral(" OR ")), onUpdate.join(QStringLiteral("; "))),
    };
    for (const QString& t : triggers)
        if (!run(db, t, error)) return false;

    return run(db, QStringLiteral("DELETE FROM LedgerGoodsSum"), error)
        && run(db,
               QStringLiteral("INSERT INTO LedgerGoodsSum (%1, %2) %3")
                   .arg(ledgerGoodsSumKeys().join(QStringLiteral(", ")), ledgerGoodsSumFigures().join(QStringLiteral(", ")),
                        ledgerGoodsSumFromLedger()),
               error)
        && run(db, QStringLiteral("DELETE FROM LedgerDaySum"), error)
        && run(db,
               QStringLiteral("INSERT INTO LedgerDaySum (%1, %2) %3")
                   .arg(ledgerDaySumKeys().join(QStringLiteral(", ")), ledgerDaySumFigures().join(QStringLiteral(", ")),
                        ledgerDaySumFromLedger()),
               error);
}

} // namespace qm::schema
