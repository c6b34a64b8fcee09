// The sales and returns query offscreen against the real server: what each page lists for a
// customer of its own, the warehouse rule, the cost right, picking a sale, and reversal and
// deletion through their dialogs.
#include "backoffice/documents/TF_Delete_dj.h"
#include "backoffice/documents/TF_S_XS_TH.h"
#include "backoffice/documents/TF_wx_fjz.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/DataGrid.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/documents/tests/SalesQueryTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace qm;
using namespace qm::documents;
using namespace qm::docs;

namespace {

// The tests post real sales and returns for a customer, build TF_S_XS_TH, narrow it to that
// customer and December 2026, and run query(). Then they compare record counts, grid footers and
// rows read straight from the database. SetUp() must have made the customer before post() or
// narrow() runs, since both take its id or name from the fixture. The ids that post() returns are
// what the tests later locate, pick, reverse or delete.
class SalesQueryForm : public qm::documents::test::SalesFormsTest {
protected:
    void SetUp() override
    {
        SalesFormsTest::SetUp();
        // A customer of this test alone, so that the pages list only its documents.
        static int n = 0;
        // googletest builds a new fixture object for each test, so the counter is static: as a
        // member it would restart and give two tests the same customer. The first test gets KQ1,
        // the next KQ2.
        customerId = QStringLiteral("KQ%1").arg(++n);
        customerName = QStringLiteral("查询测试客户%1").arg(n);
        // A fatal failure in SetUp() makes googletest skip the test body, so no test goes on
        // without its customer.
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Stop, C_Money, xszk) "
                           "values (%1, %2, 'CXCS', '00000002', 0, 0, 1)")
                .arg(sql::quote(customerId), sql::quote(customerName))));
    }

    // Appends one line to a data set that createLines() has already laid out. The line amount is
    // worked out here: 10 at 100 gives a zje of 1000.
    static void addLine(DataSet& lines, const char* goods, double quantity, double price, const char* serial = "")
    {
        lines.append();
        lines.setValue("P_ID", goods);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.setValue("zje", price * quantity);
        lines.setValue("ch", serial);
        lines.post();
    }

    // Saves the lines as a return or as a sale and gives back the document number the server
    // filled in. Due and paid are stored as passed, not added up from the lines, so the caller
    // keeps them in step: 1000 due and 600 paid leaves 400 open.
    QString post(bool isReturn, DataSet& lines, double due, double paid, const QString& sale = {})
    {
        QHash<QString, Value> v = {
            {"ghs_id", customerId}, {"Ghs_Name", customerName}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"},
            {"ygmc", "张伟"},       {"fkfs", "现金"},           {"yfje", due},        {"sfje", paid}};
        // Only a return names the sale it takes goods back from.
        if (isReturn) v.insert("TH_ID", sale);
        DataSet head;
        buildHeader(head, isReturn ? PacketLayout::ReturnHeader : PacketLayout::SaleHeader, v);
        QString djid;
        PublicState& s = pub();
        const int r = isReturn
            ? s._Server->Save_XsTh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data()))
            : s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data()));
        // An ASSERT cannot be used in a function that returns a value, so a refused save is
        // reported here and the test runs on with whatever number it got.
        EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
        return djid;
    }

    // Gives -1 when no row comes back, which a count can never be, so an empty result is not
    // mistaken for a count of 0.
    static double scalar(const QString& sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
        d.first();
        return d.isEmpty() ? -1 : d.field(0).asFloat();
    }

    // The form filtered on this test's customer, over the documents' date.
    void narrow(TF_S_XS_TH& form)
    {
        // The documents are all dated 2026-12-16, so the range takes them in whatever dates the
        // form opens with.
        form.DateTimePicker1->setDate(QDate(2026, 12, 1));
        form.DateTimePicker2->setDate(QDate(2026, 12, 31));
        form.AdvEditBtn2->setText(customerName);
    }

    // Reads the total from the grid's footer instead of adding up the data set, so the column's
    // footer setting is tested as well.
    static double footer(DataGrid* g, const char* field)
    {
        return g->footerValue(g->columnOf(QString::fromLatin1(field))).toDouble();
    }

    QString customerId;
    QString customerName;
};

