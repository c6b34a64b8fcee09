/*
 * Turns what a cashier scans into lines of a sale and keeps their prices in step with the member.
 * A text goes from lookup() to a serial or a goods row in CDS_Temp, and SelectSP() then checks
 * stock, asks the price, settles the unit, appends to CDS_Ls and lets cxfa() add gifts. Prices
 * come from the server or the local file through queryLinePrice(), which reads the single row
 * fillPriceQuery() leaves in CDS_Xsdj. CDS_Temp's current row is shared by these steps, so nothing
 * may move it between the choice of goods and the end of SelectSP().
 */
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "core/net/U_Public.h"
#include "core/pricing/CounterSale.h"
#include "core/pricing/StoredRules.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlText.h"
#include "platform/types/Format.h"
#include <QStringList>

namespace qm::pos {

using sql::quote;

namespace {

// The slot %1 takes the stock and cost columns, which differ by source: Stock's own, a serial
// unit's, or plain zeros. Each filling must yield Part_SL and Part_CB, so that SelectSP() can read
// CDS_Temp without knowing which query filled it.
const QString kGoodsColumns = QStringLiteral(
    "PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Brand,%1,P_Address,P_A_Unit,Unit_Connec,kc_sp, "
    "P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice,P_Member_Price,P_tm,P_tm1,P_jf_zt,P_jf,"
    "P_A_RetailPrice,P_A_Member_Price");

// The serial units of a warehouse that are in stock.
const QString kSerialInStock = QStringLiteral(" and zt in (1,2,5,8,10,12,16) and ch<>'' and t_sl>0");

QString text(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toString(); }
Currency money(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toCurrency(); }

}   // namespace

QString containsRule(const QString& column, const QString& text) { return sql::containsRule(column, text); }

QString endsWithRule(const QString& column, const QString& text) { return sql::endsWithRule(column, text); }

// Matching the end of the serial lets the cashier type only its tail: 1001 finds SN1001. A serial
// unit is one piece, hence the constant 1 as its stock, and its cost is the unit's own dj.
QString serialLookupSql(const QString& warehouse, const QString& text)
{
    return QStringLiteral(" select ") + kGoodsColumns.arg(QStringLiteral("dj as Part_CB,1 as Part_SL"))
        + QStringLiteral(",ch,ys,pz from PartBasic,StockChange where PartBasic.P_ID=StockChange.P_ID and W_Name=")
        + quote(warehouse) + QStringLiteral(" and P_StopUse=0 and ") + endsWithRule(QStringLiteral("ch"), text)
        + kSerialInStock;
}

QString goodsLookupSql(const QString& warehouse, const QString& text, bool fuzzy)
{
    QString condition;
    if (fuzzy) {
        QStringList any;
        for (const char* c : {"PartBasic.P_ID", "P_Name", "P_NameShort", "p_tm", "p_tm1", "P_Brand"})
            any << containsRule(QString::fromLatin1(c), text);
        condition = QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    } else {
        // The one arg() call fills all three places marked %1. Without fuzzy search the text must
        // equal the code or one of the two barcodes.
        const QString t = quote(text);
        condition = QStringLiteral(" and (PartBasic.P_ID=%1 or p_tm = %1 or p_tm1 = %1)").arg(t);
    }
    // A scanned code finds its goods through the code and barcode indexes, then their stock in
    // the warehouse; "+" keeps the planner from walking the warehouse's whole stock instead,
    // which it takes for cheaper where most goods have no barcode (the figures then give a
    // barcode hundreds of goods).
    const QString warehouseRule = fuzzy ? QStringLiteral(" and W_Name=") : QStringLiteral(" and +Stock.W_Name=");
    // Goods with kc_sp=1 come from the second select, which has no join with Stock, so they are
    // found without a stock row. Both halves must list their columns in the same number and order
    // for the union, which is why Part_SL precedes Part_CB in each.
    return QStringLiteral(" select ") + kGoodsColumns.arg(QStringLiteral("Part_SL,Part_CB"))
        + QStringLiteral(" from PartBasic,Stock where PartBasic.P_ID=Stock.P_ID") + warehouseRule + quote(warehouse)
        + QStringLiteral(" and P_StopUse=0 and kc_sp=0") + condition + QStringLiteral(" union all select ")
        + kGoodsColumns.arg(QStringLiteral("0 as Part_SL,0 as Part_CB"))
        + QStringLiteral(" from PartBasic where P_StopUse=0 and kc_sp=1") + condition;
}

// Only the serial's own columns are needed here, since the goods row is already current in
// CDS_Temp when Select_Ch() runs this.
QString serialChoiceSql(const QString& warehouse, const QString& goodsId)
{
    return QStringLiteral(" select ch,ys,pz from StockChange where W_Name=") + quote(warehouse) + kSerialInStock
        + QStringLiteral(" and p_id=") + quote(goodsId);
}

// The base query must already have a where clause, as the condition is joined to it with "and".
// The brackets keep the "or" terms from setting aside the base query's own conditions.
QString memberLookupSql(const QString& baseQuery, const QString& text)
{
    QStringList any;
    for (const char* c : {"M_Tel", "M_ID", "m_name", "M_NameShort"}) any << containsRule(QString::fromLatin1(c), text);
    return baseQuery + QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString memberByIdSql(const QString& baseQuery, const QString& memberId)
{
    return baseQuery + QStringLiteral(" and M_ID=") + quote(memberId);
}

// ---- the price of a line

namespace {

struct PriceAsk {
    QString goodsId;
    pricing::Buyer buyer;
    pricing::GoodsPrices goods;
};

// Reads back the row that fillPriceQuery() wrote. A buyer counts as a member when m_id is not
// empty, and a missing discount becomes 1.0, which leaves the price as it is, where 0 would wipe
// it out.
PriceAsk readAsk(const DataSet& q)
{
    PriceAsk a;
    a.goodsId = text(q, "p_id");
    a.buyer.member = !text(q, "m_id").isEmpty();
    a.buyer.hyzk = q.valueIfAny(QStringLiteral("hyzk")).isNull() ? 1.0
                                                                 : q.valueIfAny(QStringLiteral("hyzk")).toDouble();
    a.buyer.hylx = text(q, "hylx");
    a.goods = {money(q, "P_RetailPrice"), money(q, "P_Member_Price")};
    return a;
}

// Both sides hand the factor on as money, to a ten-thousandth.
pricing::Price asAnswered(pricing::Price p)
{
    // The detour through Currency drops digits past the fourth: 0.123449 becomes 0.1234. The
    // factor from the server arrives as Currency too, so both routes give a line the same
    // precision.
    p.factor = Currency::fromDouble(p.factor).toDouble();
    return p;
}

}   // namespace

std::optional<pricing::Price> GetHyXsJe(DataSet& CDS_Xsdj)
{
    PublicState& s = pub();
    Currency factor, price;
    bool special = false;
    QString localError;
    // Two kinds of failure are kept apart: no value in r means the call did not come through, and
    // a value other than 0 is the server's own refusal, explained in Result_Str. Only 0 makes
    // factor, price and special valid to use.
    const std::optional<int> r = callServerQuiet(
        [&] {
            return s._Server.pos()->Getxsje(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(CDS_Xsdj),
                                            factor, price, special);
        },
        &localError);
    if (!r) {
        if (!localError.isEmpty()) ui::showMessage(QStringLiteral("查询出错：") + QChar(13) + localError);
        return std::nullopt;
    }
    if (*r != 0) {
        ui::showMessage(QStringLiteral("取服务器数据出错，请检查网络！") + s.Result_Str);
        return std::nullopt;
    }
    return pricing::Price{price, factor.toDouble(), special};
}

std::optional<pricing::Price> GetHyXsJe_Client(DataSet& CDS_Xsdj, const QDate& day)
{
    sql::Database* db = localDatabase();
    QString error;
    if (!db && !Conn_ClientADO(error)) {
        ui::showMessage(QStringLiteral("查询出错：") + QChar(13) + error);
        return std::nullopt;
    }
    // Asked again because Conn_ClientADO() may have opened the database after the first look, when
    // db was still null.
    db = localDatabase();
    const PriceAsk a = readAsk(CDS_Xsdj);
    error.clear();
    const std::optional<pricing::PriceRule> rule = pricing::storedRule(*db, a.goodsId, &error);
    std::optional<double> typeFactor;
    // The factor by member type is looked up only for a member, and only if the rule was read
    // without error, so the check below reports the first failure for both queries.
    if (error.isEmpty() && a.buyer.member) typeFactor = pricing::memberTypeFactor(*db, a.goodsId, a.buyer.hylx, &error);
    if (!error.isEmpty()) {
        ui::showMessage(QStringLiteral("查询出错：") + QChar(13) + error);
        return std::nullopt;
    }
    return asAnswered(pricing::promotionPrice(rule, typeFactor, a.goods, a.buyer, day));
}

// Both adding and repricing a line ask here, so a switch of the network state takes effect with
// the next price asked. No value means the price is unknown, not zero.
std::optional<pricing::Price> queryLinePrice(DataSet& CDS_Xsdj)
{
    return offline() ? GetHyXsJe_Client(CDS_Xsdj) : GetHyXsJe(CDS_Xsdj);
}

QString MinimumPrice(DataSet& lines)
{
    ui::BusyCursor busy;
    const int id = lines.fieldIndex(QStringLiteral("P_id")), name = lines.fieldIndex(QStringLiteral("p_name")),
              zhj = lines.fieldIndex(QStringLiteral("zhj"));
    QStringList ids;
    for (int row = 0; row < lines.recordCount(); ++row) ids << sql::quote(lines.valueAt(row, id).toString());
    // Without lines the query would end in an empty "in ()" list, so the method stops here.
    if (ids.isEmpty()) return {};
    // The same goods can stand on several lines; the query names them once, while the loop below
    // still checks each line.
    ids.removeDuplicates();
    // Routed by Net_zt: online the server's minimum prices, offline the local file's.
    DataSet minimums;
    if (!Select_SQL(QStringLiteral("select P_ID,P_MinimumPrice from PartBasic where P_ID in (")
                        + ids.join(QLatin1Char(',')) + QLatin1Char(')'),
                    minimums))
        return {};
    QHash<QString, Currency> minimumOf;
    // Codes are folded to one case here and again at the lookup, so a line with a01 finds the
    // goods stored as A01.
    for (int row = 0; row < minimums.recordCount(); ++row)
        minimumOf.insert(minimums.valueAt(row, 0).toString().toCaseFolded(), minimums.valueAt(row, 1).toCurrency());
    QString out;
    for (int row = 0; row < lines.recordCount(); ++row) {
        const auto found = minimumOf.constFind(lines.valueAt(row, id).toString().toCaseFolded());
        if (found == minimumOf.constEnd()) continue;
        const Currency minimum = *found;
        const Currency price = lines.valueAt(row, zhj).toCurrency();
        // Only a price strictly below the minimum is reported: with a minimum of 99, a line at 99
        // passes and one at 98.5 adds a row to the text.
        if (price < minimum)
            out += QStringLiteral("商品名称：") + lines.valueAt(row, name).toString() + QStringLiteral("  最低售价：")
                + fmt::general(minimum.toDouble()) + QStringLiteral("元  本次售价：") + fmt::general(price.toDouble())
                + QStringLiteral("元") + QChar(13);
    }
    return out;
}

// ---- the sale

CheckoutSale::CheckoutSale()
{
    createFrom(CDS_Ls, lineFields());
    createFrom(CDS_Xsdj, priceQueryFields());
}

// The row is emptied and written anew each time, so CDS_Xsdj holds exactly one question. Member
// fields come from the sale as it stands, so member, hyzk and hylx must be set before this is
// called; an empty member id asks for the price of an ordinary buyer.
void CheckoutSale::fillPriceQuery(const QString& goodsId, Currency retail, Currency memberPrice)
{
    CDS_Xsdj.emptyDataSet();
    CDS_Xsdj.append();
    CDS_Xsdj.setValue(QStringLiteral("p_id"), goodsId);
    CDS_Xsdj.setValue(QStringLiteral("m_id"), member.id);
    CDS_Xsdj.setValue(QStringLiteral("P_RetailPrice"), retail);
    CDS_Xsdj.setValue(QStringLiteral("hyzk"), hyzk);
    CDS_Xsdj.setValue(QStringLiteral("P_Member_Price"), memberPrice);
    CDS_Xsdj.setValue(QStringLiteral("hylx"), hylx);
    CDS_Xsdj.post();
}

// Serials are tried before goods, and the goods search runs only if no serial in stock ends with
// the text. The result tells the caller how far the entry got; only Added means a line was
// appended.
CheckoutSale::Entry CheckoutSale::lookup(const QString& scanned)
{
    if (scanned.isEmpty()) return Entry::Nothing;
    if (warehouse.isEmpty()) {
        ui::info(QStringLiteral("请先选择仓库！"));
        return Entry::NoWarehouse;
    }
    ui::BusyCursor busy;
    // Kept for Get_Unit(), which compares it with the barcodes later, possibly only after a pick
    // list has been shown.
    m_scanned = scanned;
    if (!Select_SQL(serialLookupSql(warehouse, scanned), CDS_Temp)) return Entry::Failed;
    if (!CDS_Temp.isEmpty()) {
        // A whole serial wins over the units whose serial merely ends with the text; a tail
        // shared by several units is the cashier's choice.
        int whole = -1;
        const int ch = CDS_Temp.fieldIndex(QStringLiteral("ch"));
        for (int row = 0; row < CDS_Temp.recordCount() && whole < 0; ++row)
            if (CDS_Temp.valueAt(row, ch).toString().compare(scanned, Qt::CaseInsensitive) == 0) whole = row;
        int chosen = whole;
        if (chosen < 0 && CDS_Temp.recordCount() == 1) chosen = 0;
        if (chosen < 0) {
            if (!choices.chooseSerial) return Entry::Cancelled;
            const std::optional<int> picked = choices.chooseSerial(CDS_Temp);
            if (!picked) return Entry::Cancelled;
            chosen = *picked;
        }
        // Rows count from 0 and record numbers from 1. The move has to come first, because the
        // three values below and SelectSP() read the current record.
        CDS_Temp.setRecNo(chosen + 1);
        return SelectSP(text(CDS_Temp, "ch"), text(CDS_Temp, "ys"), text(CDS_Temp, "pz"));
    }
    if (!Select_SQL(goodsLookupSql(warehouse, scanned, posState().SelectMH), CDS_Temp)) return Entry::Failed;
    if (CDS_Temp.isEmpty()) {
        ui::info(QStringLiteral("要查询的商品不存在，请重新输入！"));
        return Entry::NotFound;
    }
    if (CDS_Temp.recordCount() > 1) {
        // The rows found stay in CDS_Temp; pickGoods() carries on from whichever one is current
        // when it is called.
        if (choices.showPickList) choices.showPickList();
        return Entry::PickList;
    }
    CDS_Temp.first();
    return pickGoods();
}

// Second half of a lookup, for a single hit or a row chosen from the list. Goods with kc_sp 1 skip
// the serial question, having no stock to choose a unit from.
CheckoutSale::Entry CheckoutSale::pickGoods()
{
    if (CDS_Temp.isEmpty()) return Entry::Nothing;
    if (CDS_Temp.valueIfAny(QStringLiteral("kc_sp")).toInt() == 1) return SelectSP({}, {}, {});
    return Select_Ch(text(CDS_Temp, "P_ID"));
}

CheckoutSale::Entry CheckoutSale::Select_Ch(const QString& goodsId)
{
    if (!Select_SQL(serialChoiceSql(warehouse, goodsId), CDS_Ch)) return Entry::Failed;
    // No serial in stock for these goods means a line without one, not an error; whether there is
    // enough stock is then decided in stockAllows().
    if (CDS_Ch.isEmpty()) return SelectSP({}, {}, {});
    if (!choices.chooseSerial) return Entry::Cancelled;
    const std::optional<int> picked = choices.chooseSerial(CDS_Ch);
    if (!picked) return Entry::Cancelled;
    CDS_Ch.setRecNo(*picked + 1);
    return SelectSP(text(CDS_Ch, "ch"), text(CDS_Ch, "ys"), text(CDS_Ch, "pz"));
}

// Judges one more piece of the goods current in CDS_Temp against what this sale already holds.
// With a stock of 3 and sale lines of 2 and 1, 3 - 3 = 0 refuses; with only the line of 2, 1 is
// left and it passes. Fkc or a kc_sp other than 0 switches the check off.
bool CheckoutSale::stockAllows(const QString& ch)
{
    if (posState().Fkc || CDS_Temp.valueIfAny(QStringLiteral("kc_sp")).toInt() != 0) return true;
    const QString goodsId = text(CDS_Temp, "P_ID");
    const int id = CDS_Ls.fieldIndex(QStringLiteral("P_id")), bz = CDS_Ls.fieldIndex(QStringLiteral("bz")),
              sl = CDS_Ls.fieldIndex(QStringLiteral("sl")), serial = CDS_Ls.fieldIndex(QStringLiteral("ch"));
    double onSale = 0;
    bool unitOnSale = false;
    for (int row = 0; row < CDS_Ls.recordCount(); ++row) {
        // Only lines in sale mode count, so gifts of the same goods do not reduce what is left
        // here.
        if (CDS_Ls.valueAt(row, id).toString() != goodsId || CDS_Ls.valueAt(row, bz).toString() != kModeSale) continue;
        onSale += CDS_Ls.valueAt(row, sl).toDouble();
        if (!ch.isEmpty() && CDS_Ls.valueAt(row, serial).toString().compare(ch, Qt::CaseInsensitive) == 0)
            unitOnSale = true;
    }
    // A serial unit is one piece of stock: only the same unit twice is beyond it.
    if (!ch.isEmpty() ? unitOnSale : CDS_Temp.valueIfAny(QStringLiteral("Part_SL")).toDouble() - onSale <= 0) {
        ui::info(QLatin1Char('[') + text(CDS_Temp, "P_Name") + QStringLiteral("]销售数量大于库存数量，不能销售！"));
        return false;
    }
    return true;
}

// Settles unit, barcode and price with as few questions as possible: the split unit's barcode
// decides at once, then goods without a split unit or the main barcode, and only then is the
// cashier asked. Empty input is excluded from the comparisons, since it would equal an empty
// barcode.
std::optional<CheckoutSale::Unit> CheckoutSale::Get_Unit()
{
    const bool forMember = !member.name.isEmpty();
    const QString splitUnit = text(CDS_Temp, "P_A_Unit");
    const QString splitBarcode = text(CDS_Temp, "P_tm1");
    const QString typed = m_scanned.trimmed();
    if (!typed.isEmpty() && typed == splitBarcode)
        return Unit{splitUnit, splitBarcode, money(CDS_Temp, forMember ? "P_A_Member_Price" : "P_A_RetailPrice")};
    // Each unit's own barcode names its unit: only a code or name that fits both asks.
    if (splitUnit.isEmpty() || (!typed.isEmpty() && typed == text(CDS_Temp, "P_tm")))
        return Unit{text(CDS_Temp, "P_Unit"), text(CDS_Temp, "P_tm"),
                    money(CDS_Temp, forMember ? "P_Member_Price" : "P_RetailPrice")};
    // A two-row table made for the chooser: row 0 is the main unit and row 1 the split one. The
    // chooser answers with the row, so the order of the two add() calls is free, but both must
    // fill the same fields.
    DataSet units;
    units.addFieldDef(QStringLiteral("zt"), FieldType::Integer);
    units.addFieldDef(QStringLiteral("sm"), FieldType::String, 20);
    units.addFieldDef(QStringLiteral("P_Unit"), FieldType::String, 50);
    units.addFieldDef(QStringLiteral("P_RetailPrice"), FieldType::Currency);
    units.addFieldDef(QStringLiteral("P_Member_Price"), FieldType::Currency);
    units.addFieldDef(QStringLiteral("p_tm"), FieldType::String, 20);
    units.createDataSet();
    auto add = [&](int zt, const QString& sm, const QString& unit, const QString& barcode, Currency retail,
                   Currency memberPrice) {
        units.append();
        units.setValue(QStringLiteral("zt"), zt);
        units.setValue(QStringLiteral("sm"), sm);
        units.setValue(QStringLiteral("P_Unit"), unit);
        units.setValue(QStringLiteral("p_tm"), barcode);
        units.setValue(QStringLiteral("P_RetailPrice"), retail);
        units.setValue(QStringLiteral("P_Member_Price"), memberPrice);
        units.post();
    };
    add(0, QStringLiteral("主单位"), text(CDS_Temp, "P_Unit"), text(CDS_Temp, "P_tm"), money(CDS_Temp, "P_RetailPrice"),
        money(CDS_Temp, "P_Member_Price"));
    add(1, QStringLiteral("拆零单位"), splitUnit, splitBarcode, money(CDS_Temp, "P_A_RetailPrice"),
        money(CDS_Temp, "P_A_Member_Price"));
    units.first();
    if (!choices.chooseUnit) return std::nullopt;
    const std::optional<int> picked = choices.chooseUnit(units, text(CDS_Temp, "P_ID"), text(CDS_Temp, "P_Name"));
    if (!picked) return std::nullopt;
    units.setRecNo(*picked + 1);
    return Unit{text(units, "P_Unit"), text(units, "p_tm"),
                money(units, forMember ? "P_Member_Price" : "P_RetailPrice")};
}

// Everything that can fail or be cancelled comes before append(), so a refusal, a failed price
// query or a closed unit dialog leaves the sale untouched.
CheckoutSale::Entry CheckoutSale::SelectSP(const QString& ch, const QString& ys, const QString& pz)
{
    if (!stockAllows(ch)) return Entry::Refused;
    fillPriceQuery(text(CDS_Temp, "P_ID"), money(CDS_Temp, "P_RetailPrice"), money(CDS_Temp, "P_Member_Price"));
    const std::optional<pricing::Price> price = queryLinePrice(CDS_Xsdj);
    if (!price) return Entry::Failed;
    const std::optional<Unit> unit = Get_Unit();
    if (!unit) return Entry::Cancelled;
    // The queried price applies to the main unit only. If it is 95 for a box and the goods' split
    // price is 12 for a piece, a line in boxes gets 95 and one in pieces 12; the factor comes from
    // the query in both cases.
    const Currency dj = unit->unit != text(CDS_Temp, "P_Unit") ? unit->price : price->price;
    // The line stores the chosen unit in both of its unit fields, so the main unit is remembered
    // here for repriceLines() to tell a split line later.
    m_mainUnits.insert(text(CDS_Temp, "P_ID"), text(CDS_Temp, "P_Unit"));
    CDS_Ls.append();
    CDS_Ls.setValue(QStringLiteral("P_id"), text(CDS_Temp, "P_ID"));
    CDS_Ls.setValue(QStringLiteral("p_name"), text(CDS_Temp, "P_Name"));
    CDS_Ls.setValue(QStringLiteral("P_Brand"), text(CDS_Temp, "P_Brand"));
    CDS_Ls.setValue(QStringLiteral("T_P_Unit"), unit->unit);
    CDS_Ls.setValue(QStringLiteral("P_Unit"), unit->unit);
    CDS_Ls.setValue(QStringLiteral("T_P_Tm"), unit->barcode);
    // Each entry becomes a line of its own with one piece; an existing line of the same goods is
    // not raised.
    CDS_Ls.setValue(QStringLiteral("sl"), 1.0);
    setLinePrice(CDS_Ls, dj, price->factor);
    CDS_Ls.setValue(QStringLiteral("Part_SL"), CDS_Temp.valueIfAny(QStringLiteral("Part_SL")).toDouble());
    CDS_Ls.setValue(QStringLiteral("ch"), ch);
    CDS_Ls.setValue(QStringLiteral("ys"), ys);
    CDS_Ls.setValue(QStringLiteral("pz"), pz);
    CDS_Ls.setValue(QStringLiteral("bz"), kModeSale);
    CDS_Ls.setValue(QStringLiteral("spbz"), QString());
    CDS_Ls.setValue(QStringLiteral("sptj"), price->special);
    for (const char* f :
         {"P_RetailPrice", "P_Member_Price", "kc_sp", "P_jf", "P_jf_zt", "P_A_RetailPrice", "P_A_Member_Price"}) {
        const QString name = QString::fromLatin1(f);
        const Value v = CDS_Temp.valueIfAny(name);
        // Null values are left out, so the line's field stays as append() made it.
        if (!v.isNull()) CDS_Ls.setValue(name, v);
    }
    CDS_Ls.setValue(QStringLiteral("Part_Class_jf"), 0);
    CDS_Ls.post();
    // Must follow post(), because the gifts depend on the quantity of these goods in CDS_Ls, the
    // new line included. The entry counts as added whatever becomes of the gifts.
    cxfa(text(CDS_Temp, "P_ID"));
    return Entry::Added;
}

// A gift leaves the warehouse like any line. With selling beyond stock off, the stock left
// after the sale's own lines of those goods must carry it, or the save would refuse the whole
// sale at the end: told now, in the words of that save (the server's, or offline the local
// one's), and the gift is not added or raised.
namespace {

bool giftStockAllows(const DataSet& CDS_Ls, const QString& warehouse, DataSet& gifts, const pricing::GiftLine& g)
{
    // Besides serving the check, this puts gifts on the row of g, and cxfa() relies on that
    // position when it copies name, unit and price afterwards. It must therefore stay ahead of the
    // early return.
    gifts.locate(QStringLiteral("p_id"), g.goodsId);
    if (posState().Fkc || gifts.valueIfAny(QStringLiteral("kc_sp")).toInt() != 0) return true;
    DataSet stock;
    if (!Select_SQL(QStringLiteral("select Part_SL from Stock where P_ID=") + quote(g.goodsId)
                        + QStringLiteral(" and W_Name=") + quote(warehouse),
                    stock))
        return false;
    // Goods without a stock row in this warehouse count as having none.
    const double inStock = stock.active() && !stock.isEmpty() ? stock.value(0).toDouble() : 0;
    const int id = CDS_Ls.fieldIndex(QStringLiteral("P_id")), bz = CDS_Ls.fieldIndex(QStringLiteral("bz")),
              sl = CDS_Ls.fieldIndex(QStringLiteral("sl"));
    double sold = 0;
    for (int row = 0; row < CDS_Ls.recordCount(); ++row)
        if (CDS_Ls.valueAt(row, id).toString() == g.goodsId && CDS_Ls.valueAt(row, bz).toString() == kModeSale)
            sold += CDS_Ls.valueAt(row, sl).toDouble();
    const double left = inStock - sold;
    // The small allowance absorbs floating-point error: 0.3 - 0.2 falls just short of 0.1, yet a
    // gift of 0.1 must fit. With 5 in stock and 3 sold, a gift of 2 passes and one of 3 does not.
    if (left + 1e-9 >= g.quantity) return true;
    const QString name = text(gifts, "p_name");
    ui::info(offline() ? localStockShortText(name)
                       : pricing::stockShortText(g.goodsId, name, warehouse, left, g.quantity));
    return false;
}

}   // namespace

// Finds the gift plan in force for the goods, works out what the sale now owes under it and brings
// the gift lines up to that. A failed query, like no plan or nothing owed, ends quietly with true.
bool CheckoutSale::cxfa(const QString& goodsId, const QDate& day)
{
    ui::BusyCursor busy;
    const QString today = fmt::date(day);
    DataSet heads;
    // A plan applies when it is switched on and today lies between its two dates, both included;
    // an empty ksrq means it is not bound to dates.
    if (!Select_SQL(QStringLiteral(" select id,p_id,xssl,zt,ksrq,jzrq from cxfa where p_id=") + quote(goodsId)
                        + QStringLiteral(" and zt<>0 and ((ksrq<=") + quote(today) + QStringLiteral(" and jzrq>=")
                        + quote(today) + QStringLiteral(") or ksrq='' )"),
                    heads))
        return true;
    std::vector<pricing::GiftPlan> plans;
    for (heads.first(); !heads.eof(); heads.next())
        plans.push_back({heads.value(QStringLiteral("id")).toInt(),
                         text(heads, "p_id"),
                         heads.value(QStringLiteral("xssl")).toDouble(),
                         int(heads.value(QStringLiteral("zt")).toInt()),
                         text(heads, "ksrq"),
                         text(heads, "jzrq"),
                         {}});
    const pricing::GiftPlan* inForce = pricing::planFor(plans, goodsId, day);
    if (!inForce) return true;
    // planFor() hands back a read-only pointer into plans. Its distance from the start gives the
    // index of the same element in writable form, so plans must not grow between the two lines.
    // Gifts are then loaded for this plan alone.
    pricing::GiftPlan* plan = &plans[std::size_t(inForce - plans.data())];
    DataSet gifts;
    if (!Select_SQL(QStringLiteral("select cxfamx.p_id,P_RetailPrice,P_Unit,P_Tm,zssl,p_name,P_Member_Price,kc_sp,P_jf,"
                                   "P_jf_zt from cxfamx,PartBasic where cxfamx.p_id=PartBasic.p_id and cxfa_id=")
                        + quote(QString::number(plan->id)),
                    gifts))
        return true;
    for (gifts.first(); !gifts.eof(); gifts.next())
        plan->gifts.push_back({text(gifts, "p_id"), gifts.value(QStringLiteral("zssl")).toDouble()});
    const std::vector<pricing::GiftLine> owed = pricing::giftLines(plans, goodsId, GetSpsl(goodsId, CDS_Ls), day);
    if (owed.empty()) return true;

    // Appending and editing gifts moves the current record, so the cashier's line is noted here
    // and restored at the end.
    const int current = CDS_Ls.recNo();
    {
        ControlsDisabled quiet(CDS_Ls);
        for (const pricing::GiftLine& g : owed) {
            const int id = CDS_Ls.fieldIndex(QStringLiteral("P_id")), bz = CDS_Ls.fieldIndex(QStringLiteral("bz"));
            int found = -1;
            for (int row = 0; row < CDS_Ls.recordCount() && found < 0; ++row)
                if (CDS_Ls.valueAt(row, id).toString() == g.goodsId && CDS_Ls.valueAt(row, bz).toString() == kModeGift)
                    found = row;
            // A gift that stock cannot carry is passed over, while the other gifts owed are still
            // tried.
            if (!giftStockAllows(CDS_Ls, warehouse, gifts, g)) continue;
            if (found >= 0) {
                CDS_Ls.setRecNo(found + 1);
                CDS_Ls.edit();
                // The quantity is replaced, not added to, because owed is worked out from the
                // whole quantity on the sale. When the gift due rises from 1 to 2, the line is set
                // to 2, not 3.
                CDS_Ls.setValue(QStringLiteral("sl"), g.quantity);
                applyLineRule(CDS_Ls);
                CDS_Ls.post();
                continue;
            }
            CDS_Ls.append();
            CDS_Ls.setValue(QStringLiteral("P_id"), g.goodsId);
            CDS_Ls.setValue(QStringLiteral("p_name"), text(gifts, "p_name"));
            CDS_Ls.setValue(QStringLiteral("T_P_Unit"), text(gifts, "P_Unit"));
            CDS_Ls.setValue(QStringLiteral("P_Unit"), text(gifts, "P_Unit"));
            CDS_Ls.setValue(QStringLiteral("T_P_Tm"), text(gifts, "P_Tm"));
            CDS_Ls.setValue(QStringLiteral("sl"), g.quantity);
            // A gift keeps its retail price on the line and is given a factor of 0.
            setLinePrice(CDS_Ls, money(gifts, "P_RetailPrice"), 0.0);
            CDS_Ls.setValue(QStringLiteral("Part_SL"), 0.0);
            CDS_Ls.setValue(QStringLiteral("bz"), kModeGift);
            CDS_Ls.setValue(QStringLiteral("sptj"), false);
            for (const char* f : {"P_RetailPrice", "P_Member_Price", "kc_sp", "P_jf", "P_jf_zt"}) {
                const Value v = gifts.valueIfAny(QString::fromLatin1(f));
                if (!v.isNull()) CDS_Ls.setValue(QString::fromLatin1(f), v);
            }
            CDS_Ls.setValue(QStringLiteral("Part_Class_jf"), 0);
            CDS_Ls.post();
        }
    }
    if (current > 0) CDS_Ls.setRecNo(current);
    return true;
}

// ---- the member

void CheckoutSale::repriceLines()
{
    if (CDS_Ls.isEmpty()) return;
    const int current = CDS_Ls.recNo();
    {
        ControlsDisabled quiet(CDS_Ls);
        for (CDS_Ls.first(); !CDS_Ls.eof(); CDS_Ls.next()) {
            // Gift lines keep their factor of 0; a price query would put an ordinary price on
            // them.
            if (text(CDS_Ls, "bz") == kModeGift) continue;
            fillPriceQuery(text(CDS_Ls, "P_id"), money(CDS_Ls, "P_RetailPrice"), money(CDS_Ls, "P_Member_Price"));
            // A failed query has been shown; the line keeps what it had.
            const std::optional<pricing::Price> price = queryLinePrice(CDS_Xsdj);
            if (!price) continue;
            const auto main = m_mainUnits.constFind(text(CDS_Ls, "P_id"));
            // Goods with no remembered main unit are treated as sold in the main unit. A split
            // line takes the split price from the line itself, member or retail, just as
            // SelectSP() does not use the queried price for it.
            const bool split = main != m_mainUnits.constEnd() && *main != text(CDS_Ls, "T_P_Unit");
            Currency dj = price->price;
            if (split) dj = money(CDS_Ls, memberAttached() ? "P_A_Member_Price" : "P_A_RetailPrice");
            CDS_Ls.edit();
            setLinePrice(CDS_Ls, dj, price->factor);
            CDS_Ls.setValue(QStringLiteral("sptj"), price->special);
            CDS_Ls.post();
        }
    }
    // The loop leaves the data set at its end, so the line that was current before is selected
    // again.
    CDS_Ls.setRecNo(current);
}

void CheckoutSale::OpenMember(const QString& memberId)
{
    // An empty id skips the query and uses the row already current in CDS_hy. If the query fails
    // or finds nobody, the method leaves before touching the sale, and the member attached before
    // stays.
    if (!memberId.isEmpty() && !Select_SQL(memberByIdSql(posState().Hyxx_SQL, memberId), CDS_hy)) return;
    if (!CDS_hy.active() || CDS_hy.isEmpty()) return;
    // A member without a discount value gets 1.0, which changes no price.
    const double dzl = CDS_hy.valueIfAny(QStringLiteral("dzl")).isNull()
        ? 1.0
        : CDS_hy.valueIfAny(QStringLiteral("dzl")).toDouble();
    member.id = text(CDS_hy, "M_ID");
    member.name = text(CDS_hy, "M_Name");
    member.tel = text(CDS_hy, "M_Tel");
    member.type = text(CDS_hy, "M_Type");
    // member holds texts ready to show, such as 0.9折, while the fields set further down keep type,
    // discount and money for calculation.
    member.discountText = fmt::general(dzl) + QStringLiteral("折");
    member.points = fmt::fixed(CDS_hy.valueIfAny(QStringLiteral("M_Integral")).toDouble(), 0);
    member.money = fmt::fixed2(CDS_hy.valueIfAny(QStringLiteral("M_Money")).toDouble());
    member.consume = fmt::fixed2(CDS_hy.valueIfAny(QStringLiteral("M_Consume")).toDouble());
    lxdh = member.tel;
    hylx = member.type;
    hyzk = dzl;
    knje = money(CDS_hy, "M_Money");
    jfje = money(CDS_hy, "M_T_Jf");
    hyjf = money(CDS_hy, "M_Integral");
    zdsj = CDS_hy.valueIfAny(QStringLiteral("zdsj")).toBool();
    // Has to come last: each line's price query reads the member id, hylx and hyzk set above.
    repriceLines();
}

void CheckoutSale::ClearMember()
{
    member = MemberOnSale{};
    lxdh.clear();
    hylx.clear();
    // 1 and not 0, since this is the discount the price query will carry for a buyer without
    // membership. With member.id blank as well, repriceLines() brings the lines back to ordinary
    // prices.
    hyzk = 1;
    knje = jfje = hyjf = Currency();
    zdsj = false;
    repriceLines();
}

void CheckoutSale::clearLines()
{
    // Creating the data set afresh from its field list also empties it. The identifiers and the
    // flag below belong to the sale just dropped and must not pass to the next one.
    createFrom(CDS_Ls, lineFields());
    Temp_id.clear();
    POS_Key.clear();
    saveOutcomeUnknown = false;
}

void CheckoutSale::NextSheet()
{
    // Lines go first: ClearMember() ends in repriceLines(), which returns at once on an empty sale
    // and so asks no prices for lines about to vanish.
    clearLines();
    ClearMember();
    payments.clear();
}

}   // namespace qm::pos
