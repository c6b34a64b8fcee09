// Stored value, points by hand, the points plan and the histories, offscreen against the real
// server with the demo account set: the forms as the operator drives them, the server's
// bookings and refusals, and the client statements the guards let through or stop.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/members/MemberValuePages.h"
#include "backoffice/members/Members.h"
#include "backoffice/members/TF_member_hycz.h"
#include "backoffice/members/TF_member_hyjf.h"
#include "backoffice/members/TF_member_jffa.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/U_Public.h"
#include "core/pricing/Points.h"
#include "core/session/Session.h"
#include "core/sms/SmsSendQueue.h"
#include "core/sms/SmsService.h"
#include "core/sms/tests/SmsServerTest.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/rpc/Variant.h"
#include "tests/fixture/TestServer.h"
#include "backoffice/members/tests/MemberTestSupport.h"

#include <QAtomicInt>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace qm;

namespace {

using qm::testing::scalar;
using qm::testing::unique;

// The helpers book through the same packets and server calls as the forms but without a dialog, so
// a test can prepare or check bookings directly. Their return value is the server's: 0 for done,
// anything else for a refusal whose text is in Result_Str.
class MemberValue : public qm::testing::DemoServerTest {
protected:
    // The server has to be up before anyone can sign in. The sign-in is made on the server's
    // connection as well, because the bookings refuse a connection without an operator and write
    // the operator's name into their rows.
    void SetUp() override
    {
        ServerTest::SetUp();
        PublicState& s = pub();
        s.U_Name = QStringLiteral("admin");
        s.Chain_ID = QStringLiteral("01");
        s.Qx.fill(QString(60, QLatin1Char('1')));
        // No message goes out after a top-up in these tests; the SMS fixture at the end covers
        // that path.
        s.hyjf_SMS = false;
        ASSERT_NO_THROW(server().signIn(s.U_Name));
    }
    QString lastText() const { return sink.shown.empty() ? QString() : sink.shown.back().text; }

    // A usable member of the test's own with a balance and points, straight into the file.
    static QString newMember(const char* prefix, const char* money = "0", qint64 points = 0, bool disabled = false)
    {
        // Name and initials are built from the code, so a search for CS and the code finds the
        // member. The balance is inserted without a matching top-up row, and the spending is 88
        // for each member made here.
        const QString code = unique(prefix);
        server().execStraight(
            QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_State, M_Money,"
                           " M_Integral, M_Consume, M_Tel) values ('%1', '测试%1', 'CS%1', '普通会员', %2,"
                           " %3, %4, 88, '13800000000')")
                .arg(code)
                .arg(disabled ? 1 : 0)
                .arg(QString::fromLatin1(money))
                .arg(points));
        return code;
    }
    // The tiers present before are removed first, so a test knows exactly which ones apply; an
    // empty list leaves none. The id 0 passed to tierSaveSql makes each statement add a new tier.
    static void tiers(const QList<QPair<int, int>>& rows)
    {
        ASSERT_TRUE(Exec_SQL("delete from hyczyh"));
        for (const auto& [threshold, bonus] : rows)
            ASSERT_TRUE(
                Exec_SQL(members::tierSaveSql(0, QStringLiteral("档%1").arg(threshold), Currency::fromInt(threshold),
                                              Currency::fromInt(bonus), QString())));
    }
    static int topUp(const QString& code, const char* received, const char* bonus,
                     const QString& account = QStringLiteral("现金"))
    {
        // The parsed amounts are used without a check, so received and bonus must be readable
        // numbers. Negative ones are fine and serve to provoke refusals.
        members::TopUp t;
        t.memberId = code;
        t.received = *Currency::parse(QString::fromLatin1(received));
        t.bonus = *Currency::parse(QString::fromLatin1(bonus));
        t.account = account;
        PublicState& s = pub();
        QString number;
        const OleVariant packet = members::topUpPacket(t);
        return s._Server->hyxx_hycz(s.Client_Database, s.Result_Str, number, packet);
    }
    static int changePoints(const QString& code, qint64 change)
    {
        // A positive change adds points and a negative one takes them off. The fixed remark is
        // what the history test later finds in the rows booked here.
        members::PointsChange c;
        c.memberId = code;
        c.change = change;
        c.remark = QStringLiteral("测试");
        PublicState& s = pub();
        const OleVariant packet = members::pointsPacket(c);
        return s._Server->Update_Hyjf_BD(s.Client_Database, s.Result_Str, packet);
    }
    static QString money(const QString& code)
    {
        return scalar(QStringLiteral("select M_Money from Member where M_ID='%1'").arg(code));
    }
    static QString points(const QString& code)
    {
        return scalar(QStringLiteral("select M_Integral from Member where M_ID='%1'").arg(code));
    }
    static QString cash() { return scalar("select dqje from Settlement where Settlement='现金'"); }
    // The receipts go to a file the test reads.
    QString receiptFile()
    {
        // Each call gives a new file name and makes it the receipt printer. The file itself is not
        // created here, so its absence later shows that nothing was printed.
        const QString path = QDir(server().clientFolder()).filePath(unique("receipt") + QStringLiteral(".prn"));
        IniFile::sysSetup().writeString(QStringLiteral("F_Print_Setup"), QStringLiteral("Print_Name"), path);
        return path;
    }
    // What the receipt printer got, as text.
    static QString fileText(const QString& path)
    {
        // The receipt is written in GBK and is decoded before the text is searched. A file that
        // was not written gives an empty string, so the checks on its content fail in the ordinary
        // way.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? gbk::decode(f.readAll()) : QString();
    }
};

// ---- the bonus proposal and the dialog's boxes

TEST_F(MemberValue, TheBonusIsTheLargestOfTheTiersReached)
{
    struct Case {
        QList<QPair<int, int>> tiers;
        const char* amount;
        const char* bonus;
    };
    // With 10 from 100 and 5 from 200, an amount of 250 reaches both tiers and gets 10: the larger
    // bonus counts, not the one with the higher threshold. A threshold is reached by the exact
    // amount, so 200 gets 30 while 199 gets 10 and 99.99 gets nothing.
    const Case cases[] = {
        {{{100, 10}, {200, 5}}, "250", "10.00"},  {{{100, 10}, {200, 5}}, "150", "10.00"},
        {{{100, 10}, {200, 5}}, "99.99", "0.00"}, {{{100, 10}, {200, 30}}, "200", "30.00"},
        {{{100, 10}, {200, 30}}, "199", "10.00"}, {{}, "5000", "0.00"},
    };
    for (const Case& c : cases) {
        tiers(c.tiers);
        TF_M_Money dialog;
        dialog.Edit2->setText(QStringLiteral("77"));   // typed earlier: the proposal overwrites it
        dialog.Edit1->setText(QString::fromLatin1(c.amount));
        dialog.proposeBonus();
        EXPECT_EQ(dialog.Edit2->text(), QString::fromLatin1(c.bonus)) << c.amount;
    }
    tiers({{100, 10}});
    TF_M_Money dialog;
    // An empty amount is turned into 0, which reaches no tier, so the bonus becomes 0.00 even
    // though a tier is stored.
    dialog.Edit1->clear();
    dialog.proposeBonus();
    EXPECT_EQ(dialog.Edit1->text(), "0");
    EXPECT_EQ(dialog.Edit2->text(), "0.00");
}

