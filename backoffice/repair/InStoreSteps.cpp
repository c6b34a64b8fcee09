/*
 * Builds the SQL of the in-store repair steps and handles the in-memory estimate lines behind
 * them. The statement builders only return text; readLines alone queries the database. An
 * estimate's lines go from the line set into Wxxmjl, while their totals and joined names go into
 * the order's own row. A cancel empties the columns of its own step and puts the order back to the
 * state before it, so what earlier steps stored survives.
 */
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/repair/RepairOrders.h"
#include "backoffice/repair/RepairSteps.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <utility>

namespace qm::repair {

namespace {

int field(const DataSet& ds, const char* name) { return ds.fieldIndex(QString::fromLatin1(name)); }

}   // namespace

// Closing the set and clearing its definitions first lets a set already in use be built afresh
// instead of gaining the same fields twice.
void createLineSet(DataSet& lines)
{
    lines.close();
    lines.clearFieldDefs();
    lines.addFieldDef(QStringLiteral("Wxxm_ID"), FieldType::String, 20);
    lines.addFieldDef(QStringLiteral("Wxxm_Mc"), FieldType::String, 100);
    lines.addFieldDef(QStringLiteral("Wxxm_Cb"), FieldType::Currency);
    lines.addFieldDef(QStringLiteral("Wxxm_dj"), FieldType::Currency);
    lines.addFieldDef(QStringLiteral("bz"), FieldType::String, 100);
    lines.createDataSet();
}

void appendLine(DataSet& lines, const QString& itemId, const QString& name, Currency cost, Currency amount,
                const QString& remark)
{
    lines.append();
    lines.setValue(QStringLiteral("Wxxm_ID"), itemId);
    lines.setValue(QStringLiteral("Wxxm_Mc"), name);
    lines.setValue(QStringLiteral("Wxxm_Cb"), Value(cost));
    lines.setValue(QStringLiteral("Wxxm_dj"), Value(amount));
    lines.setValue(QStringLiteral("bz"), remark);
    lines.post();
}

QString linesSql(const QString& orderId)
{
    return QStringLiteral("select * from Wxxmjl where Wxjl_ID=") + sql::quote(orderId);
}

bool readLines(const QString& orderId, DataSet& lines)
{
    DataSet stored;
    // A failed query leaves the caller's lines as they were.
    if (!Select_SQL(linesSql(orderId), stored)) return false;
    // The stored names differ from the set's: Wxxmjl_Je lands in Wxxm_dj, so Wxxm_dj holds the
    // line's amount. Rows are added behind those already there; a caller wanting this order alone
    // starts from an empty set.
    for (stored.first(); !stored.eof(); stored.next())
        appendLine(lines, stored.value(QStringLiteral("Wxxmjl_ID")).toString(),
                   stored.value(QStringLiteral("Wxxmjl_Mc")).toString(),
                   stored.value(QStringLiteral("Wxxmjl_Cb")).toCurrency(),
                   stored.value(QStringLiteral("Wxxmjl_Je")).toCurrency(),
                   stored.value(QStringLiteral("Wxxmjl_Bz")).toString());
    return true;
}

// Reads by row number and leaves the current record alone. Lines of cost 10, amount 30 and cost 5,
// amount 20 give cost 15, amount 50; a set that is not open gives zeros.
LineTotals lineTotals(const DataSet& lines)
{
    LineTotals t;
    if (!lines.active()) return t;
    const int cost = field(lines, "Wxxm_Cb");
    const int amount = field(lines, "Wxxm_dj");
    for (int r = 0; r < lines.recordCount(); ++r) {
        t.cost += lines.valueAt(r, cost).toCurrency();
        t.amount += lines.valueAt(r, amount).toCurrency();
    }
    return t;
}

// The separator also follows the last name: lines A and B give "A;B;".
QString itemNames(const DataSet& lines)
{
    QString names;
    if (!lines.active()) return names;
    const int name = field(lines, "Wxxm_Mc");
    for (int r = 0; r < lines.recordCount(); ++r) names += lines.valueAt(r, name).toString() + QLatin1Char(';');
    return names;
}

QString lineFault(const DataSet& lines)
{
    if (!lines.active()) return QString();
    const Currency largest = Currency::fromInt(999999999);
    for (int r = 0; r < lines.recordCount(); ++r)
        for (const auto& [f, caption] : {std::pair{"Wxxm_Cb", "维修成本"}, std::pair{"Wxxm_dj", "维修金额"}}) {
            const Currency c = lines.valueAt(r, field(lines, f)).toCurrency();
            // Zero passes, and so does exactly 999999999. Cost is tested before amount within a
            // row, and the text counts rows from 1.
            if (c < Currency())
                return QStringLiteral("第%1行的%2不能为负数！").arg(r + 1).arg(QString::fromUtf8(caption));
            if (c > largest)
                return QStringLiteral("第%1行的%2不能超过999999999！").arg(r + 1).arg(QString::fromUtf8(caption));
        }
    return QString();
}

QStringList estimateStatements(const EstimateInput& in, const DataSet& lines)
{
    const QString id = sql::quote(in.orderId);
    // Deleting first makes a modification the same as a first estimate: the lines are written
    // anew, never doubled. Two lines give four statements, none gives two. The limits are not
    // tested here; lineFault does that.
    QStringList s{QStringLiteral("delete from Wxxmjl where Wxjl_ID=") + id};
    for (int r = 0; r < lines.recordCount(); ++r) {
        const auto v = [&](const char* f) { return lines.valueAt(r, field(lines, f)); };
        // One arg call with six strings substitutes in a single pass, so a remark containing "%5"
        // is stored as typed. Chained calls would replace inside it.
        s << QStringLiteral("insert into Wxxmjl (Wxxmjl_ID,Wxxmjl_Mc,Wxxmjl_Cb,Wxxmjl_Je,Wxxmjl_Bz,Wxjl_ID) values "
                            "(%1,%2,%3,%4,%5,%6)")
                 .arg(sql::quote(v("Wxxm_ID").toString()), sql::quote(v("Wxxm_Mc").toString()),
                      v("Wxxm_Cb").toCurrency().toString(), v("Wxxm_dj").toCurrency().toString(),
                      sql::quote(v("bz").toString()), id);
    }
    // The order row's totals and names come from the same set as the inserts, so the two agree.
    const LineTotals t = lineTotals(lines);
    s << stepUpdate(in.orderId, in.from,
                    QStringLiteral("Wxjl_Khwxzt=%1,Wxjl_Gj_Gjrq=%2,Wxjl_Gj_Gjjbr=%3,Wxjl_Gj_bz=%4,Wxjl_Gj_Wxxm=%5,"
                                   "Wxjl_Gj_Cb=%6,Wxjl_Gj_Je=%7")
                        .arg(QString::number(StateEstimated), dayLiteral(in.date), sql::quote(in.employee),
                             sql::quote(in.remark), sql::quote(itemNames(lines)), t.cost.toString(),
                             t.amount.toString()));
    return s;
}

QStringList estimateCancelStatements(const QString& orderId)
{
    return {stepUpdate(orderId, StateEstimated,
                       QStringLiteral("Wxjl_Khwxzt=0,Wxjl_Gj_Gjrq='',Wxjl_Gj_Gjjbr='',Wxjl_Gj_bz='',Wxjl_Gj_Wxxm='',"
                                      "Wxjl_Gj_Cb=0,Wxjl_Gj_Je=0")),
            QStringLiteral("delete from Wxxmjl where Wxjl_ID=") + sql::quote(orderId)};
}

QString dispatchStatement(const DispatchInput& in)
{
    return stepUpdate(in.orderId, in.from,
                      QStringLiteral("Wxjl_Khwxzt=%1,Wxjl_Pg_rq=%2,Wxjl_Pg_Yg=%3,Wxjl_Pg_bz=%4")
                          .arg(QString::number(StateDispatched), dayLiteral(in.date), sql::quote(in.technician),
                               sql::quote(in.remark)));
}

// Goes back to state 4, not 0: the estimate and its lines stay valid.
QString dispatchCancelStatement(const QString& orderId)
{
    return stepUpdate(orderId, StateDispatched,
                      QStringLiteral("Wxjl_Khwxzt=4,Wxjl_Pg_rq='',Wxjl_Pg_Yg='',Wxjl_Pg_bz=''"));
}

// Final cost and amount have their own Wxjl_Wg columns, so the estimate's figures remain for
// comparison.
QString completionStatement(const CompletionInput& in)
{
    return stepUpdate(
        in.orderId, in.from,
        QStringLiteral("Wxjl_Khwxzt=%1,Wxjl_Wg_Wgrq=%2,Wxjl_Wg_Wgjbr=%3,Wxjl_Wg_bz=%4,Wxjl_Wg_cb=%5,Wxjl_Wg_je=%6")
            .arg(QString::number(StateCompleted), dayLiteral(in.date), sql::quote(in.employee), sql::quote(in.remark),
                 in.cost.toFixed(2), in.amount.toFixed(2)));
}

// Goes back to state 5, keeping the technician and the dispatch date.
QString completionCancelStatement(const QString& orderId)
{
    return stepUpdate(
        orderId, StateCompleted,
        QStringLiteral("Wxjl_Khwxzt=5,Wxjl_Wg_Wgrq='',Wxjl_Wg_Wgjbr='',Wxjl_Wg_bz='',Wxjl_Wg_cb=0,Wxjl_Wg_je=0"));
}

}   // namespace qm::repair
