/*
 * Makes the shop data and the running server that benchmarks work against. A ShopSize becomes a
 * list of SQL statements: partners first, then stock, documents and member money, because later
 * statements read or update rows of earlier ones. buildShop runs the list in one transaction,
 * either on a database file of its own (ShopFile) or on the account file of a test server that is
 * stopped meanwhile (ShopServer). shopServer keeps a single ShopServer for the process, and
 * runBenchmarks destroys it once the benchmarks are done.
 */
#include "bench/support/BenchShop.h"

#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "core/session/Session.h"
#include "platform/rpc/Connection.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace qm::bench {

namespace {

// The text with $1, $2, ... replaced by the arguments in turn. Not QString::arg: the statements
// hold printf patterns such as '%05d', which arg() would take for its own markers.
QString sub(QString text, std::initializer_list<QString> args)
{
    // Goes from the last argument to the first, so that $12 is filled before $1 could eat its
    // first two characters. Each occurrence of a marker is replaced, so a statement may use $1
    // several times. An argument must not itself contain a lower-numbered marker, since a later
    // step would replace it.
    int n = int(args.size());
    for (auto a = std::rbegin(args); a != std::rend(args); ++a, --n)
        text.replace(QLatin1Char('$') + QString::number(n), *a);
    return text;
}

QString num(int n) { return QString::number(n); }

// i from 1 to count.
QString numbers(int count)
{
    // The first row, 1, is produced without a test, so a count of 0 would still yield one row.
    // Callers therefore check that the count is positive before using this.
    return sub(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < $1) "),
               {num(count)});
}

// `count` rows of the statement (over i from 1 to count, `n` the numbers), when count > 0.
void addRows(QStringList& out, int count, const QString& statement, std::initializer_list<QString> args)
{
    // The statement has to select from n. Its markers are filled apart from those of the number
    // list, so its own numbering starts at $1.
    if (count > 0) out << numbers(count) + sub(statement, args);
}

// The day of row `index` (an SQL expression over i) in the shop's period, at 10:00.
QString dayOf(const ShopSize& s, const QString& index)
{
    // The index wraps around the period: with 30 days, row 31 falls on the second day. At least
    // one day is used, because a remainder by 0 is NULL in SQLite and would make the whole date
    // NULL.
    return sub(QStringLiteral("date('$1', '+' || (($2) % $3) || ' days') || ' 10:00:00'"),
               {s.firstDay.toString(QStringLiteral("yyyy-MM-dd")), index, num(qMax(1, s.days))});
}

// Code `prefix` + the number `index` (an SQL expression) in `width` digits.
QString code(const char* prefix, int width, const QString& index)
{
    // The result is SQL text, not the code itself: prefix B, width 5 and index i become 'B' ||
    // printf('%05d', i), which is B00007 for i = 7.
    return sub(QStringLiteral("'$1' || printf('%0$2d', $3)"), {QString::fromUtf8(prefix), num(width), index});
}

// Row `index`'s goods, customer, supplier and member (SQL expressions over i), in turn.
QString goodsOf(const ShopSize& s, const QString& index)
{
    // The remainder plus 1 stays within 1 to s.goods, the numbers addPartners gives its goods.
    // With 100 goods, index 99 gives B00100 and index 100 starts again at B00001.
    return s.goods > 0 ? code("B", 5, sub(QStringLiteral("($1) % $2 + 1"), {index, num(s.goods)}))
                       : QStringLiteral("'00001'");
}

// Needs at least one customer, which customer() checks first. The prefix can be changed to get the
// matching name: the same index gives KB00005 and 客户00005, as addPartners wrote them.
QString customerOf(const ShopSize& s, const QString& index, const char* prefix = "KB")
{
    return code(prefix, 5, sub(QStringLiteral("($1) % $2 + 1"), {index, num(s.customers)}));
}

QString supplierOf(const ShopSize& s, const QString& index, const char* prefix = "GB")
{
    return code(prefix, 5, sub(QStringLiteral("($1) % $2 + 1"), {index, num(s.suppliers)}));
}

QString memberOf(const ShopSize& s, const QString& index)
{
    // Starts at 101 because addPartners numbers its members from i + 100, so index 0 is M000101.
    // With no members, each row names M000101.
    return code("M", 6, sub(QStringLiteral("($1) % $2 + 101"), {index, num(qMax(1, s.members))}));
}

