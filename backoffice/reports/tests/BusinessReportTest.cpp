// The business report offscreen against the real server: a day of every ledger kind, counter
// sales paid every way (Save_HyXs), a receipt head, top-ups and settled repairs give the day
// and month rows and the sheet; warehouse and branch narrow every part; the owner's phone
// list is kept whole; the owner's SMS is sent and logged once whatever the gateway says.
#include "backoffice/reports/BusinessReport.h"
#include "backoffice/reports/BusinessReportForm.h"
#include "backoffice/reports/Reminders.h"
#include "backoffice/reports/ShiftSummary.h"
#include "server/schema/Schema.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/U_Public.h"
#include "core/sms/tests/SmsServerTest.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUuid>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

using business::Period;

// Figures of one summary row by field.
QString figures(DataSet& s, const QStringList& fields)
{
    // The values come from the row the data set now stands on, so the caller places it first. Each
    // passes through Currency, whose text carries no trailing zeros: 200 and 100 give "200|100",
    // and 1.25 stays "1.25".
    QStringList out;
    for (const QString& f : fields) out << s.value(f).toCurrency().toString();
    return out.join('|');
}

// Fixture whose helpers write rows straight into the tables, or through the counter's save call,
// all stamped with the date in day. That date is read when a helper runs, so a test that wants
// another date must assign day before its first helper call.
class BusinessReport : public ReportServerTest {
protected:
    // Gives the stored form of a moment, date, one blank, then time. The tests' own queries cut
    // the date back out with left(Date_Time,10), so the date part must come first and fill ten
    // characters.
    QString at(const char* time) const { return fmt::date(day) + QLatin1Char(' ') + QLatin1String(time); }
    // A ledger line as a movement of the stock documents leaves it (the report reads the
    // ledger only, whichever document wrote it).
    void ledger(int kind, double qty, double price, double dzl = 1, const QString& ware = QStringLiteral("主仓库"),
                const QString& chain = QStringLiteral("01")) const
    {
        // The id is built from the kind alone, so two calls with the same kind write rows with the
        // same id. The amount of a line is Dj*Sl*dzl, and the sign comes from qty: ledger(9, -3,
        // 40) is a loss of -120. The three texts go into one arg call, so a percent sign inside a
        // name cannot be taken for a place marker.
        server().execStraight(
            QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Chain_id, Date_Time,"
                           " U_Name) values ('T%1', %1, 'X', %2, %3, %4, %5, %6, %7, 'admin')")
                .arg(kind)
                .arg(price)
                .arg(qty)
                .arg(dzl)
                .arg(sql::quote(ware), sql::quote(chain), sql::quote(at("09:00:00"))));
    }
    void topUp(double amount, const QString& chain = QStringLiteral("01")) const
    {
        // The counter outlives the single test, so a later test in the same run still gets a new
        // djid.
        static int n = 0;
        server().execStraight(QStringLiteral("insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, U_Name, Chain_ID)"
                                             " values ('CZT%1', 'M1', %2, %3, 'admin', %4)")
                                  .arg(++n)
                                  .arg(sql::quote(at("11:00:00")))
                                  .arg(amount)
                                  .arg(sql::quote(chain)));
    }
    // Both costs are always stored, and the kind decides which one the report counts: backCost for
    // kind 1, doneCost for kind 2, neither for kind 0. A test can therefore fill in a cost that
    // must not appear.
    void repair(int kind, double backCost, double doneCost, double takings) const
    {
        static int n = 0;
        server().execStraight(
            QStringLiteral("insert into Wxjl (Wxjl_ID, Wxjl_Wxzt, Wxjl_Khwxzt, Wxjl_Fh_cb, Wxjl_Wg_cb,"
                           " Wxjl_Qj_je, Wxjl_Qj_Qjrq, Wxjl_Qj_Fkfs, Chain_ID) values ('WXT%1', %2, 3, %3, %4, %5, %6,"
                           " '现金', '01')")
                .arg(++n)
                .arg(kind)
                .arg(backCost)
                .arg(doneCost)
                .arg(takings)
                .arg(sql::quote(at("15:00:00"))));
    }
    // A counter sale of one goods at 100 paid as given.
    QString counterSale(const QString& goods, const pos::CounterHead& paid) const
    {
        // The sale is built with the till's own line and head code and saved through the server
        // call, so the ledger line and the head come from the real save path rather than from a
        // handwritten insert.
        pos::CheckoutSale sale;
        DataSet& ls = sale.CDS_Ls;
        ls.append();
        ls.setValue(QStringLiteral("P_id"), goods);
        ls.setValue(QStringLiteral("p_name"), QStringLiteral("柜台商品"));
        ls.setValue(QStringLiteral("T_P_Unit"), QStringLiteral("个"));
        ls.setValue(QStringLiteral("sl"), 1.0);
        ls.setValue(QStringLiteral("bz"), pos::kModeSale);
        ls.setValue(QStringLiteral("kc_sp"), 0);
        // The price is set through the checkout's helper and not as a plain field. It has to
        // follow the quantity and mode set above and come before post, while the line is still
        // being edited.
        pos::setLinePrice(ls, Currency::fromInt(100), 1);
        ls.post();
        // Only the payment fields of the caller's head survive: date, warehouse, clerk, operator,
        // branch and amounts are overwritten below. The caller must set payments that add up to
        // 100, the amount due and the amount paid set here.
        pos::CounterHead h = paid;
        h.rq = at("10:00:00");
        h.ckmc = QStringLiteral("主仓库");
        h.ygmc = QStringLiteral("张伟");
        h.U_name = QStringLiteral("admin");
        h.Chain_ID = QStringLiteral("01");
        h.u_id = QStringLiteral("01");
        h.fkfs = QStringLiteral("现金");
        h.yfje = h.sfje = Currency::fromInt(100);
        // A fresh key per call, so that the otherwise identical sales of one test stay distinct.
        h.POS_Key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        DataSet head;
        pos::fillHeadPacket(head, h);
        PublicState& s = pub();
        QString number;
        // Zero means saved, and number is filled by the call. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value, so after a failed save the test goes on and
        // the server's message is in the output.
        EXPECT_EQ(s._Server->Save_HyXs(s.Client_Database, s.Result_Str, number, rpc::Variant::packet(ls.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
        return number;
    }
    void onDay(TF_yybb& form) const
    {
        // Both tabs get a period of exactly one date. The month tab needs this too, since its own
        // dates decide which month it reads.
        for (int t : {0, 1}) {
            form.page(t).from->setDate(day);
            form.page(t).to->setDate(day);
        }
    }
};

// The order here is the order of the expected list in the test below; figures joins by position,
// so the two have to change together.
const QStringList kRow = {"rk_je", "ck_je", "xs_je", "xs_cb", "qk_je", "bs_je",
                          "by_je", "lr_je", "jfje",  "wxcb",  "wxje",  "yyzz"};

// Builds one day holding a line of each ledger kind from 1 to 10 except 6, then checks the summary
// row against sums worked out by hand or read back from the tables, and the sheet against fixed
// texts.
TEST_F(BusinessReport, LedgerKindsPaymentKindsTopUpsAndRepairsOnBothTabsAndTheSheet)
{
    const QString g = goods("营业甲");
    const Partner s = supplier("营业供货商");
    const Partner c = customer("营业客户");
    post(Doc::Receipt, s, {{g, 20, 10}});         // 2: +200
    post(Doc::PurchaseReturn, s, {{g, 2, 10}});   // 3: -20
    post(Doc::Sale, c, {{g, 2, 100, 0.9}});       // 4: 180
    ledger(1, 5, 4);                              // opening 20
    ledger(8, 2, 5);                              // transfer in 10
    ledger(7, -2, 5);                             // transfer out 10 out
    ledger(9, -3, 40);                            // loss -120
    ledger(10, 1, 7);                             // overage 7
    ledger(5, -1, 50);                            // a sales return line: -50 out
    // Each counter sale of 100 paid one way.
    for (Currency pos::CounterHead::*kind :
         {&pos::CounterHead::xj, &pos::CounterHead::xyk, &pos::CounterHead::djq, &pos::CounterHead::zfb,
          &pos::CounterHead::wx, &pos::CounterHead::qt1, &pos::CounterHead::qt2}) {
        // A new head each round leaves the other payment fields at their defaults, so each sale
        // puts its 100 into a single payment column.
        pos::CounterHead h;
        h.*kind = Currency::fromInt(100);
        counterSale(g, h);
    }
    // Stored value (a member's sale; its member is not the report's business).
    server().execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, Dj_zt, YS_je, SS_je, FK_Czk, XS_CB, W_Name, Chain_ID)"
                       " values (%1, %2, 1, 100, 100, 100, 0, '主仓库', '01')")
            .arg(sql::quote(QStringLiteral("CZK%1").arg(day.dayOfYear())), sql::quote(at("10:30:00"))));
    // A receipt head: money collected, no sale.
    server().execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, Dj_zt, YS_je, SS_je, FK_Xj, W_Name, Chain_ID)"
                       " values (%1, %2, 3, 60, 60, 60, '主仓库', '01')")
            .arg(sql::quote(QStringLiteral("SKT%1").arg(day.dayOfYear())), sql::quote(at("12:00:00"))));
    topUp(200);
    repair(1, 30, 0, 80);    // sent out: the cost booked on return
    repair(2, 0, 12, 40);    // in the shop: the cost booked at completion
    // Both costs are set to 99 on purpose: if either were counted, the cost figure would be 141 or
    // more instead of 30 + 12 = 42. The 15 does count, giving takings of 80 + 40 + 15 = 135.
    repair(0, 99, 99, 15);   // no kind: takings only

    TF_yybb form;
    onDay(form);
    DataSet ledgerRows;
    ASSERT_TRUE(
        Select_SQL(QStringLiteral("select sum(Dj*Sl*dzl) from StockChange where Zt = 4 and left(Date_Time,10) = %1")
                       .arg(sql::quote(fmt::date(day))),
                   ledgerRows));
    // The back-office sale gives 2 * 100 * 0.9 = 180 and the seven sales saved through the counter
    // 700, together 880. The stored-value row was written to PJ_CK only and adds nothing to the
    // ledger.
    const Currency sold = ledgerRows.valueAt(0, 0).toCurrency();   // the back-office sale and the eight counter sales
    EXPECT_EQ(sold, Currency::fromInt(880));
    DataSet heads;
    ASSERT_TRUE(
        Select_SQL(QStringLiteral("select sum(YS_je), sum(XS_CB), sum(YH_je), sum(YS_je-SS_je-YH_je-yfk_je) from PJ_CK"
                                  " where Dj_zt <> 3 and left(Date_Time,10) = %1")
                       .arg(sql::quote(fmt::date(day))),
                   heads));
    // Amounts due, cost, reductions and debt are read back from the heads rather than written as
    // numbers, because the save code works out the cost. Kind 3, the receipt head, is left out
    // just as the report must leave it out.
    const Currency ys = heads.valueAt(0, 0).toCurrency(), cost = heads.valueAt(0, 1).toCurrency(),
                   yh = heads.valueAt(0, 2).toCurrency(), owing = heads.valueAt(0, 3).toCurrency();
    for (int t : {TF_yybb::Day, TF_yybb::Month}) {
        SCOPED_TRACE(t);
        form.RzPageControl1->setCurrentIndex(t);
        if (t == TF_yybb::Month) {
            // The month: only this day's rows of it are the test's; compare the day's row.
            form.page(t).from->setDate(day);
            form.page(t).to->setDate(day);
        }
        form.query(t);
        DataSet& sum = form.summary(t);
        // A period of one date must fold into one row, although ledger, heads, top-ups and repairs
        // all feed it.
        ASSERT_EQ(sum.recordCount(), 1);
        if (t == TF_yybb::Day) {
            EXPECT_EQ(sum.value("rq").toString(), fmt::date(day));
            // Goods in: receipt 200 less purchase return 20, plus opening 20, transfer in 10 and
            // overage 7, which makes 217. The purchase return lowers the incoming side and is not
            // counted as goods out.
            const Currency rk = Currency::fromInt(200 - 20 + 20 + 10 + 7);
            // Goods out: sales 880 less the sales return of 50, plus transfer out 10 and loss 120,
            // which makes 960. Transfer and loss lines have a negative quantity in the ledger but
            // raise this figure.
            const Currency ck = sold + Currency::fromInt(-50 + 10 + 120);
            // Profit is the net sales less their cost, less the loss of 120, plus the overage of
            // 7. Top-ups and repairs have no part in it, though both count in the takings.
            const Currency profit = ys - yh - cost - Currency::fromInt(120) + Currency::fromInt(7);
            // Takings: every payment but stored value (the back-office sale's 180 in cash among
            // them), top-ups and repairs; the receipt head none.
            const Currency takings = Currency::fromInt(180 + 700 + 200 + 80 + 40 + 15);
            EXPECT_EQ(
                figures(sum, kRow),
                QStringList({rk.toString(), ck.toString(), (ys - yh).toString(), cost.toString(), owing.toString(),
                             "-120", "7", profit.toString(), "200", "42", "135", takings.toString()})
                    .join('|'));
            // The sheet is filled only on request, from the summary row, so this call has to come
            // after query and before any sheetText.
            form.showDetail(t);
            // The sheet shows outgoing kinds without their sign: the loss is "-120" in the summary
            // row but "120.00" here. Cash is 340.00, made of the back-office sale 180, one counter
            // sale 100 and the receipt head 60; top-ups and cash repairs stay under their own
            // captions.
            const QList<QPair<const char*, const char*>> sheet = {
                {"查询日期：", ""},         {"仓库名称：", "所有仓库"}, {"期初建账：", "20.00"},
                {"进货入库：", "200.00"},   {"采购退货：", "20.00"},    {"调拨入库：", "10.00"},
                {"报溢入库：", "7.00"},     {"销售退货：", "50.00"},    {"调拨出库：", "10.00"},
                {"报损出库：", "120.00"},   {"当日报损：", "120.00"},   {"当日报溢：", "7.00"},
                {"现金收费：", "340.00"},   {"储值卡收费：", "100.00"}, {"银行卡收费：", "100.00"},
                {"代金券收费：", "100.00"}, {"积分收费：", "0.00"},     {"支付宝收费：", "100.00"},
                {"微信收费：", "100.00"},   {"扫呗收费：", "100.00"},   {"其它收费：", "100.00"},
                {"会员交费：", "200.00"},   {"维修成本：", "42.00"},    {"维修金额：", "135.00"}};
            for (const auto& [caption, value] : sheet) {
                // The query date changes with the fixture's day, so it cannot be a fixed text in
                // the table and is put in here.
                const QString expected = *value ? QString::fromUtf8(value) : fmt::date(day);
                EXPECT_EQ(form.sheetText(t, QString::fromUtf8(caption)), expected) << caption;
            }
            // These two are compared with the computed values, so that the sheet and the summary
            // row are held to the same figures.
            EXPECT_EQ(form.sheetText(t, "销售出库："), sold.toFixed(2));
            EXPECT_EQ(form.sheetText(t, "当日营业额："), takings.toFixed(2));
        } else {
            // The month leaves the receipt head out as the day does.
            EXPECT_EQ(sum.value("rq").toString(), day.toString("yyyy-MM"));
            form.showDetail(t);
            EXPECT_EQ(form.sheetText(t, "当月报损："), "120.00");
            EXPECT_EQ(form.sheetText(t, "现金收费："), "340.00") << "the payment row counts heads of every kind";
        }
    }
}

