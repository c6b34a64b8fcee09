// The promotion page, its dialogs and the server's promotion methods, offscreen against the
// real server with the demo account set.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/promotions/PromotionDialogs.h"
#include "backoffice/promotions/PromotionLogic.h"
#include "backoffice/promotions/TF_cxfa.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/pricing/Pricing.h"
#include "core/session/Session.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Format.h"
#include "tests/fixture/TestServer.h"

#include <QAtomicInt>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace qm;
using ui::Answer;

namespace {

// Drives the promotion page and its dialogs by filling their widgets and calling their methods,
// then reads the stored rows back with SQL. Dialogs are answered through the page's showEditor,
// showBatch and showPlan hooks, so no modal loop runs, and the messages they raise are collected
// in sink. Tests create their own goods with newGoods, which lets them count rows without meeting
// those of another test. Where a rule must hold whatever the client does, a test builds the packet
// itself and calls the server method through the session.
class Promotions : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        PublicState& s = pub();
        s.U_Name = QStringLiteral("admin");
        s.Chain_ID = QStringLiteral("01");
        s.Qx.fill(QString(60, QLatin1Char('1')));
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a signed-in session.
        ASSERT_NO_THROW(server().signIn(s.U_Name));
    }
    // A goods of its own for each test, retail 100 and member price 90, in category CPU.
    static QString newGoods(const QString& category = QStringLiteral("00000003"))
    {
        // The counter gives CX1Z, CX2Z and so on for the life of the process. The closing Z keeps
        // one code from being contained in another: CX1 would be found inside CX10, but CX1Z is
        // not found inside CX10Z. Searches that must hit exactly one goods depend on this.
        static QAtomicInt counter;
        const QString code = QStringLiteral("CX%1Z").arg(counter.fetchAndAddRelaxed(1) + 1);
        // The code goes into the name as well, so a search for 促销测试 finds all goods made here and
        // a search for the code finds one. The check is not fatal because the function has to
        // return a value; the code comes back even if the insert failed.
        EXPECT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, "
                           "P_RetailPrice, P_Member_Price, P_StopUse, Kc_SP) values "
                           "('%1', '促销测试%1', 'CXCS', '个', '%2', 100, 90, 0, 0)")
                .arg(code, category)));
        return code;
    }
    static QString scalar(const QString& sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
        return d.isEmpty() ? QStringLiteral("<none>") : d.valueAt(0, 0).toString();
    }
    // Narrows the list to the one goods with this code, which makes it the row the page works on.
    // The fatal check leaves only this function, so a caller goes on after a failure here.
    static void show(TF_cxfa& page, const QString& code)
    {
        page.Edit_Search->setText(code);
        page.queryGoods();
        ASSERT_EQ(page.CDS_Spxx.recordCount(), 1) << code.toStdString();
    }
    // Saves the editor on the goods after `fill` set it up; the dialog's result.
    int edit(const QString& code, const std::function<void(TF_selectcxsp&)>& fill)
    {
        TF_cxfa page;
        show(page, code);
        // Stays at -1 when editPrices never reaches the hook, which is neither Accepted nor
        // Rejected.
        int result = -1;
        page.showEditor = [&](TF_selectcxsp& d) {
            fill(d);
            // Saving is called directly, as no one presses a button here. The dialog's result is
            // read afterwards: a save that goes through leaves Accepted, a refused one does not.
            d.save();
            result = d.result();
            return result;
        };
        page.editPrices();
        return result;
    }
    // Gives the newest message only. Older ones stay in sink until a test clears it, so an action
    // that raises nothing leaves the previous text in place.
    QString lastText() const { return sink.shown.empty() ? QString() : sink.shown.back().text; }
};

TEST_F(Promotions, ThePageIsRegisteredForTheSettingsPage)
{
    registerPromotionForms();
    // The form is looked up by its class name TF_cxfa, while its object name is F_cxfa without the
    // T. The test pins both, along with the title. The unique_ptr takes ownership of the created
    // form.
    std::unique_ptr<FormBase> form(createForm(QStringLiteral("TF_cxfa")));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), "F_cxfa");
    EXPECT_EQ(form->windowTitle(), "促销方案");
}

TEST_F(Promotions, AGoodsWithoutARuleOpensAtTheDefaults)
{
    const QString code = newGoods();
    TF_cxfa page;
    show(page, code);
    // The new goods has no promotion rule stored yet, so what the editor shows are its own
    // defaults: factor 1, no special price, no period and no member-type prices. The second
    // argument is the row in the goods list, counted from 0.
    TF_selectcxsp editor(page.CDS_Spxx, 0);
    EXPECT_EQ(editor.Edit_Dzl->text(), "1.000");
    EXPECT_FALSE(editor.CheckBox_Tj->isChecked());
    EXPECT_EQ(editor.period.RadioGroup_Period->itemIndex(), 0);
    EXPECT_EQ(editor.period.RadioGroup_Period->button(0)->text(), "无特价期限");
    EXPECT_FALSE(editor.CheckBox_Hydj->isChecked());
    EXPECT_EQ(editor.CDS_Hylx.recordCount(), 3);   // the demo's member types
    EXPECT_EQ(editor.CheckBox_Lbtj->text(), "该零售折扣应用于\"CPU\"类别中的所有商品");
    // Ticking the special price copies the retail price into both special prices.
    editor.CheckBox_Tj->click();
    EXPECT_EQ(editor.Edit_Tjje->text(), "100.00");
    EXPECT_EQ(editor.Edit_Hytjje->text(), "100.00");
    EXPECT_TRUE(editor.Edit_Tjje->isEnabled());
}

