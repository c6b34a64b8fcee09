/*
 * Carries a configuration sheet from the grid to the server and to the printer. For a sale,
 * checkSheet and sheetDue look at the sheet, fillSaleHead and fillSheetLines build the two
 * packets, and postSheet sends them under a save key; fillTempHead and keepSheet do the same for a
 * temporary sheet. A stored temporary sheet becomes a sale through temporaryHeader and
 * fillSubmissionLines. Printing takes its rows either from the grid or from a statement, and both
 * lead to printSheet. The session's user, database and server connection come from the shared
 * pub() state.
 */
#include "assembly/sheet/DeskSale.h"
#include "assembly/sheet/DeskQueries.h"
#include "core/docs/Amounts.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sql/SqlDatabase.h"
#include <exception>

namespace qm::desk {

using sql::quote;

namespace {

// In Qt's patterns MM is the month and mm the minutes, so the case matters. Both the sale head and
// the temporary head use this format for their date.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The text cut to the size its field declares.
QString cut(const DataSet& ds, const QString& field, const QString& text)
{
    // A field that is not in the data set, or one declared without a size, leaves the text whole.
    // With a size of 20, a text of 25 characters keeps its first 20.
    const int i = ds.fieldIndex(field);
    const int size = i >= 0 ? ds.fieldDefs().at(i).size : 0;
    return size > 0 ? text.left(size) : text;
}

void setText(DataSet& ds, const QString& field, const QString& text) { ds.setValue(field, cut(ds, field, text)); }

// A header built from the layout with every text cut to its field.
void buildHead(DataSet& head, docs::PacketLayout layout, const QHash<QString, Value>& values)
{
    // The cutting is done on a copy before buildHeader runs, with the sizes taken from the layout
    // itself, so one set of values can serve layouts with different field sizes.
    QHash<QString, Value> cutValues;
    const QList<FieldDef>& fields = docs::packetFields(layout);
    for (auto it = values.begin(); it != values.end(); ++it) {
        Value v = it.value();
        // Names are compared without regard to case because the callers spell them differently:
        // fillSaleHead inserts "ghs_id" and fillTempHead "Ghs_id". The getIf test restricts the
        // cut to strings, so numbers and flags pass through unchanged.
        for (const FieldDef& f : fields)
            if (f.name.compare(it.key(), Qt::CaseInsensitive) == 0 && f.size > 0 && v.getIf<QString>())
                v = Value(v.toString().left(f.size));
        cutValues.insert(it.key(), v);
    }
    docs::buildHeader(head, layout, cutValues);
}

// The values that the sale head and the temporary head share. The user, chain and user id come
// from the session, the rest from the header boxes. QHash keys are case-sensitive, so a caller
// that adds one of these names in another case creates a second entry instead of replacing the
// first.
QHash<QString, Value> commonHead(const SheetHeader& h)
{
    const PublicState& s = pub();
    return {{QStringLiteral("Ghs_Name"), Value(h.customerName)},
            {QStringLiteral("ckmc"), Value(h.warehouse)},
            {QStringLiteral("ygmc"), Value(h.salesperson)},
            {QStringLiteral("fkfs"), Value(h.payment)},
            {QStringLiteral("bz"), Value(h.remark)},
            {QStringLiteral("U_name"), Value(s.U_Name)},
            {QStringLiteral("Chain_ID"), Value(s.Chain_ID)},
            {QStringLiteral("u_id"), Value(s.Uses_ID)},
            {QStringLiteral("Print"), Value(false)}};
}

QString money(Currency c) { return c.toFixed(2); }

}   // namespace

SheetCheck checkSheet(const ConfigSheet& sheet, const SheetHeader& h)
{
    // The row count is tested first, so the id is not asked of a sheet without rows.
    if (sheet.rowCount() == 0 || sheet.GetStr(ColId).trimmed().isEmpty())
        return {SheetField::Grid, QStringLiteral("当前配置单中没有配置信息！")};
    if (h.customerId.isEmpty()) return {SheetField::Customer, QStringLiteral("请选择客户信息！")};
    if (h.warehouse.isEmpty()) return {SheetField::Warehouse, QStringLiteral("请选择仓库！")};
    if (h.salesperson.isEmpty()) return {SheetField::Salesperson, QStringLiteral("请选择装机顾问！")};
    if (h.payment.isEmpty()) return {SheetField::Payment, QStringLiteral("请选择付款方式！")};
    return {};
}

std::optional<Currency> sheetDue(const ConfigSheet& sheet)
{
    // Separates a sheet without parts, which gives no value, from one whose parts come to 0, which
    // gives 0.
    bool any = false;
    Currency total;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        if (!sheet.hasPart(r)) continue;
        any = true;
        total += rowAmount(sheet, r);
    }
    if (!any) return std::nullopt;
    // Rounded once, after the sum. If two rows came to 0.004 each, the total 0.008 would give
    // 0.01, while rounding row by row would give 0.00.
    return total.rounded(2);
}

