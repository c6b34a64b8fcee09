// The configuration sheet's rows without widgets: new rows, amounts, quantities in their
// shortest form, the footer, the one-row rule of the row commands and template lines.
#include "assembly/sheet/ConfigSheet.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskRecords.h"
#include "assembly/sheet/DeskSale.h"
#include "platform/dataset/DataSet.h"
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::desk;

namespace {

// Builds a data set shaped like the result of the template line query, as loadTemplate expects it,
// from type, part id, price and quantity. An empty list still gives an open data set with all its
// fields, which is how the test for a template without lines gets its input.
void templateLines(DataSet& ds, const QList<std::tuple<QString, QString, double, double>>& rows)
{
    for (const char* f : {"Style_P_ID", "P_ID", "P_Name", "P_Brand", "Style_Content"})
        ds.addFieldDef(QLatin1String(f), FieldType::String, 50);
    for (const char* f : {"dj", "sl", "zje"}) ds.addFieldDef(QLatin1String(f), FieldType::Float, 0);
    ds.createDataSet();
    for (const auto& [type, id, price, qty] : rows) {
        ds.append();
        ds.setValue(QStringLiteral("Style_P_ID"), type);
        ds.setValue(QStringLiteral("P_ID"), id);
        // A line without a part id gets no name either, as the left join would return it.
        ds.setValue(QStringLiteral("P_Name"), id.isEmpty() ? QString() : QStringLiteral("名称") + id);
        ds.setValue(QStringLiteral("dj"), price);
        ds.setValue(QStringLiteral("sl"), qty);
        ds.setValue(QStringLiteral("zje"), price * qty);
        ds.post();
    }
}

}   // namespace

// Follows one sheet from blank rows through edits to its footer. The later figures depend on the
// cells set before them, so a new edit in the middle shifts the expectations below it.
TEST(ConfigSheet, NewRowsAmountsAndFooter)
{
    ConfigSheet sheet;
    sheet.loadBlank({QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("CPU")});
    ASSERT_EQ(sheet.rowCount(), 3) << "a type listed twice gives two rows";
    EXPECT_EQ(sheet.cell(2, ColType), QStringLiteral("CPU"));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(sheet.cell(r, ColPrice), QStringLiteral("0.00"));
        EXPECT_EQ(sheet.cell(r, ColQty), QStringLiteral("1"));
        EXPECT_EQ(sheet.cell(r, ColAmount), QStringLiteral("0.00"));
        EXPECT_FALSE(sheet.hasPart(r)) << "a type without a part is no part row";
    }
    sheet.setCell(0, ColId, QStringLiteral("00001"));
    sheet.setCell(0, ColPrice, QStringLiteral("1299"));
    sheet.setCell(0, ColQty, QStringLiteral("2.6"));
    // setCell recalculates the amount from price and quantity: 1299 × 2.6 = 3377.40.
    EXPECT_EQ(sheet.cell(0, ColAmount), QStringLiteral("3377.40"));
    EXPECT_TRUE(sheet.hasPart(0));
    sheet.setCell(1, ColId, QStringLiteral("  "));
    EXPECT_FALSE(sheet.hasPart(1)) << "a blank id counts as none";
    EXPECT_EQ(sheet.footerCount(), QStringLiteral("记录数：3"));
    // The footer adds up the quantity of every row, with or without a part: 2.6 + 1 + 1 = 4.6.
    EXPECT_EQ(sheet.footerQuantity(), QStringLiteral("4.6"));
    EXPECT_EQ(sheet.footerAmount(), QStringLiteral("3377.40"));
    // GetStr joins a column's cells with no separator and no trimming, so the two blanks typed
    // into row 1 are still there although hasPart counts that id as none.
    EXPECT_EQ(sheet.GetStr(ColId), QStringLiteral("00001  "));
    EXPECT_EQ(sheet.GetStr(ColNote), QString()) << "no row has a note";
    // The pieces are 3377.40, 0.00 and 0.00 for the three rows, then 3377.40 once more, the same
    // figure as the footer's amount.
    EXPECT_EQ(sheet.GetStr(ColAmount), QStringLiteral("3377.400.000.003377.40"));

    sheet.loadBlank({});
    EXPECT_EQ(sheet.rowCount(), 0) << "an empty part-type order leaves the footer alone";
    EXPECT_EQ(sheet.footerCount(), QStringLiteral("记录数：0"));
}

