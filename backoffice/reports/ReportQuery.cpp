/*
 * Turns a report's filter into SQL conditions and folds the grouped rows that come back into a
 * summary data set. Every filter part yields either nothing or a fragment that starts with " and
 * ", while the period rule always yields a condition and therefore stands first after "where". The
 * result is folded in a fixed order: declare empties the summary, foldGroups or foldInOut fills it
 * in natural order, and orderByAmount sorts it last. For drill-down, keyRule turns a row's key
 * back into a condition for detailSql.
 */
#include "backoffice/reports/ReportQuery.h"
#include "backoffice/inventory/StockQueries.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace qm::reports {

const QString kGoodsTypeRefused = inventory::kCategoryRefused;

QString periodRule(const ReportFilter& f, const QString& column)
{
    // With either date missing the condition is always true, so the " and ..." fragments can still
    // follow it.
    if (!f.from || !f.to) return QStringLiteral("1 = 1");
    // Compared as text on the day part, so that a line at any time of the last day counts.
    return QStringLiteral("left(%1,10) >= %2 and left(%1,10) <= %3")
        .arg(column, sql::quote(fmt::date(*f.from)), sql::quote(fmt::date(*f.to)));
}

QString partnerRule(const ReportFilter& f, const QString& column)
{
    // Blanks alone count as no partner. Below, both values go into one arg() call, which
    // substitutes in a single pass, so a name containing "%1" stays as it is.
    if (f.partner.trimmed().isEmpty()) return {};
    return QStringLiteral(" and %1 = %2").arg(column, sql::quote(f.partner));
}

QString goodsTextRule(const ReportFilter& f)
{
    return inventory::textRule(f.text,
                               {QStringLiteral("StockChange.P_ID"), QStringLiteral("P_Name"),
                                QStringLiteral("P_NameShort"), QStringLiteral("p_tm")});
}

// mid(1) drops the leading comma of a selection such as ",'a','b'".
bool goodsTypeAccepted(const ReportFilter& f) { return inventory::isCategorySelection(f.selectId.mid(1)); }

// The list enters the statement as it stands, so goodsTypeAccepted must have passed first, as
// summaryConditions and sumConditions make sure.
QString goodsTypeRule(const ReportFilter& f, const QString& column)
{
    if (f.selectId.isEmpty()) return {};
    return QStringLiteral(" and %1 in (%2)").arg(column, f.selectId.mid(1));
}

QString kindRule(const ReportFilter& f, const QString& column)
{
    if (f.kinds.isEmpty()) return {};
    // Item 0 means all kinds, so item n maps to kinds[n - 1]. With kinds {1, 5}, item 2 gives "=
    // 5", while item 0 or one past the end gives "in (1,5)".
    if (f.kindItem > 0 && f.kindItem <= f.kinds.size())
        return QStringLiteral(" and %1 = %2").arg(column).arg(f.kinds[f.kindItem - 1]);
    QStringList all;
    for (int k : f.kinds) all << QString::number(k);
    return QStringLiteral(" and %1 in (%2)").arg(column, all.join(','));
}

QString warehouseRule(const ReportFilter& f, const QString& column)
{
    if (!f.warehouseItems) return {};
    inventory::StockFilter s;
    s.warehouseItems = *f.warehouseItems;
    s.warehouseIndex = f.warehouseIndex;
    // The " and " is added unconditionally, so the inventory rule must return a non-empty
    // condition.
    return QStringLiteral(" and ") + inventory::warehouseRule(column, s);
}

QString staffRule(const ReportFilter& f, const QString& column)
{
    if (f.staff.isEmpty()) return {};
    return QStringLiteral(" and %1 = %2").arg(column, sql::quote(f.staff));
}

// Conditions for statements on the ledger lines; nullopt means the goods-type selection was
// refused and no statement may be built from it.
std::optional<QString> summaryConditions(const ReportFilter& f)
{
    if (!goodsTypeAccepted(f)) return std::nullopt;
    return periodRule(f) + partnerRule(f) + goodsTextRule(f) + goodsTypeRule(f) + kindRule(f) + warehouseRule(f)
        + staffRule(f);
}

// sumConditions has no partner or staff condition, so a filter that names either must go to the
// ledger lines instead.
bool sumsServe(const ReportFilter& f) { return f.partner.trimmed().isEmpty() && f.staff.isEmpty(); }

