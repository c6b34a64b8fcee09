#include "core/sms/SmsSendQueue.h"
#include "core/sms/SmsService.h"
#include "core/sms/U_SMS.h"
#include "core/sms/ui/TF_SMS.h"
#include "core/forms/DataGrid.h"
#include "core/sms/ui/TF_SMS_Import.h"
#include "core/sms/ui/TF_SMS_Pass.h"
#include "core/sms/ui/TF_Send_SMS.h"
#include "core/net/U_Public.h"
#include "SmsServerTest.h"
#include "platform/dataset/DataSet.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sms/SmsLibrary.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Waits until the send queue has dealt with what was put in before: an empty job is added at the
// end, and its completion means the earlier ones are through. Events are processed meanwhile so
// that work posted to this thread can run. The empty job leaves one row of its own in SMS_Record,
// which tests must count.
void drainQueue()
{
    auto f = smsSendQueue().enqueue({"", "", ""});
    while (f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}   // namespace

class SmsForms : public qm::testing::SmsServerTest {
protected:
    static void SetUpTestSuite()
    {
        qm::testing::ensureApplication(true);
        // This static function hides the one in the base class and the framework calls only this
        // one, so the base's setup has to be called by hand.
        SmsServerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        SmsServerTest::SetUp();
        IniFile(inProgramFolder("Deploy.ini")).writeString("SMS", "Net0", gateway().endpoint());
        ASSERT_TRUE(Exec_SQL("update SMS_SYS set SMS_Name='shop',SMS_Pass='s3cret',Auto_dl=-1,hysr=0,khxf=0"));
        ASSERT_NO_THROW(server().execStraight("delete from Member"));
        // Must come last: it signs in with the settings and the account row written just above.
        SMS_dl();
    }
    static int logCount(const QString& where = "1=1")
    {
        DataSet ds;
        // The condition goes into the statement as it stands, so callers pass valid SQL; the
        // default 1=1 counts every row.
        EXPECT_TRUE(Select_SQL("select count(*) as n from SMS_Record where " + where, ds));
        return int(ds.value("n").toInt());
    }
    static QString selected(QPlainTextEdit* e) { return e->textCursor().selectedText(); }
};

TEST_F(SmsForms, SingleDialogRefusesAndSelectsTheFirstIllegalCharacter)
{
    TF_Send_SMS dlg;
    // The % comes before the # but is passed over, so this dialog accepts it and # is the first
    // illegal character.
    dlg.setRequest({"满100%减#10元", "13800000001", "M0001", "赵敏", "会员消费"});
    EXPECT_EQ(dlg.hykhLabel()->text(), "M0001");
    dlg.send();
    EXPECT_EQ(sink.texts(), QStringList{"短信内容中存在非法字符“#”，请修改后再保存！"});
    EXPECT_EQ(selected(dlg.textBox()), "#");
    EXPECT_EQ(dlg.result(), 0) << "the dialog stays open";

    dlg.textBox()->setPlainText("   ");
    dlg.send();
    EXPECT_EQ(sink.texts().last(), "短信内容不能为空,请重新输入！");

    // The counter starts from 60 and may go below zero: 60 - 70 = -10.
    dlg.textBox()->setPlainText(QString(70, QChar(u'好')));
    EXPECT_EQ(dlg.counterLabel()->text(), "您还可以输入-10个字");
    // Had a refused text been queued, draining would find its row next to that of the empty job.
    drainQueue();
    EXPECT_EQ(logCount(), 1) << "only the empty job used to wait";
}

TEST_F(SmsForms, SingleDialogSendsCopiesAfterItIsGone)
{
    {
        TF_Send_SMS dlg;
        dlg.setRequest({"您好", "13800000001", "M0001", "赵敏", "会员消费"});
        // The number is changed after the request was set, and the log must show the edited one.
        dlg.telEdit()->setText("13800000009");
        dlg.send();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    }
    // The dialog is already destroyed here, so the queued job can rely only on its own copies of
    // number, text and remark.
    drainQueue();
    EXPECT_EQ(logCount("Tel='13800000009' and bz='会员消费' and zt='发送完成！'"), 1);
}

TEST_F(SmsForms, DoNotShowAgainIsStoredEvenWhenCancelled)
{
    // Starts from a known false, so that a true left by an earlier run cannot pass the test; the
    // last line puts it back for other tests.
    IniFile::sysSetup().writeBool("SMS", "SMS_Send", false);
    TF_Send_SMS dlg;
    // A click, unlike setting the state in code, also emits the clicked signal, as a user's action
    // would.
    dlg.noDialogBox()->click();
    dlg.reject();
    EXPECT_TRUE(IniFile::sysSetup().readBool("SMS", "SMS_Send", false));
    IniFile::sysSetup().writeBool("SMS", "SMS_Send", false);
}

TEST_F(SmsForms, CentreCollectsMembersAndSendsToTheList)
{
    // Five kinds of number: one with a trailing blank, one too long, a landline, none at all and a
    // plain mobile. Only M1 and M5 may end up in the collected list.
    ASSERT_NO_THROW(server().execStraight(
        "insert into Member (M_ID, M_Name, M_Tel, M_Type, M_State, M_Money, M_Consume) values"
        " ('M1', '甲', '13800000001 ', '普通会员', 0, 10.5, 100), ('M2', '乙', '138000000012', '普通会员', 0, 20, 0),"
        " ('M3', '丙', '02087654321', '普通会员', 0, 0, 0.25), ('M4', '丁', '', '普通会员', 0, 0, 0),"
        " ('M5', '戊', '13800000005', '普通会员', 0, 0, 0)"));
    TF_SMS centre;
    centre.searchMembers();
    ASSERT_EQ(centre.CDS_Hy().recordCount(), 5);
    // The footer counts the members found and sums their money; the state is a check box.
    const DataGrid* grid = centre.memberGrid();
    ASSERT_TRUE(grid->footerVisible());
    EXPECT_EQ(grid->footerText(grid->columnOf("M_ID")), "记录数：");
    EXPECT_EQ(grid->footerValue(grid->columnOf("M_Name")).toInt(), 5);
    // 10.5 + 20 gives 30.5, and below 100 + 0.25 gives 100.25; members without a usable phone are
    // summed too.
    EXPECT_EQ(grid->footerValue(grid->columnOf("M_Money")).toString(), "30.5");
    EXPECT_EQ(grid->footerValue(grid->columnOf("M_Consume")).toString(), "100.25");
    EXPECT_TRUE(grid->columns()[grid->columnOf("M_State")].checkBox);
    EXPECT_TRUE(centre.customerGrid()->columns()[centre.customerGrid()->columnOf("C_Stop")].checkBox);
    EXPECT_EQ(centre.customerGrid()->frozenColumns(), 2);
    // Nothing has been sent yet, so the footer of the log grid shows zero.
    EXPECT_EQ(centre.logGrid()->footerText(centre.logGrid()->columnOf("Tel")), "0");
    centre.collectAllMembers();
    EXPECT_EQ(centre.pages()->currentIndex(), int(TF_SMS::CustomPage));
    EXPECT_EQ(centre.numberList()->toPlainText(), "13800000001\n13800000005");

    // The current member without a phone: empty list, sending page all the same.
    centre.pages()->setCurrentIndex(TF_SMS::MemberPage);
    ASSERT_TRUE(centre.CDS_Hy().locate("M_ID", Value(QString("M4"))));
    centre.collectCurrentMember();
    EXPECT_EQ(centre.numberList()->toPlainText(), "");
    EXPECT_EQ(centre.pages()->currentIndex(), int(TF_SMS::CustomPage));

    // The middle number is the one the gateway was started to fail, so a single send both succeeds
    // and reports a failed number.
    centre.numberList()->setPlainText("13800000001\n13900000000\n13800000003");
    centre.sendText()->setPlainText("周末店庆，全场九折");
    centre.send();
    EXPECT_EQ(centre.customPages()->currentIndex(), 1);
    EXPECT_EQ(centre.resultText()->toPlainText(), "发送完成！\n发送失败的号码：\n13900000000");
    DataSet log;
    ASSERT_TRUE(Select_SQL("select Tel,zt,sl,bz from SMS_Record", log));
    ASSERT_EQ(log.recordCount(), 1) << "one row for the whole list";
    // Splits at either kind of line end, so the check does not depend on which one the list was
    // stored with.
    EXPECT_EQ(log.value("Tel").toString().split(QRegularExpression("\r?\n")),
              (QStringList{"13800000001", "13900000000", "13800000003"}));
    EXPECT_EQ(log.value("sl").toInt(), 1);
    EXPECT_EQ(log.value("bz").toString(), "自定义发送");
    // The log keeps the same full text the result page shows, failed numbers included.
    EXPECT_EQ(log.value("zt").toString(), "发送完成！\n发送失败的号码：\n13900000000");
}

TEST_F(SmsForms, CentreAsksBeforeALongTextOnly)
{
    TF_SMS centre;
    centre.numberList()->setPlainText("13800000001");
    struct Case {
        int length;
        bool asks;
    };
    // The limit lies between the two: 120 characters go out without a question, 121 bring one.
    for (const Case c : {Case{120, false}, Case{121, true}}) {
        sink.shown.clear();
        // No is the scripted answer, so the long text must not be sent.
        sink.scripted = {ui::Answer::No};
        // A finished send moves to page 1, so the page is set back; otherwise the second case
        // could not show that a declined send stays on page 0.
        centre.customPages()->setCurrentIndex(0);
        centre.sendText()->setPlainText(QString(c.length, QChar(u'好')));
        centre.send();
        // The list is tested for being empty before its first entry is read.
        const bool asked = !sink.shown.empty() && sink.shown[0].buttons == ui::Buttons::YesNo;
        EXPECT_EQ(asked, c.asks) << c.length;
        if (asked) {
            EXPECT_EQ(sink.shown[0].text, "短信内容过长，可能会导致内容接收不全，是否继续?");
        }
        EXPECT_EQ(centre.customPages()->currentIndex(), c.asks ? 0 : 1) << c.length;
    }
    // The row comes from the 120-character text; the declined one left none.
    EXPECT_EQ(logCount(), 1);
}

TEST_F(SmsForms, CentreContentCheckSelectsTheRefusedWord)
{
    TF_SMS centre;
    // 发票 is the word the gateway was started to refuse. Its message quotes the word in brackets,
    // and the form must select that word in the text.
    centre.sendText()->setPlainText("本店可开发票，欢迎光临");
    EXPECT_FALSE(centre.contentCheck());
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_TRUE(sink.shown.back().text.contains("(发票)"));
    EXPECT_EQ(selected(centre.sendText()), "发票");
    sink.shown.clear();
    centre.sendText()->setPlainText("欢迎光临");
    EXPECT_TRUE(centre.contentCheck());
}

TEST_F(SmsForms, CentreTemplatesAndSwitches)
{
    TF_SMS centre;
    // This template may contain #%&[], whereas the birthday template further down is refused for
    // its first bracket.
    centre.templateBox(TF_SMS::CustomerPurchase)->setPlainText("客户<客户名称>欠款#%&[]");
    centre.saveTemplate(TF_SMS::CustomerPurchase);
    EXPECT_EQ(sink.texts().last(), "保存成功！");
    // Saving updates the settings in memory as well as the table, which is read at the end of the
    // test.
    EXPECT_EQ(pub().khxf_nr, "客户<客户名称>欠款#%&[]");

    centre.templateBox(TF_SMS::Birthday)->setPlainText("生日快乐[会员]");
    centre.saveTemplate(TF_SMS::Birthday);
    EXPECT_EQ(sink.texts().last(), "短信内容中存在非法字符“[”，请修改后再保存！");
    EXPECT_EQ(selected(centre.templateBox(TF_SMS::Birthday)), "[");

    // The switch takes effect on the click alone: both the memory copy and the table hold it
    // without a save.
    centre.switchBox(TF_SMS::Birthday)->click();
    EXPECT_TRUE(pub().hysr_SMS);
    DataSet ds;
    ASSERT_TRUE(Select_SQL("select hysr,khxf_nr from SMS_SYS", ds));
    EXPECT_TRUE(ds.value("hysr").toBool());
    EXPECT_EQ(ds.value("khxf_nr").toString(), "客户<客户名称>欠款#%&[]");
}

TEST_F(SmsForms, CentreSignInNeverShowsThePassword)
{
    TF_SMS centre;
    struct Case {
        const char* name;
        const char* pass;
        const char* message;
    };
    // The cases go from the form's own checks to the gateway's answers. A password of one blank
    // counts as empty. The last case must succeed, because the balance read below belongs to that
    // sign-in.
    const Case cases[] = {
        {"", "x", "用户名称不能为空,请重新输入！"},
        {"centre", " ", "用户密码不能为空,请重新输入！"},
        {"nobody", "c3ntre", "用户名不存在或错误，请重新输入！"},
        {"centre", "bad'pw", "密码错误，请重新输入！"},
        {"centre", "c3ntre", "登录成功！"},
    };
    for (const Case& c : cases) {
        centre.nameEdit()->setText(c.name);
        centre.passEdit()->setText(c.pass);
        centre.login();
        EXPECT_EQ(sink.texts().last(), QString::fromUtf8(c.message)) << c.name;
    }
    // The account no test sends from: 1234 points are 123 messages.
    EXPECT_EQ(centre.balanceLabel()->text(), "123条");
    EXPECT_EQ(IniFile::sys_Setup().readString("SMS", "Net"), gateway().endpoint());
    // Looks through every message of the test, the refusals too, since those are where a typed
    // password could be repeated.
    for (const QString& t : sink.texts()) EXPECT_FALSE(t.contains("c3ntre") || t.contains("bad'pw")) << qPrintable(t);
}

TEST_F(SmsForms, ClearingTheLogIsRecordedInTheOperationLog)
{
    // The row left by the empty job gives the test something to clear.
    drainQueue();
    ASSERT_EQ(logCount(), 1);
    TF_SMS centre;
    // Declined first: the row must survive, which shows that the deletion waits for the answer.
    sink.scripted = {ui::Answer::No};
    centre.clearLog();
    EXPECT_EQ(logCount(), 1);
    sink.scripted = {ui::Answer::Yes};
    centre.clearLog();
    EXPECT_EQ(logCount(), 0);
    DataSet ds;
    // Newest first, so the current record is the entry that the clearing just wrote.
    ASSERT_TRUE(Select_SQL("select U_Name,Content from UseLog order by id desc", ds));
    EXPECT_EQ(ds.value("U_Name").toString(), "admin");
    EXPECT_TRUE(ds.value("Content").toString().contains("短信"));
}

TEST_F(SmsForms, PasswordChange)
{
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* message;
    };
    // Each case passes the checks before its own and fails at one: old password blank, new one
    // blank, repetition different, and last an old password that is not the stored one. A new
    // dialog is made for each case so that nothing carries over.
    const Case cases[] = {
        {" ", "a", "a", "原始密码不能为空！"},
        {"s3cret", "", " ", "新密码不能为空，请重新输入！"},
        {"s3cret", "new1", "", "两次输入的密码不相同，请重新输入！"},
        {"s3cret", "new1", "new2", "两次输入的密码不相同，请重新输入！"},
        {"wrong", "new1", "new1", "原始密码不能正确，请重新输入！"},
    };
    for (const Case& c : cases) {
        TF_SMS_Pass dlg;
        dlg.oldEdit()->setText(c.old);
        dlg.newEdit()->setText(c.fresh);
        dlg.confirmEdit()->setText(c.again);
        dlg.confirm();
        EXPECT_EQ(sink.texts().last(), QString::fromUtf8(c.message)) << c.old << "/" << c.fresh << "/" << c.again;
    }

    // Signed out, the gateway cannot change the password. The stored one must then stay as it was,
    // or it would no longer match the gateway's.
    sms::SkLogout();
    {
        TF_SMS_Pass dlg;
        dlg.oldEdit()->setText("s3cret");
        dlg.newEdit()->setText("n3w'pw");
        dlg.confirmEdit()->setText("n3w'pw");
        dlg.confirm();
        EXPECT_EQ(sink.texts().last(), "用户还未登录，请先登录！");
        EXPECT_EQ(pub().SMS_Pass, "s3cret");
    }
    // Signs in again so that the same change can now succeed.
    ASSERT_EQ(U_SMS::SMS_dl("shop", "s3cret", gateway().endpoint()), 0);
    TF_SMS_Pass dlg;
    dlg.oldEdit()->setText("s3cret");
    // The quote in the new password shows that it reaches the table whole and does not break the
    // SQL.
    dlg.newEdit()->setText("n3w'pw");
    dlg.confirmEdit()->setText("n3w'pw");
    dlg.confirm();
    EXPECT_EQ(sink.texts().last(), "修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！");
    EXPECT_EQ(pub().SMS_Pass, "n3w'pw") << "taken at once";
    // A send right after signs in with the new password.
    auto sent = smsSendQueue().enqueue({"13800000001", "您好", "会员交费"});
    while (sent.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) QCoreApplication::processEvents();
    // The result is fetched twice, which a shared future allows and a plain std::future does not.
    EXPECT_TRUE(sent.get().sent()) << qPrintable(sent.get().resultText);
    EXPECT_EQ(U_SMS::SMS_dl("shop", "n3w'pw", gateway().endpoint()), 0);
    // The password is put back at the gateway and in the table; the two must agree, and later
    // tests sign in with "s3cret".
    ASSERT_EQ(sms::SkModifyPwd("s3cret"), 0);
    ASSERT_TRUE(Exec_SQL("update SMS_SYS set SMS_Pass='s3cret'"));
}

