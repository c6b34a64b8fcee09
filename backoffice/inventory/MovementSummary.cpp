#include "backoffice/inventory/MovementSummary.h"
#include "platform/dataset/DataSet.h"

namespace qm::inventory {

namespace {

struct Pair {
    const char* prefix;
    const char* quantity;
    const char* value;
};

// Under 本期入库 the receipts up to hh, under 本期出库 the issues up to jh.
constexpr Pair kPairs[] = {
    {"qc", "期初数量", "期初总额"},     {"cg", "采购数量", "采购总额"},     {"xt", "销退数量", "销退总额"},
    {"by", "报溢数量", "报溢总额"},     {"dr", "调入数量", "调入总额"},     {"cfrk", "拆分入库", "拆分金额"},
    {"kbrk", "捆绑入库", "捆绑金额"},   {"hh", "还货数量", "还货总额"},     {"rkz", "入库总数", "入库总额"},
    {"xs", "销售数量", "销售总额"},     {"ct", "采退数量", "采退总额"},     {"bs", "报损数量", "报损总额"},
    {"dc", "调出数量", "调出总额"},     {"cfck", "拆分出库", "拆分金额"},   {"kbck", "捆绑出库", "捆绑金额"},
    {"wx", "维修领用", "维修金额"},     {"jh", "借货数量", "借货总额"},     {"ckz", "出库总数", "出库总额"},
    {"qm", "期末数量", "期末总额"},
};

} // namespace

void movementLayout(DataSet& ds)
{
    ds.close();
    ds.clearFieldDefs();
    ds.addFieldDef(QStringLiteral("spid"), FieldType::String, 50);
    ds.addFieldDef(QStringLiteral("spmc"), FieldType::String, 100);
    ds.addFieldDef(QStringLiteral("dw"), FieldType::String, 20);
    for (const Pair& p : kPairs) {
        ds.addFieldDef(QString::fromLatin1(p.prefix) + QStringLiteral("sl"), FieldType::Float);
        ds.addFieldDef(QString::fromLatin1(p.prefix) + QStringLiteral("je"), FieldType::Currency);
    }
    ds.createDataSet();
}

QList<GridColumn> movementColumns()
{
    QList<GridColumn> c = {{QStringLiteral("spid"), QStringLiteral("商品编码"), 90, true, {}, FooterKind::Count, {}},
                           {QStringLiteral("spmc"), QStringLiteral("商品名称"), 180},
                           {QStringLiteral("dw"), QStringLiteral("单位"), 45}};
    for (const Pair& p : kPairs) {
        c << GridColumn{QString::fromLatin1(p.prefix) + QStringLiteral("sl"), QString::fromUtf8(p.quantity), 70, true,
                        QStringLiteral("0.00"), FooterKind::Sum, {}};
        c << GridColumn{QString::fromLatin1(p.prefix) + QStringLiteral("je"), QString::fromUtf8(p.value), 80, true,
                        QStringLiteral("0.0000"), FooterKind::Sum, {}};
    }
    return c;
}

} // namespace qm::inventory