TEST_F(MemberValue, TheAmountBoxTakesMoneyOnlyAndTheTotalFollows)
{
    tiers({{100, 10}});
    TF_M_Money dialog;
    dialog.show();
    dialog.activateWindow();
    // Focus and typed keys depend on the window being active, and the Enter step below depends on
    // focus moving from one box to the next.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
    dialog.Edit1->clear();
    // The letter and the second point are dropped, which leaves 1.23. The 4 typed after it would
    // be a third decimal and is dropped too.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("1a.2.3"));
    EXPECT_EQ(dialog.Edit1->text(), "1.23");
    QTest::keyClicks(dialog.Edit1, QStringLiteral("4"));
    EXPECT_EQ(dialog.Edit1->text(), "1.23");
    // Selecting the old text lets the typed amount replace it; otherwise the keys would run into
    // the two-decimal limit again.
    dialog.Edit1->selectAll();
    QTest::keyClicks(dialog.Edit1, QStringLiteral("100"));
    EXPECT_EQ(dialog.Edit1->text(), "100");
    // Enter leaves the amount for the bonus, which proposes it.
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_EQ(dialog.Edit2->text(), "10.00");
    EXPECT_EQ(dialog.Label_Total->text(), "110.00");
    // Text set by the program updates the total too: 100 + 12.5 gives 112.50, with no key press or
    // change of focus.
    dialog.Edit2->setText(QStringLiteral("12.5"));
    EXPECT_EQ(dialog.Label_Total->text(), "112.50");
}

// ---- the top-up booked

TEST_F(MemberValue, ATopUpCreditsCardAndAccountAndLeavesItsRow)
{
    tiers({{100, 10}, {200, 30}});
    const QString code = newMember("CZ", "200");
    // The account has a balance of its own in the demo set, so the top-up is checked as a
    // difference from this value.
    const Currency before = *Currency::parse(cash());
    const QString file = receiptFile();
    TF_M_Money dialog;
    dialog.setMember(code, QStringLiteral("测试") + code, QStringLiteral("普通会员"), Currency::fromInt(200));
    dialog.AdvComboBox1->setCurrentText(QStringLiteral("现金"));
    dialog.CheckBox1->setChecked(true);
    dialog.Edit1->setText(QStringLiteral("100"));
    // Setting the text does not leave the box as an operator would, so the bonus is proposed by
    // hand; 100 reaches only the first tier and gives 10.
    dialog.proposeBonus();
    dialog.Edit3->setText(QStringLiteral("O'Neil 备注"));
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(dialog.confirm()) << lastText().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The question shows the amounts as they stand in the boxes, 100 as typed and 10.00 as
    // proposed, with bare carriage returns between the lines.
    EXPECT_EQ(
        sink.shown.front().text,
        QStringLiteral("会员编号：%1\r实收金额：100\r优惠金额：10.00\r收款账户：现金\r请确定以前的交费信息是否正确？")
            .arg(code));
    // The card gains what was paid and the bonus, 200 + 100 + 10 = 310, while the account gains
    // only the 100 received.
    EXPECT_EQ(money(code), "310");
    EXPECT_EQ(*Currency::parse(cash()), before + Currency::fromInt(100));
    DataSet row;
    ASSERT_TRUE(
        Select_SQL(QStringLiteral("select djid, M_M_Money, M_Yh_Money, dqje, U_Name, Chain_ID, M_M_bz, Settlement"
                                  " from M_Money where M_ID='%1'")
                       .arg(code),
                   row));
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_TRUE(row.value(0).toString().startsWith(QStringLiteral("CZ") + QDate::currentDate().toString("yyyyMMdd")));
    EXPECT_EQ(row.value(1).toString(), "100");
    EXPECT_EQ(row.value(2).toString(), "10");
    // The row keeps the balance of the account after the booking, not that of the card.
    EXPECT_EQ(row.value(3).toCurrency(), before + Currency::fromInt(100));
    EXPECT_EQ(row.value(4).toString(), "admin");
    EXPECT_EQ(row.value(5).toString(), "01");
    EXPECT_EQ(row.value(6).toString(), "O'Neil 备注");
    // In the pattern the first and last percent signs stay as wildcards and only the %1 between
    // them is replaced, so the log entry is found by the code anywhere in its text.
    EXPECT_TRUE(scalar(QStringLiteral("select Content from UseLog where Content like '%%1%'").arg(code))
                    .contains("实收：100.00"));
    // The receipt shows the card after the top-up.
    const QString printed = fileText(file);
    // The dialog was given a balance of 200, so the 310 on the receipt shows that the booking is
    // already included.
    EXPECT_TRUE(printed.contains("卡内余额：310元")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("赠送金额：10元")) << printed.toStdString();
}

TEST_F(MemberValue, WithoutTheTickNothingIsPrintedAndAFailingPrinterIsToldAfterOneBooking)
{
    tiers({});
    const QString code = newMember("CP", "0");
    // The printer file is set although nothing should print: only with a valid target does its
    // absence prove that the tick was respected.
    const QString file = receiptFile();
    {
        TF_M_Money dialog;
        dialog.setMember(code, code, QString(), Currency());
        dialog.CheckBox1->setChecked(false);
        dialog.Edit1->setText(QStringLiteral("50"));
        sink.scripted = {ui::Answer::Yes};
        ASSERT_TRUE(dialog.confirm());
        EXPECT_FALSE(QFile::exists(file));
    }
    // This path cannot be opened, so the second top-up is booked and then fails at the printer.
    IniFile::sysSetup().writeString(QStringLiteral("F_Print_Setup"), QStringLiteral("Print_Name"),
                                    QStringLiteral("/nonexistent/usb/lp0"));
    sink.shown.clear();
    TF_M_Money dialog;
    dialog.setMember(code, code, QString(), Currency());
    dialog.CheckBox1->setChecked(true);
    dialog.Edit1->setText(QStringLiteral("20"));
    sink.scripted = {ui::Answer::Yes};
    // The money is already booked when printing fails, so confirm still succeeds and only a
    // message follows. A refusal here would invite the operator to book the same payment again.
    EXPECT_TRUE(dialog.confirm());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(lastText().startsWith("小票没有打印")) << lastText().toStdString();
    EXPECT_EQ(money(code), "70");
    // Two confirmed dialogs must have left two rows, and the balance is 50 + 20 = 70. A third row
    // would mean that the printer error had led to a second booking.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from M_Money where M_ID='%1'").arg(code)), "2");
    // The printer name is shared with later tests, so the path that cannot be opened is removed.
    IniFile::sysSetup().writeString(QStringLiteral("F_Print_Setup"), QStringLiteral("Print_Name"), QString());
}

