// Writes the counter's two receipt templates that ship in report/: make_pos_templates <folder>.
// POSXP.qmr is the 76 mm roll receipt, POSDJ.qmr the A5 bill. The shops edit them in the
// designer; this tool only keeps their first layout in one place.
#include "platform/report/Template.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

using namespace qm::report;

// Two page layouts are built in memory as Template objects and saved into the folder given on the
// command line. Small helpers make text, line and band objects; roll() and bill() place them by
// hand in millimetres, measured from the top left of their band. Square brackets hold the
// variables and fields to be filled in, and data bands are tied to their rows by data set name.
// Band heights are worked out from the same row height as the objects, so a row added to a band
// needs its height changed as well.
const QString kLines = QStringLiteral("RMDBDataSet1");
const QString kMember = QStringLiteral("RMDBDataSet2");

QString u8(const char* s) { return QString::fromUtf8(s); }

ReportObject text(const QString& content, double x, double y, double w, double h, HAlign align = HAlign::Left)
{
    ReportObject o;
    o.text = content;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    o.align = align;
    return o;
}

// Takes the object by value and returns it, so it can wrap a text() call inside a list and the
// name is set in the same expression.
ReportObject named(ReportObject o, const char* name)
{
    o.name = QString::fromLatin1(name);
    return o;
}

ReportObject rule(double y, double width)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    o.y = y;
    o.width = width;
    o.lineWidth = 0.2;
    return o;
}

Band band(Band::Kind kind, double height, QList<ReportObject> objects, const QString& dataSet = {})
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    b.dataSet = dataSet;
    // Master data bands alone may stretch, as they hold the word-wrapped cells. The member band is
    // of the same kind and so gets this too.
    b.stretch = kind == Band::Kind::MasterData;
    return b;
}

// Label and value rows, two to a line, from top y; each value named after its variable.
QList<ReportObject> pairs(const QList<std::pair<const char*, const char*>>& rows, double y, double width,
                          double rowHeight)
{
    QList<ReportObject> out;
    const double half = width / 2;
    for (int i = 0; i < rows.size(); ++i) {
        // Even entries go left and odd ones right, and the whole-number division gives the row.
        // With width 70 and row height 4.2, entry 3 lands at x 35, one row (4.2) below y.
        const double x = (i % 2) * half;
        const double top = y + (i / 2) * rowHeight;
        ReportObject o = text(u8(rows[i].first) + QStringLiteral("：[") + u8(rows[i].second) + u8("]"), x, top, half,
                              rowHeight);
        o.name = u8(rows[i].second);
        out << o;
    }
    return out;
}

// The first text is the printed label, the second the variable in brackets. The roll works out its
// height from the size of this list, but the bill has room for two rows of five: an eleventh entry
// there would fall on the order number.
const QList<std::pair<const char*, const char*>> kPayments = {
    {"现金", "现金付款"}, {"储值卡", "储值卡付款"}, {"信用卡", "信用卡付款"}, {"代金券", "代金券付款"},
    {"积分", "积分付款"}, {"支付宝", "支付宝"},     {"微信", "微信"},         {"其它1", "其它1"},
    {"其它2", "其它2"},   {"优惠", "优惠金额"},
};
// Six entries make three rows on the roll and two on the bill. The address line sits at a fixed
// place right after them in both, so a seventh entry needs it and the band height moved.
const QList<std::pair<const char*, const char*>> kMemberRows = {
    {"会员编号", "会员编号"}, {"会员类型", "会员类型"}, {"卡内余额", "卡内余额"},
    {"会员积分", "会员积分"}, {"累计消费", "累计消费"}, {"本次积分", "本次积分"},
};

