// The front desk's sheet leaving the desk, against the real server: the part picker and the
// price levels, the save button's checks and modes, the sale as the engine books it and what
// it refuses, temporary sheets kept, recalled and sold once, the document query.
#include "assembly/app/tests/DeskFixture.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskSale.h"
#include "assembly/ui/DeskCheckout.h"
#include "assembly/ui/DeskPickers.h"
#include "assembly/ui/TF_djcx.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/Widgets.h"
#include "core/print/U_Print.h"
#include "platform/report/Report.h"
#include "platform/rpc/Variant.h"
#include "platform/system/Processes.h"
#include "tests/fixture/AccountRule.h"
#include "tests/fixture/CommitCut.h"
#include "tests/fixture/OpeningStock.h"
#include "tests/fixture/TestTools.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace qm;
using namespace qm::desk;
using qm::testing::OnModal;
using qm::testing::selectedRows;

namespace {

// Each test's own goods, category and customer, named by a fresh prefix: a stocked part (3 in
// 主仓库 at cost 80), a stocked part with a stock row at 0, a stocked part with no stock row,
// a service not kept in stock, a stopped part.
struct Shop {
    // The category is stored as the parts' P_Specifications, while categoryName is what a sheet
    // row carries as its type and what the picker's selectType() looks up. The customer is the
    // prefix plus C.
    QString prefix, category, categoryName, customer;
    // With the prefix Q3451, part("A") is Q3451A, the P_ID that shop() inserted.
    QString part(const char* suffix) const { return prefix + QLatin1String(suffix); }
};

// A test usually calls shop() for its data, sheetFor() for a window, pick() to fill a row and
// finalSave() to sell. The print base class catches what a save prints, so no preview opens.
// Results are mostly read back from the database with one(), so a test sees what was stored and
// not just what the window shows.
class DeskSaleTest : public DeskPrintTest {
protected:
    // Opening stock is the back office's to book: as admin, then the fitter is back at the desk.
    void openingStockAsAdmin(const QString& goods, double cost, double quantity, const QStringList& serials = {})
    {
        server().signIn();
        qm::testing::openingStock(goods, cost, quantity, serials);
        // The sign-in above replaced the fitter's session. Without this step the rest of the test
        // would run as admin, and the sale would not carry the fitter's name that the tests expect
        // in U_Name.
        EXPECT_EQ(signInAs(kWang), SignInResult::Done);
    }

    // The level is written to the customer's mrsj only. sheetFor() takes a level of its own and
    // puts it straight into the window, so the two are independent of each other.
    Shop shop(int level = 0)
    {
        // The counter lives as long as the process, so two shops of one run get different numbers
        // and their customers and sales can be counted separately.
        static int n = 0;
        EXPECT_EQ(signInAs(kWang), SignInResult::Done);
        Shop s;
        // Process 12345 gives its first shop the prefix Q3451: the process id modulo 1000, then
        // the counter.
        s.prefix = QStringLiteral("Q%1%2").arg(QCoreApplication::applicationPid() % 1000).arg(++n);
        // The counter is padded to six digits, so the first shop's category is 62000001, eight
        // digits like its parent 00000001.
        s.category = QStringLiteral("62%1").arg(n, 6, 10, QLatin1Char('0'));
        s.categoryName = QStringLiteral("显卡") + s.prefix;
        s.customer = s.prefix + QStringLiteral("C");
        server().execStraight(
            QStringLiteral("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', '%1', '%2')")
                .arg(s.category, s.categoryName));
        // The three trade prices are 10, 20 and 30 below retail, so a part at 120 gets 110, 100
        // and 90, which the price level test relies on. Kc_SP is the reverse of stocked: 0 for a
        // part kept in stock, 1 for a service. The first four markers are filled in one call and
        // the numbers one by one after it; Qt reads %10 as marker ten, not as %1 followed by a
        // zero.
        const auto goods = [&](const char* suffix, const char* name, int stocked, int stopped, double retail) {
            server().execStraight(
                QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Brand, "
                               "P_RetailPrice,"
                               " P_TradePrice1, P_TradePrice2, P_TradePrice3, Kc_SP, P_StopUse, p_bxsm) values"
                               " ('%1', '%2', 'XK', '个', '%3', 'RTX-%4', %5, %6, %7, %8, %9, %10, '三年保修')")
                    .arg(s.part(suffix), QString::fromUtf8(name) + s.prefix, s.category, QLatin1String(suffix))
                    .arg(retail)
                    .arg(retail - 10)
                    .arg(retail - 20)
                    .arg(retail - 30)
                    .arg(1 - stocked)
                    .arg(stopped));
        };
        goods("A", "显卡甲", 1, 0, 120);
        goods("B", "显卡乙", 1, 0, 90);
        goods("C", "显卡丙", 1, 0, 70);
        goods("D", "装机服务", 0, 0, 50);
        goods("E", "显卡停用", 1, 1, 60);
        openingStockAsAdmin(s.part("A"), 80, 3);
        // B gets its row by direct SQL because it must exist at quantity 0. C gets none, and that
        // difference is what the picker test checks.
        server().execStraight(
            QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '%1', 0, 0)")
                .arg(s.part("B")));
        // The customer starts with C_Money at 0, so after one sale the balance is exactly that
        // sale's debt. The telephone here differs from the one sheetFor() types, so a test that
        // finds 13800001111 in a document knows it came from the sheet.
        server().execStraight(
            QStringLiteral("insert into CustomerBasic (C_ID, C_Name, C_Tel, C_Stop, C_Money, Customer_Qcje, mr, mrsj)"
                           " values ('%1', '客户%1', '1380000%2', 0, 0, 0, 0, %3)")
                .arg(s.customer)
                .arg(n, 4, 10, QLatin1Char('0'))
                .arg(level));
        return s;
    }

    // The window signed in, the shop's tree loaded, the sheet for the shop's customer with
    // one row of its category.
    TForm1& sheetFor(const Shop& s, int level = 0)
    {
        // started() destroys the window of an earlier call before it builds the new one, so a
        // reference from a previous sheetFor() must not be used after this line.
        TForm1& f = started();
        f.loadTrees();
        // The customer is written directly into the window instead of being chosen in a dialog.
        // The price level is therefore the argument and not what the database holds for the
        // customer.
        f.KhID = s.customer;
        f.AdvEdit1->setText(QStringLiteral("客户") + s.customer);
        f.AdvEdit3->setText(QStringLiteral("13800001111"));
        f.khmrsj = level;
        f.AdvComboBox2->setCurrentIndex(0);
        // The payment method is found by its text, not by position, because the cash checks read
        // the Settlement row of that name. If the text were missing, findText() would give -1 and
        // the save would stop at the payment check.
        f.AdvComboBox3->setCurrentIndex(f.AdvComboBox3->findText(QStringLiteral("现金")));
        // The sheet ends up with one row that has a type but no part, which the save button still
        // counts as empty. Tests that write to f.sheet themselves call showSheet() afterwards, as
        // is done here.
        f.sheet.clear();
        f.sheet.addRow(s.categoryName);
        f.showSheet();
        return f;
    }

    // Picks the part for the row through the picker, as the operator does.
    bool pick(TForm1& f, int row, const QString& partId)
    {
        // The handler has to exist before SelectSP() opens the modal dialog, since that call does
        // not return until the dialog closes. It must also live until then, which is why it is a
        // local of the function that makes the call.
        OnModal<TF_SelectSP> act([&](TF_SelectSP* p) {
            const auto found = [&] {
                return p->CDS_Spxx.active() && p->CDS_Spxx.locate(QStringLiteral("P_ID"), partId);
            };
            if (!found()) {
                // Not of the row's type: the root, then the part's code typed.
                p->chooseCategory(p->RzTreeView1->topLevelItem(0));
                p->search(partId);
            }
            // One of the two branches must close the dialog, or SelectSP() would wait for good. A
            // part that neither the row's category nor the search from the root lists is rejected,
            // and pick() then returns false; a test uses this to play a cancelled pick.
            if (found()) p->choose();
            else p->reject();
        });
        return f.SelectSP(row);
    }

    // The list is sorted so that a comparison does not depend on the query's order, and a set that
    // was never opened gives an empty list. The walk leaves the data set at its end, so a caller
    // that needs a certain row has to locate it afterwards.
    static QStringList ids(DataSet& ds)
    {
        QStringList out;
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.valueIfAny(QStringLiteral("P_ID")).toString();
        out.sort();
        return out;
    }

    // The final save with the checkout's figures (received defaults to the receivable).
    void finalSave(TForm1& f, const QString& received = {}, const QString& discount = {}, bool print = false)
    {
        // An empty received or discount leaves the dialog's own figure alone. The values are typed
        // before Button1 is clicked because that click confirms the sale and closes the dialog.
        OnModal<TF_Money> act([&](TF_Money* m) {
            if (!received.isEmpty()) m->AdvEdit6->setText(received);
            if (!discount.isEmpty()) m->AdvEdit1->setText(discount);
            m->CheckBox1->setChecked(print);
            m->Button1->click();
        });
        // This handles the checkout only. A test that set qtdj to 1 must put it back to 0 first,
        // because in that mode the button keeps the sheet as a temporary one and TF_Money never
        // opens.
        f.saveButton();
    }

    // The result is text: fields are separated by | and rows by a line break, so two sales of one
    // unit each read as number|1 on two lines. Counts are therefore compared with strings such as
    // "1".
    static QString one(const QString& sql) { return selectedRows(sql); }
};

}   // namespace

