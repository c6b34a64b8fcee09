/*
 * Checks that report templates survive saving and loading, and that unusable ones are turned down
 * with a message pointing at the cause. sample() builds a template that uses many properties; it
 * is written to a temporary folder, read back and compared as a whole. The remaining tests feed
 * small JSON texts or bad paths to the loader and look for a telling fragment in the error string,
 * so the wording and the property paths in those messages are part of what is tested.
 */
#include "platform/report/Template.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace qm::report;

// Feeds the round-trip comparison. A property that the writer or reader forgets comes back as its
// default, so a new one is covered only if it is given another value here.
Template sample()
{
    Template t;
    t.title = QStringLiteral("销售单");
    t.page.paper = QStringLiteral("Custom");
    t.page.width = 241;
    t.page.height = 140;
    t.page.landscape = true;
    t.page.margins = QMarginsF(8, 6, 8, 5);
    t.page.copies = 2;
    t.page.printer = QStringLiteral("Office");
    t.defaultFont.size = 10.5;

    Band title;
    title.kind = Band::Kind::ReportTitle;
    title.height = 22;
    ReportObject caption;
    caption.name = QStringLiteral("caption");
    caption.text = QStringLiteral("[单位名称]销售单");
    caption.width = 200;
    caption.height = 9;
    // The empty family name has to survive as empty, alongside an explicit size and bold flag.
    caption.font = {QString(), 16, true, false, false};
    caption.align = HAlign::Center;
    title.objects << caption;
    ReportObject logo;
    logo.kind = ReportObject::Kind::Picture;
    logo.source = QStringLiteral("logo.png");
    logo.keepAspect = false;
    logo.width = logo.height = 15;
    title.objects << logo;

    Band lines;
    lines.kind = Band::Kind::MasterData;
    lines.dataSet = QStringLiteral("Lines");
    lines.height = 6;
    lines.stretch = true;
    // Left without an object name, so the round trip also covers an unnamed object.
    ReportObject name;
    name.text = QStringLiteral("[P_Name]");
    name.x = 10;
    name.width = 60;
    name.height = 6;
    name.wordWrap = true;
    name.clip = true;
    name.borders = Borders::all();
    name.valign = VAlign::Top;
    lines.objects << name;
    ReportObject amount;
    amount.text = QStringLiteral("[zje]");
    amount.format = QStringLiteral("0.00");
    amount.align = HAlign::Right;
    amount.shrinkToFit = true;
    // Two sides on and two off, so the sides must be stored one by one and not as all or nothing.
    amount.borders = {false, false, true, true};
    amount.lineWidth = 0.3;
    lines.objects << amount;
    ReportObject code;
    code.kind = ReportObject::Kind::Barcode;
    code.text = QStringLiteral("[T_P_Tm]");
    code.symbology = QStringLiteral("ean13");
    code.showText = false;
    lines.objects << code;

    // The height is not set, so the default has to come back too.
    Band footer;
    footer.kind = Band::Kind::Footer;
    ReportObject words;
    words.kind = ReportObject::Kind::CapitalAmount;
    words.text = QStringLiteral("[SUM(Lines.zje)]");
    footer.objects << words;
    ReportObject rule;
    rule.kind = ReportObject::Kind::Line;
    rule.width = 200;
    footer.objects << rule;
    ReportObject box;
    box.kind = ReportObject::Kind::Frame;
    box.width = 200;
    box.height = 10;
    footer.objects << box;

    t.bands << title << lines << footer;
    return t;
}

TEST(Template, SavesAndLoadsEveryProperty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("xsd") + Template::FileSuffix);
    const Template t = sample();
    QString error;
    ASSERT_TRUE(t.save(path, &error)) << error.toStdString();
    const auto loaded = Template::load(path, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    // Compares complete templates, which is why sample() needs no check property by property.
    EXPECT_EQ(*loaded, t);
    // The file is readable text that names its format and version.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\"format\": \"quilmar-report\"")) << text.constData();
    // sample() sets no columns. A band with several columns makes the file version 2, so this also
    // keeps ordinary templates at the lower version.
    EXPECT_TRUE(text.contains("\"version\": 1"));
    EXPECT_TRUE(text.contains("[单位名称]销售单"));
}

