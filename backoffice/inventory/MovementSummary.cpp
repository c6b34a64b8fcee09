/*
 * One table of prefixes drives both the data set's fields and the grid's columns, so a movement
 * kind added to it turns up in both, at the same place. A prefix gives two names, with "sl"
 * appended for the quantity and "je" for the value. Apart from the table, the two functions must
 * agree on spid, spmc and dw, which each of them writes out itself.
 */
#include "backoffice/inventory/MovementSummary.h"
#include "platform/dataset/DataSet.h"

namespace qm::inventory {

namespace {

struct Pair {
    const char* prefix;
    const char* group;
    const char* quantity;
    const char* value;
};

// Under 本期入库 the receipts up to hh, under 本期出库 the issues up to jh.
constexpr Pair kPairs[] = {
    {"qc", "期初库存", "数量", "总额"},           {"cg", "本期入库", "采购数量", "采购总额"},
    {"xt", "本期入库", "销退数量", "销退总额"},   {"by", "本期入库", "报溢数量", "报溢总额"},
    {"dr", "本期入库", "调入数量", "调入总额"},   {"cfrk", "本期入库", "拆分入库", "拆分金额"},
    {"kbrk", "本期入库", "捆绑入库", "捆绑金额"}, {"hh", "本期入库", "还货数量", "还货总额"},
    {"rkz", "本期入库", "入库总数", "入库总额"},  {"xs", "本期出库", "销售数量", "销售总额"},
    {"ct", "本期出库", "采退数量", "采退总额"},   {"bs", "本期出库", "报损数量", "报损总额"},
    {"dc", "本期出库", "调出数量", "调出总额"},   {"cfck", "本期出库", "拆分出库", "拆分金额"},
    {"kbck", "本期出库", "捆绑出库", "捆绑金额"}, {"wx", "本期出库", "维修领用", "维修金额"},
    {"jh", "本期出库", "借货数量", "借货总额"},   {"ckz", "本期出库", "出库总数", "出库总额"},
    {"qm", "期末库存", "数量", "总额"},
};

}   // namespace

void movementLayout(DataSet& ds)
{
    // The old definitions go before the new ones are added, so a second call on the same data set
    // does not define a name twice. createDataSet comes last, when the list is complete.
    ds.close();
    ds.clearFieldDefs();
    ds.addFieldDef(QStringLiteral("spid"), FieldType::String, 50);
    ds.addFieldDef(QStringLiteral("spmc"), FieldType::String, 100);
    ds.addFieldDef(QStringLiteral("dw"), FieldType::String, 20);
    for (const Pair& p : kPairs) {
        // "cg" becomes cgsl and cgje. The 19 pairs give 38 fields, 41 with the three above.
        ds.addFieldDef(QString::fromLatin1(p.prefix) + QStringLiteral("sl"), FieldType::Float);
        ds.addFieldDef(QString::fromLatin1(p.prefix) + QStringLiteral("je"), FieldType::Currency);
    }
    ds.createDataSet();
}

QList<GridColumn> movementColumns()
{
    QList<GridColumn> c = {
        {QStringLiteral("spid"), QStringLiteral("商品信息|商品编码"), 90, true, {}, FooterKind::Count, {}},
        {QStringLiteral("spmc"), QStringLiteral("商品信息|商品名称"), 180},
        {QStringLiteral("dw"), QStringLiteral("商品信息|单位"), 45}};
    for (const Pair& p : kPairs) {
        // The group stands before the bar and the column's own title after it: "cg" gives
        // 本期入库|采购数量 and 本期入库|采购总额.
        const QString group = QString::fromUtf8(p.group) + '|';
        c << GridColumn{QString::fromLatin1(p.prefix) + QStringLiteral("sl"),
                        group + QString::fromUtf8(p.quantity),
                        70,
                        true,
                        QStringLiteral("0.00"),
                        FooterKind::Sum,
                        {}};
        c << GridColumn{QString::fromLatin1(p.prefix) + QStringLiteral("je"),
                        group + QString::fromUtf8(p.value),
                        80,
                        true,
                        QStringLiteral("0.0000"),
                        FooterKind::Sum,
                        {}};
    }
    return c;
}

}   // namespace qm::inventory