// Points and stored value bring no money in: the day's takings, the shift's and the sheet's
// formula leave them out alike; the sheet shows them under their own captions.
TEST_F(BusinessReport, PointsAndStoredValueAreNoTakingsOnTheReportNorTheShift)
{
    // The remainder is 0 to 19, so the date falls between 1 and 20 February 2032; a remainder of 7
    // gives 8 February. It must be set before the inserts, which take their time from at(). They
    // fill ck_jrrq as well as Date_Time, because the shift picks heads by entry time.
    day = QDate(2032, 2, 1).addDays(int(QDate::currentDate().toJulianDay() % 20));
    // A member's sale paid with points and one paid in cash.
    for (const char* pay : {"FK_JF", "FK_Xj"})
        server().execStraight(
            QStringLiteral(
                "insert into PJ_CK (id, Date_Time, ck_jrrq, Dj_zt, YS_je, SS_je, %1, XS_CB, W_Name, Chain_ID)"
                " values (%2, %3, %3, 1, 100, 100, 100, 0, '主仓库', '01')")
                .arg(QString::fromLatin1(pay), sql::quote(QStringLiteral("JFT%1").arg(QString::fromLatin1(pay))),
                     sql::quote(at("10:30:00"))));
    TF_yybb form;
    onDay(form);
    form.query(TF_yybb::Day);
    ASSERT_EQ(form.summary(TF_yybb::Day).recordCount(), 1);
    // Both sales count as sold, 200, but only the cash one as takings, 100.
    EXPECT_EQ(figures(form.summary(TF_yybb::Day), {"xs_je", "yyzz"}), "200|100");
    form.showDetail(TF_yybb::Day);
    EXPECT_EQ(form.sheetText(TF_yybb::Day, "积分收费："), "100.00");
    EXPECT_EQ(form.sheetText(TF_yybb::Day, "当日营业额："), "100.00");

    // No operator is set, so the shift covers all of them; the rows above name none either.
    shift::ShiftFilter f;
    f.from = at("00:00:00");
    f.to = at("23:59:59");
    DataSet rows;
    ASSERT_TRUE(Select_SQL(shift::summarySql(f), rows));
    EXPECT_EQ(rows.value("yyje").toCurrency(), Currency::fromInt(100));
}

