// The courier list, its editor, the courier data of a document and the waybill query offscreen
// against the real server.
#include "backoffice/documents/TF_Kdxx.h"
#include "backoffice/documents/TF_KdxxAdd.h"
#include "backoffice/documents/TF_PrintKd.h"
#include "backoffice/documents/TF_Xs_Kdcx.h"
#include "backoffice/documents/TF_Xs_Kdxx.h"
#include "backoffice/settings/SystemForms.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/documents/tests/SalesQueryTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace qm;
using namespace qm::documents;
using namespace qm::docs;

namespace {

// Adds two helpers to the sales fixture: shippedSale saves a sale through the server and sets its
// courier data, and courierOf reads that data back as one text, so that a single comparison covers
// courier, fee, cost and waybill.
class CourierForms : public qm::documents::test::SalesFormsTest {
protected:
    // A sale to K0002 with courier data of its own: cost, fee, courier and waybill.
    static QString shippedSale(const char* courier, double cost, double fee, const char* waybill, int djZt = 1)
    {
        // One piece at 50 makes 50, the same as both amounts in the header below.
        DataSet lines;
        createLines(lines, PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", "00003");
        lines.setValue("sl", 1.0);
        lines.setValue("dj", 50.0);
        lines.setValue("dzl", 1.0);
        lines.post();
        DataSet head;
        buildHeader(head, PacketLayout::SaleHeader,
                    {{"ghs_id", "K0002"},
                     {"Ghs_Name", "广州新星网吧"},
                     {"rq", "2026-12-16"},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"fkfs", "现金"},
                     {"yfje", 50.0},
                     {"sfje", 50.0}});
        QString djid;
        PublicState& s = pub();
        EXPECT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
        // The courier columns are written straight to the table, past the forms, so a test can
        // start from any cost and fee, even a negative cost with djZt 2 for a return.
        EXPECT_TRUE(qm::testing::execStraight(
            QStringLiteral("update PJ_CK set Kdmc = %1, XS_CB = %2, Kdje = %3, Kddh = %4, Dj_zt = %5 where id = %6")
                .arg(sql::quote(QString::fromUtf8(courier)), QString::number(cost), QString::number(fee),
                     sql::quote(QString::fromUtf8(waybill)), QString::number(djZt), sql::quote(djid))));
        return djid;
    }

