/*
 * Builds a stock movement statement from four queries, joined in memory by product code.
 * Load_StockBD has Load_StockData lay out one zeroed row per product, sums later movements,
 * today's stock and the period's movements into hashes, then passes over the rows once to fill
 * them. Quantities run backwards in time: today's stock gives the closing figure, and the closing
 * figure gives the opening one. The two column tables steer the spreading of the period's rows,
 * the field lookup and the totals, so a position means the same column in all of them.
 */
#include "core/docs/StockStatement.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QDebug>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <array>
#include <optional>

namespace qm {

namespace {

// The figures the period's statement sums per goods and kind, in its column order.
enum class Figure { Sl, AbsSl, SlDj, AbsSlDj, LineJe };

// One in-period column: its name, the ledger code it sums and the summed figure. An
// optional column counts in the totals even when the caller's layout has no field for it.
struct Column {
    const char* name;
    // Matched against zt in the period's rows; the quantity and the value column of a kind carry
    // the same code.
    int zt;
    Figure figure;
    bool optional = false;
};

constexpr Figure Sl = Figure::Sl, AbsSl = Figure::AbsSl, SlDj = Figure::SlDj, AbsSlDj = Figure::AbsSlDj;

// Quantity and value columns alternate, quantity first. The totals in Load_StockBD rely on it:
// even positions are added to the quantity, odd ones to the value. A new kind has to go in as such
// a pair, or the two totals mix.
constexpr std::array<Column, 14> kReceived{{
    {"cgsl", 2, Sl},
    {"cgje", 2, SlDj},
    {"xtsl", 5, AbsSl},
    {"xtje", 5, AbsSlDj},
    {"bysl", 10, Sl},
    {"byje", 10, SlDj},
    {"drsl", 8, Sl},
    {"drje", 8, SlDj},
    {"cfrksl", 12, Sl},
    {"cfrkje", 12, AbsSlDj},
    {"kbrksl", 13, Sl},
    {"kbrkje", 13, AbsSlDj},
    {"hhsl", 16, AbsSl, true},
    {"hhje", 16, AbsSlDj, true},
}};

// Same alternation as in kReceived. Sales differ from the other kinds: xssl sums the signed
// quantity, so rows of opposite sign offset each other, and xsje takes the booked line amount
// instead of quantity times price.
constexpr std::array<Column, 16> kIssued{{
    {"xssl", 4, Sl},
    {"xsje", 4, Figure::LineJe},
    {"ctsl", 3, AbsSl},
    {"ctje", 3, AbsSlDj},
    {"bssl", 9, AbsSl},
    {"bsje", 9, AbsSlDj},
    {"dcsl", 7, AbsSl},
    {"dcje", 7, AbsSlDj},
    {"cfcksl", 11, AbsSl},
    {"cfckje", 11, AbsSlDj},
    {"kbcksl", 14, AbsSl},
    {"kbckje", 14, AbsSlDj},
    {"wxsl", 6, AbsSl, true},
    {"wxje", 6, AbsSlDj, true},
    {"jhsl", 15, AbsSl, true},
    {"jhje", 15, AbsSlDj, true},
}};

bool takesZero(FieldType t)
{
    // Picks the fields that start at 0 in a new row; types not listed here are left as append made
    // them.
    switch (t) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Boolean:
        return true;
    default:
        return false;
    }
}

// The goods search over the master's code, name, initials, barcode, type and brand.
QString goodsMatch(const QString& s, const QString& idColumn)
{
    // The percent signs are joined on before quoting, so they end up inside the literal and the
    // text matches anywhere in a column.
    const QString like = sql::quote(QLatin1Char('%') + s + QLatin1Char('%'));
    QStringList parts;
    for (const QString& c : {idColumn, QStringLiteral("p_name"), QStringLiteral("P_NameShort"), QStringLiteral("P_Tm"),
                             QStringLiteral("P_Type"), QStringLiteral("P_Brand")})
        parts << c + QStringLiteral(" like ") + like;
    // The result has no outer brackets. Whoever combines it with other conditions must add them,
    // since and binds tighter than or.
    return parts.join(QStringLiteral(" or "));
}

// splx comes ready made from the category tree: ",'a','b'". It goes into the SQL as it is
// only when it is exactly such a list, so that nothing else can ride in with it.
std::optional<QString> typeList(const QString& splx)
{
    // Checks the list by scanning it once, literal by literal. ",'a','b'" returns "'a','b'"; ",a"
    // fails for want of a quote, "," alone because nothing follows, and ",'a" because the literal
    // never closes.
    if (!splx.startsWith(QLatin1Char(','))) return std::nullopt;
    const QString list = splx.mid(1);
    qsizetype i = 0;
    const qsizetype n = list.size();
    if (n == 0) return std::nullopt;
    while (i < n) {
        if (list[i] != u'\'') return std::nullopt;
        ++i;
        bool closed = false;
        while (i < n) {
            if (list[i] == u'\'') {
                // A doubled quote is a quote character within the literal, so both are stepped
                // over: 'a''b' is one literal, not two.
                if (i + 1 < n && list[i + 1] == u'\'') {
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            ++i;
        }
        if (!closed) return std::nullopt;
        if (i == n) break;
        // After a closed literal only a comma may follow, and it needs another literal behind it;
        // ",'a'," is refused here.
        if (list[i] != u',' || i + 1 == n) return std::nullopt;
        ++i;
    }
    return list;
}

// A summary query's rows by product code: its numeric columns in the order asked.
using Summary = QHash<QString, std::vector<double>>;

Summary summarize(DataSet& rows, const QStringList& columns)
{
    // Callers find a figure by its place in columns, so the order of the names passed is part of
    // the contract. Rows are keyed by p_id and a later row with the same code would replace the
    // earlier one; the queries passed in group by p_id and give one row each.
    Summary out;
    std::vector<int> index;
    for (const QString& c : columns) index.push_back(rows.fieldIndex(c));
    const int idIndex = rows.fieldIndex(QStringLiteral("p_id"));
    ControlsDisabled quiet(rows);
    for (rows.first(); !rows.eof(); rows.next()) {
        std::vector<double> v;
        v.reserve(index.size());
        // A column the query does not have counts as 0 and still takes its place, so the positions
        // after it do not shift.
        for (int i : index) v.push_back(i < 0 ? 0.0 : rows.value(i).toDouble());
        out.insert(rows.value(idIndex).toString(), std::move(v));
    }
    return out;
}

// The period's rows, one per goods and kind, spread over the columns of each side: every
// column sums one kind, so each of its figures comes from one row as the database summed it.
// A goods with any row in the period gets both sides, its other columns 0.
template <std::size_t N, std::size_t M>
void spreadPeriod(DataSet& rows, const std::array<Column, N>& received, Summary& receivedBy,
                  const std::array<Column, M>& issued, Summary& issuedBy)
{
    const int idAt = rows.fieldIndex(QStringLiteral("p_id"));
    const int ztAt = rows.fieldIndex(QStringLiteral("zt"));
    std::array<int, 5> figureAt{};
    // In the order of Figure, whose numeric value is the index into figureAt. A new figure needs
    // its name at the matching place here and a larger figureAt.
    const char* const figureNames[] = {"sl", "asl", "je", "aje", "lje"};
    for (std::size_t i = 0; i < figureAt.size(); ++i) figureAt[i] = rows.fieldIndex(QLatin1String(figureNames[i]));
    ControlsDisabled quiet(rows);
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString id = rows.value(idAt).toString();
        const int zt = int(rows.value(ztAt).toInt());
        auto r = receivedBy.find(id);
        if (r == receivedBy.end()) r = receivedBy.insert(id, std::vector<double>(N, 0.0));
        auto c = issuedBy.find(id);
        if (c == issuedBy.end()) c = issuedBy.insert(id, std::vector<double>(M, 0.0));
        // A row of kind 2 with sl 10 and je 50 puts 10 into cgsl and 50 into cgje and touches
        // nothing on the issued side. Values are assigned, not added, which is right only because
        // the query yields one row per goods and kind.
        for (std::size_t i = 0; i < N; ++i)
            if (received[i].zt == zt) r.value()[i] = rows.value(figureAt[std::size_t(received[i].figure)]).toDouble();
        for (std::size_t i = 0; i < M; ++i)
            if (issued[i].zt == zt) c.value()[i] = rows.value(figureAt[std::size_t(issued[i].figure)]).toDouble();
    }
}

template <std::size_t N> QStringList namesOf(const std::array<Column, N>& columns)
{
    QStringList names;
    for (const Column& c : columns) names << QLatin1String(c.name);
    return names;
}

}   // namespace

void Load_StockData(DataSet& source, DataSet& cds)
{
    // The px index is deselected first and then deleted, both before the data set is closed and
    // created anew.
    if (cds.indexName() == QLatin1String("px")) {
        cds.setIndexName(QString());
        cds.deleteIndex(QStringLiteral("px"));
    }
    cds.close();
    cds.createDataSet();
    // Gathered once, so that each new row can be zeroed without testing the types again. These
    // zeros are what a product shows when a later query has no row for it.
    std::vector<int> zeroed;
    for (int i = 0; i < cds.fieldCount(); ++i)
        if (takesZero(cds.fieldDefs()[i].type)) zeroed.push_back(i);
    const int spid = cds.fieldIndex(QStringLiteral("spid"));
    const int spmc = cds.fieldIndex(QStringLiteral("spmc"));
    const int dw = cds.fieldIndex(QStringLiteral("dw"));
    const int id = source.fieldIndex(QStringLiteral("p_id"));
    const int name = source.fieldIndex(QStringLiteral("p_name"));
    const int unit = source.fieldIndex(QStringLiteral("P_Unit"));
    // By this point cds has already been recreated, so the exception leaves it open and empty.
    if (spid < 0 || spmc < 0 || dw < 0 || id < 0 || name < 0 || unit < 0)
        throw DataSetError("The stock statement's layout or goods list lacks spid, spmc or dw");
    ControlsDisabled quietSource(source);
    ControlsDisabled quiet(cds);
    for (source.first(); !source.eof(); source.next()) {
        cds.append();
        // The zeros go in before the product's own fields; the other way round a numeric spid
        // would be wiped.
        for (int i : zeroed) cds.field(i).setValue(0);
        cds.field(spid).setValue(source.value(id));
        cds.field(spmc).setValue(source.value(name));
        cds.field(dw).setValue(source.value(unit));
        cds.post();
    }
}

bool Load_StockBD(DataSet& cds, const TStockBD& StockBD)
{
    std::optional<QString> types;
    // An empty splx leaves types unset, which means no filter. A malformed one ends the call here,
    // before any query runs and while cds still has its old rows.
    if (!StockBD.splx.isEmpty()) {
        types = typeList(StockBD.splx);
        if (!types) {
            qWarning() << "stock statement: goods types are not a list of literals:" << StockBD.splx;
            return false;
        }
    }
    const QString s = StockBD.spmc;
    // The movement and stock queries are narrowed through a subquery, because the columns searched
    // belong to PartBasic.
    const QString f = s.isEmpty() ? QString()
                                  : QStringLiteral(" and P_ID in (select p_id from PartBasic where ")
            + goodsMatch(s, QStringLiteral("p_id")) + QLatin1Char(')');
    const QString w = StockBD.ckmc.isEmpty() ? QString() : QStringLiteral(" and W_Name=") + sql::quote(StockBD.ckmc);
    const QString rq1 = sql::quote(StockBD.rq1);
    const QString rq2 = sql::quote(StockBD.rq2);

    QString products = QStringLiteral(" select P_ID,p_name,P_Unit,P_Type,P_Brand,Kc_SP from PartBasic where 0=0");
    if (!s.isEmpty()) products += QStringLiteral(" and (") + goodsMatch(s, QStringLiteral("p_id")) + QLatin1Char(')');
    // The type filter is applied to the goods list alone. The other queries may return products of
    // other types as well; these do no harm, as the final loop looks up only the codes present in
    // cds.
    if (types) products += QStringLiteral(" and P_Specifications in (") + *types + QLatin1Char(')');
    DataSet goods;
    if (!Select_SQL(products, goods)) return false;
    // Rebuilds cds, so anything it held is gone from here on. If a later query fails, the caller
    // is left with these rows, their figures still 0.
    Load_StockData(goods, cds);
    // Goods not kept in stock show their movements but neither opening nor closing stock.
    QSet<QString> unstocked;
    {
        const int id = goods.fieldIndex(QStringLiteral("P_ID"));
        const int kept = goods.fieldIndex(QStringLiteral("Kc_SP"));
        ControlsDisabled quietGoods(goods);
        for (goods.first(); !goods.eof(); goods.next())
            if (goods.value(kept).toInt() == 1) unstocked.insert(goods.value(id).toString());
    }

    // Everything booked after the period, rows dated after today too: today's stock holds them.
    DataSet after;
    // Sorts the later movements into received (rsl) and issued (csl) by kind, mostly by absolute
    // quantity. Sales, kind 4, keep their sign, so a negative row lowers csl. The first ten
    // characters of the date compare as text, which follows the calendar for "yyyy-mm-dd".
    if (!Select_SQL(
            QStringLiteral(" select p_id, sum(case zt when 1 then abs(SL) when 2 then abs(SL) when 5 then abs(SL) "
                           "when 8 then abs(SL) when 10 then abs(SL) when 12 then abs(SL) when 13 then abs(SL) "
                           "when 16 then abs(SL) else 0 end) as rsl, sum(case zt when 3 then abs(SL) when 4 then SL "
                           "when 6 then abs(SL) when 7 then abs(SL) when 9 then abs(SL) when 11 then abs(SL) "
                           "when 14 then abs(SL) when 15 then abs(SL) else 0 end) as csl "
                           "from StockChange where left(Date_Time,10)>")
                + rq2 + w + f + QStringLiteral(" group by p_id"),
            after))
        return false;

    DataSet stock;
    // kccb is the cost weighted by quantity: 10 at 2 and 30 at 4 give 140 / 40 = 3.5. When the
    // quantities add up to 0 that would divide by zero, so the plain average of the costs is
    // taken.
    if (!Select_SQL(QStringLiteral(
                        " select p_id,sum(Part_SL) as kcsl,case sum(Part_SL) when 0 then sum(Part_cb)/count(Part_cb) "
                        "else sum(Part_SL*Part_cb)/sum(Part_SL) end as kccb from Stock where p_id<>''")
                        + w + f + QStringLiteral(" group by p_id"),
                    stock))
        return false;

    // The period's rows read once, summed by goods and kind: a sum for each column over every
    // row cost the statement 30 tests a row and the period was read twice.
    DataSet period;
    // Both end days belong to the period, while the query for later movements starts strictly
    // after rq2, so no row is counted on both sides.
    if (!Select_SQL(
            QStringLiteral(" select p_id, zt, sum(SL) as sl, sum(abs(SL)) as asl, sum(SL*dj) as je,"
                           " sum(abs(SL)*dj) as aje, sum(Line_je) as lje from StockChange where left(Date_Time,10)>=")
                + rq1 + QStringLiteral(" and left(Date_Time,10)<=") + rq2 + QStringLiteral(" and wx_zt<>1") + w + f
                + QStringLiteral(" group by p_id, zt"),
            period))
        return false;

    const Summary afterBy = summarize(after, {QStringLiteral("rsl"), QStringLiteral("csl")});
    const Summary stockBy = summarize(stock, {QStringLiteral("kcsl"), QStringLiteral("kccb")});
    const QStringList receivedNames = namesOf(kReceived);
    const QStringList issuedNames = namesOf(kIssued);
    Summary receivedBy, issuedBy;
    spreadPeriod(period, kReceived, receivedBy, kIssued, issuedBy);

    // Field positions once: the loop below runs once per product.
    auto at = [&cds](const QString& name) { return cds.fieldIndex(name); };
    // Parallel to kReceived and kIssued; a negative entry marks a column the layout does not have.
    std::vector<int> receivedAt, issuedAt;
    for (const QString& n : receivedNames) receivedAt.push_back(at(n));
    for (const QString& n : issuedNames) issuedAt.push_back(at(n));
    const int spidAt = at(QStringLiteral("spid"));
    const int qmslAt = at(QStringLiteral("qmsl")), qmjeAt = at(QStringLiteral("qmje"));
    const int qcslAt = at(QStringLiteral("qcsl")), qcjeAt = at(QStringLiteral("qcje"));
    const int rkzslAt = at(QStringLiteral("rkzsl")), rkzjeAt = at(QStringLiteral("rkzje"));
    const int ckzslAt = at(QStringLiteral("ckzsl")), ckzjeAt = at(QStringLiteral("ckzje"));
    for (int i : {spidAt, qmslAt, qmjeAt, qcslAt, qcjeAt, rkzslAt, rkzjeAt, ckzslAt, ckzjeAt})
        if (i < 0) throw DataSetError("The stock statement's layout lacks a field it fills");
    // All layout checks stand before the loop, so an unsuitable layout throws before any row is
    // edited. A missing optional column passes and is merely not written later.
    for (std::size_t i = 0; i < receivedAt.size(); ++i)
        if (receivedAt[i] < 0 && !kReceived[i].optional)
            throw DataSetError("The stock statement's layout lacks a field it fills");
    for (std::size_t i = 0; i < issuedAt.size(); ++i)
        if (issuedAt[i] < 0 && !kIssued[i].optional)
            throw DataSetError("The stock statement's layout lacks a field it fills");

    ControlsDisabled quiet(cds);
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString id = cds.value(spidAt).toString();
        cds.edit();
        double qmsl = 0;
        double kccb = 0;
        const bool stocked = !unstocked.contains(id);
        // Goods not kept in stock skip this block even when Stock has rows for them, which leaves
        // quantity and cost at 0.
        if (const auto k = stockBy.constFind(id); stocked && k != stockBy.cend()) {
            kccb = k.value()[1];
            qmsl = k.value()[0];
            // Undoes what happened since the period: with 12 in stock today, 5 received and 3
            // issued afterwards, the closing quantity is 12 - 5 + 3 = 10.
            if (const auto a = afterBy.constFind(id); a != afterBy.cend()) qmsl = qmsl - a.value()[0] + a.value()[1];
            cds.field(qmslAt).setValue(qmsl);
            cds.field(qmjeAt).setValue(qmsl * kccb);
        }
        double rkzsl = 0;
        double rkzje = 0;
        if (const auto r = receivedBy.constFind(id); r != receivedBy.cend()) {
            for (std::size_t i = 0; i < receivedAt.size(); ++i) {
                const double v = r.value()[i];
                if (receivedAt[i] >= 0) cds.field(receivedAt[i]).setValue(v);
                (i % 2 == 0 ? rkzsl : rkzje) += v;
            }
            cds.field(rkzslAt).setValue(rkzsl);
            cds.field(rkzjeAt).setValue(rkzje);
        }
        double ckzsl = 0;
        double ckzje = 0;
        if (const auto c = issuedBy.constFind(id); c != issuedBy.cend()) {
            for (std::size_t i = 0; i < issuedAt.size(); ++i) {
                const double v = c.value()[i];
                if (issuedAt[i] >= 0) cds.field(issuedAt[i]).setValue(v);
                (i % 2 == 0 ? ckzsl : ckzje) += v;
            }
            cds.field(ckzslAt).setValue(ckzsl);
            cds.field(ckzjeAt).setValue(ckzje);
        }
        // Undoes the period itself: closing 10, issued 8 and received 6 give an opening quantity
        // of 10 + 8 - 6 = 12. The test on stocked is needed because such goods can have movements,
        // which would otherwise yield an opening figure.
        const double qcsl = stocked ? qmsl + ckzsl - rkzsl : 0.0;
        cds.field(qcslAt).setValue(qcsl);
        // Opening and closing stock are both valued at today's cost kccb, whereas the movement
        // values come from the ledger's own prices. The quantities balance across a row; the
        // values need not.
        cds.field(qcjeAt).setValue(qcsl * kccb);
        cds.post();
    }
    return true;
}

}   // namespace qm
