/*
 * Builds the shift handover report templates in code, for two roll widths and a landscape bill,
 * and fills in their variables. handoverTemplate takes the paper's measures from geometryOf and
 * then builds either the totals page, a single title band of captions with variables, or a goods
 * page with title, column header, detail row and footer bands. The templates hold just
 * placeholders in square brackets; setHandoverVariables supplies the values by the same Chinese
 * names, and the goods rows come from the data set named by kHandoverLines. A name changed in one
 * place must therefore be changed in the other.
 */
#include "pos/shift/HandoverPrintouts.h"
#include "pos/shift/ShiftQueries.h"
#include "platform/report/Report.h"
#include "platform/types/Format.h"
#include <vector>

namespace qm::pos {

namespace {

using namespace qm::report;

QString u8(const char* s) { return QString::fromUtf8(s); }

// Lengths are in millimetres. The printed width must equal the paper's width as it is fed, less
// both margins: 76 - 2*3 = 70 on the wide roll.
struct Geometry {
    double paperWidth;   // portrait paper
    double paperHeight;
    bool landscape;
    double margin;
    double width;   // printed width
    double row;     // line height
    double fontSize;
};

Geometry geometryOf(HandoverLayout layout)
{
    switch (layout) {
    case HandoverLayout::Roll76:
        return {76, 200, false, 3, 70, 4.2, 8};
    case HandoverLayout::Roll58:
        return {58, 200, false, 3, 52, 4, 7};
    case HandoverLayout::Bill:
        // The paper is given upright as 148 by 210 and turned by the landscape flag, so the
        // printed width comes from the long side: 210 - 2*8 = 194.
        return {148, 210, true, 8, 194, 6, 9};
    }
    // Reached only by a value outside the enum; it gets the 76 mm measures.
    return {76, 200, false, 3, 70, 4.2, 8};
}

ReportObject text(const QString& content, const QString& name, double x, double y, double w, double h,
                  HAlign align = HAlign::Left)
{
    ReportObject o;
    o.name = name;
    o.text = content;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    o.align = align;
    return o;
}

// x keeps its default; y is measured within the band that holds the line.
ReportObject rule(double y, double width)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    o.y = y;
    o.width = width;
    return o;
}

// A caption line and the variable it shows, named after the variable.
struct Line {
    const char* caption;
    const char* variable;   // nullptr: the caption is the whole line
};

const Line kTitle[] = {{"交班统计", nullptr}};

// The order here is the order on paper. On both rolls the period and cashier lines must stay in
// front of 应收金额, because head() copies the lines up to that one onto the goods pages. The bill's
// list has no period, which head() prints itself.
std::vector<Line> totalsLines(HandoverLayout layout)
{
    switch (layout) {
    case HandoverLayout::Roll76:
        return {
            {"当班时间：", "时间1"},   {"至 ", "时间2"},          {"收银员：", "收银员"},    {"应收金额:", "应收金额"},
            {"实收金额:", "实收金额"}, {"优惠金额:", "优惠金额"}, {"销售数量:", "销售数量"}, {"现金:", "现金"},
            {"储值卡:", "储值卡"},     {"信用卡:", "信用卡"},     {"代金券:", "代金券"},     {"积分:", "积分"},
            {"支付宝:", "支付宝"},     {"微信:", "微信"},         {"扫呗:", "其它1"},        {"其它:", "其它2"}};
    case HandoverLayout::Roll58:
        return {{"当班时间：", "时间1"}, {"至 ", "时间2"},      {"收银员：", "收银员"}, {"应收:", "应收金额"},
                {"实收:", "实收金额"},   {"优惠:", "优惠金额"}, {"数量:", "销售数量"},  {"现金:", "现金"},
                {"储值卡:", "储值卡"},   {"信用卡:", "信用卡"}, {"代金券:", "代金券"},  {"积分:", "积分"},
                {"支付宝:", "支付宝"},   {"微信:", "微信"},     {"扫呗:", "其它1"},     {"其它:", "其它2"},
                {"积分:", "积分"}};
    case HandoverLayout::Bill:
        return {{"收银员：", "收银员"}, {"应收金额:", "应收金额"}, {"实收金额:", "实收金额"}, {"优惠金额:", "优惠金额"},
                {"现金:", "现金"},      {"储值卡:", "储值卡"},     {"信用卡:", "信用卡"},     {"代金券:", "代金券"},
                {"积分:", "积分"},      {"微信:", "微信"},         {"支付宝:", "支付宝"},     {"扫呗:", "其它1"},
                {"其它:", "其它2"}};
    }
    return {};
}

QString lineText(const Line& l)
{
    // The variable goes into brackets for the report to replace: caption 现金: with variable 现金
    // gives 现金:[现金].
    return l.variable ? u8(l.caption) + QLatin1Char('[') + u8(l.variable) + QLatin1Char(']') : u8(l.caption);
}

// The title, then the period and cashier lines: on a roll the period takes two lines, on the
// bill one.
QList<ReportObject> head(const char* title, HandoverLayout layout, const Geometry& g, bool handoverTime, double* y)
{
    // On return y holds the top of the next free line. On the 76 mm roll the title takes 4.2 + 2 =
    // 6.2, and three further lines of 4.2 bring y to 18.8.
    QList<ReportObject> out;
    ReportObject t = text(u8(title), QStringLiteral("title"), 0, 0, g.width, g.row + 2, HAlign::Center);
    t.font.size = g.fontSize + 3;
    t.font.bold = true;
    out << t;
    *y = g.row + 2;
    // handoverTime is true for the totals page. There the cashier is left out, since the totals
    // lines that follow begin with it.
    if (layout == HandoverLayout::Bill) {
        const QString period = handoverTime ? u8("交班时间：[时间1]至[时间2]") : u8("当班时间：[时间1] 至 [时间2]");
        out << text(period, QStringLiteral("时间"), 0, *y, g.width, g.row);
        *y += g.row;
        if (!handoverTime) {
            out << text(u8("收银员：[收银员]"), QStringLiteral("收银员"), 0, *y, g.width, g.row);
            *y += g.row;
        }
        return out;
    }
    // On a roll's totals page the title is enough, because totalsLines already starts with the
    // period and the cashier. Goods pages borrow those three lines here.
    if (!handoverTime) {
        for (const Line& l : totalsLines(layout)) {
            // The comparison needs a non-null variable, which every line of totalsLines has.
            if (std::string_view(l.variable) == "应收金额") break;
            out << text(lineText(l), u8(l.variable), 0, *y, g.width, g.row);
            *y += g.row;
        }
    }
    return out;
}

Template page(const QString& title, const Geometry& g)
{
    Template t;
    t.title = title;
    // Roll paper has no standard name, so it goes in as Custom and the width and height below
    // define it.
    t.page.paper = g.landscape ? QStringLiteral("A5") : QStringLiteral("Custom");
    t.page.width = g.paperWidth;
    t.page.height = g.paperHeight;
    t.page.landscape = g.landscape;
    t.page.margins = QMarginsF(g.margin, 4, g.margin, 4);
    t.defaultFont.size = g.fontSize;
    return t;
}

Band band(Band::Kind kind, double height, QList<ReportObject> objects, const QString& dataSet = {})
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    b.dataSet = dataSet;
    // Detail rows may grow, which makes room for a goods name that wraps; the other bands keep
    // their height.
    b.stretch = kind == Band::Kind::MasterData;
    return b;
}

