/*
 * Saves a settled counter sale, either by sending it to the server or by booking it in the local
 * database. Both routes ask the minimum-price question, refuse a repeated serial, let adjustCash
 * turn the tendered cash into change, and give the sale a key if it has none. The online route
 * packs one head row, sends it with the line packet and lets saveUnderKey judge the answer. The
 * offline route runs bookOffline inside one transaction: its helpers throw on failure, and
 * saveOffline catches, rolls back and shows the message. Operator, chain and server come from
 * pub(), and the stock rule from posState().
 */
#include "pos/checkout/SaleSave.h"
#include "pos/checkout/SaleModel.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "core/docs/DocumentSaveKey.h"
#include "core/docs/SerialNumbers.h"
#include "core/net/U_Public.h"
#include "core/pricing/CounterSale.h"
#include "core/pricing/Points.h"
#include "core/pricing/StoredRules.h"
#include "core/sms/SmsService.h"
#include "core/ui/UiService.h"
#include "core/util/Calendar.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/system/Processes.h"
#include "platform/types/Format.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qm::pos {

namespace {

const QString kDuplicateSerial = QStringLiteral("下列序列号重复输入：");
const QString kSaveFailed = QStringLiteral("保存失败");

QString trimmed(const QString& s) { return s.trimmed(); }

// The local file's failures inside the save: thrown to the one place that rolls back and tells.
void check(const sql::Result& r)
{
    if (!r.ok) throw std::runtime_error(r.error.toStdString());
}

QString text(const DataSet& ds, int row, const char* field)
{
    return ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(field))).toString();
}
Value cell(const DataSet& ds, int row, const char* field)
{
    return ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(field)));
}

// A serial typed on two lines refuses the save before anything is sent or written.
bool serialsOnce(DataSet& lines)
{
    // The position is remembered because the scan for repeats works on the same data set the
    // screen uses; it is put back before any message appears. A position of 0 or below is not
    // restored.
    const int current = lines.recNo();
    const QString repeated = PD_Chcf(lines);
    if (current > 0) lines.setRecNo(current);
    if (repeated.isEmpty()) return true;
    showLocalError(kDuplicateSerial + repeated);
    return false;
}

// Expects t after adjustCash, so that xj is the cash to book and zl the change, and a sale whose
// POS_Key is already set. POS_LocalID stays empty here.
CounterHead headOf(const CheckoutSale& sale, const SaleParties& parties, const TJZ& t, const QString& rq)
{
    const PublicState& p = pub();
    CounterHead h;
    // Without a member the typed telephone stands in as the customer id. bookOffline differs: it
    // stores an empty C_id in that case and keeps the telephone in InvoiceNO alone.
    h.ghs_id = sale.memberAttached() ? sale.member.id : trimmed(parties.telephone);
    h.ghs_Name = parties.customerName;
    h.rq = rq;
    h.ckmc = sale.warehouse;
    h.ygmc = parties.employee;
    h.U_name = p.U_Name;
    h.u_id = p.Uses_ID;
    h.Chain_ID = p.Chain_ID;
    h.fkfs = t.Fkfs;
    h.xj = t.xj;
    h.czk = t.czk;
    h.xyk = t.xyk;
    h.djq = t.djq;
    h.jf = t.jf;
    h.yh = t.yhje;
    h.yfje = t.ysje;
    h.sfje = t.ssje;
    h.zl = t.zl;
    h.InvoiceNO = trimmed(parties.telephone);
    h.old_id = sale.Temp_id;
    h.zfb = t.zfb;
    h.wx = t.wx;
    h.qt1 = t.qt1;
    h.qt2 = t.qt2;
    h.ZfbWx_ID = t.bz;
    h.POS_Key = sale.POS_Key;
    return h;
}

// ---- offline -------------------------------------------------------------------------------

// Units sold per unit of stock: the split unit's count for a line sold by it, else 1.
double unitsPerStockUnit(sql::Database& db, const QString& goodsId, const QString& unit)
{
    const sql::Result r = db.query(QStringLiteral("select P_Unit, P_A_Unit, Unit_Connec from PartBasic where P_ID=:id"),
                                   {{QStringLiteral("id"), goodsId}});
    check(r);
    // Goods missing from PartBasic and lines without a unit count as sold in the stock unit, so
    // the save goes on with a factor of 1.
    if (r.packet.rows.empty() || unit.isEmpty()) return 1;
    const auto& row = r.packet.rows[0];
    const double connec = row[2].toDouble();
    // The count applies when the line's unit is the split unit and differs from the stock unit.
    // Requiring it to be above 0 also protects the callers, which divide by the result. With
    // Unit_Connec 12, a line of 6 split units is 6 / 12 = 0.5 stock units.
    return unit != row[0].toString() && unit == row[1].toString() && connec > 0 ? connec : 1;
}

