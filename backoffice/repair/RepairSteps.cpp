#include "backoffice/repair/RepairSteps.h"
#include "backoffice/repair/RepairOrders.h"
#include "core/net/ExecTold.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Currency.h"

namespace qm::repair {

std::optional<int> storedState(const QString& orderId)
{
    DataSet d;
    if (!Select_SQL(QStringLiteral("select Wxjl_Khwxzt from Wxjl where Wxjl_ID=") + sql::quote(orderId), d))
        return std::nullopt;
    if (d.isEmpty()) return -1;
    return int(d.valueAt(0, 0).toInt());
}

bool orderStandsIn(const QString& orderId, int from)
{
    const std::optional<int> state = storedState(orderId);
    if (!state) return false;
    if (*state != from) {
        ui::info(kChangedMeanwhile);
        return false;
    }
    return true;
}

namespace {

QString standingCondition(const QString& orderId, int from, const QStringList& shown)
{
    QString where = QStringLiteral("Wxjl_ID=%1 and Wxjl_Khwxzt=%2").arg(sql::quote(orderId)).arg(from);
    for (const QString& s : shown) where += QStringLiteral(" and ") + s;
    return where;
}

// Whether the order still stands in `from` with the figures shown; nullopt when the query
// failed (told).
std::optional<bool> standsAsShown(const QString& orderId, int from, const QStringList& shown)
{
    DataSet d;
    if (!Select_SQL(QStringLiteral("select count(*) from Wxjl where ") + standingCondition(orderId, from, shown), d))
        return std::nullopt;
    return d.valueAt(0, 0).toInt() > 0;
}

}   // namespace

QStringList shownFigures(DataSet& row, std::initializer_list<const char*> columns)
{
    QStringList out;
    for (const char* c : columns) {
        const QString name = QString::fromLatin1(c);
        const int i = row.fieldIndex(name);
        if (i < 0) continue;
        const Value v = row.value(i);
        const FieldType type = row.fieldDefs().at(i).type;
        if (v.isNull()) out << name + QStringLiteral(" is null");
        else if (type == FieldType::Currency || type == FieldType::Float)
            out << name + QLatin1Char('=') + v.toCurrency().toFixed(4);
        else if (type == FieldType::Integer || type == FieldType::SmallInt)
            out << name + QLatin1Char('=') + QString::number(v.toInt());
        else out << name + QLatin1Char('=') + sql::quote(v.toString());
    }
    return out;
}

QString stepUpdate(const QString& orderId, int from, const QString& assignments)
{
    return QStringLiteral("update Wxjl set %1 where Wxjl_ID=%2 and Wxjl_Khwxzt=%3")
        .arg(assignments, sql::quote(orderId))
        .arg(from);
}

QString dayLiteral(const QDate& date) { return sql::quote(date.toString(QStringLiteral("yyyy-MM-dd"))); }

QString orderDelete(const QString& orderId, int from)
{
    return QStringLiteral("delete from Wxjl where Wxjl_ID=%1 and Wxjl_Khwxzt=%2").arg(sql::quote(orderId)).arg(from);
}

QString stepText(const QString& orderId, int from, const QStringList& statements, const QStringList& shown)
{
    // The first statement divides by zero, which refuses the whole text inside the server's
    // transaction, when the order no longer stands in `from` (or no longer as shown) at that
    // moment.
    const QString guard = QStringLiteral("select 1/count(*) from Wxjl where ")
        + standingCondition(orderId, from, shown);
    return (QStringList{guard} + statements).join(QStringLiteral(";\n"));
}

bool runStep(const QString& orderId, int from, int to, const QStringList& statements, const QStringList& shown)
{
    if (!orderStandsIn(orderId, from)) return false;
    if (!shown.isEmpty()) {
        const std::optional<bool> asShown = standsAsShown(orderId, from, shown);
        if (!asShown) return false;
        if (!*asShown) {
            ui::info(kChangedMeanwhile);
            return false;
        }
    }
    QString told;
    if (!Exec_SQL(stepText(orderId, from, statements, shown), &told)) {
        // Refused by its guard: another workstation moved the order, or changed what the screen
        // showed, between the reading and the writing. Any other refusal is told as the server
        // gave it.
        const std::optional<bool> asShown = standsAsShown(orderId, from, shown);
        if (!asShown) return false;
        if (!*asShown) ui::info(kChangedMeanwhile);
        else if (!told.isEmpty()) ui::showMessage(told);
        return false;
    }
    const std::optional<int> after = storedState(orderId);
    if (!after) return false;
    if (*after != to) {
        // Another workstation moved the order between the reading and the writing.
        ui::info(kChangedMeanwhile);
        return false;
    }
    return true;
}

std::optional<Currency> amountOf(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return Currency();
    const std::optional<Currency> c = Currency::parse(t);
    if (!c || *c < Currency() || *c > Currency::fromInt(999999999)) return std::nullopt;
    return c;
}

std::optional<QString> amountLiteral(const QString& typed)
{
    const std::optional<Currency> c = amountOf(typed);
    if (!c) return std::nullopt;
    return c->toFixed(2);
}

}   // namespace qm::repair
