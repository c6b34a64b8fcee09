// The repair rules that need no server: the warranty of a sold serial against the day, the kinds
// a warranty status leaves open, the number proposal, the amounts the statements write and the
// remark a completed register entry gets.
#include "backoffice/repair/PartsRegister.h"
#include "backoffice/repair/RepairIntake.h"
#include "backoffice/repair/RepairItems.h"
#include "backoffice/repair/RepairOrders.h"
#include "backoffice/repair/RepairSteps.h"
#include "platform/types/Format.h"
#include <gtest/gtest.h>
#include "tests/fixture/QueryPlan.h"

using namespace qm::repair;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid date and time.
QDateTime at(const char* text) { return *qm::fmt::parseDateTime(QString::fromLatin1(text)); }
QDate day(const char* text) { return *qm::fmt::parseDate(QString::fromLatin1(text)); }

// The sale has a time of day and `today` has none; the cases turn on that difference.
struct WarrantyCase {
    const char* name;
    const char* sold;
    int months;
    const char* today;
    bool inWarranty;
};

class Warranty : public ::testing::TestWithParam<WarrantyCase> {};

// The end must lie after midnight of today. Sold 2020-03-15 10:00 for 12 months ends 2021-03-15
// 10:00, which is past that day's 00:00, so the day is still covered; sold at 00:00 the end equals
// midnight and the day is out. By the same rule zero months still cover the day of a noon sale.
TEST_P(Warranty, EndsAfterItsMonthsAgainstTheStartOfToday)
{
    const WarrantyCase& c = GetParam();
    EXPECT_EQ(inWarranty(at(c.sold), c.months, day(c.today)), c.inWarranty);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Warranty,
    ::testing::Values(WarrantyCase{"DayBeforeTheEnd", "2020-03-15 00:00:00", 12, "2021-03-14", true},
                      WarrantyCase{"OnTheEndDay", "2020-03-15 00:00:00", 12, "2021-03-15", false},
                      WarrantyCase{"SoldInTheMorningStillCoversTheDay", "2020-03-15 10:00:00", 12, "2021-03-15", true},
                      WarrantyCase{"TheDayAfterAMorningSale", "2020-03-15 10:00:00", 12, "2021-03-16", false},
                      WarrantyCase{"MonthEndIntoFebruary", "2021-01-31 00:00:00", 1, "2021-02-27", true},
                      WarrantyCase{"FebruaryEndIsTheEnd", "2021-01-31 00:00:00", 1, "2021-02-28", false},
                      WarrantyCase{"NoWarranty", "2024-05-01 12:00:00", 0, "2024-05-01", true},
                      WarrantyCase{"NoWarrantyNextDay", "2024-05-01 12:00:00", 0, "2024-05-02", false}),
    [](const ::testing::TestParamInfo<WarrantyCase>& i) { return std::string(i.param.name); });

TEST(WarrantyEnd, KeepsTheDayOrTakesTheLastOfAShorterMonth)
{
    // January 31 plus one month has no such day in February and falls back to the 28th, or the
    // 29th in the leap year 2020; the time of day is kept.
    EXPECT_EQ(warrantyEnd(at("2021-01-31 09:30:00"), 1), at("2021-02-28 09:30:00"));
    EXPECT_EQ(warrantyEnd(at("2020-01-31 09:30:00"), 1), at("2020-02-29 09:30:00"));
    EXPECT_EQ(warrantyEnd(at("2020-03-15 00:00:00"), 24), at("2022-03-15 00:00:00"));
}

TEST(KindsOfWarranty, EachStatusChoosesAndLimitsTheKinds)
{
    // The flags are indexed by kind, 0 to 2. Each status gives a selected kind whose own flag is
    // on, so the preselected kind can be used.
    const KindChoice in = kindsFor(WarrantyIn);
    EXPECT_EQ(in.selected, KindInWarrantyFactory);
    EXPECT_EQ(in.enabled, (std::array<bool, 3>{true, true, true}));
    const KindChoice out = kindsFor(WarrantyOut);
    EXPECT_EQ(out.selected, KindInStore);
    EXPECT_EQ(out.enabled, (std::array<bool, 3>{false, true, true}));
    const KindChoice other = kindsFor(WarrantyOther);
    EXPECT_EQ(other.selected, KindInStore);
    EXPECT_EQ(other.enabled, (std::array<bool, 3>{false, false, true}));
}

TEST(KindAndStateTexts, OneTableForEveryList)
{
    // The flag picks the wording for parts or for a phone. A kind outside the table, such as 7,
    // reads as in-store repair, and an unknown warranty status reads as 其它.
    EXPECT_EQ(kindText(0, true), QStringLiteral("在保配件返厂(维修站)维修"));
    EXPECT_EQ(kindText(0, false), QStringLiteral("在保手机返厂(维修站)维修"));
    EXPECT_EQ(kindText(1, false), QStringLiteral("过保手机返厂(维修站)维修"));
    EXPECT_EQ(kindText(7, true), QStringLiteral("店内维修"));
    EXPECT_EQ(warrantyText(1), QStringLiteral("过保"));
    EXPECT_EQ(warrantyText(5), QStringLiteral("其它"));
    // The same state 1 is worded differently in two lists, so a state text has no meaning without
    // its list; a state that the list has no text for gives an empty one.
    EXPECT_EQ(stateText(ListKind::Return, 1), QStringLiteral("已返厂未返回"));
    EXPECT_EQ(stateText(ListKind::Send, 1), QStringLiteral("已返厂"));
    EXPECT_EQ(stateText(ListKind::Dispatch, 4), QStringLiteral("已估价未派工"));
    EXPECT_EQ(stateText(ListKind::PickupInStore, 6), QStringLiteral("已完工待取机"));
    EXPECT_EQ(stateText(ListKind::Estimate, 5), QString());
}

