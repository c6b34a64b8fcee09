// The amount rules of every document form as one table of cases: the steps an operator (or
// the form) takes, and the boxes as they then read.
#include "backoffice/documents/DocumentAmounts.h"
#include <gtest/gtest.h>
#include <ostream>

using qm::Currency;
using qm::documents::CreditFlags;
using qm::documents::DocumentAmounts;
using Mode = DocumentAmounts::Mode;

namespace {

// What a and b hold depends on op: an amount in a for Lines, Received, Discount and Prepayment,
// both totals for Totals, a flag in a for Method. Tick and Untick read neither, so a row may write
// them with the op alone and leave the zeros.
struct Step {
    enum Op { Lines, Totals, Method, Received, Discount, Prepayment, Tick, Untick } op;
    double a = 0;
    double b = 0;
};

// The rows of kCases fill this by position, so the five amounts must stay in the order due,
// received, discount, owing, deducted; all are doubles, and a swapped pair would still compile.
// They are the values after the last step, with nothing checked in between.
struct Case {
    const char* name;
    Mode mode;
    std::vector<Step> steps;
    double due, received, discount, owing, deducted;
    // Read only for Mode::Exchange. A row of another mode carries this default without it being
    // compared, and an exchange names a caption only where the shop pays back.
    const char* caption = "实收金额：";
};

// googletest finds this overload through the argument's namespace and prints the case name when a
// row fails; without it the report would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Typed amounts and expected amounts both pass through this one conversion, so the comparison is
// between Currency values and not between binary fractions.
Currency m(double v) { return Currency::fromDouble(v); }

void apply(DocumentAmounts& a, const Step& s)
{
    switch (s.op) {
    case Step::Lines:
        a.linesChanged(m(s.a));
        break;
    case Step::Totals:
        a.exchangeTotalsChanged(m(s.a), m(s.b));
        break;
    case Step::Method:
        // Zero is a method paid at once and anything else is credit, which matches kCash and
        // kCredit.
        a.paymentMethodChosen(s.a != 0);
        break;
    case Step::Received:
        a.receivedTyped(m(s.a));
        break;
    case Step::Discount:
        a.discountTyped(m(s.a));
        break;
    case Step::Prepayment:
        // The step can only make a prepayment available. A row that wants the box disabled leaves
        // the step out, as the case that ticks without one does.
        a.setPrepaymentAvailable(true, m(s.a));
        break;
    case Step::Tick:
        a.setPrepaymentTicked(true);
        break;
    case Step::Untick:
        a.setPrepaymentTicked(false);
        break;
    }
}

// Doubles, since they travel in Step::a beside the amounts.
constexpr double kCash = 0, kCredit = 1;

// In each row owing is due less received, discount and deducted, a quick check for a new row: 100
// due, 110 received and -10 deducted leave 0, while 150 due, 150 received and a discount of 10
// leave -10. The order of steps matters as much as their amounts: a discount typed after the line
// lowers received from 100 to 90, but a line change after it sets received to the full 150 again.
const Case kCases[] = {
    // Sale and purchase receipt.
    {"no prepayment, cash: received follows due",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 100}},
     100,
     100,
     0,
     0,
     0},
    {"discount lowers received",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Discount, 10}},
     100,
     90,
     10,
     0,
     0},
    {"a second line overwrites received; owing negative",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Discount, 10}, {Step::Lines, 150}},
     150,
     150,
     10,
     -10,
     0},
    {"credit method: nothing received",
     Mode::Prepayment,
     {{Step::Method, kCredit}, {Step::Lines, 100}},
     100,
     0,
     0,
     100,
     0},
    {"credit method with discount",
     Mode::Prepayment,
     {{Step::Method, kCredit}, {Step::Lines, 100}, {Step::Discount, 20}},
     100,
     0,
     20,
     80,
     0},
    {"discount above received",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Received, 30}, {Step::Discount, 40}},
     100,
     0,
     40,
     60,
     0},
    {"prepayment 300 ticked on a sale of 500",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 500}, {Step::Prepayment, 300}, {Step::Tick}},
     500,
     200,
     0,
     0,
     300},
    {"prepayment 300 ticked on a sale of 200",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 200}, {Step::Prepayment, 300}, {Step::Tick}},
     200,
     0,
     0,
     0,
     200},
    {"prepayment 30 ticked first, cash, a line of 100",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Prepayment, 30}, {Step::Tick}, {Step::Lines, 100}},
     100,
     0,
     0,
     70,
     30},
    {"prepayment 30 ticked first, credit, a line of 100",
     Mode::Prepayment,
     {{Step::Method, kCredit}, {Step::Prepayment, 30}, {Step::Tick}, {Step::Lines, 100}},
     100,
     70,
     0,
     0,
     30},
    {"prepayment unticked again",
     Mode::Prepayment,
     {{Step::Method, kCredit},
      {Step::Prepayment, 30},
      {Step::Tick},
      {Step::Lines, 100},
      {Step::Discount, 5},
      {Step::Untick}},
     100,
     95,
     5,
     0,
     0},
    {"more received than the rest: negative deduction",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Prepayment, 30}, {Step::Tick}, {Step::Received, 110}},
     100,
     110,
     0,
     0,
     -10},
    {"prepayment box disabled: ticking does nothing",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Tick}},
     100,
     100,
     0,
     0,
     0},
    {"amounts as two-decimal boxes show them",
     Mode::Prepayment,
     {{Step::Method, kCash}, {Step::Lines, 100.004}, {Step::Discount, 0.005}},
     100,
     99.99,
     0.01,
     0,
     0},
    // Sales return and purchase return.
    {"return: received follows due", Mode::Return, {{Step::Method, kCash}, {Step::Lines, 100}}, 100, 100, 0, 0, 0},
    {"return on credit: owing the whole refund",
     Mode::Return,
     {{Step::Method, kCredit}, {Step::Lines, 100}},
     100,
     0,
     0,
     100,
     0},
    {"return: discount leaves received alone",
     Mode::Return,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Discount, 10}},
     100,
     100,
     10,
     -10,
     0},
    {"return: received above due",
     Mode::Return,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Received, 120}},
     100,
     120,
     0,
     -20,
     0},
    {"return: a line change overwrites typed received",
     Mode::Return,
     {{Step::Method, kCash}, {Step::Lines, 100}, {Step::Received, 60}, {Step::Lines, 80}},
     80,
     80,
     0,
     0,
     0},
    {"return: switching to cash pays the lines",
     Mode::Return,
     {{Step::Method, kCredit}, {Step::Lines, 100}, {Step::Method, kCash}},
     100,
     100,
     0,
     0,
     0},
    // Exchange.
    {"exchange: customer pays the difference",
     Mode::Exchange,
     {{Step::Method, kCash}, {Step::Totals, 300, 500}},
     200,
     200,
     0,
     0,
     0},
    {"exchange: shop pays back",
     Mode::Exchange,
     {{Step::Method, kCash}, {Step::Totals, 500, 300}},
     200,
     200,
     0,
     0,
     0,
     "实退金额："},
    {"exchange: part paid and a discount",
     Mode::Exchange,
     {{Step::Method, kCash}, {Step::Totals, 500, 300}, {Step::Received, 150}, {Step::Discount, 20}},
     200,
     150,
     20,
     30,
     0,
     "实退金额："},
    {"exchange: equal totals", Mode::Exchange, {{Step::Method, kCash}, {Step::Totals, 300, 300}}, 0, 0, 0, 0, 0},
    {"exchange on credit", Mode::Exchange, {{Step::Method, kCredit}, {Step::Totals, 300, 500}}, 200, 0, 0, 200, 0},
    {"exchange: paid above the difference",
     Mode::Exchange,
     {{Step::Method, kCash}, {Step::Totals, 300, 500}, {Step::Received, 250}},
     200,
     250,
     0,
     -50,
     0},
    // Lent goods turned into a sale.
    {"lend-to-sale: received copies due", Mode::DueFollows, {{Step::Lines, 100}}, 100, 100, 0, 0, 0},
    {"lend-to-sale: owing shows minus the discount",
     Mode::DueFollows,
     {{Step::Lines, 100}, {Step::Discount, 10}, {Step::Lines, 120}},
     120,
     120,
     10,
     -10,
     0},
    // Lending and stock documents move no money.
    {"no money", Mode::None, {{Step::Method, kCash}, {Step::Lines, 100}}, 0, 0, 0, 0, 0},
};