TEST_F(Promotions, TheEditorsFactorsAndPeriodsReadBackAsStored)
{
    struct Case {
        const char* name;
        QString factor;
        int period;   // radio index: 0 none, 1 dates, 2 weekdays
        double storedFactor;
        int storedKind;
    };
    // An empty factor and one above 1 both end up stored as 1, so a price cannot be raised from
    // the editor. 0 is a real value and stays 0. The index of the period radio button is stored
    // unchanged as rq_zt.
    const Case cases[] = {
        {"empty factor", "", 0, 1, 0},
        {"factor above 1", "1.5", 1, 1, 1},
        {"factor 0", "0", 2, 0, 2},
    };
    for (const Case& c : cases) {
        const QString code = newGoods();
        const int result = edit(code, [&](TF_selectcxsp& d) {
            d.Edit_Dzl->setText(c.factor);
            d.CheckBox_Tj->click();
            // The tick just before has put 100 into both special prices. Only the ordinary one is
            // overwritten with 80, so the member special price still goes out as 100. With the two
            // steps swapped, the tick would replace the 80 again.
            d.Edit_Tjje->setText(QStringLiteral("80"));
            d.period.RadioGroup_Period->setItemIndex(c.period);
            // The dates and the weekday are filled in for all three cases, whatever period is
            // chosen, so the checks below also show that a weekday ticked under another period is
            // not stored.
            d.period.DateTimePicker1->setDate(QDate(2026, 12, 16));
            d.period.DateTimePicker2->setDate(QDate(2026, 12, 16));   // equal dates pass
            d.period.CBox[3]->setChecked(true);                       // 星期三
        });
        EXPECT_EQ(result, int(QDialog::Accepted)) << c.name << lastText().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select dzl from Part_Money where P_ID = '%1'").arg(code)).toDouble(),
                  c.storedFactor)
            << c.name;
        EXPECT_EQ(scalar(QStringLiteral("select rq_zt from Part_Money where P_ID = '%1'").arg(code)).toInt(),
                  c.storedKind)
            << c.name;
        // rq3 holds seven characters, one for each weekday box, at the index of that box. CBox[3]
        // is ticked, so the character at index 3, the fourth, is 1 and the text is 0001000. Under
        // the other two periods it reads back empty.
        EXPECT_EQ(scalar(QStringLiteral("select rq3 from Part_Money where P_ID = '%1'").arg(code)),
                  c.period == 2 ? QStringLiteral("0001000") : QString())
            << c.name;
        // The member special price follows the ordinary one as typed.
        EXPECT_EQ(scalar(QStringLiteral("select hytjje from Part_Money where P_ID = '%1'").arg(code)), "100") << c.name;
        EXPECT_NE(scalar(QStringLiteral("select count(*) from Part_Money_mx where p_id = '%1'").arg(code)), "0")
            << c.name;
    }
}