void fillSaleHead(DataSet& head, const SheetHeader& h, const Checkout& m, const QString& oldId, const QString& saveKey,
                  const QDateTime& now)
{
    QHash<QString, Value> v = commonHead(h);
    v.insert(QStringLiteral("ghs_id"), Value(h.customerId));
    // The day is the one chosen in the header, the time that of saving. A sheet dated 5 March 2024
    // and saved at 14:07 is sent as "2024-03-05 14:07", even if it is saved on another day.
    v.insert(QStringLiteral("rq"),
             Value(h.date.toString(kDateFormat) + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm"))));
    v.insert(QStringLiteral("old_id"), Value(oldId));
    // Due, received and discount are sent as separate figures. What Checkout::outstanding gives is
    // not put into the head.
    v.insert(QStringLiteral("yfje"), Value(m.due.toDouble()));
    v.insert(QStringLiteral("sfje"), Value(m.received.toDouble()));
    v.insert(QStringLiteral("yhje"), Value(m.discount.toDouble()));
    v.insert(QStringLiteral("yfk"), Value(0.0));
    v.insert(QStringLiteral("InvoiceNO"), Value(h.telephone));
    v.insert(QStringLiteral("Save_Key"), Value(saveKey));
    buildHead(head, docs::PacketLayout::DocumentHeader, v);
}

void fillSheetLines(DataSet& lines, const ConfigSheet& sheet, bool finalSave)
{
    docs::createLines(lines, docs::PacketLayout::DeskLines);
    for (int r = 0; r < sheet.rowCount(); ++r) {
        // Rows without a part are skipped, so a line's position in the packet can differ from its
        // row in the grid.
        if (!sheet.hasPart(r)) continue;
        const QString id = sheet.cell(r, ColId).trimmed();
        lines.append();
        // These fields have no source in the grid; they are written as empty strings rather than
        // left unset.
        for (const char* empty : {"ys", "ch", "T_P_Unit", "pz", "p_gn"})
            lines.setValue(QLatin1String(empty), Value(QString()));
        setText(lines, QStringLiteral("P_ID"), id);
        setText(lines, QStringLiteral("P_Name"), sheet.cell(r, ColName).trimmed());
        lines.setValue(QStringLiteral("dj"), Value(cellNumber(sheet.cell(r, ColPrice))));
        lines.setValue(QStringLiteral("sl"), Value(cellNumber(sheet.cell(r, ColQty))));
        // The same rowAmount that sheetDue adds up, so the lines and the due amount rest on one
        // calculation. A change to one side only would make them disagree.
        lines.setValue(QStringLiteral("zje"), Value(rowAmount(sheet, r)));
        setText(lines, QStringLiteral("bz"), sheet.cell(r, ColNote).trimmed());
        lines.setValue(QStringLiteral("dzl"), Value(1.0));
        // The stock mode is looked up once for each part row, and only for a final save; a
        // temporary sheet is spared these lookups.
        lines.setValue(QStringLiteral("Kc_SP"), Value(finalSave ? Get_Kc_SP(id) : 0));
        // The row's part type travels in Useful_Life. printColumns reads the same column back as
        // P_LX, so a stored sheet prints with the types it had in the grid.
        setText(lines, QStringLiteral("Useful_Life"), sheet.cell(r, ColType));
        lines.post();
    }
}

void fillSubmissionLines(DataSet& lines, DataSet& temp)
{
    // The line layout is created before the source is checked, so an inactive source still leaves
    // a usable packet with no lines.
    docs::createLines(lines, docs::PacketLayout::DeskLines);
    if (!temp.active()) return;
    const auto text = [&](const char* f) { return temp.valueIfAny(QLatin1String(f)).toString(); };
    for (temp.first(); !temp.eof(); temp.next()) {
        lines.append();
        setText(lines, QStringLiteral("Useful_Life"), text("Useful_Life"));
        setText(lines, QStringLiteral("P_ID"), text("P_ID"));
        setText(lines, QStringLiteral("P_Name"), text("P_Name"));
        setText(lines, QStringLiteral("T_P_Unit"), QString());
        setText(lines, QStringLiteral("p_gn"), QString());
        for (const char* kept : {"ys", "ch", "pz"}) setText(lines, QLatin1String(kept), text(kept));
        lines.setValue(QStringLiteral("dj"), Value(temp.valueIfAny(QStringLiteral("Dj")).toDouble()));
        lines.setValue(QStringLiteral("sl"), Value(temp.valueIfAny(QStringLiteral("sl")).toDouble()));
        lines.setValue(QStringLiteral("zje"), Value(0.0));
        setText(lines, QStringLiteral("bz"), text("bz"));
        const Value dzl = temp.valueIfAny(QStringLiteral("dzl"));
        // Only a missing value becomes 1; a stored 0 stays 0.
        lines.setValue(QStringLiteral("dzl"), Value(dzl.isNull() ? 1.0 : dzl.toDouble()));
        lines.setValue(QStringLiteral("Kc_SP"), Value(0));
        lines.post();
    }
    // The loop leaves the caller's data set at its end, so it is put back on the first row. The
    // row that was current before the call is not restored.
    temp.first();
}

// Reads whichever row is current, so the caller must have positioned the data set first. The
// sheet's own stored date is not read.
SheetHeader temporaryHeader(const DataSet& head)
{
    const auto text = [&](const char* f) { return head.valueIfAny(QLatin1String(f)).toString(); };
    SheetHeader h;
    h.customerId = text("Provide_id");
    h.customerName = text("Provide_Name");
    h.telephone = text("invoiceNO");
    h.warehouse = text("w_name");
    h.salesperson = text("Personnel_Name");
    h.payment = text("Settlement");
    h.remark = text("bz");
    h.date = QDate::currentDate();
    return h;
}

void fillTempHead(DataSet& head, const SheetHeader& h, const QString& tempId)
{
    QHash<QString, Value> v = commonHead(h);
    v.insert(QStringLiteral("Ghs_id"), Value(h.customerId));
    // Only the day is sent here, without the time that fillSaleHead adds.
    v.insert(QStringLiteral("rq"), Value(h.date.toString(kDateFormat)));
    v.insert(QStringLiteral("DD_ID"), Value(QString()));
    // The kind by which the front desk's query for open temporary sheets finds them again; with
    // another value the kept sheet would drop out of that list.
    v.insert(QStringLiteral("zt"), Value(4));
    v.insert(QStringLiteral("old_id"), Value(tempId));
    // Kept with the sheet, so that a recalled sheet still knows whom to call.
    v.insert(QStringLiteral("InvoiceNO"), Value(h.telephone));
    buildHead(head, docs::PacketLayout::DeskTempHeader, v);
}

docs::KeyedSave postSheet(DataSet& lines, DataSet& head, docs::DocumentSaveKey& key)
{
    PublicState& s = pub();
    // Both packets are made before key.save runs, so however often it calls the lambda, the same
    // lines and head are sent. The lambda passes on the number that key.save supplies.
    const rpc::Variant l = rpc::Variant::packet(lines.data());
    const rpc::Variant h = rpc::Variant::packet(head.data());
    const docs::KeyedSave saved = key.save(
        [&](QString* number) { return s._Server.desk()->Save_RiloXs(s.Client_Database, s.Result_Str, *number, l, h); });
    // Only a refusal is reported at this point, with the text in Result_Str after the call. The
    // other outcomes go back to the caller in the returned KeyedSave.
    if (saved.end == docs::KeyedSave::End::Refused) ui::showMessage(QStringLiteral("服务器返回提示：") + s.Result_Str);
    return saved;
}

std::optional<QString> postSheet(DataSet& lines, DataSet& head)
{
    // The key's state ends with this call, so a repeated call starts afresh and knows nothing of
    // the earlier attempt. A caller that needs to carry on from an earlier attempt, or to tell the
    // unsuccessful outcomes apart, must hold its own key and use the other overload.
    docs::DocumentSaveKey once;
    const docs::KeyedSave saved = postSheet(lines, head, once);
    if (saved.end != docs::KeyedSave::End::Saved) return std::nullopt;
    return saved.number;
}

bool keepSheet(DataSet& lines, DataSet& head)
{
    PublicState& s = pub();
    const rpc::Variant l = rpc::Variant::packet(lines.data());
    const rpc::Variant h = rpc::Variant::packet(head.data());
    // There is no save key here, and only success or failure is returned; a number for the kept
    // sheet is not passed back.
    return callServerChecked([&] { return s._Server.desk()->Save_Temp_Dj(s.Client_Database, s.Result_Str, l, h); });
}

std::optional<Currency> levelPrice(int level, const DataSet& part, const QString& customerId)
{
    // The level is the index into this table, so the order matters: level 2 reads P_TradePrice2.
    // The range test below must stay in step with the number of entries.
    static const char* const kFields[] = {"P_RetailPrice", "P_TradePrice1", "P_TradePrice2", "P_TradePrice3"};
    if (level >= 0 && level <= 3) return part.valueIfAny(QLatin1String(kFields[level])).toCurrency();
    // This level does not use the picker's prices; it takes only the part's id from the current
    // row and asks for this customer's price.
    if (level == 4) return Get_khxsje(customerId, part.valueIfAny(QStringLiteral("P_ID")).toString(), 1);
    return std::nullopt;
}

print::Variables sheetVariables(const QString& date, const QString& number, const SheetHeader& h,
                                const QString& operatorName, const Checkout* m)
{
    print::Variables v{{QStringLiteral("日期"), date},
                       {QStringLiteral("编号"), number},
                       {QStringLiteral("客户名称"), h.customerName},
                       {QStringLiteral("联系电话"), h.telephone},
                       {QStringLiteral("备注"), h.remark},
                       {QStringLiteral("操作员"), operatorName},
                       {QStringLiteral("装机顾问"), h.salesperson},
                       {QStringLiteral("付款方式"), h.payment}};
    // Without checkout figures the list ends after the eight header variables. With 100 due, 80
    // received and 5 discount, the amounts read 100.00, 80.00, 5.00 and 15.00.
    if (m) {
        v.append({QStringLiteral("应收金额"), money(m->due)});
        v.append({QStringLiteral("实收金额"), money(m->received)});
        v.append({QStringLiteral("优惠金额"), money(m->discount)});
        v.append({QStringLiteral("欠款金额"), money(m->outstanding())});
    }
    return v;
}

print::Variables savedSheetVariables(const DataSet& head)
{
    const auto text = [&](const char* f) { return head.valueIfAny(QLatin1String(f)).toString(); };
    const auto amount = [&](const char* f) { return money(head.valueIfAny(QLatin1String(f)).toCurrency()); };
    // Customer id and warehouse stay empty because sheetVariables does not use them.
    SheetHeader h;
    h.customerName = text("C_Name");
    h.telephone = text("InvoiceNO");
    h.remark = text("bz");
    h.salesperson = text("Personnel_Name");
    h.payment = text("Settlement");
    // Null is passed because the amounts of a stored sale come from its head. They are appended
    // below under the same names and in the same order as sheetVariables uses, and the amount
    // owing is the stored qk, not a new subtraction.
    print::Variables vars = sheetVariables(text("Date_Time"), text("id"), h, text("u_name"), nullptr);
    vars.append({QStringLiteral("应收金额"), amount("YS_je")});
    vars.append({QStringLiteral("实收金额"), amount("SS_je")});
    vars.append({QStringLiteral("优惠金额"), amount("YH_je")});
    vars.append({QStringLiteral("欠款金额"), amount("qk")});
    return vars;
}

bool printSavedSheet(const QString& number)
{
    DataSet head;
    {
        // The block ends the busy cursor's life with the query, before the result is examined and
        // the preview opens.
        ui::BusyCursor busy;
        if (!Select_SQL(savedHeadSql(number), head)) return false;
    }
    // A read that succeeds but finds no sale with this number also ends in false, with nothing
    // printed.
    if (!head.active() || head.isEmpty()) return false;
    head.first();
    // The empty operator name leaves out the operator condition, so the lines are printed whoever
    // entered them.
    return printStoredSheet(savedSheetVariables(head), savedSheetPrintSql(number, QString()));
}

void fillPrintRows(DataSet& rows, const ConfigSheet& sheet)
{
    // Closing and clearing the definitions first lets the same data set be filled repeatedly
    // without adding its fields twice.
    rows.close();
    rows.clearFieldDefs();
    // The field names match the columns that printColumns selects, apart from case, so one
    // template can serve an unsaved sheet and a stored one. A column added or renamed here has to
    // change there too. P_Type and u_name are declared for that match but receive no value below.
    rows.addFieldDef(QStringLiteral("P_LX"), FieldType::String, 50);
    rows.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 50);
    rows.addFieldDef(QStringLiteral("P_name"), FieldType::String, 100);
    rows.addFieldDef(QStringLiteral("P_Type"), FieldType::String, 20);
    rows.addFieldDef(QStringLiteral("P_Brand"), FieldType::String, 20);
    rows.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    rows.addFieldDef(QStringLiteral("sl"), FieldType::Float);
    rows.addFieldDef(QStringLiteral("zje"), FieldType::Currency);
    rows.addFieldDef(QStringLiteral("Bxsm"), FieldType::String, 50);
    rows.addFieldDef(QStringLiteral("u_name"), FieldType::String, 20);
    rows.addFieldDef(QStringLiteral("p_nr"), FieldType::String, 200);
    rows.createDataSet();
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QString type = sheet.cell(r, ColType).trimmed();
        // The type decides, not the part, so an unfilled position of the configuration still
        // appears on paper.
        if (type.isEmpty()) continue;
        const QString name = sheet.cell(r, ColName).trimmed();
        const QString brand = sheet.cell(r, ColModel).trimmed();
        rows.append();
        setText(rows, QStringLiteral("P_LX"), type);
        setText(rows, QStringLiteral("P_ID"), sheet.cell(r, ColId).trimmed());
        setText(rows, QStringLiteral("P_name"), name);
        setText(rows, QStringLiteral("P_Brand"), brand);
        rows.setValue(QStringLiteral("dj"), Value(Currency::fromDouble(cellNumber(sheet.cell(r, ColPrice)))));
        rows.setValue(QStringLiteral("sl"), Value(cellNumber(sheet.cell(r, ColQty))));
        rows.setValue(QStringLiteral("zje"), Value(rowAmount(sheet, r)));
        setText(rows, QStringLiteral("Bxsm"), sheet.cell(r, ColNote).trimmed());
        // The slash stays even when the brand is empty, giving for example "ABC/". printColumns
        // builds p_nr the same way.
        setText(rows, QStringLiteral("p_nr"), name + QLatin1Char('/') + brand);
        rows.post();
    }
    // Filling leaves the last appended row current; printing should start from the first.
    rows.first();
}

