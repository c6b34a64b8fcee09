// The receivables and payables ledgers and their dialogs offscreen against the real server:
// the statistics against the dialog's balance and the stored balance, the open documents a
// dialog lists, the totals check and the question, prepayments, goods lines, deletion guards,
// and the supplier side's differences.
#include "backoffice/documents/LedgerForms.h"
#include "backoffice/documents/LedgerQueries.h"
#include "backoffice/documents/tests/SalesQueryTestSupport.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/DataGrid.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/report/Template.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace qm;
using namespace qm::documents;

namespace {

QString q(const QString& v) { return sql::quote(v); }

class LedgerForms : public qm::documents::test::SalesFormsTest {
protected:
    void SetUp() override
    {
        SalesFormsTest::SetUp();
        previous = ui::setSink(&sink);
        output = print::setDocumentOutput([this](report::Report&, bool) { ++printed; });
        static int n = 0;
        tag = QStringLiteral("LF%1").arg(++n);
        registerLedgerForms();
    }
    void TearDown() override
    {
        print::setDocumentOutput(output);
        ui::setSink(previous);
        SalesFormsTest::TearDown();
    }

    QString customer(const char* suffix)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into CustomerBasic (C_ID, C_Name, C_Stop, C_Money, xszk, C_Linkman, C_Tel) values (" + q(id) + ", "
            + q("账务客户" + id) + ", 0, 0, 1, '王五', '13800000000')"));
        return id;
    }
    QString supplier(const char* suffix)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into ProvideBasic (Provide_id, Provide_Name, Provide_Stop, Provide_Money, mr) values (" + q(id)
            + ", " + q("账务供货商" + id) + ", 0, 0, 0)"));
        return id;
    }
    // A document as the engine leaves it, the partner's balance following.
    QString document(const QString& who, const char* suffix, int djZt, double due, double paid = 0, const char* sm = "",
                     bool supplierSide = false)
    {
        // An exchange is told by its number's "HH".
        const QString id = qstrcmp(suffix, "HH") == 0 ? "HH" + tag : tag + QString::fromLatin1(suffix);
        const QString o = QString::number(due - paid);
        EXPECT_TRUE(qm::testing::execStraight(
            supplierSide ? "insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, sf, YH_je, "
                           "yfk_je, Dj_zt, sm, bz) values ("
                    + q(id) + ", '2026-12-02 10:00:00', " + q(who) + ", " + q("账务供货商" + who) + ", "
                    + QString::number(due) + ", " + QString::number(paid) + ", " + QString::number(paid) + ", 0, 0, "
                    + QString::number(djZt) + ", " + q(QString::fromUtf8(sm)) + ", '')"
                         : "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, ss, YH_je, yfk_je, Dj_zt, "
                           "sm, bz) values ("
                    + q(id) + ", '2026-12-02 10:00:00', " + q(who) + ", " + q("账务客户" + who) + ", "
                    + QString::number(due) + ", " + QString::number(paid) + ", " + QString::number(paid) + ", 0, 0, "
                    + QString::number(djZt) + ", " + q(QString::fromUtf8(sm)) + ", '')"));
        EXPECT_TRUE(qm::testing::execStraight(
            supplierSide
                ? "update ProvideBasic set Provide_Money = Provide_Money + " + o + " where Provide_id = " + q(who)
                : "update CustomerBasic set C_Money = C_Money + " + o + " where C_ID = " + q(who)));
        return id;
    }
    // A ledger row of a document's goods.
    void line(const QString& number, int zt, const QString& partner, double sl, double dj, double dzl = 1)
    {
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, W_Name, DW_ID, Date_Time) values (" + q(number)
            + ", " + QString::number(zt) + ", '', " + q(goods()) + ", " + QString::number(dj) + ", "
            + QString::number(sl) + ", " + QString::number(dzl) + ", '主仓库', " + q(partner)
            + ", '2026-12-02 10:00:00')"));
    }
    QString goods()
    {
        const QString id = tag + "G";
        if (!m_goods) {
            EXPECT_TRUE(qm::testing::execStraight(
                "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP, P_StopUse) values (" + q(id)
                + ", '账务测试商品', '个', 100, 1, 0)"));
        }
        m_goods = true;
        return id;
    }

    // The dialog ready to save: method and employee chosen, no voucher unless asked.
    template <class Dialog> std::unique_ptr<Dialog> dialogFor(const QString& who, bool voucher = false)
    {
        auto d = std::make_unique<Dialog>();
        d->loadPartner(who);
        d->AdvComboBox_fkfs->setCurrentIndex(d->AdvComboBox_fkfs->findText(QStringLiteral("现金")));
        if (d->AdvComboBox_jbr->currentIndex() < 0) d->AdvComboBox_jbr->setCurrentIndex(0);
        d->CheckBox1->setChecked(voucher);
        return d;
    }
    // Types into a cell as the operator does: the editor the grid opens there, the text, Enter.
    // False when the cell opens no editor.
    static bool typeIntoCell(DataGrid* grid, int row, const char* field, const QString& typed)
    {
        const QModelIndex at = grid->model()->index(row, grid->columnOf(QString::fromLatin1(field)));
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(at));
        if (!editor) return false;
        editor->selectAll();
        // Keys for what a keyboard types; other text as an input method hands it over.
        bool latin = true;
        for (const QChar c : typed) latin = latin && c.unicode() < 0x80;
        if (latin) QTest::keyClicks(editor, typed);
        else editor->insert(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    }
    static int rowOf(PaymentDialog& d, const QString& number)
    {
        return d.CDS_mx.locate(QStringLiteral("id"), Value(number)) ? d.CDS_mx.recNo() - 1 : -1;
    }
    // Ticks a document by its tick cell and types what is repaid and let off into its cells.
    static void tick(PaymentDialog& d, const QString& number, const QString& repaid, const QString& discount)
    {
        const int row = rowOf(d, number);
        ASSERT_GE(row, 0);
        if (!d.CDS_mx.value(QStringLiteral("fk_zt")).toBool())
            emit d.DBGridEh1->clicked(d.DBGridEh1->model()->index(row, 0));
        ASSERT_TRUE(typeIntoCell(d.DBGridEh1, row, "hkje", repaid));
        ASSERT_TRUE(typeIntoCell(d.DBGridEh1, row, "yhje", discount));
    }
    static QString shown(PaymentDialog& d, const QString& number, const char* field)
    {
        return d.DBGridEh1->cellText(rowOf(d, number), d.DBGridEh1->columnOf(QString::fromLatin1(field)));
    }
    static QString footer(PaymentDialog& d, const char* field)
    {
        return d.DBGridEh1->footerText(d.DBGridEh1->columnOf(QString::fromLatin1(field)));
    }
    static QStringList column(DataSet& d, const char* field)
    {
        QStringList out;
        for (d.first(); !d.eof(); d.next()) out << d.value(QString::fromLatin1(field)).toString();
        return out;
    }
    QString lastQuestion() const
    {
        for (auto it = sink.shown.rbegin(); it != sink.shown.rend(); ++it)
            if (it->buttons != ui::Buttons::Ok) return it->text;
        return {};
    }

    ui::RecordingSink sink;
    ui::Sink* previous = nullptr;
    print::DocumentOutput output;
    int printed = 0;
    QString tag;

