/*
 * Prepares the data of the lending window: the head values, the SQL for goods lent (Zt 15) and
 * returned (Zt 16), and the transfer of chosen goods into a document's lines. Rows of lentLinesSql
 * go through appendLentLines. Rows of lentSerialsSql are ticked, by tickPastedSerials for
 * instance, and then taken over by appendTickedSerials. Both ways end in appendLine. The sale flag
 * must be the same for the statement and the append, because it decides whether a price column
 * exists.
 */
#include "backoffice/documents/LendingQueries.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "core/docs/DocumentPackets.h"

#include <QSet>

namespace qm::lending {

QHash<QString, Value> lendingHead(const QString& customerId, const QString& customerName, const QDate& date,
                                  const QString& warehouse, const QString& employee, const QString& remark)
{
    // Operator and chain come from the shared session state at the moment of the call; the other
    // values are the caller's.
    const PublicState& s = pub();
    return {{QStringLiteral("ghs_id"), customerId},
            {QStringLiteral("Ghs_Name"), customerName},
            {QStringLiteral("rq"), date.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("ckmc"), warehouse},
            {QStringLiteral("ygmc"), employee},
            {QStringLiteral("bz"), remark},
            {QStringLiteral("U_name"), s.U_Name},
            {QStringLiteral("u_id"), s.Uses_ID},
            {QStringLiteral("Chain_ID"), s.Chain_ID}};
}

namespace {

// The columns both lists show, from the ledger, the goods and the customer.
const char* const kListColumns =
    "select StockChange.p_id, PartBasic.p_name, PartBasic.P_Unit, StockChange.id, StockChange.Date_Time, "
    "StockChange.W_Name, StockChange.U_Name, StockChange.DW_ID, StockChange.DW_Name, StockChange.Personnel_Name, "
    "StockChange.Settlement, StockChange.ch, StockChange.ys, StockChange.pz, StockChange.bz, StockChange.InvoiceNO, "
    "CustomerBasic.C_Linkman, CustomerBasic.C_Tel, CustomerBasic.C_Address, StockChange.Auto_ID, StockChange.jrrq, "
    "abs(StockChange.sl) as sl";

// The left join keeps a ledger line whose customer record does not exist, with null contact
// columns. A line without its goods record is dropped by the inner join.
const char* const kListTables = " from StockChange inner join PartBasic on StockChange.p_id = PartBasic.P_ID"
                                " left join CustomerBasic on CustomerBasic.c_id = StockChange.DW_ID";

// One builder for both lists, so columns and filters stay alike. The lent list adds price and
// amount and leaves out entries whose t_sl is 0.
QString listSql(const ListQuery& q, bool lent)
{
    QString sql = QString::fromLatin1(kListColumns);
    if (lent) sql += QStringLiteral(", StockChange.dj, StockChange.dj*abs(StockChange.sl) as zje");
    sql += QString::fromLatin1(kListTables);
    sql += lent ? QStringLiteral(" where StockChange.Zt=15 and StockChange.sl<>0 and StockChange.t_sl<>0")
                : QStringLiteral(" where StockChange.Zt=16 and StockChange.sl<>0");
    // Dates written as yyyy-MM-dd sort as text the way they sort by time, so comparing the first
    // ten characters includes both end days in full.
    sql += QStringLiteral(" and left(StockChange.Date_Time,10)>=")
        + sql::quote(q.from.toString(QStringLiteral("yyyy-MM-dd")))
        + QStringLiteral(" and left(StockChange.Date_Time,10)<=")
        + sql::quote(q.to.toString(QStringLiteral("yyyy-MM-dd")));
    // The codes are spliced in unchanged and must arrive quoted. With this filter, lines without a
    // customer record disappear, because their C_Type is null.
    if (!q.typeCodes.isEmpty())
        sql += QStringLiteral(" and CustomerBasic.C_Type in (") + q.typeCodes + QLatin1Char(')');
    const QString text = q.text.trimmed();
    if (!text.isEmpty()) {
        // Found literally: a % or _ typed by the operator is a character, not a wildcard.
        const QString t = sql::quote(text);
        // charindex gives a position from 1, or 0 when nothing is found. A null column makes only
        // its own term fail; the others can still match.
        sql += QStringLiteral(" and (charindex(%1, StockChange.DW_ID)>0 or charindex(%1, StockChange.DW_Name)>0"
                              " or charindex(%1, CustomerBasic.C_Tel)>0 or charindex(%1, CustomerBasic.C_NameShort)>0"
                              " or charindex(%1, StockChange.ch)>0)")
                   .arg(t);
    }
    return sql + QStringLiteral(" order by StockChange.Auto_ID desc");
}

// Ends inside a where clause, so the callers add further conditions with " and".
const char* const kLentTables = " from StockChange inner join PartBasic on StockChange.p_id = PartBasic.P_ID"
                                " where StockChange.Zt=15 and StockChange.t_sl<>0";

}   // namespace

QString lentGoodsSql(const ListQuery& q) { return listSql(q, true); }
QString returnedGoodsSql(const ListQuery& q) { return listSql(q, false); }

QString lentLinesSql(Scope scope, qint64 autoId, const QString& number, const QString& customerId, bool sale)
{
    QString sql = QStringLiteral("select StockChange.Auto_ID, StockChange.p_id, PartBasic.p_name, PartBasic.P_Unit, "
                                 "StockChange.id, abs(StockChange.sl) as sl, StockChange.ch, StockChange.ys, "
                                 "StockChange.pz, StockChange.bz");
    // appendLentLines reads this column when it is called with sale set.
    if (sale) sql += QStringLiteral(", PartBasic.P_RetailPrice");
    sql += QString::fromLatin1(kLentTables);
    // The scope decides which one of autoId, number and customerId is used; the other two are
    // ignored.
    switch (scope) {
    case Scope::Line:
        sql += QStringLiteral(" and StockChange.Auto_ID=") + QString::number(autoId);
        break;
    case Scope::Document:
        sql += QStringLiteral(" and StockChange.ID=") + sql::quote(number);
        break;
    case Scope::Customer:
        sql += QStringLiteral(" and StockChange.dw_ID=") + sql::quote(customerId);
        break;
    }
    return sql + QStringLiteral(" order by StockChange.Auto_ID");
}

QString lentSerialsSql(const QString& customerId, bool sale)
{
    // Auto_ID is renamed to bh and the retail price to dj, the names appendTickedSerials asks for.
    // The xz tick column is not selected, yet the DataSet passed on must have it.
    QString sql = QStringLiteral("select StockChange.ch, StockChange.ys, StockChange.pz, StockChange.Auto_ID as bh, "
                                 "StockChange.p_id, PartBasic.p_name, PartBasic.P_Unit");
    if (sale) sql += QStringLiteral(", PartBasic.P_RetailPrice as dj");
    // isnull folds a null ch into the same test, so goods without a serial are left out.
    return sql + QString::fromLatin1(kLentTables)
        + QStringLiteral(" and isnull(StockChange.ch,'')<>'' and StockChange.dw_ID=") + sql::quote(customerId)
        + QStringLiteral(" order by StockChange.Auto_ID");
}

namespace {

void appendLine(DataSet& lines, DataSet& from, const char* bh, double quantity, bool sale, const char* price)
{
    // The price is read only for a sale, since otherwise the source has no such column.
    const double dj = sale ? from.fieldByName(QString::fromLatin1(price)).asFloat() : 0;
    lines.append();
    lines.setValue(QStringLiteral("P_id"), from.fieldByName(QStringLiteral("p_id")).value());
    lines.setValue(QStringLiteral("p_name"), from.fieldByName(QStringLiteral("p_name")).value());
    lines.setValue(QStringLiteral("P_Unit"), from.fieldByName(QStringLiteral("P_Unit")).value());
    lines.setValue(QStringLiteral("ys"), from.fieldByName(QStringLiteral("ys")).value());
    lines.setValue(QStringLiteral("ch"), from.fieldByName(QStringLiteral("ch")).value());
    lines.setValue(QStringLiteral("PZ"), from.fieldByName(QStringLiteral("pz")).value());
    // lentLinesSql selects bz but lentSerialsSql does not, hence the test.
    if (from.hasField(QStringLiteral("bz")))
        lines.setValue(QStringLiteral("bz"), from.fieldByName(QStringLiteral("bz")).value());
    lines.setValue(QStringLiteral("sl"), quantity);
    // bh carries the Auto_ID of the lent ledger entry, which ties the new line to the entry it
    // came from.
    lines.setValue(QStringLiteral("bh"), from.fieldByName(QString::fromLatin1(bh)).asInteger());
    lines.setValue(QStringLiteral("dzl"), 1.0);
    lines.setValue(QStringLiteral("Kc_SP"), 0);
    if (sale) {
        // Price and quantity are already in the row when the amount is set, and the row is still
        // open for editing.
        lines.setValue(QStringLiteral("dj"), Currency::fromDouble(dj));
        docs::setLineAmount(lines);
    }
    lines.post();
}

}   // namespace

void appendLentLines(DataSet& found, DataSet& lines, bool sale)
{
    // The statement returns sl as an absolute value, so the new line gets a positive quantity.
    for (found.first(); !found.eof(); found.next())
        appendLine(lines, found, "Auto_ID", found.fieldByName(QStringLiteral("sl")).asFloat(), sale, "P_RetailPrice");
}

bool tickPastedSerials(const QString& pasted, DataSet& serials, int* badLine, QString* badText)
{
    *badLine = -1;
    badText->clear();
    // A blank paste counts as success with nothing ticked.
    if (pasted.trimmed().isEmpty()) return true;
    // The line break after the last serial (a scanner ends every code with one) ends that line;
    // it starts no blank line of its own.
    QString text = pasted;
    // "A\nB\n" therefore gives two lines. An empty line in the middle, as in "A\n\nB", is still an
    // error and reports badLine 1, counted from 0.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    const QStringList typed = text.split(QLatin1Char('\n'));
    QList<int> rows;
    const int ch = serials.fieldIndex(QStringLiteral("ch"));
    for (int i = 0; i < typed.size(); ++i) {
        QString line = typed[i];
        // Text with Windows line ends leaves a carriage return on each line after the split.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString serial = line.trimmed();
        int found = -1;
        // The match is exact, including case, and the first row with that serial wins.
        if (!serial.isEmpty())
            for (int r = 0; r < serials.recordCount() && found < 0; ++r)
                if (serials.valueAt(r, ch).toString() == serial) found = r;
        if (found < 0) {
            *badLine = i;
            *badText = line;
            return false;
        }
        rows << found;
    }
    // Ticking starts only after every line was matched, so one unknown serial leaves all ticks as
    // they were. Rows were collected from 0 while setRecNo counts from 1.
    for (int r : rows) {
        serials.setRecNo(r + 1);
        serials.edit();
        serials.setValue(QStringLiteral("xz"), true);
        serials.post();
    }
    return true;
}

void appendTickedSerials(DataSet& serials, DataSet& lines, bool sale)
{
    // Starts with the serials already on the document and grows with each one added, so repeating
    // the call or meeting a serial twice does not add it again.
    QSet<QString> onLines;
    const int lineSerial = lines.fieldIndex(QStringLiteral("ch"));
    for (int r = 0; r < lines.recordCount(); ++r) onLines.insert(lines.valueAt(r, lineSerial).toString());
    for (serials.first(); !serials.eof(); serials.next()) {
        const QString serial = serials.fieldByName(QStringLiteral("ch")).asString();
        if (!serials.fieldByName(QStringLiteral("xz")).asBoolean() || onLines.contains(serial)) continue;
        onLines.insert(serial);
        // A serial stands for a single piece, so the quantity is 1.
        appendLine(lines, serials, "bh", 1, sale, "dj");
    }
}

}   // namespace qm::lending