// What one line does to stock. moveStock fills it, moveSerial may then replace the cost, and
// bookOffline derives the ledger's KC_sl, T_SL and Unit_SL and the sale's total cost from it.
struct LineBooking {
    Currency cost;   // unit cost booked on the ledger row
    double stockBefore = 0;
    double stockMoved = 0;   // in stock units, signed as the stock moves (a sale negative)
};

// Stock of the goods in the warehouse: its row moved by the line, or a row made at the line's
// price when selling without stock is allowed.
LineBooking moveStock(sql::Database& db, const DataSet& lines, int row, const QString& warehouse, double factor)
{
    LineBooking b;
    const QString goods = text(lines, row, "P_id");
    // In stock units, positive for a sale and negative for a return. A sale of 6 at factor 12
    // gives q 0.5 and stockMoved -0.5; the matching return gives -0.5 and 0.5.
    const double q = cell(lines, row, "sl").toDouble() / factor;
    b.stockMoved = -q;
    // Set for goods not kept in stock, which return just below: before plus moved is then q - q =
    // 0, so the ledger shows a remaining stock of 0. Their cost keeps its default. Goods kept in
    // stock get the real figure further down.
    b.stockBefore = q;
    if (cell(lines, row, "kc_sp").toInt() != 0) return b;   // not kept in stock
    const sql::Result stock = db.query(
        QStringLiteral("select Part_SL,Part_CB from Stock where P_ID=:V0 AND W_Name=:v1"),
        {{QStringLiteral("V0"), goods}, {QStringLiteral("v1"), warehouse}});
    check(stock);
    const bool hasRow = !stock.packet.rows.empty();
    b.stockBefore = hasRow ? stock.packet.rows[0][0].toDouble() : 0;
    // A missing stock row counts as 0 and returns are not tested. Earlier lines of the sale have
    // already reduced the row, so repeated goods are judged together: with 5 in stock and two
    // lines of 3, the second line finds 2 and the throw undoes the first as well.
    if (!posState().Fkc && q > 0 && b.stockBefore < q)
        throw std::runtime_error(localStockShortText(text(lines, row, "p_name")).toStdString());
    if (hasRow) {
        b.cost = stock.packet.rows[0][1].toCurrency();
        // The quantity changes relative to what the row holds, while Part_CB is written back as it
        // was read: neither a sale nor a return alters the unit cost of an existing row.
        check(db.exec(QStringLiteral("update Stock set Part_SL=Part_SL+:Part_SL,Part_CB=:Part_CB where P_ID=:P_ID AND "
                                     "W_Name=:W_Name"),
                      {{QStringLiteral("Part_SL"), -q},
                       {QStringLiteral("Part_CB"), b.cost},
                       {QStringLiteral("P_ID"), goods},
                       {QStringLiteral("W_Name"), warehouse}}));
    } else {
        // Reached by a sale when Fkc allows it, and by a return whatever Fkc says, since a return
        // is not tested for shortage. A sale starts the new row below 0, a return above it.
        b.cost = cell(lines, row, "dj").toCurrency() * cell(lines, row, "DZL").toDouble();
        check(db.exec(
            QStringLiteral("insert into Stock(W_Name,P_ID,Part_SL,Part_CB) values(:W_Name,:P_ID,:Part_SL,:Part_CB)"),
            {{QStringLiteral("W_Name"), warehouse},
             {QStringLiteral("P_ID"), goods},
             {QStringLiteral("Part_SL"), -q},
             {QStringLiteral("Part_CB"), b.cost}}));
    }
    return b;
}

// A serial unit leaving takes its own lot out of stock; one taken back comes in on the sale's
// own row (a new lot). Either way the unit's purchase price is the line's cost.
void moveSerial(sql::Database& db, const QString& serial, const QString& warehouse, bool leaving, LineBooking* b)
{
    // A leaving unit is looked for among lots of this warehouse with T_SL above 0. A returning one
    // is looked for among lots already at 0, with :w empty so that the warehouse condition holds
    // for all rows. Sale rows (zt 4) are not in the list, so the price comes from another kind of
    // movement; the lowest Auto_ID wins.
    const sql::Result r = db.query(
        QStringLiteral("select dj,Auto_ID from StockChange where T_SL%1 and zt in (1,2,5,8,10,12,16) and ch=:ch "
                       "and (:w='' or W_Name=:w) order by Auto_ID")
            .arg(leaving ? QStringLiteral(">0") : QStringLiteral("=0")),
        {{QStringLiteral("ch"), serial}, {QStringLiteral("w"), leaving ? warehouse : QString()}});
    check(r);
    // Replaces the cost that moveStock found, even when no lot matches; the cost is then zero.
    b->cost = r.packet.rows.empty() ? Currency() : r.packet.rows[0][0].toCurrency();
    if (leaving && !r.packet.rows.empty())
        check(db.exec(QStringLiteral("update StockChange set T_SL=0 where Auto_ID=:id"),
                      {{QStringLiteral("id"), r.packet.rows[0][1]}}));
}

