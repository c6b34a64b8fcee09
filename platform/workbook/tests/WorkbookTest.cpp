/*
 * Tests reading and writing workbooks through real files in a temporary directory. The Workbook
 * tests build fixtures with libxlsxwriter, raw zip entries or BiffWriter and compare what
 * readFirstSheet returns with an expected table. The XlsBook tests go the other way: they fill a
 * book, save it and read it back with xlrd, and mostly with readFirstSheet too, so that a mistake
 * shared by our writer and reader still shows. Writers and xlrd count rows and columns from 0,
 * while Sheet::cell counts from 1, hence the + 1 in many checks.
 */
#include "platform/workbook/Workbook.h"

#include "platform/workbook/XlsWriter.h"

#include "BiffWriter.h"
#include "XlrdBook.h"
#include "ZipEntry.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <xlsxwriter.h>
#include <zip.h>

// Readable failure messages for cell texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace qm::workbook;
using qm::workbook::testing::BiffCell;
using qm::workbook::testing::readWithXlrd;
using qm::workbook::testing::readZipEntry;
using qm::workbook::testing::XlrdBook;
using qm::workbook::testing::XlrdCell;

namespace {

// The storage forms the goods sheet is written in. An .xlsx can keep texts in a shared table or
// inside the cells, and the reader has to handle both.
enum class Kind { XlsxSharedStrings, XlsxInlineStrings, Xls };

// Serial 45366 in the 1900 calendar. Counting from 1899-12-30 holds only for days from March 1900
// on.
const double kMar15 = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 15));
// The time is the fraction of a day: 52200 of 86400 seconds, so about 45366.604167.
const double kMar15At1430 = kMar15 + (14 * 3600 + 30 * 60) / 86400.0;

// The goods sheet every format must read the same way: a number-stored barcode, a price
// shown with two decimals, a blank row, Chinese text, a date and a date with time.
const Table kGoods = {
    {"商品编码", "商品名称", "零售价格", "条码", "加入日期"},
    {"A001", "联想鼠标", "12.5", "6901234567890", "2024-03-15"},
    {},
    {"A002", "罗技键盘", "99", "", "2024-03-15 14:30:00"},
    {"  A003 "},
};