private:
    bool m_goods = false;
};

// Sale 100 and a prepayment of 30 taken in the dialog: 欠款 100, 客户预付 30, 应收余额 70. After
// a sale deducting that prepayment the statistics, the dialog's balance and C_Money agree.
TEST_F(LedgerForms, StatisticsDialogBalanceAndStoredBalanceAgree)
{
    const QString k = customer("K");
    document(k, "S1", 1, 100);
    {
        auto d = dialogFor<TF_SK_SKD>(k);
        d->CheckBox_yfk->setChecked(true);
        d->Edit_yfje->setText(QStringLiteral("30"));
        sink.scripted = {ui::Answer::Yes};
        ASSERT_TRUE(d->save()) << sink.texts().join('\n').toStdString();
    }
    std::unique_ptr<FormBase> form(createForm(QStringLiteral("TF_SK")));
    ASSERT_TRUE(form);
    auto* ledger = qobject_cast<TF_SK*>(form.get());
    ASSERT_TRUE(ledger);
    // As the sale and the return open it: on the customer, every entry, queried when shown.
    ledger->setProperty("customerName", QStringLiteral("账务客户") + k);
    ledger->CheckBox_all->setChecked(true);
    ledger->show();
    ASSERT_EQ(ledger->statisticsSet.recordCount(), 1);
    EXPECT_EQ(ledger->statisticsSet.value("qk").toCurrency(), Currency::fromInt(100));
    EXPECT_EQ(ledger->statisticsSet.value("t_yf").toCurrency(), Currency::fromInt(30));
    EXPECT_EQ(ledger->statisticsSet.value("je").toCurrency(), Currency::fromInt(70));
    EXPECT_EQ(ledger->Label_kh->text(), QStringLiteral("账务客户") + k + QStringLiteral("  查询时间：所有时间"));
    EXPECT_EQ(ledger->detailSet.recordCount(), 2);

    DataSet lines, head;
    docs::createLines(lines, docs::PacketLayout::Lines);
    lines.append();
    lines.setValue("P_ID", goods());
    lines.setValue("sl", 1.0);
    lines.setValue("dj", 50.0);
    lines.setValue("dzl", 1.0);
    lines.setValue("zje", 50.0);
    lines.post();
    docs::buildHeader(head, docs::PacketLayout::SaleHeader,
                      {{"ghs_id", k},
                       {"Ghs_Name", "账务客户" + k},
                       {"rq", "2026-12-16"},
                       {"ckmc", "主仓库"},
                       {"ygmc", "张伟"},
                       {"fkfs", "现金"},
                       {"yfje", 50.0},
                       {"yfk", 30.0}});
    PublicState& s = pub();
    QString number;
    ASSERT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, number, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data())),
              0)
        << s.Result_Str.toStdString();
    ledger->query();
    auto d = dialogFor<TF_SK_SKD>(k);
    EXPECT_EQ(d->Label_qk->text(), QStringLiteral("客户欠款："));
    EXPECT_EQ(d->Edit_qk->text(), QStringLiteral("120.00"));
    EXPECT_EQ(ledger->statisticsSet.value("je").toCurrency(), Currency::fromInt(120));
    EXPECT_EQ(text("select C_Money from CustomerBasic where C_ID = " + q(k)), QStringLiteral("120"));
}

