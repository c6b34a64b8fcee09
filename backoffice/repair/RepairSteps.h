#pragma once
// The rule every step of a repair order keeps, whatever list starts it: the order's stored
// state is read first, and a state other than the step's from-state is told as
// "该记录已被修改，请重新查询！" with nothing written; the step's UPDATE carries the from-state in
// its condition too, the text as a whole is refused when another workstation moved the order
// after the reading, and the order is read again after it, so that only a stored step counts
// as done (an SMS or a print follows only then). Statements go through Exec_SQL as one text,
// all or nothing.
#include <QDate>
#include <QString>
#include <QStringList>
#include "platform/types/Currency.h"
#include <initializer_list>
#include <optional>

namespace qm {
class DataSet;
}

namespace qm::repair {

// The stored state of an order; -1 when there is no such order; nullopt when the query failed
// (the gateway has told).
std::optional<int> storedState(const QString& orderId);

// The step rule's first half: true when the order stands in `from`; otherwise the operator is
// told (the changed-meanwhile text, or nothing more when the query failed) and false.
bool orderStandsIn(const QString& orderId, int from);

// "update Wxjl set <assignments> where Wxjl_ID=<id> and Wxjl_Khwxzt=<from>"
QString stepUpdate(const QString& orderId, int from, const QString& assignments);
// The date as the step groups store it: 'yyyy-mm-dd'.
QString dayLiteral(const QDate& date);
// "delete from Wxjl where Wxjl_ID=<id> and Wxjl_Khwxzt=<from>"
QString orderDelete(const QString& orderId, int from);

// What a modification's screen read of its step's group, as conditions on the order's row
// ("Wxjl_Qj_je=90.0000", "Wxjl_Qj_Fkfs=N'现金'"): a modification starts and ends in the same
// state, so only these tell that another workstation changed the group after the reading.
// Columns the row does not hold are left out.
QStringList shownFigures(DataSet& row, std::initializer_list<const char*> columns);

// The statements as one text, behind a guard that refuses all of it unless the order still
// stands in `from`, with the figures shown, when the server runs it.
QString stepText(const QString& orderId, int from, const QStringList& statements, const QStringList& shown = {});
// The whole step: the rule, the guarded text, then the order read again. True only when the
// statements were stored and the order now stands in `to` (-1: the order is gone).
bool runStep(const QString& orderId, int from, int to, const QStringList& statements, const QStringList& shown = {});

// A money amount typed into an edit; nullopt when the text is no amount, negative or past
// 999999999 (blank is 0).
std::optional<Currency> amountOf(const QString& typed);
// The same as the statements write it ("12.50").
std::optional<QString> amountLiteral(const QString& typed);

}   // namespace qm::repair
