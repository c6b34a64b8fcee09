#include "platform/dataset/DataSet.h"
#include "platform/report/widgets/ReportPreview.h"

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