// Loading a template replaces the rows that were there, in the order of the lines, but only if
// there are lines to load.
TEST(ConfigSheet, TemplateLinesKeepTheirQuantityAndOrder)
{
    ConfigSheet sheet;
    sheet.loadBlank({QStringLiteral("CPU")});
    DataSet none;
    templateLines(none, {});
    // The result is false for an empty template, and the CPU row loaded before must survive the
    // call.
    EXPECT_FALSE(sheet.loadTemplate(none));
    EXPECT_EQ(sheet.rowCount(), 1) << "a template without lines leaves the sheet as it was";

    DataSet lines;
    // The order differs from any sorting by part id, so a sheet that reordered its lines would
    // fail below. The third line has a type but no part.
    templateLines(lines,
                  {{QStringLiteral("内存"), QStringLiteral("00002"), 329, 2.6},
                   {QStringLiteral("CPU"), QStringLiteral("00001"), 1299, 1},
                   {QStringLiteral("显卡"), QString(), 0, 1}});
    ASSERT_TRUE(sheet.loadTemplate(lines));
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.cell(0, ColType), QStringLiteral("内存"));
    // The quantity shown is the quantity charged: 2.6, not a rounded 3.
    EXPECT_EQ(sheet.cell(0, ColQty), QStringLiteral("2.6"));
    // 329 × 2.6 = 855.40; a quantity rounded to 3 would give 987.00.
    EXPECT_EQ(sheet.cell(0, ColAmount), QStringLiteral("855.40"));
    EXPECT_EQ(sheet.cell(1, ColPrice), QStringLiteral("1299.00"));
    EXPECT_TRUE(sheet.hasPart(1));
    EXPECT_FALSE(sheet.hasPart(2));
    // The line without a part counts here too: 2.6 + 1 + 1 = 4.6, even though hasPart refuses it.
    EXPECT_EQ(sheet.footerQuantity(), QStringLiteral("4.6"));
}

// Covers removing rows, clearing a row's part and adding a part type. The cases share one rule: a
// sheet does not lose its last row by removal, it empties it.
TEST(ConfigSheet, RowCommands)
{
    struct Case {
        const char* name;
        QStringList types;
        QList<int> removed;
        QStringList left;
    };
    // Row numbers refer to the sheet before anything is removed. With 2 and 0 chosen out of three,
    // only the middle row stays; with 1 chosen twice out of two, row 0 must stay, so the second 1
    // may not take another row.
    const Case cases[] = {
        {"one row is emptied and stays", {QStringLiteral("CPU")}, {0}, {QString()}},
        {"of several the chosen go",
         {QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("硬盘")},
         {2, 0},
         {QStringLiteral("内存")}},
        {"a row chosen twice goes once",
         {QStringLiteral("CPU"), QStringLiteral("内存")},
         {1, 1},
         {QStringLiteral("CPU")}},
    };
    for (const Case& c : cases) {
        ConfigSheet sheet;
        sheet.loadBlank(c.types);
        // Row 0 gets a part and a price so that the one-row case has something to empty; for the
        // other cases only the types left over are compared.
        sheet.setCell(0, ColId, QStringLiteral("00001"));
        sheet.setCell(0, ColPrice, QStringLiteral("5"));
        sheet.removeRows(c.removed);
        QStringList left;
        for (int r = 0; r < sheet.rowCount(); ++r) left << sheet.cell(r, ColType);
        EXPECT_EQ(left, c.left) << c.name;
        if (c.types.size() == 1) {
            EXPECT_EQ(sheet.cell(0, ColId), QString()) << c.name;
            EXPECT_EQ(sheet.cell(0, ColPrice), QStringLiteral("0.00")) << c.name;
            EXPECT_EQ(sheet.footerCount(), QStringLiteral("记录数：1")) << c.name;
            // The emptied only row is reused by the next part type.
            EXPECT_EQ(sheet.addPartType(QStringLiteral("显卡")), 0) << c.name;
            EXPECT_EQ(sheet.rowCount(), 1) << c.name;
        }
    }

    ConfigSheet sheet;
    sheet.loadBlank({QStringLiteral("CPU"), QStringLiteral("内存")});
    sheet.setCell(1, ColId, QStringLiteral("00002"));
    sheet.setCell(1, ColName, QStringLiteral("内存条"));
    sheet.setCell(1, ColNote, QStringLiteral("三年保修"));
    sheet.setCell(1, ColQty, QStringLiteral("3"));
    // clearPart takes away the part but not the row's type. The whole row is compared, so the
    // quantity 3 must return to 1 and the price and amount to 0.00, as in a new row.
    sheet.clearPart(1);
    EXPECT_EQ(sheet.row(1),
              (SheetRow{QStringLiteral("内存"),
                        {},
                        {},
                        {},
                        QStringLiteral("0.00"),
                        QStringLiteral("1"),
                        QStringLiteral("0.00"),
                        {}}));
    // Row 1 still has its type after clearPart, so it is not free for reuse and the new type lands
    // at index 2.
    EXPECT_EQ(sheet.addPartType(QStringLiteral("显卡")), 2) << "a sheet of several rows grows";
}

