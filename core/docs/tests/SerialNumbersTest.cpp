/*
 * Checks the handling of serial numbers on document lines: setting the quantity to one, finding a
 * repeated number, filling the tick list, and asking the server whether goods were ever received
 * with serial numbers. The first three work on data sets in memory that the helpers or the test
 * build; the last needs the test server and rows in StockChange. The functions that walk the lines
 * must also leave the data set's controls enabled.
 */
#include "core/docs/SerialNumbers.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"
#include <gtest/gtest.h>
#include <vector>

using qm::DataSet;
using qm::FieldType;

namespace {

void lineLayout(DataSet& ds)
{
    ds.addFieldDef(QStringLiteral("ch"), FieldType::String, 100);
    ds.addFieldDef(QStringLiteral("sl"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("dj"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("dzl"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("zje"), FieldType::Float);
    ds.createDataSet();
}

// The defaults let a test that looks only at serial numbers leave out the price, rate and amount.
void addLine(DataSet& ds, const QString& ch, double sl, double dj = 0, double dzl = 1, double zje = 0)
{
    ds.append();
    ds.setValue(QStringLiteral("ch"), ch);
    ds.setValue(QStringLiteral("sl"), sl);
    ds.setValue(QStringLiteral("dj"), dj);
    ds.setValue(QStringLiteral("dzl"), dzl);
    ds.setValue(QStringLiteral("zje"), zje);
    ds.post();
}

TEST(yzCDS_Ch, SerialLinesGetQuantityOneAndTheirAmountAgain)
{
    struct Case {
        const char* ch;
        double sl, dj, dzl, zje;
        double wantSl, wantZje;
    };
    // A line with a serial number and a quantity other than 1 gets quantity 1 and the amount dj *
    // dzl: SN-3 gives 12.3456 * 0.95 = 11.72832, kept as 11.7283. SN-4 shows that a quantity below
    // 1 is raised as well. SN-2 keeps 123 although 100 * 0.9 is 90, since its amount is not worked
    // out again.
    const Case cases[] = {
        {"SN-1", 3, 100, 0.9, 270, 1, 90},
        {"SN-2", 1, 100, 0.9, 123, 1, 123},          // quantity 1 already: not touched
        {"", 3, 100, 1, 300, 3, 300},                // no serial number: any quantity
        {"SN-3", 2, 12.3456, 0.95, 0, 1, 11.7283},   // money of four decimals
        {"SN-4", 0.5, 10, 1, 5, 1, 10},
    };
    DataSet lines;
    lineLayout(lines);
    for (const Case& c : cases) addLine(lines, QString::fromUtf8(c.ch), c.sl, c.dj, c.dzl, c.zje);

    qm::yzCDS_Ch(lines);
    // The walk ends behind the last line, so a caller that goes on reading has to move the cursor
    // first, as the test does below.
    EXPECT_TRUE(lines.eof());
    EXPECT_FALSE(lines.controlsDisabled());
    ASSERT_EQ(lines.recordCount(), int(std::size(cases)));
    lines.first();
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("sl")).toDouble(), c.wantSl) << c.ch;
        EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("zje")).toDouble(), c.wantZje) << c.ch;
        lines.next();
    }
}

TEST(PD_Chcf, FindsTheLastSerialNumberThatRepeatsAnEarlierOne)
{
    struct Case {
        std::vector<const char*> serials;
        const char* repeated;
    };
    // In A, B, A, B both numbers repeat, and the B is given because its repeat comes last. The
    // answer has the spelling of the later line: "a" for A followed by a. No repeat and no lines
    // at all both give an empty string.
    const Case cases[] = {
        {{"A", "B", "A", "B"}, "B"}, {{"abc1", "ABC1"}, "ABC1"},   // letter case does not make another number
        {{"", "", "X"}, ""},                                       // lines without serial numbers are no repeats
        {{"A", "", "a", "C"}, "a"},  {{"A", "B", "C"}, ""},      {{}, ""},
    };
    for (const Case& c : cases) {
        DataSet lines;
        lineLayout(lines);
        for (const char* s : c.serials) addLine(lines, QString::fromUtf8(s), 1);
        EXPECT_EQ(qm::PD_Chcf(lines), QString::fromUtf8(c.repeated)) << c.serials.size() << " serials";
        EXPECT_FALSE(lines.controlsDisabled());
    }
}