TEST_F(SalesQueryForm, PagesListTheCustomersSalesAndReturns)
{
    // 10 memory sticks for 1000 (cost 260.5 each), 2 of them back for 200.
    DataSet lines;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00002", 10, 100);
    const QString sale = post(false, lines, 1000, 600);
    DataSet back;
    createLines(back, PacketLayout::Lines);
    addLine(back, "00002", 2, 100);
    // The return is posted with positive figures, 2 pieces and 200, and is paid back in full, so
    // it adds nothing to the open amount.
    const QString ret = post(true, back, 200, 200, sale);

    TF_S_XS_TH form;
    EXPECT_TRUE(form.CDS_XSTHD.isEmpty());   // no query on opening
    EXPECT_EQ(form.DateTimePicker1->date().day(), 1);
    narrow(form);
    form.query();
    ASSERT_EQ(form.CDS_XSTHD.recordCount(), 2);
    // Returns count against sales in the totals: 1000 - 200 = 800 due, and (1000 - 600) - (200 -
    // 200) = 400 still owed.
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh1, "YS_je"), 800);
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh1, "qk"), 400);
    // Eight pieces stay sold at a cost of 260.5 each, so the profit is 800 - 2084 = -1284; the
    // footer has to carry a negative figure.
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh1, "lr"), 800 - 8 * 260.5);
    // The lines of a return as positive figures, of a sale as stored.
    ASSERT_TRUE(form.CDS_XSTHD.locate("id", ret));
    // loadLines() works on the current row, so the document is located first, and a failed locate
    // ends the test.
    form.loadLines();
    EXPECT_EQ(form.Label_djh->text(), ret);
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh2, "sl"), 2);
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh2, "zje"), 200);
    ASSERT_TRUE(form.CDS_XSTHD.locate("id", sale));
    form.loadLines();
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh2, "sl"), 10);

    // Page 2: the goods net of returns; page 3: both rows, newest first.
    form.RzPageControl1->setCurrentIndex(1);
    EXPECT_TRUE(form.AdvEditBtn1->isEnabled());
    EXPECT_FALSE(form.Button_Fjz->isEnabled());
    form.query();
    // 10 sold less 2 returned is 8 pieces, and 1000 less 200 is 800.
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh3, "xssl"), 8);
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh3, "xsje"), 800);
    form.showGoodsLines();
    EXPECT_EQ(form.RzPageControl1->currentIndex(), 2);
    ASSERT_EQ(form.CDS_XTLS.recordCount(), 2);
    // Both documents carry the same date, so the date alone cannot put the return on top; it was
    // posted after the sale.
    form.CDS_XTLS.first();
    EXPECT_EQ(form.CDS_XTLS.value("id").toString(), ret);

    // Page 4: 10, 1000, 2, 200, 8, 800.
    form.AdvEdit1->clear();
    form.RzPageControl1->setCurrentIndex(3);
    form.query();
    // Both documents hold only goods 00002, so the page has a single row for its kind.
    ASSERT_EQ(form.ClientDataSet1.recordCount(), 1);
    form.ClientDataSet1.first();
    EXPECT_EQ(form.ClientDataSet1.value("splx").toString(), "内存");
    QStringList figures;
    for (const char* f : {"xssl", "xsje", "thsl", "thje", "zsl", "zje"})
        figures << QString::number(form.ClientDataSet1.value(QString::fromLatin1(f)).toDouble());
    // Sold and returned figures stand apart here, and the last pair is their difference: 10 - 2
    // and 1000 - 200. Joined into one string, a mismatch shows all six at once.
    EXPECT_EQ(figures.join(','), "10,1000,2,200,8,800");

    // An inverted range lists nothing, and says nothing.
    form.RzPageControl1->setCurrentIndex(0);
    form.DateTimePicker1->setDate(QDate(2026, 12, 31));
    form.DateTimePicker2->setDate(QDate(2026, 12, 1));
    form.query();
    // This page listed two rows earlier in the test, so none of them may linger.
    EXPECT_TRUE(form.CDS_XSTHD.isEmpty());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('\n').toStdString();
}