// The open documents of the customer loaded last, opening balances among them, ordinary
// receipts never; 80 repaid and 30 let off a debt of 100 is refused naming it, 80 and 20 saved
// after the question; a return and a sale ticked together make a receipt of their sum.
TEST_F(LedgerForms, ReceiptDialogListsOpenDocumentsAndChecksTheTotals)
{
    const QString k = customer("K"), other = customer("O");
    const QString sale = document(k, "S1", 1, 100), opening = document(k, "QK", 3, 40, 0, "期初建账");
    document(k, "SK", 3, 0, 10, "收款");
    const QString back = document(k, "XT", 2, -50), big = document(k, "S2", 1, 120);
    const QString foreign = document(other, "S3", 1, 60);

    auto d = dialogFor<TF_SK_SKD>(other);
    EXPECT_EQ(column(d->CDS_mx, "id"), QStringList{foreign});
    d->loadPartner(k);
    EXPECT_EQ(d->nameBox->text(), QStringLiteral("账务客户") + k);
    EXPECT_EQ(d->Edit_tel->text(), QStringLiteral("13800000000"));
    EXPECT_EQ(column(d->CDS_mx, "id"), (QStringList{sale, opening, back, big}));

    ASSERT_TRUE(d->CDS_mx.locate("id", Value(sale)));
    emit d->DBGridEh1->clicked(d->DBGridEh1->model()->index(d->CDS_mx.recNo() - 1, 0));
    EXPECT_TRUE(d->CDS_mx.value("fk_zt").toBool());
    EXPECT_EQ(d->CDS_mx.value("hkje").toCurrency(), Currency::fromInt(100));

    // A part payment typed into the cells: the cells and the footer follow.
    tick(*d, sale, "80", "30");
    EXPECT_EQ(shown(*d, sale, "hkje"), QStringLiteral("80.00"));
    EXPECT_EQ(shown(*d, sale, "yhje"), QStringLiteral("30.00"));
    EXPECT_EQ(footer(*d, "hkje"), QStringLiteral("80.00"));
    EXPECT_EQ(footer(*d, "yhje"), QStringLiteral("30.00"));
    EXPECT_FALSE(d->save());
    EXPECT_EQ(sink.texts().last(), ledgers::tooMuchText(sale));
    ASSERT_TRUE(typeIntoCell(d->DBGridEh1, rowOf(*d, sale), "yhje", "20"));
    ASSERT_TRUE(typeIntoCell(d->DBGridEh1, rowOf(*d, sale), "bz", "分期第一笔"));
    EXPECT_EQ(shown(*d, sale, "bz"), QStringLiteral("分期第一笔"));
    // Letters are no amount: refused, the cell keeps what it had.
    sink.shown.clear();
    ASSERT_TRUE(typeIntoCell(d->DBGridEh1, rowOf(*d, sale), "hkje", "八十"));
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(shown(*d, sale, "hkje"), QStringLiteral("80.00"));
    // The number, the date and what is owed are not typed over.
    for (const char* fixed : {"id", "Date_Time", "qk"})
        EXPECT_FALSE(typeIntoCell(d->DBGridEh1, rowOf(*d, sale), fixed, "1")) << fixed;
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(d->save()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(
        lastQuestion(),
        QStringLiteral(
            "请确认保存本次收款，保存后单据将不能修改？\r收款金额：80元    优惠金额：20\r付款方式：现金    经办人：")
            + d->AdvComboBox_jbr->currentText());
    EXPECT_EQ(text("select SS_je + YH_je from PJ_CK where id = " + q(sale)), QStringLiteral("100"));

    auto again = dialogFor<TF_SK_SKD>(k);
    tick(*again, back, "-50", "0");
    tick(*again, big, "120", "0");
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(again->save());
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("收款金额：70元")));
    // What is left: the opening 40 less the ordinary receipt's 10 in hand.
    EXPECT_EQ(text("select C_Money from CustomerBasic where C_ID = " + q(k)), QStringLiteral("30"));
}