// ---- the part picker and the price

TEST_F(DeskSaleTest, ThePickerListsTheWarehousesStockAndTheUnstockedParts)
{
    const Shop s = shop();
    TForm1& f = sheetFor(s);
    // A has 3 in stock, B a row at 0, and D needs no stock row. C and E are the shop's parts that
    // must stay out.
    const QStringList ofCategory{s.part("A"), s.part("B"), s.part("D")};
    {
        TF_SelectSP p(f.RzTreeView1, QStringLiteral("主仓库"));
        EXPECT_FALSE(p.CDS_Spxx.active() && !p.CDS_Spxx.isEmpty()) << "nothing is listed before a category";
        p.selectType(s.categoryName);
        EXPECT_EQ(ids(p.CDS_Spxx), ofCategory) << "no stock row, or stopped: not listed";
        ASSERT_TRUE(p.CDS_Spxx.locate(QStringLiteral("P_ID"), s.part("B")));
        EXPECT_EQ(p.CDS_Spxx.valueIfAny(QStringLiteral("part_sl")).toDouble(), 0.0)
            << "a stock row at 0 is listed at 0";
        p.search(QStringLiteral("RTX-A"));
        EXPECT_EQ(ids(p.CDS_Spxx), QStringList{s.part("A")}) << "the search keeps the category";
        // The set must be active as well as empty, so that a query that failed to open does not
        // pass for one that found nothing.
        p.search(QStringLiteral("x' or '1'='1"));
        EXPECT_TRUE(p.CDS_Spxx.active() && p.CDS_Spxx.isEmpty()) << "a quote is searched for, not executed";
        // Choosing the root empties SelectID, so the next search is no longer narrowed to one
        // category. The shop's prefix then does the narrowing, since it is part of its goods' ids
        // and names.
        p.chooseCategory(p.RzTreeView1->topLevelItem(0));
        EXPECT_TRUE(p.SelectID.isEmpty());
        p.search(s.prefix);
        EXPECT_EQ(ids(p.CDS_Spxx), ofCategory) << "after the root the search covers every category";
        p.selectType(QStringLiteral("没有这种类型"));
        p.search(s.prefix);
        EXPECT_EQ(ids(p.CDS_Spxx), ofCategory) << "an unknown type leaves the root's filter";
    }
    {
        // A and B depend on their stock rows in a warehouse, so with none given they drop out, and
        // D, which has no stock row, is what remains.
        TF_SelectSP p(f.RzTreeView1, QString());
        p.selectType(s.categoryName);
        EXPECT_EQ(ids(p.CDS_Spxx), QStringList{s.part("D")}) << "without a warehouse only unstocked parts";
    }
    {
        // A new picker is needed here: the first one had already passed through a category and the
        // root, and an unknown type kept that state instead of starting empty.
        TF_SelectSP p(f.RzTreeView1, QStringLiteral("主仓库"));
        p.selectType(QStringLiteral("没有这种类型"));
        EXPECT_FALSE(p.CDS_Spxx.active() && !p.CDS_Spxx.isEmpty()) << "a type that is no category opens empty";
    }
}

