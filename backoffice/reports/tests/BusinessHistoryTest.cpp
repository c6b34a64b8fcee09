// The business history offscreen against the real server over documents posted by the
// engine: one row a document and kind with the head's or the lines' amounts, a transfer's two
// rows and one preview, splits and bundles without preview, the partner name matched whole
// (a supplier and a customer of one name both), number or invoice matched and the remark not,
// the boxes waiting for 查询, and an operator without warehouses.
#include "backoffice/reports/BusinessHistoryForm.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/forms/DataGrid.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

// Posts documents to the test server and reads the history form back as plain strings. Receipts
// and sales come from the base class; the helpers here add transfers, losses, splits and bundles.
class History : public ReportServerTest {
protected:
    void SetUp() override
    {
        ReportServerTest::SetUp();
        // The previews print through templates, so these have to be in place before a test opens
        // one.
        copyShippedTemplates();
    }
    // A stock document of one line through the engine: a transfer to 分仓库 or a loss.
    QString stockDocument(bool transfer, const QString& goods, double quantity, double price) const
    {
        DataSet lines, head;
        docs::createLines(lines, docs::PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", goods);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.post();
        QHash<QString, Value> v{{"rq", fmt::date(day)}, {"ckmc", "主仓库"}, {"ygmc", "张伟"}, {"bz", "历程"}};
        // The second warehouse is the transfer's target; a loss has none and uses the return
        // header's layout.
        if (transfer) v.insert("ckmc1", "分仓库");
        docs::buildHeader(head, transfer ? docs::PacketLayout::TransferHeader : docs::PacketLayout::ReturnHeader, v);
        PublicState& s = pub();
        QString djid;
        const rpc::Variant lp = rpc::Variant::packet(lines.data()), hp = rpc::Variant::packet(head.data());
        const int r = transfer ? s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, lp, hp)
                               : s._Server->Save_KcBs(s.Client_Database, s.Result_Str, djid, lp, hp);
        // A refused document is reported with the server's message, but the test runs on with
        // whatever number came back.
        EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
        return djid;
    }
    // The two ledger rows of a split (11, 12) or a bundle (14, 13) as the engine writes them.
    QString assembly(bool split, const QString& goods) const
    {
        // Shared by splits and bundles and kept across tests, so no two ids are the same: a first
        // split is CFH1, a bundle after it KBH2.
        static int n = 0;
        const QString id = QStringLiteral("%1H%2").arg(split ? "CF" : "KB").arg(++n);
        // The outgoing row gets quantity -2 and the incoming one 2, both at price 5, so the form
        // is expected to show 10 on either row.
        const int out = split ? 11 : 14, in = split ? 12 : 13;
        for (const int zt : {out, in})
            server().execStraight(
                QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, "
                               "Date_Time, U_Name, Personnel_Name, T_SL, Chain_id) values ('%1', %2, '%3', "
                               "'%4', 5, %5, 1, 5, '主仓库', '%6 10:00:00', 'admin', '张伟', 0, '01')")
                    .arg(id)
                    .arg(zt)
                    .arg(split ? "拆分" : "捆绑", goods)
                    .arg(zt == out ? -2 : 2)
                    .arg(fmt::date(day)));
        return id;
    }
    // Runs the query and turns each row into "id|kind|warehouse|ys|ss|qkje", for example
    // "X|4|主仓库|20|20|0" for a sale X. Rows are read by index, so the cursor is not needed, and the
    // result is sorted so that comparisons do not depend on the form's order.
    static QStringList rows(TFzhcx& form)
    {
        form.query();
        DataSet& s = form.summary(0);
        QStringList out;
        for (int r = 0; r < s.recordCount(); ++r) {
            const auto v = [&](const char* f) { return s.valueAt(r, s.fieldIndex(QString::fromLatin1(f))); };
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(v("id").toString())
                       .arg(v("zt").toInt())
                       .arg(v("W_Name").toString())
                       .arg(v("ys").toDouble())
                       .arg(v("ss").toDouble())
                       .arg(v("qkje").toDouble());
        }
        out.sort();
        return out;
    }
};

