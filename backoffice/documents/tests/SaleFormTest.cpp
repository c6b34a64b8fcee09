// The sale, the temporary list and the sales order driven offscreen against the real server,
// each case ending in the figures the server stored.
#include "backoffice/documents/TF_S_DD.h"
#include "backoffice/documents/TF_S_HH.h"
#include "backoffice/documents/TF_S_XS.h"
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/documents/tests/SalesTestSupport.h"
#include "core/docs/DocumentPackets.h"
#include "core/docs/ui/TF_Hint.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/CommitCut.h"
#include "tests/fixture/OpeningStock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace qm;
using qm::sales::test::SalesServerTest;

namespace {

class SaleForm : public SalesServerTest {
protected:
    void SetUp() override
    {
        SalesServerTest::SetUp();
        static int run = 0;
        tag = QStringLiteral("F%1").arg(++run);
        pub().Setup_Xyed = 0;
    }
    QString tag;

    static QString q(const QString& v) { return qm::sql::quote(v); }

    QString goods(const char* suffix, double price, double stock, const QStringList& serials = {})
    {
        const QString id = tag + QString::fromLatin1(suffix);
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, P_TradePrice1, Kc_SP, P_StopUse) values ("
            + q(id) + ", " + q("商品" + id) + ", '个', " + QString::number(price) + ", " + QString::number(price * 0.9)
            + ", 0, 0)"));
        qm::testing::openingStock(id, price / 2, stock, serials);
        return id;
    }
    // A customer whose balance is `balance` (a sale of |balance| left owing, or paid over).
    QString customer(const char* suffix, double balance = 0, double limit = 0)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into CustomerBasic (C_ID, C_Name, C_Stop, xszk, mr, mrsj, C_Xyed) values (" + q(id) + ", "
            + q("客户" + id) + ", 0, 1, 0, 0, " + QString::number(limit) + ")"));
        if (balance != 0) {
            const QString g = goods(QByteArray(suffix).append("-B").constData(), std::max(balance, 100.0), 1);
            DataSet lines, head;
            docs::createLines(lines, docs::PacketLayout::Lines);
            lines.append();
            lines.setValue("P_ID", g);
            const double price = std::max(balance, 100.0);
            lines.setValue("sl", 1.0);
            lines.setValue("dj", price);
            lines.setValue("dzl", 1.0);
            lines.setValue("zje", price);
            lines.post();
            docs::buildHeader(head, docs::PacketLayout::SaleHeader,
                              {{"ghs_id", id},
                               {"Ghs_Name", "客户" + id},
                               {"rq", "2026-12-01"},
                               {"ckmc", "主仓库"},
                               {"ygmc", "张伟"},
                               {"fkfs", "现金"},
                               {"yfje", price},
                               {"sfje", price - balance}});
            PublicState& p = pub();
            QString djid;
            EXPECT_EQ(p._Server->Save_PfXs(p.Client_Database, p.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                           rpc::Variant::packet(head.data())),
                      0)
                << p.Result_Str.toStdString();
        }
        return id;
    }
    // A line as the picker hands it over.
    static void addLine(TF_S_XS& f, const QString& goods, double price, double quantity, const QString& serial = {},
                        double discount = 1.0)
    {
        DataSet row;
        docs::createLines(row, docs::PacketLayout::Lines);
        row.append();
        row.setValue("P_ID", goods);
        row.setValue("P_Name", "商品" + goods);
        row.setValue("dj", price);
        row.setValue("sl", quantity);
        row.setValue("dzl", discount);
        row.setValue("ch", serial);
        row.post();
        f.Update_CDS(row);
    }
    // The save prompt answered with the temporary or the final save.
    static void answerHint(bool post)
    {
        QTimer::singleShot(0, [post] {
            auto* hint = qobject_cast<TF_Hint*>(QApplication::activeModalWidget());
            ASSERT_TRUE(hint);
            (post ? hint->RadioButton2 : hint->RadioButton1)->setChecked(true);
            QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
            QApplication::sendEvent(hint, &f5);
        });
    }
    std::unique_ptr<TF_S_XS> sale(const QString& customerId)
    {
        auto f = std::make_unique<TF_S_XS>();
        f->printAfterSave()->setChecked(false);
        f->setDocked(true);
        f->AdvComboBox_ck->setCurrentIndex(f->AdvComboBox_ck->findText("主仓库"));
        f->AdvComboBox_jbr->setCurrentIndex(f->AdvComboBox_jbr->findText("张伟"));
        f->AdvComboBox_fkfs->setCurrentIndex(f->AdvComboBox_fkfs->findText("现金"));
        f->SelectKH(customerId);
        return f;
    }
    static QString last(const QString& customerId)
    {
        return "(select max(id) from PJ_CK where C_id = " + q(customerId) + ")";
    }
};

