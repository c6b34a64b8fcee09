// Counter returns against the real server and a downloaded local file: the return window
// (goods, sold serial units, whole sales, the line edit, the move into the sale) and what the
// saves take back online, offline and on upload, with the ledger's rules checked after each step.
#include "tests/fixture/AccountFile.h"
#include "pos/checkout/CounterReturn.h"
#include "pos/checkout/SaleSave.h"
#include "pos/checkout/tests/CheckoutFixture.h"
#include "pos/checkout/ui/TF_POS_th.h"
#include "pos/checkout/ui/TF_jz.h"
#include "pos/data/DataUpload.h"
#include "server/posting/PosSale.h"
#include "server/posting/Posting.h"
#include <thread>
#include "pos/checkout/Checkout.h"
#include "tests/fixture/QueryPlan.h"

using namespace checkout_testing;

namespace {

QString q(const QString& v) { return sql::quote(v); }

// Shared ground for the tests below: goods() writes stock and ledger rows straight to the server,
// line() and save() build and book a sale, and search() and searchSale() drive the return window.
// Each save ends with a check of the ledger's rules, so a broken booking is reported at the step
// that caused it.
class Returns : public CheckoutScreen {
protected:
    void SetUp() override
    {
        CheckoutScreen::SetUp();
        registerReturnCommands();
        if (form->AdvComboBox_ck->count() == 0) form->AdvComboBox_ck->addItem(QStringLiteral("主仓库"));
        // The counter outlives each test object, so the first test gets tag RT1, the next RT2.
        // Goods ids, serials and back-office numbers are built from the tag and do not collide
        // even where tests work on the same data.
        static int run = 0;
        tag = QStringLiteral("RT%1").arg(++run);
        pub().Chain_ID = QStringLiteral("01");
        pub().Uses_ID = QStringLiteral("8%1").arg(run);   // each test's offline numbers its own
        server().signIn();
        // Cleared last, so that messages shown during the set-up do not count in a test that
        // compares the whole sink.
        sink.shown.clear();
    }
    void TearDown() override
    {
        // Runs before the base class tears down, since the check opens the server's account file.
        expectLedgerRules("at the end");
        CheckoutScreen::TearDown();
    }

    QString tag;

    // Goods of this test in 主仓库 at retail 100: `stock` units of one lot, or one per serial.
    QString goods(const char* suffix, double stock, const QStringList& serials = {}, bool stocked = true,
                  const QString& warehouse = QStringLiteral("主仓库"))
    {
        const QString id = tag + QString::fromLatin1(suffix);
        serverExec(QStringLiteral(
                       "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, P_Member_Price, "
                       "P_StopUse, Kc_SP, P_Specifications) values (%1, %2, 'TH', '台', 100, 90, 0, %3, '00000003')")
                       .arg(q(id), q(QStringLiteral("退货") + id), QString::number(stocked ? 0 : 1)));
        // Goods not kept in stock get neither a Stock row nor a ledger row; their return can only
        // be settled against a sale.
        if (!stocked) return id;
        // With serials the stock argument is ignored and the list decides: goods("L", 0, {SN1,
        // SN2}) gives Part_SL 2 and two ledger rows of 1.
        const double quantity = serials.isEmpty() ? stock : double(serials.size());
        serverExec(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values (%1, %2, %3, 30)")
                       .arg(q(warehouse), q(id))
                       .arg(quantity));
        // An empty serial list still runs the loop once, with an empty serial and the whole stock
        // on that single row. In both forms the T_SL values of the ledger add up to Part_SL in
        // Stock, so the starting data agree with each other.
        for (const QString& serial : serials.isEmpty() ? QStringList{QString()} : serials)
            serverExec(
                QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Date_Time, "
                               "U_Name, T_SL, Unit_SL, KC_sl, KcBd) values ('QC' || %1, 1, '期初建帐', %1, 30, %2, 1, "
                               "30, %3, %4, '2026-01-01 08:00:00', 'admin', %2, %2, %2, 1)")
                    .arg(q(id))
                    .arg(serial.isEmpty() ? stock : 1.0)
                    .arg(q(serial), q(warehouse)));
        return id;
    }

