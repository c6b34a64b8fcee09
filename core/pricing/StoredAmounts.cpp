/*
 * Builds the SQL for a line amount and keeps that amount filled in a column of a given table.
 * keepLineAmounts makes sure the column exists, replaces two triggers and then fills the rows
 * still NULL; the column comes first because the later statements name it. Both triggers and the
 * fill take their expression from lineAmountSql, so the three cannot drift apart.
 */
#include "core/pricing/StoredAmounts.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::pricing {

namespace {

bool run(const sql::Result& r, QString* error)
{
    // A null error drops the text; the returned flag still reports the failure.
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

}   // namespace

QString lineAmountSql(const QString& price, const QString& quantity, const QString& discount)
{
    // qm_decmul(a, b, scale) multiplies the decimals its operands show exactly and rounds half
    // away from zero past `scale`: quantity × discount unrounded, as lineAmount takes it, then
    // the price and the ten-thousandth.
    return QStringLiteral("qm_decmul(%1, qm_decmul(%2, %3, 38), 4)").arg(price, quantity, discount);
}

bool keepLineAmounts(sql::Database& db, const QString& table, QString* error)
{
    const QString column = QLatin1String(kLineAmountColumn);
    if (db.columnType(table, column).isEmpty()
        && !run(db.exec(QStringLiteral("alter table %1 add %2 money").arg(table, column)), error))
        return false;
    auto amountOf = [](const QString& row) {
        return lineAmountSql(row + QStringLiteral("Dj"), row + QStringLiteral("Sl"), row + QStringLiteral("dzl"));
    };
    const QString added = QStringLiteral("qm_line_amount_%1_add").arg(table);
    const QString changed = QStringLiteral("qm_line_amount_%1_set").arg(table);
    // Dropping both triggers first lets a repeated call install the current expression. Their own
    // UPDATE sets just the amount column, which the second trigger does not watch, so it does not
    // set itself off. IS NOT also catches a change to or from NULL, where <> would yield NULL.
    const QString statements[] = {
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(added),
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(changed),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                       "UPDATE %2 SET %3 = %4 WHERE rowid = NEW.rowid; END")
            .arg(added, table, column, amountOf(QStringLiteral("NEW."))),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF Dj, Sl, dzl ON %2 "
                       "WHEN NEW.Dj IS NOT OLD.Dj OR NEW.Sl IS NOT OLD.Sl OR NEW.dzl IS NOT OLD.dzl BEGIN "
                       "UPDATE %2 SET %3 = %4 WHERE rowid = NEW.rowid; END")
            .arg(changed, table, column, amountOf(QStringLiteral("NEW."))),
        QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(table, column, amountOf(QString())),
    };
    for (const QString& s : statements)
        if (!run(db.execNative(s), error)) return false;
    return true;
}

}   // namespace qm::pricing
