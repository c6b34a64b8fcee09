// The member forms and the server's member methods, offscreen against the real server with the
// demo account set, and the card settings with the simulated reader.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/Members.h"
#include "backoffice/members/TF_MemberBasic.h"
#include "backoffice/members/TF_hygl.h"
#include "backoffice/members/TF_ic.h"
#include "backoffice/members/TF_member_hylx.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/util/DES.h"
#include "platform/cardreader/SimulatedCardReader.h"
#include "platform/ini/IniFile.h"
#include "platform/password/PasswordHash.h"
#include "platform/rpc/Variant.h"
#include "tests/fixture/TestServer.h"
#include "backoffice/members/tests/MemberTestSupport.h"

#include <QAtomicInt>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qm;

namespace {

using qm::testing::scalar;
using qm::testing::unique;

// Fixture for the tests of member records, the editor, the types and the hub. SetUp() puts an
// operator, a chain and rights into the shared public state, then signs in, so a test body can
// call the server's writers at once. Test rows stay apart through codes and names from unique().
class Members : public qm::testing::DemoServerTest {
protected:
    // The fields of pub() are filled before signIn(), which takes the operator's name from there.
    // Chain_ID matters later as well: the opening-value test expects "01" in the stored member.
    void SetUp() override
    {
        ServerTest::SetUp();
        PublicState& s = pub();
        s.U_Name = QStringLiteral("admin");
        s.Chain_ID = QStringLiteral("01");
        // Every entry of Qx gets the same sixty '1' characters, so no test here depends on which
        // position stands for which right.
        s.Qx.fill(QString(60, QLatin1Char('1')));
        // The writers answer "请先登录操作员！" on a connection without an operator, as MembersUnsigned
        // shows, so a failed sign-in ends the setup here instead of surfacing as misleading
        // failures further on.
        ASSERT_NO_THROW(server().signIn(s.U_Name));
    }
    // The newest message in the sink, or an empty string when nothing was shown. Without the test
    // for empty, back() on an empty container would be undefined. Loops clear sink.shown first, so
    // that an old message can't satisfy a new case.
    QString lastText() const { return sink.shown.empty() ? QString() : sink.shown.back().text; }

    // A new-card editor with a code of the test's own and a name.
    static void fillNew(TF_MemberBasic& e, const QString& code, const QString& name = QStringLiteral("林晓"))
    {
        // With CheckBox3 ticked, a save clears the fields and fetches a new code for the next
        // card. These tests look for the member under the code they chose, so the tick goes first.
        e.CheckBox3->setChecked(false);
        e.Edit_ID->setText(code);
        e.Edit_Name->setText(name);
    }
    // Sends a record straight to the server, past the editor and its checks. zt 0 adds a member
    // and 1 changes an existing one. The result is 0 on success; otherwise Result_Str holds the
    // reason.
    static int callUpdate(const members::MemberInput& in, int zt)
    {
        PublicState& s = pub();
        const OleVariant packet = members::memberPacket(in);
        return s._Server->Update_hyxx(s.Client_Database, s.Result_Str, packet, zt);
    }
    // A record the server accepts as it stands, so a test can spoil one field and know what caused
    // the refusal. The apostrophe in the name must survive being put into SQL, and 02-29 must pass
    // although no year is given.
    static members::MemberInput validInput(const QString& code)
    {
        members::MemberInput in;
        in.id = code;
        in.name = QStringLiteral("O'Neil 王");
        in.type = QStringLiteral("银卡会员");
        in.joined = QStringLiteral("2026-01-02");
        in.birthday = QStringLiteral("02-29");
        in.operatorName = QStringLiteral("admin");
        return in;
    }
};

// ---- the server's member record

TEST_F(Members, AutomaticCodesFollowTheHighestInUseOrRetired)
{
    PublicState& s = pub();
    // Asks the server for the next free code. A result of 0 is expected even when automatic codes
    // are off, in which case the code comes back empty.
    const auto next = [&] {
        QString code;
        EXPECT_EQ(s._Server->Get_Autohyid(s.Client_Database, s.Result_Str, code), 0) << s.Result_Str.toStdString();
        return code;
    };
    // MemberID in Sys_Setup is the switch: at 0 the call succeeds with an empty code, at -1 it
    // hands out numbers.
    ASSERT_TRUE(Exec_SQL("update Sys_Setup set MemberID=0"));
    EXPECT_EQ(next(), "");
    ASSERT_TRUE(Exec_SQL("update Sys_Setup set MemberID=-1"));
    // The steps build on each other, because the rows of earlier steps stay in place until the end
    // of the test.
    struct Step {
        const char* straight;   // what the account set gets first
        const char* code;
    };
    // The highest code is found by number, not by text: M9999 leads to M10000, though "M9999"
    // sorts after "M10000". Retiring M10000 pushes the next code to M10001. M99999x has a letter
    // after its digits and is passed over, while M010001 counts as 10001 and gives M10002.
    const Step steps[] = {
        {"insert into Member (M_ID, M_Name, M_Type) values ('M9999', '满号', '普通会员')", "M10000"},
        {"insert into Member_Hk (Old_ID, New_ID) values ('M10000', 'X1')", "M10001"},                     // retired
        {"insert into Member (M_ID, M_Name, M_Type) values ('M99999x', '手工', '普通会员')", "M10001"},   // not digits
        {"insert into Member (M_ID, M_Name, M_Type) values ('M010001', '前导零', '普通会员')",
         "M10002"},   // same number
    };
    for (const Step& st : steps) {
        server().execStraight(QString::fromUtf8(st.straight));
        EXPECT_EQ(next(), QString::fromLatin1(st.code)) << st.straight;
    }
    // Takes the high codes out again; left in place, they would keep pushing up the automatic
    // codes of whichever test runs next on this account set.
    server().execStraight("delete from Member where M_ID in ('M9999', 'M99999x', 'M010001'); delete from Member_Hk");
}

// Runs one spoiled record after another through the server and compares counts and balances taken
// before and after. A refusal must leave no member, no booking and no change to the cash account.
TEST_F(Members, ARefusedRecordChangesNothing)
{
    const QString taken = unique("MR");
    ASSERT_EQ(callUpdate(validInput(taken), 0), 0) << pub().Result_Str.toStdString();
    // Sets up both kinds of occupied code: the plain one belongs to a live member, and the one
    // ending in R is on record as replaced. The server has a different reply for each.
    server().execStraight(QStringLiteral("insert into Member_Hk (Old_ID, New_ID) values ('%1R', '%1')").arg(taken));
    struct Case {
        const char* what;
        std::function<void(members::MemberInput&)> change;
        int zt;
        const char* reply;
    };
    const Case cases[] = {
        {"blank code", [](auto& m) { m.id = QStringLiteral("  "); }, 0, "会员编号不能为空"},
        {"blank name", [](auto& m) { m.name = QString(); }, 0, "会员姓名不能为空"},
        {"code taken", [&](auto& m) { m.id = taken; }, 0, "已经存在"},
        {"code retired", [&](auto& m) { m.id = taken + 'R'; }, 0, "已经作废"},
        {"unknown type", [](auto& m) { m.type = QStringLiteral("钻石会员"); }, 0, "会员类型[钻石会员]不存在"},
        {"no 30 February", [](auto& m) { m.birthday = QStringLiteral("02-30"); }, 0, "会员生日[02-30]不正确"},
        {"a birthday not mm-dd", [](auto& m) { m.birthday = QStringLiteral("2-9"); }, 0, "会员生日[2-9]不正确"},
        {"a joining date", [](auto& m) { m.joined = QStringLiteral("2026-02-30"); }, 0, "入会日期"},
        {"negative stored value", [](auto& m) { m.money = Currency::fromInt(-1); }, 0, "卡内金额不能为负数"},
        {"negative points", [](auto& m) { m.points = -5; }, 0, "会员积分不能为负数"},
        {"received above the value",
         [](auto& m) {
             // The account is a real one, so the refusal can come only from 60 being received for
             // a value of 50.
             m.money = Currency::fromInt(50);
             m.received = Currency::fromInt(60);
             m.account = QStringLiteral("现金");
         },
         0, "实收金额"},
        {"unknown account",
         [](auto& m) {
             // Both amounts agree at 50 here, which leaves the account name as the one thing
             // wrong.
             m.money = Currency::fromInt(50);
             m.received = Currency::fromInt(50);
             m.account = QStringLiteral("金库");
         },
         0, "收款账户[金库]不存在"},
        {"change of an unknown code", [](auto& m) { m.id = QStringLiteral("NOSUCH"); }, 1, "会员编号[NOSUCH]不存在"},
    };
    // Counted after the member with the taken code was added, so that row is part of the figure
    // the final check expects.
    const QString members = scalar("select count(*) from Member");
    const QString cash = scalar("select dqje from Settlement where Settlement='现金'");
    for (const Case& c : cases) {
        // A fresh code for every case keeps one case from running into "已经存在" because of another.
        members::MemberInput in = validInput(unique("MR"));
        c.change(in);
        EXPECT_NE(callUpdate(in, c.zt), 0) << c.what;
        // Only part of the reply is compared, since some cases list just the telling words of a
        // longer message.
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.reply)))
            << c.what << ": " << pub().Result_Str.toStdString();
    }
    // A packet without the code at all.
    DataSet bare;
    // Put together by hand with a single column, because the packets from memberPacket() carry a
    // code. The server has to cope with a column that isn't there, which is different from one
    // that is blank.
    bare.addFieldDef(QStringLiteral("M_Name"), FieldType::String, 200);
    bare.createDataSet();
    bare.append();
    bare.setValue(QStringLiteral("M_Name"), QStringLiteral("无卡号"));
    bare.post();
    PublicState& s = pub();
    EXPECT_NE(s._Server->Update_hyxx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(bare), 0), 0);
    // The reply must name the missing column, so the caller can tell what the packet lacked.
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("M_ID"))) << s.Result_Str.toStdString();
    EXPECT_EQ(scalar("select count(*) from Member"), members);
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement='现金'"), cash);
    // No stored-value booking may exist for the MR codes. The one member that was really added
    // came without money, so zero is right for it too.
    EXPECT_EQ(scalar("select count(*) from M_Money where M_ID like 'MR%'"), "0");
}

