// The purchase receipts and returns query offscreen against the real server: what each page
// lists for a supplier of its own, category totals in first-seen order and kept when their
// query fails, picking a receipt, and reversal from any page through the dialog.
#include "backoffice/documents/TF_P_RKTH.h"
#include "backoffice/documents/PurchaseQueryForms.h"
#include "backoffice/documents/TF_wx_fjz.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/DataGrid.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/documents/tests/SalesQueryTestSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace qm;
using namespace qm::documents;
using namespace qm::docs;

namespace {

// Posts purchase receipts and returns through the server's save calls, then drives TF_P_RKTH over
// them and compares its data sets, footers and messages with figures worked out by hand. SetUp
// creates a supplier and two goods, post stores a document for them and returns its number, and
// narrow limits a form to that supplier, which keeps documents of other tests out of the counts.
// The form is filled only by query, and picking, loading lines and reversal act on the row of
// CDS_DJ that the test has located before. Rights, the SQL route and the message sink are shared
// state that the tests change and set again as they go.
class PurchaseQueryForm : public qm::documents::test::SalesFormsTest {
protected:
    void SetUp() override
    {
        SalesFormsTest::SetUp();
        // A supplier and goods of this test alone: a CPU and a whole computer.
        static int n = 0;
        // The counter grows with every test in the process, so the ids and names built from it
        // differ from test to test although the data goes to a shared server.
        ++n;
        supplierId = QStringLiteral("GQ%1").arg(n);
        supplierName = QStringLiteral("进货查询供货商%1").arg(n);
        cpu = QStringLiteral("QCPU%1").arg(n);
        pc = QStringLiteral("QPC%1").arg(n);
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, P_Type, "
                           "Provide_Stop, Provide_Money, mr) values (%1, %2, 'JHCX', '00000002', 0, 0, 0)")
                .arg(sql::quote(supplierId), sql::quote(supplierName))));
        // The two goods get different categories, 00000003 and 00000005, so that the category page
        // has two rows to total and to put in order.
        for (const auto& [id, category] : {std::pair{cpu, "00000003"}, std::pair{pc, "00000005"}})
            ASSERT_TRUE(qm::testing::execStraight(
                QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, Kc_SP, P_StopUse) "
                               "values (%1, %2, '个', '%3', 0, 0)")
                    .arg(sql::quote(id), sql::quote("查询商品" + id), QLatin1String(category))));
    }

    struct Line {
        QString goods;
        double quantity;
        double price;
    };

    // Stores one document and returns the number the server gave it. A return is posted with
    // positive quantities, like a receipt, and names the receipt it belongs to in receipt; for a
    // receipt that argument is ignored. A refused save is recorded as a failure but does not stop
    // the test, because a fatal assertion cannot be used in a function that returns a value.
    QString post(bool isReturn, const std::vector<Line>& list, const QString& receipt = {})
    {
        DataSet lines;
        createLines(lines, PacketLayout::Lines);
        double total = 0;
        for (const Line& l : list) {
            lines.append();
            lines.setValue("P_ID", l.goods);
            lines.setValue("sl", l.quantity);
            lines.setValue("dj", l.price);
            lines.setValue("dzl", 1.0);
            lines.setValue("zje", l.price * l.quantity);
            lines.post();
            total += l.price * l.quantity;
        }
        // The amount due and the amount paid are both the sum of the lines, so nothing is left
        // owing: 3 at 10 gives 30 in both fields.
        QHash<QString, Value> v = {
            {"ghs_id", supplierId}, {"Ghs_Name", supplierName}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"},
            {"ygmc", "张伟"},       {"fkfs", "现金"},           {"yfje", total},      {"sfje", total}};
        if (isReturn) v.insert("TH_ID", receipt);
        DataSet head;
        buildHeader(head, isReturn ? PacketLayout::ReturnHeader : PacketLayout::DocumentHeader, v);
        QString djid;
        PublicState& s = pub();
        const int r = isReturn
            ? s._Server->Save_cgth(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data()))
            : s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data()));
        EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
        return djid;
    }

    // The fixed month contains 2026-12-16, the date post writes, so the result does not depend on
    // the day the tests run.
    void narrow(TF_P_RKTH& form)
    {
        form.DateTimePicker1->setDate(QDate(2026, 12, 1));
        form.DateTimePicker2->setDate(QDate(2026, 12, 31));
        form.AdvEditBtn_ghs->setText(supplierName);
    }

    static double footer(DataGrid* g, const char* field)
    {
        return g->footerValue(g->columnOf(QString::fromLatin1(field))).toDouble();
    }
    // Joins the fields of a row with commas and the rows with semicolons, so one comparison covers
    // values, row count and order; an empty set gives an empty string. It leaves the cursor past
    // the last row, so a caller that needs a current row must locate it again.
    static QString figures(DataSet& d, std::initializer_list<const char*> fields)
    {
        QStringList rows;
        for (d.first(); !d.eof(); d.next()) {
            QStringList f;
            for (const char* name : fields) f << d.value(QString::fromLatin1(name)).toString();
            rows << f.join(',');
        }
        return rows.join(';');
    }

    QString supplierId, supplierName, cpu, pc;
};