    // One line as the goods entry or the return window leaves it.
    static void line(CheckoutSale& sale, const QString& goodsId, double sl, double dj, const QString& serial = {},
                     double dzl = 1, const QString& th_id = {}, int kc_sp = 0)
    {
        // The sign of sl picks the mode: a negative quantity makes a return line, zero or more a
        // sale line. A return may leave th_id empty, and then names no sale to settle against.
        DataSet& ls = sale.CDS_Ls;
        ls.append();
        ls.setValue(QStringLiteral("P_id"), goodsId);
        ls.setValue(QStringLiteral("p_name"), QStringLiteral("退货") + goodsId);
        ls.setValue(QStringLiteral("T_P_Unit"), QStringLiteral("台"));
        ls.setValue(QStringLiteral("sl"), sl);
        ls.setValue(QStringLiteral("ch"), serial);
        ls.setValue(QStringLiteral("bz"), sl < 0 ? kModeReturn : kModeSale);
        ls.setValue(QStringLiteral("kc_sp"), kc_sp);
        ls.setValue(QStringLiteral("th_id"), th_id);
        setLinePrice(ls, yuan(dj), dzl);
        ls.post();
    }
    static TJZ cash(const CheckoutSale& sale) { return paidInCash(sale); }
    // A sale of its own lines (filled by `fill`), saved by Net_zt; its number, empty when refused.
    QString save(const std::function<void(CheckoutSale&)>& fill)
    {
        // Tests choose the side beforehand through posState().Net_zt: 2 for the local file, 1 for
        // the server. The payment is worked out from the sale, so fill has to run first. The
        // ledger check runs after refused saves as well, because a refusal must not leave half a
        // booking behind.
        CheckoutSale sale;
        sale.warehouse = QStringLiteral("主仓库");
        fill(sale);
        const SaleParties walkIn{QStringLiteral("张伟"), {}, {}};
        const SaveResult r = offline() ? saveOffline(sale, walkIn, cash(sale)) : saveOnline(sale, walkIn, cash(sale));
        expectLedgerRules("after a save");
        return r.saved ? r.number : QString();
    }

    // Several columns of one row come back joined by '|', as in the "5|1" expected for a returned
    // serial.
    static QString rows(const QString& sql) { return queryRows(sql); }
    // What a refused save leaves as it was, on the side it was saved on.
    static QString fingerprint()
    {
        // The two counts catch rows that were added or removed; the two sums catch quantities
        // changed inside existing rows, which the counts would miss.
        return rows("select (select count(*) from PJ_CK), (select count(*) from StockChange), (select sum(Part_SL) "
                    "from Stock), "
                    "(select sum(T_SL) from StockChange)");
    }
    // Opens a new connection on each call, owned by the caller. The test with two counters relies
    // on this to give each thread its own.
    static std::unique_ptr<sql::Database> accountSet() { return qm::testing::openAccountFile(server()); }
    static void expectLedgerRules(const char* step)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it. Each broken
        // rule is added as a failure of its own with the step's name, so one run lists them all.
        auto db = accountSet();
        ASSERT_TRUE(db);
        for (const QString& v : posting::invariantViolations(*db)) ADD_FAILURE() << step << ": " << v.toStdString();
    }

    // The window's list as "spid|ch|dj|dzl|sl|zje|ktsl|th_id" rows.
    static QString listed(const TF_POS_th& w)
    {
        const DataSet& ds = w.list.ClientDataSet1;
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row) {
            QStringList f;
            for (const char* n : {"spid", "ch", "dj", "dzl", "sl", "zje", "ktsl", "th_id"})
                f << ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(n))).toString();
            out << f.join('|');
        }
        return out.join('\n');
    }
    static void search(TF_POS_th& w, const QString& text)
    {
        // Expects the window to be in mode 1, which is how a new one starts; after searchSale() a
        // test has to call setMode(1) first.
        w.Edit1->setText(text);
        w.searchGoods();
    }
    static void searchSale(TF_POS_th& w, const QString& number)
    {
        // The mode comes first because changing it empties the list; set after the search, it
        // would throw the result away.
        w.setMode(2);
        w.Edit2->setText(number);
        w.searchSales();
    }
    // The serial pick answers its first unit, or is left.
    static std::unique_ptr<OnModal<TF_XSCH>> pickFirstUnit(QString* caption = nullptr, bool leave = false)
    {
        // The caller must keep the returned object in a variable until its search has run, because
        // the search is what opens the dialog. The lambda copies the caption pointer, so the
        // string it points to has to live as long.
        return std::make_unique<OnModal<TF_XSCH>>([=](TF_XSCH* d) {
            if (caption) *caption = d->windowTitle() + QLatin1Char('/') + d->Label1->text();
            if (leave) d->reject();
            else d->accept();
        });
    }
};

// ---- the window

