#include "platform/dataset/DataSet.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/workbook/Workbook.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace qm::report;

class ReportPreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_report_preview";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }

    // Forty lines of ten millimetres on an A6 sheet: several pages, one goods name on the last.
    void SetUp() override
    {
        lines.addFieldDef(QStringLiteral("P_Name"), qm::FieldType::String, 100);
        lines.createDataSet();
        for (int i = 1; i <= 40; ++i) {
            lines.append();
            lines.setValue(QStringLiteral("P_Name"), i == 38 ? QStringLiteral("罗技无线鼠标") : QStringLiteral("显示器 %1").arg(i));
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
        report.bindDataSet(QStringLiteral("Lines"), &lines);
    }

    QToolButton* button(ReportPreview& p, const char* name)
    {
        auto* b = p.findChild<QToolButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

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
    const Step steps[] = {{"nextPageButton", 1}, {"nextPageButton", 2}, {"lastPageButton", 3}, {"nextPageButton", 3},
                          {"priorPageButton", 2}, {"firstPageButton", 0}, {"priorPageButton", 0}};
    for (const Step& s : steps) {
        button(preview, s.button)->click();
        EXPECT_EQ(preview.currentPage(), s.page) << s.button;
        EXPECT_EQ(pageBox->value(), s.page + 1) << s.button;
    }
    pageBox->setValue(3);
    EXPECT_EQ(preview.currentPage(), 2);
}

TEST_F(ReportPreviewTest, FindGoesToThePageOfTheTextAndOnFromThere)
{
    ReportPreview preview(report);
    EXPECT_TRUE(preview.findNext(QStringLiteral("罗技")));
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_EQ(preview.document().pages[3].items[preview.foundItem()].text, QStringLiteral("罗技无线鼠标"));

    // "显示器 1" matches 1, 10..19: each search goes to the next one, then round to the first.
    preview.setCurrentPage(0);
    QList<int> found;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(preview.findNext(QStringLiteral("显示器 1")));
        found << preview.document().pages[preview.currentPage()].items[preview.foundItem()].text.mid(4).toInt();
    }
    EXPECT_EQ(found, (QList<int>{1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1}));
    EXPECT_FALSE(preview.findNext(QStringLiteral("打印机")));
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
    EXPECT_NEAR(view->width(), width * 1.25, 2);
    preview.setZoom(0.5);
    EXPECT_NEAR(view->width(), width * 0.5, 2);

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
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    EXPECT_EQ(QString::fromLatin1(pdf).count(page), preview.pageCount());
}

} // namespace

namespace {

TEST_F(ReportPreviewTest, SavedDocumentOpensAgainAsItWasShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sale.qmd"));
    QString error;
    RenderedDocument shown;
    {
        ReportPreview preview(report);
        shown = preview.document();
        ASSERT_TRUE(preview.saveDocumentTo(path, &error)) << error.toStdString();
    }
    // The data are gone; the saved document still has every page and text.
    lines.close();
    ReportPreview again(report);
    EXPECT_EQ(again.pageCount(), 1);
    ASSERT_TRUE(again.openDocument(path, &error)) << error.toStdString();
    ASSERT_EQ(again.pageCount(), int(shown.pages.size()));
    for (int i = 0; i < again.pageCount(); ++i)
        EXPECT_EQ(again.document().pages[i].texts(), shown.pages[i].texts()) << "page " << i + 1;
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
        f.close();
        EXPECT_FALSE(again.openDocument(file, &error)) << b.content;
        EXPECT_TRUE(error.contains(QString::fromUtf8(b.reason))) << error.toStdString();
        EXPECT_EQ(again.pageCount(), int(shown.pages.size()));
    }
    EXPECT_FALSE(again.openDocument(dir.filePath(QStringLiteral("none.qmd")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法打开报表文件"))) << error.toStdString();
}

// The data band's rows under their column titles, once however many pages they took;
// amounts as numbers, codes with leading zeros as text; title and sums stay out.
TEST_F(ReportPreviewTest, ExcelExportHasTheDataBandRowsUnderTheirTitles)
{
    qm::DataSet rows;
    rows.addFieldDef(QStringLiteral("P_ID"), qm::FieldType::String, 20);
    rows.addFieldDef(QStringLiteral("dj"), qm::FieldType::Currency);
    rows.createDataSet();
    for (int i = 1; i <= 30; ++i) {
        rows.append();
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
    Band title = band(Band::Kind::ReportTitle);
    title.objects << text("caption", "销售单", 0);
    Band header = band(Band::Kind::ColumnHeader);
    header.objects << text("hPrice", "单价", 45) << text("hId", "商品编号", 0);
    Band data = band(Band::Kind::MasterData, QStringLiteral("Lines"));
    data.objects << text("price", "[dj:0.00]", 45) << text("id", "[P_ID]", 0);
    Band footer = band(Band::Kind::Footer);
    footer.objects << text("sum", "[SUM(Lines.dj):0.00]", 45);
    t.bands << title << header << data << footer;
    Report sale;
    sale.setTemplate(t);
    sale.bindDataSet(QStringLiteral("Lines"), &rows);

    ReportPreview preview(sale);
    ASSERT_GT(preview.pageCount(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sale.xlsx"));
    QString error;
    ASSERT_TRUE(preview.exportExcel(path, &error)) << error.toStdString();
    const qm::workbook::Sheet sheet = qm::workbook::readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("商品编号"));
    EXPECT_EQ(sheet.cell(1, 2), QStringLiteral("单价"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("0001"));
    EXPECT_EQ(sheet.cell(2, 2), QStringLiteral("1.5"));     // a number: the value, not the "1.50" text
    EXPECT_EQ(sheet.cell(31, 1), QStringLiteral("0030"));
    EXPECT_EQ(sheet.cell(31, 2), QStringLiteral("45"));
    EXPECT_EQ(sheet.cell(32, 1), QString());
    EXPECT_EQ(int(sheet.rows.size()), 31) << "no title, no sum, no repeated header";

    EXPECT_FALSE(preview.exportExcel(dir.filePath(QStringLiteral("no/such/dir/x.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
