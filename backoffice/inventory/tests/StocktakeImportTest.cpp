// The stocktake import's run over a sheet, apart from its dialog: matching by goods id or by
// serial number, the refused rows with their reasons, the codes the count list does not hold,
// the end at the first empty code and the sheet's row and heading limits.
#include "backoffice/inventory/StocktakeCount.h"
#include "backoffice/inventory/StocktakeImport.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Three goods counted by quantity and two serial units of a fourth.
void fillList(DataSet& list)
{
    inventory::createCountList(list);
    const struct {
        const char* spid;
        double kcsl;
        double dj;
        const char* ch;
    } rows[] = {{"A", 10, 5, ""}, {"B", 4, 2, ""}, {"C", 1, 1, ""}, {"S", 1, 50, "S-1"}, {"S", 1, 50, "S-2"}};
    for (const auto& r : rows) {
        list.append();
        list.setValue("spid", r.spid);
        list.setValue("kcsl", r.kcsl);
        list.setValue("dj", Currency::fromDouble(r.dj));
        list.setValue("pdsl", r.kcsl);
        list.setValue("ch", r.ch);
        list.setValue("zt", false);
        list.post();
    }
}

struct Counted {
    const char* key;   // spid, or the serial for a unit
    bool zt;
    double pdsl;
};

bool rowOf(DataSet& list, const QString& key)
{
    for (list.first(); !list.eof(); list.next())
        if (list.value("ch").toString() == key
            || (list.value("ch").toString().isEmpty() && list.value("spid").toString() == key))
            return true;
    return false;
}

struct Case {
    const char* name;
    bool serials;
    workbook::Table sheet;
    QStringList log;
    std::vector<Counted> after;
};

class CountImport : public ::testing::TestWithParam<Case> {};

TEST_P(CountImport, CountsMatchingRowsAndReportsTheOthers)
{
    const Case& c = GetParam();
    DataSet list;
    fillList(list);
    // Twice: importing the same sheet again leaves the same counts.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const inventory::CountImport result = inventory::importCounts(list, c.sheet, 1, 2, c.serials);
        EXPECT_EQ(result.log, c.log) << result.log.join('\n').toStdString();
        for (const Counted& k : c.after) {
            ASSERT_TRUE(rowOf(list, k.key)) << k.key;
            EXPECT_EQ(list.value("zt").toBool(), k.zt) << k.key;
            EXPECT_EQ(list.value("pdsl").toDouble(), k.pdsl) << k.key;
            EXPECT_EQ(list.value("yksl").toDouble(), k.zt ? k.pdsl - list.value("kcsl").toDouble() : 0) << k.key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CountImport,
    ::testing::Values(Case{"goods",
                           false,
                           {{"商品编码", "数量"},
                            {"A", "7"},
                            {"B", "abc"},
                            {"C", "-1"},
                            {"X9", "5"},
                            {"S", "1"},
                            {" A ", "9"},
                            {"C", ""},
                            {"X9", "2"},
                            {"", "1"},
                            {"B", "3"}},
                           {"导入商品：A成功", "导入商品：B失败，失败原因：“abc”不是有效的数量",
                            "导入商品：C失败，失败原因：盘点数量不能为负数",
                            "导入商品：S失败，失败原因：该商品按序列号盘点，请用导入有序列号商品", "导入商品：A成功",
                            "导入商品：C成功", "导入商品完成；导入成功3个，导入失败3个", "未在盘点单中找到：X9"},
                           {{"A", true, 9}, {"B", false, 4}, {"C", true, 0}, {"S-1", false, 1}, {"S-2", false, 1}}},
                      Case{"serials",
                           true,
                           {{"序列号", "数量"}, {"S-2", "5"}, {"S-9", ""}, {"A", "3"}, {"  "}, {"S-1", "0"}},
                           {"导入商品：S-2成功", "导入商品完成；导入成功1个，导入失败0个", "未在盘点单中找到：S-9、A"},
                           {{"S-2", true, 1}, {"S-1", false, 1}, {"A", false, 10}}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(CountImportLimits, ThirtyHeadingsAndRowsUpTo65535)
{
    workbook::Table wide(1);
    for (int c = 1; c <= 32; ++c) wide[0].push_back(QStringLiteral("列%1").arg(c));
    EXPECT_EQ(inventory::countImportHeadings(wide).size(), 30);
    EXPECT_EQ(inventory::countImportHeadings({{"商品编码", "数量", "", "备注"}}), (QStringList{"商品编码", "数量"}));

    DataSet list;
    fillList(list);
    workbook::Table tall(65536, {"A", "1"});
    tall[0] = {"商品编码", "数量"};
    tall[65535] = {"A", "2"};   // row 65536, past the last row read
    const inventory::CountImport result = inventory::importCounts(list, tall, 1, 2, false);
    EXPECT_EQ(result.succeeded, 65534);
    ASSERT_TRUE(rowOf(list, "A"));
    EXPECT_EQ(list.value("pdsl").toDouble(), 1);
}

}   // namespace