const QString kNoLocalSale = QStringLiteral("本机没有该商品的可退销售记录，请联网后退货！");

// A unit taken back offline settles the local sale rows it comes from, as the server does
// online: the named sale's rows of those goods (a serial: its row); without a sale, a serial's
// sale row, or the open counter-sale rows of those goods in the warehouse oldest first. Only
// the local file's own sales are here: goods sold online wait for the network.
void settleTakenBack(sql::Database& db, const DataSet& lines, int row, const QString& warehouse, double stockQuantity,
                     double factor)
{
    // On a sale row T_SL is the quantity, in stock units, that can still come back. bookOffline
    // writes it when the sale is booked and this function counts it down. Both stockQuantity and
    // the amounts compared with it are therefore in stock units, and stockQuantity is positive.
    const QString goods = text(lines, row, "P_id"), serial = text(lines, row, "ch"), sale = text(lines, row, "th_id");
    QString where;
    // Each branch adds the parameters that its own condition names, so the text and the bindings
    // must be changed together. The serial is bound after the branches because two of them can use
    // it.
    sql::Params params{{QStringLiteral("p"), goods}};
    if (!sale.isEmpty()) {
        where = serial.isEmpty() ? QStringLiteral("id=:th and zt=4 and P_ID=:p and (ch is null or ch='')")
                                 : QStringLiteral("id=:th and zt=4 and P_ID=:p and ch=:ch");
        params.insert(QStringLiteral("th"), sale);
    } else if (!serial.isEmpty()) {
        where = QStringLiteral("zt=4 and P_ID=:p and ch=:ch");
    } else {
        where = QStringLiteral("zt=4 and P_ID=:p and W_Name=:w and (ch is null or ch='') and Ztsm=:sold");
        // With neither a sale nor a serial named, the search is kept to this warehouse and to rows
        // marked as counter sales, and rows carrying a serial are left out: those units must be
        // returned by their serial.
        params.insert(QStringLiteral("w"), warehouse);
        params.insert(QStringLiteral("sold"), pricing::kCounterSaleText);
    }
    if (!serial.isEmpty()) params.insert(QStringLiteral("ch"), serial);
    const sql::Result r = db.query(QStringLiteral("select Auto_ID,T_SL from StockChange where ") + where
                                       + QStringLiteral(" order by Date_Time,Auto_ID"),
                                   params);
    check(r);
    if (r.packet.rows.empty()) throw std::runtime_error(kNoLocalSale.toStdString());
    double open = 0;
    for (const auto& sold : r.packet.rows) open += std::max(0.0, sold[1].toDouble());
    // The whole open quantity is checked before any row changes. The small tolerance keeps
    // rounding in split-unit fractions from refusing a full return. The message converts back to
    // the unit on the line: 0.5 stock units open at factor 12 are shown as 6.
    if (open + 1e-9 < stockQuantity)
        throw std::runtime_error(QStringLiteral("[%1]退货数量大于可退数量（%2）")
                                     .arg(text(lines, row, "p_name"), QString::number(open * factor, 'g', 12))
                                     .toStdString());
    // The return is spread over the rows in date order, each giving at most what it has open. A
    // return of 3 against rows with 2 and 5 open takes 2 from the first and 1 from the second,
    // leaving 0 and 4.
    double left = stockQuantity;
    for (const auto& sold : r.packet.rows) {
        if (left <= 1e-9) break;
        const double take = std::min(left, std::max(0.0, sold[1].toDouble()));
        if (take <= 0) continue;
        check(db.exec(QStringLiteral("update StockChange set T_SL=T_SL-:q where Auto_ID=:id"),
                      {{QStringLiteral("q"), take}, {QStringLiteral("id"), sold[0]}}));
        left -= take;
    }
}

pricing::PointsLine pointsLineOf(const DataSet& lines, int row)
{
    // The category rate is left unset; offlinePoints fills it in when the plan calls for rates by
    // category.
    return {cell(lines, row, "zje").toCurrency(), cell(lines, row, "sl").toDouble(),
            cell(lines, row, "p_jf_zt").toBool(), cell(lines, row, "p_jf").toInt(),
            cell(lines, row, "sptj").toBool(),    std::nullopt};
}

