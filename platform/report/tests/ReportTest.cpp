/*
 * Lays out report templates over small in-memory data sets and checks the pages that come back:
 * texts, rectangles in millimetres, fonts and page counts, and then the PDF, image and printer
 * output made from such a document. Most tests start from a Fixture, which binds a filled DataSet
 * and some variables to a sale template, then edit the template in place through reportTemplate()
 * before calling layout(). They pick bands and objects by position, so the order built in
 * saleTemplate() matters to them. Results are looked up by object name, since one object can leave
 * several items on a page: its text, its rules, its bars.
 */
#include "platform/dataset/DataSet.h"
#include "platform/report/Barcode.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace qm::report;
using qm::Currency;
using qm::DataSet;
using qm::FieldType;

class ReportTest : public ::testing::Test {
protected:
    // Laying out and painting text needs a QGuiApplication, so one is created before the first
    // test of this suite. Qt allows a single application object per process, hence the check for
    // an existing one. It is not deleted here and stays up for the rest of the run.
    static void SetUpTestSuite()
    {
        // Static because QGuiApplication takes argc by reference and needs argc and argv to stay
        // valid as long as it lives, which is longer than this function.
        static int argc = 1;
        static char name[] = "test_report_layout";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

// One row as a test writes it. The strings are UTF-8, and the line amount is not held here because
// fillLines() derives it.
struct Line {
    const char* id;
    const char* name;
    double sl;
    double dj;
};

// Turns the rows into a browsable data set. The order is fixed: field definitions, then
// createDataSet(), then one append() and post() pair per row with the values set in between.
void fillLines(DataSet& ds, const QList<Line>& lines)
{
    ds.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 20);
    ds.addFieldDef(QStringLiteral("P_Name"), FieldType::String, 200);
    ds.addFieldDef(QStringLiteral("sl"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    ds.addFieldDef(QStringLiteral("zje"), FieldType::Float);
    ds.createDataSet();
    for (const Line& l : lines) {
        ds.append();
        ds.setValue(QStringLiteral("P_ID"), QString::fromUtf8(l.id));
        ds.setValue(QStringLiteral("P_Name"), QString::fromUtf8(l.name));
        ds.setValue(QStringLiteral("sl"), l.sl);
        ds.setValue(QStringLiteral("dj"), Currency::fromDouble(l.dj));
        // The amount is worked out in double from sl and dj, so 2 pieces at 89.5 give 179, printed
        // by the [zje:0.00] cell as 179.00.
        ds.setValue(QStringLiteral("zje"), l.sl * l.dj);
        ds.post();
    }
    // Starts the tests from the first row instead of wherever the last append left the cursor.
    ds.first();
}

// The amounts are 1 × 4999 = 4999, 2 × 89.5 = 179 and 3 × 299 = 897, together 6075; the expected
// totals below depend on these numbers.
const QList<Line> kThreeLines = {
    {"A001", "联想笔记本电脑 ThinkPad E14", 1, 4999},
    {"B002", "罗技无线鼠标", 2, 89.5},
    {"C003", "金士顿 16G 内存条", 3, 299},
};

// Builds an object with only its name, content, x and size set. y and the rest keep their
// defaults, so callers that stack objects set y afterwards.
ReportObject text(const QString& name, const QString& content, double x, double w, double h = 6)
{
    ReportObject o;
    o.name = name;
    o.text = content;
    o.x = x;
    o.width = w;
    o.height = h;
    return o;
}

// A sale as a shop prints it: head, a table of lines, totals, page numbers.
Template saleTemplate()
{
    Template t;
    t.title = QStringLiteral("销售单");
    t.page.paper = QStringLiteral("A5");
    // With 8 mm margins on both sides, 148 mm leaves 132 mm to print on, which is the width of the
    // full-width objects and the sum of the column widths below.
    t.page.width = 148;
    t.page.height = 210;
    t.page.margins = QMarginsF(8, 8, 8, 8);

    Band title;
    title.kind = Band::Kind::ReportTitle;
    title.height = 24;
    ReportObject caption = text(QStringLiteral("caption"), QStringLiteral("[单位名称]销售单"), 0, 132, 10);
    caption.font.size = 16;
    caption.font.bold = true;
    caption.align = HAlign::Center;
    // The last object here covers escaping: "[[" prints a plain bracket, so "[[备注] [备注]" comes out
    // as "[备注] 送货上门", the first part literal and the second replaced by the variable.
    title.objects << caption << text(QStringLiteral("djid"), QStringLiteral("单号：[单号]"), 0, 66)
                  << text(QStringLiteral("khmc"), QStringLiteral("客户：[客户]"), 66, 66)
                  << text(QStringLiteral("firstId"), QStringLiteral("首行：[Lines.P_ID]"), 0, 66)
                  << text(QStringLiteral("invoice"), QStringLiteral("发票号：[发票号]"), 66, 66)
                  << text(QStringLiteral("literal"), QStringLiteral("[[备注] [备注]"), 0, 132);
    // Index 0 is the caption, so 3 and 4 are firstId and invoice, side by side at 12 mm, and 5 is
    // literal at 18 mm, ending at the band's height of 24. Adding an object before them shifts
    // these indices.
    title.objects[3].y = title.objects[4].y = 12;
    title.objects[5].y = 18;

    Band header;
    header.kind = Band::Kind::ColumnHeader;
    header.height = 7;
    header.objects << text(QStringLiteral("hNo"), QStringLiteral("序号"), 0, 12, 7)
                   << text(QStringLiteral("hName"), QStringLiteral("商品名称"), 12, 60, 7)
                   << text(QStringLiteral("hSl"), QStringLiteral("数量"), 72, 20, 7)
                   << text(QStringLiteral("hZje"), QStringLiteral("金额"), 92, 40, 7);
    // With all four sides on, a header cell yields its text and four rules. The page-break test
    // counts these five items.
    for (auto& o : header.objects) o.borders = Borders::all();

    Band lines;
    lines.kind = Band::Kind::MasterData;
    // The name links the band to the data set given to bindDataSet(); a band whose name was not
    // bound prints no rows.
    lines.dataSet = QStringLiteral("Lines");
    lines.height = 6;
    // The first three cells line up with the header. The last two, 25 and 15 mm wide, share the 40
    // mm under hZje. [ys] names neither a field of the data set nor a variable set by Fixture, so
    // its cell stays empty.
    lines.objects << text(QStringLiteral("no"), QStringLiteral("[Line#]"), 0, 12)
                  << text(QStringLiteral("name"), QStringLiteral("[P_Name]"), 12, 60)
                  << text(QStringLiteral("sl"), QStringLiteral("[Lines.sl]"), 72, 20)
                  << text(QStringLiteral("zje"), QStringLiteral("[zje:0.00]"), 92, 25)
                  << text(QStringLiteral("color"), QStringLiteral("[ys]"), 117, 15);
    for (auto& o : lines.objects) o.borders = Borders::all();

    Band footer;
    footer.kind = Band::Kind::Footer;
    footer.height = 14;
    // Both aggregates run over the data set named inside them, not over the current row. The part
    // after the colon is the number format, so 6075 prints as 6075.00.
    footer.objects << text(QStringLiteral("total"), QStringLiteral("合计：[SUM(Lines.zje):0.00]  共[COUNT(Lines)]行"),
                           0, 132);
    ReportObject words = text(QStringLiteral("words"), QStringLiteral("[SUM(Lines.zje)]"), 0, 132);
    // A CapitalAmount resolves its text to a number first and then spells it in Chinese capital
    // numerals, so its expression carries no format.
    words.kind = ReportObject::Kind::CapitalAmount;
    // Below the 6 mm high total line; 7 + 6 = 13 fits the band's 14 mm.
    words.y = 7;
    footer.objects << words;

    Band pageFooter;
    pageFooter.kind = Band::Kind::PageFooter;
    pageFooter.height = 6;
    ReportObject pages = text(QStringLiteral("pages"), QStringLiteral("第[Page#]页 共[TotalPages#]页"), 0, 132);
    pages.align = HAlign::Center;
    pageFooter.objects << pages;

    // Tests reach bands by index: 0 title, 1 column header, 2 data rows, 3 totals, 4 page footer.
    // Insertions in the tests count on the page footer coming last.
    t.bands << title << header << lines << footer << pageFooter;
    return t;
}

// Collects what the named object printed, page after page. Only Text items count, because borders
// and bars carry the same object name. An item with empty text still gives an entry, which tells
// an empty cell from a missing one.
QStringList textsOf(const RenderedDocument& doc, const QString& object)
{
    QStringList out;
    for (const RenderedPage& p : doc.pages)
        for (const PageItem& it : p.itemsOf(object))
            if (it.kind == PageItem::Kind::Text) out << it.text;
    return out;
}

// The report is handed a pointer to lines, so lines is declared first: members are destroyed in
// reverse order and the report goes before its data. 发票号 is left without a value, which the test
// for empty output uses.
struct Fixture {
    DataSet lines;
    Report report{saleTemplate()};
    explicit Fixture(const QList<Line>& rows = kThreeLines)
    {
        fillLines(lines, rows);
        report.bindDataSet(QStringLiteral("Lines"), &lines);
        report.setVariable(QStringLiteral("单位名称"), QStringLiteral("求实电脑"));
        report.setVariable(QStringLiteral("单号"), QStringLiteral("CK20240301-0007"));
        report.setVariable(QStringLiteral("客户"), QStringLiteral("张三"));
        report.setVariable(QStringLiteral("备注"), QStringLiteral("送货上门"));
    }
};

TEST_F(ReportTest, ThreeRowsPrintWithHeadTotalsAndPageNumbers)
{
    Fixture f;
    const RenderedDocument doc = f.report.layout();
    // Stops here on a wrong page count, because the position checks further down read
    // doc.pages[0].
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(textsOf(doc, QStringLiteral("caption")), QStringList{QStringLiteral("求实电脑销售单")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("djid")), QStringList{QStringLiteral("单号：CK20240301-0007")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("khmc")), QStringList{QStringLiteral("客户：张三")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("literal")), QStringList{QStringLiteral("[备注] 送货上门")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("no")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("name")),
              (QStringList{"联想笔记本电脑 ThinkPad E14", "罗技无线鼠标", "金士顿 16G 内存条"}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("sl")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("zje")), (QStringList{"4999.00", "179.00", "897.00"}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("total")), QStringList{QStringLiteral("合计：6075.00  共3行")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("words")), QStringList{QStringLiteral("陆仟零佰柒拾伍元零角零分整")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("pages")), QStringList{QStringLiteral("第1页 共1页")});

    // Rows follow each other down the page, under the column header, above the totals.
    const auto& items = doc.pages[0];
    // The first item of a bordered cell is its text, whose rectangle is the cell box. Its bottom
    // is therefore the foot of the header row.
    const double header = items.itemsOf(QStringLiteral("hName"))[0].rect.bottom();
    QList<double> tops;
    for (const PageItem& it : items.itemsOf(QStringLiteral("name")))
        if (it.kind == PageItem::Kind::Text) tops << it.rect.top();
    // A hard stop, since the next lines index tops up to 2.
    ASSERT_EQ(tops.size(), 3);
    EXPECT_DOUBLE_EQ(tops[0], header);
    EXPECT_DOUBLE_EQ(tops[1], tops[0] + 6);
    EXPECT_DOUBLE_EQ(tops[2], tops[1] + 6);
    EXPECT_DOUBLE_EQ(items.itemsOf(QStringLiteral("total"))[0].rect.top(), tops[2] + 6);
    // The page footer sits on the bottom margin.
    EXPECT_DOUBLE_EQ(items.itemsOf(QStringLiteral("pages"))[0].rect.bottom(), 210 - 8);
}

TEST_F(ReportTest, MissingFieldsAndUnsetVariablesPrintEmpty)
{
    Fixture f;
    // A reference into the report, so the edits below take effect at the next layout().
    Template& t = f.report.reportTemplate();
    t.bands[0].objects << text(QStringLiteral("noField"), QStringLiteral("<[Lines.nothing]>"), 0, 50)
                       << text(QStringLiteral("noSet"), QStringLiteral("<[Other.P_ID]>"), 0, 50)
                       << text(QStringLiteral("badSum"), QStringLiteral("<[SUM(Lines.nothing):0.00]>"), 0, 50);
    // A second data band bound to a name the caller never bound prints no rows.
    Band unbound = t.bands[2];
    unbound.dataSet = QStringLiteral("Returned");
    // Goes between the real rows and the totals. It is a copy of the Lines band, so anything it
    // printed would carry the same object names.
    t.bands.insert(3, unbound);

    const RenderedDocument doc = f.report.layout();
    // One empty text per row: the unknown field blanks the cell but the cell itself is still laid
    // out.
    EXPECT_EQ(textsOf(doc, QStringLiteral("color")), (QStringList{"", "", ""}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("invoice")), QStringList{QStringLiteral("发票号：")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("noField")), QStringList{QStringLiteral("<>")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("noSet")), QStringList{QStringLiteral("<>")});
    // A sum over an unknown field counts as zero and still passes through the format, unlike the
    // plain field above, which prints nothing.
    EXPECT_EQ(textsOf(doc, QStringLiteral("badSum")), QStringList{QStringLiteral("<0.00>")});
    // Three, not six: the unbound copy has a "name" cell too, and its rows would show up in this
    // count.
    EXPECT_EQ(textsOf(doc, QStringLiteral("name")).size(), 3);
}

TEST_F(ReportTest, FieldOutsideItsBandReadsTheFirstRowAndTheCursorStaysPut)
{
    Fixture f;
    // Moves off the first row beforehand, so a title that read the current row would not print
    // A001.
    f.lines.setRecNo(2);
    const RenderedDocument doc = f.report.layout();
    EXPECT_EQ(textsOf(doc, QStringLiteral("firstId")), QStringList{QStringLiteral("首行：A001")});
    // Layout has to walk all the rows to print them, so it must put the caller's cursor back when
    // it is done.
    EXPECT_EQ(f.lines.recNo(), 2);
}

TEST_F(ReportTest, EmptyDataSetPrintsHeadAndZeroTotals)
{
    // The list is passed explicitly because leaving out the argument would bring in kThreeLines.
    Fixture f(QList<Line>{});
    const RenderedDocument doc = f.report.layout();
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(textsOf(doc, QStringLiteral("name")).isEmpty());
    // With no first row to read, a field outside its band prints as empty text and the literal
    // part around it stays.
    EXPECT_EQ(textsOf(doc, QStringLiteral("firstId")), QStringList{QStringLiteral("首行：")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("total")), QStringList{QStringLiteral("合计：0.00  共0行")});
    EXPECT_EQ(textsOf(doc, QStringLiteral("words")), QStringList{QStringLiteral("零元零角零分整")});
}

TEST_F(ReportTest, LongDocumentBreaksPagesAndRepeatsTheColumnHeader)
{
    QList<Line> many;
    // Enough to overflow a page: the first one has 196 - (8 + 24 + 7) = 157 mm for rows between
    // header and page footer, room for 26 rows of 6 mm.
    for (int i = 0; i < 60; ++i) many << Line{"X", "显示器", 1, 10};
    Fixture f(many);
    const RenderedDocument doc = f.report.layout();
    ASSERT_GE(doc.pages.size(), 2);
    // Page height less the bottom margin and the 6 mm page footer, 196 mm. A row reaching past it
    // would print over the page number.
    const double bottomLimit = 210 - 8 - 6;
    int rows = 0;
    for (int p = 0; p < int(doc.pages.size()); ++p) {
        const RenderedPage& page = doc.pages[p];
        // Other checks take itemsOf(...)[0] as the text of a cell, which holds as long as the text
        // comes before its rules.
        EXPECT_EQ(page.itemsOf(QStringLiteral("hName")).first().kind, PageItem::Kind::Text);
        EXPECT_EQ(page.itemsOf(QStringLiteral("hName")).count(), 5) << "page " << p + 1;   // text and four rules
        EXPECT_EQ(page.itemsOf(QStringLiteral("pages"))[0].text,
                  QStringLiteral("第%1页 共%2页").arg(p + 1).arg(doc.pages.size()));
        for (const PageItem& it : page.itemsOf(QStringLiteral("name"))) {
            // Skips the cell's rules, so that rows counts one per printed name.
            if (it.kind != PageItem::Kind::Text) continue;
            ++rows;
            EXPECT_LE(it.rect.bottom(), bottomLimit + 1e-9) << "page " << p + 1;
            EXPECT_GT(it.rect.top(), page.itemsOf(QStringLiteral("hName"))[0].rect.top());
        }
        // Title once, totals once at the end.
        EXPECT_EQ(page.itemsOf(QStringLiteral("caption")).count(), p == 0 ? 1 : 0);
        // The total has no borders, so its single item is the text. Any page but the last must
        // have none.
        EXPECT_EQ(page.itemsOf(QStringLiteral("total")).count(), p + 1 == doc.pages.size() ? 1 : 0);
    }
    // Exactly as many names as rows went in: none lost or printed twice at a page break.
    EXPECT_EQ(rows, 60);
    const QStringList numbers = textsOf(doc, QStringLiteral("no"));
    EXPECT_EQ(numbers.first(), QStringLiteral("1"));
    // [Line#] runs on through the document and does not restart with a new page.
    EXPECT_EQ(numbers.last(), QStringLiteral("60"));
}

TEST_F(ReportTest, StretchingRowFitsWrappedNameAndKeepsTheGridJoined)
{
    Fixture f(
        {{"A001", "联想笔记本电脑 ThinkPad E14 第十一代酷睿 i5 十六吉内存 五百一十二吉固态硬盘 银色 含原装电源适配器",
          1, 4999},
         {"B002", "罗技无线鼠标", 2, 89.5}});
    Band& band = f.report.reportTemplate().bands[2];
    // The two settings work together: wordWrap breaks the long name within its 60 mm cell, and
    // stretch lets the band grow to hold the extra lines.
    band.stretch = true;
    band.objects[1].wordWrap = true;
    const RenderedDocument doc = f.report.layout();
    QList<PageItem> names;
    for (const PageItem& it : doc.pages[0].itemsOf(QStringLiteral("name")))
        if (it.kind == PageItem::Kind::Text) names << it;
    ASSERT_EQ(names.size(), 2);
    const double first = names[0].rect.height();
    EXPECT_GT(first, 6 * 2.5);   // three lines or more of 10-point text
    // The second row must start at the stretched foot of the first, not 6 mm below its top, or the
    // grid would overlap.
    EXPECT_DOUBLE_EQ(names[1].rect.top(), names[0].rect.bottom());
    // Stretching only grows a row: a name that fits on one line keeps the designed 6 mm.
    EXPECT_DOUBLE_EQ(names[1].rect.height(), 6);
    // The amount cell of the tall row reaches down to the same foot as the name cell.
    for (const PageItem& it : doc.pages[0].itemsOf(QStringLiteral("zje")))
        if (it.kind == PageItem::Kind::Text) {
            EXPECT_DOUBLE_EQ(it.rect.bottom(), names[0].rect.bottom());
            // Only the first amount belongs to the tall row; the next one ends lower.
            break;
        }
}

// Each EAN name prints its own symbology whatever the length of the code: an EAN-8 has 22
// bars, an EAN-13 30, and the printed text carries the check digit.
TEST(Barcode, EachEanNamePrintsItsOwnSymbology)
{
    struct Case {
        const char* symbology;
        const char* data;
        const char* printed;   // empty: refused
        int bars;
    };
    // Data of full length has its last digit verified. Shorter data is padded with zeros on the
    // left and given a check digit: "123" as EAN-8 becomes 0000123, weighted 3,1,3,… from the left
    // to 1×3 + 2×1 + 3×3 = 14, and 6 more make 20, so it prints 00001236. Under ean13 the eight
    // digits 96385074 are such short data, so their last digit is not taken as a check digit.
    const Case cases[] = {
        {"ean8", "96385074", "96385074", 22},
        {"ean8", "9638507", "96385074", 22},
        {"ean8", "123", "00001236", 22},
        {"ean8", "96385075", "", 0},       // wrong check digit
        {"ean8", "690123456789", "", 0},   // too long for an EAN-8
        {"ean13", "6901234567892", "6901234567892", 30},
        {"ean13", "690123456789", "6901234567892", 30},
        {"ean13", "96385074", "0000963850742", 30},
        {"ean13", "1234567", "0000012345670", 30},
        {"ean13", "6901234567891", "", 0},   // wrong check digit
    };
    for (const Case& c : cases) {
        // Names the failing row, as the assertions in the loop share the same lines.
        SCOPED_TRACE(std::string(c.symbology) + " " + c.data);
        const BarcodeSymbol sym = encodeBarcode(QString::fromLatin1(c.symbology), QString::fromLatin1(c.data));
        // A refused code is reported through error alone; the text and bar count are not looked
        // at.
        if (*c.printed == 0) {
            EXPECT_FALSE(sym.error.isEmpty());
            continue;
        }
        EXPECT_TRUE(sym.error.isEmpty()) << sym.error.toStdString();
        EXPECT_EQ(sym.humanReadable, QString::fromLatin1(c.printed));
        EXPECT_EQ(sym.bars.size(), c.bars);
    }
}

TEST_F(ReportTest, BarcodesRenderAsBarsInsideTheirBox)
{
    Fixture f;
    // Mixes a field with literal digits. Outside the data band the field reads the first row, so
    // the encoded data is A00169012345.
    ReportObject code = text(QStringLiteral("code"), QStringLiteral("[Lines.P_ID]69012345"), 0, 60, 15);
    code.kind = ReportObject::Kind::Barcode;
    code.symbology = QStringLiteral("code128");
    // Twelve digits, so the encoder appends the check digit 2; the text check below expects all
    // thirteen.
    ReportObject ean = text(QStringLiteral("ean"), QStringLiteral("690123456789"), 62, 40, 15);
    ean.kind = ReportObject::Kind::Barcode;
    ean.symbology = QStringLiteral("ean13");
    ReportObject qr = text(QStringLiteral("qr"), QStringLiteral("[单号]"), 104, 28, 20);
    qr.kind = ReportObject::Kind::Barcode;
    qr.symbology = QStringLiteral("qrcode");
    ReportObject bad = text(QStringLiteral("bad"), QStringLiteral("12AB"), 0, 60, 10);
    bad.kind = ReportObject::Kind::Barcode;
    bad.symbology = QStringLiteral("ean13");
    Band band;
    band.kind = Band::Kind::Footer;
    band.height = 30;
    band.objects << code << ean << qr;
    // Below the tallest of the three codes, the 20 mm high QR symbol.
    bad.y = 22;
    band.objects << bad;
    // Index 4 is the page footer's place, so the new band lands after the totals and before the
    // page footer.
    f.report.reportTemplate().bands.insert(4, band);

    const RenderedDocument doc = f.report.layout();
    // The band closes the report, so its items are on the last page however many there are.
    const RenderedPage& page = doc.pages.last();
    struct Box {
        const char* name;
        double x, width, height;
    };
    for (const Box& b : {Box{"code", 0, 60, 15}, Box{"ean", 62, 40, 15}, Box{"qr", 104, 28, 20}}) {
        int bars = 0;
        QRectF box;
        for (const PageItem& it : page.itemsOf(QLatin1String(b.name)))
            if (it.kind == PageItem::Kind::Fill) {
                // Bars are Fill items. Uniting their rectangles gives the painted extent, which is
                // then held against the object's box.
                ++bars;
                box = box.isNull() ? it.rect : box.united(it.rect);
            }
        EXPECT_GT(bars, 15) << b.name;
        const double left = 8 + b.x;   // the page's left margin
        EXPECT_GE(box.left(), left - 1e-6) << b.name;
        EXPECT_LE(box.right(), left + b.width + 1e-6) << b.name;
        // Staying inside the box is not enough: a symbol squeezed into a sliver would pass that,
        // so it must also cover more than half the width.
        EXPECT_GT(box.width(), b.width / 2) << b.name;
        EXPECT_LE(box.height(), b.height + 1e-6) << b.name;
    }
    // The human-readable line of an EAN-13 carries its check digit.
    QStringList eanText;
    for (const PageItem& it : page.itemsOf(QStringLiteral("ean")))
        if (it.kind == PageItem::Kind::Text) eanText << it.text;
    EXPECT_EQ(eanText, QStringList{QStringLiteral("6901234567892")});
    // A 2D symbol keeps square modules.
    QRectF qrBox;
    for (const PageItem& it : page.itemsOf(QStringLiteral("qr")))
        if (it.kind == PageItem::Kind::Fill) qrBox = qrBox.isNull() ? it.rect : qrBox.united(it.rect);
    // The box is 28 by 20 mm, so a symbol stretched to fill it would fail here; a square one is
    // bounded by the height of 20.
    EXPECT_NEAR(qrBox.width(), qrBox.height(), 0.01);
    EXPECT_LE(qrBox.height(), 20 + 1e-9);
    // Data the symbology cannot hold shows why, where the barcode would be.
    const QList<PageItem> badItems = page.itemsOf(QStringLiteral("bad"));
    // A single item means the message stands alone, with no bars beside it.
    ASSERT_EQ(badItems.size(), 1);
    EXPECT_EQ(badItems[0].kind, PageItem::Kind::Text);
    EXPECT_TRUE(badItems[0].text.contains(QStringLiteral("12AB"))) << badItems[0].text.toStdString();
}

TEST_F(ReportTest, PdfAndImageCarryThePage)
{
    Fixture f;
    const RenderedDocument doc = f.report.layout();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("xsd.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(doc, pdf, QStringLiteral("销售单"), &error)) << error.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 2000);

    // The text layer as copying and searching see it: every character of mixed texts (the
    // digits of a document number among Chinese) and ideographs that share their glyph with a
    // radical (户 日 金 无) read back as themselves.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // A missing tool fails the test rather than skipping it, so the text layer cannot go unchecked
    // unnoticed.
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils, installed by scripts/setup)";
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps pieces that share a
    // printed line together.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected : {"求实电脑销售单", "单号：CK20240301-0007", "客户：", "罗技无线鼠标", "ThinkPad E14",
                                 "首行：A001", "金额", "6075.00", "4999.00", "第1页 共1页"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
    // U+2E80 to U+2FDF holds the CJK radical blocks. Their characters can look the same as
    // ordinary ideographs, yet a search for the ideograph would not find them.
    for (const QChar c : out)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());

    // The folder does not exist, so the write must return false and fill error instead of
    // appearing to succeed.
    EXPECT_FALSE(writePdf(doc, dir.filePath(QStringLiteral("no/such/dir/x.pdf")), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法写入 PDF 文件"))) << error.toStdString();

    // Page index 0 at 100 dots per inch: 148 mm / 25.4 × 100 is about 583 pixels, with one pixel
    // allowed for rounding.
    const QImage image = renderPage(doc, 0, 100);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), 148 / 25.4 * 100, 1.0);
    // Ink where the title is, none in the empty lower half of the page.
    const auto inked = [&](QRect area) {
        // Counts pixels darker than mid-grey, which leaves out the faint edges of smoothed text.
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const double px = 100 / 25.4;
    const PageItem caption = doc.pages[0].itemsOf(QStringLiteral("caption"))[0];
    const QRect title(int(caption.rect.left() * px), int(caption.rect.top() * px), int(caption.rect.width() * px),
                      int(caption.rect.height() * px));
    EXPECT_GT(inked(title), 100);
    // The strip from 120 to 180 mm lies between the totals, which end near 71 mm with three rows,
    // and the page footer at 196 mm.
    EXPECT_EQ(inked(QRect(0, int(120 * px), image.width(), int(60 * px))), 0);
    // A page index past the end gives a null image.
    EXPECT_TRUE(renderPage(doc, 5, 100).isNull());
}

TEST_F(ReportTest, DirectPrintToAnUnknownPrinterReportsIt)
{
    Fixture f;
    // The printer is taken from the template's page settings and travels with the laid-out
    // document; printDirect() gets no printer name of its own.
    f.report.reportTemplate().page.printer = QStringLiteral("qm-no-such-printer");
    QString error;
    EXPECT_FALSE(printDirect(f.report.layout(), QStringLiteral("销售单"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("qm-no-such-printer"))) << error.toStdString();
}

TEST_F(ReportTest, TemplateFromFileFindsItsPictureBesideIt)
{
    QTemporaryDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("logo.png"))));
    Template t;
    Band b;
    ReportObject pic;
    pic.kind = ReportObject::Kind::Picture;
    pic.name = QStringLiteral("logo");
    // A bare file name is looked up in the folder the template was loaded from, so the picture and
    // the .qmr file are saved in the same directory.
    pic.source = QStringLiteral("logo.png");
    pic.width = 30;
    pic.height = 30;
    ReportObject named = pic;
    named.name = QStringLiteral("named");
    // Not a file but a key: the caller supplies the image under this name with setPicture() before
    // layout.
    named.source = QStringLiteral("公司标志");
    ReportObject none = pic;
    none.name = QStringLiteral("none");
    none.source = QStringLiteral("missing.png");
    b.objects << pic << named << none;
    t.bands << b;
    QString error;
    ASSERT_TRUE(t.save(dir.filePath(QStringLiteral("skd.qmr")), &error));
    auto report = Report::fromFile(dir.filePath(QStringLiteral("skd.qmr")), &error);
    ASSERT_TRUE(report) << error.toStdString();
    QImage square(10, 10, QImage::Format_RGB32);
    square.fill(Qt::red);
    report->setPicture(QStringLiteral("公司标志"), square);
    const RenderedDocument doc = report->layout();
    const QList<PageItem> logos = doc.pages[0].itemsOf(QStringLiteral("logo"));
    ASSERT_EQ(logos.size(), 1);
    // Kept in proportion, centred in its box.
    EXPECT_DOUBLE_EQ(logos[0].rect.width(), 30);
    // The 40 × 20 image scaled to the 30 mm width is 15 mm high. The 15 mm left over is split
    // evenly, which puts the top 7.5 mm below the 10 mm margin.
    EXPECT_DOUBLE_EQ(logos[0].rect.height(), 15);
    EXPECT_DOUBLE_EQ(logos[0].rect.top(), 10 + 7.5);
    ASSERT_EQ(doc.pages[0].itemsOf(QStringLiteral("named")).size(), 1);
    EXPECT_EQ(doc.pages[0].itemsOf(QStringLiteral("named"))[0].image.pixelColor(0, 0), QColor(Qt::red));
    // A picture that cannot be found leaves no item, and the layout still completes.
    EXPECT_TRUE(doc.pages[0].itemsOf(QStringLiteral("none")).isEmpty());
}

}   // namespace