// What may be typed against what a document owes: the amount and the discount go the way of
// its debt and together stay within it; a refusal names the document and saves nothing.
TEST_F(LedgerForms, TypedAmountsStayWithinWhatEachDocumentOwes)
{
    const QString k = customer("K");
    const QString sale = document(k, "S1", 1, 100), back = document(k, "XT", 2, -50);
    struct Case {
        const char* what;
        bool onSale;
        const char* repaid;
        const char* discount;
        bool accepted;
    };
    const Case cases[] = {
        {"all a sale owes", true, "100", "0", true},
        {"part of a sale", true, "30.5", "0", true},
        {"part of a sale, the rest let off", true, "80", "20", true},
        {"more than a sale owes", true, "80", "30", false},
        {"a negative amount on a sale", true, "-20", "0", false},
        {"a negative discount on a sale", true, "110", "-10", false},
        {"all a return owes back", false, "-50", "0", true},
        {"more than a return owes back", false, "-60", "0", false},
        {"money taken on a return", false, "10", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString number = c.onSale ? sale : back;
        auto d = dialogFor<TF_SK_SKD>(k);
        tick(*d, number, QString::fromLatin1(c.repaid), QString::fromLatin1(c.discount));
        sink.shown.clear();
        sink.scripted = {ui::Answer::No};
        EXPECT_FALSE(d->save());
        if (c.accepted)
            EXPECT_TRUE(lastQuestion().contains(QStringLiteral("收款金额：") + QString::fromLatin1(c.repaid)
                                                + QStringLiteral("元")))
                << sink.texts().join('\n').toStdString();
        else EXPECT_EQ(sink.texts(), QStringList{ledgers::tooMuchText(number)});
    }
    EXPECT_EQ(text("select count(*) from PJ_CK where Dj_zt = 3 and C_id = " + q(k)), QStringLiteral("0"));
}

// The server restarts while a part payment is typed in: the save signs the operator in again on
// the new connection by itself (the password proved again, asked for nowhere, written nowhere)
// and books the receipt; the dialog kept what was typed.
TEST_F(LedgerForms, AReceiptTypedBeforeTheServerRestartedIsSaved)
{
    const QString k = customer("K");
    const QString sale = document(k, "S1", 1, 100);
    ASSERT_TRUE(loadOperators(DM().CDS_Czy));
    ASSERT_EQ(signIn(DM().CDS_Czy, QStringLiteral("admin"), server().adminPassword()), SignInResult::Done);
    auto d = dialogFor<TF_SK_SKD>(k);
    tick(*d, sale, "60", "5");
    server().restart();
    sink.shown.clear();
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(d->save()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(sink.texts().size(), 1u) << "only the question: " << sink.texts().join('\n').toStdString();
    EXPECT_EQ(text("select SS_je + YH_je from PJ_CK where id = " + q(sale)), QStringLiteral("65"));
    for (const QFileInfo& f : QDir(server().clientFolder()).entryInfoList(QDir::Files)) {
        QFile file(f.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(server().adminPassword().toUtf8())) << f.fileName().toStdString();
    }
}

// Nothing ticked is refused; a prepayment with a row ticked saves the prepayment alone; a
// customer with nothing open saves a receipt of 0; the voucher follows its box.
TEST_F(LedgerForms, PrepaymentsAndEmptyReceipts)
{
    const QString k = customer("K"), empty = customer("E");
    const QString sale = document(k, "S1", 1, 100);
    const QString voucher = print::templatePath(print::DocumentKind::Khskd);
    QDir().mkpath(QFileInfo(voucher).absolutePath());
    QString error;
    ASSERT_TRUE(report::Template().save(voucher, &error)) << error.toStdString();
    auto d = dialogFor<TF_SK_SKD>(k, true);
    EXPECT_FALSE(d->save());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("请选择要收款的单据！"));

    tick(*d, sale, "100", "0");
    d->CheckBox_yfk->setChecked(true);
    EXPECT_TRUE(d->Edit_yfje->isEnabled());
    d->Edit_yfje->setText(QStringLiteral("500"));
    sink.scripted = {ui::Answer::No};
    EXPECT_FALSE(d->save());
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("收款金额：500元    优惠金额：0\r")));
    EXPECT_EQ(text("select count(*) from PJ_CK where Dj_zt = 3 and C_id = " + q(k)), QStringLiteral("0"));
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(d->save());
    EXPECT_EQ(text("select sm from PJ_CK where Dj_zt = 3 and C_id = " + q(k)), QStringLiteral("预收款"));
    EXPECT_EQ(text("select SS_je from PJ_CK where Dj_zt = 3 and C_id = " + q(k)), QStringLiteral("500"));
    EXPECT_EQ(text("select SS_je from PJ_CK where id = " + q(sale)), QStringLiteral("0"));
    EXPECT_EQ(printed, 1) << sink.texts().join('\n').toStdString();

    auto zero = dialogFor<TF_SK_SKD>(empty);
    EXPECT_TRUE(zero->CDS_mx.isEmpty());
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(zero->save());
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("收款金额：0元")));
    EXPECT_EQ(text("select count(*) from PJ_CK where Dj_zt = 3 and C_id = " + q(empty)), QStringLiteral("1"));
    EXPECT_EQ(printed, 1);
}

