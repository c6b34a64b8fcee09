// The intake offscreen against the real server with the demo account set: the editor's serial
// look-up and warranty, the customer and member picks, the checks, the save with its printed
// form, a modification, and the list's delete.
#include "backoffice/repair/IntakeForms.h"
#include "backoffice/repair/tests/RepairTestSupport.h"
#include "core/print/U_Print.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

using namespace qm;
using namespace qm::repair;
using qm::testing::OrderRow;
using qm::testing::scalar;
using qm::testing::unique;

namespace {

// Returns the value as a quoted SQL literal, so the statements in these tests write their %1
// placeholders without quotes of their own.
QString q(const QString& s) { return sql::quote(s); }

// The printed forms of the test, with whether each was previewed.
struct Printed {
    QString number;
    QString customer;
    QString kind;
    bool preview;
};

// Fixture of all the tests here. Printing is diverted into the printed list, so a test can check
// what reached a form and how it was sent without a printer or a preview window.
class Intake : public qm::testing::RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        QFile::link(QStringLiteral(QM_REPORT_DIR), server().clientFolder() + QStringLiteral("/report"));
        // Values that an earlier test stored in this section would otherwise carry over. The print
        // test clicks CheckBox2 and relies on it starting unchecked.
        IniFile::sysSetup().eraseSection(QStringLiteral("F_Wxdj_Add"));
        // The call returns the output that was in force, which TearDown puts back. The report
        // variables are read out at once and kept as strings, so nothing holds on to the report
        // after the call.
        before = print::setDocumentOutput([this](report::Report& r, bool showPrint) {
            printed.push_back({r.variable(QStringLiteral("维修单号")), r.variable(QStringLiteral("客户名称")),
                               r.variable(QStringLiteral("维修状态")), showPrint});
        });
    }
    void TearDown() override
    {
        // The recording output captures this, so it has to be replaced before the fixture is
        // destroyed.
        print::setDocumentOutput(before);
        RepairTest::TearDown();
    }
    // A sale line of a serial of the demo's mouse (12 months) or notebook (24 months).
    QString sell(const QString& number, const QString& partner, const QString& when, const char* goods = "00004")
    {
        const QString serial = unique("SER");
        server().execStraight(
            QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, ys, pz, W_Name,"
                           " DW_ID, Date_Time, U_Name, T_SL) values (%1, 4, '商品销售', %2, 69, 1, 1, 45, %3,"
                           " '灰色', '无线', '主仓库', %4, %5, 'admin', 1)")
                .arg(q(number), q(QString::fromLatin1(goods)), q(serial), q(partner), q(when)));
        return serial;
    }
    // Gives a pick method the row that a selection would hand it. A failed query is reported with
    // EXPECT because ASSERT can't be used in a function that returns a value.
    static PickedRow rowOf(const QString& sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d));
        return PickedRow(d);
    }
    // Sets just the three entries that save insists on: customer, fault and employee. If the name
    // is not in the employee list, findText gives -1, nothing is selected and save refuses the
    // order.
    void fill(TF_Wxdj_Add& e, const QString& customer)
    {
        e.Edit_Khmc->setText(customer);
        e.AdvComboBox_gzsm->setCurrentText(QStringLiteral("不开机"));
        e.AdvComboBox_jbr->setCurrentIndex(e.AdvComboBox_jbr->findText(QStringLiteral("张伟")));
    }

    print::DocumentOutput before;
    std::vector<Printed> printed;
};