    static QString courierOf(const QString& number)
    {
        // In SQL a null part makes the whole joined text null, so isnull turns a missing waybill
        // into an empty last field. A full result reads 顺丰速运|20.00|500.00|SF001.
        return text("select Kdmc + '|' + cast(Kdje as varchar) + '|' + cast(XS_CB as varchar) + '|' + isnull(Kddh, '') "
                    "from PJ_CK where id = "
                    + sql::quote(number));
    }
};

TEST_F(CourierForms, CouriersBelongToTheBranchThatAddedThem)
{
    TF_KdxxAdd add;
    add.save();
    EXPECT_EQ(sink.texts().join('\n'), "快递名称不能为空，请重新输入！");
    // Rejected is also the result of a dialog that has not been closed, so this shows that the
    // refused save didn't accept it.
    EXPECT_EQ(add.result(), QDialog::Rejected);
    // The blanks around the name must be trimmed on saving, or the query below, which compares the
    // plain name, would not find the row.
    add.AdvEdit_Mc->setText("  韵达快递 ");
    add.AdvEdit_Lxdh->setText("95546");
    add.AdvEdit_Dj->setText("8.5");
    ASSERT_TRUE(add.save());
    EXPECT_EQ(
        text("select Kdxx_Mcjm + '|' + Chain_ID + '|' + cast(Kdxx_Dj as varchar) from Kdxx where Kdxx_Mc = '韵达快递'"),
        "ydkd|01|8.50");

    // Edited by an operator of another branch: the branch that owns it stays.
    pub().Chain_ID = QStringLiteral("02");
    TF_KdxxAdd edit;
    // The tag carries the record's ID and turns the dialog from adding to changing, which the
    // title shows.
    edit.setTag(int(text("select ID from Kdxx where Kdxx_Mc = '韵达快递'").toInt()));
    EXPECT_EQ(edit.windowTitle(), "修改快递信息");
    // A new name brings new initials, ydkd to ydsd, while Chain_ID stays 01 although the session
    // is now at 02.
    edit.AdvEdit_Mc->setText("韵达速递");
    ASSERT_TRUE(edit.save());
    EXPECT_EQ(text("select Chain_ID + '|' + Kdxx_Mcjm from Kdxx where Kdxx_Mc = '韵达速递'"), "01|ydsd");

    // Each branch lists its own.
    struct Case {
        const char* chain;
        const char* names;
    };
    for (const Case c : {Case{"01", "顺丰速运,中通快递,韵达速递"}, Case{"02", "圆通速递"}}) {
        pub().Chain_ID = QString::fromLatin1(c.chain);
        TF_Kdxx list;
        QStringList names;
        for (list.CDS.first(); !list.CDS.eof(); list.CDS.next()) names << list.CDS.value("Kdxx_Mc").toString();
        EXPECT_EQ(names.join(','), QString::fromUtf8(c.names)) << c.chain;
        TF_Xs_Kdxx dialog;
        // The box has one entry more than the list, for no courier: 4 for branch 01 and 2 for
        // branch 02.
        EXPECT_EQ(dialog.AdvComboBox_kd->count(), names.size() + 1) << c.chain;
    }
    // Takes the added courier out under its new name, which leaves the demo list as it was.
    ASSERT_TRUE(Exec_SQL("delete from Kdxx where Kdxx_Mc = '韵达速递'"));
}

// The waybill's design button opens the template in the program's one report designer.
TEST_F(CourierForms, DesignButtonOpensTheWaybillTemplateInTheDesigner)
{
    QString designed;
    TF_Report::setDesigner([&designed](const QString& path, QWidget*) { designed = path; });
    TF_KdxxAdd add;
    add.Button_Design->click();
    EXPECT_EQ(sink.texts().join('\n'), "请先选择单据样式！");
    EXPECT_TRUE(designed.isEmpty());
    // The blanks around the path are there to show that the designer gets it trimmed.
    add.AdvEdit_Path->setText(" /tmp/kd.qmr ");
    add.Button_Design->click();
    EXPECT_EQ(designed, "/tmp/kd.qmr");
    TF_Report::setDesigner({});
}

// The rule under test is new cost = old cost - old fee + new fee. From 500 with a fee of 20, a fee
// of 35 gives 515, the default of 10 gives 490 and no courier gives 480. A refused fee leaves all
// four values alone.
TEST_F(CourierForms, TheCostAlwaysHoldsTheCurrentFee)
{
    const QString sale = shippedSale("顺丰速运", 500, 20, "SF001");
    DataSet row;
    ASSERT_TRUE(Select_SQL("select * from PJ_CK where id = " + sql::quote(sale), row));
    row.first();
    struct Case {
        const char* name;
        const char* courier;   // "" 不用快递
        const char* fee;       // nullptr: the courier's default
        const char* expected;
        bool saved;
    };
    const Case cases[] = {
        {"another courier at 35", "中通快递", "35", "中通快递|35.00|515.00|SF001", true},
        {"its default fee", "中通快递", nullptr, "中通快递|10.00|490.00|SF001", true},
        {"no courier", "", nullptr, "|0.00|480.00|", true},
        {"a fee that is no number", "中通快递", "abc", "顺丰速运|20.00|500.00|SF001", false},
    };
    for (const Case& c : cases) {
        // Each case starts again from cost 500 and fee 20, the values row was read with; otherwise
        // the results would build on one another.
        ASSERT_TRUE(qm::testing::execStraight(
            "update PJ_CK set Kdmc = '顺丰速运', Kdje = 20, XS_CB = 500, Kddh = 'SF001' where id = "
            + sql::quote(sale)));
        sink.shown.clear();
        bool saved = false;
        // editDocumentCourier blocks in its modal dialog, so the input is queued beforehand and
        // runs inside the dialog's event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TF_Xs_Kdxx*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->AdvComboBox_kd->currentText(), "顺丰速运");
            EXPECT_EQ(d->AdvEdit_Kdje->text(), "20.00");
            EXPECT_EQ(d->AdvEdit_Lxdh->text(), "95338");
            // Index 0 is the entry for no courier; the others are found by name.
            d->AdvComboBox_kd->setCurrentIndex(*c.courier ? d->AdvComboBox_kd->findText(QString::fromUtf8(c.courier))
                                                          : 0);
            // With nullptr the edit is left alone, so the fee that choosing the courier filled in
            // is the one saved.
            if (c.fee) d->AdvEdit_Kdje->setText(QString::fromLatin1(c.fee));
            saved = d->save();
            // A refused save leaves the dialog open; without reject() its event loop would not end
            // and the test would hang.
            if (!saved) d->reject();
        });
        EXPECT_EQ(editDocumentCourier(nullptr, row), c.saved) << c.name;
        EXPECT_EQ(saved, c.saved) << c.name;
        EXPECT_EQ(courierOf(sale), QString::fromUtf8(c.expected)) << c.name;
    }
    // The messages are cleared before each case, so this one comes from the last case alone.
    EXPECT_EQ(sink.texts().join('\n'), "快递费用必须是数字，请重新输入！");

    // A courier no longer in the list stays chosen, so saving keeps it.
    ASSERT_TRUE(qm::testing::execStraight(
        "update PJ_CK set Kdmc = '已停用快递', Kdje = 20, XS_CB = 500, Kddh = 'X1' where id = " + sql::quote(sale)));
    // Read again because row still holds the earlier courier. The cost then goes from 500 - 20 +
    // 25 to 505.
    ASSERT_TRUE(Select_SQL("select * from PJ_CK where id = " + sql::quote(sale), row));
    row.first();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TF_Xs_Kdxx*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->AdvComboBox_kd->currentText(), "已停用快递");
        d->AdvEdit_Kdje->setText("25");
        d->save();
    });
    EXPECT_TRUE(editDocumentCourier(nullptr, row));
    EXPECT_EQ(courierOf(sale), "已停用快递|25.00|505.00|X1");
}

