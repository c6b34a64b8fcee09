// Receipts and payments on the real server: spread over the partner's open documents, kept as
// a prepayment, refused when the figures do not hold (nothing written), and deleted again.
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "server/posting/tests/BookingServerFixture.h"

using namespace qm;

namespace {

// pay() sends number as id, repaid as hkje, discount as yhje and ticked as fk_zt. The last two
// members have defaults, so {sale, 100} is a ticked row with nothing let off, while an unticked
// row has to spell out its discount first, as in {other, 40, 0, false}.
struct Pay {
    QString number;
    double repaid;
    double discount = 0;
    bool ticked = true;
};

// The open documents are written straight into the tables by document(), so that the server is
// exercised only by the booking and deleting calls. What those calls did is then read back with
// SQL. The supplier flag switches a helper from PJ_CK and CustomerBasic to PJ_RK and ProvideBasic.
class LedgerServer : public qm::posting::test::BookingServerTest {
public:
    LedgerServer() : BookingServerTest("L") {}

protected:
    // A document of the partner with what it is due (a return: negative), its figures kept
    // in the partner's balance as the engine keeps them.
    QString document(const QString& who, int djZt, double due, bool supplier = false, const char* sm = "")
    {
        // The counter lives in the fixture object, and gtest makes a new object for each test, so
        // numbering starts at D1 in every test and stays distinct within it.
        const QString id = tag + "-D" + QString::number(++m_documents);
        // The three money columns after the due start at 0, so the whole due is outstanding. Dj_zt
        // alone does not settle how the server treats the row: 3 with the sm 期初建账 is collected
        // like a sale, while 3 without it is refused as an ordinary receipt.
        const QString sql = supplier
            ? "insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, YH_je, yfk_je, Dj_zt, sm) "
              "values ("
                + q(id) + ", '2026-12-01', " + q(who) + ", " + q("供货商" + who) + ", " + QString::number(due)
                + ", 0, 0, 0, " + QString::number(djZt) + ", " + q(QString::fromUtf8(sm)) + ")"
            : "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, Dj_zt, sm) values (" + q(id)
                + ", '2026-12-01', " + q(who) + ", " + q("客户" + who) + ", " + QString::number(due) + ", 0, 0, 0, "
                + QString::number(djZt) + ", " + q(QString::fromUtf8(sm)) + ")";
        EXPECT_TRUE(qm::testing::execStraight(sql));
        // The partner's balance has to move together with the document, because the tests check it
        // after settling. Sales of 100 and 40 make it 140, and settling the first in full leaves
        // 40. The checks here are EXPECT because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(qm::testing::execStraight(supplier ? "update ProvideBasic set Provide_Money = Provide_Money + "
                                                      + QString::number(due) + " where Provide_id = " + q(who)
                                                       : "update CustomerBasic set C_Money = C_Money + "
                                                      + QString::number(due) + " where C_ID = " + q(who)));
        return id;
    }

    // Update_Khzw / Update_Ghszw with the head and the rows as the dialogs send them.
    static int pay(const QString& who, double amount, double discount, const std::vector<Pay>& rows,
                   bool prepayment = false, bool supplier = false)
    {
        // The amount and the discount of the head are passed in on their own, not summed from the
        // rows, so a test can send a head that disagrees with its list. The result is the server's
        // code: 0 means booked, anything else refused, with the reason in pub().Result_Str.
        DataSet head, list;
        head.addFieldDef(supplier ? "Ghs_id" : "kh_id", FieldType::String, 20);
        head.addFieldDef(supplier ? "Ghs_Name" : "kh_Name", FieldType::String, 100);
        head.addFieldDef("fkje", FieldType::Currency);
        head.addFieldDef("yhje", FieldType::Currency);
        head.addFieldDef("fkfs", FieldType::String, 20);
        head.addFieldDef("ygmc", FieldType::String, 20);
        head.addFieldDef("rq", FieldType::String, 20);
        head.addFieldDef("bz", FieldType::String, 100);
        head.addFieldDef("U_Name", FieldType::String, 20);
        head.addFieldDef("Yfk", FieldType::Boolean);
        head.createDataSet();
        head.append();
        head.setValue(supplier ? "Ghs_id" : "kh_id", who);
        head.setValue(supplier ? "Ghs_Name" : "kh_Name", (supplier ? "供货商" : "客户") + who);
        head.setValue("fkje", Currency::fromDouble(amount));
        head.setValue("yhje", Currency::fromDouble(discount));
        head.setValue("fkfs", "现金");
        head.setValue("ygmc", "张伟");
        head.setValue("rq", "2026-12-16");
        head.setValue("bz", "十二月货款");
        // This is not the operator signed in. The booked receipt is expected to carry admin, which
        // shows that the server does not take the name from the packet.
        head.setValue("U_Name", "someone-else");
        head.setValue("Yfk", prepayment);
        head.post();
        list.addFieldDef("fk_zt", FieldType::Boolean);
        list.addFieldDef("id", FieldType::String, 20);
        list.addFieldDef("hkje", FieldType::Currency);
        list.addFieldDef("yhje", FieldType::Currency);
        list.createDataSet();
        for (const Pay& p : rows) {
            list.append();
            // Unticked rows travel in the packet as well, so leaving them out of the booking is
            // the server's work.
            list.setValue("fk_zt", p.ticked);
            list.setValue("id", p.number);
            list.setValue("hkje", Currency::fromDouble(p.repaid));
            list.setValue("yhje", Currency::fromDouble(p.discount));
            list.post();
        }
        PublicState& s = pub();
        const rpc::Variant h = rpc::Variant::packet(head.data()), r = rpc::Variant::packet(list.data());
        return supplier ? s._Server->Update_Ghszw(s.Client_Database, s.Result_Str, h, r)
                        : s._Server->Update_Khzw(s.Client_Database, s.Result_Str, h, r);
    }

    static QString lastReceipt(const QString& who, bool supplier = false)
    {
        // An opening balance made by document() has Dj_zt 3 too, so where a test has both, the
        // result rests on text order: the receipt's number, which begins with SK, must sort after
        // the document's. Call it right after the booking, since a later receipt of the same
        // partner would take its place.
        return rows(supplier ? "select max(id) from PJ_RK where Dj_zt = 3 and Provide_id = " + q(who)
                             : "select max(id) from PJ_CK where Dj_zt = 3 and C_id = " + q(who));
    }
    // The account has a running balance of its own, so tests read it before the booking and
    // compare the difference or the restored value.
    static double cash() { return scalar("select dqje from Settlement where Settlement = '现金'"); }
    // Positive is what the customer owes, negative is credit in his favour, such as the -400 left
    // by a prepayment of 500 against a sale of 100.
    static double balance(const QString& who)
    {
        return scalar("select C_Money from CustomerBasic where C_ID = " + q(who));
    }
    // Five figures of the whole database in one text, so that one comparison before and after
    // shows whether a refused receipt left a document, a settlement row, or a change in balances,
    // sums repaid or cash. It covers the customer tables and the account; a refused supplier
    // payment would need PJ_RK, GhsFk and ProvideBasic as well.
    static QString written()
    {
        return rows("select (select count(*) from PJ_CK), (select count(*) from KHFk), (select sum(C_Money) from "
                    "CustomerBasic), "
                    "(select sum(SS_je) from PJ_CK), (select dqje from Settlement where Settlement = '现金')");
    }

