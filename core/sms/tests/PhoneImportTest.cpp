/*
 * Checks the steps that turn a file into a list of phone numbers: decoding bytes, splitting at a
 * separator, counting lines and reading a workbook column. The first three run on tables of
 * in-memory input. For the last, a fixture writes the same cells as .xlsx and as .xls into a
 * temporary folder, and one test reads both back, so the two formats must give the same list.
 */
#include "core/sms/PhoneImport.h"
#include "platform/encoding/Gbk.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/tests/BiffWriter.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace qm;

TEST(PhoneImport, EncodingByByteOrderMarkElseGbk)
{
    const QString text = QStringLiteral("13800000001,张三\r\n13800000002");
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (const QChar c : text) {
        // Each UTF-16 unit is split into its two bytes: 张 is U+5F20, so the little-endian text
        // gets 20 5F and the big-endian one 5F 20.
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        utf16le.append(lo).append(hi);
        utf16be.append(hi).append(lo);
    }
    const std::pair<const char*, QByteArray> cases[] = {
        {"utf-8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf-16le bom", utf16le},
        {"utf-16be bom", utf16be},
        {"gbk", gbk::encode(text)},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(decodePhoneFile(bytes), text) << name;
}

TEST(PhoneImport, EachSeparatorStartsFromTheLoadedText)
{
    const QString commas = "13800000001,13800000002,13800000003";
    struct Case {
        QString loaded, separator, expected;
    };
    // A separator counts as one whole string: splitting "138--139--137" at single dashes would
    // leave blank lines. An empty separator returns the text untouched, CR LF included.
    const Case cases[] = {
        {commas, ",", "13800000001\n13800000002\n13800000003"},
        {commas, ";", commas},   // the next choice starts again from the file's text
        {"13800000001;13800000002", ";", "13800000001\n13800000002"},
        {"13800000001 13800000002", " ", "13800000001\n13800000002"},
        {"13800000001/13800000002", "/", "13800000001\n13800000002"},
        {"13800000001/13800000002", "", "13800000001/13800000002"},
        {"13800000001\r\n13800000002", "", "13800000001\r\n13800000002"},   // 回车: as loaded
        {"138--139--137", "--", "138\n139\n137"},
    };
    for (const Case& c : cases) EXPECT_EQ(splitPhoneText(c.loaded, c.separator), c.expected) << qPrintable(c.separator);
}

TEST(PhoneImport, CounterLines)
{
    // A line end at the very end adds no entry, but a blank line in the middle does: "138\n139\n"
    // counts 2 and "138\n\n139" counts 3.
    const std::pair<const char*, const char*> cases[] = {
        {"", "共有0个电话"},
        {"138", "共有1个电话"},
        {"138\n139", "共有2个电话"},
        {"138\n139\n", "共有2个电话"},
        {"138\r\n139\r\n140", "共有3个电话"},
        {"138\n\n139", "共有3个电话"},
    };
    for (const auto& [list, counter] : cases) EXPECT_EQ(phoneCounterText(list), QString::fromUtf8(counter)) << list;
}

class PhoneWorkbook : public ::testing::Test {
protected:
    // Column 2 holds numbers stored as numbers, with row 4 blank; column 1 a title text.
    QString writeXlsx()
    {
        const QString path = dir.filePath("phones.xlsx");
        lxw_workbook* wb = workbook_new(path.toLocal8Bit().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // The writer counts rows and columns from 0, phoneColumn counts columns from 1, so index 1
        // here is column 2 there.
        worksheet_write_string(ws, 0, 0, "姓名", nullptr);
        worksheet_write_number(ws, 0, 1, 13800000001.0, nullptr);
        // Stored as text with blanks around it; the expected list has it trimmed.
        worksheet_write_string(ws, 1, 1, " 13800000002 ", nullptr);
        // Thirteen digits do not fit a 32-bit integer, and a short floating-point format would
        // give an exponent, so this cell shows whether the digits are kept in full.
        worksheet_write_number(ws, 2, 1, 6901234567890.0, nullptr);
        worksheet_write_number(ws, 4, 1, 13800000005.0, nullptr);
        workbook_close(wb);
        return path;
    }
    QString writeXls()
    {
        using namespace workbook::testing;
        // The same cells at the same positions as in writeXlsx; row index 3 is left out here too.
        BiffSheet sheet{"Sheet1",
                        {{0, 0, BiffCell::Text, "姓名", 0},
                         {0, 1, BiffCell::Number, {}, 13800000001.0},
                         {1, 1, BiffCell::Text, " 13800000002 ", 0},
                         {2, 1, BiffCell::Number, {}, 6901234567890.0},
                         {4, 1, BiffCell::Number, {}, 13800000005.0}}};
        const QString path = dir.filePath("phones.xls");
        QFile f(path);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(buildXls({sheet}));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PhoneWorkbook, ColumnDownToTheFirstBlankCell)
{
    for (const QString& path : {writeXlsx(), writeXls()}) {
        const workbook::Sheet sheet = workbook::readFirstSheet(path);
        ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error);
        // Reading stops at the blank row 4, so 13800000005 in row 5 must not appear.
        EXPECT_EQ(phoneColumn(sheet, 2), (QStringList{"13800000001", "13800000002", "6901234567890"}))
            << qPrintable(path);
        EXPECT_EQ(phoneColumn(sheet, 1), QStringList{"姓名"}) << "row 1 is data, not a header";
        // Column 0 lies before the first column and column 3 has no cells; both give an empty list
        // rather than an error.
        EXPECT_TRUE(phoneColumn(sheet, 0).isEmpty());
        EXPECT_TRUE(phoneColumn(sheet, 3).isEmpty());
    }
}
