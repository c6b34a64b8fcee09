/*
 * Parks a counter sale in TempSheet and brings it back. buildHeldHead turns the screen's values
 * into a one-row head packet, and holdLocally writes that head, repeated on each row, together
 * with the sale's lines. heldSheetsSql groups the rows back into one entry per sheet within a
 * period from heldPeriod; heldLinesSql and appendHeldLines then put a chosen sheet's lines on the
 * sale. The sheet number ties the steps together: a recalled sheet's number has to come in as
 * Temp_id and travel in the head as old_id, or the next hold makes a second sheet instead of
 * replacing the first.
 */
#include "pos/checkout/HeldSales.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::pos {

namespace {

QString text(const DataSet& ds, const char* field) { return ds.value(QString::fromLatin1(field)).toString(); }

// Each named placeholder needs its entry in holdLocally's parameters; the columns given a literal
// here are the same for every held row. bz takes the line's own mode, while the head's bz goes to
// dj_bz.
const QString kInsertRow = QStringLiteral(
    "insert into TempSheet(id,P_ID,sl,dj,W_Name,Provide_id,Zt,Provide_Name,Date_Time,InvoiceNO,bz,Savezt,"
    "Personnel_Name,T_P_Unit,T_P_Tm,Useful_Life,dzl,Chain_ID,JhRQ,YFJE,Settlement,dj_bz,U_Name,ch,ys,Temp_DateTime,"
    "Line_je) values(:id,:P_ID,:sl,:dj,:W_Name,:Provide_id,:Zt,:Provide_Name,:Date_Time,'',:bz,0,"
    ":Personnel_Name,:T_P_Unit,'','',:dzl,:Chain_ID,'',0,'',:dj_bz,:U_Name,:ch,:ys,:Temp_DateTime,:Line_je)");

}   // namespace

// zt and U_name are what the recall depends on: heldSheetsSql selects by both, so a sheet shows
// only in a list asked for under the same operator name.
void buildHeldHead(DataSet& head, const HeldSaleScreen& screen, const QDate& today)
{
    const PublicState& s = pub();
    docs::buildHeader(head, docs::PacketLayout::TempHeader,
                      {{QStringLiteral("Ghs_id"), screen.memberId},
                       {QStringLiteral("Ghs_Name"), screen.customerName},
                       {QStringLiteral("rq"), fmt::date(today)},
                       {QStringLiteral("ckmc"), screen.warehouse},
                       {QStringLiteral("ygmc"), screen.salesperson},
                       {QStringLiteral("fkfs"), QStringLiteral("现金")},
                       {QStringLiteral("bz"), QStringLiteral("前台挂单")},
                       {QStringLiteral("U_name"), s.U_Name},
                       {QStringLiteral("Chain_ID"), s.Chain_ID},
                       {QStringLiteral("u_id"), s.Uses_ID},
                       {QStringLiteral("Print"), false},
                       {QStringLiteral("DD_ID"), QString()},
                       {QStringLiteral("zt"), kHeldSaleKind},
                       {QStringLiteral("old_id"), screen.Temp_id}});
}