// The centre's account edit follows a password change made from it, so that signing in
// again there uses the password the gateway now holds.
TEST_F(SmsForms, CentreSignsInWithThePasswordJustChanged)
{
    ASSERT_EQ(U_SMS::SMS_dl("shop", "s3cret", gateway().endpoint()), 0);
    TF_SMS centre;
    // The form fills this edit from the stored password when it is built.
    ASSERT_EQ(centre.passEdit()->text(), "s3cret");
    const auto changeTo = [&](const QString& pwd) {
        // changePassword blocks while its modal dialog is open, so the input is scheduled
        // beforehand: the timer fires inside the dialog's own event loop and finds it as the
        // active modal widget.
        QTimer::singleShot(0, [pwd] {
            auto* dlg = qobject_cast<TF_SMS_Pass*>(QApplication::activeModalWidget());
            // A fatal assertion here leaves only the lambda, not the test around it.
            ASSERT_NE(dlg, nullptr);
            // The stored password is read when the dialog opens, so the second call gives the
            // already changed one as the old password.
            dlg->oldEdit()->setText(pub().SMS_Pass);
            dlg->newEdit()->setText(pwd);
            dlg->confirmEdit()->setText(pwd);
            dlg->confirm();
            // A refused change leaves the dialog open; without this reject, changePassword would
            // never return.
            if (dlg->isVisible()) dlg->reject();
        });
        centre.changePassword();
    };
    changeTo("n3w'pw");
    EXPECT_EQ(sink.texts().last(), "修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！");
    EXPECT_EQ(centre.passEdit()->text(), "n3w'pw");
    centre.login();
    EXPECT_EQ(sink.texts().last(), "登录成功！");

    // A refused change leaves the edit as it was.
    sms::SkLogout();
    changeTo("other");
    EXPECT_EQ(sink.texts().last(), "用户还未登录，请先登录！");
    EXPECT_EQ(centre.passEdit()->text(), "n3w'pw");

    // Signs in before the change back, because the gateway refuses a password change without a
    // session.
    ASSERT_EQ(U_SMS::SMS_dl("shop", "n3w'pw", gateway().endpoint()), 0);
    ASSERT_EQ(sms::SkModifyPwd("s3cret"), 0);
    ASSERT_TRUE(Exec_SQL("update SMS_SYS set SMS_Pass='s3cret'"));
}