// Posts one document of each sort for the same goods, compares the rows they produce, then filters
// by kind and opens previews with the print functions replaced by counters.
TEST_F(History, OneRowADocumentAndKindWithTheKindBoxOnTheUnionAndThePreviewsByKind)
{
    // Both inserts add their row only if it is absent, so the test can run on a database that
    // already has the second warehouse.
    server().execStraight("insert into WareBasic (W_Name, W_Bz) select '分仓库', '' where not exists "
                          "(select 1 from WareBasic where W_Name = '分仓库')");
    server().execStraight("insert into U_Ware (u_name, w_name) select 'admin', '分仓库' where not exists "
                          "(select 1 from U_Ware where u_name = 'admin' and w_name = '分仓库')");
    // Reloads the operator's warehouses after the inserts; otherwise the transfer's row in 分仓库
    // would not show.
    Get_Ware();
    const Partner s = supplier("历程供货商"), c = customer("历程客户");
    const QString g = goods("历程货");
    const QString receipt = post(Doc::Receipt, s, {{g, 10, 6}});
    const QString sale = post(Doc::Sale, c, {{g, 2, 10}});
    const QString transfer = stockDocument(true, g, 3, 6);
    const QString loss = stockDocument(false, g, 1, 6);
    const QString split = assembly(true, g), bundle = assembly(false, g);

    TFzhcx form;
    narrow(form);
    form.AdvEdit_cx->setText("");
    QStringList all = rows(form);
    // Keeps the rows whose id is exactly one of the six posted here. The bar after the group stops
    // an id from matching a longer one that begins with it.
    all = all.filter(
        QRegularExpression("^(" + QStringList{receipt, sale, transfer, loss, split, bundle}.join('|') + ")\\|"));
    // The amounts follow from the lines posted: receipt 10 × 6 = 60, sale 2 × 10 = 20, loss 1 × 6
    // = 6, and the transfer 3 × 6 = 18 on both its rows. The outgoing rows of split and bundle
    // show 10, not -10.
    QStringList expected({bundle + "|13|主仓库|10|10|0", bundle + "|14|主仓库|10|10|0", split + "|11|主仓库|10|10|0",
                          split + "|12|主仓库|10|10|0", sale + "|4|主仓库|20|20|0", receipt + "|2|主仓库|60|60|0",
                          transfer + "|7|主仓库|18|18|0", transfer + "|8|分仓库|18|18|0", loss + "|9|主仓库|6|6|0"});
    expected.sort();
    EXPECT_EQ(all.join('\n').toStdString(), expected.join('\n').toStdString());

    // The kind box waits for 查询 and filters the union: a transfer's two rows.
    const int before = form.summary(0).recordCount();
    form.AdvComboBox_djzt->setCurrentIndex(5);   // 调拔单
    // The count is still the old one, because changing the box alone must not query.
    EXPECT_EQ(form.summary(0).recordCount(), before);
    EXPECT_EQ(rows(form).filter(transfer).size(), 2);
    EXPECT_TRUE(rows(form).filter(loss).isEmpty());

    // 查看单据: both transfer rows open the one transfer; a split opens nothing.
    int outputs = 0;
    // The setter returns the function it replaces, which is put back at the end: the replacements
    // refer to local variables and must not outlive the test.
    const auto output = print::setDocumentOutput([&](report::Report&, bool) { ++outputs; });
    QStringList selects;
    // Notes the statement and passes it on to the real query, so the preview still gets its data.
    const auto select = print::setSelectFunction([&](const QString& sql, DataSet& ds) {
        selects << sql;
        return Select_SQL(sql, ds);
    });
    DataSet& list = form.summary(0);
    for (int r = 0; r < list.recordCount(); ++r) {
        // The preview works on the current row, so the cursor is moved to each row in turn; record
        // numbers count from 1.
        list.setRecNo(r + 1);
        if (list.value("id").toString() == transfer) form.previewDocument();
    }
    EXPECT_EQ(outputs, 2);
    EXPECT_FALSE(selects.isEmpty());
    // Each statement the preview ran has to name this transfer, so nothing was loaded for another
    // document.
    for (const QString& sql : selects) EXPECT_TRUE(sql.contains(transfer)) << sql.toStdString();
    form.AdvComboBox_djzt->setCurrentIndex(8);   // 拆分单
    rows(form);
    // Shows that the split's two rows are there, so the missing preview below is not just the
    // result of an empty list.
    ASSERT_EQ(form.summary(0).recordCount(), 2);
    // Cleared because the transfer's previews were counted in the same variables.
    outputs = 0;
    selects.clear();
    form.previewDocument();
    EXPECT_EQ(outputs, 0);
    EXPECT_TRUE(selects.isEmpty());
    print::setSelectFunction(select);
    print::setDocumentOutput(output);
}