TEST(insertCH, AddsUntickedRowsToTheTickList)
{
    DataSet list;
    list.addFieldDef(QStringLiteral("xz"), FieldType::Boolean);
    list.addFieldDef(QStringLiteral("ch"), FieldType::String, 100);
    list.addFieldDef(QStringLiteral("dj"), FieldType::Float);
    list.addFieldDef(QStringLiteral("ys"), FieldType::String, 50);
    list.addFieldDef(QStringLiteral("pz"), FieldType::String, 500);
    list.createDataSet();
    // The price comes in as money, raw 12345678 being 1234.5678, and is stored in a float field
    // with its four decimals.
    qm::insertCH(list, QStringLiteral("SN-10"), QStringLiteral("黑"), QStringLiteral("8G/256G"),
                 qm::Currency::fromRaw(12345678));
    // Colour, configuration and price may be empty; the row is added all the same, after the first
    // one and unticked.
    qm::insertCH(list, QStringLiteral("SN-11"), QString(), QString(), qm::Currency());
    ASSERT_EQ(list.recordCount(), 2);
    list.first();
    EXPECT_EQ(list.value(QStringLiteral("xz")), qm::Value(false));
    EXPECT_EQ(list.value(QStringLiteral("ch")).toString(), QStringLiteral("SN-10"));
    EXPECT_DOUBLE_EQ(list.value(QStringLiteral("dj")).toDouble(), 1234.5678);
    EXPECT_EQ(list.value(QStringLiteral("ys")).toString(), QStringLiteral("黑"));
    EXPECT_EQ(list.value(QStringLiteral("pz")).toString(), QStringLiteral("8G/256G"));
    list.next();
    EXPECT_EQ(list.value(QStringLiteral("ch")).toString(), QStringLiteral("SN-11"));
    EXPECT_EQ(list.value(QStringLiteral("xz")), qm::Value(false));
}

class pd_CHjh : public qm::testing::ServerTest {};

TEST_F(pd_CHjh, OnlyPurchaseReceiptsWithSerialNumbersCount)
{
    // Only a row with Zt 2 and a serial number counts. OPEN1 and SOLD have serial numbers under
    // another Zt, PLAIN has Zt 2 but an empty ch, and RECV meets both conditions.
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("insert into StockChange (Zt, P_ID, Sl, ch, W_Name, Date_Time) values "
                                                 "(1, 'OPEN1', 1, 'SN-O1', '总仓', '2024-01-02 10:00:00'), "
                                                 "(1, 'OPEN1', 1, 'SN-O2', '总仓', '2024-01-02 10:00:00'), "
                                                 "(2, 'PLAIN', 5, '', '总仓', '2024-01-03 10:00:00'), "
                                                 "(4, 'SOLD', 1, 'SN-S1', '总仓', '2024-01-03 10:00:00'), "
                                                 "(2, 'RECV', 1, 'SN-R1', '总仓', '2024-01-04 10:00:00'), "
                                                 "(2, 'O''K', 1, 'SN-Q1', '总仓', '2024-01-04 10:00:00')")));
    struct Case {
        QString spid;
        qm::SerialReceipts want;
    };
    const Case cases[] = {
        {QStringLiteral("OPEN1"), qm::SerialReceipts::None},   // opening stock only
        {QStringLiteral("PLAIN"), qm::SerialReceipts::None},   // received without serial numbers
        {QStringLiteral("SOLD"), qm::SerialReceipts::None},         {QStringLiteral("RECV"), qm::SerialReceipts::Found},
        {QStringLiteral("O'K"), qm::SerialReceipts::Found},   // the code goes in as a literal
        {QStringLiteral("x' or '1'='1"), qm::SerialReceipts::None}, {QStringLiteral("NEVER"), qm::SerialReceipts::None},
    };
    // The code with "or '1'='1" would match every row if its quotes ended the literal. Taken as
    // plain text it is a product that does not exist, hence None.
    for (const Case& c : cases) EXPECT_EQ(qm::pd_CHjh(c.spid), c.want) << c.spid.toStdString();
    EXPECT_TRUE(sink.shown.empty());
}

// A failure has a result of its own, because None would tell the caller that the goods carry no
// serial numbers when nothing was learned about them.
TEST_F(pd_CHjh, AFailedQueryIsNotTakenForGoodsWithoutSerialNumbers)
{
    server().stop();
    EXPECT_EQ(qm::pd_CHjh(QStringLiteral("RECV")), qm::SerialReceipts::QueryFailed);
    // The count is asserted first, as the next line reads the first message. Only its opening is
    // compared, which marks it as a local message.
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("本地提示：")));
}

}   // namespace
