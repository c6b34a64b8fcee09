/*
 * Builds the statements of the goods analyses and folds their answers in memory: the purchase
 * price lines, the year by months, the goods bought but not sold since, and the slow sellers. The
 * statement functions only return text, and the caller runs it and hands the rows to the matching
 * fold. The folds find columns by name, so their target must already be declared with the field
 * list given here. The month pivot relies most on this pairing: its statement mixes rows of
 * figures with rows of names, and its fold tells them apart by an empty month.
 */
#include "backoffice/reports/GoodsAnalyses.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/mainwindow/StartUp.h"
#include "platform/sql/SqlDatabase.h"

#include <QHash>

namespace qm::reports::goods {

namespace {

constexpr auto text = textField;
constexpr auto number = quantityField;
constexpr auto money = moneyField;

const char* const kMonths[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};

// Joins the kinds for an "in (...)" list, {4, 5} giving "4,5". The list must not be empty, since
// "in ()" is no valid SQL.
QString kindList(const QList<int>& kinds)
{
    QStringList k;
    for (int i : kinds) k << QString::number(i);
    return k.join(',');
}

// The month is not padded: field("sl", 3) is "sl3". The field list, the fold and the chart all
// form the names here, so they agree.
QString field(const char* stem, int month) { return QString::fromLatin1(stem) + QString::number(month); }

}   // namespace

// The goods-type choice becomes part of the statement, so a choice that is not accepted gives
// nullopt before any text is built. Only lines of kind 2 are read, and their amount is worked out
// as price times quantity.
std::optional<QString> priceLinesSql(const ReportFilter& f)
{
    if (!goodsTypeAccepted(f)) return std::nullopt;
    return QStringLiteral("select id, StockChange.Zt, Ztsm, StockChange.P_ID, P_Name, T_P_Unit, Dj, sl, dj * sl as zje,"
                          " Date_Time, U_Name, W_Name, DW_Name, T_P_TM, P_Address, Personnel_Name, PartBasic.P_tm,"
                          " PartBasic.P_Unit, P_Type, P_Brand, P_RetailPrice, P_Member_Price")
        + kLedgerJoin + QStringLiteral(" where StockChange.Zt = 2 and ") + periodRule(f) + goodsTextRule(f)
        + goodsTypeRule(f);
}

// One bar for each line of the goods, in the order of the rows, labelled with the first ten
// characters of its date. A goods without lines gives an empty list.
QList<ChartBar> pricePoints(DataSet& lines, const QString& goodsId)
{
    QList<ChartBar> points;
    if (!lines.active() || lines.isEmpty()) return points;
    const int id = lines.fieldIndex(QStringLiteral("P_ID"));
    const int day = lines.fieldIndex(QStringLiteral("Date_Time"));
    const int price = lines.fieldIndex(QStringLiteral("Dj"));
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (lines.valueAt(row, id).toString() != goodsId) continue;
        // The colour follows the number of bars so far, not the row, so skipped rows of other
        // goods leave no gaps in the sequence.
        points.append({lines.valueAt(row, day).toString().left(10), lines.valueAt(row, price).toDouble(),
                       ysColor(int(points.size()))});
    }
    // The loop reads by row number; this call is what moves the data set's own position, and the
    // reason it is not taken as const.
    lines.last();
    return points;
}

QList<int> kindsOf(Side side) { return side == Side::Purchases ? QList<int>{1, 2, 3} : QList<int>{4, 5}; }

// Thirty columns: six for the goods and its year, then sl1 to sl12 and je1 to je12. foldMonths
// looks each of them up by these names.
QList<FieldDef> monthFields()
{
    QList<FieldDef> f{text("spid", 50), text("spmc", 100), text("dw", 20), text("gg", 50), number("zsl"), money("zje")};
    for (int m = 1; m <= 12; ++m) f.append({field("sl", m), FieldType::Float, 0});
    for (int m = 1; m <= 12; ++m) f.append({field("je", m), FieldType::Currency, 0});
    return f;
}