TEST_F(MemberValue, ARefusedTopUpChangesNothing)
{
    const QString code = newMember("CR", "10");
    const QString disabled = newMember("CD", "10", 0, true);
    struct Case {
        const char* what;
        QString member;
        const char* received;
        const char* bonus;
        QString account;
        const char* reply;
    };
    const QString cashName = QStringLiteral("现金");
    // Each case spoils one thing in a booking that would otherwise pass. The -5 comes with a bonus
    // of 10, so the total would be positive and the received amount has to be judged by itself.
    // The reply is only a part of the server's text.
    const Case cases[] = {
        {"zero", code, "0", "0", cashName, "必须大于0"},
        {"negative", code, "-5", "10", cashName, "不能为负数"},
        {"negative bonus", code, "10", "-1", cashName, "不能为负数"},
        {"too large", code, "1000000000", "0", cashName, "999999999"},
        {"unknown account", code, "10", "0", QStringLiteral("金库"), "收款账户[金库]不存在"},
        {"no account", code, "10", "0", QString(), "收款账户"},
        {"disabled member", disabled, "10", "0", cashName, "已禁用"},
        {"unknown member", QStringLiteral("NOSUCH"), "10", "0", cashName, "会员编号[NOSUCH]不存在"},
    };
    const QString before = cash();
    // The rows of the whole table are counted, so a row left for the unknown member would be
    // noticed as well.
    const QString rows = scalar("select count(*) from M_Money");
    for (const Case& c : cases) {
        EXPECT_NE(topUp(c.member, c.received, c.bonus, c.account), 0) << c.what;
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.reply)))
            << c.what << ": " << pub().Result_Str.toStdString();
    }
    // A packet without the account field.
    DataSet bare;
    // The packet is built by hand because topUpPacket is made from a TopUp, which has an account.
    // The refusal must name the field left out, fkfs.
    bare.addFieldDef(QStringLiteral("m_id"), FieldType::String, 50);
    bare.addFieldDef(QStringLiteral("ssje"), FieldType::Currency);
    bare.addFieldDef(QStringLiteral("yhje"), FieldType::Currency);
    bare.createDataSet();
    bare.append();
    bare.setValue(QStringLiteral("m_id"), code);
    bare.setValue(QStringLiteral("ssje"), Value(Currency::fromInt(5)));
    bare.setValue(QStringLiteral("yhje"), Value(Currency()));
    bare.post();
    PublicState& s = pub();
    QString number;
    EXPECT_NE(s._Server->hyxx_hycz(s.Client_Database, s.Result_Str, number, rpc::Variant::fromDataSet(bare)), 0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("fkfs"))) << s.Result_Str.toStdString();
    EXPECT_EQ(money(code), "10");
    EXPECT_EQ(money(disabled), "10");
    EXPECT_EQ(cash(), before);
    EXPECT_EQ(scalar("select count(*) from M_Money"), rows);

    // The dialog refuses before the question, and a refusal from the server keeps it open.
    TF_M_Money dialog;
    dialog.setMember(code, code, QString(), Currency());
    // No account is chosen. The message must come before the question, so no answer is scripted
    // for this attempt.
    dialog.AdvComboBox1->setCurrentIndex(-1);
    sink.shown.clear();
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(lastText(), "请先选择收款账户！");
    dialog.AdvComboBox1->setCurrentIndex(0);
    // The dialog lets an amount of 0 pass to the server, whose refusal is shown with the usual
    // opening. The result must not be Accepted, since the operator can still correct the amount.
    dialog.Edit1->setText(QStringLiteral("0"));
    sink.scripted = {ui::Answer::Yes};
    EXPECT_FALSE(dialog.confirm());
    EXPECT_TRUE(lastText().startsWith("服务器返回提示！")) << lastText().toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// ---- bonus tiers

TEST_F(MemberValue, TiersAreAddedAndChangedWithTheirDescription)
{
    ASSERT_TRUE(Exec_SQL("delete from hyczyh"));
    {
        // An id of 0 makes the editor add a tier; the second editor below gets the stored id and
        // changes that one.
        TF_hyczyh editor(nullptr, 0);
        // A name made of blanks counts as empty, and the same editor can go on to save once the
        // name is filled in.
        editor.Edit1->setText(QStringLiteral("  "));
        EXPECT_FALSE(editor.save());
        EXPECT_EQ(lastText(), "优惠名称不能为空！");
        editor.Edit1->setText(QStringLiteral("老王's 档"));
        editor.Edit2->setText(QStringLiteral("300"));
        editor.Edit3->setText(QStringLiteral("45.50"));
        EXPECT_TRUE(editor.save());
    }
    // The description is built from the amounts as typed, so 45.50 keeps its last zero. The quote
    // is doubled only in this query; it was stored as a single one.
    EXPECT_EQ(scalar("select bz from hyczyh where mc='老王''s 档'"), "储值[300]元，赠送[45.50]元");
    // The table was emptied at the start and one tier was added, so the query without a condition
    // can only give that tier.
    const qint64 id = scalar("select id from hyczyh").toLongLong();
    TF_hyczyh editor(nullptr, id);
    editor.Edit1->setText(QStringLiteral("改名"));
    editor.Edit2->setText(QStringLiteral("100"));
    editor.Edit3->setText(QStringLiteral("8"));
    ASSERT_TRUE(editor.save());
    // A single row shows that the second save changed the tier and did not add another.
    EXPECT_EQ(scalar("select count(*) from hyczyh"), "1");
    EXPECT_EQ(scalar("select mc || '|' || bz from hyczyh").toStdString(), "改名|储值[100]元，赠送[8]元");
    EXPECT_EQ(scalar("select yhje from hyczyh where czje = 100"), "8");
}

// ---- the stored-value window

TEST_F(MemberValue, TheHistoryFollowsTheBranchAndAReprintShowsTodaysBalance)
{
    const QString code = newMember("CH", "0");
    // This top-up is booked by the server for branch 01. The one inserted next belongs to branch
    // 02 and does not touch the card's balance, which matters for the reprint below.
    ASSERT_EQ(topUp(code, "40", "0"), 0) << pub().Result_Str.toStdString();
    server().execStraight(
        QStringLiteral("insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement,"
                       " U_Name, M_M_bz, Chain_ID, dqje) values ('CH%1', '%1', '%2 08:00:00', 60, 6, '现金',"
                       " '张伟', '分店', '02', 0)")
            .arg(code, QDate::currentDate().toString(Qt::ISODate)));
    TF_member_hycz window;
    TopUpHistoryPage* history = window.TabSheet2;
    history->Edit_Search->setText(code);
    struct Case {
        const char* branch;
        int rows;
    };
    // Branch 01 sees the rows of both branches, 02 only its own, and 03 has none. The branch is
    // changed between queries on the same page, so the query has to read it anew each time.
    for (const Case& c : {Case{"01", 2}, Case{"02", 1}, Case{"03", 0}}) {
        pub().Chain_ID = QString::fromLatin1(c.branch);
        ASSERT_TRUE(history->query());
        EXPECT_EQ(history->CDS.recordCount(), c.rows) << c.branch;
    }
    pub().Chain_ID = QStringLiteral("01");
    ASSERT_TRUE(history->query());
    EXPECT_EQ(history->DBGridEh2->frozenColumns(), 2);
    // The footer adds what was paid and the bonuses of both rows: 40 + 60 + 6 = 106.
    EXPECT_EQ(history->DBGridEh2->footerText(history->DBGridEh2->columnOf(QStringLiteral("zje"))), "106.00");
    // The reprint of the branch's top-up shows the card's balance of now.
    ASSERT_EQ(topUp(code, "5", "0"), 0);
    const QString file = receiptFile();
    // The branch's row is looked for by its operator, so the test makes no assumption about the
    // order of the rows.
    history->CDS.first();
    while (history->CDS.value(QStringLiteral("U_Name")).toString() != QStringLiteral("张伟")) history->CDS.next();
    ASSERT_TRUE(history->reprint());
    const QString printed = fileText(file);
    // The card now holds 40 + 5 = 45. The inserted row did not change it, so the reprint shows the
    // old payment of 60 next to a balance that does not include it.
    EXPECT_TRUE(printed.contains("卡内余额：45元")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("交费金额：60元")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("操作员：张伟")) << printed.toStdString();
    IniFile::sysSetup().writeString(QStringLiteral("F_Print_Setup"), QStringLiteral("Print_Name"), QString());
}

