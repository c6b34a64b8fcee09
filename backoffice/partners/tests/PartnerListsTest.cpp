// The partner forms' plain parts: list queries, packets' texts and the import's rows.
#include "backoffice/partners/CustomerImport.h"
#include "backoffice/partners/PartnerLists.h"
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::partners;

// Only the end of each statement is compared, so the select part may change while the conditions,
// their order and their quoting stay pinned.
TEST(PartnerLists, ListQueriesQuoteWhatIsTypedAndAddTheirConditionsInOrder)
{
    struct Case {
        const char* what;
        QString sql;
        const char* tail;
    };
    // The search text and the salesman get their quotes doubled, so O'K becomes O''K. The false
    // adds C_Stop=0. The type list is already quoted and goes into in(...) unchanged.
    CustomerFilter mine{QStringLiteral("O'K"), false, QStringLiteral("'00000003','00000002'"), QStringLiteral("王'五")};
    const Case cases[] = {
        {"staff, active only", staffListSql(QStringLiteral("  "), false),
         "Where Personnel_id<>'' and Personnel_Stop=0"},
        {"staff search", staffListSql(QStringLiteral(" z'w "), true),
         "Where Personnel_id<>'' and (Personnel_id like '%z''w%' or Personnel_Name like '%z''w%' or "
         "Personnel_NameShort like '%z''w%')"},
        {"customers of a type and salesman", customerListSql(mine),
         "where c_id<>'' and (C_ID like '%O''K%' or C_Name like '%O''K%' or C_NameShort like '%O''K%' or C_Tel like "
         "'%O''K%')"
         " and C_Stop=0 and C_Type in('00000003','00000002') and C_Personnel_Name='王''五'"},
        {"customers, search kept as typed", customerListSql({QStringLiteral(" a "), true, {}, {}}),
         "where c_id<>'' and (C_ID like '% a %' or C_Name like '% a %' or C_NameShort like '% a %' or C_Tel like '% a "
         "%')"},
        {"suppliers, search trimmed", supplierListSql({QStringLiteral(" 华硕 "), false, {}}),
         "where Provide_id<>'' and (Provide_id like '%华硕%' or Provide_Name like '%华硕%' or Provide_NameShort like "
         "'%华硕%'"
         " or Provide_Tel like '%华硕%') and Provide_Stop=0"},
        {"staff delete check", staffUseCountSql(QStringLiteral("O'Neil")), "where Personnel_Name='O''Neil'"},
        {"stop toggle", staffToggleStopSql(QStringLiteral("0'1")),
         "set Personnel_Stop=~Personnel_Stop  where Personnel_id='0''1'"},
        {"brackets", bracketsSql(QStringLiteral("0001"), 1), "where Personnel_id='0001' and tc_zt=1"},
        {"type in use", customerTypeUseSql(QStringLiteral("00000002")), "from CustomerBasic where C_Type='00000002'"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.sql.endsWith(QString::fromUtf8(c.tail))) << c.what << ": " << c.sql.toStdString();
    // The list of child codes starts with a comma; it is dropped and the type's own code goes
    // last. With no children, the own code stands alone.
    EXPECT_EQ(typeCodeList(QStringLiteral(",'00000004','00000005'"), QStringLiteral("00000003")),
              QStringLiteral("'00000004','00000005','00000003'"));
    EXPECT_EQ(typeCodeList(QString(), QStringLiteral("00000003")), QStringLiteral("'00000003'"));
}

TEST(PartnerLists, TextsOfBracketsQuestionsAndDiscounts)
{
    // The last argument picks the unit: true reads the third number as a percentage, false as an
    // amount in 元.
    EXPECT_EQ(bracketDescription("0.00", "5000.00", "3.00", true), QStringLiteral("0.00至5000.00元提成3.00%"));
    EXPECT_EQ(bracketDescription("5000.00", "9000.00", "80.00", false),
              QStringLiteral("5000.00至9000.00元提成80.00元"));
    EXPECT_EQ(deleteQuestion(QStringLiteral("客户"), 0), QStringLiteral("是否要删除选中的[0]条客户信息?"));
    EXPECT_EQ(deleteQuestion(QStringLiteral("供货商"), 3), QStringLiteral("是否要删除选中的[3]条供货商信息?"));
    // A discount is kept when it lies above 0 and up to 1. Anything outside, such as 0, -1 or 1.5,
    // becomes 1, which means full price.
    const std::pair<double, double> discounts[] = {{0, 1}, {-1, 1}, {1.5, 1}, {1, 1}, {0.85, 0.85}, {0.001, 0.001}};
    for (const auto& [given, stored] : discounts) EXPECT_DOUBLE_EQ(normalizeDiscount(given), stored) << given;
    // An empty amount box counts as zero.
    EXPECT_EQ(amountOf(QStringLiteral("")), Currency());
    EXPECT_EQ(amountOf(QStringLiteral("-12.5")), Currency::fromDouble(-12.5));
}

TEST(CustomerImport, HeaderChoicesStopAtTheFirstEmptyCellAndMapByCaption)
{
    const workbook::Table sheet{{"联系电话", "客户名称", "客户编号", "", "备注"}};
    const QStringList choices = headerChoices(sheet);
    EXPECT_EQ(choices, (QStringList{"无", "联系电话", "客户名称", "客户编号"}));
    const ImportMapping m = autoMap(choices);
    // Choice 0 is 无, so the sheet's third column gets number 3, one more than its index in the
    // row. A field left at 0 has no column.
    EXPECT_EQ(m[Code], 3);
    EXPECT_EQ(m[Name], 2);
    EXPECT_EQ(m[Tel], 1);
    EXPECT_EQ(m[Remark], 0);   // behind the empty cell
    EXPECT_EQ(m[Type], 0);
    workbook::Table wide{{}};
    for (int i = 0; i < 60; ++i) wide[0].push_back(QStringLiteral("列%1").arg(i));
    // The entry 无 plus the first 50 of the 60 columns.
    EXPECT_EQ(headerChoices(wide).size(), 51);
}

TEST(CustomerImport, RowsRunToTheFirstBlankCodeAndEachFailureIsLogged)
{
    // K1 has spaces to trim, K2 an amount that is no number and K3 no amount. The blank code ends
    // the import, so K9 behind it must not be sent.
    const workbook::Table sheet{{"客户编号", "客户名称", "期初金额"},
                                {" K1 ", "甲", "12.5"},
                                {"K2", "乙", "很多"},
                                {"K3", "丙", ""},
                                {"  ", "空号", "1"},
                                {"K9", "不该导入", "1"}};
    ImportMapping m = autoMap(headerChoices(sheet));
    QList<ImportRow> seen;
    QList<qsizetype> groups;
    // Groups of two: the last one short, the log still in the sheet's order.
    const ImportRun run = runImport(
        sheet, m,
        [&](std::span<const ImportRow> rows) {
            // The callback stands in for the server: one answer for each row, in the order
            // received, where an empty answer means the customer was added.
            groups << qsizetype(rows.size());
            QStringList answers;
            for (const ImportRow& r : rows) {
                seen << r;
                answers << (r.code == QStringLiteral("K2") ? QStringLiteral("服务器返回提示！客户编号[K2]已经存在！")
                                                           : QString());
            }
            return answers;
        },
        2);
    EXPECT_EQ(groups, (QList<qsizetype>{2, 1}));
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].code, "K1");
    EXPECT_EQ(seen[0].amount, Currency::fromDouble(12.5));
    // 很多 cannot be read as a number, so the amount falls back to zero and the row is still sent.
    EXPECT_EQ(seen[1].amount, Currency());
    EXPECT_EQ(run.succeeded, 2);
    EXPECT_EQ(run.failed, 1);
    // One line opens the log, one follows for each row sent and one gives the totals. K2's line
    // carries the callback's answer as its reason.
    EXPECT_EQ(run.log,
              (QStringList{"开始导入数据", "导入客户：甲成功",
                           "导入客户：乙失败，失败原因：服务器返回提示！客户编号[K2]已经存在！", "导入客户：丙成功",
                           "导入客户完成；导入成功2个，导入失败1个"}));
}
