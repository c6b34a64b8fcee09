// The shift's windows against the real server and a downloaded local file: the handover's
// totals, goods and printouts, its sign-in of the next operator, and the shift's sales records
// with their search, category filter and kept grid layouts.
#include "pos/shift/HandoverPrintouts.h"
#include "pos/shift/ShiftQueries.h"
#include "pos/shift/ui/ShiftCommands.h"
#include "pos/shift/ui/TF_jb.h"
#include "pos/shift/ui/TF_xsjl.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "pos/checkout/ui/TF_jz.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "pos/signin/SignInWizard.h"
#include "pos/signin/ui/HandoverLogin.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/U_Public.h"
#include "core/session/ui/TF_Login.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include "tests/fixture/TestTools.h"
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::pos;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }
Currency yuan(double v) { return Currency::fromDouble(v); }

struct Ring {
    const char* goods;
    double sl, dj, dzl;
};

// The settled parts of one sale; the receivable is the lines' total.
struct Parts {
    double yh = 0, xj = 0, czk = 0, xyk = 0, djq = 0, jf = 0, zfb = 0, wx = 0, qt1 = 0, qt2 = 0;
};

class Shift : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        posState() = PosState{};
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        posState().Net_zt = 1;
        ASSERT_TRUE(Load_Sys());
        posState().Posqx = QString(kAdminPosRightsLength, QLatin1Char('1'));
        // Each test sells under an operator of its own, so the sales of one never fall in
        // another's shift on the suite's one server; each may sell from 主仓库 and take up to
        // 100 yuan off a sale.
        static int run = 0;
        ++run;
        cashier = QStringLiteral("收银员%1").arg(run);
        server().execStraight(
            QStringLiteral("insert into Users (id, U_Name, U_Pass, U_Ht, U_Qt, U_POS, Chain_ID, Chain_Name, yhje)"
                           " values ('%1', %2, '', 0, 1, '111111111', '01', '总店', 100)")
                .arg(QStringLiteral("7%1").arg(run), sql::quote(cashier)));
        server().execStraight(
            QStringLiteral("insert into U_Ware (u_name, w_name) values (%1, '主仓库')").arg(sql::quote(cashier)));
        server().signIn(cashier);
        pub().Uses_ID = QStringLiteral("7%1").arg(run);
        pub().Chain_ID = QStringLiteral("01");
        server().execStraight("update Member_JF set jfxf = 100");
        IniFile ini = IniFile::sysSetup();
        ini.eraseSection(QStringLiteral("F_xp"));
        sink.shown.clear();
    }
    void TearDown() override
    {
        setHandoverPrinter({});
        closeLocalDatabase();
        setSqlRoute({});
        posState() = PosState{};
        DemoServerTest::TearDown();
    }

    void download()
    {
        QStringList failures;
        UpdateClient engine([&](const QString& line) {
            if (line.contains(u8("出错")) || line.contains(u8("失败"))) failures << line;
        });
        engine.Update_Client({});
        ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        QString r;
        ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
    }
    void goOffline()
    {
        download();
        posState().Net_zt = 2;
    }
    // Straight into the side the counter reads now: rows no counter sale of this operator made.
    void write(const QString& text)
    {
        if (!offline()) {
            server().execStraight(text);
            return;
        }
        QString error;
        ASSERT_TRUE(localExec(text, &error)) << text.toStdString() << ": " << error.toStdString();
    }
    // A head and one line of goods 00002 under another name, kind or time.
    void foreignSale(const QString& id, const QString& who, const QString& when)
    {
        write(QStringLiteral("insert into PJ_CK (id, Date_Time, U_Name, W_Name, YS_je, SS_je, FK_Xj, Dj_zt) values "
                             "(%1, %2, %3, '主仓库', 1000, 1000, 1000, 1)")
                  .arg(sql::quote(id), sql::quote(when), sql::quote(who)));
        write(QStringLiteral(
                  "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, W_Name, Date_Time, U_Name, T_P_Unit) "
                  "values (%1, 4, 'POS销售', '00002', 1000, 1, 1, '主仓库', %2, %3, '条')")
                  .arg(sql::quote(id), sql::quote(when), sql::quote(who)));
    }

    // One counter sale saved as the counter does by Net_zt; its number.
    QString sell(const std::vector<Ring>& lines, const Parts& p, const QString& member = {},
                 const QString& customer = {})
    {
        CheckoutSale sale;
        sale.warehouse = QStringLiteral("主仓库");
        if (!member.isEmpty()) sale.OpenMember(member);
        DataSet& ls = sale.CDS_Ls;
        for (const Ring& r : lines) {
            ls.append();
            ls.setValue(QStringLiteral("P_id"), QString::fromLatin1(r.goods));
            ls.setValue(QStringLiteral("p_name"), QString::fromLatin1(r.goods));
            ls.setValue(QStringLiteral("T_P_Unit"), u8("个"));
            ls.setValue(QStringLiteral("P_Unit"), u8("个"));
            ls.setValue(QStringLiteral("sl"), r.sl);
            ls.setValue(QStringLiteral("ch"), QString());
            ls.setValue(QStringLiteral("bz"), r.sl < 0 ? kModeReturn : kModeSale);
            ls.setValue(QStringLiteral("spbz"), QString());
            // The fitting service is kept in no stock.
            ls.setValue(QStringLiteral("kc_sp"), std::string_view(r.goods) == "00003" ? 1 : 0);
            ls.setValue(QStringLiteral("sptj"), false);
            ls.setValue(QStringLiteral("p_jf_zt"), false);
            ls.setValue(QStringLiteral("p_jf"), 0);
            setLinePrice(ls, yuan(r.dj), r.dzl);
            ls.post();
        }
        TJZ t;
        t.ysje = saleTotals(ls).amount;
        t.yhje = yuan(p.yh);
        t.ssje = t.ysje - t.yhje;
        t.xj = yuan(p.xj);
        t.czk = yuan(p.czk);
        t.xyk = yuan(p.xyk);
        t.djq = yuan(p.djq);
        t.jf = yuan(p.jf);
        t.zfb = yuan(p.zfb);
        t.wx = yuan(p.wx);
        t.qt1 = yuan(p.qt1);
        t.qt2 = yuan(p.qt2);
        t.zl = t.xj;
        t.Fkfs = u8("现金");
        EXPECT_EQ(t.xj + t.czk + t.xyk + t.djq + t.jf + t.zfb + t.wx + t.qt1 + t.qt2, t.ssje) << "the parts of a sale";
        const SaleParties parties{u8("张伟"), customer, QString()};
        const SaveResult saved = offline() ? saveOffline(sale, parties, t) : saveOnline(sale, parties, t);
        EXPECT_TRUE(saved.saved) << sink.texts().join('\n').toStdString();
        return saved.number;
    }
    QString timeOf(const QString& number)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(QStringLiteral("select Date_Time from PJ_CK where id=") + sql::quote(number), d));
        return d.active() && !d.isEmpty() ? d.value(0).toString() : QString();
    }
    static QStringList texts(const report::RenderedDocument& doc)
    {
        QStringList all;
        for (const report::RenderedPage& p : doc.pages) all << p.texts();
        return all;
    }
    static QStringList column(DataSet& ds, const char* field)
    {
        QStringList out;
        const int f = ds.fieldIndex(QString::fromLatin1(field));
        for (int row = 0; ds.active() && f >= 0 && row < ds.recordCount(); ++row) out << ds.valueAt(row, f).toString();
        return out;
    }
    static QDateTime later(const QString& time, int seconds)
    {
        return fmt::parseDateTime(time).value_or(QDateTime()).addSecs(seconds);
    }

    // The records window over two sales of the shift and another operator's.
    void records()
    {
        const QString first = sell({{"00001", 1, 1299, 1}}, {.xj = 1299});
        const QString second = sell({{"00002", 2, 329, 1}, {"00003", 1, 50, 1}}, {.xj = 708}, {}, u8("王'先生"));
        const QString opened = timeOf(second);
        // The first sale a second earlier, so that "newest first" has an order to show.
        const QString earlier = fmt::dateTime(later(opened, -1));
        write(QStringLiteral("update PJ_CK set Date_Time=%1 where id=%2").arg(sql::quote(earlier), sql::quote(first)));
        write(QStringLiteral("update StockChange set Date_Time=%1 where id=%2")
                  .arg(sql::quote(earlier), sql::quote(first)));
        posState().DLsj = earlier;
        foreignSale(QStringLiteral("LS-OTHER-REC"), QStringLiteral("admin"), opened);

        // Opened the second after the last sale: both listed, newest first; another's not.
        TF_xsjl form(nullptr, later(opened, 1));
        EXPECT_EQ(form.Label_sj->text(), posState().DLsj + u8(" 至 ") + fmt::dateTime(later(opened, 1)));
        EXPECT_EQ(column(form.CDS[0], "id"), (QStringList{second, first}));
        EXPECT_FALSE(form.Edit_lx->isEnabled());

        // A quote in the search finds the texts holding it.
        form.Edit1->setText(u8("王'先"));
        form.cx();
        EXPECT_EQ(column(form.CDS[0], "id"), QStringList{second});
        EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('\n').toStdString();

        // "查看本单明细": the journal of that number.
        form.Edit1->clear();
        form.cx();
        form.CDS[0].first();
        form.CDS[0].next();
        form.showDetailOfCurrent();
        EXPECT_EQ(form.PageControl1->currentIndex(), 2);
        EXPECT_EQ(form.Edit1->text(), first);
        EXPECT_EQ(column(form.CDS[2], "id"), QStringList{first});

        // A parent category takes its subtree; the root clears the filter.
        form.Edit1->clear();
        form.PageControl1->setCurrentIndex(1);
        EXPECT_TRUE(form.Edit_lx->isEnabled());
        form.Button_lx->click();
        ASSERT_GT(form.TreeView1->topLevelItemCount(), 0);
        QTreeWidgetItem* root = form.TreeView1->topLevelItem(0);
        QTreeWidgetItem* parts = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == u8("电脑配件")) parts = root->child(i);
        ASSERT_NE(parts, nullptr);
        form.TreeView1->setCurrentItem(parts);
        form.takeCategory();
        EXPECT_EQ(form.Edit_lx->text(), u8("电脑配件"));
        EXPECT_FALSE(form.Panel_lx->isVisible());
        QStringList goods = column(form.CDS[1], "P_ID");
        goods.sort();
        EXPECT_EQ(goods, (QStringList{"00001", "00002"}));
        EXPECT_EQ(column(form.CDS[1], "xssl").size(), 2);
        form.TreeView1->setCurrentItem(root);
        form.takeCategory();
        EXPECT_TRUE(form.SelectID.isEmpty());
        goods = column(form.CDS[1], "P_ID");
        goods.sort();
        EXPECT_EQ(goods, (QStringList{"00001", "00002", "00003"}));
    }

    QString cashier;
};