// Exec_SQL carries SQL text from the client, and the server restricts what it may do to Member.
// Adding, deleting and changing the balances, password or code must go through the member methods;
// an ordinary column such as SrSMS_ZT may still be updated.
TEST_F(Members, ClientSqlCannotAddRemoveOrMoveBalances)
{
    const QString code = unique("MG");
    ASSERT_EQ(callUpdate(validInput(code), 0), 0);
    struct Case {
        QString sql;
        bool allowed;
    };
    const Case cases[] = {
        {QStringLiteral("insert into Member (M_ID, M_Name) values ('GX1', '偷加')"), false},
        {QStringLiteral("delete from Member where M_ID='%1'").arg(code), false},
        {QStringLiteral("update Member set M_Money=99999 where M_ID='%1'").arg(code), false},
        {QStringLiteral("update Member set M_Integral=M_Integral+1 where M_ID='%1'").arg(code), false},
        {QStringLiteral("update Member set M_Consume=1 where M_ID='%1'").arg(code), false},
        {QStringLiteral("update Member set M_Pass='' where M_ID='%1'").arg(code), false},
        {QStringLiteral("update Member set M_ID='GX2' where M_ID='%1'").arg(code), false},
        {QStringLiteral("update Member set SrSMS_ZT='2026' where M_ID='%1'").arg(code), true},
    };
    for (const Case& c : cases) {
        // Clears the sink so that the text checked below belongs to this statement and not to the
        // previous refusal.
        sink.shown.clear();
        EXPECT_EQ(Exec_SQL(c.sql), c.allowed) << c.sql.toStdString();
        if (!c.allowed) {
            // The message has to name the table, so the operator or maintainer sees what was
            // blocked.
            EXPECT_TRUE(lastText().contains(QStringLiteral("Member"))) << lastText().toStdString();
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("select M_Money from Member where M_ID='%1'").arg(code)), "0");
    // GX% covers both ways a foreign code could have appeared: GX1 by the insert and GX2 by
    // renaming the test's own member.
    EXPECT_EQ(scalar("select count(*) from Member where M_ID like 'GX%'"), "0");
    // The lists still read every column.
    EXPECT_EQ(scalar(QStringLiteral("select M_Pass from Member where M_ID='%1'").arg(code)), "");
}

// ---- the editor