TEST_F(Returns, TheWindowBuildsItsListAsTheCashierExpects)
{
    // Only SN1 of the two laptops is sold below, so the unit pick has exactly one unit to offer
    // while SN2 stays in stock.
    const QString plain = goods("P", 10), laptop = goods("L", 0, {tag + "-SN1", tag + "-SN2"});
    const QString service = goods("V", 0, {}, false), elsewhere = goods("K", 5, {}, true, QStringLiteral("二号仓库"));
    const QString sold = save([&](CheckoutSale& s) {
        line(s, plain, 3, 100);
        // 800 at factor 0.9 is sold for 720. The window must list the price and the factor
        // separately and arrive at the same 720.
        line(s, laptop, 1, 800, tag + "-SN1", 0.9);
        line(s, service, 1, 20, {}, 1, {}, 1);
    });
    ASSERT_FALSE(sold.isEmpty()) << sink.texts().join('\n').toStdString();
    // Written directly as a head without lines, so it does not pass through the counter's save.
    // Searching its number is expected to give an empty list and no message, unlike a counter sale
    // that has been returned in full, which is told to the cashier.
    const QString backOffice = QStringLiteral("CK") + tag;
    serverExec("insert into PJ_CK (id, Date_Time, W_Name, Dj_zt, YS_je, SS_je) values (" + q(backOffice)
               + ", '2026-12-01 10:00:00', '主仓库', 1, 100, 100)");

    // One search or edit on a fresh window, with the exact rows it must leave in the list and the
    // exact messages it must show; empty means none.
    struct Case {
        const char* what;
        std::function<void(TF_POS_th&)> act;
        QString list;
        QStringList told;
    };
    // A unit found by its serial belongs to one sale, so the line carries that sale's number and
    // its price.
    const QString serialLine = laptop + "|" + tag + "-SN1|800|0.9|1|720|1|" + sold;
    // Goods found by code carry no sale number, so the last column is empty. The open quantity is
    // 3, the units sold, and not the 10 that were in stock.
    const QString plainLine = plain + "||100|1|1|100|3|";
    const std::vector<Case> cases = {
        {"a serial that only a sold unit holds is added at once at its sale price",
         [&](TF_POS_th& w) { search(w, tag + "-SN1"); },
         serialLine,
         {}},
        {"a unit picked twice is refused the second time",
         [&](TF_POS_th& w) {
             search(w, tag + "-SN1");
             search(w, tag + "-SN1");
         },
         serialLine,
         {QStringLiteral("序列号：[") + tag + QStringLiteral("-SN1]已经添加过了，不能重复添加！")}},
        {"goods picked offer their sold units, newest first",
         [&](TF_POS_th& w) {
             QString caption;
             // Declared before the search, which opens the pick and does not return until it is
             // answered.
             auto pick = pickFirstUnit(&caption);
             search(w, laptop);
             EXPECT_EQ(caption.toStdString(), "选择要退货的串号/在上边表格中双击选中要退货的序列号");
         },
         serialLine,
         {}},
        {"leaving the unit pick adds nothing",
         [&](TF_POS_th& w) {
             auto pick = pickFirstUnit(nullptr, true);
             search(w, laptop);
         },
         "",
         {}},
        {"goods without sold units come at retail price, factor 1, one unit",
         [&](TF_POS_th& w) { search(w, plain); },
         plainLine,
         {}},
        {"goods kept in stock without a stock row here are not found; goods not kept in stock are",
         [&](TF_POS_th& w) {
             // This item has 5 units, but only in the second warehouse, so the main one must not
             // find it. The service has no stock row anywhere and is still found, at the retail
             // price of 100 and not at the 20 it was sold for.
             search(w, elsewhere);
             EXPECT_TRUE(w.list.CDS_MX.isEmpty());
             search(w, service);
         },
         service + "||100|1|1|100|1|",
         {}},
        {"a whole sale replaces the list with what it still has open",
         [&](TF_POS_th& w) {
             // This line must be gone afterwards. The sale then lists its own three lines with its
             // number on each, the service now at the 20 it was sold for.
             search(w, plain);
             searchSale(w, sold);
         },
         QStringList({plain + "||100|1|3|300|3|" + sold, serialLine, service + "||20|1|1|20|1|" + sold}).join('\n'),
         {}},
        {"changing the mode empties the list",
         [&](TF_POS_th& w) {
             searchSale(w, sold);
             w.setMode(1);
         },
         "",
         {}},
        {"back-office sales are not offered", [&](TF_POS_th& w) { searchSale(w, backOffice); }, "", {}},
        {"2 at 100.00 with factor 0.9",
         [&](TF_POS_th& w) {
             // 100 × 0.9 × 2 = 180, with 2 within the 3 still open.
             search(w, plain);
             EXPECT_TRUE(w.list.changeLine(yuan(100), 0.9, 2));
         },
         plain + "||100|0.9|2|180|3|",
         {}},
        {"an edit to 0 keeps the line at amount 0",
         [&](TF_POS_th& w) {
             search(w, plain);
             EXPECT_TRUE(w.list.changeLine(yuan(100), 1, 0));
         },
         plain + "||100|1|0|0|3|",
         {}},
        {"an edit beyond what is open is refused",
         [&](TF_POS_th& w) {
             // Only 3 are open, so 4 is refused and the line keeps its quantity of 1 and its
             // amount of 100.
             search(w, plain);
             EXPECT_FALSE(w.list.changeLine(yuan(100), 1, 4));
         },
         plainLine,
         {QStringLiteral("退货数量不能大于可退数量！")}},
        {"a quote in the search finds nothing and breaks nothing", [&](TF_POS_th& w) { search(w, "it's"); }, "", {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new window and none of them saves, so the sale made above is still
        // fully open for the next case and their order does not matter.
        SCOPED_TRACE(c.what);
        TF_POS_th window(*form);
        // After the window is built, so that only messages caused by the case itself are compared.
        sink.shown.clear();
        c.act(window);
        EXPECT_EQ(listed(window).toStdString(), c.list.toStdString());
        EXPECT_EQ(sink.texts().join('\n').toStdString(), c.told.join('\n').toStdString());
    }
}

TEST_F(Returns, TheListGoesIntoTheSaleAsReturnLinesWithTheirSale)
{
    const QString plain = goods("P", 10);
    const QString sold = save([&](CheckoutSale& s) { line(s, plain, 3, 100); });
    ASSERT_FALSE(sold.isEmpty());
    {
        TF_POS_th window(*form);
        window.save();   // an empty list adds nothing
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(form->sale.CDS_Ls.isEmpty());
    TF_POS_th window(*form);
    searchSale(window, sold);
    // Two of the three units at factor 0.9: 90 each, 180 together.
    ASSERT_TRUE(window.list.changeLine(yuan(100), 0.9, 2));
    window.save();
    const DataSet& ls = form->sale.CDS_Ls;
    ASSERT_EQ(ls.recordCount(), 1);
    // The window counts in positive numbers and the sale in negative ones: quantity and amount
    // change sign on the way (2 becomes -2, 180 becomes -180), while the unit price stays at plus
    // 90.
    EXPECT_EQ(field(ls, 0, "sl").toDouble(), -2);
    EXPECT_EQ(lineMoney(0, "zhj"), yuan(90));
    EXPECT_EQ(lineMoney(0, "zje"), yuan(-180));
    EXPECT_EQ(field(ls, 0, "bz"), kModeReturn);
    EXPECT_EQ(field(ls, 0, "th_id"), sold);
    // Its settlement shows what is paid back and no change: the cashier pays out 180 once.
    EXPECT_FALSE(checkout([](TF_jz* w) {
        EXPECT_EQ(w->Label_ys->text(), QStringLiteral("-180.00"));
        EXPECT_EQ(w->Label_ss->text(), QStringLiteral("-180.00"));
        EXPECT_EQ(w->Label_zl->text(), QStringLiteral("0.00"));
    }));

    // The line edit: 总金额 follows the inputs; beyond the open quantity it stays open.
    TF_POS_th_xg edit({plain, QStringLiteral("退货") + plain, QStringLiteral("台"), QStringLiteral("100.00")},
                      yuan(100), 1, 1, 3, form.get());
    // The edit starts with price 100, factor 1 and quantity 1, with 3 open. After both inputs
    // change, the total must read 100 × 0.9 × 2 = 180 without a confirming click.
    edit.Edit_dzl->setText(QStringLiteral("0.9"));
    edit.Edit_sl->setText(QStringLiteral("2"));
    EXPECT_EQ(edit.Edit_zje->text(), QStringLiteral("180.00"));
    edit.Edit_sl->setText(QStringLiteral("4"));
    sink.shown.clear();
    edit.Button_OK->click();
    EXPECT_NE(edit.result(), QDialog::Accepted);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("退货数量不能大于可退数量！")});
    // Sent as key presses, the way a cashier types, so that the field's own input check gets the
    // chance to turn the letters down.
    QTest::keyClicks(edit.Edit_sl, QStringLiteral("abc"));
    EXPECT_EQ(edit.Edit_sl->text(), QStringLiteral("4")) << "letters are not taken";
}

// Ctrl+F2 on an empty screen opens the window; Esc closes it.
TEST_F(Returns, CtrlF2OpensTheWindow)
{
    bool opened = false;
    // Has to exist before the key is sent: the window is modal and would otherwise hold the test.
    // The lambda only records what it saw and closes the window; the expectation comes afterwards
    // and also fails if no window opened.
    OnModal<TF_POS_th> close([&](TF_POS_th* w) {
        opened = w->windowTitle() == QStringLiteral("选择退货商品") && w->focusWidget() == w->Edit1;
        w->reject();
    });
    key(form->AdvEdit1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('\n').toStdString();
}

// ---- what the saves take back

TEST_F(Returns, NothingBeyondWhatASaleStillHasOpenComesBackOnlineOrOffline)
{
    // The same steps run against the server and then against the local file, and both must give
    // the same answers. The goods get a different suffix in each round because both rounds share
    // one tag.
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "offline" : "online");
        const QString plain = goods(local ? "OFF" : "ON", 10);
        if (local) {
            // Downloaded after the goods are created, so that the local file knows them, and
            // before the switch to offline.
            download();
            posState().Net_zt = 2;
        }
        const QString sold = save([&](CheckoutSale& s) { line(s, plain, 3, 100); });
        ASSERT_FALSE(sold.isEmpty()) << sink.texts().join('\n').toStdString();
        ASSERT_FALSE(save([&](CheckoutSale& s) { line(s, plain, -2, 100, {}, 1, sold); }).isEmpty());
        // Taken after the first return, when 1 of the 3 units is still open. Both refused attempts
        // at 2 units must leave exactly this state.
        const QString before = fingerprint();
        sink.shown.clear();
        EXPECT_TRUE(save([&](CheckoutSale& s) { line(s, plain, -2, 100, {}, 1, sold); }).isEmpty());
        EXPECT_TRUE(sink.texts().join('\n').contains(QStringLiteral("[退货") + plain
                                                     + QStringLiteral("]退货数量大于可退数量（1）")))
            << sink.texts().join('\n').toStdString();
        EXPECT_EQ(fingerprint(), before);
        // Without its sale the line settles the open counter sales of the goods: still 1.
        sink.shown.clear();
        EXPECT_TRUE(save([&](CheckoutSale& s) { line(s, plain, -2, 100); }).isEmpty());
        EXPECT_EQ(fingerprint(), before);
        ASSERT_FALSE(save([&](CheckoutSale& s) { line(s, plain, -1, 100, {}, 1, sold); }).isEmpty());
        // T_SL on the sale's own ledger row (Zt 4) is what remains open for return: 3, then 1
        // after the first return, now 0.
        EXPECT_EQ(rows("select T_SL from StockChange where Zt = 4 and id = " + q(sold)).toDouble(), 0);
        // 10 - 3 + 2 + 1 = 10: everything sold is back.
        EXPECT_EQ(rows("select Part_SL from Stock where W_Name = '主仓库' and P_ID = " + q(plain)).toDouble(), 10);
        // The sale now offers nothing, nor do the goods.
        TF_POS_th window(*form);
        sink.shown.clear();
        searchSale(window, sold);
        EXPECT_TRUE(window.list.ClientDataSet1.isEmpty());
        // Back to searching by goods, which must find nothing open either. The sink was not
        // cleared in between, so the check below expects both messages in this order.
        window.setMode(1);
        search(window, plain);
        EXPECT_TRUE(window.list.ClientDataSet1.isEmpty());
        EXPECT_EQ(
            sink.texts().join('\n').toStdString(),
            (QStringLiteral("该单据的商品已经全部退货！\n[退货") + plain + QStringLiteral("]退货数量大于可退数量（0）"))
                .toStdString());
        posState().Net_zt = 1;
    }
}