// ---- the handover

// Sales and a return across every payment kind and discounts: each total is the sum by kind of
// what the cashier took, the goods figures the lines', returns counted against the sales; the
// sign-in second is in, the second before it, another operator and a back-office sale are out.
TEST_F(Shift, HandoverTotalsAreTheSettledPartsNetOfReturnsOnlineAndOffline)
{
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        if (!online) goOffline();
        const QString first = sell({{"00001", 2, 1299, 0.9}},
                                   {.yh = 0.2, .xj = 338, .xyk = 1000, .zfb = 500, .wx = 500});
        sell({{"00002", 3, 329, 1}}, {.czk = 300, .djq = 77, .jf = 10, .qt1 = 400, .qt2 = 200},
             QStringLiteral("M0002"));
        sell({{"00001", -1, 1299, 0.9}}, {.xj = -1169.1});
        sell({{"00003", 1, 50, 1}}, {.qt1 = 50});
        const QString signIn = timeOf(first);
        ASSERT_FALSE(signIn.isEmpty());
        posState().DLsj = signIn;
        const QString before = fmt::dateTime(later(signIn, -1));
        foreignSale(QStringLiteral("LS-BEFORE-%1").arg(online), cashier, before);
        foreignSale(QStringLiteral("LS-OTHER-%1").arg(online), QStringLiteral("admin"), signIn);
        foreignSale(QStringLiteral("XS-BACK-%1").arg(online), cashier, signIn);

        TF_jb form(nullptr, later(signIn, 5));
        EXPECT_EQ(fmt::dateTime(form.DateTimePicker1->dateTime()), signIn);
        const HandoverTotals& t = form.totals();
        const std::pair<Currency, double> expected[] = {
            {t.ys, 2206.1}, {t.ss, 2205.9}, {t.yh, 0.2},  {t.xj, -831.1}, {t.czk, 300}, {t.xyk, 1000},
            {t.djq, 77},    {t.jf, 10},     {t.zfb, 500}, {t.wx, 500},    {t.qt1, 450}, {t.qt2, 200},
        };
        for (std::size_t i = 0; i < std::size(expected); ++i)
            EXPECT_EQ(expected[i].first, yuan(expected[i].second)) << "total " << i;
        EXPECT_DOUBLE_EQ(t.quantity, 5);

        Currency summed, detailed;
        for (const QString& v : column(form.lines(HandoverPage::GoodsSummary), "zje")) summed += yuan(v.toDouble());
        for (const QString& v : column(form.lines(HandoverPage::GoodsDetail), "zje")) detailed += yuan(v.toDouble());
        EXPECT_EQ(summed, yuan(2206.1));
        EXPECT_EQ(detailed, yuan(2206.1));
        EXPECT_EQ(column(form.lines(HandoverPage::GoodsDetail), "U_Name"), QStringList(4, cashier));

        const QStringList printed = texts(form.printout(HandoverPage::Totals));
        for (const char* line : {"应收金额:2206.10", "现金:-831.10", "扫呗:450.00", "其它:200.00", "销售数量:5"})
            EXPECT_TRUE(printed.contains(u8(line))) << line << "\n" << printed.join('\n').toStdString();
        EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('\n').toStdString();
    }
}