TEST_F(MemberValue, TheListTopsUpTheSelectedMemberAndReturnsToItsRow)
{
    tiers({});
    const QString code = newMember("CL", "1");
    TF_member_hycz window;
    MemberListPage* list = window.TabSheet1;
    EXPECT_FALSE(list->CDS.active() && !list->CDS.isEmpty());   // starts empty
    list->Edit_Search->setText(QStringLiteral("CS") + code);    // the initials find it
    ASSERT_TRUE(list->query());
    ASSERT_EQ(list->CDS.recordCount(), 1);
    // The hook checks that the dialog received the member under the cursor and the balance from
    // the list, then confirms a payment of 9.
    window.showTopUp = [&](TF_M_Money& d) {
        EXPECT_EQ(d.Label_ID->text(), code);
        EXPECT_EQ(d.Label_Money->text(), "1.00");
        d.Edit1->setText(QStringLiteral("9"));
        sink.scripted = {ui::Answer::Yes};
        return d.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(window.topUp());
    // The balance of 1 + 9 = 10 is read from the list and not from the server: the list must have
    // been refreshed and its cursor must stand on the member again.
    EXPECT_EQ(list->CDS.value(QStringLiteral("M_Money")).toString(), "10");
    // Without right 7 the dialog never opens.
    pub().Qx[7] = QString(11, QLatin1Char('0'));
    window.showTopUp = [](TF_M_Money&) {
        ADD_FAILURE() << "opened without the right";
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(window.topUp());
}

// ---- points by hand

TEST_F(MemberValue, TheDialogsBookWholeChangesWithinThePoints)
{
    const QString code = newMember("JF", "0", 100);
    {
        TF_Integral_Add add;
        add.setMember(code, code, Currency::fromInt(88), 100);
        EXPECT_EQ(add.Label_Consume->text(), "88.00元");
        EXPECT_EQ(add.Label_Integral->text(), "100分");
        add.show();
        add.Edit1->setFocus();
        // Points are whole numbers, so the point and the letter are dropped and 25 remains. The
        // second box shows the result in advance, 100 + 25. The dialog is not saved, so the member
        // still has 100.
        QTest::keyClicks(add.Edit1, QStringLiteral("2.5a"));
        EXPECT_EQ(add.Edit1->text(), "25");
        EXPECT_EQ(add.Edit2->text(), "125");
    }
    struct Case {
        qint64 decrease;
        bool booked;
        const char* message;   // nullptr: none
    };
    // The order counts: the two refused changes come first and leave the 100 points untouched,
    // then the last case takes exactly all of them. A change of 0 is refused without a message.
    const Case cases[] = {
        {0, false, nullptr}, {101, false, "会员积分小于要减少的积分，请重新输入！"}, {100, true, nullptr}};
    for (const Case& c : cases) {
        sink.shown.clear();
        TF_Integral_Dec dec;
        // The points are read again for each dialog, because its own check compares the decrease
        // with the number handed over here.
        dec.setMember(code, code, Currency(), points(code).toLongLong());
        dec.Edit1->setText(QString::number(c.decrease));
        dec.ComboBox1->setCurrentText(QStringLiteral("兑换'礼品"));
        EXPECT_EQ(dec.save(), c.booked) << c.decrease;
        EXPECT_EQ(lastText(), c.message ? QString::fromUtf8(c.message) : QString()) << c.decrease;
    }
    EXPECT_EQ(points(code), "0");
    // The one row holds the decrease with its sign, the remark with its quote intact, and the
    // operator.
    EXPECT_EQ(
        scalar(QStringLiteral("select Integral || '|' || Integral_bz || '|' || U_Name from M_Integral where M_ID='%1'")
                   .arg(code)),
        "-100|兑换'礼品|admin");
    // The server refuses on its own too: below zero, a zero change, a part of a point.
    EXPECT_NE(changePoints(code, -1), 0);
    EXPECT_EQ(pub().Result_Str, "会员积分小于要减少的积分，请重新输入！");
    EXPECT_NE(changePoints(code, 0), 0);
    EXPECT_NE(changePoints(QStringLiteral("NOSUCH"), 5), 0);
    // PointsChange carries a whole number, so a part of a point can reach the server only in a
    // packet built by hand with a floating-point field.
    DataSet half;
    half.addFieldDef(QStringLiteral("M_id"), FieldType::String, 50);
    half.addFieldDef(QStringLiteral("M_Integral"), FieldType::Float);
    half.createDataSet();
    half.append();
    half.setValue(QStringLiteral("M_id"), code);
    half.setValue(QStringLiteral("M_Integral"), Value(1.5));
    half.post();
    PublicState& s = pub();
    EXPECT_NE(s._Server->Update_Hyjf_BD(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(half)), 0);
    EXPECT_TRUE(s.Result_Str.contains("整数")) << s.Result_Str.toStdString();
    EXPECT_EQ(points(code), "0");
    // The row of the valid decrease is still the only one: the refused calls above left nothing
    // behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from M_Integral where M_ID='%1'").arg(code)), "1");
}

TEST_F(MemberValue, RemarkChoicesAreSharedAndStoredEscaped)
{
    // The stored choices are one text with a line for each remark. A carriage return before the
    // line feed belongs to the line end and must not show up in an entry.
    ASSERT_TRUE(Exec_SQL("update Sys_Setup set jfbz_add='甲\r\n乙'"));
    TF_Integral_Add add;
    ASSERT_EQ(add.ComboBox1->count(), 2);
    EXPECT_EQ(add.ComboBox1->itemText(1), "乙");
    add.Button_Edit->click();
    EXPECT_EQ(add.Memo1->toPlainText(), "甲\n乙");
    // Blanks at both ends of the text are removed before it is stored, and the quote must come
    // through the statement unharmed.
    add.Memo1->setPlainText(QStringLiteral("  it's 丙\n丁  "));
    ASSERT_TRUE(add.saveChoices());
    EXPECT_EQ(add.ComboBox1->count(), 2);
    EXPECT_EQ(scalar("select jfbz_add from Sys_Setup"), "it's 丙\n丁");
    // An empty text has to give no choices at all, not a single blank one.
    add.Memo1->clear();
    ASSERT_TRUE(add.saveChoices());
    EXPECT_EQ(add.ComboBox1->count(), 0);
    EXPECT_EQ(scalar("select jfbz_add from Sys_Setup"), "");
    TF_Integral_Dec dec;   // the decreases keep their own list
    EXPECT_GT(dec.ComboBox1->count(), 0);
}

TEST_F(MemberValue, TheHistoryJoinsChangesSalesAndSpendingAndAddsUpToTheCard)
{
    // Both members start with no points, so what the history adds up to can be compared directly
    // with the card.
    const QString code = newMember("JH", "0", 0);
    const QString other = newMember("JO", "0", 0);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_EQ(changePoints(code, 30), 0);
    ASSERT_EQ(changePoints(other, 7), 0);
    // Sales the counter booked: earned 10 and spent 5; one with neither; the other member's.
    server().execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, jf, xf_jf, U_Name, Dj_zt) values"
                       " ('LS%1A', '%2 10:00:00', '%1', 10, 5, '张伟', 1), ('LS%1B', '%2 11:00:00', '%1', 0, 0,"
                       " '张伟', 1), ('LS%1C', '%2 12:00:00', '%3', 4, 2, '张伟', 1);"
                       " update Member set M_Integral = M_Integral + 5 where M_ID = '%1'")
            .arg(code, today, other));
    // The counter's sales were inserted without its booking, so the same statements raised the
    // card by their net 10 - 5 = 5. Together with the 30 by hand it stands at 35.
    TF_member_hyjf window;
    PointsHistoryPage* history = window.TabSheet2;
    history->Edit_Search->setText(code);
    ASSERT_TRUE(history->query());
    // A sale that both earned and spent points appears as two rows, and one that did neither does
    // not appear. This gives 30, 10 and -5, whose sum of 35 must equal the footer and the card.
    QStringList rows;
    for (history->CDS.first(); !history->CDS.eof(); history->CDS.next())
        rows << history->CDS.value(QStringLiteral("Integral")).toString() + '|'
                + history->CDS.value(QStringLiteral("Integral_bz")).toString();
    // The rows are sorted as text, where -5 comes before 10 and 30, and the expected list is
    // written in that order.
    rows.sort();
    EXPECT_EQ(rows, QStringList({"-5|积分消费扣除", "10|销售积分", "30|测试"}));
    EXPECT_EQ(history->DBGridEh2->footerText(history->DBGridEh2->columnOf(QStringLiteral("Integral"))), points(code));
    // Each part is narrowed by the search: the other member's rows are there without it.
    history->Edit_Search->clear();
    ASSERT_TRUE(history->query());
    int others = 0;
    for (history->CDS.first(); !history->CDS.eof(); history->CDS.next())
        if (history->CDS.value(QStringLiteral("M_ID")).toString() == other) ++others;
    // The other member has three rows: 7 by hand, 4 earned and 2 spent in one sale.
    EXPECT_EQ(others, 3);
    // A period before today holds none of them.
    history->Edit_Search->setText(code);
    // Only the end of the period is moved, to yesterday. All the bookings are of today, so none
    // may remain.
    history->DateTimePicker2->setDate(QDate::currentDate().addDays(-1));
    ASSERT_TRUE(history->query());
    EXPECT_EQ(history->CDS.recordCount(), 0);
}

