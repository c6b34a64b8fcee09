// The ledger's summaries against the ledger: after every kind of document, its reversal and its
// deletion; after client SQL changes a line's price; rebuilt for an account set that had none.
#include "server/posting/Documents.h"
#include "server/posting/Summaries.h"
#include "server/posting/tests/PostingFixture.h"
#include "server/schema/HeadSummaries.h"
#include "server/schema/LedgerSummaries.h"
#include "platform/sql/SqlDatabase.h"

using namespace qm::posting;
using namespace qm::posting::test;

namespace {

struct Case {
    const char* name;
    DocumentKind kind;
    const char* partner;
    double due;
    std::vector<DocumentLine> lines;
    const char* toWarehouse = "";
};

std::vector<Case> cases()
{
    return {
        {"Sale", DocumentKind::Sale, "K0002", 2598 + 329, {line("00001", 2, 1299), line("00002", 1, 329)}},
        {"SalesReturnWithoutItsSale", DocumentKind::SalesReturn, "K0002", 1299, {line("00001", 1, 1299)}},
        {"Receipt",
         DocumentKind::Receipt,
         "G0001",
         3600 + 250,
         {line("00001", 3, 1200), line("00002", 1, 250, "SN-S1")}},
        {"PurchaseReturn", DocumentKind::PurchaseReturn, "G0001", 2100, {line("00001", 2, 1050)}},
        {"Loss", DocumentKind::Loss, "", 0, {line("00001", 1, 1050)}},
        {"Overage", DocumentKind::Overage, "", 0, {line("00001", 2, 1050)}},
        {"Transfer", DocumentKind::Transfer, "", 0, {line("00001", 4, 1050)}, "门市仓库"},
        {"LendOut", DocumentKind::LendOut, "K0002", 0, {line("00001", 3, 1299)}},
        {"ServiceSale", DocumentKind::Sale, "K0002", 50, {line("00003", 1, 50)}},
    };
}

// What both summaries hold, as text.
QString summaries(qm::sql::Database& db)
{
    QString out;
    for (const char* t : {"LedgerGoodsSum", "LedgerDaySum", "LedgerPartnerSum"})
        for (const auto& row :
             db.queryNative(QStringLiteral("select * from %1 order by 1, 2, 3, 4, 5").arg(QLatin1String(t)))
                 .packet.rows) {
            for (const auto& v : row) out += v.toString() + '|';
            out += '\n';
        }
    return out;
}

class SummaryUpkeep : public PostingFixture {
protected:
    void expectSummaries(const char* step)
    {
        for (const QString& v : summaryViolations(*db)) ADD_FAILURE() << step << ": " << v.toStdString();
    }
};

class Summaries : public SummaryUpkeep, public ::testing::WithParamInterface<std::tuple<Case, bool>> {};

TEST_P(Summaries, MoveWithEachDocumentAndBackWithItsUndo)
{
    const auto& [c, deletion] = GetParam();
    const QString before = summaries(*db);
    DocumentHead h = documentHead(c.kind, c.partner, c.due, 0);
    h.toWarehouse = QString::fromUtf8(c.toWarehouse);
    if (c.kind == DocumentKind::PurchaseReturn || c.kind == DocumentKind::Loss || c.kind == DocumentKind::Overage
        || c.kind == DocumentKind::Transfer || c.kind == DocumentKind::LendOut)
        h.settlement.clear();
    PostResult r;
    QString error;
    ASSERT_TRUE(postDocument(*db, admin, h, c.lines, &r, &error)) << error.toStdString();
    expectSummaries("posted");
    expectInvariants("posted");
    // The document's own day is there, by goods (purchases and sales) and by day (every kind).
    const QString day = QStringLiteral("lv = 0 and rq = '2026-12-16'");
    const double goodsRows = scalar(QStringLiteral("select ifnull(sum(n), 0) from LedgerGoodsSum where ") + day);
    const double ledgerRows = scalar(
        "select count(*) from StockChange where Zt between 1 and 5 and Date_Time like '2026-12-16%'");
    EXPECT_EQ(goodsRows, ledgerRows);
    EXPECT_GE(scalar("select ifnull(sum(n), 0) from LedgerDaySum where rq = '2026-12-16'"), double(c.lines.size()));
    EXPECT_NE(summaries(*db), before);

    ASSERT_TRUE(undoDocument(*db, admin, r.number, QStringLiteral("测试"), deletion, &error)) << error.toStdString();
    expectSummaries(deletion ? "deleted" : "reversed");
    expectInvariants(deletion ? "deleted" : "reversed");
    EXPECT_EQ(summaries(*db), before) << "the summaries came back to what they were";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Summaries, ::testing::Combine(::testing::ValuesIn(cases()), ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name)
                                 + (std::get<1>(p.param) ? "Deleted" : "Reversed");
                         });

