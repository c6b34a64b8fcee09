// The sales return form offscreen against the real server: a return started from a picked
// sale posts with its link, the serial box prices by the customer's level, the owing check,
// the server's refusal keeps the form, and the printed balance after a return.
#include "backoffice/documents/SalesQuery.h"
#include "backoffice/documents/TF_S_XSTH.h"
#include "backoffice/documents/TF_S_XS_TH.h"
#include "core/docs/DocumentPackets.h"
#include "core/docs/ui/TF_Hint.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/documents/tests/SalesQueryTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace qm;
using namespace qm::documents;
using namespace qm::docs;

namespace {

class SalesReturnForm : public qm::documents::test::SalesFormsTest {
protected:
    static QString sell(const char* customer, const char* goods, double quantity, double price, const char* serial = "")
    {
        DataSet lines;
        createLines(lines, PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", goods);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.setValue("ch", serial);
        lines.post();
        DataSet head;
        buildHeader(head, PacketLayout::SaleHeader,
                    {{"ghs_id", customer}, {"Ghs_Name", "客户"}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"}, {"ygmc", "张伟"},
                     {"fkfs", "现金"}, {"yfje", price * quantity}, {"sfje", price * quantity}});
        QString djid;
        PublicState& s = pub();
        EXPECT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())), 0) << s.Result_Str.toStdString();
        return djid;
    }

    // Posts through the save prompt's 直接保存.
    static DocumentForm::Outcome post(TF_S_XSTH& form)
    {
        QTimer::singleShot(0, [] {
            auto* hint = qobject_cast<TF_Hint*>(QApplication::activeModalWidget());
            ASSERT_TRUE(hint);
            hint->RadioButton2->setChecked(true);
            QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
            QApplication::sendEvent(hint, &f5);
        });
        return form.save();
    }
};

TEST_F(SalesReturnForm, AReturnFromAPickedSalePostsWithItsLink)
{
    const QString sale = sell("K0003", "00001", 2, 1299);
    TF_S_XSTH form;
    form.setDocked(true);
    QTimer::singleShot(0, [&] {
        auto* query = qobject_cast<TF_S_XS_TH*>(QApplication::activeModalWidget());
        ASSERT_TRUE(query);
        EXPECT_TRUE(query->CDS_XSTHD.isEmpty());     // nothing listed before the operator asks
        query->AdvEdit1->setText(sale);
        query->DateTimePicker1->setDate(QDate(2026, 12, 16));
        query->DateTimePicker2->setDate(QDate(2026, 12, 16));
        query->query();
        query->pick();
    });
    form.openSale();
    EXPECT_EQ(form.TH_ID, sale);
    EXPECT_EQ(form.KhID, "K0003");
    EXPECT_EQ(form.lines().recordCount(), 1);
    EXPECT_EQ(form.AdvComboBox_ck->currentText(), "主仓库");
    EXPECT_EQ(form.AdvEdit_yfje->text(), "2598.00");
    EXPECT_EQ(form.AdvEdit_sfje->text(), "2598.00");

    // Refunding more than is due: refused before anything is sent.
    form.AdvEdit_sfje->setText("2600");
    emit form.AdvEdit_sfje->textEdited("2600");
    EXPECT_EQ(form.save(), DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().join('\n'), "欠款金额不能为负数，请调整后再保存！");
    form.AdvEdit_sfje->setText("2000");
    emit form.AdvEdit_sfje->textEdited("2000");
    EXPECT_EQ(form.AdvEdit_qkje->text(), "598.00");

    form.printAfterSave()->setChecked(false);
    ASSERT_EQ(post(form), DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(text("select th_zt from PJ_CK where id = " + sql::quote(sale)), "1");
    EXPECT_EQ(text("select TH_ID + '|' + cast(YS_je as varchar) + '|' + cast(SS_je as varchar) from PJ_CK where TH_ID = "
                   + sql::quote(sale)),
              sale + "|-2598.00|-2000.00");
    EXPECT_TRUE(form.lines().isEmpty());
    EXPECT_TRUE(form.TH_ID.isEmpty());

    // The same sale again: the server refuses, the form keeps its lines.
    DataSet again;
    ASSERT_TRUE(Select_SQL("select id, C_id, Date_Time, W_Name, Personnel_Name, Settlement, bz from PJ_CK where id = " + sql::quote(sale), again));
    again.first();
    form.loadSale(again);
    sink.shown.clear();
    EXPECT_EQ(post(form), DocumentForm::Outcome::Refused);
    EXPECT_EQ(sink.texts().join('\n'), "服务器返回提示：销售单 " + sale + " 已经做过退货，不能重复退货！");
    EXPECT_EQ(form.lines().recordCount(), 1);
}

TEST_F(SalesReturnForm, SerialBoxPricesByTheCustomersLevel)
{
    // K0003 buys at trade price 2 (5990 for the notebook).
    sell("K0003", "00005", 1, 6000, "SN1002");
    TF_S_XSTH form;
    form.setDocked(true);
    form.SelectKH("K0003");
    form.serialBox()->setText("NOPE");
    form.AdvComboBox_ck->setCurrentIndex(0);
    {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form.serialBox(), &enter);
    }
    EXPECT_EQ(sink.texts().join('\n'), "序列号不存在，请重新输入！");
    form.serialBox()->setText("SN1002");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.serialBox(), &enter);
    ASSERT_EQ(form.lines().recordCount(), 1);
    EXPECT_EQ(form.lines().value("dj").toDouble(), 5990);
    EXPECT_EQ(form.lines().value("bz").toString(), " ");

    // On credit: the whole refund is owed to the customer.
    form.AdvComboBox_fkfs->setCurrentIndex(form.AdvComboBox_fkfs->findText("挂账"));
    EXPECT_EQ(form.AdvEdit_sfje->text(), "0.00");
    EXPECT_EQ(form.AdvEdit_qkje->text(), "5990.00");
}