// An exchange lists what came back with its sign; 显示所有欠款单据 lists only debts; the
// receipts list refuses to delete anything but a receipt, and deletes a receipt.
TEST_F(LedgerForms, DocumentsGoodsLinesAndDeletion)
{
    const QString k = customer("K");
    const QString exchange = document(k, "HH", 1, 100), opening = document(k, "QK", 3, 40, 0, "期初建账");
    const QString settled = document(k, "S1", 1, 30, 30);
    line(exchange, 5, k, -1, 100);
    line(exchange, 4, k, 2, 100);
    TF_SK ledger;
    ledger.nameBox->setText(QStringLiteral("账务客户") + k);
    ledger.DateTimePicker1->setDate(QDate(2026, 12, 1));
    ledger.DateTimePicker2->setDate(QDate(2026, 12, 31));
    ledger.RzPageControl1->setCurrentIndex(1);
    ledger.query();
    ASSERT_TRUE(ledger.documentsSet.locate("id", Value(exchange)));
    ledger.loadLines();
    EXPECT_EQ(column(ledger.linesSet, "sl"), (QStringList{"-1", "2"}));
    EXPECT_EQ(column(ledger.linesSet, "zje"), (QStringList{"-100", "200"}));
    ledger.CheckBox_qkdj->click();
    EXPECT_EQ(column(ledger.documentsSet, "id").size(), 2);
    EXPECT_FALSE(column(ledger.documentsSet, "id").contains(settled));

    auto d = dialogFor<TF_SK_SKD>(k);
    tick(*d, exchange, "50", "0");
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(d->save());
    ledger.RzPageControl1->setCurrentIndex(2);
    ledger.query();
    const QString receipt = text("select id from PJ_CK where Dj_zt = 3 and sm = '收款' and C_id = " + q(k));
    struct Case {
        QString number;
        QString told;   // empty: asked, then deleted
    };
    const Case cases[] = {{exchange, QStringLiteral("非收款单不能删除，请选择付款单！")},
                          {opening, QStringLiteral("期初建账的单据不能删除！")},
                          {receipt, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        ASSERT_TRUE(ledger.paymentsSet.locate("ID", Value(c.number)));
        sink.scripted = {ui::Answer::Yes};
        ledger.deletePayment();
        if (!c.told.isEmpty()) {
            EXPECT_EQ(sink.texts().last(), c.told);
            EXPECT_EQ(text("select count(*) from PJ_CK where id = " + q(c.number)), QStringLiteral("1"));
        } else {
            EXPECT_EQ(lastQuestion(), QStringLiteral("确定要删除该收款单吗？"));
            EXPECT_FALSE(ledger.paymentsSet.locate("ID", Value(c.number)));
            EXPECT_EQ(text("select count(*) from PJ_CK where id = " + q(c.number)), QStringLiteral("0"));
        }
    }
    EXPECT_EQ(text("select C_Money from CustomerBasic where C_ID = " + q(k)), QStringLiteral("140"));
}

// The supplier side: goods lines without the discount factor, 付款过程 greyed on a payment,
// "元" after both amounts, the payment booked.
TEST_F(LedgerForms, SupplierSideDifferences)
{
    const QString g = supplier("G");
    const QString receipt = document(g, "JH", 1, 27, 0, "采购入库", true);
    line(receipt, 2, g, 3, 10, 0.9);
    auto d = dialogFor<TF_FK_FKD>(g);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("付款单"));
    tick(*d, receipt, "20", "7");
    EXPECT_FALSE(typeIntoCell(d->DBGridEh1, rowOf(*d, receipt), "bz", "x"))
        << "the supplier's remark is not typed over";
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(d->save()) << sink.texts().join('\n').toStdString();
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("付款金额：20元    优惠金额：7元\r付款方式：现金")));
    EXPECT_EQ(text("select Provide_Money from ProvideBasic where Provide_id = " + q(g)), QStringLiteral("0"));

    TF_FK ledger;
    EXPECT_EQ(ledger.objectName(), QStringLiteral("F_FK"));
    ledger.nameBox->setText(QStringLiteral("账务供货商") + g);
    ledger.DateTimePicker1->setDate(QDate(2026, 12, 1));
    ledger.RzPageControl1->setCurrentIndex(1);
    ledger.query();
    ASSERT_TRUE(ledger.documentsSet.locate("id", Value(receipt)));
    ledger.loadLines();
    EXPECT_EQ(column(ledger.linesSet, "zje"), QStringList{"30"});
    emit ledger.DBGridEh3->clicked(ledger.DBGridEh3->model()->index(ledger.documentsSet.recNo() - 1, 0));
    EXPECT_TRUE(ledger.historyAction->isEnabled());
    ASSERT_TRUE(ledger.documentsSet.locate("Dj_zt", Value(3)));
    emit ledger.DBGridEh3->clicked(ledger.DBGridEh3->model()->index(ledger.documentsSet.recNo() - 1, 0));
    EXPECT_FALSE(ledger.historyAction->isEnabled());
}

