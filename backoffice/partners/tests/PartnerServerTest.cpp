// The server methods of staff, customers and suppliers, called through the back office's proxy.
#include "PartnerTestSupport.h"
#include "backoffice/partners/CustomerImport.h"
#include "core/catalogue/GroupedCalls.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/Posting.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace qm;
using qm::testing::PartnerTest;

namespace {

// The result brings its own enclosing quotes, so the queries below write %1 bare.
QString q(const QString& s) { return sql::quote(s); }

// The open documents the receipt dialog offers for a customer.
const char* const kOpenDocuments = "select count(*) from PJ_CK where C_id=%1 and YS_je-SS_je-YH_je-yfk_je<>0"
                                   " and (Dj_zt in (1,2) or (Dj_zt=3 and sm='期初建账'))";

// Gives these tests a suite name of their own; set-up and helpers come from PartnerTest.
class PartnerServerTest : public PartnerTest {};

}   // namespace

// Each case runs a partner's whole life: added with an opening debt, changed, then deleted. After
// the first two steps the stored balance, the opening amount and the documents must agree.
TEST_F(PartnerServerTest, OpeningDebtsAreDocumentsAndTheBalanceFollowsThem)
{
    struct Case {
        const char* what;
        bool supplier;
        const char* code;
        double amount;
        double changedTo;   // a change sent afterwards with this amount
        bool moved;         // a sale booked before the change: the opening debt stays
    };
    // A positive amount is owed, a negative one was paid ahead. The 999 of the last case is never
    // stored, because the sale booked in between makes the change fail.
    const Case cases[] = {
        {"customer owes 500, then 600", false, "KQ01", 500, 600, false},
        {"customer paid 200 ahead, then nothing", false, "KQ02", -200, 0, false},
        {"supplier is owed 300, then 250", true, "GQ01", 300, 250, false},
        {"no opening debt, then 40", false, "KQ03", 0, 40, false},
        {"customer owes 70 and bought since", false, "KQ04", 70, 999, true},
    };
    PublicState& s = pub();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Currency amount = Currency::fromDouble(c.amount);
        const QString code = QString::fromLatin1(c.code);
        const QString table = c.supplier ? "PJ_RK" : "PJ_CK";
        const QString partner = c.supplier ? "Provide_id" : "C_id";
        // What is still open on a document: the amount due less what was paid, waived and set off
        // from advances. Suppliers and customers keep it in different columns of different tables.
        const QString due = c.supplier ? "YF_je-SF_je-YH_je-yfk_je" : "YS_je-SS_je-YH_je-yfk_je";
        // The supplier packet carries the opening debt in Provide_Money alone, and the server must
        // fill Provide_Qcje from it; the customer packet sends both fields.
        if (c.supplier)
            ASSERT_EQ(updateGhsxx({{"Provide_id", code}, {"Provide_Name", "开账供货商"}, {"Provide_Money", amount}}, 0),
                      0)
                << s.Result_Str.toStdString();
        else
            ASSERT_EQ(
                updateKhxx({{"C_ID", code}, {"C_Name", "开账客户"}, {"C_Money", amount}, {"Customer_Qcje", amount}}, 0),
                0)
                << s.Result_Str.toStdString();
        const QString balance = c.supplier
            ? QString("select Provide_Money from ProvideBasic where Provide_id=%1").arg(q(code))
            : QString("select C_Money from CustomerBasic where C_ID=%1").arg(q(code));
        const QString opening = c.supplier
            ? QString("select Provide_Qcje from ProvideBasic where Provide_id=%1").arg(q(code))
            : QString("select Customer_Qcje from CustomerBasic where C_ID=%1").arg(q(code));
        const QString rows =
            QString("select count(*) from %1 where %2=%3 and Dj_zt=3 and sm='期初建账'").arg(table, partner, q(code));
        // A sum over no documents is null, which isnull turns into 0, so a partner without debt
        // can be compared like the others.
        const QString outstanding =
            QString("select isnull(sum(%1),0) from %2 where %3=%4").arg(due, table, partner, q(code));
        // The debt is the opening part and since is what was booked later. For KQ04 after its sale
        // that is 70 and 30: the balance and the open documents come to 100, the opening amount
        // stays 70, and there is still one opening document.
        const auto check = [&](Currency debt, Currency since) {
            EXPECT_EQ(scalar(balance).toCurrency(), debt + since);
            EXPECT_EQ(scalar(opening).toCurrency(), debt);
            EXPECT_EQ(count(rows), debt != Currency() ? 1 : 0);
            EXPECT_EQ(scalar(outstanding).toCurrency(), debt + since);
        };
        check(amount, {});
        // A zero opening debt books no document, so there is no number or user name to read.
        if (c.amount != 0) {
            const QString prefix = c.supplier ? "QG" : "QK";
            EXPECT_TRUE(scalar(QString("select id from %1 where %2=%3").arg(table, partner, q(code)))
                            .toString()
                            .startsWith(prefix));
            EXPECT_EQ(scalar(QString("select U_Name from %1 where %2=%3").arg(table, partner, q(code))).toString(),
                      "admin");
        }
        // The receipt dialog's query must find the opening document too. The advance of KQ02
        // counts as well, since -200 also differs from 0.
        if (!c.supplier) {
            EXPECT_EQ(count(QString::fromUtf8(kOpenDocuments).arg(q(code))), c.amount != 0 ? 1 : 0);
        }

        // The editor offers the opening debt again only while the balance still equals it.
        Currency moved;
        // The sale is written past the server, so both sides are entered by hand: a document of 30
        // and 30 more on the balance. Without the second, the balance would no longer match the
        // documents.
        if (c.moved) {
            moved = Currency::fromInt(30);
            ASSERT_TRUE(qm::testing::execStraight(
                QString("insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, Dj_zt) "
                        "values (%1, '2026-12-16', %2, '开账客户', 30, 0, 0, 0, 1)")
                    .arg(q(code + "-S"), q(code))));
            ASSERT_TRUE(qm::testing::execStraight(
                QString("update CustomerBasic set C_Money = C_Money + 30 where C_ID = %1").arg(q(code))));
        }
        const Currency changed = Currency::fromDouble(c.changedTo);
        // The last argument chooses the action: 0 adds a record, 1 changes the one with this code.
        const int result = c.supplier
            ? updateGhsxx({{"Provide_id", code},
                           {"Provide_Name", "开账供货商二"},
                           {"Provide_Money", changed},
                           {"Provide_Qcje", changed}},
                          1)
            : updateKhxx({{"C_ID", code}, {"C_Name", "开账客户二"}, {"C_Money", changed}, {"Customer_Qcje", changed}},
                         1);
        // With the sale booked, the balance of 100 no longer equals the opening 70, so the new
        // amount is refused and the old figures must still stand. In the other cases the opening
        // document follows the new amount, and at 0 it disappears.
        if (c.moved) {
            EXPECT_NE(result, 0);
            EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("期初欠款不能修改"))) << s.Result_Str.toStdString();
            check(amount, moved);
        } else {
            ASSERT_EQ(result, 0) << s.Result_Str.toStdString();
            check(changed, {});
        }
        const Currency kept = c.moved ? amount : changed;

        // Tries to delete every partner in the state the change left it, which shows whether the
        // opening document alone is enough to hold a partner back.
        const int refused = c.supplier ? s._Server->Delete_Ghsxx(s.Client_Database, s.Result_Str, code)
                                       : s._Server->Delete_KHxx(s.Client_Database, s.Result_Str, code);
        // An opening debt or a sale keeps the partner, and the message names the code. Only KQ02,
        // changed to nothing and without a sale, can go.
        if (kept != Currency() || c.moved) {
            EXPECT_NE(refused, 0);
            EXPECT_TRUE(s.Result_Str.contains(code)) << s.Result_Str.toStdString();
        } else {
            EXPECT_EQ(refused, 0) << s.Result_Str.toStdString();
        }
    }
    auto db = openDatabase();
    ASSERT_TRUE(db);
    // Checked once over all cases, the sale entered by hand included, so that entry has to be
    // consistent too.
    EXPECT_TRUE(posting::invariantViolations(*db).empty());
}

