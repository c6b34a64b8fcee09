/*
 * Tests what the grid helpers do for a list: sorting by title click, stored layouts, footers,
 * Excel export, printing and the column chooser. GoodsList gives each test a fresh three-row data
 * set, a grid on a named form, a temporary program folder and a sink that records messages.
 * Questions that would open a window are answered by functions set through setSaveFileQuestion,
 * setGridPreview and setPopedomDialog; they are shared by the process, so TearDown clears them.
 * Exports are read back from the file, and prints are checked on the laid-out page, where the
 * long-text tests measure each text against its box.
 */
#include "core/forms/DataGrid.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/TF_SeTtitle.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Output.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsWriter.h"
#include "platform/workbook/tests/XlrdBook.h"
#include "platform/workbook/tests/ZipEntry.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using qm::workbook::testing::readZipEntry;

namespace {

// QApplication refers to argc and argv for its whole life, hence the statics. The first call
// creates it and later calls return the same one.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "qm_gridtools_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// A goods list: code, name, amount, quantity, a note (memo).
class GoodsList : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(folder.isValid());
        // Set before any grid code runs, so layout files go to the temporary folder and not to the
        // program's own.
        setProgramFolderForTesting(folder.path());
        // The former sink is kept and put back in TearDown, since this one is destroyed together
        // with the test.
        previous = ui::setSink(&sink);
        ds.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 10);
        ds.addFieldDef(QStringLiteral("P_Name"), FieldType::String, 40);
        ds.addFieldDef(QStringLiteral("je"), FieldType::Currency);
        ds.addFieldDef(QStringLiteral("sl"), FieldType::Float);
        ds.addFieldDef(QStringLiteral("bz"), FieldType::Memo);
        ds.createDataSet();
        // The codes are added out of order, and code, amount and quantity each sort the rows
        // differently from the order of adding, so a sort cannot pass unnoticed.
        add("00002", "内存条", 290.5, 2, "b");
        add("00001", "处理器", 1299, 1, "c");
        add("00003", "固态硬盘", 0.1, 3, "a");
        ds.first();
        form.setObjectName(QStringLiteral("F_Goods"));
        grid = new DataGrid(&form);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        grid->setDataSet(
            &ds,
            {{QStringLiteral("P_ID"), QStringLiteral("商品编号"), 70},
             {QStringLiteral("P_Name"),
              QStringLiteral("商品名称"),
              140,
              true,
              {},
              FooterKind::Text,
              QStringLiteral("合计")},
             {QStringLiteral("je"), QStringLiteral("金额"), 80, true, QStringLiteral("0.00"), FooterKind::Sum},
             {QStringLiteral("sl"), QStringLiteral("数量"), 60, true, {}, FooterKind::Sum},
             {QStringLiteral("bz"), QStringLiteral("备注"), 60}});
    }
    // Undoes the settings shared by the process. The answering functions hold references to a
    // test's local variables, which are gone by now, so none may stay installed.
    void TearDown() override
    {
        setSaveFileQuestion({});
        setGridPreview({});
        setPopedomDialog({});
        ui::setSink(previous);
        setProgramFolderForTesting(QString());
    }
    // Leaves the data set on the new row; a test that needs the first record has to go there
    // itself.
    void add(const char* id, const char* name, double je, double sl, const char* bz)
    {
        ds.append();
        ds.setValue(QStringLiteral("P_ID"), QString::fromUtf8(id));
        ds.setValue(QStringLiteral("P_Name"), QString::fromUtf8(name));
        ds.setValue(QStringLiteral("je"), Currency::fromDouble(je));
        ds.setValue(QStringLiteral("sl"), sl);
        ds.setValue(QStringLiteral("bz"), QString::fromUtf8(bz));
        ds.post();
    }
    // Reads through the grid's model, so it gives the order on screen and not the order of adding.
    QStringList ids() const
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->cellText(r, 0);
        return out;
    }

    struct AppFirst {
        AppFirst() { app(); }
    } appFirst;   // widgets need the application before they are built
    QTemporaryDir folder;
    ui::RecordingSink sink;
    ui::Sink* previous = nullptr;
    // Declared before form, so it is destroyed after it: the grid is a child of form and goes
    // while its data still exists.
    DataSet ds;
    QWidget form;
    DataGrid* grid = nullptr;
};

// A cell of the sheet's XML: its attributes and its stored value.
struct XmlCell {
    QString attributes, value;
};
// Splits a cell such as <c r="A2" s="1"><v>46357</v></c> into its attributes and 46357. A cell
// without a <v> has an empty value, and a missing cell gives two empty texts, so callers check for
// content and not just for the absence of an attribute.
XmlCell xmlCell(const QByteArray& sheetXml, const QString& ref)
{
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"([^>]*)>(?:<v>([^<]*)</v>)?").arg(ref));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(sheetXml));
    return m.hasMatch() ? XmlCell{m.captured(1), m.captured(2)} : XmlCell{};
}

// Lets the expected orders be written as plain literals; they are read as UTF-8.
QStringList list(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

}   // namespace

TEST_F(GoodsList, ThreeTitleClicksCycleTheMarkerAndTheRowsFollow)
{
    // Tag 0 marks a list whose titles sort; it has to be set before SetDBGrid looks at it.
    grid->setTag(0);
    SetDBGrid(&form);
    const struct {
        SortMarker marker;
        QStringList order;
    } clicks[] = {
        {SortMarker::Down, list({"00001", "00002", "00003"})},
        {SortMarker::Up, list({"00003", "00002", "00001"})},
        {SortMarker::Down, list({"00001", "00002", "00003"})},
    };
    // Down stands for ascending order. The third click gives the first state again: the marker
    // alternates and does not return to unsorted.
    for (const auto& c : clicks) {
        grid->clickTitle(0);
        EXPECT_EQ(grid->sortMarker(0), c.marker);
        EXPECT_EQ(ids(), c.order);
        EXPECT_EQ(ds.indexName(), QStringLiteral("px"));
    }
    // Another title: its own marker from the start, the first one cleared, money by value.
    grid->clickTitle(2);
    EXPECT_EQ(grid->sortMarker(0), SortMarker::None);
    EXPECT_EQ(grid->sortMarker(2), SortMarker::Down);
    // By value 0.1 comes before 290.5 and 1299. As texts 1299 would come before 290.5, and 00001
    // and 00002 would change places.
    EXPECT_EQ(ids(), list({"00003", "00002", "00001"}));
    // A memo column does not sort.
    grid->clickTitle(4);
    EXPECT_EQ(ids(), list({"00003", "00002", "00001"}));
    // The row order alone would not show that the memo was ignored: its values a, b and c belong
    // to the rows in just the order that the amounts give. The index field settles it.
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("je"));
}