TEST_F(ReportTest, ColumnsPutRowsSideBySideAndBreakPagesByLine)
{
    QList<Line> many;
    for (int i = 0; i < 25; ++i) many << Line{"X", "标签", 1, 10};
    Fixture f(many);
    Template& t = f.report.reportTemplate();
    Band& data = t.bands[2];
    ASSERT_EQ(data.kind, Band::Kind::MasterData);
    data.columns = 3;
    // Tall rows force a page break: 25 rows in threes make 9 lines of 40 mm, 360 mm in all on a
    // 210 mm page.
    data.height = 40;
    const RenderedDocument doc = f.report.layout();
    // The printable width shared by three columns: (148 - 8 - 8) / 3 = 44 mm from one column to
    // the next.
    const double step = (t.page.pageWidth() - t.page.margins.left() - t.page.margins.right()) / 3;
    QList<QPointF> at;
    for (const RenderedPage& page : doc.pages)
        for (const PageItem& it : page.itemsOf(QStringLiteral("name")))
            if (it.kind == PageItem::Kind::Text) at << it.rect.topLeft();
    // Guards the indexing below.
    ASSERT_EQ(at.size(), 25);
    EXPECT_DOUBLE_EQ(at[1].x() - at[0].x(), step);
    EXPECT_DOUBLE_EQ(at[2].x() - at[0].x(), 2 * step);
    EXPECT_DOUBLE_EQ(at[1].y(), at[0].y());
    // Rows fill across before down: items 0 to 2 share a line, and item 3 is back in the first
    // column one band height lower.
    EXPECT_DOUBLE_EQ(at[3].x(), at[0].x());
    EXPECT_DOUBLE_EQ(at[3].y(), at[0].y() + 40);
    EXPECT_GE(doc.pages.size(), 2);
    // The line after the rows starts under the last line, not beside it.
    const QList<PageItem> total = doc.pages.last().itemsOf(QStringLiteral("total"));
    ASSERT_EQ(total.size(), 1);
    // The 25th row stands alone on the ninth line, with two columns free beside it. The totals
    // must not move up into that space.
    EXPECT_GE(total[0].rect.top(), at.last().y() + 40 - 1e-9);

    // Saved, the columns come back, in a version an older program refuses.
    const QByteArray json = t.toJson();
    // Setting columns raises the version written; a template that does not use them is still saved
    // as version 1.
    EXPECT_TRUE(json.contains("\"version\": 2"));
    QString error;
    const auto again = Template::fromJson(json, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->bands[2].columns, 3);
    // Compares the whole template, so a property lost elsewhere in the round trip fails as well.
    EXPECT_EQ(*again, t);
}

