/*
 * Turns goods a customer brings back into sale lines with negative quantities. The free functions
 * write the SQL that finds goods, sold serial units, past sales and the quantity those sales still
 * have open; ReturnList runs part of it and keeps the result in ClientDataSet1. Lines arrive one
 * at a time through Insert_Data or as a whole sale through takeSale, which needs CDS_DJ open on
 * the wanted sale. Both store the open quantity in ktsl, and changeLine holds later edits to it.
 * appendTo finally copies the list into the checkout's CDS_Ls, where the sign of the quantity is
 * turned.
 */
#include "pos/checkout/CounterReturn.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/data/PosState.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include "core/pricing/Pricing.h"
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qm::pos {

using sql::quote;

namespace {

// Slack for comparing quantities held as doubles: open quantities come from a division and a sum,
// so a remainder this small counts as nothing left.
constexpr double kEpsilon = 1e-9;

// The %1 takes the stock columns, which differ by query. Both halves of the union in
// returnGoodsSql are built from this one list, so their columns stay in the same order; a column
// added through %1 in one half must be added in the other.
const QString kGoodsColumns = QStringLiteral(
    "PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Specifications,%1,P_Brand,P_Address,P_RetailPrice,P_PurchasePrice1,"
    "P_PurchasePrice2,P_PurchasePrice3,P_tm,P_A_Unit,Unit_Connec,P_tm1,P_TradePrice1,P_TradePrice2,P_TradePrice3,"
    "P_Member_Price,kc_sp");

// A sale row's open quantity in the units it was sold in: T_SL counts stock units, and a line
// sold by the split unit moved Unit_SL stock units for its sl.
const QString kOpenSold = QStringLiteral("case when Unit_SL<>0 then T_SL*sl/Unit_SL else T_SL end");

const QString kNoLocalSale = QStringLiteral("本机没有该商品的可退销售记录，请联网后退货！");

QString text(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toString(); }
Currency money(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toCurrency(); }
double number(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toDouble(); }

// Four decimals, halves away from zero: 0.33333 becomes 0.3333 and 0.00005 becomes 0.0001. NaN and
// infinity pass through, so changeLine still has to test for them.
double toTenThousandths(double v) { return std::round(v * 10000.0) / 10000.0; }

void set(DataSet& ds, const char* field, const Value& v) { ds.setValue(QString::fromLatin1(field), v); }

}   // namespace

QString returnGoodsSql(const QString& warehouse, const QString& t, bool online)
{
    // One text is tried against six columns and any hit is enough. The joined tests stand in
    // parentheses because the stock conditions are added behind them with "and", which would
    // otherwise bind to the last test alone.
    QStringList any;
    for (const char* c : {"PartBasic.P_ID", "P_Name", "P_NameShort", "P_Type", "P_Brand", "P_tm"})
        any << containsRule(QString::fromLatin1(c), t);
    const QString condition = QStringLiteral(" where P_StopUse=0 and (") + any.join(QStringLiteral(" or "))
        + QLatin1Char(')');
    // Online, goods without a matching Part_Class row still appear, with cx null; offline the
    // inner join leaves them out.
    const QString category = online
        ? QStringLiteral(" left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num")
        : QStringLiteral(" inner join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num");
    // The first half also demands that Stock.P_ID is not null, so goods without a stock row drop
    // out under the left join as they do under the inner one.
    const QString stock = online ? QStringLiteral(" left join Stock on Stock.P_ID=PartBasic.P_ID and Stock.W_Name=")
                                 : QStringLiteral(" inner join Stock on Stock.P_ID=PartBasic.P_ID and Stock.W_Name=");
    // Goods kept in stock only with a stock row in the warehouse; the others whatever it is.
    return QStringLiteral("select ")
        + kGoodsColumns.arg(QStringLiteral("isnull(Stock.Part_SL,0) as Part_SL,isnull(Stock.Part_CB,0) as Part_CB,"
                                           "Part_Class.NoteName as cx"))
        + QStringLiteral(" from PartBasic") + stock + quote(warehouse) + category + condition
        + QStringLiteral(" and Kc_SP=0 and Stock.P_ID is not null union all select ")
        + kGoodsColumns.arg(QStringLiteral("0 as Part_SL,0 as Part_CB,Part_Class.NoteName as cx"))
        + QStringLiteral(" from PartBasic") + category + condition + QStringLiteral(" and Kc_SP=1");
}

// Finds sale rows of serial units that still have something open in this warehouse, newest first.
// The row's price, factor and sale number (as th_id) come along, so that the unit can go back at
// what it was sold for.
QString soldSerialSql(const QString& warehouse, const QString& t, SerialMatch match)
{
    const QString ch = QStringLiteral("ch");
    const QString rule = match == SerialMatch::Whole ? QStringLiteral("ch=") + quote(t)
        : match == SerialMatch::Tail                 ? endsWithRule(ch, t)
                                                     : containsRule(ch, t);
    return QStringLiteral("select ") + kGoodsColumns.arg(QStringLiteral("1 as Part_SL"))
        + QStringLiteral(",ch,ys,pz,dj,dzl,StockChange.id as th_id from PartBasic,StockChange where W_Name=")
        + quote(warehouse) + QStringLiteral(" and PartBasic.P_ID=StockChange.P_ID and ch<>'' and zt=4 and t_sl>0 and ")
        + rule + QStringLiteral(" order by StockChange.Auto_ID desc");
}

bool findSoldSerial(const QString& warehouse, const QString& t, DataSet& unit)
{
    // A serial is typed whole or by the tail on its label far more often than by a middle
    // part: those two are index ranges, the middle part a walk of every open sale row.
    for (const SerialMatch m : {SerialMatch::Whole, SerialMatch::Tail, SerialMatch::Contains}) {
        // False means that a query failed. Finding nothing is still true with an empty unit, so
        // callers must test both. The first rule with a hit ends the search: a whole match hides
        // tail matches of the same text.
        if (!Select_SQL(soldSerialSql(warehouse, t, m), unit)) return false;
        if (!unit.isEmpty()) return true;
    }
    return true;
}

QString soldUnitsSql(const QString& goodsId)
{
    return QStringLiteral("select ch,ys,pz,dj,dzl,id as th_id from StockChange where p_id=") + quote(goodsId)
        + QStringLiteral(" and ch<>'' and zt=4 and t_sl>0 order by Auto_ID desc");
}

QString returnSalesSql(const QString& t)
{
    return QStringLiteral(
               "select id,Date_Time,C_id,C_Name,W_Name,YS_je,SS_je,YH_je,Personnel_Name,bz,Dj_zt,FK_Xj,FK_Czk,"
               "FK_Xyk,FK_Djq,fk_jf from PJ_CK where Dj_zt=1 and ")
        + containsRule(QStringLiteral("id"), t) + QStringLiteral(" and left(id,2)='LS' order by Date_Time desc");
}

// Lines of one sale that still have an open quantity. The stock on hand is read from the warehouse
// the sale was made in; goods not kept in stock have no Stock join and report 0. Example for ktsl:
// 2 boxes sold as 24 stock units with 12 still open give 12*2/24 = 1 box.
QString openSaleLinesSql(const QString& n)
{
    const QString columns = QStringLiteral("StockChange.p_id,p_name,%1,dj,") + kOpenSold
        + QStringLiteral(" as ktsl,dzl,%2,dw_id,ch,pz,ys,P_RetailPrice,P_Member_Price,StockChange.id as th_id,kc_sp");
    const QString open = QStringLiteral(" and StockChange.id=") + quote(n) + QStringLiteral(" and zt=4 and T_SL>0");
    return QStringLiteral("select ") + columns.arg(QStringLiteral("T_P_Unit"), QStringLiteral("Part_SL"))
        + QStringLiteral(" from StockChange,PartBasic,Stock where StockChange.p_id=PartBasic.p_id and "
                         "StockChange.p_id=Stock.p_id and Stock.w_name=StockChange.w_name")
        + open + QStringLiteral(" and Kc_SP=0 union all select ")
        + columns.arg(QStringLiteral("P_Unit as T_P_Unit"), QStringLiteral("0 as Part_SL"))
        + QStringLiteral(" from StockChange,PartBasic where StockChange.p_id=PartBasic.p_id") + open
        + QStringLiteral(" and Kc_SP=1");
}

QString openGoodsSql(const QString& goodsId, const QString& warehouse)
{
    // Fully returned rows are counted too, since T_SL is not tested here. So n = 0 means no such
    // sale row at all, while n > 0 with ktsl 0 means everything has been taken back; openForGoods
    // needs that difference for its message. Without rows the sum is null.
    return QStringLiteral("select count(*) as n,sum(") + kOpenSold
        + QStringLiteral(") as ktsl from StockChange where zt=4 and P_ID=") + quote(goodsId)
        + QStringLiteral(" and W_Name=") + quote(warehouse)
        + QStringLiteral(" and (ch is null or ch='') and Ztsm='POS销售'");
}

Currency returnAmount(Currency dj, double dzl, double sl)
{
    // lineAmount takes the quantity before the factor, the reverse of this function's own order.
    // When it yields no amount, the result is a default Currency.
    return pricing::lineAmount(dj, sl, dzl).value_or(Currency());
}

// The window's list, then the sale a line takes back and what that sale still has open; goods
// not kept in stock (kc_sp) move no stock when the offline save books the return.
const std::vector<FieldSpec>& returnListFields()
{
    static const std::vector<FieldSpec> f = {
        {"spid", FieldType::String, 50},
        {"spmc", FieldType::String, 100},
        {"dw", FieldType::String, 20},
        {"dj", FieldType::Currency, 0},
        {"sl", FieldType::Float, 0},
        {"dzl", FieldType::Float, 0},
        {"zje", FieldType::Currency, 0},
        {"kcsl", FieldType::Float, 0},
        {"hykh", FieldType::String, 50},
        {"ch", FieldType::String, 50},
        {"ys", FieldType::String, 20},
        {"pz", FieldType::String, 100},
        {"sptj", FieldType::Boolean, 0},
        {"P_RetailPrice", FieldType::Currency, 0},
        {"P_Member_Price", FieldType::Currency, 0},
        {"th_id", FieldType::String, 50},
        {"ktsl", FieldType::Float, 0},
        {"kc_sp", FieldType::Integer, 0},
    };
    return f;
}

ReturnList::ReturnList() { createFrom(ClientDataSet1, returnListFields()); }

void ReturnList::clear() { ClientDataSet1.emptyDataSet(); }

// Reads by row number, so the current record stays where it is. Letter case is ignored. An empty
// ch would match any line without a serial, which is why Insert_Data asks only for a non-empty
// one.
bool ReturnList::hasSerial(const QString& ch) const
{
    const int f = ClientDataSet1.fieldIndex(QStringLiteral("ch"));
    for (int row = 0; row < ClientDataSet1.recordCount(); ++row)
        if (ClientDataSet1.valueAt(row, f).toString().compare(ch, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// What the counter's open sales of plain goods in the warehouse still hold; none (told) when
// nothing is left to take back.
std::optional<double> ReturnList::openForGoods(const QString& goodsId, const QString& goodsName)
{
    DataSet open;
    if (!Select_SQL(openGoodsSql(goodsId, warehouse), open)) return std::nullopt;
    const double ktsl = open.isEmpty() ? 0 : number(open, "ktsl");
    if (ktsl > kEpsilon) return ktsl;
    // Offline, no sale row in the local file does not prove that the goods were never sold, so the
    // cashier is sent online instead of being told that 0 can be returned.
    if (offline() && (open.isEmpty() || number(open, "n") < 1)) ui::info(kNoLocalSale);
    else ui::info(QStringLiteral("[%1]退货数量大于可退数量（0）").arg(goodsName));
    return std::nullopt;
}

// Adds one line. With a unit, price, factor and th_id come from the sale that sold it. Without
// one, the open quantity is a total over possibly many sales, so th_id stays empty and the line
// starts at the present retail price with factor 1. Every refusal comes before the append, so the
// list is then unchanged.
bool ReturnList::Insert_Data(const DataSet& goods, const std::optional<SoldUnit>& unit)
{
    if (unit && !unit->ch.isEmpty() && hasSerial(unit->ch)) {
        ui::info(QStringLiteral("序列号：[") + unit->ch + QStringLiteral("]已经添加过了，不能重复添加！"));
        return false;
    }
    ui::BusyCursor busy;
    const QString goodsId = text(goods, "P_ID"), name = text(goods, "P_Name");
    double ktsl = 1;
    if (unit) {
        ktsl = unit->ktsl;
    } else {
        const std::optional<double> open = openForGoods(goodsId, name);
        if (!open) return false;
        ktsl = *open;
    }
    DataSet& ds = ClientDataSet1;
    ds.append();
    set(ds, "spid", goodsId);
    set(ds, "spmc", name);
    set(ds, "dw", text(goods, "P_Unit"));
    // A new line starts at one piece, or at less when less is open: 3 open gives 1, 0.5 open gives
    // 0.5. It therefore never starts above its own limit.
    const double sl = std::min(1.0, ktsl);
    if (unit) {
        set(ds, "dj", unit->dj);
        set(ds, "dzl", unit->dzl);
        set(ds, "zje", returnAmount(unit->dj, unit->dzl, sl));
        set(ds, "kcsl", 1.0);
        set(ds, "th_id", unit->th_id);
    } else {
        const Currency retail = money(goods, "P_RetailPrice");
        set(ds, "dj", retail);
        set(ds, "dzl", 1.0);
        set(ds, "zje", returnAmount(retail, 1, sl));
        set(ds, "kcsl", number(goods, "Part_SL"));
        set(ds, "th_id", QString());
    }
    set(ds, "P_RetailPrice", money(goods, "P_RetailPrice"));
    set(ds, "P_Member_Price", money(goods, "P_Member_Price"));
    set(ds, "sl", sl);
    set(ds, "ktsl", ktsl);
    set(ds, "ch", unit ? unit->ch : QString());
    set(ds, "ys", unit ? unit->ys : QString());
    set(ds, "pz", unit ? unit->pz : QString());
    set(ds, "hykh", QString());
    set(ds, "sptj", false);
    set(ds, "kc_sp", int(goods.valueIfAny(QStringLiteral("kc_sp")).toInt()));
    ds.post();
    return true;
}

// Replaces the whole list with the open lines of the current sale in CDS_DJ. The old list is
// emptied only after the query has succeeded and returned lines, so a failure or a fully returned
// sale leaves it as it was.
bool ReturnList::takeSale()
{
    if (!CDS_DJ.active() || CDS_DJ.isEmpty()) return false;
    ui::BusyCursor busy;
    DataSet lines;
    if (!Select_SQL(openSaleLinesSql(text(CDS_DJ, "id")), lines)) return false;
    if (lines.isEmpty()) {
        ui::info(QStringLiteral("该单据的商品已经全部退货！"));
        return false;
    }
    DataSet& ds = ClientDataSet1;
    ds.emptyDataSet();
    {
        ControlsDisabled quiet(ds);
        for (lines.first(); !lines.eof(); lines.next()) {
            // The same rounded value goes into both sl and ktsl: the line starts at its full open
            // quantity, and changeLine accepts that quantity again unchanged.
            const double ktsl = toTenThousandths(number(lines, "ktsl"));
            const Currency dj = money(lines, "dj");
            const double dzl = number(lines, "dzl");
            ds.append();
            set(ds, "spid", text(lines, "p_id"));
            set(ds, "spmc", text(lines, "p_name"));
            set(ds, "dw", text(lines, "T_P_Unit"));
            set(ds, "dj", dj);
            set(ds, "sl", ktsl);
            set(ds, "dzl", dzl);
            set(ds, "zje", returnAmount(dj, dzl, ktsl));
            set(ds, "kcsl", number(lines, "Part_SL"));
            set(ds, "hykh", text(lines, "dw_id"));
            set(ds, "ch", text(lines, "ch"));
            set(ds, "pz", text(lines, "pz"));
            set(ds, "ys", text(lines, "ys"));
            set(ds, "sptj", false);
            set(ds, "P_RetailPrice", money(lines, "P_RetailPrice"));
            set(ds, "P_Member_Price", money(lines, "P_Member_Price"));
            set(ds, "th_id", text(lines, "th_id"));
            set(ds, "ktsl", ktsl);
            set(ds, "kc_sp", int(lines.valueIfAny(QStringLiteral("kc_sp")).toInt()));
            ds.post();
        }
    }
    ds.first();
    return true;
}

// Changes the current line, or nothing at all: every test runs before the edit begins. A quantity
// of 0 is accepted.
bool ReturnList::changeLine(Currency dj, double dzl, double sl)
{
    DataSet& ds = ClientDataSet1;
    if (ds.isEmpty()) return false;
    // Rounded before the tests, so the limit is checked on the value that will be stored. With
    // ktsl 2, an entry of 2.00004 becomes 2 and passes, while 2.0001 is refused.
    const double quantity = toTenThousandths(sl);
    if (!std::isfinite(quantity) || quantity < 0 || !std::isfinite(dzl)) return false;
    if (quantity > number(ds, "ktsl") + kEpsilon) {
        ui::info(QStringLiteral("退货数量不能大于可退数量！"));
        return false;
    }
    const Currency price = Currency::fromDouble(dj.toDouble());
    // The amount below is worked out from the rounded factor and quantity, so it agrees with the
    // fields stored beside it.
    const double factor = toTenThousandths(dzl);
    ds.edit();
    set(ds, "dj", price);
    set(ds, "dzl", factor);
    set(ds, "sl", quantity);
    set(ds, "zje", returnAmount(price, factor, quantity));
    ds.post();
    return true;
}

// Takes the first row, not the current one. Lines from takeSale carry the sale's dw_id here; lines
// from Insert_Data carry an empty text, so an empty answer does not mean an empty list.
QString ReturnList::firstMember() const
{
    return ClientDataSet1.isEmpty()
        ? QString()
        : ClientDataSet1.valueAt(0, ClientDataSet1.fieldIndex(QStringLiteral("hykh"))).toString();
}

// Adds the lines behind whatever CDS_Ls already holds and leaves this list untouched. Quantities
// change sign on the way: 2 returned becomes sl -2, while prices and factor stay as they are.
void ReturnList::appendTo(DataSet& CDS_Ls) const
{
    const DataSet& ds = ClientDataSet1;
    auto at = [&](int row, const char* f) { return ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(f))); };
    for (int row = 0; row < ds.recordCount(); ++row) {
        const Currency dj = at(row, "dj").toCurrency();
        const double dzl = at(row, "dzl").toDouble();
        CDS_Ls.append();
        set(CDS_Ls, "P_id", at(row, "spid"));
        set(CDS_Ls, "p_name", at(row, "spmc"));
        set(CDS_Ls, "T_P_Unit", at(row, "dw"));
        set(CDS_Ls, "Part_SL", at(row, "kcsl").toDouble());
        set(CDS_Ls, "sl", -at(row, "sl").toDouble());
        set(CDS_Ls, "ch", at(row, "ch"));
        set(CDS_Ls, "ys", at(row, "ys"));
        set(CDS_Ls, "pz", at(row, "pz"));
        set(CDS_Ls, "bz", kModeReturn);
        set(CDS_Ls, "spbz", QString());
        set(CDS_Ls, "sptj", false);
        set(CDS_Ls, "P_RetailPrice", at(row, "P_RetailPrice").toCurrency());
        set(CDS_Ls, "P_Member_Price", at(row, "P_Member_Price").toCurrency());
        set(CDS_Ls, "th_id", at(row, "th_id"));
        set(CDS_Ls, "kc_sp", int(at(row, "kc_sp").toInt()));
        // Must come after sl is set: the call is handed no quantity, so the line amount depends on
        // the one already in the record.
        setLinePrice(CDS_Ls, dj, dzl);   // zhj = dj × DZL, zje the line amount
        CDS_Ls.post();
    }
}

}   // namespace qm::pos