TEST_F(GoodsList, AnEditableGridDoesNotSort)
{
    grid->setTag(1);
    SetDBGrid(&form);
    grid->clickTitle(0);
    // Unsorted, the rows stand in the order SetUp added them.
    EXPECT_EQ(ids(), list({"00002", "00001", "00003"}));
    EXPECT_EQ(grid->sortMarker(0), SortMarker::None);
    EXPECT_TRUE(grid->isEditable());
    EXPECT_FALSE(grid->rowSelect());
    // Calling the set-up again does not sort twice per click.
    grid->setTag(0);
    // Two handlers on one title would sort down and then up again in a single click, and the rows
    // would end in descending order.
    SetDBGrid(&form);
    SetDBGrid(&form);
    grid->clickTitle(0);
    EXPECT_EQ(ids(), list({"00001", "00002", "00003"}));
}

TEST_F(GoodsList, LayoutSurvivesARestartAndLeavesOtherFormsAlone)
{
    // An entry of another form in the same file, written first so the end of the test can show
    // that saving left it alone.
    IniFile::grid().writeString(QStringLiteral("F_Other"), QStringLiteral("DBGridEh1"), QStringLiteral("x,10,1|15"));
    // moveSection takes places on screen, whereas the width and visibility calls below take the
    // column's own index, which moving does not change.
    grid->horizontalHeader()->moveSection(2, 0);   // 金额 first
    grid->setColumnWidth(1, 222);
    grid->setColumnVisible(4, false);
    const QString saved = grid->layoutText();
    form.show();
    KeepGridLayouts(&form);   // nothing stored yet: restoring changes nothing
    EXPECT_EQ(grid->layoutText(), saved);
    form.hide();   // the form closes: the layout is written

    // The next start: a new form with the designed layout picks the saved one up.
    QWidget again;
    // The layout is found again by the names of form and grid, so both must equal those of the
    // first window.
    again.setObjectName(QStringLiteral("F_Goods"));
    auto* g2 = new DataGrid(&again);
    g2->setObjectName(QStringLiteral("DBGridEh1"));
    g2->setDataSet(&ds, grid->columns());
    // The copied column list may carry the first grid's changes, so visibility and width are set
    // back here; otherwise the restore below would have nothing to prove.
    for (int c = 0; c < 5; ++c) g2->setColumnVisible(c, true);
    g2->setColumnWidth(1, 140);
    RestoreGridLayouts(&again);
    EXPECT_EQ(g2->layoutText(), saved);
    // 金额 moved to the front, then code, name and quantity; column 4 is hidden and therefore
    // missing.
    EXPECT_EQ(g2->visualColumns(), (QList<int>{2, 0, 1, 3}));
    EXPECT_EQ(IniFile::grid().readString(QStringLiteral("F_Other"), QStringLiteral("DBGridEh1")),
              QStringLiteral("x,10,1|15"));

    // New content from a query (a new packet) keeps what the operator arranged.
    ds.setData(ds.data());
    EXPECT_EQ(g2->layoutText(), saved);
}

TEST_F(GoodsList, FooterSumsMoneyExactlyAndFollowsTheRows)
{
    SetDBGrid(&form);
    EXPECT_EQ(grid->footerText(1), QStringLiteral("合计"));
    EXPECT_EQ(grid->footerValue(2).toCurrency(), Currency::fromRaw(15896000));   // 290.5 + 1299 + 0.1
    // The footer uses the column's own format "0.00"; the quantity has no format and still shows
    // two decimals.
    EXPECT_EQ(grid->footerText(2), QStringLiteral("1589.60"));
    EXPECT_EQ(grid->footerText(3), QStringLiteral("6.00"));
    // No title was clicked, so the first record is still 00002 with 290.5, and 1589.6 less 290.5
    // leaves 1299.1.
    ds.first();
    ds.deleteRecord();
    EXPECT_EQ(grid->footerText(2), QStringLiteral("1299.10"));
    // A column without a footer kind gives an empty text.
    EXPECT_EQ(grid->footerText(0), QString());
}

TEST_F(GoodsList, SaveExcelWritesAWorkbookThatReadsBack)
{
    grid->setColumnVisible(4, false);
    // The name column goes first and the memo is hidden, so the file can only match if the export
    // follows the screen and not the column list.
    grid->horizontalHeader()->moveSection(1, 0);
    int asked = 0;
    const QString base = folder.filePath(QStringLiteral("商品列表"));
    // The name as typed (or as the file question gave it for the chosen type), and whether
    // the file is an .xls.
    const std::pair<QString, bool> names[] = {{base, false},
                                              {base + QStringLiteral(".xlsx"), false},
                                              {base + QStringLiteral(".XLSX"), false},
                                              {base + QStringLiteral(".xls"), true},
                                              {base + QStringLiteral(".XLS"), true}};
    for (const auto& [typed, xls] : names) {
        SCOPED_TRACE(typed.toStdString());
        // Files of earlier rounds are removed in each spelling; otherwise a round that wrote
        // nothing, or wrote to another name, could pass on a leftover file.
        for (const char* ext : {".xlsx", ".XLSX", ".xls", ".XLS"}) QFile::remove(base + QString::fromLatin1(ext));
        setSaveFileQuestion([&](QWidget*) {
            ++asked;
            return typed;
        });
        sink.shown.clear();
        ASSERT_TRUE(SaveExcel(grid));
        // The ending is added only when the typed name has none; an existing one is kept as typed,
        // capitals included.
        const QString written = excelFileName(typed);
        EXPECT_EQ(written, typed == base ? base + QStringLiteral(".xlsx") : typed);
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The first bytes tell the real format: a compound file for .xls and a ZIP archive for
        // .xlsx. A file with the wrong content behind a right ending would fail here.
        EXPECT_EQ(file.read(4), xls ? QByteArray("\xD0\xCF\x11\xE0") : QByteArray("PK\x03\x04"));
        const workbook::Sheet sheet = workbook::readFirstSheet(written);
        ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
        // One title row and three data rows; the footer's sums are not part of the export.
        ASSERT_EQ(sheet.rows.size(), 4u);
        EXPECT_EQ(sheet.rows[0],
                  (std::vector<QString>{QStringLiteral("商品名称"), QStringLiteral("商品编号"), QStringLiteral("金额"),
                                        QStringLiteral("数量")}));
        // The amount reads 290.5 and not 290.50, since the number itself is stored and the two
        // decimals belong to its format.
        EXPECT_EQ(sheet.rows[1],
                  (std::vector<QString>{QStringLiteral("内存条"), QStringLiteral("00002"), QStringLiteral("290.5"),
                                        QStringLiteral("2")}));
        // cell counts rows and columns from 1, unlike the rows list: row 4 is the third record,
        // and column 3 the amount.
        EXPECT_EQ(sheet.cell(4, 3), QStringLiteral("0.1"));
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("导出完成！")});
    }
    // One question for each of the five names, none repeated or left out.
    EXPECT_EQ(asked, 5);

    // Cancelled: nothing written, nothing said.
    setSaveFileQuestion([](QWidget*) { return QString(); });
    sink.shown.clear();
    EXPECT_FALSE(SaveExcel(grid));
    EXPECT_TRUE(sink.shown.empty());

    // A folder that is not there: the operator hears of the failure, not "导出完成！".
    for (const char* name : {"missing/out", "missing/out.xls"}) {
        setSaveFileQuestion([&](QWidget*) { return folder.filePath(QString::fromLatin1(name)); });
        sink.shown.clear();
        EXPECT_FALSE(SaveExcel(grid)) << name;
        // Exactly one message, so the failure is neither silent nor followed by a second report.
        ASSERT_EQ(sink.shown.size(), 1u) << name;
        EXPECT_NE(sink.shown[0].text, QStringLiteral("导出完成！")) << name;
    }
}