TEST_F(Intake, SerialLookupJudgesTheWarrantyOnTheDay)
{
    // The mouse has 12 months, so a sale on 2020-03-15 is covered up to and including 2021-03-15.
    // The two days below sit on either side of that limit.
    const QString serial = sell(unique("CK"), QStringLiteral("K0003"), QStringLiteral("2020-03-15 10:00:00"));
    TF_Wxdj_Add e;
    struct Day {
        const char* today;
        QRadioButton* warranty;
        QRadioButton* kind;
        bool firstKindEnabled;
    };
    // The same editor serves both days, so the second pass also shows that a new look-up replaces
    // the earlier choice of warranty and kind and disables RadioButton4 again.
    for (const Day& d : {Day{"2021-03-15", e.RadioButton1, e.RadioButton4, true},
                         Day{"2021-03-16", e.RadioButton2, e.RadioButton6, false}}) {
        SCOPED_TRACE(d.today);
        // The editor asks this function for the current day, which keeps the result independent of
        // the clock of the machine.
        e.today = [&d] { return QDate::fromString(QString::fromLatin1(d.today), Qt::ISODate); };
        e.AdvComboBox_ch->setCurrentText(serial);
        e.lookUpSerial();
        EXPECT_TRUE(d.warranty->isChecked());
        EXPECT_TRUE(d.kind->isChecked());
        EXPECT_EQ(e.RadioButton4->isEnabled(), d.firstKindEnabled);
        EXPECT_EQ(e.Edit_Spmc->text(), QStringLiteral("罗技 无线鼠标"));
        EXPECT_EQ(e.AdvComboBox_ys->currentText(), QStringLiteral("灰色"));
        EXPECT_EQ(e.Edit_Pz->text(), QStringLiteral("无线"));
        // The picker takes the day of the sale, not the day of the look-up.
        EXPECT_EQ(e.DateTimePicker1->date(), QDate(2020, 3, 15));
    }
    // A serial the shop never sold: 其它, and only the in-store repair is left.
    e.AdvComboBox_ch->setCurrentText(unique("NEVER"));
    e.lookUpSerial();
    EXPECT_TRUE(e.RadioButton3->isChecked());
    EXPECT_TRUE(e.RadioButton6->isChecked());
    EXPECT_FALSE(e.RadioButton4->isEnabled());
    EXPECT_FALSE(e.RadioButton5->isEnabled());
    EXPECT_EQ(e.Edit_Spmc->text(), QStringLiteral("罗技 无线鼠标")) << "the other fields keep their values";
}

TEST_F(Intake, CustomerAndMemberPicksOfferTheirOwnSerials)
{
    const QString customer = unique("K");
    const QString member = unique("M");
    server().execStraight(
        QStringLiteral("insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Linkman, C_Tel,"
                       " C_Address, C_Stop) values (%1, '修机客户', 'XJKH', '00000002', '马先生', '13500006666',"
                       " '环市路 3 号', 0)")
            .arg(q(customer)));
    server().execStraight(
        QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Address, M_Type, M_State)"
                       " values (%1, '修机会员', 'XJHY', '13400007777', '江南大道', '普通会员', 0)")
            .arg(q(member)));
    // Both purchases are dated now, so they are within the warranty by the real clock, which this
    // test leaves in place. RadioButton1 is expected for that reason.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString bought = sell(QStringLiteral("CK") + unique("9"), customer, now);
    const QString atCounter = sell(QStringLiteral("LS") + unique("9"), member, now);
    // The same partner code on the other kind of sale is not its purchase.
    const QString crossed = sell(QStringLiteral("LS") + unique("9"), customer, now);
    const auto serials = [](const TF_Wxdj_Add& e) {
        QStringList s;
        for (int i = 0; i < e.AdvComboBox_ch->count(); ++i) s << e.AdvComboBox_ch->itemText(i);
        return s;
    };

    TF_Wxdj_Add e;
    e.chooseCustomer(rowOf(QStringLiteral("select * from CustomerBasic where C_ID=") + q(customer)));
    EXPECT_EQ(e.Edit_Khmc->text(), QStringLiteral("修机客户"));
    EXPECT_EQ(e.Edit_Lxr->text(), QStringLiteral("马先生"));
    EXPECT_EQ(e.Edit_Lxdh->text(), QStringLiteral("13500006666"));
    EXPECT_EQ(e.Edit_Lxdz->text(), QStringLiteral("环市路 3 号"));
    // Comparing the whole list also proves that the crossed serial is left out, although it was
    // sold under this customer's code.
    EXPECT_EQ(serials(e), QStringList{bought});
    // The first serial is looked up at once.
    EXPECT_EQ(e.Edit_Spmc->text(), QStringLiteral("罗技 无线鼠标"));
    EXPECT_TRUE(e.RadioButton1->isChecked());

    e.chooseMember(rowOf(QStringLiteral("select * from Member where M_ID=") + q(member)));
    EXPECT_EQ(e.Edit_Khmc->text(), QStringLiteral("修机会员"));
    // The member row inserted above has no separate contact, so the member's name fills both the
    // customer and the contact field.
    EXPECT_EQ(e.Edit_Lxr->text(), QStringLiteral("修机会员"));
    EXPECT_EQ(e.Edit_Lxdh->text(), QStringLiteral("13400007777"));
    EXPECT_EQ(e.Edit_Lxdz->text(), QStringLiteral("江南大道"));
    EXPECT_EQ(serials(e), QStringList{atCounter});
    EXPECT_FALSE(serials(e).contains(crossed));

    // A customer without serial purchases clears the unit fields and offers nothing.
    e.chooseCustomer(rowOf(QStringLiteral("select * from CustomerBasic where C_ID='K0001'")));
    EXPECT_EQ(e.AdvComboBox_ch->count(), 0);
    // This differs from looking up an unknown serial, which leaves the goods name of the previous
    // unit standing.
    EXPECT_TRUE(e.Edit_Spmc->text().isEmpty());
    EXPECT_TRUE(e.RadioButton1->isChecked());
}