TEST_F(Members, OpensWithTheDefaultsAndTheNextCode)
{
    TF_MemberBasic e;
    EXPECT_EQ(e.windowTitle(), "添加会员信息");
    EXPECT_TRUE(e.Edit_ID->isEnabled());
    EXPECT_TRUE(e.Edit_ID->text().startsWith('M')) << e.Edit_ID->text().toStdString();
    EXPECT_EQ(QString::number(e.ComboBox_Type->count()),
              scalar("select count(*) from Member_Type"));   // the demo's 3 and others' tests'
    EXPECT_EQ(e.ComboBox_Type->currentText(), "普通会员");
    // Row 1, column 1 of the combo's model: the second type, with its discount shown beside the
    // name. The closed box shows column 0, which is why currentText() above gives the name alone.
    EXPECT_EQ(e.ComboBox_Type->model()->index(1, 1).data().toString(), "0.95折");
    EXPECT_EQ(e.DateEdit_Add->date(), QDate::currentDate());
    // An end date 365 days ahead is offered from the start, but the field is disabled, so a new
    // card has no end date unless someone asks for one.
    EXPECT_EQ(e.DateEdit_End->date(), QDate::currentDate().addDays(365));
    EXPECT_FALSE(e.DateEdit_End->isEnabled());
    EXPECT_EQ(e.ComboBox_Sex->currentText(), "男");
    EXPECT_FALSE(e.Edit_OpenID->isEnabled());
    EXPECT_FALSE(e.Button_WxSelect->isEnabled());
    EXPECT_FALSE(e.CheckBox_PassClear->isVisible());
}

// A birthday has no year, so the day is checked against a year that has a 29 February. 2/29 is
// stored as "02-29" and 2/30 is refused. 0/0 means no birthday and is stored empty, whereas 0/7 is
// half a date and is refused.
TEST_F(Members, BirthdaysAreStoredAsMonthDayOfALeapYear)
{
    struct Case {
        int month, day;
        const char* stored;   // nullptr: refused
    };
    const Case cases[] = {{2, 29, "02-29"}, {2, 30, nullptr}, {3, 5, "03-05"},
                          {0, 0, ""},       {13, 1, nullptr}, {0, 7, nullptr}};
    for (const Case& c : cases) {
        sink.shown.clear();
        TF_MemberBasic e;
        const QString code = unique("MB");
        fillNew(e, code);
        e.Edit_Month->setText(QString::number(c.month));
        // Entered without a leading zero: month 3 and day 5 must reach the table as "03-05", the
        // form in which the server accepts birthdays.
        e.Edit_Day->setText(QString::number(c.day));
        EXPECT_EQ(e.save(), c.stored != nullptr) << c.month << "/" << c.day;
        if (c.stored) {
            EXPECT_EQ(scalar(QStringLiteral("select M_Birthday from Member where M_ID='%1'").arg(code)),
                      QString::fromLatin1(c.stored));
        } else {
            EXPECT_EQ(lastText(), "请输入正确的会员生日！");
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID='%1'").arg(code)), "0");
        }
    }
}

// Starts from a card that could be saved and breaks one field at a time. The check must stop
// save() before the payment dialog opens and before anything is stored.
TEST_F(Members, TheEditorsChecksStopBeforeTheServer)
{
    struct Case {
        const char* what;
        std::function<void(TF_MemberBasic&)> change;
        const char* message;
    };
    // A message of nullptr stands for members::kBadAmount. That text answers both a figure with
    // letters and one beyond the limit; 1000000000 is the first whole number above 999999999.
    const Case cases[] = {
        {"blank code", [](TF_MemberBasic& e) { e.Edit_ID->setText(QStringLiteral(" ")); },
         "会员编号不能为空，请重新输入！"},
        {"blank name", [](TF_MemberBasic& e) { e.Edit_Name->clear(); }, "会员姓名不能为空，请重新输入！"},
        {"no type", [](TF_MemberBasic& e) { e.ComboBox_Type->setCurrentIndex(-1); }, "会员类型不能为空，请重新输入！"},
        {"unequal passwords",
         [](TF_MemberBasic& e) {
             e.Edit_Pass1->setText(QStringLiteral("12"));
             e.Edit_Pass2->setText(QStringLiteral("21"));
         },
         "两次输入的密码不相同，请重新输入！"},
        {"letters in an amount", [](TF_MemberBasic& e) { e.Edit_Money->setText(QStringLiteral("1a")); }, nullptr},
        {"an amount above 999999999", [](TF_MemberBasic& e) { e.Edit_Consume->setText(QStringLiteral("1000000000")); },
         nullptr},
    };
    // Counted across all cases and compared once at the end: if the dialog opened for even one of
    // them, the total would no longer be 0.
    int confirmations = 0;
    for (const Case& c : cases) {
        sink.shown.clear();
        TF_MemberBasic e;
        // Stands in for the modal dialog, which would otherwise wait for a user. The comma
        // expression counts the call first and then yields Rejected.
        e.showConfirmation = [&](TF_M_BasicMoney&) { return ++confirmations, int(QDialog::Rejected); };
        const QString code = unique("MC");
        fillNew(e, code);
        c.change(e);
        EXPECT_FALSE(e.save()) << c.what;
        EXPECT_EQ(lastText(), c.message ? QString::fromUtf8(c.message) : members::kBadAmount) << c.what;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID='%1'").arg(code)), "0") << c.what;
    }
    EXPECT_EQ(confirmations, 0);
}