TEST_F(PurchaseQueryForm, PagesListTheSuppliersReceiptsAndReturns)
{
    post(false, {{cpu, 3, 10}});
    post(false, {{cpu, 1, 14}});
    const QString machines = post(false, {{pc, 10, 100}});
    // Two of the ten machines go back against their own receipt, which leaves 8 worth 800.
    const QString back = post(true, {{pc, 2, 100}}, machines);

    TF_P_RKTH form;
    EXPECT_EQ(form.windowTitle(), "进退货查询");
    EXPECT_TRUE(form.CDS_DJ.isEmpty());   // no query on opening
    narrow(form);
    form.query();
    ASSERT_EQ(form.CDS_DJ.recordCount(), 4);
    // The footer counts the return as negative: 30 + 14 + 1000 - 200 = 844.
    EXPECT_DOUBLE_EQ(footer(form.DBGridEh1, "YF_je"), 44 + 1000 - 200);
    // A return's lines as positive figures, like a receipt's.
    ASSERT_TRUE(form.CDS_DJ.locate("id", back));
    form.loadLines();
    EXPECT_EQ(form.Label_djh->text(), back);
    EXPECT_EQ(figures(form.CDS_DJ_MX, {"P_ID", "P_Unit", "sl", "zje"}), pc + ",个,2,200");

    // Page 2: 3 at 10 and 1 at 14 are 4 at an average of 11 for 44; the machines net of the return.
    form.RzPageControl1->setCurrentIndex(1);
    EXPECT_TRUE(form.AdvEditBtn_splx->isEnabled());
    EXPECT_TRUE(form.Button_Fjz->isEnabled());
    EXPECT_TRUE(form.Button_Delete->isEnabled());
    form.query();
    ASSERT_TRUE(form.CDS_HZ.locate("P_ID", cpu));
    // The filter keeps just the CPU row, so the check does not depend on the order in which this
    // page lists the goods.
    EXPECT_EQ(figures(form.CDS_HZ, {"P_ID", "rksl", "rkje", "zje"}).split(';').filter(cpu).join(';'), cpu + ",4,11,44");
    ASSERT_TRUE(form.CDS_HZ.locate("P_ID", pc));
    EXPECT_DOUBLE_EQ(form.CDS_HZ.value("rksl").toDouble(), 8);

    // Page 4 in the order the categories first come; the machines 10, 1000, 2, 200, 8, 800.
    form.RzPageControl1->setCurrentIndex(3);
    form.query();
    const QString totals = "CPU,4,44,0,0,4,44;整机,10,1000,2,200,8,800";
    EXPECT_EQ(figures(form.CDS_FL, {"splx", "jhsl", "jhje", "thsl", "thje", "zsl", "zje"}), totals);

    // The grouped query failing leaves the totals as they were.
    setSqlRoute({[](const QString& sql, DataSet&) -> std::optional<bool> {
                     if (sql.contains("as splx")) return false;
                     return std::nullopt;
                 },
                 {}});
    // This receipt would raise the CPU totals to 9 pieces and 94 if the query worked, so unchanged
    // figures prove that the old ones were kept and not just read again.
    post(false, {{cpu, 5, 10}});
    form.query();
    setSqlRoute({});
    EXPECT_EQ(figures(form.CDS_FL, {"splx", "jhsl", "jhje", "thsl", "thje", "zsl", "zje"}), totals);
}