// One refused save: the entries made and the message expected. The name becomes part of the test
// name, so it must be unique and made of letters and digits.
struct Check {
    const char* name;
    const char* customer;
    const char* fault;
    bool employee;
    const char* message;
};

class IntakeChecks : public Intake, public ::testing::WithParamInterface<Check> {};

TEST_P(IntakeChecks, StopBeforeAnythingIsSent)
{
    const Check& c = GetParam();
    TF_Wxdj_Add e;
    e.Edit_Khmc->setText(QString::fromUtf8(c.customer));
    e.AdvComboBox_gzsm->setCurrentText(QString::fromUtf8(c.fault));
    // Index -1 leaves the box without a selection, which is how a missing employee is produced.
    e.AdvComboBox_jbr->setCurrentIndex(c.employee ? 0 : -1);
    // The count is compared with itself before and after, so orders already in the table do not
    // matter.
    const QString orders = scalar(QStringLiteral("select count(*) from Wxjl"));
    sink.shown.clear();
    EXPECT_FALSE(e.save());
    // Exactly one message means that the checks stop at the first failure. It is an ASSERT because
    // back() on an empty list is undefined.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.back().text, QString::fromUtf8(c.message));
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("系统信息"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Wxjl")), orders);
}

// The cases also fix the order of the checks. The first lacks customer, fault and employee yet
// expects only the customer message; the second lacks fault and employee and expects the fault
// message. Blanks count as empty.
INSTANTIATE_TEST_SUITE_P(Cases, IntakeChecks,
                         ::testing::Values(Check{"CustomerOfBlanks", "   ", "", false, "请选择或输入客户名称！"},
                                           Check{"FaultMissing", "李先生", " ", false, "请选择或输入故障说明！"},
                                           Check{"EmployeeMissing", "李先生", "蓝屏", false, "请选择经办人！"}),
                         [](const ::testing::TestParamInfo<Check>& i) { return std::string(i.param.name); });

TEST_F(Intake, SavedOrderCarriesItsNumberOntoThePrintedForm)
{
    // The order is found again by this name after the save, so it has to be unique.
    const QString customer = unique("打印客户");
    TF_Wxdj_Add e;
    fill(e, customer);
    e.setKind(KindOutOfWarrantyFactory);
    // Before the first save the preview has no number.
    e.preview();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].number.isEmpty());
    EXPECT_TRUE(printed[0].preview);
    EXPECT_EQ(printed[0].kind, QStringLiteral("过保配件返厂(维修站)维修"));

    // A click toggles the box, so this turns it on from the unchecked state that SetUp ensures.
    // With it on, save prints the form itself.
    e.CheckBox2->click();
    ASSERT_TRUE(e.save()) << (sink.shown.empty() ? std::string() : sink.shown.back().text.toStdString());
    const QString number = scalar(QStringLiteral("select Wxjl_ID from Wxjl where Wxjl_Khmc=") + q(customer));
    EXPECT_EQ(e.orderId, number);
    // One entry is from the preview and one from the save.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].number, number);
    EXPECT_EQ(printed[1].customer, customer);
    EXPECT_FALSE(printed[1].preview) << "printed at once, without a dialog";
    // The choices come back with the next editor.
    TF_Wxdj_Add next;
    EXPECT_TRUE(next.CheckBox2->isChecked());
}

