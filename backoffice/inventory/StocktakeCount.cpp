/*
 * Builds the SQL of a stocktake, turns its results into an in-memory count list, keeps a row's
 * difference in step with its count and packs the list for the server. A list starts in
 * fillNewStocktake or loadOpenStocktake, which both end in fill; countCurrent then changes single
 * rows, copyRows derives the uncounted and the difference list, and saveOpenStocktake or
 * postStocktake sends the result. The field zt carries the state between these steps: it is false
 * until a row is counted, and copyRows, the row colour and the post choose by it.
 */
#include "backoffice/inventory/StocktakeCount.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <cmath>

namespace qm::inventory {

namespace {

// Every inbound kind leaves stock that can be counted: a bundled product (13) or goods come
// back from a customer (5, 16) as well as a purchase or a transfer.
const char* const kInboundKinds = "1, 2, 5, 8, 10, 12, 13, 16";

// The class is compared whole, so goods filed under a subclass of the chosen one are not found.
// The result begins with " and " and therefore has to follow an existing condition.
QString categoryRule(const QString& category, const QString& column)
{
    if (category.isEmpty() || category == QStringLiteral("00000001")) return {};
    return QStringLiteral(" and %1 = %2").arg(column, sql::quote(category));
}

// The operator goes into the SQL unquoted, so it must be one of comparisons(); any other text
// drops the rule. With ">=", 5 and s.Part_SL the result is " and s.Part_SL >= 5.00".
QString numberRule(bool on, const QString& op, double n, const QString& column)
{
    if (!on || !comparisons().contains(op)) return {};
    return QStringLiteral(" and %1 %2 %3").arg(column, op, QString::number(n, 'f', 2));
}

// Works on the current row, which must already be in edit or append state and hold kcsl, dj and
// pdsl. With 10 in stock, 8 counted and a price of 2.5, yksl becomes -2 and ykje -5.
void setDifference(DataSet& list)
{
    const double yk = list.value(QStringLiteral("pdsl")).toDouble() - list.value(QStringLiteral("kcsl")).toDouble();
    list.setValue(QStringLiteral("yksl"), yk);
    list.setValue(QStringLiteral("ykje"), Currency::fromDouble(yk * list.value(QStringLiteral("dj")).toDouble()));
}

}   // namespace

// One list serves both ends: TF_PdNew fills its boxes from it and numberRule accepts nothing else,
// so an operator added here is offered and allowed at once.
const QStringList& comparisons()
{
    static const QStringList ops{QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                 QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<=")};
    return ops;
}

// Goods with serials come from the movements in StockChange, a row of quantity 1 for a unit; goods
// without come from the totals in Stock. Both selects return the same ten columns in the same
// order, because fill reads them by position.
QString newStocktakeSql(const NewStocktake& n)
{
    const QString w = sql::quote(n.warehouse);
    // The quantity and value rules have no part in this branch. The cost is Cb for kind 5 and Dj
    // for the other kinds.
    if (n.serials)
        return QStringLiteral(
                   "select k.P_ID, p.P_Name, p.P_Unit, 1 as Part_SL, case when k.Zt = 5 then k.Cb else k.Dj end "
                   "as Part_CB, c.NoteName, p.P_NameShort, p.P_Tm, p.P_Brand, k.ch from StockChange k "
                   "inner join PartBasic p on k.P_ID = p.P_ID inner join Part_Class c on c.Child_Num = "
                   "p.P_Specifications where k.W_Name = %1 and k.Zt in (%2) and isnull(k.ch, '') <> '' "
                   "and k.T_SL = 1%3 order by k.P_ID, k.ch")
            .arg(w, QString::fromLatin1(kInboundKinds), categoryRule(n.category, QStringLiteral("p.P_Specifications")));
    // The exists keeps goods that have at least one inbound movement without a serial in this
    // warehouse. The constant '' stands in the place of ch. All markers are filled by one arg
    // call, so a warehouse name that contains "%2" is not replaced a second time.
    return QStringLiteral(
               "select s.P_ID, p.P_Name, p.P_Unit, s.Part_SL, s.Part_CB, c.NoteName, p.P_NameShort, p.P_Tm, "
               "p.P_Brand, '' as ch from Stock s inner join PartBasic p on s.P_ID = p.P_ID inner join Part_Class c "
               "on c.Child_Num = p.P_Specifications where s.W_Name = %1 and exists (select 1 from StockChange k "
               "where k.P_ID = s.P_ID and k.W_Name = s.W_Name and isnull(k.ch, '') = '' and k.Zt in (%2))%3%4%5 "
               "order by s.P_ID")
        .arg(w, QString::fromLatin1(kInboundKinds), categoryRule(n.category, QStringLiteral("p.P_Specifications")),
             numberRule(n.quantityRule, n.quantityOp, n.quantity, QStringLiteral("s.Part_SL")),
             numberRule(n.valueRule, n.valueOp, n.value, QStringLiteral("s.Part_CB")));
}

// The uncounted and the difference list are made with this same layout, which is what lets
// copyRows copy by field index.
void createCountList(DataSet& list) { docs::createLines(list, docs::PacketLayout::StocktakeList); }

namespace {

// Result columns: P_ID, P_Name, P_Unit, Part_SL, Part_CB, NoteName, P_NameShort, P_Tm, P_Brand,
// ch, then (reopened) pd_sl, zt.
void fill(DataSet& list, DataSet& found, bool reopened, bool countStartsAtRecord)
{
    createCountList(list);
    // Keeps an attached grid from following each appended row; enableControls at the end lets it
    // catch up once.
    list.disableControls();
    for (found.first(); !found.eof(); found.next()) {
        list.append();
        list.setValue(QStringLiteral("spid"), found.field(0).asString());
        list.setValue(QStringLiteral("spmc"), found.field(1).asString());
        list.setValue(QStringLiteral("dw"), found.field(2).asString());
        list.setValue(QStringLiteral("kcsl"), found.field(3).asFloat());
        list.setValue(QStringLiteral("dj"), found.field(4).asCurrency());
        list.setValue(QStringLiteral("lx"), found.field(5).asString());
        // Stored in upper case because rowMatches raises only the search text and compares it with
        // this field as it stands.
        list.setValue(QStringLiteral("jm"), found.field(6).asString().toUpper());
        list.setValue(QStringLiteral("tm"), found.field(7).asString());
        list.setValue(QStringLiteral("ggxh"), found.field(8).asString());
        // Without the trim a serial of blanks would count as a serial, and countCurrent would then
        // refuse quantities other than 0 and 1.
        list.setValue(QStringLiteral("ch"), found.field(9).asString().trimmed());
        // A reopened row keeps its stored count and mark. A new row is uncounted whatever its
        // starting count: with 10 in stock it begins at pdsl 10 and yksl 0, or at pdsl 0 and yksl
        // -10.
        if (reopened) {
            list.setValue(QStringLiteral("pdsl"), found.field(10).asFloat());
            list.setValue(QStringLiteral("zt"), found.field(11).asBoolean());
        } else {
            list.setValue(QStringLiteral("pdsl"), countStartsAtRecord ? found.field(3).asFloat() : 0.0);
            list.setValue(QStringLiteral("zt"), false);
        }
        setDifference(list);
        list.post();
    }
    list.first();
    list.enableControls();
}

}   // namespace

bool fillNewStocktake(DataSet& list, const NewStocktake& n)
{
    DataSet found;
    // Emptied before the query runs, so a failure does not leave the goods of the previous
    // stocktake in the list.
    createCountList(list);
    if (!Select_SQL(newStocktakeSql(n), found)) return false;
    fill(list, found, false, n.countStartsAtRecord);
    return true;
}

bool loadOpenStocktake(DataSet& list, const QString& number)
{
    DataSet found;
    createCountList(list);
    // PDZT = 0 limits this to open lines. The left join keeps a line whose class no longer exists;
    // its type is then empty.
    if (!Select_SQL(QStringLiteral("select d.P_ID, p.P_Name, p.P_Unit, d.Part_SL, d.Part_CB, isnull(c.NoteName, ''), "
                                   "p.P_NameShort, p.P_Tm, p.P_Brand, isnull(d.ch, ''), d.PD_SL, d.zt from StockPD d "
                                   "inner join PartBasic p on d.P_ID = p.P_ID left join Part_Class c on c.Child_Num = "
                                   "p.P_Specifications where d.PD_ID = %1 and d.PDZT = 0 order by d.id")
                        .arg(sql::quote(number)),
                    found))
        return false;
    fill(list, found, true, false);
    return true;
}

// The search is case-sensitive except for the short code: "ab" finds the short code "XABY" but not
// the model "AB-1".
bool rowMatches(const DataSet& list, int row, const QString& text)
{
    if (text.isEmpty()) return true;
    for (const char* f : {"spid", "spmc", "tm", "ch", "ggxh"})
        if (list.valueAt(row, list.fieldIndex(QString::fromLatin1(f))).toString().contains(text)) return true;
    return list.valueAt(row, list.fieldIndex(QStringLiteral("jm"))).toString().contains(text.toUpper());
}

bool countCurrent(DataSet& list, double quantity)
{
    if (list.isEmpty()) return false;
    // An empty ch means goods without serials, which take any quantity, fractions included.
    if (!list.value(QStringLiteral("ch")).toString().isEmpty() && quantity != 0 && quantity != 1) {
        ui::messageBox(QStringLiteral("序列号商品的盘点数量只能为0或1！"), ui::kCaptionInfo);
        return false;
    }
    list.edit();
    list.setValue(QStringLiteral("pdsl"), quantity);
    // Must come after the new pdsl and before the post, since the difference is worked out from
    // the row being edited.
    setDifference(list);
    // Set even when the count equals the stock, so a checked row without a difference also counts
    // as done.
    list.setValue(QStringLiteral("zt"), true);
    list.post();
    return true;
}

// Reads by row number, so the current row of the source does not move. Rows already in the target
// are discarded first.
void copyRows(DataSet& from, DataSet& to, bool counted)
{
    createCountList(to);
    to.disableControls();
    for (int r = 0; r < from.recordCount(); ++r) {
        if (from.valueAt(r, from.fieldIndex(QStringLiteral("zt"))).toBool() != counted) continue;
        to.append();
        for (int f = 0; f < from.fieldCount(); ++f) to.field(f).setValue(from.valueAt(r, f));
        to.post();
    }
    to.first();
    to.enableControls();
}

QColor countRowColour(const DataSet& list, int row)
{
    // An invalid colour tells the caller to keep the grid's own; a row outside the list gets the
    // same answer.
    if (row < 0 || row >= list.recordCount()) return {};
    return list.valueAt(row, list.fieldIndex(QStringLiteral("zt"))).toBool() ? QColor() : QColor(Qt::blue);
}

QColor differenceRowColour(const DataSet& list, int row)
{
    if (row < 0 || row >= list.recordCount()) return {};
    const double yk = list.valueAt(row, list.fieldIndex(QStringLiteral("yksl"))).toDouble();
    return yk < 0 ? QColor(Qt::red) : yk > 0 ? QColor(Qt::blue) : QColor();
}

QColor countColumnColour() { return QColor(0xff, 0xf5, 0xc8); }

namespace {

// The warehouse rule is joined without a test, so it must hold a condition. The dates are compared
// as text on the first ten characters, which keeps rows from late on the last day inside the
// range.
QString listRules(const StocktakeFilter& f)
{
    QString rules = QStringLiteral(" and ") + f.warehouseRule;
    if (!f.operatorName.isEmpty()) rules += QStringLiteral(" and U_Name = ") + sql::quote(f.operatorName);
    if (f.dated)
        rules += QStringLiteral(" and left(Date_Time, 10) between %1 and %2").arg(sql::quote(f.from), sql::quote(f.to));
    return rules;
}

}   // namespace

// The lines of a stocktake are folded into one row; min picks a single value for the columns that
// are not grouped.
QString openStocktakesSql(const StocktakeFilter& f, const QString& chainId)
{
    return QStringLiteral("select PD_ID, min(Date_Time) as Date_Time, W_Name, min(U_Name) as U_Name, "
                          "min(Personnel_Name) as Personnel_Name from StockPD where PDZT = 0 and Chain_ID = %1%2 "
                          "group by PD_ID, W_Name order by PD_ID desc")
        .arg(sql::quote(chainId), listRules(f));
}

// The differences are computed in the select: 8 counted against 10 in stock at 2.5 gives yk_sl -2
// and yk_je -5.
QString historySql(const StocktakeFilter& f)
{
    return QStringLiteral("select id, W_Name, P_ID, P_Name, Part_SL, Part_CB, PD_SL, PDZT, P_Unit, P_Type, Date_Time, "
                          "U_Name, PD_ID, Personnel_Name, T_P_Unit, T_P_Tm, PD_SL - Part_SL as yk_sl, "
                          "(PD_SL - Part_SL) * Part_CB as yk_je, Part_SL * Part_CB as Part_zje from StockPD where "
                          "PDZT <> 0%1 order by Date_Time desc, PD_ID desc, id")
        .arg(listRules(f));
}

// The list is sent whole, counted or not, together with pdsl and zt, so an unfinished count can be
// taken up again.
bool saveOpenStocktake(DataSet& list, const StocktakeHeader& h)
{
    const PublicState& s = pub();
    DataSet head;
    docs::buildHeader(head, docs::PacketLayout::OpenStocktakeHeader,
                      {{QStringLiteral("w_name"), h.warehouse},
                       {QStringLiteral("Personnel_Name"), h.employee},
                       {QStringLiteral("U_name"), s.U_Name},
                       {QStringLiteral("Chain_ID"), s.Chain_ID},
                       {QStringLiteral("pd_id"), h.number},
                       {QStringLiteral("PDZT"), 0}});
    head.edit();
    // An open stocktake is sent with a null rq, whereas the post sends the date of the header.
    head.setValue(QStringLiteral("rq"), Value());
    head.post();
    return callServerChecked([&] {
        PublicState& p = pub();
        return p._Server->Update_Kcpd_Temp(p.Client_Database, p.Result_Str, rpc::Variant::packet(list.data()),
                                           rpc::Variant::packet(head.data()));
    });
}

bool postStocktake(DataSet& list, const StocktakeHeader& h, bool uncountedAsZero)
{
    const PublicState& s = pub();
    DataSet head, lines;
    docs::buildHeader(head, docs::PacketLayout::DocumentHeader,
                      {{QStringLiteral("rq"), h.date},
                       {QStringLiteral("ckmc"), h.warehouse},
                       {QStringLiteral("ygmc"), h.employee},
                       {QStringLiteral("bz"), QStringLiteral("库存盘点")},
                       {QStringLiteral("U_name"), s.U_Name},
                       {QStringLiteral("u_id"), s.Uses_ID},
                       {QStringLiteral("Chain_ID"), s.Chain_ID},
                       {QStringLiteral("old_id"), h.number}});
    docs::createLines(lines, docs::PacketLayout::StocktakeLines);
    const int zt = list.fieldIndex(QStringLiteral("zt"));
    for (int r = 0; r < list.recordCount(); ++r) {
        const bool counted = list.valueAt(r, zt).toBool();
        // Uncounted rows are left out of the packet unless the caller wants them corrected to
        // zero.
        if (!counted && !uncountedAsZero) continue;
        const auto v = [&](const char* f) { return list.valueAt(r, list.fieldIndex(QString::fromLatin1(f))); };
        lines.append();
        lines.setValue(QStringLiteral("P_ID"), v("spid"));
        lines.setValue(QStringLiteral("kcsl"), v("kcsl"));
        lines.setValue(QStringLiteral("dj"), v("dj"));
        // An uncounted row may still carry the stock quantity as its starting count, so its pdsl
        // cannot be used: a row with kcsl 10 and pdsl 10 that nobody counted is sent as 0.
        lines.setValue(QStringLiteral("pdsl"), counted ? v("pdsl") : Value(0.0));
        lines.setValue(QStringLiteral("ch"), v("ch"));
        lines.setValue(QStringLiteral("bz"), QString());
        lines.setValue(QStringLiteral("Kc_SP"), 0);
        lines.setValue(QStringLiteral("kccb"), v("dj"));
        lines.setValue(QStringLiteral("dw"), v("dw"));
        lines.setValue(QStringLiteral("ys"), QString());
        lines.setValue(QStringLiteral("dzl"), 1.0);
        lines.post();
    }
    return callServerChecked([&] {
        PublicState& p = pub();
        // The call needs this argument; nothing here reads it afterwards.
        QString djid;
        return p._Server->Save_KcPd(p.Client_Database, p.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                    rpc::Variant::packet(head.data()));
    });
}

}   // namespace qm::inventory