class Amounts : public ::testing::TestWithParam<Case> {};

// The steps are replayed on a fresh object, so no row depends on another. EXPECT is used
// throughout so that one wrong box doesn't hide the others, which helps since the amounts are tied
// together.
TEST_P(Amounts, BoxesReadAsTheShopExpects)
{
    const Case& c = GetParam();
    DocumentAmounts a(c.mode);
    for (const Step& s : c.steps) apply(a, s);
    EXPECT_EQ(a.due(), m(c.due));
    EXPECT_EQ(a.received(), m(c.received));
    EXPECT_EQ(a.discount(), m(c.discount));
    EXPECT_EQ(a.owing(), m(c.owing));
    EXPECT_EQ(a.deducted(), m(c.deducted));
    // The caption tells which way the money goes: totals of 300 and 500 read as received, 500 and
    // 300 as paid back, and equal totals keep the received wording.
    if (c.mode == Mode::Exchange) {
        EXPECT_EQ(a.receivedCaption(), QString::fromUtf8(c.caption));
    }
}

// googletest wants test names unique and free of spaces and punctuation. Every other character
// becomes an underscore and the index in front keeps similar names apart: the first row becomes
// 0_no_prepayment__cash__received_follows_due.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string out;
    // The cast matters because std::isalnum is undefined for a negative char.
    for (const char* p = info.param.name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return std::to_string(info.index) + "_" + out;
}