// The points this sale earns under the locally stored rules. A member who is not in the local file
// earns 0, while a failed read throws and so ends the save. The points list is taken by value
// because the category rates are written into it.
qint64 offlinePoints(sql::Database& db, const CheckoutSale& sale, std::vector<pricing::PointsLine> points,
                     const pricing::PointsPlan& plan, Currency collected, const QDate& day)
{
    QString error;
    const std::optional<pricing::PointsMember> member = pricing::storedPointsMember(db, sale.member.id, &error);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    if (!member) return 0;
    if (plan.jf_zt == 2) {
        int i = 0;
        for (int row = 0; row < sale.CDS_Ls.recordCount(); ++row) {
            // Must skip the same rows as bookOffline, which adds no points entry for a
            // zero-quantity line. With quantities 2, 0 and 1, rows 0 and 2 belong to entries 0 and
            // 1; a different test here would put rates on the wrong goods.
            if (std::abs(cell(sale.CDS_Ls, row, "sl").toDouble()) <= 1e-9) continue;
            points[std::size_t(i++)].categoryRate = pricing::storedCategoryRate(db, text(sale.CDS_Ls, row, "P_id"),
                                                                                &error);
            if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
        }
    }
    return pricing::salePoints(plan, points, collected, *member, day, FormatDate(day, 1));
}

void moveMember(sql::Database& db, const QString& memberId, qint64 pointsChange, const TJZ& t)
{
    // All three changes are relative and signed, so a return with negative amounts gives stored
    // value back and lowers the spending total.
    check(db.exec(QStringLiteral("update Member set M_Integral=M_Integral+:bcjf,M_Money=M_Money-:FK_czk,"
                                 "M_Consume=M_Consume+:SS_je where M_ID=:c_id"),
                  {{QStringLiteral("bcjf"), pointsChange},
                   {QStringLiteral("FK_czk"), t.czk},
                   {QStringLiteral("SS_je"), t.ssje},
                   {QStringLiteral("c_id"), memberId}}));
    // Read again after the update, so that the member type is judged by a spending total that
    // includes this sale. Members with zdsj off keep their type, as do those for whom upgradeType
    // finds nothing.
    const sql::Result m = db.query(QStringLiteral("select M_Consume,zdsj from Member where M_ID=:c_id"),
                                   {{QStringLiteral("c_id"), memberId}});
    check(m);
    if (m.packet.rows.empty() || !m.packet.rows[0][1].toBool()) return;
    std::vector<pricing::MemberTypeRange> types;
    QString error;
    if (!pricing::storedMemberTypes(db, &types, &error)) throw std::runtime_error(error.toStdString());
    if (const pricing::MemberTypeRange* to = pricing::upgradeType(types, m.packet.rows[0][0].toCurrency()))
        check(db.exec(QStringLiteral("update Member set M_Type=:t where M_ID=:c_id"),
                      {{QStringLiteral("t"), to->name}, {QStringLiteral("c_id"), memberId}}));
}

