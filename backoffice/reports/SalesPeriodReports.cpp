/*
 * Writes the statement of a sales period and folds its answer into one summary row a day or month.
 * The statement yields sales rows (src 1) and takings rows (src 2) with the same columns, and fold
 * brings the two together by their key. The keys come from periodKeys on both sides, so the text
 * cut from the dates here must equal what the server cuts from its columns. The table of takings
 * drives the field list, the statement and the fold alike.
 */
#include "backoffice/reports/SalesPeriodReports.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QHash>

namespace qm::reports::period {

namespace {

// The takings columns of the summary and the PJ_CK sum behind each.
struct Taking {
    const char* field;
    const char* sum;
};
// Up to this many days or months the statement asks each one apart (two parts each, well within
// the server's 500 parts of a compound select); a longer period is grouped by its key.
constexpr int kPeriodsAsParts = 120;

// A new entry reaches the summary fields, both halves of the statement and the fold by itself. The
// second text goes inside sum(), so it may be an expression: for qkje, 100 due less 80, 5 and 10
// leaves 5.
constexpr Taking kTakings[] = {
    {"ysje", "YS_je"},
    {"ssje", "SS_je"},
    {"yhje", "YH_je"},
    {"yfkje", "yfk_je"},
    {"qkje", "YS_je - SS_je - YH_je - yfk_je"},
    {"xj", "FK_Xj"},
    {"czk", "FK_Czk"},
    {"xyk", "FK_Xyk"},
    {"djq", "FK_Djq"},
    {"jf", "FK_JF"},
    {"wx", "FK_Wx"},
    {"zfb", "FK_Zfb"},
    {"qt", "FK_Qt1"},
};

QString keyOf(Span span, const char* column = "Date_Time")
{
    return QStringLiteral("left(%1,%2)").arg(QLatin1String(column)).arg(keyLength(span));
}

// Compares cut keys as text, which sorts by date because year comes first and the parts are
// zero-padded. Both end periods count whole: by month, 2024-01-15 to 2024-03-02 takes 1 January to
// 31 March.
QString keyRange(const QDate& from, const QDate& to, Span span, const char* column = "Date_Time")
{
    return QStringLiteral("%1 >= %2 and %1 <= %3")
        .arg(keyOf(span, column), sql::quote(periodKey(from, span)), sql::quote(periodKey(to, span)));
}

// Starts with " and ", so it must follow another condition; an empty name adds nothing and leaves
// every operator in.
QString operatorRule(const QString& name, const char* column)
{
    if (name.isEmpty()) return {};
    return QStringLiteral(" and %1 = %2").arg(QString::fromLatin1(column), sql::quote(name));
}

}   // namespace

int keyLength(Span span) { return span == Span::Day ? 10 : 7; }

QString periodKey(const QDate& date, Span span) { return fmt::date(date).left(keyLength(span)); }

QStringList periodKeys(const QDate& from, const QDate& to, Span span)
{
    QStringList keys;
    if (!from.isValid() || !to.isValid() || from > to) return keys;
    if (span == Span::Day) {
        for (QDate d = to; d >= from; d = d.addDays(-1)) keys << periodKey(d, span);
    } else {
        // Steps between firsts of the month. Stepping back from 5 March with a start of 20 January
        // would reach 5 January, before the start, and lose January.
        const QDate first(from.year(), from.month(), 1);
        for (QDate m(to.year(), to.month(), 1); m >= first; m = m.addMonths(-1)) keys << periodKey(m, span);
    }
    return keys;
}

QList<FieldDef> summaryFields()
{
    QList<FieldDef> f{textField("rq", 20), quantityField("xssl"), moneyField("xsje"), moneyField("xslr"),
                      moneyField("xscb")};
    for (const Taking& t : kTakings) f << moneyField(t.field);
    return f;
}

QString summarySql(const QDate& from, const QDate& to, Span span, const QString& operatorName)
{
    QStringList salesCols, takingsCols;
    for (const Taking& t : kTakings) {
        // "union all" matches columns by position, so the sales half fills each takings column
        // with a zero, in the same order as the sums of the other half.
        salesCols << QStringLiteral("0 as %1").arg(QString::fromLatin1(t.field));
        takingsCols << QStringLiteral("sum(%1) as %2").arg(QString::fromLatin1(t.sum), QString::fromLatin1(t.field));
    }
    // The sales from the ledger's sums by day and operator (LedgerDaySum), kept by the server.
    const QString salesWho = operatorRule(operatorName, "LedgerDaySum.U_Name"),
                  takingsWho = operatorRule(operatorName, "PJ_CK.U_Name");
    const QString salesZeros = salesCols.join(QStringLiteral(", ")),
                  takingsSums = takingsCols.join(QStringLiteral(", "));
    // Texts joined, not arg()-filled: the operator's name may hold a "%".
    const auto sales = [&](const QString& rq, const QString& range) {
        // `rq` is a quoted key when each period is asked apart and the key expression when they
        // are grouped; either way fold finds the key under the name rq.
        return QStringLiteral("select 1 as src, ") + rq
            + QStringLiteral(" as rq, sum(sl) as xssl, sum(je) as xsje, sum(cb) as xscb, ") + salesZeros
            + QStringLiteral(" from LedgerDaySum where ") + range + QStringLiteral(" and Zt in (4, 5)") + salesWho;
    };
    const auto takings = [&](const QString& rq, const QString& range) {
        return QStringLiteral("select 2 as src, ") + rq + QStringLiteral(" as rq, 0 as xssl, 0 as xsje, 0 as xscb, ")
            + takingsSums + QStringLiteral(" from PJ_CK where ") + range + QStringLiteral(" and Dj_zt in (1, 2)")
            + takingsWho;
    };
    const QStringList keys = periodKeys(from, to, span);
    QStringList parts;
    // 120 days make 240 parts, and 12 months make 24; 121 days go to the grouped form. An empty
    // key list goes there too, so the statement is not left blank, and fold then appends no rows.
    if (!keys.isEmpty() && keys.size() <= kPeriodsAsParts) {
        // One aggregate a day or month over its own range of the date index: no sort of the
        // period's lines by their key, which is most of the cost over a year.
        for (const QString& k : keys) {
            const QString rq = sql::quote(k);
            // Without "group by" an aggregate returns a row even when no line matches, with null
            // sums.
            parts << sales(rq, QStringLiteral("%1 = %2").arg(keyOf(span, "rq"), rq))
                  << takings(rq, QStringLiteral("%1 = %2").arg(keyOf(span), rq));
        }
    } else {
        const QString salesKey = keyOf(span, "rq"), key = keyOf(span);
        parts << sales(salesKey, keyRange(from, to, span, "rq")) + QStringLiteral(" group by ") + salesKey
              << takings(key, keyRange(from, to, span)) + QStringLiteral(" group by ") + key;
    }
    // The order of the parts does not matter, since fold looks the rows up by key.
    return parts.join(QStringLiteral(" union all "));
}

void fold(const DataSet& groups, const QDate& from, const QDate& to, Span span, DataSet& summary)
{
    QHash<QString, int> sales, takings;   // key -> row of the groups
    const int src = groups.fieldIndex(QStringLiteral("src")), rq = groups.fieldIndex(QStringLiteral("rq"));
    // A closed answer, or one without src or rq, counts as no groups, and the period's rows are
    // still appended with zeros.
    const int n = groups.active() && src >= 0 && rq >= 0 ? groups.recordCount() : 0;
    for (int r = 0; r < n; ++r)
        (groups.valueAt(r, src).toInt() == 1 ? sales : takings).insert(groups.valueAt(r, rq).toString(), r);
    // The calendar decides the rows, not the answer: a day without sales gets its row, and a group
    // whose key lies outside the period is passed over.
    for (const QString& key : periodKeys(from, to, span)) {
        summary.append();
        summary.setValue(QStringLiteral("rq"), key);
        summary.setValue(QStringLiteral("xssl"), 0.0);
        // Zeros go in first, because either half may be missing for a key. The quantity is a Float
        // and is set apart, as this loop covers only the Currency fields.
        for (const FieldDef& d : summary.fieldDefs())
            if (d.type == FieldType::Currency) summary.setValue(d.name, Currency());
        if (const auto s = sales.constFind(key); s != sales.constEnd()) {
            const GroupRow g(groups, *s);
            summary.setValue(QStringLiteral("xssl"), g.number(QStringLiteral("xssl")));
            const Currency je = g.money(QStringLiteral("xsje")), cb = g.money(QStringLiteral("xscb"));
            summary.setValue(QStringLiteral("xsje"), je);
            summary.setValue(QStringLiteral("xscb"), cb);
            // The statement carries no profit, so it is worked out here: 100 sold at a cost of 70
            // gives 30, and a net return of -20 at -14 gives -6.
            summary.setValue(QStringLiteral("xslr"), je - cb);
        }
        if (const auto t = takings.constFind(key); t != takings.constEnd()) {
            const GroupRow g(groups, *t);
            for (const Taking& k : kTakings)
                summary.setValue(QString::fromLatin1(k.field), g.money(QString::fromLatin1(k.field)));
        }
        summary.post();
    }
}

// The key must have the span's length: "2024-03" by month takes all of March, but by day it would
// match no line. The inner join leaves out lines whose goods are not in PartBasic.
QString linesSql(const QString& key, Span span)
{
    return QStringLiteral(
               "select Auto_ID, id, StockChange.Zt, Ztsm, StockChange.P_ID, P_Name, StockChange.T_P_Unit, Dj, sl,"
               " Line_je as zje, dzl, Date_Time, U_Name, W_Name, DW_Name, Personnel_Name, Compare_ZW,"
               " StockChange.bz")
        + kLedgerJoin + QStringLiteral(" where %1 = %2 and StockChange.Zt in (4, 5)").arg(keyOf(span), sql::quote(key));
}

}   // namespace qm::reports::period