// The month sheet reads 当月 in its captions, the vertical one too; a new query, or another
// warehouse, clears the sheet of the row it told; the summary takes half the form.
TEST_F(BusinessReport, TheSheetsCaptionsFollowTheTabAndANewQueryClearsTheSheet)
{
    // A date from 1 to 20 June 2032, away from the February dates of the test above, so the month
    // tab does not add those sales to the 30 expected here.
    day = QDate(2032, 6, 1).addDays(int(QDate::currentDate().toJulianDay() % 20));
    // A top-up alone is enough to produce a summary row, and its 30 is then the whole takings.
    topUp(30);
    TF_yybb form;
    onDay(form);
    // The vertical captions are written one character per line, so the search uses line breaks
    // too. Collecting over both tabs in order also proves that each sheet has exactly one such
    // caption.
    QStringList captions;
    for (int t : {TF_yybb::Day, TF_yybb::Month})
        for (QLabel* l : form.sheet(t)->findChildren<QLabel*>("caption"))
            if (l->text().endsWith(QStringLiteral("营\n业\n额"))) captions << l->text();
    EXPECT_EQ(captions, QStringList({"当\n日\n营\n业\n额", "当\n月\n营\n业\n额"}));

    for (int t : {TF_yybb::Day, TF_yybb::Month}) {
        SCOPED_TRACE(t);
        form.query(t);
        ASSERT_EQ(form.summary(t).recordCount(), 1);
        form.showDetail(t);
        const QString takings = t == TF_yybb::Day ? QStringLiteral("当日营业额：") : QStringLiteral("当月营业额：");
        EXPECT_EQ(form.sheetText(t, takings), "30.00");
        // Running the same query again gives the same row, yet the sheet must be empty until
        // showDetail is called: it may not go on showing a row that has been replaced.
        form.query(t);
        EXPECT_EQ(form.sheetText(t, takings), "");
        // The sheet is filled again first; otherwise the check after the warehouse change would
        // pass on a sheet that was already empty.
        form.showDetail(t);
        // Without a second entry, setting index 1 would pick no warehouse, so the test stops here
        // instead of checking something else.
        ASSERT_GT(form.page(t).warehouse->count(), 1);
        form.page(t).warehouse->setCurrentIndex(1);   // another warehouse queries
        EXPECT_EQ(form.sheetText(t, "会员交费："), "");
        EXPECT_EQ(form.sheetText(t, "查询日期："), "");
    }

    form.resize(1200, 700);
    form.show();
    // The splitter gets its real sizes only when the layout has run, so the form is shown and
    // pending events are handled before measuring. The tolerance of 8 pixels leaves room for the
    // handle and rounding.
    QApplication::processEvents();
    const int half = form.page(TF_yybb::Day).split->width() / 2;
    EXPECT_NEAR(form.page(TF_yybb::Day).split->sizes().value(0), half, 8);
}