// 76 mm roll: 70 mm printed, the goods name on its own line above quantity, price and amount.
Template roll()
{
    // W is the paper width less both side margins, 76 - 3 - 3 = 70; R is the height of one text
    // row.
    constexpr double W = 70, R = 4.2;
    Template t;
    t.title = u8("销售小票");
    t.page.paper = QStringLiteral("Custom");
    t.page.width = 76;
    t.page.height = 180;   // a long sale goes on over more of the roll
    t.page.margins = QMarginsF(3, 4, 3, 4);
    t.defaultFont.size = 8;

    ReportObject title = named(text(u8("销售小票"), 0, 0, W, 6, HAlign::Center), "title");
    title.font.size = 11;
    title.font.bold = true;
    // The title takes the first 6 mm and four rows of R follow, so the line falls at 6 + 16.8 +
    // 0.5 = 23.3, inside the band height of 23.8 given below.
    QList<ReportObject> head{title,
                             named(text(u8("单号：[单号]"), 0, 6, W, R), "单号"),
                             named(text(u8("日期：[单据日期]"), 0, 6 + R, W, R), "单据日期"),
                             named(text(u8("仓库：[仓库名称]"), 0, 6 + 2 * R, W, R), "仓库名称"),
                             named(text(u8("收银员：[收银员]"), 0, 6 + 3 * R, W / 2, R), "收银员"),
                             named(text(u8("经办人：[经办人]"), W / 2, 6 + 3 * R, W / 2, R), "经办人"),
                             rule(6 + 4 * R + 0.5, W)};
    ReportObject name = named(text(u8("商品"), 0, 0, 28, R), "h_name");
    // The columns are 28, 12, 14 and 16 wide, 70 in all. The figures in the goods band repeat the
    // last three x positions and widths and must be changed with them.
    QList<ReportObject> header{name, text(u8("数量"), 28, 0, 12, R, HAlign::Right),
                               text(u8("单价"), 40, 0, 14, R, HAlign::Right),
                               text(u8("金额"), 54, 0, 16, R, HAlign::Right), rule(R + 0.3, W)};
    ReportObject goods = named(text(QStringLiteral("[P_Name] [T_P_Unit]"), 0, 0, W, R), "P_Name");
    // The name has the full width to itself, and a longer one wraps instead of being cut at the
    // edge.
    goods.wordWrap = true;
    QList<ReportObject> line{goods, named(text(QStringLiteral("[sl]"), 28, R, 12, R, HAlign::Right), "sl"),
                             named(text(QStringLiteral("[zhj:0.00]"), 40, R, 14, R, HAlign::Right), "zhj"),
                             named(text(QStringLiteral("[zje:0.00]"), 54, R, 16, R, HAlign::Right), "zje")};
    // The sums spell out the data set name instead of using kLines, so a change to that constant
    // has to be made in these expressions too.
    QList<ReportObject> totals{rule(0.3, W),
                               named(text(u8("合计：[SUM(RMDBDataSet1.zje):0.00]"), 0, 0.8, W / 2, R), "total_zje"),
                               named(text(u8("数量：[SUM(RMDBDataSet1.sl)]"), W / 2, 0.8, W / 2, R), "total_sl"),
                               named(text(u8("实收：[实收金额]"), 0, 0.8 + R, W / 2, R), "实收金额"),
                               named(text(u8("找零：[找零金额]"), W / 2, 0.8 + R, W / 2, R), "找零金额")};
    totals << pairs(kPayments, 0.8 + 2 * R, W, R);
    // Two rows of totals come before the payments, and adding 1 before halving rounds an odd count
    // up. Ten payments take 5 rows, so this is 0.8 + 7 * 4.2 = 30.2.
    const double afterPay = 0.8 + (2 + (kPayments.size() + 1) / 2) * R;
    totals << named(text(u8("订单号：[订单号]"), 0, afterPay, W, R), "订单号");
    totals << rule(afterPay + R + 0.3, W);
    totals << named(text(u8("顾客：[会员姓名]"), 0, afterPay + R + 0.8, W / 2, R), "会员姓名");
    totals << named(text(u8("电话：[联系电话]"), W / 2, afterPay + R + 0.8, W / 2, R), "联系电话");
    // The member's card, only when the sale has a member row.
    QList<ReportObject> member = pairs(kMemberRows, 0, W, R);
    member << named(text(u8("地址：[联系地址]"), 0, 3 * R, W, R), "联系地址");
    QList<ReportObject> thanks{rule(0.3, W),
                               named(text(u8("谢谢惠顾，欢迎再次光临！"), 0, 1, W, 5, HAlign::Center), "thanks")};

    // The bands follow the receipt from top to bottom, and the two data bands are the only ones
    // given a data set. The totals end at 30.2 + 0.8 + 8.4 = 39.4 in a band of 39.6.
    t.bands = {
        band(Band::Kind::ReportTitle, 6 + 4 * R + 1, head),   band(Band::Kind::ColumnHeader, R + 0.6, header),
        band(Band::Kind::MasterData, 2 * R, line, kLines),    band(Band::Kind::Footer, afterPay + 2 * R + 1, totals),
        band(Band::Kind::MasterData, 4 * R, member, kMember), band(Band::Kind::Footer, 6, thanks)};
    return t;
}

