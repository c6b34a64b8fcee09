// The parts repair register offscreen against the real server: the look-up of a sold serial with
// its warranty and customer, the save and its checks, the record list and its completion mark.
#include "backoffice/repair/PartsRegisterForms.h"
#include "backoffice/repair/tests/RepairTestSupport.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace qm;
using namespace qm::repair;
using qm::testing::scalar;
using qm::testing::selectedRows;
using qm::testing::unique;

namespace {

// Turns a value into a quoted SQL literal for the statements written as text below.
QString q(const QString& s) { return sql::quote(s); }

class Register : public qm::testing::RepairTest {
protected:
    // A sold unit of the demo's notebook (24 months) to `partner`.
    QString sell(const QString& partner, const QString& when)
    {
        // The serial is new for each sale, so a look-up by it can find only the sale made here.
        const QString serial = unique("REG");
        // The markers take, in order, the document number, the serial, the partner and the time of
        // sale. The serial goes into ch and the partner into DW_ID; the look-up gets from them the
        // unit and its customer.
        server().execStraight(
            QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, ys, W_Name, DW_ID,"
                           " Date_Time, U_Name, T_SL) values (%1, 4, '商品销售', '00005', 6499, 1, 1, 5600,"
                           " %2, '银色', '主仓库', %3, %4, 'admin', 1)")
                .arg(q(QStringLiteral("CK") + unique("8")), q(serial), q(partner), q(when)));
        return serial;
    }
};

TEST_F(Register, LookupShowsTheUnitItsWarrantyAndItsCustomer)
{
    const QString serial = sell(QStringLiteral("K0004"), QStringLiteral("2023-05-10 15:00:00"));
    TF_fcwx f;
    // The form asks this function for the current day, so the warranty can be tested on fixed
    // dates.
    f.today = [] { return QDate(2025, 5, 10); };
    f.Edit_Xh->setText(serial);
    f.lookUp();
    EXPECT_EQ(f.Label_Spmc->text(), QStringLiteral("华硕 天选 笔记本电脑"));
    EXPECT_EQ(f.Label_Dw->text(), QStringLiteral("台"));
    EXPECT_EQ(f.Label_Ch->text(), serial);
    EXPECT_EQ(f.Label_Ys->text(), QStringLiteral("银色"));
    // The sale was stored with a time of 15:00; only its day is shown.
    EXPECT_EQ(f.Label_Gmrq->text(), QStringLiteral("2023-05-10"));
    EXPECT_EQ(f.Label_Bx->text(), QStringLiteral("24个月"));
    // The end of the warranty is the day of sale plus the product's months: 2023-05-10 and 24
    // months give 2025-05-10. The day set above is that very day, and it still counts as in
    // warranty.
    EXPECT_EQ(f.Label_Jzrq->text(), QStringLiteral("2025-05-10"));
    EXPECT_EQ(f.Label_Zt->text(), QStringLiteral("在保"));
    EXPECT_TRUE(f.Label_Zt->styleSheet().contains(QStringLiteral("blue")));
    EXPECT_EQ(f.Edit_Khmc->text(), QStringLiteral("番禺远航网络"));
    EXPECT_EQ(f.Edit_Lxr->text(), QStringLiteral("梁先生"));
    EXPECT_EQ(f.Edit_Lxdh->text(), QStringLiteral("13822223333"));

    // One day past the end turns the state over. It is worked out during the look-up, so changing
    // the day needs another lookUp to show.
    f.today = [] { return QDate(2025, 5, 11); };
    f.lookUp();
    EXPECT_EQ(f.Label_Zt->text(), QStringLiteral("过保"));
    EXPECT_TRUE(f.Label_Zt->styleSheet().contains(QStringLiteral("red")));

    // Sold to a member at the counter: the goods, but no customer.
    f.Edit_Xh->setText(sell(QStringLiteral("M0002"), QStringLiteral("2025-01-02 10:00:00")));
    // The customer boxes still hold the previous sale's partner at this point, so the look-up has
    // to empty them and not merely leave them alone.
    f.lookUp();
    EXPECT_EQ(f.Label_Spmc->text(), QStringLiteral("华硕 天选 笔记本电脑"));
    EXPECT_TRUE(f.Edit_Khmc->text().isEmpty());
    EXPECT_TRUE(f.Edit_Lxdh->text().isEmpty());

    sink.shown.clear();
    f.Edit_Xh->setText(unique("NOSALE"));
    f.lookUp();
    // An unknown serial gives exactly one message. The ASSERT also guards the access to the last
    // message below.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("该序列号不存在，请重新输入！"));
}