// An .xls export follows the .xlsx export's rules: both read back the same, and another
// program sees dates as dates in a date format, numbers in the column's format, check boxes
// as booleans, codes with leading zeros and texts outside GBK as text, and a bold title row.
TEST_F(GoodsList, XlsExportReadsLikeTheXlsxExport)
{
    DataSet d;
    d.addFieldDef(QStringLiteral("code"), FieldType::String, 10);
    d.addFieldDef(QStringLiteral("name"), FieldType::String, 20);
    d.addFieldDef(QStringLiteral("je"), FieldType::Currency);
    d.addFieldDef(QStringLiteral("rq"), FieldType::String, 10);
    d.addFieldDef(QStringLiteral("dt"), FieldType::DateTime);
    d.addFieldDef(QStringLiteral("ok"), FieldType::Boolean);
    d.createDataSet();
    const Value rows[][6] = {
        {QStringLiteral("00123"), QStringLiteral("联想鼠标"), Currency::fromDouble(12.5), QStringLiteral("2026-12-01"),
         QDateTime(QDate(2026, 12, 2), QTime(18, 15)), true},
        {QStringLiteral("A2"), QStringLiteral("𠀀号"), Currency::fromDouble(-0.1), QString(), Value(), false},
    };
    const char* fields[] = {"code", "name", "je", "rq", "dt", "ok"};
    for (const auto& row : rows) {
        d.append();
        // Null values are not set, so those fields stay null and the export has to leave their
        // cells empty.
        for (int c = 0; c < 6; ++c)
            if (!row[c].isNull()) d.setValue(QString::fromLatin1(fields[c]), row[c]);
        d.post();
    }
    auto* g = new DataGrid(&form);
    g->setDataSet(
        &d,
        {{QStringLiteral("code"), QStringLiteral("编号"), 70},
         {QStringLiteral("name"), QStringLiteral("名称"), 140},
         {QStringLiteral("je"), QStringLiteral("金额"), 80, true, QStringLiteral("0.00")},
         {QStringLiteral("rq"), QStringLiteral("日期"), 80},
         {QStringLiteral("dt"), QStringLiteral("录入时间"), 120},
         {.fieldName = QStringLiteral("ok"), .title = QStringLiteral("审核"), .width = 40, .checkBox = true}});
    const QString xls = folder.filePath(QStringLiteral("kinds.xls"));
    const QString xlsx = folder.filePath(QStringLiteral("kinds.xlsx"));
    QString error;
    // The same grid is written twice, and only the ending of the path selects the format.
    ASSERT_TRUE(writeGridWorkbook(*g, xls, &error)) << error.toStdString();
    ASSERT_TRUE(writeGridWorkbook(*g, xlsx, &error)) << error.toStdString();
    const workbook::Sheet fromXls = workbook::readFirstSheet(xls);
    ASSERT_TRUE(fromXls.ok()) << fromXls.error.toStdString();
    // Compares whole sheets, so a difference in a single cell between the two formats is enough to
    // fail.
    EXPECT_EQ(fromXls.rows, workbook::readFirstSheet(xlsx).rows);
    const auto row = [&fromXls](std::size_t r) {
        return QStringList(fromXls.rows[r].begin(), fromXls.rows[r].end()).join('|');
    };
    ASSERT_EQ(fromXls.rows.size(), 3u);
    EXPECT_EQ(row(0), QStringLiteral("编号|名称|金额|日期|录入时间|审核"));
    // The leading zeros are still there, the amount has lost its trailing zero, and the check box
    // reads TRUE instead of a number.
    EXPECT_EQ(row(1), QStringLiteral("00123|联想鼠标|12.5|2026-12-01|2026-12-02 18:15:00|TRUE"));
    EXPECT_EQ(row(2), QStringLiteral("A2|𠀀号|-0.1|||FALSE"));

    // The reader above belongs to the program and could share a mistake with the writer; this one
    // is independent and also reports each cell's kind, format and boldness.
    const workbook::testing::XlrdBook x = workbook::testing::readWithXlrd(xls);
    ASSERT_TRUE(x.error.isEmpty()) << x.error.toStdString();
    EXPECT_TRUE(x.warnings.isEmpty()) << x.warnings.toStdString();
    // Rows and columns count from 0 here, so row 0 holds the titles.
    struct Expect {
        int row, column;
        const char* kind;
        QString value;
        const char* format;
    };
    const Expect cells[] = {
        {0, 0, "text", QStringLiteral("编号"), "General"},
        {1, 0, "text", QStringLiteral("00123"), "General"},
        {2, 1, "text", QStringLiteral("𠀀号"), "General"},
        {1, 2, "number", QStringLiteral("12.5"), "0.00"},
        {1, 3, "date", QStringLiteral("2026-12-01 00:00:00"), "yyyy-mm-dd"},
        {1, 4, "date", QStringLiteral("2026-12-02 18:15:00"), "yyyy-mm-dd hh:mm:ss"},
        {1, 5, "boolean", QStringLiteral("1"), "General"},
        {2, 5, "boolean", QStringLiteral("0"), "General"},
    };
    for (const Expect& e : cells) {
        // differs gives an empty text when the cell agrees. The last value is the expected
        // boldness, true only for the title row.
        const QString differs = x.differs(
            {e.row, e.column, QLatin1String(e.kind), e.value, QLatin1String(e.format), e.row == 0});
        EXPECT_TRUE(differs.isEmpty()) << differs.toStdString();
    }
}