// Two documents have a courier and one has none; the cases search by nothing, by initials, by part
// of a phone number and by part of a name. The document without a courier must stay out even when
// nothing is entered.
TEST_F(CourierForms, WaybillQueryFindsShippedDocumentsOfEveryBranch)
{
    const QString shipped = shippedSale("圆通速递", 50, 12, "YT9");
    const QString returned = shippedSale("中通快递", -50, 10, "ZT7", 2);
    const QString plain = shippedSale("", 50, 0, "");
    TF_Xs_Kdcx form;
    // A new form starts at today's date and with an empty set: it doesn't query by itself. The
    // range is then moved to the day shippedSale writes into the header.
    EXPECT_EQ(form.DateTimePicker1->date(), QDate::currentDate());
    EXPECT_TRUE(form.CDS_XSTHD.isEmpty());
    form.DateTimePicker1->setDate(QDate(2026, 12, 16));
    form.DateTimePicker2->setDate(QDate(2026, 12, 16));
    struct Case {
        const char* courier;
        QStringList listed;
        QStringList absent;
    };
    const Case cases[] = {
        {"", {shipped, returned}, {plain}},
        {"YTSD", {shipped}, {returned}},   // pinyin initials of another branch's courier
        {"9555", {shipped}, {returned}},   // part of its phone
        {"中通", {returned}, {shipped}},
    };
    for (const Case& c : cases) {
        // The box takes free text, so the entry needn't be one of its items.
        form.AdvComboBox_kd->setEditText(QString::fromUtf8(c.courier));
        form.query();
        QStringList ids;
        for (form.CDS_XSTHD.first(); !form.CDS_XSTHD.eof(); form.CDS_XSTHD.next())
            ids << form.CDS_XSTHD.value("id").toString();
        // Only the ids named in the case are looked for, so other documents of that day don't
        // disturb the result.
        for (const QString& id : c.listed) EXPECT_TRUE(ids.contains(id)) << c.courier << " " << id.toStdString();
        for (const QString& id : c.absent) EXPECT_FALSE(ids.contains(id)) << c.courier << " " << id.toStdString();
    }
}

// Edits a sender field and a receiver field, saves, and checks that only the sender reaches the
// ini file and the next waybill, while the edited receiver still goes onto the paper.
TEST_F(CourierForms, WaybillKeepsTheSenderAndNeverTheReceiver)
{
    const QString sale = shippedSale("顺丰速运", 50, 18, "SF8");
    std::vector<QString> printed;
    // Replaces the output with one that notes the receiver of each report, so nothing goes to a
    // printer. The call returns the previous handler, which is put back further down because this
    // one refers to the local printed.
    const auto before = print::setDocumentOutput(
        [&](report::Report& r, bool) { printed.push_back(r.variable("收件人")); });
    {
        TF_PrintKd dialog;
        dialog.setDocument(sale, "2026-12-16", "顺丰速运", "K0002");
        // The receiver's company and contact are filled in from customer K0002 by setDocument,
        // before anything is typed.
        EXPECT_EQ(dialog.AdvEdit_S_Dwqc->text(), "广州新星网吧");
        EXPECT_EQ(dialog.AdvEdit_S_Sjr->text(), "陈先生");
        dialog.AdvEdit_F_Jjr->setText("王店长");
        dialog.AdvEdit_S_Sjr->setText("陈太太");
        dialog.saveSender();
        EXPECT_EQ(sink.texts().join('\n'), "保存成功！");
        // 顺丰速运 has no template: told, nothing printed.
        sink.shown.clear();
        dialog.findTemplate();
        EXPECT_FALSE(dialog.print());
        EXPECT_TRUE(sink.texts().join('\n').startsWith("快递单没有打印：")) << sink.texts().join('\n').toStdString();
        // With the shipped template it prints, with the receiver as edited.
        QTemporaryDir folder;
        const QString path = folder.filePath("sf.qmr");
        QString error;
        // A template without content is enough here, since the test reads a report variable and
        // not the printed page.
        ASSERT_TRUE(report::Template().save(path, &error)) << error.toStdString();
        dialog.ReportPath = path;
        EXPECT_TRUE(dialog.print());
    }
    // Exactly one entry shows that the attempt without a template didn't reach the output.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "陈太太");
    print::setDocumentOutput(before);
    const IniFile ini = IniFile::sysSetup();
    EXPECT_EQ(ini.readString("F_PrintKd", "AdvEdit_F_Jjr"), "王店长");
    // An empty answer means that no receiver was stored, although 陈太太 stood in the edit when
    // saveSender ran.
    EXPECT_EQ(ini.readString("F_PrintKd", "AdvEdit_S_Sjr"), "");
    // The next waybill, of any courier and customer, starts with the sender; a member has no receiver.
    TF_PrintKd next;
    // Another courier and a member number instead of a customer: the sender comes from the ini
    // file, and the receiver stays empty.
    next.setDocument(sale, "2026-12-16", "中通快递", "M0001");
    EXPECT_EQ(next.AdvEdit_F_Jjr->text(), "王店长");
    EXPECT_EQ(next.AdvEdit_S_Sjr->text(), "");
}

}   // namespace