TEST_F(PurchaseQueryForm, PickingTakesOnlyAReceiptNotReturnedYet)
{
    const QString returned = post(false, {{pc, 2, 100}});
    // Only one of the two machines is returned; a partial return is already enough to make the
    // receipt unpickable.
    const QString ret = post(true, {{pc, 1, 100}}, returned);
    const QString open = post(false, {{cpu, 1, 10}});

    // The purchase return holds the form by class name.
    registerPurchaseQueryForms();
    std::unique_ptr<QWidget> created(createForm(QStringLiteral("TF_P_RKTH")));
    auto* form = qobject_cast<TF_P_RKTH*>(created.get());
    ASSERT_TRUE(form);
    // The mode is set by method name through the meta-object, the way a caller that knows only the
    // class name has to do it; the call yields false if no such invokable method exists.
    ASSERT_TRUE(QMetaObject::invokeMethod(form, "setPickingMode"));
    EXPECT_FALSE(form->RzPageControl1->isTabVisible(1));
    // The form is never shown, so isVisible would be false for every button; isVisibleTo tells
    // whether the button itself was hidden.
    EXPECT_FALSE(form->Button_Delete->isVisibleTo(form));
    EXPECT_TRUE(form->Button_Select->isVisibleTo(form));
    narrow(*form);
    form->query();
    // Three documents exist for the supplier but two rows come back, both with state 1: the return
    // is left out while picking.
    EXPECT_EQ(figures(form->CDS_DJ, {"Dj_zt"}), "1;1");
    struct Case {
        QString number;
        const char* message;
        int result;
    };
    const Case cases[] = {
        {returned, "该入库单已经做过退货，不能重复选择！", QDialog::Rejected},
        {open, "", QDialog::Accepted},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        // The result is put back to Rejected before each pick, so Accepted can only come from the
        // pick just made. An empty message in the table means that nothing may be told.
        form->setResult(QDialog::Rejected);
        ASSERT_TRUE(form->CDS_DJ.locate("id", c.number));
        form->pick();
        EXPECT_EQ(sink.texts().join('\n'), QString::fromUtf8(c.message)) << c.number.toStdString();
        EXPECT_EQ(form->result(), c.result) << c.number.toStdString();
    }
    const DataSet* picked = nullptr;
    ASSERT_TRUE(QMetaObject::invokeMethod(form, "pickedDocument", Q_RETURN_ARG(const qm::DataSet*, picked)));
    // The last case left the cursor on the open receipt, and that is the row handed to the caller.
    EXPECT_EQ(picked->value("id").toString(), open);

    // Opened from the purchase page, the same form lists returns too, and refuses to pick one.
    TF_P_RKTH all;
    narrow(all);
    all.query();
    EXPECT_EQ(all.CDS_DJ.recordCount(), 3);
    sink.shown.clear();
    ASSERT_TRUE(all.CDS_DJ.locate("id", ret));
    all.pick();
    EXPECT_EQ(sink.texts().join('\n'), "非入库单不能选中！");
}

TEST_F(PurchaseQueryForm, ReversalFromAnyPageTakesThePageOneDocument)
{
    const QString first = post(false, {{cpu, 2, 10}});
    TF_P_RKTH form;
    narrow(form);
    form.query();
    ASSERT_TRUE(form.CDS_DJ.locate("id", first));
    // The receipt was located on the first page; switching to the third must not change which
    // document reverse takes.
    form.RzPageControl1->setCurrentIndex(2);

    // Without purchase right 16 nothing is sent.
    pub().Qx[std::size_t(Module::Purchase)] = QString(15, '1') + '0' + QString(10, '1');
    form.reverse();
    EXPECT_EQ(text("select count(*) from PJ_RK where id = " + sql::quote(first)), "1");
    // All rights are granted again, otherwise the second reversal would be refused like the first.
    for (QString& q : pub().Qx) q = QString(65, '1');

    sink.shown.clear();
    // The timer has to be set before reverse, which does not return while its modal dialog is
    // open; the dialog's own event loop then runs the lambda and presses the button.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TF_wx_fjz*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Label_dwmc->text(), "供货商名称：");
        d->Button_Fjz->click();
    });
    form.reverse();
    EXPECT_EQ(sink.texts().join('\n'), "反结账单据完成，删除记录可以在临时单据查询中查找！");
    EXPECT_EQ(text("select count(*) from PJ_RK where id = " + sql::quote(first)), "0");
    // The reversed receipt leaves PJ_RK but stays in TempSheet under the same number with zt 2,
    // which is where the message sends the user to look.
    EXPECT_EQ(text("select zt from TempSheet where id = " + sql::quote(first)), "2");
}

}   // namespace
