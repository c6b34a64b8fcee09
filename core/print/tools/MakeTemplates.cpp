// Writes the document templates and the repair sheets that ship in report/:
// make_report_templates <folder>.
// The files are what the shops get and what the designer edits; this tool only keeps their
// common layout (A5 landscape, head fields, a ruled line table, totals, company footer) in one
// place when the layout of all of them changes.
#include "core/print/U_Print.h"
#include "platform/report/Template.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

using namespace qm::report;
using qm::print::DocumentKind;

// The columns of each table add up to this width, for example 8+20+44+22+10+24+12+16+10+18+10 =
// 194 for a sale. When one column is widened, another has to give up the same amount, or the table
// no longer ends flush with the ruled line and the footer.
constexpr double kWidth = 194;   // A5 landscape, 8 mm left and right
constexpr double kHeadRow = 6;
constexpr double kTableRow = 6.5;
// kL1 feeds the table of each document that has one; kL2 is used only for the second table of an
// exchange.
const QString kL1 = qm::print::kLines;
const QString kL2 = qm::print::kLines2;

QString u8(const char* s) { return QString::fromUtf8(s); }

// Positions are in millimetres from the top left corner of the band that holds the object, which
// is why stacked() can move a finished part by changing y alone.
ReportObject text(const QString& content, double x, double y, double w, double h)
{
    ReportObject o;
    o.text = content;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

// A bordered box at the top of its band. Callers pass the band's own height as h, so the borders
// of neighbouring cells meet without gaps.
ReportObject cell(const QString& content, double x, double w, double h, HAlign align = HAlign::Left)
{
    ReportObject o = text(content, x, 0, w, h);
    o.borders = Borders::all();
    o.align = align;
    return o;
}

// The header is more than a caption: totalsBand() finds the columns to sum by comparing it with
// "数量" and "金额". Rewording one of these two headers removes its total without any error.
struct Column {
    const char* header;
    const char* field;   // the expression printed in the data row
    double width;
    HAlign align = HAlign::Left;
    bool wrap = false;
};

// Line columns by kind; each table uses only columns that the form's line data set and the
// stored-document line query both have.
QList<Column> columnsOf(DocumentKind kind)
{
    using K = DocumentKind;
    // Short names keep the tables below readable as one column per line.
    const HAlign C = HAlign::Center, R = HAlign::Right, L = HAlign::Left;
    switch (kind) {
    case K::Xsck:
    case K::Xsth:
        return {{"序号", "[Line#]", 8, C},
                {"商品编号", "[P_ID]", 20, L, true},
                {"商品名称", "[P_Name]", 44, L, true},
                {"规格型号", "[P_Brand]", 22, L, true},
                {"单位", "[T_P_Unit]", 10, C},
                {"串号", "[ch]", 24, L, true},
                {"数量", "[sl]", 12, R},
                {"单价", "[dj:0.00]", 16, R},
                {"折扣", "[dzl]", 10, R},
                {"金额", "[zje:0.00]", 18, R},
                {"备注", "[bz]", 10, L, true}};
    // The exchange has no "规格型号" column; its width goes to the name, the serial number and the
    // remark. The same list serves the returned and the handed-out goods.
    case K::Xshh:
        return {{"序号", "[Line#]", 8, C},
                {"商品编号", "[P_ID]", 22, L, true},
                {"商品名称", "[P_Name]", 52, L, true},
                {"单位", "[T_P_Unit]", 10, C},
                {"串号", "[ch]", 28, L, true},
                {"数量", "[sl]", 13, R},
                {"单价", "[dj:0.00]", 17, R},
                {"折扣", "[dzl]", 10, R},
                {"金额", "[zje:0.00]", 20, R},
                {"备注", "[bz]", 14, L, true}};
    // Same layout as the exchange except for the unit, which is read from P_Unit instead of
    // T_P_Unit.
    case K::Khjh:
        return {{"序号", "[Line#]", 8, C},
                {"商品编号", "[P_ID]", 22, L, true},
                {"商品名称", "[P_Name]", 52, L, true},
                {"单位", "[P_Unit]", 10, C},
                {"串号", "[ch]", 28, L, true},
                {"数量", "[sl]", 13, R},
                {"单价", "[dj:0.00]", 17, R},
                {"折扣", "[dzl]", 10, R},
                {"金额", "[zje:0.00]", 20, R},
                {"备注", "[bz]", 14, L, true}};
    // Orders print neither serial numbers nor a discount, which leaves 60 mm for the name.
    case K::Xsdd:
    case K::Cgdd:
        return {{"序号", "[Line#]", 8, C},
                {"商品编号", "[P_ID]", 24, L, true},
                {"商品名称", "[P_Name]", 60, L, true},
                {"规格型号", "[P_Brand]", 24, L, true},
                {"单位", "[T_P_Unit]", 12, C},
                {"数量", "[sl]", 16, R},
                {"单价", "[dj:0.00]", 18, R},
                {"金额", "[zje:0.00]", 20, R},
                {"备注", "[bz]", 12, L, true}};
    // Purchases, purchase returns and the stock documents share this table. It matches the sale
    // table without the discount column, and the 10 mm are spread over the others.
    default:
        return {{"序号", "[Line#]", 8, C},
                {"商品编号", "[P_ID]", 22, L, true},
                {"商品名称", "[P_Name]", 48, L, true},
                {"规格型号", "[P_Brand]", 22, L, true},
                {"单位", "[T_P_Unit]", 10, C},
                {"串号", "[ch]", 26, L, true},
                {"数量", "[sl]", 13, R},
                {"单价", "[dj:0.00]", 17, R},
                {"金额", "[zje:0.00]", 18, R},
                {"备注", "[bz]", 10, L, true}};
    }
}

using Row = QList<QPair<QString, double>>;   // label with reference, width

// Places each entry where the one before it ends: widths 72, 36, 42 and 44 start at 0, 72, 108 and
// 150. Rows may stop short of the full width. The band's height is not touched, so the caller has
// to add kHeadRow for each row itself.
void headRows(Band& band, double y, const QList<Row>& rows)
{
    for (const Row& row : rows) {
        double x = 0;
        for (const auto& [content, w] : row) {
            band.objects << text(content, x, y, w, kHeadRow);
            x += w;
        }
        y += kHeadRow;
    }
}

Band titleBand(const QString& caption, const QList<Row>& rows,
               const QString& numberText = QStringLiteral("单号：[单号]"))
{
    // The band height follows from the number of head rows: three rows give 16.5 + 18 + 1.5 = 36
    // mm, and no rows give 18. The number text is a parameter because the repair and configuration
    // sheets use another label and variable than "单号".
    Band b;
    b.kind = Band::Kind::ReportTitle;
    ReportObject logo;
    logo.kind = ReportObject::Kind::Picture;
    logo.name = QStringLiteral("logo");
    logo.source = qm::print::kLogo;
    logo.width = 30;
    logo.height = 13;
    b.objects << logo;
    // The name spans the full width although the logo stands at its left, so it is centred on the
    // page and not on the space beside the logo.
    ReportObject company = text(u8("[单位名称]"), 0, 0, kWidth, 8);
    company.name = QStringLiteral("company");
    company.font.size = 14;
    company.font.bold = true;
    company.align = HAlign::Center;
    b.objects << company;
    ReportObject title = text(caption, 0, 8, kWidth, 7.5);
    title.name = QStringLiteral("title");
    title.font.size = 13;
    title.font.bold = true;
    title.align = HAlign::Center;
    b.objects << title;
    // Shares the strip of the title: it starts at 130 mm, is aligned right and ends at 15.5 mm,
    // just above the ruled line at 16.
    ReportObject number = text(numberText, kWidth - 64, 9.5, 64, kHeadRow);
    number.name = QStringLiteral("number");
    number.align = HAlign::Right;
    b.objects << number;
    ReportObject rule;
    rule.kind = ReportObject::Kind::Line;
    rule.y = 16;
    rule.width = kWidth;
    rule.lineWidth = 0.3;
    b.objects << rule;
    // The starting offset here and in the height below must be the same number, or the last head
    // row no longer fits the band.
    headRows(b, 16.5, rows);
    b.height = 16.5 + kHeadRow * double(rows.size()) + 1.5;
    return b;
}

// Heads each of the two tables of an exchange, which otherwise look alike.
Band captionBand(const QString& caption)
{
    Band b;
    b.kind = Band::Kind::ReportTitle;
    b.height = 6;
    ReportObject t = text(caption, 0, 0, kWidth, 6);
    t.font.bold = true;
    b.objects << t;
    return b;
}

// Adds up the same widths as dataBand() and totalsBand(). All three must be given the same column
// list for the vertical lines of the table to run through.
Band columnHeader(const QList<Column>& cols)
{
    Band b;
    b.kind = Band::Kind::ColumnHeader;
    b.height = 7;
    double x = 0;
    for (const Column& c : cols) {
        ReportObject o = cell(u8(c.header), x, c.width, 7, HAlign::Center);
        o.font.bold = true;
        b.objects << o;
        x += c.width;
    }
    return b;
}

// Builds one row of cells bound to the given data set. The cell borders form the grid, so no
// separate lines are drawn.
Band dataBand(const QList<Column>& cols, const QString& dataSet)
{
    Band b;
    b.kind = Band::Kind::MasterData;
    b.dataSet = dataSet;
    b.height = kTableRow;
    b.stretch = true;
    double x = 0;
    for (const Column& c : cols) {
        ReportObject o = cell(QString::fromUtf8(c.field), x, c.width, kTableRow, c.align);
        // The object name is the bare field: "[dj:0.00]" loses its brackets and then everything
        // from the colon on, which leaves "dj".
        o.name = QString::fromUtf8(c.field).remove(u'[').remove(u']').section(u':', 0, 0);
        o.wordWrap = c.wrap;
        b.objects << o;
        x += c.width;
    }
    return b;
}

// "合计" under the table: the quantity and amount columns summed, the other cells empty.
Band totalsBand(const QList<Column>& cols, const QString& dataSet, const QString& caption)
{
    // Everything left of the quantity column becomes one wide label cell, and from there on each
    // column gets its own cell. For a sale the label covers 8+20+44+22+10+24 = 128 mm and the
    // quantity total starts at 128.
    Band b;
    b.kind = Band::Kind::Footer;
    b.height = 7;
    double x = 0;
    double labelWidth = 0;
    // The bounds check comes first because a table without a "数量" header would run past the end.
    // In that case the label takes the full width and no sums are printed.
    int first = 0;
    while (first < cols.size() && qstrcmp(cols.at(first).header, "数量") != 0) labelWidth += cols.at(first++).width;
    ReportObject label = cell(caption, 0, labelWidth, 7, HAlign::Center);
    label.font.bold = true;
    b.objects << label;
    x = labelWidth;
    for (int i = first; i < cols.size(); ++i) {
        const Column& c = cols.at(i);
        // Stays empty for columns that are not summed, such as price or remark. Their cells are
        // still added so that the grid is closed on the right.
        QString content;
        if (qstrcmp(c.header, "数量") == 0) content = QStringLiteral("[SUM(%1.sl)]").arg(dataSet);
        else if (qstrcmp(c.header, "金额") == 0) content = QStringLiteral("[SUM(%1.zje):0.00]").arg(dataSet);
        ReportObject o = cell(content, x, c.width, 7, HAlign::Right);
        // Only the two sums get a name; a filler cell keeps an empty one.
        o.name = qstrcmp(c.header, "数量") == 0 ? QStringLiteral("total_sl")
            : qstrcmp(c.header, "金额") == 0    ? QStringLiteral("total_zje")
                                                : QString();
        o.font.bold = !content.isEmpty();
        b.objects << o;
        x += c.width;
    }
    return b;
}

// The amount column is summed a second time here for the text in words, and the object kind
// CapitalAmount marks it for that. Label and amount fill the width with 36 + 158 mm. Only
// documents with a single table use this band.
Band capitalBand(const QString& dataSet)
{
    Band b;
    b.kind = Band::Kind::Footer;
    b.height = 7;
    ReportObject label = cell(u8("合计金额（大写）"), 0, 36, 7, HAlign::Center);
    label.font.bold = true;
    b.objects << label;
    ReportObject amount = cell(QStringLiteral("[SUM(%1.zje)]").arg(dataSet), 36, kWidth - 36, 7);
    amount.kind = ReportObject::Kind::CapitalAmount;
    amount.name = QStringLiteral("capital");
    b.objects << amount;
    return b;
}

// The amounts, the balance, the remark and the signatures under the table.
Band summaryBand(const QList<Row>& rows)
{
    // The rows start 1 mm below the table and the height counts that millimetre too, so three rows
    // need 19 mm.
    Band b;
    b.kind = Band::Kind::Footer;
    headRows(b, 1, rows);
    b.height = 1 + kHeadRow * double(rows.size());
    return b;
}

// The rule lies on the top edge and both texts run from 0.5 to 6 mm, the full band. The contact
// line gets 158 mm and the page count the remaining 36, so they do not overlap.
Band pageFooter()
{
    Band b;
    b.kind = Band::Kind::PageFooter;
    b.height = 6;
    ReportObject rule;
    rule.kind = ReportObject::Kind::Line;
    rule.width = kWidth;
    b.objects << rule;
    ReportObject contact = text(
        u8("地址：[单位地址]　电话：[单位联系电话]　传真：[传真号码]　邮编：[邮政编码]　网址：[网址]"), 0, 0.5,
        kWidth - 36, 5.5);
    contact.font.size = 8;
    b.objects << contact;
    ReportObject page = text(u8("第 [Page#] 页 / 共 [TotalPages#] 页"), kWidth - 36, 0.5, 36, 5.5);
    page.font.size = 8;
    page.align = HAlign::Right;
    b.objects << page;
    return b;
}

// The paper is given in portrait measures and turned by the landscape flag, so the long side is
// the width: 210 - 8 - 8 = 194, which is kWidth. Changing the left or right margin means changing
// that constant as well.
Template base(const QString& title)
{
    Template t;
    t.title = title;
    t.page.paper = QStringLiteral("A5");
    t.page.width = 148;
    t.page.height = 210;
    t.page.landscape = true;
    t.page.margins = QMarginsF(8, 7, 8, 6);
    t.defaultFont.size = 9;
    return t;
}

// The label with its reference stands in one text, so an empty value still leaves the label on
// paper. The names in brackets have to match the variables that the print code sets for the same
// kind; the sale order, for example, has no "发票号" variable and therefore no such entry here.
QList<Row> headOf(DocumentKind kind)
{
    using K = DocumentKind;
    switch (kind) {
    // The only head with courier name and number. A sales return does not set the courier number,
    // so the next case leaves these entries out.
    case K::Xsck:
        return {{{u8("客户：[客户]"), 72},
                 {u8("联系人：[联系人]"), 36},
                 {u8("联系电话：[联系电话]"), 42},
                 {u8("日期：[日期]"), 44}},
                {{u8("联系地址：[联系地址]"), 108}, {u8("出货仓库：[出货仓库]"), 42}, {u8("经办人：[经办人]"), 44}},
                {{u8("结算方式：[结算方式]"), 42},
                 {u8("发票号：[发票号]"), 40},
                 {u8("快递名称：[快递名称]"), 42},
                 {u8("快递单号：[快递单号]"), 70}}};
    case K::Xsth:
        return {{{u8("客户：[客户]"), 72},
                 {u8("联系人：[联系人]"), 36},
                 {u8("联系电话：[联系电话]"), 42},
                 {u8("日期：[日期]"), 44}},
                {{u8("联系地址：[联系地址]"), 108}, {u8("收货仓库：[收货仓库]"), 42}, {u8("经办人：[经办人]"), 44}},
                {{u8("结算方式：[结算方式]"), 72}, {u8("发票号：[发票号]"), 78}}};
    // Two warehouses take part, so "经办人" moves from the second row to the third.
    case K::Xshh:
        return {{{u8("客户：[客户]"), 72},
                 {u8("联系人：[联系人]"), 36},
                 {u8("联系电话：[联系电话]"), 42},
                 {u8("日期：[日期]"), 44}},
                {{u8("联系地址：[联系地址]"), 108}, {u8("退回仓库：[退回仓库]"), 42}, {u8("换出仓库：[换出仓库]"), 44}},
                {{u8("结算方式：[结算方式]"), 72}, {u8("发票号：[发票号]"), 78}, {u8("经办人：[经办人]"), 44}}};
    case K::Khjh:
        return {{{u8("客户：[客户]"), 72},
                 {u8("联系人：[联系人]"), 36},
                 {u8("联系电话：[联系电话]"), 42},
                 {u8("日期：[日期]"), 44}},
                {{u8("联系地址：[联系地址]"), 108}, {u8("借出仓库：[借出仓库]"), 42}, {u8("经办人：[经办人]"), 44}}};
    case K::Xsdd:
        return {{{u8("客户：[客户]"), 72},
                 {u8("联系人：[联系人]"), 36},
                 {u8("联系电话：[联系电话]"), 42},
                 {u8("日期：[日期]"), 44}},
                {{u8("联系地址：[联系地址]"), 108}, {u8("出货仓库：[出货仓库]"), 42}, {u8("经办人：[经办人]"), 44}},
                {{u8("结算方式：[结算方式]"), 72}}};
    case K::Cgjh:
    case K::Cgth:
        return {{{u8("供货商：[供货商]"), 72},
                 {u8("联系人：[联系人]"), 36},
                 {u8("联系电话：[联系电话]"), 42},
                 {u8("日期：[日期]"), 44}},
                {{u8("联系地址：[联系地址]"), 108}, {u8("收货仓库：[收货仓库]"), 42}, {u8("经办人：[经办人]"), 44}},
                {{u8("结算方式：[结算方式]"), 72}, {u8("发票号：[发票号]"), 78}}};
    case K::Cgdd:
        return {{{u8("供货商：[供货商]"), 72},
                 {u8("联系人：[联系人]"), 36},
                 {u8("联系电话：[联系电话]"), 42},
                 {u8("日期：[日期]"), 44}},
                {{u8("联系地址：[联系地址]"), 108}, {u8("收货仓库：[收货仓库]"), 42}, {u8("经办人：[经办人]"), 44}},
                {{u8("结算方式：[结算方式]"), 72}}};
    // The loss and gain heads differ only in the warehouse variable. They cannot share a case,
    // because each kind sets only its own name.
    case K::Kcbs:
        return {{{u8("报损仓库：[报损仓库]"), 72}, {u8("经办人：[经办人]"), 78}, {u8("日期：[日期]"), 44}}};
    case K::Kcby:
        return {{{u8("报溢仓库：[报溢仓库]"), 72}, {u8("经办人：[经办人]"), 78}, {u8("日期：[日期]"), 44}}};
    case K::Kcdb:
        return {{{u8("发货仓库：[发货仓库]"), 72}, {u8("收货仓库：[收货仓库]"), 78}, {u8("日期：[日期]"), 44}},
                {{u8("经办人：[经办人]"), 72}}};
    // A kind without a case gets a title band with no head rows under the line.
    default:
        return {};
    }
}

QList<Row> summaryOf(DocumentKind kind)
{
    using K = DocumentKind;
    // Five amounts across the page, 38.8 mm each.
    const double w5 = kWidth / 5;
    // The signature entries are labels without a reference; the rest of their 78 mm is the space
    // to sign in.
    const Row customerSign = {{u8("操作员：[操作员]"), 72}, {u8("客户签字："), 78}};
    const Row supplierSign = {{u8("操作员：[操作员]"), 72}, {u8("收货人签字："), 78}};
    switch (kind) {
    case K::Xsck:
    case K::Khjh:
        return {{{u8("应收金额：[应收金额:0.00]"), w5},
                 {u8("优惠金额：[优惠金额:0.00]"), w5},
                 {u8("预付款扣除：[预付款扣除:0.00]"), w5},
                 {u8("实收金额：[实收金额:0.00]"), w5},
                 {u8("欠款金额：[欠款金额:0.00]"), w5}},
                {{u8("[客户欠款]"), 72}, {u8("备注：[备注]"), kWidth - 72}},
                customerSign};
    // In a sales return the shop owes the money, so the amounts are payable and paid instead of
    // receivable and received. The balance line is still the customer's.
    case K::Xsth:
        return {{{u8("应付金额：[应付金额:0.00]"), w5},
                 {u8("优惠金额：[优惠金额:0.00]"), w5},
                 {u8("预付款扣除：[预付款扣除:0.00]"), w5},
                 {u8("实付金额：[实付金额:0.00]"), w5},
                 {u8("欠款金额：[欠款金额:0.00]"), w5}},
                {{u8("[客户欠款]"), 72}, {u8("备注：[备注]"), kWidth - 72}},
                customerSign};
    // "[应收金额]" and "[实收金额]" stand without a label and without a number format because for an
    // exchange the value is a whole text such as "应收金额：30", or "应退金额：30" when the shop refunds. A
    // label here would print twice and would be wrong for a refund.
    case K::Xshh:
        return {{{u8("退回总额：[退回总额:0.00]"), w5},
                 {u8("换出总额：[换出总额:0.00]"), w5},
                 {u8("[应收金额]"), w5},
                 {u8("[实收金额]"), w5},
                 {u8("优惠金额：[优惠金额:0.00]"), w5}},
                {{u8("预付款扣除：[预付款扣除:0.00]"), w5},
                 {u8("欠款金额：[欠款金额:0.00]"), w5},
                 {u8("[客户欠款]"), w5},
                 {u8("备注：[备注]"), 2 * w5}},
                customerSign};
    // An order has only its total and a deposit; receivable and discount variables are not set for
    // this kind.
    case K::Xsdd:
        return {{{u8("订货金额：[订货金额:0.00]"), 72}, {u8("预付订金：[预付订金:0.00]"), 78}},
                {{u8("[客户欠款]"), 72}, {u8("备注：[备注]"), kWidth - 72}},
                customerSign};
    case K::Cgjh:
        return {{{u8("应付金额：[应付金额:0.00]"), w5},
                 {u8("优惠金额：[优惠金额:0.00]"), w5},
                 {u8("预付款扣除：[预付款扣除:0.00]"), w5},
                 {u8("实付金额：[实付金额:0.00]"), w5},
                 {u8("欠款金额：[欠款金额:0.00]"), w5}},
                {{u8("[供货商欠款]"), 72}, {u8("备注：[备注]"), kWidth - 72}},
                supplierSign};
    // The mirror image of the purchase: the supplier owes the shop, so the amounts are receivable
    // and received, and the supplier signs.
    case K::Cgth:
        return {{{u8("应收金额：[应收金额:0.00]"), w5},
                 {u8("优惠金额：[优惠金额:0.00]"), w5},
                 {u8("预付款扣除：[预付款扣除:0.00]"), w5},
                 {u8("实收金额：[实收金额:0.00]"), w5},
                 {u8("欠款金额：[欠款金额:0.00]"), w5}},
                {{u8("[供货商欠款]"), 72}, {u8("备注：[备注]"), kWidth - 72}},
                {{u8("操作员：[操作员]"), 72}, {u8("供货商签字："), 78}}};
    case K::Cgdd:
        return {{{u8("订货金额：[订货金额:0.00]"), 72}, {u8("预付订金：[预付订金:0.00]"), 78}},
                {{u8("[供货商欠款]"), 72}, {u8("备注：[备注]"), kWidth - 72}},
                {{u8("操作员：[操作员]"), 72}, {u8("供货商签字："), 78}}};
    // A transfer involves no money, only the sender's and the receiver's signatures.
    case K::Kcdb:
        return {{{u8("操作员：[操作员]"), 72}, {u8("发货人签字："), 61}, {u8("收货人签字："), 61}}};
    // Loss and gain sheets end up here, with an operator and an approval signature.
    default:
        return {{{u8("操作员：[操作员]"), 72}, {u8("审核人签字："), 78}}};
    }
}

// Footer parts stacked into one band, so the totals, the amounts and the signatures always
// stand together on the last page.
Band stacked(const QList<Band>& parts)
{
    Band b;
    b.kind = Band::Kind::Footer;
    // The height doubles as the running offset of the next part, so it has to start at zero.
    b.height = 0;
    for (const Band& part : parts) {
        // Each object is copied before it is moved, so the parts stay unchanged. A sale stacks
        // totals (7), capital amount (7) and a summary of three rows (19): the parts start at 0, 7
        // and 14, and the band is 33 mm high.
        for (ReportObject o : part.objects) {
            o.y += b.height;
            b.objects << o;
        }
        // Added only after the part's objects are placed; done earlier, the part would be pushed
        // down by its own height.
        b.height += part.height;
    }
    return b;
}

// Appends the bands in the order in which they follow each other on paper: title, table with its
// footers, page footer.
Template lineDocument(DocumentKind kind)
{
    Template t = base(qm::print::documentTitle(kind));
    const QList<Column> cols = columnsOf(kind);
    t.bands << titleBand(qm::print::documentTitle(kind), headOf(kind));
    // The exchange prints two complete tables from two data sets. The first total is a band of its
    // own because the second table follows it; only the second total is stacked with the summary.
    // There is no amount in words, since there are two sums.
    if (kind == DocumentKind::Xshh) {
        t.bands << captionBand(u8("退回商品")) << columnHeader(cols) << dataBand(cols, kL1)
                << totalsBand(cols, kL1, u8("退回合计")) << captionBand(u8("换出商品")) << columnHeader(cols)
                << dataBand(cols, kL2)
                << stacked({totalsBand(cols, kL2, u8("换出合计")), summaryBand(summaryOf(kind))});
    } else {
        t.bands << columnHeader(cols) << dataBand(cols, kL1)
                << stacked({totalsBand(cols, kL1, u8("合计")), capitalBand(kL1), summaryBand(summaryOf(kind))});
    }
    t.bands << pageFooter();
    return t;
}

// The receipt and payment vouchers: one ruled block with the amount in words and figures.
Template voucher(DocumentKind kind)
{
    // Any kind other than Khskd is laid out as a payment, so the caller must pass nothing but the
    // two voucher kinds.
    const bool receipt = kind == DocumentKind::Khskd;
    Template t = base(qm::print::documentTitle(kind));
    t.defaultFont.size = 10;
    Band b;
    b.kind = Band::Kind::ReportTitle;
    ReportObject title = text(receipt ? u8("收　款　单") : u8("付　款　单"), 0, 0, kWidth, 10);
    title.name = QStringLiteral("title");
    title.font.size = 16;
    title.font.bold = true;
    title.font.underline = true;
    title.align = HAlign::Center;
    b.objects << title;
    ReportObject date = text(receipt ? u8("收款日期：[收款日期]") : u8("付款日期：[付款日期]"), kWidth - 80, 12, 80, 7);
    date.align = HAlign::Right;
    b.objects << date;

    // The grid: label cells of 30 mm and value cells of (194 - 60) / 2 = 67, which puts the column
    // edges at 0, 30, 97, 127 and 194. The four rows of 11 mm start at 20, 31, 42 and 53.
    const double top = 20, rh = 11, lw = 30, half = (kWidth - 2 * lw) / 2;
    // Appends one bordered cell to the band b, captured by reference. Labels are centred and bold,
    // while values wrap because names and the amount in words can be long.
    const auto box = [&](const QString& content, double x, double y, double w, bool label) {
        ReportObject o = text(content, x, y, w, rh);
        o.borders = Borders::all();
        o.lineWidth = 0.3;
        if (label) {
            o.align = HAlign::Center;
            o.font.bold = true;
        } else {
            o.wordWrap = true;
        }
        b.objects << o;
    };
    // Both vouchers use the same cells for payer and payee. Which side is the shop is decided by
    // the variables, not by the layout.
    box(u8("付款单位"), 0, top, lw, true);
    box(u8("[付款单位]"), lw, top, half, false);
    box(u8("收款单位"), lw + half, top, lw, true);
    box(u8("[收款单位]"), 2 * lw + half, top, half, false);
    box(u8("金额大写"), 0, top + rh, lw, true);
    box(u8("[金额大写]"), lw, top + rh, kWidth - lw, false);
    // last() refers to the cell just appended, so these lines must directly follow their box()
    // call.
    b.objects.last().name = QStringLiteral("capital");
    b.objects.last().font.bold = true;
    box(u8("金额小写"), 0, top + 2 * rh, lw, true);
    box(u8("[金额小写]"), lw, top + 2 * rh, half, false);
    b.objects.last().name = QStringLiteral("amount");
    b.objects.last().font.bold = true;
    box(u8("结算方式"), lw + half, top + 2 * rh, lw, true);
    box(u8("[结算方式]"), 2 * lw + half, top + 2 * rh, half, false);
    box(u8("附加内容"), 0, top + 3 * rh, lw, true);
    box(u8("[附加内容]"), lw, top + 3 * rh, kWidth - lw, false);

    // Starts 4 mm below the grid: 20 + 44 + 4 = 68. The row is 7 mm high and the band ends 1 mm
    // under it, at 76.
    const double sign = top + 4 * rh + 4;
    b.objects << text(u8("经办人：[经办人]"), 0, sign, 64, 7) << text(u8("操作员：[操作员]"), 64, sign, 64, 7)
              << text(receipt ? u8("收款人签字：") : u8("领款人签字："), 128, sign, 66, 7);
    b.height = sign + 8;
    t.bands << b;
    return t;
}

// The repair sheets: variables only, in rows under the title, then the signatures.
Template repairSheet(const QString& title, const QList<Row>& rows, const Row& signatures)
{
    // Both repair sheets go through here and differ only in their rows and signatures. They have
    // no line table, so the data comes entirely from variables in the title band.
    Template t = base(title);
    t.defaultFont.size = 10;
    t.bands << titleBand(title, rows, u8("维修单号：[维修单号]"));
    Band sign;
    sign.kind = Band::Kind::Footer;
    // The braces turn the single signature row into a list of rows. It starts 4 mm down to leave
    // room for writing, and the height of 12 mm is this gap, the row and 2 mm below it.
    headRows(sign, 4, {signatures});
    sign.height = 4 + kHeadRow + 2;
    t.bands << sign << pageFooter();
    return t;
}

Template intakeSheet()
{
    // Rows of three entries use w3 and rows of four use w4, so both kinds end at the right edge.
    // The third entry of the last row is not a signature but a printed note asking the customer to
    // bring the slip along.
    const double w3 = kWidth / 3, w4 = kWidth / 4;
    return repairSheet(
        u8("维修登记单"),
        {{{u8("客户名称：[客户名称]"), w3}, {u8("联系人：[联系人]"), w3}, {u8("联系电话：[联系电话]"), w3}},
         {{u8("联系地址：[联系地址]"), kWidth}},
         {{u8("配件序列号：[配件序列号]"), w4},
          {u8("颜色：[颜色]"), w4},
          {u8("购买日期：[购买日期]"), w4},
          {u8("保修状态：[保修状态]"), w4}},
         {{u8("配件品牌：[配件品牌]"), w3}, {u8("配置：[配置]"), w3}, {u8("其它信息：[其它信息]"), w3}},
         {{u8("登记日期：[登记日期]"), w3}, {u8("维修状态：[维修状态]"), w3}, {u8("经办人：[经办人]"), w3}},
         {{u8("故障说明：[故障说明]"), kWidth}},
         {{u8("备注信息：[备注信息]"), kWidth}}},
        {{u8("客户签字："), w3}, {u8("经手人签字："), w3}, {u8("取机时请带好本单"), w3}});
}

// The pick-up ticket: the order and the unit as taken in, then what was repaired, what it cost
// the customer and how it was paid. "维修员工" keeps its own text on a factory-track ticket.
Template pickupTicket()
{
    // The first six rows repeat the intake sheet, so a change to those entries has to be made in
    // both functions to keep the two slips alike. The rows after them hold the result of the
    // repair and the payment.
    const double w3 = kWidth / 3, w4 = kWidth / 4;
    return repairSheet(
        u8("维修取机单"),
        {{{u8("客户名称：[客户名称]"), w3}, {u8("联系人：[联系人]"), w3}, {u8("联系电话：[联系电话]"), w3}},
         {{u8("联系地址：[联系地址]"), kWidth}},
         {{u8("配件序列号：[配件序列号]"), w4},
          {u8("颜色：[颜色]"), w4},
          {u8("购买日期：[购买日期]"), w4},
          {u8("保修状态：[保修状态]"), w4}},
         {{u8("配件品牌：[配件品牌]"), w3}, {u8("配置：[配置]"), w3}, {u8("其它信息：[其它信息]"), w3}},
         {{u8("登记日期：[登记日期]"), w3}, {u8("维修状态：[维修状态]"), w3}, {u8("经办人：[经办人]"), w3}},
         {{u8("故障说明：[故障说明]"), kWidth}},
         {{u8("维修措施：[维修措施]"), w3 * 2}, {u8("新序列号：[新序列号]"), w3}},
         {{u8("维修员工：[维修员工]"), w3}, {u8("取机日期：[取机日期]"), w3}, {u8("结算经办人：[结算经办人]"), w3}},
         {{u8("维修金额：[维修金额]"), w3}, {u8("客户实付金额：[客户实付金额]"), w3}, {u8("付款方式：[付款方式]"), w3}},
         {{u8("备注信息：[备注信息]"), kWidth}}},
        {{u8("客户签字："), w3}, {u8("经手人签字："), w3}, {u8("谢谢惠顾"), w3}});
}

// The front desk's configuration sheet: one row per part type, its totals, the money once the
// sheet is sold (empty on a print before saving) and the signatures.
Template configurationSheet()
{
    // The columns are defined here and not in columnsOf() because this sheet is not a DocumentKind
    // and prints fields of its own, such as P_LX and Bxsm. The price stands before the quantity,
    // so the totals label also covers the price column: 24+22+50+26+16 = 138 mm.
    const HAlign R = HAlign::Right, L = HAlign::Left;
    const QList<Column> cols{{"配件类型", "[P_LX]", 24, L, true},   {"配件编号", "[P_ID]", 22, L, true},
                             {"配件名称", "[P_name]", 50, L, true}, {"规格型号", "[P_Brand]", 26, L, true},
                             {"单价", "[dj:0.00]", 16, R},          {"数量", "[sl]", 12, R},
                             {"金额", "[zje:0.00]", 18, R},         {"保修说明", "[Bxsm]", 26, L, true}};
    // Four amounts per row, 48.5 mm each. They are printed as handed over, without the 0.00 format
    // that the other documents put on their amounts.
    const double w4 = kWidth / 4;
    Template t = base(u8("电脑配置单"));
    t.bands << titleBand(
        u8("电脑配置单"),
        {{{u8("客户名称：[客户名称]"), 72}, {u8("联系电话：[联系电话]"), 56}, {u8("日期：[日期]"), 66}},
         {{u8("装机顾问：[装机顾问]"), 72}, {u8("付款方式：[付款方式]"), 56}, {u8("操作员：[操作员]"), 66}}},
        u8("编号：[编号]"))
            << columnHeader(cols) << dataBand(cols, kL1)
            << stacked({totalsBand(cols, kL1, u8("合计")),
                        summaryBand({{{u8("应收金额：[应收金额]"), w4},
                                      {u8("实收金额：[实收金额]"), w4},
                                      {u8("优惠金额：[优惠金额]"), w4},
                                      {u8("欠款金额：[欠款金额]"), w4}},
                                     {{u8("备注：[备注]"), kWidth}},
                                     {{u8("客户签字："), kWidth / 2}, {u8("装机顾问签字："), kWidth / 2}}})})
            << pageFooter();
    return t;
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The exit code is 2 for a missing argument, 1 when at least one file could not be written and
    // 0 when all were saved.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_report_templates <report folder>\n");
        return 2;
    }
    // The argument arrives in the system's local encoding, so it is decoded as such for folder
    // names outside ASCII. The folder is not created here.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // A failed save is reported and counted but does not stop the run, so one call shows all the
    // files that have problems.
    int failed = 0;
    for (DocumentKind kind : qm::print::kAllKinds) {
        // The two vouchers have no line table and need their own layout; the remaining kinds are
        // built from the column, head and summary tables above.
        const bool isVoucher = kind == DocumentKind::Khskd || kind == DocumentKind::Ghsfkd;
        const Template t = isVoucher ? voucher(kind) : lineDocument(kind);
        QString error;
        // The file name comes from the print module's templateFile(), so the name is defined in
        // one place for each kind.
        if (!t.save(dir.filePath(qm::print::templateFile(kind)), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            ++failed;
        }
    }
    // These three sheets are not in DocumentKind, so their file names are written out here and
    // have to be kept in step by hand with whatever loads them.
    const QList<QPair<QString, Template>> repairSheets{{QStringLiteral("Wxdj.qmr"), intakeSheet()},
                                                       {QStringLiteral("Wxjs1.qmr"), pickupTicket()},
                                                       {QStringLiteral("qtpz.qmr"), configurationSheet()}};
    for (const auto& [file, t] : repairSheets) {
        QString error;
        if (!t.save(dir.filePath(file), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