// The statistics over every date are read from the heads' sums by partner: the same rows in the
// same order, the same columns of the same types, as the documents summed over a period
// holding them all, whatever the other tests left; after documents are added with amounts
// binary fractions cannot hold, corrected, moved to another partner and deleted; by name and by
// customer type too. An employee asked for keeps the customer side on its documents.
TEST_F(LedgerForms, StatisticsOverEveryDateAreTheDocumentsSums)
{
    const QString k = customer("K"), other = customer("O"), g = supplier("G");
    ASSERT_TRUE(qm::testing::execStraight("update CustomerBasic set C_Type = 'LT' where C_ID = " + q(k)));
    document(k, "S1", 1, 100.1, 20.2);
    const QString small = document(k, "S2", 1, 0.3, 0.1);
    document(k, "XT", 2, -50.25);
    const QString moved = document(other, "S3", 1, 60, 75.5);
    const QString bought = document(g, "R1", 1, 1234.5678, 34.5678, "", true);
    document(g, "R2", 1, 10, 0.7, "", true);
    const auto page = [](const ledgers::LedgerSide& s, const ledgers::LedgerFilter& f) {
        DataSet rows;
        EXPECT_TRUE(Select_SQL(ledgers::pageSql(s, ledgers::Page::Statistics, f), rows));
        QStringList out;
        for (const FieldDef& d : rows.fieldDefs())
            out << QStringLiteral("%1:%2:%3").arg(d.name).arg(int(d.type)).arg(d.size);
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList row;
            for (int i = 0; i < rows.fieldCount(); ++i) row << rows.value(rows.fieldDefs()[i].name).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    };
    const auto same = [&](const char* step) {
        for (ledgers::Side side : {ledgers::Side::Customer, ledgers::Side::Supplier}) {
            const ledgers::LedgerSide& s = ledgers::sideOf(side);
            ledgers::LedgerFilter every;
            every.everything = true;
            every.from = every.to = QDate(2026, 12, 1);
            ledgers::LedgerFilter named = every, typed = every;
            named.name = side == ledgers::Side::Customer ? "账务客户" + k : "账务供货商" + g;
            typed.types = QStringLiteral("'LT'");
            for (const ledgers::LedgerFilter& f : {every, named, typed}) {
                ledgers::LedgerFilter period = f;
                period.everything = false;
                period.from = QDate(1900, 1, 1);
                period.to = QDate(2999, 12, 31);
                const std::string kept = page(s, f), summed = page(s, period);
                EXPECT_EQ(kept, summed) << step << ", side " << int(side) << ", name '" << f.name.toStdString()
                                        << "', types " << f.types.toStdString();
                EXPECT_NE(kept.find("|"), std::string::npos) << step << ": rows";
            }
        }
    };
    same("added");
    ASSERT_TRUE(qm::testing::execStraight("update PJ_CK set YS_je = 99.99, YH_je = 0.01 where id = " + q(small)));
    same("corrected");
    ASSERT_TRUE(qm::testing::execStraight("update PJ_CK set C_id = " + q(k) + ", C_Name = " + q("账务客户" + k)
                                          + " where id = " + q(moved)));
    same("moved");
    ASSERT_TRUE(qm::testing::execStraight("delete from PJ_RK where id = " + q(bought)));
    same("deleted");

    // The sums are read only where they serve: every date and, on the customer side, no
    // employee; else the heads.
    QString error;
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db && schema::migrate(*db, &error)) << error.toStdString();
    const auto plan = [&](const ledgers::LedgerSide& s, const ledgers::LedgerFilter& f) {
        const sql::Result r = db->queryNative(
            QStringLiteral("EXPLAIN QUERY PLAN ")
            + db->translate(ledgers::pageSql(s, ledgers::Page::Statistics, f), &error));
        QStringList steps;
        for (const auto& row : r.packet.rows) steps << row.back().toString();
        return steps.join(QLatin1Char('\n'));
    };
    ledgers::LedgerFilter every;
    every.everything = true;
    ledgers::LedgerFilter employee = every;
    employee.employee = QStringLiteral("张伟");
    const struct {
        ledgers::Side side;
        ledgers::LedgerFilter filter;
        const char* reads;
        const char* notReads;
    } cases[] = {
        {ledgers::Side::Customer, every, "SCAN CustomerDocSum", "PJ_CK"},
        {ledgers::Side::Supplier, every, "SCAN SupplierDocSum", "PJ_RK"},
        {ledgers::Side::Supplier, employee, "SCAN SupplierDocSum", "PJ_RK"},
        {ledgers::Side::Customer, employee, "PJ_CK", "CustomerDocSum"},
    };
    for (const auto& c : cases) {
        const QString p = plan(ledgers::sideOf(c.side), c.filter);
        EXPECT_TRUE(p.contains(QLatin1String(c.reads)) && !p.contains(QLatin1String(c.notReads))) << c.reads << ":\n"
                                                                                                  << p.toStdString();
    }
}

}   // namespace