private:
    int m_documents = 0;
};

// 80 repaid and 20 let off a sale of 100: the sale owes nothing, the receipt is its own
// document and its money is in the account.
TEST_F(LedgerServer, ReceiptSettlesTheTickedDocumentsAndMovesTheAccount)
{
    const QString k = customer("K");
    const QString sale = document(k, 1, 100), other = document(k, 1, 40);
    const double before = cash();
    // The head's 80 and 20 match the ticked row alone. If the unticked 40 counted, the list would
    // come to 120 and no longer agree with the head.
    ASSERT_EQ(pay(k, 80, 20, {{sale, 80, 20}, {other, 40, 0, false}}), 0) << pub().Result_Str.toStdString();
    const QString sk = lastReceipt(k);
    EXPECT_TRUE(sk.startsWith("SK"));
    // The receipt keeps its figures in ss and YH while YS_je, SS_je and YH_je stay 0, so it does
    // not itself look like a document with something due or paid.
    EXPECT_EQ(
        rows("select YS_je, SS_je, YH_je, ss, YH, sm, Settlement, Personnel_Name, Date_Time, bz, U_Name from PJ_CK "
             "where id = "
             + q(sk)),
        "0|0|0|80|20|收款|现金|张伟|2026-12-16|十二月货款|admin");
    EXPECT_EQ(rows("select SS_je, YH_je from PJ_CK where id = " + q(sale)), "80|20");
    EXPECT_EQ(rows("select SS_je, YH_je from PJ_CK where id = " + q(other)), "0|0");
    // The KHFk row ties the receipt (Fk_ID) to the document it settled (FkTo_ID), with the share
    // repaid and let off.
    EXPECT_EQ(rows("select Fk_ID, zt, Fk_je, YH_je, yfk from KHFk where FkTo_ID = " + q(sale)), sk + "|3|80|20|0");
    EXPECT_EQ(balance(k), 40);
    // Only the 80 repaid reaches the account. The 20 let off lowers the debt, which falls by 100
    // from 140, but is not money.
    EXPECT_EQ(cash() - before, 80);
}