TEST_F(SalesQueryForm, WarehousesAndTheCostRightDecideWhatIsShown)
{
    DataSet lines;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 1, 1299);
    post(false, lines, 1299, 1299);
    struct Case {
        const char* name;
        QStringList warehouses;
        int index;
        int rows;
    };
    // The sale lies in 主仓库, the warehouse post() writes. Index 0 is 所有仓库, which still means only
    // the operator's own list, and an empty list shows nothing instead of everything. Index 1 is
    // the first warehouse of the list.
    const Case cases[] = {
        {"所有仓库: the operator's", {"主仓库", "门市仓库"}, 0, 1},
        {"所有仓库 without 主仓库", {"门市仓库"}, 0, 0},
        {"an operator without warehouses", {}, 0, 0},
        {"the warehouse chosen", {"主仓库"}, 1, 1},
    };
    for (const Case& c : cases) {
        // The list is set before the form is built, so each case gets a fresh form that starts
        // from its own warehouses.
        pub().Ware_Name = c.warehouses;
        TF_S_XS_TH form;
        narrow(form);
        form.AdvComboBox_ck->setCurrentIndex(c.index);
        form.query();
        EXPECT_EQ(form.CDS_XSTHD.recordCount(), c.rows) << c.name;
    }
    Get_Ware();
    // Without sales right 38: no cost or profit column on pages 1-3.
    pub().Qx[std::size_t(Module::Sale)] = QString(37, '1') + '0';
    // Rights count from 1 and the string from 0: after 37 ones, the zero at index 37 is right 38.
    // It is withdrawn before this form is built and shown.
    TF_S_XS_TH hidden;
    hidden.show();
    for (auto [g, field] : {std::pair{hidden.DBGridEh1, "XS_CB"},
                            {hidden.DBGridEh1, "lr"},
                            {hidden.DBGridEh3, "xscb"},
                            {hidden.DBGridEh3, "lr"},
                            {hidden.DBGridEh4, "cb"},
                            {hidden.DBGridEh4, "lr"}})
        EXPECT_FALSE(g->isColumnVisible(g->columnOf(QString::fromLatin1(field)))) << field;
    // The sales amount stays, so the right hides single columns and not the whole grid.
    EXPECT_TRUE(hidden.DBGridEh1->isColumnVisible(hidden.DBGridEh1->columnOf("YS_je")));
}

TEST_F(SalesQueryForm, PickingTakesOnlyASaleNotReturnedYet)
{
    DataSet lines;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 1, 1299);
    const QString returned = post(false, lines, 1299, 1299);
    // The same line set serves all three posts; this one returns the first sale in full, while the
    // sale posted next stays without a return.
    const QString ret = post(true, lines, 1299, 1299, returned);
    const QString open = post(false, lines, 1299, 1299);

    TF_S_XS_TH form;
    form.setPickingMode();
    EXPECT_FALSE(form.RzPageControl1->isTabVisible(1));
    EXPECT_FALSE(form.Button_Delete->isVisibleTo(&form));
    EXPECT_TRUE(form.Button_Select->isVisibleTo(&form));
    narrow(form);
    form.query();
    struct Case {
        QString number;
        const char* message;
        int result;
    };
    const Case cases[] = {
        {ret, "非销售单不能选中！", QDialog::Rejected},
        {returned, "该销售单已经做过退货，不能重复选择！", QDialog::Rejected},
        {open, "", QDialog::Accepted},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        // A dialog keeps its last result, so it is reset to make each case show what its own
        // pick() did.
        form.setResult(QDialog::Rejected);
        ASSERT_TRUE(form.CDS_XSTHD.locate("id", c.number));
        form.pick();
        EXPECT_EQ(sink.texts().join('\n'), QString::fromUtf8(c.message)) << c.number.toStdString();
        EXPECT_EQ(form.result(), c.result) << c.number.toStdString();
    }
}