// Only K followed by digits counts towards the next customer code.
TEST_F(PartnerServerTest, AutomaticCodesFollowTheHighestOfTheirShape)
{
    PublicState& s = pub();
    QString code;
    ASSERT_EQ(s._Server->Get_AutoKhid(s.Client_Database, s.Result_Str, code), 0);
    // Drops the leading K and reads the digits. Padding them to four again must give the same
    // code, so K0012 would pass and K12 would not. The number itself depends on the customers
    // already in the account.
    const int next = code.mid(1).toInt();
    EXPECT_EQ(code, QString("K%1").arg(next, 4, 10, QChar('0')));
    // A code typed in another shape does not count; the digits widen once four are used up.
    ASSERT_EQ(updateKhxx({{"C_ID", "VIP888"}, {"C_Name", "大客户"}}, 0), 0);
    // Reading a code reserves nothing: VIP888 does not count, so the same number is offered again.
    ASSERT_EQ(s._Server->Get_AutoKhid(s.Client_Database, s.Result_Str, code), 0);
    EXPECT_EQ(code, QString("K%1").arg(next, 4, 10, QChar('0')));
    // Takes the last code of four digits; the next one must be K10000, not a return to a low
    // number.
    ASSERT_EQ(updateKhxx({{"C_ID", "K9999"}, {"C_Name", "满号客户"}}, 0), 0);
    ASSERT_EQ(s._Server->Get_AutoKhid(s.Client_Database, s.Result_Str, code), 0);
    EXPECT_EQ(code, "K10000");
    ASSERT_EQ(s._Server->Get_AutoGhsid(s.Client_Database, s.Result_Str, code), 0);
    EXPECT_TRUE(code.startsWith('G') && code.size() == 5) << code.toStdString();
    ASSERT_EQ(s._Server->Get_AutoYgid(s.Client_Database, s.Result_Str, code), 0);
    // Staff codes are digits without a letter in front, so the whole text converts to a number.
    EXPECT_EQ(code.size(), 4);
    EXPECT_GT(code.toInt(), 3);
}