// An .xls holds 65536 rows: a longer grid is refused with the reason, and nothing is written.
TEST_F(GoodsList, AGridLongerThanAnXlsHoldsIsRefused)
{
    DataSet d;
    d.addFieldDef(QStringLiteral("n"), FieldType::Integer);
    d.createDataSet();
    // As many records as the sheet has rows; together with the title row that is one too many.
    for (int i = 0; i < workbook::XlsBook::kMaxRows; ++i) {
        d.append();
        d.setValue(QStringLiteral("n"), qint64(i));
        d.post();
    }
    auto* g = new DataGrid(&form);
    g->setDataSet(&d, {{QStringLiteral("n"), QStringLiteral("序号"), 60}});
    const QString path = folder.filePath(QStringLiteral("long.xls"));
    QString error;
    EXPECT_FALSE(writeGridWorkbook(*g, path, &error));
    // The reason must name .xlsx, so the operator learns which format takes the list.
    EXPECT_TRUE(error.contains(QStringLiteral(".xlsx"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // One row fewer fits with its title row.
    d.last();
    // 65535 records and the title fill the 65536 rows exactly.
    d.deleteRecord();
    ASSERT_TRUE(writeGridWorkbook(*g, path, &error)) << error.toStdString();
    const workbook::Sheet sheet = workbook::readFirstSheet(path);
    ASSERT_EQ(sheet.rows.size(), std::size_t(workbook::XlsBook::kMaxRows));
    // The records held 0 to 65535 and the last was deleted, so the bottom row shows 65534, which
    // is kMaxRows - 2.
    EXPECT_EQ(sheet.cell(workbook::XlsBook::kMaxRows, 1), QString::number(workbook::XlsBook::kMaxRows - 2));
}

// Dates and date-times, as the server's texts or as date-time values, are written as numbers
// with a date format, so that a spreadsheet sorts and sums them; a column where only some
// cells look like dates keeps its texts.
TEST_F(GoodsList, ExportWritesDatesAsDates)
{
    DataSet d;
    d.addFieldDef(QStringLiteral("rq"), FieldType::String, 10);
    d.addFieldDef(QStringLiteral("sj"), FieldType::String, 19);
    d.addFieldDef(QStringLiteral("dt"), FieldType::DateTime);
    d.addFieldDef(QStringLiteral("bz"), FieldType::String, 20);
    d.createDataSet();
    // 备注 holds one text that looks like a date and one that does not, so the column stays text. 时间
    // has one empty cell, which must not keep it from counting as a date column.
    const Value rows[][4] = {
        {QStringLiteral("2026-12-01"), QStringLiteral("2026-12-01 09:30:05"),
         QDateTime(QDate(2026, 12, 2), QTime(0, 0)), QStringLiteral("2026-12-01")},
        {QStringLiteral("2026-11-30"), QString(), QDateTime(QDate(2026, 12, 2), QTime(18, 15)), QStringLiteral("换货")},
    };
    for (const auto& row : rows) {
        d.append();
        const char* fields[] = {"rq", "sj", "dt", "bz"};
        for (int c = 0; c < 4; ++c) d.setValue(QString::fromLatin1(fields[c]), row[c]);
        d.post();
    }
    auto* g = new DataGrid(&form);
    g->setDataSet(&d,
                  {{QStringLiteral("rq"), QStringLiteral("日期"), 80},
                   {QStringLiteral("sj"), QStringLiteral("时间"), 120},
                   {QStringLiteral("dt"), QStringLiteral("录入时间"), 120},
                   {QStringLiteral("bz"), QStringLiteral("备注"), 80}});
    const QString path = folder.filePath(QStringLiteral("dates.xlsx"));
    QString error;
    ASSERT_TRUE(writeGridWorkbook(*g, path, &error)) << error.toStdString();

    const workbook::Sheet sheet = workbook::readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rows.size(), 3u);
    // (the reader leaves a midnight out of a date-time's text)
    const auto row = [&sheet](std::size_t r) {
        return QStringList(sheet.rows[r].begin(), sheet.rows[r].end()).join('|');
    };
    EXPECT_EQ(row(1), QStringLiteral("2026-12-01|2026-12-01 09:30:05|2026-12-02|2026-12-01"));
    EXPECT_EQ(row(2), QStringLiteral("2026-11-30||2026-12-02 18:15:00|换货"));

    // Stored as day numbers (days since 1899-12-30, the time a fraction) in a date style.
    const QByteArray xml = readZipEntry(path, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(xml.isEmpty());
    // 2026-12-01 is day 46357 in this count, the whole number expected in A2.
    const double day = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 1)));
    struct Expect {
        const char* ref;
        double value;
    };
    // The time is the part of the day that has passed: 09:30:05 is 34205 of 86400 seconds, about
    // 0.396, and 18:15 is 1095 of 1440 minutes, about 0.760.
    const Expect numbers[] = {{"A2", day},
                              {"A3", day - 1},
                              {"B2", day + (9 * 3600 + 30 * 60 + 5) / 86400.0},
                              {"C2", day + 1},
                              {"C3", day + 1 + (18 * 60 + 15) / 1440.0}};
    for (const Expect& e : numbers) {
        SCOPED_TRACE(e.ref);
        const XmlCell cell = xmlCell(xml, QString::fromLatin1(e.ref));
        // A type attribute would mark something other than a plain number, and the style attribute
        // carries the date format; both are needed for a date that can be calculated with.
        EXPECT_FALSE(cell.attributes.contains(QStringLiteral("t=\""))) << cell.attributes.toStdString();
        EXPECT_TRUE(cell.attributes.contains(QStringLiteral("s=\""))) << cell.attributes.toStdString();
        EXPECT_NEAR(cell.value.toDouble(), e.value, 1e-6);
    }
    // Date and date-time cells use different styles. C2 is a midnight and still shares the style
    // of B2, so the format follows the column and not the single value.
    EXPECT_NE(xmlCell(xml, QStringLiteral("A2")).attributes, xmlCell(xml, QStringLiteral("B2")).attributes);
    EXPECT_EQ(xmlCell(xml, QStringLiteral("B2")).attributes, xmlCell(xml, QStringLiteral("C2")).attributes);
    // D2 looks like a date but shares its column with 换货, so both cells are stored as text.
    for (const char* text : {"D2", "D3"})
        EXPECT_TRUE(xmlCell(xml, QString::fromLatin1(text)).attributes.contains(QStringLiteral("t=\""))) << text;
    const QByteArray styles = readZipEntry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"yyyy-mm-dd\""));
    EXPECT_TRUE(styles.contains("formatCode=\"yyyy-mm-dd hh:mm:ss\""));
}