// The customer's code and name of row `index`: the demo's K0001 without customers.
QString customer(const ShopSize& s, const QString& index)
{
    // Gives two SQL expressions separated by a comma, so one marker in a statement fills two
    // neighbouring columns, the code and then the name.
    return s.customers > 0 ? customerOf(s, index) + QStringLiteral(", ") + customerOf(s, index, "客户")
                           : QStringLiteral("'K0001', '广州新星网吧'");
}

QString supplier(const ShopSize& s, const QString& index)
{
    return s.suppliers > 0 ? supplierOf(s, index) + QStringLiteral(", ") + supplierOf(s, index, "供货商")
                           : QStringLiteral("'G0001', '广州华硕代理商'");
}

// Opening stock and serial purchases carry this date, so they come before each document dated by
// dayOf.
QString dayBefore(const ShopSize& s) { return s.firstDay.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")); }

void addPartners(const ShopSize& s, QStringList& out)
{
    const QString i = QStringLiteral("i");
    // The B prefix matters: addStock finds these goods again by P_ID like 'B%'.
    addRows(out, s.goods,
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, Kc_SP, "
                           "P_RetailPrice, P_Member_Price, P_PurchasePrice1, Lately_PurchasePrice) "
                           "select $1, '商品' || i, 'SP' || i, '个', '00000003', 0, 100, 90, 50, 50 from n"),
            {code("B", 5, i)});
    // Every 50th customer is stopped and the types alternate between two values. C_Money starts at
    // 0 here and is replaced in addDocuments once there are sales documents to sum.
    addRows(out, s.customers,
            QStringLiteral("insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Linkman, C_Tel, "
                           "C_Address, C_Stop, C_Money, Customer_Qcje, xszk, C_Personnel_Name, mr, mrsj, C_Xyed) "
                           "select $1, $2, 'KH' || i, case when i % 2 = 1 then '00000002' else '00000003' end, "
                           "'联系人', '139' || printf('%08d', i), '地址', case when i % 50 = 0 then 1 else 0 end, "
                           "0, 0, 1, case i % 4 when 0 then '张伟' when 1 then '李娜' when 2 then '王强' else '' "
                           "end, 0, 0, 0 from n"),
            {code("KB", 5, i), code("客户", 5, i)});
    addRows(out, s.suppliers,
            QStringLiteral("insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, P_Type, "
                           "Provide_Stop, Provide_Money) select $1, $2, 'GHS' || i, '00000002', 0, 0 from n"),
            {code("GB", 5, i), code("供货商", 5, i)});
    addRows(out, s.staff,
            QStringLiteral("insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_NameShort, "
                           "Personnel_Stop, Chain_Name) select $1, $2, 'YG' || i, 0, '总店' from n"),
            {code("YB", 4, i), code("员工", 4, i)});
    // End_Rq and End_Data are counted from the day of the run, not from firstDay, so their
    // distance from today is the same whenever the shop is built. Every 100th member has no
    // End_Rq, and that includes every 500th, whose name begins with 团购 instead of 会员.
    addRows(out, s.members,
            QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, End_Rq, End_Data, "
                           "M_Money, M_Consume, M_Integral, M_Tel) select $1, case when i % 500 = 0 then '团购' "
                           "|| i else '会员' || i end, 'hy', '普通会员', '$2', case when i % 100 = 0 then null "
                           "else date('now', '-' || (i % 400) || ' days') end, date('now', '+' || (i % 900) || "
                           "' days'), i % 300, 1000, 10, '139' || printf('%08d', i) from n"),
            {code("M", 6, QStringLiteral("i + 100")), dayBefore(s)});
}