TEST_F(Promotions, TheEditorRefusesBadInputAndStaysOpen)
{
    struct Case {
        const char* name;
        std::function<void(TF_selectcxsp&)> fill;
        QString message;   // empty: accepted
    };
    // The amount limit is inclusive: 999999999 is accepted and 999999999.01 is not. The message
    // for the negative factor starts with 服务器返回提示！ because the editor puts that in front of a
    // reply from the server; the other refusals carry no such prefix.
    const Case cases[] = {
        {"largest amount", [](TF_selectcxsp& d) { d.Edit_Retail->setText(QStringLiteral("999999999")); }, {}},
        {"retail too large", [](TF_selectcxsp& d) { d.Edit_Retail->setText(QStringLiteral("999999999.01")); },
         QStringLiteral("零售价格金额过大，请重新输入！")},
        // The server refuses it: the price would go below 0.
        {"negative factor", [](TF_selectcxsp& d) { d.Edit_Dzl->setText(QStringLiteral("-0.5")); },
         QStringLiteral("服务器返回提示！零售折扣不能为负数！")},
        {"member special too large",
         [](TF_selectcxsp& d) {
             // The tick has to come first, since it copies the retail price into this box and
             // would wipe out the oversized amount.
             d.CheckBox_Tj->click();
             d.Edit_Hytjje->setText(QStringLiteral("1000000000"));
         },
         QStringLiteral("会员特价金额过大，请重新输入！")},
        {"end before start",
         [](TF_selectcxsp& d) {
             d.CheckBox_Tj->click();
             d.period.RadioGroup_Period->setItemIndex(1);
             d.period.DateTimePicker1->setDate(QDate(2026, 12, 16));
             d.period.DateTimePicker2->setDate(QDate(2026, 12, 15));
         },
         promotions::kEndBeforeStart},
        {"no weekday",
         [](TF_selectcxsp& d) {
             d.CheckBox_Tj->click();
             // The editor insists on at least one weekday for this period. The batch dialog does
             // not: there the same choice is stored as 0000000.
             d.period.RadioGroup_Period->setItemIndex(2);
         },
         promotions::kNoWeekday},
    };
    for (const Case& c : cases) {
        const QString code = newGoods();
        // Without this, the message of the case before could satisfy the comparison below even if
        // this save raised none.
        sink.shown.clear();
        const int result = edit(code, c.fill);
        if (c.message.isEmpty()) {
            EXPECT_EQ(result, int(QDialog::Accepted)) << c.name << lastText().toStdString();
            continue;
        }
        EXPECT_NE(result, int(QDialog::Accepted)) << c.name;
        EXPECT_EQ(lastText(), c.message) << c.name;
        // A refused save must leave no rule behind. The goods is new for each case, so a row found
        // here could only come from this save.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from Part_Money where P_ID = '%1'").arg(code)), "0") << c.name;
    }
}

TEST_F(Promotions, MemberTypeRowsAndTheCategoryScope)
{
    // Both goods go into category 00000004, not the default of newGoods, so the save for the whole
    // category does not reach the goods that the other tests create in 00000003.
    const QString code = newGoods(QStringLiteral("00000004"));
    const QString sibling = newGoods(QStringLiteral("00000004"));
    ASSERT_EQ(edit(code,
                   [](TF_selectcxsp& d) {
                       d.Edit_Dzl->setText(QStringLiteral("0.9"));
                       d.RadioGroup_Scheme->setItemIndex(1);
                       d.CheckBox_Hydj->setChecked(true);
                       d.CheckBox_Lbtj->setChecked(true);
                       d.CheckBox_Splx->setChecked(true);
                       d.Edit_Retail->setText(QStringLiteral("120"));
                       // The last of the three member types is 金卡会员, as the check on its stored
                       // factor below shows. The other two rows are left as the editor offers them
                       // and are saved all the same.
                       d.CDS_Hylx.last();
                       d.CDS_Hylx.edit();
                       d.CDS_Hylx.setValue(QStringLiteral("dzl"), 0.8);
                       d.CDS_Hylx.post();
                       // The member-type price is worked out from the retail price the goods was
                       // opened with, 100 × 0.8 = 80. The 120 typed a moment ago is not used, as
                       // that would give 96.
                       EXPECT_EQ(d.CDS_Hylx.value(QStringLiteral("yhdj")).toCurrency(), Currency::fromInt(80));
                   }),
              int(QDialog::Accepted));
    // The retail price is not part of the promotion rule; the save writes it back to the goods'
    // own row in PartBasic.
    EXPECT_EQ(scalar(QStringLiteral("select P_RetailPrice from PartBasic where P_ID = '%1'").arg(code)), "120");
    // Ticking the box stores one row for each member type, not just the one that was changed,
    // hence 3.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_dzl where p_id = '%1'").arg(code)), "3");
    EXPECT_EQ(scalar(QStringLiteral("select dzl from Member_dzl where p_id = '%1' and hylx = '金卡会员'").arg(code)),
              "0.8");
    // The other goods of the category take the factor, the scheme and the member-type rows.
    EXPECT_EQ(scalar(QStringLiteral("select dzl from Part_Money where P_ID = '%1'").arg(sibling)), "0.9");
    EXPECT_EQ(scalar(QStringLiteral("select zsz_zt from Part_Money where P_ID = '%1'").arg(sibling)), "1");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_dzl where p_id = '%1'").arg(sibling)), "3");
    // Reopened, the box is ticked because the rows are there; unticked and saved, they go.
    TF_cxfa page;
    show(page, code);
    {
        TF_selectcxsp again(page.CDS_Spxx, 0);
        EXPECT_TRUE(again.CheckBox_Hydj->isChecked());
        EXPECT_EQ(again.RadioGroup_Scheme->itemIndex(), 1);
    }
    ASSERT_EQ(edit(code, [](TF_selectcxsp& d) { d.CheckBox_Hydj->setChecked(false); }), int(QDialog::Accepted));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_dzl where p_id = '%1'").arg(code)), "0");
    // The second save does not tick the category boxes again, so only the goods' own rows are
    // removed and the sibling keeps its three.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_dzl where p_id = '%1'").arg(sibling)), "3");
}