// Goods of the goods text and the goods type, as a list for the ledger's own P_ID.
QString goodsRules(const ReportFilter& f)
{
    // The choice has the form ",'a','b'", so mid(1) drops the leading comma and leaves "'a','b'".
    // An empty choice adds no condition. The text is not checked here: a caller has to pass it
    // through goodsTypeAccepted first, as monthSql does.
    const QString type = f.selectId.isEmpty()
        ? QString()
        : QStringLiteral(" and P_ID in (select P_ID from PartBasic where P_Specifications in (%1))")
              .arg(f.selectId.mid(1));
    return type
        + inventory::goodsTextRule(QStringLiteral("P_ID"), f.text,
                                   {QStringLiteral("P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                                    QStringLiteral("p_tm")});
}

std::optional<QString> monthSql(Side side, const ReportFilter& f, int year)
{
    if (!goodsTypeAccepted(f)) return std::nullopt;
    // A box holding anything names a partner; one of blanks names none, and finds nothing (the
    // comparison alone would take it for the lines without a partner).
    const QString partner = f.partner.isEmpty() ? QString()
        : f.partner.trimmed().isEmpty()         ? QStringLiteral(" and 1 = 0")
                                                : QStringLiteral(" and DW_Name = ") + sql::quote(f.partner);
    // The year's figures by goods and month first, then one row a goods of the catalogue with
    // its names and no month: foldMonths puts them together by the goods' code. Neither are the
    // names repeated on every month, nor are a year of sums sorted to be grouped again.
    const QString names = QStringLiteral(" convert(varchar(200), null) as P_Name, convert(varchar(50), null) as P_Unit,"
                                         " convert(varchar(50), null) as P_Type");
    // The union matches columns by position: code, month, quantity, amount, then the three names.
    // Any column added to the figures must be added here too. The null month marks a row of names
    // for foldMonths. The same goods rules stand in both halves, so a goods left out of one is
    // left out of the other.
    const QString catalogue =
        QStringLiteral(" union all select P_ID, null, null, null, P_Name, P_Unit, P_Type from PartBasic where 1 = 1")
        + goodsRules(f);
    // Without a partner the ledger's sums by month hold the figures: a row a goods, month, kind,
    // warehouse and unit, added up by the fold.
    if (f.partner.isEmpty())
        return QStringLiteral("select P_ID, rq, sl, je,") + names
            + QStringLiteral(" from LedgerGoodsSum where lv = 1 and rq >= %1 and rq <= %2 and Zt in (%3)")
                  .arg(sql::quote(QString::number(year) + QStringLiteral("-01")),
                       sql::quote(QString::number(year) + QStringLiteral("-12")), kindList(kindsOf(side)))
            + warehouseRule(f) + goodsRules(f) + catalogue;
    // With a partner the ledger's lines are summed here instead. For 2024 the dates are matched
    // with '2024%' and cut to texts such as "2024-05", the form the fold reads. The partner
    // condition touches the figures only: when it matches nothing, the catalogue rows still come
    // back, and the fold then makes no row of them.
    return QStringLiteral("select P_ID, left(Date_Time,7) as rq, sum(sl) as sl, sum(Line_je) as je,") + names
        + QStringLiteral(" from StockChange where Zt in (%1) and Date_Time like %2")
              .arg(kindList(kindsOf(side)), sql::quote(QString::number(year) + QLatin1Char('%')))
        + warehouseRule(f) + partner + goodsRules(f) + QStringLiteral(" group by P_ID, left(Date_Time,7)") + catalogue;
}

namespace {

// A goods' code as the ledger's collation compares it: without trailing blanks, case folded.
QString codeKey(const QString& code)
{
    // Only blanks at the end go; leading ones stay, so " A1 " becomes " a1".
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == QLatin1Char(' ')) --n;
    return code.left(n).toCaseFolded();
}

// A goods' figures while they are added up, with January at index 0. The sums stay doubles until
// the row is written.
struct MonthRow {
    int names = -1;   // the goods' row of names in the answer
    double sl[12] = {};
    double je[12] = {};
};

}   // namespace

// Takes the answer of monthSql and appends one row to the pivot for each goods that has figures;
// goods with names alone get none. An inactive answer counts as no rows and appends nothing.
void foldMonths(const DataSet& groups, DataSet& pivot)
{
    const int rows = groups.active() ? groups.recordCount() : 0;
    const int id = groups.fieldIndex(QStringLiteral("P_ID")), rq = groups.fieldIndex(QStringLiteral("rq"));
    const int sl = groups.fieldIndex(QStringLiteral("sl")), je = groups.fieldIndex(QStringLiteral("je"));
    // The catalogue's rows by code: the same bytes first, the collation's equality after.
    QHash<QString, int> namesOf, foldedNamesOf;
    namesOf.reserve(rows / 4);
    // The names are collected in a pass of their own because the statement sets no order, so a
    // figure may come before its goods' names.
    for (int r = 0; r < rows; ++r)
        if (groups.valueAt(r, rq).isNull()) namesOf.insert(groups.valueAt(r, id).toString(), r);
    // Gives the row of names for a code, or -1. The folded table is filled from namesOf at the
    // first code without an exact match, so this may be called only once namesOf is complete. A
    // ledger code "ab1 " then finds the catalogue's "AB1".
    const auto namesRow = [&](const QString& code) {
        const auto exact = namesOf.constFind(code);
        if (exact != namesOf.constEnd()) return *exact;
        if (foldedNamesOf.isEmpty())
            for (auto i = namesOf.cbegin(); i != namesOf.cend(); ++i) foldedNamesOf.insert(codeKey(i.key()), i.value());
        return foldedNamesOf.value(codeKey(code), -1);
    };
    // The figures by the catalogue's row: a goods the catalogue does not hold is left out, as
    // the ledger's own statements join the goods.
    std::vector<MonthRow> goods;
    // Indexed by row of the answer, hence its size. Ledger spellings that lead to the same row of
    // names share one entry in goods, so their figures are added together.
    std::vector<int> goodsOf(std::size_t(rows), -1);   // by the names row: the index in goods
    for (int r = 0; r < rows; ++r) {
        const Value month = groups.valueAt(r, rq);
        if (month.isNull()) continue;
        // "2024-05" gives "05", so 5. Text that is no number gives 0 and is skipped by the range
        // check, which also keeps m - 1 within the arrays.
        const int m = month.toString().mid(5, 2).toInt();
        if (m < 1 || m > 12) continue;
        const int names = namesRow(groups.valueAt(r, id).toString());
        if (names < 0) continue;
        int& at = goodsOf[std::size_t(names)];
        if (at < 0) {
            at = int(goods.size());
            goods.push_back({names, {}, {}});
        }
        // Taken only after the push_back above, which may move the vector's elements and would
        // leave an earlier reference dangling.
        MonthRow& g = goods[std::size_t(at)];
        // Added, not assigned: a goods may have several rows for one month, by kind, warehouse or
        // unit. Rows of 3 and 4 for May make 7.
        g.sl[m - 1] += groups.valueAt(r, sl).toDouble();
        g.je[m - 1] += groups.valueAt(r, je).toDouble();
    }
    // In the order of the goods' codes, as the collation orders them.
    const int name = groups.fieldIndex(QStringLiteral("P_Name")), unit = groups.fieldIndex(QStringLiteral("P_Unit")),
              type = groups.fieldIndex(QStringLiteral("P_Type"));
    // Holds pointers into goods, which must not grow from here on. The code is the catalogue's
    // spelling, not the ledger's.
    std::vector<std::pair<QString, const MonthRow*>> order;
    order.reserve(goods.size());
    for (const MonthRow& g : goods) order.emplace_back(groups.valueAt(g.names, id).toString(), &g);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    const int spid = pivot.fieldIndex(QStringLiteral("spid")), spmc = pivot.fieldIndex(QStringLiteral("spmc")),
              dw = pivot.fieldIndex(QStringLiteral("dw")), gg = pivot.fieldIndex(QStringLiteral("gg")),
              zsl = pivot.fieldIndex(QStringLiteral("zsl")), zje = pivot.fieldIndex(QStringLiteral("zje"));
    // The 24 month columns are looked up once here rather than by name again for every goods.
    int slAt[12], jeAt[12];
    for (int m = 1; m <= 12; ++m) {
        slAt[m - 1] = pivot.fieldIndex(field("sl", m));
        jeAt[m - 1] = pivot.fieldIndex(field("je", m));
    }
    for (const auto& [code, g] : order) {
        pivot.append();
        pivot.field(spid).setValue(code);
        pivot.field(spmc).setValue(groups.valueAt(g->names, name));
        pivot.field(dw).setValue(groups.valueAt(g->names, unit));
        pivot.field(gg).setValue(groups.valueAt(g->names, type));
        double yearQty = 0;
        Currency yearAmount;
        // All twelve months are written, with zero where there were no figures. The year's amount
        // adds the rounded months, so zje equals the sum of the je columns shown beside it.
        for (int m = 0; m < 12; ++m) {
            // A month's amount is rounded once, from its rows' sum, as the ledger's own sum is.
            const Currency amount = Value(g->je[m]).toCurrency();
            pivot.field(slAt[m]).setValue(g->sl[m]);
            pivot.field(jeAt[m]).setValue(amount);
            yearQty += g->sl[m];
            yearAmount += amount;
        }
        pivot.field(zsl).setValue(yearQty);
        pivot.field(zje).setValue(yearAmount);
        pivot.post();
    }
}

// The month must be 1 to 12, as it indexes the table directly: 3 gives "三月份", and monthLabel gives
// the shorter "三月".
QString monthTitle(int month) { return QString::fromUtf8(kMonths[month - 1]) + QStringLiteral("月份"); }
QString monthLabel(int month) { return QString::fromUtf8(kMonths[month - 1]) + QStringLiteral("月"); }

// Twelve bars from the pivot's current record, quantities or amounts by the flag. A month keeps
// its colour whichever goods is shown, and months at zero keep their bar.
QList<ChartBar> monthPoints(const DataSet& pivot, bool amounts)
{
    QList<ChartBar> points;
    if (!pivot.active() || pivot.isEmpty()) return points;
    for (int m = 1; m <= 12; ++m)
        points.append({monthLabel(m), pivot.value(field(amounts ? "je" : "sl", m)).toDouble(), ysColor(m - 1)});
    return points;
}

// One row for each goods and partner, so a goods bought from two partners comes twice, each with
// its own last date. max works on the date texts because they sort in date order.
QString lastPurchasesSql()
{
    return QStringLiteral(
        "select p_id, dw_name, max(date_time) as rq from StockChange where zt = 2 group by p_id, dw_name");
}

// One row a goods whatever the partner. Only kind 4 counts as a sale here; kind 5, which kindsOf
// puts on the same side, does not.
QString lastSalesSql()
{
    return QStringLiteral("select p_id, max(date_time) as rq from StockChange where zt = 4 group by p_id");
}

QString stockSql()
{
    // Summed per goods code first and named after.
    return QStringLiteral("select s.P_ID, P_Name, P_Type, P_Unit, P_BZ, sl"
                          " from (select P_ID, sum(part_sl) as sl from Stock group by P_ID) s"
                          " inner join PartBasic on s.P_ID = PartBasic.P_ID");
}

QList<FieldDef> salesAnalysisFields()
{
    return {text("p_id", 50), text("p_name", 100), text("dw", 20),      text("gg", 20), number("kcsl"),
            text("jhrq", 20), text("xsrq", 20),    text("dwname", 200), text("bz", 200)};
}

// Goes through the purchases and keeps a row for each goods and partner that passes the mode's
// test, looking up the goods' last sale and stock by code. The output follows the order of the
// purchases.
void foldSalesAnalysis(const DataSet& purchases, const DataSet& sales, const DataSet& stock, Unsold mode, int days,
                       const QDate& today, DataSet& out)
{
    const auto rowsOf = [](const DataSet& d) { return d.active() ? d.recordCount() : 0; };
    QHash<QString, QString> lastSale;
    const int saleId = sales.fieldIndex(QStringLiteral("p_id")), saleDay = sales.fieldIndex(QStringLiteral("rq"));
    for (int r = 0; r < rowsOf(sales); ++r)
        lastSale.insert(sales.valueAt(r, saleId).toString(), sales.valueAt(r, saleDay).toString());
    QHash<QString, int> stockRow;
    const int stockId = stock.fieldIndex(QStringLiteral("P_ID"));
    for (int r = 0; r < rowsOf(stock); ++r) stockRow.insert(stock.valueAt(r, stockId).toString(), r);
    const auto stockValue = [&stock](int row, const char* name) {
        return stock.valueAt(row, stock.fieldIndex(QString::fromLatin1(name)));
    };

    const int id = purchases.fieldIndex(QStringLiteral("p_id")),
              partner = purchases.fieldIndex(QStringLiteral("dw_name")),
              day = purchases.fieldIndex(QStringLiteral("rq"));
    for (int r = 0; r < rowsOf(purchases); ++r) {
        const QString goodsId = purchases.valueAt(r, id).toString();
        const auto s = stockRow.constFind(goodsId);
        // Goods without a stock row are left out. The quantity itself is not tested, so a stock of
        // zero still passes.
        if (s == stockRow.constEnd()) continue;
        const QString bought = purchases.valueAt(r, day).toString();
        const auto sale = lastSale.constFind(goodsId);
        const bool sold = sale != lastSale.constEnd();
        // Here one sale at any time rules the goods out, and days is not looked at. In the other
        // branch only a sale later than this partner's last purchase does; one with the same date
        // text does not.
        if (mode == Unsold::NeverSold) {
            if (sold) continue;
        } else {
            // Dates are texts "yyyy-mm-dd[ hh:mm:ss]": compared as text they keep their order.
            if (sold && *sale > bought) continue;
            // Whole days are counted, without the time. Bought on 2024-03-01 and seen on
            // 2024-03-31 makes 30 days: kept for a limit of 30, dropped for 31. A date that cannot
            // be read drops the row.
            const QDate boughtOn = QDate::fromString(bought.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!boughtOn.isValid() || boughtOn.daysTo(today) < days) continue;
        }
        out.append();
        out.setValue(QStringLiteral("p_id"), goodsId);
        out.setValue(QStringLiteral("p_name"), stockValue(*s, "P_Name"));
        out.setValue(QStringLiteral("dw"), stockValue(*s, "P_Unit"));
        out.setValue(QStringLiteral("gg"), stockValue(*s, "P_Type"));
        out.setValue(QStringLiteral("kcsl"), stockValue(*s, "sl").toDouble());
        out.setValue(QStringLiteral("bz"), stockValue(*s, "P_BZ"));
        out.setValue(QStringLiteral("jhrq"), bought);
        // sold is tested first because the iterator may be read only when a sale was found;
        // otherwise the date stays empty.
        out.setValue(QStringLiteral("xsrq"), sold && mode == Unsold::SinceLastPurchase ? *sale : QString());
        out.setValue(QStringLiteral("dwname"), purchases.valueAt(r, partner));
        out.post();
    }
}

QString slowSellersSql(const ReportFilter& f)
{
    // These conditions replace %1 in all three parts of the union, so purchases, sales and stock
    // cover the same warehouse and goods. Each part fills its own column and puts zero in the
    // others, and the outer sum brings them into one row a goods. With 200 bought and 50 sold, bl
    // is 50 / 200 * 100, a quarter shown as a percentage; with nothing bought the case gives 0 and
    // avoids a division by zero.
    const QString where = warehouseRule(f)
        + inventory::goodsTextRule(QStringLiteral("p_id"), f.text,
                                   {QStringLiteral("P_ID"), QStringLiteral("P_Name"), QStringLiteral("p_tm"),
                                    QStringLiteral("P_NameShort")});
    // Summed per goods code first and named after, as the month pivot; the ledger's part from
    // its sums by year (every year: the whole history).
    return QStringLiteral(
               "select a.p_id, p_name, P_Unit, jhsl, xssl, kcsl,"
               " convert(varchar(20), case when jhsl = 0 then 0 else xssl / jhsl * 100 end) + '%' as bl"
               " from (select p_id, sum(jhsl) as jhsl, sum(xssl) as xssl, sum(kcsl) as kcsl"
               " from (select p_id, sum(sl) as jhsl, 0 as xssl, 0 as kcsl from LedgerGoodsSum where lv = 2 and zt in "
               "(1,2,3)%1"
               " group by p_id"
               " union all select p_id, 0, sum(sl), 0 from LedgerGoodsSum where lv = 2 and zt in (4,5)%1 group by p_id"
               " union all select p_id, 0, 0, sum(Part_SL) from Stock where 1 = 1%1 group by p_id) u group by p_id) a"
               " inner join PartBasic on a.p_id = PartBasic.p_id")
        .arg(where);
}

}   // namespace qm::reports::goods
