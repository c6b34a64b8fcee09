/*
 * Builds the packets, checks and SQL texts behind supplier price protection, without opening a
 * window or running a statement. Units come in through mergeUnit, one line per serial, and
 * wherever dj1 is written to a line, ce = dj − dj1 is written with it, for totalDifference to add
 * up. On saving, checkEntry has to pass before buildHead makes the one-row head that goes out with
 * the lines. The statement builders return text for the caller to run, and chooseSerial judges the
 * answer to the two serial statements. No state is kept between calls; the data lives in the sets
 * handed in.
 */
#include "backoffice/reports/PriceProtection.h"
#include "backoffice/inventory/StockQueries.h"
#include "platform/encoding/Gbk.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::reports::priceprotection {

// The header's extern declarations give these constants external linkage; a plain const at
// namespace scope would stay private to this translation unit and the forms could not link to it.
const QString kAdjustedRefused = QStringLiteral("调整后进价不能小于0，也不能大于原始进价！");
const QString kDiscountQuestion = QStringLiteral("应付金额大于实付金额，差额将做为优惠处理，是否继续保存?");
const QString kClosingQuestion = QStringLiteral("有商品正在价保是否确认要退出?");
const QString kSerialMissing = QStringLiteral("要查询的序列号不存在，请确认供货商和序列号是否正确！");
const QString kSerialAmbiguous = QStringLiteral("有多个序列号包含该内容，请输入完整的序列号！");
const QString kSerialTwice = QStringLiteral("该序列号已经存在，请重新输入！");

namespace {

// The packets' text widths in bytes of the system's code page.
constexpr int kGoodsId = 20, kGoodsName = 50, kColour = 20, kRemark = 200, kSerial = 50;

// Widths count GBK bytes, not QChars: a Chinese character takes two, so a 20-byte field holds 10
// of them or 20 ASCII letters.
QString cut(const QString& text, int bytes) { return gbk::leftBytes(text, bytes); }

}   // namespace

// The picker and the entry form both build their lines here, so mergeLines can read one set by
// field name and write the other. A new field must also be carried through mergeUnit and
// mergeLines.
void createLines(DataSet& lines)
{
    lines.close();
    lines.clearFieldDefs();
    lines.addFieldDef(QStringLiteral("spid"), FieldType::String, kGoodsId);
    lines.addFieldDef(QStringLiteral("spmc"), FieldType::String, kGoodsName);
    lines.addFieldDef(QStringLiteral("ys"), FieldType::String, kColour);
    lines.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    lines.addFieldDef(QStringLiteral("dj1"), FieldType::Currency);
    lines.addFieldDef(QStringLiteral("ce"), FieldType::Currency);
    lines.addFieldDef(QStringLiteral("bz"), FieldType::String, kRemark);
    lines.addFieldDef(QStringLiteral("ch"), FieldType::String, kSerial);
    lines.addFieldDef(QStringLiteral("Auto_ID"), FieldType::Integer);
    lines.createDataSet();
}

// There is no ce and no remark here: the dialog takes one remark for all units, and the difference
// is worked out when a unit becomes a line.
void createUnits(DataSet& units)
{
    units.close();
    units.clearFieldDefs();
    units.addFieldDef(QStringLiteral("zt"), FieldType::Boolean);
    units.addFieldDef(QStringLiteral("rq"), FieldType::String, 20);
    units.addFieldDef(QStringLiteral("ch"), FieldType::String, kSerial);
    units.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    units.addFieldDef(QStringLiteral("dj1"), FieldType::Currency);
    units.addFieldDef(QStringLiteral("ys"), FieldType::String, kColour);
    units.addFieldDef(QStringLiteral("Auto_ID"), FieldType::Integer);
    units.createDataSet();
}