TEST_F(MemberValue, TheWindowChangesTheSelectedMemberUnderRight8)
{
    const QString code = newMember("JW", "0", 40);
    TF_member_hyjf window;
    window.TabSheet1->Edit_Search->setText(code);
    ASSERT_TRUE(window.TabSheet1->query());
    // One hook serves both dialogs through their common base. It first checks that the current
    // points are shown, which for the second call means the 25 left by the first.
    window.showDialog = [&](IntegralDialog& d) {
        EXPECT_EQ(d.Edit2->text(), points(code));
        d.Edit1->setText(QStringLiteral("15"));
        return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(window.take());
    // Taking 15 from 40 leaves 25 in the refreshed list; adding 15 afterwards brings the member
    // back to 40.
    EXPECT_EQ(window.TabSheet1->CDS.value(QStringLiteral("M_Integral")).toString(), "25");
    ASSERT_TRUE(window.add());
    EXPECT_EQ(points(code), "40");
    // Right 8 is the character at index 7. It alone is set to 0, so the two refusals can only come
    // from it.
    pub().Qx[7] = QString(11, QLatin1Char('1')).replace(7, 1, QLatin1Char('0'));
    EXPECT_FALSE(window.add());
    EXPECT_FALSE(window.take());
}

// ---- the reset

TEST_F(MemberValue, OnlyAdminResetsAndEveryCardStillAddsUp)
{
    const QString code = newMember("RS", "0", 0);
    ASSERT_EQ(changePoints(code, 12), 0);
    // The spending is noted because only the points are to be cleared; it must come out of the
    // reset unchanged.
    const QString spent = scalar(QStringLiteral("select M_Consume from Member where M_ID='%1'").arg(code));
    PublicState& s = pub();
    // Another operator: the window never asks, the server refuses a direct call.
    s.U_Name = QStringLiteral("张伟");
    // The server is told of the other operator as well, so the direct call below is judged under
    // that name and not under admin.
    ASSERT_NO_THROW(server().signIn(s.U_Name));
    {
        TF_member_jffa plan;
        plan.CheckBox_Jf->setChecked(true);
        sink.shown.clear();
        EXPECT_FALSE(plan.reset());
        // Exactly one message means that the refusal came at once, without a question before it.
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(lastText(), "该功能只能admin用户操作！");
    }
    EXPECT_NE(s._Server->Delete_Hy_jf_je(s.Client_Database, s.Result_Str, true, true), 0);
    EXPECT_EQ(s.Result_Str, "该功能只能admin用户操作！");
    EXPECT_EQ(points(code), "12");
    s.U_Name = QStringLiteral("admin");
    ASSERT_NO_THROW(server().signIn(s.U_Name));
    // Both off: nothing at all.
    const QString logs = scalar("select count(*) from UseLog");
    // With neither the points nor the spending chosen the call succeeds but does nothing, and not
    // even a log entry may be written.
    ASSERT_EQ(s._Server->Delete_Hy_jf_je(s.Client_Database, s.Result_Str, false, false), 0);
    EXPECT_EQ(scalar("select count(*) from UseLog"), logs);
    TF_member_jffa plan;
    plan.CheckBox_Jf->setChecked(true);
    // A No to the question must leave the 12 points where they are; only the Yes after it clears
    // them.
    sink.scripted = {ui::Answer::No};
    EXPECT_FALSE(plan.reset());
    EXPECT_EQ(points(code), "12");
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(plan.reset());
    EXPECT_EQ(lastText(), "清除完成！");
    // The reset reaches all members, so none may have points left, not only the one made here.
    EXPECT_EQ(scalar("select count(*) from Member where M_Integral <> 0"), "0");
    EXPECT_EQ(scalar(QStringLiteral("select M_Consume from Member where M_ID='%1'").arg(code)), spent);
    EXPECT_EQ(
        scalar(QStringLiteral("select Integral_bz from M_Integral where M_ID='%1' order by id desc limit 1").arg(code)),
        "积分清零");
    // Every member's manual rows add up to the card again (the demo's points came without rows,
    // and the reset's row takes exactly them off).
    EXPECT_EQ(scalar(QStringLiteral("select sum(Integral) from M_Integral where M_ID='%1'").arg(code)), "0");
    // The newest log entry is read by its id, so it has to be the one this reset wrote.
    EXPECT_TRUE(scalar("select Content from UseLog order by id desc limit 1").contains("积分已清除"));
}

// ---- the plan

TEST_F(MemberValue, ThePlanLoadsWhatIsStored)
{
    struct Case {
        const char* stored;
        int mode;   // the radio button ticked
        bool amountsEnabled;
        int multipleMode;   // 0 off, 1 dates, 2 weekdays
        std::array<bool, 7> days;
    };
    // The unknown mode 7 is shown as the second button. In '101' the positions that are missing
    // count as not ticked. The last case has all days stored but the multiple turned off, so no
    // day may be ticked.
    const Case cases[] = {
        {"jf_zt=7, jf_Double_zt=2, rq3='0100000'", 1, false, 2, {false, true, false, false, false, false, false}},
        {"jf_zt=0, jf_Double_zt=1, rq1='2026-05-01', rq2='2026-05-03', rq3='1111111'", 0, true, 1, {}},
        {"jf_zt=2, jf_Double_zt=2, rq3='101'", 2, false, 2, {true, false, true, false, false, false, false}},
        {"jf_zt=1, jf_Double_zt=0, rq3='1111111'", 1, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The plan is a single row, so the update needs no condition. It goes straight to the
        // server in order to store values that the window itself would not write.
        server().execStraight(QStringLiteral("update Member_JF set ") + QString::fromLatin1(c.stored));
        TF_member_jffa plan;
        // The buttons stand in the order of the stored modes 0, 1 and 2, so c.mode serves as the
        // index.
        const QRadioButton* modes[] = {plan.RadioButton1, plan.RadioButton2, plan.RadioButton3};
        EXPECT_TRUE(modes[c.mode]->isChecked());
        EXPECT_EQ(plan.Edit1->isEnabled(), c.amountsEnabled);
        EXPECT_EQ(plan.CheckBox_Double->isChecked(), c.multipleMode != 0);
        EXPECT_EQ(plan.RadioButton_Week->isChecked(), c.multipleMode == 2);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(plan.CheckBox_Week[i]->isChecked(), c.days[std::size_t(i)]) << i;
        if (c.multipleMode == 1) {
            EXPECT_EQ(plan.DateTimePicker1->date(), QDate(2026, 5, 1));
            EXPECT_EQ(plan.DateTimePicker2->date(), QDate(2026, 5, 3));
        } else {
            // Stored dates are shown only when the multiple goes by dates; otherwise the boxes
            // start with today.
            EXPECT_EQ(plan.DateTimePicker1->date(), QDate::currentDate());
        }
    }
    // A mode the window does not know is saved as the one it shows.
    server().execStraight("update Member_JF set jf_zt=7");
    TF_member_jffa plan;
    ASSERT_TRUE(plan.savePlan());
    EXPECT_EQ(scalar("select jf_zt from Member_JF"), "1");
}

// The points a member sale earns from the saved row, as the counter and the server read it.
qint64 earned(const QDate& day, Currency amount, const QString& type = QStringLiteral("普通会员"))
{
    // The plan is read with the same statement as the program uses and given to the pricing code
    // as a sale of a single line. What a test sees is thus the effect of the stored row, not of
    // the window's boxes.
    DataSet row;
    EXPECT_TRUE(Select_SQL(members::kPlanSql, row));
    pricing::PointsPlan p;
    p.jf_zt = row.value(QStringLiteral("jf_zt")).toInt();
    p.jf_je = row.value(QStringLiteral("jf_je")).toCurrency();
    p.jf_jf = row.value(QStringLiteral("jf_jf")).toDouble();
    p.jf_tjsp = row.value(QStringLiteral("jf_tjsp")).toBool();
    p.jf_Double_zt = row.value(QStringLiteral("jf_Double_zt")).toInt();
    p.rq1 = row.value(QStringLiteral("rq1")).toString();
    p.rq2 = row.value(QStringLiteral("rq2")).toString();
    p.rq3 = row.value(QStringLiteral("rq3")).toString();
    p.jf_Double_sr = row.value(QStringLiteral("jf_Double_sr")).toBool();
    p.jf_Double_sl = int(row.value(QStringLiteral("jf_Double_sl")).toInt());
    pricing::PointsMember m;
    // The amount for one point comes from the member type and counts only when the plan goes by
    // type. The result is used without a check, so the type must exist.
    m.moneyPerPoint = *Currency::parse(
        scalar(QStringLiteral("select M_T_Jf from Member_Type where M_T_Name='%1'").arg(type)));
    pricing::PointsLine line;
    line.zje = amount;
    line.sl = 1;
    return pricing::salePoints(p, {line}, amount, m, day, QString());
}

TEST_F(MemberValue, TheSavedPlanIsWhatSalesEarn)
{
    TF_member_jffa plan;
    // click() acts like the operator's press and runs what hangs on it, here the unlocking of the
    // amount boxes checked on the next line.
    plan.RadioButton1->click();
    EXPECT_TRUE(plan.Edit1->isEnabled());
    plan.Edit1->setText(QStringLiteral("100"));
    plan.Edit2->setText(QStringLiteral("1"));
    plan.CheckBox_Tjsp->setChecked(true);
    sink.shown.clear();
    ASSERT_TRUE(plan.savePlan());
    EXPECT_EQ(lastText(), "保存完成！");
    EXPECT_EQ(scalar("select jf_tjsp from Member_JF"), "True");   // written -1, read back true
    plan.CheckBox_Double->setChecked(true);
    plan.RadioButton_Week->setChecked(true);
    // The first and the last box are ticked, which is stored as 1000001, one character for each
    // box in order.
    for (int i = 0; i < 7; ++i) plan.CheckBox_Week[i]->setChecked(i == 0 || i == 6);
    plan.Edit3->setText(QStringLiteral("2"));
    ASSERT_TRUE(plan.saveMultiple());
    EXPECT_EQ(scalar("select rq3 from Member_JF"), "1000001");
    const QDate sunday(2026, 12, 13), monday(2026, 12, 14);
    // At one point for 100, an amount of 250 earns 2 points and the remainder is dropped. Sunday
    // is one of the ticked days, so the multiple of 2 makes it 4.
    EXPECT_EQ(earned(monday, Currency::fromInt(250)), 2);
    EXPECT_EQ(earned(sunday, Currency::fromInt(250)), 4);

    // Off still writes the dates, the days, the birthday flag and the multiple.
    plan.CheckBox_Double->setChecked(false);
    plan.CheckBox_Birthday->setChecked(true);
    // The multiple of 3 is stored while the whole rule is off. The Sunday sale must therefore fall
    // back to 2 points and not rise to 6.
    plan.Edit3->setText(QStringLiteral("3"));
    plan.DateTimePicker1->setDate(QDate(2026, 1, 2));
    ASSERT_TRUE(plan.saveMultiple());
    EXPECT_EQ(scalar("select jf_Double_zt || '|' || rq1 || '|' || rq3 || '|' || jf_Double_sr || '|' || jf_Double_sl "
                     "from Member_JF"),
              "0|2026-01-02|1000001|1|3");
    EXPECT_EQ(earned(sunday, Currency::fromInt(250)), 2);

    // By member type: the amounts shown are written all the same; the type's rate counts.
    plan.RadioButton2->click();
    plan.Edit1->setText(QStringLiteral("50"));
    ASSERT_TRUE(plan.savePlan());
    EXPECT_EQ(scalar("select jf_zt from Member_JF"), "1");
    EXPECT_EQ(scalar("select jf_je from Member_JF"), "50");
    // The type's own rate applies: 250 at 5 for a point gives 50, although the plan row now holds
    // the amount 50 just written.
    EXPECT_EQ(earned(monday, Currency::fromInt(250), QStringLiteral("金卡会员")), 50);   // 5 yuan a point

    // Paying with points: the box follows the tick; off writes 0.
    plan.CheckBox_Pay->setChecked(false);
    plan.CheckBox_Pay->click();
    EXPECT_TRUE(plan.Edit4->isEnabled());
    plan.Edit4->setText(QStringLiteral("80"));
    ASSERT_TRUE(plan.savePaymentRate());
    EXPECT_EQ(scalar("select jfxf from Member_JF"), "80");
    plan.CheckBox_Pay->click();
    EXPECT_FALSE(plan.Edit4->isEnabled());
    // The 80 is still in the box when the rate is saved, but with the tick off 0 is stored
    // instead.
    ASSERT_TRUE(plan.savePaymentRate());
    EXPECT_EQ(scalar("select jfxf from Member_JF"), "0");
}

TEST_F(MemberValue, ACategoryRateReachesItsChildrenButNotTheirChildren)
{
    // The test needs a third level: 00000096 lies below 00000003, which lies below 00000002. It is
    // inserted only where the account set does not have it yet.
    server().execStraight("insert into Part_Class (Father_Num, Child_Num, NoteName, Folder, FileType, jf)"
                          " select '00000003', '00000096', '英特尔', 1, 0, 1 where not exists"
                          " (select * from Part_Class where Child_Num = '00000096')");
    // All four categories start at rate 1, so any that changes, or wrongly stays the same, can be
    // told apart.
    server().execStraight(
        "update Part_Class set jf = 1 where Child_Num in ('00000002', '00000003', '00000004', '00000096')");
    TF_member_jffa plan;
    QTreeWidgetItem* parts = nullptr;
    // The node is found by its number in a walk over the whole tree, so its position and caption
    // do not matter.
    for (QTreeWidgetItemIterator it(plan.RzTreeView1); *it; ++it)
        if (nodeDate(*it).Num == QStringLiteral("00000002")) parts = *it;
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->text(1), "1.00");
    // The tick in the dialog is what passes the rate on to the children. The hook returns the
    // result that save() left in the dialog, which tells the page whether to go on.
    plan.showRate = [](TF_splxjf& d) {
        EXPECT_EQ(d.Edit1->text(), "1.00");
        d.Edit1->setText(QStringLiteral("2.5"));
        d.CheckBox1->setChecked(true);
        d.save();
        return d.result();
    };
    plan.changeCategory(parts);
    const auto rate = [](const char* category) {
        return scalar(QStringLiteral("select jf from Part_Class where Child_Num='%1'").arg(QLatin1String(category)))
            .toDouble();
    };
    EXPECT_EQ(rate("00000002"), 2.5);
    EXPECT_EQ(rate("00000003"), 2.5);
    EXPECT_EQ(rate("00000004"), 2.5);
    // The rate of 2.5 stops at the direct children; the category one level deeper keeps its 1.
    EXPECT_EQ(rate("00000096"), 1.0);
    // The tree item found earlier is still in use, so the new rate must be written into the
    // existing nodes. It appears as typed, 2.5, while a loaded rate reads 1.00.
    EXPECT_EQ(parts->text(1), "2.5");
    EXPECT_EQ(parts->child(0)->text(1), "2.5");
    // An empty box is a rate of 0, for the node alone.
    plan.showRate = [](TF_splxjf& d) {
        d.Edit1->clear();
        d.save();
        return d.result();
    };
    plan.changeCategory(parts);
    EXPECT_EQ(rate("00000002"), 0.0);
    // This time the tick was not set, so the child keeps the 2.5 from the change before while the
    // node itself goes to 0.
    EXPECT_EQ(rate("00000003"), 2.5);
}

TEST_F(MemberValue, SpecialGoodsAreListedByCategoryAtAnyDepthAndSet)
{
    // The new goods hang two levels below the category chosen later, so a list that looked only at
    // the node and its direct children would miss them.
    server().execStraight("insert into Part_Class (Father_Num, Child_Num, NoteName, Folder, FileType, jf)"
                          " values ('00000003', '00000097', '英特尔', 1, 0, 1)");
    server().execStraight(
        "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Specifications, P_StopUse, P_RetailPrice)"
        " values ('TS97', '英特尔 深层', 'YTESC', '00000097', 0, 10)");
    TF_tssp list;
    // The full count is kept to compare with the list after the root has been chosen again.
    const int all = list.CDS.recordCount();
    EXPECT_GT(all, 4);
    QTreeWidgetItem* parts = nullptr;
    for (QTreeWidgetItemIterator it(list.RzTreeView1); *it; ++it)
        if (nodeDate(*it).Num == QStringLiteral("00000002")) parts = *it;
    ASSERT_TRUE(parts);
    ASSERT_TRUE(list.chooseNode(parts));
    QStringList ids;
    for (list.CDS.first(); !list.CDS.eof(); list.CDS.next()) ids << list.CDS.value(QStringLiteral("P_ID")).toString();
    ids.sort();
    EXPECT_EQ(ids, QStringList({"00001", "00002", "00004", "00007", "TS97"}));
    // The search works within the chosen category and here goes by the initials, which leaves the
    // one article made for this test.
    list.Edit1->setText(QStringLiteral("YTESC"));
    ASSERT_TRUE(list.query());
    ASSERT_EQ(list.CDS.recordCount(), 1);
    // The points box can be used only while the tick is set. Saving it empty stores 0 points for
    // the article, with the special setting still turned on.
    list.showSetter = [](TF_tssp_set& d) {
        EXPECT_EQ(d.Label_Retail->text(), "10.00");
        EXPECT_FALSE(d.Edit1->isEnabled());
        d.CheckBox1->setChecked(true);
        EXPECT_TRUE(d.Edit1->isEnabled());
        d.Edit1->clear();
        d.save();
        return d.result();
    };
    list.setPoints();
    EXPECT_EQ(scalar("select p_jf_zt from PartBasic where P_ID='TS97'"), "True");
    EXPECT_EQ(scalar("select p_jf from PartBasic where P_ID='TS97'"), "0");
    // The list's own row is read here, so it must show the new setting without the operator
    // searching again.
    EXPECT_TRUE(list.CDS.value(QStringLiteral("p_jf_zt")).toBool());
    // The root lists everything again and clears the search.
    ASSERT_TRUE(list.chooseNode(list.RzTreeView1->topLevelItem(0)));
    EXPECT_EQ(list.Edit1->text(), "");
    EXPECT_EQ(list.CDS.recordCount(), all);
}

// ---- the guards on client statements

TEST_F(MemberValue, ClientStatementsCannotWriteTheBookedRowsNorDropThePlan)
{
    // The 3 points come in through the server's booking, so the member has one proper row that the
    // refused statements must leave as it is.
    const QString code = newMember("GD", "0", 0);
    ASSERT_EQ(changePoints(code, 3), 0);
    // For the top-up and points rows all three kinds of writing are refused. For the plan only
    // adding and deleting are listed, since its row has to stay the only one.
    const char* refused[] = {
        "insert into M_Money (djid, M_ID, M_M_Money) values ('X1', 'M0001', 1000)",
        "update M_Money set M_M_Money=1",
        "delete from M_Money",
        "insert into M_Integral (M_ID, Integral) values ('M0001', 1000)",
        "update M_Integral set Integral=1000",
        "delete from M_Integral",
        "delete from Member_JF",
        "insert into Member_JF (jfxf) values (1)",
    };
    for (const char* sql : refused) {
        sink.shown.clear();
        EXPECT_FALSE(Exec_SQL(QString::fromLatin1(sql))) << sql;
    }
    EXPECT_EQ(scalar("select count(*) from Member_JF"), "1");
    EXPECT_EQ(scalar(QStringLiteral("select sum(Integral) from M_Integral where M_ID='%1'").arg(code)), "3");
}

// ---- reaching the windows

TEST_F(MemberValue, TheWindowsAreRegisteredWithTheirTwoPages)
{
    registerMemberForms();
    struct Row {
        const char* formClass;
        const char* name;
        const char* caption;
    };
    const Row rows[] = {{"TF_member_jffa", "F_member_jffa", "积分方案设置"},
                        {"TF_member_hycz", "F_member_hycz", "会员储值管理"},
                        {"TF_member_hyjf", "F_member_hyjf", "会员积分管理"},
                        {"TF_hyczyh", "F_hyczyh", "储值优惠"}};
    for (const Row& r : rows) {
        // createForm makes the window from its class name, the way the menus reach it. The test
        // owns the result and frees it at the end of each turn.
        std::unique_ptr<FormBase> form(createForm(QString::fromLatin1(r.formClass)));
        ASSERT_TRUE(form) << r.formClass;
        EXPECT_EQ(form->objectName(), QString::fromLatin1(r.name));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(r.caption));
        // The hub's history links hide the first page of the window's first page control.
        if (auto* pages = form->findChild<QTabWidget*>()) {
            EXPECT_EQ(pages->objectName(), "PageControl1") << r.formClass;
            EXPECT_EQ(pages->count(), 2) << r.formClass;
        }
    }
}

