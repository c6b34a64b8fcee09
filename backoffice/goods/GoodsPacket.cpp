/*
 * Checks what the goods editor holds and turns it into the one-row packet the server takes.
 * checkInput has to pass before fillGoodsPacket runs, because the latter refuses nothing: a price
 * that is not a number would go out as 0 through priceOf. The field list and the price tables here
 * are shared with the import and the batch price change, so their order matters beyond the editor.
 */
#include "backoffice/goods/GoodsPacket.h"

#include "platform/types/Format.h"

namespace qm::goods {

// The index ties this table to kPriceLabels and EditorInput::prices: entry 6 is the retail price
// in all three. Change the order in one and a price lands in another price's field or is refused
// under the wrong label.
const std::array<const char*, kPriceCount> kPriceFields = {"P_PurchasePrice1", "P_PurchasePrice2", "P_PurchasePrice3",
                                                           "P_TradePrice1",    "P_TradePrice2",    "P_TradePrice3",
                                                           "P_RetailPrice",    "P_MinimumPrice",   "P_Member_Price"};
const std::array<const char*, kPriceCount> kPriceLabels = {
    "计划进价1", "计划进价2", "计划进价3", "批发价格1", "批发价格2", "批发价格3", "零售价格", "最低售价", "会员售价"};
const char* const kRootCategory = "00000001";
const std::array<const char*, 3> kCostingModes = {"加权平均法", "先进先出法", "手工指定法"};

// 15 fixed fields, the 9 prices and 19 more make the 43. The import takes the first
// kImportSharedFields by position, so a new field in front of Tclb shifts that cut and the
// constant has to follow.
QList<FieldDef> goodsPacketFields()
{
    using T = FieldType;
    QList<FieldDef> f = {
        {"P_ID", T::String, 50},           {"P_Name", T::String, 200},    {"P_NameShort", T::String, 200},
        {"P_Unit", T::String, 50},         {"P_A_Unit", T::String, 50},   {"Unit_Connec", T::Integer, 0},
        {"Unit_Connec_BZ", T::String, 50}, {"P_Type", T::String, 50},     {"P_Specifications", T::String, 50},
        {"P_Brand", T::String, 100},       {"P_Address", T::String, 200}, {"P_Costing", T::String, 50},
        {"P_Useful_Life", T::Integer, 0},  {"P_Tm", T::String, 50},       {"P_Tm1", T::String, 50},
    };
    for (const char* price : kPriceFields) f.append({QString::fromLatin1(price), T::Currency, 0});
    f.append({{"P_StockUp", T::Integer, 0},
              {"P_StockDown", T::Integer, 0},
              {"P_BZ", T::String, 250},
              {"P_StopUse", T::Boolean, 0},
              {"Lately_PurchasePrice", T::Currency, 0},
              {"Tc", T::Integer, 0},
              {"Tc_Money", T::Currency, 0},
              {"P_Pz", T::String, 500},
              {"P_Gn", T::String, 500},
              {"Kc_SP", T::Integer, 0},
              {"P_jf", T::Integer, 0},
              {"P_jf_zt", T::Boolean, 0},
              {"bxq", T::Integer, 0},
              {"cx", T::String, 50},
              {"Tclb", T::Boolean, 0},
              {"TM_P_RetailPrice", T::Currency, 0},
              {"TM_P_Member_Price", T::Currency, 0},
              {"TM_P_Purchase_Price", T::Currency, 0},
              {"p_bxsm", T::String, 100}});
    return f;
}

Currency priceOf(const QString& text)
{
    const std::optional<double> v = fmt::parseNumber(text);
    return v ? Currency::fromDouble(*v) : Currency();
}

// Stops at the first fault, so the user sees one message at a time: code, name, category, then the
// prices in table order. The first three must hold more than blanks.
std::optional<Refusal> checkInput(const EditorInput& in)
{
    if (in.code.trimmed().isEmpty())
        return Refusal{-1, QStringLiteral("code"), QStringLiteral("商品编码不能为空，请重新输入！")};
    if (in.name.trimmed().isEmpty())
        return Refusal{-1, QStringLiteral("name"), QStringLiteral("商品名称不能为空，请重新输入！")};
    if (in.categoryCode.trimmed().isEmpty())
        return Refusal{-1, QStringLiteral("category"), QStringLiteral("商品类别不能为空，请重新输入！")};
    for (int i = 0; i < kPriceCount; ++i) {
        const QString text = in.prices[std::size_t(i)].trimmed();
        // A blank price counts as 0 and passes. 999999999 passes as well, while 1000000000 and a
        // text that is no number are both refused with the same message.
        const std::optional<double> v = text.isEmpty() ? std::optional<double>(0) : fmt::parseNumber(text);
        if (!v || *v > 999999999.0)
            return Refusal{i, QString::fromLatin1(kPriceFields[std::size_t(i)]),
                           QString::fromUtf8(kPriceLabels[std::size_t(i)]) + QStringLiteral("金额过大，请重新输入！")};
    }
    return std::nullopt;
}

// The relation goes in as typed and is parsed just to rule out 0 and text that is no number: 箱, 米
// and "0" give an empty result, as does a missing unit.
QString unitRelationText(const QString& unit, const QString& splitUnit, const QString& relation)
{
    const std::optional<double> n = fmt::parseNumber(relation);
    if (unit.isEmpty() || splitUnit.isEmpty() || !n || *n == 0) return {};
    return QLatin1Char('1') + unit + QLatin1Char('=') + relation + splitUnit;
}

// Drops whatever cds held, fields included, then builds one posted row. P_NameShort, P_jf, P_jf_zt
// and cx are in the packet but get no value here.
void fillGoodsPacket(const EditorInput& in, DataSet& cds)
{
    cds.close();
    cds.clearFieldDefs();
    for (const FieldDef& f : goodsPacketFields()) cds.addFieldDef(f.name, f.type, f.size);
    cds.createDataSet();
    cds.append();

    // The split unit decides for the whole group: without it the relation is 0 and the split
    // barcode and split prices go out empty or 0, even if the editor still holds texts for them.
    const bool split = !in.splitUnit.isEmpty();
    const std::optional<double> relation = fmt::parseNumber(in.relation);
    const int connec = split && relation ? int(*relation) : 0;
    cds.setValue("P_ID", in.code.trimmed());
    cds.setValue("P_Name", in.name.trimmed());
    cds.setValue("P_Unit", in.unit);
    cds.setValue("P_A_Unit", split ? in.splitUnit : QString());
    cds.setValue("Unit_Connec", connec);
    cds.setValue("Unit_Connec_BZ", split ? unitRelationText(in.unit, in.splitUnit, in.relation) : QString());
    cds.setValue("P_Type", in.changeMode ? in.type : QString());
    cds.setValue("P_Specifications", in.categoryCode.trimmed());
    cds.setValue("P_Brand", in.brand);
    cds.setValue("P_Address", in.maker);
    // New goods get the first mode whatever the editor holds. On a change the text must match one
    // of the three modes exactly, else the field goes out empty.
    QString costing = QString::fromUtf8(kCostingModes[0]);
    if (in.changeMode) {
        costing.clear();
        for (const char* mode : kCostingModes)
            if (in.costing == QString::fromUtf8(mode)) costing = in.costing;
    }
    cds.setValue("P_Costing", costing);
    cds.setValue("P_Useful_Life", in.warrantyMonths);
    cds.setValue("P_Tm", in.barcode);
    cds.setValue("P_Tm1", split ? in.splitBarcode.trimmed() : QString());
    for (int i = 0; i < kPriceCount; ++i)
        cds.setValue(QString::fromLatin1(kPriceFields[std::size_t(i)]), priceOf(in.prices[std::size_t(i)]));
    cds.setValue("P_StockUp", in.stockUp);
    cds.setValue("P_StockDown", in.stockDown);
    cds.setValue("P_BZ", in.remark);
    cds.setValue("P_StopUse", in.stopUse);
    cds.setValue("Lately_PurchasePrice", Currency());
    cds.setValue("Tc", in.commissionMode);
    // Mode 0 means no commission, so a value left over in the editor is dropped.
    cds.setValue("Tc_Money", in.commissionMode == 0 ? Currency() : priceOf(in.commissionValue));
    cds.setValue("P_Pz", in.configuration);
    cds.setValue("P_Gn", QString());
    cds.setValue("Kc_SP", in.notStocked ? 1 : 0);
    cds.setValue("bxq", in.warrantyMonths);
    cds.setValue("Tclb", in.wholeCategory);
    cds.setValue("TM_P_RetailPrice", split ? priceOf(in.splitRetail) : Currency());
    cds.setValue("TM_P_Member_Price", split ? priceOf(in.splitMember) : Currency());
    cds.setValue("TM_P_Purchase_Price", split ? priceOf(in.splitTrade) : Currency());
    cds.setValue("p_bxsm", in.warrantyText);
    cds.post();
}

}   // namespace qm::goods