TEST_F(BusinessReport, TheMonthLeavesReceiptHeadsOutAsTheDayDoes)
{
    // A month of its own: a day of ours in a year no other test reaches.
    day = QDate(2031, 5, 1).addDays(int(QDate::currentDate().toJulianDay() % 20));
    // Had this head been counted, it would show as sales of 60, a debt of 60 (due 60, paid 0) and
    // takings of 60. Each of those figures would break the expected row.
    server().execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, Dj_zt, YS_je, SS_je, FK_Xj, XS_CB, W_Name, Chain_ID)"
                       " values ('SKM1', %1, 3, 60, 0, 60, 0, '主仓库', '01')")
            .arg(sql::quote(at("12:00:00"))));
    // Makes sure there is a row to look at: with the receipt head left out, the period would
    // otherwise be empty. The 5 is then both the top-up figure and the takings.
    topUp(5);
    TF_yybb form;
    onDay(form);
    for (int t : {TF_yybb::Day, TF_yybb::Month}) {
        form.query(t);
        ASSERT_EQ(form.summary(t).recordCount(), 1);
        EXPECT_EQ(figures(form.summary(t), {"xs_je", "qk_je", "lr_je", "jfje", "yyzz"}), "0|0|0|5|5") << t;
    }
}

TEST_F(BusinessReport, WarehouseAndBranchNarrowEveryPart)
{
    // The amounts have different magnitudes, so a total shows which lines went into it: 1013 is
    // all three, 1010 the main warehouse, 10 branch 01, and 1003 branch 02.
    ledger(2, 1, 10, 1, QStringLiteral("主仓库"), QStringLiteral("01"));
    ledger(2, 1, 1000, 1, QStringLiteral("主仓库"), QStringLiteral("02"));
    ledger(1, 1, 3, 1, QStringLiteral("二号仓"), QStringLiteral("02"));
    topUp(7, QStringLiteral("01"));
    topUp(70, QStringLiteral("02"));
    business::BusinessFilter f;
    f.from = f.to = fmt::date(day);
    // The filter picks by position in this list, as the form's box does. Entry 0 stands for all
    // warehouses, so real names start at 1.
    f.warehouseItems = QStringList{"所有仓库", "主仓库", "二号仓"};
    struct Case {
        const char* name;
        int warehouse;
        const char* branch;
        const char* figures;   // rk_je|jfje
        const char* opening;   // the breakdown's 期初建账
    };
    // Top-ups belong to a branch but to no warehouse, so the main warehouse still shows 77 while a
    // branch shows 7 or 70. The opening stock of 3 lies in the second warehouse of branch 02 and
    // vanishes as soon as either filter excludes it.
    const Case cases[] = {
        {"all", 0, "", "1013|77", "3"},
        {"main warehouse", 1, "", "1010|77", "0"},
        {"branch 01", 0, "01", "10|7", "0"},
        {"branch 02", 0, "02", "1003|70", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.warehouseIndex = c.warehouse;
        f.branch = QString::fromLatin1(c.branch);
        DataSet rows, s;
        ASSERT_TRUE(Select_SQL(business::summarySql(f), rows));
        // The statement returns its parts as separate rows, and foldSummary gathers them by
        // period, so the single row is there only after this step.
        business::foldSummary(rows, s);
        ASSERT_EQ(s.recordCount(), 1);
        EXPECT_EQ(figures(s, {"rk_je", "jfje"}), c.figures);
        DataSet b;
        ASSERT_TRUE(Select_SQL(business::breakdownSql(f, fmt::date(day)), b));
        const auto read = business::readBreakdown(b);
        // The result may be empty, so it is checked before it is dereferenced below.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->stock[0].toString(), c.opening);
    }
    // A long period is grouped rather than summed period by period: the same figures.
    f.warehouseIndex = 0;
    f.branch.clear();
    f.from = QStringLiteral("2020-01-01");
    f.to = QStringLiteral("2030-12-31");
    {
        DataSet rows, s;
        ASSERT_TRUE(Select_SQL(business::summarySql(f), rows));
        business::foldSummary(rows, s);
        // The eleven years may hold days written by other tests, so the row is looked up by its
        // date instead of being taken as the only one. The fixture's day has to lie within this
        // period.
        ASSERT_TRUE(s.locate("rq", fmt::date(day)));
        EXPECT_EQ(figures(s, {"rk_je", "jfje"}), "1013|77");
    }
    f.from = f.to = fmt::date(day);
    // An operator with no warehouse: the ledger and heads match nothing, top-ups stay.
    f.warehouseItems = QStringList{"所有仓库"};
    // With only the entry for all warehouses in the list, "all" means all of none: goods in drop
    // to 0 instead of widening to the whole ledger. The 77 of top-ups is then the entire takings.
    f.warehouseIndex = 0;
    f.branch.clear();
    DataSet rows, s;
    ASSERT_TRUE(Select_SQL(business::summarySql(f), rows));
    business::foldSummary(rows, s);
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(figures(s, {"rk_je", "jfje", "yyzz"}), "0|77|77");
}

// The two refusals come in a fixed order, phone number first and then the record. Both are reached
// with an empty summary, and the message sink holds them in the order shown.
TEST_F(BusinessReport, AnEmptyPeriodAndTheSmsRefusalsBeforeAnyDialog)
{
    TF_yybb form;
    onDay(form);
    form.query(TF_yybb::Day);
    EXPECT_TRUE(form.summary(TF_yybb::Day).isEmpty());
    // Blanks and line breaks alone must count as no number.
    form.Memo_Tel->setPlainText("  \n ");
    form.sendToOwner(TF_yybb::Day);
    form.Memo_Tel->setPlainText("13800000001");
    form.sendToOwner(TF_yybb::Day);
    EXPECT_EQ(sink.texts(), QStringList({"请先输入发送手机号！", "请选择要发送短信的记录！"}));
    EXPECT_FALSE(form.Panel_Tel->isHidden()) << "the first refusal shows the phone panel";
}

TEST_F(BusinessReport, SavedPhoneListIsKeptWholeAndShownInTheNextReport)
{
    QStringList numbers;
    // The index is padded to four digits, giving 13800000000 to 13800000007, eight numbers of
    // eleven digits.
    for (int i = 0; i < 8; ++i) numbers << QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
    // The apostrophe would end the text early in a statement that does not quote it, so this entry
    // shows that saving quotes the list. It also shows that entries are stored as typed, not
    // checked for digits.
    numbers << QStringLiteral("O'Brien");
    {
        TF_yybb form;
        form.showPhones();
        form.Memo_Tel->setPlainText(numbers.join('\n') + "\n");
        form.savePhones();
        EXPECT_TRUE(form.Panel_Tel->isHidden());
    }
    DataSet ds;
    ASSERT_TRUE(Select_SQL("select Tel from Sys_Setup", ds));
    // The stored text joins the lines with carriage return and line feed and drops the final line
    // break. The memo of the next form gives plain line feeds again, so nine lines go in and nine
    // come out.
    EXPECT_EQ(ds.valueAt(0, 0).toString(), numbers.join("\r\n"));
    TF_yybb later;
    EXPECT_EQ(later.Memo_Tel->toPlainText().split('\n').size(), numbers.size());
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
}

TEST(BusinessReportText, OwnerSmsTextFieldByField)
{
    DataSet s;
    // Folding an empty set yields no row but creates the fields, which is what lets the test
    // append and fill a row by name.
    business::foldSummary(DataSet(), s);
    s.append();
    s.setValue("rq", "2024-03");
    const char* const fields[] = {"rk_je", "ck_je", "xs_je", "xs_cb", "qk_je", "jfje", "lr_je", "yyzz"};
    // A raw Currency counts ten-thousandths, so 12500 is 1.25 and the eighth field, 100000, is 10.
    // With eight different values, two swapped fields in the text would show. The order of the
    // names follows the message, in which top-ups come before profit.
    for (int i = 0; i < 8; ++i) s.setValue(QLatin1String(fields[i]), Currency::fromRaw((i + 1) * 12500));
    s.post();
    EXPECT_EQ(business::ownerSmsText(Period::Month, s),
              "(营业月报表)日期:2024-03入库金额:1.25出库金额:2.5销售金额:3.75销售成本:5销售欠款:6.25会员交费:7.5"
              "当月利润:8.75当月营业额:10");
    // The same row is used with the other period: only the title and the 当日 or 当月 captions change,
    // and the date is printed as the row holds it.
    EXPECT_TRUE(business::ownerSmsText(Period::Day, s).startsWith("(营业日报表)日期:2024-03"));
    EXPECT_TRUE(business::ownerSmsText(Period::Day, s).contains("当日利润:8.75当日营业额:10"));
}

// ---- the owner's SMS against the stand-in gateway

class OwnerSms : public qm::testing::SmsServerTest {
protected:
    // The dialog is a widget.
    static void SetUpTestSuite()
    {
        // The widget application must exist before the first dialog is built, and it is made
        // before the base class sets up its suite.
        qm::testing::ensureApplication(true);
        SmsServerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        SmsServerTest::SetUp();
        // Runs for each test, after the base set-up. An update changes only rows that exist, so
        // SMS_SYS must already hold its row.
        ASSERT_TRUE(Exec_SQL("update SMS_SYS set SMS_Name='shop',SMS_Pass='s3cret',Auto_dl=-1"));
    }
};

// Sends through the dialog and checks three places for each case: the message to the operator, the
// single row in SMS_Record and, at the end, what the gateway received.
TEST_F(OwnerSms, SentFailedAndRefusedEachLoggedOnce)
{
    struct Case {
        const char* name;
        const char* numbers;
        const char* text;
        const char* message;   // "" : none
        const char* zt;        // how the log row's status starts
    };
    const Case cases[] = {
        {"three numbers", "13800000001\n13800000002\n13800000003", "(营业日报表)日期:2024-01-05入库金额:1",
         "发送完成！", ""},
        {"every number refused", "13900000000", "(营业日报表)日期:2024-01-05入库金额:2", "发送失败:\r", ""},
        // Refused by the content check: nothing sent, and the operator is told why.
        {"refused content", "13800000001", "(营业日报表)日期:发票", "发送失败:\r短信内容", "("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the recorded messages are emptied for each case, since the checks below
        // count exactly one row and one message.
        ASSERT_TRUE(Exec_SQL("delete from SMS_Record"));
        sink.shown.clear();
        TF_yybb_sms dialog;
        // The blanks and line break added here must be gone from the logged text and numbers,
        // which are compared with the bare values of the case.
        dialog.Memo_nr->setPlainText(QString::fromUtf8(c.text) + "  ");
        dialog.Memo_tel->setPlainText(QString::fromUtf8(c.numbers) + "\n");
        dialog.send();
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
        else {
            ASSERT_EQ(sink.texts().size(), 1);
            // Only the beginning is compared, because the reason that follows a failure can vary.
            EXPECT_TRUE(sink.texts().front().startsWith(message)) << sink.texts().front().toStdString();
        }
        DataSet log;
        ASSERT_TRUE(Select_SQL("select Tel, nr, M_Name, zt, sl, bz from SMS_Record", log));
        // One sending makes one row, however many numbers it has: three numbers stand together in
        // Tel, and sl is still 1.
        ASSERT_EQ(log.recordCount(), 1);
        EXPECT_EQ(log.value("Tel").toString(), QString::fromUtf8(c.numbers));
        EXPECT_EQ(log.value("nr").toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(log.value("sl").toInt(), 1);
        EXPECT_EQ(log.value("bz").toString(), "给老板发短信");
        EXPECT_TRUE(log.value("zt").toString().contains(QString::fromUtf8(c.zt)));
    }
    // The gateway's list is not cleared between cases, so this covers the whole loop. The first
    // text reached three numbers; the second ends in 2 and the third was refused, so neither can
    // match.
    EXPECT_EQ(gateway().sent().filter("入库金额:1").size(), 3);
}

}   // namespace
}   // namespace qm::reports::test

namespace qm::reports::test {
namespace {

// The statements read through their indexes: the day and month sums and a breakdown by date,
// a shift by entry time (and operator), debts by repayment date, buying by customer, birthdays by
// calendar and day (the ledger's summary index of migration 55 serves the sums without a
// branch). The plans are the server's: over a year of rows a few warehouses,
// operators and kinds share, with the planner figures the server makes (ANALYZE).
TEST(OwnerReportPlans, StatementsUseTheirIndexes)
{
    // A database in memory, brought to the current schema by the migrations, so the indexes tested
    // are the ones the migrations create and nothing is left behind.
    QString error;
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(schema::migrate(*db, &error)) << error.toStdString();
    // Spreads 20000 ledger lines over 365 days, about 55 a day, with ten kinds, four operators and
    // two warehouses. Kind or operator alone therefore selects too much to be a good way in, and
    // the planner has reason to prefer the date. ANALYZE must come last, as it gathers its figures
    // from the rows present; the limit set before it keeps that to a sample of each index.
    const char* const rows[] = {
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 19999)"
        " insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Chain_id, Date_Time, jrrq, U_Name)"
        " select 'X' || (i / 5), i % 10 + 1, 'B' || (i % 500), 10, 1, 1, case when i % 3 = 0 then '二号仓' else "
        "'主仓库' end,"
        " '01', date('2025-01-01', '+' || (i % 365) || ' days') || ' 10:00:00', date('2025-01-01', '+' || (i % 365) || "
        "' days') || ' 10:00:00',"
        " 'U' || (i % 4) from n",
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 3999)"
        " insert into PJ_CK (id, Date_Time, ck_jrrq, C_id, C_Name, Dj_zt, YS_je, SS_je, W_Name, Chain_ID, U_Name, "
        "HK_Date_Time)"
        " select 'CK' || i, date('2025-01-01', '+' || (i % 365) || ' days') || ' 10:00:00',"
        " date('2025-01-01', '+' || (i % 365) || ' days') || ' 10:00:00', 'K' || (i % 300), 'c', i % 3 + 1,"
        " 100, 50, '主仓库', '01', 'U' || (i % 4), date('2025-01-01', '+' || (i % 365) || ' days') from n",
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 999)"
        " insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, U_Name, Chain_ID)"
        " select 'CZ' || i, 'M' || i, date('2025-01-01', '+' || (i % 365) || ' days') || ' 11:00:00', 100, 'U' || (i % "
        "4), '01'"
        " from n",
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < 1999)"
        " insert into Member (M_ID, M_Name, BirState, M_Birthday) select 'M' || i, 'm', i % 2,"
        " substr('0' || (i % 12 + 1), -2) || '-' || substr('0' || (i % 28 + 1), -2) from n",
        "PRAGMA analysis_limit=1000",
        "ANALYZE",
    };
    for (const char* r : rows) {
        const sql::Result done = db->execNative(QString::fromUtf8(r));
        ASSERT_TRUE(done.ok) << done.error.toStdString();
    }
    business::BusinessFilter day;
    day.from = "2025-11-01";
    day.to = "2025-11-30";
    day.warehouseItems = QStringList{"所有仓库", "主仓库"};
    // Starts as a copy of the day filter, so the warehouses stay the same; the bounds change to
    // year and month, the form the month period uses.
    business::BusinessFilter month = day;
    month.period = Period::Month;
    month.from = "2025-01";
    month.to = "2025-12";
    month.branch = "01";
    // The pair shows how the way in changes: with an operator the heads and top-ups are found
    // through the operator's indexes, without one through the entry time and the date. The ledger
    // uses the same index in both.
    shift::ShiftFilter mine{"2025-11-03 08:00:00", "2025-11-03 18:00:00", "张三"};
    shift::ShiftFilter all{"2025-11-03 08:00:00", "2025-11-03 18:00:00", {}};
    // A fixed date inside the seeded year, so the reminder statements do not change with the day
    // the test is run.
    const QDate t(2025, 11, 3);
    struct Case {
        const char* name;
        QString sql;
        QStringList indexes;
    };
    // Each text must occur in the plan. "COVERING INDEX" demands that the index alone answers that
    // step, without reading the table, and "SEARCH ... (rq>? AND rq<?)" demands a range bounded on
    // both sides instead of a full scan.
    const Case cases[] = {
        {"day",
         business::summarySql(day),
         {"SEARCH LedgerDaySum USING PRIMARY KEY (rq>? AND rq<?)", "COVERING INDEX IX_PJ_CK_Business",
          "IX_M_Money_Date", "IX_Wxjl_Settled"}},
        // The ledger's part from its sums by day, which hold the branch.
        {"month of a branch",
         business::summarySql(month),
         {"SEARCH LedgerDaySum USING PRIMARY KEY (rq>? AND rq<?)", "IX_PJ_CK_Business"}},
        {"breakdown",
         business::breakdownSql(day, "2025-11-03"),
         {"SEARCH LedgerDaySum USING PRIMARY KEY (rq>? AND rq<?)", "IX_PJ_CK_Business", "IX_M_Money_Date"}},
        {"own shift",
         shift::summarySql(mine),
         {"COVERING INDEX IX_StockChange_KindEntered", "IX_PJ_CK_OperatorEntered", "IX_M_Money_Operator"}},
        {"own shift's breakdown",
         shift::breakdownSql(mine),
         {"COVERING INDEX IX_StockChange_KindEntered", "IX_PJ_CK_OperatorEntered", "IX_M_Money_Operator"}},
        {"every operator's shift",
         shift::summarySql(all),
         {"COVERING INDEX IX_StockChange_KindEntered", "IX_PJ_CK_Entered", "IX_M_Money_Date"}},
        {"debts today", remind::debtsSql(remind::DebtOption::Today, 0, t), {"IX_PJ_CK_Repayment"}},
        {"buying", remind::buyingSql({}, t), {"COVERING INDEX IX_PJ_CK_Ledger"}},
        {"birthdays", remind::birthdaysSql(remind::BirthdayOption::WithinDays, 7, t), {"IX_Member_Birthday"}},
    };
    for (const Case& c : cases) {
        // Further steps in the plan do not fail a case; only a listed index that is absent does,
        // and then the whole plan is printed to show what was chosen instead.
        const QStringList steps = test::planOf(*db, c.sql).split(QLatin1Char('\n'));
        for (const QString& index : c.indexes)
            EXPECT_TRUE(steps.join('\n').contains(index)) << c.name << " " << index.toStdString() << ":\n"
                                                          << steps.join('\n').toStdString();
    }
}

}   // namespace
}   // namespace qm::reports::test