namespace {

// The single arg call puts the table name in place of each %1. The text ends in "id=", so the
// caller must append a quoted number. The left join keeps lines whose part is no longer in
// PartBasic, with empty part columns. The isnull keeps a missing brand from making the whole of
// p_nr null.
QString printColumns(const char* lines)
{
    return QStringLiteral(
               "select %1.Useful_Life as P_LX,%1.P_ID,PartBasic.P_Name,PartBasic.P_Type,PartBasic.P_Brand,%1.dj,"
               "%1.sl,%1.dj*%1.sl as zje,%1.bz as Bxsm,%1.U_Name as u_name,"
               "PartBasic.P_Name+'/'+isnull(PartBasic.P_Brand,'') as p_nr from %1 left join PartBasic on "
               "PartBasic.P_ID=%1.P_ID where %1.id=")
        .arg(QLatin1String(lines));
}

}   // namespace

QString savedSheetPrintSql(const QString& number, const QString& operatorName)
{
    // The quoted values are appended after arg has run, so a percent sign in them is not taken for
    // a placeholder.
    QString sqlText = printColumns("StockChange") + quote(number);
    if (!operatorName.isEmpty()) sqlText += QStringLiteral(" and StockChange.U_Name=") + quote(operatorName);
    // Ordering by auto_id fixes the sequence of the lines, which the server could otherwise return
    // in any order. It has to come last, after the optional operator condition.
    return sqlText + QStringLiteral(" order by StockChange.auto_id");
}

QString temporarySheetPrintSql(const QString& number)
{
    return printColumns("TempSheet") + quote(number) + QStringLiteral(" order by TempSheet.auto_id");
}

bool printSheet(const print::Variables& vars, DataSet& rows)
{
    return print::printTemplateFile(inProgramFolder(QStringLiteral("report/") + kSheetTemplate), kSheetTitle, vars,
                                    &rows, nullptr);
}

bool printStoredSheet(const print::Variables& vars, const QString& rowsSql)
{
    // These rows live only until this function returns, so printSheet must have finished with them
    // by then.
    DataSet rows;
    {
        ui::BusyCursor busy;
        if (!Select_SQL(rowsSql, rows)) return false;
    }
    return printSheet(vars, rows);
}

}   // namespace qm::desk