// Covers the period with as few stored sums as possible: lv 2 is keyed by year, 1 by month, 0 by
// day. Each day is matched at exactly one level, since reading two would count it twice. From 15
// November 2023 to 10 February 2025 it takes 15-30 November by day, December by month, 2024 by
// year, January by month and 1-10 February by day.
QString sumPeriodRule(const std::optional<QDate>& from, const std::optional<QDate>& to, const QString& table)
{
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    if (!from || !to) return QStringLiteral("%1lv = 2").arg(t);
    struct Range {
        int lv;
        QString first, last;
    };
    std::vector<Range> ranges;
    // Merging also crosses month and year ends: 15 January to 10 February yields two day pieces
    // that become one range.
    const auto add = [&ranges](int lv, const QString& first, const QString& last) {
        // Keys of one level next to each other in time are next to each other as text.
        if (!ranges.empty() && ranges.back().lv == lv) ranges.back().last = last;
        else ranges.push_back({lv, first, last});
    };
    // The widest unit that starts on d and ends within the period wins, so the year is tried
    // before the month. Every branch moves d forward, which ends the loop.
    for (QDate d = *from; d <= *to;) {
        const QDate monthEnd(d.year(), d.month(), d.daysInMonth());
        if (d.day() == 1 && d.month() == 1 && QDate(d.year(), 12, 31) <= *to) {
            add(2, QString::number(d.year()), QString::number(d.year()));
            d = d.addYears(1);
        } else if (d.day() == 1 && monthEnd <= *to) {
            const QString m = fmt::date(d).left(7);
            add(1, m, m);
            d = d.addMonths(1);
        } else {
            const QDate last = std::min(monthEnd, *to);
            add(0, fmt::date(d), fmt::date(last));
            d = last.addDays(1);
        }
    }
    // A period whose start lies after its end matches nothing; joining no ranges would leave "()",
    // which is not valid SQL.
    if (ranges.empty()) return QStringLiteral("1 = 0");
    QStringList any;
    for (const Range& r : ranges)
        any << QStringLiteral("%1lv = %2 and %1rq >= %3 and %1rq <= %4")
                   .arg(t)
                   .arg(r.lv)
                   .arg(sql::quote(r.first), sql::quote(r.last));
    // The outer brackets make conditions appended later apply to all ranges, because "and" binds
    // tighter than "or".
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Call it only when sumsServe holds. The statement must know the sums table as StockChange, the
// name these columns are qualified with.
std::optional<QString> sumConditions(const ReportFilter& f)
{
    if (!goodsTypeAccepted(f)) return std::nullopt;
    return sumPeriodRule(f.from, f.to, QStringLiteral("StockChange")) + goodsTextRule(f) + goodsTypeRule(f)
        + kindRule(f) + warehouseRule(f, QStringLiteral("StockChange.W_Name"));
}

// Goods text and goods type are not applied here, so there is no selection to refuse and a plain
// string is enough.
QString detailConditions(const ReportFilter& f)
{
    return periodRule(f) + kindRule(f) + partnerRule(f) + warehouseRule(f) + staffRule(f);
}

QString keyRule(const QString& column, const QString& key)
{
    // Null and empty keys both belong to the row with the empty key; "= ''" alone would miss the
    // nulls.
    if (key.isEmpty()) return QStringLiteral("isnull(%1, '') = ''").arg(column);
    return QStringLiteral("%1 = %2").arg(column, sql::quote(key));
}

// keyCondition must not be empty, and one containing "or" needs its own brackets because more
// conditions follow it.
QString detailSql(const QString& keyCondition, const ReportFilter& f)
{
    return QStringLiteral(
               "select Auto_ID, id, StockChange.Zt, Ztsm, StockChange.P_ID, P_Name, P_Unit, Dj, sl, dj * sl as zje,"
               " Date_Time, U_Name, W_Name, DW_Name, Personnel_Name, Compare_ZW, ch, ys")
        + kLedgerJoin + QStringLiteral(" where ") + keyCondition + QStringLiteral(" and ") + detailConditions(f);
}

void declare(DataSet& summary, const QList<FieldDef>& fields)
{
    summary.close();
    // Drops the "px" order of the previous query, as foldGroups relies on natural order while
    // filling.
    summary.setIndexName(QString());
    summary.clearFieldDefs();
    for (const FieldDef& d : fields) summary.addFieldDef(d.name, d.type, d.size);
    summary.createDataSet();
}

// Run this after the fold: with the index active, posting a row could move others and make the
// record numbers held by foldGroups wrong.
void orderByAmount(DataSet& summary)
{
    if (summary.isEmpty()) return;
    summary.addIndex(QStringLiteral("px"), QStringLiteral("zje"), true);
    summary.setIndexName(QStringLiteral("px"));
}

// Looks the field up by name on each call; loops over many groups do better with at() and an index
// found once.
Value GroupRow::operator[](const QString& field) const { return at(m_rows.fieldIndex(field)); }

void addNumber(DataSet& row, int field, double v) { row.field(field).setValue(row.value(field).toDouble() + v); }

void addMoney(DataSet& row, int field, Currency v) { row.field(field).setValue(row.value(field).toCurrency() + v); }

// Merges groups sharing a key into one summary row, in order of first appearance. step runs
// between append or edit and post, so it may only set fields and must not move or post. An empty
// kinds list lets every group through.
void foldGroups(const DataSet& groups, const QString& groupKey, const QList<int>& kinds, DataSet& summary,
                const QString& summaryKey, const FoldStep& step)
{
    const int rows = groups.active() ? groups.recordCount() : 0;
    QHash<QString, int> rowOf;   // key -> recNo; the summary stays in natural order while it is filled
    rowOf.reserve(rows);
    const int keyField = groups.fieldIndex(groupKey);
    const int kindField = groups.fieldIndex(QStringLiteral("zt"));
    const int summaryKeyField = summary.fieldIndex(summaryKey);
    if (summaryKeyField < 0 && rows > 0) summary.fieldByName(summaryKey);   // throws: no such field
    // The numbers a new row starts from.
    std::vector<std::pair<int, Value>> zeros;
    // Sums need a zero to add to; fields of other types stay unset until step fills them.
    const QList<FieldDef>& defs = summary.fieldDefs();
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].type == FieldType::Float) zeros.emplace_back(i, Value(0.0));
        else if (defs[i].type == FieldType::Currency) zeros.emplace_back(i, Value(Currency()));
    for (int r = 0; r < rows; ++r) {
        const GroupRow group(groups, r, kindField);
        if (!kinds.isEmpty() && !kinds.contains(group.kind())) continue;
        // Without the key field in the groups, everything falls into a single row with an empty
        // key.
        const QString key = keyField < 0 ? QString() : groups.valueAt(r, keyField).toString();
        const auto found = rowOf.constFind(key);
        const bool isNew = found == rowOf.constEnd();
        if (isNew) {
            summary.append();
            for (const auto& [field, zero] : zeros) summary.field(field).setValue(zero);
            summary.field(summaryKeyField).setValue(key);
        } else {
            summary.setRecNo(*found);
            summary.edit();
        }
        step(summary, group, isNew);
        summary.post();
        // The record number is read only after post, once the row has its place.
        if (isNew) rowOf.insert(key, summary.recNo());
    }
}