// Checks the SQL texts themselves, without a database: a quote typed by the user must come out
// doubled, so that it stays inside its literal.
TEST(DeskQueries, TypedTextsEnterAsLiterals)
{
    // A search of blanks only adds no condition, and a real one is appended to the unchanged list
    // query, which the startsWith below relies on.
    EXPECT_EQ(customerSearchSql(QStringLiteral("  ")), customerListSql());
    const QString search = customerSearchSql(QStringLiteral("O'Neil"));
    EXPECT_TRUE(search.startsWith(customerListSql()));
    EXPECT_TRUE(search.contains(QStringLiteral("C_ID like '%O''Neil%'")));
    EXPECT_TRUE(search.contains(QStringLiteral("CarNO like '%O''Neil%'")));
    // In a like pattern the % would match any text, so a text holding one is looked up with
    // charindex instead.
    EXPECT_TRUE(customerSearchSql(QStringLiteral("5%")).contains(QStringLiteral("charindex('5%',C_Name)>0")))
        << "a wildcard is found literally";
    EXPECT_TRUE(visibleTemplatesSql(QStringLiteral("o'k")).contains(QStringLiteral("u_name='o''k'")));
    EXPECT_TRUE(templateLinesSql(QStringLiteral("a'b")).endsWith(QStringLiteral("Style_Name='a''b'")));
    // The first argument is the old text and ends up in the where clause, the second is the new
    // one. Swapped arguments would still give valid SQL, hence the comparison of the full text.
    EXPECT_EQ(renameNoteSql(QStringLiteral("一年'保"), QStringLiteral("两年'保")),
              QStringLiteral("update P_bxsm set P_bxsm='两年''保' where P_bxsm='一年''保'"));
}

