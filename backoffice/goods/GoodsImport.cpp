/*
 * Turns the rows of a goods workbook into import packet rows and sends them in groups. autoMap
 * pairs the targets with sheet columns, and that map steers lastImportRow and appendImportRow.
 * runImport walks the rows from row 2, as row 1 holds the headers, collects them in one DataSet
 * and hands it to the save callback group by group, while the log takes the outcome of the rows.
 */
#include "backoffice/goods/GoodsImport.h"

#include "backoffice/goods/GoodsPacket.h"
#include "core/catalogue/GroupedCalls.h"
#include "core/lists/ImportRun.h"
#include "platform/types/Format.h"

namespace qm::goods {

static_assert(kImportGroupRows <= catalogue::kMaxGroupRows);

const std::array<const char*, kImportTargets + 1> kImportCaptions = {
    "",          "商品编码",  "商品名称",  "单位",      "商品类型",  "基本配置",  "规格型号", "是否禁用",
    "计划进价1", "计划进价2", "计划进价3", "批发价格1", "批发价格2", "批发价格3", "零售价格", "最低售价",
    "会员售价",  "生产厂商",  "备注",      "库存数量",  "成本均价",  "条码"};

QStringList headerList(const workbook::Sheet& sheet) { return lists::importHeaderChoices(sheet.rows); }

// Entry 0 of headers is the "无" choice, so the search starts at 1 and the index found is the sheet
// column itself: with 商品名称 in column 3, map[2] becomes 3. Targets without a match keep the 0 from
// map{}.
ImportMap autoMap(const QStringList& headers)
{
    ImportMap map{};
    for (int k = 1; k <= kImportTargets; ++k) {
        const QString caption = QString::fromUtf8(kImportCaptions[std::size_t(k)]);
        for (int i = 1; i < headers.size(); ++i) {
            if (headers[i].compare(caption, Qt::CaseInsensitive) == 0) {
                map[std::size_t(k)] = i;
                break;
            }
        }
    }
    return map;
}

double importNumber(const QString& text) { return fmt::parseNumber(text).value_or(0); }

QList<FieldDef> importPacketFields()
{
    // Cuts the shared list right after Tclb, its 39th field, so the TM_ prices and p_bxsm stay
    // out; with the six below the packet has 45 fields. A field inserted before that point in
    // goodsPacketFields changes this packet too.
    QList<FieldDef> f = goodsPacketFields().mid(0, kImportSharedFields);
    f.append({{"splx", FieldType::String, 50},
              {"W_Name", FieldType::String, 50},
              {"Part_SL", FieldType::Float, 0},
              {"Part_CB", FieldType::Currency, 0},
              {"Chain_ID", FieldType::String, 20},
              {"u_name", FieldType::String, 20}});
    return f;
}

// Without a code column the result is 1, so the loop in runImport does not run at all. With codes
// in rows 2 to 4 and a blank one in row 5 the result is 4, and rows below such a gap are not
// imported.
int lastImportRow(const workbook::Sheet& sheet, const ImportMap& map)
{
    const int codeColumn = map[kCodeTarget];
    if (codeColumn <= 0) return 1;
    int r = 2;
    while (r <= 65535 && !sheet.cell(r, codeColumn).trimmed().isEmpty()) ++r;
    return r - 1;
}

namespace {

// The import fields on cds; false when it had them already.
bool makeImportPacket(DataSet& cds)
{
    static const QList<FieldDef> fields = importPacketFields();
    // An open set with the same fields keeps its rows, as appendImportRow comes through here for
    // each row of a group.
    if (cds.active() && cds.fieldDefs() == fields) return false;
    cds.close();
    cds.clearFieldDefs();
    for (const FieldDef& f : fields) cds.addFieldDef(f.name, f.type, f.size);
    cds.createDataSet();
    return true;
}

}   // namespace

void fillImportPacket(const workbook::Sheet& sheet, int row, const ImportMap& map, const ImportContext& context,
                      DataSet& cds)
{
    if (!makeImportPacket(cds)) cds.emptyDataSet();
    appendImportRow(sheet, row, map, context, cds);
}

void appendImportRow(const workbook::Sheet& sheet, int row, const ImportMap& map, const ImportContext& context,
                     DataSet& cds)
{
    auto cell = [&](int k) {
        const int c = map[std::size_t(k)];
        return c > 0 ? sheet.cell(row, c) : QString();
    };
    auto mapped = [&](int k) { return map[std::size_t(k)] > 0; };
    makeImportPacket(cds);
    cds.append();
    cds.setValue("P_ID", cell(1).trimmed());
    cds.setValue("P_Name", cell(2));
    cds.setValue("P_Unit", cell(3));
    // Without a category column the goods go under the root category; with one the code stays
    // empty and the category travels as text in splx.
    cds.setValue("P_Specifications", mapped(4) ? QString() : QString::fromLatin1(kRootCategory));
    cds.setValue("splx", cell(4));
    cds.setValue("P_Type", QString());
    cds.setValue("P_A_Unit", QString());
    cds.setValue("P_Brand", cell(6));
    cds.setValue("P_Useful_Life", 0);
    cds.setValue("P_Costing", QString::fromUtf8(kCostingModes[0]));
    cds.setValue("P_Address", cell(17));
    // The price targets are consecutive: i = 0 reads target 8 (计划进价1), i = 8 reads target 16
    // (会员售价), so kPriceFields and kImportCaptions must keep the same price order.
    for (int i = 0; i < kPriceCount; ++i)
        cds.setValue(QString::fromLatin1(kPriceFields[std::size_t(i)]),
                     Currency::fromDouble(importNumber(cell(8 + i))));
    cds.setValue("P_StockUp", 0);
    cds.setValue("P_StockDown", 0);
    cds.setValue("P_BZ", cell(18));
    cds.setValue("P_StopUse", false);
    cds.setValue("Tc", 0);
    cds.setValue("Tc_Money", Currency());
    cds.setValue("P_Pz", cell(5));
    cds.setValue("P_Gn", cell(6));
    cds.setValue("W_Name", mapped(kStockTarget) ? context.warehouse : QString());
    cds.setValue("Part_SL", mapped(kStockTarget) ? importNumber(cell(kStockTarget)) : 0.0);
    cds.setValue("Part_CB",
                 mapped(kStockTarget) && mapped(kCostTarget) ? Currency::fromDouble(importNumber(cell(kCostTarget)))
                                                             : Currency());
    cds.setValue("Chain_ID", context.chainId);
    cds.setValue("u_name", context.userName);
    cds.setValue("P_Tm", cell(21));
    cds.post();
}

QStringList runImport(const workbook::Sheet& sheet, const ImportMap& map, const ImportContext& context,
                      const SaveGoods& save, int perGroup)
{
    lists::ImportLog log(QStringLiteral("商品"));
    DataSet group;
    lists::GroupedRows rows(log, perGroup, [&] {
        const QStringList answers = save(group);
        group.emptyDataSet();
        return answers;
    });
    const int last = lastImportRow(sheet, map);
    const int nameColumn = map[2];
    for (int r = 2; r <= last; ++r) {
        const QString name = nameColumn > 0 ? sheet.cell(r, nameColumn) : QString();
        // A row that cannot be read goes into the log with why, and the next row goes on.
        try {
            appendImportRow(sheet, r, map, context, group);
        } catch (const std::exception& e) {
            // The failure may come after append has opened a row; cancelling keeps the half-filled
            // row out of the group.
            if (group.state() == DataSet::State::Insert) group.cancel();
            rows.notSent(name, QString::fromUtf8(e.what()));
            continue;
        }
        rows.added(name);
    }
    // Sends the rows that did not fill a group: 1200 rows at 500 each leave 200. It comes before
    // finish so that their answers still reach the log.
    rows.flush();
    return log.finish();
}

}   // namespace qm::goods