// ---- the member told by SMS

class MemberValueSms : public qm::testing::SmsServerTest {
protected:
    // The test opens a dialog, so the application object is prepared before the SMS suite sets
    // itself up.
    static void SetUpTestSuite()
    {
        qm::testing::ensureApplication(true);
        SmsServerTest::SetUpTestSuite();
    }
};

TEST_F(MemberValueSms, ATopUpWithoutTheReceiptStillTellsTheMember)
{
    ASSERT_NO_THROW(server().signIn(QStringLiteral("admin")));
    pub().Chain_ID = QStringLiteral("01");
    // The test brings its own account and member; the balance of 5 is the start for the sum in the
    // message.
    server().execStraight("insert into Settlement (Settlement, dqje) values ('现金', 0);"
                          " insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_State, M_Money, M_Tel) values"
                          " ('SMS1', '赵敏', 'ZM', '普通会员', 0, 5, '13800000001')");
    // The message text contains marks in angle brackets, which are replaced by the member's name,
    // the amount paid and the balance when it is sent.
    ASSERT_TRUE(Exec_SQL("update SMS_SYS set SMS_Name='shop',SMS_Pass='s3cret',Auto_dl=-1,hyjf=-1,"
                         "hyjf_nr='<会员姓名>您好，本次交费<交费金额>元，卡内余额<卡内余额>元'"));
    IniFile::sysSetup().writeBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), true);   // no dialog first
    // A valid printer file is named, so that its absence at the end shows that the receipt was
    // left out and not misdirected.
    const QString printer = QDir(server().clientFolder()).filePath(QStringLiteral("sms-receipt.prn"));
    IniFile::sysSetup().writeString(QStringLiteral("F_Print_Setup"), QStringLiteral("Print_Name"), printer);
    // hyjf_SMS becomes true only through the SMS sign-in. Events are processed before the check,
    // since without this switch the top-up would send nothing.
    SMS_dl();
    QCoreApplication::processEvents();
    ASSERT_TRUE(pub().hyjf_SMS);
    TF_M_Money dialog;
    dialog.setMember(QStringLiteral("SMS1"), QStringLiteral("赵敏"), QString(), Currency::fromInt(5));
    dialog.CheckBox1->setChecked(false);
    dialog.Edit1->setText(QStringLiteral("100"));
    dialog.Edit2->setText(QStringLiteral("10"));
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(dialog.confirm()) << sink.texts().join('\n').toStdString();
    // An empty job is put in the queue behind the member's message; once it is done, the message
    // before it has been dealt with too. Events are processed while waiting, because a plain wait
    // would hold up the thread that handles them.
    const std::shared_future<SmsSendOutcome> done = smsSendQueue().enqueue({QString(), QString(), QString()});
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(printer));
    // The balance in the message is the one after the booking, bonus included: 5 + 100 + 10 = 115.
    // The amount paid is named without the bonus.
    EXPECT_TRUE(gateway().sent().contains(QStringLiteral("13800000001\t赵敏您好，本次交费100元，卡内余额115元")))
        << gateway().sent().join('\n').toStdString();
    // The setting would otherwise stay on for the tests that run later.
    IniFile::sysSetup().writeBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), false);
}