void addStock(const ShopSize& s, QStringList& out)
{
    if (s.stockPerGoods > 0 && s.goods > 0) {
        // Reads the goods from PartBasic, so addPartners must come earlier in the list. The ledger
        // statement below enters the same quantity at the same cost of 10, which keeps the stock
        // table and the ledger in agreement.
        out << sub(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '主仓库', P_ID, $1, 10 "
                                  "from PartBasic where P_ID like 'B%'"),
                   {num(s.stockPerGoods)});
        out << sub(QStringLiteral(
                       "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Date_Time, U_Name, "
                       "T_SL, Unit_SL, KC_sl, KcBd) select 'QC0', 1, '期初建帐', P_ID, 10, $1, 1, 10, '', '主仓库', "
                       "'$2 08:00:00', 'admin', $1, $1, $1, 1 from PartBasic where P_ID like 'B%'"),
                   {num(s.stockPerGoods), dayBefore(s)});
    }
    if (s.serialUnits <= 0) return;
    // Picks odd units until the wanted number is reached: for 3 sold units these are 1, 3 and 5,
    // since unit 7 gives (7 + 1) / 2 = 4. Even units stay in stock, so at most half of the units,
    // rounded up, can be sold.
    const QString sold = sub(QStringLiteral("(i % 2 = 1 and (i + 1) / 2 <= $1)"), {num(s.serialUnitsSold)});
    // Spreads the units over the eight goods B00001 to B00008, the same range that the two Stock
    // statements below name.
    const QString goods = QStringLiteral("'B' || printf('%05d', i % 8 + 1)");
    // A hundred units share one purchase id through the whole-number division. T_SL is 0 for a
    // unit that the sale statement sells and 1 for one still there, and the stock update counts on
    // that.
    out << numbers(s.serialUnits)
            + sub(QStringLiteral(
                      "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, Date_Time, "
                      "U_Name, T_SL, Unit_SL, KC_sl, KcBd) select 'JHS' || (i / 100), 2, '采购入库', $1, 10, 1, "
                      "1, 10, 'SN' || i, '主仓库', 'G0001', '$2 09:00:00', 'admin', case when $3 then 0 else 1 "
                      "end, 1, 1, 1 from n"),
                  {goods, dayBefore(s), sold});
    // Uses the same condition and the same goods expression as the purchase, so each sold serial
    // number has one purchase line and one sale line for the same goods.
    if (s.serialUnitsSold > 0)
        out << numbers(s.serialUnits)
                + sub(QStringLiteral(
                          "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, "
                          "Date_Time, U_Name, T_SL, Unit_SL, KcBd) select 'CKS' || (i / 100), 4, '商品销售', $1, "
                          "20, 1, 1, 10, 'SN' || i, '主仓库', 'K0001', $2, 'admin', 1, 1, 1 from n where $3"),
                      {goods, dayOf(s, QStringLiteral("i")), sold});
    // The update below changes only existing rows, so goods without a stock row get one with
    // quantity 0 first. The not exists test leaves alone those that already have one from
    // stockPerGoods.
    out << QStringLiteral(
        "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '主仓库', P_ID, 0, 10 from PartBasic p "
        "where P_ID between 'B00001' and 'B00008' and not exists (select 1 from Stock k where "
        "k.P_ID = p.P_ID and k.W_Name = '主仓库')");
    // Adds the unsold units to whatever quantity is there. With 16 units and none sold, B00001
    // gains 2, for units 8 and 16.
    out << QStringLiteral("update Stock set Part_SL = Part_SL + (select count(*) from StockChange c where c.Zt = 2 and "
                          "c.T_SL = 1 and c.id like 'JHS%' and c.P_ID = Stock.P_ID) where W_Name = '主仓库' and P_ID "
                          "between 'B00001' and 'B00008'");
}

