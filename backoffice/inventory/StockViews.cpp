/*
 * Builds the SQL text for the goods ledger, the serial, distribution and sales queries of one
 * goods item and the serial trace, and pivots stock rows into the cross table. The ledger queries
 * rest on the movement kind number in StockChange.Zt, which the tables at the top sort into
 * inbound and outbound, into document types and into preview routines. The cross table needs a
 * fixed order: crossTableLayout makes the fields, crossTableSql supplies one source row per stock
 * entry, fillCrossTable folds these into one row per goods, and crossTableColumns picks the fields
 * to show. These steps share the numbering of the warehouse list, where entry 0 is no warehouse
 * and real ones start at 1.
 */
#include "backoffice/inventory/StockViews.h"
#include "backoffice/inventory/SerialQueries.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QDate>
#include <QHash>

namespace qm::inventory {

namespace {

// The inbound list, the outbound list, kSale and kLending hold each kind from 1 to 16 exactly
// once, so a movement counts on one side only. A kind missing from all of them would give 0 in
// both quantity columns.
constexpr int kInbound[] = {1, 2, 5, 8, 10, 12, 13, 16};
constexpr int kOutbound[] = {3, 6, 7, 9, 11, 14};
constexpr int kSale = 4;
constexpr int kLending = 15;

template <std::size_t N> QString kindList(const int (&kinds)[N])
{
    QStringList out;
    for (int k : kinds) out << QString::number(k);
    return out.join(QStringLiteral(", "));
}

// A drop-down entry stands for at most two kinds, as with a transfer, which has 7 and 8.
struct DocumentType {
    const char* caption;
    int kinds[2];   // 0: none
};

// The position in this table is the drop-down's item index, since documentTypeItems lists the
// captions in this order and documentTypeRule looks the kinds up by the same index. Kinds 6, 12
// and 14 have no entry and show up only under item 0.
constexpr DocumentType kDocumentTypes[] = {
    {"所有单据", {0, 0}},   {"期初建账", {1, 0}},  {"进货单", {2, 0}},    {"进货退货单", {3, 0}}, {"销售单", {4, 0}},
    {"销售退货单", {5, 0}}, {"调拔单", {7, 8}},    {"报损单", {9, 0}},    {"报溢单", {10, 0}},    {"拆分单", {11, 0}},
    {"捆绑单", {13, 0}},    {"客户借货", {15, 0}}, {"客户还货", {16, 0}},
};

using Preview = void (*)(const QString&, bool);
struct DocumentPreview {
    int zt;
    Preview routine;
};

// Kinds without a row here, such as 11 or 15, have no preview, and previewDocument answers false
// for them.
const DocumentPreview kPreviews[] = {
    {1, &Print_Cgjh_Cx}, {2, &Print_Cgjh_Cx}, {3, &Print_Cgth_Cx}, {4, &Print_Xsck_Cx},  {5, &Print_Xsth_Cx},
    {7, &Print_Kcdb_Cx}, {8, &Print_Kcdb_Cx}, {9, &Print_Kcbs_Cx}, {10, &Print_Kcby_Cx},
};

constexpr const char* kMeasures[] = {"_sl", "_cb", "_cbzj", "_xsj", "_xszj"};

// Gives the field name shared by layout, filling and columns: warehouse 2 with "_sl" becomes
// "F_2_sl".
QString fieldOf(int n, const char* measure) { return QStringLiteral("F_%1%2").arg(n).arg(QLatin1String(measure)); }

}   // namespace

QString inboundQuantitySql()
{
    return QStringLiteral("case when StockChange.Zt in (%1) then abs(StockChange.Sl) else 0 end")
        .arg(kindList(kInbound));
}

// Sales take Sl with its stored sign, lending takes the absolute Unit_SL instead of Sl, and the
// remaining outbound kinds take the absolute Sl.
QString outboundQuantitySql()
{
    return QStringLiteral("case when StockChange.Zt = %1 then StockChange.Sl when StockChange.Zt = %2 then "
                          "abs(StockChange.Unit_SL)"
                          " when StockChange.Zt in (%3) then abs(StockChange.Sl) else 0 end")
        .arg(kSale)
        .arg(kLending)
        .arg(kindList(kOutbound));
}

QStringList documentTypeItems()
{
    QStringList out;
    for (const DocumentType& t : kDocumentTypes) out << QString::fromUtf8(t.caption);
    return out;
}

// Returns a condition that starts with " and ", so it can only follow an existing one. Item 0 and
// an index outside the table give an empty string, which means no restriction. Item 6 gives " and
// (StockChange.Zt = 7 or StockChange.Zt = 8)"; the brackets keep the "or" from loosening the
// conditions before it.
QString documentTypeRule(int item)
{
    if (item <= 0 || item >= int(std::size(kDocumentTypes))) return {};
    QStringList any;
    for (int k : kDocumentTypes[item].kinds)
        if (k) any << QStringLiteral("StockChange.Zt = %1").arg(k);
    return QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + ')';
}

// The period includes both end days, because only the first ten characters of Date_Time are
// compared. That is a text comparison, so from and to must be written in the same layout as those
// characters. Sorting by auto_id rather than by Date_Time gives movements with the same time a
// definite order.
QString goodsLedgerSql(const LedgerFilter& f)
{
    return QStringLiteral(
               "select StockChange.id as id, StockChange.Zt as zt, StockChange.Ztsm as ztsm, StockChange.P_ID as P_ID,"
               " P_Name as p_name, StockChange.Dj * StockChange.dzl as sj, StockChange.KC_sl as KC_sl,"
               " StockChange.Cb as Cb, StockChange.Date_Time as Date_Time, P_Unit, StockChange.U_Name as U_Name,"
               " StockChange.W_Name as W_Name, StockChange.Personnel_Name as Personnel_Name,"
               " StockChange.Settlement as Settlement, StockChange.bz as bz,"
               " abs(StockChange.Line_je) as zje, StockChange.ch as ch, ")
        + inboundQuantitySql() + QStringLiteral(" as rsl, ") + outboundQuantitySql()
        + QStringLiteral(" as csl from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID"
                         " where StockChange.P_ID = ")
        + sql::quote(f.goodsId) + QStringLiteral(" and left(StockChange.Date_Time, 10) >= ") + sql::quote(f.from)
        + QStringLiteral(" and left(StockChange.Date_Time, 10) <= ") + sql::quote(f.to) + QStringLiteral(" and ")
        + warehouseRule(QStringLiteral("StockChange.W_Name"), f.warehouses) + documentTypeRule(f.documentType)
        + QStringLiteral(" order by StockChange.auto_id");
}

bool previewDocument(int zt, const QString& documentId)
{
    for (const DocumentPreview& p : kPreviews)
        if (p.zt == zt) {
            p.routine(documentId, true);
            return true;
        }
    return false;
}

// ---- cross table

void crossTableLayout(DataSet& cds, int warehouseCount)
{
    cds.close();
    cds.clearFieldDefs();
    for (const char* f : {"P_ID", "P_Name", "P_Unit"}) cds.addFieldDef(QString::fromLatin1(f), FieldType::String, 50);
    for (const char* f : {"sl", "cbzj", "xszj"}) cds.addFieldDef(QString::fromLatin1(f), FieldType::Float);
    for (int n = 1; n <= warehouseCount; ++n)
        for (const char* m : kMeasures) cds.addFieldDef(fieldOf(n, m), FieldType::Float);
    cds.createDataSet();
}

// There is no "order by", as fillCrossTable finds the row of a goods item by its id and does not
// need its entries to be adjacent.
QString crossTableSql(const StockFilter& f)
{
    return QStringLiteral(
               "select Stock.P_ID as p_id, P_Name as p_name, P_Unit, Part_CB as part_cb, Part_SL as part_sl, "
               "P_RetailPrice,"
               " Stock.W_Name as w_name from Stock inner join PartBasic on Stock.P_ID = PartBasic.P_ID where ")
        + warehouseRule(QStringLiteral("Stock.W_Name"), f)
        + goodsTextRule(QStringLiteral("Stock.P_ID"), f.text,
                        {QStringLiteral("P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                         QStringLiteral("P_TM")});
}

// Folds the stock rows into one record per goods item. With 10 pieces at cost 2.5 in warehouse 1
// and 4 at cost 3 in warehouse 2, the record gets F_1_cbzj = 25, F_2_cbzj = 12, sl = 14 and cbzj =
// 37. The cells of a warehouse are overwritten while the totals are added up, so the source must
// hold one row per goods item and warehouse. cds must already have the layout for the same
// warehouse list.
void fillCrossTable(DataSet& source, DataSet& cds, const QStringList& warehouseItems)
{
    cds.disableControls();
    cds.emptyDataSet();
    QHash<QString, int> rowOf;   // goods -> record number
    QHash<QString, int> position;
    // Starts at 1, which leaves 0 free to mean "not found" in the lookup below.
    for (int i = 1; i < warehouseItems.size(); ++i) position.insert(warehouseItems[i], i);
    const int idField = source.fieldIndex(QStringLiteral("p_id"));
    const int nameField = source.fieldIndex(QStringLiteral("p_name"));
    const int unitField = source.fieldIndex(QStringLiteral("P_Unit"));
    const int costField = source.fieldIndex(QStringLiteral("part_cb"));
    const int quantityField = source.fieldIndex(QStringLiteral("part_sl"));
    const int priceField = source.fieldIndex(QStringLiteral("P_RetailPrice"));
    const int warehouseField = source.fieldIndex(QStringLiteral("w_name"));
    for (source.first(); !source.eof(); source.next()) {
        const int n = position.value(source.field(warehouseField).asString(), 0);
        if (n == 0) continue;   // the warehouse rule keeps every row's warehouse in the list
        const QString goods = source.field(idField).asString();
        const auto found = rowOf.constFind(goods);
        const bool added = found == rowOf.constEnd();
        if (added) {
            cds.append();
            cds.setValue(QStringLiteral("P_ID"), goods);
            // Cut to 50 characters, the width crossTableLayout gives the text fields.
            cds.setValue(QStringLiteral("P_Name"), source.field(nameField).asString().left(50));
            cds.setValue(QStringLiteral("P_Unit"), source.field(unitField).asString().left(50));
            // Warehouses without a stock row for this goods item thus show 0, and the totals have
            // a number to add to.
            for (int i = 3; i < cds.fieldCount(); ++i) cds.field(i).setValue(0.0);
        } else {
            cds.setRecNo(*found);
            cds.edit();
        }
        const double quantity = source.field(quantityField).asFloat();
        const double cost = source.field(costField).asFloat();
        const double price = source.field(priceField).asFloat();
        cds.setValue(fieldOf(n, "_sl"), quantity);
        cds.setValue(fieldOf(n, "_cb"), cost);
        cds.setValue(fieldOf(n, "_cbzj"), quantity * cost);
        cds.setValue(fieldOf(n, "_xsj"), price);
        cds.setValue(fieldOf(n, "_xszj"), quantity * price);
        cds.setValue(QStringLiteral("sl"), cds.fieldByName(QStringLiteral("sl")).asFloat() + quantity);
        cds.setValue(QStringLiteral("cbzj"), cds.fieldByName(QStringLiteral("cbzj")).asFloat() + quantity * cost);
        cds.setValue(QStringLiteral("xszj"), cds.fieldByName(QStringLiteral("xszj")).asFloat() + quantity * price);
        cds.post();
        // The record number is read after post, when the new record has its place. Later rows
        // return to it by this number, so records must not be sorted or removed during the loop.
        if (added) rowOf.insert(goods, cds.recNo());
    }
    cds.first();
    cds.enableControls();
}

// Index 0 shows all warehouses, a higher one just that warehouse, whose fields keep their number n
// from the layout. For 3 warehouses this gives 3 + 15 + 3 = 21 columns with cost and 3 + 9 + 2 =
// 14 without. Cost is merely left out of the columns; the data set still holds it.
QList<GridColumn> crossTableColumns(const QStringList& warehouseItems, int warehouseIndex, bool showCost)
{
    QList<GridColumn> c = {
        {QStringLiteral("P_ID"), QStringLiteral("商品信息|商品编码"), 90, true, {}, FooterKind::Count, {}},
        {QStringLiteral("P_Name"), QStringLiteral("商品信息|商品名称"), 180},
        {QStringLiteral("P_Unit"), QStringLiteral("商品信息|单位"), 45}};
    const auto add = [&c](const QString& field, const QString& title, const char* format = "0.00") {
        c << GridColumn{field, title, 60, true, QString::fromLatin1(format), FooterKind::Sum, {}};
    };
    for (int n = 1; n < warehouseItems.size(); ++n) {
        if (warehouseIndex > 0 && n != warehouseIndex) continue;
        const QString group = warehouseItems[n] + '|';
        add(fieldOf(n, "_sl"), group + QStringLiteral("数量"), "0.##");
        if (showCost) {
            add(fieldOf(n, "_cb"), group + QStringLiteral("成本价"));
            add(fieldOf(n, "_cbzj"), group + QStringLiteral("成本总额"));
        }
        add(fieldOf(n, "_xsj"), group + QStringLiteral("销售价"));
        add(fieldOf(n, "_xszj"), group + QStringLiteral("销售总值"));
    }
    add(QStringLiteral("sl"), QStringLiteral("合计|总数量"), "0.##");
    if (showCost) add(QStringLiteral("cbzj"), QStringLiteral("合计|成本总额"));
    add(QStringLiteral("xszj"), QStringLiteral("合计|销售总值"));
    return c;
}

bool crossTableShowsCost()
{
    // The right is one character in the module's string, counted from 1 while mid counts from 0. A
    // string too short for the position yields an empty piece, so cost stays hidden.
    const QString& kc = pub().Qx[std::size_t(rights::StockQueryCost.module)];
    return kc.mid(rights::StockQueryCost.position - 1, 1) == QLatin1String("1");
}

// ---- one goods item

QString goodsSerialsSql(const QString& goodsId, const StockFilter& f)
{
    return QStringLiteral(
               "select StockChange.id as id, StockChange.Date_Time as Date_Time, T_P_Unit, T_P_Tm, StockChange.Dj as "
               "Dj,"
               " StockChange.dzl as dzl, abs(StockChange.Sl) as sl,"
               " abs(StockChange.Line_je) as zje, StockChange.W_Name as W_Name,"
               " P_Useful_Life as Useful_Life, StockChange.Zt as zt, StockChange.T_SL as t_sl, StockChange.ch as ch,"
               " StockChange.ys as ys, StockChange.pz as pz"
               " from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID where StockChange.P_ID = ")
        + sql::quote(goodsId) + QStringLiteral(" and ") + inStockSerialRule() + QStringLiteral(" and ")
        + warehouseRule(QStringLiteral("StockChange.W_Name"), f) + QStringLiteral(" order by StockChange.Date_Time");
}

QString goodsDistributionSql(const QString& goodsId, const QStringList& warehouseItems)
{
    // Only the warehouse list is set and the other filter members keep their defaults, so no
    // search text or chosen warehouse from a view gets in.
    StockFilter all;
    all.warehouseItems = warehouseItems;
    return QStringLiteral(
               "select W_Name as w_name, Part_SL, Part_CB, Part_CB * Part_SL as zje from Stock where P_ID = ")
        + sql::quote(goodsId) + QStringLiteral(" and ") + warehouseRule(QStringLiteral("W_Name"), all);
}

// Returns nine sums in a single row: quantity, amount and amount less cost, with the prefixes r
// for today, y for the month so far and n for the year so far. On 17 May the three periods start
// on 17 May, 1 May and 1 January. Only kinds 4 and 5 count, with their values as stored, without
// abs. If no row matches, SQL still returns one row, with nulls as sums.
QString goodsSalesSql(const QString& goodsId, const QDate& today)
{
    const QString t = sql::quote(today.toString(QStringLiteral("yyyy-MM-dd")));
    const QString month = sql::quote(QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")));
    const QString year = sql::quote(QDate(today.year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd")));
    QStringList sums;
    for (const auto& [prefix, from] : {std::pair{'r', t}, std::pair{'y', month}, std::pair{'n', year}}) {
        const QString in = QStringLiteral("left(Date_Time, 10) >= %1").arg(from);
        sums << QStringLiteral("sum(case when %1 then Unit_SL else 0 end) as %2sl").arg(in).arg(prefix)
             << QStringLiteral("sum(case when %1 then Line_je else 0 end) as %2je").arg(in).arg(prefix)
             << QStringLiteral("sum(case when %1 then Line_je - Cb * Sl else 0 end) as %2lr").arg(in).arg(prefix);
    }
    return QStringLiteral("select ") + sums.join(QStringLiteral(", "))
        + QStringLiteral(" from StockChange where P_ID = ") + sql::quote(goodsId)
        + QStringLiteral(" and Zt in (4, 5) and left(Date_Time, 10) >= ") + year
        + QStringLiteral(" and left(Date_Time, 10) <= ") + t;
}

// Finds the text anywhere inside ch, so part of a serial number also brings up every number
// containing it. Outer blanks are trimmed first, as they would otherwise have to match too. The
// rows come in no guaranteed order.
QString serialTraceSql(const QString& text)
{
    return QStringLiteral(
               "select StockChange.id as id, StockChange.Ztsm as ztsm, StockChange.Date_Time as Date_Time,"
               " StockChange.P_ID as P_ID, P_Name, P_Unit as p_unit, StockChange.Dj as dj, StockChange.Sl as sl,"
               " StockChange.dzl as dzl, StockChange.Line_je as zje,"
               " StockChange.DW_Name as DW_Name, StockChange.Dj * StockChange.dzl as sj,"
               " StockChange.Personnel_Name as Personnel_Name, StockChange.ch as CH, StockChange.ys as YS,"
               " StockChange.pz as PZ, StockChange.U_Name as U_Name, StockChange.Zt as zt"
               " from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID where charindex(")
        + sql::quote(text.trimmed()) + QStringLiteral(", StockChange.ch) > 0");
}

}   // namespace qm::inventory