// A new card with money on it takes a second step, in which the operator states what was received
// and into which account. The card gets the full value, the account gets the received sum, and the
// difference is recorded as a gift.
TEST_F(Members, TheOpeningValueIsConfirmedAndBooked)
{
    // Balance of the bank card account before the test, despite the variable's name. The final
    // check compares against it instead of a fixed figure, as other tests may book there too.
    const QString cash = scalar("select dqje from Settlement where Settlement='银行卡'");
    struct Case {
        const char* money;
        bool confirmOk;
        const char* received;
        int confirmations;
        bool saved;
    };
    // With 0 there is nothing to pay and the dialog stays shut. With 100 and a cancelled dialog,
    // the member isn't saved either. With 100 and 90 received, the card holds 100, the account
    // gains 90 and 10 is the gift.
    const Case cases[] = {
        {"0", true, nullptr, 0, true},
        {"100", false, nullptr, 1, false},
        {"100", true, "90", 1, true},
    };
    Currency booked;
    for (const Case& c : cases) {
        TF_MemberBasic e;
        const QString code = unique("MV");
        fillNew(e, code, QStringLiteral("储值会员"));
        e.Edit_Money->setText(QString::fromLatin1(c.money));
        e.Edit_Integral->setText(QStringLiteral("20"));
        int confirmations = 0;
        // Plays the operator at the payment dialog. The amount must already stand at the full 100,
        // so that someone who paid in full need only confirm.
        e.showConfirmation = [&](TF_M_BasicMoney& m) {
            ++confirmations;
            EXPECT_EQ(m.Edit1->text(), "100");
            EXPECT_EQ(m.GroupBox1->title(), "实际存入100元，请输入实收金额和收款账户");
            if (!c.confirmOk) return int(QDialog::Rejected);
            m.Edit1->setText(QString::fromLatin1(c.received));
            m.AdvComboBox1->setCurrentText(QStringLiteral("银行卡"));
            // Calls the dialog's own confirm() instead of just returning Accepted, so its checks
            // run and the sum and account are taken over as in real use.
            return m.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        EXPECT_EQ(e.save(), c.saved) << c.money;
        EXPECT_EQ(confirmations, c.confirmations) << c.money;
        const QString where = QStringLiteral(" where M_ID='%1'").arg(code);
        EXPECT_EQ(scalar("select count(*) from Member" + where), c.saved ? "1" : "0");
        if (!c.saved) continue;
        // 储值会员 begins with the syllables chu and zhi, hence CZ. The comparison is made in upper
        // case so that the stored case doesn't matter.
        EXPECT_TRUE(scalar("select M_NameShort from Member" + where).toUpper().startsWith(QStringLiteral("CZ")));
        EXPECT_EQ(scalar("select Chain_ID from Member" + where), "01");
        EXPECT_EQ(scalar("select End_Rq from Member" + where), "<none>");
        // Opening points get a record of their own, also for the card without money, so this check
        // stands before the branch that skips the money.
        EXPECT_EQ(scalar("select Integral from M_Integral" + where), "20");
        EXPECT_EQ(scalar("select Integral_bz from M_Integral" + where), "开卡积分");
        if (!c.received) {
            // A card opened without stored value must leave no row in M_Money, not even one for 0.
            EXPECT_EQ(scalar("select count(*) from M_Money" + where), "0");
            continue;
        }
        EXPECT_EQ(scalar("select M_Money from Member" + where), "100");
        EXPECT_EQ(scalar("select M_M_Money from M_Money" + where), "90");
        // 100 stored less 90 received leaves 10 as the gift.
        EXPECT_EQ(scalar("select M_Yh_Money from M_Money" + where), "10");
        EXPECT_EQ(scalar("select Settlement from M_Money" + where), "银行卡");
        EXPECT_EQ(scalar("select M_M_bz from M_Money" + where), "开卡储值");
        booked += Currency::fromInt(90);
    }
    // Compared as Currency and not as text, so "90" and "90.00" would count as equal. The account
    // may rise by the 90 received, not by the 100 put on the card.
    EXPECT_EQ(*Currency::parse(scalar("select dqje from Settlement where Settlement='银行卡'")),
              *Currency::parse(cash) + booked);
    // The account chosen is the one offered next time.
    EXPECT_EQ(IniFile::sysSetup().readString("F_M_BasicMoney", "AdvComboBox1"), "银行卡");
}

// The editor works on a row that was read earlier, while sales go on at the counter. Saving must
// write the edited fields without putting the old balances back, and must leave the password alone
// unless the operator touches it.
TEST_F(Members, AChangeKeepsTheBalancesBookedMeanwhileAndThePassword)
{
    const QString code = unique("MP");
    {
        TF_MemberBasic e;
        fillNew(e, code);
        e.Edit_Pass1->setText(QStringLiteral("8888"));
        // The trailing space is deliberate: the two entries still count as equal, and the stored
        // hash verifies against "8888" without it.
        e.Edit_Pass2->setText(QStringLiteral("8888 "));
        ASSERT_TRUE(e.save());
    }
    const QString where = QStringLiteral(" where M_ID='%1'").arg(code);
    const QString hash = scalar("select M_Pass from Member" + where);
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_TRUE(verifyPassword(QStringLiteral("8888"), hash));
    // Read before the figures below are changed behind the editor's back, so every editor in the
    // loop opens with stale balances.
    DataSet row;
    ASSERT_TRUE(Select_SQL("select * from Member" + where, row));
    // A sale at the counter while the editor shows the old figures.
    server().execStraight("update Member set M_Money=555, M_Integral=55, M_Consume=5555, End_Rq='2026-12-01'" + where);

    struct Step {
        const char* password;
        bool clear;
        bool kept;    // the stored hash stays
        bool empty;   // no password afterwards
    };
    // Blank boxes keep the stored password, the tick removes it, and a new entry replaces it. The
    // order matters: the second step leaves no password, so the third also shows that one can be
    // set on a member without any.
    const Step steps[] = {{"", false, true, false}, {"", true, false, true}, {"1234", false, false, false}};
    for (const Step& st : steps) {
        // Read again in every step, because the previous one may have changed the hash.
        const QString before = scalar("select M_Pass from Member" + where);
        TF_MemberBasic e;
        e.setChangeMode(row);
        EXPECT_EQ(e.windowTitle(), "修改会员信息");
        EXPECT_FALSE(e.Edit_ID->isEnabled());
        EXPECT_TRUE(e.Edit_Money->isReadOnly());
        // The stored hash isn't put into the box. An empty box therefore has to mean "unchanged",
        // and removing a password needs the separate tick.
        EXPECT_EQ(e.Edit_Pass1->text(), "");
        EXPECT_TRUE(e.CheckBox3->isHidden());
        e.Edit_Name->setText(QStringLiteral("改名"));
        e.Edit_Pass1->setText(QString::fromLatin1(st.password));
        e.Edit_Pass2->setText(QString::fromLatin1(st.password));
        e.CheckBox_PassClear->setChecked(st.clear);
        int confirmations = 0;
        // Would accept if asked, so a payment dialog opened by a change would show up in the count
        // and not as a failed save.
        e.showConfirmation = [&](TF_M_BasicMoney&) { return ++confirmations, int(QDialog::Accepted); };
        ASSERT_TRUE(e.save()) << lastText().toStdString();
        EXPECT_EQ(e.result(), QDialog::Accepted);
        EXPECT_EQ(confirmations, 0);
        const QString after = scalar("select M_Pass from Member" + where);
        EXPECT_EQ(after == before, st.kept) << st.password;
        EXPECT_EQ(after.isEmpty(), st.empty) << st.password;
        if (*st.password) {
            EXPECT_TRUE(verifyPassword(QString::fromLatin1(st.password), after));
        }
    }
    EXPECT_EQ(scalar("select M_Name from Member" + where), "改名");
    // These are the counter's figures. Had the editor written back its own row, the older balances
    // would stand here.
    EXPECT_EQ(scalar("select M_Money from Member" + where), "555");
    EXPECT_EQ(scalar("select M_Integral from Member" + where), "55");
    EXPECT_EQ(scalar("select M_Consume from Member" + where), "5555");
    EXPECT_EQ(scalar("select End_Rq from Member" + where), "2026-12-01");
}

// With CheckBox3 ticked the editor stays open after a save, ready for the next card. What belongs
// to one person is cleared; what a batch of cards tends to share is kept.
TEST_F(Members, ContinueAddingFetchesANewCodeAndKeepsTypeTickAndDates)
{
    TF_MemberBasic e;
    e.CheckBox3->setChecked(true);
    // The code the editor fetched on opening. The saved member is looked up under it later, when
    // the box already shows the next one.
    const QString first = e.Edit_ID->text();
    ASSERT_FALSE(first.isEmpty());
    e.Edit_Name->setText(QStringLiteral("连续一"));
    e.ComboBox_Type->setCurrentIndex(2);
    e.CheckBox_Zdsj->setChecked(true);
    e.DateEdit_Add->setDate(QDate(2026, 3, 1));
    e.CheckBox_End->setChecked(true);
    e.DateEdit_End->setDate(QDate(2027, 3, 1));
    e.Edit_Tel->setText(QStringLiteral("13800000000"));
    e.Edit_Month->setText(QStringLiteral("4"));
    e.Edit_Day->setText(QStringLiteral("4"));
    ASSERT_TRUE(e.save());
    // A result other than Accepted shows that the dialog didn't close itself after saving.
    EXPECT_NE(e.result(), QDialog::Accepted);
    EXPECT_NE(e.Edit_ID->text(), first);
    EXPECT_TRUE(e.Edit_Name->text().isEmpty());
    EXPECT_TRUE(e.Edit_Tel->text().isEmpty());
    // Back to "0", which together with a day of 0 means no birthday.
    EXPECT_EQ(e.Edit_Month->text(), "0");
    // The tick for the end date goes while the date itself stays, so the next card has no end date
    // until the box is ticked again, and then starts from the same day.
    EXPECT_FALSE(e.CheckBox_End->isChecked());
    EXPECT_EQ(e.ComboBox_Type->currentText(), "金卡会员");
    EXPECT_TRUE(e.CheckBox_Zdsj->isChecked());
    EXPECT_EQ(e.DateEdit_Add->date(), QDate(2026, 3, 1));
    EXPECT_EQ(e.DateEdit_End->date(), QDate(2027, 3, 1));
    EXPECT_EQ(scalar(QStringLiteral("select M_Type from Member where M_ID='%1'").arg(first)), "金卡会员");
    EXPECT_EQ(scalar(QStringLiteral("select End_Data from Member where M_ID='%1'").arg(first)), "2027-03-01");
}

TEST_F(Members, AMemberOfADeletedTypeNeedsATypeChosen)
{
    const QString code = unique("MD");
    // Inserted directly, since Update_hyxx refuses a type that isn't in Member_Type.
    server().execStraight(
        QStringLiteral("insert into Member (M_ID, M_Name, M_Type) values ('%1', '旧类型', '已删除类型')").arg(code));
    DataSet row;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select * from Member where M_ID='%1'").arg(code), row));
    TF_MemberBasic e;
    e.setChangeMode(row);
    // Nothing may be selected. If the box fell back to its first entry, a save for some other
    // reason would quietly move the member to that type.
    EXPECT_EQ(e.ComboBox_Type->currentIndex(), -1);
    EXPECT_FALSE(e.save());
    EXPECT_EQ(lastText(), "会员类型不能为空，请重新输入！");
    e.ComboBox_Type->setCurrentIndex(0);
    EXPECT_TRUE(e.save());
    EXPECT_EQ(scalar(QStringLiteral("select M_Type from Member where M_ID='%1'").arg(code)), "普通会员");
}

TEST_F(Members, FollowersAreSearchedAndBound)
{
    TF_MemberBasic e;
    // The tick has to come first: the select button is disabled in a new editor, and click() on a
    // disabled button does nothing.
    e.CheckBox_Wx->setChecked(true);
    e.Button_WxSelect->click();
    // isHidden() reads the panel's own state, which works although the editor itself isn't shown
    // in this test.
    EXPECT_FALSE(e.Panel_Wx->isHidden());
    e.searchFollowers();
    EXPECT_EQ(lastText(), "查询条件不能为空，请重新输入！");
    e.Edit_WxSearch->setText(QStringLiteral("番禺"));
    e.searchFollowers();
    ASSERT_EQ(e.CDS_Wx.recordCount(), 1);
    EXPECT_EQ(e.wxSelect, 1);
    // Choosing a row copies the follower's nickname and OpenID into the editor and closes the
    // panel again.
    e.pickFollower(0);
    EXPECT_EQ(e.Edit_NickName->text(), "磊哥");
    EXPECT_EQ(e.Edit_OpenID->text(), "oQmDemoFollower0001");
    EXPECT_TRUE(e.Panel_Wx->isHidden());
    // Unticking lets the binding go.
    e.CheckBox_Wx->setChecked(false);
    EXPECT_TRUE(e.Edit_OpenID->text().isEmpty());
    EXPECT_FALSE(e.Edit_OpenID->isEnabled());
}

// A card that is read supplies the code of a new member. In change mode the code identifies the
// stored record, so a card on the reader must not replace it.
TEST_F(Members, F12ReadsTheCardOnlyIntoANewCardsCode)
{
    QTemporaryDir folder;
    card::SimulatedCardReader reader(folder.path());
    card::setCardReader(&reader);
    // Card reading depends on these settings as well as on a reader being present, so both are set
    // up before the editor opens.
    IniFile::sys_Setup().writeBool("IC", "ICzt", true);
    IniFile::sys_Setup().writeInteger("IC", "IClx", 1);
    QFile m1(reader.cardM1Path());
    ASSERT_TRUE(m1.open(QIODevice::WriteOnly));
    m1.write("M7777");
    // Closing flushes the file, so the simulated reader finds the whole code when the key is
    // pressed.
    m1.close();
    {
        TF_MemberBasic e;
        // The key press is sent to a shown, active window with the focus in the code box, the way
        // an operator would use it.
        e.show();
        e.activateWindow();
        e.Edit_ID->setFocus();
        QTest::keyClick(e.Edit_ID, Qt::Key_F12);
        EXPECT_EQ(e.Edit_ID->text(), "M7777");
        // The focus moves on to the name, the next thing to type once the code is there.
        EXPECT_EQ(e.focusWidget(), e.Edit_Name);
    }
    DataSet row;
    ASSERT_TRUE(Select_SQL("select * from Member where M_ID='M0001'", row));
    TF_MemberBasic change;
    change.setChangeMode(row);
    EXPECT_FALSE(change.readCard());
    EXPECT_EQ(change.Edit_ID->text(), "M0001");
    IniFile::sys_Setup().writeBool("IC", "ICzt", false);
    // The reader is a local object and setCardReader() was given its address, so it is taken out
    // before it goes out of scope. The setting goes back to off for the tests that follow.
    card::setCardReader(nullptr);
}

// ---- member types

TEST_F(Members, TypesAreSavedWithTheirRangeText)
{
    struct Case {
        const char* dzl;
        const char* from;
        const char* to;
        const char* message;   // nullptr: saved
        const char* range;
    };
    // Whether a case is saved is decided by its range text. The last row has neither range nor
    // message and stands for the bad-amount text. "无" goes with 0 to 0, while 0 to 500 is a real
    // range. Equal ends of 100 are allowed, and so are the rates 0 and 1; 1.01 is not.
    const Case cases[] = {
        {"1.00", "0.00", "0.00", nullptr, "无"},
        {"0.90", "0.00", "500.00", nullptr, "升级区间为：0.00元至500.00元"},
        {"0", "100.00", "100.00", nullptr, "升级区间为：100.00元至100.00元"},
        {"1", "0.00", "0.00", nullptr, "无"},
        {"1.01", "0.00", "0.00", "折扣率应该大于0小于1，请重新输入！", nullptr},
        {"0.50", "200.00", "100.00", "升级区间上限不能大于下限，请重新输入！", nullptr},
        {"0.5x", "0.00", "0.00", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        const QString name = unique("类型");
        TF_M_TypeBasic editor(nullptr, 0);
        // The added space has to be trimmed, because the row is looked up below by the name
        // without it.
        editor.Edit1->setText(name + ' ');
        editor.Edit2->setText(QString::fromLatin1(c.dzl));
        editor.Edit3->setText(QString::fromLatin1(c.from));
        editor.Edit4->setText(QString::fromLatin1(c.to));
        const bool saved = editor.save();
        EXPECT_EQ(saved, c.range != nullptr) << c.dzl << " " << c.from << " " << c.to;
        if (saved) {
            EXPECT_EQ(scalar(QStringLiteral("select sjbz from Member_Type where M_T_Name='%1'").arg(name)),
                      QString::fromUtf8(c.range));
        } else {
            EXPECT_EQ(lastText(), c.message ? QString::fromUtf8(c.message) : members::kBadAmount);
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_Type where M_T_Name='%1'").arg(name)), "0");
        }
    }
    // The defaults of a new type.
    TF_M_TypeBasic fresh(nullptr, 0);
    EXPECT_EQ(fresh.Edit2->text(), "1.00");
    fresh.Edit1->setText(unique("默认"));
    ASSERT_TRUE(fresh.save());
    const QString where = QStringLiteral(" from Member_Type where M_T_Name='%1'").arg(fresh.Edit1->text());
    QStringList stored;
    for (const char* column : {"dzl", "M_T_Jf", "sx", "xx", "sjbz"})
        stored << scalar(QStringLiteral("select ") + column + where);
    // The box shows "1.00" but the column holds a number and reads back as "1". The two ends of
    // the range are 0, which gives "无".
    EXPECT_EQ(stored, QStringList({"1", "0", "0", "0", "无"}));
}

// Sends type packets past the editor, since the server must hold the rules by itself. Every reply
// is matched to its case, and the number of types must be the same afterwards.
TEST_F(Members, TheServerRefusesBadTypes)
{
    PublicState& s = pub();
    const auto send = [&](members::TypeInput in, int zt) {
        const OleVariant packet = members::typePacket(in);
        return s._Server->Update_hylx(s.Client_Database, s.Result_Str, packet, zt);
    };
    // The defaults make a valid type, so each case below states only the value that breaks it.
    const auto type = [](const QString& name, double dzl = 1, double rate = 0, double from = 0, double to = 0,
                         qint64 id = 0) {
        members::TypeInput t;
        t.id = id;
        t.name = name;
        t.dzl = dzl;
        t.pointsRate = rate;
        t.from = from;
        t.to = to;
        return t;
    };
    struct Case {
        members::TypeInput in;
        int zt;
        const char* reply;
    };
    // The last case is sound in itself but is sent as a change (zt 1) for an id that doesn't
    // exist; it must be refused and not turned into a new type.
    const Case cases[] = {
        {type(QStringLiteral(" ")), 0, "会员类型名称不能为空"},
        {type(QStringLiteral("银卡会员")), 0, "会员类型[银卡会员]已经存在"},
        {type(unique("T"), 1.01), 0, "折扣率"},
        {type(unique("T"), -0.1), 0, "折扣率"},
        {type(unique("T"), 1, -1), 0, "积分比例不能为负数"},
        {type(unique("T"), 1, 0, -1, 0), 0, "升级区间不能为负数"},
        {type(unique("T"), 1, 0, 200, 100), 0, "上限不能小于下限"},
        {type(unique("T"), 1, 0, 0, 0, 987654), 1, "会员类型[987654]不存在"},
    };
    const QString types = scalar("select count(*) from Member_Type");
    for (const Case& c : cases) {
        EXPECT_NE(send(c.in, c.zt), 0) << c.in.name.toStdString();
        EXPECT_TRUE(s.Result_Str.contains(QString::fromUtf8(c.reply))) << s.Result_Str.toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from Member_Type"), types);
}

// Follows a single type through its life: added, renamed while in use, kept because a member
// carries it, then deleted once it is free.
TEST_F(Members, TheTypeListAddsChangesRenamesAndDeletes)
{
    TF_member_hylx list;
    EXPECT_EQ(list.objectName(), "F_member_hylx");
    // The footer under the name column shows the number of types, so it has to agree with the
    // records loaded.
    EXPECT_EQ(list.DBGrid1->footerValue(list.DBGrid1->columnOf("M_T_Name")).toInt(), list.CDS.recordCount());
    const QString name = unique("团购会员");
    // Takes the place of the modal editor. It fills the real form and runs its save(), so the list
    // gets the same result it would get from a user.
    list.showEditor = [&](TF_M_TypeBasic& e) {
        e.Edit1->setText(name);
        e.Edit2->setText(QStringLiteral("0.88"));
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    list.addClick();
    // After adding, the list is loaded again with the cursor on the last record, which must be the
    // new type.
    ASSERT_EQ(list.CDS.recNo(), list.CDS.recordCount());
    EXPECT_EQ(list.current("M_T_Name"), name);
    // The id stays the same through the rename, so the later checks can still find the type by it.
    const QString id = list.current("id");

    // Members and goods factors of the type follow a rename.
    const QString code = unique("MT");
    members::MemberInput in = validInput(code);
    in.type = name;
    ASSERT_EQ(callUpdate(in, 0), 0) << pub().Result_Str.toStdString();
    // Gives one article a factor for this type. Member_dzl refers to the type by name, as Member
    // does, so a rename that missed either table would leave rows pointing at nothing.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Member_dzl (hylx, p_id, dzl) values ('%1', '00001', 0.8)").arg(name)));
    const QString renamed = name + QStringLiteral("（新）");
    list.showEditor = [&](TF_M_TypeBasic& e) {
        EXPECT_EQ(e.windowTitle(), "修改会员类型");
        EXPECT_EQ(e.M_T_Name, name);
        EXPECT_EQ(e.Edit2->text(), "0.88");
        e.Edit1->setText(renamed);
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // The position is noted so that the reload after a change can be shown to return to the same
    // row.
    const int last = list.CDS.recNo();
    list.changeClick();
    EXPECT_EQ(list.CDS.recNo(), last);
    EXPECT_EQ(list.current("M_T_Name"), renamed);
    EXPECT_EQ(scalar(QStringLiteral("select M_Type from Member where M_ID='%1'").arg(code)), renamed);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_dzl where hylx='%1'").arg(renamed)), "1");

    // A type members carry stays, with the count told; once free it goes with its factors.
    sink.scripted = {ui::Answer::Yes};
    // The question is answered with Yes, so it isn't the operator who stops the deletion but the
    // one member still on this type.
    list.deleteClick();
    EXPECT_TRUE(lastText().contains(QStringLiteral("还有1个会员在使用"))) << lastText().toStdString();
    EXPECT_EQ(list.current("id"), id);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_Type where id=%1").arg(id)), "1");
    // A change (zt 1) moves the member to 普通会员, after which nobody uses the type. The lambda is
    // called on the spot to build the altered record.
    ASSERT_EQ(callUpdate(
                  [&] {
                      auto m = validInput(code);
                      m.type = QStringLiteral("普通会员");
                      return m;
                  }(),
                  1),
              0);
    const int count = list.CDS.recordCount();
    // The type is free by now, so a list that stays the same length shows that No alone is enough
    // to stop the deletion.
    sink.scripted = {ui::Answer::No};
    list.deleteClick();
    EXPECT_EQ(list.CDS.recordCount(), count);
    sink.scripted = {ui::Answer::Yes};
    list.deleteClick();
    EXPECT_EQ(list.CDS.recordCount(), count - 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_Type where id=%1").arg(id)), "0");
    // The factors go together with the type; otherwise a later type of the same name would pick
    // them up.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_dzl where hylx='%1'").arg(renamed)), "0");
}

// ---- the hub and the card settings

TEST_F(Members, TheHubOpensTheRegisteredFormsUnderTheirRights)
{
    // createForm() finds forms by class name in the registry, so the registration has to come
    // first.
    registerMemberForms();
    std::unique_ptr<FormBase> types(createForm(QStringLiteral("TF_member_hylx")));
    ASSERT_TRUE(types);
    EXPECT_EQ(types->windowTitle(), "会员类型设置");
    std::unique_ptr<FormBase> card(createForm(QStringLiteral("TF_ic")));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->objectName(), "F_ic");
    ASSERT_TRUE(isFrameClassRegistered(QStringLiteral("TF_hygl")));
    TF_hygl hub;
    EXPECT_EQ(hub.objectName(), "F_hygl1");
    // What a control on the hub should lead to. A right of nullptr means that the entry names no
    // right of its own.
    struct Row {
        const char* control;
        const char* formClass;
        const rights::Right* right;
        bool modal;
        bool hidesFirstPage;
    };
    // Stored value and points can be reached in two ways, by button and by link, under the same
    // right. Only the links hide the first page, and only the card settings open as a modal
    // window.
    const Row rows[] = {
        {"AdvShapeButton1", "TF_member_hylx", &rights::MemberTypes, false, false},
        {"AdvShapeButton2", "TF_member_jffa", &rights::MemberPointsPlans, false, false},
        {"AdvShapeButton5", "TF_member_hycz", &rights::MemberStoredValue, false, false},
        {"AdvShapeButton6", "TF_member_hyjf", &rights::MemberPoints, false, false},
        {"AdvShapeButton3", "TF_ic", nullptr, true, false},
        {"AdvShapeButton4", "TF_Member", nullptr, false, false},
        {"Label1", "TF_member_hycz", &rights::MemberStoredValue, false, true},
        {"Label2", "TF_member_hyjf", &rights::MemberPoints, false, true},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(hub.command(QString::fromLatin1(r.control))) << r.control;
        // Holds both lists for the length of this pass. found points into them, so it must not be
        // used beyond the body of the loop.
        const auto all = {members::hubButtons(), members::hubLinks()};
        const settings::Target* found = nullptr;
        for (const auto& list : all)
            for (const settings::Target& t : list)
                if (QLatin1String(t.control) == QLatin1String(r.control)) found = &t;
        ASSERT_TRUE(found) << r.control;
        EXPECT_STREQ(found->formClass, r.formClass);
        // The member centre comes with its own issue; every other window is registered here.
        if (QLatin1String(r.formClass) != QLatin1String("TF_Member")) {
            EXPECT_TRUE(isFormClassRegistered(QString::fromLatin1(r.formClass))) << r.formClass;
        }
        // Compares addresses: the entry must refer to the very constant in rights, or to none
        // where the row says nullptr.
        EXPECT_EQ(found->right, r.right);
        EXPECT_EQ(found->opens == settings::Opens::Modal, r.modal);
        EXPECT_EQ(found->hideFirstPage, r.hidesFirstPage);
    }
}

// Fixture for the card settings, which are kept both in the server's Sys_Setup and in this
// workstation's ini file. The tests compare the two stores.
class CardSettings : public qm::testing::ServerTest {
protected:
    // This static function hides the one in ServerTest, so it has to call that itself or no server
    // would be started. The application object is created before it.
    static void SetUpTestSuite()
    {
        qm::testing::ensureApplication(true);
        ServerTest::SetUpTestSuite();
    }
    QString lastText() const { return sink.shown.empty() ? QString() : sink.shown.back().text; }
    static QString stored() { return scalar("select IC_MM from Sys_Setup"); }
};

TEST_F(CardSettings, SaveChecksThenWritesTheServerThenTheIni)
{
    // The folder name turns up in the hint checked at the end. "Other" is a key the form knows
    // nothing about, planted to show that saving leaves the rest of the section alone.
    IniFile::sys_Setup().writeString("IC", "SimFolder", QStringLiteral("cards"));
    IniFile::sys_Setup().writeString("IC", "Other", QStringLiteral("kept"));
    struct Case {
        bool on;
        int kind;
        const char* code;
        const char* message;   // "保存完成！" when saved
    };
    // Kind 0 takes six characters and kind 1 twelve, all hexadecimal, so "12345G" has the right
    // length but a wrong letter. A lone space counts as empty. With cards switched off, an empty
    // password may be saved.
    const Case cases[] = {
        {true, 0, "12345", "IC卡密码必须是6位，请重新输入！"},
        {true, 1, "123456", "IC卡密码必须是12位，请重新输入！"},
        {true, 0, " ", "IC卡密码不能为空，请重新输入！"},
        {true, 0, "12345G", "IC卡密码只能由0-9和A-F组成，请重新输入！"},
        {false, 0, "", "保存完成！"},
        {true, 1, "A1b2C3d4E5f6", "保存完成！"},
        {true, 0, "3a5c01", "保存完成！"},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        // Taken anew for every case, because each successful save changes what a later refusal has
        // to leave untouched.
        const QString iniBefore = IniFile::sys_Setup().readString("IC", "ICPWD");
        const QString serverBefore = stored();
        TF_ic form;
        form.CheckBox1->setChecked(c.on);
        form.ComboBox1->setCurrentIndex(c.kind);
        form.ComboBox2->setCurrentIndex(3);
        form.Edit1->setText(QString::fromLatin1(c.code));
        const bool saved = QString::fromUtf8(c.message) == QStringLiteral("保存完成！");
        EXPECT_EQ(form.save(), saved) << c.code;
        EXPECT_EQ(lastText(), QString::fromUtf8(c.message)) << c.code;
        const QString ini = IniFile::sys_Setup().readString("IC", "ICPWD");
        if (!saved) {
            EXPECT_EQ(ini, iniBefore);
            EXPECT_EQ(stored(), serverBefore);
            continue;
        }
        // Both stores hold the same scramble, empty for an empty code.
        EXPECT_EQ(stored() == QStringLiteral("<none>") ? QString() : stored(), ini) << c.code;
        // Undoes the scramble to get back exactly what was typed, mixed case included:
        // "A1b2C3d4E5f6" must not come back in capitals. An empty value is compared without
        // unscrambling.
        EXPECT_EQ(ini.isEmpty() ? QString() : UncrypStr(ini, CardPasswordKey()), QString::fromLatin1(c.code));
        EXPECT_EQ(scalar("select IC from Sys_Setup"), c.on ? "True" : "False");
        EXPECT_EQ(scalar("select IC_DK from Sys_Setup"), "3");
        EXPECT_EQ(IniFile::sys_Setup().readInteger("IC", "ICdk"), 3);
        EXPECT_EQ(IniFile::sys_Setup().readBool("IC", "ICzt"), c.on);
        // What the form shows next time.
        TF_ic again;
        // A second form loads its fields from the stored settings, which shows that the password
        // is unscrambled on reading and the kind is remembered.
        EXPECT_EQ(again.Edit1->text(), QString::fromLatin1(c.code));
        EXPECT_EQ(again.ComboBox1->currentIndex(), c.kind);
    }
    EXPECT_EQ(IniFile::sys_Setup().readString("IC", "Other"), "kept");

    // The note follows the kind; the hint names this workstation's reader.
    TF_ic form;
    // The last save left kind 0, so going to 1 and back to 0 makes two real changes, and the note
    // has to follow both.
    form.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(form.Label_Note->text(), "原始密码为：FFFFFFFFFFFF，长度必须是12位。");
    form.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(form.Label_Note->text(), "原始密码为：FFFFFF，长度必须是6位。");
    EXPECT_TRUE(form.Label_Hint->text().endsWith(QStringLiteral("读卡快捷键为：F12")));
    EXPECT_TRUE(form.Label_Hint->text().contains(QStringLiteral("cards")));
    form.setEmbedded(true);
    EXPECT_TRUE(form.Button2->isHidden());
}

// The server is written first and the ini file second. If the first step fails, the second must
// not happen, or the workstation would use a password the server doesn't have.
TEST_F(CardSettings, AServerThatCannotBeReachedEndsTheSaveBeforeTheIni)
{
    // A marker the form would never write, since it stores a scramble; finding it again proves
    // that the ini file wasn't touched.
    IniFile::sys_Setup().writeString("IC", "ICPWD", QStringLiteral("unchanged"));
    TF_ic form;
    form.CheckBox1->setChecked(false);
    form.Edit1->setText(QStringLiteral("ABCDEF"));
    // Stopped only after the form has been built, so that the failure falls within save().
    server().stop();
    EXPECT_FALSE(form.save());
    EXPECT_NE(lastText(), "保存完成！");
    EXPECT_EQ(IniFile::sys_Setup().readString("IC", "ICPWD"), "unchanged");
    // Brings the server back for the tests that run after this one.
    server().restart();
}

// Derived from DemoServerTest directly and not from Members, whose SetUp() would sign the operator
// in.
class MembersUnsigned : public qm::testing::DemoServerTest {};

TEST_F(MembersUnsigned, WritersRefuseAConnectionNobodySignedIn)
{
    server().connectClient();   // a connection of its own, nobody signed in on it
    PublicState& s = pub();
    members::TypeInput type;
    type.name = QStringLiteral("未登录类型");
    members::MemberInput member;
    member.id = QStringLiteral("UNSIGNED1");
    member.name = QStringLiteral("未登录");
    // Both packets carry a usable name, and the member a code too, so the replies can't be put
    // down to blank fields.
    const OleVariant typePacket = members::typePacket(type);
    const OleVariant memberPacket = members::memberPacket(member);
    EXPECT_NE(s._Server->Update_hylx(s.Client_Database, s.Result_Str, typePacket, 0), 0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    EXPECT_NE(s._Server->Update_hyxx(s.Client_Database, s.Result_Str, memberPacket, 0), 0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    // Deleting is guarded like the two writers. The exact text is compared, so a refusal for
    // another reason, such as a type in use, would not pass.
    EXPECT_NE(s._Server->Delete_hylx(s.Client_Database, s.Result_Str, QStringLiteral("1")), 0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    EXPECT_EQ(scalar("select count(*) from Member where M_ID='UNSIGNED1'"), "0");
}

}   // namespace