// A5 landscape bill: head, ruled line table, totals and payments, the member's card.
Template bill()
{
    // The page is described upright, 148 by 210, and turned by the landscape flag, so the usable
    // width is 210 - 8 - 8 = 194.
    constexpr double W = 194, R = 6;
    Template t;
    t.title = u8("销售单据");
    t.page.paper = QStringLiteral("A5");
    t.page.width = 148;
    t.page.height = 210;
    t.page.landscape = true;
    t.page.margins = QMarginsF(8, 8, 8, 8);
    t.defaultFont.size = 9;

    ReportObject title = named(text(u8("销售单据"), 0, 0, W, 9, HAlign::Center), "title");
    title.font.size = 14;
    title.font.bold = true;
    // The rows share three columns of 64, 66 and 64, and the last is split in two for the
    // salesperson and the cashier. The totals and the signature use the same column edges.
    QList<ReportObject> head{title,
                             named(text(u8("单号：[单号]"), 0, 10, 64, R), "单号"),
                             named(text(u8("日期：[单据日期]"), 64, 10, 66, R), "单据日期"),
                             named(text(u8("仓库：[仓库名称]"), 130, 10, 64, R), "仓库名称"),
                             named(text(u8("顾客：[会员姓名]"), 0, 10 + R, 64, R), "会员姓名"),
                             named(text(u8("电话：[联系电话]"), 64, 10 + R, 66, R), "联系电话"),
                             named(text(u8("经办人：[经办人]"), 130, 10 + R, 32, R), "经办人"),
                             named(text(u8("收银员：[收银员]"), 162, 10 + R, 32, R), "收银员")};
    struct Col {
        const char* header;
        const char* field;
        double width;
        HAlign align;
    };
    // The widths add up to 194, the full printed width. Widening one column means taking the same
    // amount from another, or the table runs past the right margin.
    const QList<Col> cols{{"序号", "[Line#]", 9, HAlign::Center},
                          {"商品编号", "[P_ID]", 22, HAlign::Left},
                          {"商品名称", "[P_Name]", 46, HAlign::Left},
                          {"单位", "[T_P_Unit]", 10, HAlign::Center},
                          {"序列号", "[ch]", 26, HAlign::Left},
                          {"数量", "[sl]", 13, HAlign::Right},
                          {"原价", "[dj:0.00]", 16, HAlign::Right},
                          {"折扣", "[dzl]", 10, HAlign::Right},
                          {"折后价", "[zhj:0.00]", 16, HAlign::Right},
                          {"金额", "[zje:0.00]", 18, HAlign::Right},
                          {"备注", "[bz]", 8, HAlign::Left}};
    QList<ReportObject> header, line;
    double x = 0;
    // Header and value cells are made in the same pass with the same x and width, so their borders
    // line up.
    for (const Col& c : cols) {
        ReportObject h = text(u8(c.header), x, 0, c.width, 7, HAlign::Center);
        h.borders = Borders::all();
        h.font.bold = true;
        header << h;
        ReportObject v = text(QString::fromUtf8(c.field), x, 0, c.width, 6.5, c.align);
        v.borders = Borders::all();
        v.wordWrap = true;
        // The field name is cut out of the expression, without brackets or number format:
        // "[zje:0.00]" becomes "zje", and "[Line#]" becomes "Line#".
        v.name = QString::fromUtf8(c.field).remove(u'[').remove(u']').section(u':', 0, 0);
        line << v;
        x += c.width;
    }
    QList<ReportObject> totals{named(text(u8("合计金额：[SUM(RMDBDataSet1.zje):0.00]"), 0, 1, 64, R), "total_zje"),
                               named(text(u8("实收金额：[实收金额]"), 64, 1, 66, R), "实收金额"),
                               named(text(u8("找零金额：[找零金额]"), 130, 1, 64, R), "找零金额")};
    for (int i = 0; i < kPayments.size(); ++i) {
        // Five payments to a row, each 38.8 wide, starting below the totals row. Entry 7 is the
        // third in the second row: x 77.6, y 1 + 6 + 6 = 13. The order number follows at 19.
        const double cx = (i % 5) * (W / 5), cy = 1 + R + (i / 5) * R;
        ReportObject o = text(u8(kPayments[i].first) + QStringLiteral("：[") + u8(kPayments[i].second) + u8("]"), cx,
                              cy, W / 5, R);
        o.name = u8(kPayments[i].second);
        totals << o;
    }
    totals << named(text(u8("订单号：[订单号]"), 0, 1 + 3 * R, W, R), "订单号");
    QList<ReportObject> member{rule(0.5, W)};
    for (int i = 0; i < kMemberRows.size(); ++i) {
        // Three entries to a row here. Entry 4 is the middle one of the second row, at y 7, and
        // the address follows at 13, ending at the band height of 19.
        const double cx = (i % 3) * (W / 3), cy = 1 + (i / 3) * R;
        ReportObject o = text(u8(kMemberRows[i].first) + QStringLiteral("：[") + u8(kMemberRows[i].second) + u8("]"),
                              cx, cy, W / 3, R);
        o.name = u8(kMemberRows[i].second);
        member << o;
    }
    member << named(text(u8("联系地址：[联系地址]"), 0, 1 + 2 * R, W, R), "联系地址");
    QList<ReportObject> sign{named(text(u8("顾客签字：____________"), 130, 2, 64, R), "sign")};

    // The heights match the contents: the head ends at 22 in a band of 23, and the totals end at
    // 25 with the order number row.
    t.bands = {band(Band::Kind::ReportTitle, 10 + 2 * R + 1, head),      band(Band::Kind::ColumnHeader, 7, header),
               band(Band::Kind::MasterData, 6.5, line, kLines),          band(Band::Kind::Footer, 1 + 4 * R, totals),
               band(Band::Kind::MasterData, 1 + 3 * R, member, kMember), band(Band::Kind::Footer, 2 + R, sign)};
    return t;
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The exit code tells the cases apart: 2 for a wrong call, 1 for a template that could not be
    // saved, 0 when both are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pos_templates <report folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Both templates are built before the first is saved. Saving stops at the first failure, so if
    // POSDJ.qmr fails, the new POSXP.qmr is already in the folder.
    for (const auto& [file, t] :
         {std::pair{QStringLiteral("POSXP.qmr"), roll()}, std::pair{QStringLiteral("POSDJ.qmr"), bill()}}) {
        QString error;
        if (!t.save(dir.filePath(file), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