// A customer with 300 paid in advance: a sale of 500 deducts 300 and takes 200, a sale of 200
// deducts 200 and takes nothing; the stored sale and his balance agree.
TEST_F(SaleForm, PrepaymentDeductedOnSalesOf500And200)
{
    struct Case {
        double sale, deducted, received;
    };
    const Case cases[] = {{500, 300, 200}, {200, 200, 0}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sale);
        const QString k = customer(QByteArray("K").append(char('0' + i)).constData(), -300);
        const QString g = goods(QByteArray("G").append(char('0' + i++)).constData(), c.sale, 5);
        auto f = sale(k);
        EXPECT_EQ(f->Label_khqk->text(), "客户预付：");
        EXPECT_EQ(f->AdvEdit_khqk->text(), "300.00");
        addLine(*f, g, c.sale, 1);
        ASSERT_TRUE(f->CheckBox_yfk->isEnabled());
        f->CheckBox_yfk->click();
        EXPECT_EQ(f->AdvEdit_yfk->text(), QString::number(c.deducted, 'f', 2));
        EXPECT_EQ(f->AdvEdit_ssje->text(), QString::number(c.received, 'f', 2));
        EXPECT_EQ(f->AdvEdit_qkje->text(), "0.00");
        answerHint(true);
        ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
        EXPECT_EQ(rows("select YS_je, SS_je, yfk_je, sm from PJ_CK where id = " + last(k)),
                  QStringLiteral("%1|%2|%3|商品销售|\n").arg(c.sale).arg(c.received).arg(c.deducted));
        EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), c.deducted - 300);
        EXPECT_EQ(scalar("select sum(Fk_je) from KHFk where yfk = 1 and FkTo_ID = " + last(k)), c.deducted);
        EXPECT_TRUE(f->lines().isEmpty());
    }
}

// A courier chosen by name brings its contact, phone and fee; its fee goes into the sale's
// cost. "不用快递" sends no courier and no fee.
TEST_F(SaleForm, CourierFeeTravelsIntoTheCost)
{
    const QString g = goods("A", 100, 10);
    const QString k = customer("K");
    for (const char* courier : {"顺丰速运", "不用快递"}) {
        SCOPED_TRACE(courier);
        auto f = sale(k);
        f->AdvComboBox_Kdmc->setCurrentIndex(f->AdvComboBox_Kdmc->findText(QString::fromUtf8(courier)));
        const bool shipped = f->AdvComboBox_Kdmc->currentIndex() > 0;
        EXPECT_EQ(f->AdvEdit_Kdlxdh->text(), shipped ? "95338" : "");
        EXPECT_EQ(f->AdvEdit_Kdje->text(), shipped ? "18.00" : "0.00");
        f->AdvEdit_Kddh->setText("SF-1");
        addLine(*f, g, 100, 1);
        answerHint(true);
        ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
        EXPECT_EQ(rows("select Kdmc, Kdje, Kddh, XS_CB, HK_Date_Time from PJ_CK where id = " + last(k)),
                  shipped ? QStringLiteral("顺丰速运|18|SF-1|68||\n") : QStringLiteral("|0||50||\n"));
    }
}

// The form sends a save key with each posted sale, one of its own for every document: a sale
// saved again after a lost answer is found by it; the sheet after it is another document.
TEST_F(SaleForm, EachPostedSaleCarriesAKeyOfItsOwn)
{
    const QString g = goods("A", 100, 10);
    const QString k = customer("K");
    auto f = sale(k);
    for (int i = 0; i < 2; ++i) {
        addLine(*f, g, 100, 1);
        answerHint(true);
        ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
        f->SelectKH(k);
    }
    EXPECT_EQ(rows("select count(distinct d.Save_Key), count(*) from DocSaveKey d join PJ_CK p on p.id = d.Number "
                   "where d.Method = 'Save_PfXs' and p.C_id = "
                   + q(k)),
              "2|2|\n");
}