// Writes the kGoods cells, plus a second sheet that must not be read. The cells have to match
// those of writeXls and kGoods, as one expected table serves all three formats. The assertions
// only leave this function, so a caller that needs the file has to check HasFatalFailure
// afterwards.
void writeXlsx(const QString& path, bool inlineStrings)
{
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter puts texts inside the cells instead of the shared
    // table. It also flushes each row once a later one starts, so the cells below must be written
    // in row order.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "商品");
    lxw_worksheet* other = workbook_add_worksheet(wb, "第二页");
    lxw_format* price = workbook_add_format(wb);
    format_set_num_format(price, "0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");

    const char* header[] = {"商品编码", "商品名称", "零售价格", "条码", "加入日期"};
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(ws, 0, c, header[c], nullptr);
    worksheet_write_string(ws, 1, 0, "A001", nullptr);
    worksheet_write_string(ws, 1, 1, "联想鼠标", nullptr);
    worksheet_write_number(ws, 1, 2, 12.5, price);
    worksheet_write_number(ws, 1, 3, 6901234567890.0, nullptr);
    lxw_datetime d1{2024, 3, 15, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 4, &d1, date);
    // Row index 2 is skipped to leave the blank row, and column 3 of this row gets no cell, which
    // must read as an empty text between its neighbours.
    worksheet_write_string(ws, 3, 0, "A002", nullptr);
    worksheet_write_string(ws, 3, 1, "罗技键盘", nullptr);
    worksheet_write_number(ws, 3, 2, 99, price);
    lxw_datetime d2{2024, 3, 15, 14, 30, 0};
    worksheet_write_datetime(ws, 3, 4, &d2, dateTime);
    worksheet_write_string(ws, 4, 0, "  A003 ", nullptr);
    worksheet_write_string(other, 0, 0, "别读我", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    // Confirms in the written XML that the option had its effect. Without this, both .xlsx
    // variants could end up testing the same string storage and still pass.
    const QByteArray sheetXml = readZipEntry(path, "xl/worksheets/sheet1.xml");
    ASSERT_EQ(sheetXml.contains("t=\"inlineStr\""), inlineStrings) << "fixture must cover the string kind it claims";
}

// Writes the same cells as writeXlsx in .xls form, with dates as serials in a date format. The
// file is closed, and so flushed, when f goes out of scope on return; the caller can read it only
// after that.
void writeXls(const QString& path)
{
    using C = BiffCell;
    qm::workbook::testing::BiffSheet goods{QStringLiteral("商品"), {}};
    const char* header[] = {"商品编码", "商品名称", "零售价格", "条码", "加入日期"};
    for (int c = 0; c < 5; ++c) goods.cells.push_back({0, c, C::Text, QString::fromUtf8(header[c]), 0});
    goods.cells.push_back({1, 0, C::Text, "A001", 0});
    goods.cells.push_back({1, 1, C::Text, QStringLiteral("联想鼠标"), 0});
    goods.cells.push_back({1, 2, C::Number, {}, 12.5});
    goods.cells.push_back({1, 3, C::Number, {}, 6901234567890.0});
    goods.cells.push_back({1, 4, C::Date, {}, kMar15});
    goods.cells.push_back({3, 0, C::Text, "A002", 0});
    goods.cells.push_back({3, 1, C::Text, QStringLiteral("罗技键盘"), 0});
    goods.cells.push_back({3, 2, C::Number, {}, 99});
    goods.cells.push_back({3, 4, C::DateTime, {}, kMar15At1430});
    goods.cells.push_back({4, 0, C::Text, "  A003 ", 0});
    qm::workbook::testing::BiffSheet other{QStringLiteral("第二页"), {{0, 0, C::Text, QStringLiteral("别读我"), 0}}};
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(qm::workbook::testing::buildXls({goods, other}));
}

// Packs the given entries into a new zip, replacing an existing file, so that a test controls
// every byte of the XML parts. Entries are stored under exactly the names given, without a leading
// slash.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        // The last argument 0 leaves the bytes owned by the entries vector. libzip reads them only
        // at zip_close, so they have to stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);   // copies the buffers before they go
}

}   // namespace

// Runs the test body below once for each Kind, against the same expected table.
class GoodsSheet : public ::testing::TestWithParam<Kind> {};

TEST_P(GoodsSheet, ReadsAsTheSpreadsheetShowsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam() == Kind::Xls ? "goods.xls" : "goods.xlsx");
    if (GetParam() == Kind::Xls) writeXls(path);
    else writeXlsx(path, GetParam() == Kind::XlsxInlineStrings);
    // A failed ASSERT in a helper returns from the helper only. Without this check the test would
    // go on to read a file that is missing or half written.
    if (HasFatalFailure()) return;

    const Sheet sheet = readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error);
    // Comparing whole tables also fixes the shape of the rows: the blank row is an empty list, a
    // gap inside a row is an empty text, nothing is added after a row's last filled cell, and the
    // spaces around "  A003 " are kept.
    EXPECT_EQ(sheet.rows, kGoods);
    // The imports walk rows by number and stop at the first blank key cell.
    EXPECT_EQ(sheet.cell(2, 4), "6901234567890");
    // Row 3 is the blank row. Positions outside the table, row 0 included, also read as empty, so
    // callers can walk past the end without checking the size.
    EXPECT_EQ(sheet.cell(3, 1), "");
    EXPECT_EQ(sheet.cell(4, 1), "A002");
    EXPECT_EQ(sheet.cell(4, 4), "");
    EXPECT_EQ(sheet.cell(99, 1), "");
    EXPECT_EQ(sheet.cell(1, 99), "");
    EXPECT_EQ(sheet.cell(0, 1), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, GoodsSheet,
                         ::testing::Values(Kind::XlsxSharedStrings, Kind::XlsxInlineStrings, Kind::Xls),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             // These names become part of the test names, so they have to be
                             // unique and free of spaces and punctuation. The Xls case breaks to
                             // the final return, which gives the lambda a result on every path.
                             switch (p.param) {
                             case Kind::XlsxSharedStrings:
                                 return std::string("XlsxSharedStrings");
                             case Kind::XlsxInlineStrings:
                                 return std::string("XlsxInlineStrings");
                             case Kind::Xls:
                                 break;
                             }
                             return std::string("Xls");
                         });

