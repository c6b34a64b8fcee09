// Barcode labels: the labels a print makes from the goods rows and their counts, the goods
// list and its counts against the demo account set, the layout settings, and the shipped
// layouts laid out with real labels.
#include "backoffice/labels/LabelForms.h"
#include "backoffice/labels/LabelPrint.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "tests/fixture/TestServer.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives. Failed comparisons then show readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qm {
namespace {

using labels::Goods;

// Builds a row from the few values the tests vary; the rest is fixed. The initializers follow the
// field order of Goods, so a field added in the middle there shifts them. The name is derived from
// the id: "A1" becomes "商品A1". The arguments are read as Latin-1, so keep them to ASCII.
Goods goods(const char* id, const char* barcode, double count, const char* retail = "12.5")
{
    return {QString::fromLatin1(id),
            QStringLiteral("商品") + QString::fromLatin1(id),
            QString::fromLatin1(barcode),
            QString::fromLatin1(retail),
            QStringLiteral("10"),
            QStringLiteral("个"),
            QStringLiteral("规格"),
            QStringLiteral("型号"),
            QStringLiteral("广州"),
            QStringLiteral("内存"),
            count};
}

// Reduces a run to its barcode texts, in print order, so one list comparison checks content,
// number and order together.
QStringList codes(const labels::Run& run)
{
    QStringList out;
    for (const labels::Label& l : run.labels) out << l.tm;
    return out;
}

TEST(Labels, CountsAndContentModeDecideTheLabels)
{
    // A goods of count 3 without a barcode, one of count 2 with one, and counts that give none.
    const std::vector<Goods> rows{goods("A1", "", 3), goods("B2", "690123", 2), goods("C3", "690456", 0),
                                  goods("D4", "690789", -2)};
    struct Case {
        int mode;
        QStringList tm;
    };
    // Mode 0 drops A1 for its empty barcode, mode 1 prints ids throughout, and mode 2 falls back
    // to the id for A1 only. C3 and D4, with counts 0 and -2, appear in no list. 3 and -1 lie
    // outside the enum and must give nothing rather than fall back to some mode.
    const Case cases[] = {
        {0, {"690123", "690123"}},
        {1, {"A1", "A1", "A1", "B2", "B2"}},
        {2, {"A1", "A1", "A1", "690123", "690123"}},
        {3, {}},
        {-1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(codes(labels::build(rows, c.mode)), c.tm) << "mode " << c.mode;

    const labels::Run run = labels::build({goods("P9", "6901", 1, "12.5")}, 0);
    ASSERT_EQ(run.labels.size(), 1u);
    // Compares all ten texts at once, so two swapped fields would show. The prices 12.5 and 10
    // come out with two decimals.
    const labels::Label expected{"P9", "商品P9", "6901", "12.50", "10.00", "个", "规格", "型号", "广州", "内存"};
    EXPECT_EQ(run.labels[0], expected);
}

TEST(Labels, AThousandLabelsAtMostAndWhatWasAskedIsKnown)
{
    // A fills 600 places and leaves 400 for B, so the last label is B's, while wanted still holds
    // the full 1200.
    const labels::Run run = labels::build({goods("A", "1", 600), goods("B", "2", 600)}, 0);
    EXPECT_EQ(run.labels.size(), 1000u);
    EXPECT_EQ(run.wanted, 1200);
    EXPECT_EQ(run.labels.back().tm, QStringLiteral("2"));
}

TEST(Labels, TheDataSetHasARowPerLabelAndAFieldPerVariable)
{
    // The names are spelled out here because the layouts look fields up by them; a renamed field
    // would otherwise go unnoticed until a layout printed without it.
    EXPECT_EQ(labels::variables(),
              (QStringList{"商品编号", "商品名称", "条码", "单价", "会员价", "单位", "规格", "型号", "产地", "类型"}));
    DataSet ds;
    labels::fillDataSet(labels::build({goods("A1", "690", 2)}, 0).labels, ds);
    EXPECT_EQ(ds.recordCount(), 2);
    const QString expected[] = {"A1", "商品A1", "690", "12.50", "10.00", "个", "规格", "型号", "广州", "内存"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ds.value(labels::variables()[i]).toString(), expected[i]) << i;
}

TEST(Labels, CountsAreWholeNumbersAndLayoutsAreFoundWhateverTheSuffixCase)
{
    // Blanks around the number are allowed and so is a minus sign: the check is about whole
    // numbers, not about range. Empty text fails because it converts to no number.
    for (const char* ok : {"0", "12", " 3 ", "-1"}) EXPECT_TRUE(labels::isWholeCount(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"", "1.5", "abc", "2x"})
        EXPECT_FALSE(labels::isWholeCount(QString::fromLatin1(bad))) << bad;
    QTemporaryDir dir;
    // Created out of order and with mixed suffix case, so the expected list proves both the
    // sorting and the case-blind match; c.fr3 must be left out.
    for (const char* f : {"b.QMR", "a.qmr", "c.fr3"})
        QFile(dir.filePath(QString::fromLatin1(f))).open(QIODevice::WriteOnly);
    // A folder with a matching suffix must not be offered as a layout.
    QDir(dir.path()).mkdir(QStringLiteral("d.qmr"));
    EXPECT_EQ(labels::layouts(dir.path()), (QStringList{"a.qmr", "b.QMR"}));
}

// The shipped layouts read and lay out real labels: one a page on the roll, 24 a sheet on A4.
TEST(Labels, ShippedLayoutsLayOutTheLabels)
{
    // Qt's font and painting classes need an application object before they are used.
    testing::ensureApplication(true);
    const QString folder = QStringLiteral(QM_SOURCE_DIR "/BarCode/");
    struct Case {
        const char* file;
        int labels;
        qsizetype pages;
    };
    // The roll takes one label a page, so 3 labels make 3 pages. On A4, 50 labels fill two sheets
    // of 24 and put the last 2 on a third.
    const Case cases[] = {{"roll-60x40.qmr", 3, 3}, {"A4-3x8.qmr", 50, 3}};
    for (const Case& c : cases) {
        QString error;
        std::optional<report::Report> r = report::Report::fromFile(folder + QLatin1String(c.file), &error);
        ASSERT_TRUE(r) << c.file << error.toStdString();
        DataSet ds;
        labels::fillDataSet(labels::build({goods("A1", "6901234567892", c.labels)}, 0).labels, ds);
        r->bindDataSet(QStringLiteral("Labels"), &ds);
        const report::RenderedDocument doc = r->layout();
        EXPECT_EQ(doc.pages.size(), c.pages) << c.file;
        // The page count alone would miss a lost label, since 49 labels also need 3 sheets;
        // counting the name items over all pages catches it.
        int names = 0;
        for (const report::RenderedPage& p : doc.pages) names += int(p.itemsOf(QStringLiteral("name")).size());
        EXPECT_EQ(names, c.labels) << c.file;
        const QString pdf = QDir::temp().filePath(QStringLiteral("qm-labels-%1.pdf").arg(QLatin1String(c.file)));
        EXPECT_TRUE(report::writePdf(doc, pdf, QStringLiteral("条码"), &error)) << error.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        // Writes a picture of the first page for checking by eye, only when the variable is set;
        // no expectation depends on it.
        if (qEnvironmentVariableIsSet("QM_LABEL_PNG"))
            report::renderPage(doc, 0, 96)
                .save(QDir::temp().filePath(QStringLiteral("qm-labels-%1.png").arg(QLatin1String(c.file))));
    }
}

// ---- the forms against the demo account set

class LabelForms : public testing::DemoServerTest {
protected:
    // Zeroes every count and empties the collected messages after the base set-up, so each test
    // sees only the counts and messages it causes itself.
    void SetUp() override
    {
        DemoServerTest::SetUp();
        ASSERT_TRUE(Exec_SQL(QStringLiteral("update PartBasic set tm_sl=0")));
        sink.shown.clear();
    }
};

TEST_F(LabelForms, ListFollowsTheCategoryAndCountsAreSetAndCleared)
{
    TF_Set_BarCode form;
    form.query();
    EXPECT_EQ(form.CDS_Tm.recordCount(), 5);   // in use and kept in stock
    LoadTree_Splx(form.RzTreeView1);
    // Searches the whole tree, as categories sit at different depths, and insists on a single
    // match. A failed ASSERT inside a lambda leaves only the lambda, so the test would carry on
    // with the old selection.
    const auto pick = [&form](const QString& caption) {
        const QList<QTreeWidgetItem*> found = form.RzTreeView1->findItems(caption,
                                                                          Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        form.RzTreeView1->setCurrentItem(found[0]);
        form.chooseCategory();
    };
    pick(QStringLiteral("电脑配件"));   // with CPU and 内存 below it
    EXPECT_EQ(form.CDS_Tm.recordCount(), 4);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("电脑配件"));
    // The root entry lifts the category filter again, so the list is back to all 5 goods.
    pick(QStringLiteral("所有类型"));
    EXPECT_EQ(form.CDS_Tm.recordCount(), 5);

    ASSERT_TRUE(form.CDS_Tm.locate(QStringLiteral("P_ID"), Value(QStringLiteral("00001"))));
    TF_TM_SL dialog;
    // The dialog is filled by hand instead of through setCount, so the test can press its button
    // without a modal loop.
    dialog.Label6->setText(QStringLiteral("00001"));
    dialog.AdvEdit1->setText(QStringLiteral("2.5"));
    dialog.Button1Click();
    // A refused count leaves the dialog open with its result untouched; the message is the only
    // effect.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("打印数量必须是整数！")});
    dialog.AdvEdit1->setText(QStringLiteral(" 3 "));
    dialog.Button1Click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update PartBasic set tm_sl=5 where P_ID='00003'")));   // not listed

    form.CheckBox1->setChecked(true);
    form.query();
    // Two goods now have a count, 00001 with 3 and 00003 with 5, but the second fails the list's
    // own conditions, so one row remains.
    EXPECT_EQ(form.CDS_Tm.recordCount(), 1);
    form.clearAll();
    DataSet left;
    // Counts over the whole table, not the list: clearAll must also reach 00003, which the form
    // never showed.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select count(*) from PartBasic where tm_sl<>0"), left));
    EXPECT_EQ(left.value(0).toInt(), 0);
    // The filter on counts is still checked, so an empty list shows that clearAll queried again.
    EXPECT_EQ(form.CDS_Tm.recordCount(), 0);
}

TEST_F(LabelForms, SettingsStoreTheLayoutAndTheContentMode)
{
    QDir(programFolder()).mkpath(QStringLiteral("BarCode"));
    QFile::copy(QStringLiteral(QM_SOURCE_DIR "/BarCode/A4-3x8.qmr"),
                inProgramFolder(QStringLiteral("BarCode/A4-3x8.qmr")));
    // Stores a layout name with no file behind it, to see that the settings then select nothing
    // instead of another layout.
    IniFile::sysSetup().writeString(QStringLiteral("TM_Report"), QStringLiteral("AdvComboBox1"),
                                    QStringLiteral("gone.qmr"));
    {
        TF_TM_SetReport settings;
        EXPECT_EQ(settings.AdvComboBox1->count(), 1);
        EXPECT_EQ(settings.AdvComboBox1->currentIndex(), -1);   // the stored one is gone
        settings.AdvComboBox1->setCurrentIndex(0);
        settings.RadioButton2->setChecked(true);
        settings.Button1Click();
    }
    // The mode has to arrive both in the running program's settings and in Sys_Setup; the layout
    // name goes to the ini file.
    EXPECT_EQ(pub().Tm_lx, 1);
    DataSet mode;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select Tm_lx from Sys_Setup"), mode));
    EXPECT_EQ(mode.value(0).toInt(), 1);
    EXPECT_EQ(IniFile::sysSetup().readString(QStringLiteral("TM_Report"), QStringLiteral("AdvComboBox1")),
              QStringLiteral("A4-3x8.qmr"));

    // The next print uses the goods code and the stored layout.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update PartBasic set tm_sl=2 where P_ID='00001'")));
    TF_Set_BarCode form;
    form.query();
    int previewed = 0;
    QString firstCode;
    // Takes the place of the preview window and lays the report out itself. The barcode item can
    // yield several page items, so only a text one is read for the printed code.
    TF_Set_BarCode::setPreview([&](report::Report& r) {
        const report::RenderedDocument doc = r.layout();
        previewed = int(doc.pages[0].itemsOf(QStringLiteral("name")).size());
        for (const report::PageItem& it : doc.pages[0].itemsOf(QStringLiteral("barcode")))
            if (it.kind == report::PageItem::Kind::Text && firstCode.isEmpty()) firstCode = it.text;
    });
    EXPECT_TRUE(form.printLabels());
    EXPECT_EQ(previewed, 2);
    // Mode 1 prints the goods code, so the text is the id whatever barcode the goods has.
    EXPECT_EQ(firstCode, QStringLiteral("00001"));

    // A layout that is no template is told and nothing previews.
    QFile bad(inProgramFolder(QStringLiteral("BarCode/A4-3x8.qmr")));
    // Overwrites the very layout that is stored as chosen, so printLabels finds the file but
    // cannot read a template from it.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("{}");
    bad.close();
    previewed = 0;
    sink.shown.clear();
    EXPECT_FALSE(form.printLabels());
    EXPECT_EQ(previewed, 0);
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("条码报表不能读取"))) << sink.texts()[0].toStdString();
    // The preview is static and its lambda refers to locals of this test, so it must be dropped
    // before they go out of scope.
    TF_Set_BarCode::setPreview({});
}

}   // namespace
}   // namespace qm