// The answer of a stored sale lost. With the server still there the form asks at once, tells
// the number and starts the next sheet. With the server gone it says the outcome is unknown and
// keeps the sheet and its key: the clerk adds a line and saves after the restart, and is told
// the stored sale's number instead of booking the job twice.
TEST_F(SaleForm, ASaleWhoseAnswerIsLostIsToldByItsNumberAndBookedOnce)
{
    const QString g = goods("A", 100, 10);
    const QString k = customer("K");
    qm::testing::CommitCut cut(server());
    const auto sales = [&] { return rows("select YS_je from PJ_CK where C_id = " + q(k) + " order by id"); };
    const auto told = [&] { return sink.texts().join('|'); };

    cut.serveAdmin(true);
    auto f = sale(k);
    addLine(*f, g, 100, 1);
    sink.shown.clear();
    cut.linkCutDuring([&] {
        answerHint(true);
        EXPECT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << told().toStdString();
    });
    const QString first = rows("select id from PJ_CK where C_id = " + q(k)).chopped(2);
    EXPECT_EQ(sales(), "100|\n") << "booked once, the check booking nothing";
    EXPECT_EQ(sink.texts(), QStringList{"该单据已经保存，单号：" + first});
    EXPECT_TRUE(f->lines().isEmpty()) << "the next sheet begun";

    f->SelectKH(k);
    addLine(*f, g, 100, 1);
    sink.shown.clear();
    cut.during([&] {
        answerHint(true);
        EXPECT_EQ(f->save(), documents::DocumentForm::Outcome::Refused);
    });
    EXPECT_TRUE(told().contains("本地提示：\r连接服务器失败！")) << told().toStdString();
    EXPECT_TRUE(told().contains("无法确认该单据是否已经保存")) << told().toStdString();
    EXPECT_EQ(f->lines().recordCount(), 1) << "the sheet stays";
    cut.serveAdmin(false);
    const QString second = rows("select max(id) from PJ_CK where C_id = " + q(k)).chopped(2);
    ASSERT_NE(second, first) << "the cut sale was stored";
    addLine(*f, g, 100, 1);
    sink.shown.clear();
    answerHint(true);
    ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << told().toStdString();
    EXPECT_EQ(sink.texts(), QStringList{"该单据已经保存，单号：" + second});
    EXPECT_TRUE(f->lines().isEmpty());
    EXPECT_EQ(sales(), "100|\n100|\n") << "the changed sheet is not booked beside the stored one";
    EXPECT_EQ(rows("select count(*) from DocSaveKey d join PJ_CK p on p.id = d.Number where p.C_id = " + q(k)), "2|\n");
    EXPECT_EQ(scalar("select sum(Part_SL) from Stock where P_ID = " + q(g)), 8);

    // The next document is a document of its own.
    f->SelectKH(k);
    addLine(*f, g, 100, 2);
    answerHint(true);
    ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << told().toStdString();
    EXPECT_EQ(sales(), "100|\n100|\n200|\n");
}