TEST(NumberProposal, LargestPlusOneInFiveDigits)
{
    // The result is padded to five digits, so 00009 becomes 00010, but it is not cut to five:
    // 123456 becomes 123457. Without a former number counting starts at 00001, and a former number
    // that is not numeric yields no proposal.
    EXPECT_EQ(proposeNumber(QStringLiteral("00010"), true), QStringLiteral("00011"));
    EXPECT_EQ(proposeNumber(QStringLiteral("00009"), true), QStringLiteral("00010"));
    EXPECT_EQ(proposeNumber(QString(), false), QStringLiteral("00001"));
    EXPECT_EQ(proposeNumber(QStringLiteral("123456"), true), QStringLiteral("123457"));
    EXPECT_EQ(proposeNumber(QStringLiteral("A-12"), true), QString());
}

TEST(Amounts, EnterStatementsAsNumbersNeverAsTyped)
{
    // Blanks around the number are dropped and two decimals are written; an empty field counts as
    // zero. A result without a value means refusal, which covers text that is no number, negative
    // amounts and 1000000000.
    EXPECT_EQ(amountLiteral(QStringLiteral(" 12.5 ")), QStringLiteral("12.50"));
    EXPECT_EQ(amountLiteral(QString()), QStringLiteral("0.00"));
    EXPECT_FALSE(amountLiteral(QStringLiteral("1;drop table Wxjl")));
    EXPECT_FALSE(amountLiteral(QStringLiteral("-3")));
    EXPECT_FALSE(amountLiteral(QStringLiteral("1000000000")));
}

TEST(RegisterCompletion, AppendsLineFeedCarriageReturnTheDayAndTheMark)
{
    const QDate first = day("2024-05-02");
    const QDate second = day("2024-05-09");
    const QString once = savedDescription(QStringLiteral("屏幕闪烁"), true, first);
    // The separator is line feed first, then carriage return, the reverse of the usual pair; code
    // that splits the text has to expect this order.
    EXPECT_EQ(once, QStringLiteral("屏幕闪烁\n\r2024-05-02; 维修完成"));
    // A second completion is appended after the first, so the text keeps both days.
    EXPECT_EQ(savedDescription(once, true, second), once + QStringLiteral("\n\r2024-05-09; 维修完成"));
    EXPECT_EQ(savedDescription(QStringLiteral("等配件"), false, second), QStringLiteral("等配件"));
}

TEST(ListQuery, QuotesTheSearchAndAddsNothingForBlanks)
{
    ListFilter f;
    f.from = day("2024-05-01");
    f.to = day("2024-05-31");
    f.search = QStringLiteral("   ");
    f.chainId = QStringLiteral("01");
    EXPECT_FALSE(listSql(ListKind::Intake, f).contains(QStringLiteral(" like ")));
    f.search = QStringLiteral("O'Neil");
    const QString sql = listSql(ListKind::Intake, f);
    // The apostrophe is doubled inside the pattern, so the name stays within its literal and
    // cannot end it.
    EXPECT_TRUE(sql.contains(QStringLiteral("Wxjl_Khmc like '%O''Neil%'"))) << sql.toStdString();
    // The statement sets no order, so its rows come in no promised sequence.
    EXPECT_FALSE(sql.contains(QStringLiteral(" order by ")));
}

// Almost every ledger row names no serial, so the planner's figures give a serial hundreds of
// rows; the intake still finds a sold unit through the serial index, not the sales by date.
TEST(RepairIntakeLookUp, ASoldUnitIsFoundThroughTheSerialIndex)
{
    using qm::testing::KeyedRows;
    const std::unique_ptr<qm::sql::Database> db = qm::testing::mostlyKeylessShop();
    ASSERT_TRUE(db);
    // The text stops inside the parenthesis: it pins the index and its leading column and leaves
    // open what follows.
    const QString serialIndex = QStringLiteral("IX_StockChange_SerialUnit (ch=?");
    // The serials without a sale have an empty last field; they must use the index too, since a
    // lookup that finds nothing would otherwise read the most rows.
    qm::testing::expectEachReadsItsIndex(
        *db,
        {
            {"a sold unit", serialSaleSql(KeyedRows::soldSerial), serialIndex, "PLAN00001"},
            {"a unit never sold", serialSaleSql(KeyedRows::stockedSerial), serialIndex, ""},
            {"an unknown serial", serialSaleSql(QStringLiteral("PLAN-SN9999")), serialIndex, ""},
        });
}

}   // namespace