void addDocuments(const ShopSize& s, QStringList& out)
{
    const QString i = QStringLiteral("i"), head = QStringLiteral("i / 5");
    // Lines with the same i / 5 share customer and day. For i = 5 to 9, the first line is the
    // return XTB1 with quantity -1 and the other four belong to the sale CKB1.
    addRows(out, s.salesLedgerRows,
            QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, ch, W_Name, "
                           "DW_ID, DW_Name, Personnel_Name, Chain_id, Date_Time, U_Name, T_SL, jrrq) "
                           "select (case when i % 5 = 0 then 'XTB' else 'CKB' end) || (i / 5), "
                           "case when i % 5 = 0 then 5 else 4 end, case when i % 5 = 0 then '销售退货' else "
                           "'商品销售' end, $1, '个', 20, case when i % 5 = 0 then -1 else 1 end, 1, 10, '', "
                           "'主仓库', $2, '张伟', '01', $3, 'admin', 0, $3 from n"),
            {goodsOf(s, i), customer(s, head), dayOf(s, head)});
    if (s.salesDocuments > 0) {
        // Document CKB7 gets the same customer and day as ledger lines of CKB7, because both use
        // the document number as index. The test for every tenth row must come before the one for
        // every fifth, which would also match it. Row 7 owes 107 and paid 93, row 5 is a return of
        // 50, and row 10 is a receipt of 80.
        out << numbers(s.salesDocuments)
                + sub(QStringLiteral(
                          "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, yfk_je, "
                          "ss, XS_CB, Personnel_Name, Settlement, bz, U_Name, Chain_ID, ck_jrrq, Dj_zt, sm) "
                          "select 'CKB' || i, $1, $2, '主仓库', "
                          "case when i % 10 = 0 then 0 when i % 5 = 0 then -50 else 100 + i % 40 end, "
                          "case when i % 10 = 0 then 80 when i % 5 = 0 then -50 else 100 - i % 30 end, 0, 0, 0, "
                          "case when i % 5 = 0 then 0 else 50 end, '张伟', '现金', '', 'admin', '01', "
                          "substr($1, 1, 10), case when i % 10 = 0 then 3 when i % 5 = 0 then 2 else 1 end, "
                          "case when i % 10 = 0 then '收款' when i % 5 = 0 then '销售退货' else '商品销售' end "
                          "from n"),
                      {dayOf(s, i), customer(s, i)});
        // Has to run after the documents are in, as it sums what each made-up customer still owes:
        // row 7 above adds 14 and row 10 takes off 80. The open sales added later are paid in
        // full, so they leave these balances right.
        if (s.customers > 0)
            out << QStringLiteral(
                "update CustomerBasic set C_Money = (select sum(YS_je - SS_je - YH_je - yfk_je) from PJ_CK "
                "where PJ_CK.C_id = CustomerBasic.C_ID) where C_ID like 'KB%'");
    }
    // Follows the pattern of the sales lines: every fifth line is a return with quantity -1, the
    // others bring in 2. The price runs from 10 to 16 so that the purchase prices of one item can
    // differ.
    addRows(out, s.purchaseLedgerRows,
            QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, ch, W_Name, "
                           "DW_ID, DW_Name, Personnel_Name, Chain_id, Date_Time, U_Name, T_SL, jrrq) "
                           "select (case when i % 5 = 0 then 'CTB' else 'JHB' end) || (i / 5), "
                           "case when i % 5 = 0 then 3 else 2 end, case when i % 5 = 0 then '采购退货' else "
                           "'商品入库' end, $1, '个', 10 + i % 7, case when i % 5 = 0 then -1 else 2 end, 1, 10, "
                           "'', '主仓库', $2, '张伟', '01', $3, 'admin', 0, $3 from n"),
            {goodsOf(s, i), supplier(s, head), dayOf(s, head)});
    // The number i is again the index for day and supplier, so a JHB document agrees with the
    // ledger lines of the same id.
    addRows(out, s.purchaseDocuments,
            QStringLiteral("insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je, "
                           "YH_je, yfk_je, Personnel_Name, Settlement, bz, u_name, Chain_ID, rk_jrrq, Dj_zt) "
                           "select 'JHB' || i, $1, $2, '主仓库', 100, 100, 0, 0, '张伟', '现金', '', 'admin', "
                           "'01', substr($1, 1, 10), case when i % 5 = 0 then 2 else 1 end from n"),
            {dayOf(s, i), supplier(s, i)});
    if (s.openSales > 0) {
        // Subtracting 1 first gives each sale exactly five lines: rows 1 to 5 are sale 0, written
        // as CKO1, and row 6 starts CKO2.
        const QString sale = QStringLiteral("(i - 1) / 5");
        // Keeps these lines to at most 20 goods, so a few goods collect many sales. With fewer
        // than 20 goods the remainder uses their number, so no code is named that was not made.
        const QString best = s.goods > 0 ? code("B", 5, sub(QStringLiteral("i % $1 + 1"), {num(qMin(20, s.goods))}))
                                         : QStringLiteral("'00001'");
        out << numbers(s.openSales * 5)
                + sub(QStringLiteral(
                          "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, ch, W_Name, "
                          "DW_ID, DW_Name, Personnel_Name, Chain_id, Date_Time, U_Name, T_SL, Unit_SL, KcBd, "
                          "jrrq) select 'CKO' || ((i - 1) / 5 + 1), 4, '商品销售', $1, '个', 20, 1, 1, 10, '', "
                          "'主仓库', $2, '张伟', '01', $3, 'admin', 1, 1, 1, $3 from n"),
                      {best, customer(s, sale), dayOf(s, sale)});
        // The index is i - 1 here to match the zero-based sale of the lines; using i would give
        // the document another day and customer than its lines. The total of 100 is the five lines
        // at 20.
        out << numbers(s.openSales)
                + sub(QStringLiteral(
                          "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, yfk_je, "
                          "ss, XS_CB, Personnel_Name, Settlement, bz, U_Name, Chain_ID, ck_jrrq, Dj_zt, sm) "
                          "select 'CKO' || i, $1, $2, '主仓库', 100, 100, 0, 0, 0, 50, '张伟', '现金', '', "
                          "'admin', '01', substr($1, 1, 10), 1, '商品销售' from n"),
                      {dayOf(s, QStringLiteral("i - 1")), customer(s, QStringLiteral("i - 1"))});
    }
}