// Limit 1000, he owes 800, this sale leaves 200 owing: the limit is reached. Mode 0 asks, mode
// 1 refuses, another mode lets it go; a prepaid customer is never held.
TEST_F(SaleForm, CreditLimitAtEquality)
{
    struct Case {
        int mode;
        std::vector<ui::Answer> answers;
        double balance;
        bool saved;
        const char* told;
    };
    const Case cases[] = {
        {0, {ui::Answer::No}, 800, false, "欠款金额已经达到该客户的信用额度[1000]元，是否确定继续?"},
        {0, {ui::Answer::Yes}, 800, true, "欠款金额已经达到该客户的信用额度[1000]元，是否确定继续?"},
        {1, {}, 800, false, "欠款金额已经达到该客户的信用额度[1000]元，该单据不能保存。"},
        {2, {}, 800, true, ""},
        {1, {}, -800, true, ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        const QString k = customer(QByteArray("K").append(char('0' + i)).constData(), c.balance, 1000);
        const QString g = goods(QByteArray("G").append(char('0' + i++)).constData(), 1000, 5);
        pub().Setup_Xyed = c.mode;
        auto f = sale(k);
        addLine(*f, g, 1000, 1);
        f->AdvEdit_ssje->setText("800");
        f->amounts()->receivedTyped(Currency::fromInt(800));
        const double sales = scalar("select count(*) from PJ_CK where C_id = " + q(k));
        sink.shown.clear();
        sink.scripted = c.answers;
        answerHint(true);
        EXPECT_EQ(f->save() == documents::DocumentForm::Outcome::Saved, c.saved)
            << sink.texts().join('|').toStdString();
        EXPECT_EQ(sink.texts().contains(QString::fromUtf8(c.told)), *c.told != 0)
            << sink.texts().join('|').toStdString();
        EXPECT_EQ(scalar("select count(*) from PJ_CK where C_id = " + q(k)), sales + (c.saved ? 1 : 0));
    }
}

// A serial typed twice is kept by the temporary save and refused by the final one; a serial
// line changed to 3 travels as one unit; the F3 box takes 1.2 or nothing as 1.
TEST_F(SaleForm, SerialsAndTheDocumentDiscount)
{
    const QString g = goods("S", 900, 0, {tag + "-SN1", tag + "-SN2"});
    const QString k = customer("K");
    auto f = sale(k);
    f->serialBox()->setText(tag + "-SN1");
    emit f->serialBox()->returnPressed();
    f->serialBox()->setText(tag + "-SN1");
    emit f->serialBox()->returnPressed();
    ASSERT_EQ(f->lines().recordCount(), 2);
    sink.shown.clear();
    answerHint(true);
    EXPECT_EQ(f->save(), documents::DocumentForm::Outcome::Refused);
    EXPECT_EQ(sink.texts().join('|'), "本地提示：\r下列串重复输入：" + tag + "-SN1");
    answerHint(false);
    ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(scalar("select count(*) from TempSheet where zt = 4 and ch = " + q(tag + "-SN1")), 2);
    EXPECT_EQ(f->KhID, "K0001") << "the next sheet starts with the default customer";
    f->SelectKH(k);

    for (const QString& text : {QStringLiteral("1.2"), QString()}) {
        f->serialBox()->setText(tag + "-SN2");
        emit f->serialBox()->returnPressed();
        f->discountBox()->setText(text);
        f->Update_Bdzk();
        EXPECT_EQ(f->lines().fieldByName("dzl").asFloat(), 1.0) << text.toStdString();
        f->lines().emptyDataSet();
    }
    addLine(*f, g, 900, 3, tag + "-SN2");
    f->discountBox()->setText("0.9");
    f->Update_Bdzk();
    answerHint(true);
    ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(rows("select Sl, Dj * dzl from StockChange where Zt = 4 and ch = " + q(tag + "-SN2")), "1|810|\n");
    EXPECT_EQ(scalar("select YS_je from PJ_CK where id = " + last(k)), 810);
}

// Lines whose amount lies on half a ten-thousandth or rounds apart when the factors are
// multiplied in another order: 3 × 94.35 at 0.559 is 158.22495, 5 × 1.05 at 0.559 is 2.93475.
// Whether the discount comes with the line or from the document discount box, the due the form
// shows is the one the server adds up, and the sale is booked with it.
TEST_F(SaleForm, AwkwardDiscountsSaveWithTheDueTheFormShows)
{
    const struct {
        const char* goods;
        double price, quantity;
        const char* shown;
        const char* stored;
    } cases[] = {{"A", 94.35, 3, "158.23", "158.23|158.23|\n"}, {"B", 1.05, 5, "2.93", "2.93|2.93|\n"}};
    const QString k = customer("K");
    for (const auto& c : cases) {
        const QString g = goods(c.goods, c.price, 10);
        for (const bool documentDiscount : {false, true}) {
            SCOPED_TRACE(std::string(c.goods) + (documentDiscount ? " document discount" : " line discount"));
            auto f = sale(k);
            addLine(*f, g, c.price, c.quantity, {}, documentDiscount ? 1.0 : 0.559);
            if (documentDiscount) {
                f->discountBox()->setText("0.559");
                f->Update_Bdzk();
            }
            EXPECT_EQ(f->AdvEdit_ysje->text(), QString::fromLatin1(c.shown));
            sink.shown.clear();
            answerHint(true);
            ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
            EXPECT_EQ(rows("select YS_je, SS_je from PJ_CK where id = " + last(k)), QString::fromLatin1(c.stored));
        }
    }
}

// A temporary sale posted from the docked list closes it and the list forgets it; the modal
// list of the sale shows kind 4 only, the front desk's sheets among them.
TEST_F(SaleForm, TemporarySalePostedFromTheList)
{
    const QString g = goods("A", 100, 10);
    const QString k = customer("K");
    {
        auto f = sale(k);
        addLine(*f, g, 100, 2);
        f->AdvEdit_bz->setText("先留着");
        answerHint(false);
        ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved);
    }
    const QString temp = text("select max(id) from TempSheet where zt = 4 and Provide_id = " + q(k));
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into TempSheet (id, zt, Date_Time, Provide_id, P_ID, dj, sl, dzl, SaveZT) values (" + q(tag + "-POS")
        + ", 4, '2026-12-16 11:00', '', " + q(g) + ", 100, 1, 1, 0), (" + q(tag + "-RET") + ", 5, '2026-12-16 11:00', "
        + q(k) + ", " + q(g) + ", 100, -3, 1, 0)"));

    TF_Temp_dj modal;
    modal.setKind(4);
    modal.query();
    const QString listed = rows("select id from TempSheet where zt = 4 and SaveZT = 0 group by id");
    EXPECT_EQ(modal.CDS_Ddcx.recordCount(), listed.count('\n'));
    bool front = false, ret = false;
    for (modal.CDS_Ddcx.first(); !modal.CDS_Ddcx.eof(); modal.CDS_Ddcx.next()) {
        front |= modal.CDS_Ddcx.fieldByName("id").asString() == tag + "-POS";
        ret |= modal.CDS_Ddcx.fieldByName("id").asString() == tag + "-RET";
    }
    EXPECT_TRUE(front);
    EXPECT_FALSE(ret);

    TF_Temp_dj docked;
    docked.setDocked(true);
    docked.setKind(7);
    docked.Edit1->setText(k);
    docked.query();
    ASSERT_EQ(docked.CDS_Ddcx.recordCount(), 2);
    for (docked.CDS_Ddcx.first(); !docked.CDS_Ddcx.eof(); docked.CDS_Ddcx.next())
        if (docked.CDS_Ddcx.fieldByName("id").asString() == tag + "-RET") {
            EXPECT_EQ(docked.CDS_Ddcx.fieldByName("zsl").asFloat(), 3);
            EXPECT_EQ(docked.CDS_Ddcx.fieldByName("zje").asFloat(), 300);
        }
    docked.Edit1->setText(QString());
    docked.CDS_Ddcx.first();
    while (docked.CDS_Ddcx.fieldByName("id").asString() != temp) docked.CDS_Ddcx.next();
    docked.DBGridEh1->setCurrentIndex(docked.DBGridEh1->model()->index(docked.CDS_Ddcx.recNo() - 1, 0));
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TF_S_XS*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Temp_id,
                  text("select max(id) from TempSheet where zt = 4 and SaveZT = 0 and dj_bz = '先留着'"));
        EXPECT_EQ(form->lines().recordCount(), 1);
        EXPECT_EQ(form->AdvEdit_bz->text(), "先留着");
        form->printAfterSave()->setChecked(false);
        answerHint(true);
        form->save();
    });
    docked.post();
    EXPECT_EQ(scalar("select SaveZT from TempSheet where id = " + q(temp)), 1);
    EXPECT_EQ(scalar("select count(*) from PJ_CK where old_id = " + q(temp)), 1);
    // The list asked again: the posted one is gone unless 显示已过账单据 is ticked, and is refused then.
    docked.CheckBox1->setChecked(true);
    docked.query();
    docked.CDS_Ddcx.first();
    while (docked.CDS_Ddcx.fieldByName("id").asString() != temp) docked.CDS_Ddcx.next();
    docked.DBGridEh1->setCurrentIndex(docked.DBGridEh1->model()->index(docked.CDS_Ddcx.recNo() - 1, 0));
    sink.shown.clear();
    docked.post();
    EXPECT_EQ(sink.texts().join('|'), "该单据已经过账，请重新选择！");

    sink.scripted = {ui::Answer::Yes};
    const int before = docked.CDS_Ddcx.recordCount();
    docked.deleteCurrent();
    EXPECT_EQ(docked.CDS_Ddcx.recordCount(), before - 1);
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + q(temp)), 0);
}