// Client SQL may correct a line's price: the sums follow it, and a line's day moved by hand
// moves its sums to the other day, month and year.
TEST_F(SummaryUpkeep, ALineChangedInPlaceMovesItsSums)
{
    PostResult r;
    QString error;
    ASSERT_TRUE(postDocument(*db, admin, documentHead(DocumentKind::Sale, "K0002", 2598, 0), {line("00001", 2, 1299)},
                             &r, &error))
        << error.toStdString();
    ASSERT_TRUE(db->exec(QStringLiteral("update StockChange set dj = 1199 where id = '%1'").arg(r.number)).ok);
    EXPECT_EQ(
        scalar(
            "select je from LedgerGoodsSum where lv = 2 and rq = '2026' and Zt = 4 and P_ID = '00001' and T_P_Unit = "
            "(select ifnull(T_P_Unit, '') from StockChange where id = '"
            + r.number + "')"),
        2398);
    EXPECT_EQ(scalar("select Line_je from StockChange where id = '" + r.number + "'"), 2398)
        << "the line's amount follows its price";
    ASSERT_TRUE(
        db->execNative(
              QStringLiteral("update StockChange set Date_Time = '2025-03-01 10:00:00' where id = '%1'").arg(r.number))
            .ok);
    EXPECT_EQ(scalar("select count(*) from LedgerGoodsSum where P_ID = '00001' and Zt = 4 and rq in ('2025-03-01', "
                     "'2025-03', '2025')"),
              3);
    expectSummaries("changed in place");
}

// 3 at 94.35 less 44.1 % is 158.22495: booked at the line rule's 158.2250 (due 158.23), summed at
// it, however the row came in; in binary the product is 158.22494999…, which shows as 158.22.
TEST_F(SummaryUpkeep, SumTheLineAmountAsBooked)
{
    const QString day = QStringLiteral(
        "select ifnull(sum(je), 0) from LedgerGoodsSum where lv = 0 and rq = '2026-12-16' "
        "and Zt = 4 and P_ID = '00001'");
    const double before = scalar(day);
    DocumentLine awkward = line("00001", 3, 94.35);
    awkward.discount = 0.559;
    PostResult r;
    QString error;
    ASSERT_TRUE(postDocument(*db, admin, documentHead(DocumentKind::Sale, "K0002", 158.23, 0), {awkward}, &r, &error))
        << error.toStdString();
    EXPECT_EQ(
        qm::Currency::fromDouble(scalar("select Line_je from StockChange where id = '" + r.number + "'")).toString(),
        "158.225");
    // A row put in by SQL (an older program's file, the demo's rows) gets the same amount.
    ASSERT_TRUE(
        db->execNative(QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Date_Time) "
                                      "values ('SQL1', 4, '00001', 94.35, 3, 0.559, '主仓库', '2026-12-16 10:00:00')"))
            .ok);
    EXPECT_EQ(qm::Currency::fromDouble(scalar("select Line_je from StockChange where id = 'SQL1'")).toString(),
              "158.225");
    EXPECT_EQ(qm::Currency::fromDouble(scalar(day) - before).toString(), "316.45");
    expectSummaries("booked and put in");
}