void addMemberMoney(const ShopSize& s, QStringList& out)
{
    const QString i = QStringLiteral("i");
    // Top-ups go round the members in turn, each with 100 in M_M_Money and 10 in M_Yh_Money.
    addRows(out, s.topUps,
            QStringLiteral("insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, "
                           "U_Name, M_M_bz, Chain_ID, dqje) select $1, $2, $3, 100, 10, '现金', 'admin', '', "
                           "'01', 0 from n"),
            {code("CZB", 8, i), memberOf(s, i), dayOf(s, i)});
    if (s.counterSales <= 0) return;
    // A counter sale stores a member code in C_id, so the customers' balances, limited to codes
    // like KB%, do not include it.
    out << numbers(s.counterSales)
            + sub(QStringLiteral(
                      "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, jf, xf_jf, U_Name, Chain_ID, "
                      "Dj_zt, W_Name, bz) select $1, $2, $3, '', 100, 100, i % 7, case when i % 5 = 0 then 3 "
                      "else 0 end, 'admin', '01', 1, '主仓库', 'POS销售' from n"),
                  {code("LB", 8, i), dayOf(s, i), memberOf(s, i)});
    if (s.counterSaleLines <= 0) return;
    // Counts from 1, unlike the open sales, because it also forms the id. With 3 lines a sale,
    // rows 1 to 3 give sale 1 and row 4 gives sale 2, and the same number picks the member and the
    // day that the document has.
    const QString sale = sub(QStringLiteral("(i - 1) / $1 + 1"), {num(s.counterSaleLines)});
    // The price is 100 divided by the lines, so the lines add up to the document's 100 within
    // rounding: 25 each for 4 lines, 33.3333 for 3.
    out << numbers(s.counterSales * s.counterSaleLines)
            + sub(QStringLiteral(
                      "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, W_Name, DW_ID, "
                      "DW_Name, Date_Time, U_Name, T_SL, Unit_SL, KcBd) select $1, 4, 'POS销售', $2, '个', $3, "
                      "1, 1, 60, '主仓库', $4, '会员', $5, 'admin', 1, 1, 1 from n"),
                  {code("LB", 8, sale), goodsOf(s, i), QString::number(100.0 / s.counterSaleLines), memberOf(s, sale),
                   dayOf(s, sale)});
}

// The shop of the benchmarks' smoke run (smallShop()): every count of rows through shopRows().
ShopSize smallOf(const ShopSize& s)
{
    // A row count added to ShopSize must be listed here to shrink with the rest. The days, the
    // stock per item and the lines per counter sale are left as given, because they describe the
    // shape of the data and not its number of rows.
    ShopSize out = s;
    for (int ShopSize::*count : {&ShopSize::goods, &ShopSize::customers, &ShopSize::suppliers, &ShopSize::staff,
                                 &ShopSize::serialUnits, &ShopSize::serialUnitsSold, &ShopSize::salesLedgerRows,
                                 &ShopSize::salesDocuments, &ShopSize::purchaseLedgerRows, &ShopSize::purchaseDocuments,
                                 &ShopSize::openSales, &ShopSize::members, &ShopSize::topUps, &ShopSize::counterSales})
        out.*count = shopRows(s.*count);
    // The two counts are scaled separately, so the sold units are limited again to the units that
    // exist.
    out.serialUnitsSold = std::min(out.serialUnitsSold, out.serialUnits);
    return out;
}

QStringList shopStatements(const ShopSize& given)
{
    // The size is reduced here, so callers pass it as given and must not shrink it first. A size
    // with all counts at 0 yields an empty list, which buildShop and ShopServer take as nothing to
    // do.
    const ShopSize s = builtShop(given);
    QStringList out;
    addPartners(s, out);
    addStock(s, out);
    addDocuments(s, out);
    addMemberMoney(s, out);
    return out;
}