// A return owing −50 and a sale owing 120, both ticked, make a receipt of 70; an opening
// balance is settled like a document.
TEST_F(LedgerServer, ReturnsAndOpeningBalancesSettleWithTheirSign)
{
    const QString k = customer("K");
    const QString back = document(k, 2, -50), sale = document(k, 1, 120),
                  opening = document(k, 3, 30, false, "期初建账");
    // The signed rows have to add up to the head: -50 + 120 + 30 = 100. The same sum is the
    // customer's balance beforehand, so settling all three brings it to 0.
    ASSERT_EQ(pay(k, 100, 0, {{back, -50}, {sale, 120}, {opening, 30}}), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(balance(k), 0);
    EXPECT_EQ(scalar("select ss from PJ_CK where id = " + q(lastReceipt(k))), 100);
}

// A prepayment ignores the rows and leaves the customer 500 in hand; a sale deducting it
// then keeps it from being deleted.
TEST_F(LedgerServer, PrepaymentIsTheReceiptsOwnCredit)
{
    const QString k = customer("K");
    const QString sale = document(k, 1, 100);
    // The row says 100 and the head 500. An ordinary receipt with such a difference is refused, so
    // a result of 0 shows that the rows are not summed for a prepayment.
    ASSERT_EQ(pay(k, 500, 0, {{sale, 100}}, true), 0) << pub().Result_Str.toStdString();
    const QString sk = lastReceipt(k);
    // With YS_je 0 and SS_je 500 the receipt is itself a document paid beyond its due, and that is
    // the credit a later sale can draw on.
    EXPECT_EQ(rows("select YS_je, SS_je, ss, sm from PJ_CK where id = " + q(sk)), "0|500|500|预收款");
    EXPECT_EQ(rows("select SS_je from PJ_CK where id = " + q(sale)), "0");
    EXPECT_EQ(balance(k), -400);

    const QString g = goods("G", false);
    QString deducting;
    // The sale is due 100 and takes all of it from the prepayment through yfk. Its number is kept
    // because the refused deletion has to name it.
    ASSERT_EQ(sell(k, {{g, 1, 100}}, {{"yfje", 100.0}, {"yfk", 100.0}}, &deducting), 0)
        << pub().Result_Str.toStdString();
    PublicState& s = pub();
    EXPECT_NE(s._Server->Delete_Skd(s.Client_Database, s.Result_Str, sk, "admin"), 0);
    EXPECT_TRUE(s.Result_Str.contains(deducting)) << s.Result_Str.toStdString();
}

// Each refused naming what is wrong; nothing of it is written.
TEST_F(LedgerServer, BadReceiptsAreRefusedAndChangeNothing)
{
    const QString k = customer("K"), other = customer("O");
    // The third document has Dj_zt 3 but not the opening balance's sm, so it stands for an
    // ordinary receipt that nobody may settle.
    const QString sale = document(k, 1, 100), foreign = document(other, 1, 60), receipt = document(k, 3, -10);
    struct Case {
        const char* name;
        double amount, discount;
        std::vector<Pay> rows;
        bool prepayment;
        QString refusal;
    };
    // Where rows are sent, the head agrees with them in every case but the second, so each refusal
    // comes from the fault named. In the first, 80 + 30 = 110 exceeds the 100 owed although head
    // and row match. The last column is text the message must contain: the document's number or a
    // phrase.
    const Case cases[] = {
        {"repaid and let off above what it owes", 80, 30, {{sale, 80, 30}}, false, sale},
        {"ticked sums unlike the head", 90, 0, {{sale, 80}}, false, "不符"},
        {"a document of another customer", 60, 0, {{foreign, 60}}, false, foreign},
        {"an ordinary receipt is no open document", -10, 0, {{receipt, -10}}, false, receipt},
        {"a document that does not exist", 10, 0, {{tag + "-none", 10}}, false, tag + "-none"},
        {"a negative prepayment", -5, 0, {}, true, "不能为负数"},
        {"repaid against the sign of what it owes", -10, 0, {{sale, -10}}, false, sale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so a case that does write something fails alone and does not
        // drag the following ones with it.
        const QString before = written();
        EXPECT_NE(pay(k, c.amount, c.discount, c.rows, c.prepayment), 0);
        EXPECT_TRUE(pub().Result_Str.contains(c.refusal)) << pub().Result_Str.toStdString();
        EXPECT_EQ(written(), before);
    }
}

// What another workstation collected first counts: the second receipt of the same debt is
// refused.
TEST_F(LedgerServer, OutstandingIsReadAgainWhenTheReceiptIsBooked)
{
    const QString k = customer("K");
    const QString sale = document(k, 1, 100);
    ASSERT_EQ(pay(k, 100, 0, {{sale, 100}}), 0) << pub().Result_Str.toStdString();
    // The same packet is sent again, as a dialog with stale figures would send it. Booking it
    // would push the balance to -100.
    EXPECT_NE(pay(k, 100, 0, {{sale, 100}}), 0);
    EXPECT_TRUE(pub().Result_Str.contains(sale));
    EXPECT_EQ(balance(k), 0);
}

// Deleting a receipt makes the documents owe again and takes its money out of the account;
// the log names the operator signed in, whatever the call says.
TEST_F(LedgerServer, DeletingAReceiptUndoesItAndOnlyReceiptsGo)
{
    const QString k = customer("K");
    const QString sale = document(k, 1, 100), opening = document(k, 3, 50, false, "期初建账");
    const double before = cash();
    ASSERT_EQ(pay(k, 70, 10, {{sale, 70, 10}}), 0) << pub().Result_Str.toStdString();
    const QString sk = lastReceipt(k);
    PublicState& s = pub();
    // The name passed here differs from the operator signed in, so the log check below can tell
    // which of the two the server used.
    ASSERT_EQ(s._Server->Delete_Skd(s.Client_Database, s.Result_Str, sk, "someone-else"), 0)
        << s.Result_Str.toStdString();
    EXPECT_EQ(rows("select SS_je, YH_je from PJ_CK where id = " + q(sale)), "0|0");
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + q(sk)), 0);
    EXPECT_EQ(scalar("select count(*) from KHFk where Fk_ID = " + q(sk)), 0);
    // Back to the two documents' 100 + 50. The receipt had brought it down by 80, the 70 repaid
    // and the 10 let off.
    EXPECT_EQ(balance(k), 150);
    EXPECT_EQ(cash(), before);
    EXPECT_EQ(rows("select U_Name from UseLog where Content like " + q("%" + sk + "%")), "admin");

    // The opening balance shares Dj_zt 3 with real receipts, so a deletion that looked at that
    // column alone would remove it.
    for (const QString& refused : {sale, opening})
        EXPECT_NE(s._Server->Delete_Skd(s.Client_Database, s.Result_Str, refused, "admin"), 0) << refused.toStdString();
    EXPECT_EQ(balance(k), 150);
}