TEST_F(Returns, AReturnedSerialIsBackInStockAndNotOfferedAgain)
{
    const QString laptop = goods("L", 0, {tag + "-SN1"});
    const QString sold = save([&](CheckoutSale& s) { line(s, laptop, 1, 800, tag + "-SN1", 0.9); });
    ASSERT_FALSE(sold.isEmpty());
    {
        TF_POS_th window(*form);
        search(window, tag + "-SN1");
        // Moves the found unit into the form's sale, together with the number of the sale it came
        // from.
        window.save();
    }
    // Books the form's own sale and not one built by save(), which is why the ledger check has to
    // be called by hand afterwards.
    ASSERT_TRUE(saveOnline(form->sale, {QStringLiteral("张伟"), {}, {}}, cash(form->sale)).saved)
        << sink.texts().join('\n').toStdString();
    expectLedgerRules("after the serial return");
    // Of the unit's rows only the return (Zt 5) still has a quantity left. The opening row and the
    // sale row are both used up, so the unit counts as in stock once.
    EXPECT_EQ(rows("select Zt, T_SL from StockChange where ch = " + q(tag + "-SN1") + " and T_SL > 0"), "5|1");
    EXPECT_EQ(rows("select Part_SL from Stock where P_ID = " + q(laptop)).toDouble(), 1);
    TF_POS_th window(*form);
    search(window, tag + "-SN1");
    EXPECT_TRUE(window.list.ClientDataSet1.isEmpty());
    // Named on a line again, the server refuses it and changes nothing.
    const QString before = fingerprint();
    // The line names the right goods, serial and sale; it must fail only because the unit has
    // already come back.
    EXPECT_TRUE(save([&](CheckoutSale& s) { line(s, laptop, -1, 720, tag + "-SN1", 1, sold); }).isEmpty());
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(Returns, AReturnOnlyHeadOffersNothingAndBadSalesAreRefused)
{
    // The sale of 2 keeps 1 unit open after the return, so the refusals of these goods below come
    // from the sale number given and not from a lack of open units.
    const QString plain = goods("P", 10), other = goods("Q", 10);
    const QString sold = save([&](CheckoutSale& s) { line(s, plain, 2, 100); });
    const QString returned = save([&](CheckoutSale& s) { line(s, plain, -1, 100, {}, 1, sold); });
    ASSERT_FALSE(returned.isEmpty());
    TF_POS_th window(*form);
    sink.shown.clear();
    searchSale(window, returned);
    EXPECT_TRUE(window.list.ClientDataSet1.isEmpty());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该单据的商品已经全部退货！")});

    // A return line whose th_id cannot be settled. The message has to contain that number, so the
    // cashier can see which sale was refused.
    struct Bad {
        const char* what;
        QString goodsId, th_id;
    };
    const QString before = fingerprint();
    for (const Bad& b :
         {Bad{"a number that is no sale", plain, tag + "NONE"}, Bad{"a return named as the sale", plain, returned},
          Bad{"a sale without those goods", other, sold}}) {
        SCOPED_TRACE(b.what);
        sink.shown.clear();
        EXPECT_TRUE(save([&](CheckoutSale& s) { line(s, b.goodsId, -1, 100, {}, 1, b.th_id); }).isEmpty());
        EXPECT_TRUE(sink.texts().join('\n').contains(b.th_id)) << sink.texts().join('\n').toStdString();
        EXPECT_EQ(fingerprint(), before);
    }
}

// Two counters take back the last unit of one sale at the same moment: the open quantity is
// read inside each booking's transaction, so the second finds nothing left.
TEST_F(Returns, OfTwoCountersReturningTheLastUnitOneSucceeds)
{
    const QString plain = goods("P", 10);
    const QString sold = save([&](CheckoutSale& s) { line(s, plain, 1, 100); });
    ASSERT_FALSE(sold.isEmpty());
    // Plays one counter from opening the file to the commit. A failed ASSERT leaves only this
    // lambda, and booked then stays false.
    auto attempt = [&](int counter, bool* booked, QString* error) {
        auto db = accountSet();
        posting::Operator op;
        ASSERT_TRUE(db && posting::operatorNamed(*db, QStringLiteral("admin"), &op, error));
        posting::PosSaleHead h;
        h.date = QStringLiteral("2026-12-16 10:00:0%1").arg(counter);
        h.warehouse = QStringLiteral("主仓库");
        h.operatorName = QStringLiteral("admin");
        h.settlement = QStringLiteral("现金");
        h.due = h.paid = h.xj = yuan(-100);
        // Differs between the two counters, so the second booking is a return of its own and not a
        // repeat of the first.
        h.key = tag + QString::number(counter);
        posting::PosSaleLine l;
        l.goodsId = plain;
        l.price = yuan(100);
        l.quantity = -1;
        l.amount = yuan(-100);
        l.mode = kModeReturn;
        l.saleId = sold;
        // Opened before the booking, so that reading the open quantity and writing the return
        // belong together. Split apart, both counters could read 1 open and both take it back.
        sql::Database::Transaction tx = db->transaction();
        posting::PosSaleResult r;
        *booked = tx.ok() && posting::bookPosSale(*db, op, {}, h, {l}, &r, error);
        // Only a successful commit counts as booked; if the commit fails, the attempt has failed
        // too.
        if (*booked) *booked = tx.commit();
        else tx.rollback();
    };
    // Each thread writes only its own flag and error text, and the test reads them after both
    // joins, so no lock is needed.
    bool a = false, b = false;
    QString ea, eb;
    std::thread first([&] { attempt(1, &a, &ea); });
    std::thread second([&] { attempt(2, &b, &eb); });
    first.join();
    second.join();
    // Either counter may win, so the test asks only that the results differ, and then reads the
    // loser's error.
    EXPECT_NE(a, b) << ea.toStdString() << " / " << eb.toStdString();
    // The loser must be refused because 0 is open, which shows it saw the winner's booking. A
    // failure for some other reason, such as a busy database, would not pass.
    EXPECT_TRUE((a ? eb : ea).contains(QStringLiteral("退货数量大于可退数量（0）"))) << (a ? eb : ea).toStdString();
    EXPECT_EQ(rows("select count(*) from StockChange where Zt = 5 and P_ID = " + q(plain)).toInt(), 1);
}

TEST_F(Returns, AnOfflineReturnOfAnOfflineSaleUploadsAgainstThatSale)
{
    const QString plain = goods("P", 10), onlineSold = goods("S", 10);
    // Sold on the server before the download, yet the local file is expected to have no sale of
    // these goods to return against.
    ASSERT_FALSE(save([&](CheckoutSale& s) { line(s, onlineSold, 2, 100); }).isEmpty());
    download();
    posState().Net_zt = 2;
    const QString sold = save([&](CheckoutSale& s) { line(s, plain, 3, 100); });
    ASSERT_FALSE(sold.isEmpty());
    const QString returned = save([&](CheckoutSale& s) { line(s, plain, -2, 100, {}, 1, sold); });
    ASSERT_FALSE(returned.isEmpty()) << sink.texts().join('\n').toStdString();
    // The return row keeps the offline number of its sale; the upload needs it to find that sale
    // again on the server.
    EXPECT_EQ(rows("select th_id from StockChange where id = " + q(returned)), sold);
    // Goods sold online wait for the network.
    sink.shown.clear();
    EXPECT_TRUE(save([&](CheckoutSale& s) { line(s, onlineSold, -1, 100); }).isEmpty());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("本机没有该商品的可退销售记录，请联网后退货！")});
    {
        TF_POS_th window(*form);
        sink.shown.clear();
        search(window, onlineSold);
        EXPECT_TRUE(window.list.ClientDataSet1.isEmpty());
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("本机没有该商品的可退销售记录，请联网后退货！")});
    }

    // The server took another sale under the offline number first: the return still finds its sale.
    serverExec("insert into PJ_CK (id, Date_Time, W_Name, Dj_zt) values (" + q(sold)
               + ", '2026-12-01 10:00:00', '主仓库', 1)");
    // The upload runs online, and the queries after it are meant for the server's data.
    posState().Net_zt = 1;
    QStringList log;
    DataUpload run([&](const QString& l) { log << l; });
    ASSERT_TRUE(run.Data_Upload()) << log.join('\n').toStdString();
    // The sale and its return, each sent as a document of its own.
    EXPECT_EQ(run.counts().sent, 2) << log.join('\n').toStdString();
    // PosSaleKey links the offline number to the number the server gave. Since the offline number
    // is already taken there, the two must differ, and the return has to be booked against the new
    // one.
    const QString onServer = rows("select Number from PosSaleKey where POS_LocalID = " + q(sold));
    ASSERT_NE(onServer, sold);
    // 3 sold less 2 returned leaves 1 open, and 10 - 3 + 2 = 9 in stock. Had the return gone to
    // the other sale of that number, this row would still show 3.
    EXPECT_EQ(rows("select T_SL from StockChange where Zt = 4 and id = " + q(onServer)).toDouble(), 1);
    EXPECT_EQ(rows("select Part_SL from Stock where W_Name = '主仓库' and P_ID = " + q(plain)).toDouble(), 9);
    // Sent again, each is booked once.
    QString error;
    // Clears the sent mark on the local sales, as if the server's answer had never arrived, so
    // that the next run sends both again.
    ASSERT_TRUE(localExec("update PJ_CK set POSXS_ZT = 0", &error)) << error.toStdString();
    DataUpload again([&](const QString& l) { log << l; });
    ASSERT_TRUE(again.Data_Upload());
    // Both are recognised as already booked, and the ledger still holds one sale row and one
    // return row.
    EXPECT_EQ(again.counts().already, 2);
    EXPECT_EQ(rows("select count(*) from StockChange where P_ID = " + q(plain) + " and Zt in (4, 5)").toInt(), 2);
}