// Each call must fail with a message naming its cause, and the customers must be the same
// afterwards.
TEST_F(PartnerServerTest, BadCustomerRecordsAreRefusedAndChangeNothing)
{
    PublicState& s = pub();
    const int before = count("select count(*) from CustomerBasic");
    // The call is kept as a function so that it runs inside the loop, after the message has been
    // cleared. The lambdas refer to s and longCar, which therefore have to outlive the table.
    struct Case {
        const char* what;
        std::function<int()> call;
        const char* text;
    };
    // Sixty characters, ten over the limit of 50 that the message names.
    const QString longCar(60, QChar(u'粤'));
    const Case cases[] = {
        {"blank code",
         [&] {
             return updateKhxx({{"C_ID", "  "}, {"C_Name", "甲"}}, 0);
         },
         "客户编号不能为空"},
        {"blank name",
         [&] {
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", " "}}, 0);
         },
         "客户名称不能为空"},
        {"text too long",
         [&] {
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", "甲"}, {"CarNO", longCar}}, 0);
         },
         "车牌号超过50个字符"},
        {"taken code",
         [&] {
             // The lower-case k clashes with K0001: codes that differ only in case count as the
             // same.
             return updateKhxx({{"C_ID", "k0001"}, {"C_Name", "甲"}}, 0);
         },
         "已经存在"},
        {"unknown code",
         [&] {
             return updateKhxx({{"C_ID", "KNONE"}, {"C_Name", "甲"}}, 1);
         },
         "不存在"},
        {"unknown type",
         [&] {
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", "甲"}, {"C_Type", "00000099"}}, 0);
         },
         "客户类型[00000099]不存在"},
        {"discount 0",
         [&] {
             // The server refuses a discount of 0 or 1.5 outright, whereas normalizeDiscount on
             // the form's side turns both into 1.
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", "甲"}, {"xszk", Currency()}}, 0);
         },
         "销售折扣"},
        {"discount 1.5",
         [&] {
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", "甲"}, {"xszk", Currency::fromDouble(1.5)}}, 0);
         },
         "销售折扣"},
        {"price level 5",
         [&] {
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", "甲"}, {"mrsj", 5}}, 0);
         },
         "默认售价"},
        {"negative credit",
         [&] {
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", "甲"}, {"C_Xyed", -1.0}}, 0);
         },
         "信用额度"},
        {"unknown salesman",
         [&] {
             return updateKhxx({{"C_ID", "KB01"}, {"C_Name", "甲"}, {"C_Personnel_Name", "无名氏"}}, 0);
         },
         "业务员[无名氏]不存在"},
        {"empty delete list",
         [&] { return s._Server->Delete_Khxx_Pl(s.Client_Database, s.Result_Str, codeList("c_id", {})); }, "请选择"},
        {"move to unknown type",
         [&] {
             return s._Server->Update_Khxx_lb(s.Client_Database, s.Result_Str, "00000099", codeList("C_ID", {"K0001"}));
         },
         "不存在"},
        {"move unknown code",
         [&] {
             // K0001 exists and KNONE does not. The move must fail as a whole, which the check of
             // K0001's type at the end confirms.
             return s._Server->Update_Khxx_lb(s.Client_Database, s.Result_Str, "00000003",
                                              codeList("C_ID", {"K0001", "KNONE"}));
         },
         "KNONE"},
    };
    for (const Case& c : cases) {
        // Result_Str is shared by all calls. Clearing it keeps the text of one case from
        // satisfying the next.
        s.Result_Str.clear();
        EXPECT_NE(c.call(), 0) << c.what;
        EXPECT_TRUE(s.Result_Str.contains(QString::fromUtf8(c.text))) << c.what << ": " << s.Result_Str.toStdString();
    }
    EXPECT_EQ(count("select count(*) from CustomerBasic"), before);
    // Both moves listed K0001; its type must be what it was before them.
    EXPECT_EQ(scalar("select C_Type from CustomerBasic where C_ID='K0001'").toString(), "00000002");
}