TEST_F(Intake, ModificationSetsTheWarrantyBeforeTheKindAndKeepsTheNumber)
{
    const QString id = unique("WXM");
    qm::testing::putOrder(server(), {id, unique("修改客户"), KindOutOfWarrantyFactory, StateRegistered});
    // Out of warranty together with RadioButton5's kind is a pair the look-up would not choose by
    // itself: it picks RadioButton6 for an expired unit. Only restoring the stored kind last gives
    // this result.
    server().execStraight(QStringLiteral("update Wxjl set Wxjl_Bxzt=1, Wxjl_Xsrq='2023-06-01' where Wxjl_ID=") + q(id));
    TF_Wx_Wxdj list;
    list.Page->Edit_Search->setText(id);
    ASSERT_TRUE(list.Page->query());
    ASSERT_EQ(list.Page->CDS.recordCount(), 1);
    // Takes the place of the modal dialog and runs inside list.modify(), so the editor is checked
    // and saved while modify waits for the result. The return value tells the list whether the
    // order was saved.
    list.showModal = [&](FormBase& f) {
        // The cast holds only because modify opens this editor; the hook itself receives just the
        // base form.
        auto& e = static_cast<TF_Wxdj_Add&>(f);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("修改维修登记"));
        EXPECT_EQ(e.orderId, id);
        // 过保 would choose 店内维修; the stored kind is chosen after it.
        EXPECT_TRUE(e.RadioButton2->isChecked());
        EXPECT_TRUE(e.RadioButton5->isChecked());
        EXPECT_FALSE(e.RadioButton4->isEnabled());
        EXPECT_EQ(e.DateTimePicker1->date(), QDate(2023, 6, 1));
        EXPECT_EQ(e.AdvComboBox_jbr->currentText(), QStringLiteral("张伟"));
        e.Edit_Wxbz->setText(QStringLiteral("客户急用"));
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    list.modify();
    EXPECT_EQ(scalar(QStringLiteral("select Wxjl_Wxbz from Wxjl where Wxjl_ID=") + q(id)), QStringLiteral("客户急用"));
    EXPECT_EQ(list.Page->orderId(), id) << "the list moves to its last row, the one order found";
}

TEST_F(Intake, DeleteTakesOnlyARegisteredOrderAndItsRowOnlyWhenGone)
{
    const QString tag = unique("DEL");
    // Both orders share the tag, so one search brings up the two rows.
    qm::testing::putOrder(server(), {tag + QStringLiteral("-a"), tag, KindInStore, StateRegistered});
    qm::testing::putOrder(server(), {tag + QStringLiteral("-b"), tag, KindInStore, StateRegistered});
    TF_Wx_Wxdj list;
    list.Page->Edit_Search->setText(tag);
    ASSERT_TRUE(list.Page->query());
    ASSERT_EQ(list.Page->CDS.recordCount(), 2);

    // -b moves on at another workstation; the list still shows it registered.
    server().execStraight(QStringLiteral("update Wxjl set Wxjl_Khwxzt=4 where Wxjl_ID=")
                          + q(tag + QStringLiteral("-b")));
    list.Page->moveTo("Wxjl_ID", tag + QStringLiteral("-b"));
    // The user confirms, and still the order stays. The last message is then the refusal, not the
    // question, and both the list row and the database row remain.
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    EXPECT_EQ(sink.shown.back().text, kChangedMeanwhile);
    EXPECT_EQ(list.Page->CDS.recordCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Wxjl where Wxjl_ID=") + q(tag + QStringLiteral("-b"))),
              QStringLiteral("1"));

    list.Page->moveTo("Wxjl_ID", tag + QStringLiteral("-a"));
    // Answering No changes nothing and leaves the list on the same row, so the next remove needs
    // no new moveTo.
    sink.scripted = {ui::Answer::No};
    list.remove();
    EXPECT_EQ(list.Page->CDS.recordCount(), 2);
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    // The question is still the last message, so a successful delete reports nothing further.
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("是否要删除该维修登记吗?"));
    EXPECT_EQ(list.Page->CDS.recordCount(), 1);
    // Before this query the list still held its old copy of -b. Now -a is deleted and -b is
    // filtered out by its new state, although its row still exists in the table.
    ASSERT_TRUE(list.Page->query());
    EXPECT_EQ(list.Page->CDS.recordCount(), 0) << "the moved order has left the intake list";
}

TEST_F(Intake, ListActionsDoNothingOnAnEmptyList)
{
    TF_Wx_Wxdj list;
    int shown = 0;
    // Counts each dialog that is opened and answers it with Rejected, so an unexpected one fails
    // the test instead of blocking it.
    list.showModal = [&](FormBase&) { return ++shown, int(QDialog::Rejected); };
    sink.shown.clear();
    list.modify();
    list.remove();
    list.printOrder();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(printed.empty());
    // The record count is asked only when the data set is active.
    EXPECT_FALSE(list.Page->CDS.active() && list.Page->CDS.recordCount() > 0) << "nothing is queried on opening";
}

}   // namespace