// The receipt mode picks the layout; every page of an empty shift prints "0.00" and no goods
// rows; "打印" sends the printout of the page shown, and a printer that fails is told.
TEST_F(Shift, PrintoutsFollowTheReceiptModeAndPrintThePageShown)
{
    posState().DLsj = fmt::dateTime(QDateTime::currentDateTime().addSecs(-60));
    std::vector<report::RenderedDocument> sent;
    setHandoverPrinter([&](const report::RenderedDocument& doc, QString*) {
        sent.push_back(doc);
        return true;
    });
    struct Case {
        int mode;
        HandoverLayout layout;
        double width;
        const char* amountLine;   // the receivable as the layout prints it
        bool unitColumn;
    };
    const Case cases[] = {
        {1, HandoverLayout::Roll76, 76, "应收金额:0.00", true},
        {0, HandoverLayout::Bill, 210, "应收金额:0.00", true},
        {2, HandoverLayout::Bill, 210, "应收金额:0.00", true},
        {3, HandoverLayout::Roll58, 58, "应收:0.00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        IniFile::sysSetup().writeInteger(QStringLiteral("F_xp"), QStringLiteral("RadioButton1"), c.mode);
        TF_jb form;
        EXPECT_EQ(form.layout(), c.layout);
        EXPECT_TRUE(form.Button_dy->isEnabled());
        const QStringList totals = texts(form.printout(HandoverPage::Totals));
        EXPECT_TRUE(totals.contains(u8(c.amountLine))) << totals.join('\n').toStdString();
        EXPECT_TRUE(totals.contains(u8("扫呗:0.00")));
        EXPECT_EQ(totals.contains(u8("微信:0.00")), true);
        for (const HandoverPage p : {HandoverPage::GoodsSummary, HandoverPage::GoodsDetail}) {
            const report::RenderedDocument& doc = form.printout(p);
            EXPECT_TRUE(texts(doc).contains(u8("记录数:0")));
            for (const report::RenderedPage& page : doc.pages)
                for (const report::PageItem& item : page.items) EXPECT_LT(item.dataRow, 0);
        }
        form.PageControl1->setCurrentIndex(2);
        sent.clear();
        form.Button_dy->click();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].title, u8("销售明细"));
        EXPECT_DOUBLE_EQ(sent[0].page.pageWidth(), c.width);
        EXPECT_EQ(texts(sent[0]).contains(u8("单位")), c.unitColumn);
        EXPECT_EQ(texts(sent[0]).contains(u8("售价")), true);
    }
    // The bill shows the period on one line and WeChat before Alipay.
    const report::Template bill = handoverTemplate(HandoverLayout::Bill, HandoverPage::Totals);
    QStringList lines;
    for (const report::ReportObject& o : bill.bands[0].objects) lines << o.text;
    EXPECT_LT(lines.indexOf(u8("微信:[微信]")), lines.indexOf(u8("支付宝:[支付宝]")));
    EXPECT_TRUE(lines.contains(u8("交班时间：[时间1]至[时间2]")));
    EXPECT_FALSE(lines.contains(u8("销售数量:[销售数量]")));
    // The 58 mm roll ends with a second points line.
    const report::Template roll58 = handoverTemplate(HandoverLayout::Roll58, HandoverPage::Totals);
    EXPECT_EQ(roll58.bands[0].objects.back().text, u8("积分:[积分]"));

    setHandoverPrinter([](const report::RenderedDocument&, QString* error) {
        *error = u8("找不到打印机“小票机”");
        return false;
    });
    sink.shown.clear();
    TF_jb form;
    form.Button_dy->click();
    EXPECT_EQ(sink.texts(), QStringList{u8("交班统计没有打印：找不到打印机“小票机”")});
}

