/*
 * Builds the statements the pickers run and does the list and line work behind the dialogs. Each
 * base statement already ends in a where condition, so the filters are added as further " and ..."
 * clauses and may be left out freely. A serial list has to go through createSerialList before rows
 * are added, ticked or read. In a tick list xz holds the tick and qsel only says whether a quick
 * selection shows the row, so narrowing the view does not lose ticks. Changes to rows go through
 * the data set's cursor with its controls disabled during bulk work, while plain reads address
 * rows by index.
 */
#include "core/pickers/PickerLogic.h"
#include "core/docs/Amounts.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <QHash>
#include <stdexcept>

namespace qm::pickers {

namespace {

const QString kCh = QStringLiteral("ch");
const QString kDj = QStringLiteral("dj");
const QString kYs = QStringLiteral("ys");
const QString kPz = QStringLiteral("pz");
const QString kXz = QStringLiteral("xz");
// Marks the rows a quick selection shows; the data set's filter compares fields, not parts
// of texts, so the match is worked out here and the filter only reads the mark.
const QString kShown = QStringLiteral("qsel");

// Column i of the first row found gets titles[i], so the select list and the titles must keep the
// same order and length. A failed query gives nullopt, which callers can tell apart from an empty
// result, where the titles come with default prices.
std::optional<std::vector<PriceRow>> priceRows(const QString& sql, const QStringList& titles)
{
    DataSet ds;
    if (!Select_SQL(sql, ds)) return std::nullopt;
    std::vector<PriceRow> rows;
    for (int i = 0; i < titles.size(); ++i)
        rows.push_back({titles[i], ds.isEmpty() ? Currency() : ds.value(i).toCurrency()});
    return rows;
}

// Keeps the cursor's row across a walk that moves it.
class KeepRow {
public:
    // Remembers a position, not the row itself, so the walk in between must not insert, delete or
    // reorder rows.
    explicit KeepRow(DataSet& ds) : m_ds(ds), m_recNo(ds.recNo()) {}
    ~KeepRow()
    {
        // Record numbers start at 1. A remembered number that no longer fits the list is ignored
        // and the cursor stays where the walk left it.
        if (m_recNo > 0 && m_recNo <= m_ds.recordCount()) m_ds.setRecNo(m_recNo);
    }
    KeepRow(const KeepRow&) = delete;
    KeepRow& operator=(const KeepRow&) = delete;

private:
    DataSet& m_ds;
    int m_recNo;
};

// Both conditions count: a filter text that is switched off hides nothing, and neither does an
// empty one.
bool hasQuickSelect(const DataSet& list) { return list.filtered() && !list.filter().isEmpty(); }

}   // namespace

// " and (a like '%t%' or b like '%t%' ...)" for a non-empty trimmed text, t as the operator
// typed it (trimmed only where the list trims it).
QString searchClause(const QString& text, const QStringList& columns)
{
    const QString like = sql::quote(QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList terms;
    for (const QString& c : columns) terms << c + QStringLiteral(" like ") + like;
    // The brackets keep the or terms together. Without them, "stop=0 and a like x or b like x"
    // would let rows matching b past the earlier conditions.
    return QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// SelectID carries a leading comma before its first code.
QString typeClause(const QString& column, const QString& selectID)
{
    // For ",'01','0102'" the clause becomes " and column in('01','0102')". The codes go in as they
    // are, so they must arrive quoted, as categoryFilter delivers them. An empty selectID would
    // leave "in()", which is why the callers test for it first.
    QString codes = selectID;
    if (codes.startsWith(QLatin1Char(','))) codes.remove(0, 1);
    return QStringLiteral(" and ") + column + QStringLiteral(" in(") + codes + QLatin1Char(')');
}

// The left join keeps customers whose type has no row in Customer_Type; their NoteName is then
// null. mrsjbz spells out mrsj for 0 to 4 and is null for other values. The text must go on ending
// in a where condition, because customerSql appends its clauses directly.
QString customerBaseSql()
{
    return QStringLiteral(
               "select NoteName,C_ID,C_Name,C_NameShort,C_Type,C_Linkman,C_Tel,C_Address,C_ZT,C_Stop,C_Money, "
               "C_Birthday,C_BZ,Customer_Qcje,xszk,C_Personnel_Name,mr,mrsj,C_Xyed,  case mrsj when 0 then '零售价' "
               "when 1 then '批发价格1' when 2 then '批发价格2' when 3 then '批发价格3' when 4 then '最近售价' end as "
               "mrsjbz from CustomerBasic left join Customer_Type on CustomerBasic.C_Type=Customer_Type.Child_Num "
               "where c_id<>''")
        + QStringLiteral(" and C_Stop=0");
}

QString customerSql(const QString& search, const QString& selectID, bool salesmanOnly, const QString& defaultEmployee)
{
    QString sql = customerBaseSql();
    // Trimming only decides whether there is anything to search for. The clause gets the text
    // untrimmed, so " ab" looks for '% ab%', whereas supplierSql looks for '%ab%'.
    if (!search.trimmed().isEmpty())
        sql += searchClause(
            search,
            {QStringLiteral("C_ID"), QStringLiteral("C_Name"), QStringLiteral("C_NameShort"), QStringLiteral("C_Tel")});
    if (!selectID.isEmpty()) sql += typeClause(QStringLiteral("C_Type"), selectID);
    // Without a default employee the switch has no effect and the customers of all salesmen are
    // listed.
    if (salesmanOnly && !defaultEmployee.isEmpty())
        sql += QStringLiteral(" and C_Personnel_Name=") + sql::quote(defaultEmployee);
    return sql;
}

QString supplierSql(const QString& search, const QString& selectID)
{
    QString sql = QStringLiteral(
        "select Provide_id,Provide_Name,Provide_NameShort,Provide_Linkman,Provide_Tel,Provide_Address,"
        "Provide_Money,Provide_BZ,Provide_Stop,Provide_Qcje,mr,p_type,NoteName from ProvideBasic left join "
        "Provide_Type on ProvideBasic.p_Type=Provide_Type.Child_Num where Provide_Stop=0");
    const QString t = search.trimmed();
    if (!t.isEmpty())
        sql += searchClause(t,
                            {QStringLiteral("Provide_id"), QStringLiteral("Provide_Name"),
                             QStringLiteral("Provide_NameShort"), QStringLiteral("Provide_Tel")});
    if (!selectID.isEmpty()) sql += typeClause(QStringLiteral("P_Type"), selectID);
    return sql;
}

QString memberSql(const QString& type, const QString& search)
{
    QString sql = QStringLiteral("select * from Member where M_State=0");
    // kAllMemberTypes is a choice offered to the operator, not a stored type, so it must not reach
    // the M_Type comparison.
    if (!type.isEmpty() && type != kAllMemberTypes) sql += QStringLiteral(" and M_Type=") + sql::quote(type);
    // Here a blank counts as a search text: " " gives like '% %', unlike in the customer and
    // supplier statements.
    if (!search.isEmpty())
        sql += searchClause(
            search,
            {QStringLiteral("M_ID"), QStringLiteral("M_Name"), QStringLiteral("M_NameShort"), QStringLiteral("M_Tel")});
    return sql;
}

std::optional<std::vector<PriceRow>> purchasePrices(const QString& goodsCode)
{
    return priceRows(QStringLiteral("select P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,Lately_PurchasePrice "
                                    "from PartBasic where P_ID=")
                         + sql::quote(goodsCode),
                     kPurchasePriceTitles);
}

std::optional<std::vector<PriceRow>> salesPrices(const QString& goodsCode, const QString& customerId)
{
    // Only the first four titles belong to columns of PartBasic. The fifth price comes from
    // Get_khxsje, which is asked only when this query succeeded, so a failure never returns a
    // partial list.
    std::optional<std::vector<PriceRow>> rows = priceRows(
        QStringLiteral("select P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice from PartBasic "
                       "where P_ID=")
            + sql::quote(goodsCode),
        kSalesPriceTitles.mid(0, 4));
    if (rows) rows->push_back({kSalesPriceTitles.at(4), Get_khxsje(customerId, goodsCode, 1)});
    return rows;
}

bool tooLarge(double entry) { return entry > kLargestEntry; }

QString lineConfiguration(const QString& text) { return text.left(kLineConfigurationLength); }

QStringList listItems(const QString& stored)
{
    QStringList items;
    // Splitting at LF leaves a CR at the end of each line of a CR LF text; trimming the line
    // removes it. "a\r\n\r\n b" gives the two items "a" and "b".
    for (const QString& line : stored.trimmed().split(QLatin1Char('\n')))
        if (const QString item = line.trimmed(); !item.isEmpty()) items << item;
    return items;
}

std::optional<SetupLists> readSetupLists()
{
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select p_ys,p_pz from Sys_Setup"), ds)) return std::nullopt;
    return SetupLists{listItems(ds.value(QStringLiteral("p_ys")).toString()),
                      listItems(ds.value(QStringLiteral("p_pz")).toString())};
}

bool storeConfigurationList(const QString& text)
{
    QString stored = text.trimmed();
    // Existing CR LF pairs are reduced to LF first. Otherwise the next replacement would turn
    // "\r\n" into "\r\r\n".
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The update has no where clause, so it sets p_pz in every row of Sys_Setup, the table
    // readSetupLists reads without a condition too.
    return Exec_SQL(QStringLiteral("update Sys_Setup set p_pz=") + sql::quote(stored));
}

void createSerialList(DataSet& list, bool tickList)
{
    // Closing the list and clearing its field definitions lets the same data set be set up again
    // without its old fields being added twice.
    list.close();
    list.clearFieldDefs();
    list.addFieldDef(kCh, FieldType::String, 50);
    list.addFieldDef(kDj, FieldType::Currency);
    list.addFieldDef(kYs, FieldType::String, 20);
    list.addFieldDef(kPz, FieldType::String, 200);
    // A plain list lacks these two fields. Readers find that out through fieldIndex, which
    // serialRows and tickedSerials test for a negative result.
    if (tickList) {
        list.addFieldDef(kXz, FieldType::Boolean);
        list.addFieldDef(kShown, FieldType::Boolean);
    }
    list.createDataSet();
}

SerialAdded addSerial(DataSet& list, const QString& ch, Currency dj, const QString& ys, const QString& pz)
{
    const QString serial = ch.trimmed();
    if (serial.isEmpty()) return SerialAdded::Empty;
    // Letter case aside, as the document's own repeat check compares them.
    if (list.locate(kCh, serial, true)) return SerialAdded::Duplicate;
    // Inserting while the cursor is on the first row puts the new one above it, so entering A and
    // then B lists B before A.
    list.first();
    list.insert();
    list.setValue(kCh, serial);
    list.setValue(kDj, dj);
    list.setValue(kYs, ys);
    list.setValue(kPz, lineConfiguration(pz));
    list.post();
    return SerialAdded::Added;
}

// Rows added earlier in the same call count for the repeat check: "a\nA\n\nb" adds two rows. As
// each goes to the top, the list ends up in reverse order of the text, and the cursor finishes on
// the row added last.
int addSerials(DataSet& list, const QString& text, Currency dj, const QString& ys, const QString& pz)
{
    int added = 0;
    ControlsDisabled quiet(list);
    for (const QString& line : textLines(text))
        if (addSerial(list, line, dj, ys, pz) == SerialAdded::Added) ++added;
    list.first();
    return added;
}

QStringList textLines(const QString& text)
{
    // Splitting an empty text would give one empty line, which would be counted as a serial number
    // line.
    if (text.isEmpty()) return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Just one closing line break is dropped: "a\nb\n" is two lines, and so is "a\n\n", whose
    // second line is blank.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString serialCountText(int count) { return QStringLiteral("共%1个序列号").arg(count); }

std::vector<SerialRow> serialRows(DataSet& list, bool tickedOnly)
{
    std::vector<SerialRow> rows;
    if (!list.active()) return rows;
    // In a plain list xz is negative, and tickedOnly then has no effect. Reading by row index
    // leaves the cursor where it is.
    const int ch = list.fieldIndex(kCh), dj = list.fieldIndex(kDj), ys = list.fieldIndex(kYs),
              pz = list.fieldIndex(kPz), xz = list.fieldIndex(kXz);
    for (int r = 0; r < list.recordCount(); ++r) {
        if (tickedOnly && xz >= 0 && !list.valueAt(r, xz).toBool()) continue;
        rows.push_back({list.valueAt(r, ch).toString(), list.valueAt(r, dj).toCurrency(),
                        list.valueAt(r, ys).toString(), lineConfiguration(list.valueAt(r, pz).toString())});
    }
    return rows;
}

int tickedCount(DataSet& list) { return int(tickedSerials(list).size()); }

QStringList tickedSerials(DataSet& list)
{
    QStringList out;
    if (!list.active()) return out;
    const int xz = list.fieldIndex(kXz), ch = list.fieldIndex(kCh);
    if (xz < 0) return out;
    const bool filtered = list.filtered();
    std::optional<KeepRow> keep;
    // Hidden rows can only be reached with the filter off. The cursor position is noted before
    // that and put back when keep is destroyed, after the filter is on again, so the record number
    // is counted in the same filtered view both times.
    if (filtered) {
        keep.emplace(list);
        list.setFiltered(false);
    }
    for (int r = 0; r < list.recordCount(); ++r)
        if (list.valueAt(r, xz).toBool()) out << list.valueAt(r, ch).toString();
    if (filtered) list.setFiltered(true);
    return out;
}

void setAllPrices(DataSet& list, Currency price)
{
    if (!list.active() || list.isEmpty()) return;
    // Rounded before the walk so that the comparison below uses the value that would be stored;
    // rows already at that price are not edited.
    const Currency dj = price.rounded(4);
    KeepRow keep(list);
    ControlsDisabled quiet(list);
    for (list.first(); !list.eof(); list.next()) {
        if (list.value(kDj).toCurrency() == dj) continue;
        list.edit();
        list.setValue(kDj, dj);
        list.post();
    }
}

void tickAll(DataSet& list, bool ticked)
{
    if (!list.active() || list.isEmpty()) return;
    // keep is declared before quiet and so destroyed after it: the cursor goes back to its row
    // once the controls are enabled again.
    KeepRow keep(list);
    ControlsDisabled quiet(list);
    for (list.first(); !list.eof(); list.next()) {
        if (list.value(kXz).toBool() == ticked) continue;
        list.edit();
        list.setValue(kXz, ticked);
        list.post();
    }
}

int quickSelect(DataSet& list, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        clearQuickSelect(list);
        return tickedCount(list);
    }
    {
        ControlsDisabled quiet(list);
        // The filter of an earlier quick selection must go first, or the walk would miss the rows
        // it hides and their marks would stay out of date.
        list.setFiltered(false);
        for (list.first(); !list.eof(); list.next()) {
            // The match respects letter case, unlike the repeat check in addSerial. Example: "b2"
            // finds "ab21" but not "AB21".
            const bool shown = list.value(kCh).toString().contains(t);
            if (list.value(kShown).toBool() == shown) continue;
            list.edit();
            list.setValue(kShown, shown);
            list.post();
        }
        list.setFilter(kShown + QStringLiteral("=1"));
        list.setFiltered(true);
        // With the filter on, recordCount counts only the shown rows. Ticks set earlier are kept,
        // so the returned number can exceed the rows shown.
        if (list.recordCount() == 1 && !list.value(kXz).toBool()) {
            list.edit();
            list.setValue(kXz, true);
            list.post();
        }
    }
    return tickedCount(list);
}

void clearQuickSelect(DataSet& list)
{
    if (!list.active() || !hasQuickSelect(list)) return;
    list.setFiltered(false);
    list.setFilter(QString());
}

std::optional<int> tickScanned(DataSet& list, const QStringList& lines)
{
    // Done before the rows are indexed, so that hidden serial numbers are found and the row
    // numbers fit the unfiltered list.
    clearQuickSelect(list);
    const int ch = list.fieldIndex(kCh);
    QHash<QString, int> rowOf;
    for (int r = 0; r < list.recordCount(); ++r) rowOf.insert(list.valueAt(r, ch).toString(), r);
    ControlsDisabled quiet(list);
    for (int i = 0; i < lines.size(); ++i) {
        const auto at = rowOf.constFind(lines[i].trimmed());
        // A blank line counts as unmatched. For "A1", "", "B2" with both numbers listed, the
        // result is 1: A1 is ticked and B2 is not reached. Letter case must match as well.
        if (lines[i].trimmed().isEmpty() || at == rowOf.constEnd()) return i;
        // The index holds rows counted from 0, while record numbers start at 1.
        list.setRecNo(*at + 1);
        if (!list.value(kXz).toBool()) {
            list.edit();
            list.setValue(kXz, true);
            list.post();
        }
    }
    return std::nullopt;
}

QString unknownSerialText(const QString& line)
{
    return QStringLiteral("序列号[") + line + QStringLiteral("]不存在，请重新输入！");
}

void applyLineEdit(DataSet& lines, const LineEditResult& result, LineKind kind)
{
    const auto has = [&](const QString& f) { return lines.hasField(f); };
    lines.edit();
    lines.setValue(QStringLiteral("sl"), result.sl);
    lines.setValue(QStringLiteral("bz"), result.bz);
    // A lending line ends up with just its quantity and remark changed; the serial number, colour
    // and configuration in the result are ignored.
    if (kind != LineKind::Lending) {
        if (has(kCh)) lines.setValue(kCh, result.ch);
        if (has(kYs)) lines.setValue(kYs, result.ys);
        if (has(kPz)) lines.setValue(kPz, lineConfiguration(result.pz));
    }
    switch (kind) {
    case LineKind::Sales:
        // The quantity, price and discount have to be in the line before setLineAmount is called,
        // since it is given nothing but the line to work from.
        lines.setValue(kDj, result.dj);
        if (has(QStringLiteral("dzl"))) lines.setValue(QStringLiteral("dzl"), result.dzl);
        docs::setLineAmount(lines);
        break;
    case LineKind::Purchase:
        lines.setValue(kDj, result.dj);
        docs::setLineAmount(lines, false);
        break;
    case LineKind::Transfer:
        // The price in the result is not written. The amount is still worked out again because the
        // quantity may have changed.
        docs::setLineAmount(lines, false);
        break;
    case LineKind::Lending:
        break;
    }
    lines.post();
}

}   // namespace qm::pickers