// A row added to kCases becomes a test by itself; put in the middle, it shifts the index in the
// names of the rows after it.
INSTANTIATE_TEST_SUITE_P(DocumentAmounts, Amounts, ::testing::ValuesIn(kCases), caseName);

TEST(DocumentAmountsRules, AnUnchangedTextRunsNoRule)
{
    DocumentAmounts a(Mode::Prepayment);
    a.paymentMethodChosen(false);
    a.linesChanged(m(100));
    a.receivedTyped(m(40));       // owing 60
    a.linesChanged(m(100.001));   // shows 100.00 still: received is not overwritten
    EXPECT_EQ(a.received(), m(40));
    EXPECT_EQ(a.owing(), m(60));
    // The hook is set only now, so the count covers just the two prepayment calls below: making
    // the prepayment available and ticking it must together ask for the focus once.
    int focused = 0;
    a.focusReceived = [&] { ++focused; };
    a.setPrepaymentAvailable(true, m(10));
    a.setPrepaymentTicked(true);
    EXPECT_EQ(focused, 1);
}

TEST(DocumentAmountsRules, CreditFlagsOnePerPaymentMethod)
{
    CreditFlags f;
    // Fills indexes 0 to 59 with only 55 on credit; checking 54 beside it would catch a lookup
    // that is off by one.
    for (int i = 0; i < 60; ++i) f.add(i == 55);   // more methods than the old fixed array held
    EXPECT_TRUE(f.onCredit(55));
    EXPECT_FALSE(f.onCredit(54));
    EXPECT_FALSE(f.onCredit(-1));   // no selection
    // The list holds 60 entries, so 60 is the first index past its end; like -1 it reads as not on
    // credit.
    EXPECT_FALSE(f.onCredit(60));
    // Setting past the end grows the list to reach the index: 60 entries become 71, with 70 the
    // last.
    f.set(70, true);   // a method added from the form
    EXPECT_EQ(f.size(), 71);
    EXPECT_TRUE(f.onCredit(70));
}

}   // namespace
