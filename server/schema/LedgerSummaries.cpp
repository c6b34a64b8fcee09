#include "server/schema/LedgerSummaries.h"
#include "core/pricing/StoredAmounts.h"
#include "platform/sql/SqlDatabase.h"

#include <span>

namespace qm::schema {

namespace {

using sql::Database;
using sql::Result;

// A column of a summary and what one ledger row adds to it; %1 is the row ("NEW.", "OLD.",
// "c." or nothing for the ledger's own rows), $je the row's line amount. Text keys compare as
// the ledger's columns do (QM_CI), so that a key groups what the ledger's own statements group.
struct Column {
    const char* name;
    const char* expr;
};

constexpr Column kZt{"Zt", "ifnull(%1Zt, 0)"};
constexpr Column kWarehouse{"W_Name", "ifnull(%1W_Name, '') COLLATE QM_CI"};
constexpr Column kGoodsKeys[] = {kZt,
                                 {"P_ID", "ifnull(%1P_ID, '') COLLATE QM_CI"},
                                 kWarehouse,
                                 {"T_P_Unit", "ifnull(%1T_P_Unit, '') COLLATE QM_CI"}};
constexpr Column kDayKeys[] = {{"rq", "ifnull(substr(%1Date_Time, 1, 10), '')"},
                               kZt,
                               kWarehouse,
                               {"Chain_id", "ifnull(%1Chain_id, '') COLLATE QM_CI"},
                               {"U_Name", "ifnull(%1U_Name, '') COLLATE QM_CI"}};
constexpr Column kPartnerKeys[] = {
    kZt, {"DW_ID", "ifnull(%1DW_ID, '') COLLATE QM_CI"}, {"DW_Name", "ifnull(%1DW_Name, '') COLLATE QM_CI"}};

constexpr Column kSl{"sl", "ifnull(%1Sl, 0)"};
constexpr Column kAsl{"asl", "ifnull(abs(%1Sl), 0)"};
constexpr Column kJe{"je", "ifnull($je, 0)"};
constexpr Column kAje{"aje", "ifnull(abs($je), 0)"};
constexpr Column kPje{"pje", "ifnull(%1Dj * %1Sl, 0)"};
constexpr Column kPaje{"paje", "ifnull(%1Dj * abs(%1Sl), 0)"};
constexpr Column kCb{"cb", "ifnull(%1Cb * %1Unit_SL, 0)"};
constexpr Column kGoodsFigures[] = {kSl, kAsl, kJe, kAje, kCb};
constexpr Column kDayFigures[] = {kSl, kJe, kAje, kPje, kPaje, kCb};
constexpr Column kPartnerFigures[] = {kSl, kJe, kCb};

// A summary: its table, keys and figures, the ledger rows it sums (%1 the row; null: every
// row), and whether it is kept by day, month and year (`lv`, `rq`) with its oldest row
// (`first_id`, found again by the ledger's index on `lead`, kind and date when that row goes).
struct Summary {
    const char* table;
    std::span<const Column> keys;
    std::span<const Column> figures;
    const char* rows;
    bool levelled;
    const char* lead;
};

constexpr Summary kGoods{"LedgerGoodsSum", kGoodsKeys, kGoodsFigures, "%1Zt BETWEEN 1 AND 5", true, "P_ID"};
constexpr Summary kDay{"LedgerDaySum", kDayKeys, kDayFigures, nullptr, false, nullptr};
// The customers' back-office sales and returns: counter tickets are no customer's.
constexpr Summary kPartner{
    "LedgerPartnerSum", kPartnerKeys, kPartnerFigures, "%1Zt IN (4, 5) AND substr(%1id, 1, 2) <> 'LS'", true, "DW_ID"};
constexpr const Summary* kSummaries[] = {&kGoods, &kDay, &kPartner};

// The levels: the day, the month and the year of the row's date.
struct Level {
    int lv;
    int length;
};
constexpr Level kLevels[] = {{0, 10}, {1, 7}, {2, 4}};
const char* const kLevelRows = "(SELECT 0 AS lv, 10 AS len UNION ALL SELECT 1, 7 UNION ALL SELECT 2, 4) l";

// The ledger columns the sums read: a change of any other moves nothing. The line amount is
// not among them: it changes only with the price, quantity or discount (the triggers of
// keepLineAmounts set it again then), and the update trigger takes the new one itself.
const char* const kReadColumns =
    "Zt, id, Date_Time, P_ID, W_Name, T_P_Unit, Chain_id, U_Name, DW_ID, DW_Name, Sl, Dj, dzl, Cb, Unit_SL";

QString L(const char* s) { return QString::fromLatin1(s); }

// A ledger row as the statements name it: the prefix of its columns and its line amount.
struct Row {
    QString prefix;
    QString amount;
};
const QLatin1String kAmount(pricing::kLineAmountColumn);
Row stored(const QString& prefix) { return {prefix, prefix + kAmount}; }
QString ruleOf(const QString& p)
{
    return pricing::lineAmountSql(p + QStringLiteral("Dj"), p + QStringLiteral("Sl"), p + QStringLiteral("dzl"));
}
// A row added: without an amount (put in by SQL) it is summed at the one its trigger gives it.
Row addedRow()
{
    return {QStringLiteral("NEW."),
            QStringLiteral("coalesce(NEW.%1, %2)").arg(kAmount, ruleOf(QStringLiteral("NEW.")))};
}
// A row changed: a new price, quantity or discount gives it a new amount in the same statement.
Row changedRow()
{
    return {
        QStringLiteral("NEW."),
        QStringLiteral("CASE WHEN NEW.Dj IS OLD.Dj AND NEW.Sl IS OLD.Sl AND NEW.dzl IS OLD.dzl THEN NEW.%1 ELSE %2 END")
            .arg(kAmount, ruleOf(QStringLiteral("NEW.")))};
}

QString of(const Column& c, const Row& row)
{
    return L(c.expr).replace(QLatin1String("%1"), row.prefix).replace(QLatin1String("$je"), row.amount);
}
QString of(const Column& c, const QString& prefix) { return of(c, stored(prefix)); }
QString rowsOf(const Summary& s, const QString& row) { return s.rows ? L(s.rows).arg(row) : QStringLiteral("1 = 1"); }
QString rqOf(int length, const QString& row)
{
    return QStringLiteral("ifnull(substr(%1Date_Time, 1, %2), '')").arg(row).arg(length);
}

QStringList names(std::span<const Column> columns)
{
    QStringList out;
    for (const Column& c : columns) out << L(c.name);
    return out;
}

QStringList exprs(std::span<const Column> columns, const Row& row)
{
    QStringList out;
    for (const Column& c : columns) out << of(c, row);
    return out;
}
QStringList exprs(std::span<const Column> columns, const QString& prefix) { return exprs(columns, stored(prefix)); }

QStringList keyNames(const Summary& s)
{
    return (s.levelled ? QStringList{QStringLiteral("lv"), QStringLiteral("rq")} : QStringList()) + names(s.keys);
}

QStringList figureNames(const Summary& s)
{
    return QStringList{QStringLiteral("n")} + names(s.figures)
        + (s.levelled ? QStringList{QStringLiteral("first_id")} : QStringList());
}

QString keyMatch(const Summary& s, const QString& row)
{
    QStringList m;
    for (const Column& k : s.keys) m << QStringLiteral("%1 = %2").arg(L(k.name), of(k, row));
    return m.join(QStringLiteral(" AND "));
}

QString columnsDdl(const Summary& s)
{
    QStringList d;
    if (s.levelled) d << QStringLiteral("lv int NOT NULL") << QStringLiteral("rq varchar(10) NOT NULL");
    for (const Column& k : s.keys) {
        const QString name = L(k.name);
        if (name == QLatin1String("Zt")) d << QStringLiteral("Zt int NOT NULL");
        else if (name == QLatin1String("rq")) d << QStringLiteral("rq varchar(10) NOT NULL");
        else d << QStringLiteral("%1 varchar(200) COLLATE QM_CI NOT NULL").arg(name);
    }
    d << QStringLiteral("n int NOT NULL DEFAULT 0");
    for (const Column& f : s.figures) d << QStringLiteral("%1 float DEFAULT 0").arg(L(f.name));
    if (s.levelled) d << QStringLiteral("first_id int");
    return d.join(QStringLiteral(", "));
}

// A row's sums in: one key, or its day's, month's and year's.
QString added(const Summary& s, const Row& r)
{
    const QString& row = r.prefix;
    QStringList set{QStringLiteral("n = n + excluded.n")};
    for (const Column& f : s.figures) set << QStringLiteral("%1 = %1 + excluded.%1").arg(L(f.name));
    if (s.levelled) set << QStringLiteral("first_id = min(first_id, excluded.first_id)");
    const QString values =
        (QStringList{} << exprs(s.keys, row) << QStringLiteral("1") << exprs(s.figures, r)).join(QStringLiteral(", "));
    const QString target = keyNames(s).join(QStringLiteral(", "));
    const QString into =
        QStringLiteral("INSERT INTO %1 (%2, %3)").arg(L(s.table), target, figureNames(s).join(QStringLiteral(", ")));
    if (!s.levelled)
        return into
            + QStringLiteral(" SELECT %1 WHERE %2 ON CONFLICT (%3) DO UPDATE SET %4")
                  .arg(values, rowsOf(s, row), target, set.join(QStringLiteral(", ")));
    QStringList levels;
    for (const Level& l : kLevels)
        levels << into
                + QStringLiteral(" SELECT %1, %2, %3, %4auto_id WHERE %5 ON CONFLICT (%6) DO UPDATE SET %7")
                      .arg(QString::number(l.lv), rqOf(l.length, row), values, row, rowsOf(s, row), target,
                           set.join(QStringLiteral(", ")));
    return levels.join(QStringLiteral("; "));
}

// A row's sums out; at each level its oldest row found again when it was the oldest; a key
// without rows removed.
QStringList removed(const Summary& s, const QString& row)
{
    QStringList set{QStringLiteral("n = n - 1")};
    for (const Column& f : s.figures) set << QStringLiteral("%1 = %1 - %2").arg(L(f.name), of(f, row));
    if (!s.levelled) {
        const QString where = keyMatch(s, row) + QStringLiteral(" AND ") + rowsOf(s, row);
        return {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(L(s.table), set.join(QStringLiteral(", ")), where),
                QStringLiteral("DELETE FROM %1 WHERE %2 AND n <= 0").arg(L(s.table), where)};
    }
    QStringList out;
    for (const Level& l : kLevels) {
        const QString rq = rqOf(l.length, row);
        const QString where =
            QStringLiteral("lv = %1 AND rq = %2 AND %3 AND %4").arg(l.lv).arg(rq, keyMatch(s, row), rowsOf(s, row));
        QStringList same{QStringLiteral("c.%1 IS %2%1").arg(L(s.lead), row), QStringLiteral("c.Zt = %1Zt").arg(row),
                         QStringLiteral("c.Date_Time >= %1 AND c.Date_Time < %1 || '~'").arg(rq),
                         rowsOf(s, QStringLiteral("c."))};
        for (const Column& k : s.keys) same << QStringLiteral("%1 = %2").arg(of(k, QStringLiteral("c.")), of(k, row));
        const QString oldest = QStringLiteral("(SELECT min(c.auto_id) FROM StockChange c WHERE %1)")
                                   .arg(same.join(QStringLiteral(" AND ")));
        out << QStringLiteral(
                   "UPDATE %1 SET %2, first_id = CASE WHEN first_id = %3auto_id THEN %4 ELSE first_id END WHERE %5")
                   .arg(L(s.table), set.join(QStringLiteral(", ")), row, oldest, where)
            << QStringLiteral("DELETE FROM %1 WHERE %2 AND n <= 0").arg(L(s.table), where);
    }
    return out;
}

// The ledger's rows (named `c` in `from`) that `where` keeps, grouped into the summary's keys:
// the same columns in the same order as the table's.
QString grouped(const Summary& s, QString from, const QString& where)
{
    const QString c = QStringLiteral("c.");
    QStringList keys = exprs(s.keys, c);
    QStringList figures{QStringLiteral("count(*)")};
    for (const Column& f : s.figures) figures << QStringLiteral("sum(%1)").arg(of(f, c));
    if (s.levelled) {
        keys.prepend(QStringLiteral("ifnull(substr(c.Date_Time, 1, l.len), '')"));
        keys.prepend(QStringLiteral("l.lv"));
        figures << QStringLiteral("min(c.auto_id)");
        from += QStringLiteral(" CROSS JOIN ") + L(kLevelRows);
    }
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 GROUP BY %1")
        .arg(keys.join(QStringLiteral(", ")), figures.join(QStringLiteral(", ")), from, where, rowsOf(s, c));
}

QString fromLedger(const Summary& s) { return grouped(s, QStringLiteral("StockChange c"), QStringLiteral("1 = 1")); }

// The rows set aside while the sums were held, added to one summary: a key at a time, each
// key's rows summed first.
QString addedHeld(const Summary& s)
{
    QStringList set{QStringLiteral("n = n + excluded.n")};
    for (const Column& f : s.figures) set << QStringLiteral("%1 = %1 + excluded.%1").arg(L(f.name));
    if (s.levelled) set << QStringLiteral("first_id = min(first_id, excluded.first_id)");
    const QString target = keyNames(s).join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO %1 (%2, %3) %4 ON CONFLICT (%2) DO UPDATE SET %5")
        .arg(L(s.table), target, figureNames(s).join(QStringLiteral(", ")),
             // The few rows set aside first, each found by its key: never the ledger read in
             // an index's order for the grouping.
             grouped(s, QStringLiteral("LedgerSumsHeld h CROSS JOIN StockChange c"),
                     QStringLiteral("h.auto_id > 0 AND c.auto_id = h.auto_id")),
             set.join(QStringLiteral(", ")));
}

bool run(Database& db, const QString& sql, QString* error)
{
    const Result r = db.execNative(sql);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

SummaryTable tableOf(const Summary& s) { return {L(s.table), keyNames(s), figureNames(s), fromLedger(s)}; }

}   // namespace

std::vector<SummaryTable> ledgerSummaries()
{
    std::vector<SummaryTable> out;
    for (const Summary* s : kSummaries) out.push_back(tableOf(*s));
    return out;
}

QStringList addHeldSums()
{
    QStringList out;
    for (const Summary* s : kSummaries) out << addedHeld(*s);
    out << QStringLiteral("DELETE FROM LedgerSumsHeld");
    return out;
}

bool keepLedgerSummaries(Database& db, QString* error)
{
    for (const char* t : {"qm_ledger_sum_insert", "qm_ledger_sum_hold", "qm_ledger_sum_delete", "qm_ledger_sum_update"})
        if (!run(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + L(t), error)) return false;
    // The sums add the rows' stored line amounts.
    if (!pricing::keepLineAmounts(db, QStringLiteral("StockChange"), error)) return false;
    // Empty but while a booking holds the sums: then its row 0, and each ledger row added since.
    if (!run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS LedgerSumsHeld (auto_id INTEGER PRIMARY KEY)"), error))
        return false;
    QStringList onInsert, onDelete, onUpdate;
    for (const Summary* s : kSummaries) {
        const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
                                   .arg(L(s->table), columnsDdl(*s), keyNames(*s).join(QStringLiteral(", ")));
        if (!run(db, create, error)) return false;
        onInsert << added(*s, addedRow());
        onDelete << removed(*s, QStringLiteral("OLD."));
        onUpdate << added(*s, changedRow());
    }
    QStringList changed;
    for (const QString& c : L(kReadColumns).split(QStringLiteral(", ")))
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    // A row set aside is in no sum yet: taken out or changed, there is nothing to move; the
    // held rows are summed as they stand when the sums are released.
    const QString holding = QStringLiteral("EXISTS (SELECT 1 FROM LedgerSumsHeld WHERE auto_id = 0)");
    const QString notHeld = QStringLiteral("NOT EXISTS (SELECT 1 FROM LedgerSumsHeld WHERE auto_id = OLD.auto_id)");
    const QStringList triggers{
        QStringLiteral("CREATE TRIGGER qm_ledger_sum_insert AFTER INSERT ON StockChange WHEN NOT %1 BEGIN %2; END")
            .arg(holding, onInsert.join(QStringLiteral("; "))),
        QStringLiteral("CREATE TRIGGER qm_ledger_sum_hold AFTER INSERT ON StockChange WHEN %1 BEGIN "
                       "INSERT OR IGNORE INTO LedgerSumsHeld (auto_id) VALUES (NEW.auto_id); END")
            .arg(holding),
        QStringLiteral("CREATE TRIGGER qm_ledger_sum_delete AFTER DELETE ON StockChange WHEN %1 BEGIN %2; END")
            .arg(notHeld, onDelete.join(QStringLiteral("; "))),
        QStringLiteral(
            "CREATE TRIGGER qm_ledger_sum_update AFTER UPDATE OF %1 ON StockChange WHEN (%2) AND %3 BEGIN %4; %5; END")
            .arg(L(kReadColumns), changed.join(QStringLiteral(" OR ")), notHeld, onDelete.join(QStringLiteral("; ")),
                 onUpdate.join(QStringLiteral("; "))),
    };
    for (const QString& t : triggers)
        if (!run(db, t, error)) return false;
    return true;
}

bool buildLedgerSummaries(Database& db, QString* error)
{
    if (!keepLedgerSummaries(db, error)) return false;
    for (const SummaryTable& t : ledgerSummaries())
        if (!run(db, QStringLiteral("DELETE FROM ") + t.table, error)
            || !run(db,
                    QStringLiteral("INSERT INTO %1 (%2, %3) %4")
                        .arg(t.table, t.keys.join(QStringLiteral(", ")), t.figures.join(QStringLiteral(", ")),
                             t.fromLedger),
                    error))
            return false;
    return true;
}

}   // namespace qm::schema