TEST_F(PartnerServerTest, QuotesAndChineseAreStoredWithInitialsAndOneDefault)
{
    // The apostrophes in code and name must reach the table as typed, neither doubled nor ending
    // the statement early.
    ASSERT_EQ(updateKhxx({{"C_ID", "K'Q1"}, {"C_Name", "老王's 电脑"}, {"mr", true}, {"C_Personnel_Name", "张伟"}}, 0),
              0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select C_Name from CustomerBasic where C_ID='K''Q1'").toString(), "老王's 电脑");
    // Each Chinese character gives the first letter of its reading and other characters stay, so
    // 老王's 电脑 becomes lw's dn. Lower case is forced here, so the test does not depend on the case
    // stored.
    EXPECT_EQ(scalar("select C_NameShort from CustomerBasic where C_ID='K''Q1'").toString().toLower(), "lw's dn");
    // Saving a customer with mr set takes the mark from any other, so exactly one default is left.
    EXPECT_EQ(count("select count(*) from CustomerBasic where mr=1"), 1);
    ASSERT_EQ(updateGhsxx({{"Provide_id", "G'Q1"}, {"Provide_Name", "  华硕 供应 "}, {"mr", true}}, 0), 0);
    // Blanks are cut at both ends only; the one inside the name stays.
    EXPECT_EQ(scalar("select Provide_Name from ProvideBasic where Provide_id='G''Q1'").toString(), "华硕 供应");
    EXPECT_EQ(count("select count(*) from ProvideBasic where mr=1"), 1);
}

// One code in use stops the whole batch, and the message names that code rather than the others.
TEST_F(PartnerServerTest, DeletesAreAllOrNothingAndNameTheCodesInUse)
{
    PublicState& s = pub();
    for (const char* code : {"KD01", "KD02", "KD03"}) ASSERT_EQ(updateKhxx({{"C_ID", code}, {"C_Name", code}}, 0), 0);
    // A ledger line of kind 4 under KD02 makes this customer used. Nothing is booked for KD01, so
    // it serves as the deletable one.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into StockChange (id, Zt, DW_ID, P_ID, Sl) values ('XS-T1', 4, 'KD02', '00001', 1)"));
    // A supplier's ledger line under the same code does not keep the customer.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into StockChange (id, Zt, DW_ID, P_ID, Sl) values ('CG-T1', 2, 'KD03', '00001', 1)"));
    EXPECT_NE(s._Server->Delete_Khxx_Pl(s.Client_Database, s.Result_Str, codeList("c_id", {"KD01", "KD02", "KD03"})),
              0);
    EXPECT_TRUE(s.Result_Str.contains("KD02") && !s.Result_Str.contains("KD01")) << s.Result_Str.toStdString();
    // KD01 and KD03 could have gone by themselves; all three remaining shows that the refused
    // batch removed nothing.
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID in ('KD01','KD02','KD03')"), 3);
    EXPECT_EQ(s._Server->Delete_Khxx_Pl(s.Client_Database, s.Result_Str, codeList("c_id", {"KD01", "KD03"})), 0)
        << s.Result_Str.toStdString();
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID in ('KD01','KD02','KD03')"), 1);
    // KD01 went with the batch before, and deleting a code that no longer exists is an error, not
    // a silent success.
    EXPECT_NE(s._Server->Delete_KHxx(s.Client_Database, s.Result_Str, "KD01"), 0);
    // Client SQL cannot go around the check.
    EXPECT_FALSE(Exec_SQL("delete from CustomerBasic where C_ID='KD02'"));
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID='KD02'"), 1);
}

// Import packets leave C_Type empty and bring the type's name in NoteName, which the server has to
// turn into a code.
TEST_F(PartnerServerTest, ImportRecordsFindTheirTypeByName)
{
    PublicState& s = pub();
    EXPECT_EQ(
        s._Server->Update_Khxx(s.Client_Database, s.Result_Str,
                               customerPacket({{"C_ID", "KI01"}, {"C_Name", "甲"}, {"NoteName", "批发客户"}}, true), 0),
        0);
    EXPECT_EQ(scalar("select C_Type from CustomerBasic where C_ID='KI01'").toString(), "00000003");
    // An empty type name is accepted and files the customer under 00000001.
    EXPECT_EQ(s._Server->Update_Khxx(s.Client_Database, s.Result_Str,
                                     customerPacket({{"C_ID", "KI02"}, {"C_Name", "乙"}, {"NoteName", ""}}, true), 0),
              0);
    EXPECT_EQ(scalar("select C_Type from CustomerBasic where C_ID='KI02'").toString(), "00000001");
    EXPECT_NE(
        s._Server->Update_Khxx(s.Client_Database, s.Result_Str,
                               customerPacket({{"C_ID", "KI03"}, {"C_Name", "丙"}, {"NoteName", "外星客户"}}, true), 0),
        0);
    // An unknown name is refused rather than filed under the type used for an empty one.
    EXPECT_EQ(s.Result_Str, "客户类型[外星客户]不存在");
}

TEST_F(PartnerServerTest, StaffRecordsRenamesAndDeletes)
{
    PublicState& s = pub();
    struct Refusal {
        const char* what;
        std::function<int()> call;
    };
    // Besides the code, the name must be unique, because customers and documents refer to staff by
    // name.
    const Refusal refusals[] = {
        {"taken code",
         [&] {
             return updateYgxx({{"Personnel_id", "0001"}, {"Personnel_Name", "新人"}}, 0);
         }},
        {"taken name",
         [&] {
             return updateYgxx({{"Personnel_id", "0901"}, {"Personnel_Name", "李娜"}}, 0);
         }},
        {"unknown branch",
         [&] {
             return updateYgxx({{"Personnel_id", "0901"}, {"Personnel_Name", "新人"}, {"Chain_Name", "火星分店"}}, 0);
         }},
        {"unknown code",
         [&] {
             return updateYgxx({{"Personnel_id", "0999"}, {"Personnel_Name", "新人"}}, 1);
         }},
        {"blank name",
         [&] {
             return updateYgxx({{"Personnel_id", "0901"}, {"Personnel_Name", " "}}, 0);
         }},
    };
    for (const Refusal& r : refusals) EXPECT_NE(r.call(), 0) << r.what;
    // Covers the refused records sent as 0901, and leaves that code free for the steps below.
    EXPECT_EQ(count("select count(*) from PersonnelBasic where Personnel_id='0901'"), 0);

    // The empty branch replaces the helper's default 总店 and is accepted, unlike a branch name that
    // does not exist.
    ASSERT_EQ(updateYgxx({{"Personnel_id", "0901"}, {"Personnel_Name", "陈小明"}, {"Chain_Name", ""}}, 0), 0);
    EXPECT_EQ(scalar("select Personnel_NameShort from PersonnelBasic where Personnel_id='0901'").toString().toLower(),
              "cxm");
    // Puts the name in a customer and a document first, so the rename below has places to follow
    // it to.
    ASSERT_EQ(updateKhxx({{"C_ID", "KY01"}, {"C_Name", "甲"}, {"C_Personnel_Name", "陈小明"}}, 0), 0);
    ASSERT_TRUE(
        qm::testing::execStraight("insert into PJ_CK (id, C_id, Personnel_Name) values ('XS-Y1', 'K0001', '陈小明')"));
    // Customers and documents store the name and not the code. The rename has to carry 陈大明 into
    // both, or they would go on pointing at a person who is no longer listed.
    ASSERT_EQ(updateYgxx({{"Personnel_id", "0901"}, {"Personnel_Name", "陈大明"}}, 1), 0) << s.Result_Str.toStdString();
    EXPECT_EQ(scalar("select C_Personnel_Name from CustomerBasic where C_ID='KY01'").toString(), "陈大明");
    EXPECT_EQ(scalar("select Personnel_Name from PJ_CK where id='XS-Y1'").toString(), "陈大明");

    // Named on a document only (no ledger line): the list's count finds nothing, the guard refuses.
    EXPECT_EQ(count("select count(Personnel_Name) from StockChange where Personnel_Name='陈大明'"), 0);
    EXPECT_FALSE(Exec_SQL("delete from PersonnelBasic where Personnel_id='0901'"));
    EXPECT_TRUE(s.Result_Str.contains("该员工已经发生过业务")) << s.Result_Str.toStdString();

    // An employee without documents goes, and their brackets with them.
    ASSERT_EQ(updateYgxx({{"Personnel_id", "0902"}, {"Personnel_Name", "临时工"}}, 0), 0);
    // A bracket entered directly, so the delete has a dependent row to take along.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into Personnel_Tc (Personnel_id, tc_zt, Tc_SX, Tc_XX, Tc_JE) values ('0902', 0, 0, 100, 1)"));
    EXPECT_TRUE(Exec_SQL("delete from PersonnelBasic where Personnel_id='0902'"));
    EXPECT_EQ(count("select count(*) from Personnel_Tc where Personnel_id='0902'"), 0);
}

// Two sets of brackets share one table, told apart by tc_zt. Sending one mode replaces the set it
// uses and leaves the other alone.
TEST_F(PartnerServerTest, CommissionModesKeepTheirOwnBrackets)
{
    PublicState& s = pub();
    ASSERT_EQ(updateYgxx({{"Personnel_id", "0911"}, {"Personnel_Name", "提成员"}}, 0), 0);
    DataSet head, brackets;
    // Builds the one-row head and the brackets anew and sends both. Each row gives the start of
    // the range, its end and the commission; percent is the flat rate that mode 3 stores.
    const auto send = [&](int mode, double percent, std::initializer_list<std::array<double, 3>> rows) {
        partners::createCommissionHead(head);
        head.append();
        head.setValue("Personnel_id", "0911");
        head.setValue("Personnel_Name", "提成员");
        head.setValue("zt", mode);
        head.setValue("Personnel_Tc_Je", Currency::fromDouble(percent));
        head.post();
        partners::createBrackets(brackets);
        for (const auto& r : rows) {
            brackets.append();
            brackets.setValue("Tc_SX", Currency::fromDouble(r[0]));
            brackets.setValue("Tc_XX", Currency::fromDouble(r[1]));
            brackets.setValue("Tc_JE", Currency::fromDouble(r[2]));
            brackets.post();
        }
        return s._Server->Update_ygxx_tc(s.Client_Database, s.Result_Str, OleVariant::fromDataSet(head),
                                         OleVariant::fromDataSet(brackets));
    };
    const auto brackets0 = [] {
        return count("select count(*) from Personnel_Tc where Personnel_id='0911' and tc_zt=0");
    };
    const auto brackets1 = [] {
        return count("select count(*) from Personnel_Tc where Personnel_id='0911' and tc_zt=1");
    };
    // The start lies above the end by only 0.30, so the comparison has to include the decimals.
    EXPECT_NE(send(2, 0, {{1000.50, 1000.20, 3}}), 0);
    EXPECT_EQ(s.Result_Str, "等级上限不能大于等级下限！");
    // Three more refusals: a mode that is not known, a negative flat percentage and a negative
    // commission in a bracket.
    EXPECT_NE(send(5, 0, {}), 0);
    EXPECT_NE(send(3, -1, {}), 0);
    EXPECT_NE(send(4, 0, {{0, 100, -5}}), 0);
    // The same two figures the right way round are accepted, and the rows need not come in rising
    // order.
    ASSERT_EQ(send(2, 0, {{1000.20, 1000.50, 3}, {0, 1000, 1}}), 0);
    EXPECT_EQ(brackets0(), 2);
    ASSERT_EQ(send(4, 0, {{0, 5000, 50}}), 0);
    // Mode 4 wrote its one bracket under tc_zt 1, and the two that mode 2 stored under 0 are still
    // there.
    EXPECT_EQ(brackets0(), 2);
    EXPECT_EQ(brackets1(), 1);
    // Mode 3 sends the second grid: here empty, so the fixed-amount brackets go; the percentage stays.
    ASSERT_EQ(send(3, 2.5, {}), 0);
    EXPECT_EQ(brackets1(), 0);
    EXPECT_EQ(brackets0(), 2);
    // Here count simply reads a number from the first column: the stored mode, 3, not a number of
    // rows.
    EXPECT_EQ(count("select Personnel_Tc from PersonnelBasic where Personnel_id='0911'"), 3);
    EXPECT_EQ(scalar("select Personnel_Tc_Je from PersonnelBasic where Personnel_id='0911'").toCurrency(),
              Currency::fromDouble(2.5));
}

// GC01 opens with a debt of 80 and GC02 with none, which later decides which of them can be
// deleted.
TEST_F(PartnerServerTest, SupplierChangeKeepsCodeAndMovesByType)
{
    PublicState& s = pub();
    ASSERT_EQ(
        updateGhsxx({{"Provide_id", "GC01"}, {"Provide_Name", "旧名"}, {"Provide_Money", Currency::fromInt(80)}}, 0),
        0);
    // The packet has no Provide_Qcje, but the balance of 80 is unchanged, so the opening amount
    // must stay 80 and not be emptied.
    ASSERT_EQ(updateGhsxx({{"Provide_id", "GC01"},
                           {"Provide_Name", "新名"},
                           {"Provide_Money", Currency::fromInt(80)},
                           {"Provide_Tel", " 020-1 "}},
                          1),
              0);
    EXPECT_EQ(scalar("select Provide_Name from ProvideBasic where Provide_id='GC01'").toString(), "新名");
    EXPECT_EQ(scalar("select Provide_Tel from ProvideBasic where Provide_id='GC01'").toString(), "020-1");
    EXPECT_EQ(scalar("select Provide_Qcje from ProvideBasic where Provide_id='GC01'").toCurrency(),
              Currency::fromInt(80));
    EXPECT_EQ(scalar("select Provide_Money from ProvideBasic where Provide_id='GC01'").toCurrency(),
              Currency::fromInt(80));
    ASSERT_EQ(updateGhsxx({{"Provide_id", "GC02"}, {"Provide_Name", "可删"}}, 0), 0);
    // Moves both suppliers to another type in one call; the debt of GC01 does not matter for this.
    EXPECT_EQ(s._Server->Update_Ghsxx_lb(s.Client_Database, s.Result_Str, "00000001",
                                         codeList("Provide_id", {"GC01", "GC02"})),
              0);
    EXPECT_EQ(count("select count(*) from ProvideBasic where P_Type='00000001' and Provide_id like 'GC0%'"), 2);
    // The debt of 80 holds GC01 back, and GC02 with it. Deleted alone, GC02 goes.
    EXPECT_NE(s._Server->Delete_Ghsxx_Pl(s.Client_Database, s.Result_Str, codeList("Provide_id", {"GC01", "GC02"})), 0);
    EXPECT_EQ(s._Server->Delete_Ghsxx(s.Client_Database, s.Result_Str, "GC02"), 0);
}

// The import's groups: every row answered in the order sent, a refused one leaving nothing
// behind (the record it had written before its opening amount failed included), the others
// committed together with their opening documents.
TEST_F(PartnerServerTest, AGroupBooksEachRowAloneAndAnswersEveryRowInOrder)
{
    PublicState& s = pub();
    // Today's opening-debt numbers end after one more: the second row with an amount is refused
    // after its record was written.
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("insert into DocCounter (Prefix, Day, Seq) values ('QK', '%1', 9998)")
                                      .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))));
    struct Row {
        const char* code;
        const char* name;
        const char* type;
        int amount;
        const char* reason;   // empty: added
    };
    // The order matters: the second KG01 is a duplicate only because the first was added earlier
    // in the same group, and KG04 comes last to show that refusals do not stop the rows after
    // them.
    const Row rows[] = {
        {"KG01", "导入甲", "批发客户", 500, ""},
        {"K0001", "重号", "", 0, "客户编号[K0001]已经存在！"},
        {"KG02", "外星", "外星客户", 0, "客户类型[外星客户]不存在"},
        {"KG03", "编号用完", "", 80, "今天的 QK 单据编号已经用完！"},
        {"KG01", "同一组里重号", "", 0, "客户编号[KG01]已经存在！"},
        {"KG04", "导入丁", "", 0, ""},
    };
    std::vector<partners::ImportRow> records;
    for (const Row& r : rows) {
        partners::ImportRow in;
        in.code = QString::fromUtf8(r.code);
        in.name = QString::fromUtf8(r.name);
        in.type = QString::fromUtf8(r.type);
        in.amount = Currency::fromInt(r.amount);
        records.push_back(in);
    }
    DataSet cds;
    partners::fillImportPacket(cds, records, s.U_Name);
    OleVariant reply;
    // The call succeeds although four of the six rows are refused; their reasons are in the reply,
    // not in the return value.
    ASSERT_EQ(s._Server->Update_Khxx_Pl(s.Client_Database, s.Result_Str, OleVariant::fromDataSet(cds), reply), 0)
        << s.Result_Str.toStdString();
    QStringList answers;
    // One line for each row, the code, a bar and the reason, so an added row ends at the bar:
    // KG01|.
    for (const Row& r : rows) answers << QString::fromUtf8(r.code) + QLatin1Char('|') + QString::fromUtf8(r.reason);
    EXPECT_EQ(qm::testing::packetRows(reply), answers.join('\n'));
    EXPECT_EQ(scalar("select C_Name from CustomerBasic where C_ID='KG01'").toString(), "导入甲");
    EXPECT_EQ(count("select count(*) from PJ_CK where C_id='KG01' and sm='期初建账'"), 1);
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID='KG04'"), 1);
    // KG03 is the one that matters here: its record was already written when the number ran out,
    // so it has to be taken back.
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID in ('KG02','KG03')"), 0);
    EXPECT_EQ(count("select count(*) from PJ_CK where C_id='KG03'"), 0);
    // The refused duplicate 重号 must not have overwritten the existing customer's name.
    EXPECT_EQ(scalar("select C_Name from CustomerBasic where C_ID='K0001'").toString(), "零售客户");

    // Past the bound: refused whole, nothing written.
    records.assign(std::size_t(catalogue::kMaxGroupRows + 1), records.back());
    // Gives each row its own code, so no row is a duplicate, and a common start by which the last
    // query would find any that were written.
    for (std::size_t i = 0; i < records.size(); ++i) records[i].code = QStringLiteral("KX%1").arg(i);
    partners::fillImportPacket(cds, records, s.U_Name);
    EXPECT_NE(s._Server->Update_Khxx_Pl(s.Client_Database, s.Result_Str, OleVariant::fromDataSet(cds), reply), 0);
    EXPECT_TRUE(s.Result_Str.startsWith(QStringLiteral("一次最多发送%1行客户").arg(catalogue::kMaxGroupRows)))
        << s.Result_Str.toStdString();
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID like 'KX%'"), 0);
}