// The order: a deposit wants a payment method; 修改 keeps the number unless the lines were
// emptied; a line of 0 is kept on the order and left out of its sale; the sold order is hidden,
// then refused.
TEST_F(SaleForm, SalesOrderFromEntryToSale)
{
    const QString g = goods("A", 10, 50);
    const QString k = customer("K");
    TF_S_DD f;
    f.setDocked(true);
    f.printAfterSave()->setChecked(false);
    f.AdvComboBox_ck->setCurrentIndex(f.AdvComboBox_ck->findText("主仓库"));
    f.AdvComboBox_jbr->setCurrentIndex(f.AdvComboBox_jbr->findText("张伟"));
    f.AdvComboBox_fkfs->setCurrentIndex(-1);
    f.SelectKH(k);
    f.lines().append();
    f.lines().setValue("P_ID", g);
    f.lines().setValue("dj", 10.0);
    f.lines().setValue("sl", 3.0);
    f.lines().setValue("dzl", 0.9);
    f.lines().setValue("zje", 27.0);
    f.lines().post();
    f.lines().append();
    f.lines().setValue("P_ID", g);
    f.lines().setValue("dj", 10.0);
    f.lines().setValue("sl", 0.0);
    f.lines().setValue("zje", 0.0);
    f.lines().post();
    EXPECT_EQ(f.AdvEdit_dhje->text(), "27.00");
    f.AdvEdit_yfje->setText("100");
    sink.shown.clear();
    EXPECT_EQ(f.save(), documents::DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().join('|'), "请选择付款方式！");
    f.AdvComboBox_fkfs->setCurrentIndex(f.AdvComboBox_fkfs->findText("现金"));
    ASSERT_EQ(f.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    const QString order = text("select max(id) from TempSheet where zt = 44 and Provide_id = " + q(k));
    EXPECT_EQ(rows("select sl, yfje from TempSheet where id = " + q(order) + " order by auto_id"), "3|100|\n0|100|\n");

    // 修改, then saved: the same number.
    f.Edit1->setText(k);
    f.query();
    ASSERT_EQ(f.CDS_Ddcx.recordCount(), 1);
    EXPECT_EQ(f.CDS_Ddcx.fieldByName("zje").asFloat(), 27);
    f.changeOrder();
    EXPECT_EQ(f.Old_id, order);
    EXPECT_EQ(f.lines().recordCount(), 2);
    ASSERT_EQ(f.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(scalar("select count(distinct id) from TempSheet where zt = 44 and Provide_id = " + q(k)), 1);
    // 修改, lines emptied and new ones: a new order.
    f.query();
    f.changeOrder();
    f.lines().emptyDataSet();
    EXPECT_TRUE(f.Old_id.isEmpty());
    f.lines().append();
    f.lines().setValue("P_ID", g);
    f.lines().setValue("dj", 10.0);
    f.lines().setValue("sl", 1.0);
    f.lines().setValue("zje", 10.0);
    f.lines().post();
    ASSERT_EQ(f.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(scalar("select count(distinct id) from TempSheet where zt = 44 and Provide_id = " + q(k)), 2);

    // 订单出库 on the first order: its sale has the line of 3 only, and closes it.
    f.query();
    f.CDS_Ddcx.first();
    while (f.CDS_Ddcx.fieldByName("id").asString() != order) f.CDS_Ddcx.next();
    f.DBGridEh2->setCurrentIndex(f.DBGridEh2->model()->index(f.CDS_Ddcx.recNo() - 1, 0));
    QTimer::singleShot(0, [] {
        auto* s = qobject_cast<TF_S_XS*>(QApplication::activeModalWidget());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->lines().recordCount(), 1);
        s->printAfterSave()->setChecked(false);
        answerHint(true);
        s->save();
    });
    f.sellOrder();
    EXPECT_EQ(scalar("select distinct SaveZT from TempSheet where id = " + q(order)), 1);
    EXPECT_EQ(rows("select Sl from StockChange where Zt = 4 and id = (select max(id) from PJ_CK where old_id = "
                   + q(order) + ")"),
              "3|\n");
    EXPECT_EQ(f.CDS_Ddcx.recordCount(), 1) << "the sold order is hidden";
    f.CheckBox1->setChecked(true);
    f.query();
    f.CDS_Ddcx.first();
    while (f.CDS_Ddcx.fieldByName("id").asString() != order) f.CDS_Ddcx.next();
    f.DBGridEh2->setCurrentIndex(f.DBGridEh2->model()->index(f.CDS_Ddcx.recNo() - 1, 0));
    sink.shown.clear();
    f.sellOrder();
    f.changeOrder();
    EXPECT_EQ(sink.texts().join('|'), "该订单已经销售，不能再销售了！|该订单已经销售，不能再修改了！");
}

// The exchange on the form: the paid box's caption follows the direction, the header carries
// the signed figures, and the stored document and balance agree; one serial may be in both
// lists, not twice in one.
TEST_F(SaleForm, ExchangeSettlesTheDifferenceOneWay)
{
    struct Case {
        double back, out;
        const char* paid;   // typed, empty: as proposed
        const char* discount;
        const char* caption;
        double due, sfje, yhje, owing;
    };
    const Case cases[] = {
        {300, 500, "", "", "实收金额：", 200, 200, 0, 0},
        {500, 300, "", "", "实退金额：", -200, -200, 0, 0},
        {500, 300, "150", "20", "实退金额：", -200, -150, -20, -30},
        {300, 300, "", "", "实收金额：", 0, 0, 0, 0},
    };
    const QString g = goods("A", 100, 50);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        const QString k = customer(QByteArray("K").append(char('0' + i++)).constData());
        TF_S_HH f;
        f.setDocked(true);
        f.printAfterSave()->setChecked(false);
        f.AdvComboBox_ck_t->setCurrentIndex(f.AdvComboBox_ck_t->findText("主仓库"));
        f.AdvComboBox_ck_s->setCurrentIndex(f.AdvComboBox_ck_s->findText("主仓库"));
        f.AdvComboBox_jbr->setCurrentIndex(f.AdvComboBox_jbr->findText("张伟"));
        f.AdvComboBox_fkfs->setCurrentIndex(f.AdvComboBox_fkfs->findText("现金"));
        f.SelectKH(k);
        DataSet row;
        docs::createLines(row, docs::PacketLayout::ExchangeLines);
        for (auto [list, amount] : {std::pair{&f.CDS_XSTH, c.back}, {&f.CDS_XS, c.out}}) {
            row.emptyDataSet();
            row.append();
            row.setValue("P_ID", g);
            row.setValue("dj", 100.0);
            row.setValue("sl", amount / 100);
            row.setValue("dzl", 1.0);
            row.setValue("zje", amount);
            row.post();
            f.Update_CDS(*list, row);
        }
        EXPECT_EQ(f.Label_ssje->text(), QString::fromUtf8(c.caption));
        if (*c.paid) f.amounts()->receivedTyped(Currency::fromDouble(QString::fromLatin1(c.paid).toDouble()));
        if (*c.discount) f.amounts()->discountTyped(Currency::fromDouble(QString::fromLatin1(c.discount).toDouble()));
        sink.scripted = {ui::Answer::Yes};
        ASSERT_EQ(f.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
        EXPECT_EQ(rows("select YS_je, SS_je, YH_je from PJ_CK where id = " + last(k)),
                  QStringLiteral("%1|%2|%3|\n").arg(c.due).arg(c.sfje).arg(c.yhje));
        EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), c.owing);
    }
}

}   // namespace