// What other spreadsheet programs write and libxlsxwriter does not: relationship targets
// from the root, a first sheet that is not sheet1.xml, rows and cells without
// references, phonetic guides, escaped characters, the 1904 calendar, cell kinds.
TEST(Workbook, XlsxWrittenByOtherPrograms)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("other.xlsx");
    // The first sheet listed is rId2, which leads to front.xml; a reader that goes by sheetId,
    // relationship order or the name sheet1.xml gets "WRONG SHEET". Targets come with a leading
    // slash, relative to xl/, and with "..". In the styles, s="1" must pick the second entry of
    // cellXfs, with the custom date format, and not an entry of cellStyleXfs.
    writeZip(path,
             {
                 {"_rels/.rels",
                  R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/wb.xml"/></Relationships>)"},
                 {"xl/wb.xml",
                  R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/><sheets><sheet name="首页" sheetId="5" r:id="rId2"/><sheet name="旧" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
                 {"xl/_rels/wb.xml.rels",
                  R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/front.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="../xl/styles.xml"/></Relationships>)"},
                 {"xl/strings.xml",
                  R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1"><si><r><rPr><b/></rPr><t>红色</t></r><r><t xml:space="preserve"> 鼠标_x000D_</t></r><rPh sb="0" eb="2"><t>ホンショク</t></rPh></si></sst>)"},
                 {"xl/styles.xml",
                  R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts><cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs><cellXfs count="2"><xf numFmtId="0" xfId="0"/><xf numFmtId="164" xfId="0"/></cellXfs></styleSheet>)"},
                 {"xl/worksheets/sheet1.xml", R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>WRONG SHEET</t></is></c></row></sheetData></worksheet>)"},
                 {"xl/worksheets/front.xml",
                  R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                  R"(<row><c t="s"><v>0</v></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c></row>)"
                  R"(<row r="3"><c r="B3" s="1"><v>0</v></c><c><v>7</v></c></row>)"
                  R"(<row><c r="A4" t="str"><f>A1&amp;"x"</f><v>abc</v></c><c r="C4" t="inlineStr"><is><t>行内</t></is></c><c r="D4" t="d"><v>2024-03-15T00:00:00</v></c><c r="E4" t="b"><v>0</v></c></row>)"
                  R"(<row r="6"><c r="A6" t="s"><v>9</v></c><c r="B6"/></row>)"
                  R"(</sheetData></worksheet>)"},
             });
    const Sheet sheet = readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error);
    // The first row has no number and counts as row 1. Then r="3" leaves row 2 blank, and the
    // unnumbered row after it is row 4. In row 3 serial 0 is the first day of the 1904 calendar,
    // and the cell without a reference after B3 lands in C. The shared text joins both runs, drops
    // the phonetic guide and turns _x000D_ into a carriage return. In row 6 the shared index 9
    // points past the single string and counts as empty.
    const Table expected = {
        {QStringLiteral("红色 鼠标\r"), "TRUE", "#N/A"},
        {},
        {"", "1904-01-01", "7"},
        {"abc", "", QStringLiteral("行内"), "2024-03-15", "FALSE"},
    };
    EXPECT_EQ(sheet.rows, expected) << "row 6 holds only empty cells and is not kept";
}