TEST_F(Promotions, SelectionDecidesBetweenEditorAndBatch)
{
    const QString a = newGoods(), b = newGoods(), c = newGoods();
    // The price is chosen to show the rounding of the batch: 99.99 × 0.333 = 33.29667, which is
    // stored with four decimals as 33.2967. b keeps the price of 100 and is left out of the
    // selection later.
    ASSERT_TRUE(
        Exec_SQL(QStringLiteral("update PartBasic set P_RetailPrice = 99.99 where P_ID in ('%1', '%2')").arg(a, c)));
    TF_cxfa page;
    page.Edit_Search->setText(QStringLiteral("促销测试"));
    page.queryGoods();
    // Other tests may have left goods with the same name prefix in the list, so only a lower bound
    // can be checked.
    ASSERT_GE(page.CDS_Spxx.recordCount(), 3);
    int editors = 0, batches = 0;
    page.showEditor = [&](TF_selectcxsp&) {
        ++editors;
        // Rejected stands for closing the editor without saving, so this step leaves no rule on
        // the current goods.
        return int(QDialog::Rejected);
    };
    page.showBatch = [&](TF_pltj& d) {
        ++batches;
        EXPECT_EQ(d.GroupBox1->title(), "批量调价(共选择了2个商品)");
        d.Edit_Dzl->setText(QStringLiteral("0.95"));
        d.CheckBox_Tj->setChecked(true);
        d.Edit_Ptzk->setText(QStringLiteral("0.333"));
        // An empty member factor counts as 1, so the member special price becomes the full retail
        // price of 99.99.
        d.Edit_Hyzk->setText(QStringLiteral(""));
        d.period.RadioGroup_Period->setItemIndex(2);   // no weekday ticked: the batch stores it so
        d.save();
        return d.result();
    };
    page.editPrices();   // the current row only
    EXPECT_EQ(editors, 1);
    // Selects the rows of the given codes in the goods grid. All rows are looked up before the
    // selection is touched, because locate moves the current record. recNo counts from 1 and the
    // grid's model from 0, hence the subtraction: record 5 is row 4.
    auto select = [&](const QStringList& codes) {
        QList<int> rows;
        for (const QString& code : codes) {
            ASSERT_TRUE(page.CDS_Spxx.locate(QStringLiteral("P_ID"), code));
            rows << page.CDS_Spxx.recNo() - 1;
        }
        page.DBGrid1->clearSelection();
        for (int r : rows)
            page.DBGrid1->selectionModel()->select(page.DBGrid1->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_EQ(page.DBGrid1->selectedRows().size(), codes.size());
    };
    select({a, c});
    // With two rows selected, the page opens the batch dialog instead of the editor, and the
    // editor count does not change.
    page.editPrices();
    EXPECT_EQ(batches, 1);
    for (const QString& code : {a, c}) {
        EXPECT_EQ(scalar(QStringLiteral("select rq3 from Part_Money where P_ID = '%1'").arg(code)), "0000000");
        EXPECT_EQ(scalar(QStringLiteral("select rq_zt from Part_Money where P_ID = '%1'").arg(code)), "2");
        EXPECT_EQ(scalar(QStringLiteral("select dzl from Part_Money where P_ID = '%1'").arg(code)), "0.95");
        EXPECT_EQ(scalar(QStringLiteral("select tjje from Part_Money where P_ID = '%1'").arg(code)), "33.2967");
        EXPECT_EQ(scalar(QStringLiteral("select hytjje from Part_Money where P_ID = '%1'").arg(code)), "99.99");
    }
    // b was in the list but not selected, so the batch must not have given it a rule.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Part_Money where P_ID = '%1'").arg(b)), "0");

    // The batch refuses an end before the start.
    TF_pltj batch(2);
    batch.CheckBox_Tj->setChecked(true);
    batch.period.RadioGroup_Period->setItemIndex(1);
    batch.period.DateTimePicker1->setDate(QDate(2026, 12, 16));
    batch.period.DateTimePicker2->setDate(QDate(2026, 12, 15));
    batch.save();
    EXPECT_NE(batch.result(), int(QDialog::Accepted));
    EXPECT_EQ(lastText(), promotions::kEndBeforeStart);
}

TEST_F(Promotions, TheSearchBoxFindsOpensAndMoves)
{
    // b is there only to give the shared name a second match, so that the later search finds
    // several goods.
    const QString a = newGoods(), b = newGoods();
    TF_cxfa page;
    int editors = 0;
    page.showEditor = [&](TF_selectcxsp& d) {
        ++editors;
        EXPECT_EQ(d.Label_Code->text(), a);
        return int(QDialog::Rejected);
    };
    page.Edit_Search->setText(a);
    QTest::keyClick(page.Edit_Search, Qt::Key_Return);
    EXPECT_EQ(editors, 1);   // one match: the editor at once
    page.Edit_Search->setText(QStringLiteral("促销测试"));
    QTest::keyClick(page.Edit_Search, Qt::Key_Return);
    EXPECT_EQ(editors, 1);   // several: the list
    ASSERT_GE(page.CDS_Spxx.recordCount(), 2);
    // Starting from record 1 makes the result of the Down key certain: it moves the list to record
    // 2 although the key goes to the search box.
    page.CDS_Spxx.first();
    QTest::keyClick(page.Edit_Search, Qt::Key_Down);
    EXPECT_EQ(page.CDS_Spxx.recNo(), 2);
    page.Edit_Search->setText(QStringLiteral("没有这个商品"));
    QTest::keyClick(page.Edit_Search, Qt::Key_Return);
    EXPECT_EQ(page.CDS_Spxx.recordCount(), 0);
    EXPECT_EQ(page.CDS_Spxx_mx.recordCount(), 0);   // the detail follows the empty list
    (void)b;
}

// The promotion detail and the counter's online price come from the same rules as the
// counter's offline query.
TEST_F(Promotions, DetailAndOnlinePriceEqualTheSharedRules)
{
    const QString code = newGoods();
    ASSERT_EQ(edit(code,
                   [](TF_selectcxsp& d) {
                       d.Edit_Dzl->setText(QStringLiteral("0.9"));
                       d.CheckBox_Hydj->setChecked(true);
                       // The first member type is 普通会员. It alone gets 0.7; the two rows after it
                       // keep the factor 1.
                       d.CDS_Hylx.first();
                       d.CDS_Hylx.edit();
                       d.CDS_Hylx.setValue(QStringLiteral("dzl"), 0.7);   // 普通会员
                       d.CDS_Hylx.post();
                   }),
              int(QDialog::Accepted));
    TF_cxfa page;
    show(page, code);
    // One row for buyers who are not members and one for each of the three member types.
    ASSERT_EQ(page.CDS_Spxx_mx.recordCount(), 4);
    pricing::PriceRule rule;
    // Only the factor differs from the rule's default, matching what the editor saved: no special
    // price and no period.
    rule.dzl = 0.9;
    const pricing::GoodsPrices prices{Currency::fromInt(100), Currency::fromInt(90)};
    const QDate today = QDate::currentDate();
    struct Row {
        QString type;
        pricing::Buyer buyer;
        std::optional<double> typeFactor;
    };
    // Each buyer lists the member flag, the member's own factor and the member type, followed by
    // the factor stored for that type. A non-member has no type and so no type factor. The other
    // types have 1.0 and not an empty value, because the editor stored a row for each of them.
    const Row rows[] = {{QStringLiteral("非会员"), {}, std::nullopt},
                        {QStringLiteral("普通会员"), {true, 1.0, QStringLiteral("普通会员")}, 0.7},
                        {QStringLiteral("银卡会员"), {true, 0.95, QStringLiteral("银卡会员")}, 1.0},
                        {QStringLiteral("金卡会员"), {true, 0.9, QStringLiteral("金卡会员")}, 1.0}};
    PublicState& s = pub();
    for (int i = 0; i < 4; ++i) {
        // The expected price comes from calling the shared function itself, so the test asks for
        // agreement between the three places and not for fixed amounts.
        const pricing::Price want = pricing::promotionPrice(rule, rows[i].typeFactor, prices, rows[i].buyer, today);
        auto cell = [&](const char* f) {
            return page.CDS_Spxx_mx.valueAt(i, page.CDS_Spxx_mx.fieldIndex(QString::fromLatin1(f)));
        };
        EXPECT_EQ(cell("hylx").toString(), rows[i].type);
        EXPECT_NEAR(cell("zzzk").toDouble(), want.factor, 1e-9) << i;
        // The detail shows the final price, with the factor already applied. The server method
        // further down returns the price and the factor apart, so there they are compared one by
        // one.
        EXPECT_EQ(cell("zzsj").toCurrency(), want.price * want.factor) << i;

        DataSet packet;
        for (const char* f : {"p_id", "m_id", "hylx"})
            packet.addFieldDef(QString::fromLatin1(f), FieldType::String, 50);
        for (const char* f : {"P_RetailPrice", "P_Member_Price"})
            packet.addFieldDef(QString::fromLatin1(f), FieldType::Currency);
        packet.addFieldDef(QStringLiteral("hyzk"), FieldType::Float);
        packet.createDataSet();
        packet.append();
        packet.setValue(QStringLiteral("p_id"), code);
        // The non-member goes out with an empty member id. The three members share one id and
        // differ in type and own factor.
        packet.setValue(QStringLiteral("m_id"), rows[i].buyer.member ? QStringLiteral("M0001") : QString());
        packet.setValue(QStringLiteral("hylx"), rows[i].buyer.hylx);
        packet.setValue(QStringLiteral("hyzk"), rows[i].buyer.hyzk);
        packet.setValue(QStringLiteral("P_RetailPrice"), prices.retail);
        packet.setValue(QStringLiteral("P_Member_Price"), prices.member);
        packet.post();
        Currency factor, price;
        // Set to true beforehand, so the check for false below proves that the server wrote the
        // value.
        bool special = true;
        ASSERT_EQ(s._Server->Getxsje(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(packet), factor, price,
                                     special),
                  0)
            << s.Result_Str.toStdString();
        EXPECT_EQ(price, want.price) << i;
        EXPECT_EQ(factor, Currency::fromDouble(want.factor)) << i;
        EXPECT_FALSE(special) << i;
    }
}

TEST_F(Promotions, PlansSaveReadBackAndDisableOutOfSight)
{
    const QString buy = newGoods(), gift = newGoods(), other = newGoods();
    TF_cxfa page;
    page.showPlan = [&](TF_cxfa_set& d) {
        // The dialog is never shown here, so isVisible() would be false for any of its widgets.
        // isHidden() tells whether this box itself was hidden.
        EXPECT_FALSE(d.CheckBox_Continue->isHidden());
        // Each of the next saves fails on the first thing still missing, in the order bought
        // goods, bought quantity, gift lines. The steps fill in one item at a time, so every
        // message is reached in turn.
        d.save();   // nothing picked
        EXPECT_EQ(lastText(), promotions::kNoBuyGoods);
        d.Edit_Spid->setText(buy);
        d.showGoods(d.Edit_Spid, true);   // one match: picked at once
        EXPECT_EQ(d.Label_Name->text(), QStringLiteral("促销测试") + buy);
        d.Edit_Msl->setText(QStringLiteral("0"));
        d.save();
        EXPECT_EQ(lastText(), promotions::kBadBuyQuantity);
        d.Edit_Msl->setText(QStringLiteral("2"));
        d.save();
        EXPECT_EQ(lastText(), promotions::kNoGiftLine);
        d.addGift();
        EXPECT_EQ(lastText(), promotions::kNoGiftGoods);
        d.Edit_Zpid->setText(gift);
        d.showGoods(d.Edit_Zpid, true);
        d.Edit_Zssl->setText(QStringLiteral("0"));
        d.addGift();
        EXPECT_EQ(lastText(), promotions::kBadGiftQuantity);
        d.Edit_Zssl->setText(QStringLiteral("1"));
        d.addGift();
        d.Edit_Zpid->setText(other);
        d.showGoods(d.Edit_Zpid, true);
        // A gift quantity may be a fraction. Together with the 1 of the first gift it makes the
        // 1.5 that the list shows later.
        d.Edit_Zssl->setText(QStringLiteral("0.5"));
        d.addGift();
        EXPECT_EQ(d.ClientDataSet1.recordCount(), 2);
        // A quantity typed into the grid is held to the same rule.
        d.ClientDataSet1.last();
        // Writing to the dataset goes past the check in addGift, so it is the save that has to
        // look at the lines again.
        d.ClientDataSet1.edit();
        d.ClientDataSet1.setValue(QStringLiteral("zssl"), 0.0);
        d.ClientDataSet1.post();
        d.save();
        EXPECT_EQ(lastText(), promotions::kBadGiftQuantity);
        d.ClientDataSet1.edit();
        d.ClientDataSet1.setValue(QStringLiteral("zssl"), 0.5);
        d.ClientDataSet1.post();
        // Dates go out without the validity box; the plan keeps none.
        d.DateTimePicker1->setDate(QDate(2026, 12, 20));
        d.DateTimePicker2->setDate(QDate(2026, 12, 1));
        d.save();
        // The start lies after the end, yet the save passes because the validity box is off. The
        // plan head still carries the typed date, but the list shows no start date for the stored
        // plan.
        EXPECT_EQ(d.CDS.value(QStringLiteral("rq1")).toString(), "2026-12-20");
        EXPECT_FALSE(d.CDS.value(QStringLiteral("yxq")).toBool());
        return d.result();
    };
    page.addPlan();
    page.Edit_Search2->setText(buy);
    page.queryPlans();
    ASSERT_EQ(page.CDS_cxfa.recordCount(), 1);
    // The text is put together from the bought quantity and the sum of all gifts: 2, and 1 + 0.5 =
    // 1.5.
    EXPECT_EQ(page.CDS_cxfa.value(QStringLiteral("zsfs")).toString(), "买2送1.5");
    EXPECT_EQ(page.CDS_cxfa.value(QStringLiteral("ksrq")).toString(), "");
    EXPECT_EQ(page.CDS_cxfa.value(QStringLiteral("rq")).toString(), fmt::date(QDate::currentDate()));
    EXPECT_EQ(page.CDS_cxfamx.recordCount(), 2);
    EXPECT_EQ(page.Label_PlanMode->text(), "买2送1.5");
    const QString id = page.currentPlan();

    // Changing it with a validity period whose end comes first is refused by the server too.
    page.showPlan = [&](TF_cxfa_set& d) {
        EXPECT_EQ(d.planId(), id);
        EXPECT_EQ(d.ClientDataSet1.recordCount(), 2);
        EXPECT_TRUE(d.CheckBox_Continue->isHidden());
        d.CheckBox_Yxq->setChecked(true);
        d.DateTimePicker1->setDate(QDate(2026, 12, 2));
        d.DateTimePicker2->setDate(QDate(2026, 12, 1));
        d.save();
        // The text is searched for and not compared whole, since the reply may arrive with other
        // words around it.
        EXPECT_TRUE(lastText().contains(QStringLiteral("开始日期大于截止日期"))) << lastText().toStdString();
        // Start and end on the same day are a valid period of one day, so this save goes through.
        d.DateTimePicker1->setDate(QDate(2026, 12, 1));
        d.DateTimePicker2->setDate(QDate(2026, 12, 1));
        d.save();
        return d.result();
    };
    page.changePlan();
    // After the change the list is read again and must still stand on the same plan.
    EXPECT_EQ(page.currentPlan(), id);
    EXPECT_EQ(page.CDS_cxfa.value(QStringLiteral("ksrq")).toString(), "2026-12-01");

    // A goods in a plan is kept; disabling the plan drops it from the list until asked for.
    EXPECT_FALSE(Exec_SQL(QStringLiteral("delete from PartBasic where P_ID = '%1'").arg(gift)));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PartBasic where P_ID = '%1'").arg(gift)), "1");
    page.setPlanEnabled(false);
    EXPECT_EQ(page.CDS_cxfa.recordCount(), 0);
    // The list hides disabled plans unless this box is ticked. The deletion below works on the
    // current row, so the plan has to be back in the list first.
    page.CheckBox_Disabled->setChecked(true);
    page.queryPlans();
    ASSERT_EQ(page.CDS_cxfa.recordCount(), 1);
    EXPECT_EQ(page.CDS_cxfa.value(QStringLiteral("zt")).toInt(), 0);

    // Deleting asks first; No keeps it, Yes removes plan and gifts.
    sink.scripted = {Answer::No};
    page.deletePlan();
    EXPECT_EQ(page.CDS_cxfa.recordCount(), 1);
    sink.scripted = {Answer::Yes};
    page.deletePlan();
    EXPECT_EQ(page.CDS_cxfa.recordCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cxfamx where cxfa_id = %1").arg(id)), "0");
}

TEST_F(Promotions, SaveAndContinueClearsTheDialogAndTheListWaitsForTheClose)
{
    const QString buy = newGoods(), gift = newGoods();
    TF_cxfa page;
    // The list is searched for the goods before any plan exists, so it starts empty and a later
    // row can only be the plan saved here.
    page.Edit_Search2->setText(buy);
    page.queryPlans();
    page.showPlan = [&](TF_cxfa_set& d) {
        d.CheckBox_Continue->setChecked(true);
        d.Edit_Spid->setText(buy);
        d.showGoods(d.Edit_Spid, true);
        d.Edit_Zpid->setText(gift);
        d.showGoods(d.Edit_Zpid, true);
        // No quantity is typed for the goods or the gift; the values the dialog opens with already
        // pass its checks.
        d.addGift();
        d.save();
        EXPECT_TRUE(d.Edit_Spid->text().isEmpty());
        EXPECT_EQ(d.ClientDataSet1.recordCount(), 0);
        EXPECT_TRUE(d.CheckBox_Yxq->isChecked());
        EXPECT_EQ(page.CDS_cxfa.recordCount(), 0);   // not yet refreshed
        // The dialog is closed with Rejected although a plan was saved in it. The page therefore
        // has to refresh its list whatever the result is, as the count after addPlan shows.
        return int(QDialog::Rejected);
    };
    page.addPlan();
    EXPECT_EQ(page.CDS_cxfa.recordCount(), 1);
}

TEST_F(Promotions, ThePlanMethodsRefuseBadPacketsFromAnyClient)
{
    const QString buy = newGoods(), gift = newGoods();
    PublicState& s = pub();
    struct Case {
        const char* name;
        QString id, goods;
        double buyQuantity;
        bool dated;
        QString from, to;
        QList<std::pair<QString, double>> gifts;
        const char* expected;
    };
    // Each case breaks one rule in a plan that is otherwise complete, and an empty id asks for a
    // new plan. The last column is a part of the reply that must appear in it.
    const Case cases[] = {
        {"unknown plan", "999999", buy, 1, false, "", "", {{gift, 1}}, "不存在"},
        {"unknown goods", "", "NO-SUCH", 1, false, "", "", {{gift, 1}}, "不存在"},
        {"unknown gift", "", buy, 1, false, "", "", {{"NO-SUCH", 1}}, "不存在"},
        {"buy quantity 0", "", buy, 0, false, "", "", {{gift, 1}}, "购买数量"},
        {"no gift", "", buy, 1, false, "", "", {}, "赠送的商品"},
        {"gift quantity negative", "", buy, 1, false, "", "", {{gift, -1}}, "赠送数量"},
        {"end before start", "", buy, 1, true, "2026-12-02", "2026-12-01", {{gift, 1}}, "开始日期大于截止日期"},
    };
    // The number of plans is taken before the loop and compared after it, so a case that is
    // refused but still leaves a head row behind is noticed.
    const QString before = scalar(QStringLiteral("select count(*) from cxfa"));
    for (const Case& c : cases) {
        DataSet head, lines;
        promotions::createPlanHead(head);
        promotions::createGiftLines(lines);
        head.append();
        head.setValue(QStringLiteral("id"), c.id);
        head.setValue(QStringLiteral("p_id"), c.goods);
        head.setValue(QStringLiteral("yxq"), c.dated);
        head.setValue(QStringLiteral("rq1"), c.from);
        head.setValue(QStringLiteral("rq2"), c.to);
        head.setValue(QStringLiteral("qy"), true);
        head.setValue(QStringLiteral("msl"), c.buyQuantity);
        head.post();
        for (const auto& [goods, quantity] : c.gifts) {
            lines.append();
            lines.setValue(QStringLiteral("p_id"), goods);
            lines.setValue(QStringLiteral("zssl"), quantity);
            lines.post();
        }
        // Server methods return 0 for success and put the reason for a refusal into Result_Str. In
        // the case without gifts the lines go out as a dataset with fields and no rows.
        EXPECT_NE(s._Server->Update_cxfa_m1s1(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(head),
                                              rpc::Variant::fromDataSet(lines)),
                  0)
            << c.name;
        EXPECT_TRUE(s.Result_Str.contains(QString::fromUtf8(c.expected)))
            << c.name << ": " << s.Result_Str.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cxfa")), before);
    EXPECT_NE(s._Server->Delete_M1s1(s.Client_Database, s.Result_Str, QStringLiteral("999999")), 0);
    // The packet has the goods code as its only field, and the server must name missing fields as
    // the reason for its refusal.
    DataSet partial;
    partial.addFieldDef(QStringLiteral("p_id"), FieldType::String, 50);
    partial.createDataSet();
    EXPECT_NE(s._Server->Update_Pltj(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(partial)), 0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("缺少字段")));
    // A factor below 0 would make the price negative; one above 1 raises it and stays allowed.
    const QString code = newGoods();
    // Pairs a factor with the expected reply; an empty reply means the packet is accepted. Here
    // 1.2 passes, while the editor stores a factor above 1 as 1.
    for (const auto& [factor, reply] :
         {std::pair{-0.5, QStringLiteral("零售折扣不能为负数！")}, std::pair{1.2, QString()}}) {
        DataSet rule;
        for (const char* f : {"p_id", "rq1", "rq2", "rq3"})
            rule.addFieldDef(QString::fromLatin1(f), FieldType::String, 50);
        for (const char* f : {"dzl", "tjje", "hytjje"}) rule.addFieldDef(QString::fromLatin1(f), FieldType::Float);
        for (const char* f : {"sptj", "rq_zt", "zsz_zt"}) rule.addFieldDef(QString::fromLatin1(f), FieldType::Integer);
        rule.createDataSet();
        rule.append();
        rule.setValue(QStringLiteral("p_id"), code);
        rule.setValue(QStringLiteral("dzl"), factor);
        rule.setValue(QStringLiteral("rq_zt"), 1);
        rule.post();
        const int r = s._Server->Update_Pltj(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(rule));
        // Success and an empty expected reply must go together, so one line covers both the
        // refused and the accepted factor.
        EXPECT_EQ(r == 0, reply.isEmpty()) << factor << " " << s.Result_Str.toStdString();
        if (!reply.isEmpty()) {
            // This is the bare text from the server, without the prefix the editor puts in front
            // of it.
            EXPECT_EQ(s.Result_Str, reply);
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from Part_Money where P_ID = '%1' and dzl < 0").arg(code)),
                  "0");
    }
}

TEST_F(Promotions, TheChangeLogListsTodaysChanges)
{
    const QString code = newGoods();
    ASSERT_EQ(edit(code, [](TF_selectcxsp& d) { d.Edit_Dzl->setText(QStringLiteral("0.8")); }), int(QDialog::Accepted));
    TF_cxfa page;
    page.Edit_Search3->setText(code);
    page.queryLog();
    // The date boxes are untouched, so their starting range must include today. One saved change
    // gives one line in the log.
    ASSERT_EQ(page.CDS_Log.recordCount(), 1);
    EXPECT_EQ(page.CDS_Log.value(QStringLiteral("u_name")).toString(), "admin");
    EXPECT_TRUE(page.CDS_Log.value(QStringLiteral("bz")).toString().contains(QStringLiteral("零售折扣0.8")));
    // Both ends move to tomorrow, where nothing can have been logged yet, so the same goods must
    // now give an empty list.
    page.DateTimePicker1->setDate(QDate::currentDate().addDays(1));
    page.DateTimePicker2->setDate(QDate::currentDate().addDays(1));
    page.queryLog();
    EXPECT_EQ(page.CDS_Log.recordCount(), 0);
}

}   // namespace
