// Sales returns through the engine on the demo account set: which sale rows a returned line
// settles and at what cost, the head's figures, and the returns that must be refused.
#include "server/posting/Documents.h"
#include "server/posting/tests/PostingFixture.h"

using namespace qm::posting;
using namespace qm::posting::test;
using qm::Currency;

namespace {

// The optional returnOf is the number of the sale being returned. Callers that leave it out post a
// return tied to no particular sale, and the engine has to find the rows to settle.
DocumentHead head(DocumentKind kind, const char* partner, double due, double paid, const char* returnOf = "")
{
    DocumentHead h = documentHead(kind, partner, due, paid);
    h.returnOf = QString::fromUtf8(returnOf);
    return h;
}

// Both tests post through postDocument directly and then read the tables back with SQL, so the
// checks cover the stored rows and not only the result the engine hands over.
class SalesReturns : public qm::posting::test::PostingFixture {
protected:
    // EXPECT is used because gtest's ASSERT macros cannot sit in a function that returns a value.
    // A failed post therefore records the error text and the test runs on with whatever number r
    // holds.
    QString post(const DocumentHead& h, const std::vector<DocumentLine>& lines)
    {
        PostResult r;
        QString error;
        EXPECT_TRUE(postDocument(*db, admin, h, lines, &r, &error)) << error.toStdString();
        return r.number;
    }
    // Only for numeric results, since scalar gives a double; text columns are read with text()
    // instead. The quotes around %1 belong to the query, as arg adds none.
    double of(const QString& sql, const QString& number) { return scalar(QString(sql).arg(number)); }
};

TEST_F(SalesReturns, EachLineSettlesTheSaleRowsItTakesBackAtTheirCost)
{
    // The due is the sum of the lines: 3 × 1299 + 5600 = 9497. With the second sale, five units of
    // 00001 are open in two rows, so a return of four has to cross from one row into the other.
    const QString first = post(head(DocumentKind::Sale, "K0002", 9497, 0),
                               {line("00001", 3, 1299), line("00005", 1, 5600, "SN1001")});
    const QString second = post(head(DocumentKind::Sale, "K0002", 2598, 0), {line("00001", 2, 1299)});
    // Read after both sales, so the later check measures the return alone and does not depend on
    // the customer's balance in the demo data.
    const double owed = scalar("select C_Money from CustomerBasic where C_ID = 'K0002'");

    // Without a sale: the customer's open rows oldest first, across both sales.
    const QString xt = post(head(DocumentKind::SalesReturn, "K0002", 5196, 1000), {line("00001", 4, 1299)});
    ASSERT_TRUE(xt.startsWith("XT"));
    // The product filter is needed because the first sale also has a row for the serial item,
    // which this return leaves alone.
    EXPECT_EQ(of("select T_SL from StockChange where id = '%1' and P_ID = '00001'", first), 0);
    EXPECT_EQ(of("select T_SL from StockChange where id = '%1'", second), 1);
    // One return line becomes one stock row for each sale row it settles: three units from the
    // first sale and one from the second, -4 together.
    EXPECT_EQ(of("select count(*) from StockChange where id = '%1'", xt), 2);
    EXPECT_EQ(of("select sum(Sl) from StockChange where id = '%1'", xt), -4);
    // Four units at a cost of 1050 each. Return heads are posted with positive figures but stored
    // negative, as the amounts below show too.
    EXPECT_EQ(of("select XS_CB from PJ_CK where id = '%1'", xt), -4200);
    EXPECT_EQ(of("select YS_je from PJ_CK where id = '%1'", xt), -5196);
    EXPECT_EQ(of("select SS_je from PJ_CK where id = '%1'", xt), -1000);
    EXPECT_EQ(of("select ss from PJ_CK where id = '%1'", xt), -1000);
    EXPECT_EQ(of("select Dj_zt from PJ_CK where id = '%1'", xt), 2);
    EXPECT_EQ(text(QStringLiteral("select sm from PJ_CK where id = '%1'").arg(xt)), "销售退货");
    // Of the 5196 returned, 1000 was paid out, so only the remaining 4196 comes off what the
    // customer owes.
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = 'K0002'"), owed - 4196);
    // Neither sale counts as returned: no sale was named.
    EXPECT_EQ(of("select th_zt from PJ_CK where id = '%1'", first), 0);
    expectInvariants("return without its sale");

    // Against the second sale: its last unit, and the sale is marked returned.
    const QString against = post(head(DocumentKind::SalesReturn, "K0002", 1299, 1299, second.toUtf8().constData()),
                                 {line("00001", 1, 1299)});
    EXPECT_EQ(of("select T_SL from StockChange where id = '%1'", second), 0);
    EXPECT_EQ(of("select th_zt from PJ_CK where id = '%1'", second), 1);
    EXPECT_EQ(text(QStringLiteral("select TH_ID from PJ_CK where id = '%1'").arg(against)), second);

    // A serial: its own sale row, at that row's cost.
    const QString unit = post(head(DocumentKind::SalesReturn, "K0002", 5600, 0), {line("00005", 1, 5600, "SN1001")});
    // The cost is 5620 although the unit sold for 5600, which shows that it comes from the sale
    // row and not from the price.
    EXPECT_EQ(of("select Cb from StockChange where id = '%1'", unit), 5620);
    EXPECT_EQ(of("select T_SL from StockChange where id = '%1' and ch = 'SN1001'", first), 0);
    EXPECT_EQ(of("select T_SL from StockChange where id = '%1'", unit), 1);
    expectInvariants("serial back");

    // Beyond every open sale row: the rest comes back unsettled at the stock's cost.
    const QString extra = post(head(DocumentKind::SalesReturn, "K0002", 2598, 0), {line("00001", 2, 1299)});
    EXPECT_EQ(of("select count(*) from StockChange where id = '%1'", extra), 1);
    EXPECT_EQ(of("select Cb from StockChange where id = '%1'", extra), 1050);
    expectInvariants("unsettled return");
}

TEST_F(SalesReturns, ReturnsTheSaleCannotBearAreRefusedAndChangeNothing)
{
    // The table below relies on three states: a sale with both units still open, a sale already
    // returned in full, and the number of that return, which is itself no sale.
    const QString sale = post(head(DocumentKind::Sale, "K0002", 2598, 0), {line("00001", 2, 1299)});
    const QString done = post(head(DocumentKind::Sale, "K0002", 1299, 0), {line("00001", 1, 1299)});
    const QString back = post(head(DocumentKind::SalesReturn, "K0002", 1299, 0, done.toUtf8().constData()),
                              {line("00001", 1, 1299)});
    // The head is taken by value, so each case changes its own copy.
    auto withPrepaid = [](DocumentHead h) {
        h.prepaid = money(10);
        return h;
    };
    auto withDiscount = [](DocumentHead h, double v) {
        h.discount = money(v);
        return h;
    };
    // Named byte arrays convert to the const char* that head() expects, and head() copies the text
    // into a QString.
    const QByteArray s = sale.toUtf8(), d = done.toUtf8(), b = back.toUtf8();
    struct Case {
        const char* name;
        DocumentHead head;
        std::vector<DocumentLine> lines;
        QString message;
    };
    // Each case is built to trip one rule. Lines priced 0 with a due of 0 leave the amount checks
    // nothing to object to. The first case keeps its due at the sale's 2598, so only the quantity
    // is too high. Discount counts towards owing: 100 - 90 - 20 = -10, though without it 10 would
    // remain. The negative case pays -5 on a due of -5, so owing is 0 and only the sign can be
    // refused. SN1000 is not sold here; its cases rest on the demo data.
    const Case cases[] = {
        {"beyond the sale",
         head(DocumentKind::SalesReturn, "K0002", 2598, 0, s),
         {line("00001", 3, 1299)},
         "商品 00001 的退货数量 3 超过原销售单 " + sale + " 未退回的数量！"},
        {"a sale returned already",
         head(DocumentKind::SalesReturn, "K0002", 0, 0, d),
         {line("00001", 1, 0)},
         "销售单 " + done + " 已经做过退货，不能重复退货！"},
        {"a return named as the sale",
         head(DocumentKind::SalesReturn, "K0002", 0, 0, b),
         {line("00001", 1, 0)},
         "原单据 " + back + " 不存在！"},
        {"another customer's sale",
         head(DocumentKind::SalesReturn, "K0004", 0, 0, s),
         {line("00001", 1, 0)},
         "原单据 " + sale + " 不是该客户的单据！"},
        {"serial sold to another customer",
         head(DocumentKind::SalesReturn, "K0003", 0, 0),
         {line("00005", 1, 0, "SN1000")},
         QStringLiteral("序列号 SN1000 是其它客户购买的商品，不能退到该客户！")},
        {"serial never sold",
         head(DocumentKind::SalesReturn, "K0002", 0, 0),
         {line("00005", 1, 0, "SN1002")},
         QStringLiteral("序列号 SN1002 没有未退回的销售记录！")},
        {"serial not in the sale",
         head(DocumentKind::SalesReturn, "K0002", 0, 0, s),
         {line("00005", 1, 0, "SN1000")},
         "序列号 SN1000 不在原销售单 " + sale + " 未退回的商品中！"},
        {"refund above the sale's due",
         head(DocumentKind::SalesReturn, "K0002", 2600, 0, s),
         {line("00001", 2, 1300)},
         QStringLiteral("退货金额 2600.00 超过原销售单的应收金额 2598.00！")},
        {"owing below zero",
         head(DocumentKind::SalesReturn, "K0002", 100, 150),
         {line("00001", 1, 100)},
         QStringLiteral("欠款金额不能为负数！")},
        {"owing below zero by the discount",
         withDiscount(head(DocumentKind::SalesReturn, "K0002", 100, 90), 20),
         {line("00001", 1, 100)},
         QStringLiteral("欠款金额不能为负数！")},
        {"negative amount",
         head(DocumentKind::SalesReturn, "K0002", -5, -5),
         {line("00001", 1, 5)},
         QStringLiteral("单据金额不能为负数！")},
        {"prepayment on a return",
         withPrepaid(head(DocumentKind::SalesReturn, "K0002", 100, 0)),
         {line("00001", 1, 100)},
         QStringLiteral("该单据不能扣除预付款！")},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so a failure is reported under the case that caused it.
        const QString before = fingerprint();
        {
            // The inner block ends the transaction object before the second fingerprint is read;
            // nothing here commits it.
            qm::sql::Database::Transaction tx = db->transaction();
            PostResult r;
            QString error;
            EXPECT_FALSE(postDocument(*db, admin, c.head, c.lines, &r, &error)) << c.name;
            // The whole text is compared, so rewording a message in the engine, or refusing for a
            // different reason first, fails the case.
            EXPECT_EQ(error, c.message) << c.name;
        }
        EXPECT_EQ(fingerprint(), before) << c.name;
    }
    expectInvariants("after refusals");
}

}   // namespace