TEST_F(SmsForms, TextImportWithEachSeparator)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("numbers.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file ends with CR LF, but the expected lists have no trailing line.
    f.write(gbk::encode("13800000001,13800000002,13800000003\r\n"));
    // Closed here so that the bytes are on disk before the dialog opens the file.
    f.close();
    TF_SMS_Txt dlg;
    ASSERT_TRUE(dlg.loadFile(f.fileName()));
    dlg.chooseSeparator(1);
    EXPECT_EQ(dlg.numbers(), "13800000001\n13800000002\n13800000003");
    EXPECT_EQ(dlg.counter()->text(), "共有3个电话");
    // This separator does not occur in the file, so the text comes back with its commas; splitting
    // the earlier result again would have kept the separate lines.
    dlg.chooseSeparator(2);
    EXPECT_EQ(dlg.numbers(), "13800000001,13800000002,13800000003");
    // Choice 4 takes its separator from this edit, so the edit is emptied first.
    dlg.otherEdit()->setText("");
    dlg.chooseSeparator(4);
    EXPECT_EQ(dlg.numbers(), "13800000001,13800000002,13800000003") << "an empty separator changes nothing";
}

TEST_F(SmsForms, ExcelImportColumnZeroOrEmptyLeavesTheList)
{
    TF_SMS_Excel dlg;
    EXPECT_FALSE(dlg.loadFile("/nonexistent/phones.xlsx"));
    ASSERT_FALSE(sink.shown.empty());
    // Only the beginning is compared, since the rest is the error text of the failed open.
    EXPECT_TRUE(sink.shown.back().text.startsWith("打开EXCEL失败,错误信息:"));
    dlg.list()->setPlainText("13800000001");
    // Each setText makes the edit report a change, as typing would. Columns count from 1, so
    // neither 0 nor an empty edit names one, and the list already there must stay.
    dlg.columnEdit()->setText("0");
    dlg.columnEdit()->setText("");
    EXPECT_EQ(dlg.numbers(), "13800000001");
}