// Resolves field positions once, so set() must be given rows of the same two layouts.
GoodsNames::GoodsNames(const DataSet& summary, const DataSet& groups)
{
    const auto pair = [&](const char* to, const char* from) {
        return qMakePair(summary.fieldIndex(QString::fromLatin1(to)), groups.fieldIndex(QString::fromLatin1(from)));
    };
    m_texts = {pair("spmc", "P_Name"), pair("dw", "T_P_Unit"), pair("gg", "P_Type"), pair("splx", "NoteName")};
    m_price = pair("dj", "dj");
}

void GoodsNames::set(DataSet& row, const GroupRow& g) const
{
    for (const auto& [to, from] : m_texts) row.field(to).setValue(g.at(from));
    row.field(m_price.first).setValue(g.at(m_price.second).toCurrency());
}

// Keeps net equal to in minus out whichever sign the server gives outgoing groups. With 10 in and
// an out group of -3, outSign -1 makes out 3 and net 7; an out group of 3 with outSign 1 gives the
// same.
void foldInOut(const DataSet& groups, DataSet& summary, const InOutFold& s)
{
    const auto in = [&summary](const QString& f) { return summary.fieldIndex(f); };
    const auto from = [&groups](const QString& f) { return groups.fieldIndex(f); };
    std::vector<std::pair<int, int>> names;   // summary field, group field
    for (const auto& [to, name] : s.names) names.emplace_back(in(to), from(name));
    std::vector<std::pair<int, int>> sums;
    for (const QString& f : s.sums) sums.emplace_back(in(f), from(f));
    const int inQty = in(s.inQty), inAmount = in(s.inAmount), outQty = in(s.outQty), outAmount = in(s.outAmount);
    const int netQty = in(s.netQty), netAmount = in(s.netAmount);
    const int groupQty = from(s.groupQty), groupAmount = from(s.groupAmount);
    // Letting only these two kinds through is what allows the else branch below to treat the rest
    // as outgoing.
    foldGroups(groups, s.groupKey, {s.inKind, s.outKind}, summary, s.summaryKey,
               [&](DataSet& row, const GroupRow& g, bool isNew) {
                   // Names come from the first group of a key; later groups do not overwrite them.
                   if (isNew)
                       for (const auto& [to, field] : names) row.field(to).setValue(g.at(field));
                   const double q = g.at(groupQty).toDouble();
                   const Currency a = g.at(groupAmount).toCurrency();
                   if (g.kind() == s.inKind) {
                       addNumber(row, inQty, q);
                       addMoney(row, inAmount, a);
                       addNumber(row, netQty, q);
                       addMoney(row, netAmount, a);
                   } else {
                       addNumber(row, outQty, s.outSign * q);
                       addMoney(row, outAmount, a * double(s.outSign));
                       addNumber(row, netQty, -s.outSign * q);
                       addMoney(row, netAmount, a * double(-s.outSign));
                   }
                   // These extra sums take both kinds as they come, without outSign.
                   for (const auto& [to, field] : sums) addMoney(row, to, g.at(field).toCurrency());
               });
}

}   // namespace qm::reports