void mergeUnit(DataSet& lines, const Unit& u)
{
    // The key is cut before the search because the stored serial was cut too; the full text of an
    // overlong serial would miss its line and append a second one.
    const QString serial = cut(u.serial, kSerial);
    if (lines.locate(QStringLiteral("ch"), serial)) {
        lines.edit();
        lines.setValue(QStringLiteral("dj1"), u.adjusted);
        // The difference uses the line's own dj, not u.price, since the line keeps its first
        // price: dj 100 and a new adjusted price of 85 give ce 15.
        lines.setValue(QStringLiteral("ce"), lines.value(QStringLiteral("dj")).toCurrency() - u.adjusted);
        lines.setValue(QStringLiteral("bz"), cut(u.remark, kRemark));
        lines.post();
        return;
    }
    lines.append();
    lines.setValue(QStringLiteral("spid"), cut(u.goodsId, kGoodsId));
    lines.setValue(QStringLiteral("spmc"), cut(u.goodsName, kGoodsName));
    lines.setValue(QStringLiteral("ys"), cut(u.colour, kColour));
    lines.setValue(QStringLiteral("dj"), u.price);
    lines.setValue(QStringLiteral("dj1"), u.adjusted);
    lines.setValue(QStringLiteral("ce"), u.price - u.adjusted);
    lines.setValue(QStringLiteral("bz"), cut(u.remark, kRemark));
    lines.setValue(QStringLiteral("ch"), serial);
    lines.setValue(QStringLiteral("Auto_ID"), u.purchaseRow);
    lines.post();
}

void mergeLines(DataSet& lines, const DataSet& from)
{
    const auto at = [&from](int r, const char* f) { return from.valueAt(r, from.fieldIndex(QString::fromLatin1(f))); };
    // An inactive source is passed over. Values are read by field name, but the braces fill Unit
    // by position, so their order must match the struct.
    for (int r = 0; from.active() && r < from.recordCount(); ++r)
        mergeUnit(lines,
                  {at(r, "spid").toString(), at(r, "spmc").toString(), at(r, "ys").toString(), at(r, "ch").toString(),
                   at(r, "dj").toCurrency(), at(r, "dj1").toCurrency(), at(r, "bz").toString(),
                   at(r, "Auto_ID").toInt()});
}

// Both ends are accepted, so a line may carry a ce of 0, and ce = dj − dj1 cannot be negative for
// an accepted price.
bool adjustedAccepted(Currency price, Currency adjusted) { return adjusted >= Currency() && adjusted <= price; }

// Works on the current record, so the caller positions the set and tests the range first. dj1 and
// ce are posted together so that they cannot disagree.
void setAdjusted(DataSet& lines, Currency adjusted)
{
    lines.edit();
    lines.setValue(QStringLiteral("dj1"), adjusted);
    lines.setValue(QStringLiteral("ce"), lines.value(QStringLiteral("dj")).toCurrency() - adjusted);
    lines.post();
}

// Reads by row index and leaves the current record where it is. An inactive set totals zero; lines
// with ce 10, 0 and 5 give 15.
Currency totalDifference(const DataSet& lines)
{
    Currency total;
    if (!lines.active()) return total;
    const int ce = lines.fieldIndex(QStringLiteral("ce"));
    for (int r = 0; r < lines.recordCount(); ++r) total += lines.valueAt(r, ce).toCurrency();
    return total;
}

// Stops at the first failure, so the operator gets one message at a time. Paid may lie anywhere
// from 0 to due, both included; less than due passes here and is asked about by the form.
std::optional<Problem> checkEntry(const Entry& e)
{
    if (e.supplierId.isEmpty()) return Problem{QStringLiteral("请选择供货商！"), Field::Supplier};
    if (e.employee.isEmpty()) return Problem{QStringLiteral("请选择经办人！"), Field::Employee};
    if (e.cash && e.account.isEmpty()) return Problem{QStringLiteral("请选择付款方式！"), Field::Account};
    if (e.lines == 0) return Problem{QStringLiteral("请选择要价保的商品！"), Field::Lines};
    if (e.paid > e.due) return Problem{QStringLiteral("实付金额不能大于应付金额！"), Field::Paid};
    if (e.paid < Currency()) return Problem{QStringLiteral("实付金额不能小于0！"), Field::Paid};
    return std::nullopt;
}

