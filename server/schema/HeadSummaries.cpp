/*
 * Keeps running totals of the customer and supplier document heads, one summary row for each
 * combination of code and name, by generating SQL text from a small description of each side.
 * buildHeadSummaries creates the table and three triggers, then refills the table from the heads;
 * from then on the triggers add a new head, take off a deleted one, and do both for a changed one.
 * The triggers and the refill share the same key and figure expressions, so both count a document
 * alike. Sums are made in whole ten-thousandths, which keeps floating-point drift from building up
 * over many small changes.
 */
#include "server/schema/HeadSummaries.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::schema {

namespace {

// A side's heads and the columns its statistics sum.
struct Heads {
    const char* head;
    const char* table;
    const char* id;
    const char* name;
    const char* due;
    const char* paid;
};
constexpr Heads kCustomer{"PJ_CK", "CustomerDocSum", "C_id", "C_Name", "YS_je", "SS_je"};
constexpr Heads kSupplier{"PJ_RK", "SupplierDocSum", "Provide_id", "Provide_Name", "YF_je", "SF_je"};
constexpr const Heads* kSides[] = {&kCustomer, &kSupplier};

// The order is shared: tenThousandths returns its values in it, and the INSERT in
// buildHeadSummaries writes these names out in the same order. A new figure has to be added in all
// three places.
const char* const kFigures[] = {"due", "paid", "yh", "yfk", "qk"};

QString L(const char* s) { return QString::fromLatin1(s); }

// What a head (columns prefixed by `p`: "NEW.", "OLD." or nothing) adds to each figure, in
// ten-thousandths. What it owes is computed as the statistics compute it, so that the same
// documents count as owing.
QStringList tenThousandths(const Heads& h, const QString& p)
{
    // With due 100, paid 30, YH_je 5 and yfk_je 10 this is 55, stored as 550000. A negative result
    // counts as 0, so an overpaid document does not reduce what others owe. If one of the four is
    // null the comparison is not true, and the document owes 0.
    const QString owed = QStringLiteral("(%1%2 - %1%3 - %1YH_je - %1yfk_je)").arg(p, L(h.due), L(h.paid));
    const QStringList values{p + L(h.due), p + L(h.paid), p + QStringLiteral("YH_je"), p + QStringLiteral("yfk_je"),
                             QStringLiteral("(case when %1 > 0 then %1 else 0 end)").arg(owed)};
    QStringList out;
    for (const QString& v : values) out << QStringLiteral("cast(round(ifnull(%1, 0) * 10000) as integer)").arg(v);
    return out;
}

// The key columns are NOT NULL, so a null code or name is stored as '' and nid records which was
// null: 1 for the code, 2 for the name, 3 for both. This keeps a null apart from a real empty
// text. The collation is the one of the summary's key columns, so grouping and matching agree with
// its primary key.
QStringList keysOf(const Heads& h, const QString& p)
{
    return {QStringLiteral("(%1%2 is null) + 2 * (%1%3 is null)").arg(p, L(h.id), L(h.name)),
            QStringLiteral("ifnull(%1%2, '') COLLATE QM_CI").arg(p, L(h.id)),
            QStringLiteral("ifnull(%1%2, '') COLLATE QM_CI").arg(p, L(h.name))};
}

const QStringList kKeys{QStringLiteral("nid"), QStringLiteral("kid"), QStringLiteral("kname")};

// Pairs kKeys with keysOf by position, so the two lists must keep the same order.
QString keyMatch(const Heads& h, const QString& p)
{
    const QStringList k = keysOf(h, p);
    QStringList m;
    for (int i = 0; i < kKeys.size(); ++i) m << kKeys[i] + QStringLiteral(" = ") + k[i];
    return m.join(QStringLiteral(" AND "));
}

// A figure moved by `delta` ten-thousandths, added as integers.
QString moved(const QString& figure, const QString& delta)
{
    // The stored float is rounded back to an integer before adding: 12.5 moved by 32500 is 125000
    // + 32500 = 157500, stored as 15.75.
    return QStringLiteral("%1 = (cast(round(%1 * 10000) as integer) + %2) / 10000.0").arg(figure, delta);
}

// Builds an upsert: the first head of a key inserts a row with n = 1, a later one raises n and the
// figures. pid and pname are not in the update, so they keep the spelling of the head that created
// the row.
QString added(const Heads& h)
{
    const QStringList v = tenThousandths(h, QStringLiteral("NEW."));
    QStringList values = keysOf(h, QStringLiteral("NEW.")), set{QStringLiteral("n = n + 1")};
    values << QStringLiteral("NEW.") + L(h.id) << QStringLiteral("NEW.") + L(h.name) << QStringLiteral("1");
    for (int i = 0; i < v.size(); ++i) {
        values << v[i] + QStringLiteral(" / 10000.0");
        // excluded holds the value already divided by 10000.0, so it is turned back into
        // ten-thousandths here.
        set << moved(L(kFigures[i]), QStringLiteral("cast(round(excluded.%1 * 10000) as integer)").arg(L(kFigures[i])));
    }
    QStringList figures;
    for (const char* f : kFigures) figures << L(f);
    return QStringLiteral("INSERT INTO %1 (nid, kid, kname, pid, pname, n, %2) SELECT %3 ON CONFLICT (nid, kid, kname) "
                          "DO UPDATE SET %4")
        .arg(L(h.table), figures.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
             set.join(QStringLiteral(", ")));
}

// Takes the OLD head off its row, then deletes the row once no head is left, so a key without
// documents leaves no zero row behind. The text ends without a semicolon because the trigger
// templates add it.
QString removed(const Heads& h)
{
    const QStringList v = tenThousandths(h, QStringLiteral("OLD."));
    QStringList set{QStringLiteral("n = n - 1")};
    for (int i = 0; i < v.size(); ++i) set << moved(L(kFigures[i]), QStringLiteral("-") + v[i]);
    const QString where = keyMatch(h, QStringLiteral("OLD."));
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3; DELETE FROM %1 WHERE %3 AND n <= 0")
        .arg(L(h.table), set.join(QStringLiteral(", ")), where);
}

// The heads grouped into what the summary holds: keys, then n and the figures.
QString fromHeads(const Heads& h, bool withNames)
{
    // The column order must follow the reader: keys, pid and pname if asked for, n, then the
    // figures, as the INSERT in buildHeadSummaries lists them. min() picks one spelling where the
    // heads of a group differ.
    const QStringList keys = keysOf(h, QString());
    QStringList columns = keys;
    if (withNames) columns << QStringLiteral("min(%1)").arg(L(h.id)) << QStringLiteral("min(%1)").arg(L(h.name));
    columns << QStringLiteral("count(*)");
    for (const QString& v : tenThousandths(h, QString())) columns << QStringLiteral("sum(%1) / 10000.0").arg(v);
    return QStringLiteral("SELECT %1 FROM %2 GROUP BY %3")
        .arg(columns.join(QStringLiteral(", ")), L(h.head), keys.join(QStringLiteral(", ")));
}

bool run(sql::Database& db, const QString& sql, QString* error)
{
    const sql::Result r = db.execNative(sql);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

}   // namespace

// The letter case of the head's name does not matter; a table without a summary gives an empty
// string.
QString headSummaryOf(const QString& head)
{
    for (const Heads* h : kSides)
        if (head.compare(L(h->head), Qt::CaseInsensitive) == 0) return L(h->table);
    return {};
}

std::vector<SummaryTable> headSummaries()
{
    QStringList figures{QStringLiteral("n")};
    for (const char* f : kFigures) figures << L(f);
    std::vector<SummaryTable> out;
    // Without pid and pname, the query's columns line up with kKeys followed by n and the figures.
    for (const Heads* h : kSides) out.push_back({L(h->table), kKeys, figures, fromHeads(*h, false)});
    return out;
}

// Can be run again on an account set that already has the summaries: the triggers are replaced and
// the rows rebuilt. It stops at the first failing step, and the steps already done are not undone
// here.
bool buildHeadSummaries(sql::Database& db, QString* error)
{
    for (const Heads* h : kSides) {
        const QString t = L(h->table), head = L(h->head);
        // The code and the name at the widths of the heads' columns, the figures floats: the
        // statistics read from here are typed as those summed from the heads (a money column
        // here would make the page's differences of sums money, which the heads' are not).
        QStringList ddl{QStringLiteral("nid int NOT NULL"),
                        QStringLiteral("kid VARCHAR(50) COLLATE QM_CI NOT NULL"),
                        QStringLiteral("kname VARCHAR(200) COLLATE QM_CI NOT NULL"),
                        QStringLiteral("pid VARCHAR(50) COLLATE QM_CI"),
                        QStringLiteral("pname VARCHAR(200) COLLATE QM_CI"),
                        QStringLiteral("n int NOT NULL DEFAULT 0")};
        for (const char* f : kFigures) ddl << L(f) + QStringLiteral(" FLOAT DEFAULT 0");
        QStringList watched{
            L(h->id), L(h->name), L(h->due), L(h->paid), QStringLiteral("YH_je"), QStringLiteral("yfk_je")};
        QStringList changed;
        // IS NOT also compares nulls: null to 5 is a change, null to null is none. The WHEN clause
        // is needed because UPDATE OF fires when a column is merely named in the SET, even if its
        // value stays the same.
        for (const QString& c : watched) changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        const QString prefix = QStringLiteral("qm_docsum_") + head;
        // The old triggers go first, since CREATE TRIGGER fails on an existing name. In the update
        // trigger the removal comes before the addition: if the head was the only one of its key,
        // the row is deleted and made anew, and so takes pid and pname from the new values.
        const QStringList steps{
            QStringLiteral("DROP TRIGGER IF EXISTS %1_insert").arg(prefix),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_delete").arg(prefix),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_update").arg(prefix),
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (nid, kid, kname)) WITHOUT ROWID")
                .arg(t, ddl.join(QStringLiteral(", "))),
            QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3; END").arg(prefix, head, added(*h)),
            QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3; END").arg(prefix, head, removed(*h)),
            QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5; %6; END")
                .arg(prefix, watched.join(QStringLiteral(", ")), head, changed.join(QStringLiteral(" OR ")),
                     removed(*h), added(*h)),
            QStringLiteral("DELETE FROM ") + t,
            QStringLiteral("INSERT INTO %1 (nid, kid, kname, pid, pname, n, due, paid, yh, yfk, qk) %2")
                .arg(t, fromHeads(*h, true)),
        };
        for (const QString& s : steps)
            if (!run(db, s, error)) return false;
    }
    return true;
}

}   // namespace qm::schema