std::unique_ptr<ShopServer> g_shop;
// Remembers a failed build, so later benchmarks are skipped at once and do not each try the slow
// build again.
bool g_shopFailed = false;

QString accountFile(const testing::TestServer& server)
{
    return server.dataFolder() + QLatin1Char('/') + server.account() + QStringLiteral(".db");
}

}   // namespace

// Tells a benchmark which counts are really in the shop. shopStatements uses it as well, so the
// two cannot disagree.
ShopSize builtShop(const ShopSize& size) { return smallShop() ? smallOf(size) : size; }

// Stops at the first statement that fails and reports it with its first 200 characters. Statements
// already run stay in effect unless the caller has opened a transaction, as buildShop does.
bool runStraight(sql::Database& db, const QStringList& statements, QString* error)
{
    for (const QString& s : statements) {
        const sql::Result r = db.execNative(s);
        if (!r.ok) {
            if (error) *error = r.error + QStringLiteral(" (") + s.left(200) + QLatin1Char(')');
            return false;
        }
    }
    return true;
}

// Each call of row supplies one bracketed group of values for an index counted from 0, and head
// has to end where the first group belongs. With 2,500 rows and a batch of 1,000, three statements
// come out, the last with 500 rows. The batch must be above 0, as the loop advances by it.
QStringList insertsOf(const QString& head, int count, const std::function<QString(int)>& row, int batch)
{
    QStringList out;
    for (int from = 0; from < count; from += batch) {
        QStringList rows;
        for (int i = from; i < std::min(count, from + batch); ++i) rows << row(i);
        out << head + rows.join(QLatin1Char(','));
    }
    return out;
}

bool buildShop(sql::Database& db, const ShopSize& size, QString* error)
{
    const QStringList statements = shopStatements(size);
    if (statements.isEmpty()) return true;
    // The transaction makes the build all or nothing and spares a commit for each statement. The
    // rollback's own result is not looked at, so the error keeps the message of the statement that
    // failed.
    if (!runStraight(db, {QStringLiteral("begin")}, error)) return false;
    if (!runStraight(db, statements, error)) {
        db.execNative(QStringLiteral("rollback"));
        return false;
    }
    return runStraight(db, {QStringLiteral("commit")}, error);
}

ShopFile::ShopFile(const ShopSize& size, const QStringList& more)
{
    m_path = m_dir.filePath(QStringLiteral("bench.db"));
    QString error;
    std::unique_ptr<sql::Database> db = sql::Database::open(m_path, &error);
    // The order is needed: tables, then the account's basic rows, then the demo, then the shop,
    // then the caller's own statements, which may refer to all of these. The first failure ends
    // the chain, so the error printed belongs to the step that failed.
    if (!db || !schema::migrate(*db, &error) || !schema::seedAccountSet(*db, QStringLiteral("hash"), &error)
        || !schema::seedDemo(*db, &error) || !buildShop(*db, size, &error) || !runStraight(*db, more, &error)
        || !posting::operatorNamed(*db, QStringLiteral("admin"), &m_admin, &error))
        qFatal("the shop could not be made: %s", qPrintable(error));
}

// Each call gives a new connection to the same file, owned by the caller. A failure ends the
// process, so the result needs no null check.
std::unique_ptr<sql::Database> ShopFile::open() const
{
    QString error;
    std::unique_ptr<sql::Database> db = sql::Database::open(m_path, &error);
    if (!db) qFatal("the shop could not be opened: %s", qPrintable(error));
    return db;
}

// Every workstation has its own connection and sign-in, so several can act as separate clients of
// one server. The proxy holds a plain pointer to the connection, which must therefore live as long
// as the proxy does. A refused sign-in does not throw; it is only recorded in m_signedIn.
Workstation::Workstation(testing::TestServer& server, const QString& clientId)
    : m_server(server), m_connection(std::make_unique<rpc::Connection>())
{
    m_connection->setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    m_connection->setParam(QStringLiteral("Port"), QString::number(server.port()));
    m_connection->setParam(QStringLiteral("DSAuthenticationUser"), clientId);
    m_connection->setParam(QStringLiteral("DSAuthenticationPassword"), server.password());
    m_connection->open();
    m_proxy = std::make_unique<TServerMethods1Client>(m_connection.get());
    QString reply;
    m_signedIn = testing::proveAndSignIn(*m_proxy, server.account(), QStringLiteral("admin"), server.adminPassword(),
                                         clientId, &reply);
}