// The delete and the inserts share one transaction, and a failed step returns without a commit, so
// a recalled sheet does not lose its old rows to a half-written new set. error must point to a
// string, as it is written without a test; number may be null and is set only once the commit has
// succeeded.
bool holdLocally(sql::Database& db, const DataSet& head, const DataSet& lines, const QDateTime& now, QString* number,
                 QString* error)
{
    sql::Database::Transaction t = db.transaction();
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    QString id = text(head, "old_id");
    // A sheet held before keeps its number. Its old rows must go first, or the inserts below would
    // add to them and the sheet would come back with its lines doubled.
    if (!id.isEmpty()) {
        const sql::Result r = db.exec(QStringLiteral("delete from TempSheet where id=:id"),
                                      {{QStringLiteral("id"), id}});
        if (!r.ok) {
            *error = r.error;
            return false;
        }
    } else {
        // A new sheet is numbered from the clock: 5 March 2024, 14:07:09 gives T-20240305140709.
        id = QStringLiteral("T-") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    // Taken once, before the loop, so that all rows of the sheet carry the same time.
    // heldSheetsSql writes its limits with the same fmt::dateTime, and the two forms must stay
    // alike for the comparison to work.
    const QString heldAt = fmt::dateTime(now);
    const int goods = lines.fieldIndex(QStringLiteral("P_id"));
    // Rows are read by number, so the sale's current line does not move while it is being held.
    for (int row = 0; row < lines.recordCount(); ++row) {
        auto at = [&](const char* f) { return lines.valueAt(row, lines.fieldIndex(QString::fromLatin1(f))); };
        if (lines.valueAt(row, goods).toString().isEmpty()) continue;
        const sql::Params p = {
            {QStringLiteral("id"), id},
            {QStringLiteral("P_ID"), at("P_id").toString()},
            {QStringLiteral("sl"), at("sl").toDouble()},
            {QStringLiteral("dj"), at("dj").toCurrency()},
            {QStringLiteral("W_Name"), text(head, "ckmc")},
            {QStringLiteral("Provide_id"), text(head, "Ghs_id")},
            {QStringLiteral("Zt"), head.value(QStringLiteral("zt")).toInt()},
            {QStringLiteral("Provide_Name"), text(head, "Ghs_Name")},
            {QStringLiteral("Date_Time"), text(head, "rq")},
            {QStringLiteral("bz"), at("bz").toString()},
            {QStringLiteral("Personnel_Name"), text(head, "ygmc")},
            {QStringLiteral("T_P_Unit"), at("T_P_Unit").toString()},
            // The line's own factor, so that the recall and the list's total keep its discount.
            {QStringLiteral("dzl"), at("DZL").toDouble()},
            {QStringLiteral("Chain_ID"), text(head, "Chain_ID")},
            {QStringLiteral("dj_bz"), text(head, "bz")},
            {QStringLiteral("U_Name"), text(head, "U_name")},
            {QStringLiteral("ch"), at("ch").toString()},
            {QStringLiteral("ys"), at("ys").toString()},
            {QStringLiteral("Temp_DateTime"), heldAt},
            {QStringLiteral("Line_je"), docs::lineAmount(at("dj"), at("sl"), at("DZL"))},
        };
        const sql::Result r = db.exec(kInsertRow, p);
        if (!r.ok) {
            *error = r.error;
            return false;
        }
    }
    if (!t.commit()) {
        *error = t.error();
        return false;
    }
    if (number) *number = id;
    return true;
}

// Both ends of the period count. The group columns come from the head, which is the same on each
// row of a sheet, so a sheet falls into one entry and sum(Line_je) is its total: lines of 20 and
// 15.5 show as 35.5. The literal 41 is kHeldSaleKind and has to change with it.
QString heldSheetsSql(const QString& operatorName, const QDateTime& from, const QDateTime& to,
                      const QString& salesperson, const QString& number)
{
    QString s = QStringLiteral(" select id,W_Name,Personnel_Name,Provide_id,Provide_Name,Date_Time,sum(Line_je) as zje "
                               "from TempSheet where U_Name=")
        + sql::quote(operatorName) + QStringLiteral(" and zt=41") + QStringLiteral(" and Temp_DateTime>=")
        + sql::quote(fmt::dateTime(from)) + QStringLiteral(" and Temp_DateTime<=") + sql::quote(fmt::dateTime(to));
    if (!salesperson.isEmpty()) s += QStringLiteral(" and Personnel_Name=") + sql::quote(salesperson);
    if (!number.isEmpty()) s += QStringLiteral(" and ") + containsRule(QStringLiteral("id"), number);
    return s + QStringLiteral(" group by id,W_Name,Personnel_Name,Provide_id,Provide_Name,Date_Time");
}

// The inner join on P_ID leaves out a held line whose goods have no PartBasic row. zhj is worked
// out again from dj and dzl, while zje is the Line_je stored at the hold.
QString heldLinesSql(const QString& sheetNumber)
{
    // The stock a recalled line shows is the one a scan of it would show now: a serial unit is
    // one piece, goods sold without stock none, others their stock in the sheet's warehouse.
    return QStringLiteral(
               " select TempSheet.P_ID,P_Name,T_P_Unit,P_Unit,dj,sl,dj*dzl as zhj,dzl,Line_je as zje,ch,ys,pz,"
               "P_Member_Price,P_RetailPrice,kc_sp,P_jf_zt,P_jf,bz,P_Brand,"
               "case when kc_sp=1 then 0 when ch<>'' then 1 else coalesce((select Part_SL from Stock where "
               "Stock.P_ID=TempSheet.P_ID and Stock.W_Name=TempSheet.W_Name),0) end as Part_SL "
               "from PartBasic,TempSheet where TempSheet.P_ID=PartBasic.P_ID and id=")
        + sql::quote(sheetNumber);
}

HeldPeriod defaultHeldPeriod(const QDateTime& now) { return {fmt::wallClock(now.date(), QTime(0, 1, 1)), now}; }

HeldPeriod heldPeriod(HeldPreset preset, const HeldPeriod& current, const QDateTime& now)
{
    const QDate today = now.date();
    const QTime start(0, 1, 1), end(23, 59, 59);
    switch (preset) {
    // Only this choice keeps the times set in the pickers; the others bring their own start and
    // end.
    case HeldPreset::Today:
        return {fmt::wallClock(today, current.from.time()), fmt::wallClock(today, current.to.time())};
    case HeldPreset::Yesterday:
        return {fmt::wallClock(today.addDays(-1), start), fmt::wallClock(today.addDays(-1), end)};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so the period starts on Monday: on a
    // Wednesday 1 - 3 goes back two days, on a Sunday 1 - 7 goes back six.
    case HeldPreset::ThisWeek:
        return {fmt::wallClock(today.addDays(1 - today.dayOfWeek()), start), fmt::wallClock(today, end)};
    case HeldPreset::ThisMonth:
        return {fmt::wallClock(QDate(today.year(), today.month(), 1), start), fmt::wallClock(today, end)};
    // Goes back 365 days rather than to 1 January: on 10 March 2025 the period starts on 10 March
    // 2024.
    case HeldPreset::ThisYear:
        return {fmt::wallClock(today.addDays(-365), start), fmt::wallClock(today, end)};
    case HeldPreset::All:
        return {fmt::wallClock(QDate(2000, 1, 1), start), fmt::wallClock(today, end)};
    }
    // Reached only with a value outside the enum; the period then stays as it was.
    return current;
}

// The lines go behind whatever the sale already holds, as nothing is cleared here. The walk leaves
// sheetLines at its end.
void appendHeldLines(DataSet& saleLines, DataSet& sheetLines)
{
    for (sheetLines.first(); !sheetLines.eof(); sheetLines.next()) {
        auto from = [&](const char* f) { return sheetLines.value(QString::fromLatin1(f)); };
        saleLines.append();
        saleLines.setValue(QStringLiteral("P_id"), from("P_ID").toString());
        saleLines.setValue(QStringLiteral("p_name"), from("P_Name").toString());
        saleLines.setValue(QStringLiteral("P_Brand"), from("P_Brand").toString());
        saleLines.setValue(QStringLiteral("T_P_Unit"), from("P_Unit").toString());
        // The quantity has to be in the row before setLinePrice, which works out zje from it: 2 at
        // dj 12.5 and dzl 0.8 give zhj 10 and zje 20. The sheet's stored amount is not copied.
        saleLines.setValue(QStringLiteral("sl"), from("sl").toDouble());
        setLinePrice(saleLines, from("dj").toCurrency(), from("dzl").toDouble());
        saleLines.setValue(QStringLiteral("Part_SL"), from("Part_SL").toDouble());
        saleLines.setValue(QStringLiteral("ch"), from("ch").toString());
        saleLines.setValue(QStringLiteral("ys"), from("ys").toString());
        saleLines.setValue(QStringLiteral("pz"), from("pz").toString());
        saleLines.setValue(QStringLiteral("bz"), from("bz").toString());
        // heldLinesSql returns no spbz, sptj or Part_Class_jf, so the recalled line gets fixed
        // starting values for them.
        saleLines.setValue(QStringLiteral("spbz"), QString());
        saleLines.setValue(QStringLiteral("sptj"), false);
        saleLines.setValue(QStringLiteral("P_RetailPrice"), from("P_RetailPrice").toCurrency());
        saleLines.setValue(QStringLiteral("P_Member_Price"), from("P_Member_Price").toCurrency());
        saleLines.setValue(QStringLiteral("kc_sp"), from("kc_sp").toInt());
        saleLines.setValue(QStringLiteral("p_jf"), from("P_jf").toInt());
        saleLines.setValue(QStringLiteral("p_jf_zt"), from("P_jf_zt").toBool());
        saleLines.setValue(QStringLiteral("Part_Class_jf"), 0);
        saleLines.post();
    }
}

}   // namespace qm::pos