// An upload happened at the counter: a return beyond what the server still has open is booked
// all the same, and the reply says so.
TEST_F(Returns, AnUploadedReturnBeyondWhatIsOpenIsBookedAndTold)
{
    const QString plain = goods("P", 10);
    download();
    posState().Net_zt = 2;
    const QString sold = save([&](CheckoutSale& s) { line(s, plain, 2, 100); });
    ASSERT_FALSE(sold.isEmpty());
    posState().Net_zt = 1;
    // Nothing else has taken this offline number on the server, so sold names the same sale on
    // both sides for the rest of the test.
    DataUpload first([](const QString&) {});
    ASSERT_TRUE(first.Data_Upload());
    ASSERT_EQ(first.counts().sent, 1);
    // One unit comes back online; the counter, offline again, still sees both open.
    ASSERT_FALSE(save([&](CheckoutSale& s) { line(s, plain, -1, 100, {}, 1, sold); }).isEmpty());
    // The local file is not downloaded again, so it knows nothing of the online return and accepts
    // 2 units where the server has only 1 left.
    posState().Net_zt = 2;
    ASSERT_FALSE(save([&](CheckoutSale& s) { line(s, plain, -2, 100, {}, 1, sold); }).isEmpty());
    posState().Net_zt = 1;
    QStringList log;
    DataUpload second([&](const QString& l) { log << l; });
    ASSERT_TRUE(second.Data_Upload());
    EXPECT_EQ(second.counts().sent, 1) << log.join('\n').toStdString();
    // Names both figures: 2 units asked for, 1 open on the server at that moment.
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("超出可退数量的退货：[退货") + plain
                                        + QStringLiteral("]退货数量 2 大于可退数量（1）")))
        << log.join('\n').toStdString();
    // The sale's open quantity stops at 0 and does not go to -1.
    EXPECT_EQ(rows("select T_SL from StockChange where Zt = 4 and id = " + q(sold)).toDouble(), 0);
    // 10 - 2 + 1 + 2 = 11: the goods were handed in at the counter, so stock takes both units,
    // although this is one more than was sold.
    EXPECT_EQ(rows("select Part_SL from Stock where W_Name = '主仓库' and P_ID = " + q(plain)).toDouble(), 11);
}