TEST_F(DeskSaleTest, APickPricesTheRowByTheCustomersLevel)
{
    const Shop s = shop();
    // Level 4 is the customer's latest price: sell A once at 111 first.
    {
        TForm1& f = sheetFor(s);
        ASSERT_TRUE(pick(f, 0, s.part("A")));
        // The picked price of 120 is overwritten with 111, a figure that none of the levels 0 to 3
        // gives. Level 4 can then only show 111 by reading the earlier sale.
        f.sheet.setCell(0, ColPrice, QStringLiteral("111"));
        f.showSheet();
        finalSave(f);
        ASSERT_EQ(one(QStringLiteral("select count(*) from PJ_CK where C_id='%1'").arg(s.customer)),
                  QStringLiteral("1"));
    }
    // Part A retails at 120, so level 0 gives 120, levels 1 to 3 give the trade prices 110, 100
    // and 90, and level 4 gives the 111 of the sale above.
    const struct {
        int level;
        const char* price;
    } cases[] = {{0, "120.00"}, {1, "110.00"}, {2, "100.00"}, {3, "90.00"}, {4, "111.00"}};
    for (const auto& c : cases) {
        TForm1& f = sheetFor(s, c.level);
        ASSERT_TRUE(pick(f, 0, s.part("A"))) << c.level;
        EXPECT_EQ(f.sheet.cell(0, ColId), s.part("A"));
        EXPECT_EQ(f.sheet.cell(0, ColModel), QStringLiteral("RTX-A"));
        // With a quantity of 1 and a single row, the price, the row's amount and the footer must
        // be the same text, with two decimals.
        EXPECT_EQ(f.sheet.cell(0, ColPrice), QLatin1String(c.price)) << c.level;
        EXPECT_EQ(f.sheet.cell(0, ColQty), QStringLiteral("1"));
        EXPECT_EQ(f.sheet.cell(0, ColAmount), QLatin1String(c.price));
        EXPECT_EQ(f.sheet.cell(0, ColNote), QStringLiteral("三年保修"));
        EXPECT_EQ(f.sheet.footerAmount(), QLatin1String(c.price));
    }
    {
        // Another customer never bought it: the latest price is 0; a cancelled pick keeps the row.
        TForm1& f = sheetFor(s, 4);
        // The customer is replaced after sheetFor(), so level 4 stays in force while the latest
        // price is looked up for someone else.
        f.KhID = QStringLiteral("K0001");
        ASSERT_TRUE(pick(f, 0, s.part("D")));
        EXPECT_EQ(f.sheet.cell(0, ColPrice), QStringLiteral("0.00"));
        EXPECT_FALSE(pick(f, 0, QStringLiteral("none")));
        EXPECT_EQ(f.sheet.cell(0, ColId), s.part("D"));
    }
}

// ---- the save button

TEST_F(DeskSaleTest, TheSaveChecksComeInTheirOrder)
{
    const Shop s = shop();
    TForm1& f = sheetFor(s);
    // The helper returns the first message of one press, or an empty text if there was none. No
    // dialog handler is set up in this test, so each press has to be stopped by a check before the
    // checkout opens.
    const auto saveTold = [&]() {
        sink.shown.clear();
        f.saveButton();
        return sink.shown.empty() ? QString() : sink.shown.front().text;
    };
    // The sheet does hold a row at this point, but with a type only; a row without a part does not
    // count as something to save.
    EXPECT_EQ(saveTold(), QStringLiteral("当前配置单中没有配置信息！"));
    ASSERT_TRUE(pick(f, 0, s.part("A")));
    // The customer, warehouse, salesperson and payment method are emptied together, then filled in
    // one at a time. Each press must name the first one still missing, which proves the order of
    // the checks as well as their presence.
    f.KhID.clear();
    f.AdvComboBox1->setCurrentIndex(-1);
    f.AdvComboBox2->setCurrentIndex(-1);
    f.AdvComboBox3->setCurrentIndex(-1);
    EXPECT_EQ(saveTold(), QStringLiteral("请选择客户信息！"));
    // A widget can only report focus in an active window, so the check is waived where the test's
    // window is not activated.
    EXPECT_TRUE(f.AdvEdit1->hasFocus() || !f.isActiveWindow());
    f.KhID = s.customer;
    EXPECT_EQ(saveTold(), QStringLiteral("请选择仓库！"));
    f.AdvComboBox1->setCurrentIndex(0);
    EXPECT_EQ(saveTold(), QStringLiteral("请选择装机顾问！"));
    f.AdvComboBox2->setCurrentIndex(0);
    EXPECT_EQ(saveTold(), QStringLiteral("请选择付款方式！"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from TempSheet where Provide_id='%1'").arg(s.customer)),
              QStringLiteral("0"));
}

TEST_F(DeskSaleTest, TheSaveModeDecidesWhatTheButtonDoes)
{
    const Shop s = shop();
    // The last column is a running total, because the cases share one customer. Mode 1 keeps the
    // first sheet, mode 2 with answer 2 keeps the second, and the other cases add none. Mode 7
    // stands for a value that has no meaning here: it shows no dialog and keeps nothing.
    const struct {
        int qtdj;
        int answer;   // TF_save: 0 none shown, 1 post, 2 keep, 3 cancel
        int money;    // TF_Money shown
        int kept;     // temporary sheets after
    } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 1}, {2, 1, 1, 1}, {2, 2, 0, 2}, {2, 3, 0, 2}, {7, 0, 0, 2}};
    for (const auto& c : cases) {
        TForm1& f = sheetFor(s);
        ASSERT_TRUE(pick(f, 0, s.part("D")));
        // The mode is set after sheetFor() has run the start-up, so nothing in the start-up can
        // replace it before the button is pressed.
        deskState().qtdj = c.qtdj;
        // Posting is the dialog's preset choice, so answer 1 only confirms. Answer 2 switches the
        // radio button before confirming, and answer 3 leaves by the other button.
        OnModal<TF_save> question([&](TF_save* d) {
            if (c.answer == 2) d->RadioButton2->setChecked(true);
            if (c.answer == 3) d->Button2->click();
            else d->Button1->click();
        });
        // The checkout is cancelled whenever it appears, which is why no case may leave a sale in
        // PJ_CK.
        OnModal<TF_Money> money([](TF_Money* m) { m->Button2->click(); });
        f.saveButton();
        const std::string name = "qtdj " + std::to_string(c.qtdj) + " answer " + std::to_string(c.answer);
        EXPECT_EQ(question.seen(), c.answer ? 1 : 0) << name;
        EXPECT_EQ(money.seen(), c.money) << name;
        // TempSheet holds one row for each line and repeats the sheet's id, so the sheets are
        // counted by distinct id.
        EXPECT_EQ(one(QStringLiteral("select count(distinct id) from TempSheet where Provide_id='%1'").arg(s.customer)),
                  QString::number(c.kept))
            << name;
        EXPECT_EQ(one(QStringLiteral("select count(*) from PJ_CK where C_id='%1'").arg(s.customer)),
                  QStringLiteral("0"))
            << name;
    }
}

// ---- the sale