Template totals(HandoverLayout layout, const Geometry& g)
{
    Template t = page(u8("交班统计"), g);
    double y = 0;
    QList<ReportObject> objects = head("交班统计", layout, g, true, &y);
    // Counts the lines so that the last one can be recognised. Just the object's name gets the
    // suffix: its text still reads [积分], so both points lines show the same value.
    int n = 0;
    for (const Line& l : totalsLines(layout)) {
        ReportObject o = text(lineText(l), u8(l.variable), 0, y, g.width, g.row);
        // The 58 mm roll repeats the points line at its end; the names stay apart.
        if (++n == int(totalsLines(layout).size()) && layout == HandoverLayout::Roll58) o.name += QStringLiteral("2");
        objects << o;
        y += g.row;
    }
    // Everything sits in one title band, whose height is the last y plus 1. For the 58 mm roll
    // that is 6 for the title, 17 lines of 4 and 1, together 75.
    t.bands = {band(Band::Kind::ReportTitle, y + 1, objects)};
    return t;
}

struct Column {
    const char* title;
    const char* field;
    // The shares of one page must not add up to more than 1, or the last column runs past the
    // printed width. The 76 mm pages use it up exactly: 0.38 + 0.12 + 0.2 + 0.3 for the summary.
    double share;         // of the printed width
    // Must not be null, since goods() reads its first character to see whether a format is given.
    const char* format;   // "" the value as it is
    bool summed;
};

std::vector<Column> columnsOf(HandoverLayout layout, HandoverPage p)
{
    // Narrower paper drops columns: the goods number appears only on the bill, and the unit is
    // left out on the 58 mm roll.
    const bool bill = layout == HandoverLayout::Bill, unit = layout != HandoverLayout::Roll58;
    std::vector<Column> out;
    if (bill) out.push_back({"商品编号", "P_ID", 0.14, "", false});
    out.push_back({"商品名称", "P_Name", bill ? 0.26 : 0.38, "", false});
    if (unit) out.push_back({"单位", "P_Unit", bill ? 0.08 : 0.12, "", false});
    // The summary reads its quantity from zsl and the detail page from sl, so the data set behind
    // kHandoverLines has to match the page asked for.
    if (p == HandoverPage::GoodsSummary) {
        out.push_back({"数量", "zsl", bill ? 0.12 : 0.2, "", true});
        out.push_back({"总金额", "zje", bill ? 0.16 : 0.3, "0.00", true});
        return out;
    }
    out.push_back({"数量", "sl", bill ? 0.08 : 0.14, "", true});
    out.push_back({"总金额", "zje", bill ? 0.12 : 0.2, "0.00", true});
    out.push_back({"售价", "zhj", bill ? 0.1 : 0.16, "0.00", false});
    if (bill) {
        out.push_back({"原价", "dj", 0.1, "0.00", false});
        out.push_back({"折扣率", "dzl", 0.08, "", false});
    }
    return out;
}

