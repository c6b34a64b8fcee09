#pragma once
// What the shift's windows read: the operator's counter sales ("LS" numbers) between two
// times, both ends included and compared as "yyyy-mm-dd hh:mm:ss" text. Every statement runs
// through the routed Select_SQL, so it must read alike on the server and in the local file.
// A counter return is a line of kind 5 with a negative quantity and a head whose parts are
// negative, so the sums below are net of what was taken back.
#include "pos/checkout/HeldSales.h"
#include "platform/types/Currency.h"
#include <QDateTime>
#include <QString>

namespace qm {
class DataSet;
}

namespace qm::pos {

struct ShiftPeriod {
    QDateTime from, to;
};

// The period menu of the shift's windows: from 00:00:00 of the first day ("本周" from
// Monday, "本年" from 1 January, "所有" from 2000-01-01) to today 23:59:59.
ShiftPeriod shiftPeriod(HeldPreset preset, const QDate& today);
// From the operator's sign-in ("yyyy-mm-dd hh:mm:ss"; the start of today when it is not one)
// to now, to the second.
ShiftPeriod openingShiftPeriod(const QString& DLsj, const QDateTime& now);

// ---- the handover
QString handoverTotalsSql(const QString& operatorName, const ShiftPeriod& period);
QString handoverSummarySql(const QString& operatorName, const ShiftPeriod& period);
QString handoverDetailSql(const QString& operatorName, const ShiftPeriod& period);

struct HandoverTotals {
    Currency ys, ss, yh, xj, czk, xyk, djq, jf, zfb, wx, qt1, qt2;
    double quantity = 0;   // the goods lines' quantities, returns negative
};
// The totals row and the goods summary (for the quantity); a failed or empty set counts 0.
HandoverTotals readHandoverTotals(const DataSet& totals, const DataSet& summary);

// ---- the shift's sales records
enum class RecordsPage { Sales, GoodsSummary, GoodsJournal };
// search: found anywhere in the page's columns (empty: no condition); categories: the quoted
// codes of the chosen category and those below it, joined by commas (empty: every category;
// the sales page ignores it).
QString recordsSql(RecordsPage page, const QString& operatorName, const ShiftPeriod& period, const QString& search,
                   const QString& categories);

}   // namespace qm::pos