// Formula cells read as the result the spreadsheet program stored with them, in both formats:
// a price a formula computes imports as that price, not as 0, and a text result stays text.
TEST(Workbook, FormulaCellsReadAsTheirStoredResults)
{
    QTemporaryDir dir;
    // One table for both formats. The zero in the second row must show as "0", since a computed
    // zero is a value, whereas the empty text result after the name stays an empty cell and must
    // not shift the 7 to the left.
    const Table expected = {
        {"A001", "12.5", "00123", "2024-03-15", "TRUE", "FALSE"},
        {"A002", "0", QStringLiteral("联想鼠标"), "", "7"},
    };

    const QString xls = dir.filePath("formulas.xls");
    {
        // The block closes the file before it is read. Every formula written by buildXls is the
        // constant 1, whatever result is stored beside it, so a reader that calculated instead of
        // taking the stored result would fail here.
        QFile f(xls);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(qm::workbook::testing::buildXls({{QStringLiteral("goods"),
                                                  {{0, 0, BiffCell::Text, "A001"},
                                                   {0, 1, BiffCell::FormulaNumber, {}, 12.5},
                                                   {0, 2, BiffCell::FormulaText, "00123"},
                                                   {0, 3, BiffCell::FormulaDate, {}, kMar15},
                                                   {0, 4, BiffCell::FormulaBool, {}, 1},
                                                   {0, 5, BiffCell::FormulaBool, {}, 0},
                                                   {1, 0, BiffCell::Text, "A002"},
                                                   {1, 1, BiffCell::FormulaNumber, {}, 0},
                                                   {1, 2, BiffCell::FormulaText, QStringLiteral("联想鼠标")},
                                                   {1, 3, BiffCell::FormulaText, ""},
                                                   {1, 4, BiffCell::Number, {}, 7}}}}));
    }
    const Sheet fromXls = readFirstSheet(xls);
    ASSERT_TRUE(fromXls.ok()) << qPrintable(fromXls.error);
    EXPECT_EQ(fromXls.rows, expected);

    const QString xlsx = dir.filePath("formulas.xlsx");
    // This package has no _rels/.rels, so the reader has to find xl/workbook.xml without being led
    // there. The date cell holds 45366 and gets its date format from style 1, which names the
    // built-in format 14 and needs no format code in the file.
    writeZip(
        xlsx,
        {
            {"[Content_Types].xml",
             R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
            {"xl/workbook.xml",
             R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="goods" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
            {"xl/styles.xml",
             R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"},
            {"xl/worksheets/sheet1.xml",
             R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
             R"(<row r="1"><c r="A1" t="inlineStr"><is><t>A001</t></is></c><c r="B1"><f>10+2.5</f><v>12.5</v></c><c r="C1" t="str"><f>"00"&amp;123</f><v>00123</v></c><c r="D1" s="1"><f>DATE(2024,3,15)</f><v>45366</v></c><c r="E1" t="b"><f>1=1</f><v>1</v></c><c r="F1" t="b"><f>1=2</f><v>0</v></c></row>)"
             R"(<row r="2"><c r="A2" t="inlineStr"><is><t>A002</t></is></c><c r="B2"><f>0*5</f><v>0</v></c><c r="C2" t="str"><f>"联想"&amp;"鼠标"</f><v>联想鼠标</v></c><c r="D2" t="str"><f>""</f><v></v></c><c r="E2"><v>7</v></c></row>)"
             R"(</sheetData></worksheet>)"},
        });
    const Sheet fromXlsx = readFirstSheet(xlsx);
    ASSERT_TRUE(fromXlsx.ok()) << qPrintable(fromXlsx.error);
    EXPECT_EQ(fromXlsx.rows, expected);
}

// Feeds the reader files that cannot be read as workbooks and expects an error with no rows, so
// that an import never works on part of a table. The real book written first supplies the bytes to
// cut and, at the end, the content for the renamed copy.
TEST(Workbook, FilesThatAreNotWorkbooksGiveAReasonNotACrash)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.xlsx");
    writeXlsx(real, false);
    QFile in(real);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray xlsxBytes = in.readAll();
    const QByteArray xlsBytes = qm::workbook::testing::buildXls({{QStringLiteral("a"), {}}});

    struct Case {
        const char* name;
        QByteArray content;
    };
    // The first two are plain text and an empty file. The cut ones are the first 200 and 600 bytes
    // of real books: a zip keeps its directory at the end, so the short .xlsx has lost it, and the
    // short .xls ends soon after its 512-byte header.
    const Case cases[] = {
        {"numbers.xls", "13800000001\r\n13800000002\r\n"},
        {"empty.xlsx", ""},
        {"cut.xlsx", xlsxBytes.left(200)},
        {"cut.xls", xlsBytes.left(600)},
        {"garbage.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1000, '\x7f')},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closed explicitly, because buffered bytes might otherwise not be on disk when the reader
        // opens the path.
        f.close();
        const Sheet sheet = readFirstSheet(path);
        EXPECT_FALSE(sheet.ok()) << c.name;
        EXPECT_TRUE(sheet.rows.empty()) << c.name;
    }
    const Sheet missing = readFirstSheet(dir.filePath("no-such.xlsx"));
    EXPECT_FALSE(missing.ok());
    // The message has to name the file.
    EXPECT_TRUE(missing.error.contains("no-such.xlsx")) << qPrintable(missing.error);

    // The name does not decide the format: an .xlsx saved as .xls still reads.
    const QString renamed = dir.filePath("renamed.xls");
    ASSERT_TRUE(QFile::copy(real, renamed));
    EXPECT_EQ(readFirstSheet(renamed).rows, kGoods);
}

// The product's .xls writer, read back by our reader and by xlrd: every kind of cell keeps
// its kind, texts outside GBK survive, dates are numbers in a date format, a bold title row.
TEST(XlsBook, CellsReadBackAsWrittenHereAndByXlrd)
{
    QTemporaryDir dir;
    XlsBook book;
    // An empty format code leaves the number format at General, as the title case below expects
    // from xlrd; only the bold flag sets this format apart.
    const quint16 title = book.addFormat({}, true);
    const quint16 price = book.addFormat(QStringLiteral("0.00"));
    const quint16 date = book.addFormat(QStringLiteral("yyyy-mm-dd"));
    const quint16 dateTime = book.addFormat(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    // Asking again for the same format returns the existing index and adds no second entry.
    EXPECT_EQ(book.addFormat(QStringLiteral("yyyy-mm-dd")), date);
    // A sheet name may not contain a slash or square brackets. The book replaces each with an
    // underscore, which the sheet list from xlrd confirms further down.
    book.addSheet(QStringLiteral("商品/清单[1]"));
    book.setColumnWidth(1, 20);
    const QDateTime at(QDate(2024, 3, 15), QTime(14, 30, 5));
    // One cell with its expected reading on both sides. The column gives each case its own place
    // in the row and also finds it again after reading.
    struct Case {
        const char* name;
        int column;
        std::function<bool(int row, int column)> write;
        QString reads;      // by our reader
        const char* kind;   // by xlrd
        QString value;
        const char* format;
    };
    // The lambdas hold the book and the formats by reference and run only in the loop after the
    // table, while the sheet added above is still the current one. xlrd gives numbers as floating
    // point, hence "6901234567890.0" where our reader shows "6901234567890", and gives dates with
    // a time even at midnight.
    const Case cases[] = {
        {"title", 0, [&](int r, int c) { return book.writeText(r, c, QStringLiteral("商品名称"), title); },
         QStringLiteral("商品名称"), "text", QStringLiteral("商品名称"), "General"},
        {"leading zeros stay text", 1, [&](int r, int c) { return book.writeText(r, c, QStringLiteral("00123")); },
         QStringLiteral("00123"), "text", QStringLiteral("00123"), "General"},
        {"beyond GBK", 2, [&](int r, int c) { return book.writeText(r, c, QStringLiteral("𠀀😀€")); },
         QStringLiteral("𠀀😀€"), "text", QStringLiteral("𠀀😀€"), "General"},
        {"price", 3, [&](int r, int c) { return book.writeNumber(r, c, 12.5, price); }, QStringLiteral("12.5"),
         "number", QStringLiteral("12.5"), "0.00"},
        {"barcode", 4, [&](int r, int c) { return book.writeNumber(r, c, 6901234567890.0); },
         QStringLiteral("6901234567890"), "number", QStringLiteral("6901234567890.0"), "General"},
        {"date", 5,
         [&](int r, int c) { return book.writeNumber(r, c, dateSerial(QDateTime(at.date(), QTime(0, 0))), date); },
         QStringLiteral("2024-03-15"), "date", QStringLiteral("2024-03-15 00:00:00"), "yyyy-mm-dd"},
        {"date and time", 6, [&](int r, int c) { return book.writeNumber(r, c, dateSerial(at), dateTime); },
         QStringLiteral("2024-03-15 14:30:05"), "date", QStringLiteral("2024-03-15 14:30:05"), "yyyy-mm-dd hh:mm:ss"},
        {"before March 1900", 7,
         [&](int r, int c) {
             // Spreadsheets count a 29 February 1900 that never existed, so days before March 1900
             // sit one lower than a count from 1899-12-30: 1 January 1900 is serial 1, not 2.
             return book.writeNumber(r, c, dateSerial(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), date);
         },
         QStringLiteral("1900-01-01"), "date", QStringLiteral("1900-01-01 00:00:00"), "yyyy-mm-dd"},
        {"ticked", 8, [&](int r, int c) { return book.writeBoolean(r, c, true); }, QStringLiteral("TRUE"), "boolean",
         QStringLiteral("1"), "General"},
        {"not ticked", 9, [&](int r, int c) { return book.writeBoolean(r, c, false); }, QStringLiteral("FALSE"),
         "boolean", QStringLiteral("0"), "General"},
    };
    for (const Case& c : cases) ASSERT_TRUE(c.write(1, c.column)) << c.name;
    // The same text twice is one shared string, and still two cells.
    ASSERT_TRUE(book.writeText(2, 0, QStringLiteral("商品名称")));
    // The last row and column a sheet has, and none beyond.
    EXPECT_TRUE(book.writeNumber(XlsBook::kMaxRows - 1, 0, 1));
    // Positions outside the sheet are refused with false: one row too far, one column too far, and
    // a negative row.
    EXPECT_FALSE(book.writeNumber(XlsBook::kMaxRows, 0, 1));
    EXPECT_FALSE(book.writeText(0, XlsBook::kMaxColumns, QStringLiteral("x")));
    EXPECT_FALSE(book.writeBoolean(-1, 0, true));
    // From here on cells go to this second sheet. An empty name is replaced by one made from the
    // position, "Sheet2", and the text in it must not turn up in what readFirstSheet returns.
    book.addSheet(QString());
    ASSERT_TRUE(book.writeText(0, 0, QStringLiteral("别读我")));
    const QString path = dir.filePath(QStringLiteral("goods.xls"));
    QString error;
    ASSERT_TRUE(book.save(path, &error)) << qPrintable(error);

    const Sheet sheet = readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error);
    // The single number in the last row makes the table kMaxRows long, with the rows between left
    // empty.
    ASSERT_EQ(sheet.rows.size(), std::size_t(XlsBook::kMaxRows));
    for (const Case& c : cases) EXPECT_EQ(sheet.cell(2, c.column + 1), c.reads) << c.name;
    EXPECT_EQ(sheet.cell(3, 1), QStringLiteral("商品名称"));

    const XlrdBook x = readWithXlrd(path);
    ASSERT_TRUE(x.error.isEmpty()) << qPrintable(x.error);
    // A warning fails the test as well, since xlrd can read a book and still complain about its
    // structure.
    EXPECT_TRUE(x.warnings.isEmpty()) << qPrintable(x.warnings);
    EXPECT_EQ(x.sheets, (QStringList{QStringLiteral("商品_清单_1_"), QStringLiteral("Sheet2")}));
    // An empty result from differs means that the cell matches. The last value expects bold for
    // column 0 alone, as the title is the only case written in the bold format.
    for (const Case& c : cases) {
        const QString d = x.differs(
            {1, c.column, QLatin1String(c.kind), c.value, QLatin1String(c.format), c.column == 0});
        EXPECT_TRUE(d.isEmpty()) << c.name << ": " << d.toStdString();
    }
}

// A book too big for one record or one table sector: texts split over CONTINUE records,
// ending a record both before a string's length and inside its characters, and a workbook
// stream past the 109 allocation-table sectors the container's header lists.
TEST(XlsBook, BigBooksReadBackWhole)
{
    QTemporaryDir dir;
    XlsBook book;
    book.addSheet(QStringLiteral("长"));
    std::vector<QString> texts;
    constexpr int kRows = 1000;
    // Each text has 3700 to 4099 repeated characters after its row label, for example 3869 in row
    // 37. At two bytes a character that is close to the 8224 bytes a record holds, so the varying
    // lengths move the point where a record ends. The label makes every text different; equal
    // texts would be stored once and keep the book small.
    for (int i = 0; i < kRows; ++i) {
        QString t = QStringLiteral("第%1行").arg(i);
        t += QString(3700 + (i * 37) % 400, QChar(char16_t(u'汉' + i % 50)));
        texts.push_back(t);
        ASSERT_TRUE(book.writeText(i, 0, t));
        // The empty text stands between two filled columns, so the number must still come back in
        // the third one.
        ASSERT_TRUE(book.writeText(i, 1, QString()));
        ASSERT_TRUE(book.writeNumber(i, 2, i));
    }
    // An allocation-table sector has 128 entries, each for one sector of 512 bytes, so the 109
    // sectors listed in the header reach 7,143,424 bytes. A thousand texts of at least 3700
    // two-byte characters take 7.4 million bytes and go past that.
    ASSERT_GT(book.bytes().size(), 109 * 128 * 512) << "the fixture must need the extra table list";
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    ASSERT_TRUE(book.save(path, nullptr));

    const Sheet sheet = readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error);
    ASSERT_EQ(sheet.rows.size(), std::size_t(kRows));
    for (int i = 0; i < kRows; ++i) {
        // ASSERT stops at the first wrong row; a shift in the stream would otherwise report every
        // row after it.
        ASSERT_EQ(sheet.cell(i + 1, 1), texts[std::size_t(i)]) << "row " << i;
        ASSERT_EQ(sheet.cell(i + 1, 3), QString::number(i)) << "row " << i;
    }
    const XlrdBook x = readWithXlrd(path);
    ASSERT_TRUE(x.error.isEmpty()) << qPrintable(x.error);
    EXPECT_TRUE(x.warnings.isEmpty()) << qPrintable(x.warnings);
    // A sample of every ninth row, 112 in all, is compared on the xlrd side. The pointer has to be
    // checked first, because it is null for a cell that xlrd did not report.
    for (int i = 0; i < kRows; i += 9) {
        ASSERT_NE(x.cell(i, 0), nullptr) << "row " << i;
        ASSERT_EQ(x.cell(i, 0)->value, texts[std::size_t(i)]) << "row " << i;
    }

    QString error;
    // Saving into a directory that does not exist must return false and name the file in the
    // message. The error pointer may also be null, as in the save above.
    EXPECT_FALSE(book.save(dir.filePath(QStringLiteral("no/such/dir/big.xls")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("big.xls"))) << qPrintable(error);
}

// A text longer than a record goes on over as many records as it needs, and one longer than
// a cell holds is cut to 32767 characters. (freexl 1.0.6 refuses some books whose texts span
// three records, so xlrd reads these.)
TEST(XlsBook, TextsLongerThanARecordReadBackWhole)
{
    QTemporaryDir dir;
    XlsBook book;
    book.addSheet(QStringLiteral("长"));
    std::vector<QString> texts;
    for (int i = 0; i < 7; ++i) {
        // Lengths run from 5001 to 23001 characters, which is 10002 to 46002 bytes. With 8224
        // bytes to a record the shortest needs at least two records and the longest at least six.
        // Each text repeats a character of its own, so a mix-up between texts shows.
        texts.push_back(QString(5001 + 3000 * i, QChar(char16_t(u'汉' + i))));
        ASSERT_TRUE(book.writeText(i, 0, texts.back()));
    }
    // Cutting a text that is too long is not a failure: the write still returns true, and the last
    // check expects exactly the first kMaxTextLength characters.
    ASSERT_TRUE(book.writeText(7, 0, QString(XlsBook::kMaxTextLength + 5, u'x')));
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    ASSERT_TRUE(book.save(path, nullptr));
    const XlrdBook x = readWithXlrd(path);
    ASSERT_TRUE(x.error.isEmpty()) << qPrintable(x.error);
    EXPECT_TRUE(x.warnings.isEmpty()) << qPrintable(x.warnings);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(x.cell(i, 0), nullptr) << "row " << i;
        EXPECT_EQ(x.cell(i, 0)->value, texts[std::size_t(i)]) << "row " << i;
    }
    ASSERT_NE(x.cell(7, 0), nullptr);
    EXPECT_EQ(x.cell(7, 0)->value, QString(XlsBook::kMaxTextLength, u'x'));
}