// A clipped text paints nothing outside its box, however long it is; an unclipped one runs on.
TEST_F(ReportTest, ClippedTextStaysInItsBox)
{
    // Built by hand, without a Report, so that only saving and painting are exercised.
    RenderedDocument doc;
    doc.page.width = 100;
    doc.page.height = 40;
    RenderedPage page;
    for (const bool clip : {true, false}) {
        PageItem it;
        it.text = QStringLiteral("6901234567890690123456789069012345678906901234567890");
        it.font = {QStringLiteral("Noto Sans CJK SC"), 10, false, false, false};
        // Two boxes with the same left and right edges, 10 and 30 mm, but 15 mm apart vertically,
        // so the ink of one cannot be counted for the other.
        it.rect = QRectF(10, clip ? 5 : 20, 20, 6);
        it.clip = clip;
        page.items << it;
    }
    doc.pages << page;
    // Painting uses the copy read back from JSON, so a clip flag lost in saving would also show in
    // the image.
    const RenderedDocument reread = *documentFromJson(documentToJson(doc), nullptr);
    ASSERT_EQ(reread.pages.size(), 1);
    EXPECT_TRUE(reread.pages[0].items[0].clip);   // a saved document paints as it did
    EXPECT_FALSE(reread.pages[0].items[1].clip);

    const QImage image = renderPage(reread, 0, 200);
    const double px = 200 / 25.4;
    const auto inked = [&](double top) {
        int dark = 0;
        // Starts at 31 mm, 1 mm right of the box edge, so that a smoothed last pixel is not taken
        // for overflow.
        for (int y = int(top * px); y < int((top + 6) * px); ++y)
            for (int x = int(31 * px); x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_EQ(inked(5), 0);
    EXPECT_GT(inked(20), 100);
}

// A number too wide for its box is set smaller, and cut short with "…" below the smallest size;
// one that fits is left as it is.
TEST_F(ReportTest, ShrinkToFitSetsWideNumbersSmallerThenElides)
{
    Template t;
    Band band;
    band.kind = Band::Kind::ReportTitle;
    band.height = 6;
    // Lets the band grow, which the wrapped texts n3 to n5 need when they take more than one line.
    band.stretch = true;
    // Wrapped texts shrink only for a word longer than the box; one still too long at the
    // smallest size is cut short on its line, the lines before it kept.
    const char* texts[] = {"12.50",         "123,456.50",        "999,999,999,999.99", "Mouse Pad Kit Set",
                           "6901234567890", "条码 6901234567890"};
    const double widths[] = {14, 14, 14, 14, 20, 12};
    for (int i = 0; i < int(std::size(texts)); ++i) {
        ReportObject o;
        o.name = QStringLiteral("n%1").arg(i);
        o.text = QString::fromUtf8(texts[i]);
        // Boxes start 20 mm apart and none is wider than that, so they do not overlap.
        o.x = 20 * i;
        o.width = widths[i];
        o.height = 6;
        o.shrinkToFit = true;
        // The first three are single-line numbers; the other three may wrap.
        o.wordWrap = i >= 3;
        band.objects << o;
    }
    t.bands << band;
    const RenderedDocument doc = Report(t).layout();
    ASSERT_EQ(doc.pages.size(), 1);
    const PageItem fits = doc.pages[0].itemsOf(QStringLiteral("n0"))[0];
    const PageItem smaller = doc.pages[0].itemsOf(QStringLiteral("n1"))[0];
    const PageItem cut = doc.pages[0].itemsOf(QStringLiteral("n2"))[0];
    EXPECT_EQ(fits.text, QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(fits.font.size, 10);
    EXPECT_EQ(smaller.text, QStringLiteral("123,456.50"));
    EXPECT_LT(smaller.font.size, 10);
    // 6 points is the floor: a text that fits somewhere between 6 and 10 keeps all its characters.
    EXPECT_GE(smaller.font.size, 6);
    EXPECT_TRUE(cut.text.endsWith(QStringLiteral("…"))) << cut.text.toStdString();
    EXPECT_TRUE(cut.text.startsWith(QStringLiteral("999,"))) << cut.text.toStdString();
    // Cutting comes last, only once the size has reached the floor.
    EXPECT_DOUBLE_EQ(cut.font.size, 6);
    const PageItem words = doc.pages[0].itemsOf(QStringLiteral("n3"))[0];
    const PageItem code = doc.pages[0].itemsOf(QStringLiteral("n4"))[0];
    EXPECT_EQ(words.text, QStringLiteral("Mouse Pad Kit Set"));
    EXPECT_DOUBLE_EQ(words.font.size, 10);
    EXPECT_GT(words.rect.height(), 6);   // wrapped onto more lines instead
    EXPECT_EQ(code.text, QStringLiteral("6901234567890"));
    // A single word of 13 digits has no place to break, so it shrinks, while the words of n3 wrap
    // at full size.
    EXPECT_LT(code.font.size, 10);
    EXPECT_GE(code.font.size, 6);
    const PageItem cutCode = doc.pages[0].itemsOf(QStringLiteral("n5"))[0];
    // A cut text carries its line breaks as newlines, unlike n3, whose wrapped text is returned
    // unchanged.
    const QStringList lines = cutCode.text.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << cutCode.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("条码"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…"))) << lines[1].toStdString();
    // chopped(1) takes off the "…", a single UTF-16 unit; what remains must be the unaltered
    // beginning of the number.
    EXPECT_TRUE(QStringLiteral("6901234567890").startsWith(lines[1].chopped(1))) << lines[1].toStdString();
    EXPECT_DOUBLE_EQ(cutCode.font.size, 6);
}