TEST_F(Register, SaveRegistersTheUnitAndStartsAfresh)
{
    TF_fcwx f;
    sink.shown.clear();
    // No look-up has been made yet, so there is no product to register and the save stops with a
    // message.
    EXPECT_FALSE(f.save());
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("配件不能为空！"));

    const QString serial = sell(QStringLiteral("K0002"), QStringLiteral("2025-03-01 11:00:00"));
    f.Edit_Xh->setText(serial);
    f.lookUp();
    // The phone found by the look-up is replaced by the typed one, and its apostrophe must reach
    // the table unchanged.
    f.Edit_Lxdh->setText(QStringLiteral("020-1234'5"));
    f.Edit_Days->setText(QStringLiteral("15"));
    f.Memo1->setPlainText(QStringLiteral("屏幕\n闪烁"));
    f.DateTimePicker3->setDate(QDate(2025, 3, 5));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("保存完成！"));
    // A new registration starts as in repair under the logged-in user. The customer's name comes
    // from the look-up, the phone, days and date from the boxes.
    EXPECT_EQ(selectedRows(QStringLiteral("select DW_Name,Tel,P_ID,Date_Time,WX_Date,WX_ZT,U_Name from fcwx where ch=")
                           + q(serial)),
              QStringLiteral("广州新星网吧|020-1234'5|00005|2025-03-05|15|正在维修|admin"));
    // The remark is read by itself because it holds a line break, which has to survive the save.
    EXPECT_EQ(scalar(QStringLiteral("select WX_BZ from fcwx where ch=") + q(serial)), QStringLiteral("屏幕\n闪烁"));
    // After a save the form is ready for the next unit: serial and product are empty, the days are
    // back at 30 and the date is today, no longer the 5 March entered above.
    EXPECT_TRUE(f.Edit_Xh->text().isEmpty());
    EXPECT_TRUE(f.Label_Spmc->text().isEmpty());
    EXPECT_EQ(f.Edit_Days->text(), QStringLiteral("30"));
    EXPECT_EQ(f.DateTimePicker3->date(), QDate::currentDate());
}

TEST_F(Register, RecordListNewestFirstAndTheCompletionMarkEachTimeItIsSaved)
{
    // The name is unique, so the two rows below are the only ones the query can find for it.
    const QString customer = unique("登记客户");
    const QString serial = sell(QStringLiteral("K0002"), QStringLiteral("2025-03-01 11:00:00"));
    const QString first = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Both rows carry the same day, so the date can't decide their order; the row inserted last
    // has to come first.
    for (const char* text : {"第一台", "第二台"})
        server().execStraight(
            QStringLiteral("insert into fcwx (DW_Name, P_ID, Date_Time, WX_Date, WX_BZ, WX_ZT, U_Name, ch) values"
                           " (%1, '00005', %2, 30, %3, '正在维修', 'admin', %4)")
                .arg(q(customer), q(first), q(QString::fromUtf8(text)), q(serial)));
    TF_fcwx f;
    // The period starts on the first of the current month, so rows dated today fall into it.
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_FALSE(f.Page->CDS.active() && f.Page->CDS.recordCount() > 0) << "empty until queried";
    // Leaving out the first two characters shows that part of a customer's name is enough for the
    // search.
    f.AdvComboBox1->setCurrentText(customer.mid(2));
    f.query();
    ASSERT_EQ(f.Page->CDS.recordCount(), 2);
    EXPECT_EQ(f.Page->current("WX_BZ"), QStringLiteral("第二台")) << "newest first";
    EXPECT_EQ(f.Page->current("P_Name"), QStringLiteral("华硕 天选 笔记本电脑"));
    // The second row is the older one. Standing off the first row also shows whether modify comes
    // back to the right place.
    f.Page->CDS.setRecNo(2);
    // The editor's clock below holds this variable by reference, so changing it between two saves
    // changes the day written into the mark.
    QDate saveDay(2025, 6, 1);
    f.showModal = [&](FormBase& d) {
        auto& edit = static_cast<TF_fcwx_xg&>(d);
        // The clock must be set before save, which puts the day into the completion mark.
        edit.today = [&saveDay] { return saveDay; };
        EXPECT_EQ(edit.Edit_Khmc->text(), customer);
        EXPECT_EQ(edit.Label_Spmc->text(), QStringLiteral("华硕 天选 笔记本电脑"));
        edit.RadioButton2->setChecked(true);
        return edit.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    f.modify();
    EXPECT_EQ(f.Page->CDS.recNo(), 2) << "back on the same row";
    EXPECT_EQ(f.Page->current("WX_ZT"), QStringLiteral("维修完成"));
    // Saved again as done: a second mark with its own day.
    saveDay = QDate(2025, 6, 3);
    f.modify();
    // Each save as done appends a break, the day and the state to the text already there. Two
    // saves therefore leave the original text followed by the marks of 1 June and 3 June. The
    // break is \n\r, in that order.
    EXPECT_EQ(f.Page->current("WX_BZ"), QStringLiteral("第一台\n\r2025-06-01; 维修完成\n\r2025-06-03; 维修完成"));
    // Still in repair: the text as it stands, the state back.
    f.showModal = [&](FormBase& d) {
        auto& edit = static_cast<TF_fcwx_xg&>(d);
        // The editor opens with the stored state, so after two completions the done button is
        // already set.
        EXPECT_TRUE(edit.RadioButton2->isChecked());
        edit.RadioButton1->setChecked(true);
        edit.Memo1->setPlainText(QStringLiteral("重新维修"));
        return edit.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    f.modify();
    // The customer has two rows; the condition on the new remark picks the one that was changed.
    EXPECT_EQ(
        selectedRows(QStringLiteral("select WX_BZ,WX_ZT from fcwx where WX_BZ='重新维修' and DW_Name=") + q(customer)),
        QStringLiteral("重新维修|正在维修"));
}

}   // namespace
