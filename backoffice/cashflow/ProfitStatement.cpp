/*
 * Computes an eighteen-row profit statement from twelve SQL sums and supplies the texts, detail
 * queries, document previews and workbook that go with it. compute builds each query with
 * statementSql, runs it through the caller's function and adds the parts upwards into the group
 * rows and the profit; text then turns a row into "label;figure", which labelOf and figureOf split
 * again for the workbook. A failed sum is an empty optional that empties the totals above it. Rows
 * are addressed by position, so the row table, compute and the detail table must change together.
 */
#include "backoffice/cashflow/ProfitStatement.h"
#include "core/print/U_Print.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <xlsxwriter.h>

namespace qm::cashflow {

namespace {

// Each parent index refers to a position in this same array: row 4 hangs under row 2, which hangs
// under row 0. Inserting a row shifts the parents, the indexes in compute, kDetail and kProfitRow.
const StatementRow kRows[kStatementRows] = {
    {-1, "收入类;￥0.00", "收入类"},
    {0, "销售收入;￥0.00", "销售收入"},
    {0, "商品类收入;￥0.00", "商品类收入"},
    {2, "商品报溢收入;￥0.00", "报溢收入"},
    {2, "成本调价收入;￥0.00", "成本调价收入"},
    {2, "进货退货差价;￥0.00", "进货退货差价"},
    {0, "其它收入;￥0.00", "其它收入"},
    {0, "会员充值;￥0.00", "会员充值"},
    {0, "维修收入;￥0.00", "维修收入"},
    {-1, "支出类;￥0.00", "支出类"},
    {9, "销售成本;￥0.00", "销售成本"},
    {9, "商品类支出;￥0.00", "商品类支出"},
    {11, "商品报损支出;￥0.00", "商品报损支出"},
    {11, "成本调价支出;￥0.00", "成本调价支出"},
    {11, "销售退货差价;￥0.00", "销售退货差价"},
    {9, "费用支出;￥0.00", "费用出支"},
    {9, "维修成本;￥0.00", "维修成本"},
    {-1, "利润;￥0.00", "利润"},
};

const QString kFailed = QStringLiteral("查询失败");

// Compares the first ten characters as text, which puts "yyyy-mm-dd" in date order and drops a
// time of day, so the whole of day d2 counts. The result starts with "and", so the query before it
// needs a where clause; sums 6, 7 and 12 use "where 0=0" for that. One arg call fills in the three
// values, so a "%" inside one is not taken for a placeholder.
QString period(const char* column, const QString& d1, const QString& d2)
{
    const QString c = QString::fromLatin1(column);
    return QStringLiteral(" and left(%1,10)>=%2 and left(%1,10)<=%3 ").arg(c, sql::quote(d1), sql::quote(d2));
}

QString onDay(const char* column, const QString& day)
{
    return QStringLiteral(" and left(%1,10)=%2").arg(QString::fromLatin1(column), sql::quote(day));
}

// A running total: nothing as soon as one of its parts is missing.
void add(Sum& total, const Sum& part)
{
    // Once empty, a total stays empty: 100, then a failed part, then 50 gives nothing, not 150.
    if (total && part) *total += *part;
    else total.reset();
}

// The lines of the day detail, L1 to L9.
QString line(int n, const QString& day)
{
    // All nine selects return the same six columns in the same order, because union all matches
    // them by position; ' ' fills a column for which a select has no value to give.
    switch (n) {
    case 1:
        return " select id,Date_Time,'销售收入' as sm,Personnel_Name,YS_je-YH_je as je,bz from pj_ck where dj_zt in "
               "(1,2)"
            + onDay("Date_Time", day);
    case 2:
        return " select id,Date_Time,'报溢收入' as sm,Personnel_Name,sum(Line_je) as je,' ' as bz from StockChange "
               "where zt=10"
            + onDay("Date_Time", day) + " group by id,Date_Time,Personnel_Name";
    case 3:
        return " select ' ' as id,Date_Time,'成本调价收入' as sm,' ' as Personnel_Name,y_cb-h_cb as je,' ' as bz from "
               "CB_Change"
               " where y_cb>h_cb"
            + onDay("Date_Time", day);
    case 4:
        return " select id,Date_Time,'进货退货差价' as sm,Personnel_Name,sum((dj-cb)*abs(sl)) as je,' ' as bz from "
               "StockChange"
               " where zt=3"
            + onDay("Date_Time", day) + " group by id,Date_Time,Personnel_Name";
    case 5:
        return " select ' ' as id,rq as Date_Time,'其它收入' as sm,Personnel_Name,je,bz from Fy_Sr_jl where zt=1"
            + onDay("rq", day);
    case 6:
        return " select id,Date_Time,'销售成本' as sm,Personnel_Name,xs_cb as je,bz from pj_ck where dj_zt<>3"
            + onDay("Date_Time", day);
    case 7:
        return " select id,Date_Time,'报损支出' as sm,Personnel_Name,sum(abs(Line_je)) as je,' ' as bz from "
               "StockChange where zt=9"
            + onDay("Date_Time", day) + " group by id,Date_Time,Personnel_Name";
    case 8:
        return " select ' ' as id,Date_Time,'成本调价支出' as sm,' ' as Personnel_Name,h_cb-y_cb as je,' ' as bz from "
               "CB_Change"
               " where y_cb<h_cb"
            + onDay("Date_Time", day);
    case 9:
        return " select ' ' as id,rq as Date_Time,'费用支出' as sm,Personnel_Name,je,bz from Fy_Sr_jl where zt=0"
            + onDay("rq", day);
    default:
        return {};
    }
}

struct DetailRow {
    int row;
    std::initializer_list<int> lines;
};

const DetailRow kDetail[] = {
    {0, {1, 2, 3, 4, 5}}, {1, {1}},  {2, {2, 3, 4}}, {3, {2}},  {4, {3}},  {5, {4}},  {6, {5}},
    {9, {6, 7, 8, 9}},    {10, {6}}, {11, {7, 8}},   {12, {7}}, {13, {8}}, {15, {9}},
};

// The document previews by number prefix; the second argument asks for the preview.
struct Preview {
    const char* prefix;
    void (*show)(const QString& djid, bool Show_Print);
};

const Preview kPreviews[] = {
    {"RK", &Print_Cgjh_Cx}, {"CT", &Print_Cgth_Cx}, {"CK", &Print_Xsck_Cx},
    {"XT", &Print_Xsth_Cx}, {"BS", &Print_Kcbs_Cx}, {"BY", &Print_Kcby_Cx},
};

}   // namespace

std::span<const StatementRow, kStatementRows> statementRows() { return kRows; }

QString statementSql(int n, const QString& d1, const QString& d2)
{
    const QString dt = period("Date_Time", d1, d2);
    switch (n) {
    case 1:
        return " select sum(YS_je-YH_je-FK_Czk) from pj_ck where dj_zt in (1,2) " + dt;
    case 2:
        return " select sum(Line_je) from StockChange where zt=10 " + dt;
    case 3:
        // Sums 3 and 10 split one table by direction: y_cb 5, h_cb 3, sl 10 adds 20 here, y_cb and
        // h_cb swapped adds 20 to sum 10, and equal values count in neither.
        return " select sum((y_cb-h_cb)*sl) from CB_Change where y_cb>h_cb " + dt;
    case 4:
        return " select sum((dj-cb)*abs(sl)) from StockChange where zt=3 " + dt;
    case 5:
        return " select sum(je) from Fy_Sr_jl where zt=1 " + period("rq", d1, d2);
    case 6:
        return "select sum(M_M_Money) from M_Money where 0=0" + period("M_DataTime", d1, d2);
    case 7:
        return "select sum(Wxjl_Qj_je) from Wxjl where 0=0" + period("Wxjl_Qj_Qjrq", d1, d2);
    case 8:
        return " select sum(XS_CB) from pj_ck where dj_zt<>3 " + dt;
    case 9:
        return " select sum(abs(Line_je)) from StockChange where zt=9 " + dt;
    case 10:
        return " select sum((h_cb-y_cb)*sl) from CB_Change where y_cb<h_cb " + dt;
    case 11:
        return " select sum(je) from Fy_Sr_jl where zt=0 " + period("rq", d1, d2);
    case 12:
        // Wxjl_Wxzt picks which cost column counts; a state other than 1 or 2 gives null, which
        // sum leaves out.
        return "select sum(case Wxjl_Wxzt when 1 then Wxjl_Fh_cb when 2 then Wxjl_Wg_cb end) as zcb from Wxjl where 0=0"
            + period("Wxjl_Qj_Qjrq", d1, d2);
    default:
        return {};
    }
}

void ProfitStatement::compute(const QString& d1, const QString& d2, const SumQuery& run)
{
    const auto sum = [&](int n) { return run(statementSql(n, d1, d2)); };
    // Until the repair service creates its table there is nothing to count; a failed check
    // leaves both repair rows unknown rather than 0.
    const Sum repairTables = run(QString::fromLatin1(kRepairTableSql));
    const bool repairs = repairTables && *repairTables > Currency();
    const auto repairSum = [&](int n) -> Sum {
        if (!repairTables) return std::nullopt;
        return repairs ? sum(n) : Sum(Currency());
    };
    auto& r = m_rows;

    Sum income = Currency();
    Sum goods = Currency();
    r[1] = sum(1);
    add(income, r[1]);
    r[3] = sum(2);
    r[4] = sum(3);
    r[5] = sum(4);
    for (int i : {3, 4, 5}) add(goods, r[std::size_t(i)]);
    r[2] = goods;
    add(income, goods);
    r[6] = sum(5);
    r[7] = sum(6);
    r[8] = repairSum(7);
    for (int i : {6, 7, 8}) add(income, r[std::size_t(i)]);
    r[0] = income;

    Sum profit = income;
    Sum expense = Currency();
    // The same variable now gathers rows 12 and 13; without the reset the income side's goods
    // would count as expense.
    goods = Currency();
    r[10] = sum(8);
    add(expense, r[10]);
    r[12] = sum(9);
    r[13] = sum(10);
    add(goods, r[12]);
    add(goods, r[13]);
    // No query feeds row 14. It is 0, so leaving it out of the goods total changes nothing.
    r[14] = Currency();
    r[11] = goods;
    add(expense, goods);
    r[15] = sum(11);
    r[16] = repairSum(12);
    add(expense, r[15]);
    add(expense, r[16]);
    r[9] = expense;
    // Income 100 less expense 130 gives -30; a missing side leaves no profit at all.
    if (profit && expense) *profit -= *expense;
    else profit.reset();
    r[17] = profit;
    m_computed = true;
}

// `row` must lie in 0 to 17, as it indexes the row table directly. An amount of 12.5 in row 1
// reads "销售收入;￥12.50".
QString ProfitStatement::text(int row) const
{
    const StatementRow& s = kRows[row];
    if (!m_computed) return QString::fromUtf8(s.builtText);
    const Sum& a = m_rows.at(std::size_t(row));
    return QString::fromUtf8(s.label) + (a ? QStringLiteral(";￥") + amountText(*a) : QStringLiteral(";") + kFailed);
}

QString amountText(Currency amount) { return amount.toFixed(2); }

QString labelOf(const QString& rowText) { return rowText.section(QLatin1Char(';'), 0, 0); }
QString figureOf(const QString& rowText) { return rowText.section(QLatin1Char(';'), 1); }

QString detailSql(int row, const QString& day)
{
    // Row 2 joins three selects with two " union all"; a row not in the table falls through to an
    // empty text.
    for (const DetailRow& d : kDetail) {
        if (d.row != row) continue;
        QStringList parts;
        for (int n : d.lines) parts << line(n, day);
        return parts.join(QStringLiteral(" union all"));
    }
    return {};
}

void createDetailSet(DataSet& lines)
{
    lines.close();
    lines.clearFieldDefs();
    lines.addFieldDef(QStringLiteral("id"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("Date_Time"), FieldType::String, 20);
    lines.addFieldDef(QStringLiteral("sm"), FieldType::String, 20);
    lines.addFieldDef(QStringLiteral("Personnel_Name"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("je"), FieldType::Currency);
    lines.addFieldDef(QStringLiteral("bz"), FieldType::String, 250);
    lines.createDataSet();
}

bool previewDetailDocument(const QString& id)
{
    // Detail lines without a document number carry a single blank, which trims to nothing and
    // matches no prefix.
    const QString number = id.trimmed();
    for (const Preview& p : kPreviews)
        if (number.startsWith(QLatin1String(p.prefix))) {
            p.show(number, true);
            return true;
        }
    return false;
}

bool writeStatementWorkbook(const QStringList& rowTexts, const QString& path, QString* error)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        if (error) *error = QStringLiteral("无法创建文件：") + path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_set_column(sheet, 0, 0, 18, nullptr);
    worksheet_set_column(sheet, 1, 1, 18, nullptr);
    worksheet_write_string(sheet, 0, 0, "科目名称", nullptr);
    worksheet_write_string(sheet, 0, 1, "累计发生金额", nullptr);
    for (qsizetype i = 0; i < rowTexts.size(); ++i) {
        const auto row = lxw_row_t(i + 1);
        worksheet_write_string(sheet, row, 0, labelOf(rowTexts[i]).toUtf8().constData(), nullptr);
        // Written as text, so the cell keeps "￥" or the failure message. Fifteen characters hold
        // "￥", eleven digits, the point and two decimals.
        worksheet_write_string(sheet, row, 1, figureOf(rowTexts[i]).left(15).toUtf8().constData(), nullptr);
    }
    // Closing writes the file and frees the workbook, so a path that cannot be written shows up
    // here and `book` must not be used afterwards, even on failure.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

}   // namespace qm::cashflow