// The valid range excludes 0 and includes 1. Anything else, an empty or non-numeric text included,
// is saved as 1, which leaves a price unchanged when multiplied.
TEST(DeskRecords, DiscountOutsideZeroToOneIsSavedAsNone)
{
    const struct {
        const char* typed;
        double saved;
    } cases[] = {{"0", 1}, {"-1", 1}, {"1.5", 1}, {"0.85", 0.85}, {"1", 1}, {"", 1}, {"abc", 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(discountToSave(QLatin1String(c.typed)), c.saved) << c.typed;
}

// Fills one sheet and checks the packets made from it: the lines, the head of a final save and the
// head of a temporary one. Each overlong input exceeds its field on purpose, so that the cut is
// seen.
TEST(DeskSale, PacketsCarryOnlyRowsWithAPartCutToTheirFields)
{
    ConfigSheet sheet;
    const int sold = sheet.addRow(QStringLiteral(" 显卡 "));
    sheet.setCell(sold, ColId, QStringLiteral(" P1 "));
    // Sixty characters for a field of 50; the size check below expects the name cut, not refused.
    sheet.setCell(sold, ColName, QString(60, QLatin1Char('N')));
    sheet.setCell(sold, ColPrice, QStringLiteral("0.33"));
    sheet.setCell(sold, ColQty, QStringLiteral("2.5"));
    const int priced = sheet.addRow(QStringLiteral("机箱"));   // a price but no part: not sold
    sheet.setCell(priced, ColPrice, QStringLiteral("99"));
    DataSet lines;
    fillSheetLines(lines, sheet, false);
    ASSERT_EQ(lines.recordCount(), 1);
    lines.first();
    EXPECT_EQ(lines.value(QStringLiteral("P_ID")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(lines.value(QStringLiteral("P_Name")).toString().size(), 50);
    EXPECT_EQ(lines.value(QStringLiteral("Useful_Life")).toString(), QStringLiteral(" 显卡 ")) << "the type untrimmed";
    EXPECT_EQ(lines.value(QStringLiteral("dzl")).toDouble(), 1.0);
    // 0.33 × 2.5 = 0.825: the due to the cent as the server rounds the lines' total.
    EXPECT_EQ(sheetDue(sheet)->toFixed(2), QStringLiteral("0.83"));
    // A sheet with no rows has no due at all, which callers can tell apart from a due of 0.00.
    EXPECT_FALSE(sheetDue(ConfigSheet()).has_value());

    // The 250 characters of the customer name are more than the 200 that Ghs_Name holds.
    SheetHeader h{.customerId = QStringLiteral("K1"),
                  .customerName = QString(250, QLatin1Char('C')),
                  .telephone = QStringLiteral("138"),
                  .warehouse = QStringLiteral("主仓库"),
                  .salesperson = QStringLiteral("张伟"),
                  .payment = QStringLiteral("现金"),
                  .remark = QStringLiteral("备注"),
                  .date = QDate(2026, 3, 5)};
    DataSet head, temp;
    // The header's date and the clock differ by a day on purpose. The rq check then shows that the
    // day comes from the header, 5 March, and only the time, 09:41, from the clock.
    fillSaleHead(head, h, {Currency::fromInt(10), Currency::fromInt(7), Currency::fromInt(1), false},
                 QStringLiteral("ZC1"), QStringLiteral("key"), QDateTime(QDate(2026, 3, 6), QTime(9, 41)));
    EXPECT_EQ(head.fieldCount(), 20) << "the 19 fields of the document header and the save key";
    EXPECT_EQ(head.value(QStringLiteral("rq")).toString(), QStringLiteral("2026-03-05 09:41"));
    EXPECT_EQ(head.value(QStringLiteral("Ghs_Name")).toString().size(), 200);
    EXPECT_EQ(head.value(QStringLiteral("old_id")).toString(), QStringLiteral("ZC1"));
    EXPECT_EQ(head.value(QStringLiteral("InvoiceNO")).toString(), QStringLiteral("138"));
    // Due, received and discount are 10, 7 and 1, all different, so a mix-up of the amounts would
    // show: sfje must be the 7 received.
    EXPECT_EQ(head.value(QStringLiteral("sfje")).toDouble(), 7.0);
    // The temporary head takes no clock, so its rq is the bare date, and an empty number passed in
    // stays an empty old_id.
    fillTempHead(temp, h, QString());
    EXPECT_EQ(temp.value(QStringLiteral("zt")).toInt(), 4);
    EXPECT_EQ(temp.value(QStringLiteral("rq")).toString(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(temp.value(QStringLiteral("old_id")).toString(), QString());
    EXPECT_EQ(temp.value(QStringLiteral("InvoiceNO")).toString(), QStringLiteral("138"));
}