// "交班" shows the counter's sign-in; cancelled, the operator stays and the window closes.
TEST_F(Shift, HandoverSignInCancelledKeepsTheOperatorAndCloses)
{
    posState().DLsj = fmt::dateTime(QDateTime::currentDateTime());
    installPosLoginSteps();
    TF_jb form;
    form.show();
    qm::testing::OnModal<TF_Login> cancel([](TF_Login* login) { login->reject(); });
    form.Button_jb->click();
    setLoginSteps({});
    EXPECT_EQ(cancel.seen(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(pub().U_Name, cashier);
}

// The period menus: the handover's and the records' from 00:00:00 of the first day to the end
// of today.
TEST(ShiftPeriods, PresetsRunFromTheFirstDayToTheEndOfToday)
{
    const QDate today(2026, 12, 16);   // a Wednesday
    struct Case {
        HeldPreset preset;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {HeldPreset::Today, "2026-12-16 00:00:00", "2026-12-16 23:59:59"},
        {HeldPreset::Yesterday, "2026-12-15 00:00:00", "2026-12-15 23:59:59"},
        {HeldPreset::ThisWeek, "2026-12-14 00:00:00", "2026-12-16 23:59:59"},
        {HeldPreset::ThisMonth, "2026-12-01 00:00:00", "2026-12-16 23:59:59"},
        {HeldPreset::ThisYear, "2026-01-01 00:00:00", "2026-12-16 23:59:59"},
        {HeldPreset::All, "2000-01-01 00:00:00", "2026-12-16 23:59:59"},
    };
    for (const Case& c : cases) {
        const ShiftPeriod p = shiftPeriod(c.preset, today);
        EXPECT_EQ(fmt::dateTime(p.from), QString::fromLatin1(c.from));
        EXPECT_EQ(fmt::dateTime(p.to), QString::fromLatin1(c.to));
    }
}

// ---- the shift's sales records

TEST_F(Shift, RecordsShowTheOperatorsShiftAndNarrowBySearchAndCategory)
{
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        if (!online) goOffline();
        records();
    }
}

TEST_F(Shift, RecordsKeepTheirGridLayoutsInGridIni)
{
    posState().DLsj = fmt::dateTime(QDateTime::currentDateTime());
    {
        TF_xsjl form;
        form.show();
        form.DBGridEh[0]->horizontalHeader()->resizeSection(2, 213);
        form.reject();
    }
    TF_xsjl again;
    again.show();
    EXPECT_EQ(again.DBGridEh[0]->horizontalHeader()->sectionSize(2), 213);
}

// ---- the counter's screen through a shop's day

// The checkout screen with 收银员小陈 (总店; 主仓库 and 门市仓库; salesperson 张伟) signed in by
// the counter's own steps, selling from 主仓库.
class CounterDay : public Shift {
protected:
    void SetUp() override
    {
        Shift::SetUp();
        registerShiftCommands();
        QStringList names;
        ASSERT_TRUE(Load_Czy(DM().CDS_Czy, names));
        ASSERT_EQ(handoverSignIn(DM().CDS_Czy, u8("收银员小陈"), qm::testing::passwordOf(server(), "收银员小陈")),
                  PosSignInResult::Done)
            << sink.texts().join('|').toStdString();
        form = std::make_unique<TForm1>();
        form->prepareCheckout();
        form->AdvComboBox_ck->setCurrentIndex(form->AdvComboBox_ck->findText(u8("主仓库")));
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 1000));
        sink.shown.clear();
    }
    void TearDown() override
    {
        form.reset();
        setLoginSteps({});
        Shift::TearDown();
    }
    QString pane(int n) const { return form->RzStatusBar1->paneText(n - 1); }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    void scan(const QString& text)
    {
        form->AdvEdit1->setText(text);
        form->AdvEdit1Enter();
    }
    // The sale settled in cash, no receipt printed; whether the window closed with OK.
    bool settle()
    {
        bool accepted = false;
        qm::testing::OnModal<TF_jz> window([&](TF_jz* w) {
            w->CheckBox1->setChecked(false);
            w->Button_OK->click();
            accepted = w->result() == QDialog::Accepted;
        });
        form->jz();
        EXPECT_EQ(window.seen(), 1);
        return accepted;
    }
    std::unique_ptr<TForm1> form;
};

