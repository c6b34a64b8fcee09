#pragma once
// The in-store track's steps without widgets: the estimate lines (table Wxxmjl, the editors'
// line table CDS_Gj with its totals and item names) and the statements of the estimate, the
// dispatch and the completion, their modifications and cancels. Every UPDATE carries the state
// the step starts from (the step rule, RepairSteps.h).
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace qm {
class DataSet;
}

namespace qm::repair {

// CDS_Gj: Wxxm_ID (20), Wxxm_Mc (100), Wxxm_Cb, Wxxm_dj (currency), bz (100); opened empty.
void createLineSet(DataSet& lines);
void appendLine(DataSet& lines, const QString& itemId, const QString& name, Currency cost, Currency amount,
                const QString& remark);
// Every Wxxmjl row of the order, in the server's order.
QString linesSql(const QString& orderId);
// The order's lines appended to `lines`; false when the query failed (told).
bool readLines(const QString& orderId, DataSet& lines);

struct LineTotals {
    Currency cost;
    Currency amount;
};
LineTotals lineTotals(const DataSet& lines);
// Each line's name followed by ";", in line order.
QString itemNames(const DataSet& lines);
// The first line whose cost or amount no step takes (negative, past 999999999), as the text
// that tells it; empty when every line is sound.
QString lineFault(const DataSet& lines);

struct EstimateInput {
    QString orderId;
    int from = 0;   // 0 for an estimate, 4 for its modification
    QDate date;
    QString employee;
    QString remark;
};
// The order's lines deleted, one insert per line, then the estimate group and state 4.
QStringList estimateStatements(const EstimateInput& in, const DataSet& lines);
// State 0 with the estimate group emptied, then the lines deleted.
QStringList estimateCancelStatements(const QString& orderId);

struct DispatchInput {
    QString orderId;
    int from = 4;   // 4 for a dispatch, 5 for its modification
    QDate date;
    QString technician;
    QString remark;
};
QString dispatchStatement(const DispatchInput& in);
QString dispatchCancelStatement(const QString& orderId);

struct CompletionInput {
    QString orderId;
    int from = 5;   // 5 for a completion, 6 for its modification
    QDate date;
    QString employee;
    QString remark;
    Currency cost;
    Currency amount;
};
QString completionStatement(const CompletionInput& in);
QString completionCancelStatement(const QString& orderId);

}   // namespace qm::repair