TEST(Template, MinimalTemplateTakesDefaults)
{
    QString error;
    // Format and version are the only required entries; the page settings and the band list may
    // both be absent.
    const auto t = Template::fromJson(R"({"format":"quilmar-report","version":1})", &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->page, PageSettings());
    EXPECT_TRUE(t->bands.isEmpty());
}

TEST(Template, BrokenTemplatesGiveAClearError)
{
    struct Case {
        const char* json;
        const char* mustMention;
    };
    // Values of the wrong type are refused, not converted: "x":"5" is a string and columns 2.5 is
    // not whole. Version 2 is accepted, as the columns case gets far enough to complain about
    // columns, while version 3 is refused. Errors inside a band give the path with indices from 0,
    // such as bands[0].objects[0].x.
    const Case cases[] = {
        {"{\"format\":\"quilmar-report\",\"version\":1,", "不是有效的模板文件"},
        {"[1,2]", "JSON 对象"},
        {R"({"version":1})", "format"},
        {R"({"format":"quilmar-report"})", "version"},
        {R"({"format":"quilmar-report","version":3})", "版本 3"},
        {R"({"format":"quilmar-report","version":2,"bands":[{"type":"masterData","dataSet":"L","columns":2.5}]})",
         "columns"},
        {R"({"format":"quilmar-report","version":1,"bands":[{"type":"summary"}]})", "bands[0].type"},
        {R"({"format":"quilmar-report","version":1,"bands":[{"type":"masterData"}]})", "dataSet"},
        {R"({"format":"quilmar-report","version":1,"bands":[{"type":"footer","objects":[{"type":"text","x":"5"}]}]})",
         "bands[0].objects[0].x"},
        {R"({"format":"quilmar-report","version":1,"bands":[{"type":"footer","objects":[{"type":"circle"}]}]})",
         "circle"},
        {R"({"format":"quilmar-report","version":1,"bands":[{"type":"footer","objects":[{"type":"text","borders":"lz"}]}]})",
         "borders"},
        {R"({"format":"quilmar-report","version":1,"page":{"orientation":"sideways"}})", "page.orientation"},
        {R"({"format":"quilmar-report","version":1,"page":{"copies":0}})", "page.copies"},
        {R"({"format":"quilmar-report","version":1,"page":{"width":-5}})", "page"},
    };
    for (const Case& c : cases) {
        QString error;
        // No template may come back at all, not even one with the faulty part left out.
        EXPECT_FALSE(Template::fromJson(QByteArray(c.json), &error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mustMention))) << c.json << " -> " << error.toStdString();
    }
}

TEST(Template, FileErrorsNameTheFile)
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("thd.qmr"));
    EXPECT_FALSE(Template::load(missing, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("找不到报表模板"))) << error.toStdString();
    EXPECT_TRUE(error.contains(missing));

    const QString broken = dir.filePath(QStringLiteral("rkd.qmr"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RMF binary template");
    // Closed before loading, so the bytes are flushed to disk when load() opens the same path.
    f.close();
    EXPECT_FALSE(Template::load(broken, &error));
    // fromJson() sees only bytes and cannot know the path, so load() has to put the file name into
    // the message alongside the parse error.
    EXPECT_TRUE(error.contains(broken)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("不是有效的模板文件"))) << error.toStdString();

    // A save that cannot be written says so and leaves no file behind.
    EXPECT_FALSE(sample().save(dir.filePath(QStringLiteral("no/such/folder/x.qmr")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法保存报表模板"))) << error.toStdString();
}

}   // namespace