// 交班 (F8) to 收银员小林 of 天河分店, who may sell from 门市仓库 only and has no salesperson of
// her own: the status bar, the warehouse box and the salesperson box are hers, and so are the
// rights; the cashier before her could not hand over with a wrong password.
TEST_F(CounterDay, TheHandoverSetsTheScreenUpForTheNextOperator)
{
    EXPECT_EQ(pane(1), u8("操作员：收银员小陈"));
    EXPECT_EQ(pane(4), u8("分店名称：总店"));
    EXPECT_EQ(items(form->AdvComboBox_ck), (QStringList{u8("主仓库"), u8("门市仓库")}));
    EXPECT_EQ(form->AdvComboBox_yg->currentText(), u8("张伟"));
    installPosLoginSteps();
    const auto handOver = [&](const QString& password) {
        qm::testing::OnModal<TF_jb> handover([](TF_jb* jb) { jb->Button_jb->click(); });
        qm::testing::OnModal<TF_Login> login([&](TF_Login* l) {
            l->AdvComboBox1->setEditText(u8("收银员小林"));
            l->AdvEdit1->setText(password);
            l->AdvShapeButton1Click();
            if (l->isVisible()) l->reject();
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
        EXPECT_EQ(handover.seen(), 1);
        EXPECT_EQ(login.seen(), 1);
    };
    handOver(QStringLiteral("wrong"));
    EXPECT_EQ(pane(1), u8("操作员：收银员小陈"));
    EXPECT_EQ(form->sale.warehouse, u8("主仓库"));

    handOver(qm::testing::passwordOf(server(), "收银员小林"));
    EXPECT_EQ(pane(1), u8("操作员：收银员小林"));
    EXPECT_EQ(pane(4), u8("分店名称：天河分店"));
    EXPECT_EQ(items(form->AdvComboBox_ck), QStringList{u8("门市仓库")});
    EXPECT_EQ(form->AdvComboBox_ck->currentText(), u8("门市仓库"));
    EXPECT_EQ(form->sale.warehouse, u8("门市仓库"));
    EXPECT_EQ(form->AdvComboBox_yg->currentText(), QString());
    EXPECT_GT(form->AdvComboBox_yg->count(), 1);
    EXPECT_EQ(posState().Posqx, QStringLiteral("1101"));
    // Her rights are the screen's: 操作员交班 (position 9) is not hers.
    sink.shown.clear();
    QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
    EXPECT_EQ(sink.texts(), QStringList{u8("您没有权限操作该功能！")});
}

// The server restarts in the middle of a sale: the sale stays on the screen, and the save signs
// the cashier in again on the new connection by itself (the password proved again, asked for
// nowhere and written nowhere) and books it.
TEST_F(CounterDay, TheSaleOnTheScreenIsSavedAfterTheServerRestarted)
{
    scan(QStringLiteral("00001"));
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 1) << sink.texts().join('|').toStdString();
    server().restart();
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    sink.shown.clear();
    EXPECT_TRUE(settle());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(form->sale.CDS_Ls.isEmpty()) << "the next sale starts";
    DataSet saved;
    ASSERT_TRUE(Select_SQL(u8("select count(*) from PJ_CK where U_Name='收银员小陈' and id like 'LS%'"), saved));
    EXPECT_EQ(saved.value(0).toInt(), 1);

    // Once more, the next sale held instead: the hold is booked too.
    scan(QStringLiteral("00001"));
    server().restart();
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(form->sale.CDS_Ls.isEmpty()) << "held";

    // The password is in none of the counter's files.
    for (const QFileInfo& f : QDir(server().clientFolder()).entryInfoList(QDir::Files)) {
        QFile file(f.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(server().adminPassword().toUtf8())) << f.fileName().toStdString();
    }
}

}   // namespace