Workstation::~Workstation() = default;

QString Workstation::account() const { return m_server.account(); }

ShopServer::ShopServer(const ServerOptions& options) : m_server(std::make_unique<testing::TestServer>())
{
    testing::TestServer::Options o;
    o.demo = options.demo;
    m_server->start(o);
    const QStringList statements = shopStatements(options.size);
    if (!statements.isEmpty() || !options.more.isEmpty()) {
        // The server is stopped while its account file is filled, so that the bulk build does not
        // compete with it for the database.
        m_server->stop();
        QString error;
        {
            // The inner block closes this connection before the server starts again. A failure is
            // thrown, and shopServer turns it into a skipped benchmark.
            std::unique_ptr<sql::Database> db = sql::Database::open(accountFile(*m_server), &error);
            if (!db || !buildShop(*db, options.size, &error) || !runStraight(*db, options.more, &error))
                throw std::runtime_error(("the shop could not be built: " + error).toStdString());
        }
        m_server->restart();
    }
    m_server->connectClient();
    if (options.signIn) {
        m_server->signIn();
        // Sets the shared client state to the user and branch that the generated rows carry, admin
        // and 01. It comes before Get_Ware so that the call finds them set.
        PublicState& p = pub();
        p.U_Name = QStringLiteral("admin");
        p.Chain_ID = QStringLiteral("01");
        Get_Ware();
    }
    // Comes last, so these strings replace any rights put there during the sign-in. It applies
    // even when signIn is off.
    if (options.allRights)
        for (QString& q : pub().Qx) q = QString(65, QLatin1Char('1'));
}

// Runs before the members are destroyed, so the client disconnects while the server still exists.
ShopServer::~ShopServer() { m_server->disconnectClient(); }

// Opens the account file directly, beside the running server, so changes made through it bypass
// the server.
std::unique_ptr<sql::Database> ShopServer::openFile(QString* error) const
{
    return sql::Database::open(accountFile(*m_server), error);
}

std::unique_ptr<Workstation> ShopServer::workstation(const QString& clientId)
{
    return std::make_unique<Workstation>(*m_server, clientId);
}

// The options count only for the call that builds the shop; later calls get the same one whatever
// they ask for. A null result means the state is already marked as skipped, so the benchmark
// should just return.
ShopServer* shopServer(benchmark::State& state, const ServerOptions& options)
{
    // The threads of a threaded benchmark ask at once.
    static std::mutex m;
    // Held during the whole build, so the other threads wait and then find the finished shop.
    std::lock_guard<std::mutex> lock(m);
    if (g_shop) return g_shop.get();
    if (!g_shopFailed) {
        try {
            g_shop = std::make_unique<ShopServer>(options);
            return g_shop.get();
        } catch (const std::exception& e) {
            g_shopFailed = true;
            state.SkipWithError(e.what());
            return nullptr;
        }
    }
    state.SkipWithError("the shop could not be made");
    return nullptr;
}

// Null until shopServer has built a shop, and again after runBenchmarks has dropped it. It builds
// nothing itself.
ShopServer* currentShopServer() { return g_shop.get(); }

void selectEachRun(benchmark::State& state, const QString& sql, int fewestRows)
{
    DataSet rows;
    for (auto _ : state) {
        // Too few rows counts as a failure, so a query that finds nothing by mistake is not
        // reported as a quick one. The rows counter is set only when the loop runs to its end.
        if (!Select_SQL(sql, rows) || rows.recordCount() < fewestRows) {
            state.SkipWithError(qPrintable(QStringLiteral("the query failed or found %1 rows: ").arg(rows.recordCount())
                                           + sql.left(120)));
            return;
        }
        benchmark::DoNotOptimize(rows.recordCount());
    }
    state.counters["rows"] = rows.recordCount();
}

int runBenchmarks(int argc, char** argv, bool widgets, void (*beforeStop)())
{
    testing::ensureApplication(widgets);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The hook runs while the shop is still up, which lets a program release whatever uses the
    // server. The shop is then dropped here and not left to the destruction of globals at exit,
    // where the order against other globals is hard to rely on.
    if (beforeStop) beforeStop();
    g_shop.reset();
    return 0;
}

}   // namespace qm::bench