// Where most ledger rows name no serial and most goods have no barcode, the planner's figures
// give each of those keys hundreds of rows: the counter's look-ups by a scanned code still read
// the key's index and find the goods or the unit.
TEST(CounterLookUps, AScannedCodeReadsItsOwnIndex)
{
    using qm::testing::KeyedRows;
    const std::unique_ptr<qm::sql::Database> db = qm::testing::mostlyKeylessShop();
    ASSERT_TRUE(db);
    // Left without its closing bracket, so it also matches a plan in which the index narrows by
    // further columns after ch.
    const QString ware = QStringLiteral("主仓库"), serialIndex = QStringLiteral("IX_StockChange_SerialUnit (ch=?");
    // Each entry gives a name, the query, the index text expected in its plan and the goods id it
    // must find; an empty id means that no row may come back. The index named sqlite_autoindex is
    // the one SQLite creates by itself for a key declared in the table.
    qm::testing::expectEachReadsItsIndex(
        *db,
        {
            {"a barcode", qm::pos::goodsLookupSql(ware, KeyedRows::barcode, false), "IX_PartBasic_Barcode (P_Tm=?)",
             "PLAN00100"},
            {"a goods code", qm::pos::goodsLookupSql(ware, QStringLiteral("PLAN00100"), false),
             "sqlite_autoindex_PartBasic_1 (P_ID=?)", "PLAN00100"},
            {"a sold unit's whole serial",
             qm::pos::soldSerialSql(ware, KeyedRows::soldSerial, qm::pos::SerialMatch::Whole), serialIndex,
             "PLAN00001"},
            {"a unit in stock is not sold",
             qm::pos::soldSerialSql(ware, KeyedRows::stockedSerial, qm::pos::SerialMatch::Whole), serialIndex, ""},
        });
}

}   // namespace