TEST_F(DeskSaleTest, ASaleIsBookedAsTheBackOfficeBooksItsSales)
{
    const Shop s = shop();
    TForm1& f = sheetFor(s);
    f.sheet.addRow(QStringLiteral("服务"));
    f.sheet.addRow(QStringLiteral("机箱"));   // a type without a part: not sold
    f.showSheet();
    ASSERT_TRUE(pick(f, 0, s.part("A")));
    ASSERT_TRUE(pick(f, 1, s.part("D")));
    f.sheet.setCell(0, ColQty, QStringLiteral("2"));
    // The price on the row without a part is a trap: if that row were sold or added up, the due
    // would be 389 instead of 290.
    f.sheet.setCell(2, ColPrice, QStringLiteral("99"));
    f.AdvEdit12->setText(QStringLiteral("加装固态"));
    f.showSheet();
    // The cash account is shared with whatever else was booked, so its balance is read first and
    // only the difference is checked after the sale.
    const QString cashBefore = one(QStringLiteral("select dqje from Settlement where Settlement='现金'"));
    finalSave(f, QStringLiteral("250"), QStringLiteral("10"), true);   // due 2 × 120 + 50 = 290

    const QString number = one(QStringLiteral("select id from PJ_CK where C_id='%1'").arg(s.customer));
    ASSERT_TRUE(number.startsWith(QLatin1String("CK"))) << number.toStdString() << sink.texts().join(' ').toStdString();
    // The cost of 160 is 2 units of A at 80; the service adds nothing. The telephone typed on the
    // sheet is stored in InvoiceNO.
    EXPECT_EQ(
        one(QStringLiteral("select Dj_zt, YS_je, SS_je, YH_je, InvoiceNO, sm, XS_CB, U_Name, W_Name, bz from PJ_CK "
                           "where id='%1'")
                .arg(number)),
        QStringLiteral("1|290|250|10|13800001111|商品销售|160|装机员小王|主仓库|加装固态"));
    // Ordering by auto_id keeps the lines in the order they were written, which has to be the
    // sheet's order. Useful_Life carries the row's type, and the row without a part is absent.
    EXPECT_EQ(
        one(QStringLiteral("select P_ID, Zt, Sl, Dj, Useful_Life, bz, DW_ID, U_Name from StockChange where id='%1' "
                           "order by auto_id")
                .arg(number)),
        QStringLiteral("%1|4|2|120|%3|三年保修|%4|装机员小王\n%2|4|1|50|服务|三年保修|%4|装机员小王")
            .arg(s.part("A"), s.part("D"), s.categoryName, s.customer));
    EXPECT_EQ(one(QStringLiteral("select Part_SL from Stock where P_ID='%1' and W_Name='主仓库'").arg(s.part("A"))),
              QStringLiteral("1"));
    // The customer owes what is neither paid nor waived: 290 - 250 - 10 = 30. The printed 欠款金额
    // below must agree with it.
    EXPECT_EQ(one(QStringLiteral("select C_Money from CustomerBasic where C_ID='%1'").arg(s.customer)),
              QStringLiteral("30"));
    // Cash rises by the 250 received, not by the 290 due or by the 280 left after the discount.
    EXPECT_EQ(one(QStringLiteral("select dqje - %1 from Settlement where Settlement='现金'").arg(cashBefore)),
              QStringLiteral("250"));
    qm::testing::expectAccountRule(QStringLiteral("现金"), "after the desk's sale");

    ASSERT_EQ(prints, 1) << sink.texts().join(' ').toStdString();
    EXPECT_EQ(printedVars.value(QStringLiteral("编号")), number);
    EXPECT_EQ(printedVars.value(QStringLiteral("应收金额")), QStringLiteral("290.00"));
    EXPECT_EQ(printedVars.value(QStringLiteral("欠款金额")), QStringLiteral("30.00"));
    EXPECT_EQ(printedVars.value(QStringLiteral("联系电话")), QStringLiteral("13800001111"));
    EXPECT_TRUE(printedTexts.join(' ').contains(s.part("D"))) << "the saved lines are printed";
    EXPECT_TRUE(f.Temp_ID.isEmpty());
    EXPECT_TRUE(f.AdvEdit12->text().isEmpty()) << "the next sheet started";
}

// The shop's name heads the sheet and its address and telephone close each page, from the
// company data, whether it is printed before saving or after the sale.
TEST_F(DeskSaleTest, TheSheetIsHeadedByTheShopsCompanyData)
{
    const QStringList company =
        one(QStringLiteral("select C_Name, C_Address, C_Tel from Company")).split(QLatin1Char('|'));
    ASSERT_EQ(company.size(), 3);
    // An empty company name would make the contains() check below true for any print, so the
    // fields are required to hold text first.
    for (const QString& field : company) ASSERT_FALSE(field.isEmpty()) << "the demo's company data";
    const Shop s = shop();
    const struct {
        const char* when;
        bool sold;
    } cases[] = {{"before saving", false}, {"after the sale", true}};
    for (const auto& c : cases) {
        TForm1& f = sheetFor(s);
        ASSERT_TRUE(pick(f, 0, s.part("D")));
        // The print counter runs on through the test, so it is set back before each case.
        prints = 0;
        if (c.sold) finalSave(f, {}, {}, true);
        else f.printSheetNow();
        ASSERT_EQ(prints, 1) << c.when << ": " << sink.texts().join(' ').toStdString();
        EXPECT_EQ(printedVars.value(QStringLiteral("单位名称")), company[0]) << c.when;
        const QString printed = printedTexts.join(QLatin1Char('|'));
        EXPECT_TRUE(printed.contains(company[0])) << c.when << ": " << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("地址：") + company[1])) << c.when << ": " << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("电话：") + company[2])) << c.when << ": " << printed.toStdString();
    }
}