// Writes the whole sale and returns its number. It must run inside the caller's transaction,
// because any step may throw after earlier ones have written. Lines come first, as the head needs
// their summed cost and points; the member and the held sale follow.
QString bookOffline(sql::Database& db, CheckoutSale& sale, const SaleParties& parties, const TJZ& t,
                    const QDateTime& now)
{
    const PublicState& p = pub();
    DataSet& ls = sale.CDS_Ls;
    const QString time = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString error;
    // GetXSid reads the highest stored number and reserves nothing. The number counts as used once
    // the head below is inserted with dj_zt 1 and a Date_Time of the same day, which are the
    // conditions GetXSid searches by.
    const QString number = GetXSid(db, p.U_Name, p.Uses_ID, now.date(), &error);
    if (number.isEmpty()) throw std::runtime_error(error.toStdString());
    const QString warehouse = sale.warehouse;
    const QString memberId = sale.memberAttached() ? sale.member.id : QString();
    const QString memberName = sale.memberAttached() ? sale.member.name : QString();
    Currency cost;
    std::vector<pricing::PointsLine> points;
    for (int row = 0; row < ls.recordCount(); ++row) {
        const double sl = cell(ls, row, "sl").toDouble();
        // A line without quantity leaves no trace: no stock movement, no ledger row and no points
        // entry.
        if (std::abs(sl) <= 1e-9) continue;
        const QString unit = text(ls, row, "T_P_Unit");
        const double factor = unitsPerStockUnit(db, text(ls, row, "P_id"), unit);
        LineBooking b = moveStock(db, ls, row, warehouse, factor);
        points.push_back(pointsLineOf(ls, row));
        const QString serial = text(ls, row, "ch");
        // Has to follow moveStock, whose cost it replaces, and come before the cost is summed and
        // written to the ledger row.
        if (!serial.isEmpty()) moveSerial(db, serial, warehouse, sl > 0, &b);
        const bool taken = sl < 0;
        if (taken) settleTakenBack(db, ls, row, warehouse, -sl / factor, factor);
        // A row that brings goods back is a lot of what came back.
        const double lot = taken ? b.stockMoved : -b.stockMoved;
        // Signed like the sale: two units sold at cost 10 add 20, one unit taken back at cost 10
        // subtracts 10. The sum becomes XS_CB of the head.
        cost += b.cost * -b.stockMoved;
        // Sl keeps the quantity in the unit sold, while T_SL and Unit_SL are in stock units. T_SL
        // is positive in both directions, Unit_SL follows the sign of Sl. Selling 6 at factor 12
        // stores Sl 6, T_SL 0.5, Unit_SL 0.5; taking them back stores -6, 0.5 and -0.5.
        check(db.exec(
            QStringLiteral("insert into StockChange(id,Zt,Ztsm,P_ID,Dj,Sl,Cb,Date_Time,U_Name,W_Name,DW_Name,\n"
                           "bz,Settlement,DW_ID,Personnel_Name,KC_sl,InvoiceNO,T_P_Unit\n"
                           ",T_P_Tm,Useful_Life,T_SL,Unit_SL,Chain_ID,tcje,dzl,ch,ys,pz,sptj,th_id)\n"
                           "values(:id,:Zt,:Ztsm,:P_ID,:Dj,:Sl,:Cb,:Date_Time,:U_Name,:W_Name,:DW_Name,\n"
                           ":bz,:Settlement,:DW_ID,:Personnel_Name,:KC_sl,:InvoiceNO,:T_P_Unit\n"
                           ",:T_P_Tm,:Useful_Life,:T_SL,:Unit_SL,:Chain_ID,:tcje,:dzl,:ch,:ys,:pz,:sptj,:th_id)"),
            {{QStringLiteral("id"), number},
             {QStringLiteral("Zt"), taken ? 5 : 4},
             {QStringLiteral("Ztsm"), taken ? pricing::kCounterReturnText : pricing::kCounterSaleText},
             {QStringLiteral("P_ID"), text(ls, row, "P_id")},
             {QStringLiteral("Dj"), cell(ls, row, "dj").toCurrency()},
             {QStringLiteral("Sl"), sl},
             {QStringLiteral("Cb"), b.cost},
             {QStringLiteral("Date_Time"), time},
             {QStringLiteral("U_Name"), p.U_Name},
             {QStringLiteral("W_Name"), warehouse},
             {QStringLiteral("DW_Name"), memberName},
             {QStringLiteral("bz"), pricing::ledgerRemark(text(ls, row, "bz"), text(ls, row, "spbz"))},
             {QStringLiteral("Settlement"), t.Fkfs},
             {QStringLiteral("DW_ID"), memberId},
             {QStringLiteral("Personnel_Name"), parties.employee},
             {QStringLiteral("KC_sl"), b.stockBefore + b.stockMoved},
             {QStringLiteral("InvoiceNO"), QString()},
             {QStringLiteral("T_P_Unit"), unit},
             {QStringLiteral("T_P_Tm"), QString()},
             {QStringLiteral("Useful_Life"), QString()},
             {QStringLiteral("T_SL"), lot},
             {QStringLiteral("Unit_SL"), -b.stockMoved},
             {QStringLiteral("Chain_ID"), p.Chain_ID},
             {QStringLiteral("tcje"), 0},
             {QStringLiteral("dzl"), cell(ls, row, "DZL").toDouble()},
             {QStringLiteral("ch"), serial},
             {QStringLiteral("ys"), text(ls, row, "ys")},
             {QStringLiteral("pz"), text(ls, row, "pz")},
             {QStringLiteral("sptj"), cell(ls, row, "sptj").toBool()},
             {QStringLiteral("th_id"), taken ? text(ls, row, "th_id") : QString()}}));
    }

    qint64 earned = 0, spent = 0;
    if (!memberId.isEmpty()) {
        int pointsPerYuan = 0;
        // For a member sale the plan is required: if it can't be read, the whole save fails rather
        // than booking the sale without points. The same call supplies the points-per-yuan rate
        // needed for the points spent.
        const std::optional<pricing::PointsPlan> plan = pricing::storedPointsPlan(db, &pointsPerYuan, &error);
        if (!plan) throw std::runtime_error(error.toStdString());
        // The part paid with points is taken off first, so it earns nothing itself: with 100
        // collected and 30 of it paid by points, 70 is passed on.
        earned = offlinePoints(db, sale, points, *plan, t.ssje - t.jf, now.date());
        spent = pricing::pointsSpent(t.jf, pointsPerYuan);
    }

    check(db.exec(
        QStringLiteral("insert into PJ_CK(id,Date_Time,C_id,C_Name,W_Name,InvoiceNO,\n"
                       "YS_je,SS_je,YH_je,Personnel_Name,bz,dj_zt,Settlement,SS,sm,HK_Date_Time,\n"
                       "YH,FK_xj,FK_Czk,FK_Xyk,FK_Djq,U_Name,jf,XS_CB,POSXS_ZT,Chain_ID,FK_JF,XF_Jf,fk_zfb,fk_wx,"
                       "fk_qt1,fk_qt2,ZfbWx_ID,POS_Key,ck_jrrq)\n"
                       "values(:id,:Date_Time,:C_id,:C_Name,:W_Name,:InvoiceNO,:YS_je,:SS_je,:YH_je,:Personnel_Name,"
                       ":bz,:dj_zt,:Settlement,:SS,:sm,:HK_Date_Time,:YH,:FK_xj,:FK_Czk,:FK_Xyk,:FK_Djq,:U_Name,:jf,"
                       ":XS_CB,:POSXS_ZT,:Chain_ID,:FK_JF,:XF_Jf,:fk_zfb,:fk_wx,:fk_qt1,:fk_qt2,:ZfbWx_ID,:POS_Key,"
                       ":ck_jrrq)"),
        {{QStringLiteral("id"), number},
         {QStringLiteral("Date_Time"), time},
         {QStringLiteral("C_id"), memberId},
         {QStringLiteral("C_Name"), parties.customerName},
         {QStringLiteral("W_Name"), warehouse},
         {QStringLiteral("InvoiceNO"), trimmed(parties.telephone)},
         {QStringLiteral("YS_je"), t.ysje},
         {QStringLiteral("SS_je"), t.ssje},
         {QStringLiteral("YH_je"), t.yhje},
         {QStringLiteral("Personnel_Name"), parties.employee},
         {QStringLiteral("bz"), pricing::kCounterSaleText},
         {QStringLiteral("dj_zt"), 1},
         {QStringLiteral("Settlement"), t.Fkfs},
         {QStringLiteral("SS"), t.ssje},
         {QStringLiteral("sm"), pricing::posSaleRemark({t.xj, t.czk, t.xyk, t.djq, t.zfb, t.wx, t.qt1, t.qt2})},
         {QStringLiteral("HK_Date_Time"), QString()},
         {QStringLiteral("YH"), t.yhje},
         {QStringLiteral("FK_xj"), t.xj},
         {QStringLiteral("FK_Czk"), t.czk},
         {QStringLiteral("FK_Xyk"), t.xyk},
         {QStringLiteral("FK_Djq"), t.djq},
         {QStringLiteral("U_Name"), p.U_Name},
         {QStringLiteral("jf"), double(earned)},
         {QStringLiteral("XS_CB"), cost},
         {QStringLiteral("POSXS_ZT"), 0},
         {QStringLiteral("Chain_ID"), p.Chain_ID},
         {QStringLiteral("FK_JF"), t.jf},
         {QStringLiteral("XF_Jf"), double(spent)},
         {QStringLiteral("fk_zfb"), t.zfb},
         {QStringLiteral("fk_wx"), t.wx},
         {QStringLiteral("fk_qt1"), t.qt1},
         {QStringLiteral("fk_qt2"), t.qt2},
         {QStringLiteral("ZfbWx_ID"), t.bz},
         {QStringLiteral("POS_Key"), sale.POS_Key},
         {QStringLiteral("ck_jrrq"), time}}));

    // Earned and spent points reach the member as one net change, which is negative when more were
    // spent than earned.
    if (!memberId.isEmpty()) moveMember(db, memberId, earned - spent, t);
    // Part of the same transaction, so a save that fails later still leaves the held sale
    // available.
    if (!sale.Temp_id.isEmpty())
        check(db.exec(QStringLiteral("delete from TempSheet where id=:v0"), {{QStringLiteral("v0"), sale.Temp_id}}));
    return number;
}

}   // namespace