TEST_F(SalesQueryForm, ReversalAndDeletionGoThroughTheirDialogs)
{
    DataSet lines;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 1, 1299);
    const QString first = post(false, lines, 1299, 1299);
    const QString second = post(false, lines, 1299, 1299);
    // post() writes only through the two server calls, so the point-of-sale document is put
    // straight into PJ_CK. Its date and customer fit the filter, which makes it the third row.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, Dj_zt, W_Name) values "
                       "(%1, '2026-12-16', %2, %3, 0, 1, '主仓库')")
            .arg(sql::quote("LS" + customerId), sql::quote(customerId), sql::quote(customerName))));
    TF_S_XS_TH form;
    narrow(form);
    form.query();
    ASSERT_EQ(form.CDS_XSTHD.recordCount(), 3);

    // Without sales right 19 nothing is sent.
    pub().Qx[std::size_t(Module::Sale)] = QString(18, '1') + '0' + QString(19, '1');
    ASSERT_TRUE(form.CDS_XSTHD.locate("id", first));
    // No click is queued for a dialog here, so reverse() has to turn back before it opens one. The
    // rights string lacks only right 19; right 38 is still granted.
    form.reverse();
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + sql::quote(first)), 1);
    for (QString& q : pub().Qx) q = QString(65, '1');
    sink.shown.clear();

    // 退出 in the dialog sends nothing; 反结账 reverses and the list is read again.
    QTimer::singleShot(0, [] {
        // reverse() does not return while its dialog is open. The shot is therefore queued before
        // the call and runs in the dialog's own event loop, where the dialog is the active modal
        // widget.
        auto* d = qobject_cast<TF_wx_fjz*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Label_dwmc->text(), "客户名称：");
        d->Button_Exit->click();
    });
    form.reverse();
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + sql::quote(first)), 1);
    QTimer::singleShot(0, [] { qobject_cast<TF_wx_fjz*>(QApplication::activeModalWidget())->Button_Fjz->click(); });
    form.reverse();
    EXPECT_EQ(sink.texts().join('\n'), "反结账单据完成，删除记录可以在临时单据查询中查找！");
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + sql::quote(first)), 0);
    // A reversed document moves from PJ_CK to TempSheet, where it is kept with zt 4.
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + sql::quote(first) + " and zt = 4"), 1);
    EXPECT_EQ(form.CDS_XSTHD.recordCount(), 2);

    // A point-of-sale document is refused here, without a call.
    sink.shown.clear();
    ASSERT_TRUE(form.CDS_XSTHD.locate("id", "LS" + customerId));
    form.deleteDocument();
    EXPECT_EQ(sink.texts().join('\n'), "前台单据不能删除，请在前台端直接退货！");

    // A blank reason keeps the dialog open; a reason deletes.
    sink.shown.clear();
    ASSERT_TRUE(form.CDS_XSTHD.locate("id", second));
    QTimer::singleShot(0, [this] {
        auto* d = qobject_cast<TF_Delete_dj*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->Memo1->setPlainText("   ");
        d->Button_Ok->click();
        // Three spaces count as no reason. Both attempts run in one shot, so the dialog has to
        // survive the first click for the second to reach it.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(sink.texts().join('\n'), "请输入删除原因！");
        d->Memo1->setPlainText("客户不要了");
        d->Button_Ok->click();
    });
    form.deleteDocument();
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + sql::quote(second)), 0);
    DataSet remark;
    ASSERT_TRUE(Select_SQL("select dj_bz from TempSheet where id = " + sql::quote(second), remark));
    remark.first();
    // The reason is kept with the document in TempSheet, behind a fixed prefix.
    EXPECT_EQ(remark.value("dj_bz").toString(), "删除原因：客户不要了");
    // Of the three documents only the point-of-sale one is left, after one reversal and one
    // deletion.
    EXPECT_EQ(form.CDS_XSTHD.recordCount(), 1);
}

}   // namespace