TEST_F(GoodsList, AnEmptyGridNeitherPrintsNorExports)
{
    ds.emptyDataSet();
    bool asked = false, previewed = false;
    // The answer is a usable file name, so if the question were asked after all, a file would be
    // written and the checks below would see it.
    setSaveFileQuestion([&](QWidget*) {
        asked = true;
        return folder.filePath(QStringLiteral("x"));
    });
    setGridPreview([&](report::Report&, QWidget*) { previewed = true; });
    EXPECT_FALSE(SaveExcel(grid));
    EXPECT_FALSE(PrintGrid(grid, QStringLiteral("商品列表")));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(previewed);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.xlsx"))));
    // A grid without a data set is treated like an empty one: both calls return false.
    DataGrid unbound;
    EXPECT_FALSE(PrintGrid(&unbound, QString()));
    EXPECT_FALSE(SaveExcel(&unbound));
}

TEST_F(GoodsList, PrintShowsTheShownColumnsTitleSumsAndPageFooter)
{
    grid->setColumnVisible(4, false);
    grid->setTag(0);
    SetDBGrid(&form);
    grid->clickTitle(0);   // the print follows the grid's order
    bool previewed = false;
    // Stands in for the preview window. A failed ASSERT leaves only this function, so the flag is
    // set first and the test goes on to its own checks.
    setGridPreview([&](report::Report& r, QWidget*) {
        previewed = true;
        const report::RenderedDocument doc = r.layout();
        ASSERT_EQ(doc.pages.size(), 1);
        const QStringList texts = doc.pages[0].texts();
        EXPECT_EQ(texts.first(), QStringLiteral("商品列表"));
        EXPECT_TRUE(texts.contains(QStringLiteral("金额")));
        EXPECT_FALSE(texts.contains(QStringLiteral("备注")));
        EXPECT_LT(texts.indexOf(QStringLiteral("00001")), texts.indexOf(QStringLiteral("00003")));
        EXPECT_TRUE(texts.contains(QStringLiteral("1589.60")));
        // The amount was entered as 1299 and is printed in the column's format, with two decimals.
        EXPECT_TRUE(texts.contains(QStringLiteral("1299.00")));
    });
    EXPECT_TRUE(PrintGrid(grid, QStringLiteral("商品列表")));
    EXPECT_TRUE(previewed);

    // Many rows: the footer counts the pages and names the time of printing.
    for (int i = 0; i < 150; ++i) add("09999", "填充", 1, 1, "");
    const report::RenderedDocument doc =
        gridReport(*grid, QStringLiteral("商品列表"), QDateTime(QDate(2024, 3, 13), QTime(10, 20, 30))).layout();
    ASSERT_GT(doc.pages.size(), 1);
    const int pages = int(doc.pages.size());
    // The last page must name the total as its own number, which requires the page count to be
    // known before the footers are set.
    EXPECT_TRUE(doc.pages.last().texts().contains(
        QStringLiteral("第%1页/共%1页     打印时间：2024-03-13 10:20:30 ").arg(pages)))
        << doc.pages.last().texts().join('|').toStdString();
    EXPECT_TRUE(doc.pages.first().texts().contains(
        QStringLiteral("第1页/共%1页     打印时间：2024-03-13 10:20:30 ").arg(pages)));
}