// While a booking holds the sums, every row added sits aside until they are released: a row
// put in by another writer meanwhile, one set aside and then changed or taken out, and a row
// summed before the hold and changed during it all end up as the ledger has them; a hold left
// without its release (a booking refused halfway) sums what it set aside.
TEST_F(SummaryUpkeep, HeldForABookingMoveOnceForWhatTheLedgerHoldsAtTheRelease)
{
    PostResult r;
    QString error;
    ASSERT_TRUE(postDocument(*db, admin, documentHead(DocumentKind::Sale, "K0002", 1299, 0), {line("00001", 1, 1299)},
                             &r, &error))
        << error.toStdString();
    const QString before = r.number;
    const QString goodsYear = QStringLiteral(
        "select ifnull(sum(n), 0) from LedgerGoodsSum where lv = 2 and Zt = 4 and P_ID = '00002'");
    const double yearBefore = scalar(goodsYear);
    {
        HeldSums held(*db);
        ASSERT_TRUE(held.hold(&error)) << error.toStdString();
        // A document booked inside the hold is held by it, not released on its own.
        ASSERT_TRUE(postDocument(*db, admin, documentHead(DocumentKind::Sale, "K0002", 329 * 3, 0),
                                 {line("00002", 3, 329)}, &r, &error))
            << error.toStdString();
        for (const char* row : {"'SQL1', 4, '00002', 100, 2", "'SQL2', 4, '00002', 100, 5"})
            ASSERT_TRUE(
                db->execNative(QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Date_Time) "
                                              "values (%1, 1, '主仓库', '2026-12-16 10:00:00')")
                                   .arg(QLatin1String(row)))
                    .ok);
        EXPECT_EQ(scalar(goodsYear), yearBefore) << "nothing moves while held";
        ASSERT_TRUE(db->exec(QStringLiteral("update StockChange set dj = 299 where id = '%1'").arg(r.number)).ok);
        ASSERT_TRUE(db->execNative(QStringLiteral("delete from StockChange where id = 'SQL2'")).ok);
        ASSERT_TRUE(db->exec(QStringLiteral("update StockChange set dj = 1199 where id = '%1'").arg(before)).ok);
        EXPECT_FALSE(summaryViolations(*db).empty());
        ASSERT_TRUE(held.release(&error)) << error.toStdString();
        expectSummaries("released");
        EXPECT_EQ(scalar(goodsYear), yearBefore + 2);
        EXPECT_EQ(scalar("select count(*) from LedgerSumsHeld"), 0);
    }
    {
        HeldSums left(*db);
        ASSERT_TRUE(left.hold(&error)) << error.toStdString();
        ASSERT_TRUE(
            db->execNative(QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Date_Time) "
                                          "values ('SQL3', 4, '00002', 100, 1, 1, '主仓库', '2026-12-17 10:00:00')"))
                .ok);
    }
    expectSummaries("left without release");
    EXPECT_EQ(scalar("select count(*) from LedgerSumsHeld"), 0);
    EXPECT_EQ(scalar(goodsYear), yearBefore + 3);
}

// An account set from before the summaries gets them from its ledger.
TEST_F(SummaryUpkeep, AreBuiltFromTheLedgerOfAnAccountSetWithout)
{
    PostResult r;
    QString error;
    ASSERT_TRUE(postDocument(*db, admin, documentHead(DocumentKind::Sale, "K0002", 1299, 0), {line("00001", 1, 1299)},
                             &r, &error))
        << error.toStdString();
    const QString kept = summaries(*db);
    // A month's key lost, or a figure off, is a violation.
    ASSERT_TRUE(db->execNative(QStringLiteral("update LedgerDaySum set cb = cb + 0.01")).ok);
    ASSERT_TRUE(db->execNative(QStringLiteral("delete from LedgerGoodsSum where lv = 1")).ok);
    EXPECT_GE(summaryViolations(*db).size(), 2u);
    for (const char* s :
         {"drop trigger qm_ledger_sum_insert", "drop trigger qm_ledger_sum_delete", "drop trigger qm_ledger_sum_update",
          "drop table LedgerGoodsSum", "drop table LedgerDaySum", "drop table LedgerPartnerSum"})
        ASSERT_TRUE(db->execNative(QString::fromLatin1(s)).ok) << s;
    ASSERT_TRUE(qm::schema::buildLedgerSummaries(*db, &error)) << error.toStdString();
    EXPECT_EQ(summaries(*db), kept);
    expectSummaries("rebuilt");
}

// The heads' sums by partner follow a document posted, a head corrected by SQL and the
// document's deletion; a sum off by a ten-thousandth is a violation, and a rebuild mends it.
TEST_F(SummaryUpkeep, TheHeadsSumsByPartnerFollowTheirDocuments)
{
    PostResult r;
    QString error;
    ASSERT_TRUE(postDocument(*db, admin, documentHead(DocumentKind::Sale, "K0002", 2598, 0), {line("00001", 2, 1299)},
                             &r, &error))
        << error.toStdString();
    expectSummaries("posted");
    const QString owed = QStringLiteral("select qk from CustomerDocSum where kid = 'K0002'");
    const double before = scalar(owed);
    ASSERT_TRUE(
        db->execNative(QStringLiteral("update PJ_CK set SS_je = 0.3, YH_je = 0.1 where id = '%1'").arg(r.number)).ok);
    EXPECT_EQ(qm::Currency::fromDouble(before - scalar(owed)).toString(), "0.4");
    expectSummaries("corrected");
    ASSERT_TRUE(db->execNative(QStringLiteral("update CustomerDocSum set due = due + 0.0001 where kid = 'K0002'")).ok);
    EXPECT_EQ(summaryViolations(*db).size(), 1u);
    ASSERT_TRUE(qm::schema::buildHeadSummaries(*db, &error)) << error.toStdString();
    expectSummaries("rebuilt");
    ASSERT_TRUE(undoDocument(*db, admin, r.number, QStringLiteral("测试"), true, &error)) << error.toStdString();
    expectSummaries("deleted");
    expectInvariants("deleted");
}

}   // namespace