// The refund still owed lowers what the customer owes on the printed return.
TEST(SalesReturnBalance, RefundOwedLowersTheCustomersDebt)
{
    struct Case {
        double balance, owed;
        const char* text;
    };
    for (const Case c : {Case{10000, 5990, "客户欠款：4010.00"}, Case{100, 300, "客户预付：200.00"}, Case{-50, 0, "客户预付：50.00"}})
        EXPECT_EQ(balanceAfterReturn(Currency::fromDouble(c.balance), Currency::fromDouble(c.owed)), QString::fromUtf8(c.text))
            << c.balance;
}

} // namespace

namespace {

// A return kept by a temporary save comes back whole, whichever way the temporary list hands it
// over: its customer, warehouse and lines, and the number the later post closes.
TEST_F(SalesReturnForm, ATemporaryReturnFromTheListFillsTheForm)
{
    ASSERT_TRUE(Exec_SQL(QStringLiteral(
        "insert into TempSheet (id, zt, Provide_id, Provide_Name, W_Name, Personnel_Name, Settlement, P_ID, sl, dj, dzl, "
        "Date_Time, SaveZT, dj_bz, ch) values ('ZT-TH-1', 5, 'K0003', '客户', '主仓库', '张伟', '现金', '00001', 2, 1299, 1, "
        "'2026-12-16 10:00:00', 0, '退回两台', '')")));
    DataSet row;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select id from TempSheet where id = 'ZT-TH-1'"), row));
    TF_S_XSTH form;
    form.setDocked(true);
    form.loadTemporary(&row);
    EXPECT_EQ(form.Temp_ID, QStringLiteral("ZT-TH-1"));
    EXPECT_EQ(form.KhID, QStringLiteral("K0003"));
    EXPECT_EQ(form.lines().recordCount(), 1);
    EXPECT_EQ(form.AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));

    TF_S_XSTH untouched;
    untouched.setDocked(true);
    DataSet none;
    untouched.loadTemporary(&none);
    EXPECT_TRUE(untouched.Temp_ID.isEmpty());
}

} // namespace