TEST_F(DeskSaleTest, WhatTheServerRefusesWritesNothing)
{
    const Shop s = shop();
    TForm1& f = sheetFor(s);
    ASSERT_TRUE(pick(f, 0, s.part("A")));
    // Each planted sheet is wrong in one respect only. The one ending in P is still open but has
    // zt 2 instead of the 4 that kept sales carry; the one ending in S has zt 4 but is marked as
    // posted by SaveZT 1.
    server().execStraight(
        QStringLiteral("insert into TempSheet (id, zt, Date_Time, P_ID, dj, sl, dzl, SaveZT) values "
                       "('%1P', 2, '2026-01-01', '%2', 1, 1, 1, 0), ('%1S', 4, '2026-01-01', '%2', 1, 1, 1, 1)")
            .arg(s.prefix, s.part("A")));
    // Each change spoils one thing in a post that would otherwise be accepted, and told is a piece
    // of the message that must name it. A case is thus refused for its own reason and not for
    // another.
    struct Case {
        const char* name;
        std::function<void(SheetHeader&, Checkout&, QString& oldId, ConfigSheet&)> change;
        const char* told;
    };
    const QList<Case> cases{
        {"unknown customer",
         [](SheetHeader& h, Checkout&, QString&, ConfigSheet&) { h.customerId = QStringLiteral("nobody"); },
         "客户 nobody 不存在"},
        {"unknown warehouse",
         [](SheetHeader& h, Checkout&, QString&, ConfigSheet&) { h.warehouse = QStringLiteral("后仓"); }, "后仓"},
        {"unknown goods",
         [](SheetHeader&, Checkout&, QString&, ConfigSheet& c) { c.setCell(0, ColId, QStringLiteral("nogoods")); },
         "nogoods"},
        {"a due that is not the lines'",
         [](SheetHeader&, Checkout& m, QString&, ConfigSheet&) { m.due = Currency::fromInt(119); }, "不符"},
        {"a negative amount",
         [](SheetHeader&, Checkout& m, QString&, ConfigSheet&) { m.received = Currency::fromInt(-5); }, "负数"},
        {"stock short",
         [](SheetHeader&, Checkout& m, QString&, ConfigSheet& c) {
             // The shop has 3 of A, so 4 is one too many. The due is raised to 4 × 120 = 480 along
             // with it; otherwise the post could be refused for a due that does not match its
             // lines.
             c.setCell(0, ColQty, QStringLiteral("4"));
             m.due = Currency::fromInt(480);
         },
         "主仓库"},
        {"an unknown temporary sheet",
         [](SheetHeader&, Checkout&, QString& old, ConfigSheet&) { old = QStringLiteral("ZC-none"); }, "不存在"},
        {"a temporary sheet of another kind",
         [&](SheetHeader&, Checkout&, QString& old, ConfigSheet&) { old = s.prefix + "P"; }, "不是本类单据"},
        {"a posted temporary sheet", [&](SheetHeader&, Checkout&, QString& old, ConfigSheet&) { old = s.prefix + "S"; },
         "已经过账"},
    };
    // The query pairs each sale with the part's stock row, so one result shows both kinds of
    // change. With 5 sales and 3 in stock it reads 5|15; selling one unit would make it 6|12.
    const QString before = one(
        QStringLiteral("select count(*), sum(Part_SL) from PJ_CK, Stock where Stock.P_ID='%1'").arg(s.part("A")));
    for (const Case& c : cases) {
        // The header, checkout, old id and sheet are made anew for each case, so one case's change
        // cannot reach the next. The due of 120 is one unit of A at its retail price.
        SheetHeader h = f.sheetHeader();
        Checkout m{Currency::fromInt(120), Currency::fromInt(120), Currency(), false};
        QString oldId;
        ConfigSheet sheet = f.sheet;
        c.change(h, m, oldId, sheet);
        DataSet head, lines;
        // Each attempt gets its own key, so that the server cannot answer it as a repeat of an
        // earlier one.
        fillSaleHead(head, h, m, oldId, newGuid());
        fillSheetLines(lines, sheet, true);
        sink.shown.clear();
        EXPECT_FALSE(postSheet(lines, head)) << c.name;
        ASSERT_EQ(sink.shown.size(), 1u) << c.name;
        // The prefix shows that the refusal came back from the server and was not raised by a
        // check at the desk, which this test passes by in calling postSheet() directly.
        EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("服务器返回提示："))) << c.name;
        EXPECT_TRUE(sink.shown[0].text.contains(QString::fromUtf8(c.told)))
            << c.name << ": " << sink.shown[0].text.toStdString();
    }
    EXPECT_EQ(
        one(QStringLiteral("select count(*), sum(Part_SL) from PJ_CK, Stock where Stock.P_ID='%1'").arg(s.part("A"))),
        before);
    // The line's amount is not read: only price × quantity counts.
    SheetHeader h = f.sheetHeader();
    DataSet head, lines;
    fillSaleHead(head, h, {Currency::fromInt(120), Currency::fromInt(120), Currency(), false}, QString(), newGuid());
    fillSheetLines(lines, f.sheet, true);
    lines.first();
    lines.edit();
    // The line's amount is set to 1 while the due stays at 120. If the server added up zje, it
    // would refuse this post as it refused the due of 119 above.
    lines.setValue(QStringLiteral("zje"), Value(1.0));
    lines.post();
    EXPECT_TRUE(postSheet(lines, head)) << sink.texts().join(' ').toStdString();
}

// The answer of a stored sheet lost. With the server still there the desk asks at once, tells
// the number, prints it and starts the next sheet. With the server gone it says the outcome is
// unknown and keeps the sheet and its key: the fitter changes the quantity and saves after the
// restart, and is told the stored sale's number and given its print as stored, never a second
// sale for the job.
TEST_F(DeskSaleTest, ASheetWhoseAnswerIsLostIsToldByItsNumberAndBookedOnce)
{
    const Shop s = shop();
    openingStockAsAdmin(s.part("C"), 50, 10);
    qm::testing::CommitCut cut(server());
    // The sign-in belongs to each start of the server, because the desk needs a session there
    // before it can save.
    const auto serve = [&](bool pauseAfterCommit) {
        cut.serve(pauseAfterCommit);
        EXPECT_EQ(signInAs(kWang), SignInResult::Done);
    };
    const auto told = [&] { return sink.texts().join(' ').toStdString(); };
    // The join gives one row for each sold line with its quantity, so a second booking would show
    // as an extra row and a changed quantity as a different number.
    const auto sales = [&] {
        return one(QStringLiteral("select p.id, s.Sl from PJ_CK p join StockChange s on s.id = p.id where p.C_id='%1' "
                                  "order by p.id")
                       .arg(s.customer));
    };
    const auto newest = [&] {
        return one(QStringLiteral("select max(id) from PJ_CK where C_id='%1'").arg(s.customer));
    };

    // The pause after the commit is what lets the connection be cut at the one moment that
    // matters: the sale is stored and its answer has not yet arrived.
    serve(true);
    TForm1& f = sheetFor(s);
    ASSERT_TRUE(pick(f, 0, s.part("C")));
    sink.shown.clear();
    cut.linkCutDuring([&] { finalSave(f, {}, {}, true); });
    const QString first = newest();
    ASSERT_TRUE(first.startsWith(QLatin1String("CK"))) << told();
    EXPECT_EQ(sales(), first + QStringLiteral("|1")) << "booked once, the check booking nothing";
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该单据已经保存，单号：") + first});
    ASSERT_EQ(prints, 1) << told();
    EXPECT_EQ(printedVars.value(QStringLiteral("编号")), first);
    // A fresh sheet has nothing to charge for, so sheetDue() gives no value instead of 0.
    EXPECT_EQ(sheetDue(f.sheet), std::nullopt) << "the next sheet begun";

    TForm1& g = sheetFor(s);
    ASSERT_TRUE(pick(g, 0, s.part("C")));
    sink.shown.clear();
    // This time the server itself is gone, so the desk cannot ask what became of the sale. It must
    // not print, and the count stays at 1.
    cut.during([&] { finalSave(g, {}, {}, true); });
    EXPECT_TRUE(sink.texts().join(' ').contains(QStringLiteral("无法确认该单据是否已经保存"))) << told();
    EXPECT_EQ(prints, 1);
    // The server comes back without the pause, so the next save is answered normally. The window g
    // is kept on purpose: it holds the sheet and the key that the repeated save must send.
    serve(false);
    const QString stored = newest();
    ASSERT_NE(stored, first) << "the cut sale was stored";
    // The new quantity would make the due 140. The message, the stored quantity of 1 and the
    // printed 70.00 together show that the server answered from the stored sale.
    g.sheet.setCell(0, ColQty, QStringLiteral("2"));
    g.showSheet();
    sink.shown.clear();
    finalSave(g, {}, {}, true);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该单据已经保存，单号：") + stored});
    EXPECT_EQ(sales(), QStringLiteral("%1|1\n%2|1").arg(first, stored)) << "the changed sheet is no second sale";
    ASSERT_EQ(prints, 2) << told();
    EXPECT_EQ(printedVars.value(QStringLiteral("编号")), stored);
    EXPECT_EQ(printedVars.value(QStringLiteral("应收金额")), QStringLiteral("70.00")) << "printed as it is stored";
    EXPECT_EQ(sheetDue(g.sheet), std::nullopt);
    // Three saves were made but only two sales of one unit stored: 10 - 2 = 8.
    EXPECT_EQ(one(QStringLiteral("select Part_SL from Stock where P_ID='%1' and W_Name='主仓库'").arg(s.part("C"))),
              QStringLiteral("8"));
}