Currency cashPart(Currency left, Currency receivable)
{
    // With a receivable of 100, a remainder of -20 becomes 0. With a receivable of -50, a
    // remainder of -50 stays, being the refund.
    return left < Currency() && receivable > Currency() ? Currency() : left;
}

QString localStockShortText(const QString& goodsName)
{
    return QStringLiteral("[") + goodsName + QStringLiteral("]库存数量小于销售数量。");
}

// The cash part must be settled before zl is reduced by it: 80 due in cash and 100 handed over
// leave 20. Call it once per settlement, since a second pass would subtract the cash again from
// what is already change.
TJZ adjustCash(TJZ t)
{
    t.xj = cashPart(t.xj, t.ysje);
    t.zl = t.zl - t.xj;
    return t;
}

QString GetXSid(sql::Database& local, const QString& operatorName, const QString& operatorId, const QDate& day,
                QString* error)
{
    // The series is the numbers of this prefix: two operators of one id, or one renamed, never
    // get the same number.
    const QString prefix = QStringLiteral("LS") + day.toString(QStringLiteral("yyyyMMdd")) + operatorId
        + QLatin1Char('-');
    // The prefix as a range of the numbers' index: a left() of the number read every head.
    QString past = prefix;
    // The prefix ends in "-", and the next character is ".", so a prefix ending in "7-" gets the
    // upper bound "7.". The range from one to the other holds exactly the numbers that start with
    // the prefix.
    past.back() = QChar(past.back().unicode() + 1);
    // The maximum is taken over text, which agrees with numeric order because the tails are padded
    // to four digits.
    const sql::Result r = local.query(QStringLiteral("select max(right(id,4)) from PJ_CK where id>=:p and id<:past "
                                                     "and left(Date_Time,10)=:d and dj_zt=1"),
                                      {{QStringLiteral("d"), day.toString(QStringLiteral("yyyy-MM-dd"))},
                                       {QStringLiteral("p"), prefix},
                                       {QStringLiteral("past"), past}});
    if (!r.ok) {
        *error = r.error;
        return {};
    }
    int next = 5001;
    // With no sale yet that day, max() still returns a row, holding null, so the value is tested
    // as well as the row count. A highest tail of 5007 leads to 5008.
    if (!r.packet.rows.empty() && !r.packet.rows[0][0].isNull() && !r.packet.rows[0][0].toString().isEmpty())
        next = r.packet.rows[0][0].toString().toInt() + 1;
    if (next > 9999) {
        *error = QStringLiteral("操作员 %1 今天的断网销售单已满 9999 张，不能再保存！").arg(operatorName);
        return {};
    }
    return prefix + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

void fillHeadPacket(DataSet& ds, const CounterHead& h)
{
    // The fields must exist before a row is added, as appendHeadRow sets its values by field name.
    createFrom(ds, headFields());
    appendHeadRow(ds, h);
}

void appendHeadRow(DataSet& ds, const CounterHead& h)
{
    ds.append();
    const QList<QPair<const char*, Value>> values = {
        {"ghs_id", h.ghs_id},
        {"ghs_Name", h.ghs_Name},
        {"rq", h.rq},
        {"ckmc", h.ckmc},
        {"ygmc", h.ygmc},
        {"U_name", h.U_name},
        {"u_id", h.u_id},
        {"Chain_ID", h.Chain_ID},
        {"fkfs", h.fkfs},
        {"xj", h.xj.toDouble()},
        {"czk", h.czk.toDouble()},
        {"xyk", h.xyk.toDouble()},
        {"djq", h.djq.toDouble()},
        {"jf", h.jf},
        {"yh", h.yh},
        {"zt", 0},
        {"bcjf", 0},
        {"yfje", h.yfje},
        {"sfje", h.sfje},
        {"M_T_Jf", Currency()},
        {"Print", false},
        {"zl", h.zl},
        {"InvoiceNO", h.InvoiceNO},
        {"old_id", h.old_id},
        {"zfb", h.zfb},
        {"wx", h.wx},
        {"qt1", h.qt1},
        {"qt2", h.qt2},
        {"ZfbWx_ID", h.ZfbWx_ID},
        {"POS_Key", h.POS_Key},
        {"POS_LocalID", h.POS_LocalID},
    };
    for (const auto& [field, value] : values) ds.setValue(QString::fromLatin1(field), value);
    ds.post();
}

bool confirmMinimumPrices(DataSet& lines)
{
    if (!posState().P_MinimumPrice_TS) return true;
    const QString below = MinimumPrice(lines);
    // No goods below their minimum means no question. Any answer other than Yes stops the save.
    return below.isEmpty()
        || ui::messageBox(QStringLiteral("下列商品销售价低于最低售价，请确认是否继续过账？") + QChar(13) + below,
                          ui::kCaptionConfirm, ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No)
        == ui::Answer::Yes;
}

SaveResult saveOnline(CheckoutSale& sale, const SaleParties& parties, const TJZ& settlement)
{
    SaveResult out;
    // Asked before the busy cursor is set and before the sale is touched, so a No leaves
    // everything as it was.
    if (!confirmMinimumPrices(sale.CDS_Ls)) return out;
    ui::BusyCursor busy;
    const TJZ t = adjustCash(settlement);
    out.change = t.zl;
    if (!serialsOnce(sale.CDS_Ls)) return out;
    // Made once and kept on the sale, so that a repeated attempt carries the same key and the
    // server can recognise a sale it already holds.
    if (sale.POS_Key.isEmpty()) sale.POS_Key = newGuid();
    DataSet CDS_DJ;
    fillHeadPacket(
        CDS_DJ, headOf(sale, parties, t, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    // Changes the lines themselves, so it has to run before they are packed just below; otherwise
    // the server would receive them as they were.
    pos::yzCDS_Ch(sale.CDS_Ls);
    PublicState& p = pub();
    const rpc::Variant lines = rpc::Variant::packet(sale.CDS_Ls.data()), head = rpc::Variant::packet(CDS_DJ.data());
    // saveOutcomeUnknown lives on the sale and outlasts this call, which lets a later attempt know
    // that the previous answer was lost. The callback receives the number from saveUnderKey and
    // passes it on to the server call.
    const docs::KeyedSave saved = docs::saveUnderKey(&sale.saveOutcomeUnknown, [&](QString* number) {
        return p._Server.pos()->Save_HyXs(p.Client_Database, p.Result_Str, *number, lines, head);
    });
    if (saved.end == docs::KeyedSave::End::Refused) ui::showMessage(QStringLiteral("服务器返回提示！") + p.Result_Str);
    // Any end other than Saved returns with saved false and no number, though the change is
    // already filled in.
    if (saved.end != docs::KeyedSave::End::Saved) return out;
    out.saved = true;
    out.number = saved.number;
    out.earlierContent = saved.otherContent;
    return out;
}

SaveResult saveOffline(CheckoutSale& sale, const SaleParties& parties, const TJZ& settlement, const QDateTime& now)
{
    SaveResult out;
    if (!confirmMinimumPrices(sale.CDS_Ls)) return out;
    if (!serialsOnce(sale.CDS_Ls)) return out;
    ui::BusyCursor busy;
    const TJZ t = adjustCash(settlement);
    out.change = t.zl;
    if (sale.POS_Key.isEmpty()) sale.POS_Key = newGuid();
    QString error;
    sql::Database* db = localDatabase();
    // The local database is opened on demand. The pointer fetched above is null in that case, so
    // it is fetched again after connecting.
    if (!db && !Conn_ClientADO(error)) {
        ui::messageBox(error, kSaveFailed);
        return out;
    }
    db = localDatabase();
    sql::Database::Transaction tx = db->transaction();
    try {
        // Tested inside the try, so that a transaction that did not start is reported in the same
        // way as a failed booking.
        if (!tx.ok()) throw std::runtime_error(tx.error().toStdString());
        const QString number = bookOffline(*db, sale, parties, t, now);
        // The number is handed out after the commit has succeeded; until then the result still
        // says not saved.
        if (!tx.commit()) throw std::runtime_error(tx.error().toStdString());
        out.saved = true;
        out.number = number;
    } catch (const std::exception& e) {
        // Undoes everything bookOffline wrote, including stock and serial changes of lines already
        // done. The key stays on the sale for the next attempt.
        tx.rollback();
        ui::messageBox(QString::fromUtf8(e.what()), kSaveFailed);
    }
    return out;
}

void Send_hySms(const TJZ& t, const QString& memberId, const QString& telephone, const QString& name,
                const QString& number)
{
    const PublicState& p = pub();
    if (!p.hyxf_SMS || telephone.trimmed().isEmpty()) return;
    DataSet member, head;
    // To be called after the save: the balances are read from the member's record at this moment
    // and are meant to include the sale. If the query fails, no message goes out.
    if (!Select_SQL(QStringLiteral("select M_Integral,M_Money,M_Consume from Member where m_id=")
                        + sql::quote(memberId),
                    member))
        return;
    Thyxx_SMS sms;
    sms.hykh = memberId;
    sms.hymc = name;
    sms.lxdh = telephone.trimmed();
    sms.xfje = t.ssje;
    // If the member is not found, the message is still sent, with the balance fields left at their
    // defaults.
    if (!member.isEmpty()) {
        sms.knje = member.value(QStringLiteral("M_Money")).toCurrency();
        sms.ljxf = member.value(QStringLiteral("M_Consume")).toCurrency();
        sms.dqjf = int(member.value(QStringLiteral("M_Integral")).toInt());
    }
    sms.ysje = t.ysje;
    sms.ssje = t.ssje;
    sms.yhje = t.yhje;
    sms.SMS_nr = p.hyxf_nr;
    sms.Sms_lx = QStringLiteral("会员消费");
    sms.Send_zt = true;
    // The points earned are read from the stored sale by its number, not worked out here. A failed
    // query drops the message, while a sale that is not found leaves bcjf at its default.
    if (!Select_SQL(QStringLiteral("select jf from pj_ck where id=") + sql::quote(number), head)) return;
    if (!head.isEmpty()) sms.bcjf = int(head.value(0).toInt());
    SMS_Send_ts(sms);
}

}   // namespace qm::pos