// The supplier side: the payment leaves the account, the debt to him falls, and it goes again.
TEST_F(LedgerServer, PaymentIsTheMirrorOnThePurchaseSide)
{
    const QString g = supplier("G");
    const QString receipt = document(g, 1, 300, true), back = document(g, 2, -100, true);
    const double before = cash();
    // The list gives 200 - 50 = 150 to pay and 50 let off, together the whole debt of 300 - 100 =
    // 200. Neither document is fully settled: 50 of the receipt and -50 of the return stay open
    // and cancel out, which is why the supplier's balance is still 0.
    ASSERT_EQ(pay(g, 150, 50, {{receipt, 200, 50}, {back, -50}}, false, true), 0) << pub().Result_Str.toStdString();
    const QString fk = lastReceipt(g, true);
    EXPECT_TRUE(fk.startsWith("FK"));
    EXPECT_EQ(rows("select sf, YH, sm from PJ_RK where id = " + q(fk)), "150|50|付款");
    EXPECT_EQ(rows("select SF_je, YH_je from PJ_RK where id = " + q(receipt)), "200|50");
    // One GhsFk row for each ticked document, the return included.
    EXPECT_EQ(scalar("select count(*) from GhsFk where Fk_ID = " + q(fk) + " and zt = 3"), 2);
    EXPECT_EQ(scalar("select Provide_Money from ProvideBasic where Provide_id = " + q(g)), 0);
    EXPECT_EQ(before - cash(), 150);
    PublicState& s = pub();
    ASSERT_EQ(s._Server->Delete_Fkd(s.Client_Database, s.Result_Str, fk, "admin"), 0) << s.Result_Str.toStdString();
    EXPECT_EQ(scalar("select Provide_Money from ProvideBasic where Provide_id = " + q(g)), 200);
    EXPECT_EQ(cash(), before);
}

}   // namespace