// The desk sends no serial: the server draws the oldest unit and the sale's row names it, so
// that the warranty lookup by serial (the repair intake's) finds the sale and its customer.
TEST_F(DeskSaleTest, ASerialPartSoldAtTheDeskIsFoundByItsSerial)
{
    const Shop s = shop();
    const QString first = s.prefix + QStringLiteral("-SN1"), second = s.prefix + QStringLiteral("-SN2");
    openingStockAsAdmin(s.part("C"), 50, 2, {first, second});
    TForm1& f = sheetFor(s);
    ASSERT_TRUE(pick(f, 0, s.part("C")));
    finalSave(f);
    const QString number = one(QStringLiteral("select id from PJ_CK where C_id='%1'").arg(s.customer));
    ASSERT_TRUE(number.startsWith(QLatin1String("CK"))) << sink.texts().join(' ').toStdString();
    EXPECT_EQ(one(QStringLiteral("select ch, Sl from StockChange where id='%1'").arg(number)),
              first + QStringLiteral("|1"));
    // This lookup starts from the serial alone and must lead to both the part and the customer, so
    // the sale's row has to carry ch and the customer's id in dw_id.
    EXPECT_EQ(one(QStringLiteral("select StockChange.P_ID, dw_id from PartBasic inner join StockChange on"
                                 " PartBasic.P_ID=StockChange.P_ID where zt=4 and ch='%1'")
                      .arg(first)),
              s.part("C") + QLatin1Char('|') + s.customer);
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from StockChange where ch='%1' and T_SL > 0 and Zt <> 4").arg(second)),
        QStringLiteral("1"))
        << "the other unit is still in stock";
}

// ---- temporary sheets

TEST_F(DeskSaleTest, AKeptSheetIsRecalledKeptAgainUnderItsNumberAndSoldOnce)
{
    const Shop s = shop();
    TForm1& f = sheetFor(s);
    // In mode 1 the save button keeps the sheet without asking, so no dialog handler is needed for
    // the first save.
    deskState().qtdj = 1;
    ASSERT_TRUE(pick(f, 0, s.part("A")));
    f.AdvEdit12->setText(QStringLiteral("先留着"));
    f.saveButton();
    const QString number = one(
        QStringLiteral("select distinct id from TempSheet where Provide_id='%1'").arg(s.customer));
    ASSERT_TRUE(number.startsWith(QLatin1String("ZC"))) << sink.texts().join(' ').toStdString();
    // Two notes are stored apart: dj_bz is the remark on the whole sheet and bz the warranty text
    // of the line.
    EXPECT_EQ(
        one(QStringLiteral("select zt, Useful_Life, InvoiceNO, dj_bz, bz from TempSheet where id='%1'").arg(number)),
        QStringLiteral("4|%1|13800001111|先留着|三年保修").arg(s.categoryName));

    // The steps follow the operator's: list the sheets, choose one, load its lines, confirm the
    // change, then hand both data sets to the window while the dialog that owns them still exists.
    // A failed ASSERT in here leaves only the lambda, so the checks after it go on and fail as
    // well.
    const auto recall = [&] {
        TF_djcx query({}, &f);
        query.queryTemporary();
        ASSERT_TRUE(query.CDS_Temp_DJ.locate(QStringLiteral("id"), number));
        query.showTemporaryLines();
        sink.scripted = {ui::Answer::Yes};
        query.changeTemporary();
        ASSERT_EQ(query.result(), QDialog::Accepted);
        f.recall(query.CDS_Temp_DJ, query.CDS_Temp_Mx);
    };
    // The window is put on a new sheet first, so that what the checks below find must come from
    // the recall and cannot be left over.
    f.NextSheet();
    recall();
    // Temp_ID is what ties the window to the kept sheet: with it the next save goes to the same
    // number, and a sale can close the sheet.
    EXPECT_EQ(f.Temp_ID, number);
    EXPECT_EQ(f.KhID, s.customer);
    EXPECT_EQ(f.AdvEdit3->text(), QStringLiteral("13800001111"));
    EXPECT_EQ(f.AdvEdit12->text(), QStringLiteral("先留着"));
    ASSERT_EQ(f.sheet.rowCount(), 1);
    EXPECT_EQ(f.sheet.cell(0, ColType), s.categoryName);
    EXPECT_EQ(f.sheet.cell(0, ColPrice), QStringLiteral("120.00"));
    EXPECT_FALSE(f.CheckBox1->isChecked());

    // Kept again: the same number, the new lines.
    f.sheet.setCell(0, ColQty, QStringLiteral("2"));
    f.showSheet();
    f.saveTemporary();
    // A single row in the result proves that the old line was replaced. Had the lines been added,
    // or a new number taken, there would be two.
    EXPECT_EQ(one(QStringLiteral("select id, sl from TempSheet where Provide_id='%1'").arg(s.customer)),
              number + QStringLiteral("|2"));
    EXPECT_TRUE(f.Temp_ID.isEmpty()) << "the next sheet is a new one";

    // Sold: the sale closes the sheet, which leaves the list and cannot be sold again.
    recall();
    // The mode goes back to 0 so that the button opens the checkout, which finalSave() waits for.
    deskState().qtdj = 0;
    finalSave(f);
    // The sale remembers the temporary sheet it came from in old_id.
    EXPECT_EQ(one(QStringLiteral("select count(*), max(old_id) from PJ_CK where C_id='%1'").arg(s.customer)),
              QStringLiteral("1|") + number);
    EXPECT_EQ(one(QStringLiteral("select distinct SaveZT from TempSheet where id='%1'").arg(number)),
              QStringLiteral("1"));
    TF_djcx query({}, &f);
    query.queryTemporary();
    EXPECT_FALSE(query.CDS_Temp_DJ.locate(QStringLiteral("id"), number));
    f.sheet.clear();
    f.sheet.addRow(s.categoryName);
    f.showSheet();
    // The sale above took 2 of the 3 units, so one is left for this row. The refusal that follows
    // is therefore about the posted sheet and not about stock.
    ASSERT_TRUE(pick(f, 0, s.part("A")));
    f.KhID = s.customer;
    f.Temp_ID = number;   // a second window that recalled it earlier
    sink.shown.clear();
    finalSave(f);
    EXPECT_TRUE(sink.texts().join(' ').contains(QStringLiteral("已经过账"))) << sink.texts().join(' ').toStdString();
    EXPECT_EQ(one(QStringLiteral("select count(*) from PJ_CK where C_id='%1'").arg(s.customer)), QStringLiteral("1"));
}