// Can be called again on the same set, since it closes it and clears the definitions first. save
// relies on this: it builds once with an empty key and once with the real one.
void buildHead(DataSet& head, const Entry& e, const QString& remark, const QString& operatorName,
               const QString& saveKey)
{
    head.close();
    head.clearFieldDefs();
    head.addFieldDef(QStringLiteral("Ghs_id"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("Ghs_Name"), FieldType::String, 50);
    head.addFieldDef(QStringLiteral("yfje"), FieldType::Currency);
    head.addFieldDef(QStringLiteral("sfje"), FieldType::Currency);
    head.addFieldDef(QStringLiteral("fkzt"), FieldType::Integer);
    head.addFieldDef(QStringLiteral("fkfs"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("bz"), FieldType::String, 100);
    head.addFieldDef(QStringLiteral("ygmc"), FieldType::String, 50);
    head.addFieldDef(QStringLiteral("U_Name"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("Save_Key"), FieldType::String, 50);
    head.createDataSet();
    head.append();
    head.setValue(QStringLiteral("Ghs_id"), cut(e.supplierId, 20));
    head.setValue(QStringLiteral("Ghs_Name"), cut(e.supplierName, 50));
    head.setValue(QStringLiteral("yfje"), e.due);
    head.setValue(QStringLiteral("sfje"), e.paid);
    head.setValue(QStringLiteral("fkzt"), e.cash ? 1 : 2);
    head.setValue(QStringLiteral("fkfs"), cut(e.account, 20));
    head.setValue(QStringLiteral("bz"), cut(remark, 100));
    head.setValue(QStringLiteral("ygmc"), cut(e.employee, 50));
    head.setValue(QStringLiteral("U_Name"), cut(operatorName, 20));
    head.setValue(QStringLiteral("Save_Key"), saveKey);
    head.post();
}

QString supplierSql(const QString& supplierId)
{
    const QString which = supplierId.isEmpty() ? QStringLiteral("mr = 1")
                                               : QStringLiteral("Provide_id = ") + sql::quote(supplierId);
    return QStringLiteral("select Provide_id, Provide_Name, Provide_Linkman, Provide_Tel from ProvideBasic where ")
        + which;
}

// The inner join drops goods with no matching receipt from this supplier, and the grouping gives
// one row per goods however often it was bought. The class is a left join, so goods without one
// still appear.
QString goodsSql(const QString& supplierId, const QString& search)
{
    QString sql =
        QStringLiteral(
            "select PartBasic.P_ID, P_Name, P_NameShort, P_Unit, P_Type, P_Address, P_Pz, P_Gn, P_PurchasePrice1,"
            " P_PurchasePrice2, P_PurchasePrice3, P_Specifications, Part_Class.NoteName as cx, t.rq from PartBasic"
            " inner join (select P_ID, max(Date_Time) as rq from StockChange where Zt = 2 and DW_ID = %1"
            " group by P_ID) t on t.P_ID = PartBasic.P_ID"
            " left join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications"
            " where PartBasic.P_StopUse = 0")
            .arg(sql::quote(supplierId));
    if (!search.trimmed().isEmpty())
        sql += inventory::textRule(search,
                                   {QStringLiteral("PartBasic.P_ID"), QStringLiteral("PartBasic.P_Name"),
                                    QStringLiteral("PartBasic.P_NameShort"), QStringLiteral("PartBasic.P_tm"),
                                    QStringLiteral("PartBasic.P_tm1")});
    return sql;
}

namespace {

// A unit's price now: what its purchase line cost as booked (Cb), after the protections already
// booked on it (the newest one's adjusted price), which is what the server protects from.
const QString kProtectedPrice = QStringLiteral("ifnull((select g.dj1 from ghsjb g where g.Auto_ID = "
                                               "StockChange.Auto_ID order by g.id desc limit 1), StockChange.Cb)");

}   // namespace

// dj follows the unit's earlier protections: booked at 100 and lowered to 90 once, it starts from
// 90 here. All values go into one arg call, which replaces the markers in a single pass, so a
// percent sign inside an id is not taken for a marker.
QString unitsSql(const QString& supplierId, const QString& goodsId)
{
    return QStringLiteral(
               "select Auto_ID, Date_Time as rq, ys, ch, %3 as dj from StockChange where P_ID = %1 and Zt = 2"
               " and DW_ID = %2 and T_SL = 1 and ch <> '' order by Date_Time, Auto_ID")
        .arg(sql::quote(goodsId), sql::quote(supplierId), kProtectedPrice);
}

namespace {

// The common part of both serial lookups; rule is a finished condition with its values already
// quoted. It goes in through a single arg call as well, so %3 typed as a serial stays text.
QString serialUnits(const QString& supplierId, const QString& rule)
{
    return QStringLiteral(
               "select StockChange.Auto_ID, StockChange.P_ID, P_Name, StockChange.ys, StockChange.ch, %3 as Dj"
               " from StockChange inner join PartBasic on PartBasic.P_ID = StockChange.P_ID"
               " where StockChange.Zt = 2 and StockChange.T_SL = 1 and StockChange.DW_ID = %1 and %2")
        .arg(sql::quote(supplierId), rule, kProtectedPrice);
}

}   // namespace

QString serialExactSql(const QString& supplierId, const QString& serial)
{
    return serialUnits(supplierId,
                       QStringLiteral("StockChange.ch = %1 and StockChange.ch <> ''").arg(sql::quote(serial)));
}

QString serialContainsSql(const QString& supplierId, const QString& text)
{
    return serialUnits(
        supplierId, QStringLiteral("StockChange.ch <> '' and charindex(%1, StockChange.ch) > 0").arg(sql::quote(text)));
}

// A single row is taken whatever its serial, which is how a fragment picks a unit. Among several,
// a row equal to the text wins: 123 against 1234 and 123 gives row 1, while 12 gives the ambiguous
// message. With no rows the exact step returns an empty text, because the wider search may still
// follow.
SerialFound chooseSerial(const DataSet& found, const QString& text, bool exact)
{
    const int rows = found.active() ? found.recordCount() : 0;
    if (rows == 0) return {std::nullopt, exact ? QString() : kSerialMissing};
    if (rows == 1) return {0, {}};
    const int ch = found.fieldIndex(QStringLiteral("ch"));
    for (int r = 0; r < rows; ++r)
        if (found.valueAt(r, ch).toString() == text) return {r, {}};
    return {std::nullopt, kSerialAmbiguous};
}

// A document's lines repeat its head columns, so grouping by those folds them into one row. rq is
// compared by its first ten characters, so both end days count in full.
QString historySql(const HistoryFilter& f)
{
    QString sql = QStringLiteral("select djid, rq, dw_id, dw_name, ygmc, yfje, sfje, fkfs, bz, u_name, zfzt,"
                                 " case when zfzt = 1 then '现金支付' else '存入预付款' end as zfbz from ghsjb"
                                 " where left(rq,10) >= %1 and left(rq,10) <= %2")
                      .arg(sql::quote(fmt::date(f.from)), sql::quote(fmt::date(f.to)));
    if (!f.supplier.trimmed().isEmpty()) sql += QStringLiteral(" and dw_name = %1").arg(sql::quote(f.supplier));
    if (!f.text.trimmed().isEmpty()) {
        const QString goods = inventory::textRule(
            f.text, {QStringLiteral("P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort")});
        // The 1 = 1 gives the goods rule a condition to follow on from. One matching line, by
        // serial or by goods, is enough to bring in its document.
        sql += QStringLiteral(" and (charindex(%1, ch) > 0 or p_id in (select P_ID from PartBasic where 1 = 1%2))")
                   .arg(sql::quote(f.text), goods);
    }
    return sql + QStringLiteral(" group by djid, rq, dw_id, dw_name, ygmc, yfje, sfje, fkfs, bz, u_name, zfzt");
}

// The left join keeps a line whose goods is not in PartBasic, with an empty name. ce is worked out
// from the two prices instead of being read.
QString historyLinesSql(const QString& number)
{
    return QStringLiteral("select ghsjb.p_id, P_Name as p_name, ghsjb.ys, ch, dj, dj1, dj - dj1 as ce, spbz from ghsjb"
                          " left join PartBasic on PartBasic.P_ID = ghsjb.p_id where djid = %1 order by ghsjb.id")
        .arg(sql::quote(number));
}

}   // namespace qm::reports::priceprotection