Template goods(HandoverLayout layout, HandoverPage p, const Geometry& g)
{
    const char* title = p == HandoverPage::GoodsSummary ? "销售汇总" : "销售明细";
    Template t = page(u8(title), g);
    double y = 0;
    QList<ReportObject> first = head(title, layout, g, false, &y);
    const std::vector<Column> columns = columnsOf(layout, p);
    QList<ReportObject> header, row, footer;
    double x = 0;
    for (const Column& c : columns) {
        const double w = c.share * g.width;
        // Summed or formatted columns are numbers and go to the right; the quantity has no format
        // but is summed, so it lines up with its total.
        const HAlign align = c.summed || *c.format ? HAlign::Right : HAlign::Left;
        // Header, cell and total of a field use the names h_zje, zje and sum_zje, which keeps the
        // objects distinct within the page.
        header << text(u8(c.title), QStringLiteral("h_") + QLatin1String(c.field), x, 0, w, g.row, align);
        // Becomes part of the placeholder, so zje with 0.00 is written [zje:0.00], while a column
        // without a format is plain [sl]. The total below reuses the same suffix.
        const QString format = *c.format ? QLatin1Char(':') + QLatin1String(c.format) : QString();
        ReportObject cell = text(QLatin1Char('[') + QLatin1String(c.field) + format + QLatin1Char(']'),
                                 QLatin1String(c.field), x, 0, w, g.row, align);
        cell.wordWrap = std::string_view(c.field) == "P_Name";
        row << cell;
        // The total takes the column's x and width and so stands right under its figures; 0.6
        // leaves room for the rule at the top of the footer.
        if (c.summed)
            footer << text(QStringLiteral("[SUM(%1.%2)%3]").arg(kHandoverLines, QLatin1String(c.field), format),
                           QStringLiteral("sum_") + QLatin1String(c.field), x, 0.6, w, g.row, align);
        x += w;
    }
    header << rule(g.row + 0.3, g.width);
    footer << rule(0.3, g.width)
           << text(u8("记录数:[COUNT(%1)]").arg(kHandoverLines), QStringLiteral("count"), 0, 0.6,
                   columns.front().share * g.width + (columns.size() > 3 ? columns[1].share * g.width : 0), g.row);
    // The detail band is the one tied to the data set and is repeated for its rows. The header
    // band's height of g.row + 0.6 includes the rule drawn at g.row + 0.3.
    t.bands = {band(Band::Kind::ReportTitle, y + 1, first), band(Band::Kind::ColumnHeader, g.row + 0.6, header),
               band(Band::Kind::MasterData, g.row, row, kHandoverLines), band(Band::Kind::Footer, g.row + 1, footer)};
    return t;
}

}   // namespace

HandoverLayout handoverLayout(int receiptMode)
{
    // 1 and 3 are the numbers the receipt settings store for the 76 mm and 58 mm receipts.
    // Everything else, including 0 for no receipt, gives the bill, so a handover can be laid out
    // in any mode.
    if (receiptMode == 1) return HandoverLayout::Roll76;
    if (receiptMode == 3) return HandoverLayout::Roll58;
    return HandoverLayout::Bill;
}

report::Template handoverTemplate(HandoverLayout layout, HandoverPage p)
{
    const Geometry g = geometryOf(layout);
    return p == HandoverPage::Totals ? totals(layout, g) : goods(layout, p, g);
}

// Sets every variable the layouts refer to, whichever page is printed; the bill, for example, has
// no line for 销售数量. A variable added to totalsLines needs its value here.
void setHandoverVariables(report::Report& report, const ShiftPeriod& period, const QString& cashier,
                          const HandoverTotals& t)
{
    report.setVariable(QStringLiteral("时间1"), fmt::dateTime(period.from));
    report.setVariable(QStringLiteral("时间2"), fmt::dateTime(period.to));
    report.setVariable(QStringLiteral("收银员"), cashier);
    const std::pair<const char*, Currency> amounts[] = {
        {"应收金额", t.ys}, {"实收金额", t.ss}, {"优惠金额", t.yh}, {"现金", t.xj},
        {"储值卡", t.czk},  {"信用卡", t.xyk},  {"代金券", t.djq},  {"积分", t.jf},
        {"支付宝", t.zfb},  {"微信", t.wx},     {"其它1", t.qt1},   {"其它2", t.qt2},
    };
    // Amounts are turned into text with two decimals here, because the totals placeholders carry
    // no format of their own.
    for (const auto& [name, value] : amounts) report.setVariable(u8(name), value.toFixed(2));
    // The quantity is not money and is written in general form instead of with two fixed decimals.
    report.setVariable(QStringLiteral("销售数量"), fmt::general(t.quantity));
}

}   // namespace qm::pos
