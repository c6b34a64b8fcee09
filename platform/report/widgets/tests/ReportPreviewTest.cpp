/*
 * Checks the print preview against reports laid out from in-memory data sets. The fixture fills a
 * data set, binds it to a one-band report and leaves the preview to each test, since template,
 * variables and data must be in place before the preview lays the report out. Tests then work it
 * by buttons, boxes and calls and look at the page shown, the laid-out document, or the PDF, saved
 * document or workbook it wrote. The two workbook tests build their own reports, because the order
 * of bands and cells matters there.
 */
#include "platform/dataset/DataSet.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/workbook/Workbook.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

namespace {

using namespace qm::report;

// Row `row` of the sheet (1-based like the spreadsheet), empty past its end.
QStringList rowOf(const qm::workbook::Sheet& sheet, int row)
{
    // Checked before the index is formed: row 0 would otherwise wrap round to a huge unsigned
    // value. A caller may thus ask for a row the sheet does not have and compare it with an empty
    // list.
    if (row < 1 || row > int(sheet.rows.size())) return {};
    const auto& cells = sheet.rows[std::size_t(row - 1)];
    return QStringList(cells.begin(), cells.end());
}

class ReportPreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static because QApplication refers to argc and argv for its whole life, beyond the end
        // of this function.
        static int argc = 1;
        static char name[] = "test_report_preview";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // Forty lines of ten millimetres on an A6 sheet: several pages, one goods name on the last.
    void SetUp() override
    {
        // Fields are defined first, then createDataSet opens the set for rows. Each row is an
        // append, its values and a post.
        lines.addFieldDef(QStringLiteral("P_Name"), qm::FieldType::String, 100);
        lines.createDataSet();
        for (int i = 1; i <= 40; ++i) {
            lines.append();
            // Row 38 carries a name no other row contains. At 12 rows a page, the fourth page
            // starts with row 37, so this one lies on the last page.
            lines.setValue(QStringLiteral("P_Name"),
                           i == 38 ? QStringLiteral("罗技无线鼠标") : QStringLiteral("显示器 %1").arg(i));
            lines.post();
        }
        Template t;
        t.page.width = 105;
        t.page.height = 148;
        Band band;
        band.kind = Band::Kind::MasterData;
        band.dataSet = QStringLiteral("Lines");
        band.height = 10;
        ReportObject name;
        name.text = QStringLiteral("[P_Name]");
        name.width = 80;
        name.height = 10;
        band.objects << name;
        t.bands << band;
        report.setTemplate(t);
        // The data set is bound by address, so it has to outlive its use by the report.
        report.bindDataSet(QStringLiteral("Lines"), &lines);
    }

    QToolButton* button(ReportPreview& p, const char* name)
    {
        // Finds the button by object name, so renaming one in the preview breaks these tests
        // though the compiler sees nothing wrong.
        auto* b = p.findChild<QToolButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    // Declared before the report that points to it, and so destroyed after it.
    qm::DataSet lines;
    Report report;
};

TEST_F(ReportPreviewTest, NavigatesPagesByButtonAndPageBox)
{
    ReportPreview preview(report);
    EXPECT_EQ(preview.objectName(), QStringLiteral("ReportPreview"));
    const int pages = preview.pageCount();
    ASSERT_EQ(pages, 4);   // 12 rows of 10 mm between 10 mm margins on 148 mm
    auto* pageBox = preview.findChild<QSpinBox*>(QStringLiteral("pageBox"));
    ASSERT_NE(pageBox, nullptr);
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("pageCountLabel"))->text(), QStringLiteral("/ 4"));

    struct Step {
        const char* button;
        int page;
    };
    // The steps build on each other: each starts on the page the one before left. Next on the last
    // page and prior on the first must stay where they are, which the fourth and the last step
    // check.
    const Step steps[] = {{"nextPageButton", 1},  {"nextPageButton", 2},  {"lastPageButton", 3}, {"nextPageButton", 3},
                          {"priorPageButton", 2}, {"firstPageButton", 0}, {"priorPageButton", 0}};
    for (const Step& s : steps) {
        button(preview, s.button)->click();
        EXPECT_EQ(preview.currentPage(), s.page) << s.button;
        // The box counts from 1 while currentPage counts from 0.
        EXPECT_EQ(pageBox->value(), s.page + 1) << s.button;
    }
    // The other direction: a value set in the box moves the preview, 3 meaning page index 2.
    pageBox->setValue(3);
    EXPECT_EQ(preview.currentPage(), 2);
}