TEST_F(DeskSaleTest, ASubmittedSheetIsSoldOnceWithItsDiscount)
{
    const Shop s = shop();
    TForm1& f = sheetFor(s);
    deskState().qtdj = 1;
    ASSERT_TRUE(pick(f, 0, s.part("A")));
    f.saveButton();
    const QString number = one(
        QStringLiteral("select distinct id from TempSheet where Provide_id='%1'").arg(s.customer));
    ASSERT_FALSE(number.isEmpty());
    // Both dialogs load their lists before either one sells, so the second still shows the sheet
    // after the first has sold it. The server has to notice, since the stale list cannot.
    TF_djcx first({}, &f), second({}, &f);
    for (TF_djcx* w : {&first, &second}) {
        w->queryTemporary();
        ASSERT_TRUE(w->CDS_Temp_DJ.locate(QStringLiteral("id"), number));
    }
    {
        OnModal<TF_Money> money([](TF_Money* m) {
            EXPECT_EQ(m->Label_ysje->text(), QStringLiteral("120.00"));
            m->AdvEdit6->setText(QStringLiteral("100"));
            // The remaining debt is worked out while the figures are typed: 120 - 100 - 15 = 5,
            // already shown before the confirming click.
            m->AdvEdit1->setText(QStringLiteral("15"));
            EXPECT_EQ(m->AdvEdit2->text(), QStringLiteral("5.00"));
            m->CheckBox1->setChecked(true);
            m->Button1->click();
        });
        // submitTemporary() asks for confirmation through the message sink, so the answer has to
        // be in place before the call.
        sink.scripted = {ui::Answer::Yes};
        EXPECT_TRUE(first.submitTemporary()) << sink.texts().join(' ').toStdString();
    }
    const QString sale = one(QStringLiteral("select id from PJ_CK where C_id='%1'").arg(s.customer));
    EXPECT_EQ(one(QStringLiteral("select YS_je, SS_je, YH_je, old_id from PJ_CK where id='%1'").arg(sale)),
              QStringLiteral("120|100|15|") + number);
    EXPECT_EQ(printedVars.value(QStringLiteral("编号")), sale) << "the print names the sale, not the temporary sheet";
    EXPECT_EQ(printedVars.value(QStringLiteral("优惠金额")), QStringLiteral("15.00"));
    EXPECT_EQ(printedVars.value(QStringLiteral("欠款金额")), QStringLiteral("5.00"));
    EXPECT_FALSE(first.CDS_Temp_DJ.locate(QStringLiteral("id"), number)) << "the sheet left the list";
    {
        OnModal<TF_Money> money([](TF_Money* m) { m->Button1->click(); });
        sink.scripted = {ui::Answer::Yes};
        sink.shown.clear();
        EXPECT_FALSE(second.submitTemporary());
        EXPECT_TRUE(sink.texts().join(' ').contains(QStringLiteral("已经过账")))
            << sink.texts().join(' ').toStdString();
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from PJ_CK where C_id='%1'").arg(s.customer)), QStringLiteral("1"));
}

TEST_F(DeskSaleTest, ABackOfficeTemporarySaleLeavesWithItsSerialAndDiscount)
{
    const Shop s = shop();
    started();
    const QString serial = s.prefix + QStringLiteral("SN1");
    openingStockAsAdmin(s.part("C"), 60, 1, {serial});
    // As the back office keeps a sale: its own line layout, a serial unit at 90 % of 70.
    DataSet head, lines;
    // The packet is built by hand because the desk's own sheet sends neither a serial nor a
    // discount rate. The value 4 in zt makes it a sale, the kind the desk's list has to offer.
    docs::buildHeader(head, docs::PacketLayout::TempHeader,
                      {{QStringLiteral("Ghs_id"), Value(s.customer)},
                       {QStringLiteral("Ghs_Name"), Value(QStringLiteral("客户"))},
                       {QStringLiteral("rq"), Value(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))},
                       {QStringLiteral("ckmc"), Value(QStringLiteral("主仓库"))},
                       {QStringLiteral("fkfs"), Value(QStringLiteral("现金"))},
                       {QStringLiteral("zt"), Value(4)}});
    docs::createLines(lines, docs::PacketLayout::Lines);
    lines.append();
    lines.setValue(QStringLiteral("P_ID"), Value(s.part("C")));
    lines.setValue(QStringLiteral("ch"), Value(serial));
    lines.setValue(QStringLiteral("dj"), Value(70.0));
    lines.setValue(QStringLiteral("sl"), Value(1.0));
    // The rate applies to the line's amount: 70 × 1 × 0.9 = 63, the sum that the list, the
    // checkout and the sale must share.
    lines.setValue(QStringLiteral("dzl"), Value(0.9));
    lines.post();
    ASSERT_TRUE(keepSheet(lines, head)) << sink.texts().join(' ').toStdString();
    const QString number = one(QStringLiteral("select id from TempSheet where Provide_id='%1'").arg(s.customer));

    TF_djcx query({}, form.get());
    query.queryTemporary();
    ASSERT_TRUE(query.CDS_Temp_DJ.locate(QStringLiteral("id"), number));
    EXPECT_EQ(query.CDS_Temp_DJ.valueIfAny(QStringLiteral("zje")).toCurrency().toFixed(2), QStringLiteral("63.00"));
    OnModal<TF_Money> money([](TF_Money* m) { m->Button1->click(); });
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(query.submitTemporary()) << sink.texts().join(' ').toStdString();
    const QString sale = one(QStringLiteral("select id from PJ_CK where C_id='%1'").arg(s.customer));
    // The sale keeps the full price and the rate apart. Storing 63 with no rate would give the
    // same total but lose the discount.
    EXPECT_EQ(one(QStringLiteral("select ch, Dj, dzl from StockChange where id='%1'").arg(sale)),
              serial + QStringLiteral("|70|0.9"));
    EXPECT_EQ(one(QStringLiteral("select YS_je from PJ_CK where id='%1'").arg(sale)), QStringLiteral("63"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from StockChange where ch='%1' and T_SL > 0 and Zt = 1").arg(serial)),
              QStringLiteral("0"))
        << "the unit left the stock";
}

// ---- the document query

TEST_F(DeskSaleTest, TheSavedQueryByPeriodSearchAndSalesperson)
{
    const Shop s = shop();
    TForm1& f = sheetFor(s);
    const QStringList staff{f.AdvComboBox2->itemText(0), f.AdvComboBox2->itemText(1)};
    // itemText() gives an empty text for an index that does not exist, so this stops the test when
    // there are fewer than two salespeople to tell apart.
    ASSERT_FALSE(staff[1].isEmpty());
    const QDate today = QDate::currentDate();
    // Two sales: today by the first salesperson, ten days ago by the second.
    for (int i = 0; i < 2; ++i) {
        // The first round sells today for the first name, and the second sells 10 days back for
        // the other. The service is sold because it needs no stock, and the sheet is a local one,
        // so the window's stays as it was.
        SheetHeader h = f.sheetHeader();
        h.salesperson = staff[i];
        h.date = today.addDays(-10 * i);
        ConfigSheet sheet;
        const int r = sheet.addRow(QStringLiteral("服务"));
        sheet.setCell(r, ColId, s.part("D"));
        sheet.setCell(r, ColPrice, QStringLiteral("50"));
        DataSet head, lines;
        fillSaleHead(head, h, {Currency::fromInt(50), Currency::fromInt(50), Currency(), false}, QString(), newGuid());
        fillSheetLines(lines, sheet, true);
        ASSERT_TRUE(postSheet(lines, head)) << sink.texts().join(' ').toStdString();
    }
    TF_djcx query(staff, &f);
    EXPECT_FALSE(query.CDS_DJ.active()) << "nothing is queried on opening";
    // The names come back in the order of the list, unsorted, because the order itself is checked.
    // A query that leaves the set inactive gives an empty list.
    const auto listed = [&](QDate from, QDate to, const QString& who, const QString& search) {
        query.DateTimePicker1->setDate(from);
        query.DateTimePicker2->setDate(to);
        query.AdvComboBox1->setCurrentIndex(query.AdvComboBox1->findText(who));
        query.AdvEdit1->setText(search);
        query.querySaved();
        QStringList out;
        if (query.CDS_DJ.active())
            for (query.CDS_DJ.first(); !query.CDS_DJ.eof(); query.CDS_DJ.next())
                out << query.CDS_DJ.valueIfAny(QStringLiteral("Personnel_Name")).toString();
        return out;
    };
    // Dropping the first two characters turns Q3451C into 451C, so a match proves that the search
    // looks inside the id and not just at its start.
    const QString mine = s.customer.mid(2);   // a part of the customer's id
    EXPECT_EQ(listed(today.addDays(-30), today, kAllStaff, mine), (QStringList{staff[0], staff[1]})) << "newest first";
    EXPECT_EQ(listed(today.addDays(-5), today, kAllStaff, mine), QStringList{staff[0]});
    // The period is the single day of the older sale, so it is found only if the first and the
    // last day both count.
    EXPECT_EQ(listed(today.addDays(-10), today.addDays(-10), kAllStaff, mine), QStringList{staff[1]})
        << "both ends included";
    EXPECT_EQ(listed(today.addDays(-30), today, staff[1], mine), QStringList{staff[1]});
    EXPECT_EQ(listed(today, today.addDays(-30), kAllStaff, mine), QStringList()) << "an empty period";
    EXPECT_EQ(listed(today.addDays(-30), today, kAllStaff, QStringLiteral("'%")), QStringList());
    // The full query is run again because the search before it left the list empty.
    ASSERT_EQ(listed(today.addDays(-30), today, kAllStaff, mine).size(), 2);
    // listed() walked to the end of the set, so it has to go back to the newest sale before that
    // sale's lines can be shown.
    query.CDS_DJ.first();
    query.showSavedLines();
    EXPECT_EQ(ids(query.CDS_Mx), QStringList{s.part("D")});
    EXPECT_TRUE(query.Label_Number1->text().endsWith(query.CDS_DJ.valueIfAny(QStringLiteral("id")).toString()));
}

TEST_F(DeskSaleTest, ChangingAndDeletingTemporarySheetsNeedRightsFourAndFive)
{
    started();
    // Only the fourth and fifth characters are 0, so a refusal can be put down to those two
    // rights. The update comes before started(kZhao), whose sign-in loads the operators again.
    qm::testing::execStraight(QStringLiteral("update Users set U_zjqx='1110011' where U_Name='%1'").arg(kZhao));
    TForm1& f = started(kZhao);
    TF_djcx query({}, &f);
    // The two calls are wrapped in the same std::function type because the elements of a braced
    // list in a for loop must share one type, and two lambdas never do.
    for (const auto& act : {std::function<void()>([&] { query.changeTemporary(); }),
                            std::function<void()>([&] { query.deleteTemporary(); })}) {
        sink.shown.clear();
        act();
        ASSERT_EQ(sink.shown.size(), 1u);
        // The refusal arrives as a message in the sink because the fixture has taken the rights
        // dialog away; otherwise a modal window would wait for an answer here.
        EXPECT_EQ(sink.shown[0].text, kNoRightText) << "the right comes first, with nothing selected too";
    }
    sink.shown.clear();
    f.designReport();
    EXPECT_EQ(sink.texts(), QStringList{kNoRightText});
    // The account gets back the rights string that the fixture describes for it, so that a later
    // test on the same data finds it unchanged.
    qm::testing::execStraight(QStringLiteral("update Users set U_zjqx='11111' where U_Name='%1'").arg(kZhao));
}