TEST_F(GoodsList, ColumnChooserNeedsTheRightAndAppliesOnlyOnSave)
{
    pub().U_Name = QStringLiteral("收银员");
    // The string is read by position: eight ones, then the 0 that refuses.
    pub().Qx[6] = QStringLiteral("111111110111");   // position 9 refused
    int refused = 0;
    setPopedomDialog([&] { ++refused; });
    // Without the right the refusal dialog is called and the chooser does not open; a modal
    // chooser would hang here, since no answer has been arranged.
    EXPECT_FALSE(SeTtitle(grid));
    EXPECT_EQ(refused, 1);

    pub().Qx[6] = QStringLiteral("111111111111");
    // The chooser is modal and blocks SeTtitle, so the answer must be arranged before the call.
    // The timer fires inside the dialog's own event loop, unticks 商品名称 and then presses one of the
    // two buttons.
    auto answer = [](bool save) {
        QTimer::singleShot(0, [save] {
            auto* dialog = qobject_cast<TF_SeTtitle*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("F_SeTtitle"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置显示列"));
            ASSERT_EQ(dialog->CheckListBox1->count(), 5);
            EXPECT_EQ(dialog->CheckListBox1->item(1)->text(), QStringLiteral("商品名称"));
            dialog->CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
            (save ? dialog->saveButton : dialog->exitButton)->click();
        });
    };
    // The same change is made in both rounds; only the button differs. After the exit button the
    // column must still be visible.
    answer(false);
    EXPECT_FALSE(SeTtitle(grid));
    EXPECT_TRUE(grid->isColumnVisible(1));
    answer(true);
    EXPECT_TRUE(SeTtitle(grid));
    EXPECT_FALSE(grid->isColumnVisible(1));
    EXPECT_EQ(refused, 1);
    // The session data outlives the test and TearDown does not touch it, so it is cleared here.
    pub().Qx[6].clear();
    pub().U_Name.clear();
}

// Long cells stay inside their column and row: a code in a narrow column, a number too wide
// for its column, a memo of two lines and a check-box column.
TEST_F(GoodsList, PrintKeepsLongCellsInsideTheirColumnAndRow)
{
    DataSet items;
    items.addFieldDef(QStringLiteral("P_Code"), FieldType::String, 20);
    items.addFieldDef(QStringLiteral("P_Name"), FieldType::String, 40);
    items.addFieldDef(QStringLiteral("je"), FieldType::Currency);
    items.addFieldDef(QStringLiteral("bz"), FieldType::Memo);
    items.addFieldDef(QStringLiteral("ty"), FieldType::Integer);
    items.createDataSet();
    const auto row = [&](const char* code, const char* name, double je, const char* bz, int ty) {
        items.append();
        items.setValue(QStringLiteral("P_Code"), QString::fromUtf8(code));
        items.setValue(QStringLiteral("P_Name"), QString::fromUtf8(name));
        items.setValue(QStringLiteral("je"), Currency::fromDouble(je));
        items.setValue(QStringLiteral("bz"), QString::fromUtf8(bz));
        items.setValue(QStringLiteral("ty"), ty);
        items.post();
    };
    // Each record brings its own difficulty: a long name that wraps, a memo of two lines, and an
    // amount far too wide for a column of 40.
    row("6901234567890", "金士顿内存条 DDR4 16G 台式机", 123456.5, "一行", 1);
    row("6909876543210", "主板", 12.5, "第一行\n第二行", 0);
    row("6900000000001", "机箱", 999999999999.99, "", 1);
    grid->setDataSet(&items,
                     {{QStringLiteral("P_Code"), QStringLiteral("条码"), 60},
                      {QStringLiteral("P_Name"), QStringLiteral("商品名称"), 400},
                      {QStringLiteral("je"), QStringLiteral("金额"), 40, true, QStringLiteral("#,##0.00")},
                      {QStringLiteral("bz"), QStringLiteral("备注"), 60},
                      {QStringLiteral("ty"), QStringLiteral("停用"), 30, true, {}, FooterKind::None, {}, true}});

    const report::RenderedDocument doc = gridReport(*grid, QStringLiteral("商品列表")).layout();
    ASSERT_EQ(doc.pages.size(), 1);
    const report::RenderedPage& page = doc.pages.first();

    // One pixel is enough, as nothing is drawn: the image only lends its resolution to the font
    // metrics. At 1200 dpi rounding to whole pixels hardly matters; 1200 / 0.0254 gives 47244 dots
    // per metre.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(47244);   // 1200 dpi
    device.setDotsPerMeterY(47244);
    const double pxPerMm = 1200 / 25.4;
    const QStringList fields{QStringLiteral("P_Code"), QStringLiteral("P_Name"), QStringLiteral("je"),
                             QStringLiteral("bz"), QStringLiteral("ty")};
    // One box for each record, set by the first cell met and then compared with that record's
    // cells in the other columns.
    QList<QRectF> rowBoxes(3);
    for (const QString& field : fields) {
        QList<report::PageItem> heads = page.itemsOf(QStringLiteral("Title_") + field);
        // The same name also covers items that are not text, so only the text is kept for
        // measuring.
        heads.removeIf([](const report::PageItem& it) { return it.kind != report::PageItem::Kind::Text; });
        ASSERT_EQ(heads.size(), 1) << field.toStdString();
        const QRectF column = heads.first().rect;
        const QList<report::PageItem> cells = page.itemsOf(QStringLiteral("Cell_") + field);
        int texts = 0;
        for (const report::PageItem& cell : cells) {
            if (cell.kind != report::PageItem::Kind::Text) continue;
            ++texts;
            SCOPED_TRACE(field.toStdString() + " row " + std::to_string(cell.dataRow) + ": " + cell.text.toStdString());
            ASSERT_GE(cell.dataRow, 0);
            EXPECT_TRUE(cell.clip);
            EXPECT_NEAR(cell.rect.left(), column.left(), 1e-6);
            EXPECT_NEAR(cell.rect.right(), column.right(), 1e-6);
            QRectF& box = rowBoxes[cell.dataRow];
            // A null box means that this is the record's first cell, which becomes the measure for
            // the rest.
            if (box.isNull()) box = cell.rect;
            EXPECT_NEAR(cell.rect.top(), box.top(), 1e-6);   // every cell of a row spans the row
            EXPECT_NEAR(cell.rect.bottom(), box.bottom(), 1e-6);
            // What is painted needs no more room than the cell gives it.
            const QFontMetricsF fm(report::toQFont(cell.font), &device);
            // The text has the cell's width less the padding on both sides, converted from
            // millimetres to the pixels of the measuring device.
            const double room = (cell.rect.width() - 2 * report::TextPadding) * pxPerMm;
            const int flags = Qt::AlignLeft | Qt::AlignTop | (cell.wordWrap ? Qt::TextWordWrap : 0);
            // The height offered is practically unlimited, so the result is what the text really
            // needs and can be held against the cell.
            const QRectF need = fm.boundingRect(QRectF(0, 0, room, 1e7), flags, cell.text);
            EXPECT_LE(need.height() / pxPerMm, cell.rect.height() + 1e-6);
            EXPECT_LE(need.width(), room + 1e-3);
        }
        // One text for each record, even where it is empty, so a cell that was dropped does not
        // pass unmeasured.
        EXPECT_EQ(texts, 3) << field.toStdString();
    }
    for (int r = 1; r < 3; ++r) EXPECT_GE(rowBoxes[r].top(), rowBoxes[r - 1].bottom() - 1e-6);
    // The third record has an empty memo and is at least a millimetre lower than the second, whose
    // memo takes two lines.
    EXPECT_GT(rowBoxes[1].height(), rowBoxes[2].height() + 1);   // the memo of two lines

    // Gives an empty item when nothing matches, so the checks on text and size below fail instead
    // of using a wrong cell.
    const auto cellText = [&](const QString& field, int dataRow) -> report::PageItem {
        for (const report::PageItem& it : page.itemsOf(QStringLiteral("Cell_") + field))
            if (it.kind == report::PageItem::Kind::Text && it.dataRow == dataRow) return it;
        return {};
    };
    // A code has nowhere to break: it is set smaller, whole.
    const report::PageItem code = cellText(QStringLiteral("P_Code"), 0);
    EXPECT_EQ(code.text, QStringLiteral("6901234567890"));
    // The type may shrink from 10 to no less than 6.
    EXPECT_LT(code.font.size, 10);
    EXPECT_GE(code.font.size, 6);
    EXPECT_DOUBLE_EQ(cellText(QStringLiteral("P_Name"), 0).font.size, 10);   // names wrap instead
    EXPECT_EQ(cellText(QStringLiteral("ty"), 0).text, QStringLiteral("✓"));
    EXPECT_EQ(cellText(QStringLiteral("ty"), 1).text, QString());
    EXPECT_EQ(cellText(QStringLiteral("ty"), 2).text, QStringLiteral("✓"));
    // A number that fits is left alone; a wider one is set smaller; one too wide even at the
    // smallest type is cut short with "…".
    const report::PageItem small = cellText(QStringLiteral("je"), 1);
    EXPECT_EQ(small.text, QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(small.font.size, 10);
    const report::PageItem middle = cellText(QStringLiteral("je"), 0);
    EXPECT_EQ(middle.text, QStringLiteral("123,456.50"));
    EXPECT_LT(middle.font.size, 10);
    EXPECT_GE(middle.font.size, 6);
    const report::PageItem huge = cellText(QStringLiteral("je"), 2);
    EXPECT_TRUE(huge.text.endsWith(QStringLiteral("…"))) << huge.text.toStdString();
    EXPECT_DOUBLE_EQ(huge.font.size, 6);
}

namespace {

// A column of a wide list and the text or number its rows hold.
struct WideColumn {
    // The value is kept as text for all types and converted when the rows are filled.
    const char* field;
    const char* title;
    int width;
    FieldType type;
    const char* value;
    FooterKind footer = FooterKind::None;
    const char* footerText = "";
};

// Where a text item's ink lies on its page, as painting sets it in its box (millimetres).
QRectF inkOf(const report::PageItem& item)
{
    // Built once and shared by the calls, since the function runs for each text on the page.
    static const QImage device = [] {
        QImage d(1, 1, QImage::Format_ARGB32);
        d.setDotsPerMeterX(47244);   // 1200 dpi
        d.setDotsPerMeterY(47244);
        return d;
    }();
    const double pxPerMm = 1200 / 25.4;
    const QFontMetricsF fm(report::toQFont(item.font), &device);
    // Only the sides are padded; top and bottom use the full height of the box.
    const QRectF box = item.rect.adjusted(report::TextPadding, 0, -report::TextPadding, 0);
    // Whatever is neither left nor right is centred, and the vertical choice below works the same
    // way.
    const int h = item.align == report::HAlign::Left ? Qt::AlignLeft
        : item.align == report::HAlign::Right        ? Qt::AlignRight
                                                     : Qt::AlignHCenter;
    const int v = item.valign == report::VAlign::Top ? Qt::AlignTop
        : item.valign == report::VAlign::Bottom      ? Qt::AlignBottom
                                                     : Qt::AlignVCenter;
    const QRectF px(box.x() * pxPerMm, box.y() * pxPerMm, box.width() * pxPerMm, box.height() * pxPerMm);
    // Measuring inside the placed box gives the position of the text as well as its size, so the
    // caller can see on which side it would leave the box. The result is turned back into
    // millimetres.
    const QRectF ink = fm.boundingRect(px, h | v | (item.wordWrap ? Qt::TextWordWrap : 0), item.text);
    return {ink.x() / pxPerMm, ink.y() / pxPerMm, ink.width() / pxPerMm, ink.height() / pxPerMm};
}

}   // namespace

// The widest lists a shop prints, the goods list and the daily sales report: every title, cell
// and sum is set inside its own column, the columns stay inside the page's frame, and a bar
// code too long for its column is printed whole or marked as cut.
TEST_F(GoodsList, WideGridsPrintEveryTitleAndCellInsideItsColumn)
{
    using F = FieldType;
    // The widths add up to 2010, far more than a page holds at screen size, so the columns have to
    // be narrowed and titles and cells must cope with less room.
    const QList<WideColumn> goods = {
        {"P_ID", "商品编码", 90, F::String, "00012345", FooterKind::Text, "记录数："},
        {"P_Name", "商品名称", 180, F::String, "金士顿内存条 DDR4 16G 台式机", FooterKind::Count},
        {"P_NameShort", "名称简码", 80, F::String, "JSDNCT"},
        {"P_Unit", "单位", 50, F::String, "条"},
        {"cx", "商品类型", 80, F::String, "电脑配件"},
        {"P_Pz", "基本配置", 120, F::String, "DDR4 3200MHz 16G"},
        {"P_Brand", "规格型号", 100, F::String, "KVR32N22S8/16"},
        {"P_Tm", "条码", 110, F::String, "6901234567890"},
        {"P_StopUse", "是否禁用", 60, F::Boolean, "1"},
        {"jj1", "计划进价1", 80, F::Currency, "1299.00"},
        {"jj2", "计划进价2", 80, F::Currency, "1288.00"},
        {"jj3", "计划进价3", 80, F::Currency, "1277.00"},
        {"pf1", "批发价格1", 80, F::Currency, "1399.00"},
        {"pf2", "批发价格2", 80, F::Currency, "1388.00"},
        {"pf3", "批发价格3", 80, F::Currency, "1377.00"},
        {"ls", "零售价格", 80, F::Currency, "1499.00"},
        {"zd", "最低售价", 80, F::Currency, "1450.00"},
        {"hy", "会员售价", 80, F::Currency, "1470.00"},
        {"Lately_PurchasePrice", "最近进价", 80, F::Currency, "1290.00"},
        {"P_Address", "生产厂商", 100, F::String, "金士顿科技（上海）有限公司"},
        {"P_StockUp", "库存上限", 60, F::Integer, "500"},
        {"P_StockDown", "库存下限", 60, F::Integer, "10"},
        {"P_BZ", "备注", 120, F::Memo, "整箱进货\n每箱五十条"},
    };
    // Two columns here and sixteen amounts from the loop below, which uses each title as the field
    // name too.
    QList<WideColumn> daily = {{"rq", "日期", 90, F::String, "2024-03-13", FooterKind::Count, "记录数："},
                               {"xssl", "销售数量", 70, F::Float, "1234.5", FooterKind::Sum}};
    for (const char* title :
         {"销售金额", "销售成本", "销售利润", "应收金额", "实收金额", "优惠金额", "欠款金额", "预付款支付", "现金支付",
          "储值卡支付", "银行卡支付", "代金券支付", "积分支付", "微信支付", "支付宝支付", "扫码支付"})
        daily.append({title, title, 80, F::Currency, "123456.78", FooterKind::Sum});
    const struct {
        const char* name;
        QList<WideColumn> columns;
    } lists[] = {{"商品信息", goods}, {"销售日报", daily}};

    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        DataSet rows;
        QList<GridColumn> columns;
        for (const WideColumn& c : list.columns) {
            // Only text fields get a length; 60 is more than the longest value in the tables.
            rows.addFieldDef(QString::fromUtf8(c.field), c.type, c.type == F::String ? 60 : 0);
            GridColumn g{QString::fromUtf8(c.field), QString::fromUtf8(c.title), c.width};
            g.displayFormat = c.type == F::Currency ? QStringLiteral("0.00") : QString();
            g.footer = c.footer;
            g.footerText = QString::fromUtf8(c.footerText);
            g.checkBox = c.type == F::Boolean;
            columns << g;
        }
        rows.createDataSet();
        for (int r = 0; r < 3; ++r) {
            rows.append();
            for (const WideColumn& c : list.columns) {
                const QString text = QString::fromUtf8(c.value);
                const QString field = QString::fromUtf8(c.field);
                switch (c.type) {
                case F::Currency:
                    // parse gives no value for a text that is not an amount, so a currency entry
                    // in the tables above has to be a valid number.
                    rows.setValue(field, *Currency::parse(text));
                    break;
                case F::Float:
                    rows.setValue(field, text.toDouble());
                    break;
                case F::Integer:
                    rows.setValue(field, text.toInt());
                    break;
                case F::Boolean:
                    rows.setValue(field, text == QLatin1String("1"));
                    break;
                default:
                    rows.setValue(field, text);
                    break;
                }
            }
            rows.post();
        }
        grid->setDataSet(&rows, columns);

        const report::RenderedDocument doc = gridReport(*grid, QString::fromUtf8(list.name)).layout();
        // Three records fit on one page, so all titles, cells and sums can be judged together.
        ASSERT_EQ(doc.pages.size(), 1);
        EXPECT_TRUE(doc.page.landscape);
        const report::RenderedPage& page = doc.pages.first();
        // The printable area in millimetres: the page less its margins on all four sides.
        const QRectF frame(doc.page.margins.left(), doc.page.margins.top(),
                           doc.page.pageWidth() - doc.page.margins.left() - doc.page.margins.right(),
                           doc.page.pageHeight() - doc.page.margins.top() - doc.page.margins.bottom());
        QList<report::PageItem> titles;
        for (const report::PageItem& it : page.items) {
            // Lines and empty texts have no ink to measure.
            if (it.kind != report::PageItem::Kind::Text || it.text.isEmpty()) continue;
            SCOPED_TRACE(it.object.toStdString() + ": " + it.text.toStdString());
            const QRectF ink = inkOf(it);
            // The box must lie within the frame and, below, the ink within the box; together they
            // keep each text on the printable area. The small allowances absorb rounding.
            EXPECT_TRUE(frame.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(it.rect));
            // Every text paints within its box: a column's never reaches into the next.
            EXPECT_GE(ink.left(), it.rect.left() - 1e-3);
            EXPECT_LE(ink.right(), it.rect.right() + 1e-3);
            EXPECT_GE(ink.top(), it.rect.top() - 1e-3);
            EXPECT_LE(ink.bottom(), it.rect.bottom() + 1e-3);
            if (it.object.startsWith(QLatin1String("Title_"))) titles << it;
        }
        ASSERT_EQ(titles.size(), list.columns.size());
        // The page lists its items in no promised order, so the titles are sorted from left to
        // right before they are matched with the columns.
        std::sort(titles.begin(), titles.end(),
                  [](const report::PageItem& l, const report::PageItem& r) { return l.rect.left() < r.rect.left(); });
        for (qsizetype i = 0; i < titles.size(); ++i) {
            SCOPED_TRACE(titles[i].text.toStdString());
            // Matching by place proves that the columns kept their order as well as their wording.
            EXPECT_EQ(titles[i].text, QString::fromUtf8(list.columns[i].title));   // wrapped, never cut
            if (i > 0) {
                // A column may touch its neighbour but not overlap it.
                EXPECT_LE(titles[i - 1].rect.right(), titles[i].rect.left() + 1e-6);
            }
            EXPECT_NEAR(titles[i].rect.top(), titles[0].rect.top(), 1e-6);         // one title row, as tall as its
            EXPECT_NEAR(titles[i].rect.bottom(), titles[0].rect.bottom(), 1e-6);   // tallest title
        }
        // The first title starts at the frame's left edge and the last ends at its right edge, so
        // the columns fill the width exactly.
        EXPECT_NEAR(titles.first().rect.left(), frame.left(), 1e-6);
        EXPECT_NEAR(titles.last().rect.right(), frame.right(), 1e-6);

        // A count reads as the grid's footer shows it, its text before the number.
        for (const WideColumn& c : list.columns) {
            if (c.footer != FooterKind::Count) continue;
            const QList<report::PageItem> count = page.itemsOf(QStringLiteral("Footer_") + QString::fromUtf8(c.field));
            ASSERT_FALSE(count.isEmpty());
            // Three records give "记录数：3" where a footer text is set, and a bare "3" under 商品名称,
            // which has none.
            EXPECT_EQ(count.first().text, QString::fromUtf8(c.footerText) + QStringLiteral("3"));
        }
        // The bar code whole (and, like every text above, inside its box) or marked as cut.
        for (const report::PageItem& code : page.itemsOf(QStringLiteral("Cell_P_Tm"))) {
            if (code.kind != report::PageItem::Kind::Text) continue;
            const QString whole = QStringLiteral("6901234567890");
            // The cut code less its "…" must be the beginning of the whole one, so digits may be
            // missing at the end but not changed or lost in front.
            EXPECT_TRUE(code.text == whole
                        || (code.text.endsWith(QStringLiteral("…")) && whole.startsWith(code.text.chopped(1))))
                << code.text.toStdString();
        }
    }
}

// The preview's Excel export of a printed list: the footer's total and sums under their
// columns, as printed, not pushed together at the sheet's left.
TEST_F(GoodsList, PreviewExportPutsTheTotalsUnderTheirColumns)
{
    const QString path = folder.filePath(QStringLiteral("goods.xlsx"));
    // Exports from a preview object without showing it, so the file comes from the same report
    // that PrintGrid hands to the window.
    setGridPreview([&](report::Report& r, QWidget*) {
        report::ReportPreview preview(r);
        QString error;
        EXPECT_TRUE(preview.exportExcel(path, &error)) << error.toStdString();
    });
    ASSERT_TRUE(PrintGrid(grid, QStringLiteral("商品列表")));
    const workbook::Sheet sheet = workbook::readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    int titles = 0;
    // The title row is looked for, since the report's heading stands above it. The search stops at
    // the first match, and 0 means that it was not found.
    for (int r = 1; r <= int(sheet.rows.size()) && titles == 0; ++r)
        if (sheet.cell(r, 1) == QStringLiteral("商品编号")) titles = r;
    ASSERT_GT(titles, 0);
    EXPECT_EQ(sheet.cell(titles, 3), QStringLiteral("金额"));
    EXPECT_EQ(sheet.cell(titles, 4), QStringLiteral("数量"));
    // With titles in row 3, the records are in rows 4 to 6, row 7 is blank and the sums stand in
    // row 8.
    const int sums = titles + 3 + 2;   // three rows, a blank row
    // The first column has no footer, so 合计 must stay in the second. If the totals were pushed to
    // the left, it would appear here.
    EXPECT_EQ(sheet.cell(sums, 1), QString());
    EXPECT_EQ(sheet.cell(sums, 2), QStringLiteral("合计"));
    // Read back as a number, so the printed 1589.60 loses its last zero.
    EXPECT_EQ(sheet.cell(sums, 3), QStringLiteral("1589.6"));
    EXPECT_EQ(sheet.cell(sums, 4), QStringLiteral("6"));
}