// ---- an operator nobody signed in

class MemberValueUnsigned : public qm::testing::DemoServerTest {};

TEST_F(MemberValueUnsigned, TheBookingsRefuseAConnectionNobodySignedIn)
{
    server().connectClient();   // a connection of its own, nobody signed in on it
    PublicState& s = pub();
    members::TopUp t;
    t.memberId = QStringLiteral("M0001");
    t.received = Currency::fromInt(10);
    t.account = QStringLiteral("现金");
    members::PointsChange c;
    c.memberId = QStringLiteral("M0001");
    c.change = 5;
    // Both packets are complete and name a real member, so the only ground for a refusal is the
    // missing sign-in.
    const OleVariant topUp = members::topUpPacket(t);
    const OleVariant change = members::pointsPacket(c);
    QString number;
    EXPECT_NE(s._Server->hyxx_hycz(s.Client_Database, s.Result_Str, number, topUp), 0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    EXPECT_NE(s._Server->Update_Hyjf_BD(s.Client_Database, s.Result_Str, change), 0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    // The reset gives the same reply about signing in and not the one about admin, so the sign-in
    // is checked first.
    EXPECT_NE(s._Server->Delete_Hy_jf_je(s.Client_Database, s.Result_Str, true, true), 0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    // The demo member keeps 200 and 152. That the values can be read at all shows that a query
    // works on this connection although the bookings do not.
    EXPECT_EQ(scalar("select M_Money from Member where M_ID='M0001'"), "200");
    EXPECT_EQ(scalar("select M_Integral from Member where M_ID='M0001'"), "152");
}

}   // namespace