TEST_F(ReportPreviewTest, FindGoesToThePageOfTheTextAndOnFromThere)
{
    ReportPreview preview(report);
    EXPECT_TRUE(preview.findNext(QStringLiteral("罗技")));
    EXPECT_EQ(preview.currentPage(), 3);
    // The found item is an index into the items of the current page, so the two must always be
    // read together.
    EXPECT_EQ(preview.document().pages[3].items[preview.foundItem()].text, QStringLiteral("罗技无线鼠标"));

    // "显示器 1" matches 1, 10..19: each search goes to the next one, then round to the first.
    preview.setCurrentPage(0);
    QList<int> found;
    // There are eleven matches, four on the first page (1, 10, 11, 12) and seven on the second.
    // The twelfth search has to wrap round to the first match.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(preview.findNext(QStringLiteral("显示器 1")));
        // Skips the three characters of the name and the space, leaving the row number: "显示器 13"
        // gives 13.
        found << preview.document().pages[preview.currentPage()].items[preview.foundItem()].text.mid(4).toInt();
    }
    EXPECT_EQ(found, (QList<int>{1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1}));
    EXPECT_FALSE(preview.findNext(QStringLiteral("打印机")));
    // A failed search clears the earlier hit, so the old index is not taken for a result.
    EXPECT_EQ(preview.foundItem(), -1);
}