TEST_F(History, PartnerNumberAndInvoiceAreMatchedAsTheFormSaysAndTheRemarkIsNot)
{
    const Partner s = supplier("同名单位");
    // Takes the id of a new customer but the supplier's name; the update below gives the stored
    // customer that name too, before the sale is posted under it.
    const Partner c{customer("另一客户").id, s.name};
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("update CustomerBasic set C_Name = %1 where C_ID = %2")
                                              .arg(sql::quote(s.name), sql::quote(c.id))));
    const QString g = goods("匹配货");
    const QString receipt = post(Doc::Receipt, s, {{g, 10, 6}});
    const QString sale = post(Doc::Sale, c, {{g, 1, 10}});
    // The invoice number and the remark are put on the sale alone, so a hit on either can come
    // from no other document of this test.
    server().execStraight(
        QStringLiteral("update StockChange set InvoiceNO = 'FP-778899', bz = '备注里的词' where id = '%1'").arg(sale));

    TFzhcx form;
    narrow(form);
    form.AdvEditBtn_dw->setText(s.name);
    QStringList found = rows(form);
    // The total and the hits on the two ids are both 2, so receipt and sale are found and nothing
    // else.
    EXPECT_EQ(found.size(), 2);
    EXPECT_EQ(found.filter(receipt).size() + found.filter(sale).size(), 2);
    form.AdvEditBtn_dw->setText(s.name.left(3));   // typed, not chosen: no partial names
    EXPECT_TRUE(rows(form).isEmpty());
    // The partner box has to be empty again, or it would go on narrowing the text searches below.
    form.AdvEditBtn_dw->clear();

    struct Case {
        QString text;
        QStringList ids;
    };
    // The receipt's number without its first character and "P-7788" out of "FP-778899" show that a
    // part is enough; the remark's own words must find neither document.
    for (const Case& k : {Case{receipt.mid(1), {receipt}}, Case{"P-7788", {sale}}, Case{"备注里的词", {}}}) {
        SCOPED_TRACE(k.text.toStdString());
        form.AdvEdit_cx->setText(k.text);
        QStringList ids;
        for (const QString& r : rows(form)) ids << r.section('|', 0, 0);
        ids.removeDuplicates();
        // Other documents that happen to contain the text are dropped, so the check concerns the
        // receipt and the sale alone.
        EXPECT_EQ(ids.filter(QRegularExpression("^(" + receipt + "|" + sale + ")$")).join(',').toStdString(),
                  k.ids.join(',').toStdString());
    }
}

TEST_F(History, AnOperatorWithoutWarehousesSeesNothing)
{
    const Partner s = supplier("无仓供货商");
    post(Doc::Receipt, s, {{goods("无仓货"), 1, 6}});
    // Emptied after the receipt is posted, so there is something to hide, and before the form is
    // created.
    pub().Ware_Name.clear();
    TFzhcx form;
    narrow(form);
    EXPECT_TRUE(rows(form).isEmpty());
    // The grid must be set up as usual even when the list is empty.
    EXPECT_EQ(form.grid(0)->frozenColumns(), 2);
}

}   // namespace
}   // namespace qm::reports::test
