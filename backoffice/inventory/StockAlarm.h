#pragma once
// The stock alarm's rules: the goods whose total stock over every warehouse lies above their
// upper limit or below their lower limit (a limit of 0 is none), the statement that changes a
// limit, and the two temporary purchase documents the listed rows turn into.
#include "platform/dataset/DataSet.h"
#include <QDate>
#include <QHash>
#include <QString>

namespace qm::inventory {

inline const QString kAboveUpper = QStringLiteral("超出上限");
inline const QString kBelowLower = QStringLiteral("超出下限");

// The 报警类型 box's entries, in order.
enum class AlarmKind { All = 0, Upper = 1, Lower = 2 };

// p_id, p_name, P_Unit, P_Type, sl, P_StockUp, P_StockDown, lx, Lately_PurchasePrice, P_TM:
// the rows above the upper limit first, then those below the lower one. The text, when not
// blank, is found literally in the code, name, short name or barcode.
QString stockAlarmSql(AlarmKind kind, const QString& text);

// The one statement of the limit dialog: P_StockUp (upper) or P_StockDown of the goods.
QString alarmLimitSql(bool upper, const QString& goodsId, qint64 limit);

// Temporary document kind 2 (purchase receipt: the goods below their lower limit, as many as
// bring them up to it) or 3 (purchase return: the goods above their upper limit, the excess).
enum class AlarmDocument { Receipt = 2, Return = 3 };

// The lines of that document from the rows listed now, in list order; empty when none of the
// rows is of its kind.
void alarmDocumentLines(const DataSet& list, AlarmDocument document, DataSet& lines);

// The header values: no partner, warehouse or employee; today; "报警生成单据"; the operator.
QHash<QString, Value> alarmDocumentHeader(AlarmDocument document, const QDate& today);

}   // namespace qm::inventory