TEST_F(ReportPreviewTest, ZoomScalesThePageAndRelayoutFollowsNewPageSettings)
{
    ReportPreview preview(report);
    auto* view = preview.findChild<QWidget*>(QStringLiteral("pageView"));
    ASSERT_NE(view, nullptr);
    preview.setZoom(1.0);
    const int width = view->width();
    button(preview, "zoomInButton")->click();
    // One step of the button multiplies the zoom by 1.25. The tolerance of two pixels allows for
    // rounding, as widget widths are whole pixels.
    EXPECT_NEAR(view->width(), width * 1.25, 2);
    preview.setZoom(0.5);
    EXPECT_NEAR(view->width(), width * 0.5, 2);
    // The zoom box names what is shown, a step of the buttons too.
    auto* box = preview.findChild<QComboBox*>(QStringLiteral("zoomBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("50%"));
    // One step down from 50% is 0.5 / 1.25 = 40%, which the box has no entry selected for. Its
    // index becomes -1 and the placeholder text shows the figure instead.
    button(preview, "zoomOutButton")->click();
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->placeholderText(), QStringLiteral("40%"));
    box->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which QComboBox keeps for choices made
    // by the user, so the test sends it.
    emit box->activated(1);
    EXPECT_EQ(box->currentText(), QStringLiteral("整页"));

    // The template is changed in place, and the preview keeps showing its old layout until
    // relayout is called. Turned, the A6 sheet is 148 mm wide and 105 mm high.
    report.reportTemplate().page.landscape = true;
    preview.relayout();
    EXPECT_GT(view->width(), view->height());
    EXPECT_EQ(preview.pageCount(), 5);   // 85 mm between the margins of the turned sheet: 8 rows a page
}

TEST_F(ReportPreviewTest, ExportsWhatItShowsToPdf)
{
    ReportPreview preview(report);
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("preview.pdf"));
    ASSERT_TRUE(preview.exportPdf(path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The last part of the pattern rejects an "s", so the "/Type /Pages" nodes of the page tree
    // are not counted, just the page objects themselves.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // Latin-1 maps every byte to one character, so the binary parts of the file can't upset the
    // conversion.
    EXPECT_EQ(QString::fromLatin1(pdf).count(page), preview.pageCount());
}

}   // namespace

namespace {

TEST_F(ReportPreviewTest, SavedDocumentOpensAgainAsItWasShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sale.qmd"));
    QString error;
    // A copy that outlives the first preview. The inner block ends that preview before the data
    // set is closed.
    RenderedDocument shown;
    {
        ReportPreview preview(report);
        shown = preview.document();
        ASSERT_TRUE(preview.saveDocumentTo(path, &error)) << error.toStdString();
    }
    // The data are gone; the saved document still has every page and text.
    lines.close();
    ReportPreview again(report);
    // With the data set closed the report still gives one page. The four pages after opening can
    // therefore come just from the file.
    EXPECT_EQ(again.pageCount(), 1);
    ASSERT_TRUE(again.openDocument(path, &error)) << error.toStdString();
    ASSERT_EQ(again.pageCount(), int(shown.pages.size()));
    for (int i = 0; i < again.pageCount(); ++i)
        EXPECT_EQ(again.document().pages[i].texts(), shown.pages[i].texts()) << "page " << i + 1;
    // The page settings travel with the document, not with the report that the preview was made
    // for.
    EXPECT_EQ(again.document().page, shown.page);
    EXPECT_FALSE(button(again, "pageSetupButton")->isEnabled());
    EXPECT_TRUE(again.findNext(QStringLiteral("罗技")));

    // What is not a saved document is refused with a reason, and the shown one stays.
    const struct {
        const char* content;
        const char* reason;
    } bad[] = {
        {"not json", "不是有效的报表文件"},
        {R"({"format":"qm-report","version":1})", "不是本程序保存的报表"},
        {R"({"format":"qm-document","version":9})", "比本程序支持的版本 1 新"},
        {R"({"format":"qm-document","version":1,"page":{"width":100,"height":100},"pages":[{"items":[{"kind":"blob"}]}]})",
         "pages[0].items[0]"},
    };
    for (const auto& b : bad) {
        const QString file = dir.filePath(QStringLiteral("bad.qmd"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b.content);
        // Closed before opening it in the preview, so the buffered content has reached the file.
        f.close();
        EXPECT_FALSE(again.openDocument(file, &error)) << b.content;
        EXPECT_TRUE(error.contains(QString::fromUtf8(b.reason))) << error.toStdString();
        // A refusal must leave the four pages shown before, including when the fault lies deep
        // inside the pages.
        EXPECT_EQ(again.pageCount(), int(shown.pages.size()));
    }
    EXPECT_FALSE(again.openDocument(dir.filePath(QStringLiteral("none.qmd")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法打开报表文件"))) << error.toStdString();
}

// The document in print order however many pages it took: page header once at the top, title,
// the data band's rows under their column titles (amounts as numbers, codes with leading zeros
// as text), the sums, the page footer once at the end.
TEST_F(ReportPreviewTest, ExcelExportHasTheDocumentInPrintOrder)
{
    qm::DataSet rows;
    rows.addFieldDef(QStringLiteral("P_ID"), qm::FieldType::String, 20);
    rows.addFieldDef(QStringLiteral("dj"), qm::FieldType::Currency);
    rows.createDataSet();
    for (int i = 1; i <= 30; ++i) {
        rows.append();
        // Pads to four digits, so the codes run from 0001 to 0030. Written as numbers they would
        // lose their zeros.
        rows.setValue(QStringLiteral("P_ID"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
        rows.setValue(QStringLiteral("dj"), qm::Currency::fromDouble(i * 1.5));
        rows.post();
    }
    const auto text = [](const char* name, const char* content, double x) {
        ReportObject o;
        o.name = QString::fromLatin1(name);
        o.text = QString::fromUtf8(content);
        o.x = x;
        o.width = 40;
        o.height = 8;
        return o;
    };
    Template t;
    t.title = QStringLiteral("销售单");
    t.page.width = 105;
    t.page.height = 148;
    const auto band = [](Band::Kind kind, const QString& dataSet = {}) {
        Band b;
        b.kind = kind;
        b.height = 8;
        b.dataSet = dataSet;
        return b;
    };
    Band pageHeader = band(Band::Kind::PageHeader);
    pageHeader.objects << text("shop", "求实电脑", 0);
    Band title = band(Band::Kind::ReportTitle);
    // Objects are added right to left on purpose of the check: the number at x = 50 comes before
    // the caption at x = 0. The sheet must order cells by position, not by their order in the
    // band.
    title.objects << text("number", "CK-0007", 50) << text("caption", "销售单", 0);
    Band header = band(Band::Kind::ColumnHeader);
    header.objects << text("", "单价", 45) << text("", "商品编号", 0);   // unnamed, as in the shipped templates
    Band data = band(Band::Kind::MasterData, QStringLiteral("Lines"));
    data.objects << text("price", "[dj:0.00]", 45) << text("id", "[P_ID]", 0);
    Band footer = band(Band::Kind::Footer);
    footer.objects << text("sum", "[SUM(Lines.dj):0.00]", 45) << text("", "合计", 0);
    Band pageFooter = band(Band::Kind::PageFooter);
    pageFooter.objects << text("", "第 [Page#] 页", 0);
    t.bands << pageHeader << title << header << data << footer << pageFooter;
    Report sale;
    sale.setTemplate(t);
    sale.bindDataSet(QStringLiteral("Lines"), &rows);

    ReportPreview preview(sale);
    const int pages = preview.pageCount();
    // More than one page is a precondition here. On a single page, headers and footers would
    // appear once anyway and the check for repeats would show nothing.
    ASSERT_GT(pages, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sale.xlsx"));
    QString error;
    ASSERT_TRUE(preview.exportExcel(path, &error)) << error.toStdString();
    const qm::workbook::Sheet sheet = qm::workbook::readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    const QStringList expected[] = {
        {QStringLiteral("求实电脑")},
        {QStringLiteral("销售单"), QStringLiteral("CK-0007")},
        {QStringLiteral("商品编号"), QStringLiteral("单价")},
    };
    // Whole rows are compared, so an extra cell in a heading row fails too.
    for (int r = 0; r < int(std::size(expected)); ++r) EXPECT_EQ(rowOf(sheet, r + 1), expected[r]) << "row " << r + 1;
    // Three heading rows come first, so the 30 data rows fill rows 4 to 33.
    EXPECT_EQ(sheet.cell(4, 1), QStringLiteral("0001"));
    EXPECT_EQ(sheet.cell(4, 2), QStringLiteral("1.5"));   // a number: the value, not the "1.50" text
    EXPECT_EQ(sheet.cell(33, 1), QStringLiteral("0030"));
    // The last row's amount, 30 * 1.5 = 45, again as a plain number without the decimals of its
    // print format.
    EXPECT_EQ(sheet.cell(33, 2), QStringLiteral("45"));
    EXPECT_EQ(rowOf(sheet, 34), QStringList());   // a blank row after the lines
    // The sum is 1.5 * (1 + 2 + ... + 30) = 1.5 * 465 = 697.5.
    EXPECT_EQ(rowOf(sheet, 35), (QStringList{QStringLiteral("合计"), QStringLiteral("697.5")}));
    // The single footer kept is the last page's, so its page number equals the page count.
    EXPECT_EQ(rowOf(sheet, 36), QStringList{QStringLiteral("第 %1 页").arg(pages)});
    // 3 heading rows, 30 data rows, a blank one, the sums and the footer make 36. A heading
    // repeated at a page break would raise the count.
    EXPECT_EQ(int(sheet.rows.size()), 36) << "page bands and column titles once";

    // The folder does not exist, so the export must report failure with a reason.
    EXPECT_FALSE(preview.exportExcel(dir.filePath(QStringLiteral("no/such/dir/x.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The shipped sale template: the company and title rows, the head's texts, the lines under
// every one of their column titles, then the sums and remarks.
TEST_F(ReportPreviewTest, ExcelExportOfTheSaleTemplateKeepsItsHeadAndFoot)
{
    QString error;
    std::optional<Report> sale = Report::fromFile(QStringLiteral(QM_REPORT_DIR "/xsd.qmr"), &error);
    ASSERT_TRUE(sale.has_value()) << error.toStdString();
    const std::pair<const char*, const char*> variables[] = {
        {"单位名称", "求实电脑"}, {"单号", "CK20240301-0007"}, {"客户", "张三"}, {"备注", "送货上门"}};
    // Variables are set before the preview is made, as its constructor already lays the report
    // out.
    for (const auto& [name, value] : variables) sale->setVariable(QString::fromUtf8(name), QString::fromUtf8(value));
    qm::DataSet rows;
    rows.addFieldDef(QStringLiteral("P_ID"), qm::FieldType::String, 20);
    rows.addFieldDef(QStringLiteral("P_Name"), qm::FieldType::String, 100);
    rows.addFieldDef(QStringLiteral("sl"), qm::FieldType::Integer);
    rows.addFieldDef(QStringLiteral("zje"), qm::FieldType::Currency);
    rows.createDataSet();
    const std::tuple<const char*, const char*, int, double> lines[] = {{"0001", "罗技无线鼠标", 2, 158},
                                                                       {"0002", "显示器", 1, 899.5}};
    for (const auto& [id, name, count, amount] : lines) {
        rows.append();
        rows.setValue(QStringLiteral("P_ID"), QString::fromUtf8(id));
        rows.setValue(QStringLiteral("P_Name"), QString::fromUtf8(name));
        rows.setValue(QStringLiteral("sl"), count);
        rows.setValue(QStringLiteral("zje"), qm::Currency::fromDouble(amount));
        rows.post();
    }
    // The name has to be the one the template's data band asks for, or the rows would not reach
    // it.
    sale->bindDataSet(QStringLiteral("RMDBDataSet1"), &rows);

    ReportPreview preview(*sale);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("xsd.xlsx"));
    ASSERT_TRUE(preview.exportExcel(path, &error)) << error.toStdString();
    const qm::workbook::Sheet sheet = qm::workbook::readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();

    EXPECT_EQ(rowOf(sheet, 1), QStringList{QStringLiteral("求实电脑")});
    EXPECT_EQ(rowOf(sheet, 2), (QStringList{QStringLiteral("销售单"), QStringLiteral("单号：CK20240301-0007")}));
    EXPECT_EQ(sheet.cell(3, 1), QStringLiteral("客户：张三"));
    // The row of column titles is searched for, so the test does not depend on how many rows the
    // head takes. The loop stops at the first hit.
    int titles = -1;
    for (int r = 1; r <= int(sheet.rows.size()) && titles < 0; ++r)
        if (sheet.cell(r, 1) == QStringLiteral("序号")) titles = r;
    ASSERT_GT(titles, 3) << "the head comes before the column titles";
    const QStringList columns{QStringLiteral("序号"),     QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                              QStringLiteral("规格型号"), QStringLiteral("单位"),     QStringLiteral("串号"),
                              QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("折扣"),
                              QStringLiteral("金额"),     QStringLiteral("备注")};
    // All eleven titles are expected, even for columns whose fields this data set lacks.
    EXPECT_EQ(rowOf(sheet, titles), columns);
    for (int i = 0; i < int(std::size(lines)); ++i) {
        // The first column is a running number from 1, which is not a field of the data set.
        EXPECT_EQ(sheet.cell(titles + 1 + i, 1), QString::number(i + 1));
        EXPECT_EQ(sheet.cell(titles + 1 + i, 2), QString::fromUtf8(std::get<0>(lines[i])));
        EXPECT_EQ(sheet.cell(titles + 1 + i, 3), QString::fromUtf8(std::get<1>(lines[i])));
        EXPECT_EQ(sheet.cell(titles + 1 + i, 7), QString::number(std::get<2>(lines[i])));
    }
    // The totals under 数量 and 金额, as printed.
    const int sums = titles + int(std::size(lines)) + 2;
    EXPECT_EQ(sheet.cell(sums, 1), QStringLiteral("合计"));
    // The column is looked up by its title, and 1 is added because cell counts from 1. The counts
    // 2 + 1 give 3, the amounts 158 + 899.5 give 1057.5.
    EXPECT_EQ(sheet.cell(sums, int(columns.indexOf(QStringLiteral("数量"))) + 1), QStringLiteral("3"));
    EXPECT_EQ(sheet.cell(sums, int(columns.indexOf(QStringLiteral("金额"))) + 1), QStringLiteral("1057.5"));
    // Empty cells vanish when joined, so the label, 3 and 1057.5 run together, and a stray text in
    // another column would show up.
    EXPECT_EQ(rowOf(sheet, sums).join(QString()), QStringLiteral("合计31057.5"));   // and nothing else
    bool remarks = false;
    for (int r = sums + 1; r <= int(sheet.rows.size()); ++r)
        remarks = remarks || rowOf(sheet, r).contains(QStringLiteral("备注：送货上门"));
    EXPECT_TRUE(remarks);
    // Two lines fit on one page, so the footer is that of page 1. Just the start of its last cell
    // is compared.
    EXPECT_TRUE(rowOf(sheet, int(sheet.rows.size())).constLast().startsWith(QStringLiteral("第 1 页")))
        << "the page footer last";
}

}   // namespace
